#include "core/ui/date_field.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "core/ui/box_hint.h"
#include "platform/messages.h"
#include "platform/ui/box_rules.h"

namespace kv::core {

namespace {

// The lowest date of the box stands for "empty" where emptiness is allowed.
const QDate kEmptyMark(100, 1, 1);

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// What a character typed into the box is to its text.
enum class TypedKey {
    Digit,
    // Puts in the box's own separator. A ";" with Shift held is the Russian layout's Shift+4,
    // a finger slipped off "4", not a separator she meant.
    Separator,
    // A letter or any other sign: goes in nowhere, and the box shows that it refused it.
    Refused,
    // Not a character, or one with Ctrl, Alt or Meta held.
    Other,
};

TypedKey KindOfKey(const QString& text, Qt::KeyboardModifiers modifiers) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return TypedKey::Other;
    if (text.size() != 1) return TypedKey::Other;
    const QChar c = text.at(0);
    if (IsDigit(c)) return TypedKey::Digit;
    if (c == u';' && (modifiers & Qt::ShiftModifier)) return TypedKey::Refused;
    if (c == u' ' || (IsValueSeparator(c) && !c.isSpace())) return TypedKey::Separator;
    return c.isPrint() ? TypedKey::Refused : TypedKey::Other;
}

// What a box says: of a text that is no value, of one left empty where a value is needed, of a
// key it refused, of a paste that holds other signs.
enum class Saying { NoValue, Empty, Key, Paste };

QString Said(ValueKind kind, Saying what, const QString& text = {}) {
    static const char16_t* const date[] = {
        u"Даты «%1» нет. Введите день, месяц и год, например 20.01.2027.",
        u"Дата не может быть пустой. Введите день, месяц и год, например 20.01.2027.",
        u"Знак «%1» в дату не входит: день, месяц и год вводятся цифрами через точку.",
        (u"Текст «%1» не вставлен: это не дата. Вставьте дату вида 20.01.2027 или введите ее "
         u"цифрами."),
    };
    static const char16_t* const time[] = {
        u"Времени «%1» нет. Введите часы от 0 до 23 и минуты от 0 до 59, например 8:30.",
        u"Время не может быть пустым. Введите часы и минуты, например 8:30.",
        u"Знак «%1» во время не входит: часы и минуты вводятся цифрами через двоеточие.",
        (u"Текст «%1» не вставлен: это не время. Вставьте время вида 8:30 или введите его "
         u"цифрами."),
    };
    const QString words = QString::fromUtf16((kind == ValueKind::Date ? date : time)[int(what)]);
    return what == Saying::Empty ? words : words.arg(text);
}

}  // namespace

// ---- The calendar -----------------------------------------------------------------------------

