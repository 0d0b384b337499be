#pragma once

// The date and time boxes of the program. What is typed is what she typed, whatever was shown
// and wherever the cursor stood, and what does not exist is refused with a message while the box
// keeps the focus and its value. One typing engine serves both boxes.

#include <QDate>
#include <QDateEdit>
#include <QPalette>
#include <QString>
#include <QTimeEdit>
#include <optional>
#include <span>

#include "core/proposal.h"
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

// Tells of a date or time typed that does not exist, and keeps the box in the focus with its
// text selected for it to be typed again; when the message came while the focus was leaving, the
// focus comes back once the leaving is over.
void RefuseTyped(QAbstractSpinBox* box, const QString& message, bool leaving);

// What a key typed into a date or time box is to the typing.
enum class TypedKey {
    Digit,
    // Ends the part being typed: ".", ",", "/", "-", "\\", a space, ":", ";" and the keys of the
    // Russian layout in the places of ".", "," and ";" («ю», «б», «ж», capitals too, as Caps Lock
    // gives them). A ";" with Shift held is the Russian layout's Shift+4, a finger slipped off
    // "4", not a separator she meant.
    Separator,
    // A letter or any other sign: refused, and the box shows that it refused it.
    Refused,
    // Not a character (an arrow, Tab, Enter, Backspace, a shortcut): the box's own business.
    Other,
};
TypedKey KindOfKey(const QString& text, Qt::KeyboardModifiers modifiers);

// The typing of a date or a time into its box, key by key.
// Where it starts: focus by Tab (or the window's own) selects the whole value, and typing over
// the whole value, or into an empty box, starts a new one. A click puts the cursor in a part and
// a double-click selects one; typing then starts in that part and replaces it, the other parts
// staying as they are. A click right of the text puts the cursor in the last part.
// Begun in a part after the first, her keys are still read as a whole value wherever they make
// one: their groups of digits fill the parts one to one ("1.12.21", "9:15"), or her digits
// complete the value from its first part ("01032021", "5.3.2021", "915"), or they give day, month
// and a two-digit year in full ("011221"); a year of four digits beginning with 0 makes none.
// Otherwise they retype that part and go on to the parts after it; keys that neither retype the
// parts nor make a whole value are no value at all: the box shows them as typed and refuses them
// with a message as she ends the typing, the value from before staying. Begun in such a part, the
// typing does not end by itself before a whole value is complete, since one may still follow.
// The digits fill the parts in turn from there: a part is complete with its digits, with one
// digit that cannot begin a longer one, or at a separator, and the next digit goes on to the
// next part. A separator ends the part being typed (day, then month, then year; hours, then
// minutes); after the last part it completes the value, and a separator with no digit before it
// does nothing. A part the typing never reached stays as it was (the minutes of a new time are
// 0). A letter or any other sign is refused and the box shows the refusal; it ends no part.
// Digits after a value typed out to its last part, with nothing selected and the cursor still
// after it, are refused with the same sign, the value named; a click, a selection or a cursor
// moved lets her type again. A paste (Ctrl+V, Shift+Insert, the context menu, the middle button in
// a box she is in) replaces the value when it reads as one: digits with any of the separators,
// spaces around, a two-digit year; any other paste is refused with a message. PageUp and PageDown
// do nothing. The box shows what is typed and takes it as its value at every key, for whatever
// reads the box meanwhile. The typing ends when the last part is complete, at any other key, a
// click, or when the focus leaves; a value that does not exist is refused and the value from before
// stays. Backspace takes back the last character typed, also just after the value was completed
// while the box still shows it, and she goes on typing; nothing left gives back the value from
// before. Ctrl+Z takes back her last typing or paste whole, while she is still in the box: the
// value from before it comes back, selected. A key that is only a modifier neither ends nor changes
// the typing.
class BoxTyping {
  public:
    struct Part {
        int digits;    // the digits that complete it
        char aloneAt;  // a first digit from this one completes it by itself ('\0': none does)
    };
    // The digits and separators of a value laid into its parts, from part `first` on.
    struct Filling {
        explicit Filling(std::span<const Part> parts) : rules(parts) {}
        std::span<const Part> rules;
        QString parts[3];
        int part = 0;           // the part being typed
        bool closed = false;    // it is complete: the next digit goes on to the next part
        bool overflow = false;  // a digit came after the last part was complete
        void Start(int first);
        void Type(QChar c);  // a digit or a separator
        bool Complete() const { return part == int(rules.size()) - 1 && closed; }
    };
    // The keys typed, read as a value from its first part, make one she means whole.
    static bool ReadsWhole(const QString& keys, std::span<const Part> parts);
    // The keys a pasted text stands for, as typed into the whole value (every separator as
    // "."), when it reads as a whole value of these parts: each part given, by groups of digits
    // between separators or by digits alone. Nothing otherwise.
    static std::optional<QString> PastedKeys(const QString& text, std::span<const Part> parts);

