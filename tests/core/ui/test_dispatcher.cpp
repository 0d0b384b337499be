// The window dispatcher and the commands that work on the active child window, with child
// windows of our own: a list-like window that offers every operation, a grid-like one that
// offers only printing, and a plain window that offers none.

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>
#include <vector>

#include "core/app_state.h"
#include "core/ui/child_window.h"
#include "core/ui/dispatcher.h"
#include "core/ui/frm_main.h"
#include "platform/error.h"
#include "platform/files.h"
#include "testsupport.h"

using namespace kv::core;

namespace {

using kv::test::LogPath;
using kv::test::LogTexts;

// What the test windows were asked to do, in order.
QStringList g_calls;

// Offers everything: reload, print, and a toolbar with the row buttons it was given.
class ListChild : public QWidget, public RegisterChild {
  public:
    // The default keys give four toolbar buttons, and each action's object name is its key, so a
    // recorded row command such as "Список: keyAdd" shows exactly which button the dispatcher
    // chose. Passing fewer keys builds a toolbar that lacks some buttons.
    explicit ListChild(const QStringList& keys = {"keyAdd", "keyEdit", "keyCopy", "keyDel"}) {
        auto* layout = new QVBoxLayout(this);
        toolbar_ = new QToolBar(this);
        for (const QString& key : keys)
            toolbar_->addAction(key)->setObjectName(key);
        field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("field"));
        other = new QLineEdit(this);
        layout->addWidget(toolbar_);
        layout->addWidget(field);
        layout->addWidget(other);
    }
    // Every handler appends the window's title and the request to g_calls, so a test can tell
    // which of several open windows received a command by comparing the joined list.
    void ref() override { g_calls << windowTitle() + QStringLiteral(": ref"); }
    void bPrint_Click() override { g_calls << windowTitle() + QStringLiteral(": print"); }
    // The dispatcher receives this toolbar to find a row button; the result is passed back to
    // Toolbar1_ButtonClick, which records the action's object name.
    QToolBar* Toolbar1() override { return toolbar_; }
    void Toolbar1_ButtonClick(QAction* button) override {
        g_calls << windowTitle() + QStringLiteral(": ") + button->objectName();
    }
    // field has an object name and other does not; the edit-command tests move focus between the
    // two to choose which one a command acts on.
    QLineEdit* field = nullptr;
    QLineEdit* other = nullptr;

  private:
    QToolBar* toolbar_ = nullptr;
};

// Offers printing only, as the month grid does; its controls are placed by hand, without a
// layout, in a window of a designed size.
class GridChild : public QWidget, public RegisterChild {
  public:
    // The size tests compare the shown widget against this value, 480 by 240, to check that the
    // frame did not stretch or shrink it.
    static constexpr QSize kDesigned{480, 240};
    // Without a layout nothing recomputes the size after this resize, so whatever size the window
    // shows with comes from the frame's placement alone.
    explicit GridChild(const QSize& designed = kDesigned) { resize(designed); }
    void bPrint_Click() override { g_calls << windowTitle() + QStringLiteral(": print"); }
};

// Each factory call adds its kind and the code it was given, so code 4 through the list factory
// gives "list 4". An empty list after an open means an existing window was reused and none was
// built.
QStringList g_made;  // "list 4", "grid 10"

// Installed for WindowKind::List in init, this factory records the call and builds a ListChild
// with the default buttons.
QWidget* MakeList(RegisterCode code) {
    g_made << QStringLiteral("list %1").arg(code);
    return new ListChild;
}

// Installed for WindowKind::Grid in init, this factory records the call and builds a GridChild of
// the designed size.
QWidget* MakeGrid(RegisterCode code) {
    g_made << QStringLiteral("grid %1").arg(code);
    return new GridChild;
}

// A window outside the frame that notes each time it is raised.
class RaiseRecorder : public QWidget {
  public:
    // raised points to the caller's list, which must outlive this window because every
    // ZOrderChange event writes into it.
    RaiseRecorder(const QString& name, QStringList* raised) : name_(name), raised_(raised) {}

