// The child windows stay inside the frame on a small laptop screen (1366 x 768), with the main
// window maximised and restored: five reference books opened from the menus, the cascade, a
// window opened beside a maximised one, minimised windows and Ctrl+F4, through the program's own
// windows started as the program starts.

#include <QFontMetrics>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

#include "children_fixture.h"
#include "core/placement.h"
#include "core/ui/dispatcher.h"
#include "program_walk.h"
#include "registers/grid/ui/frm_hpos.h"
#include "registers/list/ui/frm_sprav.h"

namespace {

using namespace kv::test::walk;

// A post, and twelve children of Солнышко: a list and a grid of more rows than a tiled window
// holds.
QList<QByteArray> Fixture() {
    QList<QByteArray> sql{
        "INSERT INTO work (wname) VALUES (\"Воспитатель\")",
        "INSERT INTO type_group (tgname, status, yj) VALUES (\"Младшая\", 0, 3)",
        "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)",
        "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, #01/01/2020#)",
    };
    sql << ChildrenOfOneGroup(12);
    return sql;
}

// The five reference books a nurse opens first.
const char* const kBooks[] = {"mnuChild1", "mnuGroup", "mnuTypeGroup", "mnuIll1", "mnuWork"};

QMdiArea* Frame() {
    return MainWindow()->mdiArea();
}

QRect Room() {
    return Frame()->viewport()->rect();
}

// Every child window lies wholly inside the frame's room; a maximised one fills it.
QStringList OutsideTheFrame() {
    QStringList outside;
    for (QMdiSubWindow* w : Frame()->subWindowList()) {
        const bool fits = w->isMaximized() ? w->geometry() == Room() && w->widget() &&
                                                 w->widget()->size() == Room().size()
                                           : Room().contains(w->geometry());
        if (!fits)
            outside << QStringLiteral("%1 %2,%3 %4x%5")
                           .arg(kv::core::CaptionOf(w))
                           .arg(w->x())
                           .arg(w->y())
                           .arg(w->width())
                           .arg(w->height());
    }
    return outside;
}

// The list's first rows show whole in its view.
void ListRowsShow(kv::registers::ui::frmSprav* list) {
    const QRect rows = list->Спр()->viewport()->rect();
    for (int r = 0; r < kv::core::kRowsInSight; ++r)
        QVERIFY2(rows.contains(list->Спр()->visualRect(list->Спр()->model()->index(r, 1))),
                 qPrintable(QStringLiteral("list row %1").arg(r)));
}

// The grid's heading stays over its rows, and its first children's rows show under it, whole.
void GridRowsShow(kv::registers::grid::ui::frmHPos* grid) {
    QTableWidget* cells = grid->HF1();
    const int heading = cells->rowHeight(0);
    const QRect port = cells->viewport()->rect();
    const int first = grid->Grid().firstChildRow();
    for (int r = first; r < first + kv::core::kRowsInSight; ++r) {
        const QRect cell = cells->visualRect(cells->model()->index(r, 1));
        QVERIFY2(cell.top() >= heading && port.contains(cell),
                 qPrintable(QStringLiteral("%1: row %2 at %3, room %4")
                                .arg(grid->windowTitle())
                                .arg(r)
                                .arg(cell.top())
                                .arg(port.height())));
    }
}

}  // namespace

