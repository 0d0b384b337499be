#include "core/ui/date_field.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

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

// The characters that end a part wherever they come from: a key, or a pasted text.
bool IsSeparator(QChar c) {
    static const QString separators = QStringLiteral(".,/-\\:;юЮбБжЖ");
    return c.isSpace() || separators.contains(c);
}

}  // namespace

TypedKey KindOfKey(const QString& text, Qt::KeyboardModifiers modifiers) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return TypedKey::Other;
    if (text.size() != 1) return TypedKey::Other;
    const QChar c = text.at(0);
    if (IsDigit(c)) return TypedKey::Digit;
    if (c == u';' && (modifiers & Qt::ShiftModifier)) return TypedKey::Refused;
    if (c == u' ' || (IsSeparator(c) && !c.isSpace())) return TypedKey::Separator;
    return c.isPrint() ? TypedKey::Refused : TypedKey::Other;
}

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

void BoxTyping::Filling::Start(int first) {
    for (QString& p : parts)
        p.clear();
    part = first;
    closed = false;
    overflow = false;
}

void BoxTyping::Filling::Type(QChar c) {
    const int last = int(rules.size()) - 1;
    if (IsDigit(c)) {
        if (closed) {
            if (part == last) {
                overflow = true;
                return;
            }
            ++part;
            closed = false;
        }
        QString& typed = parts[part];
        typed += c;
        const Part& rule = rules[size_t(part)];
        closed = typed.size() == rule.digits || (typed.size() == 1 && rule.aloneAt != '\0' &&
                                                 c >= QChar::fromLatin1(rule.aloneAt));
    } else if (!parts[part].isEmpty()) {
        // A separator ends the part, the last one too, which completes the value; after a part
        // that ended by itself it is the one expected, and one more does nothing.
        closed = true;
    }
}

std::optional<QString> BoxTyping::PastedKeys(const QString& text, std::span<const Part> parts) {
    // The groups of digits between separators; anything else makes no value.
    QStringList groups;
    bool apart = true;
    for (const QChar c : text.trimmed()) {
        if (IsDigit(c)) {
            if (apart) groups.append(QString());
            groups.last() += c;
            apart = false;
        } else if (IsSeparator(c)) {
            apart = true;
        } else {
            return std::nullopt;
        }
    }
    if (groups.isEmpty() || (groups.size() > 1 && groups.size() != qsizetype(parts.size())))
        return std::nullopt;
    Filling fill(parts);
    fill.Start(0);
    for (int k = 0; k < groups.size(); ++k) {
        for (const QChar c : groups[k]) {
            fill.Type(c);
            // Written apart, each group is one part: "45.12.2026" is no date.
            if (groups.size() > 1 && fill.part != k) return std::nullopt;
        }
        fill.Type(u'.');
    }
    if (fill.overflow) return std::nullopt;
    for (size_t k = 0; k < parts.size(); ++k)
        if (fill.parts[k].isEmpty()) return std::nullopt;
    return groups.join(u'.');
}

bool BoxTyping::ReadsWhole(const QString& keys, std::span<const Part> parts) {
    Filling fill(parts);
    fill.Start(0);
    int group = -1;
    bool apart = true;
    bool oneToOne = true;  // each group of digits went into a part of its own
    for (const QChar c : keys) {
        const bool digit = IsDigit(c);
        if (digit && apart) ++group;
        apart = !digit;
        fill.Type(c);
        if (digit && fill.part != group) oneToOne = false;
    }
    const int last = int(parts.size()) - 1;
    if (fill.overflow) return false;
    for (int k = 0; k <= last; ++k)
        if (fill.parts[k].isEmpty()) return false;
    const QString& end = fill.parts[last];
    // "0320" is no year she writes: digits running on from the month into it are not one.
    if (end.size() > 2 && end.startsWith(u'0')) return false;
    if ((oneToOne && group == last) || fill.Complete()) return true;
    for (int k = 0; k < last; ++k)
        if (fill.parts[k].size() != parts[size_t(k)].digits) return false;
    return end.size() == 2;
}