  protected:
    // Raising a top-level window changes its stacking order, so counting ZOrderChange events shows
    // which windows the dispatcher brought forward and in what order. The event is still passed
    // on, so normal handling is kept.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ZOrderChange) *raised_ << name_;
        return QWidget::event(e);
    }

  private:
    QString name_;
    QStringList* raised_;
};

}  // namespace

// Qt Test runs the private slots in declaration order and calls init before each one and cleanup
// after it, so every test starts with a new frame, fresh factories, an empty log and empty call
// records.
class TestDispatcher : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;
    // The frame is owned here and is destroyed in cleanup, which also removes its child windows,
    // so no window carries over from one test to the next.
    std::unique_ptr<frmMain> main_;

    QMdiArea* area() const { return main_->mdiArea(); }
    // The viewport rectangle is in the coordinates that sub-window geometries use, so tests can
    // check room().contains(sub->geometry()) directly.
    QRect room() const { return area()->viewport()->rect(); }
    // A window of a designed size shown in the frame as the dispatcher shows one.
    QMdiSubWindow* show(const QString& title, const QSize& designed = GridChild::kDesigned) {
        auto* w = new GridChild(designed);
        w->setWindowTitle(title);
        return ShowChildWindow(*area(), w);
    }
    // Opening reads the register code from App(), so the code is set first. The returned
    // sub-window is whatever is current afterwards, which is null when nothing has been opened
    // yet.
    QMdiSubWindow* open(RegisterCode code) {
        App().CurrentRegisterCode = code;
        OpenRegisterWindow();
        return area()->currentSubWindow();
    }
    // A child window put into the frame directly.
    template <typename W>
    W* addChild(const QString& title) {
        auto* w = new W;
        w->setWindowTitle(title);
        QMdiSubWindow* sub = area()->addSubWindow(w);
        sub->show();
        area()->setActiveSubWindow(sub);
        return w;
    }

  private slots:
    void init();
    void cleanup();
    void opensByKind_data();
    void opensByKind();
    void openWindowIsBroughtForward();
    void openedWindowKeepsItsFocus();
    void everyMatchingWindowComesForward();
    void topLevelWindowsComeForwardInLoadOrder();
    void outOfRangeOpensNothing_data();
    void outOfRangeOpensNothing();
    void noFactoryOpensNothing();
    void operationsOfTheActiveChild_data();
    void operationsOfTheActiveChild();
    void printLogsEvenWithoutChild();
    void rowCommandWithoutButton();
    void closeWindow();
    void editCommandsOnWholeText();
    void editCommandsLeaveReadOnlyText();
    void tiling();
    void windowMenuListsChildren();
    void windowKeepsItsDesignedSize();
    void newWindowsOpenInsideTheFrame();
    void newWindowBesideAMaximisedOne();
    void cascadeKeepsSizes();
    void ctrlF4ClosesTheActiveChild();
    void minimisedWindowsShowTheirTitles();
};

// The app state and the records are reset before the frame is built, because building the frame
// could read that state.
void TestDispatcher::init() {
    App().Reset();
    g_calls.clear();
    g_made.clear();
    // Clears the log left by an earlier test, so LogTexts only sees lines written during this
    // test.
    QFile::remove(LogPath());
    // Both factories must be installed before any open call, since opening a register builds its
    // window through the factory for its kind.
    SetRegisterWindowFactory(WindowKind::List, MakeList);
    SetRegisterWindowFactory(WindowKind::Grid, MakeGrid);
    main_ = std::make_unique<frmMain>();
    main_->resize(800, 600);
    main_->show();
    // The frame must be exposed before geometry and focus are checked, or the sub-window sizes and
    // the active window would not be settled yet.
    QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    QFile::remove(LogPath());  // the load's own line
}

// The frame goes first, while the factories are still set. Empty functions then clear the
// factories so that no later test picks them up by accident.
void TestDispatcher::cleanup() {
    main_.reset();
    SetRegisterWindowFactory(WindowKind::List, {});
    SetRegisterWindowFactory(WindowKind::Grid, {});
    App().Reset();
}

