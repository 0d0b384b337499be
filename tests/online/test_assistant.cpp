// The assistant window: where its links lead, its placement and its check box.

#include <QCheckBox>
#include <QFile>
#include <QTextBrowser>
#include <QtTest>

#include "core/app_state.h"
#include "core/desktop.h"
#include "core/setting_keys.h"
#include "online/assistant.h"
#include "online/ui/frm_browser.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "testsupport.h"

using namespace kv::online;
using kv::messages::ScriptedAnswerer;

// Tests of the assistant window: how RouteAssistantLink sorts each link, how the window's
// placement is read from and written to the "Settings" section, and how frmBrowser loads,
// navigates and handles its check box; env_ supplies the folder that window() writes its pages
// into.
class TestAssistant : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;

  private slots:
    // Each row gives a link, whether the start page was already loaded, whether the current page
    // is local, the expected LinkRoute action compared as an int, and the expected command, empty
    // when none is run.
    void route_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("loadedBefore");
        QTest::addColumn<bool>("localPage");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("command");
        // The start page's folder as a file URL with a Cyrillic segment, so non-ASCII paths go
        // through the router.
        const QString dir = QStringLiteral("file:///opt/kv/Помощник/");
        // The same start page is loaded the first time and gives Stay the second time, because the
        // loaded flag has been set in between.
        QTest::newRow("start page first")
            << QUrl(dir + "index.htm") << false << true << int(LinkRoute::LoadPage) << "";
        QTest::newRow("start page again")
            << QUrl(dir + "index.htm") << true << true << int(LinkRoute::Stay) << "";
        // A bare name with no extension that is known to the router gives RunCommand with the
        // handler name it maps to.
        QTest::newRow("command") << QUrl(dir + "Дети") << true << true << int(LinkRoute::RunCommand)
                                 << "mnuChild1_Click";
        // Written in encoded form and lying outside the start page's folder, this link is still
        // expected to give the same command as the row above, so neither the encoding nor the
        // folder takes part in the match.
        QTest::newRow("percent-encoded command")
            << QUrl::fromEncoded("file:///opt/kv/%D0%94%D0%B5%D1%82%D0%B8") << true << true
            << int(LinkRoute::RunCommand) << "mnuChild1_Click";
        // This row and the next differ only in one letter, a Latin "C" here and a Cyrillic "С"
        // next; only this spelling maps to mnuMeds_Click, so the lookup is exact.
        QTest::newRow("latin C") << QUrl(dir + "ДезинфицирующиеCредства") << true << true
                                 << int(LinkRoute::RunCommand) << "mnuMeds_Click";
        QTest::newRow("cyrillic С is a page") << QUrl(dir + "ДезинфицирующиеСредства") << true
                                              << true << int(LinkRoute::LoadPage) << "";
        // Matching is case-sensitive, and a name with an extension is treated as a page, not a
        // command.
        QTest::newRow("lower case is a page")
            << QUrl(dir + "дети") << true << true << int(LinkRoute::LoadPage) << "";
        QTest::newRow("with extension is a page")
            << QUrl(dir + "Дети.htm") << true << true << int(LinkRoute::LoadPage) << "";
        // With localPage false, a name that would be a command gives Stay: it is neither run nor
        // loaded.
        QTest::newRow("command from a remote page")
            << QUrl(dir + "СоздатьБазуДанных") << true << false << int(LinkRoute::Stay) << "";
        // "Ссылка" gives Notice; window() shows that this puts up one message.
        QTest::newRow("notice") << QUrl(dir + "Ссылка") << true << true << int(LinkRoute::Notice)
                                << "";
        // An https link goes out to the external opener, while a scheme such as javascript: gives
        // Stay.
        QTest::newRow("remote page") << QUrl("https://maker.example/page.htm") << true << true
                                     << int(LinkRoute::OpenExternal) << "";
        QTest::newRow("other scheme")
            << QUrl("javascript:alert(1)") << true << true << int(LinkRoute::Stay) << "";
    }
    // The loaded flag is passed as a variable and checked after the call, because the router sets
    // it when it loads the start page.
    void route() {
        QFETCH(QUrl, url);
        QFETCH(bool, loadedBefore);
        QFETCH(bool, localPage);
        QFETCH(int, action);
        QFETCH(QString, command);
        bool loaded = loadedBefore;
        const LinkRoute r = RouteAssistantLink(url, QStringLiteral("/opt/kv/Помощник/index.htm"),
                                               loaded, localPage);
        QCOMPARE(int(r.action), action);
        QCOMPARE(r.command, command);
        // After any link to index.htm the flag must be set; the "start page first" row starts it
        // false, so this check proves the router sets it.
        QVERIFY(loaded || !url.path().endsWith(QLatin1String("index.htm")));
    }

    // Rows give the five stored strings and the placement expected on a 12000 by 8000 area:
    // missing keys give 0, 0, 11000, 6500, 0; a left of 50000 gives 0, a width of 300 gives 11600,
    // and state 1 is read back as 0; -5 and -1 give 0, 20000 and 9000 shrink to 11600 and 7600,
    // and state 2 is kept.
    void placement_data() {
        QTest::addColumn<QStringList>("stored");  // left, top, width, height, state; "" missing
        QTest::addColumn<QList<int>>("placed");
        QTest::newRow("defaults") << QStringList{"", "", "", "", ""}
                                  << QList<int>{0, 0, 11000, 6500, 0};
        QTest::newRow("left beyond, width too small")
            << QStringList{"50000", "100", "300", "5000", "1"}
            << QList<int>{0, 100, 11600, 5000, 0};
        QTest::newRow("too large and negative")
            << QStringList{"-5", "-1", "20000", "9000", "2"} << QList<int>{0, 0, 11600, 7600, 2};
    }
    void placement() {
        QFETCH(QStringList, stored);
        QFETCH(QList<int>, placed);
        const char* keys[] = {"BrowserLeft", "BrowserTop", "BrowserWidth", "BrowserHeight",
                              "BrowserState"};
        // An empty entry deletes the key so that the reader finds it missing, not stored as an
        // empty value.
        for (int i = 0; i < 5; ++i) {
            if (stored[i].isEmpty())
                kv::settings::DeleteSetting(QStringLiteral("Settings"),
                                            QString::fromLatin1(keys[i]));
            else
                kv::settings::SaveSetting(QStringLiteral("Settings"), QString::fromLatin1(keys[i]),
                                          stored[i]);
        }
        // 12000 by 8000 is the area against which the expected numbers are limited: 11600 and 7600
        // each leave 400 of it.
        const BrowserPlacement p = ReadBrowserPlacement(12000, 8000);
        QCOMPARE((QList<int>{p.left, p.top, p.width, p.height, p.state}), placed);
    }

    // Saving a placement with state 1 writes the state but leaves BrowserLeft at its old 700, not
    // the 1 passed in.
    void minimisedClosingKeepsPosition() {
        kv::settings::SaveSetting(QStringLiteral("Settings"), QStringLiteral("BrowserLeft"),
                                  QStringLiteral("700"));
        SaveBrowserPlacement(BrowserPlacement{1, 2, 3, 4, 1});
        QCOMPARE(
            kv::settings::GetSetting(QStringLiteral("Settings"), QStringLiteral("BrowserLeft")),
            QStringLiteral("700"));
        QCOMPARE(
            kv::settings::GetSetting(QStringLiteral("Settings"), QStringLiteral("BrowserState")),
            QStringLiteral("1"));
    }

    // Builds a two-page assistant folder and points App().AssistantPagePath at its start page. It
    // then clears IsOurHelp and catches external links through SetUrlOpener, so no real browser
    // opens.
    void window() {
        const QString folder = env_.path(QStringLiteral("Помощник"));
        QDir().mkpath(folder);
        auto write = [&](const char* name, const QByteArray& html) {
            QFile f(folder + u'/' + QString::fromUtf8(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(html);
        };
        write("index.htm", "<p>Начало</p>");
        write("page2.htm", "<p>Вторая</p>");
        kv::core::App().AssistantPagePath = folder + QStringLiteral("/index.htm");
        // With IsOurHelp missing, Form_Load is expected to tick Check1 and store "1".
        kv::settings::DeleteSetting(QStringLiteral("User"), QStringLiteral("IsOurHelp"));
        QList<QUrl> opened;
        kv::core::SetUrlOpener([&](const QUrl& u) {
            opened << u;
            return true;
        });

        // The title is set so that the notice's text can be checked to end with it in quotes.
        kv::messages::SetApplicationTitle(QStringLiteral("Кварион"));
        frmBrowser w;
        QVERIFY(w.Form_Load());
        QVERIFY(w.Check1->isChecked());
        QCOMPARE(kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("IsOurHelp")),
                 QStringLiteral("1"));
        QVERIFY(w.WebBrowser1->toPlainText().contains(QStringLiteral("Начало")));
        const QUrl base = w.WebBrowser1->source();
        // BeforeNavigate2 returns true when it cancels; here it returns false, and the second
        // page's text is then shown.
        QVERIFY(!w.WebBrowser1_BeforeNavigate2(base.resolved(QUrl(QStringLiteral("page2.htm")))));
        QVERIFY(w.WebBrowser1->toPlainText().contains(QStringLiteral("Вторая")));
        // Back to the start page: cancelled, the page stays.
        QVERIFY(w.WebBrowser1_BeforeNavigate2(base));
        QVERIFY(w.WebBrowser1->toPlainText().contains(QStringLiteral("Вторая")));
        // An https link is cancelled and handed to the opener exactly once.
        QVERIFY(w.WebBrowser1_BeforeNavigate2(QUrl(QStringLiteral("https://maker.example/"))));
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://maker.example/"))});

        // The answerer records each message shown while it lives.
        ScriptedAnswerer answerer;
        QVERIFY(w.WebBrowser1_BeforeNavigate2(base.resolved(QUrl(QStringLiteral("Ссылка")))));
        QCOMPARE(answerer.messages().size(), 1);
        QVERIFY(answerer.messages()[0].text.endsWith(QStringLiteral("\"Кварион\".")));
        // Unticking shows one more message and stores "0"; ticking again shows none and stores
        // "1".
        w.Check1->click();
        QCOMPARE(answerer.messages().size(), 2);
        QCOMPARE(kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("IsOurHelp")),
                 QStringLiteral("0"));
        w.Check1->click();
        QCOMPARE(answerer.messages().size(), 2);
        QCOMPARE(kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("IsOurHelp")),
                 QStringLiteral("1"));
        // The opener lambda captures the local list by reference, so it is cleared before that
        // list goes out of scope.
        kv::core::SetUrlOpener(nullptr);
    }
};

QTEST_MAIN(TestAssistant)
#include "test_assistant.moc"
