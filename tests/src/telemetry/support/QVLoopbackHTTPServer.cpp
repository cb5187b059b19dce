/*
 * Answers HTTP requests from a test inside the same event loop. Each accepted socket collects
 * bytes until a whole request is there; the request is then recorded, the scripted reply written
 * and the connection closed. Because all of this runs on signals, a test must keep events going,
 * for which processEventsUntil is meant.
 */
#include "QVLoopbackHTTPServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>

QVLoopbackHTTPServer::QVLoopbackHTTPServer()
{
    // Port 0 lets the system pick a free port, which port() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

QString QVLoopbackHTTPServer::urlFor(const QString& pathAndQuery) const
{
    // The path is inserted last, so an escape such as %20 in it is not taken for a place marker.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery);
}

void QVLoopbackHTTPServer::serve(QTcpSocket* socket)
{
    // A request may arrive in several pieces; the shared buffer keeps them between readyRead
    // calls.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        *buffer += socket->readAll();
        const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        request.method = start.value(0);
        request.target = start.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // The 4 is the length of the blank-line separator. With a declared length of 10 and 6 body
        // bytes received, it waits for more.
        if (buffer->size() - (headerEnd + 4) < length)
            return;
        request.body = buffer->mid(headerEnd + 4, length);
        buffer->clear();
        // With two replies, requests 0, 1, 2 get replies 0, 1, 1. An empty list gives index -1 and
        // so a default Reply.
        const Reply reply = m_replies.value(std::min<qsizetype>(m_requests.size(), m_replies.size() - 1));
        m_requests << request;
        QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
        response += "Content-Type: " + reply.contentType + "\r\n";
        response += "Content-Length: "
            + QByteArray::number(reply.declaredLength < 0 ? reply.body.size() : reply.declaredLength) + "\r\n";
        response += "Connection: close\r\n\r\n" + reply.body;
        socket->write(response);
        // Bytes still waiting to be written go out before the socket closes.
        socket->disconnectFromHost();
    });
}

bool QVLoopbackHTTPServer::processEventsUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(10 * 1000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done();
}
