/*
 * Provides the year box's arrow buttons: two stacked tool buttons that, clicked or held, step the
 * year in the buddy text box by one, kept within a range.
 */
#include "registers/editor/ui/field_controls.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/convert.h"

namespace kv::registers::editor::ui {

UpDown::UpDown(QLineEdit* buddy, QWidget* parent)
    : QWidget(parent), buddy_(buddy), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* button : {up_, down_}) {
        button->setArrowType(button == up_ ? Qt::UpArrow : Qt::DownArrow);
        // Neither the buttons nor the widget take focus, so a click leaves the keyboard in the
        // year box.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
    }
    setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDown::setRange(int minimum, int maximum) {
    min_ = minimum;
    // A maximum below the minimum collapses the range, e.g. setRange(2010, 2005) allows only 2010.
    max_ = std::max(minimum, maximum);
}

void UpDown::step(int steps) {
    // A short year steps from the year the save reads it as.
    const std::optional<int> year = kv::convert::TypedYear(buddy_->text());
    // Stepping from min_ - steps lands on min_ either way, e.g. an empty box with the default
    // range becomes 2000 on up or down.
    const int from = year ? *year : min_ - steps;
    buddy_->setText(QString::number(std::clamp(from + steps, min_, max_)));
}

}  // namespace kv::registers::editor::ui
