#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>

#include <functional>

// A tiny HTTP/1.1 server on 127.0.0.1 for tests: it records every request it
// receives and answers each with the next scripted reply (the last one repeats).
class QVLoopbackHTTPServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query as sent
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Reply {
        int status = 200;
        QByteArray body = "{\"success\":true}";
        QByteArray contentType = "application/json";
        // The Content-Length sent; -1: the body's own. A larger value makes a
        // reply cut short by the closing connection.
        qsizetype declaredLength = -1;
    };

    QVLoopbackHTTPServer();

    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>" followed by the path and query.
    QString urlFor(const QString& pathAndQuery) const;

    void setReplies(QList<Reply> replies) { m_replies = std::move(replies); }
    const QList<Request>& requests() const { return m_requests; }

    // Runs the event loop until the predicate holds or 10 s have passed;
    // answers the predicate's last value.
    static bool processEventsUntil(const std::function<bool()>& done);

private:
    void serve(class QTcpSocket* socket);

    QTcpServer m_server;
    QList<Reply> m_replies{Reply{}};
    QList<Request> m_requests;
};
