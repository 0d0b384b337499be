// A logout or a shutdown with her work open: SIGTERM, SIGHUP and SIGINT sent to the process, and
// the desktop's logout request, each closing the program as her close boxes would. The child
// card with «Петрович» typed, a new illness and a new receipt, each answered «Да», «Нет» and
// «Отмена»; what is stored afterwards, read back from the file.

#include <signal.h>
#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QtTest>
#include <functional>

#include "app/ending.h"
#include "core/ui/dispatcher.h"
#include "ending_support.h"
#include "registers/list/ui/frm_sprav.h"
#include "stock/ui/frm_pfsch.h"
#include "walk_support.h"

using kv::messages::Answer;
using kv::registers::ui::frmSprav;
using kv::stock::ui::frmPFSch;

namespace {

const char* const kFixture[] = {
    "UPDATE INF SET VestSkl = -1",
    "INSERT INTO type_group (tgname, status, yj) VALUES (\"Младшая\", 0, 3)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)",
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, #01/01/2020#)",
    ("INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) "
     "VALUES (1, \"Иванов\", \"Петя\", #03/15/2021#, 1, -1, #09/01/2023#, 0)"),
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 0, 1, #09/01/2023#)",
    "INSERT INTO ill (IDI, IDTI, iname, siname, status) VALUES (900, 4, \"Ангина\", \"Анг\", 0)",
    "INSERT INTO supplier (IDS, sname, phone) VALUES (900, \"Аптека № 5\", \"123\")",
};

// What each kind of window stores when she keeps her work: one row of our own.
const char* const kStored[] = {
    "SELECT count(*) FROM child WHERE IDCH = 1 AND otch = \"Петрович\"",
    "SELECT count(*) FROM j_ill WHERE IDCH = 1 AND IDI = 900",
    "SELECT count(*) FROM receipt WHERE IDS = 900",
};

enum class Window { ChildCard, NewIllness, NewReceipt };

int Count(const char* sql) {
    return Value(QString::fromUtf8(sql)).toInt();
}

}  // namespace

