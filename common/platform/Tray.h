// SPDX-License-Identifier: MIT
// The notification-area icon and the mouse notifications it reports.
#pragma once

#include <string>

namespace vistela {

class TrayEvents {
public:
    virtual ~TrayEvents() = default;
    // The mouse message that happened over the icon: 513 left button, 516 right button.
    virtual void OnTrayNotify(int code) = 0;
};

class Tray {
public:
    static constexpr int kLeftButtonDown = 513;
    static constexpr int kRightButtonDown = 516;

    virtual ~Tray() = default;
    virtual void SetListener(TrayEvents* listener) = 0;
    // Shows the icon with the window's current icon and the given tip.
    virtual void Add(const std::string& tip) = 0;
    virtual void Remove() = 0;
    // A new tip for the icon already shown; it may hold a second line.
    virtual void SetTip(const std::string& tip) { (void)tip; }
};

}  // namespace vistela
