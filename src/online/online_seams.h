#pragma once

// What the online services ask of the windows and of the system: each a settable function that
// the program wires at start and tests replace.

#include <QString>
#include <QStringList>
#include <functional>

namespace kv::online {

struct OnlineSeams {
    // Panel 1 of the main window's status bar.
    std::function<void(const QString& text)> SetStatus;
    // The settings window, shown modally, in which the user enters the update account.
    std::function<void()> OpenAccountWindow;
    // Opens the update window as a child of the main window, in the mode App().WebPageMode
    // says; it does not wait for the window.
    std::function<void()> OpenPageWindow;
    // Starts `program` without waiting for it, with `arguments` as a list and `environment`
    // ("NAME=value") added to the program's own; false when it could not be started.
    std::function<bool(const QString& program, const QStringList& arguments,
                       const QStringList& environment)>
        StartDetached;
};
OnlineSeams& Online();

// The seams with their defaults: an unset status or window does nothing; an unset start uses
// QProcess.
void SetStatus(const QString& text);
bool StartDetached(const QString& program, const QStringList& arguments,
                   const QStringList& environment = {});

// A text setting of section "Settings" that the maker's addresses and contacts are kept in.
QString MakerSetting(const char* key);

}  // namespace kv::online
