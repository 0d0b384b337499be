#pragma once

// The month-grid window of the illness, attendance, days-off, fridge, staff-hygiene and
// storeroom registers: its filters, the grid, marking, cell records, fills and printing. The
// data and its rules live in registers/grid; the window shows them and passes the user's acts.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/ui/child_window.h"
#include "registers/grid/edits.h"
#include "registers/grid/month_grid.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMouseEvent;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QToolBar;
class QWindow;

namespace kv::registers::grid::ui {

class FrozenTable;

// Opens the record editor modally on the register in App().CurrentRegisterCode with the
// hand-over variables set; the caller reads App().RefreshAfterSave afterwards. The application
// wires the record editor here; unset, nothing opens.
void SetRecordEditorOpener(std::function<void()> open);

// The dispatcher's factory of month-grid windows: checks the reference books the register needs
// (status text and message when one is empty: no window) and makes the window.
QWidget* CreateMonthGridWindow(RegisterCode code);

class frmHPos : public QWidget, public kv::core::RegisterChild {
    Q_OBJECT
  public:
    explicit frmHPos(RegisterCode code, QWidget* parent = nullptr);
    ~frmHPos() override;

    // RegisterChild
    // F5: the grid read again as on her return to the window, her cell kept.
    void ref() override { Form_Activate(); }
    void bPrint_Click() override;
    QToolBar* Toolbar1() override { return toolbar_; }
    // "Действия" holds the toolbar's commands, for the keyboard: shown where it has any.
    bool ShowsRowMenu() const override;
    void Toolbar1_ButtonClick(QAction* button) override;
    void Toolbar1_ButtonMenuClick(QAction* item);

    // The window became the active child again: the month is chosen again and the grid rebuilt.
    void Form_Activate();
    void FillRegisterGrid();

    // The grid's acts on its current cell, as the mouse and keys run them.
    void HF1_Click();
    void HF1_DblClick();
    void HF1_RightClick(int row, int column);
    void HF1_KeyDown(int key);
    // The Menu key or Shift+F10 in the grid: "Действия" at her cell, brought into view first.
    void HF1_MenuKey();
    void Command2_Click();

    RegisterCode WindowRegisterCode() const { return code_; }
    const MonthGrid& Grid() const { return grid_; }
    QTableWidget* HF1() const;
    QComboBox* Cm1() const { return cm1_; }
    QComboBox* Cm2() const { return cm2_; }
    QComboBox* Cm3() const { return cm3_; }
    QListWidget* List1() const { return list1_; }
    QLineEdit* Text1() const { return text1_; }
    QSpinBox* UD1() const { return ud1_; }
    QGroupBox* Frame1() const { return frame1_; }
    QGroupBox* Frame2() const { return frame2_; }
    QCheckBox* Check1() const { return check1_; }
    QLabel* Label7() const { return label7_; }
    QLineEdit* Text2() const { return text2_; }
    // What the grid leaves unsaid, under its table: «?» explained, the records of the month
    // whose day or mark does not read (the days off among them). Hidden when all is read.
    QLabel* Notes() const { return notes_; }
    QAction* Button(const QString& key) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildControls();
    void setUpToolbar();
    void load();
    void cm1Click();
    void cm2Click();
    void list1Click();
    // The group click's checks of the age groups and groups: false, after its message, when one
    // of them is empty and the window closes.
    bool requiredBooksPresent();
    // The groups of the age group in the shown month; `keep` stays chosen while it is among
    // them, else "Все группы" is. When they cannot be read (the stored queries not made again on
    // a full disk), she is told, the list stays empty and no grid is built on it: false.
    bool refillGroupList(int year, qint32 keep);
    void yearChanged();
    bool checkFilters(bool forFill);
    // Whether the month and year boxes read and name the month the grid shows: a mark, a delete,
    // a record opened or a fill acts on that month only. Else she is told why: false.
    bool marksTaken();
    // Why the month and year boxes do not name the month the grid shows; empty when they do.
    QString shownMonthProblem() const;
    MonthFilter currentFilter() const;
    // Builds the grid again; on the same choice as `shown`, its rows where `shown` had them.
    void fillRegisterGrid(const MonthGrid* shown);
    // `keepWidths`: the columns keep the widths they had, the grid being of the same month.
    void showGrid(bool keepWidths = false);
    void keepColumnWidths(const std::vector<int>& widths);
    void paintCell(int row, int column);
    void setGridLayout();
    void widenDaysToTheirText();
    void fitTextsWhole();
    void dayFill();
    bool monthFill(bool year);
    void setMode(const QString& key);
    void printForm(int form);
    QString selectionText() const;
    void openCellRecord();
    // Makes the cell current, or none when `row` or `column` is -1 (her row is gone).
    void selectCell(int row, int column, bool intoView = true);
    // Builds the grid again, its rows where she saw them, and puts the current cell back on the
    // same person and day.
    void rebuildKeeping(int row, int column);
    // Her cell's row `row` of `shown` is gone from the grid read again (`fresh` row -1): she is
    // told whose it was. Nothing for a row of no one.
    void tellRowGone(const MonthGrid& shown, int row, int fresh);
    // The notes under the table, for the grid shown.
    void showNotes();
    // A row of the grid and where it lies on screen: `row` where it shows, else the first row
    // under the header row.
    struct ScreenPlace {
        int row = -1;
        int y = 0;
    };
    ScreenPlace placeOf(int row) const;
    // The grid built again from `shown` scrolled so that the person of `place` lies where he did.
    void keepOnScreen(const MonthGrid& shown, const ScreenPlace& place);
    // A press in the frame while this window is behind another: what lay under the pointer.
    void notePress(const QMouseEvent& press);
    // The press that brought the window forward over a grid built anew, and its double click,
    // done on what she saw: true when the event was taken.
    bool pinnedMouse(QObject* watched, QEvent* event);

