// SPDX-License-Identifier: MIT
// Tray hosts as the toolkit sees them, where the desktop announces none: one look a tick.
#include <QSystemTrayIcon>

#include "common/platform/qt/TrayHostWatch.h"

namespace vistela {
namespace {

class ToolkitProbe final : public TrayHostProbe {
public:
    bool Present() override { return QSystemTrayIcon::isSystemTrayAvailable(); }
    bool Signalled() const override { return false; }
};

}  // namespace

std::unique_ptr<TrayHostProbe> DesktopTrayProbe() {
    return std::make_unique<ToolkitProbe>();
}

}  // namespace vistela
