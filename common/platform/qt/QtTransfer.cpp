// SPDX-License-Identifier: MIT
// Transfer on QNetworkAccessManager: one GET at a time, the body kept for GetChunk.
#include "common/platform/qt/QtTransfer.h"

#include <QFileInfo>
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

}  // namespace

void QtTransfer::AllowLocalFolder(const QString& folder) {
    localFolder_ = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
}

bool QtTransfer::CanStart(const QUrl& url) const {
    if (!url.isValid()) return false;
    if (IsWebAddress(url)) return !url.host().isEmpty();
    if (localFolder_.isEmpty() || !url.isLocalFile()) return false;
    // The file itself, links resolved, lies inside the folder.
    const QString file = QFileInfo(url.toLocalFile()).canonicalFilePath();
    return file.startsWith(localFolder_ + QLatin1Char('/'));
}

QtTransfer::QtTransfer(QObject* parent) : QObject(parent) {
    // Redirects are followed as browsers do, never from https down to http.
    manager_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    deadlineTimer_.setSingleShot(true);
    connect(&deadlineTimer_, &QTimer::timeout, this, [this] {
        if (reply_) {
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(deadline_);
            Fail({TransferFailure::Kind::Timeout, 0, static_cast<int>(seconds.count())});
        }
    });
}

QtTransfer::~QtTransfer() {
    DropReply();
}

void QtTransfer::SetListener(TransferListener* listener) {
    listener_ = listener;
}

void QtTransfer::ExecuteWatched(const WatchedRequest& watched) {
    DropReply();
    const quint64 generation = ++generation_;
    executing_ = true;
    answer_.Start(watched.kept);
    notModified_ = false;
    validators_ = {};
    readPos_ = 0;
    const Validators sent = revalidation_.ToSend(watched.validators, Revalidation::Clock::now());
    conditional_ = !sent.empty();

    const QUrl address(QString::fromStdString(watched.url));
    if (!CanStart(address)) {
        // Reported from the event loop, as any other outcome, never inside Execute.
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation == generation_ && executing_ && !reply_) {
                    failure_ = {};
                    Report(kStateError);
                }
            },
            Qt::QueuedConnection);
        return;
    }

    QNetworkRequest request(address);
    if (!sent.etag.empty()) {
        request.setRawHeader("If-None-Match", QByteArray::fromStdString(sent.etag));
    }
    if (!sent.lastModified.empty()) {
        request.setRawHeader("If-Modified-Since", QByteArray::fromStdString(sent.lastModified));
    }
    QNetworkReply* reply = manager_.get(request);
    // The network layer stops reading from the server while this much waits to be compared.
    reply->setReadBufferSize(kReadBufferSize);
    reply_ = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        if (reply != reply_) return;
        // Storage sized once, never grown past the cap by doubling (which would hold the old
        // and the new storage at once).
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const bool announced = length.isValid() && length.toLongLong() <= sizeCap_;
        answer_.Expect(static_cast<std::size_t>(announced ? length.toLongLong() : sizeCap_ + 1));
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { ReadAvailable(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { Finish(reply); });
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
        // A page may only send the request on to another web address.
        if (reply == reply_ && !IsWebAddress(target)) Fail({TransferFailure::Kind::Elsewhere});
    });
    deadlineTimer_.start(deadline_);
}

void QtTransfer::ReadAvailable(QNetworkReply* reply) {
    if (reply != reply_) return;
    char buffer[64 * 1024];
    while (reply->bytesAvailable() > 0) {
        // Never holds more than one byte past the cap.
        const qint64 room = std::max<qint64>(0, sizeCap_ - qint64(answer_.Size()));
        const qint64 got = reply->read(
            buffer, std::min({reply->bytesAvailable(), room + 1, qint64(sizeof buffer)}));
        if (got <= 0) break;
        answer_.Append(std::string_view(buffer, static_cast<std::size_t>(got)));
        if (qint64(answer_.Size()) > sizeCap_) {
            Fail({TransferFailure::Kind::TooLarge});
            return;
        }
    }
}

// A body that does not match its announced length is no answer (a decoded body has a length
// of its own).
bool QtTransfer::FramingHolds(QNetworkReply* reply) const {
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity") return true;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    return !length.isValid() || length.toULongLong() == answer_.Size();
}

void QtTransfer::Finish(QNetworkReply* reply) {
    if (reply != reply_) return;
    ReadAvailable(reply);
    if (reply != reply_) return;  // the size cap ended it

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // 304 only answers a request that named the kept version.
    const bool notModified = status == 304 && conditional_;
    const bool unaskedNotModified = status == 304 && !conditional_;
    const bool redirectNotFollowed =
        status >= 300 && status < 400 && !notModified &&
        reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid();
    // No page is empty: a 204, an empty body, or a chunked body the network layer could not
    // read (it ends those as empty) is no answer.
    const bool empty = !notModified && answer_.Size() == 0;
    const bool ok = reply->error() == QNetworkReply::NoError && status < 400 &&
                    !redirectNotFollowed && !unaskedNotModified && !empty &&
                    (notModified || FramingHolds(reply));
    if (!ok) {
        TransferFailure why{TransferFailure::Kind::Network};
        if (status >= 300) {
            why = {TransferFailure::Kind::Http, status};
        } else if (reply->error() == QNetworkReply::NoError) {
            why = {TransferFailure::Kind::CutShort};
        }
        Fail(why);
        return;
    }

    deadlineTimer_.stop();
    reply_ = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();
    if (notModified) {
        answer_.EndAsKept();
    } else {
        answer_.End();
    }
    notModified_ = notModified;
    revalidation_.Answered(notModified, Revalidation::Clock::now());
    validators_.etag = reply->rawHeader("ETag").toStdString();
    validators_.lastModified = reply->rawHeader("Last-Modified").toStdString();
    Report(kStateResponseCompleted);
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

void QtTransfer::Fail(TransferFailure why) {
    failure_ = why;
    DropReply();
    answer_.Clear();
    Report(kStateError);
}

void QtTransfer::Report(std::int16_t state) {
    executing_ = false;
    if (listener_ != nullptr) listener_->OnStateChanged(state);
}

std::string QtTransfer::GetChunk(int size) {
    if (executing_ || size <= 0) return {};
    const std::string_view text = answer_.Text();
    if (readPos_ >= text.size()) {
        // Everything has been handed out: the answer is not held twice.
        answer_.Clear();
        readPos_ = 0;
        return {};
    }
    const std::string_view piece =
        FirstChars(text.substr(readPos_), static_cast<std::size_t>(size));
    readPos_ += piece.size();
    return std::string(piece);
}

CompletedAnswer QtTransfer::TakeAnswer() {
    if (executing_) return {};
    CompletedAnswer taken{answer_.SameAsKept(), notModified_, std::move(validators_),
                          answer_.TakeStored()};
    answer_.Clear();
    validators_ = {};
    readPos_ = 0;
    return taken;
}

bool QtTransfer::StillExecuting() const {
    return executing_;
}

}  // namespace vistela
