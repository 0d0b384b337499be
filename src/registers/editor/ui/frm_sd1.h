#pragma once

// The record editor: one modal window for a record of any register with a screen, and for the
// parameter dialogs. It takes its task from the hand-over variables of App(), builds one labelled
// control per field of the register's screen, loads the stored values, lists and presets, and
// leaves its outcome in CancelledFlag and RefreshAfterSave. The save and the field behaviour
// come in through EditorEvents.

#include <QDate>
#include <QDialog>
#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/proposal.h"
#include "core/step.h"
#include "core/ui/held_person.h"
#include "platform/dao/recordset.h"
#include "registers/editor/editor_field.h"
#include "registers/editor/editor_opening.h"
#include "registers/editor/ui/field_factory.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kv::registers::editor {
struct FieldState;
}

namespace kv::registers::editor::ui {

class UpDown;
class frmSD1;

// The save and the field behaviour of the editor. The defaults save nothing and mark the record
// changed when a field's value differs from the value it was loaded with.
class EditorEvents {
  public:
    virtual ~EditorEvents();
    // OK: true when the save completed; the window then closes as confirmed.
    virtual bool Ok_Click(frmSD1& window);
    // A field's value changed after the load.
    virtual void FieldChanged(frmSD1& window, int index);
    // A check box changed its value, also while the window loads.
    virtual void Ch1_Click(frmSD1& window, int index);
    // A list's choice changed (by the user, the type-ahead or a program step), also while the
    // window loads.
    virtual void Cm1_Click(frmSD1& window, int index);
    // A list received the focus.
    virtual void Cm1_GotFocus(frmSD1& window, int index);
    // Leaving a list: keeps only one of its items.
    virtual void Cm1_LostFocus(frmSD1& window, int index);
    // A key went down in a list, before the list acts on it (a Qt key code).
    virtual void Cm1_KeyDown(frmSD1& window, int index, int key);
    // Leaving a single-line text field; false when its number check refused the text.
    virtual bool Text1_LostFocus(frmSD1& window, int index);
    // Refills the child list for the date shown, keeping the chosen child.
    virtual void dateCnh(frmSD1& window);
    // A date field holds a whole date after the load (DateField::dateEntered): set by the
    // program, picked, or typed to its end, never a date on its way.
    virtual void DateEntered(frmSD1& window, int index);
    // The procedures the set-ups run.
    virtual void ToggleDismissalDate(frmSD1& window);
    virtual void ToggleStaffExamFields(frmSD1& window);
    virtual void ToggleInspectionFields(frmSD1& window);
    virtual void ShowChildBirthDate(frmSD1& window, int childField, int targetField);
    virtual void ShowChildAge(frmSD1& window, int childField, int targetField);
    virtual void ShowBatchDetails(frmSD1& window, int batchField);
    virtual void ComputeExpiryDate(frmSD1& window);
    virtual void ShowStockRemainder(frmSD1& window);
    virtual void ChB(frmSD1& window, bool first, int index);
};

// Installs `events` (nullptr: the defaults) and returns the one it replaces.
EditorEvents* SetEditorEvents(EditorEvents* events);
EditorEvents& Events();

// The main window's record-editor command: builds the editor for the hand-over variables and
// shows it modally through the message seam.
void OpenRecordEditor();

class frmSD1 : public QDialog, public FieldControls {
    Q_OBJECT

  public:
    explicit frmSD1(QWidget* parent = nullptr);
    ~frmSD1() override;

    // The opening. False when the row to edit or copy is missing: the window has told the user
    // and must not be shown.
    bool Form_Load();

