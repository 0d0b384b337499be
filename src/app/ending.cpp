#include "app/ending.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QPointer>
#include <QSessionManager>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "core/ui/frm_main.h"
#include "platform/busy.h"
#include "platform/end_signals.h"
#include "platform/messages.h"
#include "platform/ui/window_shown.h"

#include <xcb/xcb.h>

namespace kv::app {

namespace {

// The end under way: one window closed at a time, each from the event loop that is running
// once the one closed before has left its own.
class Ending : public QObject {
  public:
    explicit Ending(QObject* parent) : QObject(parent) {
        next_.setSingleShot(true);
        next_.setInterval(20);
        connect(&next_, &QTimer::timeout, this, &Ending::Step);
    }

    void Request() {
        if (active_) return;
        active_ = true;
        waiting_ = false;
        Step();
    }

  private:
    void Step() {
        if (!active_) return;
        // Long work keeps its windows painted through a loop that lets the request in (the
        // signals' notifier fires there, and may a timer): it waits until the work has ended, so
        // that no window is closed, nor the program ended, under its own work.
        if (kv::busy::Running()) return next_.start();
        const int level = QThread::currentThread()->loopLevel();
        // The window closed last is done with once the code that opened it has gone on, as
        // after her close box, with the window behind it still open: its ask has returned, or
        // the loop it ran has been left.
        if (waiting_) {
            if ((closedAsk_ == 0 || kv::messages::AskOpen(closedAsk_)) && level >= closedLevel_)
                return next_.start();
            waiting_ = false;
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return next_.start();
        }
        if (QWidget* window = QApplication::activeModalWidget()) {
            closedAsk_ = kv::messages::NewestOpenAsk();
            closedLevel_ = level;
            window->close();
            if (window->isVisible()) {
                active_ = false;  // she keeps it open: the program goes on
                return;
            }
            // Outside any loop and any ask (a window shown without either) nothing is left.
            waiting_ = closedAsk_ != 0 || level > 0;
            return next_.start();
        }
        kv::core::frmMain* main = kv::core::frmMain::Instance();
        // Start-up is still under way, or a loop other than a window's runs (a download): the
        // main window closes from the program's own loop, with nothing of it on the way.
        if (!main || !main->isVisible() || level > 1) return next_.start();
        active_ = false;
        if (main->close()) QCoreApplication::quit();
    }

    QTimer next_;
    bool active_ = false;
    bool waiting_ = false;  // for the window closed last to be done with
    quint64 closedAsk_ = 0;
    int closedLevel_ = 0;
};

// Her close box on the main window during long work asks for the end as an end signal does: it
// comes once the work has ended, and nothing is closed under the work meanwhile.
class CloseBoxDuringWork : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Every event of the program passes here: the type is looked at before the object.
        if (event->type() != QEvent::Close || !kv::busy::Running()) return false;
        if (watched != kv::core::frmMain::Instance()) return false;
        event->ignore();
        RequestEnd();
        return true;
    }
};

AtomNumbers& AtomSource() {
    static AtomNumbers source;
    return source;
}

// The number the X server gives the atom `name`; 0 without an X display.
quint32 AtomNumber(const char* name) {
    if (AtomSource()) return AtomSource()(name);
    return kv::platform::XAtomNumber(name);
}

// Her close box on the main window while a modal window is over it (the import's window, its
// result box): the window manager asks the main window to close, the toolkit takes the request
// for her input, which a work's loop leaves for later (it comes once the work has ended, in the
// loop of the box that follows it), and then drops it as the request of a window a modal window
// blocks, before any close event. It is read here, as the X connection brings it, and asks for
// the end as an end signal does: the windows over the main window close as their close boxes
// close them, then the main window. During long work it waits for the work.
class CloseBoxUnderModalWindow : public QAbstractNativeEventFilter {
  public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* request = static_cast<const xcb_client_message_event_t*>(message);
        const kv::core::frmMain* main = kv::core::frmMain::Instance();
        const QWindow* window = main ? main->windowHandle() : nullptr;
        if (!window || request->format != 32 || request->window != window->winId()) return false;
        // Without a modal window over it, the main window gets its close as ever.
        const QWindow* modal = QGuiApplication::modalWindow();
        if (!kv::busy::Running() && (!modal || modal == window)) return false;
        const quint32 protocols = AtomNumber("WM_PROTOCOLS");
        if (!protocols || request->type != protocols ||
            request->data.data32[0] != AtomNumber("WM_DELETE_WINDOW"))
            return false;
        RequestEnd();
        return true;
    }
};

Ending* TheEnding() {
    static QPointer<Ending> ending;
    if (!ending) ending = new Ending(QCoreApplication::instance());
    return ending;
}

}  // namespace

void RequestEnd() {
    TheEnding()->Request();
}

bool CloseWindowsForLogout() {
    // In the middle of long work nothing is closed: the program ends, asking as her close boxes
    // ask, once the work has ended, and the logout is cancelled meanwhile.
    if (kv::busy::Running()) {
        RequestEnd();
        return false;
    }
    return kv::core::CloseWindowsOverMain();
}

void WatchLogout() {
    static bool watching = false;
    if (watching) return;
    watching = true;
    kv::ending::WatchEndSignals([](int) { RequestEnd(); });
    qApp->installEventFilter(new CloseBoxDuringWork(qApp));
    static CloseBoxUnderModalWindow closeBoxUnderModal;
    qApp->installNativeEventFilter(&closeBoxUnderModal);
    QObject::connect(
        qApp, &QGuiApplication::commitDataRequest, qApp,
        [](QSessionManager& manager) {
            // Long work is not interrupted: leave to ask would run the whole event loop under
            // it. The program ends once the work has ended; this logout is cancelled.
            if (kv::busy::Running()) {
                RequestEnd();
                manager.cancel();
                return;
            }
            // Without leave to ask, nothing is closed: a question nobody may answer would hold
            // the logout, and her changes are not saved unasked.
            if (!manager.allowsInteraction()) return;
            const bool closed = CloseWindowsForLogout();
            manager.release();
            if (!closed) manager.cancel();
        },
        Qt::DirectConnection);
}

void SetAtomNumbers(AtomNumbers numbers) {
    AtomSource() = std::move(numbers);
}

}  // namespace kv::app