// The calendar of a date box, as her keys meet it. The toolkit's own typing over its days reads
// digits a section at a time by the locale's pattern, starts again whenever its timer runs out,
// and hands over whatever date it holds then, the box's lowest day where it made none. It is
// off: what she types is read as the box reads its own text (a whole date, a day of the month
// shown, a day and a month of the year shown), however long she takes; Enter picks the date read,
// and a text that is no date is refused with a word naming it as she typed it, the box keeping
// its date. Another month shown (its arrows, the wheel, its month menu, its year box, the keys)
// takes her text away, and the day marked goes with the page to the same day of the month shown:
// Enter picks what she sees. An empty box's calendar opens on today, and never offers the day that
// stands for "empty". Each time it opens, and after its year box or its month menu, the days hold
// the keys: a box disabled since the calendar was made takes their focus away, and so does the
// year box. The year box reads its year as a year box does ("19" is 2019), and refuses with a
// word what is no year; Enter and Tab end it. A whole date typed into the year box (digits, then
// a separator) is taken as typed over the days, the year left as it was. It lives as long as the
// days do.
class DateField::CalendarKeys : public QObject {
  public:
    CalendarKeys(DateField& box, QCalendarWidget& calendar, QAbstractItemView& view)
        : QObject(&view),
          box_(box),
          calendar_(calendar),
          popup_(*calendar.parentWidget()),
          view_(view) {
        calendar.setDateEditEnabled(false);
        view.installEventFilter(this);
        popup_.installEventFilter(this);
        yearBox_ = calendar.findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
        if (yearBox_) yearBox_->installEventFilter(this);
        if (auto* month =
                calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
            month && month->menu())
            month->menu()->installEventFilter(this);
        QObject::connect(&calendar, &QCalendarWidget::currentPageChanged, this,
                         [this](int year, int month) { pageShown(year, month); });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &view_) {
            return event->type() == QEvent::KeyPress && key(*static_cast<QKeyEvent*>(event));
        }
        if (watched == yearBox_ && event->type() == QEvent::Show) {
            yearTyped_ = false;
            pageYear_ = calendar_.yearShown();
            pageMonth_ = calendar_.monthShown();
        }
        if (watched == yearBox_ && event->type() == QEvent::KeyPress)
            return yearKey(*static_cast<QKeyEvent*>(event));
        // The year box ends by a click elsewhere too: its year is read before the calendar
        // takes it. Hidden with the calendar, it ends nothing.
        if (watched == yearBox_ && event->type() == QEvent::Hide && yearBox_->isHidden() &&
            popup_.isVisible() && !settleYear())
            QTimer::singleShot(0, &view_, [this, text = refusedYear_] { refuseYear(text); });
        if (watched == &popup_) {
            if (event->type() == QEvent::Show) opening();
            if (event->type() == QEvent::Hide) drop();
            return false;
        }
        // The year box or the month menu closes: the days have the keys again.
        if (event->type() == QEvent::Hide && popup_.isVisible())
            view_.setFocus(Qt::OtherFocusReason);
        return false;
    }

  private:
    void opening() {
        drop();
        if (box_.isEmpty()) {
            const QScopedValueRollback own(paging_, true);
            calendar_.setSelectedDate(QDate::currentDate());
        }
        const QDate lowest = kEmptyMark.addDays(1);
        if (calendar_.minimumDate() < lowest) calendar_.setMinimumDate(lowest);
        view_.setFocus(Qt::PopupFocusReason);
        // The calendar's keys come to it before any window that watches every widget it holds.
        view_.installEventFilter(this);
        if (yearBox_) yearBox_->installEventFilter(this);
    }

    // Another month is shown, by anything but her text: the text she typed in the month before
    // goes, and the day marked is that day of the month shown, as the page keys move it.
    void pageShown(int year, int month) {
        if (paging_ || !popup_.isVisible()) return;
        drop();
        const QDate selected = calendar_.selectedDate();
        if (selected.year() == year && selected.month() == month) return;
        const QDate first(year, month, 1);
        const QDate day =
            std::clamp(first.addDays(std::min(selected.day(), first.daysInMonth()) - 1),
                       calendar_.minimumDate(), calendar_.maximumDate());
        const QScopedValueRollback own(paging_, true);
        calendar_.setSelectedDate(day);
    }

    bool yearKey(QKeyEvent& event) {
        // Enter and Tab end the year box, which takes the year read, and the days have the keys
        // again; neither is a window's.
        const bool tab = (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) &&
                         !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (IsPlainEnter(event) || tab) {
            if (!settleYear()) {
                const QString text = refusedYear_;
                endYearBox();
                refuseYear(text);
                return true;
            }
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            static_cast<QObject*>(yearBox_)->event(&enter);
            return true;
        }
        const TypedKey kind = KindOfKey(event.text(), event.modifiers());
        if (kind == TypedKey::Digit) yearTyped_ = true;
        // Her digits are the year box's text, however she erased or retyped them.
        const QString begun = yearBox_->cleanText().trimmed();
        if (kind != TypedKey::Separator || !yearTyped_ || begun.isEmpty()) return false;
        // A separator after digits: she is typing a whole date, not a year. The year box gives
        // its year back, and her text goes on over the days as if typed there.
        endYearBox();
        {
            const QScopedValueRollback own(paging_, true);
            calendar_.setCurrentPage(pageYear_, pageMonth_);
        }
        view_.setFocus(Qt::OtherFocusReason);
        year_ = pageYear_;
        month_ = pageMonth_;
        typed_ = begun + event.text();
        read_ = begun + u'.';
        show();
        return true;
    }

    // The year box's text read as a year box reads a year: true, the year box holding it, or
    // nothing typed, the year box holding the year shown. False for a text that is no year of
    // the calendar's, kept in refusedYear_; the year box then gives the year shown back.
    bool settleYear() {
        const QString text = yearBox_->cleanText().trimmed();
        const std::optional<int> year = kv::convert::TypedYear(text);
        const bool reads = year && *year >= calendar_.minimumDate().year() &&
                           *year <= calendar_.maximumDate().year();
        refusedYear_ = reads || text.isEmpty() ? QString() : text;
        yearBox_->setValue(reads ? *year : calendar_.yearShown());
        return refusedYear_.isEmpty();
    }

    // The year box closes on the year shown, as Esc closes it.
    void endYearBox() {
        QKeyEvent cancel(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&calendar_, &cancel);
    }

    // A year that is no year: she is told, and the calendar closes on the box's date.
    void refuseYear(const QString& text) {
        refuse(QStringLiteral("Год «%1» не прочитан: введите год четырьмя цифрами, например 2027, "
                              "или двумя, например 27.")
                   .arg(text));
    }

    void refuse(const QString& message) {
        drop();
        popup_.close();
        RefuseTyped(&box_, message);
    }

    static bool IsPlainEnter(const QKeyEvent& event) {
        return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
               !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }

    bool key(QKeyEvent& event) {
        switch (event.key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Ctrl+Enter and the like are the window's.
                if (!IsPlainEnter(event)) return false;
                pick();
                return true;
            case Qt::Key_Escape:
                if (typed_.isEmpty()) return false;
                drop();
                return true;
            case Qt::Key_Backspace:
                if (typed_.isEmpty()) return false;
                typed_.chop(1);
                read_.chop(1);
                show();
                return true;
            default:
                break;
        }
        const TypedKey kind = KindOfKey(event.text(), event.modifiers());
        if (kind == TypedKey::Other) {
            // Gone on with the arrows or the pages: her text is left behind.
            if (!kv::boxes::IsModifierOnly(event)) drop();
            return false;
        }
        if (typed_.isEmpty()) {
            year_ = calendar_.yearShown();
            month_ = calendar_.monthShown();
        }
        const QChar c = event.text().at(0);
        typed_ += c;
        read_ += kind == TypedKey::Separator ? QChar(u'.') : c;
        show();
        return true;
    }

    // A date on its way shows as the box shows it, its separators the box's own; a text with
    // anything else in it shows as she typed it.
    QString shown() const {
        for (const QChar c : read_)
            if (!IsDigit(c) && c != u'.') return typed_;
        return read_;
    }

    // The date her text reads as; null for none.
    QDate reading() const {
        if (shown() != read_) return {};
        const QDate date = ReadCalendarTyped(read_, year_, month_);
        if (!date.isValid() || date < calendar_.minimumDate() || date > calendar_.maximumDate())
            return {};
        return date;
    }

    // Enter picks the date her text reads, or the day selected where she typed nothing, as a
    // click on that day does; a text that is no date is refused with a word, and the calendar
    // closes on the box's date.
    void pick() {
        const bool typed = !typed_.isEmpty();
        const QString text = shown();
        const QDate date = typed ? reading() : calendar_.selectedDate();
        drop();
        if (!date.isValid()) {
            refuse(Said(ValueKind::Date, Saying::NoValue, text));
            return;
        }
        {
            const QScopedValueRollback own(paging_, true);
            calendar_.setSelectedDate(date);
        }
        emit calendar_.activated(date);
    }

    // Her text over the days, and the day it reads selected.
    void show() {
        if (typed_.isEmpty()) {
            drop();
            return;
        }
        if (!label_) {
            label_ = new QLabel(&calendar_);
            label_->setFrameStyle(QFrame::Box | QFrame::Plain);
            label_->setAutoFillBackground(true);
            label_->setBackgroundRole(QPalette::Base);
            label_->setMargin(4);
            // The days under it take her clicks and the wheel.
            label_->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        label_->setText(shown());
        label_->adjustSize();
        const QRect days = view_.geometry();
        label_->move(days.center() - QPoint(label_->width() / 2, label_->height() / 2));
        label_->raise();
        label_->show();
        if (const QDate date = reading(); date.isValid()) {
            const QScopedValueRollback own(paging_, true);
            calendar_.setSelectedDate(date);
        }
    }

    void drop() {
        typed_.clear();
        read_.clear();
        if (label_) label_->hide();
    }

    DateField& box_;
    QCalendarWidget& calendar_;
    QWidget& popup_;
    QAbstractItemView& view_;
    QSpinBox* yearBox_ = nullptr;
    // She typed a digit into the year box since it opened; the page shown then.
    bool yearTyped_ = false;
    int pageYear_ = 0;
    int pageMonth_ = 0;
    // The year box's last text that was no year.
    QString refusedYear_;
    // Her keys as she typed them, and as the box reads them: each separator its own.
    QString typed_;
    QString read_;
    // The page shown as she began: the parts she leaves out.
    int year_ = 0;
    int month_ = 0;
    // The calendar shows another page for her text or its opening, not for her browsing.
    bool paging_ = false;
    QLabel* label_ = nullptr;
};