    // The window's state, read by the save and the field behaviour.
    RegisterCode EditorCode = 0;
    bool IsLoading = false;
    bool IsModified = false;
    bool IsViewOnly = false;
    QString RecordQuery;
    kv::dao::Recordset EditRecordset;
    kv::dao::Recordset AuxRecordset;
    QString RecordNameText;
    bool DismissedAtOpening = false;
    qint32 LoadedOwnerId = 0;
    QDate LoadedHistoryDate;
    std::vector<EditorField> Fields;
    ScreenContext Context;
    // The batch chosen for a vaccine: kept while a date change refills the batches.
    struct BatchHeldState {
        std::optional<qint32> vaccine;
        std::optional<qint32> batch;
    };
    BatchHeldState BatchHeld;
    // The person she chose in a list made for the record's group or day (core/ui/held_person.h):
    // held while another group or day leaves him out, chosen again with one that offers him.
    kv::core::HeldPerson PersonHeld;
    // Each field's proposal: what the rules that fill one field from others last put there.
    std::vector<kv::core::Proposal> Proposals;

    // The control arrays are the FieldControls'. The text of the value each field was loaded with
    // (a list: its chosen index, "-1" none).
    std::vector<QString> Tag;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* Комманда2 = nullptr;
    QFrame* Frame1 = nullptr;

    // The control of field i by its kind; nullptr for a field without one.
    QWidget* GetFieldControl(int i) const;
    void FocusNextField(int i);
    // The save refused list i as empty: its book offered, or what it waits for said; true when
    // that was said in place of the refusal.
    bool ExplainEmptyListAtSave(int i) { return factory_.ExplainEmptyList(i, true); }
    // Field i's leaving step refused its text (`why`), or took it (FieldFactory::Refuse and
    // Accept): she is told by a mark as she leaves, by a message as she saves.
    void RefuseField(int i, const QString& why) { factory_.Refuse(i, why); }
    void AcceptField(int i) { factory_.Accept(i); }
    int FieldIndexByCaption(const QString& caption) const;
    // False, with a message and the focus on b, when both dates are enabled and a is later.
    bool CheckFieldNotGreater(int a, int b);
    // The first change: " *" on the caption.
    void MarkModified();
    // A list field's key (item data of the chosen item); 0 when none is chosen.
    qint32 ChosenKey(int i) const;
    // List i shows the choice it showed when the opening ended (none, when it showed none).
    bool ShowsOpenedChoice(int i) const;
    // The stored row holds a day in field `i` that names no day ("1988-02-30", an older file):
    // the box opened empty over it.
    bool OpensUnreadDay(int i) const;
    // The time box `i` still shows what it opened with over a stored time that names no time.
    bool ShowsUnreadTime(int i) const;
    // Chooses the item with `key` in list i and keeps its index in Tag; false when none has it.
    bool ChooseByKey(int i, qint32 key);
    // Chooses `key` in list `i`, adding the stored item when the list no longer offers it.
    void ChooseStoredKey(int i, qint32 key);
    // The key list i showed when the opening of a stored row (or a copy's source) ended; none
    // for a new row or a list that showed none.
    std::optional<qint32> StoredChoice(int i) const;
    // The date shown by date field i; null when empty or absent.
    QDate DateValue(int i) const;
    void SetDateValue(int i, const QDate& date);
    // Date field i shows `value` made from `source` where its proposal lets it
    // (core/proposal.h): the field is empty or still shows the program's last proposal. True
    // when shown.
    bool ProposeDate(int i, const QDate& value, const QString& source);
    // Date field i shows no value of hers: it is empty or shows the program's last proposal.
    bool HoldsProposal(int i) const;
    // What date field i shows is the program's, not hers: a new record's preset, a date not
    // stored.
    void AdoptProposal(int i, const QString& source = {});
    // The field's value as its change test reads it.
    QString CurrentValueText(int i) const;
    // Check box i shows the tick, locked, while the record's kind requires it; her own tick
    // comes back, unlocked, when the kind no longer does.
    void RequireTick(int i, bool required);
    // Field i of a stored row (not a copy) has not changed since it opened: as a status or tick
    // that switches fields off, those fields keep what the row holds.
    bool HeadUntouched(int i) const;
    // The fields the screen shows emptied by a status or tick (FieldsEmptiedByChoice) as they
    // now stand: those the save writes empty, and those the opening emptied under one still off.
    std::vector<bool> FieldsSwitchedOff() const;

