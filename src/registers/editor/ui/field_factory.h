#pragma once

// One field factory for every window that builds its fields from EditorField descriptions (the
// record editor, the documents window, the vaccination card, the group entry): it makes a
// field's caption and control and places them on the window's grid, finds a field's control,
// walks the focus order, and keeps the everyday field rules (a text entered by Tab is selected
// whole, a click puts the cursor where she clicked; a field named by a message takes the focus
// with its text as it was; an empty required list says where its items come from). A window
// passes its differences as parameters.

#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <unordered_map>
#include <vector>

#include "registers/editor/editor_field.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace kv::core {
class DateField;
}

namespace kv::registers::editor::ui {

using kv::core::DateField;
class UpDown;

// The controls of a window's fields, one array a kind, indexed by field; nullptr where field i
// has another kind. Dates are DateField, times plain time boxes.
struct FieldControls {
    std::vector<QLineEdit*> Text1;
    std::vector<QComboBox*> Cm1;
    std::vector<QCheckBox*> Ch1;
    std::vector<QDateTimeEdit*> DT1;
    std::vector<QPlainTextEdit*> Text2;
    std::vector<QComboBox*> Cm2;
    std::vector<QLineEdit*> Text3;
    std::vector<UpDown*> UpDn1;
    std::vector<QLabel*> Label1;

    // The date field i; nullptr for a field of another kind.
    DateField* DateAt(int i) const;
};

// A set of field kinds.
constexpr unsigned KindBit(FieldKind kind) {
    return 1u << unsigned(kind);
}

// The window's grid, in twips, and its keyboard.
struct FieldGrid {
    FieldGrid(int labelColumnWidth, double spanUnit, int columnPitch)
        : labelColumnWidth(labelColumnWidth), spanUnit(spanUnit), columnPitch(columnPitch) {}

    int labelColumnWidth;  // where the first column of controls begins
    double spanUnit;       // a control's width per span
    int columnPitch;       // from one column of fields to the next
    int rowPitch = 360;
    int captionLeft = 120;    // a caption's left edge within its column
    int captionGap = 225;     // kept between a caption and its control
    int checkBoxWidth = 495;  // a check box has no text of its own: its width is its box
    bool captionsLeft = false;
    // A caption that needs two lines gets the largest font whose lines keep within a row.
    bool shrinkWrappedCaptions = false;
    // Captions are centred on their control's row rather than standing on its baseline.
    bool centreCaptions = false;
    // A locked list or date is disabled; otherwise a locked list only refuses typing and a date
    // has no lock.
    bool lockDisables = true;
    // A time field shows a date (the documents window's pickers of that kind hold dates).
    bool timeIsDate = false;
    // The kinds in which Enter moves to the next field.
    unsigned enterMovesOn = 0;
};

// Where a field stands: its control's column and row, and the row of its caption.
struct FieldCell {
    int column = 0;
    int row = 0;
    int captionRow = 0;
};

class FieldFactory : public QObject {
    Q_OBJECT

  public:
    FieldFactory(FieldControls& controls, QWidget* window);

    // Starts building `fields` on `frame`: every array holds one empty place a field. The
    // fields stay the caller's, read as they are when asked.
    void Begin(std::span<const EditorField> fields, QWidget* frame, const FieldGrid& grid);
    // Where the focus goes past the last field (nullptr: it stays).
    void SetAfterLast(QWidget* widget) { afterLast_ = widget; }
    const FieldGrid& Grid() const { return grid_; }

    // Makes field i's control by its kind, in its array, placed and shown; nullptr for a kind
    // without one (a heading, a password). A locked text is read-only; the rest of a lock is
    // the grid's. A memo holds no more than its length allows.
    QWidget* MakeControl(int i, const FieldCell& cell);
    // Makes field i's caption in Label1; a heading's is bold and runs over the controls' columns.
    QLabel* MakeCaption(int i, const FieldCell& cell);
    // From now on a change of field i's value reaches `changed` (and typing in a list's text
    // `typed`).
    void ReportChanges(int i);
    std::function<void(int)> changed;
    std::function<void(int)> typed;

