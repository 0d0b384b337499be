#include "platform/net/http.h"

#include <curl/curl.h>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <functional>
#include <mutex>

namespace kv::net {

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The body goes to `sink`; returning false stops the transfer.
using Sink = std::function<bool(const char*, size_t)>;

size_t WriteCallback(char* data, size_t size, size_t count, void* user) {
    const size_t bytes = size * count;
    auto* sink = static_cast<Sink*>(user);
    return (*sink)(data, bytes) ? bytes : 0;
}

// Runs one GET; fills status and error (body handling is the sink's).
HttpAnswer Perform(const QString& url, int timeoutSeconds, Sink sink) {
    GlobalInit();
    HttpAnswer answer;
    CURL* curl = curl_easy_init();
    if (!curl) {
        answer.error = QStringLiteral("Не удалось начать запрос.");
        return answer;
    }
    const QByteArray address = url.toUtf8();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Nothing but the web: no file://, no other protocol an address might name.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT,
                     static_cast<long>(timeoutSeconds > 0 ? timeoutSeconds : 0));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    answer.status = static_cast<int>(status);
    if (rc != CURLE_OK) {
        answer.error = errorBuffer[0] ? QString::fromUtf8(errorBuffer)
                                      : QString::fromUtf8(curl_easy_strerror(rc));
        if (answer.error.isEmpty()) answer.error = QStringLiteral("Ошибка запроса.");
    }
    curl_easy_cleanup(curl);
    return answer;
}

}  // namespace

HttpAnswer HttpGet(const QString& url, int timeoutSeconds, qint64 maxBytes) {
    QByteArray body;
    HttpAnswer answer = Perform(url, timeoutSeconds, [&](const char* data, size_t bytes) {
        if (body.size() + static_cast<qint64>(bytes) > maxBytes) return false;
        body.append(data, static_cast<qsizetype>(bytes));
        return true;
    });
    answer.body = std::move(body);
    return answer;
}

bool HttpDownload(const QString& url, const QString& path, int timeoutSeconds, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (path.isEmpty()) return fail(QStringLiteral("Не указан файл."));
    // QSaveFile writes beside the target and renames only on commit().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    bool writeFailed = false;
    HttpAnswer answer = Perform(url, timeoutSeconds, [&](const char* data, size_t bytes) {
        if (file.write(data, static_cast<qint64>(bytes)) != static_cast<qint64>(bytes)) {
            writeFailed = true;
            return false;
        }
        return true;
    });
    if (writeFailed) {
        file.cancelWriting();
        return fail(file.errorString());
    }
    if (!answer.error.isEmpty() || answer.status != 200) {
        file.cancelWriting();
        return fail(answer.error.isEmpty()
                        ? QStringLiteral("Сервер ответил кодом %1.").arg(answer.status)
                        : answer.error);
    }
    if (!file.commit()) return fail(file.errorString());
    if (error) error->clear();
    return true;
}

}  // namespace kv::net
