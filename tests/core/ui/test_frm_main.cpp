// The main window: its menus and toolbar with and without a database, the stock menu, the
// load and unload with their settings, and the main menu commands.

#include <QDir>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>
#include <memory>

#include "core/app_state.h"
#include "core/manual.h"
#include "core/ui/dispatcher.h"
#include "core/ui/frm_main.h"
#include "platform/dao/database.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "testsupport.h"

using namespace kv::core;
using kv::messages::ScriptedAnswerer;

namespace {

using kv::test::LogPath;
using kv::test::LogTexts;

// A database whose INF row holds `infRow` ("" = no row). VestSkl is a number here so that it
// can hold Null, as a column added to an older file may.
void OpenDatabase(const QString& path, const QString& infRow) {
    QFile::remove(path);
    auto db = kv::dao::Database::Create(path);
    db->Execute(QStringLiteral(
        "CREATE TABLE INF ([IDLU] COUNTER, [VestSkl] SMALLINT, [mes] SMALLINT, [5week] BIT)"));
    if (!infRow.isEmpty())
        db->Execute(QStringLiteral("INSERT INTO INF (VestSkl, mes) VALUES (") + infRow +
                    QStringLiteral(")"));
    App().AppDb = std::move(db);
    App().DbOpen = true;
}

// A plain window that records how often the factory made one.
int g_listWindowsMade = 0;
QWidget* MakeListWindow(RegisterCode) {
    ++g_listWindowsMade;
    return new QWidget;
}

}  // namespace

class TestFrmMain : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

    std::unique_ptr<frmMain> loadedWindow() {
        auto w = std::make_unique<frmMain>();
        w->MDIForm_Load();
        return w;
    }

  private slots:
    void init();
    void cleanup();
    void menusByDatabaseState_data();
    void menusByDatabaseState();
    void menuBarWithoutDatabase();
    void captionsAndShortcuts_data();
    void captionsAndShortcuts();
    void everyItemWithCommandHasItsSlot();
    void toolbarButtons();
    void stockMode_data();
    void stockMode();
    void loadPreparesWorkingState();
    void schoolYearMonthOnFullDisk();
    void barsFollowSettings_data();
    void barsFollowSettings();
    void statusPanelsShowDateAndTime();
    void toolbarKeys();
    void registerCommandLogsOnlyTheOpening();
    void variantReports_data();
    void variantReports();
    void organisationCardOpensInfRow();
    void reportCommands();
    void notices_data();
    void notices();
    void loggedCommands_data();
    void loggedCommands();
    void publicCommandsOnly();
    void fileCommandChangesDatabase();
    void unwiredSeamsSayNotAvailable_data();
    void unwiredSeamsSayNotAvailable();
};

void TestFrmMain::init() {
    App().Reset();
    MainSeams() = MainWindowSeams{};
    SetRegisterWindowFactory(WindowKind::List, {});
    SetRegisterWindowFactory(WindowKind::Grid, {});
    g_listWindowsMade = 0;
    QFile::remove(LogPath());
    kv::settings::DeleteSetting(QStringLiteral("Settings"), QStringLiteral("Tool0"));
    kv::settings::DeleteSetting(QStringLiteral("Settings"), QStringLiteral("StBar"));
}

void TestFrmMain::cleanup() {
    App().Reset();
    MainSeams() = MainWindowSeams{};
}

