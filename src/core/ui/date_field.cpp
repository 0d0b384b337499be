#include "core/ui/date_field.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QTimer>

#include "platform/messages.h"

namespace kv::core {

namespace {

// The lowest date of the box stands for "empty" where emptiness is allowed.
const QDate kEmptyMark(100, 1, 1);

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool IsSeparator(QChar c) {
    return c == u'.' || c == u',' || c == u'/' || c == u'-' || c == u' ';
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

DateField::DateField(QWidget* parent) : QDateEdit(parent) {
    setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    setMinimumDate(kEmptyMark.addDays(1));
    setMaximumDate(QDate(9999, 12, 31));
    announced_ = value();
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!typing_) announce();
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
    if (isEmpty()) {
        setDate(QDate::currentDate());
        return;
    }
    QDateEdit::stepBy(steps);
}

// ---- Typing a date ----------------------------------------------------------------------------

void DateField::type(QChar c) {
    Typed& t = typed_;
    if (IsDigit(c)) {
        if (t.closed) {
            if (t.part == 2) return;  // the year is complete
            ++t.part;
            t.closed = false;
        }
        QString& part = t.parts[t.part];
        part += c;
        // A day from 4 and a month from 2 take one digit; otherwise two, and the year four.
        if (t.part < 2)
            t.closed = part.size() == 2 || part.at(0) > (t.part == 0 ? u'3' : u'1');
        else
            t.closed = part.size() == 4;
    } else if (!t.parts[t.part].isEmpty() && t.part < 2) {
        // A separator ends the part; after a part that ended by itself it is the one expected.
        t.closed = true;
    }
}

QString DateField::typedText() const {
    QString text;
    for (int k = 0; k <= typed_.part; ++k) {
        text += typed_.parts[k];
        if (k < typed_.part || (typed_.closed && k < 2)) text += u'.';
    }
    return text;
}

QDate DateField::typedDate(bool finished) const {
    const QDate base = before_.isValid() ? before_ : QDate::currentDate();
    const QString& day = typed_.parts[0];
    const QString& month = typed_.parts[1];
    const QString& year = typed_.parts[2];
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

void DateField::showTyped() {
    // The date is taken at every key, so that whatever reads the box while she types (or on
    // leaving it, before the box itself hears of it) reads what the text says so far.
    const QDate sofar = typedDate(false);
    if (sofar.isValid() && sofar != date()) setDate(sofar);
    {
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(typedText());
        lineEdit()->end(false);
    }
    if (typed_.part == 2 && typed_.closed) FinishTyping();
}

bool DateField::FinishTyping() {
    if (!typing_) return true;
    typing_ = false;
    const QDate date = typedDate(true);
    if (date.isValid()) {
        setDate(date);
        lineEdit()->setText(textFromDateTime(dateTime()));
        announce();
        return true;
    }
    const QString typed = typedText();
    setValue(before_);
    if (!before_.isValid() && !allowEmpty_) setDate(QDate::currentDate());
    announce();
    lineEdit()->setText(isEmpty() ? specialValueText() : textFromDateTime(dateTime()));
    finishing_ = true;
    RefuseTyped(this,
                QStringLiteral("Даты \u00AB") + typed +
                    QStringLiteral("\u00BB нет. Введите день, месяц и год, например 20.01.2027."),
                leaving_);
    finishing_ = false;
    return false;
}

void DateField::keyPressEvent(QKeyEvent* event) {
    const bool plain =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
        Qt::NoModifier;
    const QString text = event->text();
    const QChar c = text.size() == 1 ? text.at(0) : QChar();
    if (plain && !isReadOnly() && (IsDigit(c) || (typing_ && IsSeparator(c)))) {
        if (!typing_) {
            // The first digit starts a new date, wherever the cursor stood.
            before_ = value();
            typed_ = {};
            keys_.clear();
            typing_ = true;
        }
        keys_ += c;
        type(c);
        showTyped();
        event->accept();
        return;
    }
    if (typing_ && plain && event->key() == Qt::Key_Backspace) {
        // Takes back the last character typed; nothing left gives back the date from before.
        keys_.chop(1);
        typed_ = {};
        for (QChar k : keys_)
            type(k);
        if (keys_.isEmpty()) {
            typing_ = false;
            setValue(before_);
            announce();
            lineEdit()->setText(isEmpty() ? specialValueText() : textFromDateTime(dateTime()));
        } else {
            showTyped();
        }
        event->accept();
        return;
    }
    if (typing_ && !FinishTyping()) {
        event->accept();
        return;
    }
    const bool erase = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (allowEmpty_ && erase && lineEdit()->selectedText() == lineEdit()->text()) {
        setDate(kEmptyMark);
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateField::focusOutEvent(QFocusEvent* event) {
    if (typing_ && !finishing_) {
        leaving_ = true;
        FinishTyping();
        leaving_ = false;
    }
    QDateEdit::focusOutEvent(event);
}

void DateField::mousePressEvent(QMouseEvent* event) {
    if (typing_ && !FinishTyping()) return;
    QDateEdit::mousePressEvent(event);
}

bool DateField::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}

// ---- Typing a time ----------------------------------------------------------------------------

TimeField::TimeField(QWidget* parent) : QTimeEdit(parent) {
    setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    setDisplayFormat(QStringLiteral("H:mm"));
    setTime(QTime(0, 0));
}

QString TimeField::typedText() const {
    return hours_ + (hoursClosed_ ? QStringLiteral(":") : QString()) + minutes_;
}

QTime TimeField::typedTime() const {
    const int h = hours_.toInt();
    const int m = minutes_.toInt();
    if (hours_.isEmpty() || h > 23 || m > 59) return {};
    return QTime(h, m);
}

void TimeField::retype() {
    hours_.clear();
    minutes_.clear();
    hoursClosed_ = false;
    for (QChar c : keys_) {
        if (!IsDigit(c)) {
            // A separator ends the hours; any other is the one expected, or one too many.
            if (!hours_.isEmpty()) hoursClosed_ = true;
        } else if (!hoursClosed_) {
            hours_ += c;
            hoursClosed_ = hours_.size() == 2 || hours_.at(0) > u'2';
        } else if (minutes_.size() < 2) {
            minutes_ += c;
        }
    }
    // The time is taken at every key, as a date is, for whatever reads the box meanwhile.
    const QTime sofar = typedTime();
    if (sofar.isValid() && sofar != time()) setTime(sofar);
    {
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(typedText());
        lineEdit()->end(false);
    }
    if (minutes_.size() == 2) FinishTyping();
}

bool TimeField::FinishTyping() {
    if (!typing_) return true;
    typing_ = false;
    const QTime typed = typedTime();
    if (typed.isValid()) {
        setTime(typed);
        lineEdit()->setText(textFromDateTime(dateTime()));
        return true;
    }
    const QString text = typedText();
    setTime(before_);
    lineEdit()->setText(textFromDateTime(dateTime()));
    finishing_ = true;
    RefuseTyped(this,
                QStringLiteral("Времени \u00AB") + text +
                    QStringLiteral("\u00BB нет. Введите часы от 0 до 23 и минуты от 0 до 59, "
                                   "например 8:30."),
                leaving_);
    finishing_ = false;
    return false;
}

void TimeField::keyPressEvent(QKeyEvent* event) {
    const bool plain =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
        Qt::NoModifier;
    const QString text = event->text();
    const QChar c = text.size() == 1 ? text.at(0) : QChar();
    const bool separator = c == u':' || c == u'.' || c == u',' || c == u' ' || c == u'-';
    if (plain && !isReadOnly() && (IsDigit(c) || (typing_ && separator))) {
        if (!typing_) {
            // The first digit starts a new time, wherever the cursor stood.
            before_ = time();
            keys_.clear();
            typing_ = true;
        }
        keys_ += c;
        retype();
        event->accept();
        return;
    }
    if (typing_ && plain && event->key() == Qt::Key_Backspace) {
        // Takes back the last character typed; nothing left gives back the time from before.
        keys_.chop(1);
        if (keys_.isEmpty()) {
            typing_ = false;
            setTime(before_);
            lineEdit()->setText(textFromDateTime(dateTime()));
        } else {
            retype();
        }
        event->accept();
        return;
    }
    if (typing_ && !FinishTyping()) {
        event->accept();
        return;
    }
    QTimeEdit::keyPressEvent(event);
}

void TimeField::focusOutEvent(QFocusEvent* event) {
    if (typing_ && !finishing_) {
        leaving_ = true;
        FinishTyping();
        leaving_ = false;
    }
    QTimeEdit::focusOutEvent(event);
}

void TimeField::mousePressEvent(QMouseEvent* event) {
    if (typing_ && !FinishTyping()) return;
    QTimeEdit::mousePressEvent(event);
}

bool TimeField::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}

}  // namespace kv::core
