/*
 * Builds a MIME letter and hands it to libcurl for SMTP delivery. ComposeMessage assembles the
 * headers, a Base64 text part (KOI8-R through ToKoi8r, or UTF-8) and one Base64 part per
 * attachment, encoding header text through EncodeHeaderWord and file names as RFC 2231 values.
 * SendMail takes those bytes, normalises the server address with SmtpUrl, and streams the bytes to
 * libcurl through ReadCallback and an Upload cursor. It then sorts libcurl's outcome into an
 * SmtpResult kind. The only shared state is libcurl's process-wide initialisation, done once.
 */
#include "platform/net/smtp.h"

#include <curl/curl.h>
#include <iconv.h>

#include <QLocale>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/crypto_util.h"
#include "platform/net/http.h"

namespace kv::net {

namespace {

// 76 Base64 characters plus CR LF keeps each body line within the 78-character line limit of mail.
constexpr int kLineLength = 76;  // Base64 lines of the body parts

// libcurl's global setup must precede any easy handle; call_once runs it a single time even when
// several threads send at once.
void SmtpGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Control characters would let a text end its header and start another.
QString WithoutControls(const QString& text) {
    QString clean = text;
    for (QChar& c : clean)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = u' ';
    return clean;
}

// True only for printable ASCII 0x20..0x7E; any control or non-ASCII character sends the text to
// encoded words.
bool PlainAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() >= 0x7F) return false;
    return true;
}

// Base64 in lines of kLineLength characters, each ended by CR LF.
QByteArray Base64Lines(const QByteArray& bytes) {
    const QByteArray b64 = bytes.toBase64();
    QByteArray out;
    // One CR LF per full line plus one for the last: 100 bytes give 136 Base64 characters, lines
    // of 76 and 60, 140 bytes out.
    out.reserve(b64.size() + b64.size() / kLineLength * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += kLineLength)
        out += b64.mid(i, kLineLength) + "\r\n";
    return out;
}

// RFC 2231: UTF-8, every byte outside the unreserved ones percent-encoded.
QByteArray ExtendedValue(const QString& text) {
    // The include set also escapes ' ( ) *, which RFC 2231 does not allow bare in a value.
    return "UTF-8''" + QUrl::toPercentEncoding(text, QByteArray(), "'()*");
}

// The bytes of one UTF-8 sequence that starts with `lead`.
int Utf8Length(unsigned char lead) {
    // A continuation byte or an invalid lead counts as 1, so a scan always advances by at least
    // one byte.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

struct Upload {
    const QByteArray* data;
    qsizetype sent = 0;
};

// libcurl calls this until it returns 0; each call copies as much of the rest as its buffer holds
// and advances `sent`.
size_t ReadCallback(char* buffer, size_t size, size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    const qsizetype left = upload->data->size() - upload->sent;
    const size_t n = std::min(size * count, static_cast<size_t>(left));
    std::memcpy(buffer, upload->data->constData() + upload->sent, n);
    upload->sent += static_cast<qsizetype>(n);
    return n;
}

}  // namespace

QByteArray ToKoi8r(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open("KOI8-R//TRANSLIT", "UTF-8");
    // Without a converter the result is empty.
    if (cd == reinterpret_cast<iconv_t>(-1)) return QByteArray();
    QByteArray out;
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = static_cast<size_t>(utf8.size());
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        // Converts as far as the output buffer or the first unconvertible input allows, advancing
        // `in` and `inLeft`, and keeps the bytes written in either case.
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
        if (rc != static_cast<size_t>(-1)) continue;
        // E2BIG only means the 1024-byte buffer filled; the loop drains it and goes on.
        if (errno == E2BIG) continue;
        // A letter without a KOI8-R form (or a broken sequence): one "?" in its place.
        const size_t skip =
            std::min(inLeft, static_cast<size_t>(Utf8Length(static_cast<unsigned char>(*in))));
        in += skip;
        inLeft -= skip;
        out.append('?');
    }
    // The final call with null input flushes any shift state into the output.
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
    iconv_close(cd);
    return out;
}

QByteArray EncodeHeaderWord(const QString& text) {
    const QString clean = WithoutControls(text);
    // ASCII that already contains "=?" is encoded too, or a reader could take it for an encoded
    // word.
    if (PlainAscii(clean) && !clean.contains(QLatin1String("=?"))) return clean.toLatin1();
    // "=?UTF-8?B?" + Base64 + "?=" within 75 characters: at most 45 bytes (60 Base64 ones).
    constexpr qsizetype kBytesPerWord = 45;
    const QByteArray utf8 = clean.toUtf8();
    QList<QByteArray> words;
    qsizetype start = 0;
    while (start < utf8.size()) {
        qsizetype end = start;
        while (end < utf8.size()) {
            const int length = Utf8Length(static_cast<unsigned char>(utf8[end]));
            // Whole sequences only: 30 Cyrillic letters (60 bytes) become a word of 22 letters (44
            // bytes) and one of 8.
            if (end + length - start > kBytesPerWord) break;
            end += length;
        }
        // Guarantees progress if no whole sequence fits.
        if (end == start) end = std::min(utf8.size(), start + kBytesPerWord);
        words << "=?UTF-8?B?" + utf8.mid(start, end - start).toBase64() + "?=";
        start = end;
    }
    // Words after the first go on folded lines beginning with a space.
    return words.join("\r\n ");
}

