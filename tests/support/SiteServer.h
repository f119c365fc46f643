// SPDX-License-Identifier: MIT
// The project's site server (tools/siteserver.py) on a free loopback port for one test, with
// its control endpoints: pages, redirects, silences and faults queued per path.
#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace vistela::testing {

class SiteServer {
public:
    // Serves `root` (an empty folder of its own when not given).
    explicit SiteServer(const std::string& root = {}) {
        const std::filesystem::path own = folder_.Path() / "site";
        std::filesystem::create_directories(own);
        const QString served = QString::fromStdString(root.empty() ? own.string() : root);
        log_ = QString::fromStdString(folder_ / "requests.log");
        process_.setProgram(QStringLiteral("python3"));
        process_.setArguments({QStringLiteral(VISTELA_SITESERVER), QStringLiteral("--port"),
                               QStringLiteral("0"), QStringLiteral("--root"), served,
                               QStringLiteral("--control"), QStringLiteral("--log-validators"),
                               QStringLiteral("--log"), log_});
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        // The failsafe only keeps a broken server from hanging the test.
        QByteArray line;
        while (!line.endsWith('\n') && process_.waitForReadyRead(20'000)) {
            line += process_.readLine();
        }
        const QByteArray prefix = "listening on 127.0.0.1:";
        if (line.startsWith(prefix)) port_ = line.mid(prefix.size()).trimmed().toUShort();
    }
    ~SiteServer() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(5000);
    }
    SiteServer(const SiteServer&) = delete;
    SiteServer& operator=(const SiteServer&) = delete;

    bool Listening() const { return port_ != 0; }
    quint16 Port() const { return port_; }
    qint64 Pid() const { return process_.processId(); }
    std::string Url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path).toStdString();
    }

    // Every later request of `path` (its query left aside) gets `body` with `status`.
    bool ServePage(const QString& path, const QByteArray& body, int status = 200) {
        return Queue(QStringLiteral("answer"),
                     {{"path", PathOf(path)}, {"status", QString::number(status)}, {"times", "0"}},
                     body);
    }
    bool Redirect(const QString& path, const QString& location, int status = 302) {
        return Queue(QStringLiteral("answer"), {{"path", PathOf(path)},
                                                {"status", QString::number(status)},
                                                {"location", location},
                                                {"times", "0"}});
    }
    // Every later request of `path` is read and never answered.
    bool Silence(const QString& path) {
        return Queue(QStringLiteral("fault"),
                     {{"path", PathOf(path)}, {"mode", "noanswer"}, {"times", "0"}});
    }
    // One entry of the control endpoint `kind` ("answer" or "fault"), with its parameters.
    bool Queue(const QString& kind, const QList<std::pair<QString, QString>>& parameters,
               const QByteArray& body = {}) {
        QUrlQuery query;
        for (const auto& [key, value] : parameters) query.addQueryItem(key, value);
        QUrl url(QString::fromStdString(Url(QStringLiteral("/__control/") + kind)));
        url.setQuery(query);
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        QNetworkReply* reply = control_.post(request, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20'000, &loop, &QEventLoop::quit);  // failsafe
        if (!reply->isFinished()) loop.exec();
        const bool queued = reply->isFinished() && reply->error() == QNetworkReply::NoError;
        reply->deleteLater();
        return queued;
    }

    // The targets requested so far (path and query), in order of arrival; control requests
    // are not counted.
    QStringList Requests() const {
        QFile file(log_);
        QStringList targets;
        if (!file.open(QIODevice::ReadOnly)) return targets;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() >= 2) targets << QString::fromUtf8(fields[1]);
        }
        return targets;
    }

    // The log's lines so far: "GET /path 200 answer sent:If-None-Match" and the like.
    QStringList RequestLines() const {
        QFile file(log_);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // A loopback port on which nothing listens: a connection to it is refused.
    static quint16 ClosedPort() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return port;
    }

private:
    static QString PathOf(const QString& target) { return target.section(QLatin1Char('?'), 0, 0); }

    TempDir folder_;
    QString log_;
    QProcess process_;
    QNetworkAccessManager control_;
    quint16 port_ = 0;
};

}  // namespace vistela::testing
