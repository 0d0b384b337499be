// A key she presses in a month grid acts only on a cell she sees on the screen, in every grid:
// with a child window kept over the grid's days, with a window of the program over the frame,
// with the grid dragged by its title until its days lie past the frame's edge, and with the frame
// dragged until her day lies past the screen's edge. Delete,
// Space, → then Space, and Ctrl+Tab back to the grid then Delete write nothing there. Where the
// grid can come into sight, the key brings it (in front, wholly inside the frame, her cell in
// view), and her next key acts. The child windows' own menu offers only entries whose result she
// can see: no «Оставаться сверху». A cell she sees only as a strip, where the frame's or the
// screen's edge cuts it, takes no key, double click or right click either; a frame made smaller
// fits her grid into its room.

#include <QMdiSubWindow>
#include <QMenu>

#include "december_grids.h"
#include "online/ui/frm_browser.h"
#include "online/ui/frm_obnova.h"
#include "walk_support.h"

using kv::core::RegisterCode;
using kv::messages::Answer;

namespace {

const char* const kMarkTables[] = {"j_attend",      "j_ill",      "vih",
                                   "J_ZDOR_SOTRUD", "J_TEMP_REJ", "J_TEMP_VL_R"};

// Every mark, record and reading stored.
QStringList Stored() {
    QStringList rows;
    for (const char* table : kMarkTables)
        rows << Rows(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table)).join(u'\n');
    return rows;
}

// The cell she acts on in each grid, by its person's key and day: a mark, record or reading
// (the days-off grid's first row, an ordinary day).
struct HerCell {
    qint32 key;
    int day;
};
HerCell HerCellIn(RegisterCode code) {
    if (code == 10) return {5, 5};  // Кузнецова Дарья's «+»
    if (code == 9) return {6, 10};  // Лебедева Ева ill
    if (code == 35) return {0, 2};
    return {1, 5};
}

// Her press on her cell acted: the bare «+» went at once, a day off was made, a record was asked
// about by name (and, answered «Нет», left as stored).
void VerifyHerPressActed(int code, const kv::messages::ScriptedAnswerer& answers,
                         const QStringList& before, qsizetype asked = 0) {
    if (code == 10) {
        QCOMPARE(Rows(QStringLiteral("SELECT IDCH FROM j_attend WHERE IDCH=5 AND "
                                     "jdate=#12/05/2024#")),
                 QStringList());
    } else if (code == 35) {
        QCOMPARE(Rows(QStringLiteral("SELECT Day(vdate) FROM vih")),
                 QStringList{QStringLiteral("2")});
    } else {
        QCOMPARE(answers.messages().size(), asked + 1);
        QCOMPARE(Stored(), before);
    }
}

int RowOfKey(frmHPos* w, qint32 key) {
    const auto& keys = w->Grid().rowKeys;
    for (size_t r = 1; r < keys.size(); ++r)
        if (keys[r] == key) return int(r);
    return -1;
}

// Whether she sees the middle of the cell: in the frame's window the grid's own cells lie there,
// and no other window of the program lies over that point of the screen.
bool SeesCell(frmHPos* w, int row, int column) {
    QTableWidget* t = w->HF1();
    const QPoint middle = t->visualRect(t->model()->index(row, column)).center();
    if (MainWindow()->childAt(t->viewport()->mapTo(MainWindow(), middle)) != t->viewport())
        return false;
    const QPoint global = t->viewport()->mapToGlobal(middle);
    if (!QGuiApplication::screenAt(global)) return false;
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (top != MainWindow() && top->isVisible() && top->windowType() != Qt::Popup &&
            top->frameGeometry().contains(global))
            return false;
    return true;
}

// The grid's window made the active one as the toolbar's button makes it.
void BringGridForward(RegisterCode code) {
    App().CurrentRegisterCode = code;
    kv::core::OpenRegisterWindow();
    Settle();
}

