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
    int code = 0;     // libcurl's error number; 0 when an answer came in full
    // The server could not be reached at all: no name, no connection, or no answer in time.
    bool unreachable = false;
    bool ok() const { return error.isEmpty() && status == 200; }
};

// Whether secrets and programs may travel to and from `url`: https, or http to this machine
// itself (a loopback address never leaves it). Certificates of https peers are always verified.
bool SecureOrLocal(const QString& url);
// "localhost", ::1 or an address of 127.0.0.0/8.
bool IsLoopbackHost(const QString& host);

// GETs `url` into memory. The body is cut off (and the answer counted as failed) beyond
// `maxBytes`; only http and https addresses are followed, redirections included.
HttpAnswer HttpGet(const QString& url, int timeoutSeconds, qint64 maxBytes = 1 << 20);

// GETs `url` into the file `path`. The body is written to a temporary file beside `path` and
// moved into place only when a complete 200 answer has arrived, so a failed or broken transfer
// leaves whatever was at `path` before (or nothing). True when the file was written.
bool HttpDownload(const QString& url, const QString& path, int timeoutSeconds,
                  QString* error = nullptr);

// POSTs `body` (of `contentType`) to `url`; the answer is read into memory as by HttpGet.
HttpAnswer HttpPost(const QString& url, const QByteArray& body, const QByteArray& contentType,
                    int timeoutSeconds, qint64 maxBytes = 1 << 20);

// What stopped a download, for the words its caller gives the user.
enum class DownloadFailure {
    None,
    Refused,      // the server answered, but not with the file (`status` tells how)
    TimedOut,     // no complete answer within the time given
    Unreachable,  // no name, no connection
    Broken,       // the transfer broke off
    Untrusted,    // the server's certificate did not pass the check: nothing was asked of it
    NotWritten,   // the file could not be written
    Mismatch,     // the bytes are not the ones expected
};
struct DownloadOutcome {
    DownloadFailure failure = DownloadFailure::None;
    int status = 0;  // the server's HTTP status; 0 when none came
};

// As HttpDownload, and the file is put in place only when the SHA-256 of the bytes received is
// `sha256Hex` (hex digits, letter case ignored). `outcome` tells every failure apart, a wrong
// checksum (Mismatch) included.
bool HttpDownloadChecked(const QString& url, const QString& path, const QString& sha256Hex,
                         int timeoutSeconds, QString* error = nullptr,
                         DownloadOutcome* outcome = nullptr);

// Why a download gave no file, in the words the user is told (lower case, ending with a full
// stop): `path` the file it was to write, `why` the transfer's own text.
QString DownloadFailureReason(const DownloadOutcome& outcome, int timeoutSeconds,
                              const QString& path, const QString& why);

}  // namespace kv::net
