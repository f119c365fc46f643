// SPDX-License-Identifier: MIT
// One notifier per executable and user: a lock held for the life of the process, and a local
// socket beside it on which a later start asks the running notifier to show its window.
#include "common/platform/qt/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <utility>

#include "common/DesktopStart.h"
#include "common/platform/qt/QtText.h"

namespace vistela {
namespace {

// What a later start says, and what the running notifier answers once it has taken it in.
constexpr char kShowRequest[] = "show\n";
constexpr char kShowAnswer[] = "ok\n";
// How long a later start goes on asking a notifier that holds the lock but does not answer yet
// (one that is still starting); a failsafe, not a pace.
constexpr int kHandOverLimitMs = 10'000;
constexpr int kAnswerLimitMs = 3'000;
constexpr int kRetryMs = 100;
// A request is one short line; anything longer is not a later start of ours.
constexpr qint64 kLongestRequest = 64;

}  // namespace

QString UserRuntimeFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString InstanceName(const QString& executablePath) {
    const QFileInfo info(executablePath);
    QString resolved = info.canonicalFilePath();
    if (resolved.isEmpty()) resolved = info.absoluteFilePath();
    const QByteArray digest =
        QCryptographicHash::hash(resolved.toUtf8(), QCryptographicHash::Sha256).toHex();
    // Short enough for a socket path inside any runtime folder.
    return QStringLiteral("vistela-") + QString::fromLatin1(digest.left(24));
}

SingleInstance::SingleInstance(const QString& executablePath, const QString& folder,
                               QObject* parent)
    : QObject(parent) {
    const QString base = QDir(folder).filePath(InstanceName(executablePath));
    lockPath_ = base + QStringLiteral(".lock");
    socketPath_ = base + QStringLiteral(".socket");
}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

// What is at `path` when it is not what belongs there: anything but a regular file (or nothing)
// for the lock; a folder for the socket, whose place anything else may be taken from.
static SingleInstance::Obstacle ObstacleAt(const QString& path, bool lock) {
    QFileInfo info(path);
    if (info.isSymLink()) {
        return lock ? SingleInstance::Obstacle::Link : SingleInstance::Obstacle::None;
    }
    if (!info.exists()) return SingleInstance::Obstacle::None;
    if (info.isDir()) return SingleInstance::Obstacle::Folder;
    if (!info.isFile() && lock) return SingleInstance::Obstacle::Special;
    return SingleInstance::Obstacle::None;
}

bool SingleInstance::Blocked() {
    for (const auto& [path, lock] : {std::pair{lockPath_, true}, std::pair{socketPath_, false}}) {
        obstacle_ = ObstacleAt(path, lock);
        if (obstacle_ != Obstacle::None) {
            obstaclePath_ = path;
            return true;
        }
    }
    return false;
}

SingleInstance::Claim SingleInstance::ClaimInstance() {
    QDir().mkpath(QFileInfo(lockPath_).path());
    // The lock is never taken through a link, nor waited for on what cannot be one.
    if (Blocked()) return Claim::Blocked;
    if (lock_.TryLock(FromQt(lockPath_))) {
        Listen();
        return Claim::First;
    }
    // The holder may still be starting and not listen yet, or be ending: ask until it answers,
    // or take the lock once it has gone.
    const QDeadlineTimer deadline(kHandOverLimitMs);
    while (true) {
        if (HandOver()) return Claim::HandedOver;
        if (lock_.TryLock(FromQt(lockPath_))) {
            Listen();
            return Claim::First;
        }
        if (deadline.hasExpired()) return Blocked() ? Claim::Blocked : Claim::NoAnswer;
        QThread::msleep(kRetryMs);
    }
}

bool SingleInstance::HandOver() {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(kAnswerLimitMs)) return false;
    socket.write(kShowRequest);
    if (!socket.waitForBytesWritten(kAnswerLimitMs)) return false;
    const QDeadlineTimer deadline(kAnswerLimitMs);
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return false;
    }
    return socket.readLine() == kShowAnswer;
}

void SingleInstance::Listen() {
    // The lock is ours: a socket file still there was left by a process that was killed.
    QLocalServer::removeServer(socketPath_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) Accept(socket);
    });
    server_->listen(socketPath_);
}

void SingleInstance::Accept(QLocalSocket* socket) {
    // Clients that say nothing would otherwise hold a descriptor each for as long as they
    // like, until a real later start finds no room.
    if (waiting_ >= kMostWaiting) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++waiting_;
    connect(socket, &QObject::destroyed, this, [this] { --waiting_; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kRequestLimitMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kLongestRequest) {
                socket->abort();
                socket->deleteLater();
            }
            return;
        }
        const bool show = socket->readLine() == kShowRequest;
        if (show) {
            socket->write(kShowAnswer);
            socket->flush();
        }
        socket->disconnectFromServer();
        if (show) emit secondStart();
    });
}

std::optional<int> HandOverToRunningInstance(SingleInstance& instance, const std::string& language,
                                             const std::string& name) {
    switch (instance.ClaimInstance()) {
        case SingleInstance::Claim::First:
            return std::nullopt;
        case SingleInstance::Claim::HandedOver:
            return 0;
        case SingleInstance::Claim::NoAnswer:
            break;
        case SingleInstance::Claim::Blocked: {
            const DesktopText what = instance.InTheWay() == SingleInstance::Obstacle::Folder
                                         ? DesktopText::InTheWayFolder
                                     : instance.InTheWay() == SingleInstance::Obstacle::Link
                                         ? DesktopText::InTheWayLink
                                         : DesktopText::InTheWaySpecial;
            std::string text = DesktopMessage(DesktopText::InTheWay, language, name);
            for (const auto& [marker, value] :
                 {std::pair<std::string, std::string>{"%2", DesktopMessage(what, language, name)},
                  {"%3", FromQt(instance.ObstaclePath())}}) {
                if (const auto at = text.find(marker); at != std::string::npos) {
                    text.replace(at, marker.size(), value);
                }
            }
            std::fprintf(stderr, "%s\n", text.c_str());
            return 1;
        }
    }
    std::fprintf(stderr, "%s\n", DesktopMessage(DesktopText::NoAnswer, language, name).c_str());
    return 1;
}

}  // namespace vistela
