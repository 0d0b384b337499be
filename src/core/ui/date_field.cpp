#include "core/ui/date_field.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QTimer>
#include <functional>

#include "platform/messages.h"

namespace kv::core {

namespace {

// The lowest date of the box stands for "empty" where emptiness is allowed.
const QDate kEmptyMark(100, 1, 1);

// Day, month and year: a day from 4 and a month from 2 take one digit.
constexpr BoxTyping::Part kDateParts[] = {{2, '4'}, {2, '2'}, {4, '\0'}};
// Hours and minutes: hours from 3 take one digit.
constexpr BoxTyping::Part kTimeParts[] = {{2, '3'}, {2, '\0'}};

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A key that only modifies others, pressed or released alone: a real keyboard sends Shift
// before ":" and, on the Russian layout, before "," and "/"; Caps Lock, Ctrl, Alt, AltGr, Meta
// and a switch of the layout come alone as well.
bool IsModifierOnly(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_Mode_switch:
            return true;
        default:
            // A layout switch the toolkit has no name for comes without a key and a text.
            return event.text().isEmpty() && (event.key() == 0 || event.key() == Qt::Key_unknown);
    }
}

// The keys that carry ".", ",", ":" or ";" on either layout, with Shift or without, are that
// separator: on the Latin layout ". > , < ; : / ? $ ^", on the Russian one "ю Ю б Б ж Ж . , ; :".
bool IsSeparator(QChar c) {
    static const QString separators = QStringLiteral(".,:;<>/?$^юЮбБжЖ");
    return separators.contains(c);
}

}  // namespace

void RefuseTyped(QAbstractSpinBox* box, const QString& message, bool leaving) {
    kv::messages::Show(message, kv::messages::Icon::Exclamation);
    const auto keepFocus = [box] {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    };
    if (leaving)
        QTimer::singleShot(0, box, keepFocus);
    else
        keepFocus();
}

// ---- The typing engine ------------------------------------------------------------------------

namespace {

// Tells the typing of a click into its box, on the text or beside it.
class ClickWatch : public QObject {
  public:
    ClickWatch(QObject& parent, std::function<void()> clicked)
        : QObject(&parent), clicked_(std::move(clicked)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) clicked_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> clicked_;
};

}  // namespace

BoxTyping::BoxTyping(QAbstractSpinBox& box, QLineEdit& edit, std::span<const Part> parts,
                     QChar shown)
    : box_(box), edit_(edit), rules_(parts), shown_(shown) {
    // A value she typed whole holds off further digits only until she clicks into the box or
    // the program shows another value there: then her first digit starts a new one again.
    auto* watch = new ClickWatch(box, [this] { whole_ = false; });
    box.installEventFilter(watch);
    edit.installEventFilter(watch);
    if (auto* dates = qobject_cast<QDateTimeEdit*>(&box))
        QObject::connect(dates, &QDateTimeEdit::dateTimeChanged, dates, [this] {
            if (!typing_) whole_ = false;
        });
}

void BoxTyping::type(QChar c) {
    const int last = int(rules_.size()) - 1;
    if (IsDigit(c)) {
        if (closed_) {
            if (part_ == last) return;  // the value is complete
            ++part_;
            closed_ = false;
        }
        QString& part = parts_[part_];
        part += c;
        const Part& rule = rules_[size_t(part_)];
        closed_ = part.size() == rule.digits || (part.size() == 1 && rule.aloneAt != '\0' &&
                                                 c >= QChar::fromLatin1(rule.aloneAt));
    } else if (!parts_[part_].isEmpty()) {
        // A separator ends the part, the last one too, which completes the value; after a part
        // that ended by itself it is the one expected.
        closed_ = true;
    }
}

void BoxTyping::retype() {
    for (QString& part : parts_)
        part.clear();
    part_ = 0;
    closed_ = false;
    for (QChar c : keys_)
        type(c);
}

QString BoxTyping::typedText() const {
    const int last = int(rules_.size()) - 1;
    QString text;
    for (int k = 0; k <= part_; ++k) {
        text += parts_[k];
        if (k < part_ || (closed_ && k < last)) text += shown_;
    }
    return text;
}

void BoxTyping::showTyped() {
    // The value is taken at every key, so that whatever reads the box while she types (or on
    // leaving it, before the box itself hears of it) reads what the text says so far.
    takeTyped(false);
    {
        const QSignalBlocker quiet(&edit_);
        edit_.setText(typedText());
        edit_.end(false);
    }
    if (part_ != int(rules_.size()) - 1 || !closed_) return;
    // Open to Backspace from the moment the value is taken, for whatever hears of it then.
    completed_ = QString();
    if (FinishTyping())
        completed_ = edit_.text();
    else
        completed_.reset();
}

