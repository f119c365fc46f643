// SPDX-License-Identifier: MIT
// Transfer on QNetworkAccessManager: one GET at a time, the body kept for GetChunk.
#include "common/platform/qt/QtTransfer.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <algorithm>
#include <string_view>

#include "common/Convert.h"

namespace vistela {

namespace {

bool IsWebAddress(const QUrl& url) {
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool CanStart(const QUrl& url) {
    return url.isValid() && IsWebAddress(url) && !url.host().isEmpty();
}

}  // namespace

QtTransfer::QtTransfer(QObject* parent) : QObject(parent) {
    // Redirects are followed as browsers do, never from https down to http.
    manager_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    deadlineTimer_.setSingleShot(true);
    connect(&deadlineTimer_, &QTimer::timeout, this, [this] {
        if (!reply_) return;
        DropReply();
        body_.clear();
        Report(kStateError);
    });
}

QtTransfer::~QtTransfer() {
    DropReply();
}

void QtTransfer::SetListener(TransferListener* listener) {
    listener_ = listener;
}

void QtTransfer::Execute(const std::string& url) {
    DropReply();
    const quint64 generation = ++generation_;
    executing_ = true;
    body_.clear();
    readPos_ = 0;

    const QUrl address(QString::fromStdString(url));
    if (!CanStart(address)) {
        // Reported from the event loop, as any other outcome, never inside Execute.
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation == generation_ && executing_ && !reply_) Report(kStateError);
            },
            Qt::QueuedConnection);
        return;
    }

    QNetworkReply* reply = manager_.get(QNetworkRequest(address));
    reply_ = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { ReadAvailable(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { Finish(reply); });
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
        // A page may only send the request on to another web address.
        if (reply != reply_ || IsWebAddress(target)) return;
        DropReply();
        body_.clear();
        Report(kStateError);
    });
    deadlineTimer_.start(deadline_);
}

void QtTransfer::ReadAvailable(QNetworkReply* reply) {
    if (reply != reply_) return;
    while (reply->bytesAvailable() > 0) {
        // Never holds more than one byte past the cap.
        const qint64 room = std::max<qint64>(0, sizeCap_ - body_.size());
        const QByteArray piece = reply->read(std::min(reply->bytesAvailable(), room + 1));
        if (piece.isEmpty()) break;
        body_.append(piece);
        if (body_.size() > sizeCap_) {
            DropReply();
            body_.clear();
            Report(kStateError);
            return;
        }
    }
}

void QtTransfer::Finish(QNetworkReply* reply) {
    if (reply != reply_) return;
    ReadAvailable(reply);
    if (reply != reply_) return;  // the size cap ended it

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool redirectNotFollowed =
        status >= 300 && status < 400 &&
        reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid();
    const bool ok =
        reply->error() == QNetworkReply::NoError && status < 400 && !redirectNotFollowed;

    deadlineTimer_.stop();
    reply_ = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();
    if (!ok) body_.clear();
    Report(ok ? kStateResponseCompleted : kStateError);
}

void QtTransfer::DropReply() {
    deadlineTimer_.stop();
    QNetworkReply* reply = reply_;
    if (reply == nullptr) return;
    reply_ = nullptr;
    // Disconnected first: abort() finishes the reply at once, and that must report nothing.
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

void QtTransfer::Report(std::int16_t state) {
    executing_ = false;
    if (listener_ != nullptr) listener_->OnStateChanged(state);
}

std::string QtTransfer::GetChunk(int size) {
    if (executing_ || size <= 0) return {};
    if (readPos_ >= body_.size()) {
        // Everything has been handed out: the answer is not held twice.
        body_ = QByteArray();
        readPos_ = 0;
        return {};
    }
    const std::string_view rest(body_.constData() + readPos_,
                                static_cast<std::size_t>(body_.size() - readPos_));
    const std::string_view piece = FirstChars(rest, static_cast<std::size_t>(size));
    readPos_ += static_cast<qsizetype>(piece.size());
    return std::string(piece);
}

bool QtTransfer::StillExecuting() const {
    return executing_;
}

}  // namespace vistela