class TestFrame : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;

  private slots:
    void init() {
        QVERIFY(StartProgram(
            env_.path(QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(".mdb")),
            Fixture()));
        QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
    }
    void cleanup() {
        if (MainWindow()) MainWindow()->close();
        Settle();
    }

    void windowsStayInside_data() {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("main window maximised") << true;
        QTest::newRow("main window restored") << false;
    }
    void windowsStayInside() {
        QFETCH(bool, maximised);
        kv::core::frmMain* main = MainWindow();
        if (maximised)
            main->showMaximized();
        else
            main->setGeometry(60, 40, 1100, 640);
        Settle();
        QTRY_VERIFY(maximised ? main->isMaximized() : !main->isMaximized());

        // Five reference books: each inside the frame, each at its own size, none on another's
        // title bar.
        QList<QMdiSubWindow*> books;
        for (const char* item : kBooks) {
            QVERIFY(OpenByMenu<kv::registers::ui::frmSprav>(item));
            books << Frame()->activeSubWindow();
            QVERIFY2(OutsideTheFrame().isEmpty(), qPrintable(OutsideTheFrame().join(u'\n')));
        }
        QCOMPARE(Frame()->subWindowList().size(), 5);
        for (qsizetype i = 1; i < books.size(); ++i)
            QVERIFY(books[i]->pos() != books[i - 1]->pos());
        QList<QSize> sizes;
        for (QMdiSubWindow* w : books)
            sizes << w->size();

        // "Каскад" keeps each window's size.
        MainWindow()->item(QStringLiteral("mnuWindowCascade"))->trigger();
        Settle();
        for (qsizetype i = 0; i < books.size(); ++i)
            QCOMPARE(books[i]->size(), sizes[i]);
        QVERIFY2(OutsideTheFrame().isEmpty(), qPrintable(OutsideTheFrame().join(u'\n')));

        // A window opened beside a maximised one fills the frame too.
        books.last()->showMaximized();
        QVERIFY(OpenByMenu<kv::registers::ui::frmSprav>("mnuClinic"));
        QVERIFY(Frame()->activeSubWindow()->isMaximized());
        QVERIFY2(OutsideTheFrame().isEmpty(), qPrintable(OutsideTheFrame().join(u'\n')));
        Frame()->activeSubWindow()->showNormal();
        QVERIFY2(OutsideTheFrame().isEmpty(), qPrintable(OutsideTheFrame().join(u'\n')));

        // Minimised windows show their whole titles, side by side.
        const QFontMetrics font(QApplication::font("QMdiSubWindowTitleBar"));
        for (QMdiSubWindow* w : {books[0], books[3]}) {
            w->showMinimized();
            QVERIFY(w->width() > font.horizontalAdvance(kv::core::CaptionOf(w)));
        }
        QVERIFY(!books[0]->geometry().intersects(books[3]->geometry()));
        QVERIFY2(OutsideTheFrame().isEmpty(), qPrintable(OutsideTheFrame().join(u'\n')));

        // Ctrl+F4 closes the active window, one a press, until none is left.
        QApplication::setActiveWindow(main);
        for (int left = 6; left > 0; --left) {
            QCOMPARE(Frame()->subWindowList().size(), left);
            QMdiSubWindow* active = Frame()->activeSubWindow();
            if (!active) {
                Frame()->activateNextSubWindow();
                active = Frame()->activeSubWindow();
            }
            QVERIFY(active);
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : main, Qt::Key_F4, Qt::ControlModifier);
            Settle();
        }
        QCOMPARE(Frame()->subWindowList().size(), 0);
    }

    // Tiled either way beside the list of children, on the frame of a restored window on the
    // small screen, the attendance grid shows its heading and the first children under it, and
    // the list its first rows.
    void tileShowsRows_data() {
        QTest::addColumn<QString>("tile");
        QTest::newRow("horizontally") << QStringLiteral("mnuWindowTileHorizontal");
        QTest::newRow("vertically") << QStringLiteral("mnuWindowTileVertical");
    }
    void tileShowsRows() {
        QFETCH(QString, tile);
        MainWindow()->setGeometry(0, 30, 1366, 640);
        Settle();
        auto* list = OpenByMenu<kv::registers::ui::frmSprav>("mnuChild1");
        QVERIFY(list);
        auto* grid = OpenByMenu<kv::registers::grid::ui::frmHPos>("mnuPlan");
        QVERIFY(grid);
        MainWindow()->item(tile)->trigger();
        Settle();
        QVERIFY2(OutsideTheFrame().isEmpty(), qPrintable(OutsideTheFrame().join(u'\n')));
        // The windows share the frame without lying over each other.
        const QList<QMdiSubWindow*> windows = Frame()->subWindowList();
        QCOMPARE(windows.size(), 2);
        QVERIFY(!windows[0]->geometry().intersects(windows[1]->geometry()));

        ListRowsShow(list);
        // The grid's heading stays over the rows; the children's rows show under it, whole.
        GridRowsShow(grid);
        // Nothing of the grid's window is cut off at its foot: the day's details show whole.
        QWidget* details = grid->Frame1()->parentWidget();
        QVERIFY(grid->rect().contains(details->geometry()));
    }

    // Three windows tiled either way on the same frame, two of them month grids: where one
    // column has too little room for the rows of all three, they share it in columns side by
    // side, and each grid shows its heading and the first children under it, the list its rows.
    void threeTiledShowRows_data() {
        QTest::addColumn<QString>("tile");
        QTest::newRow("three horizontally") << QStringLiteral("mnuWindowTileHorizontal");
        QTest::newRow("three vertically") << QStringLiteral("mnuWindowTileVertical");
    }
    void threeTiledShowRows() {
        QFETCH(QString, tile);
        MainWindow()->setGeometry(0, 30, 1366, 640);
        Settle();
        auto* list = OpenByMenu<kv::registers::ui::frmSprav>("mnuChild1");
        QVERIFY(list);
        QList<kv::registers::grid::ui::frmHPos*> grids;
        for (const char* item : {"mnuPlan", "mnuDayMenu"}) {
            grids << OpenByMenu<kv::registers::grid::ui::frmHPos>(item);
            QVERIFY2(grids.last(), item);
        }
        MainWindow()->item(tile)->trigger();
        Settle();
        QVERIFY2(OutsideTheFrame().isEmpty(), qPrintable(OutsideTheFrame().join(u'\n')));
        const QList<QMdiSubWindow*> windows = Frame()->subWindowList();
        QCOMPARE(windows.size(), 3);
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j)
                QVERIFY(!windows[i]->geometry().intersects(windows[j]->geometry()));
        ListRowsShow(list);
        for (auto* grid : grids) {
            GridRowsShow(grid);
            if (QTest::currentTestFailed()) return;
        }
    }
};

int main(int argc, char** argv) {
    kv::test::UseScreenSize(1366, 768);
    QApplication app(argc, argv);
    TestFrame test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_frame.moc"