void RefuseTyped(QAbstractSpinBox* box, const QString& message) {
    kv::messages::Show(message, kv::messages::Icon::Exclamation);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

bool FinishTypedBoxes(QWidget& window) {
    for (QWidget* w = window.focusWidget(); w && w != &window; w = w->parentWidget())
        if (auto* box = dynamic_cast<BoxTyping*>(w); box && !box->FinishTyping()) return false;
    for (QDateTimeEdit* edit : window.findChildren<QDateTimeEdit*>()) {
        // A box of a window opened over this one is that window's; one she cannot reach now
        // holds the value from before, which is hers.
        if (edit->window() != window.window() || !edit->isEnabled() || !edit->isVisibleTo(&window))
            continue;
        if (auto* box = dynamic_cast<BoxTyping*>(edit);
            box && box->isRefused() && !box->FinishTyping())
            return false;
    }
    return true;
}

// ---- The text editing -------------------------------------------------------------------------

// The box's text: the mouse edits it as any text box's, a double-click selects the part under
// it, the middle button pastes as Ctrl+V does.
class BoxTyping::EditWatch : public QObject {
  public:
    EditWatch(QObject& parent, BoxTyping& typing) : QObject(&parent), typing_(typing) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
                return typing_.editMouse(*static_cast<QMouseEvent*>(event));
            default:
                return false;
        }
    }

  private:
    BoxTyping& typing_;
};

