#include "platform/ui/box_rules.h"

#include "platform/convert.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <memory>
#include <typeinfo>
#include <utility>

namespace kv::boxes {

namespace {

// Set on a box while it holds the focus she gave it.
constexpr char kEntered[] = "kvEnteredByHer";

bool StepsOnWheel(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

bool TakesText(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

// The box `widget` is part of within its window, the outermost one (a list, not the text inside
// it); nullptr for none. A drop-down list is a window of its own: no box.
QWidget* BoxOf(QWidget* widget) {
    QWidget* box = nullptr;
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (StepsOnWheel(w) || TakesText(w)) box = w;
    return box;
}

bool HasFocus(const QWidget& box) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == &box || box.isAncestorOf(focus));
}

bool Entered(const QWidget& box) {
    return box.property(kEntered).toBool() && HasFocus(box);
}

void SetEntered(QWidget* box, bool entered) {
    if (box && box->property(kEntered).toBool() != entered) box->setProperty(kEntered, entered);
}

// A focus that comes and goes with another window (a message, a drop-down list, a menu) is no
// move of hers: the box keeps what it had.
bool WindowSwitch(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
           reason == Qt::MenuBarFocusReason;
}

QWidget* WidgetOf(const QWindow* window) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window) return top;
    return nullptr;
}

bool IsMiddle(const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return static_cast<const QMouseEvent&>(event).button() == Qt::MiddleButton;
        default:
            return false;
    }
}

// The selection held anywhere on the screen goes in where she clicked; with none held, nothing.
template <typename Edit>
void PasteSelection(Edit& edit, const QMouseEvent& click) {
    if (edit.isReadOnly()) return;
    const QString text = HeldText(QClipboard::Selection);
    if (text.isEmpty()) return;
    const QPoint at = edit.viewport()->mapFromGlobal(click.globalPosition().toPoint());
    edit.setTextCursor(edit.cursorForPosition(at));
    if (auto* limited = dynamic_cast<LimitedText*>(&edit))
        limited->InsertWhole(text);
    else
        edit.insertPlainText(text);
}

// Set on a one-line box once it keeps to one line.
constexpr char kOneLine[] = "kvOneLine";
// Set on a list box whose text may only be one of its entries.
constexpr char kListOnly[] = "kvListOnly";
// The length of a one-line box given none.
constexpr int kNoLength = 32767;

using kv::convert::OneLine;

// The one-line box of text that `widget` is part of and she may write in; not the text of a
// list, spin, date or time box, which are boxes of their own.
QLineEdit* WritableLine(QWidget* widget) {
    auto* line = qobject_cast<QLineEdit*>(BoxOf(widget));
    return line && !line->isReadOnly() ? line : nullptr;
}

// Whether `given`, made one line, goes whole into `line` in place of `replaced` of its
// characters. The box's own insert keeps the start of a text too long and drops the rest.
bool FitsWhole(const QLineEdit& line, const QString& given, qsizetype replaced) {
    return OneLine(given).size() <= line.maxLength() - line.text().size() + replaced;
}

// A paste into a one-line box goes in whole, as one line, or not at all: true when the box's
// own paste is not to run.
bool PasteWhole(QLineEdit& line) {
    const QString text = HeldText();
    if (text.isEmpty()) return false;
    if (!FitsWhole(line, text, line.selectedText().size())) return true;
    const QString one = OneLine(text);
    if (one == text) return false;
    line.insert(one);
    return true;
}

// The paste of a text's own menu, in any language: named with the paste's key, or as the
// toolkit names it.
bool IsPasteAction(const QAction& action) {
    const QString text = action.text();
    return action.objectName() == QLatin1String("edit-paste") ||
           text.endsWith(u'\t' +
                         QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)) ||
           text.section(u'\t', 0, 0) == QCoreApplication::translate("QLineEdit", "&Paste");
}

// A menu of a box shown with nothing to paste offers no paste: the box's own would take her
// selection away or put in what is no text.
void OfferPasteOnlyWithText(QMenu& menu) {
    if (!BoxOf(menu.parentWidget()) || !HeldText().isEmpty()) return;
    for (QAction* action : menu.actions())
        if (IsPasteAction(*action)) action->setEnabled(false);
}

// The text's own menu over a one-line box with a length, built as the box builds it: its paste
// goes in whole or not at all, as Ctrl+V does. A box of a kind of its own keeps its own menu.
bool MenuPastingWhole(QWidget& widget, const QContextMenuEvent& event) {
    auto* line = qobject_cast<QLineEdit*>(&widget);
    if (!line || typeid(*line) != typeid(QLineEdit) || WritableLine(line) != line ||
        line->maxLength() >= kNoLength)
        return false;
    QMenu* menu = line->createStandardContextMenu();
    if (!menu) return false;
    for (QAction* action : menu->actions()) {
        if (!IsPasteAction(*action)) continue;
        QObject::disconnect(action, &QAction::triggered, line, nullptr);
        QObject::connect(action, &QAction::triggered, line, [line] {
            if (!PasteWhole(*line)) line->paste();
        });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event.globalPos());
    return true;
}

