// Her keys around the program's questions, as the platform gives them to the window in focus,
// each stamped with its time: a doubled or bouncing Enter, Esc and at once Enter, a key held
// down, a key pressed while the program was busy opening the question, a key just after the
// question closed. None answers a question she has not had the time to read, nor acts in the
// window it leaves in front (a card's Enter, a grid's write) before she has paused: her key
// reaches that window, which holds the act and says so; her key once she has read it answers,
// as ever. The windows and boxes are the real, modal ones, and the stored rows are compared after
// every case.

#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

#include "../stock/stock_fixture.h"
#include "children_fixture.h"
#include "core/ui/child_window.h"
#include "hand_answers.h"
#include "stock/ui/frm_pfsch.h"
#include "vaccination/card/ui/frm_sprav2.h"
#include "walk_support.h"

using kv::registers::ListPart;
using kv::registers::ui::frmSprav;
using kv::test::DoubleClickMs;
using kv::test::FocusWindow;
using kv::test::WholeDatabase;

namespace {

// March 2024 in a five-day week, over the storeroom of spring 2024 (stock_fixture.h), stock
// keeping on. Group 1 "Солнышко" (group 2 is "Тучка" here) holds Иванов Петя (1) and Петрова Оля
// (2). Иванов is ill with ОРВИ from Thursday 7 to Monday 11 March (kIvanovIllInMarch) and came on
// 12, 13 and 14 March («+»).
const char* const kStart[] = {"UPDATE INF SET VestSkl = -1, [5week] = -1, mes = 9"};
const char* const kFixture[] = {
    "UPDATE type_group SET status = 0, yj = 3",
    // The children's list opens on the first group by name.
    "UPDATE groupp SET gname = \"Тучка\" WHERE IDG = 2",
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, #01/01/2020#)",
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 2, #01/01/2020#)",
    "UPDATE child SET date_ofbirth = #03/15/2021#, pol = -1, date_arrival = #09/01/2023#",
    "UPDATE child SET status = 0, pfone = \"8 (812) 555-00-00\"",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (3, 0, 2, #09/01/2023#)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, #03/12/2024#, 1, -1, 1)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, #03/13/2024#, 1, -1, 1)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, #03/14/2024#, 1, -1, 1)",
    // The draft's total as its lines make it, which the window stores as it opens.
    "UPDATE expence_docum SET sum = 62.5 WHERE id = 2",
};

// What a card says of her Enter it held, and a grid of her write it held.
const QString kHeld = QStringLiteral("Клавиша не выполнена: окно только что появилось.");
const QString kGridHeld = QStringLiteral("Клавиша не выполнена: таблица только что показалась.");

QMessageBox* Box() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// The question up now, in the focus, that says `text`; nullptr when there is none.
QMessageBox* Question(const QString& text) {
    QMessageBox* box = Box();
    return box && box->isVisible() && box->isActiveWindow() && box->text().contains(text) ? box
                                                                                          : nullptr;
}

template <typename W>
W* Modal() {
    auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
    return w && w->isVisible() && w->isActiveWindow() ? w : nullptr;
}

// A key pressed or released on the keyboard, as the platform gives it to the window in focus at
// once, stamped with the time now.
void Send(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers = {},
          bool repeat = false) {
    kv::test::SendKey(type, key, modifiers, repeat);
}

// A key pressed or released at `stamp` on the platform's clock, given to the window in focus
// only now: as the platform gives a key it queued while the program was busy.
void SendQueued(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers, bool repeat,
                ulong stamp) {
    QKeyEvent e(type, key, modifiers, kv::test::KeyText(key, modifiers), repeat);
    e.setTimestamp(stamp);
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::sendEvent(FocusWindow(), &e);
}

// Her hand over the program's windows: steps taken in turn from the event loop, whatever
// window's loop runs then. Each waits until it is ready (a window up, a time passed), then acts;
// an act that opens a window runs on while the next steps go on in that window's loop. A step
// not ready in a few seconds fails the case, and every window still open is closed, so that a
// fault fails rather than waits.
class Hand : public QObject {
  public:
    Hand() {
        clock_.start();
        connect(&poll_, &QTimer::timeout, this, [this] { poll(); });
        poll_.start(5);
        // The keys of the platform: the time each was pressed, as it stamped them.
        qApp->installEventFilter(this);
    }
    ~Hand() override { qApp->removeEventFilter(this); }

    QStringList problems;
    bool tooLate = false;  // the case could not be given in time: it proves nothing

    // A step: wait until `ready`, then `act`.
    void step(const QString& what, std::function<bool()> ready, std::function<void()> act = {}) {
        steps_.append({what, std::move(ready), std::move(act)});
    }
    void act(const QString& what, std::function<void()> act) {
        step(
            what, [] { return true; }, std::move(act));
    }
    // Unless `holds`, notes `problem` and gives up: every window still open is closed.
    void check(const QString& problem, std::function<bool()> holds) {
        act(problem, [this, problem, holds] {
            if (holds()) return;
            problems << problem;
            giveUp();
        });
    }
    // Waits until a window shows, in the focus.
    template <typename W>
    void waitForWindow(QPointer<W>* window) {
        step(QStringLiteral("a window"), [window] { return (*window = Modal<W>()) != nullptr; });
    }
    // Waits for the question that says `text`, and keeps it in `box`.
    void waitForQuestion(const QString& text, QPointer<QMessageBox>* box) {
        step(text, [text, box] { return (*box = Question(text)) != nullptr; });
    }
    // Waits until the window on top has been up for longer than a double-click, and she has
    // paused as long since her last key: she has read it.
    void read() {
        step(QStringLiteral("read"), [this] { return seen(); });
    }
    // A key pressed (or released) at `when` on the hand's clock, from the event loop: given to
    // the window in focus then, as the platform gives it; a key the program was too busy to
    // take at its time comes when it is free, stamped with the time it was pressed, as the
    // platform queues it.
    void keyAt(qint64 when, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers = {},
               bool repeat = false) {
        keysEnd_ = std::max(keysEnd_, when);
        const auto wait = std::max<qint64>(0, when - clock_.elapsed());
        QTimer::singleShot(int(wait), this, [=, this] {
            constexpr qint64 kLate = 20;
            if (clock_.elapsed() - when > kLate && platformClock_)
                SendQueued(type, key, modifiers, repeat, ulong(when + *platformClock_));
            else
                Send(type, key, modifiers, repeat);
        });
    }
    // `key` pressed and released at each of `at` ms from now.
    void keys(Qt::Key key, const QList<int>& at, Qt::KeyboardModifiers modifiers = {}) {
        act(QStringLiteral("keys"), [this, key, at, modifiers] {
            keysFrom_ = clock_.elapsed();
            for (int t : at) {
                keyAt(keysFrom_ + t, QEvent::KeyPress, key, modifiers);
                keyAt(keysFrom_ + t + 15, QEvent::KeyRelease, key, modifiers);
            }
        });
    }
    // `key` pressed `ms` after the keys sent last, and come only now.
    void keyComeLate(Qt::Key key, int ms) {
        act(QStringLiteral("late"), [this, key, ms] {
            keyAt(keysFrom_ + ms, QEvent::KeyPress, key);
            keyAt(keysFrom_ + ms + 15, QEvent::KeyRelease, key);
        });
    }
    // `key` held down from now for `ms`, repeating as a keyboard repeats it, then let go.
    void held(Qt::Key key, int ms) {
        act(QStringLiteral("held"), [this, key, ms] {
            keysFrom_ = clock_.elapsed();
            keyAt(keysFrom_, QEvent::KeyPress, key);
            for (int t = 30; t < ms; t += 33)
                keyAt(keysFrom_ + t, QEvent::KeyPress, key, {}, true);
            keyAt(keysFrom_ + ms, QEvent::KeyRelease, key);
        });
    }
    // Waits until the keys sent have come, and `ms` more.
    void keysCome(int ms = 60) {
        step(QStringLiteral("keys come"), [this, ms] { return clock_.elapsed() >= keysEnd_ + ms; });
    }
    // Waits until she has seen what the last question or window to come or go left, and paused
    // since her last key: her keys are for it.
    void keysTaken() {
        step(QStringLiteral("seen"), [this] { return seen(); });
    }
    // `key` pressed `gap` ms after her last act, or as soon as the window on top is in the
    // focus when it comes later than that: a key pressed before a question showed goes to the
    // window it covers, which takes none.
    void again(Qt::Key key, int gap) {
        act(QStringLiteral("again"), [this, key, gap] {
            const qint64 when = std::max(keysFrom_ + gap, clock_.elapsed());
            // A machine too loaded to bring the question up and in the focus well within a
            // double-click leaves no time for a key that must not answer it.
            if (modals_.sinceShownOrClosed() + (when - clock_.elapsed()) > DoubleClickMs() - 60)
                tooLate = true;
            keyAt(when, QEvent::KeyPress, key);
            keyAt(when + 15, QEvent::KeyRelease, key);
        });
    }
    // An act of her hand (a click) that is the start of what she does next.
    void click(const QString& what, std::function<void()> click) {
        act(what, [this, click] {
            keysFrom_ = clock_.elapsed();
            click();
        });
    }
    // `first` pressed, which asks `text`, and `second` `gap` ms later: the question must stay
    // up after the second, unanswered, until she has read it.
    void askedTwice(Qt::Key first, Qt::Key second, int gap, const QString& text,
                    QPointer<QMessageBox>* question) {
        keys(first, {0});
        waitForQuestion(text, question);
        again(second, gap);
        keysCome();
        unanswered(question);
        read();
    }
    void unanswered(QPointer<QMessageBox>* question) {
        check(QStringLiteral("answered unread"),
              [this, question] { return tooLate || (*question && (*question)->isVisible()); });
        step(QStringLiteral("in time"), [this] {
            if (tooLate) giveUp();
            return true;
        });
    }
    // Tabs to the button `caption` of the question up, and presses Enter there: a question
    // takes a key only once she has paused since her last, so she reads after each.
    void answerByKeys(const QString& caption) {
        step(QStringLiteral("Tab to ") + caption, [this, caption] {
            auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
            if (button && button->text() == caption) return true;
            if (seen()) {
                keysEnd_ = clock_.elapsed();
                Send(QEvent::KeyPress, Qt::Key_Tab);
                Send(QEvent::KeyRelease, Qt::Key_Tab);
            }
            return false;
        });
        read();
        keys(Qt::Key_Return, {0});
    }
    // A click on the button `button` gives, which asks a question, and one on the question's
    // button `caption`: she leaves a window with the mouse.
    void leaveByMouse(std::function<QAbstractButton*()> button, const QString& caption) {
        keysTaken();
        act(QStringLiteral("click"), [button] {
            if (QAbstractButton* b = button()) kv::test::ClickOver(b, b->rect().center());
        });
        step(
            caption,
            [] { return Box() && Box()->isActiveWindow() && kv::test::TakesAnswers(*Box()); },
            [caption] {
                for (QAbstractButton* b : Box() ? Box()->buttons() : QList<QAbstractButton*>())
                    if (b->text() == caption) kv::test::ClickOver(b, b->rect().center());
            });
    }
    // Her key just after `closed` closed reached the list behind it, which opens its record
    // again in a window of the kind; read, she leaves it by Esc, and no window is left.
    template <typename W, typename C>
    void againFromList(const QPointer<C>& closed) {
        auto again = std::make_shared<QPointer<W>>();

        step(QStringLiteral("her key not in the list in front, which opens it again"),
             [again, &closed] {
                 *again = Modal<W>();
                 return *again && static_cast<QObject*>(again->data()) !=
                                      static_cast<QObject*>(closed.data());
             });
        keysTaken();
        keys(Qt::Key_Escape, {0});
        keysCome();
        check(QStringLiteral("the record opened again not left by Esc"),
              [] { return !QApplication::activeModalWidget(); });
    }
    // Waits until every step has been taken (or the hand has given up).
    bool finish() {
        (void)QTest::qWaitFor([this] { return steps_.isEmpty() && !closing_ && acting_ == 0; },
                              15000);
        if (!steps_.isEmpty()) problems << QStringLiteral("left at: ") + steps_.first().what;
        if (acting_ > 0) problems << QStringLiteral("an act not done");
        return problems.isEmpty();
    }

  protected:
    // The platform's clock set against the hand's by the key that came with the least delay.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        if (const ulong stamp = static_cast<QKeyEvent*>(event)->timestamp()) {
            const qint64 offset = qint64(stamp) - clock_.elapsed();
            if (!platformClock_ || offset > *platformClock_) platformClock_ = offset;
        }
        return false;
    }

