#pragma once

// Plain HTTP(S) GET requests over libcurl. Blocking: the caller waits for the answer, as the
// program's few online steps do.

#include <QByteArray>
#include <QString>

namespace kv::net {

struct HttpAnswer {
    int status = 0;   // the HTTP status; 0 when no answer came
    QByteArray body;  // the body as received
    QString error;    // why the request failed; "" when an answer came in full
    bool ok() const { return error.isEmpty() && status == 200; }
};

// GETs `url` into memory. The body is cut off (and the answer counted as failed) beyond
// `maxBytes`; only http and https addresses are followed, redirections included.
HttpAnswer HttpGet(const QString& url, int timeoutSeconds, qint64 maxBytes = 1 << 20);

// GETs `url` into the file `path`. The body is written to a temporary file beside `path` and
// moved into place only when a complete 200 answer has arrived, so a failed or broken transfer
// leaves whatever was at `path` before (or nothing). True when the file was written.
bool HttpDownload(const QString& url, const QString& path, int timeoutSeconds,
                  QString* error = nullptr);

}  // namespace kv::net
