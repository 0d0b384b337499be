// The program update against a local HTTP server: the permission request, the updater's check
// and download, the account question, and the update information.

#include <QCryptographicHash>
#include <QFile>
#include <QUrlQuery>
#include <QtTest>

#include "core/app_state.h"
#include "core/manual.h"
#include "core/setting_keys.h"
#include "online/crypto.h"
#include "online/online_seams.h"
#include "online/update.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "testsupport.h"
#include "tiny_server.h"

using namespace kv::online;
using kv::messages::Answer;
using kv::messages::ScriptedAnswerer;
using kv::test::TinyServer;

namespace {

// The common start of the messages for a refused or failed permission request; rows with a reason
// add a "Сообщение:" line after it.
const QString kCheck =
    QStringLiteral("Не удалось обновить программу! Проверьте интернет-подключение.");

// Writes a setting under the main section; the key is read as UTF-8 because the keys are Cyrillic.
void Put(const char* key, const QString& value) {
    kv::settings::SaveSetting(kv::core::kSettingsSection, QString::fromUtf8(key), value);
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing or unreadable file reads as empty, so a deleted updater matches no expected content.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The raw answer with "@" in its body replaced by `base` and its length set again.
QByteArray Rebase(const QByteArray& raw, const QByteArray& base) {
    // Only the body is rewritten, and the Content-Length header is then set to the new size so the
    // client reads the whole body. Example: body "Y|h|@/u" (7 bytes) with a 21-character base
    // becomes 7 − 1 + 21 = 27 bytes. An answer with no @ after the header end, such as the empty
    // time-out answer, comes back untouched.
    const qsizetype cut = raw.indexOf("\r\n\r\n");
    if (cut < 0 || !raw.mid(cut).contains('@')) return raw;
    QByteArray body = raw.mid(cut + 4);
    body.replace('@', base);
    // The Latin-1 round trip keeps the header bytes as they were.
    QString head = QString::fromLatin1(raw.left(cut));
    head.replace(QRegularExpression(QStringLiteral("Content-Length: \\d+")),
                 QStringLiteral("Content-Length: %1").arg(body.size()));
    return head.toLatin1() + "\r\n\r\n" + body;
}

// Hex SHA-256, the checksum form this test's permission answers carry for the updater.
QByteArray Sha(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// One recorded StartDetached call: program, arguments and environment entries.
struct Started {
    QString program;
    QStringList arguments;
    QStringList environment;
};

}  // namespace

class TestUpdate : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    // Filled by the hooks init() installs and cleared before every test.
    QList<Started> started_;
    QStringList status_;
    // Counts how often the account window is opened.
    int accountWindows_ = 0;

    QString updater() const { return kv::files::ProgramFile(QStringLiteral("Update.exe")); }

  private slots:
    // Each key is a tenth of a second's work at the program's count.
    void initTestCase() { kv::online::SetKeyIterationsForTests(1000); }

    // QtTest runs init() before each test function. Launching the updater, the status line and the
    // account window are replaced by recorders, and the account, time-out and updater file are
    // reset to known values. The password holds a quote and a blank to show it survives encoding.
    void init() {
        started_.clear();
        status_.clear();
        accountWindows_ = 0;
        Online().StartDetached = [this](const QString& p, const QStringList& a,
                                        const QStringList& e) {
            started_ << Started{p, a, e};
            return true;
        };
        Online().SetStatus = [this](const QString& t) { status_ << t; };
        Online().OpenAccountWindow = [this] { ++accountWindows_; };
        Put("Логин", QStringLiteral("nurse"));
        Put("Пароль", EncryptText(QStringLiteral("pa\"ss word")));
        Put("МПТаймаутСайт", QStringLiteral("5"));
        QFile::remove(updater());
        WriteFile(updater(), "old updater");
    }

    // ---- Answers and settings as values --------------------------------------------------
    void refusalText_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("permitted");
        QTest::addColumn<QString>("text");
        const QString address = QStringLiteral("https://u.example/webservices/update/");
        QTest::newRow("Y") << "Y" << true << "";
        QTest::newRow("y") << "y" << true << "";
        // Only an exact Y, in either case, permits; with a trailing blank the answer becomes a
        // refusal quoted in full.
        QTest::newRow("Y and a blank")
            << "Y " << false << kCheck + QStringLiteral("\r\nСообщение: Y ");
        QTest::newRow("empty") << "" << false << kCheck;
        // The library's own connection text after N| is dropped, leaving an empty reason.
        QTest::newRow("library text only")
            << QStringLiteral("N|Ошибка запроса о возможности отправки пакета на сервере ") +
                   address + QStringLiteral(". Проверьте интернет-подключение.")
            << false << kCheck + QStringLiteral("\r\nСообщение: ");
        // Only the first line of the reason is shown.
        QTest::newRow("library text with reason")
            << QStringLiteral("N|Нет подписки\r\nОтправка невозможна.") << false
            << kCheck + QStringLiteral("\r\nСообщение: Нет подписки");
    }
    void refusalText() {
        QFETCH(QString, answer);
        QFETCH(bool, permitted);
        QFETCH(QString, text);
        // ok starts as the opposite of the expected value, so the test shows that
        // UpdateRefusalText sets it.
        bool ok = !permitted;
        QCOMPARE(
            UpdateRefusalText(answer, QStringLiteral("https://u.example/webservices/update/"), &ok),
            text);
        QCOMPARE(ok, permitted);
    }

