#include "platform/ui/question_keys.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyleHints>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>

namespace kv::keys {

namespace {

int Interval() {
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

// How long she pauses between two keys before the second begins a new stream: half as long again
// as a double click, so that a slow but steady hand (a key every 400 to 450 ms, about the
// interval) still types one stream, which answers no question.
int Pause() {
    return Interval() * 3 / 2;
}

// A window she works in that is not a question: a card, the toolkit's file dialog.
bool IsCard(const QWidget* window) {
    return qobject_cast<const QDialog*>(window) && !qobject_cast<const QMessageBox*>(window);
}

// A key that acts in a card rather than types: Enter (OK, Ctrl+Enter, a focused button), and
// Space on a button or a tick.
bool ActsInCard(const QKeyEvent& e, const QWidget* focus) {
    if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) return true;
    return e.key() == Qt::Key_Space && qobject_cast<const QAbstractButton*>(focus);
}

class QuestionKeys : public QObject, public QAbstractNativeEventFilter {
  public:
    explicit QuestionKeys(QObject* parent) : QObject(parent) {
        clock_.start();
        release_.setSingleShot(true);
        connect(&release_, &QTimer::timeout, this, [this] { releaseWhenPaused(); });
    }

    // Gives the question its buttons back once she has paused, whether or not the timer that
    // does so has come yet: true when it takes her answer now.
    bool releasedIfDue() {
        if (!question_ || !questionHeld_) return true;
        if (clock_.elapsed() < questionFreeAt()) return false;
        releaseQuestion();
        return true;
    }

    int quietForMs() {
        releasedIfDue();
        const qint64 now = clock_.elapsed();
        qint64 until = 0;
        if (question_ && question_->isVisible()) until = std::max(until, questionFreeAt());
        if (refusing_) until = std::max(until, lastPressAt_ + Pause());
        if (frontAt_ >= 0) until = std::max(until, frontAt_ + Interval());
        // A key she presses at the moment is stamped a little before the program sees it.
        constexpr qint64 kStampLag = 15;
        until += kStampLag;
        return until > now ? int(until - now) : 0;
    }

    // What she sees changed under her keys now, as when a window shows or closes.
    void sightChanged() { frontChanged(); }

    bool actHeld() {
        if (handled_ < 0 || frontAt_ < 0 || handled_ >= frontAt_ + Interval()) return false;
        refuseStream();
        return true;
    }

    void refuseStream() {
        if (handled_ < 0) return;
        refusing_ = true;
        // The key refused, held on, acts no more: its repeats are refused with it.
        if (auto it = down_.find(currentKey_); currentKey_ != 0 && it != down_.end())
            it->dropped = true;
    }

    // Every key the X server sends, before the toolkit drops those that come to a window a
    // question blocks: a key let go there is let go all the same.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const int kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        auto* key = static_cast<xcb_key_press_event_t*>(message);
        if (toWindowInFront(*key)) return true;
        Released& released = released_[key->detail];
        if (kind == XCB_KEY_RELEASE) {
            released.before = released.at;
            released.at = key->time;
        } else if (released.at == key->time) {
            // A repeat the server gives as a release and a press at once: still held.
            released.at = released.before;
        }
        nativeKeys_ = true;
        return false;
    }

  private:
    // The program's window shown as the X window `id`; none for one gone.
    static QWindow* WindowOf(xcb_window_t id) {
        for (QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && w->winId() == id) return w;
        return nullptr;
    }

    // Whether her keys in `w` go to `front`: it is that window or a popup of it (a list's
    // drop-down, a calendar).
    static bool Within(const QWindow* w, const QWindow* front) {
        for (; w; w = w->transientParent())
            if (w == front) return true;
        return false;
    }

