#pragma once

// The date and time boxes of the program. What is typed is what she typed, whatever was shown
// and wherever the cursor stood, and what does not exist is refused with a message while the box
// keeps the focus and its value. One typing engine serves both boxes.

#include <QDate>
#include <QDateEdit>
#include <QString>
#include <QTimeEdit>
#include <optional>
#include <span>

#include "core/proposal.h"
#include "platform/convert.h"

class QKeyEvent;
class QLineEdit;

namespace kv::core {

// A year typed with one or two digits lies within twenty years ahead of this one, or in the
// eighty before it.
using kv::convert::FullYear;

// Tells of a date or time typed that does not exist, and keeps the box in the focus with its
// text selected for it to be typed again; when the message came while the focus was leaving, the
// focus comes back once the leaving is over.
void RefuseTyped(QAbstractSpinBox* box, const QString& message, bool leaving);

// The typing of a date or a time into its box, key by key. The first digit starts a new value,
// wherever the cursor stood; the digits fill the parts in turn, a part complete with its digits,
// with one digit that cannot begin a longer one, or at a separator; the box shows what is typed
// and takes it as its value at every key, for whatever reads the box meanwhile. A separator is
// a key that carries ".", ",", ":" or ";" on either layout ("ю", "б", "ж" on the Russian one,
// "/" on the Latin one, which is the Russian "."); after the last part it completes the value.
// Any other sign or letter is refused: nothing is typed, no part ends, and the digits on its two
// sides run on ("20ъ26" is 2026). The typing ends when the last part is complete, at any other
// key, a click, or when the focus leaves; a value that does not exist is refused and the value
// from before stays. Digits after a value her typing ended with are refused while nothing is
// selected, rather than starting a new value over it, until she clicks into the box or leaves
// it. Backspace takes back the last character
// typed, also just after the value was completed while the box still shows it, and she goes on
// typing; nothing left gives back the value from before. A key that is only a modifier neither
// ends nor changes the typing.
class BoxTyping {
  public:
    struct Part {
        int digits;    // the digits that complete it
        char aloneAt;  // a first digit from this one completes it by itself ('\0': none does)
    };

    bool isTyping() const { return typing_; }
    // She types, or may still take back the last key of the value she has just completed: the
    // value is not yet the one her typing ends with.
    bool isOpen() const { return typing_ || completed_.has_value(); }
    // Ends the typing: the typed value is shown and true returned, or, for one that does not
    // exist, the user is told, the value from before stays and false is returned. True when
    // nothing is being typed. A value just completed is no longer open to Backspace.
    bool FinishTyping();

  protected:
    // `parts` must outlive the typing; `shown` joins the parts on screen.
    BoxTyping(QAbstractSpinBox& box, QLineEdit& edit, std::span<const Part> parts, QChar shown);
    ~BoxTyping() = default;
    BoxTyping(const BoxTyping&) = delete;
    BoxTyping& operator=(const BoxTyping&) = delete;

    // The box's own events go here first; true when the typing spent the key or the click.
    bool typingKeyPress(QKeyEvent* event);
    bool typingMousePress();
    void typingFocusOut();

    // The typed digits of part k.
    const QString& typedPart(int k) const { return parts_[size_t(k)]; }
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
    // The value just completed is the one her typing ends with: she went on past it.
    virtual void typingClosed() {}

  private:
    void type(QChar c);
    // A value just completed is no longer open to Backspace.
    void closeCompleted();
    void retype();
    void showTyped();

    QAbstractSpinBox& box_;
    QLineEdit& edit_;
    std::span<const Part> rules_;
    QChar shown_;
    bool typing_ = false;
    bool finishing_ = false;  // the refusal's message is up
    bool leaving_ = false;    // the focus is on its way out
    QString keys_;            // the digits and separators typed
    QString parts_[3];
    int part_ = 0;
    bool closed_ = false;  // the part being typed is complete; the next digit goes on
    // Her typing ended with a value that stands in the box: digits no longer start a new one
    // until she selects the text, clicks into the box or leaves it, or the window takes the
    // value or shows another.
    bool whole_ = false;
    // The text of a value the typing completed, while she may still take back its last key.
    std::optional<QString> completed_;
};

// A date box in the Russian form, for every date a user types: digits fill day, month and year
// in turn ("20.01.2027", "20012027", "20.1.27" and, on the Russian layout, "20ю1ю27" all give
// 20.01.2027; "1.5.26" gives 01.05.2026), the parts not typed
// stay as they were. With emptiness allowed the box may show nothing and then gives a null date;
// Delete or Backspace over the whole text empties it, a step from empty starts at today.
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
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Tab leaves the box, as it leaves every field, rather than walking its day, month and year.
    bool focusNextPrevChild(bool next) override;

  private:
    void keepValueBefore() override;
    bool takeTyped(bool finished) override;
    void giveBack() override;
    QString refusal(const QString& typed) const override;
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
// "1ю30" and "1ж30" give 1:30); a time that does not exist ("24:00", "9:75") is refused. The date
// part is kept as it is.
class TimeField : public QTimeEdit, public BoxTyping {
    Q_OBJECT

  public:
    explicit TimeField(QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    void keepValueBefore() override;
    bool takeTyped(bool finished) override;
    void giveBack() override;
    QString refusal(const QString& typed) const override;
    // The time typed, the minutes 0 when not typed; invalid when it does not exist.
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
