// SPDX-License-Identifier: MIT
// A resident window that records what the notifier's logic does to it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "notifier/NotifierWindow.h"

namespace vistela::testing {

// A 1280 x 1024 screen at 96 dpi, and the window at its designed size.
class FakeNotifierWindow : public NotifierWindow {
public:
    // The plain fields behind these getters are public, so a test can set them directly;
    // NotifierRig shows the window by writing to visible.
    bool IsVisible() const override { return visible; }
    bool IsMinimized() const override { return minimized; }
    void SetVisible(bool v) override { visible = v; }
    void SetMinimized(bool m) override { minimized = m; }
    // Twips are 1/1440 inch, so a pixel at 96 dpi is 15 twips: 1280 x 1024 pixels give 19200 x
    // 15360, and the window's 7245 x 5145 is 483 x 343 pixels.
    SizeTwips ScreenSize() const override { return {19200, 15360}; }
    SizeTwips WindowSize() const override { return {7245, 5145}; }
    void MoveTo(float left, float top) override { moves.emplace_back(left, top); }
    void MakeTopmost() override { ++topmost; }
    void SetMenuCaptions(const MenuCaptions& c) override { captions = c; }
    void SetConfigEntryVisible(bool v) override { configVisible = v; }
    void PopupMenu() override { ++popups; }
    // Succeeds for any path without looking at the disk.
    bool LoadIcon(const std::string& path) override {
        iconsLoaded.push_back(path);
        return true;
    }
    void SetBusyCursor(bool b) override {
        busy = b;
        // Counts calls with true, so a second true without a false between them counts again.
        if (b) ++busySpells;
    }
    void EndProcess() override { ended = true; }
    void PrepareConfiguration(const std::string& url) override {
        configurationUrl = url;
        // Captured at the time of the call, because visible may change before the test looks.
        configurationPreparedWhileVisible = visible;
    }
    void ShowConfiguration() override { configurationShown = true; }

    bool visible = false, minimized = false, configVisible = true, busy = false, ended = false;
    int topmost = 0, popups = 0, busySpells = 0;
    std::vector<std::pair<float, float>> moves;
    std::vector<std::string> iconsLoaded;
    MenuCaptions captions;
    std::string configurationUrl;
    bool configurationPreparedWhileVisible = false, configurationShown = false;
};

}  // namespace vistela::testing
