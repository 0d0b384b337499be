// Her double-click on a button that closes its window, over a list or a grid, through the
// program's own windows and boxes: the first click closes it, and the rest of the double-click,
// sent as the platform sends it to the window that has come out from under the pointer, opens
// nothing there and leaves the row or cell she was on.

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleHints>
#include <QTreeView>
#include <QtTest>
#include <algorithm>
#include <functional>

#include "children_fixture.h"
#include "core/ui/dispatcher.h"
#include "platform/ui/question_keys.h"
#include "walk_support.h"

using kv::registers::ListPart;
using kv::registers::ui::frmSprav;

namespace {

// Twelve children of Солнышко: enough rows under any button.
QList<QByteArray> Fixture() {
    QList<QByteArray> sql{
        "INSERT INTO type_group (tgname, status, yj) VALUES (\"Младшая\", 0, 3)",
        "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)",
        "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, #01/01/2020#)",
        "INSERT INTO ill (IDI, IDTI, iname, siname, status) VALUES (900, 4, \"Ангина\", \"Анг\", "
        "0)",
    };
    sql << ChildrenOfOneGroup(12);
    return sql;
}

// Whether the window in front takes her act: she has paused since it showed, and a box's
// buttons came alive.
bool TakesActs(const QWidget& modal) {
    if (!modal.isVisible() || kv::keys::QuietForMs() > 0) return false;
    const auto* box = qobject_cast<const QMessageBox*>(&modal);
    if (!box) return true;
    const QList<QAbstractButton*> buttons = box->buttons();
    return std::all_of(buttons.cbegin(), buttons.cend(),
                       [](const QAbstractButton* b) { return b->isEnabled(); });
}

// The modal windows and boxes that come up while it lives, shown for real: the first gets
// `act`; each later one, which her double-click must not have opened, is counted and closed.
class ModalWatch : public QObject {
  public:
    explicit ModalWatch(std::function<void(QWidget&)> act)
        : act_(std::move(act)), previous_(kv::messages::SetHandler(nullptr)) {
        connect(&poll_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || seen_.contains(modal)) return;
            // She reads the first before her hand acts in it.
            if (seen_.isEmpty() && !TakesActs(*modal)) return;
            seen_ << modal;
            if (seen_.size() == 1)
                act_(*modal);
            else
                modal->close();
        });
        poll_.start(5);
    }
    ~ModalWatch() override { kv::messages::SetHandler(previous_); }
    qsizetype seen() const { return seen_.size(); }

  private:
    std::function<void(QWidget&)> act_;
    kv::messages::Handler* previous_;
    QTimer poll_;
    QList<QPointer<QWidget>> seen_;
};

// The window of `button` moved so that the button lies over `over` (a point on the screen), and
// the button clicked as the platform sends it, to its window. `later` ms after that click's
// press come `clicks` more at the same point, once that window has closed, to the window of
// `behind`, which is then under the pointer: one within the double-click's time is the rest of
// her double-click on the button.
void ClickOver(QPushButton& button, QPoint over, QWidget& behind, int later, int clicks) {
    QWidget* window = button.window();
    window->move(window->pos() + over - button.mapToGlobal(button.rect().center()));
    const QPoint global = button.mapToGlobal(button.rect().center());
    const int t = QTest::lastMouseTimestamp += 1000;
    QTest::lastMouseTimestamp += 3000;  // nothing after them is taken for a double-click
    QWindow* first = window->windowHandle();
    const QPointF local = first->mapFromGlobal(QPointF(global));
    qt_handleMouseEvent(first, local, global, Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, {}, t);
    qt_handleMouseEvent(first, local, global, Qt::NoButton, Qt::LeftButton,
                        QEvent::MouseButtonRelease, {}, t + 60);
    QTimer::singleShot(0, &behind, [&behind, global, t, later, clicks] {
        QWindow* second = behind.window()->windowHandle();
        const QPointF at = second->mapFromGlobal(QPointF(global));
        for (int i = 0; i < clicks; ++i) {
            const int press = t + later + 100 * i;
            qt_handleMouseEvent(second, at, global, Qt::LeftButton, Qt::LeftButton,
                                QEvent::MouseButtonPress, {}, press);
            qt_handleMouseEvent(second, at, global, Qt::NoButton, Qt::LeftButton,
                                QEvent::MouseButtonRelease, {}, press + 40);
        }
    });
}

QPushButton* ButtonOf(QWidget& window, const QString& caption) {
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->isVisible() && b->text().remove(u'&') == caption) return b;
    return nullptr;
}

}  // namespace

