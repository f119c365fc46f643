// SPDX-License-Identifier: MIT
// Tray on QSystemTrayIcon: activations reported as the mouse codes the notifier expects.
#include "common/platform/qt/QtTray.h"

#include <QMenu>
#include <QWidget>

#include "common/platform/qt/QtText.h"
#include "common/platform/qt/TrayHostWatch.h"

namespace vistela {

QtTray::QtTray(QWidget* window, QObject* parent) : QObject(parent), window_(window) {}

void QtTray::SetListener(TrayEvents* listener) {
    listener_ = listener;
}

void QtTray::SetMenu(QMenu* menu) {
    menu_ = menu;
    if (icon_ != nullptr) icon_->setContextMenu(menu);
}

void QtTray::FollowHosts(TrayHostWatch& watch) {
    waiting_ = !watch.HostPresent();
    connect(&watch, &TrayHostWatch::hostAppeared, this, [this] {
        // Once made, the icon follows hosts of its kind by itself: a panel that restarts
        // gets it back.
        if (!waiting_) return;
        waiting_ = false;
        if (added_) Make();
    });
}

void QtTray::Add(const std::string& tip) {
    added_ = true;
    tip_ = ToQt(tip);
    if (!waiting_) Make();
}

// The icon is a child, so that it can be found from the window it belongs to.
void QtTray::Make() {
    if (icon_ == nullptr) {
        icon_ = new QSystemTrayIcon(this);
        // Published with the icon for hosts that draw it; where the program's own window
        // system pops it (an XEmbed tray), the toolkit shows it at the pointer on a right
        // click before it reports the click.
        if (menu_) icon_->setContextMenu(menu_);
        connect(icon_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (listener_ == nullptr) return;
                    if (reason == QSystemTrayIcon::Trigger) {
                        listener_->OnTrayNotify(kLeftButtonDown);
                    } else if (reason == QSystemTrayIcon::Context) {
                        listener_->OnTrayNotify(kRightButtonDown);
                    }
                });
    }
    icon_->setIcon(window_ ? window_->windowIcon() : QIcon());
    icon_->setToolTip(tip_);
    icon_->show();
}

void QtTray::SetTip(const std::string& tip) {
    // Kept for an icon that is made only once a tray host is there.
    tip_ = ToQt(tip);
    if (icon_ != nullptr) icon_->setToolTip(tip_);
}

void QtTray::Remove() {
    added_ = false;
    if (icon_ != nullptr) icon_->hide();
}

}  // namespace vistela
