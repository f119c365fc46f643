// SPDX-License-Identifier: MIT
// The tray host watch against a host that comes and goes, with a notification service of
// our own on a private session bus.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <chrono>
#include <memory>

#include "common/platform/qt/TrayHostWatch.h"
#include "support/Wait.h"

namespace vistela {
namespace {

using namespace std::chrono_literals;
using testing::Settle;
using testing::WaitUntil;

// The desktop's notification service, as far as the watch uses it.
class NotificationService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList summaries, bodies;
public slots:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int) {
        summaries << summary;
        bodies << body;
        return static_cast<uint>(summaries.size());
    }
};

// A desktop panel's StatusNotifier watcher, as far as the watch asks it: whether a host has
// registered, and the signal it gives when one does. It counts the questions.
class FakeStatusNotifierWatcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ HostRegistered)
public:
    bool HostRegistered() {
        ++questions;
        return host;
    }
    bool host = false;
    int questions = 0;
signals:
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();
};

// One private session bus for the whole program: the toolkit keeps its session connection.
class PrivateBus {
public:
    static PrivateBus& Get() {
        static PrivateBus bus;
        return bus;
    }
    bool Up() const { return service_ != nullptr; }
    NotificationService& Service() { return *service_; }
    // A panel's watcher on the bus (for a panel that starts), or none (it ends).
    FakeStatusNotifierWatcher* StartWatcher() {
        watcher_ = std::make_unique<FakeStatusNotifierWatcher>();
        QDBusConnection connection(QStringLiteral("service"));
        connection.registerObject(
            QStringLiteral("/StatusNotifierWatcher"), watcher_.get(),
            QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSignals);
        connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        return watcher_.get();
    }
    void EndWatcher() {
        QDBusConnection connection(QStringLiteral("service"));
        connection.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        connection.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        watcher_.reset();
    }

private:
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) return;
        // The bus's socket in a folder of its own, removed with it (the session configuration
        // would leave one in /tmp).
        if (!folder_.isValid()) return;
        process_.start(daemon, {"--session", "--nofork", "--print-address=1",
                                "--address=unix:dir=" + folder_.path()});
        if (!process_.waitForStarted() || !process_.waitForReadyRead(10'000)) return;
        const QByteArray address = process_.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QDBusConnection connection =
            QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("service"));
        auto service = std::make_unique<NotificationService>();
        if (!connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                       service.get(), QDBusConnection::ExportAllSlots) ||
            !connection.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
            return;
        }
        service_ = std::move(service);
    }
    ~PrivateBus() {
        process_.kill();
        process_.waitForFinished();
    }

    QTemporaryDir folder_;
    QProcess process_;
    std::unique_ptr<NotificationService> service_;
    std::unique_ptr<FakeStatusNotifierWatcher> watcher_;
};

constexpr auto kGrace = 300ms;
constexpr auto kLook = 10ms;

class TrayHostWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PrivateBus::Get().Up()) GTEST_SKIP() << "no dbus-daemon for a private session bus";
        service().summaries.clear();
        service().bodies.clear();
    }
    NotificationService& service() { return PrivateBus::Get().Service(); }

    // A watch of the notifier "Meteo" in French over the host flag below.
    std::unique_ptr<TrayHostWatch> Watch() {
        return std::make_unique<TrayHostWatch>(
            "fr", "Meteo", [this] { return host; }, kGrace, kLook);
    }

    bool host = false;
};

const char kFrenchNotice[] =
    "Meteo ne trouve pas de zone de notification sur ce bureau : son icône y apparaîtra dès "
    "qu'il y en aura une. En attendant, relancez Meteo pour afficher sa fenêtre. Sous GNOME, "
    "installez l'extension AppIndicator (gnome-shell-extension-appindicator).";

TEST_F(TrayHostWatchTest, NoHostIsSaidOnceOnStandardErrorAndInADesktopNotification) {
    auto watch = Watch();
    QSignalSpy missing(watch.get(), &TrayHostWatch::hostMissing);
    ::testing::internal::CaptureStderr();
    watch->Start();
    ASSERT_TRUE(WaitUntil([&] { return missing.count() == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return service().summaries.size() == 1; }));
    // Many more looks at a missing host: nothing more is said.
    Settle(kGrace * 2);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(missing.count(), 1);
    EXPECT_EQ(said, std::string(kFrenchNotice) + "\n");
    EXPECT_EQ(service().summaries, QStringList{"Meteo : pas de zone de notification"});
    EXPECT_EQ(service().bodies, QStringList{QString::fromUtf8(kFrenchNotice)});

    QSignalSpy appeared(watch.get(), &TrayHostWatch::hostAppeared);
    host = true;
    EXPECT_TRUE(WaitUntil([&] { return appeared.count() == 1; }));
    EXPECT_TRUE(watch->HostPresent());
}