class TestClosingClick : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;

  private slots:
    void initTestCase() {
        QVERIFY(StartProgram(env_.path(QStringLiteral("clicks.mdb")), Fixture()));
        MainWindow()->show();
        QVERIFY(QTest::qWaitForWindowExposed(MainWindow()));
    }
    void cleanup() { CloseAll(); }

    // Every window that closes on a click over a list or a grid: the record editor's OK and
    // «Отмена» over the children's list, the new illness's «Отмена» over the month grid, the
    // delete question's «Нет» over the list. One window comes up; the row or cell she was on
    // stays hers; nothing is stored or removed.
    void restOfTheDoubleClickOpensNothing_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::newRow("child card, OK") << "card"
                                        << "OK";
        QTest::newRow("child card, «Отмена»") << "card"
                                              << "Отмена";
        QTest::newRow("new illness, «Отмена»") << "illness"
                                               << "Отмена";
        QTest::newRow("delete question, «Нет»") << "delete"
                                                << "Нет";
    }
    void restOfTheDoubleClickOpensNothing() {
        QFETCH(QString, window);
        QFETCH(QString, button);
        const QString children = QStringLiteral("SELECT count(*) FROM child");
        const QString illnesses = QStringLiteral("SELECT count(*) FROM j_ill");
        QApplication::setActiveWindow(MainWindow());
        if (window == u"illness") {
            auto* grid = OpenByMenu<frmHPos>("mnuDayMenu");
            QVERIFY(grid);
            ShowMonth2024(grid);
            QTableWidget* cells = grid->HF1();
            cells->setCurrentCell(RowOf(grid, QStringLiteral("Абрамовб Петя")),
                                  grid->Grid().DayColumn(13));
            const QModelIndex before = cells->currentIndex();
            const QModelIndex other = cells->model()->index(
                RowOf(grid, QStringLiteral("Абрамове Петя")), grid->Grid().DayColumn(13));
            QVERIFY(cells->viewport()->rect().contains(cells->visualRect(other).center()));
            const QPoint over = cells->viewport()->mapToGlobal(cells->visualRect(other).center());
            ModalWatch watch([&](QWidget& editor) {
                QPushButton* b = ButtonOf(editor, button);
                QVERIFY(b);
                ClickOver(*b, over, *cells, 120, 1);
            });
            grid->HF1_DblClick();
            QTRY_COMPARE(watch.seen(), 1);
            QTest::qWait(100);
            Settle();
            QCOMPARE(watch.seen(), 1);
            QCOMPARE(cells->currentIndex(), before);
            QCOMPARE(Value(illnesses), QStringLiteral("0"));
            return;
        }
        auto* list = OpenByMenu<frmSprav>("mnuChild1");
        QVERIFY(list);
        list->FinishFill();
        QVERIFY(list->SelectRowByKey(ListPart::Upper, 1));
        QTreeView* rows = list->Спр();
        const QModelIndex other = rows->model()->index(6, 1);
        QVERIFY(other.isValid());
        const QPoint over = rows->viewport()->mapToGlobal(rows->visualRect(other).center());
        ModalWatch watch([&](QWidget& w) {
            QPushButton* b = ButtonOf(w, button);
            QVERIFY(b);
            ClickOver(*b, over, *rows, 120, 1);
        });
        rows->setFocus();
        kv::core::ToolbarButton(list->Toolbar1(), window == u"card" ? QStringLiteral("keyEdit")
                                                                    : QStringLiteral("keyDel"))
            ->trigger();
        QTRY_COMPARE(watch.seen(), 1);
        QTest::qWait(100);
        Settle();
        list->FinishFill();
        QCOMPARE(watch.seen(), 1);
        QCOMPARE(list->CurrentRowKey(ListPart::Upper), std::optional<qint32>(1));
        QCOMPARE(Value(children), QStringLiteral("12"));
    }

    // Her own double-click on a row, once the time of a double-click has passed since the click
    // that closed the window before, opens the row's record, as ever.
    void herDoubleClickAfterwardsOpens() {
        auto* list = OpenByMenu<frmSprav>("mnuChild1");
        QVERIFY(list);
        list->FinishFill();
        QVERIFY(list->SelectRowByKey(ListPart::Upper, 1));
        QTreeView* rows = list->Спр();
        const QModelIndex row = rows->model()->index(4, 1);
        const std::optional<qint32> key = list->UpperModel()->RowKey(4);
        QVERIFY(key && key != 1);
        const QPoint over = rows->viewport()->mapToGlobal(rows->visualRect(row).center());
        const int later = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
        QStringList opened;
        ModalWatch watch([&](QWidget& editor) {
            opened << editor.windowTitle();
            QPushButton* cancel = ButtonOf(editor, QStringLiteral("Отмена"));
            QVERIFY(cancel);
            ClickOver(*cancel, over, *rows, later, 2);
        });
        QApplication::setActiveWindow(MainWindow());
        kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyEdit"))->trigger();
        QTRY_COMPARE(watch.seen(), 2);
        Settle();
        list->FinishFill();
        QCOMPARE(list->CurrentRowKey(ListPart::Upper), key);
    }
};

QTEST_MAIN(TestClosingClick)
#include "test_closing_click.moc"