// A drop that the box under it cannot take whole: one that brings no text, any text on a list
// box that holds only its entries, and on a one-line box a text longer than the room it has
// left (a drop goes in at the pointer, replacing nothing).
bool RefusesDrop(QWidget& target, const QDropEvent& drop) {
    QWidget* box = BoxOf(&target);
    if (!box) return false;
    if (box->property(kListOnly).toBool()) return true;
    const QString given = GivenText(drop.mimeData());
    if (given.isEmpty()) return true;
    QLineEdit* line = WritableLine(&target);
    return line && !FitsWhole(*line, given, 0);
}

// A box of one line of text, not the text of a spin, date or time box (they read their own):
// what she gives it is made one line; a break the program showed in it (a stored value) stays
// as long as she leaves that part alone.
void KeepOneLine(QWidget* widget) {
    auto* line = qobject_cast<QLineEdit*>(widget);
    if (!line || line->property(kOneLine).toBool() ||
        qobject_cast<QAbstractSpinBox*>(line->parentWidget()))
        return;
    line->setProperty(kOneLine, true);
    // The text before the last change told, and after it.
    auto texts = std::make_shared<std::pair<QString, QString>>(QString(), line->text());
    QObject::connect(line, &QLineEdit::textChanged, line, [texts](const QString& text) {
        texts->first = std::exchange(texts->second, text);
    });
    QObject::connect(line, &QLineEdit::textEdited, line, [line, texts](const QString& text) {
        // What she gave: the text between what stayed before it and after it. Her edit may be
        // told before the change or after it.
        const QString& before = texts->second == text ? texts->first : texts->second;
        // A paste, a drop or a key leaves the cursor just after what it gave, the rest of her
        // text after the cursor: where what she gave begins or ends as her text goes on ("b⏎q"
        // given after the "a" of "ab"), the letters alone cannot tell.
        const qsizetype at = line->cursorPosition();
        qsizetype tail = text.size() - at;
        const bool endsAtCursor = tail >= 0 && tail <= before.size() &&
                                  QStringView(before).endsWith(QStringView(text).right(tail));
        if (!endsAtCursor) tail = 0;
        const qsizetype headMost = endsAtCursor ? std::min(at, before.size() - tail)
                                                : std::min(before.size(), text.size());
        qsizetype head = 0;
        while (head < headMost && before[head] == text[head])
            ++head;
        while (!endsAtCursor && tail < before.size() - head && tail < text.size() - head &&
               before[before.size() - 1 - tail] == text[text.size() - 1 - tail])
            ++tail;
        const QString given = text.mid(head, text.size() - head - tail);
        const QString one = OneLine(given);
        if (one == given) return;
        line->setText(text.left(head) + one + text.right(tail));
        line->setCursorPosition(int(head + one.size()));
    });
}

class BoxRules : public QObject {
  public:
    using QObject::QObject;

