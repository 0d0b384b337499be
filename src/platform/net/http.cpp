/*
 * Blocking HTTP GET, POST and file download over libcurl's easy interface, plus a check of whether
 * an address is https or loopback. Every request goes through Perform, which configures one easy
 * handle limited to http and https, hands each received chunk to a caller's sink and reports HTTP
 * status, libcurl code and error text in an HttpAnswer. HttpGet and HttpPost gather the body in
 * memory up to a byte limit; Download streams it into a QSaveFile while hashing it and commits
 * only after a 200 status and an accepted SHA-256. DownloadFailureReason turns the DownloadOutcome
 * that Download fills into the sentence shown to the user.
 */
#include "platform/net/http.h"

#include <curl/curl.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <mutex>

namespace kv::net {

namespace {

void GlobalInit() {
    static std::once_flag once;
    // std::call_once makes the global init run once per process, and thread-safely, before the
    // first easy handle is made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The body goes to `sink`; returning false stops the transfer.
using Sink = std::function<bool(const char*, size_t)>;

// libcurl treats any return other than the chunk's size as a write error and aborts the transfer,
// so a sink returning false ends it with CURLE_WRITE_ERROR.
size_t WriteCallback(char* data, size_t size, size_t count, void* user) {
    const size_t bytes = size * count;
    auto* sink = static_cast<Sink*>(user);
    return (*sink)(data, bytes) ? bytes : 0;
}

bool Unreachable(CURLcode rc) {
    // A timeout counts as unreachable too, which is why Download tests for
    // CURLE_OPERATION_TIMEDOUT before this flag.
    return rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY ||
           rc == CURLE_COULDNT_CONNECT || rc == CURLE_OPERATION_TIMEDOUT;
}

// Both pointers are borrowed and must outlive Perform; a null body means a GET.
struct PostData {
    const QByteArray* body = nullptr;
    const QByteArray* contentType = nullptr;
};

// Runs one GET, or a POST when `post` is given; fills status and error (body handling is the
// sink's).
HttpAnswer Perform(const QString& url, int timeoutSeconds, Sink sink, PostData post = {}) {
    GlobalInit();
    HttpAnswer answer;
    CURL* curl = curl_easy_init();
    if (!curl) {
        answer.error = QStringLiteral("Не удалось начать запрос.");
        return answer;
    }
    const QByteArray address = url.toUtf8();
    // Stays valid through curl_easy_perform and is filled by libcurl on failure; zero-initialised
    // so an untouched buffer reads as empty.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // No signals for timeouts, as libcurl requires when it runs in more than one thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // A sixth redirection fails the request with CURLE_TOO_MANY_REDIRECTS.
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Nothing but the web: no file://, no other protocol an address might name.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // 0 means no overall limit in libcurl; a negative timeout is turned into 0.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT,
                     static_cast<long>(timeoutSeconds > 0 ? timeoutSeconds : 0));
    // The connection phase is capped at 15 s even when the overall limit is none or longer.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteCallback);
    // Points at Perform's own parameter, alive until curl_easy_perform returns.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // Peers are always verified (libcurl's default, stated so that it stays).
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the host name to match the certificate.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_slist* headers = nullptr;
    if (post.body) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl does not copy POSTFIELDS, so the body must live until the request ends; the
        // explicit size lets bodies with zero bytes be sent whole.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, post.body->constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(post.body->size()));
        // A redirected POST must not turn into a GET that drops (or repeats elsewhere) its body.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        if (post.contentType) {
            const QByteArray header = "Content-Type: " + *post.contentType;
            headers = curl_slist_append(headers, header.constData());
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        }
    }
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    // Stays 0 when no response came.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    answer.status = static_cast<int>(status);
    answer.code = static_cast<int>(rc);
    answer.unreachable = Unreachable(rc);
    // No fail-on-error option is set, so a 404 or 500 leaves error empty; callers must check
    // status too, as HttpAnswer::ok does.
    if (rc != CURLE_OK) {
        answer.error = errorBuffer[0] ? QString::fromUtf8(errorBuffer)
                                      : QString::fromUtf8(curl_easy_strerror(rc));
        if (answer.error.isEmpty()) answer.error = QStringLiteral("Ошибка запроса.");
    }
    // The handle is cleaned up before the header list it refers to is freed.
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    return answer;
}

}  // namespace

