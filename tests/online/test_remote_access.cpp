// Remote access: the tool checked, downloaded when missing, and started; the reminders; the
// pages.

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

#include "core/app_state.h"
#include "core/setting_keys.h"
#include "online/online_seams.h"
#include "online/remote_access.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "testsupport.h"
#include "tiny_server.h"

using namespace kv::online;
using kv::messages::Answer;
using kv::messages::ScriptedAnswerer;
using kv::test::TinyServer;

namespace {

// The bytes served as the tool; rows set kRemoteToolSha256Key to their hash, so a download of
// these bytes passes the check.
const QByteArray kTool = "tool build";

// SHA-256 as lowercase hex, the form written into kRemoteToolSha256Key.
QString Sha(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Writes into kv::core::kSettingsSection, where the remote access code reads its addresses,
// checksum and reminder flag.
void Put(const char* key, const QString& value) {
    kv::settings::SaveSetting(kv::core::kSettingsSection, QString::fromUtf8(key), value);
}

// Returns empty bytes when the file cannot be opened, so a missing tool never compares equal to
// kTool.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Replaces the Online() hooks for starting a process, showing a status text and opening a page
// window with recorders, so no program or window is really opened.
class TestRemoteAccess : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    // Paths handed to StartDetached, one per start.
    QStringList started_;
    // Each status text set, in order.
    QStringList status_;
    // App().WebPageUrl at each call of the page window hook.
    QStringList pages_;

  private slots:
    // Qt Test runs init before each test function, so each starts with empty records, no tool file
    // at the path, and the reminder switched on by storing "False" for its off key.
    void init() {
        started_.clear();
        status_.clear();
        pages_.clear();
        Online().StartDetached = [this](const QString& p, const QStringList&, const QStringList&) {
            started_ << p;
            return true;
        };
        Online().SetStatus = [this](const QString& t) { status_ << t; };
        Online().OpenPageWindow = [this] {
            // The page hook checks that WebPageMode is set while the page is opened;
            // reminderTurnedOff then checks it is cleared afterwards.
            QVERIFY(kv::core::App().WebPageMode);
            pages_ << kv::core::App().WebPageUrl;
        };
        QFile::remove(RemoteToolPath());
        Put(kReminderOffKey, QStringLiteral("False"));
    }

    void folderName() {
        // A colon in the name becomes a blank in the folder's last segment.
        QVERIFY(RemoteToolFolder(QStringLiteral("Ква:рион")).endsWith(QStringLiteral("/Ква рион")));
    }

    // Each row gives the file at the tool path before the run, the configured checksum, the
    // answers in the order the questions come, the raw HTTP answer the server gives, whether the
    // tool is started, and how the first message begins.
    void tool_data() {
        QTest::addColumn<QByteArray>("present");  // the file at the path before; "" none
        QTest::addColumn<QString>("sha");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QByteArray>("served");  // "" nothing is asked of the server
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("firstMessage");
        // A file already at the path with the matching checksum is started; nothing is served, so
        // no download is made.
        QTest::newRow("present and checked: no question")
            << kTool << Sha(kTool) << QList<Answer>{Answer::Yes} << QByteArray() << true
            << "Сообщите нам";
        // With the tool missing, the answer No stops the run before any download or start.
        QTest::newRow("missing, No: nothing")
            << QByteArray() << Sha(kTool) << QList<Answer>{Answer::No} << QByteArray() << false
            << "К сожалению";
        // The first Yes downloads the tool and the second lets it start; the downloaded file must
        // then hold exactly kTool.
        QTest::newRow("missing, Yes: downloaded and started")
            << QByteArray() << Sha(kTool) << QList<Answer>{Answer::Yes, Answer::Yes}
            << TinyServer::answer(200, kTool) << true << "К сожалению";
        // A file whose checksum does not match is treated like a missing one and fetched anew.
        QTest::newRow("changed file is fetched anew")
            << QByteArray("tampered") << Sha(kTool) << QList<Answer>{Answer::Yes, Answer::Yes}
            << TinyServer::answer(200, kTool) << true << "К сожалению";
        // The configured hash belongs to other bytes, so the download fails the check, is removed
        // from the path, and the last message speaks of the checksum.
        QTest::newRow("wrong checksum: refused")
            << QByteArray() << Sha("other") << QList<Answer>{Answer::Yes}
            << TinyServer::answer(200, kTool) << false << "К сожалению";
        // The header promises 99 bytes but one arrives before the connection closes, so the
        // transfer is reported as incomplete in the second message.
        QTest::newRow("broken transfer")
            << QByteArray() << Sha(kTool) << QList<Answer>{Answer::Yes}
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99\r\nConnection: close\r\n\r\nx")
            << false << "К сожалению";
        // An empty checksum means no build for this system: no question is answered and the server
        // is asked nothing.
        QTest::newRow("no build for this system")
            << QByteArray() << QString() << QList<Answer>{} << QByteArray() << false
            << "Для этой системы программа удаленного доступа";
    }
    void tool() {
        QFETCH(QByteArray, present);
        QFETCH(QString, sha);
        QFETCH(QList<Answer>, answers);
        QFETCH(QByteArray, served);
        QFETCH(bool, started);
        QFETCH(QString, firstMessage);
        const QString path = RemoteToolPath();
        if (!present.isEmpty()) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(present);
        }
        // The server is given the row's one answer, or none when the row serves nothing.
        TinyServer server(served.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{served});
        Put(kRemoteToolUrlKey, server.url(QStringLiteral("/AnyDesk")));
        Put(kRemoteToolSha256Key, sha);
        ScriptedAnswerer answerer;
        for (Answer a : answers)
            answerer.answer(a);
        RunRemoteAccess(QStringLiteral("mnuAnyDesk"));
        server.wait();
        // A started tool is started once, from the tool path, with one status text.
        QCOMPARE(started_, started ? QStringList{path} : QStringList());
        QCOMPARE(status_, started ? QStringList{QStringLiteral("Запуск программы удаленного "
                                                               "доступа...")}
                                  : QStringList());
        // Every row shows at least one message; its beginning tells which case the run took.
        QVERIFY(!answerer.messages().isEmpty());
        QVERIFY2(answerer.messages()[0].text.startsWith(firstMessage),
                 qPrintable(answerer.messages()[0].text));
        if (started) QCOMPARE(ReadFile(path), kTool);
        // The checksum and broken transfer rows have their own checks, chosen by data tag.
        if (QByteArray(QTest::currentDataTag()) == "wrong checksum: refused") {
            QVERIFY(!QFileInfo::exists(path));
            QVERIFY(answerer.messages().last().text.contains(QStringLiteral("контрольной суммы")));
        }
        if (QByteArray(QTest::currentDataTag()) == "broken transfer") {
            QCOMPARE(answerer.messages().size(), 2);
            QCOMPARE(answerer.messages().last().text,
                     QStringLiteral("Программа удаленного доступа AnyDesk не загружена: загрузка "
                                    "прервалась, файл получен не полностью. Повторите попытку "
                                    "позже или обратитесь в техническую поддержку."));
        }
    }