    // A missing, non-numeric or zero setting falls back to 150 seconds; a fraction rounds, 12.6 to
    // 13.
    void timeout_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("seconds");
        QTest::newRow("missing") << QString() << 150;
        QTest::newRow("no number") << "abc" << 150;
        QTest::newRow("zero") << "0" << 150;
        QTest::newRow("20") << "20" << 20;
        QTest::newRow("12.6") << "12.6" << 13;
    }
    void timeout() {
        QFETCH(QString, stored);
        QFETCH(int, seconds);
        // A null string deletes the key rather than storing an empty value.
        if (stored.isNull())
            kv::settings::DeleteSetting(kv::core::kSettingsSection,
                                        QStringLiteral("МПТаймаутСайт"));
        else
            Put("МПТаймаутСайт", stored);
        QCOMPARE(UpdateTimeout(), seconds);
    }

    // The running version is 6.1.10 (see updateInfo()). The text is cut just before the tag in
    // front of the running version's entry and wrapped in HTML and body tags. When that entry
    // opens the text, nothing is cut.
    void updateInfo_data() {
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no running version: whole")
            << "6.2.1 новое<br>6.2.0"
            << "<HTML><body>6.2.1 новое<br>6.2.0</body></HTML>";
        QTest::newRow("cut at a long tag") << "6.2.0 новое<br />6.1.10 старое<br />6.1.9"
                                           << "<HTML><body>6.2.0 новое</body></HTML>";
        // Every newer entry stays, whatever the length of the tag before the running version.
        QTest::newRow("short tag right before: newer entries kept")
            << "6.3 a<br>6.2 b<br>6.1.10"
            << "<HTML><body>6.3 a<br>6.2 b</body></HTML>";
        QTest::newRow("short tag right before, one newer entry")
            << "6.2 b<br>6.1.10"
            << "<HTML><body>6.2 b</body></HTML>";
        QTest::newRow("running version first: nothing newer, nothing cut")
            << "6.1.10 a<br>6.1.9 b"
            << "<HTML><body>6.1.10 a<br>6.1.9 b</body></HTML>";
        // The running version is a whole token: 6.1.100 and 16.1.10 are other versions.
        QTest::newRow("a longer version is not the running one")
            << "6.1.100 новое<br>16.1.10 x<br>6.1.10.2 y<br>Версия 6.1.10. Старое<br>6.1.9"
            << "<HTML><body>6.1.100 новое<br>16.1.10 x<br>6.1.10.2 y</body></HTML>";
        QTest::newRow("only longer versions: whole")
            << "6.1.100 a<br>6.1.101 b"
            << "<HTML><body>6.1.100 a<br>6.1.101 b</body></HTML>";
        // Entities become characters, a link keeps only its text, and the closing "Смотреть все
        // изменения >>" is dropped.
        QTest::newRow("entities and links")
            << "&lt;b&gt;6.2&lt;/b&gt; <a href=\"x\">подробно</a> &amp; Смотреть все изменения >>"
            << "<HTML><body><b>6.2</b> подробно & </body></HTML>";
        // Entities are decoded once: an escaped "&lt;" stays text and makes no tag.
        QTest::newRow("escaped entity decoded once")
            << "a &amp;lt;b&amp;gt; &amp;amp; b"
            << "<HTML><body>a &lt;b&gt; &amp; b</body></HTML>";
        QTest::newRow("unterminated link ends") << "начало <a href=x>текст"
                                                << "<HTML><body>начало текст</body></HTML>";
        // A tag left open loses only its "<a": the text after it stays.
        QTest::newRow("link without closing bracket") << "начало <a href"
                                                      << "<HTML><body>начало  href</body></HTML>";
        // Only the open "<a" is removed, so the tags that follow it stay intact.
        QTest::newRow("open tag before other tags")
            << "начало <a href=x 6.2 новое<br>6.1.11 <b>важно</b>"
            << "<HTML><body>начало  href=x 6.2 новое<br>6.1.11 <b>важно</b></body></HTML>";
    }
    void updateInfo() {
        QFETCH(QString, info);
        QFETCH(QString, shown);
        QCOMPARE(PrepareUpdateInfo(info, QStringLiteral("6.1.10")), shown);
    }

    // ---- The request ---------------------------------------------------------------------
    void request_data() {
        // Each row lists raw HTTP answers in the order the rows use them: the permission answer,
        // then the answer naming the updater, then the download if there is one.
        QTest::addColumn<QList<QByteArray>>("answers");
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QByteArray>("updaterAfter");
        QTest::addColumn<QString>("message");  // the start of the one message shown; "" none
        QTest::addColumn<QString>("status");
        const QByteArray fresh = "fresh updater";
        // Builds the answer naming the updater: Y, its hex SHA-256, and the address to fetch it
        // from. "-" means no download, and the installed updater must then already have that
        // checksum.
        auto permitFor = [](const QByteArray& sha, const QString& url) {
            return TinyServer::answer(200, "Y|" + sha + '|' + url.toUtf8());
        };
        // The download's address is filled in by the test (the server's port is not known yet).
        QTest::newRow("permitted, updater as named")
            << QList<QByteArray>{TinyServer::answer(200, "Y"),
                                 permitFor(Sha("old updater"), QStringLiteral("-"))}
            << false << true << QByteArray("old updater") << ""
            << "";
        QTest::newRow("permitted, fresh updater downloaded")
            << QList<QByteArray>{TinyServer::answer(200, "y"),
                                 permitFor(Sha(fresh), QStringLiteral("@/u")),
                                 TinyServer::answer(200, fresh)}
            << false << true << fresh << ""
            << "";
        // The downloaded bytes do not match the named checksum, so the installed updater stays and
        // nothing starts.
        QTest::newRow("download with a wrong checksum")
            << QList<QByteArray>{TinyServer::answer(200, "Y"),
                                 permitFor(Sha("something else"), QStringLiteral("@/u")),
                                 TinyServer::answer(200, fresh)}
            << false << false << QByteArray("old updater")
            << "Не удалось обновить программу!\r\nЗагруженная программа обновления не прошла"
            << "Обновление не выполнено.";
        // Promises 999 bytes but sends 5 and closes, so the download arrives incomplete.
        QTest::newRow("broken download")
            << QList<QByteArray>{TinyServer::answer(200, "Y"),
                                 permitFor(Sha(fresh), QStringLiteral("@/u")),
                                 QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 999\r\n"
                                            "Connection: close\r\n\r\nfresh")}
            << false << false << QByteArray("old updater")
            << "Не удалось обновить программу!\r\nНе удалось загрузить программу обновления: "
               "загрузка прервалась, файл получен не полностью."
            << "Обновление не выполнено.";
        QTest::newRow("service names no updater")
            << QList<QByteArray>{TinyServer::answer(200, "Y"), TinyServer::answer(200, "N")}
            << false << false << QByteArray("old updater")
            << "Не удалось обновить программу!\r\nСлужба обновлений не назвала"
            << "Обновление не выполнено.";
        QTest::newRow("refused") << QList<QByteArray>{TinyServer::answer(200, "N|Нет подписки")}
                                 << false << false << QByteArray("old updater")
                                 << kCheck + "\r\nСообщение: Нет подписки"
                                 << "Обновление не выполнено.";
        // An empty answer; request() sets a one-second time-out for this row only.
        QTest::newRow("time-out")
            << QList<QByteArray>{QByteArray()} << false << false << QByteArray("old updater")
            << "Не удалось обновить программу!\r\nОшибка соединения с сервером "
            << "Обновление невозможно.";
        QTest::newRow("server error")
            << QList<QByteArray>{TinyServer::answer(500, "oops", "Error")} << false << false
            << QByteArray("old updater")
            << "Не удалось обновить программу!\r\nНепредвиденная ошибка в модуле соединения с "
               "сервером. Ошибка: 500"
            << "Обновление невозможно.";
        // Nothing listens on port 1, so after the common checks request() returns before looking
        // at recorded requests.
        QTest::newRow("unreachable")
            << QList<QByteArray>{} << true << false << QByteArray("old updater")
            << "Не удалось обновить программу!\r\nОшибка соединения с сервером "
            << "Обновление невозможно.";
    }
    void request() {
        QFETCH(QList<QByteArray>, answers);
        QFETCH(bool, unreachable);
        QFETCH(bool, started);
        QFETCH(QByteArray, updaterAfter);
        QFETCH(QString, message);
        QFETCH(QString, status);
        // Chosen by the row's name, so only the time-out row waits 1 second instead of the 5 set
        // in init().
        if (QByteArray(QTest::currentDataTag()) == "time-out") Put("МПТаймаутСайт", "1");
        // "@" in an answer's body stands for the server's own address.
        TinyServer live([&](const QString& base) {
            QList<QByteArray> served;
            for (const QByteArray& raw : answers)
                served << Rebase(raw, base.toUtf8());
            return served;
        });
        kv::settings::SaveSetting(
            kv::core::kUpdateServiceSection, QString::fromUtf8(kv::core::kUpdateServiceKey),
            unreachable ? QStringLiteral("http://127.0.0.1:1/webservices/update/")
                        : live.url(QStringLiteral("/webservices/update/")));
        ScriptedAnswerer answerer;
        RunProgramUpdate();
        // Waits for the server to finish before its recorded requests are read.
        live.wait();

        QCOMPARE(started_.size(), started ? 1 : 0);
        QCOMPARE(ReadFile(updater()), updaterAfter);
        if (message.isEmpty()) {
            QVERIFY(answerer.messages().isEmpty());
        } else {
            QCOMPARE(answerer.messages().size(), 1);
            QVERIFY2(answerer.messages()[0].text.startsWith(message),
                     qPrintable(answerer.messages()[0].text));
        }
        // At most one status line is expected.
        QCOMPARE(status_, status.isEmpty() ? QStringList() : QStringList{status});
        if (unreachable) return;
        // The account goes in the body of a POST, never in the address.
        const QStringList lines = live.requestLines();
        // The request line must be a POST to the service path with no query; the account travels
        // in the body.
        QVERIFY(lines.value(0).startsWith(QLatin1String("POST /webservices/update/ ")));
        const QUrlQuery first(QString::fromUtf8(live.requestBodies().value(0)));
        QCOMPARE(first.queryItemValue(QStringLiteral("mode")), QStringLiteral("isPermit"));
        QCOMPARE(first.queryItemValue(QStringLiteral("login")), QStringLiteral("nurse"));
        // FullyDecoded turns the percent-encoded quote and blank back into those of the stored
        // password.
        QCOMPARE(first.queryItemValue(QStringLiteral("passw"), QUrl::FullyDecoded),
                 QStringLiteral("pa\"ss word"));
        QVERIFY(!lines.value(0).contains(QLatin1String("nurse")));
        if (!started) return;
        const Started& s = started_[0];
        QCOMPARE(s.program, updater());
        // Five arguments, with the password's slot left empty; the password reaches the updater
        // only through its environment, and it must not appear in the log.
        QCOMPARE(s.arguments.size(), 5);
        QCOMPARE(s.arguments[0], QStringLiteral("Кварион"));
        QCOMPARE(s.arguments[2], QStringLiteral("nurse"));
        QVERIFY(s.arguments[3].isEmpty());  // no password on a command line
        QCOMPARE(s.environment, QStringList{QStringLiteral("KVARION_UPDATE_PASSWORD=pa\"ss word")});
        QVERIFY(
            !QString::fromUtf8(ReadFile(kv::test::LogPath())).contains(QLatin1String("pa\"ss")));
    }

    // A stored password that cannot be read is said so, and nothing is sent in its place: an
    // empty password would come back as the service's refusal, blamed on the connection.
    void unreadablePasswordSendsNothing() {
        // A value that is not an encrypted password, so reading it fails.
        Put("Пароль", QStringLiteral("not a stored password"));
        TinyServer live([](const QString&) { return QList<QByteArray>{}; });
        kv::settings::SaveSetting(kv::core::kUpdateServiceSection,
                                  QString::fromUtf8(kv::core::kUpdateServiceKey),
                                  live.url(QStringLiteral("/webservices/update/")));
        ScriptedAnswerer answerer;
        RunProgramUpdate();
        QCOMPARE(answerer.messages().size(), 1);
        QVERIFY2(answerer.messages()[0].text.contains(
                     QStringLiteral("Сохраненный пароль не удается прочитать")),
                 qPrintable(answerer.messages()[0].text));
        // No request reaches the server at all.
        QVERIFY(live.requestLines().isEmpty());
        QVERIFY(started_.isEmpty());
        QCOMPARE(status_, QStringList{QStringLiteral("Обновление не выполнено.")});
    }

    // With Update.exe gone, the update stops before the account question, so the account window
    // never opens.
    void missingUpdaterAsksNothing() {
        QFile::remove(updater());
        ScriptedAnswerer answerer;
        RunProgramUpdate();
        QCOMPARE(answerer.messages().size(), 1);
        QVERIFY(answerer.messages()[0].text.contains(QStringLiteral("не найден файл Update.exe")));
        QCOMPARE(status_, QStringList{QStringLiteral("Обновление невозможно.")});
        QCOMPARE(accountWindows_, 0);
    }

    // `questions` counts the messages shown. Each Yes opens the account window once and the
    // question is asked again, so windows = questions − 1. In the third row, Yes, Yes, No gives
    // three questions and two windows.
    void accountDeclined_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<int>("questions");
        QTest::newRow("no login, No") << "" << QList<Answer>{Answer::No} << 1;
        QTest::newRow("login without password, No") << "nurse" << QList<Answer>{Answer::No} << 1;
        QTest::newRow("Yes with nothing entered, then No")
            << "" << QList<Answer>{Answer::Yes, Answer::Yes, Answer::No} << 3;
    }
    void accountDeclined() {
        QFETCH(QString, login);
        QFETCH(QList<Answer>, answers);
        QFETCH(int, questions);
        Put("Логин", login);
        // An empty password leaves the account incomplete in every row.
        Put("Пароль", QString());
        ScriptedAnswerer answerer;
        for (Answer a : answers)
            answerer.answer(a);
        RunProgramUpdate();
        QCOMPARE(answerer.messages().size(), questions);
        QCOMPARE(accountWindows_, questions - 1);
        QCOMPARE(status_, QStringList{QStringLiteral("Отменено пользователем.")});
        QVERIFY(started_.isEmpty());
    }

    // ApplyPendingUpdaterUpdate moves WinSys/Update.exe over the updater and removes the folder;
    // with no folder it leaves the updater as it is.
    void pendingUpdater() {
        const QString folder = kv::files::ProgramFile(QStringLiteral("WinSys"));
        // Without the folder nothing changes.
        ApplyPendingUpdaterUpdate();
        QCOMPARE(ReadFile(updater()), QByteArray("old updater"));
        QDir().mkpath(folder);
        WriteFile(folder + QStringLiteral("/Update.exe"), "newer updater");
        ApplyPendingUpdaterUpdate();
        QCOMPARE(ReadFile(updater()), QByteArray("newer updater"));
        QVERIFY(!QFileInfo::exists(folder));
    }
};

QTEST_GUILESS_MAIN(TestUpdate)
#include "test_update.moc"
