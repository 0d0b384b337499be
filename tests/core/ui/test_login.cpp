/*
 * Tests the startup password: hashing and matching, the check made by AskStartupPassword, setting
 * or removing it with SetStartupPassword, the multi-user login window, and keeping the old
 * password when the settings store refuses to write. No window is really shown: a ScriptedAnswerer
 * takes queued handlers, TypeInLogin and TypeInRepeat each push one, and they are used in the
 * order the code under test opens its windows, while the answerer records the titles of the
 * dialogs and the messages it was asked to show. Stored() reads back what was saved, and
 * initTestCase lowers the hash iteration count so most checks run quickly.
 */
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include "core/app_state.h"
#include "core/ui/frm_login.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "testsupport.h"

using namespace kv::core;
using kv::messages::Icon;
using kv::messages::ScriptedAnswerer;

namespace {

// The raw value under User/Passw; it reads back empty when the value was saved empty or deleted.
QString Stored() {
    return kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("Passw"));
}

// Queues the password window: types `text` and presses OK; whatever stays open is closed as
// by the close box.
void TypeInLogin(ScriptedAnswerer& answers, const QString& text) {
    // The reference dynamic_cast throws std::bad_cast if the queued window is of another class, so
    // a handler used out of order fails the test rather than typing into the wrong form.
    answers.onDialog([text](QDialog& d) {
        auto& w = dynamic_cast<frmLogin&>(d);
        w.txtPassword->setText(text);
        w.cmdOK->click();
        return int(QDialog::Rejected);
    });
}

// Queues the repeat window: types `text` and presses OK, or cancels when `text` is null.
void TypeInRepeat(ScriptedAnswerer& answers, const QString& text) {
    // A null text cancels, but an empty non-null text is typed and confirmed, which is how the
    // "both empty removes" row reaches the removal path.
    answers.onDialog([text](QDialog& d) {
        auto& w = dynamic_cast<frmLogin2&>(d);
        if (text.isNull()) {
            w.cmdCancel->click();
        } else {
            w.txtPassword->setText(text);
            w.cmdOK->click();
        }
        return int(QDialog::Rejected);
    });
}

using kv::test::UnwritableStore;

}  // namespace