    // A download that gives no tool says why, after her Yes; nothing is left at the path and
    // nothing is started.
    void downloadFailureSaysWhy_data() {
        QTest::addColumn<QString>("url");  // "" the tiny server's
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<QString>("reason");  // the words after "не загружена: "
        // A plain http address is refused by its scheme alone; no server is involved.
        QTest::newRow("address not https")
            << "http://tool.example/AnyDesk" << QByteArray()
            << "адрес загрузки http://tool.example/AnyDesk не защищен (нужен адрес, "
               "начинающийся с https://).";
        // The status code of the refusal appears in the message.
        QTest::newRow("refused") << QString() << TinyServer::answer(404, "нет", "Not Found")
                                 << "сервер отказал в загрузке (код ответа 404).";
        // An empty answer holds the connection without a word.
        QTest::newRow("timed out") << QString() << QByteArray("")
                                   << "сервер не ответил за 1 с. Проверьте подключение к "
                                      "Интернету.";
        // Port 1 on the loopback address has nothing listening, so the connection fails.
        QTest::newRow("no server") << "http://127.0.0.1:1/AnyDesk" << QByteArray()
                                   << "не удалось подключиться к серверу. Проверьте подключение "
                                      "к Интернету.";
        // "https" marks this row; the test replaces it with the address of a TLS server it starts
        // itself.
        QTest::newRow("self-signed certificate")
            << "https" << QByteArray()
            << "сервер не подтвердил свою подлинность: его сертификат не прошел проверку.";
    }
    void downloadFailureSaysWhy() {
        QFETCH(QString, url);
        QFETCH(QByteArray, served);
        QFETCH(QString, reason);
        // A server of its own making on this machine: its certificate is signed by itself.
        QProcess tls;
        if (url == u"https") {
            const QString key = env_.path(QStringLiteral("key.pem"));
            const QString certificate = env_.path(QStringLiteral("cert.pem"));
            QCOMPARE(
                QProcess::execute(QStringLiteral("openssl"),
                                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                                   "-subj", "/CN=127.0.0.1", "-keyout", key, "-out", certificate}),
                0);
            const quint16 port =
                TinyServer(QList<QByteArray>{}).port();  // free again once its server is gone
            // Serves TLS on the freed port with that certificate.
            tls.start(QStringLiteral("openssl"),
                      {"s_server", "-quiet", "-www", "-accept", QString::number(port), "-key", key,
                       "-cert", certificate});
            QVERIFY(tls.waitForStarted());
            url = QStringLiteral("https://127.0.0.1:%1/AnyDesk").arg(port);
            // Waits until the port accepts connections, so the download does not start before
            // openssl listens.
            QTRY_VERIFY(TinyServer::accepts(port));
        }
        // Stops openssl on every exit from the function, including a failed check that returns
        // early.
        const auto stop = qScopeGuard([&] {
            tls.kill();
            tls.waitForFinished();
        });
        // An empty row address means the tiny server answers with the row's bytes; otherwise it is
        // given nothing to serve.
        const bool serves = url.isEmpty();
        TinyServer server(serves ? QList<QByteArray>{served} : QList<QByteArray>{});
        ScriptedAnswerer answerer;
        // The one Yes answers the download question; the second message is the failure.
        answerer.answer(Answer::Yes);
        // A second is the wait the "timed out" row counts on; the handshake with a server of
        // its own certificate may take longer than that on a loaded machine.
        RunRemoteTool(RemoteToolPath(), serves ? server.url(QStringLiteral("/AnyDesk")) : url,
                      Sha(kTool), url.startsWith(u"https") ? 30 : 1);
        server.wait();
        // A failed download starts nothing, leaves no file at the path, and shows exactly two
        // messages.
        QVERIFY(started_.isEmpty());
        QVERIFY(!QFileInfo::exists(RemoteToolPath()));
        QCOMPARE(answerer.messages().size(), 2);
        QCOMPARE(answerer.messages()[1].text,
                 QStringLiteral("Программа удаленного доступа AnyDesk не загружена: ") + reason +
                     QStringLiteral(" Повторите попытку позже или обратитесь в техническую "
                                    "поддержку."));
        // Failures are shown with the exclamation icon.
        QCOMPARE(answerer.messages()[1].icon, kv::messages::Icon::Exclamation);
    }

    // The first call asks whether to show its message again; the answer No turns the reminder off.
    // Both mnuAA calls then open the tool's site, and mnuSpravUD opens the instructions page.
    void reminderTurnedOff() {
        Put(kRemoteSiteUrlKey, QStringLiteral("https://tool.example/ru/"));
        Put(kRemoteInstructionsUrlKey,
            QStringLiteral("https://maker.example/journal/instructions/313854"));
        ScriptedAnswerer answerer;
        answerer.answer(Answer::No);  // "Показывать это сообщение в дальнейшем?"
        RunRemoteAccess(QStringLiteral("mnuAA"));
        RunRemoteAccess(QStringLiteral("mnuAA"));
        RunRemoteAccess(QStringLiteral("mnuSpravUD"));
        // One message across three calls shows that the reminder stays off once turned off.
        QCOMPARE(answerer.messages().size(), 1);
        QVERIFY(answerer.messages()[0].text.startsWith(QStringLiteral("Скачайте с официального")));
        QCOMPARE(pages_, (QStringList{
                             QStringLiteral("https://tool.example/ru/"),
                             QStringLiteral("https://tool.example/ru/"),
                             QStringLiteral("https://maker.example/journal/instructions/313854")}));
        // WebPageMode is set only while a page opens and is off again afterwards.
        QVERIFY(!kv::core::App().WebPageMode);
        // No status text is left behind by a page window that stays open.
        QVERIFY(status_.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRemoteAccess)
#include "test_remote_access.moc"