// Each row gives a register code, the factory record it should leave, and its title. An empty
// title means the test takes whatever RegisterTitles gives for that code, as in row 71.
void TestDispatcher::opensByKind_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("title");
    QTest::newRow("children: list") << 4 << "list 4" << QStringLiteral("Дети");
    QTest::newRow("attendance: grid")
        << 10 << "grid 10" << QStringLiteral("Журнал учета посещаемости детей");
    QTest::newRow("storeroom climate: grid") << 71 << "grid 71" << QString();
    QTest::newRow("admissions: list without own table")
        << 45 << "list 45" << QStringLiteral("Журнал учета приема детей в Ясли-Детский сад");
    // Code 39 leaves an empty record: no window is built for it, yet its opening is still logged.
    QTest::newRow("development register: nothing") << 39 << "" << QStringLiteral("Журнал развития");
}

void TestDispatcher::opensByKind() {
    QFETCH(int, code);
    QFETCH(QString, made);
    QFETCH(QString, title);
    // For the row with an empty title, the expected title comes from RegisterTitles itself, so the
    // check that follows always holds there. The log line and the window title are still compared
    // against it.
    const QString expectedTitle = title.isEmpty() ? RegisterTitles(RegisterCode(code)) : title;
    QCOMPARE(RegisterTitles(RegisterCode(code)), expectedTitle);
    QMdiSubWindow* sub = open(RegisterCode(code));
    QCOMPARE(g_made.join(u','), made);
    // The log line puts the title first and the code in brackets, so code 4 gives its title
    // followed by " (4)". It is written even when no window is made.
    QCOMPARE(LogTexts(),
             QStringList{QStringLiteral("Открытие окна %1 (%2)").arg(expectedTitle).arg(code)});
    QCOMPARE(App().CurrentRegisterCode, RegisterCode(code));  // the code is left as it was
    // When nothing is built, sub is null and the area holds no window, so the title check below
    // does not apply.
    if (made.isEmpty()) {
        QCOMPARE(area()->subWindowList().size(), 0);
        return;
    }
    QVERIFY(sub);
    QCOMPARE(sub->widget()->windowTitle(), expectedTitle);
}

// Reopening a register whose window is already open returns that same sub-window and restores it
// from minimised, with no new factory call. Each of the four calls still writes one log line.
void TestDispatcher::openWindowIsBroughtForward() {
    QMdiSubWindow* children = open(RegChildren);
    QMdiSubWindow* attendance = open(RegAttendance);
    QCOMPARE(area()->currentSubWindow(), attendance);
    children->showMinimized();
    QCOMPARE(open(RegChildren), children);
    QVERIFY(!children->isMinimized());
    QCOMPARE(open(RegAttendance), attendance);
    QCOMPARE(g_made, (QStringList{"list 4", "grid 10"}));
    QCOMPARE(area()->subWindowList().size(), 2);
    QCOMPARE(LogTexts().size(), 4);  // every call logs its opening
}

// A window that put the focus on its list while loading keeps it there once it stands in the
// frame, and gets it back when it is brought forward again: the arrows and Enter work at once.
void TestDispatcher::openedWindowKeepsItsFocus() {
    // A static local can be reached from the capture-less lambda. QPointer becomes null if the
    // widget is deleted, so QVERIFY(list) catches a window that was torn down.
    static QPointer<QLineEdit> list;
    SetRegisterWindowFactory(WindowKind::List, [](RegisterCode) -> QWidget* {
        auto* w = new ListChild;
        w->other->setFocus();
        list = w->other;
        return w;
    });
    // Focus only moves to a widget inside an active top-level window, so the frame is activated
    // first. QTRY_COMPARE waits for the focus to settle through the event loop.
    QApplication::setActiveWindow(main_.get());
    open(RegChildren);
    QVERIFY(list);
    QTRY_COMPARE(QApplication::focusWidget(), list.data());
    // Opening a second register moves the focus away, so the next check proves that bringing the
    // first window forward gives the focus back.
    open(RegAttendance);
    QVERIFY(QApplication::focusWidget() != list.data());
    open(RegChildren);
    QTRY_COMPARE(QApplication::focusWidget(), list.data());
}

