#pragma once

// A tiny HTTP server on 127.0.0.1 for the tests of the online parts: it serves the queued raw
// answers, one per connection, in a thread of its own (the requests under test block the test's
// thread until they are answered). Plain sockets, so the tests need no network module. An empty
// answer holds the connection without a word until the client gives up (a time-out).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <thread>

namespace kv::test {

class TinyServer {
  public:
    explicit TinyServer(QList<QByteArray> answers)
        : TinyServer([&](const QString&) { return std::move(answers); }) {}
    // Answers that name the server's own address: `make` gets "http://127.0.0.1:port".
    explicit TinyServer(const std::function<QList<QByteArray>(const QString& base)>& make) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        answers_ = make(url(QString()));
        thread_ = std::thread([this] { run(); });
    }
    ~TinyServer() {
        wait();
        ::close(listener_);
    }
    void wait() {
        if (thread_.joinable()) thread_.join();
    }

    quint16 port() const { return port_; }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
    }
    // The first line of each request.
    QStringList requestLines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    // The body of each request.
    QList<QByteArray> requestBodies() {
        std::lock_guard<std::mutex> lock(mutex_);
        return bodies_;
    }

    // Whether a server listens on the port of this machine.
    static bool accepts(quint16 port) {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        const bool listening =
            ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(probe);
        return listening;
    }

    static QByteArray answer(int status, const QByteArray& body, const char* reason = "OK") {
        return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
               "\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

  private:
    static bool readMore(int client, QByteArray& into) {
        pollfd readable{client, POLLIN, 0};
        if (::poll(&readable, 1, 30000) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        into.append(buffer, n);
        return true;
    }

    void run() {
        for (const QByteArray& raw : answers_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 30000) <= 0) return;
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            QByteArray request;
            while (!request.contains("\r\n\r\n") && readMore(client, request)) {
            }
            const qsizetype headEnd = request.indexOf("\r\n\r\n");
            qsizetype length = 0;
            for (const QByteArray& line : request.left(headEnd).split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            while (headEnd >= 0 && request.size() - headEnd - 4 < length &&
                   readMore(client, request)) {
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_ << QString::fromUtf8(request.left(request.indexOf("\r\n")));
                bodies_ << (headEnd >= 0 ? request.mid(headEnd + 4) : QByteArray());
            }
            if (raw.isEmpty()) {
                QByteArray rest;
                while (readMore(client, rest)) {
                }
            }
            for (qsizetype sent = 0; sent < raw.size();) {
                const ssize_t n =
                    ::send(client, raw.constData() + sent, raw.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += n;
            }
            ::shutdown(client, SHUT_RDWR);
            ::close(client);
        }
    }

    QList<QByteArray> answers_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    QStringList requests_;
    QList<QByteArray> bodies_;
};

}  // namespace kv::test