// The box's text: a click ends the typing and points at a part, a double-click selects the
// part under it, the middle button pastes as Ctrl+V does.
class BoxTyping::EditWatch : public QObject {
  public:
    EditWatch(QObject& parent, BoxTyping& typing) : QObject(&parent), typing_(typing) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                return typing_.editMouse(*static_cast<QMouseEvent*>(event));
            default:
                return false;
        }
    }

  private:
    BoxTyping& typing_;
};

BoxTyping::BoxTyping(QAbstractSpinBox& box, QLineEdit& edit, std::span<const Part> parts,
                     QChar shown)
    : box_(box), edit_(edit), rules_(parts), shown_(shown), fill_(parts) {
    edit.installEventFilter(new EditWatch(box, *this));
    // A value she typed whole holds off further digits only until the program shows another
    // value there: then her first digit starts a new one again.
    if (auto* dates = qobject_cast<QDateTimeEdit*>(&box))
        QObject::connect(dates, &QDateTimeEdit::dateTimeChanged, dates, [this] {
            if (!typing_) whole_ = false;
        });
}

bool BoxTyping::editMouse(QMouseEvent& event) {
    const Qt::MouseButton button = event.button();
    if (button == Qt::MiddleButton) {
        // Pasting is hers only in a box she is in; a press that brought the focus pastes
        // nothing.
        if (event.type() == QEvent::MouseButtonRelease && box_.hasFocus() && !enteredByMiddle_ &&
            QGuiApplication::clipboard()->supportsSelection())
            paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
        if (event.type() == QEvent::MouseButtonRelease) enteredByMiddle_ = false;
        event.accept();
        return true;
    }
    if (event.type() == QEvent::MouseButtonPress) {
        if (typingMousePress()) return true;
        // The click points at a part: her digits go there.
        whole_ = false;
    }
    if (event.type() == QEvent::MouseButtonDblClick && button == Qt::LeftButton) {
        // The part under the pointer, whatever the platform takes for a word.
        const QStringList parts = edit_.text().split(shown_);
        if (parts.size() != qsizetype(rules_.size())) return false;
        const int at = edit_.cursorPositionAt(event.position().toPoint());
        int begin = 0;
        for (const QString& part : parts) {
            if (at <= begin + part.size()) {
                edit_.setSelection(begin, part.size());
                break;
            }
            begin += part.size() + 1;
        }
        whole_ = false;
        event.accept();
        return true;
    }
    return false;
}

void BoxTyping::retype() {
    fill_.Start(start_);
    for (QChar c : keys_)
        fill_.Type(c);
    asWhole_ = false;
    noValue_ = false;
    if (!inPart_ || start_ == 0) return;
    // From the first part, retyping the parts and typing a whole value are one; from a later
    // one, a whole value she types is that value, wherever she clicked.
    if (ReadsWhole(keys_, rules_)) {
        asWhole_ = true;
        fill_.Start(0);
        for (QChar c : keys_)
            fill_.Type(c);
    } else {
        noValue_ = fill_.overflow;
    }
}

QString BoxTyping::typedText() const {
    // Keys that make nothing are shown as she typed them, for her to see what is refused.
    if (noValue_) return keys_;
    const int last = int(rules_.size()) - 1;
    QString text;
    if (!typingInPart()) {
        for (int k = 0; k <= fill_.part; ++k) {
            text += fill_.parts[k];
            if (k < fill_.part || (fill_.closed && k < last)) text += shown_;
        }
        return text;
    }
    // The parts before and after the ones typed stay on screen as they were.
    for (int k = 0; k <= last; ++k) {
        if (k > 0) text += shown_;
        text += k >= start_ && k <= fill_.part ? fill_.parts[k] : kept_.value(k);
    }
    return text;
}

