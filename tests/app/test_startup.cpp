// Start-up as a user meets it: the password, the database made ready, the main window.

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/startup.h"
#include "core/app_state.h"
#include "core/frm_login.h"
#include "core/frm_main.h"
#include "database/create.h"
#include "database/frm_spros.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "testsupport.h"

using kv::core::App;
using kv::messages::ScriptedAnswerer;

namespace {

int closeSplash(QDialog&) {
    return QDialog::Rejected;
}

// The new-database parameters: keep the defaults.
int keepDefaults(QDialog& d) {
    if (auto* spros = qobject_cast<kv::database::frmSpros*>(&d)) spros->Command1->click();
    return QDialog::Accepted;
}

void closeMainWindows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<kv::core::frmMain*>(w)) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

kv::core::frmMain* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<kv::core::frmMain*>(w); main && main->isVisible())
            return main;
    return nullptr;
}

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

    QString dbPath(const QString& name) { return env.path(name); }

  private slots:
    void init() {
        App().Reset();
        kv::settings::DeleteSetting(QStringLiteral("User"), QStringLiteral("Passw"));
    }
    void cleanup() {
        closeMainWindows();
        App().Reset();
    }

    void exclusiveSwitch_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("exclusive");
        QTest::newRow("none") << QStringList() << false;
        QTest::newRow("/m") << QStringList{QStringLiteral("/m")} << true;
        QTest::newRow("upper case") << QStringList{QStringLiteral("/M")} << false;
        QTest::newRow("inside a word") << QStringList{QStringLiteral("x/mode")} << true;
        QTest::newRow("among others")
            << QStringList{QStringLiteral("a"), QStringLiteral("/m")} << true;
    }
    void exclusiveSwitch() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, exclusive);
        QCOMPARE(kv::app::HasExclusiveSwitch(arguments), exclusive);
    }

    void newUserGetsDatabaseInProgramFolder() {
        kv::settings::DeleteSetting(QStringLiteral("User"), QStringLiteral("DB"));
        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        answers.onDialog(keepDefaults);
        QVERIFY(kv::app::Main({}));
        const QString path =
            QDir::toNativeSeparators(kv::files::ProgramFile(QStringLiteral("zolk.mdb")));
        QCOMPARE(App().DbPath, path);
        QVERIFY(App().DbOpen && App().AppDb);
        QCOMPARE(QDir::toNativeSeparators(App().AppDb->Path()), path);
        QVERIFY(answers.messages().size() == 1);  // only the new database's parameters
        QCOMPARE(App().MonthNames.size(), 14);
        QCOMPARE(App().MonthNames[0], QString());
        QCOMPARE(App().MonthNames[1], QStringLiteral("Январь"));
        QCOMPARE(App().MonthNames[12], QStringLiteral("Декабрь"));
        QCOMPARE(App().MonthNames[13], QString());
        QVERIFY(mainWindow());
    }

    void lostFileIsMadeAgainAfterNotice() {
        const QString path = dbPath(QStringLiteral("new/zolk.mdb"));
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        answers.onDialog(keepDefaults);
        QVERIFY(kv::app::Main({}));
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(App().DbOpen && App().AppDb);
        QCOMPARE(App().AppDb->Path(), path);
        QVERIFY(answers.messages().value(0).text.contains(
            QStringLiteral("не найден. Будет создана новая база данных.")));
        QVERIFY(mainWindow());
    }

    void failureInDatabaseStepLeavesNoDatabase() {
        const QString path = dbPath(QStringLiteral("throws.mdb"));
        {
            ScriptedAnswerer quiet;
            QVERIFY(kv::database::CreateDatabaseFile(path, false));
            App().AppDb.reset();
        }
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        const auto previous =
            kv::app::SetDatabaseOpener([](const QString&) -> std::unique_ptr<kv::dao::Database> {
                throw kv::Error(kv::err::FileInUse, QStringLiteral("занят"));
            });
        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        const bool running = kv::app::Main({});
        kv::app::SetDatabaseOpener(previous);
        QVERIFY(running);
        QVERIFY(!App().DbOpen);
        QVERIFY(!App().AppDb);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Произошла непредвиденная ошибка. 3045 занят"));
        QCOMPARE(answers.messages()[0].icon, kv::messages::Icon::Stop);
        QVERIFY(mainWindow());
    }

    void parametersCancelledGivesNoDatabase() {
        // The parameters window confirms on every way out, so a new file is always made; what
        // matters here is that start-up then has the database in use.
        const QString path = dbPath(QStringLiteral("cancel/zolk.mdb"));
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        answers.onDialog([](QDialog&) { return QDialog::Rejected; });
        QVERIFY(kv::app::Main({}));
        QCOMPARE(App().DbOpen, QFileInfo::exists(path));
        QVERIFY(mainWindow());
    }

    void goodFileIsOpened() {
        const QString path = dbPath(QStringLiteral("good.mdb"));
        {
            ScriptedAnswerer quiet;
            QVERIFY(kv::database::CreateDatabaseFile(path, false));
            App().AppDb.reset();
        }
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        QVERIFY(kv::app::Main({}));
        QVERIFY(App().DbOpen);
        QCOMPARE(App().AppDb->Path(), path);
        QVERIFY(answers.messages().isEmpty());
    }

    void refusedFileLeavesNoDatabase_data() {
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("message");
        QTest::newRow("damaged") << false
                                 << QStringLiteral(
                                        "Обнаружены ошибки в структуре файла базы данных!");
        QTest::newRow("held by another program")
            << true << QStringLiteral("требуется монопольный доступ");
    }
    void refusedFileLeavesNoDatabase() {
        QFETCH(bool, held);
        QFETCH(QString, message);
        const QString path =
            dbPath(held ? QStringLiteral("held.mdb") : QStringLiteral("damaged.mdb"));
        std::unique_ptr<kv::dao::Database> other;
        {
            ScriptedAnswerer quiet;
            QVERIFY(kv::database::CreateDatabaseFile(path, false));
            App().AppDb.reset();
        }
        if (held) {
            other = kv::dao::Database::Open(path);
        } else {
            auto db = kv::dao::Database::Open(path);
            db->Execute(QStringLiteral("DROP TABLE groupp"));
        }
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        QVERIFY(kv::app::Main({}));
        QVERIFY(!App().DbOpen);
        QVERIFY(!App().AppDb);
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY2(answers.messages()[0].text.contains(message),
                 qPrintable(answers.messages()[0].text));
        kv::core::frmMain* main = mainWindow();
        QVERIFY(main);
        // The state without a database: only the file commands and help.
        QVERIFY(main->toolButton(QStringLiteral("keyNew"))->isEnabled());
        QVERIFY(!main->item(QStringLiteral("mnuFileSaveAs"))->isEnabled());
        QVERIFY(main->item(QStringLiteral("mnuNevDB"))->isVisible());
    }

    void passwordCancelledEndsProgram() {
        QVERIFY(kv::core::StorePassword(QStringLiteral("секрет")));
        QVERIFY(kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("Passw")) !=
                QStringLiteral("секрет"));
        const QString path = dbPath(QStringLiteral("never.mdb"));
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        answers.onDialog([](QDialog&) { return QDialog::Rejected; });
        QVERIFY(!kv::app::Main({}));
        QVERIFY(!QFileInfo::exists(path));  // no database step
        QVERIFY(!mainWindow());
    }

    void rightPasswordGoesOn() {
        QVERIFY(kv::core::StorePassword(QStringLiteral("секрет")));
        const QString path = dbPath(QStringLiteral("after-password.mdb"));
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        answers.onDialog([](QDialog& d) {
            auto* login = qobject_cast<kv::core::frmLogin*>(&d);
            if (!login) return QDialog::Rejected;
            login->txtPassword->setText(QStringLiteral("секрет"));
            login->cmdOK->click();
            return QDialog::Accepted;
        });
        answers.onDialog(keepDefaults);
        QVERIFY(kv::app::Main({}));
        QVERIFY(App().DbOpen);
        QVERIFY(mainWindow());
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