    bool isTyping() const { return typing_; }
    // She types, or may still take back the last key of the value she has just completed: the
    // value is not yet the one her typing ends with.
    bool isOpen() const { return typing_ || completed_.has_value(); }
    // The window takes the value: the typing ends, the typed value is shown and true returned,
    // or, for one that does not exist, the user is told, the value from before stays and false
    // is returned. True when nothing is being typed. A value just completed is no longer open to
    // Backspace, and where the box keeps the focus its whole value is selected, so that her
    // next digit starts a new one.
    bool FinishTyping();
    // How many times the box has shown that it refused a key, and what it said the last time.
    int refusalsShown() const { return refusalsShown_; }
    const QString& lastRefusalShown() const { return lastRefusal_; }

  protected:
    // `parts` must outlive the typing; `shown` joins the parts on screen.
    BoxTyping(QAbstractSpinBox& box, QLineEdit& edit, std::span<const Part> parts, QChar shown);
    ~BoxTyping() = default;
    BoxTyping(const BoxTyping&) = delete;
    BoxTyping& operator=(const BoxTyping&) = delete;

    // The box's own events go here first; true when the typing spent the key or the event.
    bool typingKeyPress(QKeyEvent* event);
    bool typingMousePress();
    void typingFocusIn(QFocusEvent* event);
    void typingFocusOut();
    bool typingContextMenu(QContextMenuEvent* event);
    // A step (the wheel, an arrow key) steps the value she sees: what she has typed so far is
    // taken first, so that leaving the box keeps the stepped value. False when what she typed
    // makes no value: she is told, and the box does not step.
    bool typingStep();

    // The typed digits of part k.
    const QString& typedPart(int k) const { return fill_.parts[size_t(k)]; }
    // The typing retypes the parts from the one she pointed at, not the whole value.
    bool typingInPart() const { return inPart_ && !asWhole_; }
    // What is typed, as the box shows it.
    QString typedText() const;

    // What the box does with the typing. The value shown when a new value begins.
    virtual void keepValueBefore() = 0;
    // Shows the value typed so far, where it is one; `finished`: the typing is over, so a short
    // part counts as typed. False when the parts make no value that exists.
    virtual bool takeTyped(bool finished) = 0;
    // Shows the value from before the typing again.
    virtual void giveBack() = 0;
    // The message for a value that does not exist.
    virtual QString refusal(const QString& typed) const = 0;
    // What the box says of a key it refused (`pastWhole`: a digit after the whole value it
    // shows) and of a paste that is no value.
    virtual QString keyRefusal(QChar key, bool pastWhole) const = 0;
    virtual QString pasteRefusal(const QString& pasted) const = 0;
    // The value just completed is the one her typing ends with: she went on past it.
    virtual void typingClosed() {}

  private:
    class EditWatch;
    // Ends the typing as FinishTyping does, the cursor left where it is.
    bool finishTyping();
    void selectWhole();
    void beginTyping();
    // Ctrl+Z: the value from before her last typing or paste, where she may still take it back.
    void takeBack();
    // A value just completed is no longer open to Backspace.
    void closeCompleted();
    void retype();
    void showTyped();
    void paste(const QString& text);
    void showRefusal(const QString& text);
    // The edit's mouse events; true when spent.
    bool editMouse(QMouseEvent& event);