class TestLogout : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    QString db_;

    // Opens the window of `kind` with her work typed in it and hands it to `inside` while it
    // runs its own loop. False when it did not open.
    bool openWith(Window kind, kv::messages::ScriptedAnswerer& answers,
                  const std::function<void(QDialog&)>& inside) {
        bool opened = false;
        kv::test::ending::RealWindows windows(answers);
        windows.onWindow([&](QDialog& d) {
            opened = true;
            if (auto* card = qobject_cast<frmSD1*>(&d)) {
                if (kind == Window::ChildCard)
                    QVERIFY(Enter(*card, QStringLiteral("Отчество"), QStringLiteral("Петрович")));
                else
                    QVERIFY(card->ChooseByKey(1, 900));  // the illness, beside the day proposed
            } else if (auto* receipt = qobject_cast<frmPFSch*>(&d)) {
                receipt->Cm1[2]->setCurrentIndex(
                    receipt->Cm1[2]->findText(QStringLiteral("Аптека № 5")));
            }
            inside(d);
        });
        switch (kind) {
            case Window::ChildCard: {
                auto* list = OpenByMenu<frmSprav>("mnuChild1");
                if (!list) return false;
                list->FinishFill();
                if (!list->SelectRowByKey(kv::registers::ListPart::Upper, 1)) return false;
                kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyEdit"))->trigger();
                break;
            }
            case Window::NewIllness: {
                auto* grid = OpenByMenu<frmHPos>("mnuDayMenu");
                if (!grid) return false;
                ShowMonth2024(grid);
                grid->HF1()->setCurrentCell(RowOf(grid, QStringLiteral("Иванов Петя")),
                                            grid->Grid().DayColumn(13));
                grid->HF1_DblClick();
                break;
            }
            case Window::NewReceipt: {
                auto* list = OpenByMenu<frmSprav>("mnuReceip");
                if (!list) return false;
                list->FinishFill();
                answers.answer(Answer::No);  // not from an order
                kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyAdd"))->trigger();
                break;
            }
        }
        Settle();
        return opened;
    }

  private slots:
    void initTestCase() { kv::app::WatchLogout(); }
    void init() {
        db_ = env_.path(QStringLiteral("%1.mdb").arg(QString::fromUtf8(QTest::currentDataTag())
                                                         .replace(u' ', u'_')
                                                         .replace(u'«', u'_')
                                                         .replace(u'»', u'_')));
        QVERIFY(StartProgram(db_, kFixture));
    }
    void cleanup() {
        if (MainWindow()) MainWindow()->close();
        Settle();
    }

    // Each kind of window, each answer, each signal a logout or a shutdown sends: the window
    // asks as its close box asks. «Да» stores her work, «Нет» stores nothing, and either ends
    // the program; «Отмена» keeps the window, her work in it, and the program running.
    void signalAsksAsTheCloseBox_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("signal");
        QTest::addColumn<Answer>("answer");
        const std::pair<Window, const char*> windows[] = {{Window::ChildCard, "child card"},
                                                          {Window::NewIllness, "new illness"},
                                                          {Window::NewReceipt, "new receipt"}};
        const std::pair<Answer, const char*> answers[] = {
            {Answer::Yes, "«Да»"}, {Answer::No, "«Нет»"}, {Answer::Cancel, "«Отмена»"}};
        const std::pair<int, const char*> ends[] = {
            {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
        int n = 0;
        for (const auto& [window, windowName] : windows)
            for (const auto& [answer, answerName] : answers) {
                const auto& [signal, signalName] = ends[n++ % 3];
                QTest::addRow("%s, %s, %s", windowName, signalName, answerName)
                    << int(window) << signal << answer;
            }
    }
    void signalAsksAsTheCloseBox() {
        QFETCH(int, window);
        QFETCH(int, signal);
        QFETCH(Answer, answer);
        const auto kind = Window(window);
        kv::messages::ScriptedAnswerer answers;
        QString asked;
        bool keptOpen = false;
        const bool opened = openWith(kind, answers, [&](QDialog& d) {
            const auto before = answers.messages().size();
            answers.answer(answer);
            // The illness rewrites the attendance it covers; a receipt, stored on her «Да», is
            // executed.
            if (answer == Answer::Yes) answers.answer(Answer::Yes);
            QCOMPARE(::kill(::getpid(), signal), 0);
            QTRY_VERIFY(answers.messages().size() > before);
            asked = answers.messages()[before].text;
            keptOpen = d.isVisible();
            if (keptOpen) {
                // Her work is still there; then she gives it up herself.
                if (auto* card = qobject_cast<frmSD1*>(&d); card && kind == Window::ChildCard)
                    QCOMPARE(
                        card->Text1[size_t(card->FieldIndexByCaption(QStringLiteral("Отчество")))]
                            ->text(),
                        QStringLiteral("Петрович"));
                QTest::qWait(50);
                QVERIFY(d.isVisible());
                answers.answer(Answer::No);
                d.close();
            }
        });
        QVERIFY(opened);
        kv::test::ending::CheckAskedAsTheCloseBox(asked, keptOpen, answer);
        if (QTest::currentTestFailed()) return;
        // The file is whole and holds exactly what she kept.
        App().AppDb.reset();
        QCOMPARE(kv::dao::IntegrityProblem(db_), QString());
        App().AppDb = kv::dao::Database::Open(db_);
        QCOMPARE(Count(kStored[window]), answer == Answer::Yes ? 1 : 0);
    }

    // The desktop's logout request, answered while it waits: each window asks; «Отмена» cancels
    // the logout, with the window and her work left open.
    void logoutRequestAsks_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<Answer>("answer");
        QTest::newRow("child card, «Отмена»") << int(Window::ChildCard) << Answer::Cancel;
        QTest::newRow("child card, «Да»") << int(Window::ChildCard) << Answer::Yes;
        QTest::newRow("new illness, «Нет»") << int(Window::NewIllness) << Answer::No;
        QTest::newRow("new receipt, «Отмена»") << int(Window::NewReceipt) << Answer::Cancel;
        QTest::newRow("new receipt, «Да»") << int(Window::NewReceipt) << Answer::Yes;
    }
    void logoutRequestAsks() {
        QFETCH(int, window);
        QFETCH(Answer, answer);
        kv::messages::ScriptedAnswerer answers;
        bool closed = false;
        bool keptOpen = false;
        QString asked;
        const bool opened = openWith(Window(window), answers, [&](QDialog& d) {
            const auto before = answers.messages().size();
            answers.answer(answer);
            if (answer == Answer::Yes) answers.answer(Answer::Yes);
            closed = kv::app::CloseWindowsForLogout();
            asked = answers.messages().value(before).text;
            keptOpen = d.isVisible();
            if (keptOpen) {
                answers.answer(Answer::No);
                d.close();
            }
        });
        QVERIFY(opened);
        QCOMPARE(asked, QStringLiteral("Сохранить изменения?"));
        QCOMPARE(closed, answer != Answer::Cancel);
        QCOMPARE(keptOpen, answer == Answer::Cancel);
        // The main window closes when the desktop ends the program.
        QVERIFY(MainWindow());
        QCOMPARE(Count(kStored[window]), answer == Answer::Yes ? 1 : 0);
    }

    // The program itself, started as she starts it, ends by its own exit when the system asks
    // it to end, not by the signal, and leaves its file whole.
    void programEndsByItsOwnExit_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void programEndsByItsOwnExit() {
        QFETCH(int, signal);
        MainWindow()->close();
        Settle();
        App().AppDb.reset();
        // The program keeps its settings under its own name: it opens the same file.
        const QString settings = kv::settings::OpenStore()->fileName();
        const QString programSettings =
            QFileInfo(settings).dir().filePath(QStringLiteral("kvarion.conf"));
        QFile::remove(programSettings);
        QVERIFY(QFile::copy(settings, programSettings));
        // The program writes its action log where this process does: begun afresh, its word
        // that the main window is open is the program's.
        QFile::remove(kv::test::LogPath());
        QProcess program;
        program.setProgram(QStringLiteral(KV_PROGRAM_DIR "/kvarion"));
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start();
        QVERIFY(program.waitForStarted());
        // Up and at work on her file: its start-up done, not merely her file opened by the check
        // that comes first. The limits are for a machine under load; no wait runs to them.
        QTRY_VERIFY2_WITH_TIMEOUT(
            kv::test::LogTexts().contains(QStringLiteral("Открыто главное окно")) ||
                program.state() == QProcess::NotRunning,
            qPrintable(kv::test::LogTexts().join(u'\n')), 120000);
        QCOMPARE(program.state(), QProcess::Running);
        QVERIFY(kv::test::GuardedForOthers(db_));
        QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
        QVERIFY(program.waitForFinished(120000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(kv::dao::IntegrityProblem(db_), QString());
    }
};

QTEST_MAIN(TestLogout)
#include "test_logout.moc"