// Two windows share the register's exact title. Opening brings both forward without building a new
// one, and the later-added one ends up current while the earlier one stays visible.
void TestDispatcher::everyMatchingWindowComesForward() {
    auto* first = addChild<ListChild>(QStringLiteral("Дети"));
    addChild<GridChild>(QStringLiteral("Группы"));
    auto* second = addChild<ListChild>(QStringLiteral("Дети"));
    // Making the grid window active first means the result cannot be explained by the last-added
    // window simply staying active.
    area()->setActiveSubWindow(area()->subWindowList().at(1));
    // Letter case counts: a window "дети" is another window.
    addChild<GridChild>(QStringLiteral("дети"));
    open(RegChildren);
    QVERIFY(g_made.isEmpty());
    QCOMPARE(area()->currentSubWindow()->widget(), second);
    QVERIFY(first->isVisible());
}

void TestDispatcher::topLevelWindowsComeForwardInLoadOrder() {
    // Windows outside the frame with the register's caption, loaded one after the other: they
    // come forward in that order, every time, and the last loaded keeps the focus.
    QStringList raised;
    // The windows are declared after raised, so they are destroyed before the list their events
    // write into.
    std::vector<std::unique_ptr<RaiseRecorder>> windows;
    for (int i = 0; i < 8; ++i) {
        windows.push_back(std::make_unique<RaiseRecorder>(QString::number(i), &raised));
        windows.back()->setWindowTitle(QStringLiteral("Дети"));
        windows.back()->show();
    }
    const QStringList loadOrder{"0", "1", "2", "3", "4", "5", "6", "7"};
    // Each of the eight top-level windows with the matching title is raised once, in the order
    // they were shown, on every call. Because the matching windows are outside the frame, no
    // factory runs.
    open(RegChildren);
    QCOMPARE(raised, loadOrder);
    raised.clear();
    open(RegChildren);
    QCOMPARE(raised, loadOrder);
    QVERIFY(g_made.isEmpty());
    QTRY_COMPARE(QApplication::activeWindow(), windows.back().get());
}

// Code 72 is one past 71, the highest code opened in opensByKind; -1 and 255 lie far to either
// side.
void TestDispatcher::outOfRangeOpensNothing_data() {
    QTest::addColumn<int>("code");
    QTest::newRow("72") << 72;
    QTest::newRow("-1") << -1;
    QTest::newRow("255") << 255;
}

void TestDispatcher::outOfRangeOpensNothing() {
    QFETCH(int, code);
    App().CurrentRegisterCode = RegisterCode(code);
    // An out-of-range code must throw kv::Error with SubscriptOutOfRange before anything is
    // logged, built or added to the area.
    try {
        OpenRegisterWindow();
        QFAIL("no error for a code outside the catalogue");
    } catch (const kv::Error& e) {
        QCOMPARE(e.number(), kv::err::SubscriptOutOfRange);
    }
    QVERIFY(LogTexts().isEmpty());
    QVERIFY(g_made.isEmpty());
    QCOMPARE(area()->subWindowList().size(), 0);
}

// With the grid factory cleared, opening this register still writes its one log line but adds no
// window.
void TestDispatcher::noFactoryOpensNothing() {
    SetRegisterWindowFactory(WindowKind::Grid, {});
    open(RegIllnessRegister);
    QCOMPARE(area()->subWindowList().size(), 0);
    QCOMPARE(LogTexts().size(), 1);
}

// Commands are slot names invoked by name. mnuDS1 to mnuDS4 map to the toolbar keys keyAdd,
// keyEdit, keyCopy and keyDel, as the list rows show.
void TestDispatcher::operationsOfTheActiveChild_data() {
    QTest::addColumn<QString>("active");  // "list", "grid", "plain" or "none"
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("call");  // what the active window was asked, "" = nothing
    QTest::newRow("list: refresh") << "list"
                                   << "mnuViewRefresh_Click"
                                   << "Список: ref";
    QTest::newRow("list: print") << "list"
                                 << "mnuFilePrint_Click"
                                 << "Список: print";
    QTest::newRow("list: new row") << "list"
                                   << "mnuDS1_Click"
                                   << "Список: keyAdd";
    QTest::newRow("list: edit row") << "list"
                                    << "mnuDS2_Click"
                                    << "Список: keyEdit";
    QTest::newRow("list: copy row") << "list"
                                    << "mnuDS3_Click"
                                    << "Список: keyCopy";
    QTest::newRow("list: delete row") << "list"
                                      << "mnuDS4_Click"
                                      << "Список: keyDel";
    QTest::newRow("grid: refresh does nothing") << "grid"
                                                << "mnuViewRefresh_Click"
                                                << "";
    QTest::newRow("grid: print") << "grid"
                                 << "mnuFilePrint_Click"
                                 << "Сетка: print";
    QTest::newRow("grid: row command does nothing") << "grid"
                                                    << "mnuDS1_Click"
                                                    << "";
    QTest::newRow("plain: print does nothing") << "plain"
                                               << "mnuFilePrint_Click"
                                               << "";
    QTest::newRow("plain: refresh does nothing") << "plain"
                                                 << "mnuViewRefresh_Click"
                                                 << "";
    QTest::newRow("none: refresh") << "none"
                                   << "mnuViewRefresh_Click"
                                   << "";
    QTest::newRow("none: delete row") << "none"
                                      << "mnuDS4_Click"
                                      << "";
}

