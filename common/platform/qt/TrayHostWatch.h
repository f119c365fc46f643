// SPDX-License-Identifier: MIT
// Watches for a tray host for the whole run: when there is none, says so once.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace vistela {

// Where tray hosts are looked for, and how their comings and goings are heard of.
class TrayHostProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Whether a host is there now: one look.
    virtual bool Present() = 0;
    // True when `changed` comes whenever a host may have come or gone; false when only a
    // look now and then tells.
    virtual bool Signalled() const = 0;

signals:
    void changed();
};

// The desktop's hosts: the StatusNotifier host on the session bus and the XEmbed tray of the
// X screen, heard of through the bus's and the X server's own announcements where the
// platform has them; elsewhere the toolkit's answer, looked at once a tick.
std::unique_ptr<TrayHostProbe> DesktopTrayProbe();

// A panel starts late at log-in, and restarts now and then, so a host is only said to be
// missing once none has been there for a grace period: once a run, on standard error and in a
// desktop notification where the desktop has a notification service. The watch costs nothing
// while nothing changes: it looks when told of a change, and at most once a tick where no
// announcement is to be had.
class TrayHostWatch final : public QObject {
    Q_OBJECT
public:
    using Availability = std::function<bool()>;
    static constexpr std::chrono::milliseconds kGrace{20'000};
    // The notifier's timer tick.
    static constexpr std::chrono::milliseconds kLook{10'000};

    // `language` and `name` word the notice; `probe` finds the hosts (the desktop's when none
    // is given).
    TrayHostWatch(std::string language, std::string name, std::unique_ptr<TrayHostProbe> probe = {},
                  std::chrono::milliseconds grace = kGrace, std::chrono::milliseconds look = kLook,
                  QObject* parent = nullptr);
    // Over `available`, looked at every `look`.
    TrayHostWatch(std::string language, std::string name, Availability available,
                  std::chrono::milliseconds grace = kGrace, std::chrono::milliseconds look = kLook,
                  QObject* parent = nullptr);
    ~TrayHostWatch() override;

    // The first look, at once: HostPresent tells its answer on return.
    void Start();
    bool HostPresent() const { return present_; }

signals:
    // No host after the grace period: the notice has been given (once per run).
    void hostMissing();
    // A host is there after none was.
    void hostAppeared();

private:
    void Look();
    void Announce();

    std::string language_;
    std::string name_;
    std::unique_ptr<TrayHostProbe> probe_;
    QTimer look_;
    QTimer grace_;
    bool present_ = true;
    bool announced_ = false;
};

// Shows a notification on the desktop when it has a notification service; nothing otherwise.
void NotifyDesktop(const std::string& title, const std::string& body);

}  // namespace vistela