void BoxTyping::showTyped() {
    // The value is taken at every key, so that whatever reads the box while she types (or on
    // leaving it, before the box itself hears of it) reads what the text says so far; keys that
    // make no value leave the value from before.
    if (noValue_)
        giveBack();
    else
        takeTyped(false);
    {
        const QSignalBlocker quiet(&edit_);
        const QString text = typedText();
        edit_.setText(text);
        int cursor = int(text.size());
        if (typingInPart() && !noValue_) {
            // Just after the digits typed, or at the start of the part they go on to.
            cursor = 0;
            for (int k = 0; k <= fill_.part; ++k)
                cursor += int(edit_.text().section(shown_, k, k).size()) + (k > 0 ? 1 : 0);
            if (fill_.closed && fill_.part < int(rules_.size()) - 1) ++cursor;
        }
        edit_.setCursorPosition(cursor);
    }
    // Parts retyped from a later part end with a finishing key, since a whole value may follow.
    if (!fill_.Complete() || noValue_ || (inPart_ && start_ > 0 && !asWhole_)) return;
    // Open to Backspace from the moment the value is taken, for whatever hears of it then.
    completed_ = QString();
    if (finishTyping())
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
    if (!finishTyping()) return false;
    undoable_ = false;
    // The window has taken the value (OK, a save, a command): should it keep her in the box,
    // her next digit starts a new value.
    whole_ = false;
    if (box_.hasFocus()) selectWhole();
    return true;
}

bool BoxTyping::finishTyping() {
    if (!typing_) {
        closeCompleted();
        return true;
    }
    typing_ = false;
    if (!noValue_ && takeTyped(true)) {
        whole_ = fill_.part == int(rules_.size()) - 1;
        return true;
    }
    const QString typed = typedText();
    giveBack();
    finishing_ = true;
    RefuseTyped(&box_, refusal(typed), leaving_);
    finishing_ = false;
    return false;
}

bool BoxTyping::typingStep() {
    if (!typing_) return true;
    // The step goes to the part she typed in, not to the one the shown value leaves the cursor
    // in.
    auto* edit = qobject_cast<QDateTimeEdit*>(&box_);
    const int section = edit ? edit->currentSectionIndex() : -1;
    if (!finishTyping()) return false;
    if (section >= 0) edit->setCurrentSectionIndex(section);
    return true;
}

void BoxTyping::selectWhole() {
    // The cursor at the start, where the arrows step the first part.
    edit_.setSelection(int(edit_.text().size()), -int(edit_.text().size()));
}

void BoxTyping::beginTyping() {
    // Over the whole value, or an empty box, a new value begins; otherwise the typing begins in
    // the part she pointed at, the one the selection or the cursor is in.
    const QString text = edit_.text();
    const QStringList parts = text.split(shown_);
    const bool all = edit_.hasSelectedText() && edit_.selectedText() == text;
    inPart_ = !all && parts.size() == qsizetype(rules_.size()) &&
              std::all_of(parts.begin(), parts.end(), [](const QString& p) {
                  return !p.isEmpty() && std::all_of(p.begin(), p.end(), IsDigit);
              });
    start_ = 0;
    kept_.clear();
    if (inPart_) {
        kept_ = parts;
        const int at = edit_.hasSelectedText() ? edit_.selectionStart() : edit_.cursorPosition();
        int end = -1;
        for (start_ = 0; start_ < int(parts.size()) - 1; ++start_) {
            end += int(parts[start_].size()) + 1;
            if (at <= end) break;
        }
    }
    keepValueBefore();
    keys_.clear();
    typing_ = true;
    undoable_ = true;
}

void BoxTyping::takeBack() {
    if (!undoable_ || box_.isReadOnly()) return;
    undoable_ = false;
    typing_ = false;
    keys_.clear();
    giveBack();
    closeCompleted();
    // Her next digit starts a new value, as after Tab.
    whole_ = false;
    selectWhole();
}

void BoxTyping::showRefusal(const QString& text) {
    ++refusalsShown_;
    lastRefusal_ = text;
    // A hint under the box, which the next keys leave standing while she reads it, and the
    // box's background flashed where her eyes are.
    if (!hint_) {
        // A window of its own, which goes with the box.
        hint_ = new QLabel(&box_, Qt::ToolTip | Qt::FramelessWindowHint);
        hint_->setForegroundRole(QPalette::ToolTipText);
        hint_->setBackgroundRole(QPalette::ToolTipBase);
        hint_->setPalette(QToolTip::palette());
        hint_->setFont(QToolTip::font());
        hint_->setMargin(4);
        hint_->setFrameStyle(QFrame::Box | QFrame::Plain);
        hint_->setWordWrap(true);
        hintTimer_ = new QTimer(&box_);
        hintTimer_->setSingleShot(true);
        QObject::connect(hintTimer_, &QTimer::timeout, hint_, &QWidget::hide);
    }
    hint_->setText(text);
    hint_->setFixedWidth(std::max(box_.width(), 320));
    hint_->adjustSize();
    hint_->move(box_.mapToGlobal(QPoint(0, box_.height())));
    hint_->show();
    hintTimer_->start(4000);
    if (!unflashed_) {
        unflashed_ = box_.palette();
        QPalette flashed = *unflashed_;
        flashed.setColor(QPalette::Base, QColor(255, 196, 196));
        box_.setPalette(flashed);
        QTimer::singleShot(400, &box_, [this] {
            if (unflashed_) box_.setPalette(*unflashed_);
            unflashed_.reset();
        });
    }
}

