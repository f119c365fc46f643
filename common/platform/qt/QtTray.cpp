// SPDX-License-Identifier: MIT
// Tray on QSystemTrayIcon: activations reported as the mouse codes the notifier expects.
#include "common/platform/qt/QtTray.h"

#include <QWidget>

#include "common/platform/qt/QtText.h"

namespace vistela {

// The icon is a child, so that it can be found from the window it belongs to.
QtTray::QtTray(QWidget* window, QObject* parent) : QObject(parent), window_(window), icon_(this) {
    // No context menu is set on the icon: the notifier pops up its own menu on 516.
    connect(&icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (listener_ == nullptr) return;
                if (reason == QSystemTrayIcon::Trigger) {
                    listener_->OnTrayNotify(kLeftButtonDown);
                } else if (reason == QSystemTrayIcon::Context) {
                    listener_->OnTrayNotify(kRightButtonDown);
                }
            });
}

void QtTray::SetListener(TrayEvents* listener) {
    listener_ = listener;
}

void QtTray::Add(const std::string& tip) {
    icon_.setIcon(window_ ? window_->windowIcon() : QIcon());
    icon_.setToolTip(ToQt(tip));
    icon_.show();
}

void QtTray::SetTip(const std::string& tip) {
    icon_.setToolTip(ToQt(tip));
}

void QtTray::Remove() {
    icon_.hide();
}

}  // namespace vistela
