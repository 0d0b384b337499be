#pragma once

// The date and time boxes of the program. What is typed is what she typed, whatever was shown
// and wherever the cursor stood, and what does not exist is refused with a message while the box
// keeps the focus and its value.
//
// A date box in the Russian form, for every date a user types. A date typed is what she typed,
// whatever was shown and wherever the cursor stood: the first digit starts a new date, digits
// fill day, month and year in turn ("20.01.2027", "20012027" and "20.1.27" all give 20.01.2027),
// the parts not typed stay as they were, and a date that does not exist is refused with a
// message while the box keeps the focus and its date. With emptiness allowed the box may show
// nothing and then gives a null date; Delete or Backspace over the whole text empties it, a
// step from empty starts at today.

#include <QDate>
#include <QDateEdit>
#include <QString>
#include <QTimeEdit>

#include "platform/convert.h"

namespace kv::core {

// A year typed with one or two digits lies within twenty years ahead of this one, or in the
// eighty before it.
using kv::convert::FullYear;

// Tells of a date or time typed that does not exist, and keeps the box in the focus with its
// text selected for it to be typed again; when the message came while the focus was leaving, the
// focus comes back once the leaving is over.
void RefuseTyped(QAbstractSpinBox* box, const QString& message, bool leaving);

class DateField : public QDateEdit {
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

    // A date is being typed.
    bool isTyping() const { return typing_; }
    // Ends the typing: the typed date is shown and true returned, or, for a date that does not
    // exist, the user is told, the date from before stays and false is returned. True when
    // nothing is being typed.
    bool FinishTyping();

  signals:
    // A whole date now stands in the box, other than the last one it announced: set by the
    // program, picked from the calendar, stepped, or typed to its end (the year complete, or
    // the typing finished by a key, a click or leaving the box). Never a half-typed date:
    // dateChanged follows every key, this waits for the date she meant.
    void dateEntered(const QDate& date);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Tab leaves the box, as it leaves every field, rather than walking its day, month and year.
    bool focusNextPrevChild(bool next) override;

  private:
    // The typed parts: day, month, year; `part` is the one being typed, `closed` when it is
    // complete and the next digit goes to the next part.
    struct Typed {
        QString parts[3];
        int part = 0;
        bool closed = false;
    };
    void type(QChar c);
    void showTyped();
    void announce();
    QString typedText() const;
    // The date the typed parts make, the rest taken from the date shown before; `finished`:
    // the typing is over, so a short year counts as typed. Invalid when it does not exist.
    QDate typedDate(bool finished) const;

    bool allowEmpty_ = false;
    bool typing_ = false;
    bool finishing_ = false;  // the refusal's message is up
    bool leaving_ = false;    // the focus is on its way out
    QString keys_;            // the digits and separators typed
    Typed typed_;
    QDate before_;     // the date shown when the typing began; null for an empty box
    QDate announced_;  // the date dateEntered last gave
};

// A time box, "H:mm". The first digit starts a new time: the hours take two digits (one from
// 3 up) or end at a separator, the minutes two more ("23:59", "2359" and "930" give 23:59 and
// 9:30; "8" gives 8:00); a time that does not exist ("24:00", "9:75") is refused with a message
// while the box keeps the focus and its time. The date part is kept as it is.
class TimeField : public QTimeEdit {
    Q_OBJECT

  public:
    explicit TimeField(QWidget* parent = nullptr);

    bool isTyping() const { return typing_; }
    // As DateField::FinishTyping, for a time.
    bool FinishTyping();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    void retype();  // the typed parts again from `keys_`, shown
    QString typedText() const;
    // The time typed, the minutes 0 when not typed; invalid when it does not exist.
    QTime typedTime() const;

    bool typing_ = false;
    bool finishing_ = false;
    bool leaving_ = false;
    QString keys_;
    QString hours_;
    QString minutes_;
    bool hoursClosed_ = false;
    QTime before_;
};

}  // namespace kv::core