void BoxTyping::paste(const QString& text) {
    if (box_.isReadOnly() || text.trimmed().isEmpty()) return;
    if (typing_ && !finishTyping()) return;
    closeCompleted();
    const std::optional<QString> keys = PastedKeys(text, rules_);
    if (!keys) {
        QString shown = text.simplified();
        if (shown.size() > 40) shown = shown.left(40) + QStringLiteral("…");
        kv::messages::Show(pasteRefusal(shown), kv::messages::Icon::Exclamation);
        return;
    }
    // Read as a value typed whole.
    edit_.selectAll();
    beginTyping();
    keys_ = *keys;
    retype();
    finishTyping();
}

bool BoxTyping::typingKeyPress(QKeyEvent* event) {
    // Shift before ":" and the like: no key of the typing, and no end of it.
    if (IsModifierOnly(*event)) {
        if (!typing_ && !completed_) return false;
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
    // A page's step would move the value by ten days or hours without a word.
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        event->accept();
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        paste(QGuiApplication::clipboard()->text());
        return true;
    }
    const TypedKey kind = KindOfKey(event->text(), event->modifiers());
    const bool editable = !box_.isReadOnly();
    if (kind == TypedKey::Refused) {
        // Nothing typed, no part ends: the digits on its two sides run on.
        if (editable) showRefusal(keyRefusal(event->text().at(0), false));
        event->accept();
        return true;
    }
    // Digits after a value she typed out to its end would run past it: refused. Selecting,
    // a click or a cursor moved lets her type into a part again.
    if (kind == TypedKey::Digit && !typing_ && whole_) {
        if (!edit_.hasSelectedText() && edit_.cursorPosition() == edit_.text().size()) {
            if (editable) showRefusal(keyRefusal(event->text().at(0), true));
            event->accept();
            return true;
        }
        whole_ = false;
    }
    const bool backspace = event->key() == Qt::Key_Backspace &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Backspace just after a value completed takes back its last key: she goes on typing.
    const bool resume =
        backspace && !typing_ && completed_ && *completed_ == edit_.text() && editable;
    if (resume) {
        completed_.reset();
        whole_ = false;
    } else
        closeCompleted();
    if (editable && (kind == TypedKey::Digit || (typing_ && kind == TypedKey::Separator))) {
        if (!typing_) beginTyping();
        keys_ += event->text().at(0);
        retype();
        showTyped();
        event->accept();
        return true;
    }
    if (kind == TypedKey::Separator) {
        // Before any digit there is no part to end.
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
    // An arrow's step goes to the part she typed in, as the wheel's does.
    const bool step = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    if (typing_ && !(step ? typingStep() : finishTyping())) {
        event->accept();
        return true;
    }
    return false;
}

bool BoxTyping::typingMousePress() {
    closeCompleted();
    return !finishTyping();
}

void BoxTyping::typingFocusIn(QFocusEvent* event) {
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
            // A click points where she clicked; back from the calendar, the text is as it was.
            return;
        default:
            // Tab, a shortcut or the window: the whole value is selected, so that typing starts
            // a new one.
            selectWhole();
    }
}

void BoxTyping::typingFocusOut() {
    undoable_ = false;
    closeCompleted();
    if (typing_ && !finishing_) {
        leaving_ = true;
        finishTyping();
        leaving_ = false;
    }
    // Back in the box, her first digit starts a new value.
    whole_ = false;
    if (hint_) hint_->hide();
}