void TestDispatcher::operationsOfTheActiveChild() {
    QFETCH(QString, active);
    QFETCH(QString, command);
    QFETCH(QString, call);
    // The active one is the last added; another window stands behind it.
    if (active != QLatin1String("none")) addChild<ListChild>(QStringLiteral("Позади"));
    if (active == QLatin1String("list")) addChild<ListChild>(QStringLiteral("Список"));
    if (active == QLatin1String("grid")) addChild<GridChild>(QStringLiteral("Сетка"));
    if (active == QLatin1String("plain")) addChild<QWidget>(QStringLiteral("Страница"));
    // Deleting every sub-window leaves the area with no active child, so the command has nothing
    // to act on.
    if (active == QLatin1String("none")) {
        for (QMdiSubWindow* sub : area()->subWindowList())
            delete sub;
    }
    // invokeMethod returns false when frmMain has no invokable member of that name, so a wrong
    // name in the table fails the row instead of passing silently.
    QVERIFY(QMetaObject::invokeMethod(main_.get(), command.toLatin1().constData()));
    // With no calls the joined string is empty, which matches the rows whose expected call is "".
    QCOMPARE(g_calls.join(u','), call);
}

void TestDispatcher::printLogsEvenWithoutChild() {
    // Print is logged whether or not a child window is open, giving two identical lines, but only
    // the second call reaches a window.
    main_->mnuFilePrint_Click();
    addChild<GridChild>(QStringLiteral("Сетка"));
    main_->mnuFilePrint_Click();
    QCOMPARE(LogTexts(), (QStringList{"&Печать...", "&Печать..."}));
    QCOMPARE(g_calls, QStringList{"Сетка: print"});
    // Refresh, row commands and close write nothing.
    main_->mnuViewRefresh_Click();
    main_->mnuDS1_Click();
    main_->mnuFileClose_Click();
    QCOMPARE(LogTexts().size(), 2);
}

// The toolbar has only keyAdd and keyEdit. mnuDS3 and mnuDS4 find no button and record nothing,
// and they do not stop mnuDS1 from working afterwards.
void TestDispatcher::rowCommandWithoutButton() {
    auto* w = new ListChild({"keyAdd", "keyEdit"});
    w->setWindowTitle(QStringLiteral("Список"));
    area()->addSubWindow(w)->show();
    main_->mnuDS3_Click();
    main_->mnuDS4_Click();
    main_->mnuDS1_Click();
    QCOMPARE(g_calls, QStringList{"Список: keyAdd"});
}

void TestDispatcher::closeWindow() {
    // With no window open, close must do nothing and must not throw.
    main_->mnuFileClose_Click();  // nothing open: nothing happens
    addChild<ListChild>(QStringLiteral("Первое"));
    QPointer<ListChild> second = addChild<ListChild>(QStringLiteral("Второе"));
    // Close acts on the active child, which is the last one added. QTRY_VERIFY waits because the
    // sub-window may only be deleted after pending events are processed.
    main_->mnuFileClose_Click();
    QTRY_VERIFY(second.isNull());
    QCOMPARE(area()->subWindowList().size(), 1);
}

