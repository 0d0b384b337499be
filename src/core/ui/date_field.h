#pragma once

// The date and time boxes of the program. Each is one plain text box: what she types, erases,
// selects, cuts or pastes edits its text as in any text box, and the value is that text read
// whole. What is no value is refused: left so, the box keeps her text and its value from before
// and is marked, her keys going where she went; the window's save, or Enter in the box, says why
// with a message and gives the box the focus, her text selected.

#include <QDate>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QPalette>
#include <QString>
#include <QTimeEdit>
#include <functional>
#include <optional>

#include "core/proposal.h"
#include "core/typed_value.h"
#include "core/ui/box_hint.h"
#include "platform/convert.h"

class QContextMenuEvent;
class QFocusEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QTimer;

namespace kv::core {

// A year typed with one or two digits lies within twenty years ahead of this one, or in the
// eighty before it.
using kv::convert::FullYear;

// Tells of a date or time typed that does not exist, and gives the box the focus with its text
// selected for it to be typed again.
void RefuseTyped(QAbstractSpinBox* box, const QString& message);
// A window's save takes what its date and time boxes hold: the one in the focus, then each she
// left holding a text it refused (BoxTyping::FinishTyping). False at the first whose text is no
// value: she is told, and it has the focus with her text selected.
bool FinishTypedBoxes(QWidget& window);

// The text of a date or time box, edited as a line edit in insert mode edits its text: a digit
// goes in at the cursor or over the selection, any separator key puts in the box's own ("." or
// ":"); Backspace, Delete, their word forms and Ctrl+X erase; a click places the cursor, a drag
// or Shift with a move selects, a double-click selects the part under the pointer. A letter or
// another sign goes in nowhere and the box shows that it refused it; a paste goes in as she wrote
// it, and one of anything but digits, separators and blanks is refused whole. F4 and Alt+↓ open
// the calendar, as the box's button does. The value is the text read whole, or a whole
// value typed or pasted since she last placed the cursor with nothing of the text erased
// (ReadTyped). It is taken as she leaves the box (gone to another window only, she comes back to
// her text), at Enter, before a step (which then steps the part under the cursor), when the
// window asks (FinishTyping), and when a key completes the text to its last digit with the cursor
// at its end; meanwhile the value follows the text wherever it reads. Taken, the value shows in its
// own form; a text that is no value is refused naming it: the value from before her typing, or
// the one taken at the last digit, stays, and so does her text, the box marked until it holds a
// value again. As she leaves the box the refusal is the mark and a hint by it; elsewhere a
// message, the box keeping or getting the focus. Ctrl+Z gives back the value she found on coming
// into the box.
class BoxTyping {
  public:
    // She has typed into the box, and the value is not yet taken for good.
    bool isTyping() const { return hers_; }
    bool isOpen() const { return hers_; }
    // The window takes the value: the text read is shown in the value's own form and true
    // returned, or, for a text that is no value (also one she left the box with), the user is
    // told, the value from before stays, the box has the focus with her text selected and false
    // is returned. True when nothing was typed. Where the box keeps the focus its whole value is
    // selected.
    bool FinishTyping();
    // The box holds a text of hers that it refused, marked (it holds the value from before).
    bool isRefused() const { return IsMarkedRefused(box_); }
    // What she typed reads as a value (true when she typed nothing).
    bool typedReads() const { return !hers_ || holds(reading()); }
    // How many times the box has shown that it refused a key, and what it said the last time.
    int refusalsShown() const { return refusalsShown_; }
    const QString& lastRefusalShown() const { return lastRefusal_; }

  protected:
    BoxTyping(QDateTimeEdit& box, QLineEdit& edit, ValueKind kind);
    ~BoxTyping() = default;
    BoxTyping(const BoxTyping&) = delete;
    BoxTyping& operator=(const BoxTyping&) = delete;

    // The box's own events go here first; true when the typing spent the key or the event.
    bool typingKeyPress(QKeyEvent* event);
    bool typingInputMethod(QInputMethodEvent* event);
    bool typingMousePress() { return !take(); }
    // Runs the box's own coming in (`enter`), keeping a text of hers.
    void typingFocusIn(QFocusEvent* event, const std::function<void()>& enter);
    // Runs the box's own leaving, keeping her text where she only went to another window.
    void typingFocusOut(QFocusEvent* event, const std::function<void()>& leave);
    bool typingContextMenu(QContextMenuEvent* event);
    // A step (the wheel, an arrow key) takes what she typed first and goes to the part under
    // the cursor. False when the text is no value: she is told, and the box does not step.
    bool typingStep();

    // The box's value now (Value, or Empty where allowed), and `v` shown as its value.
    virtual TypedValue shownValue() const = 0;
    virtual void putValue(const TypedValue& v) = 0;
    virtual bool allowsEmpty() const { return false; }
    // The value was taken from her text.
    virtual void taken() {}
    // A value taken at its last digit is the one her typing ends with.
    virtual void typingClosed() {}

