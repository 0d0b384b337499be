// Every month grid holds still under her hand on a small laptop screen (1366 x 768, the frame
// maximised): forty children, staff members, fridges or rooms, the grid scrolled to its end or
// not at all, clicked, marked by Space and double-clicked at the same points of the screen as
// the platform delivers a hand's acts. Each act goes to the person and day under the point, and
// under every point lies afterwards what lay there before: the attendance grid's day details keep
// their place and size, shown or empty, and a row half in view is not scrolled under her.

#include <QScrollBar>
#include <QTableView>

#include "children_fixture.h"
#include "core/registers.h"
#include "core/ui/dispatcher.h"
#include "walk_support.h"

using kv::core::RegisterCode;

namespace {

constexpr int kRows = 40;

// Ромашка with forty children Тестов01 … Тестов40 (keys 1 to 40) all through March 2024; forty
// staff members, fridges and rooms, keys 1 to 40 in name order.
QList<QByteArray> Fixture() {
    QList<QByteArray> sql{
        "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (1, \"Старшая\", 0, 5)",
        "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Ромашка\", 1)",
        "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, #01/01/2020#)",
    };
    for (int i = 1; i <= kRows; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        for (const QString& statement : {
                 QStringLiteral("INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, "
                                "date_arrival, status) VALUES (%1, \"Тестов%2\", \"Иван\", "
                                "#03/15/2020#, 1, -1, #09/01/2023#, 0)"),
                 QStringLiteral("INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (%1, 0, "
                                "1, #09/01/2023#)"),
                 QStringLiteral("INSERT INTO personal (IDP, pname, pdate, status) VALUES (%1, "
                                "\"Сотрудник%2 Анна\", #01/10/2020#, 0)"),
                 QStringLiteral("INSERT INTO fridge (IDFRG, name) VALUES (%1, \"Холодильник "
                                "%2\")"),
                 QStringLiteral("INSERT INTO room (IDR, rname) VALUES (%1, \"Помещение %2\")"),
             })
            sql << statement.arg(i).arg(n).toUtf8();
    }
    return sql;
}

// The first and one past the last row of people, fridges or rooms in a grid.
std::pair<int, int> DataRows(frmHPos* w) {
    const auto& g = w->Grid();
    const bool children = g.filter.code == 9 || g.filter.code == 10;
    return {children ? g.firstChildRow() : 1, children ? g.childRowsEnd() : g.rows};
}

// What she sees at a point of the frame's window: the name and day of the cell there, or what
// else lies there.
QString SeenAt(QPoint at) {
    QWidget* under = MainWindow()->childAt(at);
    if (!under) return QStringLiteral("nothing");
    auto* view = qobject_cast<QTableView*>(under->parentWidget());
    if (!view || view->viewport() != under)
        return QString::fromLatin1(under->metaObject()->className());
    const QModelIndex index = view->indexAt(under->mapFrom(MainWindow(), at));
    if (!index.isValid()) return QStringLiteral("no cell");
    const QAbstractItemModel* model = view->model();
    return model->index(index.row(), 1).data().toString() + QStringLiteral(", ") +
           model->index(0, index.column()).data().toString();
}

// One act of the sequence: a click, Space after it, a double click.
enum class Act { Click, Space, DoubleClick };

}  // namespace

