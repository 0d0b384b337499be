// Long work shows that it is working, through the program's own commands: the month grid's day
// fill and a report with its preview under the wait cursor, the progress window once the work
// runs past two seconds, a question answered with the usual cursor, and the PDF saved from the
// preview named in the status line.

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QtTest>

#include "platform/busy.h"
#include "platform/ui/print_preview.h"
#include "walk_support.h"

using kv::messages::Answer;

namespace {

const char* const kFixture[] = {
    "UPDATE INF SET [5week] = 0, mes = 9",
    "INSERT INTO type_group (tgname, status, yj) VALUES (\"Младшая\", 0, 3)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)",
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, #01/01/2020#)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
    "(1, \"Иванов\", \"Петя\", #03/15/2021#, 1, -1, #09/01/2023#, 0)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 0, 1, #09/01/2023#)",
    "INSERT INTO ill (IDI, IDTI, iname, siname, status) VALUES (900, 4, \"Ангина\", \"Анг\", 0)",
    "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (900, 1, #03/04/2024#, "
    "#03/06/2024#, 1)",
};

// Notes what the windows are asked to show; each look at the clock moves it on by a tenth of a
// second, so that a work reading a few dozen rows counts as a long one.
class Recorder : public kv::busy::View {
  public:
    QStringList calls;
    void setWaitCursor(bool on) override { calls << (on ? "cursor on" : "cursor off"); }
    void showProgress(const QString& what, qint64) override { calls << "progress " + what; }
    void hideProgress() override { calls << "progress off"; }
    void keepPainted(qint64) override {}
};

qint64 g_now = 0;

}  // namespace

class TestLongWork : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    Recorder view_;

  private slots:
    void initTestCase() {
        QVERIFY(StartProgram(env_, QStringLiteral("long.mdb"), kFixture));
        kv::busy::SetClock([] { return g_now += 100; });
        kv::busy::SetView(&view_);
    }
    void cleanupTestCase() {
        kv::busy::SetView(nullptr);
        kv::busy::SetClock(nullptr);
    }
    void init() { view_.calls.clear(); }

    // The day fill from the grid's toolbar: its question with the usual cursor, then the fill
    // under the wait cursor, long enough here to show the progress window.
    void dayFillUnderTheWaitCursor() {
        kv::messages::ScriptedAnswerer answers;
        auto* w = OpenByMenu<frmHPos>("mnuPlan");
        QVERIFY(w);
        ShowMonth2024(w);
        w->List1()->setCurrentRow(1);
        Settle();
        const int row = RowOf(w, QStringLiteral("Иванов Петя"));
        QVERIFY(row >= 0);
        w->HF1()->setCurrentCell(row, w->Grid().DayColumn(12));
        view_.calls.clear();
        QAction* fill = w->Button(QStringLiteral("keyFiltr"));
        answers.answer(Answer::Ok);
        fill->trigger();
        Settle();
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM j_attend WHERE jdate = "
                                      "#03/12/2024#")),
                 QStringLiteral("1"));
        // Off for the question, on again for the fill, the progress window after two seconds.
        const QStringList expected{"cursor on", "cursor off", "cursor on",
                                   "progress " + fill->toolTip()};
        QVERIFY2(view_.calls.mid(0, 4) == expected, qPrintable(view_.calls.join(u',')));
        QCOMPARE(view_.calls.mid(view_.calls.size() - 2),
                 (QStringList{"progress off", "cursor off"}));
        CloseAll();
    }

    // A report from the menu: made under the wait cursor; its preview is worked in with the
    // usual cursor; the PDF saved from it is named in the status line.
    void reportSavedAsPdf() {
        kv::messages::ScriptedAnswerer answers;
        const QString pdf = env_.path(QStringLiteral("Учет случаев.pdf"));
        bool cursorInPreview = true;
        const auto script = [&](QDialog& d) {
            auto* preview = qobject_cast<kv::print::ui::PrintPreview*>(&d);
            if (!preview) return int(QDialog::Accepted);  // the report's parameters as offered
            cursorInPreview = view_.calls.last() != QStringLiteral("cursor off");
            answers.chooseFile(pdf);
            preview->pdfAction()->trigger();
            return int(QDialog::Rejected);
        };
        answers.onDialog(script);  // the parameters
        answers.onDialog(script);  // the preview
        MainWindow()->item(QStringLiteral("mnuUchet"))->trigger();
        Settle();
        QVERIFY(!cursorInPreview);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(4) == "%PDF");
        QCOMPARE(MainWindow()->StatusText(),
                 QStringLiteral("Сохранено в файл: ") + QDir::toNativeSeparators(pdf));
        // On for the command; off for its parameters; on to make the report, long enough for the
        // progress window; off in the preview, on while the PDF is written; on again until the
        // command ends.
        QVERIFY2(
            view_.calls.contains(QStringLiteral("progress Учет случаев болезни и травм детей")),
            qPrintable(view_.calls.join(u',')));
        QStringList cursor = view_.calls;
        cursor.removeIf([](const QString& c) { return c.startsWith(QStringLiteral("progress")); });
        QCOMPARE(cursor, (QStringList{"cursor on", "cursor off", "cursor on", "cursor off",
                                      "cursor on", "cursor off", "cursor on", "cursor off"}));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestLongWork test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_long_work.moc"