  private:
    class EditWatch;
    // The text, the cursor and the selection [from, to).
    struct State {
        QString text;
        int cursor = 0;
        int from = 0;
        int to = 0;
    };
    QChar separator() const { return kind_ == ValueKind::Date ? u'.' : u':'; }
    State state() const;
    void restore(const State& s);
    // Runs an act on the text: a change is her edit; an act that changes nothing placed the
    // cursor.
    void edit(const std::function<void()>& act);
    TypedValue reading() const;
    // `v` is a value of the box: a value, or nothing where the box may be empty.
    bool holds(const TypedValue& v) const {
        return v.is == TypedValue::Is::Value || (v.is == TypedValue::Is::Empty && allowsEmpty());
    }
    // Shows `v` as the value, her text staying as it is.
    void putQuietly(const TypedValue& v);
    // Takes the value of her text; false, the box marked and saying why, when it is none.
    bool take();
    void refuse(const QString& why);
    // The flash of a refused key ends, and the mark of a refused text goes.
    void endFlash();
    void unmark();
    void showOwnText();
    void selectWhole();
    void takeBack();
    // Opens the box's calendar, as a press on its button does.
    void openCalendar();
    void typeCharacter(QChar c);
    void paste(const QString& text);
    void showRefusal(const QString& text);
    bool editMouse(QMouseEvent& event);

    QDateTimeEdit& box_;
    QLineEdit& edit_;
    ValueKind kind_;
    bool hers_ = false;        // the text is hers, not the value's own
    bool completed_ = false;   // taken at its last digit while she is still in the box
    bool placed_ = true;       // she placed the cursor after her last edit
    State anchor_;             // the text and selection her edits since then went into
    bool owning_ = false;      // the box itself shows a value
    bool announcing_ = false;  // the value her last key completed is being told
    bool refusing_ = false;    // the refusal's message is up
    bool leaving_ = false;     // the focus is on its way out
    TypedValue before_;        // the value from before her typing, or taken at the last digit
    // The value she found on coming into the box, while Ctrl+Z may give it back.
    std::optional<TypedValue> undo_;
    // The focus came with a press of the middle button: that press pastes nothing.
    bool enteredByMiddle_ = false;
    bool hadFocus_ = false;
    // The sign of a refusal: a hint under the box (core/ui/box_hint.h) and its background
    // flashed.
    std::optional<QPalette> unflashed_;
    int refusalsShown_ = 0;
    QString lastRefusal_;
};

// A date or time box whose events go to its typing first.
template <typename Edit>
class TypedBox : public Edit, public BoxTyping {
  public:
    TypedBox(QWidget* parent, ValueKind kind)
        : Edit(parent), BoxTyping(*this, *this->lineEdit(), kind) {}

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::InputMethod)
            return typingInputMethod(static_cast<QInputMethodEvent*>(event));
        return Edit::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (!typingKeyPress(event)) Edit::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        typingFocusIn(event, [this, event] { Edit::focusInEvent(event); });
    }
    void focusOutEvent(QFocusEvent* event) override {
        typingFocusOut(event, [this, event] { Edit::focusOutEvent(event); });
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (!typingMousePress()) Edit::mousePressEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        if (!typingContextMenu(event)) Edit::contextMenuEvent(event);
    }
    // Tab leaves the box, as it leaves every field, rather than walking its parts.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

// A date box in the Russian form "dd.MM.yyyy" ("20.01.2027", "20012027", "20.1.27", "20-1-27"
// and, on the Russian layout, "20ю1ю27" all give 20.01.2027). With emptiness allowed the box may
// show nothing and then gives a null date; a step from empty starts at today.
class DateField : public TypedBox<QDateEdit> {
    Q_OBJECT

  public:
    explicit DateField(QWidget* parent = nullptr);

    void setAllowEmpty(bool allow);
    bool allowEmpty() const { return allowEmpty_; }
    // The shown date; null when empty.
    QDate value() const;
    // A null date empties the box where emptiness is allowed and changes nothing otherwise.
    void setValue(const QDate& date);
    bool isEmpty() const;
    void stepBy(int steps) override;

    // The date shown is one she gave the box herself, by typing, stepping, the calendar or
    // emptying it, rather than one the program put there.
    bool enteredByHand() const;

  signals:
    // A whole date now stands in the box, other than the last one it announced: set by the
    // program, picked from the calendar, stepped, or taken from her text (at its last digit, or
    // as she left the box). Never a date on its way: dateChanged follows the text, this waits
    // for the date she meant.
    void dateEntered(const QDate& date);
    // The date taken at its last digit is the one her typing ends with: she left the box, or the
    // window took it.
    void typingEnded();

  private:
    class CalendarKeys;
    TypedValue shownValue() const override;
    void putValue(const TypedValue& v) override;
    bool allowsEmpty() const override { return allowEmpty_; }
    void taken() override;
    void typingClosed() override { emit typingEnded(); }
    void announce();

    bool allowEmpty_ = false;
    QDate announced_;              // the date dateEntered last gave
    std::optional<QDate> byHand_;  // the date she last gave the box herself
};

// A time box, "H:mm" ("23:59", "2359" and "930" give 23:59 and 9:30; "8" gives 8:00; "1.30",
// "1 30", "1ю30" and "1ж30" give 1:30); a time that does not exist ("24:00", "9:75") is refused.
// The date part is kept as it is.
class TimeField : public TypedBox<QTimeEdit> {
    Q_OBJECT

  public:
    explicit TimeField(QWidget* parent = nullptr);
    void stepBy(int steps) override;

  private:
    TypedValue shownValue() const override;
    void putValue(const TypedValue& v) override;
};

// The box's date as a proposal compares it: empty for none.
QString ProposalText(const DateField& box);
// Shows `value` in the box where `proposal` lets a proposal made from `source` replace what it
// shows; true when shown.
bool Propose(DateField& box, Proposal& proposal, const QDate& value, const QString& source);
// The date the box shows is the program's, not hers (a new record's preset, a date not stored).
void Adopt(const DateField& box, Proposal& proposal, const QString& source = {});

}  // namespace kv::core
