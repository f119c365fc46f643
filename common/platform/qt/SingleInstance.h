// SPDX-License-Identifier: MIT
// One notifier per executable and user: a later start hands over to the running one and ends.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "common/platform/InstanceLock.h"

namespace vistela {

// The user's folder for the instance's lock and socket: $XDG_RUNTIME_DIR (or Qt's per-user
// fallback), never reachable by other users.
QString UserRuntimeFolder();
// The name of the lock and socket of `executablePath`: one per resolved path (symbolic links
// followed), so that copies with other names or in other folders are other notifiers.
QString InstanceName(const QString& executablePath);

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,       // this process is the notifier of its executable; later starts come here
        HandedOver,  // another one runs and was asked to show its window: end this process
        NoAnswer,    // another one holds the lock but did not answer: end this process
        Blocked,     // something else is at the lock's or the socket's place: end this process
    };
    // What may be in the way of the lock or the socket.
    enum class Obstacle { None, Folder, Link, Special };

    explicit SingleInstance(const QString& executablePath,
                            const QString& folder = UserRuntimeFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or hands over to the process that holds it. A lock left by a process
    // that no longer runs is taken over.
    Claim ClaimInstance();
    // After Claim::Blocked: what is in the way, and where.
    Obstacle InTheWay() const { return obstacle_; }
    const QString& ObstaclePath() const { return obstaclePath_; }

    // A client that has sent no request this long after connecting is dropped; a client
    // beyond this many that are still to send one is dropped at once. A later start sends
    // its request as soon as it is connected, and tries again while its own limit lasts.
    static constexpr int kRequestLimitMs = 2'000;
    static constexpr int kMostWaiting = 8;

signals:
    // A later start of the same executable by the same user handed over to this process.
    void secondStart();

private:
    bool HandOver();
    bool Blocked();
    void Listen();
    void Accept(class QLocalSocket* socket);

    QString lockPath_;
    QString socketPath_;
    Obstacle obstacle_ = Obstacle::None;
    QString obstaclePath_;
    InstanceLock lock_;
    int waiting_ = 0;  // accepted clients that have not been answered or dropped yet
    std::unique_ptr<QLocalServer> server_;
};

// For a user's start of the notifier (never for a process the notifier starts itself):
// claims `instance`. Returns the exit code when this process must end: 0 when the running
// notifier was asked to show its window, 1 when it did not answer or something else is at the
// place of its lock (said on standard error in `language`, naming the notifier `name` and what
// is in the way); nothing when this process goes on as the notifier.
std::optional<int> HandOverToRunningInstance(SingleInstance& instance, const std::string& language,
                                             const std::string& name);

}  // namespace vistela