TEST_F(TrayHostWatchTest, AHostThatComesWithinTheGraceIsNoNews) {
    auto watch = Watch();
    QSignalSpy missing(watch.get(), &TrayHostWatch::hostMissing);
    QSignalSpy appeared(watch.get(), &TrayHostWatch::hostAppeared);
    watch->Start();
    host = true;
    EXPECT_TRUE(WaitUntil([&] { return appeared.count() == 1; }));
    Settle(kGrace * 2);
    EXPECT_EQ(missing.count(), 0);
    EXPECT_TRUE(service().summaries.isEmpty());
}

TEST_F(TrayHostWatchTest, OnlyAHostGoneForTheWholeGraceIsSaidMissingAndOnlyOnce) {
    host = true;
    auto watch = Watch();
    QSignalSpy missing(watch.get(), &TrayHostWatch::hostMissing);
    QSignalSpy appeared(watch.get(), &TrayHostWatch::hostAppeared);
    watch->Start();
    Settle(kGrace * 2);
    // A panel that restarts: gone for a look or two, back well within the grace.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        host = false;
        ASSERT_TRUE(WaitUntil([&] { return !watch->HostPresent(); }));
        host = true;
        EXPECT_TRUE(WaitUntil([&] { return appeared.count() == round; }));
    }
    Settle(kGrace * 2);
    EXPECT_EQ(missing.count(), 0);
    // Gone for good, then back, then gone for good again: said the first time only.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        host = false;
        EXPECT_TRUE(WaitUntil([&] { return missing.count() == 1; }));
        Settle(kGrace * 2);
        host = true;
        EXPECT_TRUE(WaitUntil([&] { return appeared.count() == 2 + round; }));
    }
    EXPECT_EQ(missing.count(), 1);
    EXPECT_EQ(service().summaries.size(), 1);
}

// The desktop's own probe, with a panel's watcher on the bus: the watch hears of the panel
// from the bus, and asks nothing between announcements.
TEST_F(TrayHostWatchTest, AStatusNotifierHostIsHeardOfFromTheBusWithoutLookingInBetween) {
    auto watch = std::make_unique<TrayHostWatch>("en", "Meteo", DesktopTrayProbe(), kGrace);
    QSignalSpy missing(watch.get(), &TrayHostWatch::hostMissing);
    QSignalSpy appeared(watch.get(), &TrayHostWatch::hostAppeared);
    ::testing::internal::CaptureStderr();
    watch->Start();
    EXPECT_FALSE(watch->HostPresent());
    ASSERT_TRUE(WaitUntil([&] { return missing.count() == 1; }));
    ::testing::internal::GetCapturedStderr();

    // The panel's watcher comes, without a host yet: asked once, when its name appears.
    FakeStatusNotifierWatcher* watcher = PrivateBus::Get().StartWatcher();
    ASSERT_TRUE(WaitUntil([&] { return watcher->questions >= 1; }));
    Settle(kGrace);
    const int questions = watcher->questions;
    EXPECT_LE(questions, 2);
    EXPECT_EQ(appeared.count(), 0);

    // Its host registers: the watch hears of it at once.
    watcher->host = true;
    emit watcher->StatusNotifierHostRegistered();
    ASSERT_TRUE(WaitUntil([&] { return appeared.count() == 1; }));
    EXPECT_TRUE(watch->HostPresent());
    Settle(kGrace);
    EXPECT_EQ(watcher->questions, questions + 1);

    // The panel ends: its name goes, and with it the host.
    PrivateBus::Get().EndWatcher();
    EXPECT_TRUE(WaitUntil([&] { return !watch->HostPresent(); }));
    EXPECT_EQ(missing.count(), 1);  // said once a run
}

}  // namespace
}  // namespace vistela

#include "test_tray_host_watch.moc"