    QAbstractSpinBox& box_;
    QLineEdit& edit_;
    std::span<const Part> rules_;
    QChar shown_;
    bool typing_ = false;
    bool finishing_ = false;  // the refusal's message is up
    bool leaving_ = false;    // the focus is on its way out
    QString keys_;            // the digits and separators typed
    Filling fill_;
    int start_ = 0;         // the part the typing began in
    bool inPart_ = false;   // it began in a part she pointed at
    bool asWhole_ = false;  // begun in a later part, her keys make a whole value
    bool noValue_ = false;  // begun in a later part, her keys make neither a value nor its parts
    QStringList kept_;      // the parts as the box showed them then
    // Her typing filled the value out to its last part: digits typed after it, with nothing
    // selected and the cursor still after it, would run past it and are refused.
    bool whole_ = false;
    // The text of a value the typing completed, while she may still take back its last key.
    std::optional<QString> completed_;
    // Her last typing or paste in the box may still be taken back whole by Ctrl+Z: until she
    // leaves the box or the window takes the value.
    bool undoable_ = false;
    // The focus came with a press of the middle button: that press pastes nothing.
    bool enteredByMiddle_ = false;
    bool hadFocus_ = false;
    // The sign of a refusal: a hint under the box and its background flashed.
    QLabel* hint_ = nullptr;
    QTimer* hintTimer_ = nullptr;
    std::optional<QPalette> unflashed_;
    int refusalsShown_ = 0;
    QString lastRefusal_;
};

// A date box in the Russian form, for every date a user types: digits fill day, month and year
// in turn ("20.01.2027", "20012027", "20.1.27", "20-1-27", "20 1 2027" and, on the Russian
// layout, "20ю1ю27" all give 20.01.2027; "1.5.26" gives 01.05.2026), the parts not typed stay as
// they were; the year double-clicked and "2021" typed changes the year alone. With emptiness
// allowed the box may show nothing and then gives a null date; Delete or Backspace over the
// whole text empties it, a step from empty starts at today.
class DateField : public QDateEdit, public BoxTyping {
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
    // program, picked from the calendar, stepped, or typed to its end (the year complete, or
    // the typing finished by a key, a click or leaving the box). Never a half-typed date:
    // dateChanged follows every key, this waits for the date she meant.
    void dateEntered(const QDate& date);
    // The date she completed by its year is the one her typing ends with: she left the box,
    // clicked, or pressed a key other than the Backspace that takes back the year's last digit.
    void typingEnded();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Tab leaves the box, as it leaves every field, rather than walking its day, month and year.
    bool focusNextPrevChild(bool next) override;

  private:
    void keepValueBefore() override;
    bool takeTyped(bool finished) override;
    void giveBack() override;
    QString refusal(const QString& typed) const override;
    QString keyRefusal(QChar key, bool pastWhole) const override;
    QString pasteRefusal(const QString& pasted) const override;
    void typingClosed() override { emit typingEnded(); }
    // The date the typed parts make, the rest taken from the date shown before. Invalid when
    // it does not exist.
    QDate typedDate(bool finished) const;
    void announce();
    void showValue();

    bool allowEmpty_ = false;
    QDate before_;                 // the date shown when the typing began; null for an empty box
    QDate announced_;              // the date dateEntered last gave
    std::optional<QDate> byHand_;  // the date she last gave the box herself
};

// A time box, "H:mm": the hours take two digits (one from 3 up) or end at a separator, the
// minutes two more ("23:59", "2359" and "930" give 23:59 and 9:30; "8" gives 8:00; "1.30",
// "1 30", "1ю30" and "1ж30" give 1:30); the minutes double-clicked and "45" typed change the
// minutes alone; a time that does not exist ("24:00", "9:75") is refused. The date part is kept
// as it is.
class TimeField : public QTimeEdit, public BoxTyping {
    Q_OBJECT

  public:
    explicit TimeField(QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void stepBy(int steps) override;

  private:
    void keepValueBefore() override;
    bool takeTyped(bool finished) override;
    void giveBack() override;
    QString refusal(const QString& typed) const override;
    QString keyRefusal(QChar key, bool pastWhole) const override;
    QString pasteRefusal(const QString& pasted) const override;
    // The time typed; a part not typed is the one shown before, except the minutes of a new
    // time, which are 0. Invalid when it does not exist.
    QTime typedTime() const;

    QTime before_;
};

// The box's date as a proposal compares it: empty for none.
QString ProposalText(const DateField& box);
// Shows `value` in the box where `proposal` lets a proposal made from `source` replace what it
// shows; true when shown.
bool Propose(DateField& box, Proposal& proposal, const QDate& value, const QString& source);
// The date the box shows is the program's, not hers (a new record's preset, a date not stored).
void Adopt(const DateField& box, Proposal& proposal, const QString& source = {});

}  // namespace kv::core