QByteArray ComposeMessage(const MailMessage& message, const QByteArray& givenBoundary) {
    QByteArray boundary = givenBoundary;
    if (boundary.isEmpty()) {
        // 18 random bytes give 24 Base64url characters without padding; a UUID is the fallback
        // when no random bytes come back.
        const QByteArray random = kv::crypto::RandomBytes(18);
        boundary = "=_kv_" + (random.isEmpty() ? QUuid::createUuid().toByteArray(QUuid::Id128)
                                               : random.toBase64(QByteArray::Base64UrlEncoding));
    }
    const QDateTime date = message.date.isValid() ? message.date : QDateTime::currentDateTime();
    const QByteArray from = WithoutControls(message.from).toUtf8();
    const QByteArray to = WithoutControls(message.to).toUtf8();
    // Without '@' indexOf gives -1 and the whole address is taken.
    const QByteArray domain = from.mid(from.indexOf('@') + 1);

    QByteArray out;
    out += "From: " + from + "\r\n";
    out += "To: " + to + "\r\n";
    out += "Subject: " + EncodeHeaderWord(message.subject) + "\r\n";
    out += "Date: " +
           QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1();
    // Minutes east of UTC: +180 writes "+0300", -90 writes "-0130".
    const int offset = date.offsetFromUtc() / 60;
    out += QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                             std::abs(offset) % 60)
               .toLatin1() +
           "\r\n";
    out += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' +
           (domain.isEmpty() ? QByteArray("localhost") : domain) + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "This is a multi-part message in MIME format.\r\n";

    const QByteArray charset = message.charset.toLower();
    const QByteArray bodyBytes =
        charset == "koi8-r" ? ToKoi8r(message.body) : message.body.toUtf8();
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=\"" + charset + "\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    out += Base64Lines(bodyBytes);

    for (const MailAttachment& attachment : message.attachments) {
        const QString name = WithoutControls(attachment.name);
        out += "--" + boundary + "\r\n";
        // The RFC 2047 name serves readers that ignore filename* below.
        out += "Content-Type: application/octet-stream;\r\n name=\"" + EncodeHeaderWord(name) +
               "\"\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment;\r\n filename*=" + ExtendedValue(name) + "\r\n\r\n";
        out += Base64Lines(attachment.bytes);
    }
    // The closing delimiter ends the multipart body.
    out += "--" + boundary + "--\r\n";
    return out;
}

QString SmtpUrl(const QString& address) {
    QString text = address.trimmed();
    if (text.isEmpty()) return QString();
    if (!text.contains(QLatin1String("://"))) text.prepend(QLatin1String("smtps://"));
    QUrl url(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("smtps") && scheme != QLatin1String("smtp")))
        return QString();
    if (url.port() < 0) url.setPort(scheme == QLatin1String("smtps") ? 465 : 587);
    // Any path is dropped.
    url.setPath(QString());
    return url.toString(QUrl::FullyEncoded);
}

SmtpResult SendMail(const SmtpServer& server, const QString& from, const QString& to,
                    const QByteArray& message) {
    // Must run before curl_easy_init.
    SmtpGlobalInit();
    SmtpResult result;
    const QString urlText = SmtpUrl(server.address);
    if (urlText.isEmpty()) {
        result.error = QStringLiteral("Адрес почтового сервера не распознан.");
        return result;
    }
    const QUrl url(urlText);
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = QStringLiteral("Не удалось начать отправку.");
        return result;
    }
    const QByteArray address = urlText.toUtf8();
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    const QByteArray mailFrom = '<' + WithoutControls(from).toUtf8() + '>';
    const QByteArray rcpt = '<' + WithoutControls(to).toUtf8() + '>';
    curl_slist* recipients = curl_slist_append(nullptr, rcpt.constData());
    // message, recipients, upload and errorBuffer all stay alive until curl_easy_perform returns.
    Upload upload{&message};
    char errorBuffer[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps libcurl from using signals for time-outs, which matters when sending from a thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (!user.isEmpty()) curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    if (!password.isEmpty()) curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // smtp:// goes over TLS through STARTTLS; only this machine itself is spoken to in plain.
    if (url.scheme() == QLatin1String("smtp"))
        curl_easy_setopt(curl, CURLOPT_USE_SSL,
                         IsLoopbackHost(url.host()) ? static_cast<long>(CURLUSESSL_NONE)
                                                    : static_cast<long>(CURLUSESSL_ALL));
    // MAIL FROM and RCPT TO take the bare addresses in angle brackets, independent of the
    // message's own headers.
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadCallback);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    // The size is announced ahead so libcurl knows the upload's end without waiting for
    // ReadCallback to return 0.
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // Less than 1 byte per second for 60 seconds aborts the transfer.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);

    const CURLcode rc = curl_easy_perform(curl);
    long reply = 0;
    // Stays 0 when no server reply arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
    result.reply = static_cast<int>(reply);
    result.code = static_cast<int>(rc);
    if (rc == CURLE_OK) {
        result.kind = SmtpResult::Sent;
    } else {
        result.error = errorBuffer[0] ? QString::fromUtf8(errorBuffer)
                                      : QString::fromUtf8(curl_easy_strerror(rc));
        // Order matters: a login refusal is checked before the reply code, and a reply of 400 or
        // more counts as Refused before any connection failure is assumed.
        if (rc == CURLE_LOGIN_DENIED)
            result.kind = SmtpResult::LoginRefused;
        else if (reply >= 400)
            result.kind = SmtpResult::Refused;
        else if (rc == CURLE_URL_MALFORMAT || rc == CURLE_UNSUPPORTED_PROTOCOL)
            result.kind = SmtpResult::Failed;
        else
            result.kind = SmtpResult::NoConnection;
    }
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    return result;
}

}  // namespace kv::net
