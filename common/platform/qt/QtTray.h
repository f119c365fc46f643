// SPDX-License-Identifier: MIT
// Tray on QSystemTrayIcon: a left click is reported as 513, a context request as 516.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include "common/platform/Tray.h"

class QWidget;

namespace vistela {

class QtTray final : public QObject, public Tray {
    Q_OBJECT
public:
    // The icon shown is `window`'s icon at the time Add is called.
    explicit QtTray(QWidget* window, QObject* parent = nullptr);

    void SetListener(TrayEvents* listener) override;
    void Add(const std::string& tip) override;
    void Remove() override;
    void SetTip(const std::string& tip) override;

    QSystemTrayIcon* Icon() { return &icon_; }

private:
    QPointer<QWidget> window_;
    QSystemTrayIcon icon_;
    TrayEvents* listener_ = nullptr;
};

}  // namespace vistela
