#pragma once

// The user manual, the assistant pages and the small online helpers around them.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

#include "core/program_info.h"
#include "core/setting_keys.h"

namespace kv::core {

// Opens the user manual: the online manual when the maker's service offers it for this
// product (and nothing more: when no browser takes it, a message names its address), else the
// local file "Руководство пользователя.html" installed beside the program (or found in the
// program folder), with a message naming both folders when it is missing, or the file when no
// program opens it.
void OpenUserManual();

// Shows the assistant window. `forced` (the menu command) shows it whatever the setting
// "User"/"IsOurHelp" says and reports a missing start page; otherwise (start-up) it is shown
// only when the setting is on and a missing page passes in silence. True when it was shown.
bool ShowAssistantPage(bool forced);

// Fetches `url` into `path`; true when a file is at `path` afterwards (an earlier file that a
// failed download left in place counts).
bool DownloadFile(const QString& url, const QString& path);

// The preliminary question of the update request: true would stop it; it never does.
bool UpdateGuard();

// ---- Settings and addresses ----------------------------------------------------------------

// The address of the maker's update service ("http(s)://host/webservices/update/"), kept in
// section "Settings" under this key. Empty: no request is made.
inline constexpr QLatin1String kUpdateServiceSection = kSettingsSection;
inline constexpr char kUpdateServiceKey[] = "UpdateServiceAddress";
QString UpdateServiceAddress();

// The online manual on the same host as the update service: "https://host/docs/zolk/index.html";
// "" when no service address is set.
QString OnlineManualAddress();

// Asks the maker's service: `names` ("mode=", "prog=", ...) and `values` pairwise, as a GET
// query to `address`. The answer text, "" when no address is set or the request failed.
QString ServiceRequest(const QString& address, int timeoutSeconds, const QStringList& names,
                       const QStringList& values);

// Whether an answer of the service offers the online manual: not empty and not starting with
// "N " or "N|" (letter case counts).
bool OnlineManualOffered(const QString& answer);

// The local manual and the assistant's start page.
QString LocalManualPath();
QString AssistantStartPage();

// ---- Assistant ------------------------------------------------------------------------------

// Whether the setting "User"/"IsOurHelp" asks for the assistant at start; a missing or empty
// value is written as "1" first. On when the number at the start of "0" + value is above 0.
bool AssistantAtStartSetting();

// The assistant window itself belongs to the online services; they install how it is shown.
void SetAssistantWindowOpener(std::function<void()> opener);

// The public commands of the main window that other windows may run by name.
const QStringList& PublicCommands();
bool IsPublicCommand(const QString& name);

// The link name of an assistant link: the file-name part of the address (after the last "/"
// or "\"), percent-encoding undone, letter case and extension kept.
QString AssistantLinkName(const QUrl& url);
// The main-window command that the link name runs ("Дети" -> "mnuChild1_Click"); "" when the
// name is no command link. Compared exactly; only public commands are ever returned.
QString AssistantLinkCommand(const QString& linkName);
// Every link name that runs a command.
QStringList AssistantLinkNames();

}  // namespace kv::core
