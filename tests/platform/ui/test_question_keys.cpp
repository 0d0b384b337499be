// Keys as her hand gives them around a question: a doubled or bouncing Enter, a key held down, a
// key pressed while the program was busy opening the question, the key that answers it. Each is
// sent as the platform sends it, to the window in focus and stamped with the time it was
// pressed; the question is the real box, and the window behind counts what reaches it.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleHints>
#include <QThread>
#include <QVBoxLayout>
#include <QtTest>
#include <algorithm>

#include "platform/messages.h"
#include "platform/ui/question_keys.h"
#include "testsupport.h"

#include <xcb/xcb.h>
#include <QAbstractEventDispatcher>

using kv::messages::Answer;

namespace {

int Interval() {
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

// A key pressed (or released) on the keyboard, as the platform gives it to the window in focus,
// or to `to` (the window that had it a moment before).
void Key(QEvent::Type type, Qt::Key key, bool repeat = false, QWindow* to = nullptr) {
    const QString text = key == Qt::Key_Return  ? QStringLiteral("\r")
                         : key == Qt::Key_Space ? QStringLiteral(" ")
                         : key < 0x80           ? QString(QChar(key)).toLower()
                                                : QString();
    qt_handleKeyEvent(to ? to : QGuiApplication::focusWindow(), type, key, Qt::NoModifier, text,
                      repeat);
}

// Her hand pausing as she reads: until the program takes an act or an answer again.
bool Paused() {
    return QTest::qWaitFor([] { return kv::keys::QuietForMs() == 0; }, 3000);
}

// `key` pressed and released at each of `at` (ms from now), from the event loop, so that a key
// comes while a question it did not open is up, as her keys do.
void KeysAt(Qt::Key key, const QList<int>& at) {
    for (int t : at) {
        QTimer::singleShot(t, qApp, [key] { Key(QEvent::KeyPress, key); });
        QTimer::singleShot(t + 15, qApp, [key] { Key(QEvent::KeyRelease, key); });
    }
}

// A card: a box to type in, a tick, and OK as its default button (Enter). `accepted` and what it
// held when OK took it.
class Card : public QDialog {
  public:
    QLineEdit* text = new QLineEdit(this);
    QCheckBox* tick = new QCheckBox(QStringLiteral("Выполнено"), this);
    QPushButton* ok = new QPushButton(QStringLiteral("ОК"), this);
    Card() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(text);
        layout->addWidget(tick);
        layout->addWidget(ok);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        resize(300, 200);
    }
    // How long the window manager takes to put the card on her screen after it shows.
    int screenLagMs = 0;

  protected:
    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        // Its window is put on the screen only after the show is handled.
        if (screenLagMs > 0) QThread::msleep(screenLagMs);
    }
};

struct CardResult {
    bool accepted = false;
    QString text;
    bool ticked = false;
};

// The window she works in: Enter asks «Сохранить изменения?» («Да» the default), after
// `busyMs` of work; every other key goes to her box. F5, a shortcut of the window, counts.
class Behind : public QWidget {
  public:
    QLineEdit* box = new QLineEdit(this);
    QStringList answers;
    int refreshed = 0;
    int busyMs = 0;
    std::function<void()> whileBusy;

