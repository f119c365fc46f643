// SPDX-License-Identifier: MIT
// The configuration window's controls as plain maps, starting as the window's design has them.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "builder/ParamView.h"

namespace vistela::testing {

// Widths follow the text at 90 twips a character. Showing a tab records it and calls nothing
// back: the test reports the switch with TabSwitched, where the window would.
class FakeParamView : public ParamView {
public:
    static constexpr int kTwipsPerCharacter = 90;

    // A control not listed here is still usable: it reads as empty text, no items, position 0, and
    // visible.
    FakeParamView() {
        texts = {{"lblStep0", "1"}, {"lblStep1", "2"}, {"txtName", "MyVistela"}};
        items = {{"cmbSample", {"Infos Meteo", "Info Bourse", "Le Monde"}},
                 {"cmbDelai", {"5", "15", "30", "60"}}};
        hidden = {"lblSystemFiles", "lstSyst", "cmdShowFiles"};
        lefts = {{"lblEvery0", 4560}, {"cmbDelai", 6480}, {"lblEvery1", 7440}};
        widths = {{"lblEvery0", 2970}, {"cmbDelai", 855}, {"lblEvery1", 660}};
    }

    std::string Text(const std::string& control) const override { return Get(texts, control); }
    void SetText(const std::string& control, const std::string& text) override {
        texts[control] = text;
    }
    std::string Tag(const std::string& control) const override { return Get(tags, control); }
    void SetTag(const std::string& control, const std::string& tag) override {
        tags[control] = tag;
    }
    // Just the hidden names are stored, so hiding twice or showing a control that was never hidden
    // changes nothing.
    void SetVisible(const std::string& control, bool visible) override {
        if (visible) {
            hidden.erase(control);
        } else {
            hidden.insert(control);
        }
    }
    bool IsVisible(const std::string& control) const override { return hidden.count(control) == 0; }

    std::vector<std::string> Items(const std::string& control) const override {
        const auto it = items.find(control);
        return it == items.end() ? std::vector<std::string>{} : it->second;
    }
    // Replaces the list alone: the selected index and the text stay as they were until
    // SetSelectedIndex is called again.
    void SetItems(const std::string& control, const std::vector<std::string>& list) override {
        items[control] = list;
    }
    // -1 means nothing has been selected yet, as for a pick list at the start.
    int SelectedIndex(const std::string& control) const override {
        const auto it = selected.find(control);
        return it == selected.end() ? -1 : it->second;
    }
    // A pick list without typing shows the selected item as its text.
    void SetSelectedIndex(const std::string& control, int index) override {
        selected[control] = index;
        const std::vector<std::string> list = Items(control);
        // The text comes from the list as it is now, so the items must be set first. With the
        // initial cmbDelai, index 2 gives "30"; -1 or 4 gives an empty text, though the index
        // itself is kept as passed.
        texts[control] =
            index >= 0 && index < static_cast<int>(list.size()) ? list[index] : std::string();
    }
    // The interface is not overridden with a setter here: a test plays the user's click by writing
    // to checks. An absent entry reads as 0, unchecked.
    int CheckValue(const std::string& control) const override {
        const auto it = checks.find(control);
        return it == checks.end() ? 0 : it->second;
    }

    int Left(const std::string& control) const override { return Get(lefts, control); }
    void SetLeft(const std::string& control, int twips) override { lefts[control] = twips; }
    int Width(const std::string& control) const override { return Get(widths, control); }
    // Measures the text held at this moment; a later SetText leaves the width alone until this is
    // called again.
    void FitWidthToText(const std::string& control) override {
        int characters = 0;
        for (const char c : Text(control)) {
            // In UTF-8 the bytes 10xxxxxx continue a character, so they are skipped. "Été" is five
            // bytes but three characters, which gives 270 twips.
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
        }
        widths[control] = characters * kTwipsPerCharacter;
    }

    void SetTabCaption(int tab, const std::string& caption) override {
        // There are three tabs, 0 to 2. For another index at() throws std::out_of_range; a
        // negative one becomes a huge unsigned value and throws too.
        tabCaptions.at(static_cast<std::size_t>(tab)) = caption;
    }
    int ShownTab() const override { return shownTab; }
    void ShowTab(int tab) override {
        shownTab = tab;
        // Showing the tab that is already shown is recorded as well, so the list holds calls, not
        // changes.
        tabsShown.push_back(tab);
    }

    // Shows the file when it is there; otherwise the preview keeps what it showed.
    bool ShowPicture(const std::string& path) override {
        // With the error code, a path that cannot be examined gives false rather than an
        // exception.
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) return false;
        picture = path;
        return true;
    }
    void CloseWindow() override { closed = true; }

    std::map<std::string, std::string> texts, tags;
    std::map<std::string, std::vector<std::string>> items;
    std::map<std::string, int> selected, checks, lefts, widths;
    std::set<std::string> hidden;
    std::array<std::string, 3> tabCaptions;
    int shownTab = 0;
    std::vector<int> tabsShown;
    std::string picture;  // the file Image1 shows; empty: none
    bool closed = false;

private:
    template <typename Value>
    static Value Get(const std::map<std::string, Value>& map, const std::string& control) {
        // Looks up with find because operator[] would insert the missing name and cannot be used
        // on a const map. A missing control gives Value{}: an empty string or 0.
        const auto it = map.find(control);
        return it == map.end() ? Value{} : it->second;
    }
};

}  // namespace vistela::testing