BoxTyping::BoxTyping(QDateTimeEdit& box, QLineEdit& edit, ValueKind kind)
    : box_(box), edit_(edit), kind_(kind) {
    // The spin box reads its text as she types and fixes it to its sections: her text is hers
    // until the value is taken. Its sections still follow the cursor the box itself moves.
    QObject::disconnect(&edit_, &QLineEdit::textChanged, &box, nullptr);
    edit_.setValidator(nullptr);
    edit_.installEventFilter(new EditWatch(box, *this));
    QObject::connect(&box, &QDateTimeEdit::dateTimeChanged, &box, [this] {
        // The program showed another value: her text went with it, and a refusal of it.
        if (owning_) return;
        hers_ = false;
        completed_ = false;
        placed_ = true;
        unmark();
    });
}

BoxTyping::State BoxTyping::state() const {
    State s{edit_.text(), edit_.cursorPosition(), edit_.cursorPosition(), edit_.cursorPosition()};
    if (edit_.hasSelectedText()) {
        s.from = edit_.selectionStart();
        s.to = edit_.selectionEnd();
    }
    return s;
}

void BoxTyping::restore(const State& s) {
    const QSignalBlocker quiet(&edit_);
    if (edit_.text() != s.text) edit_.setText(s.text);
    if (s.from == s.to) {
        edit_.setCursorPosition(s.cursor);
    } else {
        const int anchor = s.cursor == s.from ? s.to : s.from;
        edit_.setSelection(anchor, s.cursor - anchor);
    }
}

TypedValue BoxTyping::reading() const {
    const QString text = edit_.text();
    return ReadTyped(kind_, text, Insertion(anchor_.text, anchor_.from, anchor_.to, text));
}

