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
#include <cstdio>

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

SingleInstance::Claim SingleInstance::ClaimInstance() {
    QDir().mkpath(QFileInfo(lockPath_).path());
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
        if (deadline.hasExpired()) return Claim::NoAnswer;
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
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > kLongestRequest) socket->abort();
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
    });
    server_->listen(socketPath_);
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
    }
    std::fprintf(stderr, "%s\n", DesktopMessage(DesktopText::NoAnswer, language, name).c_str());
    return 1;
}

}  // namespace vistela
