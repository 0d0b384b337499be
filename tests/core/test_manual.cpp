// The manual, the assistant page and the download helper, against a local HTTP server.

#include <QDir>
#include <QFile>
#include <QtTest>

#include "core/app_state.h"
#include "core/desktop.h"
#include "core/manual.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "testsupport.h"
#include "tiny_server.h"

using namespace kv::core;
using kv::messages::Icon;
using kv::messages::ScriptedAnswerer;
using kv::test::TinyServer;

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so an absent file and an
// empty one compare alike in the checks below.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY inside this helper records a failure and returns only from the helper, so the caller's
// following checks still run and show the mismatch.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// init deletes the "logger" file before each test, so this count covers only what the current test
// or row wrote.
int LogCount(const QString& text) {
    return QString::fromUtf8(ReadFile(kv::files::ProgramFile(QStringLiteral("logger"))))
        .count(text);
}

}  // namespace

class TestManual : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    // Collects every URL handed to the recording opener, so tests can check what would have been
    // launched without starting anything.
    QList<QUrl> opened_;

  private slots:
    // Runs before every test function and every data row, so each row starts with an empty list, a
    // recording opener, no log file and no update-service address.
    void init() {
        opened_.clear();
        // Records the URL and reports success; tests that need a failing opener install their own
        // in its place.
        SetUrlOpener([this](const QUrl& url) {
            opened_ << url;
            return true;
        });
        // Deleting the service key means only manualAnswers, which saves its own address, reaches
        // the server; manualWithoutService depends on the key being gone.
        QFile::remove(kv::files::ProgramFile(QStringLiteral("logger")));
        kv::settings::DeleteSetting(QStringLiteral("Settings"),
                                    QString::fromUtf8(kUpdateServiceKey));
    }
    // Passing nullptr drops the recording opener; desktopOpenerWaitsForTheLauncher relies on this
    // to reach the desktop's own opener.
    void cleanup() { SetUrlOpener(nullptr); }

    // ---- DownloadFile ---------------------------------------------------------------------
    void downloadFile_data() {
        // raw is the exact byte stream the server sends, oldFile whether a file holding "old"
        // already stands at the target, result the expected return value, content what the target
        // holds afterwards (empty when no file exists).
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("oldFile");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QByteArray>("content");
        // The body has a zero byte at index 2, so the explicit length 7 is needed; without it the
        // array would stop at "MZ" and binary data would not be tested.
        const QByteArray body("MZ\x00\x01tool", 7);
        QTest::newRow("200 writes the body")
            << TinyServer::answer(200, body) << false << true << body;
        QTest::newRow("200 replaces an old file")
            << TinyServer::answer(200, body) << true << true << body;
        QTest::newRow("404 writes nothing")
            << TinyServer::answer(404, "Not Found", "Not Found") << false << false << QByteArray();
        // The expected result is true here: with a previous copy in place, a failed fetch reports
        // success and leaves that copy untouched.
        QTest::newRow("404 keeps an old file") << TinyServer::answer(404, "Not Found", "Not Found")
                                               << true << true << QByteArray("old");
        // The header promises 1000 bytes but the connection closes after eleven, so the transfer
        // is incomplete and must not produce a target file.
        QTest::newRow("broken transfer leaves no file")
            << QByteArray(
                   "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n"
                   "only a part")
            << false << false << QByteArray();
        QTest::newRow("broken transfer keeps an old file")
            << QByteArray(
                   "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n"
                   "only a part")
            << true << true << QByteArray("old");
    }
    void downloadFile() {
        QFETCH(QByteArray, raw);
        QFETCH(bool, oldFile);
        QFETCH(bool, result);
        QFETCH(QByteArray, content);
        // The folder name is Cyrillic, so the download is also checked with a non-ASCII path.
        const QString path = env_.path(QStringLiteral("Загрузки/tool.exe"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Removing first keeps a file from an earlier row from satisfying the content check.
        QFile::remove(path);
        if (oldFile) WriteFile(path, "old");
        // The server replays the listed raw answer; there is one, matching the single request
        // checked below.
        TinyServer server({raw});
        QCOMPARE(DownloadFile(server.url(QStringLiteral("/tools/tool.exe")), path), result);
        QCOMPARE(ReadFile(path), content);
        // Exactly one GET line also shows that a failed or broken transfer is not retried.
        QCOMPARE(server.requestLines(),
                 QStringList{QStringLiteral("GET /tools/tool.exe HTTP/1.1")});
        // No temporary file is left beside it.
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(),
                 QFileInfo::exists(path) ? 1 : 0);
    }

    // Port 1 on the loopback address normally has no listener, so the connection itself fails and
    // no file may appear.
    void downloadNoServer() {
        const QString path = env_.path(QStringLiteral("nothing.bin"));
        QVERIFY(!DownloadFile(QStringLiteral("http://127.0.0.1:1/x"), path));
        QVERIFY(!QFileInfo::exists(path));
        // Only the web: a local file address is not followed.
        WriteFile(env_.path(QStringLiteral("secret.txt")), "secret");
        QVERIFY(!DownloadFile(
            QUrl::fromLocalFile(env_.path(QStringLiteral("secret.txt"))).toString(), path));
    }

    // ---- ShowAssistantPage ----------------------------------------------------------------
    void assistantPage_data() {
        // missing separates a deleted key from one stored as empty text; setting is used only when
        // missing is false.
        QTest::addColumn<bool>("missing");  // key not stored at all
        QTest::addColumn<QString>("setting");
        // forced is the argument of ShowAssistantPage: true for a call from the command, false for
        // the call at start.
        QTest::addColumn<bool>("forced");
        QTest::addColumn<bool>("pageExists");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("messages");
        QTest::addColumn<QString>("after");
        // A missing or empty value counts as on and is written back as "1"; any other stored value
        // stays as it was.
        QTest::newRow("missing: written 1, shown")
            << true << "" << false << true << true << 0 << "1";
        QTest::newRow("empty: written 1, shown")
            << false << "" << false << true << true << 0 << "1";
        QTest::newRow("0 at start: not shown")
            << false << "0" << false << true << false << 0 << "0";
        QTest::newRow("0 from the command: shown")
            << false << "0" << true << true << true << 0 << "0";
        // A nonzero number counts as on while text that is no number counts as off; "0" blocks
        // only the start-time call.
        QTest::newRow("2 counts as on") << false << "2" << false << true << true << 0 << "2";
        QTest::newRow("да counts as off") << false << "да" << false << true << false << 0 << "да";
        // With the page absent, the start-time call stays silent and only the forced call shows
        // one exclamation message naming the path.
        QTest::newRow("page missing at start: silent")
            << false << "1" << false << false << false << 0 << "1";
        QTest::newRow("page missing from the command: message")
            << false << "0" << true << false << false << 1 << "0";
    }
    void assistantPage() {
        QFETCH(bool, missing);
        QFETCH(QString, setting);
        QFETCH(bool, forced);
        QFETCH(bool, pageExists);
        QFETCH(bool, shown);
        QFETCH(int, messages);
        QFETCH(QString, after);
        const QString page = env_.path(QStringLiteral("Помощник/index.htm"));
        QDir().mkpath(QFileInfo(page).absolutePath());
        QFile::remove(page);
        if (pageExists) WriteFile(page, "<html></html>");
        // App() is shared state, so the page path is set on each row for ShowAssistantPage to look
        // at this row's file.
        App().AssistantPagePath = page;
        if (missing)
            kv::settings::DeleteSetting(QStringLiteral("User"), QStringLiteral("IsOurHelp"));
        else
            kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("IsOurHelp"), setting);
        int windows = 0;
        // Counting opener calls shows that the window opens exactly when the function returns
        // true, never on a false result.
        SetAssistantWindowOpener([&] { ++windows; });
        ScriptedAnswerer answers;
        QCOMPARE(ShowAssistantPage(forced), shown);
        QCOMPARE(windows, shown ? 1 : 0);
        QCOMPARE(answers.messages().size(), messages);
        if (messages) {
            QCOMPARE(answers.messages()[0].icon, Icon::Exclamation);
            QVERIFY(answers.messages()[0].text.startsWith(
                QStringLiteral("Файл страницы Помощника не найден.")));
            QVERIFY(answers.messages()[0].text.contains(page));
        }
        // Comparing the stored value afterwards proves it changes only for the missing and empty
        // rows.
        QCOMPARE(kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("IsOurHelp")),
                 after);
        // Reset so later tests do not call this row's counter.
        SetAssistantWindowOpener(nullptr);
    }

    // ---- Links of the assistant pages -----------------------------------------------------
    void assistantLinks_data() {
        // link is a page name taken from an assistant link; command is the menu handler it maps
        // to, empty when the link is an ordinary page.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("command");
        QTest::newRow("children") << "Дети"
                                  << "mnuChild1_Click";
        QTest::newRow("create a database") << "СоздатьБазуДанных"
                                           << "mnuFileCr_Click";
        QTest::newRow("users (hidden item)") << "Пользователи"
                                             << "mnuSprUsers_Click";
        // Only the spelling with a Latin C maps to the command; the all-Cyrillic spelling, lower
        // case or an added extension are plain pages, so matching is exact.
        QTest::newRow("Latin C") << "ДезинфицирующиеCредства"
                                 << "mnuMeds_Click";
        QTest::newRow("Cyrillic С is a page") << "ДезинфицирующиеСредства"
                                              << "";
        QTest::newRow("lower case is a page") << "дети"
                                              << "";
        QTest::newRow("extension is a page") << "Дети.htm"
                                             << "";
        QTest::newRow("start page") << "index.htm"
                                    << "";
        // Handler names are not accepted as links themselves, so a page cannot run a command by
        // naming it directly.
        QTest::newRow("a command name itself is no link") << "mnuToolsLock_Click"
                                                          << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void assistantLinks() {
        QFETCH(QString, link);
        QFETCH(QString, command);
        QCOMPARE(AssistantLinkCommand(link), command);
        // Any command a link maps to must also be public, or the link would lead nowhere.
        if (!command.isEmpty()) QVERIFY(IsPublicCommand(command));
    }

    void linkNames() {
        // The last path segment is taken percent-decoded, and an extension is kept rather than
        // stripped.
        QCOMPARE(AssistantLinkName(QUrl(QStringLiteral(
                     "file:///opt/kvarion/%D0%9F%D0%BE%D0%BC%D0%BE%D1%89%D0%BD%D0%B8%D0%BA/"
                     "%D0%94%D0%B5%D1%82%D0%B8"))),
                 QStringLiteral("Дети"));
        QCOMPARE(AssistantLinkName(QUrl::fromLocalFile(QStringLiteral("/a/b/Дети.htm"))),
                 QStringLiteral("Дети.htm"));
        // A backslash separates segments too, so a Windows-style relative link yields its last
        // part.
        QCOMPARE(AssistantLinkName(QUrl(QStringLiteral("Помощник\\Группы"))),
                 QStringLiteral("Группы"));
        // Every command link leads to a public command (a misspelt one would do nothing).
        const QStringList links = AssistantLinkNames();
        // 52 is the number of command links; adding or removing one must change this count.
        QCOMPARE(links.size(), 52);
        for (const QString& link : links)
            QVERIFY2(!AssistantLinkCommand(link).isEmpty(), qPrintable(link));
        // Private commands of the main window are never reachable by name.
        QVERIFY(!IsPublicCommand(QStringLiteral("mnuToolsLock_Click")));
        QVERIFY(!IsPublicCommand(QStringLiteral("mnuFileOpen_Click")));
        // A lower-case spelling of a public handler is refused, so the public lookup is
        // case-sensitive.
        QVERIFY(!IsPublicCommand(QStringLiteral("mnuchild1_click")));
    }

    // ---- OpenUserManual -------------------------------------------------------------------
    void manualAnswers_data() {
        // raw is the update service's answer, online whether the online address is opened,
        // browserStarts what the opener reports.
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("browserStarts");
        // Only an upper-case "N" followed by a space or "|", an empty body, or a 404 lead to the
        // local file; "Y", a bare "N" and the lower-case "n|" lead online.
        QTest::newRow("Y: online") << TinyServer::answer(200, "Y") << true << true;
        QTest::newRow("N alone: online") << TinyServer::answer(200, "N") << true << true;
        QTest::newRow("n| lower case: online") << TinyServer::answer(200, "n|x") << true << true;
        // An offered online manual ends the command even when no browser starts, saying so.
        QTest::newRow("Y, no browser: ends") << TinyServer::answer(200, "Y") << true << false;
        QTest::newRow("N space: local") << TinyServer::answer(200, "N 6.1.10") << false << true;
        QTest::newRow("N|: local") << TinyServer::answer(200, "N|") << false << true;
        QTest::newRow("empty answer: local") << TinyServer::answer(200, "") << false << true;
        QTest::newRow("404: local") << TinyServer::answer(404, "Y", "Not Found") << false << true;
    }
    void manualAnswers() {
        QFETCH(QByteArray, raw);
        QFETCH(bool, online);
        QFETCH(bool, browserStarts);
        // Replaces init's opener so a row can make the launch fail while still recording the URL.
        SetUrlOpener([this, browserStarts](const QUrl& url) {
            opened_ << url;
            return browserStarts;
        });
        const QString manual =
            kv::files::ProgramFile(QStringLiteral("Руководство пользователя.html"));
        // The content is irrelevant here; the local file only has to exist for the local branch.
        WriteFile(manual, "%PDF");
        TinyServer server({raw});
        // With an address saved under kUpdateServiceKey, OpenUserManual asks the server before
        // choosing which manual to open.
        kv::settings::SaveSetting(QStringLiteral("Settings"), QString::fromUtf8(kUpdateServiceKey),
                                  server.url(QStringLiteral("/webservices/update/")));
        ScriptedAnswerer answers;
        OpenUserManual();
        // Waiting on the server before reading its request lines makes sure the one request has
        // been recorded.
        server.wait();
        // When the browser does not start, one message carrying the online address is shown; the
        // opener has still been called exactly once.
        QCOMPARE(answers.messages().size(), browserStarts ? 0 : 1);
        if (!browserStarts)
            QVERIFY2(answers.messages()[0].text.contains(
                         QStringLiteral("https://127.0.0.1/docs/zolk/index.html")),
                     qPrintable(answers.messages()[0].text));
        QCOMPARE(opened_.size(), 1);
        if (online)
            QCOMPARE(opened_[0], QUrl(QStringLiteral("https://127.0.0.1/docs/zolk/index.html")));
        else
            QCOMPARE(opened_[0], QUrl::fromLocalFile(manual));
        // The local path writes the log text twice and the online path once, so the count tells
        // which branch ran.
        QCOMPARE(LogCount(QStringLiteral("Открытие руководства")), online ? 1 : 2);
        const QStringList requests = server.requestLines();
        QCOMPARE(requests.size(), 1);
        // The request asks for mode=getVersion and starts a percent-encoded prog parameter.
        QVERIFY2(requests[0].startsWith(
                     QStringLiteral("GET /webservices/update/?mode=getVersion&prog=%D0%9A")),
                 qPrintable(requests[0]));
        QCOMPARE(App().ProgramProductName, QStringLiteral("Кварион"));
        // Removed so later tests start without a local manual.
        QFile::remove(manual);
    }

    // Relies on init having deleted the service key, so no request is made.
    void manualWithoutService() {
        // No address: no request at all, the local manual, and a message when it is missing.
        const QString manual =
            kv::files::ProgramFile(QStringLiteral("Руководство пользователя.html"));
        // First case: no manual file, so nothing is opened and one exclamation message names the
        // program folder.
        QFile::remove(manual);
        {
            ScriptedAnswerer answers;
            OpenUserManual();
            QCOMPARE(opened_.size(), 0);
            QCOMPARE(answers.messages().size(), 1);
            const auto& m = answers.messages()[0];
            QCOMPARE(m.icon, Icon::Exclamation);
            QVERIFY(m.text.startsWith(QStringLiteral(
                "Руководство пользователя не найдено. Программа ищет файл \"Руководство "
                "пользователя.html\" в папке программы: ")));
            // The folder appears with native separators, as in the second message's file path.
            QVERIFY(m.text.contains(QDir::toNativeSeparators(kv::files::ProgramFolder())));
        }
        WriteFile(manual, "%PDF");
        {
            // The viewer cannot start: the plain message, no icon.
            SetUrlOpener([](const QUrl&) { return false; });
            // Second case: the file exists but the opener fails.
            ScriptedAnswerer answers;
            OpenUserManual();
            QCOMPARE(answers.messages().size(), 1);
            // Icon::None here against Icon::Exclamation above separates a missing file from a
            // viewer that fails to start.
            QCOMPARE(answers.messages()[0].icon, Icon::None);
            QCOMPARE(answers.messages()[0].text,
                     QStringLiteral("Не удается открыть Руководство пользователя: ") +
                         QDir::toNativeSeparators(manual) +
                         QStringLiteral(". Откройте этот файл в браузере."));
        }
        // Removed so the manual's absence holds for the other tests.
        QFile::remove(manual);
    }

    // The desktop's opener counts an address opened only when the launcher ends well: one that
    // starts and then finds no program for the file is a failure, as is no launcher at all.
    void desktopOpenerWaitsForTheLauncher_data() {
        // An empty launcher means no xdg-open script is written at all.
        QTest::addColumn<QByteArray>("launcher");  // the script; empty: none on the path
        QTest::addColumn<bool>("opened");
        // The script writes its first argument to a file named after itself with ".args" appended,
        // so the test can check the address passed.
        QTest::newRow("opens") << QByteArray("echo \"$1\" > \"$0.args\"; exit 0") << true;
        // Exit codes 3 and 4 both count as failure: any nonzero status means not opened.
        QTest::newRow("no program for the file") << QByteArray("exit 3") << false;
        QTest::newRow("the program fails") << QByteArray("exit 4") << false;
        QTest::newRow("no launcher") << QByteArray() << false;
    }
    void desktopOpenerWaitsForTheLauncher() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        QFETCH(QByteArray, launcher);
        QFETCH(bool, opened);
        // nullptr makes OpenUrl use the desktop opener, which runs xdg-open found on PATH.
        SetUrlOpener(nullptr);
        const QString bin = env_.path(QStringLiteral("bin"));
        // A fresh folder on each row keeps an earlier row's script from acting as the launcher in
        // the "no launcher" row.
        QDir(bin).removeRecursively();
        QVERIFY(QDir().mkpath(bin));
        const QString script = bin + QStringLiteral("/xdg-open");
        if (!launcher.isEmpty()) {
            WriteFile(script, "#!/bin/sh\n" + launcher + "\n");
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QByteArray path = qgetenv("PATH");
        // PATH holds only the test folder, so no system xdg-open is found; it is restored before
        // any check, because a failing QCOMPARE returns at once.
        qputenv("PATH", bin.toUtf8());
        // The file need not exist; the launcher only receives its path.
        const QString file = env_.path(QStringLiteral("Руководство пользователя.html"));
        const bool result = OpenUrl(QUrl::fromLocalFile(file));
        qputenv("PATH", path);
        QCOMPARE(result, opened);
        // trimmed drops the newline echo appends.
        if (opened) QCOMPARE(QString::fromUtf8(ReadFile(script + ".args")).trimmed(), file);
#else
        QSKIP("the desktop opens files by itself here");
#endif
    }

    void updateGuard() {
        // In this test environment the guard must report false.
        QVERIFY(!UpdateGuard());
    }
};

// Runs the tests with no GUI application object.
QTEST_GUILESS_MAIN(TestManual)
#include "test_manual.moc"