void BoxTyping::putQuietly(const TypedValue& v) {
    const State s = state();
    owning_ = true;
    putValue(v);
    owning_ = false;
    restore(s);
}

void BoxTyping::edit(const std::function<void()>& act) {
    const State before = state();
    {
        const QSignalBlocker quiet(&edit_);
        act();
    }
    if (edit_.text() == before.text) {
        placed_ = true;
        return;
    }
    if (!hers_) before_ = shownValue();
    if (!undo_) undo_ = shownValue();
    hers_ = true;
    if (placed_) anchor_ = before;
    placed_ = false;
    // The value follows the text wherever it reads, for whatever reads the box meanwhile.
    const TypedValue read = reading();
    if (holds(read)) putQuietly(read);
    // Typed out to its last digit, the value is hers at once: a list's period follows it.
    const State now = state();
    if (read.full && now.from == now.to && now.cursor == now.text.size()) {
        before_ = read;
        completed_ = true;
        // The window hearing of it takes the value it is told: her text stays as it is.
        announcing_ = true;
        taken();
        announcing_ = false;
    }
}

bool BoxTyping::take() {
    if (!hers_ || announcing_) return true;
    const TypedValue read = reading();
    const bool closing = std::exchange(completed_, false);
    const bool valid = holds(read);
    placed_ = true;
    if (valid) {
        owning_ = true;
        putValue(read);
        owning_ = false;
        hers_ = false;
        showOwnText();
        taken();
    } else {
        // Her text stays as she typed it, for her to mend; the value is the one from before.
        putQuietly(before_);
        const QString typed = edit_.text().trimmed();
        refuse(typed.isEmpty() ? Said(kind_, Saying::Empty) : Said(kind_, Saying::NoValue, typed));
    }
    if (closing) typingClosed();
    return valid;
}

void BoxTyping::refuse(const QString& why) {
    endFlash();
    MarkRefused(box_, why, leaving_);
    // As she leaves, no message: it would take the words she types on where she went, and the
    // focus it gave back would put the rest of them here. The window's save tells her.
    if (leaving_) return;
    refusing_ = true;
    RefuseTyped(&box_, why);
    refusing_ = false;
}

void BoxTyping::endFlash() {
    if (unflashed_) box_.setPalette(*std::exchange(unflashed_, std::nullopt));
}

void BoxTyping::unmark() {
    if (!IsMarkedRefused(box_)) return;
    endFlash();
    UnmarkRefused(box_);
}

void BoxTyping::showOwnText() {
    unmark();
    const QSignalBlocker quiet(&edit_);
    edit_.setText(shownValue().is == TypedValue::Is::Empty
                      ? box_.specialValueText()
                      : box_.dateTime().toString(box_.displayFormat()));
}

bool BoxTyping::FinishTyping() {
    if (announcing_) return true;
    if (!take()) return false;
    undo_.reset();
    if (box_.hasFocus()) selectWhole();
    return true;
}

bool BoxTyping::typingStep() {
    // The part under her cursor: as many separators stand before it. A date written from its
    // year has its parts the other way round.
    const int at = edit_.hasSelectedText() ? edit_.selectionStart() : edit_.cursorPosition();
    int part = int(TextParts(edit_.text().left(at)).size()) - 1;
    if (const QStringList parts = TextParts(edit_.text());
        kind_ == ValueKind::Date && parts.size() == 3 && parts[0].size() == 4)
        part = 2 - part;
    part = std::clamp(part, 0, box_.sectionCount() - 1);
    if (!take()) return false;
    // The spin box knows its part by the cursor's moves: moved away and back, it is there.
    {
        const QSignalBlocker quiet(&edit_);
        edit_.setCursorPosition(part == 0 ? int(edit_.text().size()) : 0);
    }
    box_.setCurrentSectionIndex(part);
    return true;
}

void BoxTyping::selectWhole() {
    // The cursor at the start, where the arrows step the first part.
    const QSignalBlocker quiet(&edit_);
    edit_.setSelection(int(edit_.text().size()), -int(edit_.text().size()));
}

