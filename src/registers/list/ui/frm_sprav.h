#pragma once

// The list window of a register or reference book: its toolbar with the filters and the period,
// the upper list and, for 14, 18 and 27, the lower list of the chosen upper row. It reloads on
// every change of a filter, keeps its filters in the settings store, sorts by a header click and
// hands its commands to the record commands, the group entry, the import and the prints.

#include <QDate>
#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTime>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/step.h"
#include "core/ui/child_window.h"
#include "core/ui/rows_view.h"
#include "registers/list/list_command_seams.h"
#include "registers/list/list_window_rules.h"
#include "registers/list/ui/list_model.h"

class QAction;
class QIcon;
class QComboBox;
class QDateEdit;
class QMdiSubWindow;
class QMenu;
class QRadioButton;
class QTimer;
class QToolBar;
class QTreeView;

namespace kv::reports {
struct Report;
}

namespace kv::registers::ui {

// The icon of a list toolbar button by its key: the desktop theme's, else one of ours; none for
// a key without one.
QIcon ToolbarButtonIcon(const QString& key);

class frmSprav : public QWidget, public kv::core::RegisterChild, public ListWindow {
    Q_OBJECT

  public:
    // Loads the window for App().CurrentRegisterCode and runs its first activation.
    explicit frmSprav(QWidget* parent = nullptr);
    ~frmSprav() override;

    // The time of day the same-second rule reads; tests set it.
    static std::function<QTime()>& Clock();
    // How long a reload reads rows before the event loop runs again, in ms; tests set it.
    static qint64& FillSliceMs();
    // Shows a printed report; the print preview unless a test replaces it.
    static std::function<void(const kv::reports::Report&)>& ReportShower();
    // Shows the row-command menu at `at` (on the screen) at a list's right-button press or Menu
    // key, and runs the chosen command before it returns; frmMain's mnuDeySpr unless a test
    // replaces it.
    static std::function<void(frmSprav&, const QPoint& at)>& PopupMenuRunner();

    // RegisterChild
    void ref() override;
    void bPrint_Click() override;
    QToolBar* Toolbar1() override { return toolbar1_; }
    void Toolbar1_ButtonClick(QAction* button) override;
    bool ShowsRowMenu() const override { return true; }
    QToolBar* CommandToolbar() override;
    void ShowPlace(const kv::core::RegisterPlace& place) override;

    // ListWindow
    RegisterCode WindowRegisterCode() const override { return code_; }
    const ListLayout* Layout() const override { return layout_; }
    QString Caption() const override { return windowTitle(); }
    ListFilter Filter() const override;
    int RowCount(ListPart list) const override;
    std::optional<qint32> CurrentRowKey(ListPart list) const override;
    std::vector<qint32> SelectedRowKeys(ListPart list) const override;
    bool SelectRowByKey(ListPart list, qint32 key, bool intoView = true) override;
    void FillLowerList() override;
    void ОбновДатаСпр(const QDate& d) override;
    void Form_Activate() override;
    void SetStatusText(const QString& text) override;
    std::optional<qint32> CurrentRowMaster(ListPart list) const override;
    std::vector<ListRowView> Rows(ListPart list) const override;
    bool SelectRowByMaster(qint32 master) override;
    void SelectRowAt(ListPart list, int position) override;
    std::vector<qint32> FilterItems(int index) const override;
    int FilterIndex(int index) const override;
    void SetFilterIndex(int index, int position) override;
    void SetPeriod(const QDate& from, const QDate& to, bool saveStart, bool saveEnd) override;
    bool ListIsActive(ListPart list) override;
    void FocusList(ListPart list) override;
    void FocusFilter(int index) override;

    void Form_Deactivate();
    void Toolbar1_ButtonMenuClick(QAction* item);
    void Toolbar_spr2_ButtonClick(QAction* button);
    void SetIds(ListPart list);
    void UpperListColumnClick(int header);
    void LowerListColumnClick(int header);
    void DTPicker2_Change();
    void DTPicker3_Change();
    void Cm1_Click(int index);
    void Ob1_Click(int index);

