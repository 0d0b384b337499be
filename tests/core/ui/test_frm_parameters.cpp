// The settings window on a real database file: what it shows, what "OK" stores, and that
// "Отмена" stores nothing.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

#include "core/app_state.h"
#include "core/manual.h"
#include "core/ui/enter_key.h"
#include "core/ui/frm_parameters.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "testsupport.h"

using namespace kv::core;
using kv::dao::Database;

namespace {

const QString kSettings = QStringLiteral("Settings");

// A reversible stand-in for the online services' cipher: enough to see that the stored
// value is not the typed password and that the window shows it decrypted.
QString Encrypt(const QString& text) {
    // Prefix plus Base64 of the UTF-8 bytes, so a Cyrillic password survives the round trip;
    // Decrypt removes the four-character prefix again.
    return QStringLiteral("enc:") + QString::fromLatin1(text.toUtf8().toBase64());
}
// A value under "lost:" stands for one whose key is away.
PasswordReading Decrypt(const QString& text) {
    // The "lost:" case returns an empty text with a reason, which the window shows in
    // PasswordNote, as unreadablePasswordIsKept checks.
    if (text.startsWith(QStringLiteral("lost:"))) return {QString(), QStringLiteral("ключ утерян")};
    // Any other value without the "enc:" prefix yields a default-constructed reading.
    if (!text.startsWith(QStringLiteral("enc:"))) return {};
    return {QString::fromUtf8(QByteArray::fromBase64(text.mid(4).toLatin1())), QString()};
}

QVariant Inf(const QString& field) {
    // The fixtures insert a single row, so the value read is that row's.
    auto rs = App().AppDb->OpenRecordset(QStringLiteral("INF"));
    return rs.Value(field);
}

}  // namespace