class TestGridStill : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;

  private slots:
    void initTestCase() {
        QVERIFY(StartProgram(env_.path(QStringLiteral("still.mdb")), Fixture()));
        MainWindow()->showMaximized();
        Settle();
        QTRY_VERIFY(MainWindow()->isMaximized());
    }
    void cleanup() {
        CloseAll();
        // Each grid starts from no marks and no days off.
        App().AppDb->Execute(QStringLiteral("DELETE FROM j_attend"));
        App().AppDb->Execute(QStringLiteral("DELETE FROM vih"));
    }
    void cleanupTestCase() {
        if (MainWindow()) MainWindow()->close();
        Settle();
    }

    // Every register the catalogue opens in a month grid, scrolled to its end and not at all.
    void holdsStill_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("scrolled");
        for (RegisterCode code = 0; code < kv::core::RegisterTableSize; ++code)
            if (!kv::core::RegisterTitles(code).isEmpty() &&
                kv::core::RegisterWindowKind(code) == kv::core::WindowKind::Grid)
                for (const bool scrolled : {true, false})
                    QTest::addRow("%d%s", int(code), scrolled ? ", at its end" : "")
                        << int(code) << scrolled;
    }
    void holdsStill() {
        QFETCH(int, code);
        QFETCH(bool, scrolled);
        // How each grid kind takes her acts: the attendance grid marks the day, the days-off grid
        // turns it into a day off, the others open its record (given up here).
        const QList<int> known{9, 10, 35, 47, 63, 71};
        QVERIFY2(known.contains(code), "a grid kind this test does not drive yet");
        kv::messages::ScriptedAnswerer answers;
        frmHPos* w = OpenGrid(RegisterCode(code), 3);
        QVERIFY(w);
        QTableWidget* hf1 = w->HF1();
        const auto [first, end] = DataRows(w);
        if (code != 35) QCOMPARE(end - first, kRows);
        QScrollBar* down = hf1->verticalScrollBar();
        if (scrolled && code != 35) {
            QVERIFY(down->maximum() > 0);
            down->setValue(down->maximum());
            Settle();
        }
        // The rows she acts on: the last one wholly in view, one a little above it, and the
        // first one below the header row, which may lie half under it.
        const int header = hf1->rowHeight(0);
        const int height = hf1->viewport()->height();
        int bottom = first;
        for (int r = first; r < end; ++r)
            if (hf1->rowViewportPosition(r) + hf1->rowHeight(r) <= height) bottom = r;
        const int upper = std::max(first, bottom - 2);
        const int top = std::max(first, hf1->rowAt(header + 1));
        const auto at = [&](int row, int day) {
            const QRect cell = hf1->visualRect(hf1->model()->index(row, w->Grid().DayColumn(day)));
            // Within the part of the cell in view.
            return InFrame(
                hf1->viewport(),
                QPoint(cell.center().x(),
                       (std::max(cell.top(), header) + std::min(cell.bottom(), height - 1)) / 2));
        };
        // `pause`: her pause after the act, longer than the double-click interval, after which
        // a view scrolls a clicked cell half in view whole.
        struct Step {
            Act act;
            QPoint point;
            bool pause = false;
        };
        const std::vector<Step> steps{
            {Act::Click, at(upper, 4)},
            {Act::Space, {}},
            {Act::Click, at(upper, 5)},
            {Act::Space, {}},
            {Act::DoubleClick, at(bottom, 6)},
            {Act::Click, at(top, 7), true},
            {Act::Space, {}},
            {Act::Click, at(upper, 11)},
            {Act::Space, {}},
        };
        QList<QPoint> points;
        for (const Step& s : steps)
            if (s.act != Act::Space) points << s.point;
        const auto seen = [&] {
            QStringList texts;
            for (const QPoint& p : points)
                texts << SeenAt(p);
            return texts;
        };
        const QStringList before = seen();
        for (const QString& text : before)
            QVERIFY2(text.contains(u','), qPrintable(before.join(u'\n')));
        const QRect viewport(InFrame(hf1->viewport(), {}), hf1->viewport()->size());

        // Her acts, and the person and day each was meant for, as she saw them; the records
        // the editor came up on, each given up.
        QStringList meant, done;
        const auto giveUp = [&](QDialog&) {
            done << QStringLiteral("%1 %2")
                        .arg(code == 9 ? App().SecondRecordId : App().PresetRowId)
                        .arg((code == 9 ? App().DocumentDate : App().PresetDate).day());
            return int(QDialog::Rejected);
        };
        QPoint last;
        for (const Step& s : steps) {
            if (s.act != Act::Click) {
                const QPoint p = s.act == Act::Space ? last : s.point;
                const QModelIndex index = hf1->indexAt(hf1->viewport()->mapFrom(MainWindow(), p));
                meant << QStringLiteral("%1 %2")
                             .arg(w->Grid().rowKeys[size_t(index.row())])
                             .arg(w->Grid().DayOfColumn(index.column()));
                if (code != 10 && code != 35) answers.onDialog(giveUp);
            }
            if (s.act == Act::Click) {
                ClickAt(s.point);
                if (s.pause) QTest::qWait(QApplication::doubleClickInterval() + 200);
            }
            if (s.act == Act::Space) Key(Qt::Key_Space);
            if (s.act == Act::DoubleClick) DoubleClickAt(s.point);
            if (s.act != Act::Space) last = s.point;
            const QStringList after = seen();
            QVERIFY2(after == before, qPrintable(QStringLiteral("act %1: %2 -> %3")
                                                     .arg(&s - steps.data())
                                                     .arg(before.join(u'/'), after.join(u'/'))));
            QCOMPARE(QRect(InFrame(hf1->viewport(), {}), hf1->viewport()->size()), viewport);
        }
        if (code == 10)
            done =
                Rows(QStringLiteral("SELECT IDCH & \" \" & Day(jdate) FROM j_attend WHERE "
                                    "status = 1 ORDER BY IDJA"));
        if (code == 35)
            done = Rows(QStringLiteral("SELECT \"0 \" & Day(vdate) FROM vih ORDER BY IDV"));
        QCOMPARE(done, meant);
        QCOMPARE(answers.messages().size(), 0);
    }
};

int main(int argc, char** argv) {
    kv::test::UseScreenSize(1366, 768);
    QApplication app(argc, argv);
    TestGridStill test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_grid_still.moc"
