#pragma once

// The editor's own field controls where Qt's do not fit: a date box that can be empty, and the
// spin buttons of a year box whose text may be empty.

#include <QDate>
#include <QDateEdit>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace kv::registers::editor::ui {

// A date in the Russian form. With emptiness allowed it may show nothing and then gives a null
// date; Delete or Backspace over the whole text empties it, a step from empty starts at today.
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

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool allowEmpty_ = false;
};

// Up and down arrows that step the whole number in their buddy text box within limits. An
// empty or non-numeric text steps from the lower limit.
class UpDown : public QWidget {
    Q_OBJECT

  public:
    UpDown(QLineEdit* buddy, QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    void step(int steps);

  private:
    QLineEdit* buddy_;
    QToolButton* up_;
    QToolButton* down_;
    int min_ = 2000;
    int max_ = 2050;
};

}  // namespace kv::registers::editor::ui
