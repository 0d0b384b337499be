#pragma once

// Plain-text letters with attached files, composed as MIME and sent over SMTP with libcurl.
// Blocking, like the program's other online steps.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv::net {

struct MailAttachment {
    QString name;      // the file name the recipient sees
    QByteArray bytes;  // the content
};

struct MailMessage {
    QString from;     // a bare address: user@host
    QString to;       // a bare address
    QString subject;  // any text; line breaks and other control characters become blanks
    QString body;     // lines separated by CR LF
    QByteArray charset = "koi8-r";  // of the body part: "koi8-r" or "utf-8"
    QList<MailAttachment> attachments;
    QDateTime date;  // the Date header; the current time when null
};

// The text in KOI8-R (glibc iconv). Letters the code page lacks are transliterated where iconv
// knows how ("№" -> "No") and become "?" otherwise.
QByteArray ToKoi8r(const QString& text);

// A header value as RFC 2047 encoded words (UTF-8, Base64), each at most 75 characters and
// holding whole characters only; plain ASCII without control characters stays as it is.
QByteArray EncodeHeaderWord(const QString& text);

// The message as sent: headers, then a multipart/mixed body whose first part is the text in
// `charset`, Base64 encoded, followed by one Base64 part per attachment named by RFC 2231
// (filename*=UTF-8''...) and, for older readers, by RFC 2047 in the part's content type.
// Lines end in CR LF. `boundary` is made at random when empty.
QByteArray ComposeMessage(const MailMessage& message, const QByteArray& boundary = {});

struct SmtpServer {
    // "host", "host:port" (port 465 when none is given: SMTP over TLS from the first byte), or
    // an address "smtps://host:port" / "smtp://host:port". An smtp:// server must offer
    // STARTTLS, except on this machine itself, where a plain connection is taken.
    QString address;
    QString user;      // the login, usually the sender's mailbox
    QString password;  // never written anywhere
};

struct SmtpResult {
    enum Kind {
        Sent,
        NoConnection,  // no connection, TLS failure or time-out: the letter did not get through
        LoginRefused,  // the server refused the login
        Refused,       // the server refused the sender, a recipient or the message
        Failed,        // anything else (the address could not be read, ...)
    } kind = Failed;
    int code = 0;   // libcurl's error number; 0 when sent
    int reply = 0;  // the server's last reply code
    QString error;  // libcurl's description
};

// The URL libcurl is given for `address`; "" when it names no usable server.
QString SmtpUrl(const QString& address);

// Sends `message` (as ComposeMessage makes it) from `from` to `to` through `server`. A peer
// that stays silent for a minute ends the attempt as NoConnection.
SmtpResult SendMail(const SmtpServer& server, const QString& from, const QString& to,
                    const QByteArray& message);

}  // namespace kv::net