  private:
    // She has read what is in front: it has been up a while, and she has paused since her last
    // key for as long as the program takes for the end of a stream.
    bool seen() const {
        return modals_.sinceShownOrClosed() > DoubleClickMs() + 50 &&
               clock_.elapsed() > keysEnd_ + DoubleClickMs() * 3 / 2 + 50 &&
               kv::keys::QuietForMs() == 0;
    }

    void giveUp() {
        steps_.clear();
        closing_ = true;
    }

    struct Step {
        QString what;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    void poll() {
        if (closing_) {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->done(QDialog::Rejected);
            else
                closing_ = false;
            return;
        }
        if (steps_.isEmpty()) return;
        if (clock_.elapsed() - last_ > 8000) {
            problems << QStringLiteral("stuck at: ") + steps_.first().what;
            giveUp();
            return;
        }
        // A step may give up: no step is left then.
        if (!steps_.first().ready() || steps_.isEmpty()) return;
        const Step s = steps_.takeFirst();
        last_ = clock_.elapsed();
        // An act may open a window and wait in it: the steps after it go on in its loop.
        // The last act is taken before the case goes on: finish() waits for it.
        if (s.act) {
            ++acting_;
            QTimer::singleShot(0, this, [this, act = s.act] {
                act();
                --acting_;
            });
        }
    }