void BoxTyping::openCalendar() {
    // The box opens its calendar only for a press on its button: the press it would get there.
    QStyleOptionComboBox option;
    option.initFrom(&box_);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect button =
        box_.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &box_);
    const QPointF at = button.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, box_.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&box_, &press);
}

void BoxTyping::takeBack() {
    if (!undo_ || box_.isReadOnly()) return;
    const TypedValue back = *std::exchange(undo_, std::nullopt);
    const bool closing = std::exchange(completed_, false);
    hers_ = false;
    owning_ = true;
    putValue(back);
    owning_ = false;
    placed_ = true;
    showOwnText();
    selectWhole();
    if (closing) typingClosed();
}

void BoxTyping::typeCharacter(QChar c) {
    edit([&] { edit_.insert(IsDigit(c) ? QString(c) : QString(separator())); });
}

void BoxTyping::paste(const QString& text) {
    if (box_.isReadOnly()) return;
    // Her text goes in as she wrote it, so that a refusal names what she pasted: any separator
    // parts the value as the box's own does.
    const QString pasted = text.simplified();
    const auto refuse = [&] {
        QString shown = pasted;
        if (shown.size() > 40) shown = shown.left(40) + QStringLiteral("…");
        kv::messages::Show(Said(kind_, Saying::Paste, shown), kv::messages::Icon::Exclamation);
    };
    for (const QChar c : pasted) {
        if (!IsDigit(c) && !IsValueSeparator(c)) {
            refuse();
            return;
        }
    }
    // A date copied from elsewhere writes its year with two digits or four, first or last:
    // «1.2.3» is no such date, and read as typed it would quietly become 01.02.2003.
    const QStringList parts = TextParts(pasted);
    const bool yearAsWritten =
        parts.size() != 3 || parts[0].size() == 4 || parts[2].size() == 2 || parts[2].size() == 4;
    if (kind_ == ValueKind::Date && !yearAsWritten) {
        refuse();
        return;
    }
    if (!pasted.isEmpty()) edit([&] { edit_.insert(pasted); });
}

void BoxTyping::showRefusal(const QString& text) {
    ++refusalsShown_;
    lastRefusal_ = text;
    // A hint under the box, which the next keys leave standing while she reads it, and the
    // box's background flashed where her eyes are.
    ShowBoxHint(box_, text);
    if (!unflashed_) {
        unflashed_ = box_.palette();
        box_.setPalette(RefusedPalette(*unflashed_));
        QTimer::singleShot(400, &box_, [this] { endFlash(); });
    }
}

bool BoxTyping::editMouse(QMouseEvent& event) {
    const Qt::MouseButton button = event.button();
    if (button == Qt::MiddleButton) {
        // Pasting is hers only in a box she is in; a press that brought the focus pastes
        // nothing.
        if (event.type() == QEvent::MouseButtonRelease && box_.hasFocus() && !enteredByMiddle_ &&
            QGuiApplication::clipboard()->supportsSelection())
            paste(kv::boxes::HeldText(QClipboard::Selection));
        if (event.type() == QEvent::MouseButtonRelease) enteredByMiddle_ = false;
        event.accept();
        return true;
    }
    if (event.type() == QEvent::MouseButtonDblClick && button == Qt::LeftButton) {
        // The part under the pointer, whatever the platform takes for a word.
        const QString text = edit_.text();
        const int at = edit_.cursorPositionAt(event.position().toPoint());
        int begin = 0;
        for (const QString& part : TextParts(text)) {
            if (at <= begin + part.size()) {
                const QSignalBlocker quiet(&edit_);
                edit_.setSelection(begin, int(part.size()));
                break;
            }
            begin += int(part.size()) + 1;
        }
        placed_ = true;
        event.accept();
        return true;
    }
    if (event.type() == QEvent::MouseButtonPress) placed_ = true;
    // The text's own handling, kept from the spin box's sections.
    const QSignalBlocker quiet(&edit_);
    edit_.event(&event);
    return true;
}

