// SPDX-License-Identifier: MIT
// Tray on QSystemTrayIcon: a left click is reported as 513, a context request as 516.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include "common/platform/Tray.h"

class QMenu;
class QWidget;

namespace vistela {

class TrayHostWatch;

class QtTray final : public QObject, public Tray {
    Q_OBJECT
public:
    // The icon shown is `window`'s icon at the time Add is called.
    explicit QtTray(QWidget* window, QObject* parent = nullptr);

    void SetListener(TrayEvents* listener) override;
    void Add(const std::string& tip) override;
    void Remove() override;
    void SetTip(const std::string& tip) override;

    // The menu the icon offers, for hosts that draw an item's menu themselves. Where the host
    // leaves it to the program, a right click is reported as 516 all the same.
    void SetMenu(QMenu* menu);
    // Until `watch` sees a host, the icon is not made; it is made once one appears. The
    // toolkit chooses how its icons dock once a run, when it makes the first of them, from the
    // hosts there are then.
    void FollowHosts(TrayHostWatch& watch);

    // The toolkit's icon while there is one.
    QSystemTrayIcon* Icon() { return icon_; }

private:
    void Make();

    QPointer<QWidget> window_;
    QPointer<QMenu> menu_;
    QSystemTrayIcon* icon_ = nullptr;
    TrayEvents* listener_ = nullptr;
    QString tip_;
    bool added_ = false;
    bool waiting_ = false;  // for a host, before the icon is made
};

}  // namespace vistela