    QList<Step> steps_;
    QTimer poll_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 keysEnd_ = 0;
    bool closing_ = false;
    int acting_ = 0;                       // acts begun and not yet done
    qint64 keysFrom_ = 0;                  // when the keys sent last began
    std::optional<qint64> platformClock_;  // the platform's clock less the hand's
    kv::test::ModalClock modals_;
};

// Message boxes and windows shown for real, modal, as the program shows them; a file dialog
// gets the file queued for it, or is shown for real when none is.
class RealWindows : public kv::messages::Handler {
  public:
    RealWindows() : previous_(kv::messages::SetHandler(this)) {}
    ~RealWindows() override { kv::messages::SetHandler(previous_); }
    RealWindows(const RealWindows&) = delete;
    RealWindows& operator=(const RealWindows&) = delete;

    QStringList files;

    kv::messages::Answer message(const kv::messages::Message& m) override {
        return kv::test::OnRealWindows([&](Handler& real) { return real.message(m); });
    }
    QString fileDialog(kv::messages::FileRequest& r) override {
        if (!files.isEmpty()) return files.takeFirst();
        return kv::test::OnRealWindows([&](Handler& real) { return real.fileDialog(r); });
    }
    int dialog(QDialog& d) override {
        return kv::test::OnRealWindows([&](Handler& real) { return real.dialog(d); });
    }