    // The leaving step of the field that has the window's focus, as Tab out of it runs it, for
    // a save that does not move the focus (Ctrl+Enter, "Да" to a closing question): a list's
    // text that names no entry gives back the entry held, a date or time being typed, or one
    // left holding a text it refused, is taken or refused, a short year shows in full, and then
    // the window's own step for the field (`leaving`). False when the field refused what was
    // typed and keeps the focus: nothing may be saved. Every save of a window starts with it,
    // so each way of saving stores what OK stores.
    bool FinishFocusedField();
    std::function<bool(int)> leaving;
    // The leaving step of field i as a save runs it (a field left for "Отмена", which no check
    // followed): a refusal is a message. False when the field refused its text.
    bool LeaveAsSaving(int i);

    // The window's leaving step refused the text of field i (`why`). As she leaves the field
    // for another (Tab, a click, a shortcut), no message comes: one would take the words she
    // types on, and the focus it gave back would put the rest of them into the refused field.
    // The field is marked instead, a hint by it says why (and its tip, as long as the mark
    // stays), and her keys go where she went. A save refuses while a field is marked
    // (FinishFocusedField): `tell` says why, and the field has the focus back, its text selected
    // for correcting. Nothing refused is stored.
    void Refuse(int i, const QString& why);
    // The window's leaving step took the text of field i: its mark goes.
    void Accept(int i);
    // Says a refusal at a save; a message box where the window gives nothing else.
    std::function<void(const QString&)> tell;

    // The control of field i by its kind (a heading's caption); nullptr for none.
    QWidget* Control(int i) const;
    // The field whose control is `object` or holds it; -1 for none.
    int FieldOf(const QObject* object) const;

    // The fields' controls in field order, then `after`, in the tab order.
    void ChainTabOrder(std::initializer_list<QWidget*> after = {});
    // Enter in field i: moves to the next field where the grid says so. True when the key is
    // spent; a multi-line text moves on and still takes its line break.
    bool EnterPressed(int i);
    // Moves the focus on from field i over one heading or password field; past the last field
    // to the window's after-last widget. A control that cannot take the focus leaves it.
    void FocusNext(int i);
    // The first field whose control takes typing; false when there is none.
    bool FocusFirst();
    // The focus for a message about field i: its text stays as it was, the cursor at its end,
    // unless `selectAll`.
    void FocusField(int i, bool selectAll = false);
    // A required list that is empty when she reaches for it says why: its reference book is
    // empty, and may be opened to be filled (the list is filled again afterwards), or nothing
    // is in stock. A list that an earlier field's choice decides names that choice and offers
    // the book where its items are given, or asks for the choice first. Once a visit of the
    // field; true when it spoke. `atSave`: the save found the list empty and requires it,
    // whatever its description says; it speaks each time.
    bool ExplainEmptyList(int i, bool atSave = false);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QRect ControlRect(const FieldCell& cell, int width, int height, int top = 240,
                      int offset = 0) const;
    const EditorField& FieldAt(int i) const { return fields_[size_t(i)]; }
    void Watch(QWidget* control, int i);
    void ShowYearInFull(int i);

    FieldControls& c_;
    QWidget* window_;
    std::span<const EditorField> fields_;
    QWidget* frame_ = nullptr;
    QWidget* afterLast_ = nullptr;
    QObject* keepText_ = nullptr;  // the field a message named: its focus selects nothing
    FieldGrid grid_{2000, 2200, 6700};
    std::unordered_map<const QObject*, int> fieldOf_;
    std::vector<int> explained_;      // the empty lists explained during their field's visit
    bool saving_ = false;             // a save runs the fields' leaving steps
    std::map<int, QString> refused_;  // the fields marked refused, with why
};

}  // namespace kv::registers::editor::ui