void TestDispatcher::editCommandsOnWholeText() {
    auto* w = addChild<ListChild>(QStringLiteral("Список"));
    w->field->setText(QStringLiteral("abc"));
    // The selection covers only "a", yet cut takes all of "abc" and empties the field. In the same
    // way, paste below replaces the whole "xyz" rather than inserting at the cursor.
    w->field->setSelection(0, 1);  // a selection does not narrow the command
    w->field->setFocus();
    QCOMPARE(ActiveControl(area()->currentSubWindow()), w->field);
    main_->mnuEditCut_Click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
    QCOMPARE(w->field->text(), QString());

    w->other->setText(QStringLiteral("xyz"));
    w->other->setFocus();
    main_->mnuEditPaste_Click();
    QCOMPARE(w->other->text(), QStringLiteral("abc"));

    w->other->setText(QStringLiteral("копия"));
    // Copy puts the whole text on the clipboard and leaves the field as it was.
    main_->mnuEditCopy_Click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("копия"));
    QCOMPARE(w->other->text(), QStringLiteral("копия"));
}

void TestDispatcher::editCommandsLeaveReadOnlyText() {
    auto* w = addChild<ListChild>(QStringLiteral("Список"));
    w->field->setText(QStringLiteral("заблокировано"));
    // Paste leaves a read-only field untouched, and cut copies its text without clearing it.
    w->field->setReadOnly(true);
    w->field->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("новое"));
    main_->mnuEditPaste_Click();
    QCOMPARE(w->field->text(), QStringLiteral("заблокировано"));
    // Cut of a locked field copies it and leaves it whole.
    main_->mnuEditCut_Click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("заблокировано"));
    QCOMPARE(w->field->text(), QStringLiteral("заблокировано"));
    // A window without a focused text control: nothing changes.
    addChild<GridChild>(QStringLiteral("Сетка"));
    main_->mnuEditCut_Click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("заблокировано"));
}

void TestDispatcher::tiling() {
    addChild<ListChild>(QStringLiteral("Один"));
    addChild<ListChild>(QStringLiteral("Два"));
    // One window is maximised first, so the tiling commands must also restore it; tiling checks
    // that none stays maximised.
    addChild<GridChild>(QStringLiteral("Три"))->parentWidget()->showMaximized();
    const QRect view = area()->viewport()->rect();

    // Horizontal tiling gives every window the full width at x 0, and their heights add up to
    // exactly the viewport height with no gap.
    main_->mnuWindowTileHorizontal_Click();
    int height = 0;
    for (QMdiSubWindow* sub : area()->subWindowList()) {
        QVERIFY(!sub->isMaximized());
        QCOMPARE(sub->width(), view.width());
        QCOMPARE(sub->x(), 0);
        height += sub->height();
    }
    QCOMPARE(height, view.height());

    // Vertical tiling gives every window the full height at y 0, and their widths add up to the
    // viewport width.
    main_->mnuWindowTileVertical_Click();
    int width = 0;
    for (QMdiSubWindow* sub : area()->subWindowList()) {
        QCOMPARE(sub->height(), view.height());
        QCOMPARE(sub->y(), 0);
        width += sub->width();
    }
    QCOMPARE(width, view.width());

    // After cascading, each window in stacking order starts further right than the one below it.
    main_->mnuWindowCascade_Click();
    QList<int> xs;
    for (QMdiSubWindow* sub : area()->subWindowList(QMdiArea::StackingOrder))
        xs << sub->x();
    QVERIFY(xs[0] < xs[1] && xs[1] < xs[2]);
}

void TestDispatcher::windowMenuListsChildren() {
    addChild<ListChild>(QStringLiteral("Дети"));
    // The "&" in this title must come out as "&&" in the menu so that it shows literally instead
    // of marking a shortcut key.
    addChild<GridChild>(QStringLiteral("Журнал & учет"));
    main_->UpdateWindowMenu();
    QMenu* menu = main_->item(QStringLiteral("mnuWindow"))->menu();
    QStringList entries;
    QAction* first = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        // The active child's entry is checked and is marked here with " *". Separators are skipped
        // in this list but are still counted in the size check below.
        entries << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
        if (a->text() == QStringLiteral("&1 Дети")) first = a;
    }
    QCOMPARE(entries, (QStringList{"&Каскад", "Расположить &горизонтально",
                                   "Расположить &вертикально", "&1 Дети", "&2 Журнал && учет *"}));
    QVERIFY(first);
    first->trigger();
    QCOMPARE(area()->currentSubWindow()->widget()->windowTitle(), QStringLiteral("Дети"));
    // Filled again on the next opening, not added twice.
    main_->UpdateWindowMenu();
    // Three window commands, one separator and two windows make 6 actions. A second fill must
    // rebuild the list rather than append to it, which would give 8.
    QCOMPARE(menu->actions().size(), 3 + 1 + 2);
}