  private:
    Handler* previous_;
};

// Every step of `hand` taken with nothing amiss. A case it could not give in time (the machine too
// loaded to bring the question up within a double-click) proves nothing, and is skipped.
#define HAND_FINISHED(hand)                                                                 \
    do {                                                                                    \
        QVERIFY2((hand).finish(), qPrintable((hand).problems.join(u'\n')));                 \
        if ((hand).tooLate) QSKIP("The question came too late to be given a key in time."); \
    } while (false)

// The row `key` of the list of `menu` opened by the list's toolbar command `command`, as she
// opens it: the window it opens waits for her hand. `period`: the list's period set first.
bool OpenFromList(const char* menu, qint32 key, const char* command,
                  const std::optional<std::pair<QDate, QDate>>& period = {}) {
    auto* list = OpenByMenu<frmSprav>(menu);
    if (!list) return false;
    list->FinishFill();
    if (period) {
        list->DTPicker2()->setDate(period->first);
        list->DTPicker3()->setDate(period->second);
        list->FinishFill();
    }
    if (!list->SelectRowByKey(ListPart::Upper, key)) return false;
    kv::core::ToolbarButton(list->Toolbar1(), QString::fromLatin1(command))->trigger();
    return true;
}

}  // namespace

class TestQuestionKeys : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    kv::test::KeptDatabase fixture_;

    void restore() {
        QVERIFY(fixture_.restore());
        QApplication::setActiveWindow(MainWindow());
    }

  private slots:
    void initTestCase() {
        QVERIFY(StartProgram(env_, QStringLiteral("question_keys.mdb"), kStart));
        kv::test::CreateDocumentsFixture(*App().AppDb);
        kv::test::ExecuteAll(*App().AppDb, kFixture);
        kv::test::ExecuteAll(*App().AppDb, kv::test::walk::kIvanovIllInMarch);
        MainWindow()->show();
        QVERIFY(QTest::qWaitForWindowExposed(MainWindow()));
        QVERIFY(fixture_.keep());
    }

    // The child's card with a phone number she typed, left by «Отмена» (Tab to it and Enter) or
    // Esc: «Сохранить изменения?» («Да» its default) asks. A second Enter, doubled or bouncing,
    // a key held down, or one pressed while the question was coming, leaves it up, unanswered.
    // Once she has read it her keys answer it: Tab to «Нет» and Enter (nothing is stored), Enter
    // («Да»: her phone is stored), or Esc (back to the card with her text). An Enter 100 ms after
    // her answer reaches the window in front: the card back from under the question holds it
    // and says so (no question again); the list behind the closed card opens her card again,
    // where nothing is written, and she leaves it by Esc.
    void cardQuestionTakesNoEarlyKey_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("answer");
        for (const char* way :
             {"Enter twice, 30 ms", "Enter twice, 150 ms", "Esc, Enter 100 ms later",
              "Enter held down", "Enter pressed 30 ms after, come late"})
            QTest::newRow(way) << QString::fromLatin1(way) << QStringLiteral("Нет");
        for (const char* answer : {"Да", "Esc"})
            QTest::addRow("Enter twice, 30 ms; read, %s", answer)
                << QStringLiteral("Enter twice, 30 ms") << QString::fromUtf8(answer);
    }
    void cardQuestionTakesNoEarlyKey() {
        QFETCH(QString, way);
        QFETCH(QString, answer);
        restore();
        const QStringList before = WholeDatabase();
        const QString typed = QStringLiteral("8 (812) 555-01-02");
        const QString ask = QStringLiteral("Сохранить изменения?");
        RealWindows windows;
        Hand hand;
        QPointer<frmSD1> card;
        QPointer<QMessageBox> question;
        QPointer<QPlainTextEdit> phones;
        hand.waitForWindow(&card);
        hand.act(QStringLiteral("type"), [&] {
            auto* box =
                card->GetFieldControl(card->FieldIndexByCaption(QStringLiteral("Телефоны")));
            phones = qobject_cast<QPlainTextEdit*>(box);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            kv::test::TypeAsKeyboard(box, typed);
            if (!way.startsWith(u"Esc")) card->Cancel->setFocus(Qt::TabFocusReason);
        });
        hand.keysTaken();
        if (way.startsWith(u"Esc")) {
            hand.askedTwice(Qt::Key_Escape, Qt::Key_Return, 100, ask, &question);
        } else if (way.startsWith(u"Enter twice")) {
            hand.askedTwice(Qt::Key_Return, Qt::Key_Return, way.contains(u"150") ? 150 : 30, ask,
                            &question);
        } else {
            if (way == u"Enter held down")
                hand.held(Qt::Key_Return, DoubleClickMs() + 400);
            else
                hand.keys(Qt::Key_Return, {0});
            hand.waitForQuestion(ask, &question);
            if (way.contains(u"come late")) {
                hand.read();
                hand.keyComeLate(Qt::Key_Return, 30);
            }
            hand.keysCome();
            hand.unanswered(&question);
            hand.read();
        }
        if (answer == u"Нет")
            hand.answerByKeys(QStringLiteral("Нет"));
        else
            hand.keys(answer == u"Да" ? Qt::Key_Return : Qt::Key_Escape, {0});
        hand.keys(Qt::Key_Return, {100});
        hand.keysCome(150);
        if (answer == u"Esc") {
            hand.check(QStringLiteral("Esc not taken, or an Enter in the card just after it"), [&] {
                return !Box() && card && card->isVisible() && phones->toPlainText() == typed &&
                       QToolTip::text().contains(kHeld);
            });
            hand.leaveByMouse([&] { return card ? card->Cancel : nullptr; }, QStringLiteral("Нет"));
        } else {
            hand.againFromList<frmSD1>(card);
        }
        QVERIFY(OpenFromList("mnuChild1", 1, "keyEdit"));
        HAND_FINISHED(hand);
        if (answer == u"Да") {
            // Her phone, stored exactly, and nothing else.
            const QString stored = QStringLiteral("SELECT pfone FROM child WHERE IDCH = 1");
            QCOMPARE(Value(stored), typed);
            App().AppDb->Execute(
                QStringLiteral("UPDATE child SET pfone = \"8 (812) 555-00-00\" WHERE IDCH = 1"));
        }
        QCOMPARE(WholeDatabase(), before);
    }

    // OK pressed by a doubled Enter in the windows whose question before a write has «Да» for
    // its default: the second Enter leaves it up, unanswered. Once she has read it she Tabs to
    // «Нет» and presses Enter, and leaves the window without a write.
    // - Иванов's illness made to last till 18 March: «Внести изменения в журнал
    //   посещаемости?», which warns that his three «+» would be replaced. «Нет»: the illness is
    //   stored, his marks stay as they were.
    // - The child's card with a day of arrival after today: «… больше текущей даты. Все равно
    //   сохранить?». «Нет»: back in the card, left by «Отмена» and «Нет».
    // - A new child's card with the birth date the window proposed: «Дата рождения не введена:
    //   предложена дата …». «Нет»: back in the card, left by «Отмена» and «Нет».
    // - The stock's draft issue 2 confirmed: «… "Нет" - сохранить как черновик». «Нет»: it stays
    //   the draft it was, and an Enter just after opens nothing from the list behind.
    // - A workbook of three children imported with two rows selected: «Выделено строк: 2 из 3.
    //   Импортировать только выделенные строки?». «Нет»: back in the list of rows, left by
    //   «Отмена».
    void okQuestionTakesNoSecondEnter_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("illness record") << "illness";
        QTest::newRow("child's card, day of arrival after today") << "arrival";
        QTest::newRow("new child's card, birth date proposed") << "birth";
        QTest::newRow("stock document, approval") << "approval";
        QTest::newRow("import, two rows of three") << "import";
    }
    void okQuestionTakesNoSecondEnter() {
        QFETCH(QString, window);
        restore();
        QStringList before = WholeDatabase();
        RealWindows windows;
        Hand hand;
        QPointer<QDialog> w;
        QPointer<QMessageBox> question;
        hand.waitForWindow(&w);
        hand.act(QStringLiteral("fill in"), [&] {
            if (auto* e = qobject_cast<frmSD1*>(w.data())) {
                if (window == u"illness") {
                    Enter(*e, QStringLiteral("По"), QDate(2024, 3, 18));
                } else if (window == u"arrival") {
                    Enter(*e, QStringLiteral("Дата зачисления"), QDate::currentDate().addDays(7));
                } else {
                    Enter(*e, QStringLiteral("Фамилия"), QStringLiteral("Ромашкин"));
                    Enter(*e, QStringLiteral("Имя"), QStringLiteral("Лев"));
                    e->Cm1[size_t(e->FieldIndexByCaption(QStringLiteral("Пол")))]->setCurrentIndex(
                        0);
                }
                LeaveEveryField(*e);
            } else if (auto* d = qobject_cast<kv::stock::ui::frmPFSch*>(w.data())) {
                d->OKButton->setFocus(Qt::TabFocusReason);
            } else {
                // A click on the first row, and Ctrl and a click on the third, as her hand
                // selects.
                auto* rows = w->findChild<QTreeWidget*>(QStringLiteral("Спр"));
                for (int i : {0, 2}) {
                    const QRect r = rows->visualRect(rows->model()->index(i, 1));
                    QTest::mouseClick(w->windowHandle(), Qt::LeftButton,
                                      i ? Qt::ControlModifier : Qt::NoModifier,
                                      rows->viewport()->mapTo(w, r.center()), DoubleClickMs() + 1);
                }
                w->findChild<QPushButton*>(QStringLiteral("OKButton"))
                    ->setFocus(Qt::TabFocusReason);
            }
        });
        hand.keysTaken();
        const QString text =
            window == u"illness" ? QStringLiteral("Замененная отметка не сохраняется")
            : window == u"arrival" ? QStringLiteral("больше текущей даты. Все равно сохранить?")
            : window == u"birth" ? QStringLiteral("Дата рождения не введена: предложена дата")
            : window == u"approval" ? QStringLiteral("\"Нет\" - сохранить как черновик")
                                    : QStringLiteral("Выделено строк: 2 из 3.");
        hand.askedTwice(Qt::Key_Return, Qt::Key_Return, 30, text, &question);
        hand.answerByKeys(QStringLiteral("Нет"));
        if (window == u"approval") {
            // The document closes; an Enter just after reaches the list behind it, which opens
            // the document again: nothing is written.
            hand.keys(Qt::Key_Return, {100});
            hand.againFromList<kv::stock::ui::frmPFSch>(w);
        } else if (window == u"arrival" || window == u"birth") {
            hand.keysCome();
            hand.check(QStringLiteral("the card closed"), [&] { return w && w->isVisible(); });
            hand.leaveByMouse(
                [&]() -> QAbstractButton* {
                    auto* e = qobject_cast<frmSD1*>(w.data());
                    return e ? e->Cancel : nullptr;
                },
                QStringLiteral("Нет"));
        } else if (window == u"import") {
            hand.keysCome();
            hand.check(QStringLiteral("the rows closed"), [&] { return w && w->isVisible(); });
            hand.keysTaken();
            hand.act(QStringLiteral("Отмена"), [&] {
                auto* cancel = w->findChild<QPushButton*>(QStringLiteral("CancelButton"));
                kv::test::ClickOver(cancel, cancel->rect().center());
            });
        }
        if (window == u"illness") {
            App().HandOver([] {
                kv::core::OpenRequest request;
                request.registerCode = kv::core::RegIllnessRegister;
                request.recordId = 1;
                request.secondRecordId = 1;
                request.documentDate = QDate(2024, 3, 7);
                return request;
            }());
            kv::registers::editor::ui::OpenRecordEditor();
        } else if (window == u"approval") {
            QVERIFY(OpenFromList(
                "mnuExpense", 2, "keyEdit",
                std::pair{QDate(2024, 1, 1), std::max(QDate(2024, 12, 31), QDate::currentDate())}));
        } else {
            if (window == u"import")
                windows.files << kv::test::walk::ChildrenBook(
                    env_.path(QStringLiteral("three.xls")),
                    {"Лебедев Миша", "Орлов Ваня", "Соколова Маша"});
            QVERIFY(OpenFromList("mnuChild1", 1,
                                 window == u"import"  ? "keyImp"
                                 : window == u"birth" ? "keyAdd"
                                                      : "keyEdit"));
        }
        HAND_FINISHED(hand);
        if (window == u"illness") {
            // The illness till 18 March, and nothing else: his marks as they were.
            QCOMPARE(Rows(QStringLiteral("SELECT IDCH, date1, date2 FROM j_ill")),
                     QStringList{"1|2024-03-07|2024-03-18"});
            App().AppDb->Execute(QStringLiteral("UPDATE j_ill SET date2 = #03/11/2024#"));
        }
        QCOMPARE(WholeDatabase(), before);
    }

    // The vaccination card with a comment she typed, closed by its ×: «Были внесены изменения.
    // Сохранить и закрыть?» («Да» its default). An Enter she pressed 30 ms after the click
    // leaves it up, unanswered; read, she answers «Нет» by Tab and Enter: nothing is stored.
    void vaccinationCardQuestionTakesNoEarlyKey() {
        restore();
        const QStringList before = WholeDatabase();
        RealWindows windows;
        Hand hand;
        QPointer<kv::vaccination::card::ui::FrmSprav2> card;
        QPointer<QMessageBox> question;
        hand.waitForWindow(&card);
        hand.act(QStringLiteral("type"), [&] {
            QWidget* box = card->GetFieldControl(2);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            kv::test::TypeAsKeyboard(box, QStringLiteral("Вводится по календарю"));
        });
        hand.keysTaken();
        hand.click(QStringLiteral("×"), [&] { kv::test::CloseByItsButton(*card); });
        hand.waitForQuestion(QStringLiteral("Сохранить и закрыть?"), &question);
        hand.again(Qt::Key_Return, 30);
        hand.keysCome();
        hand.unanswered(&question);
        hand.read();
        hand.answerByKeys(QStringLiteral("Нет"));
        QVERIFY(OpenFromList("mnuPrivivki", 1, "keyEdit"));
        HAND_FINISHED(hand);
        QCOMPARE(WholeDatabase(), before);
    }

    // The toolkit's own question in the save dialog of «Сохранить базу данных как», over a file
    // that is there: the name confirmed by a doubled Enter, the second leaves the question up,
    // unanswered. Read, her Enter answers it (its default, «Нет»: back in the dialog), and an
    // Enter 100 ms later reaches the dialog, which holds it and says so: the name is not
    // confirmed again. Esc leaves the dialog: the file, the database and the file in use are as
    // they were.
    void toolkitQuestionTakesNoSecondEnter() {
        restore();
        const QString other = env_.path(QStringLiteral("другая.mdb"));
        if (!QFileInfo::exists(other)) {
            QFile file(other);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("другая база");
        }
        const kv::test::FileState otherBefore = kv::test::StateOf(other);
        const QString inUse = App().AppDb->Path();
        const QStringList before = WholeDatabase();
        RealWindows windows;
        Hand hand;
        QPointer<QFileDialog> dialog;
        QPointer<QMessageBox> question;
        hand.waitForWindow(&dialog);
        hand.act(QStringLiteral("name"), [&] {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setFocus();
            name->selectAll();
            kv::test::TypeAsKeyboard(name, other);
        });
        hand.keysTaken();
        hand.askedTwice(Qt::Key_Return, Qt::Key_Return, 30, QFileInfo(other).fileName(), &question);
        hand.keys(Qt::Key_Return, {0});
        hand.keys(Qt::Key_Return, {100});
        hand.keysCome(200);
        hand.check(QStringLiteral("not answered, or asked again"), [&] {
            return !Box() && dialog && dialog->isVisible() && QToolTip::text().contains(kHeld);
        });
        hand.keysTaken();
        hand.keys(Qt::Key_Escape, {0});
        MainWindow()->item(QStringLiteral("mnuFileSaveAs"))->trigger();
        HAND_FINISHED(hand);
        QCOMPARE(kv::test::StateOf(other), otherBefore);
        QCOMPARE(App().AppDb->Path(), inUse);
        QCOMPARE(WholeDatabase(), before);
    }

    // The attendance grid's day filled from its toolbar, on the day of a cell she clicked:
    // «Заполнить выбранный день (19.03.2024) по умолчанию?». Her Enter or Space, once she has
    // read it, answers; the second press of a doubled key, 40 or 200 ms later, reaches the grid,
    // which holds it and says so: the marks stored are exactly the fill's, her cell as the fill
    // left it. With
    // «Пропуск по болезни» left on, the fill writes «+» there; in «Пришел», the «Б» she typed
    // there stays.
    void dayFillTakesNoSecondKey_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("gap");
        QTest::addColumn<QStringList>("marks");  // 19 March, child|status
        const QStringList fill{"1|1", "2|1", "3|1"};
        const QStringList hers{"1|1", "2|2", "3|1"};
        QTest::newRow("«Пропуск по болезни», Enter twice, 40 ms")
            << "prop_ill" << int(Qt::Key_Return) << 40 << fill;
        QTest::newRow("«Пропуск по болезни», Enter twice, 200 ms")
            << "prop_ill" << int(Qt::Key_Return) << 200 << fill;
        QTest::newRow("«Пропуск по болезни», Space twice, 40 ms")
            << "prop_ill" << int(Qt::Key_Space) << 40 << fill;
        QTest::newRow("«Пришел» over her «Б», Enter twice, 40 ms")
            << "prishel" << int(Qt::Key_Return) << 40 << hers;
        QTest::newRow("«Пришел» over her «Б», Space twice, 200 ms")
            << "prishel" << int(Qt::Key_Space) << 200 << hers;
    }
    void dayFillTakesNoSecondKey() {
        QFETCH(QString, mode);
        QFETCH(int, key);
        QFETCH(int, gap);
        QFETCH(QStringList, marks);
        const QString day19 = QStringLiteral(
            "SELECT IDCH, status FROM j_attend WHERE jdate = #03/19/2024# ORDER BY "
            "IDCH");
        // The fill answered by a click, as she answers it with the mouse: what it stores.
        QStringList filled;
        for (bool keys : {false, true}) {
            restore();
            auto* grid = OpenByMenu<frmHPos>("mnuPlan");
            QVERIFY(grid);
            ShowMonth2024(grid, 3);
            const int row = RowOf(grid, QStringLiteral("Петрова Оля"));
            QVERIFY(row > 0);
            const QPoint cell = CellPoint(grid, row, grid->Grid().DayColumn(19));
            const auto press = [grid](const char* button) {
                QWidget* w =
                    grid->Toolbar1()->widgetForAction(grid->Button(QString::fromLatin1(button)));
                kv::test::ClickOver(w, w->rect().center());
            };
            if (mode == u"prishel") {
                // Her «Б» typed by hand.
                kv::messages::ScriptedAnswerer quiet;
                press("prop_ill");
                ClickAt(cell);
                QTest::keyClick(grid->HF1(), Qt::Key_Return);
                Settle();
                QCOMPARE(quiet.messages().size(), 0);
                QCOMPARE(Rows(day19), QStringList{"2|2"});
            }
            press(mode.toLatin1().constData());
            ClickAt(cell);
            RealWindows windows;
            Hand hand;
            QPointer<QMessageBox> question;
            hand.act(QStringLiteral("fill"), [&] { press("keyFiltr"); });
            hand.waitForQuestion(
                QStringLiteral("Заполнить выбранный день (19.03.2024) по умолчанию?"), &question);
            if (!keys) {
                hand.read();
                hand.act(QStringLiteral("ОК"), [&] {
                    QAbstractButton* ok = question->button(QMessageBox::Ok);
                    kv::test::ClickOver(ok, ok->rect().center());
                });
            } else {
                hand.read();
                hand.keys(Qt::Key(key), {0, gap});
                hand.keysCome(100);
                hand.check(QStringLiteral("not answered, asked again, or not held"),
                           [] { return !Box() && MainWindow()->StatusText().contains(kGridHeld); });
            }
            HAND_FINISHED(hand);
            if (!keys) {
                QCOMPARE(Rows(day19), marks);
                filled = WholeDatabase();
            }
        }
        QCOMPARE(WholeDatabase(), filled);
    }

    // A shortcut of the frame just after a question closed: the day fill's question read and
    // answered by Esc, her Ctrl+F4 100 ms later reaches the frame in front and closes the grid,
    // which writes nothing; no day is filled, nothing is asked again.
    void shortcutJustAfterAQuestionReachesTheFrame() {
        restore();
        const QStringList before = WholeDatabase();
        auto* grid = OpenByMenu<frmHPos>("mnuPlan");
        QVERIFY(grid);
        ShowMonth2024(grid, 3);
        ClickAt(CellPoint(grid, RowOf(grid, QStringLiteral("Петрова Оля")),
                          grid->Grid().DayColumn(19)));
        QPointer<QMdiSubWindow> sub = SubOf(grid);
        RealWindows windows;
        Hand hand;
        QPointer<QMessageBox> question;
        hand.act(QStringLiteral("fill"), [&] {
            QWidget* w =
                grid->Toolbar1()->widgetForAction(grid->Button(QStringLiteral("keyFiltr")));
            kv::test::ClickOver(w, w->rect().center());
        });
        hand.waitForQuestion(QStringLiteral("по умолчанию?"), &question);
        hand.read();
        hand.keys(Qt::Key_Escape, {0});
        hand.keys(Qt::Key_F4, {100}, Qt::ControlModifier);
        hand.keysCome(100);
        hand.check(QStringLiteral("Ctrl+F4 not taken, or asked again"),
                   [&] { return sub.isNull() && !Box(); });
        HAND_FINISHED(hand);
        QCOMPARE(WholeDatabase(), before);
    }
};

QTEST_MAIN(TestQuestionKeys)
#include "test_question_keys.moc"
