#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include "online/crypto.h"
#include "platform/settings.h"
#include "testsupport.h"

using namespace kv::online;

namespace {

using kv::test::UnwritableStore;

}  // namespace

class TestCrypto : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;

    static QString StoredPhrase() {
        return kv::settings::GetSetting(QString::fromLatin1(kPassPhraseSection),
                                        QString::fromLatin1(kPassPhraseKey));
    }

  private slots:
    // Runs first: an empty text must not even create the pass phrase.
    void emptyTextStaysEmpty() {
        QCOMPARE(EncryptText(QString()), QString());
        QCOMPARE(EncryptText(QStringLiteral("")), QString());
        QCOMPARE(DecryptText(QString()), QString());
        QCOMPARE(StoredPhrase(), QString());
    }

    void passPhraseMadeOnceAndKept() {
        const QString phrase = PassPhrase();
        static const QRegularExpression form(QStringLiteral("^[a-z0-9]{22}$"));
        QVERIFY2(form.match(phrase).hasMatch(), qPrintable(phrase));
        QCOMPARE(StoredPhrase(), phrase);
        QCOMPARE(PassPhrase(), phrase);
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("latin") << QStringLiteral("s3cret!");
        QTest::newRow("cyrillic with blanks") << QStringLiteral(" Пароль Ёж 123 ");
        QTest::newRow("one character") << QStringLiteral("x");
        QTest::newRow("quotes, comma, equals") << QStringLiteral("a\"b,c=d;e\\f");
        QTest::newRow("long") << QString(500, QLatin1Char('z'));
    }
    void roundTrip() {
        QFETCH(QString, text);
        const QString sealed = EncryptText(text);
        QVERIFY(!sealed.isEmpty());
        QVERIFY(text.size() < 4 || !sealed.contains(text));
        // Each encryption has its own salt and nonce.
        QVERIFY(EncryptText(text) != sealed);
        // As the settings window keeps it: through the settings store and back.
        kv::settings::SaveSetting(QStringLiteral("Settings"), QStringLiteral("Пароль"), sealed);
        const QString stored =
            kv::settings::GetSetting(QStringLiteral("Settings"), QStringLiteral("Пароль"));
        QCOMPARE(stored, sealed);
        QCOMPARE(DecryptText(stored), text);
    }

    void foreignOrDamagedValueGivesEmpty_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("typed by hand") << "typed";
        QTest::newRow("not Base64") << "cyrillic";
        QTest::newRow("one character changed") << "flipped";
        QTest::newRow("cut short") << "truncated";
        QTest::newRow("header only") << "header";
        QTest::newRow("another pass phrase") << "phrase";
    }
    void foreignOrDamagedValueGivesEmpty() {
        QFETCH(QString, kind);
        const QString sealed = EncryptText(QStringLiteral("пароль"));
        QVERIFY(!sealed.isEmpty());
        QString value;
        if (kind == "typed") {
            value = QStringLiteral("password");
        } else if (kind == "cyrillic") {
            value = QStringLiteral("пароль");
        } else if (kind == "flipped") {
            value = sealed;
            const int at = int(value.size()) / 2;
            value[at] = value[at] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        } else if (kind == "truncated") {
            value = sealed.left(sealed.size() - 8);
        } else if (kind == "header") {
            value =
                QString::fromLatin1(QByteArray::fromBase64(sealed.toLatin1()).left(29).toBase64());
        } else if (kind == "phrase") {
            value = sealed;
            kv::settings::SaveSetting(QString::fromLatin1(kPassPhraseSection),
                                      QString::fromLatin1(kPassPhraseKey),
                                      QStringLiteral("abcdefghijklmnopqrstuv"));
        }
        QCOMPARE(DecryptText(value), QString());
    }

    // A new pass phrase the store does not keep is not used, and nothing of it is left to reach
    // the file with a later save.
    void unkeptPassPhraseIsNotUsed() {
        const QString section = QString::fromLatin1(kPassPhraseSection);
        const QString key = QString::fromLatin1(kPassPhraseKey);
        kv::settings::DeleteSetting(section, key);
        const QString file = kv::settings::OpenStore()->fileName();
        QVERIFY(QFile::exists(file));
        {
            const UnwritableStore unwritable;
            QCOMPARE(PassPhrase(), QString());
            QCOMPARE(EncryptText(QStringLiteral("пароль")), QString());
            QCOMPARE(kv::settings::GetSetting(section, key, QStringLiteral("нет")),
                     QStringLiteral("нет"));
        }
        // Writable again: a new phrase is made, kept in the file and used.
        const QString sealed = EncryptText(QStringLiteral("пароль"));
        QVERIFY(!sealed.isEmpty());
        QCOMPARE(DecryptText(sealed), QStringLiteral("пароль"));
        const QString copy = env_.path(QStringLiteral("store-copy.conf"));
        QFile::remove(copy);
        QVERIFY(QFile::copy(file, copy));
        const QString inFile = QSettings(copy, QSettings::IniFormat)
                                   .value(section + QLatin1Char('/') + key)
                                   .toString();
        QCOMPARE(inFile.size(), kPassPhraseLength);
        QCOMPARE(inFile, StoredPhrase());
    }
};

QTEST_GUILESS_MAIN(TestCrypto)
#include "test_crypto.moc"