    Behind() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(box);
        auto* refresh = new QAction(this);
        refresh->setShortcut(Qt::Key_F5);
        addAction(refresh);
        connect(refresh, &QAction::triggered, this, [this] { ++refreshed; });
        box->installEventFilter(this);
    }

    QList<CardResult> cards;
    int written = 0;
    QPointer<Card> card;
    int cardScreenLagMs = 0;
    // Her card, opened as her Insert or double click asks: typed into at once, its tick on.
    void openCard() {
        Card dialog;
        dialog.screenLagMs = cardScreenLagMs;
        dialog.tick->setChecked(true);
        card = &dialog;
        const bool accepted = dialog.exec() == QDialog::Accepted;
        cards << CardResult{accepted, dialog.text->text(), dialog.tick->isChecked()};
    }

  protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { openCard(); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Space writes, as in a grid: held when the rule holds the act.
        if (watched == box && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            if (!kv::keys::ActHeld()) ++written;
            return true;
        }
        if (watched == box && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert) {
            openCard();
            return true;
        }
        if (watched == box && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
            QElapsedTimer busy;
            busy.start();
            if (whileBusy) whileBusy();
            while (busy.elapsed() < busyMs)
                QThread::msleep(5);
            const Answer a = kv::messages::Show(QStringLiteral("Сохранить изменения?"),
                                                kv::messages::Icon::Question,
                                                kv::messages::Buttons::YesNoCancel, Answer::Yes);
            answers << (a == Answer::Yes  ? QStringLiteral("Да")
                        : a == Answer::No ? QStringLiteral("Нет")
                                          : QStringLiteral("Отмена"));
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
};

// While it lives, every question is put on the screen `ms` after it shows, as a window manager
// may: its show is handled, then it waits.
class QuestionScreenLag : public QObject {
  public:
    explicit QuestionScreenLag(int ms) : ms_(ms) { qApp->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->inherits("QMessageBox") && watched != this &&
            !watched->property("lagged").toBool()) {
            // Its own filter comes after the key rule's: the rule has seen the show.
            watched->setProperty("lagged", true);
            watched->installEventFilter(this);
            return false;
        }
        if (event->type() == QEvent::Show && watched->property("lagged").toBool())
            QThread::msleep(ms_);
        return false;
    }

  private:
    int ms_;
};

QMessageBox* OpenBox() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

}  // namespace