bool SecureOrLocal(const QString& url) {
    const QUrl address(url.trimmed());
    if (!address.isValid() || address.host().isEmpty()) return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    return IsLoopbackHost(address.host());
}

bool IsLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    // QUrl::host gives IPv6 without brackets; the bracketed form is accepted for direct callers.
    if (host == QLatin1String("::1") || host == QLatin1String("[::1]")) return true;
    // 127.0.0.0/8, written as four decimal numbers.
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4 || parts[0] != QLatin1String("127")) return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || n < 0 || n > 255) return false;
    }
    return true;
}

HttpAnswer HttpGet(const QString& url, int timeoutSeconds, qint64 maxBytes) {
    QByteArray body;
    HttpAnswer answer = Perform(url, timeoutSeconds, [&](const char* data, size_t bytes) {
        // Checked before appending: with maxBytes 1 MiB and 1,048,000 bytes held, a 1,000-byte
        // chunk stops the transfer, leaving those 1,048,000 bytes and a set error.
        if (body.size() + static_cast<qint64>(bytes) > maxBytes) return false;
        body.append(data, static_cast<qsizetype>(bytes));
        return true;
    });
    // Moved in after Perform, since the sink wrote into the local buffer.
    answer.body = std::move(body);
    return answer;
}

namespace {

// Downloads into `path` through a file written beside it; `accept` decides on the complete
// body's hash whether it is put in place.
bool Download(const QString& url, const QString& path, int timeoutSeconds, QString* error,
              const std::function<bool(const QByteArray& sha256)>& accept,
              DownloadOutcome* outcome = nullptr) {
    // Lets the code write the outcome unconditionally when the caller passes none.
    DownloadOutcome ignored;
    DownloadOutcome& out = outcome ? *outcome : ignored;
    // Reset first, so a success leaves failure None with the status received.
    out = {};
    auto fail = [&](const QString& why, DownloadFailure failure) {
        if (error) *error = why;
        out.failure = failure;
        return false;
    };
    if (path.isEmpty()) return fail(QStringLiteral("Не указан файл."), DownloadFailure::NotWritten);
    // QSaveFile writes beside the target and renames only on commit().
    QSaveFile file(path);
    // Opening makes the temporary file beside `path`, so an unwritable directory fails here before
    // any request.
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString(), DownloadFailure::NotWritten);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool writeFailed = false;
    HttpAnswer answer = Perform(url, timeoutSeconds, [&](const char* data, size_t bytes) {
        // A short write stops the transfer; the hash covers only bytes that reached the file.
        if (file.write(data, static_cast<qint64>(bytes)) != static_cast<qint64>(bytes)) {
            writeFailed = true;
            return false;
        }
        hash.addData(QByteArrayView(data, static_cast<qsizetype>(bytes)));
        return true;
    });
    out.status = answer.status;
    // Tested before the HTTP result, because the aborted transfer also carries a libcurl write
    // error, which would otherwise read as Broken.
    if (writeFailed) {
        file.cancelWriting();
        return fail(file.errorString(), DownloadFailure::NotWritten);
    }
    // cancelWriting discards the temporary file, leaving `path` as it was.
    if (!answer.error.isEmpty() || answer.status != 200) {
        file.cancelWriting();
        DownloadFailure failure = DownloadFailure::Broken;
        // A 404 with no libcurl error gives Refused and "Сервер ответил кодом 404."; a connection
        // cut mid-body gives Broken.
        if (answer.code == CURLE_OPERATION_TIMEDOUT)
            failure = DownloadFailure::TimedOut;
        else if (answer.unreachable)
            failure = DownloadFailure::Unreachable;
        else if (answer.code == CURLE_PEER_FAILED_VERIFICATION)
            failure = DownloadFailure::Untrusted;
        else if (answer.error.isEmpty() || answer.code == CURLE_HTTP_RETURNED_ERROR)
            failure = DownloadFailure::Refused;
        return fail(answer.error.isEmpty()
                        ? QStringLiteral("Сервер ответил кодом %1.").arg(answer.status)
                        : answer.error,
                    failure);
    }
    // The hash is judged only for a complete 200 body.
    if (!accept(hash.result())) {
        file.cancelWriting();
        return fail(QStringLiteral("Контрольная сумма загруженного файла не совпадает."),
                    DownloadFailure::Mismatch);
    }
    // commit moves the temporary file over `path`; a failed move leaves `path` as it was.
    if (!file.commit()) return fail(file.errorString(), DownloadFailure::NotWritten);
    if (error) error->clear();
    return true;
}

}  // namespace

