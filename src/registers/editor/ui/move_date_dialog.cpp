/*
 * Asks on which day a child moving between groups joins the new one, in a fixed-size modal window.
 * The constructor fills in the question and the proposed day. Ok_Click checks the entered day
 * against the allowed days and stores it in chosen_ before accepting. AskMoveDate runs the window
 * and turns its outcome into an optional day, which is empty on cancel or on an invalid day.
 */
#include "registers/editor/ui/move_date_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/date_field.h"
#include "core/ui/dialogs.h"
#include "platform/messages.h"

namespace kv::registers::editor::ui {

MoveDateDialog::MoveDateDialog(const MoveQuestion& q, QWidget* parent)
    : QDialog(parent ? parent : kv::messages::DialogParent()),
      days_{q.earliest, q.latest, {q.groupStart, q.toGroup}} {
    setWindowTitle(QStringLiteral("Перевод в другую группу"));
    kv::core::SetFixedDialogFlags(*this);
    Label1 = new QLabel(QStringLiteral("%1 переводится из группы \"%2\" в группу \"%3\".\n"
                                       "С какого дня ребенок в новой группе?")
                            .arg(q.child, q.fromGroup, q.toGroup),
                        this);
    auto* caption = new QLabel(QStringLiteral("Дата перевода:"), this);
    Date = new kv::core::DateField(this);
    Date->setValue(q.proposed);
    caption->setBuddy(Date);
    Ok = new QPushButton(QStringLiteral("ОК"), this);
    Cancel = new QPushButton(QStringLiteral("Отмена"), this);
    Ok->setDefault(true);

    auto* date = new QHBoxLayout;
    date->addWidget(caption);
    date->addWidget(Date);
    date->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Ok);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(date);
    layout->addLayout(buttons);
    // SetFixedSize makes the window take the size of its contents and keeps the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Date->setFocus();

    connect(Ok, &QPushButton::clicked, this, &MoveDateDialog::Ok_Click);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void MoveDateDialog::Ok_Click() {
    // Text still being typed in a box is committed first; if that fails, the window stays open and
    // nothing is checked.
    if (!kv::core::FinishTypedBoxes(*this)) return;
    const QDate day = Date->value();
    if (const QString refusal = kv::core::MoveDayRefusal(days_, day); !refusal.isEmpty()) {
        kv::messages::Show(refusal, kv::messages::Icon::Exclamation);
        Date->setFocus();
        return;
    }
    // chosen_ is set only here, so Chosen() stays invalid unless the day passed the check.
    chosen_ = day;
    accept();
}

std::optional<QDate> AskMoveDate(const MoveQuestion& question) {
    // Over the record's window, which is modal itself.
    MoveDateDialog dialog(question, QApplication::activeModalWidget());
    if (kv::messages::Exec(dialog) != QDialog::Accepted) return std::nullopt;
    // Closed as confirmed without "ОК": the day shown, which the save checks again.
    const QDate day = dialog.Chosen().isValid() ? dialog.Chosen() : dialog.Date->value();
    // An accepted window whose date box holds no valid day still counts as giving up.
    if (!day.isValid()) return std::nullopt;
    return day;
}

}  // namespace kv::registers::editor::ui
