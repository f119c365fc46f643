// SPDX-License-Identifier: MIT
// The configuration window's controls as its logic sees them. Controls are named as in the
// window's design ("txtName", "lblFolder", "cmbDelai"...); the members of a control array
// carry their index in the name ("lblInfo0", "lblEvery1", "lblStep0").
#pragma once

#include <string>
#include <vector>

namespace vistela {

class ParamView {
public:
    virtual ~ParamView() = default;

    // The caption of a label, button or check box, or the text of a text box or pick list.
    virtual std::string Text(const std::string& control) const = 0;
    virtual void SetText(const std::string& control, const std::string& text) = 0;
    // The hidden string a label keeps (the tag).
    virtual std::string Tag(const std::string& control) const = 0;
    virtual void SetTag(const std::string& control, const std::string& tag) = 0;
    virtual void SetVisible(const std::string& control, bool visible) = 0;
    virtual bool IsVisible(const std::string& control) const = 0;

    // Lists and pick lists.
    virtual std::vector<std::string> Items(const std::string& control) const = 0;
    virtual void SetItems(const std::string& control, const std::vector<std::string>& items) = 0;
    virtual int SelectedIndex(const std::string& control) const = 0;  // -1: none
    virtual void SetSelectedIndex(const std::string& control, int index) = 0;
    // 0 not ticked, 1 ticked, 2 greyed.
    virtual int CheckValue(const std::string& control) const = 0;

    // Horizontal places in twips: a label's width is the width of its text.
    virtual int Left(const std::string& control) const = 0;
    virtual void SetLeft(const std::string& control, int twips) = 0;
    virtual int Width(const std::string& control) const = 0;
    virtual void FitWidthToText(const std::string& control) = 0;

    // The tabs of SSTab1: 0 Config, 1 Create, 2 Pro.
    virtual void SetTabCaption(int tab, const std::string& caption) = 0;
    virtual int ShownTab() const = 0;
    // Shows a tab; the window reports the switch as any other (TabSwitched).
    virtual void ShowTab(int tab) = 0;

    // Image1 shows the picture of the file; false (and no change) when it cannot be read.
    virtual bool ShowPicture(const std::string& path) = 0;
    // Discards the window.
    virtual void CloseWindow() = 0;
};

}  // namespace vistela