bool HttpDownload(const QString& url, const QString& path, int timeoutSeconds, QString* error) {
    return Download(url, path, timeoutSeconds, error, [](const QByteArray&) { return true; });
}

bool HttpDownloadChecked(const QString& url, const QString& path, const QString& sha256Hex,
                         int timeoutSeconds, QString* error, DownloadOutcome* outcome) {
    // Anything that does not decode to 32 bytes, an empty string included, is refused before any
    // request, with Mismatch and status 0, and nothing is written.
    const QByteArray expected = QByteArray::fromHex(sha256Hex.trimmed().toLatin1());
    if (expected.size() != 32) {
        if (error) *error = QStringLiteral("Контрольная сумма файла не указана.");
        if (outcome) *outcome = {DownloadFailure::Mismatch, 0};
        return false;
    }
    return Download(
        url, path, timeoutSeconds, error,
        [&](const QByteArray& sha256) { return sha256 == expected; }, outcome);
}

// As HttpGet, but with the body as PostData; Perform turns redirections off for it, so a
// redirecting server's answer comes back as it is.
HttpAnswer HttpPost(const QString& url, const QByteArray& body, const QByteArray& contentType,
                    int timeoutSeconds, qint64 maxBytes) {
    QByteArray received;
    HttpAnswer answer = Perform(
        url, timeoutSeconds,
        [&](const char* data, size_t bytes) {
            if (received.size() + static_cast<qint64>(bytes) > maxBytes) return false;
            received.append(data, static_cast<qsizetype>(bytes));
            return true;
        },
        PostData{&body, &contentType});
    answer.body = std::move(received);
    return answer;
}

QString DownloadFailureReason(const DownloadOutcome& outcome, int timeoutSeconds,
                              const QString& path, const QString& why) {
    // Only Refused uses the status and only NotWritten uses `path` and `why`; any failure not
    // named, Broken among them, gets the default text.
    switch (outcome.failure) {
        case DownloadFailure::Refused:
            return QStringLiteral("сервер отказал в загрузке (код ответа %1).").arg(outcome.status);
        case DownloadFailure::TimedOut:
            return QStringLiteral("сервер не ответил за %1 с. Проверьте подключение к Интернету.")
                .arg(timeoutSeconds);
        case DownloadFailure::Unreachable:
            return QStringLiteral(
                "не удалось подключиться к серверу. Проверьте подключение к Интернету.");
        case DownloadFailure::Untrusted:
            return QStringLiteral(
                "сервер не подтвердил свою подлинность: его сертификат не прошел проверку.");
        case DownloadFailure::NotWritten:
            // Native separators give the path in the platform's own form, backslashes on Windows.
            return QStringLiteral("не удалось записать файл ") + QDir::toNativeSeparators(path) +
                   QStringLiteral(" (") + why + QStringLiteral(").");
        default:
            return QStringLiteral("загрузка прервалась, файл получен не полностью.");
    }
}

}  // namespace kv::net
