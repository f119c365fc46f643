// SPDX-License-Identifier: MIT
// The resident window as the notifier's logic sees it.
#pragma once

#include <string>

namespace vistela {

struct MenuCaptions {
    std::string show, close, param, quit, uninstall;
};

struct SizeTwips {
    float width = 0, height = 0;
};

class NotifierWindow {
public:
    virtual ~NotifierWindow() = default;

    virtual bool IsVisible() const = 0;
    virtual bool IsMinimized() const = 0;
    virtual void SetVisible(bool visible) = 0;
    // The window state: minimised, or normal.
    virtual void SetMinimized(bool minimized) = 0;

    virtual SizeTwips ScreenSize() const = 0;
    virtual SizeTwips WindowSize() const = 0;
    virtual void MoveTo(float leftTwips, float topTwips) = 0;
    // Above every window that is not topmost itself, without moving or sizing.
    virtual void MakeTopmost() = 0;

    virtual void SetMenuCaptions(const MenuCaptions& captions) = 0;
    virtual void SetConfigEntryVisible(bool visible) = 0;
    // Pops the tray menu up at the mouse position.
    virtual void PopupMenu() = 0;
    // Makes the picture in `path` the window's icon; false when it cannot be read as one.
    virtual bool LoadIcon(const std::string& path) = 0;
    virtual void SetBusyCursor(bool busy) = 0;

    // The configuration window: created and loaded on first use, then filled with the watched
    // page and the notifier's own icon; shown, modeless and without an owner.
    virtual void PrepareConfiguration(const std::string& infoUrl) = 0;
    virtual void ShowConfiguration() = 0;

    // Ends the process at once; no handler runs after it.
    virtual void EndProcess() = 0;
};

}  // namespace vistela