class TestQuestionKeys : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    kv::messages::Handler* previous_ = nullptr;
    std::unique_ptr<Behind> behind_;
    // A question left up by a fault is closed after a while (answered «Отмена»), so that the
    // case fails rather than waits.
    QTimer watchdog_;
    QPointer<QMessageBox> watched_;
    int watchedFor_ = 0;

    // Waits until the question has been up for longer than a double-click: she has read it.
    static bool ReadTheQuestion() {
        if (!QTest::qWaitFor([] { return OpenBox() && OpenBox()->isActiveWindow(); }, 3000))
            return false;
        QTest::qWait(Interval() + 100);
        return Paused();
    }

  private slots:
    void init() {
        previous_ = kv::messages::SetHandler(nullptr);  // the real boxes
        behind_ = std::make_unique<Behind>();
        behind_->show();
        QApplication::setActiveWindow(behind_.get());
        QVERIFY(QTest::qWaitForWindowActive(behind_.get()));
        behind_->box->setFocus();
        connect(&watchdog_, &QTimer::timeout, this, [this] {
            if (OpenBox() != watched_) {
                watched_ = OpenBox();
                watchedFor_ = 0;
            } else if (watched_ && ++watchedFor_ > 8) {
                watched_->done(0);
            }
        });
        watchdog_.start(500);
        // Nothing before this case is a question just closed.
        QTest::qWait(Interval() + 50);
    }
    void cleanup() {
        watchdog_.stop();
        watchdog_.disconnect();
        if (QMessageBox* box = OpenBox()) box->done(0);
        behind_.reset();
        kv::messages::SetHandler(previous_);
    }

    // A second Enter 30, 150 or 300 ms after the one that opened the question answers nothing:
    // the question stays up with nothing chosen. Her Enter once she has read it answers.
    void secondEnterAnswersNothing_data() {
        QTest::addColumn<int>("gap");
        for (int gap : {30, 150, 300})
            QTest::addRow("%d ms", gap) << gap;
    }
    void secondEnterAnswersNothing() {
        QFETCH(int, gap);
        bool upAfterSecond = false;
        QTimer::singleShot(0, qApp, [&] {
            KeysAt(Qt::Key_Return, {gap});
            QTimer::singleShot(gap + 60, qApp, [&] {
                upAfterSecond = OpenBox() != nullptr;
                if (ReadTheQuestion()) KeysAt(Qt::Key_Return, {0});
            });
        });
        Key(QEvent::KeyPress, Qt::Key_Return);
        Key(QEvent::KeyRelease, Qt::Key_Return);
        QVERIFY(upAfterSecond);
        QCOMPARE(behind_->answers, QStringList{QStringLiteral("Да")});
        QCOMPARE(behind_->box->text(), QString());
    }

    // Esc answers the question (Отмена); a key she goes on with 100 ms later is hers and reaches
    // the window now in front: a letter her box, a shortcut its window. An Enter there asks again,
    // and that question, come while she types on, takes nothing of her stream: only a key after
    // she has paused answers it.
    void keyAfterTheAnswerGoesBehind_data() {
        QTest::addColumn<int>("key");
        QTest::addRow("Enter") << int(Qt::Key_Return);
        QTest::addRow("a letter") << int(Qt::Key_A);
        QTest::addRow("a shortcut") << int(Qt::Key_F5);
    }
    void keyAfterTheAnswerGoesBehind() {
        QFETCH(int, key);
        QWindow* behindWindow = behind_->windowHandle();
        bool keyWentBehind = false;
        bool askedAgainHeld = false;
        QTimer::singleShot(0, qApp, [&] {
            if (!ReadTheQuestion()) return;
            KeysAt(Qt::Key_Escape, {0});
            // The window manager gives the focus back to her window as the question goes.
            QTimer::singleShot(40, qApp, [this] { QApplication::setActiveWindow(behind_.get()); });
            QTimer::singleShot(100, qApp, [&] {
                // On a busy machine the timers come together: the focus comes back first.
                keyWentBehind = QTest::qWaitFor(
                    [&] { return QGuiApplication::focusWindow() == behindWindow; }, 1000);
                KeysAt(Qt::Key(key), {0});
            });
            if (key != Qt::Key_Return) return;
            // She goes on typing over the question her Enter asked: it stays, inert.
            KeysAt(Qt::Key_Down, {300, 550, 800});
            QTimer::singleShot(850, qApp, [&] {
                QMessageBox* box = OpenBox();
                askedAgainHeld = box && !box->buttons().constFirst()->isEnabled();
                if (ReadTheQuestion()) KeysAt(Qt::Key_Escape, {0});
            });
        });
        Key(QEvent::KeyPress, Qt::Key_Return);
        Key(QEvent::KeyRelease, Qt::Key_Return);
        QTest::qWait(300);
        QVERIFY(keyWentBehind);
        QVERIFY(!OpenBox());
        QCOMPARE(behind_->box->text(), key == Qt::Key_A ? QStringLiteral("a") : QString());
        QCOMPARE(behind_->refreshed, key == Qt::Key_F5 ? 1 : 0);
        if (key == Qt::Key_Return) {
            QVERIFY(askedAgainHeld);
            QCOMPARE(behind_->answers,
                     (QStringList{QStringLiteral("Отмена"), QStringLiteral("Отмена")}));
        } else {
            QCOMPARE(behind_->answers, QStringList{QStringLiteral("Отмена")});
        }
    }

    // Enter held down: its repeats, for longer than a double-click, answer nothing; neither does
    // its release. Let go and pressed again, it answers. The platform gives the repeats as
    // presses marked as repeats, or as a marked release and press each; the X server's own ways
    // are below.
    void keyHeldDownAnswersNothing_data() {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("first");  // ms from her press to the first repeat
        QTest::newRow("marked presses") << 0 << 30;
        QTest::newRow("marked release and press") << 1 << 30;
    }
    void keyHeldDownAnswersNothing() {
        QFETCH(int, way);
        QFETCH(int, first);
        bool upWhileHeld = false;
        const int last = std::max(first, Interval()) + 300;
        QTimer::singleShot(0, qApp, [&] {
            for (int t = first; t <= last; t += 40)
                QTimer::singleShot(t, qApp, [way] {
                    if (way == 1) Key(QEvent::KeyRelease, Qt::Key_Return, true);
                    Key(QEvent::KeyPress, Qt::Key_Return, way != 2);
                });
            QTimer::singleShot(last + 20, qApp, [&] {
                upWhileHeld = OpenBox() != nullptr;
                Key(QEvent::KeyRelease, Qt::Key_Return);
                QTimer::singleShot(50, qApp, [] { KeysAt(Qt::Key_Return, {0}); });
            });
        });
        Key(QEvent::KeyPress, Qt::Key_Return);
        QVERIFY(upWhileHeld);
        QCOMPARE(behind_->answers, QStringList{QStringLiteral("Да")});
    }

    // A letter held down in her box with no question about types on, its repeats given in any
    // of the three ways.
    void keyHeldDownWithoutAQuestionTypesOn_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("marked presses") << 0;
        QTest::newRow("marked release and press") << 1;
        QTest::newRow("plain presses") << 2;
    }
    void keyHeldDownWithoutAQuestionTypesOn() {
        QFETCH(int, way);
        Key(QEvent::KeyPress, Qt::Key_X);
        for (int repeat = 0; repeat < 4; ++repeat) {
            QTest::qWait(40);
            if (way == 1) Key(QEvent::KeyRelease, Qt::Key_X, true);
            Key(QEvent::KeyPress, Qt::Key_X, way != 2);
        }
        Key(QEvent::KeyRelease, Qt::Key_X);
        QCOMPARE(behind_->box->text(), QStringLiteral("xxxxx"));
    }

    // Enter held down as the X server gives it: each repeat a release and a press at one time,
    // which the toolkit hands on as a plain release and press when the press is not yet at hand,
    // or (its detectable repeat) a plain press alone; some of them to the window the question
    // blocks, where the toolkit drops them unseen. The repeats answer nothing; let go and
    // pressed again, Enter answers.
    void keyHeldDownOnTheXServerAnswersNothing_data() {
        QTest::addColumn<bool>("pairs");
        QTest::newRow("a release and a press at one time") << true;
        QTest::newRow("a press alone") << false;
    }
    void keyHeldDownOnTheXServerAnswersNothing() {
        QFETCH(bool, pairs);
        constexpr quint8 kCode = 36;
        // The server's clock, a clock of its own, going on from case to case.
        static quint64 clock = 5'000'000;
        const quint64 start = clock += 100'000;
        QElapsedTimer server;
        server.start();
        const auto native = [&](int kind, quint64 time) {
            xcb_key_press_event_t event{};
            event.response_type = quint8(kind);
            event.detail = kCode;
            event.time = xcb_timestamp_t(time);
            qintptr result = 0;
            QAbstractEventDispatcher::instance()->filterNativeEvent(
                QByteArrayLiteral("xcb_generic_event_t"), &event, &result);
        };
        // The key as the toolkit gives it on, to the window in the focus; to none when `unseen`.
        const auto key = [&](QEvent::Type type, quint64 time, bool unseen) {
            native(type == QEvent::KeyPress ? XCB_KEY_PRESS : XCB_KEY_RELEASE, time);
            if (unseen) return;
            QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, kCode, 0, 0,
                            QStringLiteral("\r"));
            event.setTimestamp(ulong(time));
            QSpontaneKeyEvent::setSpontaneous(&event);
            if (QWindow* focus = QGuiApplication::focusWindow())
                QApplication::sendEvent(focus, &event);
        };
        bool upWhileHeld = false;
        QTimer::singleShot(0, qApp, [&] {
            const int last = Interval() + 600;
            for (int t = Interval() + 200; t <= last; t += 40)
                QTimer::singleShot(t, qApp, [&, t, last, pairs] {
                    const quint64 time = start + quint64(server.elapsed());
                    const bool unseen = t < last - 150;
                    if (pairs) key(QEvent::KeyRelease, time, unseen);
                    key(QEvent::KeyPress, time, unseen);
                });
            QTimer::singleShot(last + 20, qApp, [&] {
                upWhileHeld = OpenBox() != nullptr;
                key(QEvent::KeyRelease, start + quint64(server.elapsed()), false);
                QTimer::singleShot(50, qApp, [&] {
                    key(QEvent::KeyPress, start + quint64(server.elapsed()), false);
                });
            });
        });
        key(QEvent::KeyPress, start, false);
        key(QEvent::KeyRelease, start + quint64(server.elapsed()), false);
        QVERIFY(upWhileHeld);
        QCOMPARE(behind_->answers, QStringList{QStringLiteral("Да")});
        // Longer than any keyboard waits to repeat: the next case's Enter is a press of its own.
        QTest::qWait(1100);
    }

    // A key she pressed while the program was busy opening the question, delivered only once
    // the question has been up for longer than a double-click, is not an answer to it.
    void keyPressedBeforeTheQuestionAnswersNothing() {
        behind_->busyMs = 150;
        ulong pressed = 0;
        // The time of the key that opens the question, as the platform stamped it.
        struct Stamp : QObject {
            ulong* at;
            explicit Stamp(ulong* a) : at(a) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::KeyPress && !*at)
                    *at = static_cast<QKeyEvent*>(e)->timestamp();
                return false;
            }
        } stamp(&pressed);
        qApp->installEventFilter(&stamp);
        bool upAfterIt = false;
        QTimer::singleShot(0, qApp, [&] {
            if (!ReadTheQuestion()) return;
            // Pressed 60 ms after the first, while the program was still busy.
            QKeyEvent early(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            early.setTimestamp(pressed + 60);
            QSpontaneKeyEvent::setSpontaneous(&early);
            QApplication::sendEvent(OpenBox()->windowHandle(), &early);
            upAfterIt = OpenBox() != nullptr;
            if (OpenBox()) OpenBox()->done(0);
        });
        Key(QEvent::KeyPress, Qt::Key_Return);
        Key(QEvent::KeyRelease, Qt::Key_Return);
        qApp->removeEventFilter(&stamp);
        QVERIFY(pressed != 0);
        QVERIFY(upAfterIt);
    }

    // A steady stream of keys, 300 or 450 ms apart, begun as her Enter asked the question, never
    // answers it, however long it goes on: the question stays up, its buttons inert. Once she
    // has paused, her Esc answers.
    void streamNeverAnswers_data() {
        QTest::addColumn<int>("gap");
        for (int gap : {300, 450})
            QTest::addRow("%d ms", gap) << gap;
    }
    void streamNeverAnswers() {
        QFETCH(int, gap);
        bool upAndInert = false;
        QTimer::singleShot(0, qApp, [&] {
            KeysAt(Qt::Key_Down, {gap, 2 * gap, 3 * gap});
            KeysAt(Qt::Key_Return, {4 * gap});
            QTimer::singleShot(4 * gap + 60, qApp, [&] {
                QMessageBox* box = OpenBox();
                upAndInert = box && !box->buttons().constFirst()->isEnabled();
                if (ReadTheQuestion()) KeysAt(Qt::Key_Escape, {0});
            });
        });
        Key(QEvent::KeyPress, Qt::Key_Return);
        Key(QEvent::KeyRelease, Qt::Key_Return);
        QVERIFY(upAndInert);
        QCOMPARE(behind_->answers, QStringList{QStringLiteral("Отмена")});
    }

    // A question the window manager puts on her screen 300 ms after it showed waits her pause
    // from then: her Esc 400 ms after it came there (700 after it showed) does not answer it;
    // after her pause it does.
    void questionWaitsFromItsScreen() {
        const QuestionScreenLag lag(300);
        bool upAfterEarly = false;
        QTimer::singleShot(0, qApp, [&] {
            KeysAt(Qt::Key_Escape, {400});
            QTimer::singleShot(460, qApp, [&] {
                upAfterEarly = OpenBox() != nullptr;
                if (ReadTheQuestion()) KeysAt(Qt::Key_Escape, {0});
            });
        });
        Key(QEvent::KeyPress, Qt::Key_Return);
        Key(QEvent::KeyRelease, Qt::Key_Return);
        QVERIFY(upAfterEarly);
        QCOMPARE(behind_->answers, QStringList{QStringLiteral("Отмена")});
    }

    // Space held down from just after a question closed: its press is held (the window behind
    // has just come back), and so are its repeats for a second after, though they come later
    // than a double click: the act is judged by when she began the key. After a pause, Space
    // writes once.
    void heldKeyAfterAQuestionWritesNothing() {
        QTimer::singleShot(0, qApp, [&] {
            if (!ReadTheQuestion()) return;
            KeysAt(Qt::Key_Escape, {0});
            QTimer::singleShot(40, qApp, [this] { QApplication::setActiveWindow(behind_.get()); });
            QTimer::singleShot(150, qApp, [] { Key(QEvent::KeyPress, Qt::Key_Space); });
            for (int t = 400; t <= 1300; t += 40)
                QTimer::singleShot(t, qApp, [] {
                    Key(QEvent::KeyRelease, Qt::Key_Space, true);
                    Key(QEvent::KeyPress, Qt::Key_Space, true);
                });
            QTimer::singleShot(1320, qApp, [] { Key(QEvent::KeyRelease, Qt::Key_Space); });
        });
        Key(QEvent::KeyPress, Qt::Key_Return);
        Key(QEvent::KeyRelease, Qt::Key_Return);
        QTest::qWait(1500);
        QCOMPARE(behind_->written, 0);
        QVERIFY(Paused());
        KeysAt(Qt::Key_Space, {0});
        QTest::qWait(100);
        QCOMPARE(behind_->written, 1);
    }

    // Her keys typed as a card opens, 0 to 450 ms apart after her Insert, reach the card's box in
    // the order typed. Her Enter once she has paused takes the card, with her whole word.
    void cardTakesKeysTypedAsItOpens_data() {
        QTest::addColumn<int>("gap");
        for (int gap : {0, 100, 200, 300, 450})
            QTest::addRow("%d ms", gap) << gap;
    }
    void cardTakesKeysTypedAsItOpens() {
        QFETCH(int, gap);
        QTimer::singleShot(0, qApp, [&] {
            const QList<Qt::Key> word{Qt::Key_A, Qt::Key_N, Qt::Key_N, Qt::Key_A};
            for (int i = 0; i < word.size(); ++i)
                KeysAt(word.at(i), {gap * i});
            QTimer::singleShot(gap * 4 + 50, qApp, [] {
                if (Paused()) KeysAt(Qt::Key_Return, {0});
            });
        });
        Key(QEvent::KeyPress, Qt::Key_Insert);
        Key(QEvent::KeyRelease, Qt::Key_Insert);
        QCOMPARE(behind_->cards.size(), 1);
        QVERIFY(behind_->cards.at(0).accepted);
        QCOMPARE(behind_->cards.at(0).text, QStringLiteral("anna"));
        QCOMPARE(behind_->box->text(), QString());
    }

    // On the X server, a key typed as the card opened still comes to the window behind, which
    // the card blocks (the window manager gives the card the keyboard a moment later); once the
    // toolkit's keyboard is in the card, such a key is given to the card, not dropped.
    void keyToTheBlockedWindowGoesInFront() {
        xcb_window_t to = 0;
        xcb_window_t cardWindow = 0;
        QTimer::singleShot(0, qApp, [&] {
            if (!QTest::qWaitForWindowActive(behind_->card)) return behind_->card->reject();
            cardWindow = xcb_window_t(behind_->card->winId());
            xcb_key_press_event_t event{};
            event.response_type = XCB_KEY_PRESS;
            event.detail = 38;
            event.time = 7'000'000;
            event.event = xcb_window_t(behind_->winId());
            qintptr result = 0;
            QAbstractEventDispatcher::instance()->filterNativeEvent(
                QByteArrayLiteral("xcb_generic_event_t"), &event, &result);
            to = event.event;
            behind_->card->reject();
        });
        Key(QEvent::KeyPress, Qt::Key_Insert);
        Key(QEvent::KeyRelease, Qt::Key_Insert);
        QVERIFY(cardWindow != 0);
        QCOMPARE(to, cardWindow);
    }

    // An Enter pressed as the card shows (doubled, or 30 to 300 ms after her Insert) does not take
    // the card: it says so, and the keys she goes on with in that stream are not taken either, so
    // no tail of a word lands. After a pause her word and her Enter are taken.
    void enterAsTheCardShowsIsHeld_data() {
        QTest::addColumn<int>("gap");
        for (int gap : {0, 30, 150, 300})
            QTest::addRow("%d ms", gap) << gap;
    }
    void enterAsTheCardShowsIsHeld() {
        QFETCH(int, gap);
        bool upAfterEnter = false;
        QString afterStream;
        QTimer::singleShot(0, qApp, [&] {
            KeysAt(Qt::Key_Return, {gap});
            KeysAt(Qt::Key_B, {gap + 100});
            QTimer::singleShot(gap + 150, qApp, [&] {
                upAfterEnter = behind_->card && behind_->card->isVisible();
                afterStream = behind_->card ? behind_->card->text->text() : QStringLiteral("?");
                if (!Paused()) return;
                KeysAt(Qt::Key_C, {0});
                QTimer::singleShot(50, qApp, [] {
                    if (Paused()) KeysAt(Qt::Key_Return, {0});
                });
            });
        });
        Key(QEvent::KeyPress, Qt::Key_Insert);
        Key(QEvent::KeyRelease, Qt::Key_Insert);
        QVERIFY(upAfterEnter);
        QCOMPARE(afterStream, QString());
        QCOMPARE(behind_->cards.size(), 1);
        QVERIFY(behind_->cards.at(0).accepted);
        QCOMPARE(behind_->cards.at(0).text, QStringLiteral("c"));
    }

    // The rest of the double click that opened the card (its release), and a bounced or impatient
    // click on the card's tick 80 to 250 ms after it came onto her screen, change nothing in it;
    // her click once it has been there for a double-click's time does. Also where the window
    // manager puts the card on the screen 250 ms after it showed: the time runs from then.
    void clickAsTheCardShowsChangesNothing_data() {
        QTest::addColumn<int>("early");
        QTest::addColumn<int>("screenLag");
        for (int early : {80, 150, 250})
            QTest::addRow("%d ms", early) << early << 0;
        QTest::addRow("250 ms, on the screen 250 ms after it showed") << 250 << 250;
    }
    void clickAsTheCardShowsChangesNothing() {
        QFETCH(int, early);
        QFETCH(int, screenLag);
        behind_->cardScreenLagMs = screenLag;
        bool tickedAfterEarly = false;
        bool tickedAfterLate = true;
        const auto clickTick = [this] {
            Card* card = behind_->card;
            QTest::mouseClick(card->windowHandle(), Qt::LeftButton, {},
                              card->tick->mapTo(card, QPoint(8, card->tick->height() / 2)));
        };
        QTimer::singleShot(0, qApp, [&] {
            Card* card = behind_->card;
            QTest::mouseRelease(card->windowHandle(), Qt::LeftButton, {},
                                card->tick->mapTo(card, QPoint(8, card->tick->height() / 2)));
            QTimer::singleShot(early, qApp, [&] {
                clickTick();
                tickedAfterEarly = behind_->card->tick->isChecked();
                QTest::qWait(Interval() + 50);
                clickTick();
                tickedAfterLate = behind_->card->tick->isChecked();
                behind_->card->accept();
            });
        });
        QTest::mouseDClick(behind_->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(behind_->cards.size(), 1);
        QVERIFY(tickedAfterEarly);
        QVERIFY(!tickedAfterLate);
    }
};

QTEST_MAIN(TestQuestionKeys)
#include "test_question_keys.moc"
