#pragma once

// What the walks through the program's windows share: starting the program on a database made
// for the walk, opening a register by its menu item, typing as a user types, and reading the
// database back.

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QWidget>
#include <span>

#include "app/startup.h"
#include "core/app_state.h"
#include "core/ui/frm_main.h"
#include "core/ui/frm_splash.h"
#include "database/create.h"
#include "online/online_seams.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "registers/editor/ui/frm_sd1.h"
#include "testsupport.h"

namespace kv::test::walk {

inline kv::core::frmMain* MainWindow() {
    return kv::core::frmMain::Instance();
}

inline void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline void CloseAll() {
    MainWindow()->mdiArea()->closeAllSubWindows();
    Settle();
}

// A new database file at `path`, open as the program's database, as
// kv::database::CreateDatabaseFile(path, false) leaves it. The first file of a test program is
// made so and kept aside; each later one is a copy of it: making one from the structure cost a
// case up to a quarter of its time, and every file made so is the same. A path where a file
// already is goes to the making, which refuses it.
inline bool NewDatabaseFile(const QString& path) {
    static QTemporaryDir folder;
    static const QString made = [] {
        const QString file = folder.filePath(QStringLiteral("new.mdb"));
        if (!kv::database::CreateDatabaseFile(file, false)) return QString();
        kv::core::App().AppDb.reset();
        return file;
    }();
    if (made.isEmpty() || QFileInfo::exists(path))
        return kv::database::CreateDatabaseFile(path, false);
    kv::core::App().AppDb.reset();
    if (!QFile::copy(made, path)) return false;
    kv::core::App().RefreshAfterSave = 0;
    try {
        kv::core::App().AppDb = kv::dao::Database::Open(path, kv::dao::Database::Access::Exclusive);
    } catch (const std::exception&) {
        return false;
    }
    return kv::core::App().AppDb != nullptr;
}

// Makes a new database at `path` with `fixture` run on it and starts the program on it as a
// user does: the splash closed, no window open. False when something of it failed.
inline bool StartProgram(const QString& path, std::span<const char* const> fixture) {
    kv::core::App().Reset();
    {
        kv::messages::ScriptedAnswerer quiet;
        if (!NewDatabaseFile(path)) return false;
        kv::test::ExecuteAll(*kv::core::App().AppDb, fixture);
        kv::core::App().AppDb.reset();
    }
    kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
    kv::messages::ScriptedAnswerer start;
    if (!kv::app::Main({})) return false;
    kv::online::Online().StartDetached = [](const QString&, const QStringList&,
                                            const QStringList&) { return false; };
    if (!MainWindow()) return false;
    MainWindow()->resize(1280, 900);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<kv::core::frmSplash*>(w)) w->close();
    Settle();
    CloseAll();
    return kv::core::App().DbOpen;
}

// One value of the database as text ("" for none).
inline QString Value(const QString& sql, const QVariantList& values = {}) {
    kv::dao::Recordset rs = kv::core::App().AppDb->OpenRecordset(sql, values);
    if (rs.Eof()) return {};
    return rs.Value(0).toString();
}

// The rows of an SQL text, each as its fields joined by "|" ("-" for none, times to the second).
inline QStringList Rows(const QString& sql, const QVariantList& values = {}) {
    QStringList rows;
    for (kv::dao::Recordset rs = kv::core::App().AppDb->OpenRecordset(sql, values); !rs.Eof();
         rs.MoveNext()) {
        QStringList fields;
        for (int i = 0; i < rs.FieldCount(); ++i)
            fields << (rs.Value(i).isNull() ? QStringLiteral("-")
                       : rs.Value(i).typeId() == QMetaType::QTime
                           ? rs.Value(i).toTime().toString(u"HH:mm:ss")
                           : rs.Value(i).toString());
        rows << fields.join(u'|');
    }
    return rows;
}

// Opens a register window by its main-menu item; the window is the active child.
template <typename W>
W* OpenByMenu(const char* item) {
    MainWindow()->item(QString::fromLatin1(item))->trigger();
    Settle();
    QMdiSubWindow* sub = MainWindow()->mdiArea()->activeSubWindow();
    return sub ? qobject_cast<W*>(sub->widget()) : nullptr;
}

// Keys typed into a widget, Cyrillic letters too.
inline void Type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

// The focus through every field of the record editor, as Tab takes a user, so the rules of
// leaving a field run.
inline void LeaveEveryField(kv::registers::editor::ui::frmSD1& e) {
    QApplication::setActiveWindow(&e);
    for (int i = 0; i < int(e.Fields.size()); ++i)
        if (QWidget* control = e.GetFieldControl(i))
            if (control->isEnabled() && control->isVisible()) control->setFocus(Qt::TabFocusReason);
    e.Ok->setFocus(Qt::TabFocusReason);
}

}  // namespace kv::test::walk
