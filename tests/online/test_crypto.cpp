#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QtTest>
#include <optional>

#include "online/crypto.h"
#include "platform/files.h"
#include "platform/keyring.h"
#include "platform/settings.h"
#include "testsupport.h"

using namespace kv::online;

namespace {

using kv::test::UnwritableStore;

// A keyring in memory; while `silent` it does not answer, as one that is away this session.
class MemoryKeyring : public kv::keyring::Backend {
  public:
    MemoryKeyring() : previous_(kv::keyring::SetBackend(this)) {}
    ~MemoryKeyring() override { kv::keyring::SetBackend(previous_); }
    MemoryKeyring(const MemoryKeyring&) = delete;
    MemoryKeyring& operator=(const MemoryKeyring&) = delete;

    kv::keyring::Entry read(const QString& key) override {
        if (silent) return {kv::keyring::Status::Unavailable, {}};
        if (!secrets.contains(key)) return {kv::keyring::Status::Missing, {}};
        return {kv::keyring::Status::Found, secrets.value(key)};
    }
    bool write(const QString& key, const QString& value) override {
        if (silent) return false;
        secrets.insert(key, value);
        return true;
    }
    QHash<QString, QString> secrets;
    bool silent = false;

  private:
    kv::keyring::Backend* previous_;
};

QString FilePhrase() {
    QFile f(PassPhraseFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

int Mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// The text of the settings store's file as it lies on the disk.
QByteArray StoreFileText() {
    QFile f(kv::settings::OpenStore()->fileName());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestCrypto : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    int programIterations_ = 0;

    static QString StoredPhrase() {
        return kv::settings::GetSetting(QString::fromLatin1(kPassPhraseSection),
                                        QString::fromLatin1(kPassPhraseKey));
    }

  private slots:
    // Each key is a tenth of a second's work at the program's count: the checks take fewer,
    // and one round trip the program's own.
    void initTestCase() { programIterations_ = kv::online::SetKeyIterationsForTests(1000); }

    // Runs first: an empty text must not even create the pass phrase.
    void emptyTextStaysEmpty() {
        QCOMPARE(EncryptText(QString()), QString());
        QCOMPARE(EncryptText(QStringLiteral("")), QString());
        QCOMPARE(DecryptText(QString()), QString());
        QVERIFY(!QFile::exists(PassPhraseFile()));
        QCOMPARE(StoredPhrase(), QString());
    }

    // Without a keyring the phrase lies in a file only the user may read, never in the settings
    // store beside the value it encrypts.
    void passPhraseMadeOnceAndKept() {
        const QString phrase = PassPhrase();
        static const QRegularExpression form(QStringLiteral("^[a-z0-9]{22}$"));
        QVERIFY2(form.match(phrase).hasMatch(), qPrintable(phrase));
        QCOMPARE(FilePhrase(), phrase);
        QCOMPARE(Mode(PassPhraseFile()), 0600);
        QCOMPARE(QFileInfo(PassPhraseFile()).absolutePath(),
                 QFileInfo(kv::settings::OpenStore()->fileName()).absolutePath());
        QCOMPARE(PassPhrase(), phrase);
        kv::settings::SaveSetting(QStringLiteral("Settings"), QStringLiteral("Пароль"),
                                  EncryptText(QStringLiteral("пароль")));
        QCOMPARE(StoredPhrase(), QString());
        QVERIFY(!StoreFileText().contains(phrase.toLatin1()));
    }

    // A keyring that answers keeps the phrase; no file is made.
    void keyringKeepsThePhrase() {
        QFile::remove(PassPhraseFile());
        MemoryKeyring keyring;
        const QString sealed = EncryptText(QStringLiteral("пароль"));
        QCOMPARE(keyring.secrets.value(QString::fromLatin1(kPassPhraseKey)).size(),
                 kPassPhraseLength);
        QVERIFY(!QFile::exists(PassPhraseFile()));
        QCOMPARE(StoredPhrase(), QString());
        QCOMPARE(DecryptText(sealed), QStringLiteral("пароль"));
    }

    // A value encrypted while the phrase lay in the settings store (as earlier versions kept
    // it) decrypts, and the phrase moves out of the store to its own place.
    void phraseInSettingsStoreMoves_data() {
        QTest::addColumn<bool>("keyring");
        QTest::newRow("to the file") << false;
        QTest::newRow("to the keyring") << true;
    }
    void phraseInSettingsStoreMoves() {
        QFETCH(bool, keyring);
        const QString old = QStringLiteral("abcdefghijklmnopqrstuv");
        QVERIFY(kv::files::WriteOwnerOnlyFile(PassPhraseFile(), old.toLatin1()));
        const QString sealed = EncryptText(QStringLiteral("пароль"));
        QFile::remove(PassPhraseFile());
        kv::settings::SaveSetting(QString::fromLatin1(kPassPhraseSection),
                                  QString::fromLatin1(kPassPhraseKey), old);
        std::optional<MemoryKeyring> ring;
        if (keyring) ring.emplace();

        QCOMPARE(DecryptText(sealed), QStringLiteral("пароль"));
        QCOMPARE(StoredPhrase(), QString());
        QVERIFY(!StoreFileText().contains(old.toLatin1()));
        QCOMPARE(keyring ? ring->secrets.value(QString::fromLatin1(kPassPhraseKey)) : FilePhrase(),
                 old);
        QCOMPARE(QFile::exists(PassPhraseFile()), !keyring);
        QCOMPARE(DecryptText(sealed), QStringLiteral("пароль"));
        QCOMPARE(PassPhrase(), old);
        QFile::remove(PassPhraseFile());
    }

    // A value encrypted under the file's phrase while the keyring was away still decrypts once
    // the keyring answers with its own.
    void phrasesOfBothPlacesDecrypt() {
        QVERIFY(kv::files::WriteOwnerOnlyFile(PassPhraseFile(), "filephrase0123456789ab"));
        const QString underFile = EncryptText(QStringLiteral("из файла"));
        MemoryKeyring keyring;
        keyring.secrets.insert(QString::fromLatin1(kPassPhraseKey),
                               QStringLiteral("ringphrase0123456789ab"));
        const QString underRing = EncryptText(QStringLiteral("из связки"));
        QCOMPARE(DecryptText(underFile), QStringLiteral("из файла"));
        QCOMPARE(DecryptText(underRing), QStringLiteral("из связки"));
        QFile::remove(PassPhraseFile());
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
            QVERIFY(kv::files::WriteOwnerOnlyFile(PassPhraseFile(), "abcdefghijklmnopqrstuv"));
        }
        QCOMPARE(DecryptText(value), QString());
    }

    // A value that cannot be read says why: its phrase lies in a keyring that does not answer
    // now, or the phrase is lost, or the value is damaged. Its keyring back, it reads again.
    void unreadableValueSaysWhy() {
        QFile::remove(PassPhraseFile());
        MemoryKeyring keyring;
        const QString sealed = EncryptText(QStringLiteral("пароль"));
        QVERIFY(!QFile::exists(PassPhraseFile()));
        keyring.silent = true;
        const Decrypted away = DecryptStored(sealed);
        keyring.silent = false;
        QCOMPARE(away.text, QString());
        QVERIFY2(away.problem.contains(QStringLiteral("хранилище паролей рабочего стола не "
                                                      "отвечает")),
                 qPrintable(away.problem));
        QCOMPARE(DecryptStored(sealed).text, QStringLiteral("пароль"));
        QCOMPARE(DecryptStored(sealed).problem, QString());

        keyring.secrets.clear();
        const Decrypted lost = DecryptStored(sealed);
        QCOMPARE(lost.text, QString());
        QVERIFY2(lost.problem.startsWith(QStringLiteral("ключ шифрования пароля утерян")),
                 qPrintable(lost.problem));
        QCOMPARE(DecryptStored(QStringLiteral("набран вручную")).problem,
                 QStringLiteral("сохраненное значение повреждено"));
        QCOMPARE(DecryptStored(QString()).problem, QString());
    }

    // A new pass phrase that could not be kept is not used, and nothing of it is left behind.
    void unkeptPassPhraseIsNotUsed() {
        QFile::remove(PassPhraseFile());
        kv::settings::SaveSetting(QStringLiteral("Settings"), QStringLiteral("Пароль"), QString());
        {
            // The store's file and any new file refuse to take bytes.
            const UnwritableStore unwritable;
            QCOMPARE(PassPhrase(), QString());
            QCOMPARE(EncryptText(QStringLiteral("пароль")), QString());
        }
        QVERIFY(!QFile::exists(PassPhraseFile()));
        QCOMPARE(StoredPhrase(), QString());
        // Writable again: a new phrase is made, kept and used.
        const QString sealed = EncryptText(QStringLiteral("пароль"));
        QVERIFY(!sealed.isEmpty());
        QCOMPARE(DecryptText(sealed), QStringLiteral("пароль"));
        QCOMPARE(FilePhrase().size(), kPassPhraseLength);
    }

    void programsCountRoundTrip() {
        kv::online::SetKeyIterationsForTests(programIterations_);
        const QString sealed = EncryptText(QStringLiteral("секрет"));
        QCOMPARE(DecryptText(sealed), QStringLiteral("секрет"));
        kv::online::SetKeyIterationsForTests(1000);
        QCOMPARE(DecryptText(sealed), QString());
    }
};

QTEST_GUILESS_MAIN(TestCrypto)
#include "test_crypto.moc"