void TestFrmMain::menusByDatabaseState_data() {
    QTest::addColumn<bool>("dbOpen");
    QTest::addColumn<QString>("name");  // a menu item, or "tb:" and a toolbar key
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");

    const struct {
        const char* name;
        bool visibleNoDb, enabledNoDb, visibleDb, enabledDb;
    } rows[] = {
        {"mnufile", true, true, true, true},
        {"mnuView", false, true, true, true},
        {"mnuSpravohnik", false, true, true, true},
        {"mnuJournals", false, true, true, true},
        {"mnuStorage", false, true, true, true},
        {"mnuReports", false, true, true, true},
        {"mnuHassp", false, true, true, true},
        {"mnuWindow", false, true, true, true},
        {"mnuService", true, true, true, true},
        {"mnuHelp", true, true, true, true},
        {"mnuEdit", false, true, false, true},
        {"mnuDeySpr", false, true, false, true},
        {"mnuFilePrint", false, true, true, true},
        {"mnufilebar1", false, true, true, true},
        {"mnuToolsOptions", false, true, true, true},
        {"mnuFileClose", true, false, true, true},
        {"mnuFileSaveAs", true, false, true, true},
        {"mnuFileSaveTo", true, false, true, true},
        {"mnuFileOpenFrom", true, true, true, true},
        {"mnuToolsAcc", true, false, true, true},
        {"mnuToolsArh", true, false, true, true},
        {"mnuToolsMail", false, false, false, true},
        {"mnuNevDB", true, true, false, true},
        {"mnuObnova", true, true, true, true},
        {"mnuTeamViewer", true, true, true, true},
        // No assistant start page in the test's program folder.
        {"mnuBrowser", false, false, false, true},
        {"mnuHelpAbout", true, true, true, true},
        {"mnuExportXML", false, true, false, true},
        {"mnuDopolnit", false, true, false, true},
        {"mnuSprUsers", false, true, false, true},
        {"mnuToolsLock", false, true, false, true},
        {"mnuTools1", false, true, false, true},
        {"mnuRazvitie", false, true, false, true},
        {"mnuPock", false, true, false, true},
        {"mnuJdisp", true, true, true, true},
        {"mnuFixx", true, true, true, true},
        {"mnuProf", false, false, false, false},
        {"PopupMenu1", false, false, false, false},
        {"tb:keyNew", true, true, true, true},
        {"tb:Open", true, true, true, true},
        {"tb:keyHelp", true, true, true, true},
        {"tb:keyMailTP", true, true, true, true},
        {"tb:keyUchr", true, false, true, true},
        {"tb:Print", true, false, true, true},
        {"tb:Save", true, false, true, true},
        {"tb:keyObnov", true, false, true, true},
        {"tb:keyStart", false, false, false, true},
        {"tb:keyJRazv", false, false, false, true},
        {"tb:keyORazv", false, false, false, true},
    };
    for (const auto& r : rows) {
        QTest::addRow("no database: %s", r.name)
            << false << QString::fromUtf8(r.name) << r.visibleNoDb << r.enabledNoDb;
        QTest::addRow("database: %s", r.name)
            << true << QString::fromUtf8(r.name) << r.visibleDb << r.enabledDb;
    }
}

void TestFrmMain::menusByDatabaseState() {
    QFETCH(bool, dbOpen);
    QFETCH(QString, name);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    if (dbOpen) OpenDatabase(env_.path(QStringLiteral("menus.mdb")), QStringLiteral("True, 9"));
    auto w = loadedWindow();
    QAction* a = name.startsWith(QLatin1String("tb:")) ? w->toolButton(name.mid(3)) : w->item(name);
    QVERIFY2(a, qPrintable(name));
    QCOMPARE(a->isVisible(), visible);
    // A hidden action counts as disabled; its own enabled state shows once it is shown.
    a->setVisible(true);
    QCOMPARE(a->isEnabled(), enabled);
}

void TestFrmMain::menuBarWithoutDatabase() {
    auto w = loadedWindow();
    QStringList shown;
    for (QAction* a : w->menuBar()->actions()) {
        if (a->isVisible()) shown << a->text();
    }
    QCOMPARE(shown, (QStringList{"&Файл", "С&ервис", "&Справка"}));
    // Every toolbar button but the four of a missing database is disabled, separators too.
    QStringList enabled;
    for (QAction* a : w->toolButtons()) {
        if (a->isEnabled()) enabled << a->objectName();
    }
    QCOMPARE(enabled, (QStringList{"keyNew", "Open", "keyHelp", "keyMailTP"}));
}

void TestFrmMain::captionsAndShortcuts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("create") << "mnuFileCr"
                            << "&Создать базу данных..."
                            << "Ctrl+N";
    QTest::newRow("open") << "mnuFileOpen"
                          << "&Открыть базу данных..."
                          << "Ctrl+O";
    // Two Latin letters among the Cyrillic ones, kept as they always were.
    QTest::newRow("restore, Latin c and a")
        << "mnuFileOpenFrom" << QStringLiteral("Восстановить cо съем&ного дискa") << "";
    QTest::newRow("print") << "mnuFilePrint"
                           << "&Печать..."
                           << "Ctrl+P";
    QTest::newRow("refresh") << "mnuViewRefresh"
                             << "&Обновить"
                             << "F5";
    QTest::newRow("cut") << "mnuEditCut"
                         << "&Вырезать"
                         << "Ctrl+X";
    QTest::newRow("paste") << "mnuEditPaste"
                           << "Вст&авить"
                           << "Ctrl+V";
    QTest::newRow("assistant") << "mnuBrowser"
                               << "Ваш &Помощник"
                               << "Ctrl+F1";
    QTest::newRow("manual") << "mnuHelpManual"
                            << "&Руководство пользователя"
                            << "F1";
    QTest::newRow("operations, trailing blank") << "mnuOperation"
                                                << "Операции "
                                                << "";
    QTest::newRow("admissions, quotes")
        << "mnuJpriem" << QStringLiteral("Журнал учета приема детей в \"Ясли-Детский сад\"") << "";
    QTest::newRow("row command") << "mnuDS2"
                                 << "Изменить (открыть)"
                                 << "";
    QTest::newRow("tile") << "mnuWindowTileVertical"
                          << "Расположить &вертикально"
                          << "";
}