void BoxTyping::closeCompleted() {
    if (!completed_) return;
    completed_.reset();
    typingClosed();
}

bool BoxTyping::FinishTyping() {
    if (!typing_) {
        closeCompleted();
        // The window has taken the value (a save, OK): her next digit starts a new one.
        whole_ = false;
        return true;
    }
    typing_ = false;
    if (takeTyped(true)) {
        whole_ = true;
        return true;
    }
    const QString typed = typedText();
    giveBack();
    finishing_ = true;
    RefuseTyped(&box_, refusal(typed), leaving_);
    finishing_ = false;
    return false;
}

bool BoxTyping::typingKeyPress(QKeyEvent* event) {
    // Shift before ":" and the like: no key of the typing, and no end of it.
    if (IsModifierOnly(*event)) {
        if (!typing_ && !completed_) return false;
        event->accept();
        return true;
    }
    const bool plain =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
        Qt::NoModifier;
    const QString text = event->text();
    const QChar c = text.size() == 1 ? text.at(0) : QChar();
    const bool separator = IsSeparator(c);
    // Any other sign or letter is refused: nothing is typed, no part ends, and the digits on
    // its two sides run on as she typed them.
    if (plain && !c.isNull() && c.isPrint() && !IsDigit(c) && !separator) {
        event->accept();
        return true;
    }
    // Digits after a value she typed whole, with nothing selected, would start a new value over
    // it: refused. Selecting the text, a click into the box or leaving it lets her type a new
    // one.
    if (plain && IsDigit(c) && !typing_ && whole_) {
        if (!edit_.hasSelectedText()) {
            event->accept();
            return true;
        }
        whole_ = false;
    }
    const bool backspace = plain && event->key() == Qt::Key_Backspace;
    // Backspace just after a value completed takes back its last key: she goes on typing.
    const bool resume =
        backspace && !typing_ && completed_ && *completed_ == edit_.text() && !box_.isReadOnly();
    if (resume) {
        completed_.reset();
        whole_ = false;
    } else
        closeCompleted();
    if (plain && !box_.isReadOnly() && (IsDigit(c) || (typing_ && separator))) {
        if (!typing_) {
            // The first digit starts a new value, wherever the cursor stood.
            keepValueBefore();
            keys_.clear();
            typing_ = true;
        }
        keys_ += c;
        retype();
        showTyped();
        event->accept();
        return true;
    }
    if (backspace && (typing_ || resume)) {
        // Takes back the last character typed; nothing left gives back the value from before.
        keys_.chop(1);
        retype();
        typing_ = !keys_.isEmpty();
        if (typing_)
            showTyped();
        else
            giveBack();
        event->accept();
        return true;
    }
    if (typing_ && !FinishTyping()) {
        event->accept();
        return true;
    }
    return false;
}

bool BoxTyping::typingMousePress() {
    closeCompleted();
    return !FinishTyping();
}

void BoxTyping::typingFocusOut() {
    closeCompleted();
    if (typing_ && !finishing_) {
        leaving_ = true;
        FinishTyping();
        leaving_ = false;
    }
    // Back in the box, her first digit starts a new value.
    whole_ = false;
}

// ---- The date box -----------------------------------------------------------------------------

DateField::DateField(QWidget* parent)
    : QDateEdit(parent), BoxTyping(*this, *lineEdit(), kDateParts, u'.') {
    setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    setMinimumDate(kEmptyMark.addDays(1));
    setMaximumDate(QDate(9999, 12, 31));
    announced_ = value();
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (isTyping()) return;
        // A day picked in the open calendar is hers.
        if (const auto* calendar = findChild<QCalendarWidget*>(); calendar && calendar->isVisible())
            byHand_ = value();
        announce();
    });
}

void DateField::announce() {
    const QDate now = value();
    if (now == announced_) return;
    announced_ = now;
    emit dateEntered(now);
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
    if (isEmpty())
        setDate(QDate::currentDate());
    else
        QDateEdit::stepBy(steps);
    byHand_ = value();
}

QString ProposalText(const DateField& box) {
    return box.isEmpty() ? QString() : kv::convert::FormatDate(box.value());
}

