// SPDX-License-Identifier: MIT
// Transfer on QNetworkAccessManager.
#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>

#include "common/ArrivingAnswer.h"
#include "common/Revalidation.h"
#include "common/platform/Transfer.h"

class QNetworkReply;

namespace vistela {

// One GET at a time. Execute while a request is still running drops that request silently (no
// state is reported for it) and starts the new one. A request that runs past the deadline,
// whose body grows past the size cap or does not match its own framing fails with state 11;
// so does an empty answer (a 204, or a body of no bytes): no page is empty, and a network
// layer ends a broken chunked body that way. The kept version is named by its ETag alone when
// it has one, and after an hour of 304 answers (or five in a row) not at all (Revalidation).
// The answer is compared with the kept text as it arrives; the network layer buffers at most
// kReadBufferSize ahead of it.
class QtTransfer final : public QObject, public Transfer {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultDeadline{60'000};
    static constexpr qsizetype kDefaultSizeCap = 64 * 1024 * 1024;
    static constexpr qint64 kReadBufferSize = 256 * 1024;

    explicit QtTransfer(QObject* parent = nullptr);
    ~QtTransfer() override;

    void SetListener(TransferListener* listener) override;
    void ExecuteWatched(const WatchedRequest& request) override;
    std::string GetChunk(int size) override;
    CompletedAnswer TakeAnswer() override;
    bool StillExecuting() const override;
    TransferFailure LastFailure() const override { return failure_; }

    // Limits of the following requests.
    void SetDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }
    void SetSizeCap(qsizetype bytes) { sizeCap_ = bytes; }
    // Files of this folder (and its subfolders) may be read by their file: addresses, as the
    // installed copy of the maker's site is; no other file. Empty: none.
    void AllowLocalFolder(const QString& folder);

private:
    void ReadAvailable(QNetworkReply* reply);
    void Finish(QNetworkReply* reply);
    void DropReply();
    void Fail(TransferFailure why);
    bool FramingHolds(QNetworkReply* reply) const;
    bool CanStart(const QUrl& url) const;
    void Report(std::int16_t state);

    QNetworkAccessManager manager_;
    QPointer<QNetworkReply> reply_;
    QTimer deadlineTimer_;
    std::chrono::milliseconds deadline_ = kDefaultDeadline;
    qsizetype sizeCap_ = kDefaultSizeCap;
    QString localFolder_;  // canonical, or empty
    TransferListener* listener_ = nullptr;
    bool executing_ = false;
    quint64 generation_ = 0;    // counts Execute calls; a queued report of an older one is dropped
    bool conditional_ = false;  // validators were sent with the running request
    Revalidation revalidation_;
    ArrivingAnswer answer_;  // the answer, compared with the kept text
    bool notModified_ = false;
    Validators validators_;    // of the completed answer
    std::size_t readPos_ = 0;  // bytes of the answer already handed out by GetChunk

    // Why the last request failed.
    TransferFailure failure_;
};

}  // namespace vistela