    static void TakeNoFocusFromWheel(QObject* object) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget && widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
    }

    static void Polished(QWidget* widget) {
        TakeNoFocusFromWheel(widget);
        KeepOneLine(widget);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A press of the middle button is handled where it reaches the window, before the
        // focus moves to the box under it.
        if (auto* window = qobject_cast<QWindow*>(watched))
            return IsMiddle(*event) && middleAtWindow(*window, *static_cast<QMouseEvent*>(event));
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        switch (event->type()) {
            case QEvent::Polish:
                Polished(widget);
                return false;
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                if (RefusesDrop(*widget, *drop)) {
                    // Shown refused as she drags, and the box the text came from keeps it.
                    drop->setDropAction(Qt::IgnoreAction);
                    drop->ignore();
                    return true;
                }
                return event->type() == QEvent::Drop && dropped(*widget, *drop);
            }
            case QEvent::KeyPress:
                return keyPressed(*widget, *static_cast<const QKeyEvent*>(event));
            case QEvent::KeyRelease:
                movingKeyWindow_ = nullptr;
                return false;
            case QEvent::ContextMenu:
                return MenuPastingWhole(*widget, *static_cast<QContextMenuEvent*>(event));
            case QEvent::Show:
                if (auto* menu = qobject_cast<QMenu*>(widget)) OfferPasteOnlyWithText(*menu);
                return false;
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                focusMoved(*widget, *static_cast<QFocusEvent*>(event));
                return false;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                return mouse(*widget, *static_cast<QMouseEvent*>(event));
            case QEvent::Timer:
                return widget == pressedText_ && endPressLeftBehind(*widget);
            case QEvent::Wheel: {
                QWidget* box = BoxOf(widget);
                if (!box || !StepsOnWheel(box)) return false;
                if (Entered(*box)) {
                    // Ctrl held steps as the wheel alone does, one step a notch: the toolkit's
                    // step of ten would move a date ten days on where she looks for one.
                    auto* wheel = static_cast<QWheelEvent*>(event);
                    if (widget == box && qobject_cast<QAbstractSpinBox*>(box))
                        wheel->setModifiers(wheel->modifiers() & ~Qt::ControlModifier);
                    return false;
                }
                // Not taken: the window under the box has it, as the platform passes on a
                // wheel no widget takes.
                event->ignore();
                return true;
            }
            default:
                return false;
        }
    }

  private:
    bool keyPressed(QWidget& widget, const QKeyEvent& key) {
        if (key.matches(QKeySequence::Paste) && BoxOf(&widget)) {
            // Nothing to paste: the key is spent, and the box keeps what she had.
            if (HeldText().isEmpty()) return true;
            if (QLineEdit* line = WritableLine(&widget)) return PasteWhole(*line);
        }
        const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
        if (enter || key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
            movingKeyWindow_ = widget.window();
        // An open drop-down list picks its entry as the key comes (Ctrl, Shift or Alt held or
        // not) and closes: the press that follows is spent, so no window acts on it unseen.
        const QWidget* window = widget.window();
        return enter && window->windowType() == Qt::Popup &&
               qobject_cast<const QComboBox*>(window->parentWidget());
    }

    void focusMoved(QWidget& widget, const QFocusEvent& focus) {
        const Qt::FocusReason reason = focus.reason();
        if (WindowSwitch(reason)) return;
        QWidget* box = BoxOf(&widget);
        if (focus.gotFocus()) {
            // Tab, Shift+Tab and Enter move her focus within the window she pressed them in; the
            // window's own moves (at opening, after a message) are not hers, whatever reason
            // they give. A click enters the box when its press arrives.
            const bool hers = reason == Qt::ShortcutFocusReason ||
                              ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) &&
                               movingKeyWindow_ && movingKeyWindow_ == widget.window());
            movingKeyWindow_ = nullptr;
            SetEntered(box, hers);
        } else {
            SetEntered(box, false);
        }
    }

    bool mouse(QWidget& widget, const QMouseEvent& click) {
        QWidget* box = BoxOf(&widget);
        if (!box) return false;
        if (click.button() != Qt::MiddleButton) {
            if (click.type() == QEvent::MouseButtonPress) SetEntered(box, true);
            if (click.button() == Qt::LeftButton && qobject_cast<QAbstractScrollArea*>(box)) {
                if (click.type() == QEvent::MouseButtonRelease)
                    pressedText_ = nullptr;
                else
                    pressedText_ = box;
            }
            return false;
        }
        if (!Entered(*box)) return true;
        if (click.type() != QEvent::MouseButtonRelease) return false;
        const QString held = HeldText(QClipboard::Selection);
        // With no text held the text of a list or a one-line box takes nothing; a spin, date or
        // time box reads its paste itself.
        if (held.isEmpty() && !qobject_cast<QAbstractSpinBox*>(box)) return true;
        if (QLineEdit* line = WritableLine(box)) {
            // The selection held goes in whole where she clicked, or not at all.
            return !FitsWhole(*line, held, 0);
        }
        if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
            PasteSelection(*plain, click);
            return true;
        }
        if (auto* rich = qobject_cast<QTextEdit*>(box)) {
            PasteSelection(*rich, click);
            return true;
        }
        return false;
    }

    // A drag out of a multi-line box takes the release of the button with it. Where the pointer
    // had left the box as the drag began, the box, still pressed, scrolls after the pointer and
    // starts the drag again and again: every click drops the text somewhere, and no key or click
    // ends it. Once the button is up, the box's press ends as a release would end it, the text
    // and selection staying as the drag left them.
    bool endPressLeftBehind(QWidget& box) {
        if (QGuiApplication::mouseButtons() & Qt::LeftButton) return false;
        pressedText_ = nullptr;
        QWidget* viewport = static_cast<QAbstractScrollArea&>(box).viewport();
        const QPoint global = QCursor::pos();
        QMouseEvent release(QEvent::MouseButtonRelease, viewport->mapFromGlobal(global), global,
                            Qt::LeftButton, Qt::NoButton, QGuiApplication::keyboardModifiers());
        if (auto* plain = qobject_cast<QPlainTextEdit*>(&box)) {
            const QTextCursor kept = plain->textCursor();
            QCoreApplication::sendEvent(viewport, &release);
            if (plain->textCursor() != kept) plain->setTextCursor(kept);
        } else if (auto* rich = qobject_cast<QTextEdit*>(&box)) {
            const QTextCursor kept = rich->textCursor();
            QCoreApplication::sendEvent(viewport, &release);
            if (rich->textCursor() != kept) rich->setTextCursor(kept);
        } else {
            QCoreApplication::sendEvent(viewport, &release);
        }
        return true;
    }

    bool dropped(QWidget& target, QDropEvent& drop) {
        if (copyingDrop_) return false;
        copyingDrop_ = true;
        const bool given = DropAsCopy(target, drop, drop.source());
        copyingDrop_ = false;
        return given;
    }

    bool middleAtWindow(const QWindow& window, const QMouseEvent& click) {
        if (click.type() == QEvent::MouseButtonRelease) {
            const bool swallowed = swallowingMiddle_;
            swallowingMiddle_ = false;
            return swallowed;
        }
        QWidget* top = WidgetOf(&window);
        if (!top) return false;
        QWidget* under = top->childAt(click.position().toPoint());
        QWidget* box = BoxOf(under ? under : top);
        if (!box || Entered(*box)) return false;
        swallowingMiddle_ = true;
        return true;
    }

    QPointer<QWidget> movingKeyWindow_;  // the window of a Tab or Enter being pressed
    QPointer<QWidget> pressedText_;      // a multi-line box the left button was pressed in
    bool swallowingMiddle_ = false;      // a middle press taken from a box: its release too
    bool copyingDrop_ = false;           // a drop between boxes is being given as a copy
};

}  // namespace