bool Propose(DateField& box, Proposal& proposal, const QDate& value, const QString& source) {
    if (!value.isValid() || !proposal.MayReplace(ProposalText(box), box.enteredByHand(), source))
        return false;
    box.setValue(value);
    proposal.Made(ProposalText(box), source);
    return true;
}

void Adopt(const DateField& box, Proposal& proposal, const QString& source) {
    proposal.Made(ProposalText(box), source);
}

bool DateField::enteredByHand() const {
    return isTyping() || (byHand_ && *byHand_ == value());
}

void DateField::showValue() {
    lineEdit()->setText(isEmpty() ? specialValueText() : textFromDateTime(dateTime()));
}

QDate DateField::typedDate(bool finished) const {
    const QDate base = before_.isValid() ? before_ : QDate::currentDate();
    const QString& day = typedPart(0);
    const QString& month = typedPart(1);
    const QString& year = typedPart(2);
    int y = base.year();
    if (year.size() == 4)
        y = year.toInt();
    else if (year.size() == 3 && finished)
        return {};
    else if (year.size() == 2 || (year.size() == 1 && finished))
        y = FullYear(year.toInt());
    const QDate date(y, month.isEmpty() ? base.month() : month.toInt(), day.toInt());
    if (!date.isValid() || date < minimumDate() || date > maximumDate() || date == kEmptyMark)
        return {};
    return date;
}

void DateField::keepValueBefore() {
    before_ = value();
}

bool DateField::takeTyped(bool finished) {
    const QDate typed = typedDate(finished);
    if (!typed.isValid()) return false;
    if (!finished) {
        if (typed != date()) setDate(typed);
        return true;
    }
    setDate(typed);
    byHand_ = typed;
    showValue();
    announce();
    return true;
}

void DateField::giveBack() {
    setValue(before_);
    if (!before_.isValid() && !allowEmpty_) setDate(QDate::currentDate());
    announce();
    showValue();
}

QString DateField::refusal(const QString& typed) const {
    return QStringLiteral("Даты \u00AB") + typed +
           QStringLiteral("\u00BB нет. Введите день, месяц и год, например 20.01.2027.");
}

void DateField::keyPressEvent(QKeyEvent* event) {
    if (typingKeyPress(event)) return;
    const bool erase = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (allowEmpty_ && erase && lineEdit()->selectedText() == lineEdit()->text()) {
        setDate(kEmptyMark);
        byHand_ = QDate();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateField::focusOutEvent(QFocusEvent* event) {
    typingFocusOut();
    QDateEdit::focusOutEvent(event);
}

void DateField::mousePressEvent(QMouseEvent* event) {
    if (typingMousePress()) return;
    QDateEdit::mousePressEvent(event);
}

bool DateField::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}

// ---- The time box -----------------------------------------------------------------------------

TimeField::TimeField(QWidget* parent)
    : QTimeEdit(parent), BoxTyping(*this, *lineEdit(), kTimeParts, u':') {
    setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    setDisplayFormat(QStringLiteral("H:mm"));
    setTime(QTime(0, 0));
}

QTime TimeField::typedTime() const {
    const QString& hours = typedPart(0);
    const int h = hours.toInt();
    const int m = typedPart(1).toInt();
    if (hours.isEmpty() || h > 23 || m > 59) return {};
    return QTime(h, m);
}

void TimeField::keepValueBefore() {
    before_ = time();
}

bool TimeField::takeTyped(bool finished) {
    const QTime typed = typedTime();
    if (!typed.isValid()) return false;
    if (typed != time()) setTime(typed);
    if (finished) lineEdit()->setText(textFromDateTime(dateTime()));
    return true;
}

void TimeField::giveBack() {
    setTime(before_);
    lineEdit()->setText(textFromDateTime(dateTime()));
}

QString TimeField::refusal(const QString& typed) const {
    return QStringLiteral("Времени \u00AB") + typed +
           QStringLiteral(
               "\u00BB нет. Введите часы от 0 до 23 и минуты от 0 до 59, "
               "например 8:30.");
}

void TimeField::keyPressEvent(QKeyEvent* event) {
    if (typingKeyPress(event)) return;
    QTimeEdit::keyPressEvent(event);
}

void TimeField::focusOutEvent(QFocusEvent* event) {
    typingFocusOut();
    QTimeEdit::focusOutEvent(event);
}

void TimeField::mousePressEvent(QMouseEvent* event) {
    if (typingMousePress()) return;
    QTimeEdit::mousePressEvent(event);
}

bool TimeField::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}

}  // namespace kv::core