bool BoxTyping::typingKeyPress(QKeyEvent* event) {
    // Shift before ":" and the like: nothing of the text.
    if (kv::boxes::IsModifierOnly(*event)) {
        event->accept();
        return true;
    }
    // Ctrl+Z: the platform names the key by its Latin letter on the Russian layout too, and by
    // «Я» where the keyboard has no Latin layout.
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (event->matches(QKeySequence::Undo) ||
        (held == Qt::ControlModifier && event->key() == 0x042F)) {
        event->accept();
        takeBack();
        return true;
    }
    // A page's step would move the value by ten days or hours without a word; the text's own
    // redo would bring back what Ctrl+Z gave back.
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown ||
        event->matches(QKeySequence::Redo)) {
        event->accept();
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        paste(kv::boxes::HeldText());
        return true;
    }
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter takes her value before the window hears of it.
            if (take()) return false;
            event->accept();
            return true;
        case Qt::Key_F4:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const bool alt = held & Qt::AltModifier;
            const bool f4 = event->key() == Qt::Key_F4;
            // An arrow without Alt steps (the step takes her value first); F4 with Ctrl or Alt
            // is the window's.
            if (f4 ? held != Qt::NoModifier : !alt) {
                if (!f4 || take()) return false;
                event->accept();
                return true;
            }
            // F4 and Alt+↓ open the calendar on the value she typed, as the box's button does;
            // Alt+↑ only takes her value. Neither steps the value.
            event->accept();
            if (take() && event->key() != Qt::Key_Up && box_.calendarPopup()) openCalendar();
            return true;
        }
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            return false;
        default:
            break;
    }
    const bool editable = !box_.isReadOnly();
    switch (KindOfKey(event->text(), event->modifiers())) {
        case TypedKey::Digit:
        case TypedKey::Separator:
            if (editable) typeCharacter(event->text().at(0));
            event->accept();
            return true;
        case TypedKey::Refused:
            if (editable) showRefusal(Said(kind_, Saying::Key, event->text().at(0)));
            event->accept();
            return true;
        case TypedKey::Other:
            break;
    }
    // A character with Alt or Meta is the window's (its shortcuts), never the text's.
    if (!event->text().isEmpty() && event->text().at(0).isPrint() &&
        (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier))) {
        event->ignore();
        return true;
    }
    // The rest is the text's own: moves, selections, erasing, cut and copy.
    edit([&] { edit_.event(event); });
    return true;
}

bool BoxTyping::typingInputMethod(QInputMethodEvent* event) {
    // A character an input method gives is typed as its key would be.
    for (const QChar c : event->commitString()) {
        switch (KindOfKey(QString(c), Qt::NoModifier)) {
            case TypedKey::Digit:
            case TypedKey::Separator:
                if (!box_.isReadOnly()) typeCharacter(c);
                break;
            case TypedKey::Refused:
                if (!box_.isReadOnly()) showRefusal(Said(kind_, Saying::Key, c));
                break;
            case TypedKey::Other:
                break;
        }
    }
    event->accept();
    return true;
}

void BoxTyping::typingFocusIn(QFocusEvent* event, const std::function<void()>& enter) {
    // The box's own coming in shows its value's text: a text of hers stays.
    if (hers_) {
        const State s = state();
        enter();
        restore(s);
    } else {
        enter();
    }
    enteredByMiddle_ = event->reason() == Qt::MouseFocusReason &&
                       (QGuiApplication::mouseButtons() & Qt::MiddleButton);
    const bool first = !hadFocus_;
    hadFocus_ = true;
    switch (event->reason()) {
        case Qt::ActiveWindowFocusReason:
            // The window's own focus as it opens; coming back to the window leaves the text as
            // she left it.
            if (first) selectWhole();
            return;
        case Qt::MouseFocusReason:
        case Qt::PopupFocusReason:
            // A click places the cursor where she clicked; back from the calendar or the menu,
            // the text is as it was.
            placed_ = true;
            return;
        default:
            // Tab, a shortcut or the window: the whole value is selected, so that typing
            // replaces it.
            placed_ = true;
            selectWhole();
    }
}

