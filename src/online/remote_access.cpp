/*
 * Drives the three remote-access menu commands: fetching, verifying and launching the
 * remote-access tool, and opening the two related web pages in the update window. RunRemoteAccess
 * dispatches by menu item name. RunRemoteTool first requires a configured address and a 32-byte
 * SHA-256. It reuses a file whose sum matches; otherwise it asks, requires a secure address,
 * creates the folder and downloads with checking before LaunchRemoteTool. Launching and the site
 * command both show the reminder, whose No answer saves a setting that silences it. OpenPage hands
 * its address to the window through the shared App() state.
 */
#include "online/remote_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/app_state.h"
#include "core/program_info.h"
#include "core/seams.h"
#include "core/setting_keys.h"
#include "online/online_seams.h"
#include "online/support_letter.h"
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

constexpr char kToolName[] = "AnyDesk";

// A missing or unreadable value counts as not turned off, so the reminder shows.
bool ReminderOff() {
    return kv::settings::GetBoolSetting(kv::core::kSettingsSection,
                                        QString::fromUtf8(kReminderOffKey))
        .value_or(false);
}

// Shows the reminder that starts with `lead` unless the user turned it off; No turns it off.
void Remind(const QString& lead) {
    if (ReminderOff()) return;
    const QString text = lead + MakerSetting(kSupportPhoneKey) + QStringLiteral(" или e-mail: ") +
                         SupportMailbox() + QStringLiteral("\r\n\r\n") +
                         QStringLiteral("Показывать это сообщение в дальнейшем?");
    // Only an explicit No saves "True"; any other answer leaves the reminder on.
    if (kv::messages::Show(text, Icon::Information, Buttons::YesNo) == Answer::No)
        kv::settings::SaveSetting(kv::core::kSettingsSection, QString::fromUtf8(kReminderOffKey),
                                  QStringLiteral("True"));
}

bool SameSha256(const QString& path, const QString& sha256Hex) {
    const QByteArray sum = kv::files::FileSha256(path);
    // An empty digest is rejected before comparing, so a file whose sum could not be taken never
    // counts as matching.
    return !sum.isEmpty() && sum == QByteArray::fromHex(sha256Hex.trimmed().toLatin1());
}

// The download did not give the tool: she is told why, and what she can do.
void NotDownloaded(const QString& why) {
    kv::messages::Show(QStringLiteral("Программа удаленного доступа AnyDesk не загружена: ") + why +
                           QStringLiteral(" Повторите попытку позже или обратитесь в техническую "
                                          "поддержку."),
                       Icon::Exclamation);
}

void OpenPage(const QString& url) {
    if (url.isEmpty()) {
        kv::core::ShowNotAvailable();
        return;
    }
    // The window reads the mode and address from App() while it opens. Because OpenPageWindow does
    // not wait, the mode is cleared as soon as the call returns, and later openings of the update
    // window get their normal mode.
    App().WebPageMode = true;
    App().WebPageUrl = url;
    if (Online().OpenPageWindow) Online().OpenPageWindow();
    App().WebPageMode = false;
}

}  // namespace

QString RemoteToolFolder(const QString& productName) {
    QString name = productName;
    // Colons cannot stand in folder names on Windows: "Name: X" gives the folder "Name  X" under
    // the data location.
    name.replace(u':', u' ');
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + name;
}

QString RemoteToolPath() {
    return RemoteToolFolder(QString::fromUtf8(kv::core::kProductName)) + u'/' +
           QString::fromLatin1(kToolName);
}

