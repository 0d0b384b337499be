/*
 * Carries out the online program update and prepares the update information shown in the update
 * window. RunProgramUpdate checks that the updater file exists and obtains the site account,
 * asking the user when the settings lack it. It then decrypts the password and asks the update
 * service for permission. Next it makes sure the updater matches the hash the service names for
 * this system, and starts it detached with the password in a NAME=value entry rather than an
 * argument. CallUpdateService sends every request and refuses addresses that are neither https nor
 * local. OpenUpdateWindow fetches the change list, which PrepareUpdateInfo trims to versions newer
 * than the running one.
 */
#include "online/update.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QUrl>
#include <cmath>

#include "core/app_state.h"
#include "core/log.h"
#include "core/manual.h"
#include "core/program_info.h"
#include "core/setting_keys.h"
#include "online/crypto.h"
#include "online/online_seams.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/net/http.h"
#include "platform/settings.h"

namespace kv::online {

using kv::core::App;
using kv::messages::Answer;
using kv::messages::Buttons;
using kv::messages::Icon;

namespace {

// kDefaultTimeout is the value used when the timeout setting is zero or unusable. kAccountAttempts
// bounds how often the account is asked for, and the updater download has its own separate limit.
constexpr int kDefaultTimeout = 150;
constexpr int kAccountAttempts = 100;
constexpr int kUpdaterDownloadTimeout = 600;
const QString kCrLf = QStringLiteral("\r\n");
const QString kUpdateFailed = QStringLiteral("Не удалось обновить программу!");
const QString kCheckConnection =
    QStringLiteral("Не удалось обновить программу! Проверьте интернет-подключение.");

QString SettingsValue(const char* key) {
    return kv::settings::GetSetting(kv::core::kSettingsSection, QString::fromUtf8(key));
}

QString UpdaterPath() {
    return kv::files::ProgramFile(QString::fromLatin1(kUpdaterName));
}

// This system, as the service names its builds: "linux-x86_64".
QString SystemName() {
    return QSysInfo::kernelType() + u'-' + QSysInfo::currentCpuArchitecture();
}

// The reason a request to the service failed, as shown to the user.
QString RequestFailureText(const ServiceAnswer& answer, const QString& address) {
    // Only kServerUnreachable gets the fixed unreachable text naming the address; any other code
    // shows its number and description.
    if (answer.number == kServerUnreachable)
        return kUpdateFailed + kCrLf + QStringLiteral("Ошибка соединения с сервером ") + address +
               QStringLiteral(
                   ". Сервер не доступен. Пожалуйста, обратитесь в службу технической "
                   "поддержки.") +
               kCrLf + QStringLiteral("Код ошибки: 797 - Сервер недоступен.");
    return kUpdateFailed + kCrLf +
           QStringLiteral("Непредвиденная ошибка в модуле соединения с сервером. Ошибка: ") +
           QString::number(answer.number) + u' ' + answer.description;
}

// Makes sure the updater in the program folder is the build that the service names for this
// system, downloading that build over it when it is not. True when it may be started.
bool VerifiedUpdater(const QString& address, int timeout, const QStringList& names,
                     const QStringList& values) {
    // The permission request's names and values are reused with the mode replaced by getUpdater
    // and an os field added, so the login and password are sent again. values[0] must be the mode.
    QStringList askNames = names;
    QStringList askValues = values;
    askValues[0] = QStringLiteral("getUpdater");
    askNames << QStringLiteral("os=");
    askValues << SystemName();
    const ServiceAnswer answer = CallUpdateService(address, timeout, askNames, askValues);
    if (answer.number != 0) {
        kv::messages::Show(RequestFailureText(answer, address), Icon::Stop);
        return false;
    }
    // "Y|<SHA-256 in hex>|<address of the build>"
    const QStringList parts = answer.text.trimmed().split(u'|');
    // An answer that is not three parts starting with Y (in either case), or whose hash does not
    // decode to exactly 32 bytes, refuses the start.
    const QByteArray expected =
        parts.size() == 3 && parts[0].compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0
            ? QByteArray::fromHex(parts[1].trimmed().toLatin1())
            : QByteArray();
    if (expected.size() != 32) {
        kv::messages::Show(kUpdateFailed + kCrLf +
                               QStringLiteral("Служба обновлений не назвала программу обновления "
                                              "для этой системы, поэтому она не будет запущена."),
                           Icon::Stop);
        return false;
    }
    const QString updater = UpdaterPath();
    // An updater that already matches the hash is accepted without any download.
    if (kv::files::FileSha256(updater) == expected) return true;
    const QString url = parts[2].trimmed();
    QString why;
    kv::net::DownloadOutcome outcome;
    // The download address must also be https or local. The hex hash text is handed to
    // HttpDownloadChecked, which reports whether the written file matched.
    if (!kv::net::SecureOrLocal(url)) {
        why = QStringLiteral("адрес загрузки не защищен (нужен https://): ") + url;
    } else if (kv::net::HttpDownloadChecked(url, updater, parts[1], kUpdaterDownloadTimeout, &why,
                                            &outcome)) {
        kv::files::MakeExecutable(updater);
        return true;
    } else {
        why = kv::net::DownloadFailureReason(outcome, kUpdaterDownloadTimeout, updater, why);
    }
    // The checksum message appears only when the download reports a mismatch; every other failure
    // shows the reason text.
    kv::messages::Show(kUpdateFailed + kCrLf +
                           (outcome.failure == kv::net::DownloadFailure::Mismatch
                                ? QStringLiteral("Загруженная программа обновления не "
                                                 "прошла проверку контрольной суммы и не "
                                                 "будет запущена.")
                                : QStringLiteral("Не удалось загрузить программу "
                                                 "обновления: ") +
                                      why),
                       Icon::Stop);
    return false;
}

}  // namespace

// Runs apart from the update. When the pending folder exists, its updater is copied over the
// current one and made executable only if the copy succeeded. The folder is removed in either
// case.
void ApplyPendingUpdaterUpdate() {
    const QString folder = kv::files::ProgramFile(QString::fromLatin1(kPendingUpdaterFolder));
    if (!kv::files::FolderExists(folder)) return;
    const QString waiting = folder + u'/' + QString::fromLatin1(kUpdaterName);
    if (kv::files::CopyFileOverwrite(waiting, UpdaterPath()))
        kv::files::MakeExecutable(UpdaterPath());
    QDir(folder).removeRecursively();
}

// Returns 0 with whatever the settings hold after the account window, which may still be empty;
// only a No answer returns kAccountDeclined. RunProgramUpdate repeats the call until both values
// are present.
int GetUpdateAccount(QString& login, QString& password) {
    login = SettingsValue("Логин");
    password = SettingsValue("Пароль");
    if (!login.isEmpty() && !password.isEmpty()) return 0;
    const QString question =
        QStringLiteral(
            "Для автоматического получения обновлений программе необходимо "
            "авторизоваться. Пожалуйста, введите логин и пароль для доступа к личному "
            "кабинету сайта ") +
        MakerSetting("SiteName") + QStringLiteral(" (") + MakerSetting("SiteAddress") +
        QStringLiteral(
            "). С помощью логина и пароля программа сможет автоматически получать "
            "обновления. Логин и пароль был выслан Вам в письме после заполнения "
            "формы заказа или после регистрации на сайте. Вы можете восстановить "
            "пароль на сайте автоматически, либо связаться с отделом продаж ") +
        MakerSetting("MakerName") + QStringLiteral(" (") + MakerSetting("SalesPhone") +
        QStringLiteral(", ") + MakerSetting("SalesEmail") +
        QStringLiteral("). \"Да\" - ввести, \"Нет\" - отмена обновления программы.");
    if (kv::messages::Show(question, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return kAccountDeclined;
    // Without a registered account window, the settings are simply read again.
    if (Online().OpenAccountWindow) Online().OpenAccountWindow();
    login = SettingsValue("Логин");
    password = SettingsValue("Пароль");
    return 0;
}

int UpdateTimeout() {
    // Example: 30 gives 30 and 29.6 rounds to 30. Zero gives the default of 150, as do infinite
    // values or values above a billion, which also keeps the int conversion in range.
    const double value = kv::convert::Val(
        kv::settings::GetSetting(kv::core::kSettingsSection, QStringLiteral("МПТаймаутСайт"),
                                 QString::number(kDefaultTimeout)));
    if (!std::isfinite(value) || std::abs(value) > 1e9) return kDefaultTimeout;
    const int seconds = static_cast<int>(std::nearbyint(value));
    return seconds == 0 ? kDefaultTimeout : seconds;
}

ServiceAnswer CallUpdateService(const QString& address, int timeoutSeconds,
                                const QStringList& names, const QStringList& values) {
    ServiceAnswer result;
    // An empty address is reported as unreachable, so callers show the same message as for a
    // failed connection.
    if (address.trimmed().isEmpty()) {
        result.number = kServerUnreachable;
        return result;
    }
    // The account travels only over https (or to this machine itself).
    if (!kv::net::SecureOrLocal(address)) {
        result.number = 1;
        result.description =
            QStringLiteral("Адрес службы обновлений должен начинаться с https://.");
        return result;
    }
    QByteArray body;
    // Each name loses its trailing '=' and both parts are percent-encoded; a name without a value
    // gets an empty one. Example: names mode= and prog= with values getInfo and X give
    // mode=getInfo&prog=X.
    for (qsizetype i = 0; i < names.size(); ++i) {
        QString name = names[i];
        if (name.endsWith(u'=')) name.chop(1);
        if (!body.isEmpty()) body += '&';
        body += QUrl::toPercentEncoding(name) + '=' +
                QUrl::toPercentEncoding(i < values.size() ? values[i] : QString());
    }
    const kv::net::HttpAnswer answer =
        kv::net::HttpPost(address.trimmed(), body,
                          "application/x-www-form-urlencoded; charset=utf-8", timeoutSeconds);
    // The checks run in order: unreachable first, then a transport error with its code, then any
    // status other than 200. Only a clean 200 answer fills text, decoded as UTF-8.
    if (answer.unreachable) {
        result.number = kServerUnreachable;
        result.description = answer.error;
    } else if (!answer.error.isEmpty()) {
        result.number = answer.code;
        result.description = answer.error;
    } else if (answer.status != 200) {
        result.number = answer.status;
        result.description = QStringLiteral("HTTP %1").arg(answer.status);
    } else {
        result.text = QString::fromUtf8(answer.body);
    }
    return result;
}

QString UpdateRefusalText(const QString& answer, const QString& serviceAddress, bool* permitted) {
    *permitted = answer.toUpper() == QLatin1String("Y");
    if (*permitted) return QString();
    if (answer.isEmpty()) return kCheckConnection;
    if (!answer.startsWith(QLatin1String("N|")))
        return kCheckConnection + kCrLf + QStringLiteral("Сообщение: ") + answer;
    QString text = answer.mid(2);
    text.remove(QStringLiteral("Ошибка запроса о возможности отправки пакета на сервере ") +
                    serviceAddress + QStringLiteral(". Проверьте интернет-подключение."),
                Qt::CaseSensitive);
    text = kCheckConnection + kCrLf + QStringLiteral("Сообщение: ") + text;
    text.remove(kCrLf + QStringLiteral("Отправка невозможна."), Qt::CaseSensitive);
    return text;
}

void RunProgramUpdate() {
    App().ProgramProductName = QString::fromUtf8(kv::core::kProductName);
    // This is checked before any account question or network request.
    if (!kv::files::FileExists(UpdaterPath())) {
        kv::messages::Show(
            QStringLiteral("Автоматическое обновление программы невозможно, так как в папке с "
                           "программой не найден файл Update.exe. Установите программу снова "
                           "поверх в ту же папку вручную."),
            Icon::Exclamation);
        SetStatus(QStringLiteral("Обновление невозможно."));
        return;
    }
    QString login;
    QString password;
    // The loop runs at most kAccountAttempts rounds and ends on a No answer or once both values
    // are present; anything still empty after it counts as cancelled.
    for (int i = 0; i < kAccountAttempts; ++i) {
        if (GetUpdateAccount(login, password) == kAccountDeclined) break;
        if (!login.isEmpty() && !password.isEmpty()) break;
    }
    if (login.isEmpty() || password.isEmpty()) {
        SetStatus(QStringLiteral("Отменено пользователем."));
        return;
    }
    // A password that cannot be read is not sent as an empty one: the service's refusal would
    // then be taken for a fault of the connection.
    const Decrypted stored = DecryptStored(password);
    if (!stored.problem.isEmpty()) {
        kv::messages::Show(kUpdateFailed + kCrLf +
                               QStringLiteral("Сохраненный пароль не удается прочитать: ") +
                               stored.problem +
                               QStringLiteral(". Введите логин и пароль заново в параметрах "
                                              "программы (меню «Сервис» - «Параметры...»)."),
                           Icon::Stop);
        SetStatus(QStringLiteral("Обновление не выполнено."));
        return;
    }
    password = stored.text;
    const int timeout = UpdateTimeout();
    const QString address = kv::core::UpdateServiceAddress();
    // Names and values pair up by position. VerifiedUpdater relies on values[0] being the mode.
    const QStringList names = {QStringLiteral("mode="), QStringLiteral("prog="),
                               QStringLiteral("login="), QStringLiteral("passw=")};
    const QStringList values = {QStringLiteral("isPermit"), App().ProgramProductName, login,
                                password};
    const ServiceAnswer answer = CallUpdateService(address, timeout, names, values);
    if (answer.number != 0) {
        kv::messages::Show(RequestFailureText(answer, address), Icon::Stop);
        SetStatus(QStringLiteral("Обновление невозможно."));
        return;
    }
    bool permitted = false;
    const QString refusal = UpdateRefusalText(answer.text, address, &permitted);
    if (!permitted) {
        kv::messages::Show(refusal, Icon::Stop);
        SetStatus(QStringLiteral("Обновление не выполнено."));
        return;
    }
    kv::core::WriteLog(QStringLiteral("Обновление программы"));
    // The updater is checked only after permission is granted, so a refused account never leads to
    // a download.
    if (!VerifiedUpdater(address, timeout, names, values)) {
        SetStatus(QStringLiteral("Обновление не выполнено."));
        return;
    }
    const QString folder = QDir::toNativeSeparators(kv::files::ProgramFolder());
    // The updater receives the product, the program folder, the login, an empty fourth argument
    // and this program's path. The password goes only in the NAME=value entry, not in the argument
    // list.
    StartDetached(UpdaterPath(),
                  {App().ProgramProductName, folder, login, QString(),
                   QDir::toNativeSeparators(QCoreApplication::applicationFilePath())},
                  {QString::fromLatin1(kUpdaterPasswordVariable) + u'=' + password});
}

void OpenUpdateWindow() {
    App().ProgramProductName = QString::fromUtf8(kv::core::kProductName);
    const ServiceAnswer answer =
        CallUpdateService(kv::core::UpdateServiceAddress(), UpdateTimeout(),
                          {QStringLiteral("mode="), QStringLiteral("prog=")},
                          {QStringLiteral("getInfo"), App().ProgramProductName});
    // A failed request stores empty text, so the window shows nothing rather than an error.
    // WebPageMode is reset so that the window opens in update mode.
    App().UpdateInfoText = answer.number == 0 ? answer.text : QString();
    App().WebPageMode = false;
    if (Online().OpenPageWindow) Online().OpenPageWindow();
}

// The parts are joined with dots: major 6, minor 1 and revision 10 give "6.1.10".
QString RunningVersion() {
    return QString::number(kv::core::kVersionMajor) + u'.' +
           QString::number(kv::core::kVersionMinor) + u'.' +
           QString::number(kv::core::kVersionRevision);
}

namespace {

bool isDigitAt(const QString& text, qsizetype i) {
    return i >= 0 && i < text.size() && text[i].isDigit();
}

// Where `version` first stands in `text` as a whole version number: not inside a longer one
// ("6.1.10" is not found in "6.1.100", "16.1.10" or "6.1.10.2"); -1 when it does not.
qsizetype versionAt(const QString& text, const QString& version) {
    // An empty version never matches; otherwise indexOf would find it at every position.
    if (version.isEmpty()) return -1;
    // After each rejected hit the search resumes one character later, so overlapping hits are
    // tried as well.
    for (qsizetype at = text.indexOf(version); at >= 0; at = text.indexOf(version, at + 1)) {
        const qsizetype before = at - 1, after = at + version.size();
        const bool longerBefore = isDigitAt(text, before) || (before >= 0 && text[before] == u'.' &&
                                                              isDigitAt(text, before - 1));
        const bool longerAfter =
            isDigitAt(text, after) ||
            (after < text.size() && text[after] == u'.' && isDigitAt(text, after + 1));
        if (!longerBefore && !longerAfter) return at;
    }
    return -1;
}

}  // namespace

QString PrepareUpdateInfo(const QString& source, const QString& version) {
    QString text = source;
    // "&amp;" last, so that an escaped "&amp;lt;" becomes the text "&lt;" and never a tag.
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));

    // Cut at the last "<br" before the running version's entry: it and every older one go,
    // every newer one stays.
    const qsizetype at = versionAt(text, version);
    // When at is 0 to 2, the text stays whole. The "<br" search starts 3 characters before the
    // version, so a "<br>" right before it is found: "A<br>6.1.10 x" gives at 5, finds "<br" at 1,
    // and keeps "A".
    if (at >= 3) {
        const qsizetype br = text.lastIndexOf(QLatin1String("<br"), at - 3);
        if (br >= 0) text.truncate(br);
    }
    text = QStringLiteral("<HTML><body>") + text + QStringLiteral("</body></HTML>");

    // Links become their own text. An "<a" whose tag ends before the next tag begins loses the
    // tag (and its "</a>"); one left open loses only the "<a", so that the text after it stays
    // and the loop always ends.
    for (qsizetype p = text.indexOf(QLatin1String("<a")); p >= 0;
         p = text.indexOf(QLatin1String("<a"), p)) {
        const qsizetype gt = text.indexOf(u'>', p);
        const qsizetype nextTag = text.indexOf(u'<', p + 1);
        if (gt < 0 || (nextTag >= 0 && nextTag < gt)) {
            text.remove(p, 2);
            continue;
        }
        const qsizetype end = text.indexOf(QLatin1String("</a>"), gt);
        if (end < 0) {
            text.remove(p, gt - p + 1);
        } else {
            text = text.left(p) + text.mid(gt + 1, end - gt - 1) + text.mid(end + 4);
        }
    }
    // This runs after the links are unwrapped, so a link with this text disappears completely.
    text.remove(QStringLiteral("Смотреть все изменения >>"));
    return text;
}

QString UpdateRightsNotice() {
    return QStringLiteral("Обратите внимание!") + kCrLf +
           QStringLiteral("Для обновления программа \"") +
           QString::fromUtf8(kv::core::kProductName) +
           QStringLiteral(
               "\" обязательно должна быть запущена от имени пользователя, которому "
               "разрешена запись в папку программы");
}

}  // namespace kv::online
