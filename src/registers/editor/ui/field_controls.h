#pragma once

// The editor's own field controls where Qt's do not fit: the program's date box, and the spin
// buttons of a year box whose text may be empty.

#include <QWidget>

#include "core/ui/date_field.h"

class QLineEdit;
class QToolButton;

namespace kv::registers::editor::ui {

// Dates and times are the program's date and time boxes.
using kv::core::DateField;
using kv::core::TimeField;

// Up and down arrows that step the year in their buddy text box within limits, a short year read
// as the date boxes read it. A text that is no year steps from the lower limit.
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
