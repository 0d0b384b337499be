// Every month grid holds still under her hand on a small laptop screen (1366 x 768, the frame
// maximised): forty children, staff members, fridges or rooms, the grid scrolled to its end or
// not at all, clicked, marked by Space and double-clicked at the same points of the screen as
// the platform delivers a hand's acts. Each act goes to the person and day under the point, and
// under every point lies afterwards what lay there before: the attendance grid's day details keep
// their place and size, shown or empty, and a row half in view is not scrolled under her, pressed
// on its day or on its kept name. A key she types acts on her cell or on none.

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>

#include "children_fixture.h"
#include "core/registers.h"
#include "core/ui/dispatcher.h"
#include "registers/grid/ui/frozen_table.h"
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

// `key` pressed on the frame and held for `ms`, its repeats marked as the platform marks them,
// then let go.
void HoldKey(Qt::Key key, int ms) {
    kv::test::WaitTillKeysTaken();
    QWindow* frame = MainWindow()->windowHandle();
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    QTest::sendKeyEvent(QTest::Press, frame, key, text, Qt::NoModifier);
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < ms) {
        QTest::qWait(40);
        qt_handleKeyEvent(frame, QEvent::KeyPress, key, Qt::NoModifier, text, true);
    }
    QTest::sendKeyEvent(QTest::Release, frame, key, text, Qt::NoModifier);
    Settle();
}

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
        // Each grid starts from no marks, readings and days off.
        for (const char* table :
             {"j_attend", "vih", "j_ill", "J_ZDOR_SOTRUD", "J_TEMP_REJ", "J_TEMP_VL_R"})
            App().AppDb->Execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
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
        // Last, the row half under the header row: her Space there acts only on the whole cell.
        const std::vector<Step> steps{
            {Act::Click, at(upper, 4)},
            {Act::Space, {}},
            {Act::Click, at(upper, 5)},
            {Act::Space, {}},
            {Act::DoubleClick, at(bottom, 6)},
            {Act::Click, at(upper, 11)},
            {Act::Space, {}},
            {Act::Click, at(top, 7), true},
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
        auto* cells = static_cast<kv::registers::grid::ui::FrozenTable*>(hf1);
        for (const Step& s : steps) {
            // A key on a cell she sees only in part (the row under the header row, the grid at
            // its end) brings it out whole, and does nothing more: the rows move, by her key.
            bool bringsOut = false;
            if (s.act != Act::Click) {
                const QPoint p = s.act == Act::Space ? last : s.point;
                const QModelIndex index = hf1->indexAt(hf1->viewport()->mapFrom(MainWindow(), p));
                bringsOut = s.act == Act::Space && !cells->Readable(index);
                if (!bringsOut)
                    meant << QStringLiteral("%1 %2")
                                 .arg(w->Grid().rowKeys[size_t(index.row())])
                                 .arg(w->Grid().DayOfColumn(index.column()));
                if (code != 10 && code != 35 && !bringsOut) answers.onDialog(giveUp);
            }
            if (s.act == Act::Click) {
                ClickAt(s.point);
                if (s.pause) QTest::qWait(QApplication::doubleClickInterval() + 200);
            }
            // Her hand pauses after the record she gave up, as she reads the grid again.
            if (s.act != Act::Click) kv::test::WaitTillKeysTaken();
            if (s.act == Act::Space) Key(Qt::Key_Space);
            if (s.act == Act::DoubleClick) DoubleClickAt(s.point);
            if (s.act != Act::Space) last = s.point;
            if (bringsOut) {
                QVERIFY(cells->Readable(cells->currentIndex()));
                QCOMPARE(&s, &steps.back());
                break;
            }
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

    // A designation or reading saved on a day wider than its column: the days keep their
    // widths while she works, and a double click at the old spot of a later day opens that day.
    void daysKeepTheirPlaces_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QVariant>("value");
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO SOKR_ZNACH (IDZNACH, name, shname) SELECT 900, \"Отстранен от работы\", "
            "\"отстранен\" WHERE NOT EXISTS (SELECT 1 FROM SOKR_ZNACH WHERE IDZNACH=900)"));
        QTest::newRow("staff hygiene") << 63 << "Условное обозначение" << QVariant(900);
        QTest::newRow("fridge") << 47 << "Температура" << QVariant(QStringLiteral("-18,75"));
    }
    void daysKeepTheirPlaces() {
        QFETCH(int, code);
        QFETCH(QString, caption);
        QFETCH(QVariant, value);
        kv::messages::ScriptedAnswerer answers;
        frmHPos* w = OpenGrid(RegisterCode(code), 3);
        QVERIFY(w);
        const int row = 1;
        // Near the left edge of each day, where a hand may rest as well as in its middle.
        QList<QPoint> days;
        for (const int day : {3, 4, 5, 20}) {
            QTableWidget* hf1 = w->HF1();
            const QRect cell = hf1->visualRect(hf1->model()->index(row, w->Grid().DayColumn(day)));
            days << InFrame(hf1->viewport(), QPoint(cell.left() + 3, cell.center().y()));
        }
        const QStringList problems =
            EditThrough(answers, {{caption, value}}, [&] { DoubleClickAt(days[0]); });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        QCOMPARE(Cell(w, row, w->Grid().DayColumn(3)).isEmpty(), false);
        QStringList opened;
        for (const QPoint& p : days.mid(1)) {
            answers.onDialog([&](QDialog&) {
                opened
                    << QStringLiteral("%1 %2").arg(App().PresetRowId).arg(App().PresetDate.day());
                return int(QDialog::Rejected);
            });
            QTest::qWait(QApplication::doubleClickInterval() + 100);
            DoubleClickAt(p);
        }
        const qint32 key = w->Grid().rowKeys[size_t(row)];
        QCOMPARE(opened,
                 (QStringList{QStringLiteral("%1 4").arg(key), QStringLiteral("%1 5").arg(key),
                              QStringLiteral("%1 20").arg(key)}));
    }

    // Every printable key of both layouts and of the keypad, typed on the last row's day at the
    // grid's end, where every other row of that day holds a mark or reading that starts with
    // some of them: her cell and the rows in view stay. Space, Delete and Enter then act on her
    // cell alone.
    void keysActOnHerCell_data() {
        QTest::addColumn<int>("code");
        for (const int code : {9, 10, 35, 47, 63, 71})
            QTest::addRow("%d", code) << code;
    }
    void keysActOnHerCell() {
        QFETCH(int, code);
        // Day 4 of every other row: «+», «Б» and «П» marks, «ОРВИ», the first designation,
        // readings 2 to 9 and «21°С/60%».
        auto& db = *App().AppDb;
        db.Execute(
            QStringLiteral("INSERT INTO ill (IDI, iname, siname) SELECT 900, \"ОРВИ\", "
                           "\"ОРВИ\" WHERE NOT EXISTS (SELECT 1 FROM ill WHERE IDI=900)"));
        const char* const marks[] = {
            "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (?, #03/04/2024#, "
            "1 + ? % 3, -1, 1)",
            "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) SELECT 900, ?, #03/04/2024#, "
            "#03/04/2024#, 1 WHERE ? > 0",
            "INSERT INTO J_ZDOR_SOTRUD (IDP, jdate, IDZNACH) SELECT ?, #03/04/2024#, min(IDZNACH) "
            "FROM SOKR_ZNACH WHERE ? > 0",
            "INSERT INTO J_TEMP_REJ (IDFRG, idr, jdate, t) VALUES (?, 1, #03/04/2024#, 2 + ? % 8)",
            "INSERT INTO J_TEMP_VL_R (IDR, jdate, temp, vlj) SELECT ?, #03/04/2024#, 21, 60 WHERE "
            "? > 0",
        };
        // The days-off grid's day is empty of marks: a day off over them asks first.
        if (code != 35)
            for (int i = 1; i < kRows; ++i)
                for (const char* sql : marks)
                    db.Execute(QString::fromUtf8(sql), {i, i});
        const auto stored = [] {
            QStringList rows;
            for (const char* table :
                 {"j_attend", "vih", "j_ill", "J_ZDOR_SOTRUD", "J_TEMP_REJ", "J_TEMP_VL_R"})
                rows << Rows(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table))
                            .join(u'\n');
            return rows;
        };
        const QStringList before = stored();
        kv::messages::ScriptedAnswerer answers;
        frmHPos* w = OpenGrid(RegisterCode(code), 3);
        QVERIFY(w);
        auto* hf1 = qobject_cast<kv::registers::grid::ui::FrozenTable*>(w->HF1());
        QVERIFY(hf1);
        const auto [first, end] = DataRows(w);
        QScrollBar* down = hf1->verticalScrollBar();
        down->setValue(down->maximum());
        Settle();
        const int row = end - 1, column = w->Grid().DayColumn(4);
        const qint32 her = w->Grid().rowKeys[size_t(row)];
        ClickAt(CellPoint(w, row, column));
        QCOMPARE(hf1->currentRow(), row);
        QCOMPARE(hf1->currentColumn(), column);
        const int across = hf1->horizontalScrollBar()->value(), depth = down->value();

        const QString us = kv::test::PrintableKeys(kv::test::KeyboardLayout::Us);
        const QString ru = kv::test::PrintableKeys(kv::test::KeyboardLayout::Ru);
        // Each key on its own, as she types one and looks: a run of keys typed at once would
        // search for the whole run.
        const int interval = QApplication::keyboardInputInterval();
        QApplication::setKeyboardInputInterval(1);
        const auto pause = [] { QTest::qWait(3); };
        for (const QChar c : us) {
            kv::test::TypeAsKeyboard(hf1, QString(c), kv::test::KeyboardLayout::Us);
            pause();
        }
        for (const QChar c : ru) {
            kv::test::TypeAsKeyboard(hf1, QString(c), kv::test::KeyboardLayout::Ru);
            pause();
        }
        for (const QChar c : QString::fromUtf16(kv::test::kKeypadKeys)) {
            const Qt::Key key = c == u'.' ? Qt::Key_Period : Qt::Key(c.unicode());
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, QString(c),
                                Qt::KeypadModifier);
            pause();
        }
        QApplication::setKeyboardInputInterval(interval);
        Settle();
        QCOMPARE(hf1->currentRow(), row);
        QCOMPARE(hf1->currentColumn(), column);
        QCOMPARE(hf1->horizontalScrollBar()->value(), across);
        QCOMPARE(down->value(), depth);
        QCOMPARE(stored(), before);

        // Space, Delete and Enter: the attendance grid marks her day, takes the bare mark away
        // and marks it again; the days-off grid makes the day a day off and takes it back (its
        // Delete does nothing); the others open her record twice, given up.
        QStringList opened;
        const auto giveUp = [&](QDialog&) {
            opened << QStringLiteral("%1 %2")
                          .arg(code == 9 ? App().SecondRecordId : App().PresetRowId)
                          .arg((code == 9 ? App().DocumentDate : App().PresetDate).day());
            return int(QDialog::Rejected);
        };
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Delete, Qt::Key_Return}) {
            if (key != Qt::Key_Delete) answers.onDialog(giveUp);
            Key(key);
            QCOMPARE(hf1->currentRow(), row);
            QCOMPARE(hf1->currentColumn(), column);
        }
        QStringList after = stored();
        if (code == 10) {
            QCOMPARE(Rows(QStringLiteral("SELECT status FROM j_attend WHERE IDCH=? AND "
                                         "jdate=#03/04/2024#"),
                          {her}),
                     QStringList{QStringLiteral("1")});
            after[0] =
                Rows(QStringLiteral("SELECT * FROM j_attend WHERE IDCH<>?"), {her}).join(u'\n');
        }
        QCOMPARE(after, before);
        const QString meant = QStringLiteral("%1 4").arg(her);
        const QStringList twice{meant, meant};
        QCOMPARE(opened, code == 10 || code == 35 ? QStringList() : twice);
        QCOMPARE(answers.messages().size(), 0);

        // A key that acts on her cell scrolled out of sight brings it into view, and does
        // nothing more: she did not see the cell as she pressed.
        // (The days-off grid's few rows stay in view.)
        down->setValue(0);
        Settle();
        const bool outOfView = !hf1->InView(hf1->currentIndex());
        QCOMPARE(outOfView, code != 35);
        if (!outOfView) answers.onDialog(giveUp);
        const QStringList unseen = stored();
        const qsizetype dialogs = answers.dialogs().size();
        Key(Qt::Key_Space);
        QVERIFY(hf1->InView(hf1->currentIndex()));
        QCOMPARE(hf1->currentRow(), row);
        if (outOfView) {
            QCOMPARE(stored(), unseen);
            QCOMPARE(answers.dialogs().size(), dialogs);
        }

        // The keys that go through the table move her cell where she sees it, once she has seen
        // it come out.
        kv::test::WaitTillKeysTaken();
        for (const Qt::Key key : {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End}) {
            Key(key);
            QVERIFY2(hf1->InView(hf1->currentIndex()), qPrintable(QString::number(key, 16)));
        }

        // A key on her cell she cannot read brings it out, whole, and does nothing more; her
        // next Space acts on her cell. Her click on a row near the top, then the rows or days
        // scrolled on until her cell lies wholly under the kept header row, or shows only a
        // strip under it or beside the kept names (a click on a scroll arrow). The days-off grid
        // has too few rows to scroll.
        if (code != 35) {
            enum class Left { Nothing, StripDown, StripAcross, DoubleClicked };
            const int near = first + 3;
            int shift = 0;
            for (const Left left :
                 {Left::Nothing, Left::StripDown, Left::StripAcross, Left::DoubleClicked}) {
                const int at = near + shift++;
                // A grid whose days all show across is narrowed until they scroll.
                if (QMdiSubWindow* sub = SubOf(w);
                    left == Left::StripAcross && hf1->horizontalScrollBar()->maximum() < 200) {
                    sub->showNormal();
                    sub->resize(sub->width() / 2, sub->height());
                    Settle();
                }
                // Beside the kept names, the first day: the first column that scrolls in most
                // grids.
                const int day = left == Left::StripAcross ? 1 : 4;
                const int dayColumn = w->Grid().DayColumn(day);
                down->setValue(0);
                hf1->horizontalScrollBar()->setValue(0);
                Settle();
                ClickAt(CellPoint(w, at, dayColumn));
                QCOMPARE(hf1->currentRow(), at);
                const QModelIndex index = hf1->currentIndex();
                QVERIFY(hf1->Readable(index));
                const int keptHeight = hf1->Panes()[0]->height();
                const int keptWidth = hf1->Panes()[1]->width();
                const QRect cell = hf1->visualRect(index);
                if (left == Left::StripAcross)
                    hf1->horizontalScrollBar()->setValue(hf1->horizontalScrollBar()->value() +
                                                         cell.right() + 1 - keptWidth - 8);
                else
                    down->setValue(down->value() + cell.bottom() + 1 - keptHeight -
                                   (left == Left::Nothing ? 0 : 6));
                Settle();
                QCOMPARE(hf1->InView(index), left != Left::Nothing);
                // The strip under the header row she clicks again, where she sees it: still not
                // a cell she can read.
                if (left == Left::StripDown) {
                    const QRect strip = hf1->visualRect(index) & QRect(0, keptHeight, 10000, 10000);
                    ClickAt(InFrame(hf1->viewport(), strip.center()));
                    QCOMPARE(hf1->currentIndex(), index);
                }
                QVERIFY(!hf1->Readable(index));
                const qint32 herKey = w->Grid().rowKeys[size_t(at)];
                const qsizetype openedBefore = opened.size();
                // Seen before it acts: when its window opens, not only after.
                bool seenWhenOpened = false;
                if (code != 10)
                    answers.onDialog([&](QDialog& dialog) {
                        seenWhenOpened = hf1->Readable(hf1->currentIndex());
                        return giveUp(dialog);
                    });
                else if (day == 4)
                    answers.answer(kv::messages::Answer::Yes);  // «+» over the day of his illness
                const QStringList under = stored();
                const qsizetype dialogsUnder = answers.dialogs().size();
                const QPoint strip =
                    InFrame(hf1->viewport(),
                            (hf1->visualRect(index) & QRect(0, keptHeight, 10000, 10000)).center());
                // She reads her cell before she acts, and after the record she gave up.
                kv::test::WaitTillKeysTaken();
                if (left == Left::DoubleClicked) {
                    // A double click on the strip, as Enter, brings the cell out and does
                    // nothing more; so does the attendance grid's right click, which turns a
                    // mark counted or not.
                    if (code == 10)
                        ClickAt(strip, Qt::RightButton);
                    else
                        DoubleClickAt(strip);
                } else if (left == Left::StripDown) {
                    // Held down: her press brings the cell out; its repeats, on past the
                    // double-click interval, act on nothing until she lets it go.
                    HoldKey(Qt::Key_Space, QApplication::doubleClickInterval() + 300);
                } else {
                    Key(Qt::Key_Space);
                    QVERIFY(hf1->Readable(index));
                    QCOMPARE(stored(), under);
                    QCOMPARE(answers.dialogs().size(), dialogsUnder);
                    // A doubled key, at once after: she has not seen her cell come out yet.
                    QTest::keyClick(MainWindow()->windowHandle(), Qt::Key_Space);
                    Settle();
                }
                QVERIFY(hf1->Readable(index));
                QCOMPARE(stored(), under);
                QCOMPARE(answers.dialogs().size(), dialogsUnder);
                // Her next Space, once she has seen her cell come out.
                kv::test::WaitTillKeysTaken();
                Key(Qt::Key_Space);
                QVERIFY(hf1->Readable(index));
                QCOMPARE(hf1->currentRow(), at);
                QCOMPARE(hf1->currentColumn(), dayColumn);
                if (code != 10) {
                    QVERIFY(seenWhenOpened);
                    QCOMPARE(opened.mid(openedBefore),
                             QStringList{QStringLiteral("%1 %2").arg(herKey).arg(day)});
                } else {
                    QCOMPARE(Rows(QStringLiteral("SELECT status FROM j_attend WHERE IDCH=? AND "
                                                 "jdate=?"),
                                  {herKey, QDate(2024, 3, day)}),
                             QStringList{QStringLiteral("1")});
                }
            }
        }
    }

    // A press on the kept name column, on a row half under the header row, and on the header
    // row over a day half in view at the right: the cell pressed is hers where it lies, and
    // nothing scrolls, then or after the double-click interval.
    void keptPartsHoldStill_data() {
        QTest::addColumn<int>("code");
        for (const int code : {9, 10, 47, 63, 71})
            QTest::addRow("%d", code) << code;
    }
    void keptPartsHoldStill() {
        QFETCH(int, code);
        kv::messages::ScriptedAnswerer answers;
        frmHPos* w = OpenGrid(RegisterCode(code), 3);
        QVERIFY(w);
        QTableWidget* hf1 = w->HF1();
        const auto [first, end] = DataRows(w);
        const int header = hf1->rowHeight(0);
        QScrollBar* down = hf1->verticalScrollBar();
        QScrollBar* across = hf1->horizontalScrollBar();
        // A row half under the header row.
        down->setValue(down->maximum() - hf1->rowHeight(end - 1) / 2);
        across->setValue(across->maximum() / 2);
        Settle();
        const int half = hf1->rowAt(header + 1);
        QVERIFY(half >= first);
        QVERIFY(hf1->rowViewportPosition(half) < header);
        const QRect name = hf1->visualRect(hf1->model()->index(half, 1));
        int right = hf1->columnCount() - 1;
        for (int c = hf1->columnCount() - 1; c > 1; --c)
            if (hf1->columnViewportPosition(c) < hf1->viewport()->width()) {
                right = c;
                break;
            }
        const QRect day = hf1->visualRect(hf1->model()->index(0, right));
        struct Press {
            QPoint at;
            int row, column;
        };
        const Press presses[] = {
            {QPoint(hf1->columnWidth(0) + hf1->columnWidth(1) / 2, (header + name.bottom()) / 2),
             half, 1},
            {QPoint((day.left() + std::min(day.right(), hf1->viewport()->width() - 1)) / 2,
                    header / 2),
             0, right},
        };
        const int y = down->value(), x = across->value();
        for (const Press& p : presses) {
            ClickAt(InFrame(hf1->viewport(), p.at));
            QTest::qWait(QApplication::doubleClickInterval() + 200);
            QCOMPARE(hf1->currentRow(), p.row);
            QCOMPARE(hf1->currentColumn(), p.column);
            QCOMPARE(down->value(), y);
            QCOMPARE(across->value(), x);
        }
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
