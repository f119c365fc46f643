// SPDX-License-Identifier: MIT
// Watches for a tray host for the whole run: when there is none, says so once.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>

namespace vistela {

// The toolkit docks the icon by itself once a tray host appears; this watch makes sure the
// user hears about a missing one. Panels start late at log-in, and restart now and then, so a
// host is only said to be missing once none has been there for a grace period: once a run, on
// standard error and in a desktop notification where the desktop has a notification service.
class TrayHostWatch final : public QObject {
    Q_OBJECT
public:
    using Availability = std::function<bool()>;
    static constexpr std::chrono::milliseconds kGrace{20'000};
    static constexpr std::chrono::milliseconds kLook{2'000};

    // `language` and `name` word the notice; `available` says whether a host is there now.
    TrayHostWatch(std::string language, std::string name, Availability available = {},
                  std::chrono::milliseconds grace = kGrace, std::chrono::milliseconds look = kLook,
                  QObject* parent = nullptr);

    void Start();
    bool HostPresent() const { return present_; }

signals:
    // No host after the grace period: the notice has been given (once per run).
    void hostMissing();
    // A host is there after none was.
    void hostAppeared();

private:
    void Look();

    std::string language_;
    std::string name_;
    Availability available_;
    std::chrono::milliseconds grace_;
    QTimer timer_;
    std::chrono::steady_clock::time_point missingSince_;
    bool present_ = true;
    bool announced_ = false;
};

// Shows a notification on the desktop when it has a notification service; nothing otherwise.
void NotifyDesktop(const std::string& title, const std::string& body);

}  // namespace vistela