void TestDispatcher::windowKeepsItsDesignedSize() {
    QMdiSubWindow* sub = open(RegAttendance);
    QVERIFY(sub);
    QVERIFY(QTest::qWaitForWindowExposed(sub));
    // The first window keeps its designed size and stands at the corner, (0, 0).
    QCOMPARE(sub->widget()->size(), GridChild::kDesigned);
    QCOMPARE(sub->pos(), QPoint(0, 0));
    // A window without a size of its own takes the frame's room from its place in the cascade.
    QMdiSubWindow* list = open(RegChildren);
    QVERIFY(QTest::qWaitForWindowExposed(list));
    // The widget's y inside the sub-window is the title-bar height, which is also the cascade
    // step.
    const int step = sub->widget()->y();
    QVERIFY(step > 0);
    // The list window has no size of its own, so it fills the room from its cascade place, (step,
    // step), down to the bottom-right corner.
    QCOMPARE(list->geometry(), room().adjusted(step, step, 0, 0));
}

void TestDispatcher::newWindowsOpenInsideTheFrame() {
    // More windows than one cascade holds: each keeps its size, lies wholly inside the frame and
    // stands one title bar below and right of the one before it, or starts again at the corner.
    QMdiSubWindow* before = nullptr;
    // Twelve windows are more than one cascade holds, so at some point placement starts again at
    // (0, 0). Every other window sits one step right and down from the one before.
    for (int i = 1; i <= 12; ++i) {
        QMdiSubWindow* sub = show(QStringLiteral("Окно %1").arg(i));
        QVERIFY2(room().contains(sub->geometry()), qPrintable(QStringLiteral("window %1").arg(i)));
        QCOMPARE(sub->widget()->size(), GridChild::kDesigned);
        const int step = sub->widget()->y();
        if (before && sub->pos() != QPoint(0, 0))
            QCOMPARE(sub->pos(), before->pos() + QPoint(step, step));
        before = sub;
    }
    // The last window is not at the corner, which shows the cascade carries on after wrapping
    // rather than stopping there.
    QVERIFY(before->pos() != QPoint(0, 0));
    // A window larger than the frame is shrunk to it.
    QMdiSubWindow* large = show(QStringLiteral("Большое"), room().size() * 2);
    QVERIFY(room().contains(large->geometry()));
    QCOMPARE(large->geometry().bottomRight(), room().bottomRight());
}

void TestDispatcher::newWindowBesideAMaximisedOne() {
    show(QStringLiteral("Первое"))->showMaximized();
    QMdiSubWindow* sub = show(QStringLiteral("Второе"));
    // It opens maximised as the active one was, filling the frame and painting all of it.
    QVERIFY(sub->isMaximized());
    QCOMPARE(sub->geometry(), room());
    QCOMPARE(sub->widget()->geometry(), QRect(QPoint(0, 0), room().size()));
    // Restored, it takes its own size inside the frame.
    sub->showNormal();
    QCOMPARE(sub->widget()->size(), GridChild::kDesigned);
    QVERIFY(room().contains(sub->geometry()));
}