    // A key of hers the X server gave to a window of the program that is no longer in front: the
    // one a card opening over it now blocks (the window manager moves the keyboard there a moment
    // later), or one gone. The toolkit would drop it unseen; it goes to the window in front, in
    // the order typed. While the toolkit's keyboard is still in the window behind, the key is
    // sent round through the server again, after the move.
    bool toWindowInFront(xcb_key_press_event_t& key) {
        QWidget* modal = QApplication::activeModalWidget();
        QWindow* front = modal && modal->isVisible() ? modal->windowHandle() : nullptr;
        if (!front) {
            QWindow* focus = QGuiApplication::focusWindow();
            if (!focus || !focus->handle() || WindowOf(key.event)) return false;
            key.event = xcb_window_t(focus->winId());
            key.child = XCB_NONE;
            return false;
        }
        if (!front->handle()) return false;
        QWindow* focus = QGuiApplication::focusWindow();
        const bool focusInFront = !focus || Within(focus, front);
        if (focusInFront) {
            if (!Within(WindowOf(key.event), front)) {
                key.event = xcb_window_t(front->winId());
                key.child = XCB_NONE;
            }
            return false;
        }
        // The window manager gives the window in front the keyboard within moments; a key that
        // has waited a second for it is left to the toolkit.
        const quint64 id = (quint64(key.time) << 9) | (quint64(key.detail) << 1) |
                           ((key.response_type & 0x7f) == XCB_KEY_PRESS ? 1 : 0);
        const qint64 now = clock_.elapsed();
        if (sentRound_.size() > 64) sentRound_.clear();
        if (!sentRound_.contains(id)) sentRound_.insert(id, now);
        const qint64 first = sentRound_.value(id);
        if (now - first > 1000) return false;
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection()) return false;
        xcb_key_press_event_t again = key;
        again.event = xcb_window_t(front->winId());
        again.child = XCB_NONE;
        xcb_send_event(x11->connection(), 0, again.event, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&again));
        xcb_flush(x11->connection());
        return true;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Every event of the program passes here: the type is looked at before the object.
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Hide:
                if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow())
                    shownOrHidden(*w, event->type() == QEvent::Show);
                return false;
            case QEvent::Expose:
                if (watched == firstExpose_ && static_cast<QWindow*>(watched)->isExposed())
                    cameIntoSight(*static_cast<QWindow*>(watched));
                return false;
            case QEvent::Close:
                // The window's close button answers a question as a click does: not while it
                // waits for her to pause.
                if (event->spontaneous() && watched == question_ && questionHeld_) {
                    // Judged by the clock: the timer that gives the buttons back may come late.
                    if (releasedIfDue()) return false;
                    event->ignore();
                    return true;
                }
                return false;
            case QEvent::ShortcutOverride:
                if (redirected(watched, *static_cast<QKeyEvent*>(event))) return true;
                return judged(*static_cast<QKeyEvent*>(event));
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                return judged(*static_cast<QKeyEvent*>(event));
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
                if (auto* window = qobject_cast<QWindow*>(watched); window && event->spontaneous())
                    return mouseDropped(*window, *static_cast<QMouseEvent*>(event));
                // A click given straight to a widget, not through its window, is the program's.
                if (event->type() != QEvent::MouseButtonRelease &&
                    static_cast<QMouseEvent*>(event)->timestamp() != windowClickStamp_)
                    handled_ = -1;
                return false;
            default:
                return false;
        }
    }

  private:
    // One physical key event, as it reaches its receivers one after another: the shortcut check
    // (ShortcutOverride), the window, the widget in its focus. The toolkit's shortcut check may
    // carry no platform code of the key.
    struct Identity {
        bool press = false;
        int key = 0;
        quint64 timestamp = 0;
        bool repeat = false;
        bool operator==(const Identity&) const = default;
    };

    // A key she typed as a window opened over the one she was in comes to that one, which the
    // new window blocks: the toolkit would drop it, unseen, after its shortcut check. It is given
    // to the window in front, where her keys now go.
    static bool redirected(QObject* watched, const QKeyEvent& e) {
        if (e.timestamp() == 0) return false;
        QWidget* modal = QApplication::activeModalWidget();
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!modal || !widget || !modal->windowHandle()) return false;
        QWidget* top = widget->window();
        for (QWidget* w = top; w; w = w->parentWidget())
            if (w == modal) return false;
        // Her keys reach a popup of the window in front (a list's drop-down) as they are.
        if (top->windowType() == Qt::Popup) return false;
        QKeyEvent copy(QEvent::KeyPress, e.key(), e.modifiers(), e.nativeScanCode(),
                       e.nativeVirtualKey(), e.nativeModifiers(), e.text(), e.isAutoRepeat(),
                       e.count());
        copy.setTimestamp(e.timestamp());
        QCoreApplication::sendEvent(modal->windowHandle(), &copy);
        return true;
    }

    void shownOrHidden(QWidget& window, bool shown) {
        if (auto* box = qobject_cast<QMessageBox*>(&window)) {
            if (shown) {
                question_ = box;
                questionShownAt_ = clock_.elapsed();
                holdQuestion();
            } else if (box == question_) {
                releaseQuestion();
                question_ = nullptr;
            }
        }
        if (window.isModal()) {
            frontChanged();
            // The window manager puts it on the screen a moment later: she sees it from then.
            firstExpose_ = shown ? window.windowHandle() : nullptr;
        }
    }

    // A window shown is on her screen now: what it holds for a moment after it showed, it holds
    // from now, and a question waits her pause from now.
    void cameIntoSight(QWindow& window) {
        firstExpose_ = nullptr;
        if (question_ && question_->windowHandle() == &window) {
            questionShownAt_ = clock_.elapsed();
            if (questionHeld_) holdQuestion();
        }
        frontChanged();
    }

    void frontChanged() {
        frontAt_ = clock_.elapsed();
        // A key down now was pressed for what was there before: its repeats and release are not
        // for what comes now.
        for (auto it = down_.begin(); it != down_.end(); ++it)
            it->dropped = true;
    }

    // When the question up takes her answer: once she has paused since it showed and since her
    // last press.
    qint64 questionFreeAt() const { return std::max(questionShownAt_, lastPressAt_) + Pause(); }

    // Whether the question up waits still for a press at `at`, her press before it at `before`:
    // its buttons held inert while it does, given back once it does not.
    bool questionWaits(qint64 at, qint64 before) {
        if (at - std::max(questionShownAt_, before) < Pause()) {
            holdQuestion();
            return true;
        }
        releaseQuestion();
        return false;
    }

    // Whether `top` is a card that came into sight too short a while before a press at `at` for
    // the press to act in it.
    bool cardJustCame(const QWidget* top, qint64 at) const {
        return IsCard(top) && frontAt_ >= 0 && at < frontAt_ + Interval();
    }

    // The question's buttons inert until she has paused since it showed.
    void holdQuestion() {
        if (!question_) return;
        if (!questionHeld_) {
            questionHeld_ = true;
            inert_.clear();
            for (QAbstractButton* button : question_->buttons())
                if (button->isEnabled()) {
                    inert_ << button;
                    button->setEnabled(false);
                }
        }
        release_.start(std::max(1, quietForMs()));
    }

    void releaseWhenPaused() {
        if (!question_ || !questionHeld_) return;
        const qint64 left = questionFreeAt() - clock_.elapsed();
        if (left > 0) return release_.start(int(left));
        releaseQuestion();
    }

    void releaseQuestion() {
        release_.stop();
        if (!questionHeld_) return;
        questionHeld_ = false;
        for (const QPointer<QAbstractButton>& button : std::as_const(inert_))
            if (button) button->setEnabled(true);
        inert_.clear();
        if (!question_ || !question_->isVisible()) return;
        QWidget* focus = question_->focusWidget();
        if (!focus || !focus->isEnabled() || !qobject_cast<QAbstractButton*>(focus)) {
            if (QPushButton* button = question_->defaultButton()) button->setFocus();
        }
    }

    // The moment, on the program's clock, that a key stamped by the platform with `timestamp`
    // was pressed. The platform's clock is its own (the X server's, say): the two are set against
    // each other by the key that came with the least delay.
    qint64 pressedAt(quint64 timestamp, qint64 now) {
        const qint64 offset = qint64(timestamp) - now;
        // A key never comes before it was pressed; a much later one means the platform's clock
        // was started anew or went round.
        constexpr qint64 kClockJump = 60'000;
        if (!calibrated_ || offset > offset_ || offset < offset_ - kClockJump) {
            offset_ = offset;
            calibrated_ = true;
        }
        return qint64(timestamp) - offset_;
    }

    bool judged(QKeyEvent& e) {
        const bool press = e.type() != QEvent::KeyRelease;
        // Keys the program makes itself carry no time: they are not hers.
        if (e.timestamp() == 0) {
            if (press) handled_ = -1;
            return false;
        }
        const Identity id{press, e.key(), e.timestamp(), e.isAutoRepeat()};
        bool drop = false;
        const auto seen = std::find_if(judged_.cbegin(), judged_.cend(),
                                       [&id](const Verdict& v) { return v.id == id; });
        if (seen != judged_.cend()) {
            drop = seen->dropped;
            if (press) handled_ = seen->at;
        } else {
            qint64 at = -1;
            drop = press ? pressDropped(e, &at) : releaseDropped(e);
            if (press) handled_ = at;
            // A key whose handling opened a question is handed on (to a parent widget) once the
            // question is answered, after other keys: it keeps the verdict it had.
            judged_[next_] = {id, drop, at};
            next_ = (next_ + 1) % judged_.size();
        }
        if (!drop) return false;
        // A shortcut check accepted is a shortcut that does not fire; the press itself goes
        // nowhere.
        e.accept();
        return true;
    }

    bool pressDropped(const QKeyEvent& e, qint64* pressed) {
        const qint64 at = pressedAt(e.timestamp(), clock_.elapsed());
        *pressed = at;
        const quint64 key = KeyOf(e);
        // A repeat is the key she holds: it has the verdict of her press, and a key held down
        // since before she came to the program is not taken at all. The X server may give a
        // repeat as plainly as a press: a press of a key it has not let go since is one.
        const auto held = down_.find(key);
        if (e.isAutoRepeat() || (held != down_.end() && stillHeld(*held, e))) {
            if (held == down_.end()) return true;
            // An act is judged by when she began the key, not by its repeat.
            *pressed = held->at;
            currentKey_ = key;
            return held->dropped;
        }
        currentKey_ = key;
        const qint64 before = lastPressAt_;
        lastPressAt_ = std::max(lastPressAt_, at);
        bool drop = false;
        if (refusing_) {
            // The rest of a stream whose key was refused: until she pauses.
            if (at - before < Pause())
                drop = true;
            else
                refusing_ = false;
        }
        if (!drop && heldByItsWindow(e, at, before)) {
            drop = true;
            refusing_ = true;
        }
        // A key dropped stays dropped, its repeats and release with it.
        down_.insert(key, {drop, e.timestamp(), at});
        return drop;
    }

    // Whether the window her key reaches holds it: a question she has not paused before, Enter
    // in a card just come into sight.
    bool heldByItsWindow(const QKeyEvent& e, qint64 at, qint64 before) {
        QWidget* focus = QApplication::focusWidget();
        QWidget* top = focus ? focus->window() : QApplication::activeModalWidget();
        if (!top) top = QApplication::activeWindow();
        if (top && top == question_) return questionWaits(at, before);
        if (ActsInCard(e, focus) && cardJustCame(top, at)) {
            if (QWidget* where = focus ? focus : top)
                QToolTip::showText(where->mapToGlobal(QPoint(0, where->height())),
                                   QStringLiteral("Клавиша не выполнена: окно только что "
                                                  "появилось. Нажмите ее еще раз."),
                                   where, QRect(), 3000);
            return true;
        }
        return false;
    }

    // A key by the key and the platform's code of it: a key the program makes (no code) is
    // never taken for one her hand holds.
    static quint64 KeyOf(const QKeyEvent& e) {
        return (quint64(e.nativeScanCode()) << 32) | quint32(e.key());
    }

    struct Down;
    // Whether the key of `e`, pressed again, has been held since `down`: the X server has not
    // let it go since. Elsewhere a platform marks its repeats.
    bool stillHeld(const Down& down, const QKeyEvent& e) const {
        if (!nativeKeys_ || e.nativeScanCode() == 0) return false;
        const auto released = released_.constFind(e.nativeScanCode());
        return released == released_.cend() || released->at < down.pressed;
    }

    bool releaseDropped(const QKeyEvent& e) {
        const auto it = down_.constFind(KeyOf(e));
        // The platform makes each repeat a release and a press again: the key is still held.
        if (e.isAutoRepeat()) return it == down_.constEnd() || it->dropped;
        // Released without a press she made here: pressed before a window took it.
        if (it == down_.constEnd()) return false;
        const bool drop = it->dropped;
        // From the X server a release may be the first half of a repeat, told apart only by the
        // press that comes at its time, if it comes: the next press asks the server whether she
        // let go.
        if (!nativeKeys_ || e.nativeScanCode() == 0) down_.erase(it);
        return drop;
    }

    // The program's window `window` is shown as.
    static QWidget* WidgetOf(const QWindow& window) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == &window) return top;
        return nullptr;
    }

    // A click, judged by when it came: the platform's stamps on clicks are not on the keys'
    // clock everywhere.
    bool mouseDropped(QWindow& window, const QMouseEvent& e) {
        const qint64 now = clock_.elapsed();
        windowClickStamp_ = e.timestamp();
        if (e.type() == QEvent::MouseButtonRelease) {
            // The rest of a click pressed in another window (the one that opened this one), or
            // of one dropped.
            const bool drop = pressDropped_ || (pressWindow_ && pressWindow_ != &window);
            pressWindow_ = nullptr;
            pressDropped_ = false;
            return drop;
        }
        const qint64 before = lastPressAt_;
        lastPressAt_ = std::max(lastPressAt_, now);
        handled_ = now;
        currentKey_ = 0;
        QWidget* top = WidgetOf(window);
        bool drop = false;
        if (top && top == question_) {
            drop = questionWaits(now, before);
        } else if (cardJustCame(top, now)) {
            // A click that acts (a button, a tick) waits; one that puts her cursor in a box is
            // hers at once.
            drop = e.type() == QEvent::MouseButtonDblClick && pressDropped_;
            for (QWidget* w = top->childAt(e.position().toPoint()); w && !drop && w != top;
                 w = w->parentWidget())
                drop = qobject_cast<QAbstractButton*>(w) != nullptr;
        }
        if (e.type() == QEvent::MouseButtonPress) {
            pressWindow_ = &window;
            pressDropped_ = drop;
        } else {
            // The platform's double click comes with her second press: it goes as that did.
            drop = drop || pressDropped_;
            pressDropped_ = drop;
        }
        return drop;
    }

    QElapsedTimer clock_;
    qint64 frontAt_ = -1;  // when a window last came into sight under her keys; -1: never
    qint64 lastPressAt_ = -1'000'000;  // her last press of a key or a button
    qint64 handled_ = -1;              // when the press being handled now was pressed
    bool refusing_ = false;            // a key of her stream was refused: the rest goes too
    bool calibrated_ = false;
    qint64 offset_ = 0;  // the platform's clock less the program's
    // The question up, when it showed, and whether it waits for her to pause.
    QPointer<QMessageBox> question_;
    qint64 questionShownAt_ = 0;
    bool questionHeld_ = false;
    QList<QPointer<QAbstractButton>> inert_;
    QTimer release_;
    // The window her last press of a button went to, and whether it was dropped.
    QPointer<QWindow> pressWindow_;
    bool pressDropped_ = false;
    quint64 windowClickStamp_ = 0;   // the stamp of the last click seen as it reached a window
    QPointer<QWindow> firstExpose_;  // a window shown, not yet on the screen
    // Keys down (KeyOf): whether their press was dropped or came before the window in front
    // came, and when it was pressed.
    struct Down {
        bool dropped = false;
        quint64 pressed = 0;  // her press, on the platform's clock
        qint64 at = 0;        // her press, on the program's clock
    };
    quint64 currentKey_ = 0;  // the key (KeyOf) being handled now; 0: a click
    // The X server's keys, by key code: when each was last let go, on the server's clock.
    struct Released {
        quint64 at = 0;
        quint64 before = 0;
    };
    QHash<quint32, Released> released_;
    bool nativeKeys_ = false;
    QHash<quint64, Down> down_;
    struct Verdict {
        Identity id;
        bool dropped = false;
        qint64 at = -1;
    };
    std::array<Verdict, 8> judged_{};
    std::size_t next_ = 0;
    // Keys sent round to the window in front (by their time, code and kind), and when each was
    // first.
    QHash<quint64, qint64> sentRound_;
};

QPointer<QuestionKeys>& Rule() {
    static QPointer<QuestionKeys> rule;
    return rule;
}

}  // namespace

void InstallQuestionKeyRule() {
    QPointer<QuestionKeys>& rule = Rule();
    if (rule || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    rule = new QuestionKeys(qApp);
    qApp->installEventFilter(rule);
    qApp->installNativeEventFilter(rule);
}

void MarkSightChanged() {
    if (Rule()) Rule()->sightChanged();
}

bool ActHeld() {
    return Rule() && Rule()->actHeld();
}

void RefuseStream() {
    if (Rule()) Rule()->refuseStream();
}

int QuietForMs() {
    return Rule() ? Rule()->quietForMs() : 0;
}

}  // namespace kv::keys
