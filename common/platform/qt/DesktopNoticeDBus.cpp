// SPDX-License-Identifier: MIT
// Desktop notifications through the session bus's notification service.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include "common/BuildSettings.h"
#include "common/platform/qt/QtText.h"
#include "common/platform/qt/TrayHostWatch.h"

namespace vistela {

void NotifyDesktop(const std::string& title, const std::string& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Application, no notification to replace, no icon, title, text, no actions, no hints,
    // the service's own display time. The answer is not waited for.
    call << ToQt(std::string(build::kProductName)) << 0u << QString() << ToQt(title) << ToQt(body)
         << QStringList() << QVariantMap() << -1;
    bus.call(call, QDBus::NoBlock);
}

}  // namespace vistela
