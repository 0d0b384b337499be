#include "platform/ui/question_keys.h"

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>
#include <algorithm>
#include <array>

namespace kv::keys {

namespace {

class QuestionKeys : public QObject, public QAbstractNativeEventFilter {
  public:
    explicit QuestionKeys(QObject* parent) : QObject(parent) { clock_.start(); }

    int quietForMs() const {
        if (boundary_ < 0) return 0;
        const qint64 left = boundary_ + QGuiApplication::styleHints()->mouseDoubleClickInterval() -
                            clock_.elapsed();
        return left > 0 ? int(left) : 0;
    }

    // What she sees changed under her keys now, as when a question shows or closes.
    void sightChanged() { shownOrClosed(); }

    // Every key the X server sends, before the toolkit drops those that come to a window a
    // question blocks: a key let go there is let go all the same.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const int kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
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

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Every event of the program passes here: the type is looked at before the object.
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Hide:
                if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow() && w->isModal())
                    shownOrClosed();
                return false;
            case QEvent::ShortcutOverride:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                return judged(*static_cast<QKeyEvent*>(event));
            default:
                return false;
        }
    }

  private:
    // One physical key event, as it reaches its receivers one after another: the shortcut check
    // (ShortcutOverride), the window, the widget in its focus.
    struct Identity {
        bool press = false;
        int key = 0;
        quint32 scanCode = 0;
        quint64 timestamp = 0;
        bool repeat = false;
        bool operator==(const Identity&) const = default;
    };

    void shownOrClosed() {
        boundary_ = clock_.elapsed();
        // A key down now was pressed for what was there before: its repeats and release are not
        // for what comes now.
        for (auto it = down_.begin(); it != down_.end(); ++it)
            it->dropped = true;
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
        // Keys the program makes itself carry no time: they are not hers.
        if (e.timestamp() == 0) return false;
        const bool press = e.type() != QEvent::KeyRelease;
        const Identity id{press, e.key(), e.nativeScanCode(), e.timestamp(), e.isAutoRepeat()};
        bool drop = false;
        const auto seen = std::find_if(judged_.cbegin(), judged_.cend(),
                                       [&id](const Verdict& v) { return v.id == id; });
        if (seen != judged_.cend()) {
            drop = seen->dropped;
        } else {
            drop = press ? pressDropped(e) : releaseDropped(e);
            // A key whose handling opened a question is handed on (to a parent widget) once the
            // question is answered, after other keys: it keeps the verdict it had.
            judged_[next_] = {id, drop};
            next_ = (next_ + 1) % judged_.size();
        }
        if (!drop) return false;
        // A shortcut check accepted is a shortcut that does not fire; the press itself goes
        // nowhere.
        e.accept();
        return true;
    }

    bool pressDropped(const QKeyEvent& e) {
        const qint64 at = pressedAt(e.timestamp(), clock_.elapsed());
        const quint64 key = KeyOf(e);
        // A repeat is the key she holds: it has the verdict of her press, and a key held down
        // since before she came to the program is not taken at all. The X server may give a
        // repeat as plainly as a press: a press of a key it has not let go since is one.
        const auto held = down_.find(key);
        if (e.isAutoRepeat() || (held != down_.end() && stillHeld(*held, e))) {
            if (held == down_.end()) return true;
            return held->dropped;
        }
        const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        const bool drop = boundary_ >= 0 && at < boundary_ + interval;
        // A key dropped stays dropped, its repeats and release with it.
        down_.insert(key, {drop, e.timestamp()});
        return drop;
    }

    // A key down, by the key and the platform's code of it: a key the program makes (no code)
    // is never taken for one her hand holds.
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
        if (it == down_.constEnd()) {
            // Released without a press she made here: pressed before a question took it.
            const qint64 at = pressedAt(e.timestamp(), clock_.elapsed());
            return boundary_ >= 0 &&
                   at < boundary_ + QGuiApplication::styleHints()->mouseDoubleClickInterval();
        }
        const bool drop = it->dropped;
        // From the X server a release may be the first half of a repeat, told apart only by the
        // press that comes at its time, if it comes: the next press asks the server whether she
        // let go.
        if (!nativeKeys_ || e.nativeScanCode() == 0) down_.erase(it);
        return drop;
    }

    QElapsedTimer clock_;
    qint64 boundary_ = -1;  // when a modal window was last shown or closed; -1: never
    bool calibrated_ = false;
    qint64 offset_ = 0;  // the platform's clock less the program's
    // Keys down (KeyOf): whether their press was dropped or came before the last boundary, and
    // when it was pressed.
    struct Down {
        bool dropped = false;
        quint64 pressed = 0;  // her press, on the platform's clock
    };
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
    };
    std::array<Verdict, 8> judged_{};
    std::size_t next_ = 0;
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

int QuietForMs() {
    return Rule() ? Rule()->quietForMs() : 0;
}

}  // namespace kv::keys