    void Ok_Click();
    void Cancel_Click();
    void Form_Activate();
    // Closes the window the way the program does; the close question runs as for any closing.
    void Unload();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

  private:
    // A step of the window under the continue-on-error rule: a failure is told
    // (kv::core::WindowSteps), and the next step runs.
    template <typename F>
    void Step(F&& step) {
        steps_.Run(std::forward<F>(step));
    }
    kv::core::WindowSteps steps_{[this] {
        return kv::core::WindowActionNotDone(
            windowTitle().isEmpty() ? kv::core::RegisterTitles(EditorCode) : windowTitle());
    }};
    // Returns false to keep the window open.
    bool Form_QueryUnload();
    // Leaves the focused field as Tab would, then runs the save; false when either refused.
    bool Save();
    void BuildFields();
    void BuildList(int i, const FieldCell& cell);
    void BuildCheckBox(int i, const FieldCell& cell);
    void BuildDate(int i, const FieldCell& cell);
    void BuildTime(int i, const FieldCell& cell);
    void BuildText(int i, const FieldCell& cell);
    void BuildMemo(int i, const FieldCell& cell);
    void BuildYear(int i, const FieldCell& cell);
    void FieldValueChanged(int i);
    void FillList(int i);
    void LoadStoredChoice(int i);
    QDate OpenedRowDate(int i, bool* setTag);
    void SetUpFirstStretch();
    void SetUpSecondStretch();
    void SetUpVaccination();
    void SizeAndCentre();
    void SetUpWorkingDate();
    QVariant Stored(int i) const;
    QVariant StoredColumn(const QString& column) const;
    void DT1_LostFocus();
    void CheckChanged(int i);
    // A status or tick set after the opening: the fields it switches off are emptied on screen,
    // what they showed held back; the fields it switches on again get back what they showed.
    void FollowHeads();
    // At the end of the opening: switched-off fields that hold no stored value (a new row, a
    // copy, a stored row's empty column) show empty, as the save writes them; their presets come
    // back with the tick. A stored value under a status or tick that is off shows as stored.
    void EmptySwitchedOffAtOpening();
    // The statuses and ticks as the screen shows them, each with whether it is left as opened.
    std::vector<FieldState> HeadStates() const;
    void HoldBack(int i);
    void GiveBack(int i);
    // The field whose text follows the item name in the caption; -1 for none.
    int CaptionField() const;

    ScreenLayout layout_;
    bool hasRow_ = false;  // an existing row (or a copy's source) is open
    // Each list's chosen key when the opening ended; none for no choice or no list.
    std::vector<std::optional<qint32>> openedChoices_;
    // The time boxes opened over a stored time that names no time, with what they showed.
    std::map<int, QTime> unreadTimes_;
    bool isNew_ = true;       // a new row or a copy: the caption says "Новая"
    bool unloading_ = false;  // closed by the program: no close box question
    bool confirmed_ = false;  // closed by a completed save
    bool shownOnce_ = false;
    int leftForCancel_ = -1;  // the text field last left for "Отмена", its check not run
    std::map<int, bool> ownTicks_;  // her ticks under a tick the kind requires, by field
    // What a switched-off field showed before the screen emptied it, by field.
    struct HeldValue {
        QString text;
        std::optional<qint32> key;  // a list's choice
        bool checked = false;
        QDate date;
        bool allowEmpty = false;  // a date box's own setting
    };
    std::map<int, HeldValue> heldBack_;
    std::vector<bool> switchedOff_;       // per field, as FollowHeads last left the screen
    std::vector<bool> emptiedAtOpening_;  // per field: shown empty over an empty stored column
    std::vector<bool> touchedHeads_;      // per field: changed after the opening
    bool followingHeads_ = false;
    FieldFactory factory_{*this, this};
};

}  // namespace kv::registers::editor::ui