void RunRemoteTool(const QString& path, const QString& url, const QString& sha256Hex,
                   int timeoutSeconds) {
    // Sixty-four hex digits give 32 bytes. A shorter, longer or blank checksum setting means no
    // build is prepared, so nothing is fetched or started.
    if (url.isEmpty() || QByteArray::fromHex(sha256Hex.trimmed().toLatin1()).size() != 32) {
        kv::messages::Show(
            QStringLiteral("Для этой системы программа удаленного доступа AnyDesk не "
                           "подготовлена. Воспользуйтесь инструкцией (Сервис - Удаленный "
                           "доступ - Открыть инструкцию) или обратитесь в техническую "
                           "поддержку."),
            Icon::Information);
        return;
    }
    // Only the checked build is started; a file that differs is fetched anew.
    if (kv::files::FileExists(path) && SameSha256(path, sha256Hex)) {
        // A matching file is launched without asking or downloading.
        LaunchRemoteTool(path);
        return;
    }
    if (kv::messages::Show(QStringLiteral("К сожалению, программа для удаленного доступа не "
                                          "найдена. Скачать с официального сайта и запустить "
                                          "программу AnyDesk?"),
                           Icon::Question, Buttons::YesNo) != Answer::Yes)
        return;
    // The tool is a program she will run: it comes only over https, checked by its sum.
    if (!kv::net::SecureOrLocal(url)) {
        // The address is refused before any folder is created or any byte is fetched; the message
        // quotes the address as it was set.
        NotDownloaded(QStringLiteral("адрес загрузки ") + url +
                      QStringLiteral(" не защищен (нужен адрес, начинающийся с https://)."));
        return;
    }
    const QString folder = QFileInfo(path).absolutePath();
    // An existing folder is used as it is; mkpath also creates missing parent folders.
    if (!kv::files::FolderExists(folder) && !QDir().mkpath(folder)) {
        NotDownloaded(QStringLiteral("не удалось создать папку ") +
                      QDir::toNativeSeparators(folder) + u'.');
        return;
    }
    QString why;
    kv::net::DownloadOutcome outcome;
    // On failure, outcome separates a checksum mismatch from network and file errors. Only the
    // mismatch gets the Stop message; the others are worded by DownloadFailureReason from the
    // outcome, timeout, path and why.
    if (!kv::net::HttpDownloadChecked(url, path, sha256Hex, timeoutSeconds, &why, &outcome)) {
        if (outcome.failure == kv::net::DownloadFailure::Mismatch)
            kv::messages::Show(QStringLiteral("Загруженная программа удаленного доступа не "
                                              "прошла проверку контрольной суммы и не будет "
                                              "запущена."),
                               Icon::Stop);
        else
            NotDownloaded(kv::net::DownloadFailureReason(outcome, timeoutSeconds, path, why));
        return;
    }
    // The freshly written file is given execute permission before it is started.
    kv::files::MakeExecutable(path);
    LaunchRemoteTool(path);
}

void LaunchRemoteTool(const QString& path) {
    // The first letter of the reminder is the Latin "C", as the program has always written it.
    Remind(
        QStringLiteral("Сообщите нам название программы и данные для подключения к Вашему "
                       "компьютеру по бесплатному телефону "));
    // The tool is started with no arguments and no extra environment; the status text follows
    // whatever StartDetached returns.
    StartDetached(path, {});
    SetStatus(QStringLiteral("Запуск программы удаленного доступа..."));
}

// Any item name other than the three does nothing.
void RunRemoteAccess(const QString& item) {
    if (item == QLatin1String("mnuAnyDesk")) {
        RunRemoteTool(RemoteToolPath(), MakerSetting(kRemoteToolUrlKey),
                      MakerSetting(kRemoteToolSha256Key));
    } else if (item == QLatin1String("mnuAA")) {
        // The reminder comes first, so it shows even when the site address is unset and OpenPage
        // then reports the page as not available.
        Remind(
            QStringLiteral("Скачайте с официального сайта программу для удаленного доступа, "
                           "после сообщите нам название программы и данные для подключения к "
                           "Вашему компьютеру по бесплатному телефону "));
        OpenPage(MakerSetting(kRemoteSiteUrlKey));
    } else if (item == QLatin1String("mnuSpravUD")) {
        OpenPage(MakerSetting(kRemoteInstructionsUrlKey));
    }
}

}  // namespace kv::online
