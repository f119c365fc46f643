// SPDX-License-Identifier: MIT
// Where the window system has no such state to ask for, the window's flags say it all.
#include "common/platform/qt/WindowState.h"

namespace vistela {

void KeepAboveWithoutTaskBarButton(QWidget*) {}

}  // namespace vistela
