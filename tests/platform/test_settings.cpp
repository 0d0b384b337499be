/*
 * Checks the settings functions against a store file that the test environment puts in the test's
 * own folder: values are written with SaveSetting or SaveBoolSetting and read back through
 * GetSetting, GetBoolSetting, the object OpenStore returns, or the file on disk. Every slot and
 * data row shares that one store, so a key one test writes stays there for the tests after it.
 * Tests that depend on a key being absent delete it first.
 */
#include <sys/stat.h>

#include <QFile>
#include <QtTest>

#include "platform/settings.h"
#include "testsupport.h"

using namespace kv::settings;

class TestSettings : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;

  private slots:
    // Each row holds a value that a settings format could reinterpret instead of keeping as text,
    // such as a number with leading zeros, a comma list, an @Variant prefix, a Boolean word,
    // blanks at the ends, or quotes, a backslash and a line break. Every one must come back as the
    // exact same string.
    void roundTrip_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("cyrillic key and value") << "Settings"
                                                << "Логин"
                                                << "Иванова Мария";
        QTest::newRow("leading zeros stay text") << "Settings"
                                                 << "МПТаймаутСайт"
                                                 << "0099";
        QTest::newRow("register key") << "User"
                                      << "DTP19_1"
                                      << "01.09.2024";
        QTest::newRow("empty value") << "User"
                                     << "Passw"
                                     << "";
        QTest::newRow("comma") << "User"
                               << "optt"
                               << "1,0, 1";
        QTest::newRow("encrypted form") << "Settings"
                                        << "Пароль"
                                        << "q+/Zx9==";
        QTest::newRow("blanks kept") << "User"
                                     << "DB"
                                     << "  /mnt/share/zolk.mdb ";
        QTest::newRow("quotes, backslash, line break") << "User"
                                                       << "DB"
                                                       << "C:\\a \"b\"\nc";
        QTest::newRow("looks like a variant") << "User"
                                              << "NCH"
                                              << "@Variant(1)";
        QTest::newRow("looks like a Boolean") << "User"
                                              << "IsOurHelp"
                                              << "true";
    }
    void roundTrip() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        SaveSetting(section, key, value);
        // The default "missing" is a value no row stores, so a key that was lost can't pass for
        // the row whose stored value is empty.
        QCOMPARE(GetSetting(section, key, QStringLiteral("missing")), value);
        DeleteSetting(section, key);
        // After a delete the key must read as absent again, not as an empty value.
        QCOMPARE(GetSetting(section, key, QStringLiteral("missing")), QStringLiteral("missing"));
    }

    void missingKeyGivesDefault() {
        QCOMPARE(GetSetting("User", "NoSuchKey", "-1"), QStringLiteral("-1"));
        // With no default given, a missing key reads as an empty string.
        QCOMPARE(GetSetting("NoSuchSection", "DB"), QString());
        DeleteSetting("User", "NoSuchKey");  // no error
        // The same key in the other section is another value.
        SaveSetting("User", "Tool0", "1");
        // Sections keep their keys apart: a value saved under "User" gives nothing when read under
        // "Settings".
        QCOMPARE(GetSetting("Settings", "Tool0", "none"), QStringLiteral("none"));
    }

    // The store this one replaces finds names without regard to case; one value per name.
    void namesIgnoreLetterCase() {
        SaveSetting("User", "MainLeft", "100");
        QCOMPARE(GetSetting("user", "MAINLEFT"), QStringLiteral("100"));
        SaveSetting("USER", "mainleft", "200");
        QCOMPARE(GetSetting("User", "MainLeft"), QStringLiteral("200"));
        SaveSetting("Settings", "Логин", "a");
        SaveSetting("Settings", "ЛОГИН", "b");
        QCOMPARE(GetSetting("Settings", "логин"), QStringLiteral("b"));
        // Reads the raw store, not GetSetting, so the test shows that names differing only in case
        // end up as one stored key and one group, not just that lookups ignore case.
        const auto store = OpenStore();
        store->beginGroup("User");
        QCOMPARE(store->childKeys().filter("mainleft", Qt::CaseInsensitive).size(), 1);
        store->endGroup();
        QCOMPARE(store->childGroups().filter("user", Qt::CaseInsensitive).size(), 1);
        DeleteSetting("user", "MAINLEFT");
        QCOMPARE(GetSetting("User", "MainLeft", "gone"), QStringLiteral("gone"));
    }

    void boolReading_data() {
        QTest::addColumn<QString>("stored");
        // Both the "-1" and "0" rows check numbers: -1 reads as true and 0 as false. Text that is
        // neither a Boolean nor a number gives no value, and so does an empty string.
        QTest::addColumn<int>("expected");  // 1 true, 0 false, -1 no value
        QTest::newRow("True") << "True" << 1;
        QTest::newRow("true") << "true" << 1;
        QTest::newRow("FALSE") << "FALSE" << 0;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("-1") << "-1" << 1;
        QTest::newRow("abc") << "abc" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void boolReading() {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        SaveSetting("Settings", "УдаленДоступСооб", stored);
        const std::optional<bool> value = GetBoolSetting("Settings", "УдаленДоступСооб");
        // GetBoolSetting returns an optional, which is turned into 1, 0 or -1 here so it can be
        // compared with the expected column.
        QCOMPARE(value.has_value() ? int(*value) : -1, expected);
    }

    void boolWritingAndMissing() {
        // The key is deleted first so that the missing-value check doesn't depend on an earlier
        // slot or run.
        DeleteSetting("Settings", "Flag");
        QVERIFY(!GetBoolSetting("Settings", "Flag").has_value());
        SaveBoolSetting("Settings", "Flag", true);
        // The stored text is capitalised, "True" and "False", not the lowercase form that
        // boolReading also accepts.
        QCOMPARE(GetSetting("Settings", "Flag"), QStringLiteral("True"));
        QCOMPARE(GetBoolSetting("Settings", "Flag"), std::optional<bool>(true));
        SaveBoolSetting("Settings", "Flag", false);
        QCOMPARE(GetSetting("Settings", "Flag"), QStringLiteral("False"));
        QCOMPARE(GetBoolSetting("Settings", "Flag"), std::optional<bool>(false));
    }

    // Tests must never reach the user's own settings: the file lies in the test's folder and
    // really holds what was written.
    void storeLivesInTestFolder() {
        SaveSetting("User", "DB", "/tmp/x.mdb");
        const QString file = OpenStore()->fileName();
        // The prefix ends in a slash, so a sibling folder whose name only starts with "settings"
        // does not pass.
        QVERIFY2(file.startsWith(env_.path("settings") + '/'), qPrintable(file));
        QVERIFY(file.endsWith('/' + QCoreApplication::applicationName() + ".conf"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        QVERIFY(content.contains("[User]"));
        QVERIFY(content.contains("/tmp/x.mdb"));
    }

    // The store holds secrets: after a write only its owner may read it, whatever the file was.
    void storeFileIsOwnerOnly_data() {
        QTest::addColumn<int>("before");  // -1: no file yet
        QTest::addColumn<int>("after");
        QTest::newRow("new file") << -1 << 0600;
        QTest::newRow("readable by all") << 0644 << 0600;
        QTest::newRow("writable by the group") << 0664 << 0600;
    }
    void storeFileIsOwnerOnly() {
        QFETCH(int, before);
        QFETCH(int, after);
        // The path is taken before the file is removed or its mode changed, so the same name can
        // be checked with stat after the write creates the file again.
        const QByteArray file = QFile::encodeName(OpenStore()->fileName());
        if (before < 0) {
            QFile::remove(QFile::decodeName(file));
        } else {
            QVERIFY(::chmod(file.constData(), mode_t(before)) == 0);
        }
        SaveSetting("Settings", "Секрет", "значение");
        struct stat st {};
        QVERIFY(::stat(file.constData(), &st) == 0);
        // Only the permission bits are compared. The mask drops the file-type bits of st_mode.
        QCOMPARE(int(st.st_mode & 0777), after);
        ::chmod(file.constData(), 0600);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