class TestFrmParameters : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    // Counts fixture files so that every openFixture call creates a file with a new name instead
    // of reusing an earlier one.
    int fileNo_ = 0;

    // A fresh file with one INF row holding `values` (Jet texts, "Null" for empty). A BIT
    // column holds no Null, so a file with empty flags declares them as numbers.
    void openFixture(const QString& mes, const QString& fiveWeek, const QString& vestSkl,
                     const QString& taimOut, const QString& flagType = QStringLiteral("BIT")) {
        // The previous database object is released before the new file is created and assigned.
        App().AppDb.reset();
        App().AppDb = Database::Create(env_.path(QStringLiteral("p%1.mdb").arg(++fileNo_)));
        // flagType fills both %1 places, so 5week and VestSkl always share one column type.
        App().AppDb->Execute(QStringLiteral("CREATE TABLE INF ([IDLU] COUNTER, [mes] INTEGER, "
                                            "[5week] %1, [VestSkl] %1, [TaimOut] INTEGER)")
                                 .arg(flagType));
        // The arguments are pasted in as SQL literals, so callers pass "Null" or "True" as text;
        // IDLU is a counter and is left for the engine to fill.
        App().AppDb->Execute(QStringLiteral("INSERT INTO INF (mes, [5week], VestSkl, TaimOut) "
                                            "VALUES (%1, %2, %3, %4)")
                                 .arg(mes, fiveWeek, vestSkl, taimOut));
    }

  private slots:
    void init() {
        // The cipher is global, and withoutCipherNoPasswordIsStored clears it, so it is installed
        // again before every test.
        SetPasswordCipher(&Encrypt, &Decrypt);
        kv::settings::DeleteSetting(kSettings, QStringLiteral("Логин"));
        kv::settings::DeleteSetting(kSettings, QStringLiteral("Пароль"));
    }
    // Releases the last test's database once all tests have run.
    void cleanupTestCase() { App().AppDb.reset(); }

    void showsStoredValues() {
        // With mes 9 the window must check Option3[8], so the month buttons are indexed from 0.
        // The "True" in 5week checks Option1, and the "False" in VestSkl leaves Check1 unchecked.
        openFixture("9", "True", "False", "90");
        kv::settings::SaveSetting(kSettings, QString::fromUtf8(kUpdateServiceKey),
                                  QStringLiteral("https://example.ru/webservices/update/"));
        kv::settings::SaveSetting(kSettings, QStringLiteral("Логин"), QStringLiteral("сад15"));
        kv::settings::SaveSetting(kSettings, QStringLiteral("Пароль"), Encrypt("тайна 1"));
        frmParameters w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Параметры"));
        QVERIFY(w.Option3[8]->isChecked());
        QCOMPARE(w.Option3[8]->text(), QStringLiteral("Сентябрь-август"));
        QVERIFY(w.Option1->isChecked());
        QVERIFY(!w.Check1->isChecked());
        QCOMPARE(w.Text3->text(), QStringLiteral("90"));
        QCOMPARE(w.Text2->toPlainText(), QStringLiteral("https://example.ru/webservices/update/"));
        QVERIFY(w.Text2->isReadOnly());
        QCOMPARE(w.Text4->text(), QStringLiteral("сад15"));
        // Text5 shows the decrypted value, not the stored "enc:" text.
        QCOMPARE(w.Text5->text(), QStringLiteral("тайна 1"));
        QCOMPARE(w.Text5->echoMode(), QLineEdit::Password);
    }

    void emptyValuesShowDefaults() {
        // With every column Null the window falls back to Option3[0], Option2, a checked Check1
        // and a timeout of 150.
        openFixture("Null", "Null", "Null", "Null", "SMALLINT");
        frmParameters w;
        QVERIFY(w.Option3[0]->isChecked());
        QVERIFY(w.Option2->isChecked());
        QVERIFY(w.Check1->isChecked());
        QCOMPARE(w.Text3->text(), QStringLiteral("150"));
        // OK without a change stores what was shown.
        w.OKButton_Click();
        // Stored numbers are Jet truth values: the checked Check1 becomes -1 in VestSkl, and the
        // unselected Option1 becomes 0 in 5week.
        QCOMPARE(Inf("mes").toInt(), 1);
        QCOMPARE(Inf("5week").toInt(), 0);
        QCOMPARE(Inf("VestSkl").toInt(), -1);
        QCOMPARE(Inf("TaimOut").toInt(), 150);
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // The wheel turned both ways and pressed over the window's boxes, none of which she
    // entered, changes nothing: OK stores what was shown.
    void strayMouseKeepsTheParameters() {
        openFixture("9", "True", "True", "90");
        kv::settings::SaveSetting(kSettings, QStringLiteral("Логин"), QStringLiteral("старый"));
        frmParameters w;
        // BoxesTheMouseChanged must return an empty list, meaning no box's value was changed by
        // the stray wheel and clicks.
        QVERIFY(kv::test::ShowActive(w, false));
        QCOMPARE(kv::test::BoxesTheMouseChanged(w), QStringList());
        w.OKButton_Click();
        QCOMPARE(Inf("mes").toInt(), 9);
        QCOMPARE(Inf("TaimOut").toInt(), 90);
        QCOMPARE(kv::settings::GetSetting(kSettings, QStringLiteral("Логин")),
                 QStringLiteral("старый"));
    }

    void okStoresChoices() {
        // TaimOut starts as Null, so the stored 90 can only come from the typed text.
        openFixture("9", "True", "True", "Null");
        frmParameters w;
        w.Option3[0]->setChecked(true);
        w.Option2->setChecked(true);
        w.Check1->setChecked(false);
        w.Text3->setText(QStringLiteral("90"));
        // The blanks are kept on purpose: the login is stored untrimmed, as the later comparison
        // checks.
        w.Text4->setText(QStringLiteral("  логин "));
        w.Text5->setText(QStringLiteral("пароль"));
        w.OKButton_Click();
        QCOMPARE(Inf("mes").toInt(), 1);
        QCOMPARE(Inf("5week").toInt(), 0);
        QCOMPARE(Inf("VestSkl").toInt(), 0);
        QCOMPARE(Inf("TaimOut").toInt(), 90);
        QCOMPARE(kv::settings::GetSetting(kSettings, QStringLiteral("Логин")),
                 QStringLiteral("  логин "));
        const QString stored = kv::settings::GetSetting(kSettings, QStringLiteral("Пароль"));
        QVERIFY(stored != QStringLiteral("пароль"));
        // Decoding the stored value through Decrypt gives back the typed password.
        QCOMPARE(Decrypt(stored).text, QStringLiteral("пароль"));
        // The next opening shows it again.
        frmParameters again;
        QCOMPARE(again.Text5->text(), QStringLiteral("пароль"));
        // An empty password is stored as the empty text.
        again.Text5->clear();
        again.OKButton_Click();
        // The default "x" tells an entry holding empty text apart from a deleted one, which would
        // return "x".
        QCOMPARE(kv::settings::GetSetting(kSettings, QStringLiteral("Пароль"), QStringLiteral("x")),
                 QString());
    }

    // The rows show how ParseTimeout works. Leading blanks are skipped and digits are read up to
    // the first non-digit, so "  45 сек" gives 45 and "60.5" gives 60. Zero, empty, non-numeric
    // text and a number too large all give the default 150.
    void timeoutText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored");
        QTest::newRow("90") << "90" << 90;
        QTest::newRow("0") << "0" << 150;
        QTest::newRow("empty") << "" << 150;
        QTest::newRow("abc") << "abc" << 150;
        QTest::newRow("leading blanks, tail") << "  45 сек" << 45;
        QTest::newRow("decimal point") << "60.5" << 60;
        QTest::newRow("too large") << "99999999999" << 150;
    }
    void timeoutText() {
        QFETCH(QString, text);
        QFETCH(int, stored);
        QCOMPARE(ParseTimeout(text), stored);
    }

    // Esc, and Enter on the focused "Отмена", cancel: the default "OK" is not pressed.
    void cancelStoresNothing_data() {
        QTest::addColumn<bool>("enterOnCancel");
        QTest::newRow("Esc") << false;
        QTest::newRow("Enter on Отмена") << true;
    }
    void cancelStoresNothing() {
        QFETCH(bool, enterOnCancel);
        openFixture("9", "True", "True", "90");
        kv::settings::SaveSetting(kSettings, QStringLiteral("Логин"), QStringLiteral("старый"));
        frmParameters w;
        w.Option3[2]->setChecked(true);
        w.Option2->setChecked(true);
        w.Check1->setChecked(false);
        w.Text3->setText(QStringLiteral("5"));
        w.Text4->setText(QStringLiteral("новый"));
        w.Text5->setText(QStringLiteral("новый"));
        w.show();
        if (enterOnCancel) {
            // Turned on first so that Enter acts on the focused button; the key press on
            // CancelButton must then close the dialog as rejected.
            kv::core::PressFocusedButtonsOnEnter();
            w.CancelButton->setFocus();
            QTest::keyClick(w.CancelButton, Qt::Key_Return);
        } else {
            QTest::keyClick(&w, Qt::Key_Escape);
        }
        // The dialog is closed and rejected, and the INF row still holds the fixture values, with
        // "True" read back as -1.
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(Inf("mes").toInt(), 9);
        QCOMPARE(Inf("5week").toInt(), -1);
        QCOMPARE(Inf("VestSkl").toInt(), -1);
        QCOMPARE(Inf("TaimOut").toInt(), 90);
        QCOMPARE(kv::settings::GetSetting(kSettings, QStringLiteral("Логин")),
                 QStringLiteral("старый"));
        // init deleted "Пароль", and cancelling must not write the typed password.
        QVERIFY(kv::settings::GetSetting(kSettings, QStringLiteral("Пароль")).isEmpty());
    }

    void withoutDatabaseRowTheAccountIsStillSaved() {
        // No row: the database values cannot be stored, the account can; the user is told.
        App().AppDb.reset();
        // The table is created with no row inserted, so there is no row for the dialog to update.
        App().AppDb = Database::Create(env_.path(QStringLiteral("norow.mdb")));
        App().AppDb->Execute(QStringLiteral(
            "CREATE TABLE INF ([IDLU] COUNTER, [mes] INTEGER, [5week] BIT, [VestSkl] BIT, "
            "[TaimOut] INTEGER)"));
        // Collects the messages raised while it lives; exactly one is expected, with the
        // exclamation icon.
        kv::messages::ScriptedAnswerer answers;
        frmParameters w;
        w.Text4->setText(QStringLiteral("логин"));
        w.OKButton_Click();
        QCOMPARE(kv::settings::GetSetting(kSettings, QStringLiteral("Логин")),
                 QStringLiteral("логин"));
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].icon, kv::messages::Icon::Exclamation);
    }

    // A stored password that cannot be read is said so, and stays stored until a new one is
    // typed; a readable one cleared on purpose is cleared.
    void unreadablePasswordIsKept() {
        openFixture("9", "True", "True", "90");
        // Decrypt reports a reason for "lost:x", so the box opens empty and PasswordNote is
        // visible.
        kv::settings::SaveSetting(kSettings, QStringLiteral("Пароль"), QStringLiteral("lost:x"));
        {
            frmParameters w;
            QVERIFY(w.Text5->text().isEmpty());
            QVERIFY(!w.PasswordNote->isHidden());
            QCOMPARE(w.PasswordNote->text(),
                     QStringLiteral("Сохраненный пароль не удается прочитать: ключ утерян. Он "
                                    "останется прежним, пока не введен новый."));
            // Only the login changes; the empty password box must not overwrite the unreadable
            // stored value.
            w.Text4->setText(QStringLiteral("логин"));
            w.OKButton_Click();
        }
        QCOMPARE(kv::settings::GetSetting(kSettings, QStringLiteral("Пароль")),
                 QStringLiteral("lost:x"));
        {
            // Each window lives in its own block, so it is destroyed before the stored value is
            // read.
            frmParameters w;
            w.Text5->setText(QStringLiteral("новый"));
            w.OKButton_Click();
        }
        QCOMPARE(Decrypt(kv::settings::GetSetting(kSettings, QStringLiteral("Пароль"))).text,
                 QStringLiteral("новый"));
        frmParameters readable;
        // The stored value now decrypts, so the note stays hidden.
        QVERIFY(readable.PasswordNote->isHidden());
    }

    void withoutCipherNoPasswordIsStored() {
        openFixture("9", "True", "True", "90");
        // With the cipher cleared, Text5 is disabled and stays empty even though an "enc:" value
        // is stored. Text set programmatically is ignored by OK, which leaves the stored value as
        // it was.
        SetPasswordCipher(nullptr, nullptr);
        kv::settings::SaveSetting(kSettings, QStringLiteral("Пароль"), QStringLiteral("enc:eA=="));
        frmParameters w;
        QVERIFY(!w.Text5->isEnabled());
        QVERIFY(w.Text5->text().isEmpty());
        w.Text5->setText(QStringLiteral("в открытом виде"));
        w.OKButton_Click();
        QCOMPARE(kv::settings::GetSetting(kSettings, QStringLiteral("Пароль")),
                 QStringLiteral("enc:eA=="));
    }
};

// QTEST_MAIN creates the application object and runs every private slot of the class as a test,
// with init before each one.
QTEST_MAIN(TestFrmParameters)
#include "test_frm_parameters.moc"