void InstallBoxRules() {
    static QPointer<BoxRules> rules;
    if (rules || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    rules = new BoxRules(qApp);
    qApp->installEventFilter(rules);
    for (QWidget* widget : QApplication::allWidgets())
        BoxRules::Polished(widget);
}

bool DropAsCopy(QWidget& target, QDropEvent& drop, QObject* source) {
    auto* dragged = qobject_cast<QWidget*>(source);
    QWidget* from = dragged ? BoxOf(dragged) : nullptr;
    if (!from || !TakesText(from) || from == BoxOf(&target) ||
        !(drop.possibleActions() & Qt::CopyAction))
        return false;
    QDropEvent copy(drop.position(), Qt::CopyAction, drop.mimeData(), drop.buttons(),
                    drop.modifiers());
    copy.setAccepted(false);
    QCoreApplication::sendEvent(&target, &copy);
    drop.setDropAction(Qt::CopyAction);
    drop.setAccepted(copy.isAccepted());
    return true;
}

QString GivenText(const QMimeData* data) {
    // The toolkit counts a list of files as a text, their addresses: here only a plain text is.
    if (!data) return {};
    const QStringList formats = data->formats();
    const bool plain = std::any_of(formats.begin(), formats.end(), [](const QString& format) {
        return format.startsWith(QLatin1String("text/plain"));
    });
    return plain ? data->text() : QString();
}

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

QString HeldText(QClipboard::Mode mode) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (mode == QClipboard::Selection && !clipboard->supportsSelection()) return {};
    return GivenText(clipboard->mimeData(mode));
}

void KeepToItsList(QComboBox& box) {
    box.setProperty(kListOnly, true);
}

LimitedText::LimitedText(int limit, QWidget* parent) : QPlainTextEdit(parent), limit_(limit) {}

int LimitedText::room() const {
    if (limit_ <= 0) return std::numeric_limits<int>::max();
    // The document counts the end of its last paragraph as a character of its own.
    const int held = document()->characterCount() - 1;
    return limit_ - held + int(textCursor().selectedText().size());
}

bool LimitedText::InsertWhole(const QString& text) {
    if (text.isEmpty() || text.size() > room()) return false;
    insertPlainText(text);
    return true;
}

void LimitedText::insertFromMimeData(const QMimeData* source) {
    // What does not fit is refused whole: a part of it would be a text she never gave.
    const QString given = GivenText(source);
    if (given.isEmpty() || (limit_ > 0 && given.size() > room())) return;
    QPlainTextEdit::insertFromMimeData(source);
}

void LimitedText::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool typed = plain && !isReadOnly() &&
                       (newLine || (!event->text().isEmpty() && event->text().at(0).isPrint()));
    if (typed && room() < (newLine ? 1 : int(event->text().size()))) {
        // Full: the key goes in nowhere, as in a full one-line box.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedText::inputMethodEvent(QInputMethodEvent* event) {
    if (limit_ > 0 && event->commitString().size() > room()) {
        QInputMethodEvent refused(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&refused);
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

}  // namespace kv::boxes