    // Controls, for the main window and tests.
    QTreeView* Спр() const { return upperView_; }
    QTreeView* Спр2() const { return lowerView_; }
    QToolBar* Toolbar_spr2() const { return toolbar2_; }
    QComboBox* Cm1(int index) const { return combos_.at(std::size_t(index)); }
    QDateEdit* DTPicker2() const { return pickers_[0]; }
    QDateEdit* DTPicker3() const { return pickers_[1]; }
    QRadioButton* Ob1(int index) const { return options_.at(std::size_t(index)); }
    QMenu* PrintMenu() const { return printMenu_; }
    ListModel* UpperModel() const { return upperModel_; }
    ListModel* LowerModel() const { return lowerModel_; }
    const SortState& UpperSort() const { return upperSort_; }
    const SortState& LowerSort() const { return lowerSort_; }
    QString StatusText() const { return statusText_; }
    // Rows of the upper list still being read in pieces, or read and waiting for her click to
    // end; the rows shown before stay meanwhile. FinishFill reads the rest at once and shows them.
    bool Filling() const { return pendingFill_; }
    void FinishFill();
    bool mouseClick() const { return mouseClick_; }

    // The least size at which the lists still show their heading and first rows.
    QSize minimumSizeHint() const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // A step of the window under the continue-on-error rule: a failure is told
    // (kv::core::WindowSteps), and the next step runs; one of the activation is told once while
    // the window is open.
    template <typename F>
    void Step(F&& step) {
        steps_.Run(std::forward<F>(step));
    }
    template <typename F>
    void ActivationStep(F&& step) {
        steps_.Once(std::forward<F>(step));
    }
    kv::core::WindowSteps steps_{[this] {
        return kv::core::WindowActionNotDone(
            windowTitle().isEmpty() ? kv::core::RegisterTitles(code_) : windowTitle());
    }};
    // Rows read at a time while a large list fills between events.
    static constexpr int kPieceRows = 2000;
    // How often rows read to the end look again whether she has ended her click, in ms.
    static constexpr int kClickWaitMs = 20;
    void buildControls();
    void applyToolbarSetup();
    void fillFilter(int index, int kind, const QString& tooltip, qint32 parentKey = 0);
    void refillDependentFilters(int from);
    void writeSetting(const QString& key, const QString& value);
    void writePeriodKey(int bound);
    void setPickerDate(int picker, const QDate& date);
    // Before a command, which acts on the period she typed: finishes a date still being typed
    // (its change runs), and checks again a box she left holding a text it refused; false when a
    // typed date was refused.
    bool takeTypedDates();
    // A period date entered in picker `i` (0 start, 1 end), or her typing of it ended.
    void periodEntered(int i);
    void periodTypingEnded(int i);
    // The period changed by picker `i`: the other end keeps the order, and the lists follow.
    void periodChanged(int i);
    std::optional<qint32> chosenData(int index) const;
    void selectByData(int index, qint32 data);
    // Keeps the entry chosen in Cm1(index) by its key, for the window's next opening.
    void keepEntry(int index);
    void updateRowMenu();
    FillOrder upperFillOrder() const;  // the upper list's sort, for a fill
    void sortUpper();
    void showUpperSort();  // the header's sort mark
    void continueFill();
    // Whether she is clicking on a list: a press, release or double click on it less than a
    // double click's time ago.
    bool clicking() const;
    // FinishFill for a command on her rows: false when the rows read hold none of the rows she
    // had highlighted, and she sees other rows than those she chose.
    bool finishFillForCommand();
    // One piece of the list read by `fetch` (true while more rows wait); false once all rows are
    // in, or when reading failed (the rows read so far stay).
    bool readPiece(const std::function<bool()>& fetch);
    bool readPiece(int rows = kPieceRows);  // the next rows of the shown list
    void completeFill();
    void sortLower();
    void selectTopRow(QTreeView* view);
    void fillLowerList(int row);
    void runRecordCommand(RecordCommand command, ListPart list);
    void filterSnapshot();
    void handleListKey(ListPart list, int key, bool modifiers);
    void updateRowStatus(ListPart list);
    // The status line from the list that has the keys, while this window is the active one.
    void showRowStatus();
    void listPressed(ListPart list, Qt::MouseButton button, const QPoint& pos);
    // The Menu key or Shift+F10 in a list: the menu of a right press, at her current row.
    void listMenuKey(ListPart list);
    // The row-command menu over `list` at `pos` of its viewport, acting on that list.
    void rowMenu(ListPart list, const QPoint& pos);
    void upperDoubleClick();
    void groupEntry(bool factMode);
    void showReport(const kv::reports::Report& report);
    void generalPrint();
    void layOut();
    // `floors`: the columns' pixel floors when already known.
    void columnWidths(QTreeView* view, const std::vector<ListColumn>& columns,
                      std::optional<std::vector<int>> floors = std::nullopt);
    std::vector<int> columnFloors(QTreeView* view) const;  // pixels, per column
    void widenForRows(ListPart list);
    int buttonsEnd() const;  // the right edge of the toolbar's buttons before the frames
    int px(int twips) const;
    ListModel* model(ListPart list) const;
    kv::core::RowsView* view(ListPart list) const;
    int currentRow(ListPart list) const;
    // The row a command acts on: the current row where it is highlighted, else the first
    // highlighted one; -1 when she sees none highlighted.
    int actedRow(ListPart list) const;
    // Makes the row the only selected one and current; `intoView`: one out of sight is
    // scrolled into view.
    void selectRow(ListPart list, int row, bool intoView = true);
    void onSubWindowActivated(QMdiSubWindow* sub);
    void takeKeys();  // the upper list takes the focus, unless a list or a click has it
    // What she has of a list before its rows are read again: the row under her pointer kept
    // there, unless her own command takes rows away (a delete, a fill, an import).
    kv::core::SeenRows seenRows(ListPart list) const;
    // What names the row to her: the texts of the list's title columns.
    QString rowTitle(ListPart list, int row) const;
    // Her current row, named `title`, gone from the rows read again with the same filter.
    void tellRowGone(const QString& title);