    RegisterCode code_;
    bool IsFilling = false;
    int ShownMonth = 9;
    qint32 ShownAgeGroupId = 0;
    int GroupListPosition = 0;
    MonthGrid grid_;
    QVector<GroupEntry> groups_;
    bool groupsKnown_ = true;  // the group list was read for the month shown
    QString mode_ = QStringLiteral("prishel");
    bool activationHooked_ = false;
    bool wasActive_ = false;
    // Where a press on this window, made while another window was in front, fell as she saw
    // it: the grid's or the group list's viewport, the cell (or list row), the group of that
    // list row. The activation it brings comes before the press reaches the viewport.
    struct SeenPress {
        QObject* viewport = nullptr;
        int row = -1, column = -1;
        qint32 groupId = 0;
        Qt::MouseButton button = Qt::NoButton;
    };
    SeenPress seen_;
    // That press and a double click that goes on from it, pinned to what she saw: its row in
    // the grid or list built meanwhile (-1: gone), taken here instead of by the view.
    struct PinnedPress {
        QObject* viewport = nullptr;
        int row = -1, column = -1;
        Qt::MouseButton button = Qt::NoButton;
        bool pressed = false;   // the press itself has come
        bool finished = false;  // its double click has been done
        quint64 lastAt = 0;     // the time of its last press or release
    };
    PinnedPress pin_;
    QPointer<QWindow> frameWindow_;
    // The month number being typed into the month box, and when its last digit came.
    QString monthDigits_;
    qint64 monthDigitAt_ = 0;
    // A month picked in the month box's list with the mouse: the grid and her cell before it.
    // The focus then goes back to that cell in the new month.
    struct MonthPick {
        bool byMouse = false;
        MonthGrid shown;
        int row = -1, column = -1;
    };
    MonthPick monthPick_;

    QToolBar* toolbar_ = nullptr;
    QComboBox* cm1_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QSpinBox* ud1_ = nullptr;
    QComboBox* cm3_ = nullptr;
    QComboBox* cm2_ = nullptr;
    QListWidget* list1_ = nullptr;
    FrozenTable* hf1_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QStackedWidget* details_ = nullptr;  // frame1_ or frame2_, or an empty page
    QLabel* label5_ = nullptr;
    QLabel* label6_ = nullptr;
    QLabel* label3_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QPushButton* command2_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QLabel* label7_ = nullptr;
    QLabel* notes_ = nullptr;
};

}  // namespace kv::registers::grid::ui