class TestLogin : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    // The count that was in force before initTestCase lowered it; hash() restores it for one hash
    // only.
    int programIterations_ = 0;

  private slots:
    // The title set here is the one the password window carries, and check and set expect it in
    // answers.dialogs().
    void initTestCase() {
        kv::messages::SetApplicationTitle(QStringLiteral("Кварион"));
        // Each hash is a second's work at the program's count: the other checks take fewer.
        programIterations_ = kv::core::SetHashIterationsForTests(1000);
    }

    void hash() {
        // The program's own count, stored with the hash it made.
        kv::core::SetHashIterationsForTests(programIterations_);
        const QString real = HashPassword(QStringLiteral("Секрет"));
        kv::core::SetHashIterationsForTests(1000);
        // The second $-separated field is the iteration count. Matching below runs after the count
        // is set back to 1000, so it passes only because PasswordMatches takes the count from the
        // hash, not from the current setting.
        QCOMPARE(real.section(QLatin1Char('$'), 1, 1), QStringLiteral("600000"));
        QVERIFY(PasswordMatches(QStringLiteral("Секрет"), real));
        QVERIFY(!PasswordMatches(QStringLiteral("секрет"), real));
        const QString h = HashPassword(QStringLiteral("Секрет"));
        QVERIFY(h.startsWith(QStringLiteral("pbkdf2$")));
        QVERIFY(!h.contains(QStringLiteral("Секрет")));
        QVERIFY(IsPasswordHash(h));
        // Two hashes of the same text differ, so each hash carries its own salt, and a hash cannot
        // be compared by string equality.
        QVERIFY(HashPassword(QStringLiteral("Секрет")) != h);  // salted
        QVERIFY(PasswordMatches(QStringLiteral("Секрет"), h));
        QVERIFY(!PasswordMatches(QStringLiteral("секрет"), h));
        QVERIFY(!PasswordMatches(QString(), h));
        // An empty password hashes to an empty string, and empty matches empty; this is the "no
        // password" state that noPasswordAsksNothing relies on.
        QCOMPARE(HashPassword(QString()), QString());
        QVERIFY(PasswordMatches(QString(), QString()));
        // A damaged hash opens nothing but its own text.
        QVERIFY(!PasswordMatches(QStringLiteral("Секрет"), h.left(h.size() - 4)));
    }

    // With an empty stored value AskStartupPassword returns true without opening any window.
    void noPasswordAsksNothing() {
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Passw"), QString());
        ScriptedAnswerer answers;
        QVERIFY(AskStartupPassword());
        QVERIFY(answers.dialogs().isEmpty());
    }

    void check_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        // Blanks around the typed text are trimmed before matching, but letter case is not folded,
        // so the second row fails.
        QTest::newRow("right, blanks around") << QStringLiteral("  Секрет ") << true;
        QTest::newRow("other letter case") << QStringLiteral("секрет") << false;
        QTest::newRow("nothing typed") << QString() << false;
    }
    void check() {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QVERIFY(StorePassword(QStringLiteral("Секрет")));
        ScriptedAnswerer answers;
        TypeInLogin(answers, typed);
        QCOMPARE(AskStartupPassword(), ok);
        QCOMPARE(answers.dialogs(), QStringList{QStringLiteral("Кварион")});
        if (ok) {
            QVERIFY(answers.messages().isEmpty());
        } else {
            // The refusal, then the window stays open until it is closed: Ok stays false.
            QCOMPARE(answers.messages().size(), 1);
            // Exactly one refusal is shown because the handler presses OK once; the window then
            // stays open and the answerer closes it, so the result stays false.
            QCOMPARE(answers.messages()[0].text,
                     QStringLiteral("Неверный пароль, введите заново!"));
            QCOMPARE(answers.messages()[0].icon, Icon::Stop);
        }
    }

    // A password typed into the store by hand still opens the program and is hashed then.
    void plainStoredValueIsHashedOnUse() {
        // A plain value written straight into the setting stands for a hand edit; after a
        // successful match it is replaced by a hash of the same text.
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Passw"),
                                  QStringLiteral("abc"));
        ScriptedAnswerer answers;
        TypeInLogin(answers, QStringLiteral("abc"));
        QVERIFY(AskStartupPassword());
        QVERIFY(IsPasswordHash(Stored()));
        QVERIFY(PasswordMatches(QStringLiteral("abc"), Stored()));
    }

    // Each row gives the typed text, the repeat (null cancels the repeat window), the expected
    // message and icon, and the password that must open the program afterwards; an empty one means
    // the stored value must be empty.
    void set_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("repeated");  // null: the repeat window is cancelled
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("opensWith");  // the password that opens afterwards
        const int info = int(Icon::Information);
        const int stop = int(Icon::Stop);
        QTest::newRow("set, blanks trimmed")
            << QStringLiteral(" новый ") << QStringLiteral("новый")
            << QStringLiteral("Пароль установлен.") << info << QStringLiteral("новый");
        QTest::newRow("both empty removes")
            << QString("") << QString("") << QStringLiteral("Пароль снят.") << info << QString("");
        // A mismatched repeat and a cancelled repeat give the same stop message and leave the old
        // password in force.
        QTest::newRow("repeat differs")
            << QStringLiteral("новый") << QStringLiteral("новый1")
            << QStringLiteral("Повторный ввод неверен.") << stop << QStringLiteral("старый");
        QTest::newRow("repeat cancelled")
            << QStringLiteral("новый") << QString() << QStringLiteral("Повторный ввод неверен.")
            << stop << QStringLiteral("старый");
    }
    void set() {
        QFETCH(QString, typed);
        QFETCH(QString, repeated);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(QString, opensWith);
        QVERIFY(StorePassword(QStringLiteral("старый")));
        ScriptedAnswerer answers;
        TypeInLogin(answers, typed);
        TypeInRepeat(answers, repeated);
        SetStartupPassword();
        // The mode flag must be cleared after every outcome, success or failure, since every row
        // checks it.
        QVERIFY(!App().SetPasswordMode);
        // The repeat window opens after the password window even when it is cancelled, so both
        // titles are always recorded, in this order.
        QCOMPARE(answers.dialogs(),
                 (QStringList{QStringLiteral("Кварион"), QStringLiteral("Подтверждение пароля")}));
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text, message);
        QCOMPARE(int(answers.messages()[0].icon), icon);
        const QString stored = Stored();
        if (opensWith.isEmpty()) {
            QCOMPARE(stored, QString(""));
        } else {
            // The plain text is never stored; only a hash that matches it is.
            QVERIFY(stored != opensWith);  // never the password itself
            QVERIFY(PasswordMatches(opensWith, stored));
        }
    }

    // OK stores the login under User/Login, fills EnteredLogin, clears the password field and sets
    // RefreshAfterSave to -1; Cancel sets it to 0.
    void loginMulti() {
        frmLoginMulti window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Кварион"));
        QCOMPARE(window.txtLogin->text(), QStringLiteral("Администратор"));
        window.txtLogin->setText(QStringLiteral("Медсестра"));
        window.txtPassword->setText(QStringLiteral("пароль"));
        window.cmdOK->click();
        QCOMPARE(App().RefreshAfterSave, -1);
        QCOMPARE(window.EnteredLogin, QStringLiteral("Медсестра"));
        QCOMPARE(window.txtPassword->text(), QString());
        QCOMPARE(kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("Login")),
                 QStringLiteral("Медсестра"));

        // A fresh window preloads the login that the previous OK saved.
        frmLoginMulti again;
        QCOMPARE(again.txtLogin->text(), QStringLiteral("Медсестра"));
        again.cmdCancel->click();
        QCOMPARE(App().RefreshAfterSave, 0);
    }

    // A refused store leaves the old password, now and after the store is writable again: the
    // next save that succeeds (the window placement at close, say) must not carry the refused
    // one into the file. The store's file, copied aside, shows what it really holds.
    void failedStoreKeepsOldPassword_data() {
        QTest::addColumn<QString>("before");  // null: no password stored at all
        QTest::newRow("a password set") << QStringLiteral("старый");
        QTest::newRow("none set") << QString();
    }
    void failedStoreKeepsOldPassword() {
        QFETCH(QString, before);
        if (before.isNull()) {
            kv::settings::DeleteSetting(QStringLiteral("User"), QStringLiteral("Passw"));
        } else {
            QVERIFY(StorePassword(before));
        }
        // The file name is taken before the store is made unwritable, so the file can be copied
        // and inspected after the scope ends.
        const QString file = kv::settings::OpenStore()->fileName();
        QVERIFY(QFile::exists(file));
        {
            // The refusal lasts only as long as this object, so everything inside the braces runs
            // against an unwritable store.
            const UnwritableStore unwritable;
            ScriptedAnswerer answers;
            TypeInLogin(answers, QStringLiteral("новый"));
            TypeInRepeat(answers, QStringLiteral("новый"));
            SetStartupPassword();
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(answers.messages()[0].text,
                     QStringLiteral("Не удалось сохранить пароль в настройках программы. "
                                    "Пароль не изменен."));
            QCOMPARE(answers.messages()[0].icon, Icon::Stop);
            QVERIFY(!PasswordMatches(QStringLiteral("новый"), Stored()));
            // With no earlier password, the value read back must stay empty, not the new hash held
            // anywhere in memory.
            if (before.isNull()) QCOMPARE(Stored(), QString());
        }
        // A later successful save of an unrelated key, with a value that changes every run, is the
        // save that could carry the refused password to disk.
        kv::settings::SaveSetting(QStringLiteral("Settings"), QStringLiteral("Проба"),
                                  QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
        const QString copy = env_.path(QStringLiteral("store-copy.conf"));
        // QFile::copy does not overwrite an existing file, so the old copy is removed first.
        QFile::remove(copy);
        QVERIFY(QFile::copy(file, copy));
        // A separate QSettings on the copy reads only what is on disk, bypassing whatever the
        // program's own store object holds.
        const QSettings inFile(copy, QSettings::IniFormat);
        QVERIFY(inFile.contains(QStringLiteral("Settings/Проба")));
        if (before.isNull()) {
            QVERIFY(!inFile.contains(QStringLiteral("User/Passw")));
        } else {
            const QString stored = inFile.value(QStringLiteral("User/Passw")).toString();
            QVERIFY(PasswordMatches(before, stored));
        }
        ScriptedAnswerer answers;
        // The old password must still open the program; with none set, no window may open at all.
        if (!before.isNull()) TypeInLogin(answers, before);
        QVERIFY(AskStartupPassword());
        QCOMPARE(answers.dialogs().size(), before.isNull() ? 0 : 1);
    }
};

QTEST_MAIN(TestLogin)
#include "test_login.moc"