void TestDispatcher::cascadeKeepsSizes() {
    QMdiSubWindow* small = show(QStringLiteral("Малое"), QSize(200, 120));
    QMdiSubWindow* wide = show(QStringLiteral("Широкое"), QSize(420, 150));
    QMdiSubWindow* minimised = show(QStringLiteral("Свернутое"));
    QMdiSubWindow* moved = show(QStringLiteral("Сдвинутое"), QSize(300, 200));
    minimised->showMinimized();
    // This window is moved so that only its top-left 50 by 50 pixels stay inside the room, so
    // cascading must bring it back wholly inside.
    moved->move(room().width() - 50, room().height() - 50);  // mostly out of sight
    wide->showMaximized();
    const QSize smallSize = small->size();
    const QSize movedSize = moved->size();

    // Cascading restores the maximised window to its designed 420 by 150 and leaves the minimised
    // one minimised. Every window keeps its size.
    main_->mnuWindowCascade_Click();
    QVERIFY(!wide->isMaximized());
    QVERIFY(minimised->isMinimized());
    QCOMPARE(small->size(), smallSize);
    QCOMPARE(moved->size(), movedSize);
    QCOMPARE(wide->widget()->size(), QSize(420, 150));
    // The windows that are not minimised are placed step by step in this order. The third, i = 2,
    // stands at (2 * step, 2 * step), and the active wide window ends on top.
    const QList<QMdiSubWindow*> order{small, moved, wide};  // the active one ends on top
    for (qsizetype i = 0; i < order.size(); ++i) {
        QVERIFY(room().contains(order[i]->geometry()));
        const int step = order[i]->widget()->y();
        QCOMPARE(order[i]->pos(), QPoint(step, step) * int(i));
    }
    QCOMPARE(area()->subWindowList(QMdiArea::StackingOrder).last(), wide);
    QCOMPARE(area()->activeSubWindow(), wide);
}

void TestDispatcher::ctrlF4ClosesTheActiveChild() {
    show(QStringLiteral("Первое"));
    show(QStringLiteral("Второе"));
    QMdiSubWindow* third = show(QStringLiteral("Третье"));
    QApplication::setActiveWindow(main_.get());
    // With the focus inside the active child window, then with it on the frame's toolbar: every
    // press closes one window.
    QPointer<QMdiSubWindow> closing = third;
    // Ctrl+F4 pressed inside the child closes it, and QTRY_VERIFY waits until the QPointer is
    // null.
    QTest::keyClick(third->widget(), Qt::Key_F4, Qt::ControlModifier);
    QTRY_VERIFY(!closing);
    QCOMPARE(area()->subWindowList().size(), 2);
    // The second press comes from the frame's toolbar, so the shortcut must reach the active child
    // wherever the focus is in the frame.
    main_->tbToolBar()->setFocus();
    closing = area()->activeSubWindow();
    QTest::keyClick(main_->tbToolBar(), Qt::Key_F4, Qt::ControlModifier);
    QTRY_VERIFY(!closing);
    QCOMPARE(area()->subWindowList().size(), 1);
}

void TestDispatcher::minimisedWindowsShowTheirTitles() {
    // The frame is widened so that three minimised windows fit side by side within the room.
    main_->resize(1200, 700);
    const QStringList titles{QStringLiteral("Условные обозначения"),
                             QStringLiteral("Журнал учета температуры и влажности в складских "
                                            "помещениях"),
                             QStringLiteral("Дети")};
    QList<QMdiSubWindow*> windows;
    for (const QString& title : titles)
        windows << show(title);
    windows[0]->showMinimized();
    // The font is taken from the title-bar class so that the measured width matches the caption as
    // it is drawn. Each minimised window must be wider than its caption text.
    const QFontMetrics font(QApplication::font("QMdiSubWindowTitleBar"));
    for (QMdiSubWindow* w : windows) {
        if (!w->isMinimized()) w->showMinimized();
        QVERIFY(w->isMinimized());
        QVERIFY2(w->width() > font.horizontalAdvance(CaptionOf(w)), qPrintable(CaptionOf(w)));
        QVERIFY(room().contains(w->geometry()));
    }
    // Side by side, none over another.
    for (QMdiSubWindow* a : windows)
        for (QMdiSubWindow* b : windows)
            QVERIFY(a == b || !a->geometry().intersects(b->geometry()));
    // After being minimised, the window is restored to its designed size, not to the minimised
    // width.
    windows[0]->showNormal();
    QCOMPARE(windows[0]->widget()->size(), GridChild::kDesigned);
}

// QTEST_MAIN creates the QApplication and runs the slots. The moc include below is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDispatcher)
#include "test_dispatcher.moc"