// Ctrl+Tab as a keyboard sends it to the frame's window: Ctrl held over Tab.
void CtrlTab() {
    kv::test::WaitTillKeysTaken();  // as her hand comes after what the last key brought
    QWindow* frame = MainWindow()->windowHandle();
    QTest::sendKeyEvent(QTest::Press, frame, Qt::Key_Control, QString(), Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Click, frame, Qt::Key_Tab, QStringLiteral("\t"),
                        Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Release, frame, Qt::Key_Control, QString(), Qt::NoModifier);
    Settle();
}

// A point of a child window's title near its left end, past its icon, in the frame's window.
QPoint TitlePoint(QMdiSubWindow* sub) {
    return InFrame(sub, QPoint(sub->widget()->y() * 4, sub->widget()->y() / 2));
}

// The grid dragged by its title `by` pixels, as a hand drags it.
void Drag(QMdiSubWindow* sub, QPoint by) {
    QWindow* frame = MainWindow()->windowHandle();
    const QPoint from = TitlePoint(sub);
    QTest::mousePress(frame, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(frame, from + QPoint(by.x() * step / 4, by.y() * step / 4));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, from + by);
    Settle();
}

// The cell on the screen, and the part of it she sees: inside the grid's view, the frame's room
// and the screen.
QRect OnScreen(QTableWidget* t, int row, int column) {
    const QRect cell = t->visualRect(t->model()->index(row, column));
    return QRect(t->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}
QRect SeenOf(QTableWidget* t, int row, int column) {
    const auto global = [](QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    return OnScreen(t, row, column) & global(t->viewport()) &
           global(MainWindow()->mdiArea()->viewport()) & MainWindow()->screen()->geometry();
}

// How much of a cell the frame's or the screen's edge leaves her.
constexpr int kStrip = 4;

// Where her cell is cut to a strip: the grid dragged by its title inside the frame, or the frame
// on the screen.
enum class Cut { FrameRight, FrameBottom, ScreenRight, ScreenBottom };

// How her frame is made smaller: by its edge, restored from maximised, or by its edge while her
// grid is maximised in it, the grid restored after.
enum class Smaller { Resized, Restored, GridRestored };

// Her cell left a strip of kStrip pixels at the edge `cut` names, as a hand drags the grid or the
// frame.
void CutToStrip(frmHPos* w, int row, int column, Cut cut) {
    QTableWidget* t = w->HF1();
    const QRect cell = OnScreen(t, row, column);
    QWidget* room = MainWindow()->mdiArea()->viewport();
    const QRect edge = cut == Cut::FrameRight || cut == Cut::FrameBottom
                           ? QRect(room->mapToGlobal(QPoint(0, 0)), room->size())
                           : MainWindow()->screen()->geometry();
    const QPoint by(cut == Cut::FrameRight || cut == Cut::ScreenRight
                        ? edge.right() + 1 - kStrip - cell.left()
                        : 0,
                    cut == Cut::FrameBottom || cut == Cut::ScreenBottom
                        ? edge.bottom() + 1 - kStrip - cell.top()
                        : 0);
    if (cut == Cut::FrameRight || cut == Cut::FrameBottom)
        Drag(SubOf(w), by);
    else
        MainWindow()->move(MainWindow()->pos() + by);
    Settle();
}

// Where the grid was put out of her sight.
enum class Hidden { KeptOver, WindowOver, Dragged, PastScreen };

}  // namespace

Q_DECLARE_METATYPE(Hidden)
Q_DECLARE_METATYPE(Cut)
Q_DECLARE_METATYPE(Smaller)

class TestGridSight : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    int run_ = 0;

  private slots:
    void init() {
        QVERIFY(StartProgram(env_.path(QStringLiteral("sight%1.mdb").arg(++run_)), kDecemberGrids));
        MainWindow()->showMaximized();
        Settle();
        QTRY_VERIFY(MainWindow()->isMaximized());
    }
    // Each program started ends: no frame of an earlier one lies about the screen.
    void cleanup() {
        CloseAll();
        if (MainWindow()) MainWindow()->close();
        Settle();
    }

    // Every grid kind kept under «Дети» and dragged past the frame's edge; the attendance grid
    // also under a window of the program and moved by its own menu.
    void keysWriteOnlyWhereSheSees_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<Hidden>("hidden");
        for (const int code : {10, 9, 35, 47, 63, 71}) {
            QTest::addRow("%d, kept over", code) << code << Hidden::KeptOver;
            QTest::addRow("%d, dragged", code) << code << Hidden::Dragged;
        }
        QTest::addRow("10, window over") << 10 << Hidden::WindowOver;
        QTest::addRow("10, frame past the screen's edge") << 10 << Hidden::PastScreen;
    }
    void keysWriteOnlyWhereSheSees() {
        QFETCH(int, code);
        QFETCH(Hidden, hidden);
        kv::messages::ScriptedAnswerer answers;
        frmHPos* w = OpenGrid(RegisterCode(code), 12);
        QVERIFY(w);
        QMdiSubWindow* grid = SubOf(w);
        QTableWidget* hf1 = w->HF1();
        const HerCell her = HerCellIn(RegisterCode(code));
        const int row = code == 35 ? 1 : RowOfKey(w, her.key);
        QVERIFY(row >= 1);
        const int column = w->Grid().DayColumn(her.day);
        ClickAt(CellPoint(w, row, column));
        QCOMPARE(hf1->currentRow(), row);
        QCOMPARE(hf1->currentColumn(), column);
        // «Дети» beside it, for Ctrl+Tab.
        auto* list = OpenRegisterList(4);
        QVERIFY(list);
        QMdiSubWindow* other = SubOf(list);
        QWidget over(MainWindow(), Qt::Tool);
        // A window of the program over the frame stays there; the grid comes in front of another
        // child window, and back into the frame, and the frame she dragged past the screen's
        // edge back onto the screen.
        const bool comesIntoSight = hidden != Hidden::WindowOver;
        // Puts the grid out of her sight again, its window the active one.
        const auto hide = [&] {
            if (hidden == Hidden::KeptOver) {
                other->setWindowFlag(Qt::WindowStaysOnTopHint, true);
                other->show();
                other->setGeometry(grid->geometry());
                other->raise();
            }
            if (hidden == Hidden::WindowOver) {
                over.setGeometry(
                    QRect(hf1->viewport()->mapToGlobal(QPoint(0, 0)), hf1->viewport()->size()));
                over.show();
            }
            BringGridForward(RegisterCode(code));
            const int past =
                hf1->viewport()->mapTo(grid, hf1->visualRect(hf1->currentIndex()).topLeft()).x();
            const int dx = MainWindow()->mdiArea()->viewport()->width() - grid->x() - past + 20;
            if (hidden == Hidden::Dragged) Drag(grid, QPoint(dx, 0));
            // The frame moved as the window manager moves it when she drags its title: her cell
            // just past the screen's right edge, the rest of the grid on the screen.
            if (hidden == Hidden::PastScreen) {
                if (MainWindow()->isMaximized()) MainWindow()->showNormal();
                Settle();
                const int left = hf1->viewport()
                                     ->mapToGlobal(hf1->visualRect(hf1->currentIndex()).topLeft())
                                     .x();
                const int right = MainWindow()->screen()->geometry().right();
                MainWindow()->move(MainWindow()->pos() + QPoint(right - left + 1, 0));
                Settle();
            }
            QCOMPARE(MainWindow()->mdiArea()->activeSubWindow(), grid);
            QVERIFY(!SeesCell(w, row, column));
        };
        const QStringList before = Stored();
        struct Keys {
            const char* name;
            std::vector<Qt::Key> keys;
            bool fromOther = false;  // Ctrl+Tab from «Дети» first
        };
        const Keys presses[] = {{"Delete", {Qt::Key_Delete}},
                                {"Ctrl+Tab, Delete", {Qt::Key_Delete}, true},
                                {"Space", {Qt::Key_Space}},
                                {"→, Space", {Qt::Key_Right, Qt::Key_Space}}};
        for (const Keys& p : presses) {
            hf1->setCurrentCell(row, column);
            hide();
            if (p.fromOther) {
                MainWindow()->mdiArea()->setActiveSubWindow(other);
                Settle();
                CtrlTab();
                QCOMPARE(MainWindow()->mdiArea()->activeSubWindow(), grid);
            }
            // No question, and no record's window, comes up.
            const qsizetype asked = answers.messages().size(), opened = answers.dialogs().size();
            // Her hand comes after the cell her last key brought out, as a new press.
            kv::test::WaitTillKeysTaken();
            for (const Qt::Key key : p.keys)
                Key(key);
            QVERIFY2(Stored() == before, p.name);
            QVERIFY2(answers.messages().size() == asked, p.name);
            QVERIFY2(answers.dialogs().size() == opened, p.name);
            const int day = p.keys.front() == Qt::Key_Right ? her.day + 1 : her.day;
            QCOMPARE(hf1->currentColumn(), w->Grid().DayColumn(day));
            // The days-off grid's Delete does nothing, and brings nothing.
            const bool acts = !(code == 35 && p.keys.back() == Qt::Key_Delete);
            QVERIFY2(SeesCell(w, row, hf1->currentColumn()) == (comesIntoSight && acts), p.name);
            if (comesIntoSight && acts) {
                QVERIFY(MainWindow()->mdiArea()->viewport()->rect().contains(grid->geometry()));
                QVERIFY(MainWindow()->screen()->availableGeometry().contains(
                    MainWindow()->frameGeometry()));
            }
        }
        if (!comesIntoSight) return;
        // In sight now, her next key acts: the bare «+» goes at once, a day off is made, a
        // record is asked about by name.
        hf1->setCurrentCell(row, column);
        QVERIFY(SeesCell(w, row, column));
        answers.answer(Answer::No);
        const qsizetype asked = answers.messages().size();
        kv::test::WaitTillKeysTaken();
        Key(code == 35 ? Qt::Key_Space : Qt::Key_Delete);
        VerifyHerPressActed(code, answers, before, asked);
    }

    // Every grid with her cell cut to a strip by the frame's edge (the grid dragged to the right
    // or down) and by the screen's (the frame dragged to the right; and down, the attendance
    // grid): → or ↓ onto the strip then Delete or Space, a double click on it and the attendance
    // grid's right click write nothing and bring the cell out whole; her next press acts.
    void stripsTakeNoActs_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<Cut>("cut");
        for (const int code : {10, 9, 35, 47, 63, 71}) {
            QTest::addRow("%d, frame's right edge", code) << code << Cut::FrameRight;
            QTest::addRow("%d, frame's bottom edge", code) << code << Cut::FrameBottom;
            QTest::addRow("%d, screen's right edge", code) << code << Cut::ScreenRight;
        }
        QTest::addRow("10, screen's bottom edge") << 10 << Cut::ScreenBottom;
    }
    void stripsTakeNoActs() {
        QFETCH(int, code);
        QFETCH(Cut, cut);
        kv::messages::ScriptedAnswerer answers;
        const bool byScreen = cut == Cut::ScreenRight || cut == Cut::ScreenBottom;
        if (byScreen) {
            MainWindow()->showNormal();
            Settle();
            MainWindow()->setGeometry(40, 40, 1200, 640);
            Settle();
        }
        frmHPos* w = OpenGrid(RegisterCode(code), 12);
        QVERIFY(w);
        QMdiSubWindow* grid = SubOf(w);
        QTableWidget* hf1 = w->HF1();
        const HerCell her = HerCellIn(RegisterCode(code));
        const int row = code == 35 ? 1 : RowOfKey(w, her.key);
        QVERIFY(row >= 1);
        const int column = w->Grid().DayColumn(her.day);
        // She comes onto her cell from the one before it.
        const bool across = cut == Cut::FrameRight || cut == Cut::ScreenRight;
        const Qt::Key move = across ? Qt::Key_Right : Qt::Key_Down;
        hf1->scrollTo(hf1->model()->index(row, column));
        Settle();
        const auto cutIt = [&] {
            hf1->setCurrentCell(across ? row : row - 1, across ? column - 1 : column);
            Settle();
            CutToStrip(w, row, column, cut);
            const QRect seen = SeenOf(hf1, row, column);
            QCOMPARE(across ? seen.width() : seen.height(), kStrip);
            QCOMPARE(
                across ? seen.height() : seen.width(),
                across ? OnScreen(hf1, row, column).height() : OnScreen(hf1, row, column).width());
        };
        enum class Act { Delete, Space, DoubleClick, RightClick };
        std::vector<std::pair<Act, const char*>> acts{{Act::Space, "Space"},
                                                      {Act::DoubleClick, "double click"}};
        // The days-off grid's Delete does nothing, and brings nothing.
        if (code != 35) acts.insert(acts.begin(), {Act::Delete, "Delete"});
        if (code == 10) acts.push_back({Act::RightClick, "right click"});
        const QStringList before = Stored();
        for (const auto& [act, name] : acts) {
            cutIt();
            if (QTest::currentTestFailed()) return;
            // Where she sees the strip.
            const QPoint strip = MainWindow()->mapFromGlobal(SeenOf(hf1, row, column).center());
            kv::test::WaitTillKeysTaken();
            if (act == Act::Delete || act == Act::Space) {
                Key(move);
                Key(act == Act::Delete ? Qt::Key_Delete : Qt::Key_Space);
            }
            if (act == Act::DoubleClick) DoubleClickAt(strip);
            if (act == Act::RightClick) ClickAt(strip, Qt::RightButton);
            QVERIFY2(Stored() == before, name);
            QVERIFY2(answers.messages().isEmpty(), name);
            QVERIFY2(answers.dialogs().isEmpty(), name);
            QCOMPARE(hf1->currentRow(), row);
            QCOMPARE(hf1->currentColumn(), column);
            // Out whole: the grid inside the frame's room, the frame on the screen.
            QVERIFY2(SeenOf(hf1, row, column) == OnScreen(hf1, row, column), name);
            QVERIFY2(SeesCell(w, row, column), name);
            QVERIFY(MainWindow()->mdiArea()->viewport()->rect().contains(grid->geometry()));
            if (byScreen)
                QVERIFY(MainWindow()->screen()->availableGeometry().contains(
                    MainWindow()->frameGeometry()));
        }
        // Out whole, her next press acts: the bare «+» goes at once, a day off is made, a record
        // is asked about by name.
        cutIt();
        if (QTest::currentTestFailed()) return;
        answers.answer(Answer::No);
        const Qt::Key writes = code == 35 ? Qt::Key_Space : Qt::Key_Delete;
        kv::test::WaitTillKeysTaken();
        Key(move);
        Key(writes);
        QCOMPARE(Stored(), before);
        kv::test::WaitTillKeysTaken();
        Key(writes);
        VerifyHerPressActed(code, answers, before);
    }

    // An ordinary resize: her grid opened in a large frame, then the frame made smaller, by its
    // edge or restored from maximised, until her row would be a strip at the bottom of the
    // frame's room; or her grid maximised as the frame is made smaller, and restored after. The
    // grid is fitted into the room, where its own scroll bars reach every row: ↓ onto her row
    // shows it whole, and Delete (the days-off grid's Space) acts on it.
    void smallerFrameFitsTheGrid_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<Smaller>("smaller");
        for (const int code : {10, 9, 35, 47, 63, 71})
            QTest::addRow("%d, resized", code) << code << Smaller::Resized;
        QTest::addRow("10, restored from maximised") << 10 << Smaller::Restored;
        QTest::addRow("10, grid restored after") << 10 << Smaller::GridRestored;
    }
    void smallerFrameFitsTheGrid() {
        QFETCH(int, code);
        QFETCH(Smaller, smaller);
        const bool restored = smaller == Smaller::Restored;
        kv::messages::ScriptedAnswerer answers;
        const HerCell her = HerCellIn(RegisterCode(code));
        QWidget* room = MainWindow()->mdiArea()->viewport();
        // How much smaller the frame leaves her row a strip, the grid as it opens.
        const auto shorter = [&](frmHPos* w) {
            const int row = code == 35 ? 1 : RowOfKey(w, her.key);
            return room->mapToGlobal(QPoint(0, room->height())).y() - kStrip -
                   OnScreen(w->HF1(), row, w->Grid().DayColumn(her.day)).top();
        };
        frmHPos* w = nullptr;
        if (restored) {
            // Her frame's size for when it is restored, then maximised, and the grid opened. The
            // window manager restores it no smaller than its least size with the grid open.
            w = OpenGrid(RegisterCode(code), 12);
            QVERIFY(w);
            const QSize normal(
                1200, std::max(MainWindow()->height() - shorter(w), MainWindow()->minimumHeight()));
            CloseAll();
            MainWindow()->showNormal();
            Settle();
            MainWindow()->setGeometry(QRect(QPoint(40, 40), normal));
            MainWindow()->showMaximized();
            Settle();
            QTRY_VERIFY(MainWindow()->isMaximized());
        } else {
            MainWindow()->showNormal();
            Settle();
            MainWindow()->setGeometry(40, 40, 1200, 700);
            Settle();
        }
        w = OpenGrid(RegisterCode(code), 12);
        QVERIFY(w);
        QMdiSubWindow* grid = SubOf(w);
        QTableWidget* hf1 = w->HF1();
        const int row = code == 35 ? 1 : RowOfKey(w, her.key);
        const int column = w->Grid().DayColumn(her.day);
        hf1->setCurrentCell(row - 1, column);
        Settle();
        const int less = shorter(w);
        if (smaller == Smaller::GridRestored) {
            grid->showMaximized();
            Settle();
        }
        if (restored)
            MainWindow()->showNormal();
        else
            MainWindow()->resize(MainWindow()->width(), MainWindow()->height() - less);
        Settle();
        if (smaller == Smaller::GridRestored) {
            grid->showNormal();
            Settle();
        }
        QVERIFY(room->rect().contains(grid->geometry()));
        Key(Qt::Key_Down);
        QCOMPARE(hf1->currentRow(), row);
        QVERIFY(SeenOf(hf1, row, column) == OnScreen(hf1, row, column));
        QVERIFY(SeesCell(w, row, column));
        const QStringList before = Stored();
        answers.answer(Answer::No);
        Key(code == 35 ? Qt::Key_Space : Qt::Key_Delete);
        VerifyHerPressActed(code, answers, before);
    }

    // The own menu of every kind of child window: the list, the grid, the assistant (where its
    // pages are) and the update window offer no entry that keeps one window over another.
    void childWindowsMenuOffersNoKeptOnTop() {
        QVERIFY(OpenRegisterList(4));
        QVERIFY(OpenGrid(10, 12));
        const bool assistant = kv::online::frmBrowser::ShowAssistant();
        QVERIFY(kv::online::FrmObnova::Open());
        Settle();
        const QList<QMdiSubWindow*> windows = MainWindow()->mdiArea()->subWindowList();
        QCOMPARE(windows.size(), assistant ? 4 : 3);
        for (QMdiSubWindow* sub : windows) {
            QStringList entries;
            for (const QAction* a : sub->systemMenu()->actions())
                if (!a->isSeparator()) entries << a->text();
            QVERIFY2(entries.size() == 6, qPrintable(entries.join(u'|')));
            for (const QAction* a : sub->systemMenu()->actions())
                QVERIFY2(!a->isCheckable(), qPrintable(a->text()));
        }
    }
};

int main(int argc, char** argv) {
    kv::test::UseScreenSize(1366, 768);
    QApplication app(argc, argv);
    TestGridSight test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_grid_sight.moc"
