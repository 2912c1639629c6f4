/*
 * Listens on a loopback port from construction on and answers requests from a table the test
 * fills, so that a client can be tried against good, short, silent and redirecting answers.
 * serve() gathers a connection's bytes until the header ends and logs the path, then respond()
 * writes the answer and closes. Routes are looked up when a request arrives, so they may change at
 * any time before it. The thread's event loop must run for anything to be answered.
 */
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A small HTTP server on 127.0.0.1 that answers each path as told.
class FeedServer : public QObject
{
public:
    enum class Mode {
        Normal,    // status, length and body
        NoLength,  // no Content-Length: the body ends when the connection closes
        Truncated, // announces twice the body, sends the body and closes
        Silent,    // never answers
        Redirect,  // 302 to `location`
    };

    struct Response
    {
        int status = 200;
        QByteArray body;
        Mode mode = Mode::Normal;
        QByteArray location;
    };

    // Keyed by the path exactly as the request line has it, query included; a path without an
    // entry gets a 404.
    QHash<QByteArray, Response> routes;
    // Paths in order of arrival, including unknown ones and those left without an answer.
    QList<QByteArray> requests;

    FeedServer()
    {
        // No port is given, so the system picks a free one, which url() reads back.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QUrl url(const QByteArray &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QString::fromLatin1(path)));
    }

private:
    void serve(QTcpSocket *socket)
    {
        socket->setParent(this);
        // Shared with the handler below, so a header that arrives in several pieces is put
        // together across calls.
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
            request->append(socket->readAll());
            if (!request->contains("\r\n\r\n"))
                return;
            const QList<QByteArray> line = request->left(request->indexOf("\r\n")).split(' ');
            const QByteArray path = line.value(1);
            requests.append(path);
            request->clear();
            respond(socket, routes.value(path, Response{404, "not found", Mode::Normal, {}}));
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    static void respond(QTcpSocket *socket, const Response &response)
    {
        QByteArray head;
        switch (response.mode) {
        case Mode::Silent:
            // The connection stays open, so the client has to give up by itself.
            return;
        case Mode::Redirect:
            head = "HTTP/1.1 302 Found\r\nLocation: " + response.location + "\r\nContent-Length: 0\r\n";
            break;
        case Mode::Normal:
        case Mode::NoLength:
        case Mode::Truncated:
            head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\nContent-Type: application/rss+xml\r\n";
            if (response.mode == Mode::Normal)
                head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
            else if (response.mode == Mode::Truncated)
                head += "Content-Length: " + QByteArray::number(response.body.size() * 2) + "\r\n";
            break;
        }
        socket->write(head + "Connection: close\r\n\r\n");
        if (response.mode != Mode::Redirect)
            socket->write(response.body);
        // Closes only after the bytes written above have been sent.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
};
