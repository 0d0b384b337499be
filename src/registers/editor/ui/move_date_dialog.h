#pragma once

// The question of the day from which a child moved to another group is in it, asked when the
// child's record is saved with another group.

#include <QDate>
#include <QDialog>
#include <optional>

#include "registers/editor/editor_save.h"

class QLabel;
class QPushButton;

namespace kv::core {
class DateField;
}

namespace kv::registers::editor::ui {

class MoveDateDialog : public QDialog {
    Q_OBJECT

  public:
    explicit MoveDateDialog(const MoveQuestion& question, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    kv::core::DateField* Date = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;

    // The day entered; valid once the window was confirmed.
    QDate Chosen() const { return chosen_; }

  private:
    // A day before the child's arrival or latest move is refused with a message; the window
    // stays open with the focus in the date.
    void Ok_Click();

    kv::core::MoveDays days_;  // the days a move may be dated on
    QDate chosen_;
};

// Asks through the message seam; none when the user gives up.
std::optional<QDate> AskMoveDate(const MoveQuestion& question);

}  // namespace kv::registers::editor::ui