void BoxTyping::typingFocusOut(QFocusEvent* event, const std::function<void()>& leave) {
    HideBoxHint(box_);
    // Gone to another window or a menu only, she comes back to her text as she left it.
    const bool away =
        event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    if (away && hers_) {
        const State s = state();
        leave();
        restore(s);
        return;
    }
    if (!refusing_) {
        undo_.reset();
        leaving_ = true;
        take();
        leaving_ = false;
    }
    if (!hers_) {
        leave();
        return;
    }
    // Refused, her text stays in the box, as the box's own leaving would not leave it.
    const QString text = edit_.text();
    leave();
    restore({text, int(text.size()), int(text.size()), int(text.size())});
}

bool BoxTyping::typingContextMenu(QContextMenuEvent* event) {
    // The text's own menu, its acts those of the keys.
    QMenu* menu = edit_.createStandardContextMenu();
    if (!menu) return false;
    // Known by its text, in the language the menu speaks, with or without its shortcut after it.
    const auto is = [](QAction* action, const char* text) {
        const QString caption = QCoreApplication::translate("QLineEdit", text);
        return action->text() == caption || action->text().startsWith(caption + u'\t');
    };
    for (QAction* action : menu->actions()) {
        std::function<void()> act;
        if (is(action, "&Undo")) {
            action->setEnabled(undo_.has_value() && !box_.isReadOnly());
            act = [this] { takeBack(); };
        } else if (is(action, "&Redo")) {
            action->setEnabled(false);
        } else if (is(action, "&Paste")) {
            act = [this] { paste(kv::boxes::HeldText()); };
        } else if (is(action, "Cu&t")) {
            act = [this] { edit([this] { edit_.cut(); }); };
        } else if (is(action, "Delete")) {
            act = [this] { edit([this] { edit_.del(); }); };
        } else if (is(action, "Select All")) {
            act = [this] { edit([this] { edit_.selectAll(); }); };
        } else {
            continue;
        }
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        if (act) QObject::connect(action, &QAction::triggered, &box_, act);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
    return true;
}

// ---- The date box -----------------------------------------------------------------------------

DateField::DateField(QWidget* parent) : TypedBox(parent, ValueKind::Date) {
    setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    setMinimumDate(kEmptyMark.addDays(1));
    setMaximumDate(QDate(9999, 12, 31));
    // The calendar's arrows browse: only a day she picks (a click, Enter) reaches the box, so
    // that Esc or a click outside leaves the date as it was and nothing follows a browsed day.
    if (QCalendarWidget* calendar = calendarWidget()) {
        disconnect(calendar->parentWidget(), SIGNAL(newDateSelected(QDate)), this,
                   SLOT(setDate(QDate)));
        if (auto* view = calendar->findChild<QAbstractItemView*>())
            new CalendarKeys(*this, *calendar, *view);
        // A day she picks is hers, the one the box showed too: a proposal no longer replaces it.
        const auto picked = [this] { byHand_ = value(); };
        connect(calendar, &QCalendarWidget::activated, this, picked);
        connect(calendar, &QCalendarWidget::clicked, this, picked);
    }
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
    if (!typingStep()) return;
    if (isEmpty())
        setDate(QDate::currentDate());
    else
        QDateEdit::stepBy(steps);
    byHand_ = value();
}

bool DateField::enteredByHand() const {
    return isTyping() || (byHand_ && *byHand_ == value());
}

TypedValue DateField::shownValue() const {
    if (isEmpty()) return {TypedValue::Is::Empty, {}, {}, false};
    return {TypedValue::Is::Value, date(), {}, false};
}

void DateField::putValue(const TypedValue& v) {
    setValue(v.is == TypedValue::Is::Value ? v.date : QDate());
}

void DateField::taken() {
    byHand_ = value();
    announce();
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

// ---- The time box -----------------------------------------------------------------------------

TimeField::TimeField(QWidget* parent) : TypedBox(parent, ValueKind::Time) {
    setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    setDisplayFormat(QStringLiteral("H:mm"));
    setTime(QTime(0, 0));
}

void TimeField::stepBy(int steps) {
    if (typingStep()) QTimeEdit::stepBy(steps);
}

TypedValue TimeField::shownValue() const {
    return {TypedValue::Is::Value, {}, time(), false};
}

void TimeField::putValue(const TypedValue& v) {
    if (v.is == TypedValue::Is::Value) setTime(v.time);
}

}  // namespace kv::core
