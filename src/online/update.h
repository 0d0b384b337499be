#pragma once

// The program update: the updater in the program folder, the account on the maker's web site,
// the request to the maker's update service and the update information the update window shows.

#include <QString>
#include <QStringList>

namespace kv::online {

inline constexpr char kUpdaterName[] = "Update.exe";
inline constexpr char kPendingUpdaterFolder[] = "WinSys";
// The environment variable through which the updater gets the account's password: the
// command line of a process can be read by every user of the machine, its environment cannot.
inline constexpr char kUpdaterPasswordVariable[] = "KVARION_UPDATE_PASSWORD";

// The answer code of GetUpdateAccount when the user declined to enter the account.
inline constexpr int kAccountDeclined = 7;

// Puts an updater that waits in "WinSys" of the program folder in place of "Update.exe" and
// deletes "WinSys". Errors are ignored.
void ApplyPendingUpdaterUpdate();

// Reads the account ("Settings"/"Логин", and "Пароль" still encrypted); when either is empty,
// asks whether to enter it and, on Yes, opens the settings window and reads both again.
// kAccountDeclined on No, else 0.
int GetUpdateAccount(QString& login, QString& password);

// The time-out of the request in seconds: "Settings"/"МПТаймаутСайт" (default 150) read as a
// number and rounded; 0 becomes 150.
int UpdateTimeout();

// What the service's answer to the permission request means: the update is permitted (empty
// text), or the text to show.
QString UpdateRefusalText(const QString& answer, const QString& serviceAddress, bool* permitted);

// Asks the update service, with the account, whether this user may update; on "Y" makes sure the
// updater is the one the service names (downloading it when it is not) and starts it.
void RunProgramUpdate();

// The update window's opener: asks the service for the information on newer versions into
// App().UpdateInfoText and opens the window in update mode.
void OpenUpdateWindow();

// The update information as the update window shows it: entities decoded, entries from the
// running version `version` ("6.1.10") on cut off, links replaced by their text, enclosed in
// a page.
QString PrepareUpdateInfo(const QString& text, const QString& version);
// "major.minor.revision" of the running program.
QString RunningVersion();

// The notice of the update window about the rights the updater needs.
QString UpdateRightsNotice();

// One request to the update service: the names ("mode=", ...) and values pairwise as the body
// of an HTTPS POST. `number` is 0 for an answer, -2146233086 when the server could not be
// reached, else the failure's number with its description.
struct ServiceAnswer {
    QString text;
    int number = 0;
    QString description;
};
inline constexpr int kServerUnreachable = -2146233086;  // 0x80131502
ServiceAnswer CallUpdateService(const QString& address, int timeoutSeconds,
                                const QStringList& names, const QStringList& values);

}  // namespace kv::online
