// SPDX-License-Identifier: MIT
// What the desktop's window manager is asked to keep for a window.
#pragma once

class QWidget;

namespace vistela {

// Asks that `window`, shown, stay above every window that is not itself above the others and
// have no task-bar button, whether or not a window manager runs (without one, the window's
// own state says so). Asked again each time, since a window manager may drop the state.
void KeepAboveWithoutTaskBarButton(QWidget* window);

}  // namespace vistela