bool BoxTyping::typingContextMenu(QContextMenuEvent* event) {
    // The text's own menu, whose «Вставить» pastes as Ctrl+V does.
    QMenu* menu = edit_.createStandardContextMenu();
    if (!menu) return false;
    // Known by its text, in the language the menu speaks, with or without its shortcut after it.
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* action : menu->actions()) {
        if (action->text() != pasteText && !action->text().startsWith(pasteText + u'\t')) continue;
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, &box_,
                         [this] { paste(QGuiApplication::clipboard()->text()); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
    return true;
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
    if (!typingStep()) return;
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
    const QDate date(y, month.isEmpty() ? base.month() : month.toInt(),
                     day.isEmpty() ? base.day() : day.toInt());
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

QString DateField::keyRefusal(QChar key, bool pastWhole) const {
    if (pastWhole)
        return QStringLiteral("Дата ") + lineEdit()->text() +
               QStringLiteral(" уже введена целиком, цифра \u00AB") + key +
               QStringLiteral(
                   "\u00BB в нее не вошла. Чтобы исправить часть даты, щелкните по ней или "
                   "выделите ее двойным щелчком.");
    return QStringLiteral("Знак \u00AB") + key +
           QStringLiteral(
               "\u00BB в дату не входит: день, месяц и год вводятся цифрами через "
               "точку.");
}

QString DateField::pasteRefusal(const QString& pasted) const {
    return QStringLiteral("Текст \u00AB") + pasted +
           QStringLiteral(
               "\u00BB не вставлен: это не дата. Вставьте дату вида 20.01.2027 или "
               "введите ее цифрами.");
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

void DateField::focusInEvent(QFocusEvent* event) {
    QDateEdit::focusInEvent(event);
    typingFocusIn(event);
}

void DateField::focusOutEvent(QFocusEvent* event) {
    typingFocusOut();
    QDateEdit::focusOutEvent(event);
}

void DateField::contextMenuEvent(QContextMenuEvent* event) {
    if (!typingContextMenu(event)) QDateEdit::contextMenuEvent(event);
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
    const QString& minutes = typedPart(1);
    const int h = hours.isEmpty() ? before_.hour() : hours.toInt();
    const int m = !minutes.isEmpty() ? minutes.toInt() : typingInPart() ? before_.minute() : 0;
    if (h > 23 || m > 59) return {};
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

QString TimeField::keyRefusal(QChar key, bool pastWhole) const {
    if (pastWhole)
        return QStringLiteral("Время ") + lineEdit()->text() +
               QStringLiteral(" уже введено целиком, цифра \u00AB") + key +
               QStringLiteral(
                   "\u00BB в него не вошла. Чтобы исправить часы или минуты, щелкните по ним "
                   "или выделите их двойным щелчком.");
    return QStringLiteral("Знак \u00AB") + key +
           QStringLiteral(
               "\u00BB во время не входит: часы и минуты вводятся цифрами через "
               "двоеточие.");
}

QString TimeField::pasteRefusal(const QString& pasted) const {
    return QStringLiteral("Текст \u00AB") + pasted +
           QStringLiteral(
               "\u00BB не вставлен: это не время. Вставьте время вида 8:30 или "
               "введите его цифрами.");
}

QString TimeField::refusal(const QString& typed) const {
    return QStringLiteral("Времени \u00AB") + typed +
           QStringLiteral(
               "\u00BB нет. Введите часы от 0 до 23 и минуты от 0 до 59, "
               "например 8:30.");
}

void TimeField::stepBy(int steps) {
    if (typingStep()) QTimeEdit::stepBy(steps);
}

void TimeField::keyPressEvent(QKeyEvent* event) {
    if (typingKeyPress(event)) return;
    QTimeEdit::keyPressEvent(event);
}

void TimeField::focusInEvent(QFocusEvent* event) {
    QTimeEdit::focusInEvent(event);
    typingFocusIn(event);
}

void TimeField::focusOutEvent(QFocusEvent* event) {
    typingFocusOut();
    QTimeEdit::focusOutEvent(event);
}

void TimeField::contextMenuEvent(QContextMenuEvent* event) {
    if (!typingContextMenu(event)) QTimeEdit::contextMenuEvent(event);
}

void TimeField::mousePressEvent(QMouseEvent* event) {
    if (typingMousePress()) return;
    QTimeEdit::mousePressEvent(event);
}

bool TimeField::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}

}  // namespace kv::core