void TestFrmMain::captionsAndShortcuts() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    frmMain w;
    QAction* a = w.item(name);
    QVERIFY(a);
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->shortcut().toString(QKeySequence::PortableText), shortcut);
}

void TestFrmMain::everyItemWithCommandHasItsSlot() {
    // Every public command and every toolbar key leads to a slot of the window.
    frmMain w;
    for (const QString& command : PublicCommands()) {
        const QByteArray signature = command.toLatin1() + "()";
        QVERIFY2(w.metaObject()->indexOfSlot(signature.constData()) >= 0, signature.constData());
    }
    // Items reached by a register command exist under their names.
    for (const char* name : {"mnuKeyOsmotrHassp", "mnuJOsmPersHassp", "mnuSkladHassp",
                             "mnuJTempVlR", "mnuJDezDez", "mnuProf1", "mnuType_Prof"})
        QVERIFY2(w.item(QString::fromUtf8(name)), name);
}

void TestFrmMain::toolbarButtons() {
    // A bare desktop: no icon theme, so every button shows the program's own icon.
    QIcon::setThemeName(QString());
    frmMain w;
    QStringList keys;
    QHash<QByteArray, QString> pictures;  // each button's picture, to tell two apart
    for (QAction* a : w.toolButtons()) {
        if (a->isSeparator()) {
            keys << QStringLiteral("-");
            continue;
        }
        keys << a->objectName();
        QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
        QVERIFY2(!a->toolTip().isEmpty(), qPrintable(a->objectName()));
        const QImage image = a->icon().pixmap(24, 24).toImage();
        const QByteArray picture(reinterpret_cast<const char*>(image.constBits()),
                                 image.sizeInBytes());
        QVERIFY2(
            !pictures.contains(picture),
            qPrintable(a->objectName() + QStringLiteral(" looks like ") + pictures.value(picture)));
        pictures.insert(picture, a->objectName());
    }
    QCOMPARE(keys,
             (QStringList{"keyUchr",  "-",        "keyNew",     "Open",      "Save",         "-",
                          "Print",    "-",        "SpravChild", "SpravMeds", "SpravStorage", "-",
                          "keyJRazv", "keyByl",   "keyIll",     "-",         "keyORazv",     "-",
                          "keyObnov", "keyStart", "keyHelp",    "keyMailTP"}));
    QCOMPARE(w.toolButton(QStringLiteral("SpravStorage"))->toolTip(),
             QStringLiteral("Остатки на складе"));
}

void TestFrmMain::stockMode_data() {
    QTest::addColumn<QString>("infRow");  // "" = no INF row, "-" = no database
    QTest::addColumn<bool>("stock");
    QTest::newRow("VestSkl True") << "True, 1" << true;
    QTest::newRow("VestSkl False") << "False, 1" << false;
    QTest::newRow("VestSkl Null") << "Null, 1" << false;
    QTest::newRow("no INF row") << "" << true;
    QTest::newRow("no database") << "-" << true;
}

void TestFrmMain::stockMode() {
    QFETCH(QString, infRow);
    QFETCH(bool, stock);
    if (infRow != QLatin1String("-")) OpenDatabase(env_.path(QStringLiteral("stock.mdb")), infRow);
    frmMain w;
    // The design state is the other one, so the switch must act both ways.
    w.item(QStringLiteral("mnuStorage"))->setText(QStringLiteral("x"));
    for (const char* name : {"mnuOstatok", "mnuOperation", "mnuFileBar6", "mnuSupplier"})
        w.item(QString::fromUtf8(name))->setVisible(!stock);
    w.ApplyStockMode();
    QCOMPARE(w.item(QStringLiteral("mnuStorage"))->text(),
             stock ? QStringLiteral("Склад") : QStringLiteral("Медикаменты"));
    for (const char* name : {"mnuOstatok", "mnuOperation", "mnuFileBar6", "mnuSupplier"})
        QVERIFY2(w.item(QString::fromUtf8(name))->isVisible() == stock, name);
    // Medicines and manufacturers stay in both modes.
    QVERIFY(w.item(QStringLiteral("mnuMeds"))->isVisible());
    QVERIFY(w.item(QStringLiteral("mnuZavod"))->isVisible());
}

