// SPDX-License-Identifier: MIT
// A small HTTP/1.1 server on 127.0.0.1 for tests: fixed answers per path, redirects, silence.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <utility>

namespace vistela::testing {

// Answers requests from the Qt event loop of the thread that made it, so a test must keep that
// loop running while it waits. Answers are registered by path, before the request arrives; each
// connection collects bytes until the headers are complete, then the path is recorded and looked
// up, and one answer is written before closing. An unregistered path gets a 404.
class LoopbackHttpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        bool silent = false;  // reads the request and never answers
    };

    LoopbackHttpServer() {
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { Accept(); });
        // Port 0 lets the system pick a free port, which Port() then reports; Listening() tells
        // whether this worked.
        server_.listen(QHostAddress::LocalHost, 0);
    }

    bool Listening() const { return server_.isListening(); }
    quint16 Port() const { return server_.serverPort(); }
    std::string Url(const QString& path) const {
        // The path goes in last, so a percent escape in it, such as %20, is not taken for a
        // placeholder.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path).toStdString();
    }

    // Serving a path again replaces its earlier answer.
    void Serve(const QString& path, Answer answer) { answers_.insert(path, std::move(answer)); }
    void ServePage(const QString& path, const QByteArray& body, int status = 200) {
        Serve(path, {status, body, {{"Content-Type", "text/html; charset=utf-8"}}, false});
    }
    void Redirect(const QString& path, const QByteArray& location, int status = 302) {
        Serve(path, {status, {}, {{"Location", location}}, false});
    }
    // The status 0 is never sent, since Respond returns before writing.
    void Silence(const QString& path) { Serve(path, {0, {}, {}, true}); }

    // The paths requested so far, in order of arrival.
    const QStringList& Requests() const { return requests_; }

    // A loopback port on which nothing listens: a connection to it is refused.
    static quint16 ClosedPort() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return port;
    }

private:
    void Accept() {
        // One signal may stand for several waiting connections, so the queue is drained.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // Shared with the handler below, so the buffer outlives this call and keeps partial
            // requests between reads.
            auto received = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                received->append(socket->readAll());
                // A request may arrive in pieces; nothing is done until the blank line that ends
                // its headers. A body is not waited for.
                const qsizetype end = received->indexOf("\r\n\r\n");
                if (end < 0) return;
                const QList<QByteArray> requestLine =
                    received->left(received->indexOf("\r\n")).split(' ');
                received->clear();
                // "GET /info.html HTTP/1.1" gives "/info.html"; a query string stays part of the
                // path and so of the lookup.
                const QString path =
                    requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
                requests_ << path;
                Respond(socket, answers_.value(path, Answer{404, "Not found", {}, false}));
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    static void Respond(QTcpSocket* socket, const Answer& answer) {
        if (answer.silent) return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
        for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
        // Counted in bytes, as HTTP requires, not in characters.
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head + answer.body);
        // Closes after the pending bytes are written, so the answer is not cut short.
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QString, Answer> answers_;
    QStringList requests_;
};

}  // namespace vistela::testing