    RegisterCode code_ = 0;
    const ListLayout* layout_ = nullptr;
    ToolbarSetup toolbarSetup_;
    FilterSetup filterSetup_;
    SortState upperSort_;
    SortState lowerSort_;
    bool firstActivationPending_ = true;
    QTime lastActivationTime_{0, 0, 0};
    // The load ran the activation; the window's first coming forward is that same one.
    bool activatedAtLoad_ = false;
    bool firstShowing_ = false;  // that coming forward is being handled
    bool mouseClick_ = false;
    ListPart pressed_ = ListPart::Upper;
    bool hasPressed_ = false;
    int filling_ = 0;             // the window sets its own controls: no change handling
    int periodChanges_ = 0;       // period changes handled, counted
    bool selectingTop_ = false;   // a reload puts the first row current
    bool lowerFollowed_ = false;  // the lower list was read for the row a press made current
    bool pendingFill_ = false;
    bool holdFill_ = false;    // a refill's rows wait for the next turn of the event loop
    bool keptHerRows_ = true;  // the last fill found a row she had highlighted, or she had none
    // The filter of the rows shown, and of the rows being read; none before the first fill.
    std::optional<ListFilter> shownFilter_;
    ListFilter loadFilter_;
    // Her command that deletes rows or writes them anew runs (a delete, a fill, a copy, a move,
    // the import, the group entry): the rows it takes away are no news to her.
    bool rewritingRows_ = false;
    // A command of the list runs (a card it opens may be loading, asking her something).
    bool commandRunning_ = false;
    QElapsedTimer lastClick_;            // since her last press, release or double click on a list
    QPersistentModelIndex lowerOwner_;   // the upper row the lower list shows the rows of
    std::optional<qint32> lowerMaster_;  // and the key it shows them by, once they are read
    QTimer* fillTimer_ = nullptr;
    // A period date she completed on the wrong side of the other end, while she may still take
    // back its last digit: the order is kept when her typing ends, with the date it ends with.
    std::array<bool, 2> periodPending_{};
    bool active_ = false;
    QString statusText_;
    QString rowStatus_;                      // the row figures it last wrote
    ListPart statusList_ = ListPart::Upper;  // the list the status line counts

    QToolBar* toolbar1_ = nullptr;
    QToolBar* toolbar2_ = nullptr;
    QMenu* printMenu_ = nullptr;
    QWidget* frame_ = nullptr;          // Рамка4
    QWidget* options_frame_ = nullptr;  // Frame1
    std::array<QDateEdit*, 2> pickers_{};
    std::array<QComboBox*, 3> combos_{};
    std::array<QRadioButton*, 2> options_{};
    kv::core::RowsView* upperView_ = nullptr;
    kv::core::RowsView* lowerView_ = nullptr;
    ListModel* upperModel_ = nullptr;
    ListModel* lowerModel_ = nullptr;
    QPointer<QMdiSubWindow> sub_;
    std::array<std::vector<int>, 2> floors_;  // the columns' last pixel floors, upper and lower
};

}  // namespace kv::registers::ui