void TestFrmMain::loadPreparesWorkingState() {
    // An empty program folder, the database made in it afterwards (not removed while open).
    App().AppDb.reset();
    QDir(kv::files::ProgramFolder()).removeRecursively();
    QDir().mkpath(kv::files::ProgramFolder());
    OpenDatabase(env_.path(QStringLiteral("load.mdb")), QStringLiteral("True, Null"));
    // A file under a folder's name is left alone.
    {
        QFile f(kv::files::ProgramFile(QStringLiteral("Архив")));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    App().MainCaption = QStringLiteral("Кварион - тест");
    auto w = loadedWindow();
    QCOMPARE(w->StatusText(), QStringLiteral("Готово"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Кварион - тест"));
    QVERIFY(kv::files::FolderExists(kv::files::ProgramFile(QStringLiteral("Экспорт"))));
    QVERIFY(kv::files::FolderExists(kv::files::ProgramFile(QStringLiteral("Документы"))));
    QVERIFY(QFileInfo(kv::files::ProgramFile(QStringLiteral("Архив"))).isFile());
    QVERIFY(LogTexts().contains(QStringLiteral("Открыто главное окно")));
    // The empty school-year month becomes January; a month already set stays.
    auto rs = App().AppDb->OpenRecordset(QStringLiteral("INF"));
    QCOMPARE(rs.Value(QStringLiteral("mes")).toInt(), 1);
    App().AppDb->Execute(QStringLiteral("UPDATE INF SET mes = 8"));
    auto again = loadedWindow();
    QCOMPARE(App().AppDb->OpenRecordset(QStringLiteral("INF")).Value(QStringLiteral("mes")).toInt(),
             8);
}

// The school-year month that cannot be written on a full disk is told; the window opens, and
// the month is written at the next opening with room.
void TestFrmMain::schoolYearMonthOnFullDisk() {
    const QString path = env_.path(QStringLiteral("full.mdb"));
    OpenDatabase(path, QStringLiteral("True, Null"));
    const auto month = [] {
        return App().AppDb->OpenRecordset(QStringLiteral("INF")).Value(QStringLiteral("mes"));
    };
    {
        App().AppDb.reset();
        kv::test::FullDisk disk;
        App().AppDb = kv::dao::Database::Open(path);
        disk.setFull(true);
        ScriptedAnswerer answers;
        auto w = loadedWindow();
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY2(answers.messages()[0].text.startsWith(
                     QStringLiteral("Произошла непредвиденная ошибка.")),
                 qPrintable(answers.messages()[0].text));
        QCOMPARE(w->StatusText(), QStringLiteral("Готово"));
        QVERIFY(month().isNull());
        App().AppDb.reset();
    }
    App().AppDb = kv::dao::Database::Open(path);
    ScriptedAnswerer answers;
    auto w = loadedWindow();
    QVERIFY(answers.messages().isEmpty());
    QCOMPARE(month().toInt(), 1);
}

void TestFrmMain::barsFollowSettings_data() {
    QTest::addColumn<QString>("tool0");  // "-" = missing
    QTest::addColumn<QString>("stBar");
    QTest::addColumn<bool>("toolbar");
    QTest::addColumn<bool>("statusBar");
    QTest::newRow("first run") << "-"
                               << "-" << true << true;
    QTest::newRow("toolbar off") << "False"
                                 << "True" << false << true;
    QTest::newRow("status off") << "True"
                                << "False" << true << false;
    // A text that is no Boolean keeps the design marks: toolbar off, status bar on.
    QTest::newRow("unreadable") << "abc"
                                << "abc" << false << true;
}

void TestFrmMain::barsFollowSettings() {
    QFETCH(QString, tool0);
    QFETCH(QString, stBar);
    QFETCH(bool, toolbar);
    QFETCH(bool, statusBar);
    const QString section = QStringLiteral("Settings");
    if (tool0 != QLatin1String("-"))
        kv::settings::SaveSetting(section, QStringLiteral("Tool0"), tool0);
    if (stBar != QLatin1String("-"))
        kv::settings::SaveSetting(section, QStringLiteral("StBar"), stBar);
    auto w = loadedWindow();
    QCOMPARE(w->item(QStringLiteral("mnuViewToolbar"))->isChecked(), toolbar);
    QCOMPARE(w->item(QStringLiteral("mnuViewStatusBar"))->isChecked(), statusBar);
    QCOMPARE(w->tbToolBar()->isVisibleTo(w.get()), toolbar);
    QCOMPARE(w->sbStatusBar()->isVisibleTo(w.get()), statusBar);

    // Choosing the item turns the bar and its mark; the setting follows only at the close.
    w->item(QStringLiteral("mnuViewToolbar"))->trigger();
    QCOMPARE(w->item(QStringLiteral("mnuViewToolbar"))->isChecked(), !toolbar);
    QCOMPARE(w->tbToolBar()->isVisibleTo(w.get()), !toolbar);
    QCOMPARE(kv::settings::GetSetting(section, QStringLiteral("Tool0"), QStringLiteral("-")),
             tool0);
    w->close();
    QCOMPARE(kv::settings::GetSetting(section, QStringLiteral("Tool0")),
             !toolbar ? QStringLiteral("True") : QStringLiteral("False"));
    QCOMPARE(kv::settings::GetSetting(section, QStringLiteral("StBar")),
             statusBar ? QStringLiteral("True") : QStringLiteral("False"));
}

void TestFrmMain::statusPanelsShowDateAndTime() {
    frmMain w;
    QCOMPARE(w.StatusText(), QStringLiteral("Status"));
    QCOMPARE(w.StatusDateText(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    QVERIFY(QTime::fromString(w.StatusTimeText(), QStringLiteral("HH:mm")).isValid());
    w.SetStatusText(QStringLiteral("Записей: 5"));
    QCOMPARE(w.StatusText(), QStringLiteral("Записей: 5"));
}

void TestFrmMain::toolbarKeys() {
    SetRegisterWindowFactory(WindowKind::List, MakeListWindow);
    auto w = loadedWindow();
    QFile::remove(LogPath());
    // Hidden and unknown keys and separators run nothing.
    for (const char* key : {"keyORazv", "-", "keyuchr", ""})
        w->tbToolBar_ButtonClick(QString::fromUtf8(key));
    QCOMPARE(LogTexts(), QStringList());
    QCOMPARE(App().CurrentRegisterCode, RegisterCode(0));
    // "Print" with no child window: only its log line.
    w->tbToolBar_ButtonClick(QStringLiteral("Print"));
    QCOMPARE(LogTexts(), QStringList{QStringLiteral("&Печать...")});
    // A register button runs its register command, as a click on the button does.
    w->toolButton(QStringLiteral("SpravChild"))->setEnabled(true);
    w->toolButton(QStringLiteral("SpravChild"))->trigger();
    QCOMPARE(App().CurrentRegisterCode, RegChildren);
    QCOMPARE(g_listWindowsMade, 1);
    w->tbToolBar_ButtonClick(QStringLiteral("keyByl"));
    QCOMPARE(App().CurrentRegisterCode, RegAttendance);
    w->tbToolBar_ButtonClick(QStringLiteral("keyJRazv"));
    QCOMPARE(App().CurrentRegisterCode, RegDevelopmentRegister);
}

void TestFrmMain::registerCommandLogsOnlyTheOpening() {
    SetRegisterWindowFactory(WindowKind::List, MakeListWindow);
    auto w = loadedWindow();
    QFile::remove(LogPath());
    w->mnuChild1_Click();
    QCOMPARE(App().CurrentRegisterCode, RegChildren);
    QCOMPARE(LogTexts(), QStringList{QStringLiteral("Открытие окна Дети (4)")});
    // The two items of one register open one window.
    w->mnuDays_Click();
    w->mnuKeyOsmotrHassp_Click();
    QCOMPARE(g_listWindowsMade, 2);
    QCOMPARE(w->mdiArea()->subWindowList().size(), 2);
}

void TestFrmMain::variantReports_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("cancelled");  // what the dialog leaves in CancelledFlag
    QTest::addColumn<int>("variant");    // what it leaves in ReportVariant
    QTest::addColumn<QString>("started");
    const QString chis = QStringLiteral("Число случаев заболевания детей");
    const QString an = QStringLiteral("Анализ заболеваемости и посещаемости детей");
    QTest::newRow("Chis, 1 year by categories") << "mnuChis_Click" << 0 << 2 << chis + "|2";
    QTest::newRow("AN, 1 year by categories") << "mnuAN_Click" << 0 << 2 << an + "|2";
    QTest::newRow("AN, 5 years by groups") << "mnuAN_Click" << 0 << 1 << an + "|1";
    QTest::newRow("cancelled") << "mnuChis_Click" << -1 << 3 << "";
    QTest::newRow("variant out of range") << "mnuChis_Click" << 0 << 4 << "";
}

void TestFrmMain::variantReports() {
    QFETCH(QString, command);
    QFETCH(int, cancelled);
    QFETCH(int, variant);
    QFETCH(QString, started);
    auto w = loadedWindow();
    QString report;
    RegisterCode editorCode = -1;
    MainSeams().OpenRecordEditor = [&] {
        editorCode = App().CurrentRegisterCode;
        QCOMPARE(App().CurrentRecordId, 0);
        QVERIFY(!App().CopyMode);
        App().CancelledFlag = cancelled;
        App().ReportVariant = variant;
    };
    MainSeams().StartReport = [&](const QString& title, int v) {
        report = title + QStringLiteral("|") + QString::number(v);
    };
    App().CurrentRecordId = 77;
    App().CopyMode = true;
    QFile::remove(LogPath());
    QVERIFY(w->RunPublicCommand(command));
    QCOMPARE(editorCode, RegReportVariantDialog);
    QCOMPARE(report, started);
    QCOMPARE(LogTexts().size(), 1);  // the caption and nothing more
}

void TestFrmMain::organisationCardOpensInfRow() {
    OpenDatabase(env_.path(QStringLiteral("org.mdb")), QStringLiteral("True, 9"));
    App().AppDb->Execute(QStringLiteral("DELETE FROM INF"));
    App().AppDb->Execute(QStringLiteral("INSERT INTO INF (IDLU, mes) VALUES (5, 9)"));
    auto w = loadedWindow();
    qint32 openedId = -1;
    RegisterCode openedCode = -1;
    MainSeams().OpenRecordEditor = [&] {
        openedId = App().CurrentRecordId;
        openedCode = App().CurrentRegisterCode;
    };
    App().CurrentRecordId = 123;
    App().CopyMode = true;
    QFile::remove(LogPath());
    w->mnuUchr_Click();
    QCOMPARE(openedCode, RegOrganisation);
    QCOMPARE(openedId, 5);
    QVERIFY(!App().CopyMode);
    QCOMPARE(LogTexts(), QStringList{QStringLiteral("Организация")});
}

void TestFrmMain::reportCommands() {
    auto w = loadedWindow();
    QStringList reports;
    MainSeams().StartReport = [&](const QString& title, int v) {
        reports << title + QStringLiteral("|") + QString::number(v) + QStringLiteral("|") +
                       QString::number(App().CurrentRegisterCode);
    };
    QFile::remove(LogPath());
    w->mnuUchet_Click();
    w->mnuSpis_Click();
    QCOMPARE(reports, (QStringList{"Учет случаев болезни и травм детей|-1|0",
                                   "Список детей, которым поставлен диагноз тубинфекция|-1|61"}));
    QCOMPARE(LogTexts(), (QStringList{"Учет случаев болезни и травм детей",
                                      "Список детей, которым поставлен диагноз тубинфекция"}));
}

void TestFrmMain::notices_data() {
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("contact");  // the sentence after the first one
    const QString ask = QStringLiteral(
        " По вопросам приобретения программы \"Травелин\" обратитесь в отдел продаж ");
    QTest::newRow("both") << "8-800-000-00-00"
                          << "sales@example.ru"
                          << ask +
                                 "по телефону 8-800-000-00-00 (звонок бесплатный) или по "
                                 "электронной почте sales@example.ru.";
    QTest::newRow("telephone only")
        << "8-800-000-00-00"
        << "" << ask + "по телефону 8-800-000-00-00 (звонок бесплатный).";
    QTest::newRow("e-mail only") << " "
                                 << "sales@example.ru"
                                 << ask + "по электронной почте sales@example.ru.";
    QTest::newRow("none: no contact sentence") << ""
                                               << ""
                                               << "";
}

void TestFrmMain::notices() {
    QFETCH(QString, phone);
    QFETCH(QString, email);
    QFETCH(QString, contact);
    kv::settings::SaveSetting(QStringLiteral("Settings"), QStringLiteral("SalesPhone"), phone);
    kv::settings::SaveSetting(QStringLiteral("Settings"), QStringLiteral("SalesEmail"), email);
    auto w = loadedWindow();
    ScriptedAnswerer answers;
    App().CurrentRegisterCode = RegChildren;
    QFile::remove(LogPath());
    w->mnuDokHassp_Click();
    w->mnuKeyVitHassp_Click();
    QCOMPARE(answers.messages().size(), 2);
    QCOMPARE(
        answers.messages()[0].text,
        QStringLiteral("Данный пакет документов формируется в программе \"Травелин\".") + contact);
    QCOMPARE(answers.messages()[1].text,
             QStringLiteral("Данный журнал формируется в программе \"Травелин\".") + contact);
    for (const auto& m : answers.messages()) {
        QCOMPARE(m.icon, kv::messages::Icon::Information);
        QCOMPARE(m.buttons, kv::messages::Buttons::Ok);
    }
    QCOMPARE(LogTexts(), (QStringList{"Формирование документов ХАССП",
                                      "Журнал проведения витаминизации третьих и сладких блюд"}));
    QCOMPARE(App().CurrentRegisterCode, RegChildren);
    QCOMPARE(w->mdiArea()->subWindowList().size(), 0);
}

void TestFrmMain::loggedCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("seam");  // what reached a seam, "" = none
    QTest::newRow("update") << "mnuObnova_Click"
                            << "Обновить программу"
                            << "update";
    // The file commands log their caption themselves.
    QTest::newRow("file: restore") << "mnuFileOpenFrom_Click"
                                   << ""
                                   << "file mnuFileOpenFrom";
    QTest::newRow("file: archive") << "mnuToolsArh_Click"
                                   << ""
                                   << "file mnuToolsArh";
    QTest::newRow("support letter") << "mnuTPemail_Click"
                                    << "Письмо в техническую поддержку"
                                    << "letter";
    QTest::newRow("remote access") << "mnuAnyDesk_Click"
                                   << "AnyDesk"
                                   << "remote mnuAnyDesk";
    QTest::newRow("development programme") << "mnuDopolnit_Click"
                                           << "Добавить программу развития"
                                           << "";
    QTest::newRow("password") << "mnuToolsLock_Click"
                              << "Установить &пароль..."
                              << "";
    QTest::newRow("about") << "mnuHelpAbout_Click"
                           << "&О программе"
                           << "";
}

void TestFrmMain::loggedCommands() {
    QFETCH(QString, command);
    QFETCH(QString, logged);
    QFETCH(QString, seam);
    auto w = loadedWindow();
    QString reached;
    MainSeams().RunProgramUpdate = [&] { reached = QStringLiteral("update"); };
    MainSeams().RunFileCommand = [&](const QString& item) {
        reached = "file " + item;
        return false;
    };
    MainSeams().ShowSupportLetter = [&](const QStringList& files) {
        reached = QStringLiteral("letter") + files.join(u',');
    };
    MainSeams().RunRemoteAccess = [&](const QString& item) { reached = "remote " + item; };
    ScriptedAnswerer answers;  // the password and about windows are closed unanswered
    QFile::remove(LogPath());
    QVERIFY(QMetaObject::invokeMethod(w.get(), command.toLatin1().constData()));
    QCOMPARE(LogTexts().value(0), logged);
    QCOMPARE(reached, seam);
    QVERIFY(!App().SetPasswordMode);
}

void TestFrmMain::publicCommandsOnly() {
    SetRegisterWindowFactory(WindowKind::List, MakeListWindow);
    auto w = loadedWindow();
    QVERIFY(w->RunPublicCommand(QStringLiteral("mnuJdisp_Click")));
    QCOMPARE(App().CurrentRegisterCode, RegDispensaryRegister);
    // Commands off the list are not run by name, whatever the window offers.
    QVERIFY(!w->RunPublicCommand(QStringLiteral("mnuFileExit_Click")));
    QVERIFY(!w->RunPublicCommand(QStringLiteral("deleteLater")));
}

void TestFrmMain::fileCommandChangesDatabase() {
    SetRegisterWindowFactory(WindowKind::List, MakeListWindow);
    auto w = loadedWindow();  // no database
    w->mnuFileClose_Click();
    App().CurrentRegisterCode = RegChildren;
    OpenRegisterWindow();  // as the assistant could have
    bool opens = false;
    MainSeams().RunFileCommand = [&](const QString& item) {
        if (item == QLatin1String("mnuFileOpenFrom")) {
            // A restore whose file could not be opened afterwards: no database is left.
            App().AppDb.reset();
            App().DbOpen = false;
            return true;
        }
        if (item != QLatin1String("mnuFileCr") || !opens) return false;
        OpenDatabase(env_.path(QStringLiteral("new.mdb")), QStringLiteral("False, Null"));
        App().DbPath = QDir::toNativeSeparators(env_.path(QStringLiteral("new.mdb")));
        return true;
    };
    // A command that changed nothing leaves the window as it was.
    w->mnuFileCr_Click();
    QVERIFY(!w->item(QStringLiteral("mnuSpravohnik"))->isVisible());
    QCOMPARE(w->mdiArea()->subWindowList().size(), 1);

    opens = true;
    w->tbToolBar_ButtonClick(QStringLiteral("keyNew"));
    QTRY_COMPARE(w->mdiArea()->subWindowList().size(), 0);
    for (const char* name : {"mnuView", "mnuSpravohnik", "mnuJournals", "mnuStorage", "mnuReports",
                             "mnuHassp", "mnuWindow", "mnuFilePrint", "mnuToolsOptions"})
        QVERIFY2(w->item(QString::fromUtf8(name))->isVisible(), name);
    for (const char* name : {"mnuEdit", "mnuNevDB", "mnuBrowser", "mnuTools1"})
        QVERIFY2(!w->item(QString::fromUtf8(name))->isVisible(), name);
    QVERIFY(w->item(QStringLiteral("mnuFileClose"))->isEnabled());
    QVERIFY(w->toolButton(QStringLiteral("keyUchr"))->isEnabled());
    QCOMPARE(w->item(QStringLiteral("mnuStorage"))->text(), QStringLiteral("Медикаменты"));
    QCOMPARE(App().AppDb->OpenRecordset(QStringLiteral("INF")).Value(QStringLiteral("mes")).toInt(),
             1);
    // The nurse reads which file she now works in, in the title and in the status line.
    QCOMPARE(w->StatusText(), QStringLiteral("Открыта база данных: ") + App().DbPath);
    const QString caption =
        App().MainCaption.isEmpty() ? kv::messages::ApplicationTitle() : App().MainCaption;
    QCOMPARE(w->windowTitle(), caption + QStringLiteral(" - ") +
                                   QDir::toNativeSeparators(env_.path(QStringLiteral("new.mdb"))));

    // A command that ends with no database open: back to the state of a load without one.
    OpenRegisterWindow();
    w->mnuFileOpenFrom_Click();
    QTRY_COMPARE(w->mdiArea()->subWindowList().size(), 0);
    for (const char* name :
         {"mnuView", "mnuSpravohnik", "mnuJournals", "mnuStorage", "mnuReports", "mnuHassp",
          "mnuWindow", "mnuFilePrint", "mnuToolsOptions", "mnuBrowser", "mnuEdit", "mnuTools1"})
        QVERIFY2(!w->item(QString::fromUtf8(name))->isVisible(), name);
    QVERIFY(w->item(QStringLiteral("mnuNevDB"))->isVisible());
    for (const char* name :
         {"mnuFileClose", "mnuFileSaveAs", "mnuFileSaveTo", "mnuToolsAcc", "mnuToolsArh"})
        QVERIFY2(!w->item(QString::fromUtf8(name))->isEnabled(), name);
    QVERIFY(!w->toolButton(QStringLiteral("keyStart"))->isVisible());
    for (const char* key : {"keyUchr", "Save", "Print", "SpravChild", "keyByl"})
        QVERIFY2(!w->toolButton(QString::fromUtf8(key))->isEnabled(), key);
    for (const char* key : {"keyNew", "Open", "keyHelp", "keyMailTP"})
        QVERIFY2(w->toolButton(QString::fromUtf8(key))->isEnabled(), key);
    QCOMPARE(w->item(QStringLiteral("mnuStorage"))->text(), QStringLiteral("Склад"));
    QCOMPARE(w->StatusText(), QStringLiteral("База данных не открыта"));
    QCOMPARE(w->windowTitle(), caption);
}

void TestFrmMain::unwiredSeamsSayNotAvailable_data() {
    QTest::addColumn<QString>("command");  // "" = the load
    QTest::addColumn<bool>("updaterWaits");
    QTest::addColumn<bool>("told");
    QTest::newRow("AnyDesk") << "mnuAnyDesk_Click" << false << true;
    QTest::newRow("AmmyyAdmin") << "mnuAA_Click" << false << true;
    QTest::newRow("instructions") << "mnuSpravUD_Click" << false << true;
    QTest::newRow("load, updater waiting") << "" << true << true;
    QTest::newRow("load, nothing waiting") << "" << false << false;
}

// Seams of later work that are not wired yet tell the user instead of doing nothing.
void TestFrmMain::unwiredSeamsSayNotAvailable() {
    QFETCH(QString, command);
    QFETCH(bool, updaterWaits);
    QFETCH(bool, told);
    const QString waiting = kv::files::ProgramFile(QStringLiteral("WinSys"));
    QDir(waiting).removeRecursively();
    if (updaterWaits) QVERIFY(QDir().mkpath(waiting));
    ScriptedAnswerer answers;
    auto w = std::make_unique<frmMain>();
    w->MDIForm_Load();
    if (!command.isEmpty())
        QVERIFY(QMetaObject::invokeMethod(w.get(), command.toLatin1().constData()));
    QDir(waiting).removeRecursively();
    QCOMPARE(answers.messages().size(), told ? 1 : 0);
    if (told) {
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Эта функция в данной версии программы недоступна."));
        QCOMPARE(answers.messages()[0].icon, kv::messages::Icon::Information);
    }
}

QTEST_MAIN(TestFrmMain)
#include "test_frm_main.moc"
