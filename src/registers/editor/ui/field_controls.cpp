#include "registers/editor/ui/field_controls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/convert.h"

namespace kv::registers::editor::ui {

namespace {

// The lowest date of the box stands for "empty" where emptiness is allowed.
const QDate kEmptyMark(100, 1, 1);

}  // namespace

DateField::DateField(QWidget* parent) : QDateEdit(parent) {
    setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    setMinimumDate(kEmptyMark.addDays(1));
    setMaximumDate(QDate(9999, 12, 31));
}

void DateField::setAllowEmpty(bool allow) {
    if (allow == allowEmpty_) return;
    const QDate shown = value();
    allowEmpty_ = allow;
    setSpecialValueText(allow ? QStringLiteral(" ") : QString());
    setMinimumDate(allow ? kEmptyMark : kEmptyMark.addDays(1));
    if (shown.isValid()) setDate(shown);
}

QDate DateField::value() const {
    return isEmpty() ? QDate() : date();
}

bool DateField::isEmpty() const {
    return allowEmpty_ && date() == kEmptyMark;
}

void DateField::setValue(const QDate& value) {
    if (value.isValid())
        setDate(value);
    else if (allowEmpty_)
        setDate(kEmptyMark);
}

void DateField::stepBy(int steps) {
    if (isEmpty()) {
        setDate(QDate::currentDate());
        return;
    }
    QDateEdit::stepBy(steps);
}

void DateField::keyPressEvent(QKeyEvent* event) {
    const bool erase = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (allowEmpty_ && erase && lineEdit()->selectedText() == lineEdit()->text()) {
        setDate(kEmptyMark);
        return;
    }
    // An empty box shows no sections for the digits to fill: a digit typed into it starts from
    // today's date with the day selected, as typing over a shown date does.
    if (isEmpty() && !event->text().isEmpty() && event->text().front().isDigit()) {
        setDate(QDate::currentDate());
        setSelectedSection(QDateTimeEdit::DaySection);
    }
    QDateEdit::keyPressEvent(event);
}

UpDown::UpDown(QLineEdit* buddy, QWidget* parent)
    : QWidget(parent), buddy_(buddy), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* button : {up_, down_}) {
        button->setArrowType(button == up_ ? Qt::UpArrow : Qt::DownArrow);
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
    max_ = std::max(minimum, maximum);
}

void UpDown::step(int steps) {
    const auto number = kv::convert::ParseNumber(buddy_->text());
    const int from = number ? int(*number) : min_ - steps;
    buddy_->setText(QString::number(std::clamp(from + steps, min_, max_)));
}

}  // namespace kv::registers::editor::ui
