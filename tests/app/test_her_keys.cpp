// Her keys are hers: a practised hand's stream of keys through the program's windows, the keys
// 0, 100, 200, 300 and 450 ms apart, each sent from the event loop as the platform sends it to
// the window in focus, stamped with its time. Whatever window is in front when a key comes takes
// it: what she typed lands whole on the record she meant, or nothing is stored and she is told.
// The windows and boxes are the real, modal ones; what is stored is read back by SQL.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QtTest>
#include <functional>

#include "database/file_commands.h"
#include "december_grids.h"
#include "hand_answers.h"
#include "registers/editor/ui/move_date_dialog.h"
#include "walk_support.h"

using kv::registers::ListPart;
using kv::registers::ui::frmSprav;
using kv::test::WholeDatabase;

namespace {

// December's grids (december_grids.h), with a second group to move a child to, «Ветряная оспа»
// («ВО») beside ОРВИ, Волков Лев's account number, three batches of «Вакцина коревая» of 10, 20
// and 30 on the stock, and Андреева Мария's measles shot of 02.12.2024, done from the first.
const char* const kFixture[] = {
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (2, 2, \"Ромашка\", 1)",
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 2, #01/01/2020#)",
    ("INSERT INTO ill (IDI, IDTI, iname, siname, status) VALUES (901, 4, \"Ветряная оспа\", "
     "\"ВО\", 0)"),
    "UPDATE child SET Number_lc = \"1086\" WHERE IDCH = 2",
    "INSERT INTO meds (IDM, mname, status) VALUES (901, \"Вакцина коревая\", 2)",
    "INSERT INTO MED_PRIV (idpr, idm) VALUES (8, 901)",
    ("INSERT INTO storage (id, IDM, quantity, quantity1, cost, status, seria, rddate, "
     "date_realization) VALUES (901, 901, 10, 10, 1, -1, \"К1\", #12/01/2024#, #01/01/2030#)"),
    ("INSERT INTO storage (id, IDM, quantity, quantity1, cost, status, seria, rddate, "
     "date_realization) VALUES (902, 901, 20, 20, 1, -1, \"К2\", #12/01/2024#, #01/01/2030#)"),
    ("INSERT INTO storage (id, IDM, quantity, quantity1, cost, status, seria, rddate, "
     "date_realization) VALUES (903, 901, 30, 30, 1, -1, \"К3\", #12/01/2024#, #01/01/2030#)"),
    ("INSERT INTO j_priviv (IDJPR, IDCH, IDPR, jpdate1, jpdate2, DONE, P_DOZA, IDM, id_storage, "
     "VAC, isPlan) VALUES (900, 1, 8, #12/02/2024#, #12/02/2024#, -1, 1, 901, 901, 0, 0)"),
};

// The gaps between her keys, in ms.
const int kGaps[] = {0, 100, 200, 300, 450};

// Message boxes and windows shown for real, modal, as the program shows them.
class RealWindows : public kv::messages::Handler {
  public:
    RealWindows() : previous_(kv::messages::SetHandler(this)) {}
    ~RealWindows() override { kv::messages::SetHandler(previous_); }
    RealWindows(const RealWindows&) = delete;
    RealWindows& operator=(const RealWindows&) = delete;

    kv::messages::Answer message(const kv::messages::Message& m) override {
        return kv::test::OnRealWindows([&](Handler& real) { return real.message(m); });
    }
    QString fileDialog(kv::messages::FileRequest& r) override {
        return kv::test::OnRealWindows([&](Handler& real) { return real.fileDialog(r); });
    }
    int dialog(QDialog& d) override {
        return kv::test::OnRealWindows([&](Handler& real) { return real.dialog(d); });
    }

  private:
    Handler* previous_;
};

template <typename W>
W* Front() {
    auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
    return w && w->isVisible() ? w : nullptr;
}

QMessageBox* Question(const QString& text = {}) {
    auto* box = Front<QMessageBox>();
    return box && box->text().contains(text) ? box : nullptr;
}

// What a box shows: a text, a list's entry, a date.
QString Shown(const QWidget* box) {
    if (auto* c = qobject_cast<const QComboBox*>(box)) return c->currentText();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(box)) return s->text();
    if (auto* e = qobject_cast<const QLineEdit*>(box)) return e->text();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(box)) return p->toPlainText();
    return {};
}

// The field of `card` in her focus, by index and what it shows.
QString FocusedField(frmSD1& card) {
    const QWidget* focus = QApplication::focusWidget();
    for (int i = 0; i < int(card.Fields.size()); ++i)
        if (QWidget* c = card.GetFieldControl(i);
            c && focus && (c == focus || c->isAncestorOf(focus)))
            return QStringLiteral("%1 «%2»").arg(i).arg(Shown(c));
    return focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("-");
}

// Her hand: steps taken in turn from the event loop, whatever window's loop runs then. A key
// step comes her gap after the step before it; a pause waits until what is in front takes her
// keys (she reads it) and what she waits for is there. Her keys keep her own rhythm from the last
// window that came or went before her eyes: a key she presses while the program is busy with her
// key before (a grid filled after a question went) is stamped with her time, not with the time
// the program takes it, as the platform stamps it, so that a slow machine neither stretches nor
// shrinks her gaps to what she sees.
// An act that opens a window runs on in its loop while the next steps go on there. A step not ready
// in eight seconds fails the case; at the end every window still up is closed.
class Hand : public QObject {
  public:
    explicit Hand(int gap) : gap_(gap) {
        clock_.start();
        poll_.setTimerType(Qt::PreciseTimer);
        connect(&poll_, &QTimer::timeout, this, [this] { poll(); });
        poll_.start(1);
        qApp->installEventFilter(this);
        // She has been looking at the window she starts in.
        pause();
    }

    QStringList problems;
    QStringList boxes;  // the texts of the message boxes that came up, in turn

    // A key pressed and released her gap after her step before, to the window in focus.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
        keyAfter(gap_, key, modifiers, text);
    }
    // The same `gap` ms after her step before.
    void keyAfter(int gap, Qt::Key key, Qt::KeyboardModifiers modifiers = {},
                  const QString& text = {}) {
        step(
            gap, {},
            [=] {
                const QString sent = text.isNull() ? kv::test::KeyText(key, modifiers) : text;
                // How long ago she pressed it: a key that opens a window sends its release once the
                // window has closed, as long after its press as it is sent.
                const qint64 late = clock_.elapsed() - due_;
                const auto send = [late](QEvent::Type type, Qt::Key k, Qt::KeyboardModifiers m,
                                         const QString& t = {}) {
                    kv::test::KeyStamped(kv::test::FocusWindow(), type, k, m, t, late);
                };
                // A keyboard sends Shift as a key of its own, pressed before and let go after.
                const bool shift = modifiers & Qt::ShiftModifier;
                if (shift) send(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
                for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                    send(type, key, modifiers, sent);
                if (shift) send(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
            },
            true);
    }
    // Each character of `text` as a key of its own ('\t' Tab), her gap apart.
    void type(const QString& text) {
        for (const QChar c : text) {
            if (c == u'\t') {
                key(Qt::Key_Tab);
                continue;
            }
            const Qt::Key k = c.isLetter() ? Qt::Key(c.toUpper().unicode()) : Qt::Key(c.unicode());
            const bool shifted = c.isUpper() || QStringView(u"~!@#$%^&*()_+{}|:\"<>?").contains(c);
            key(k, shifted ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
        }
    }
    // She reads what is in front, until `until` holds too, before her next key.
    void pause(std::function<bool()> until = [] { return true; }) {
        step(0, [until] { return kv::keys::QuietForMs() == 0 && until(); }, {});
        // A hand's pause is never to the millisecond: the platform's stamps and the program's
        // clock may differ by one.
        step(20, {}, {});
    }
    // Something done as the step comes (a box read, a window readied), not a key of hers.
    void act(std::function<void()> act) { step(0, {}, std::move(act)); }
    // Something done `gap` ms after the step before.
    void step(int gap, std::function<bool()> ready, std::function<void()> act, bool key = false) {
        steps_.append({gap, std::move(ready), std::move(act), key});
    }
    // Waits until every step has been taken and every window closed.
    bool finish() {
        step(300, {}, [this] { closing_ = true; });
        (void)QTest::qWaitFor([this] { return steps_.isEmpty() && !closing_ && !acting_; }, 30000);
        if (!steps_.isEmpty()) problems << QStringLiteral("left at step %1").arg(done_);
        return problems.isEmpty();
    }

  protected:
    // When a window comes or goes before her eyes: her rhythm goes on from there.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Hide) {
            if (auto* w = qobject_cast<QWidget*>(watched);
                w && w->isWindow() && w->windowType() != Qt::ToolTip)
                sightAt_ = clock_.elapsed();
        } else if (type == QEvent::Expose && watched->isWindowType()) {
            sightAt_ = clock_.elapsed();
        }
        return false;
    }

  private:
    struct Step {
        int gap;
        std::function<bool()> ready;
        std::function<void()> act;
        bool key;  // a key of hers: the next step's gap counts from when she pressed it
    };

    // The window in front, as she sees it.
    static QString FrontWindow() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return QStringLiteral("none");
        if (auto* box = qobject_cast<QMessageBox*>(w)) return box->text();
        QWidget* focus = QApplication::focusWidget();
        return QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(", focus ") +
               (focus ? QString::fromLatin1(focus->metaObject()->className()) + u' ' + Shown(focus)
                      : QStringLiteral("none"));
    }

    void poll() {
        if (QMessageBox* box = Front<QMessageBox>(); box && box != lastBox_) {
            lastBox_ = box;
            boxes << box->text();
        }
        if (closing_) {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->done(QDialog::Rejected);
            else if (steps_.isEmpty())
                closing_ = false;
            return;
        }
        if (steps_.isEmpty()) return;
        const qint64 now = clock_.elapsed();
        const qint64 due =
            (steps_.first().key ? std::max(last_, sightAt_) : last_) + steps_.first().gap;
        if (now < due) return;
        if (steps_.first().ready && !steps_.first().ready()) {
            if (now - last_ > 8000) {
                problems
                    << QStringLiteral("stuck at step %1 under %2").arg(done_).arg(FrontWindow());
                steps_.clear();
                closing_ = true;
            }
            return;
        }
        const Step s = steps_.takeFirst();
        ++done_;
        // Her keys keep her own rhythm; she pauses and acts as she sees the program.
        last_ = s.key ? due : now;
        // An act may open a window and wait in it: the steps after it go on in its loop.
        if (s.act)
            QTimer::singleShot(0, this, [this, act = s.act, due] {
                due_ = due;
                ++acting_;
                act();
                --acting_;
            });
    }

    const int gap_;
    QList<Step> steps_;
    QTimer poll_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 due_ = 0;      // when the key being sent was pressed
    qint64 sightAt_ = 0;  // when a window last came or went
    int done_ = 0;
    int acting_ = 0;
    bool closing_ = false;
    QPointer<QMessageBox> lastBox_;
};

// Every step of `hand` taken; the boxes that came up are told on a failure.
#define HAND_FINISHED(hand) \
    QVERIFY2((hand).finish(), qPrintable(((hand).problems + (hand).boxes).join(u'\n')))

}  // namespace

class TestHerKeys : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    kv::test::KeptDatabase fixture_;

    void restore() {
        QVERIFY(fixture_.restore());
        QApplication::setActiveWindow(MainWindow());
    }

    // «Дети» open on `child`'s row, the list in her focus.
    static frmSprav* ChildrenList(qint32 child) {
        auto* list = OpenByMenu<frmSprav>("mnuChild1");
        if (!list) return nullptr;
        list->FinishFill();
        // Березка, whatever group the list showed last.
        list->Cm1(0)->setCurrentIndex(list->Cm1(0)->findData(1));
        list->FinishFill();
        if (!list->SelectRowByKey(ListPart::Upper, child)) return nullptr;
        QApplication::setActiveWindow(MainWindow());
        list->Спр()->setFocus();
        return list;
    }

    // «Остатки на складе» open on «Вакцина коревая», the lower list on `batch`'s row and in her
    // focus.
    static frmSprav* BatchList(qint32 batch) {
        frmSprav* list = OpenRegisterList(kv::core::RegStock);
        if (!list) return nullptr;
        list->FinishFill();
        if (!list->SelectRowByKey(ListPart::Upper, 901)) return nullptr;
        list->FinishFill();
        if (!list->SelectRowByKey(ListPart::Lower, batch)) return nullptr;
        QApplication::setActiveWindow(MainWindow());
        list->Спр2()->setFocus();
        return list;
    }

    // A month grid of December 2024 with the cell of the row of `key` and `day` current, the
    // grid in her focus.
    static frmHPos* GridOn(kv::core::RegisterCode code, qint32 key, int day) {
        frmHPos* grid = OpenGrid(code, 12);
        if (!grid) return nullptr;
        int r = -1;
        const auto& keys = grid->Grid().rowKeys;
        for (size_t i = 1; i < keys.size() && r < 0; ++i)
            if (keys[i] == key) r = int(i);
        if (r < 0) return nullptr;
        QApplication::setActiveWindow(MainWindow());
        grid->HF1()->setFocus();
        grid->HF1()->setCurrentCell(r, grid->Grid().DayColumn(day));
        return grid;
    }

  private slots:
    void initTestCase() {
        QVERIFY(StartProgram(env_, QStringLiteral("her_keys.mdb"), kDecemberGrids));
        kv::test::ExecuteAll(*App().AppDb, kFixture);
        MainWindow()->show();
        QVERIFY(QTest::qWaitForWindowExposed(MainWindow()));
        QVERIFY(fixture_.keep());
    }

    // Card after card from a paper list or a month grid: Enter opens the record's card, her value
    // typed at once, Ctrl+Enter; the key to the next record, Enter and the next value, Ctrl+Enter.
    // «Дети» with Down, a phone after Tab to «Телефоны»; the fridge grid with Right to the next
    // day (each day's card has the same title), a reading; the staff hygiene grid with Right to
    // the next day or Down to the next person, a mark; the batches of «Остатки на складе» with
    // Down, a quantity. Each value lands whole on the record she meant. Where her Ctrl+Enter comes
    // as the card shows, or her Enter in a grid as it comes back from a card, it is held, says
    // so, and the rest of her stream with it: nothing of it is stored.
    void cardAfterCard_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("next");            // the key to the next record
        QTest::addColumn<QStringList>("values");  // typed into each card
        QTest::addColumn<QStringList>("shown");   // the box in her focus after each value
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("rows");   // stored when her keys land
        QTest::addColumn<QStringList>("alone");  // stored when only her first value lands
        // What lands: "all"; "none" (her first Ctrl+Enter held as the card shows); "first" (the
        // second value too, or her Enter in the grid, just back, held); "any" where her first
        // Ctrl+Enter comes about as long after the card showed as a card holds it.
        QTest::addColumn<QString>("lands");
        const QString phones =
            QStringLiteral("SELECT IDCH, pfone FROM child WHERE pfone IS NOT NULL ORDER BY IDCH");
        const QString readings =
            QStringLiteral("SELECT IDFRG, jdate, t FROM J_TEMP_REJ ORDER BY IDFRG, jdate");
        const QString marks = QStringLiteral(
            "SELECT IDP, Day(jdate), IDZNACH FROM J_ZDOR_SOTRUD ORDER BY IDP, jdate");
        const QString batches =
            QStringLiteral("SELECT id, quantity FROM storage WHERE IDM = 901 ORDER BY id");
        const QStringList sick{"б/л", "зд."};
        const QStringList sickShown{"2 «б/л(Больничный лист)»", "2 «зд.(Здоров)»"};
        const QStringList sickAlone{"1|5|1", "1|16|5", "2|5|1", "3|5|1"};
        for (int gap : kGaps) {
            // A value of a few keys and her Ctrl+Enter come within a card's interval after it
            // showed, at 100 ms about its end; her Enter in a grid within a card's interval after
            // her Ctrl+Enter closed it below 450 ms.
            const QString list = gap == 0 ? "none" : gap == 100 ? "any" : "all";
            const QString grid = gap < 200 ? list : gap < 450 ? "first" : "all";
            QTest::addRow("«Дети», %d ms", gap)
                << "children" << gap << int(Qt::Key_Down)
                << QStringList{"\t\t\t\t\t555-11-11", "\t\t\t\t\t555-22"}
                << QStringList{"6 «555-11-11»", "6 «555-22»"} << phones
                << QStringList{"1|555-11-11", "2|555-22"} << QStringList{"1|555-11-11"}
                << (gap ? "all" : "none");
            QTest::addRow("fridge, the next day, %d ms", gap)
                << "fridge" << gap << int(Qt::Key_Right) << QStringList{"2,5", "3,5"}
                << QStringList{"3 «2,5»", "3 «3,5»"} << readings
                << QStringList{"1|2024-12-05|4", "1|2024-12-16|2,5", "1|2024-12-17|3,5",
                               "2|2024-12-05|4", "3|2024-12-05|4"}
                << QStringList{"1|2024-12-05|4", "1|2024-12-16|2,5", "2|2024-12-05|4",
                               "3|2024-12-05|4"}
                << grid;
            QTest::addRow("staff hygiene, the next day, %d ms", gap)
                << "hygiene" << gap << int(Qt::Key_Right) << sick << sickShown << marks
                << QStringList{"1|5|1", "1|16|5", "1|17|1", "2|5|1", "3|5|1"} << sickAlone << grid;
            QTest::addRow("staff hygiene, the next person, %d ms", gap)
                << "hygiene" << gap << int(Qt::Key_Down) << sick << sickShown << marks
                << QStringList{"1|5|1", "1|16|5", "2|5|1", "2|16|1", "3|5|1"} << sickAlone << grid;
            // «Количество» is the box after «Средство».
            QTest::addRow("stock batches, %d ms", gap)
                << "stock" << gap << int(Qt::Key_Down) << QStringList{"\t11", "\t21"}
                << QStringList{"1 «11»", "1 «21»"} << batches
                << QStringList{"901|11", "902|21", "903|30"}
                << QStringList{"901|11", "902|20", "903|30"} << list;
        }
    }
    void cardAfterCard() {
        QFETCH(QString, window);
        QFETCH(int, gap);
        QFETCH(int, next);
        QFETCH(QStringList, values);
        QFETCH(QStringList, shown);
        QFETCH(QString, stored);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, alone);
        QFETCH(QString, lands);
        restore();
        const QStringList before = Rows(stored);
        RealWindows windows;
        Hand hand(gap);
        if (window == u"children") {
            QVERIFY(ChildrenList(1));
        } else if (window == u"stock") {
            QVERIFY(BatchList(901));
        } else {
            QVERIFY(GridOn(
                window == u"fridge" ? kv::core::RegFridgeTemperature : kv::core::RegStaffHygiene, 1,
                16));
        }
        MainWindow()->SetStatusText(QString());
        // The box in her focus after each value; the word each card's keys left where she looks.
        QStringList typed, words(values.size());
        const QString notTaken = QStringLiteral("Клавиша не выполнена");
        for (int card = 0; card < values.size(); ++card) {
            hand.key(Qt::Key_Return);
            hand.act([&, card] {
                if (MainWindow()->StatusText().startsWith(notTaken))
                    words[card] = MainWindow()->StatusText();
            });
            hand.type(values[card]);
            hand.act([&] {
                if (frmSD1* box = Front<frmSD1>()) typed << FocusedField(*box);
            });
            hand.key(Qt::Key_Return, Qt::ControlModifier);
            hand.act([&, card] {
                if (QToolTip::isVisible() && words[card].isEmpty()) words[card] = QToolTip::text();
            });
            if (card == 0) hand.key(Qt::Key(next));
        }
        HAND_FINISHED(hand);
        const auto held = [&](int card) { return words[card].startsWith(notTaken); };
        if (lands == u"none") QVERIFY2(held(0), qPrintable(words.join(u'\n')));
        if (lands == u"first") QVERIFY2(!held(0), qPrintable(words.join(u'\n')));
        if (lands == u"all") QVERIFY2(!held(0) && !held(1), qPrintable(words.join(u'\n')));
        if (held(0)) {
            // The first card took her value, and told her why her Ctrl+Enter did nothing.
            QCOMPARE(Rows(stored), before);
            QCOMPARE(typed.value(0), shown.value(0));
        } else {
            QCOMPARE(Rows(stored), held(1) ? alone : rows);
            QVERIFY(!typed.isEmpty());
            QCOMPARE(typed, shown.mid(0, typed.size()));
        }
        QCOMPARE(hand.boxes, QStringList());
    }

    // A new record's card typed into at once after the key that opened it (and a stored one's
    // over the value it shows): every key lands, in order, in the box the card gives her, and a
    // Tab takes her to the next box. «Дети», Insert and ten letters; a new illness, «во» (the
    // short name of «Ветряная оспа») and Tab; a freezer's reading «-18»; a fridge's reading of
    // 4 opened, her «7» over it; a storeroom's reading from its proposed time, Tab, 21, Tab, 19,
    // Tab, 60. What a card shows is read, what Ctrl+Enter after her pause stores, by SQL.
    void newCardTypedAtOnce_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("gap");
        QTest::addColumn<QString>("field");  // the box read after her keys
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");  // SQL of what is stored after Ctrl+Enter
        QTest::addColumn<QStringList>("rows");
        const QString nothing = QStringLiteral("SELECT count(*) FROM child");
        for (int gap : kGaps) {
            QTest::addRow("«Дети», %d ms", gap) << "children" << gap << "Фамилия"
                                                << "Абвгдежзий" << nothing << QStringList{"7"};
            QTest::addRow("illness, %d ms", gap)
                << "illness" << gap << "Заболевание"
                << "Ветряная оспа"
                << "SELECT count(*) FROM j_ill" << QStringList{"1"};
            QTest::addRow("freezer, %d ms", gap)
                << "freezer" << gap << "Температура"
                << "-18"
                << "SELECT jdate, t FROM J_TEMP_REJ WHERE IDFRG = 1 ORDER BY jdate"
                << QStringList{"2024-12-05|4", "2024-12-16|-18"};
            QTest::addRow("fridge over 4, %d ms", gap)
                << "fridge" << gap << "Температура"
                << "7"
                << "SELECT jdate, t FROM J_TEMP_REJ WHERE IDFRG = 1 ORDER BY jdate"
                << QStringList{"2024-12-05|7"};
            QTest::addRow("storeroom, %d ms", gap)
                << "storeroom" << gap << "Влажность воздуха, %"
                << "60"
                << "SELECT jdate, time, tempS, temp, vlj FROM J_TEMP_VL_R WHERE IDR = 2 "
                   "ORDER BY jdate"
                << QStringList{"2024-12-05|-|-|18|60", "2024-12-16|08:00:00|21|19|60"};
        }
    }
    void newCardTypedAtOnce() {
        QFETCH(QString, window);
        QFETCH(int, gap);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QFETCH(QStringList, rows);
        restore();
        RealWindows windows;
        Hand hand(gap);
        if (window == u"children") {
            QVERIFY(ChildrenList(1));
            hand.key(Qt::Key_Insert);
            hand.type(QStringLiteral("Абвгдежзий"));
        } else {
            const auto code = window == u"illness"     ? kv::core::RegIllnessRegister
                              : window == u"storeroom" ? kv::core::RegStoreroomClimate
                                                       : kv::core::RegFridgeTemperature;
            QVERIFY(GridOn(code, window == u"storeroom" ? 2 : 1, window == u"fridge" ? 5 : 16));
            hand.key(Qt::Key_Return);
            hand.type(window == u"illness"     ? QStringLiteral("во\t")
                      : window == u"storeroom" ? QStringLiteral("\t21\t19\t60")
                      : window == u"fridge"    ? QStringLiteral("7")
                                               : QStringLiteral("-18"));
        }
        QString read = QStringLiteral("no card");
        hand.act([&] {
            if (frmSD1* card = Front<frmSD1>())
                read = Shown(card->GetFieldControl(card->FieldIndexByCaption(field)));
        });
        // The new child and the illness are left unsaved: they lack what she would type next.
        if (window != u"children" && window != u"illness") {
            hand.pause();
            hand.key(Qt::Key_Return, Qt::ControlModifier);
            hand.pause([] { return !QApplication::activeModalWidget(); });
        }
        HAND_FINISHED(hand);
        QCOMPARE(read, shown);
        QCOMPARE(Rows(stored), rows);
        QCOMPARE(hand.boxes, QStringList());
    }

    // Her correction typed at once after she answered a message by Enter: the box the message
    // sends her back to has its text selected, and what she types replaces it whole. A new
    // child's proposed birth date, «Нет», «15.03.2021»; «Имя» emptied and refused, «Анна»; an
    // account number another child has, «1299».
    void correctionAfterMessage_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("gap");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("rows");
        for (int gap : kGaps) {
            QTest::addRow("birth date proposed, %d ms", gap)
                << "birth" << gap << "SELECT date_ofbirth FROM child WHERE fam = \"Ромашкин\""
                << QStringList{"2021-03-15"};
            QTest::addRow("«Имя» required, %d ms", gap)
                << "name" << gap << "SELECT name_sh FROM child WHERE IDCH = 1"
                << QStringList{"Анна"};
            QTest::addRow("«Номер л/с» another child's, %d ms", gap)
                << "account" << gap << "SELECT Number_lc FROM child WHERE IDCH = 1"
                << QStringList{"1299"};
        }
    }
    void correctionAfterMessage() {
        QFETCH(QString, window);
        QFETCH(int, gap);
        QFETCH(QString, stored);
        QFETCH(QStringList, rows);
        restore();
        RealWindows windows;
        Hand hand(gap);
        QVERIFY(ChildrenList(1));
        QString message, correction;
        if (window == u"birth") {
            hand.key(Qt::Key_Insert);
            // «Пол» as her name proposes it.
            hand.type(QStringLiteral("Ромашкин\tЛев\t\t\t\t\t"));
            message = QStringLiteral("Дата рождения не введена");
            correction = QStringLiteral("15.03.2021");
        } else if (window == u"name") {
            hand.key(Qt::Key_Return);
            hand.type(QStringLiteral("\t"));
            hand.key(Qt::Key_Delete);
            message = QStringLiteral("Необходимо обязательно заполнить поле \"Имя\"");
            correction = QStringLiteral("Анна");
        } else {
            hand.key(Qt::Key_Return);
            // Her click in the box.
            hand.act([] {
                if (frmSD1* card = Front<frmSD1>())
                    card->GetFieldControl(card->FieldIndexByCaption(QStringLiteral("Номер л/с")))
                        ->setFocus(Qt::MouseFocusReason);
            });
            hand.type(QStringLiteral("1086"));
            message = QStringLiteral("Номер л/с");
            correction = QStringLiteral("1299");
        }
        hand.pause();
        hand.key(Qt::Key_Return, Qt::ControlModifier);
        hand.pause([&] { return Question(message) != nullptr; });
        hand.key(Qt::Key_Return);
        hand.type(correction);
        hand.pause();
        hand.key(Qt::Key_Return, Qt::ControlModifier);
        hand.pause([] { return !QApplication::activeModalWidget(); });
        HAND_FINISHED(hand);
        QCOMPARE(Rows(stored), rows);
        QCOMPARE(hand.boxes.size(), 1);
    }

    // The move of a child to another group: «Группа» changed in his card and Ctrl+Enter; the day
    // of the move typed at once as its window shows, then Enter once she has read it. The move
    // is stored on her day.
    void moveDayTypedAtOnce_data() {
        QTest::addColumn<int>("gap");
        for (int gap : kGaps)
            QTest::addRow("%d ms", gap) << gap;
    }
    void moveDayTypedAtOnce() {
        QFETCH(int, gap);
        restore();
        RealWindows windows;
        Hand hand(gap);
        QVERIFY(ChildrenList(1));
        hand.key(Qt::Key_Return);
        // Her choice of the group with the mouse.
        hand.act([] {
            if (frmSD1* card = Front<frmSD1>()) {
                auto* group = qobject_cast<QComboBox*>(
                    card->GetFieldControl(card->FieldIndexByCaption(QStringLiteral("Группа"))));
                group->setCurrentIndex(group->findText(QStringLiteral("Ромашка")));
            }
        });
        hand.pause();
        hand.key(Qt::Key_Return, Qt::ControlModifier);
        hand.type(QStringLiteral("15.12.2026"));
        QString shown;
        hand.act([&] {
            if (auto* d = Front<kv::registers::editor::ui::MoveDateDialog>())
                shown = Shown(d->Date);
        });
        hand.pause();
        hand.key(Qt::Key_Return);
        hand.pause([] { return !QApplication::activeModalWidget(); });
        HAND_FINISHED(hand);
        QCOMPARE(shown, QStringLiteral("15.12.2026"));
        QCOMPARE(Rows(QStringLiteral("SELECT IDG1, IDG2, jgcdate FROM J_GCHILD WHERE IDCH = 1 "
                                     "ORDER BY jgcdate")),
                 QStringList({"0|1|2023-09-01", "1|2|2026-12-15"}));
        QCOMPARE(hand.boxes, QStringList());
    }

    // A question that comes up while she types: her changed card dropped by Esc, and at once
    // Down and Enter to go on through «Дети». «Сохранить изменения?» comes up under her stream
    // and takes none of it: it stays up, nothing stored, until she has paused and answers «Нет».
    void questionUnderHerStream_data() {
        QTest::addColumn<int>("gap");
        for (int gap : {0, 100, 200, 250, 300, 450})
            QTest::addRow("%d ms", gap) << gap;
    }
    void questionUnderHerStream() {
        QFETCH(int, gap);
        restore();
        const QStringList before = WholeDatabase();
        RealWindows windows;
        Hand hand(gap);
        QVERIFY(ChildrenList(1));
        hand.key(Qt::Key_Return);
        hand.type(QStringLiteral("\t\t\t\t\t8 933"));
        hand.key(Qt::Key_Escape);
        hand.key(Qt::Key_Down);
        hand.key(Qt::Key_Return);
        const QString ask = QStringLiteral("Сохранить изменения?");
        bool up = false;
        hand.step(100, {}, [&] { up = Question(ask) != nullptr; });
        hand.pause();
        hand.act([] {
            if (QMessageBox* question = Question())
                for (QAbstractButton* b : question->buttons())
                    if (b->text() == u"Нет") kv::test::ClickOver(b, b->rect().center());
        });
        hand.pause([] { return !QApplication::activeModalWidget(); });
        HAND_FINISHED(hand);
        QVERIFY(up);
        QCOMPARE(WholeDatabase(), before);
        QCOMPARE(hand.boxes, QStringList{ask});
    }

    // After the attendance grid's day fill, answered «Да» by Enter once she has read it: Down to
    // the next child and Enter to mark him ill («Пропуск по болезни»). Down takes her to the next
    // child whenever it comes; an Enter that comes within a double-click's time after the question
    // went writes nothing and says so on the status line, a later one puts «Б» on the next child.
    void dayFillThenNextChild_data() {
        QTest::addColumn<int>("down");   // ms after her Enter answered the question
        QTest::addColumn<int>("enter");  // ms after her Down
        QTest::addColumn<bool>("lands");
        QTest::newRow("0 ms") << 0 << 0 << false;
        QTest::newRow("100 ms") << 100 << 100 << false;
        QTest::newRow("200 ms, 300 ms") << 200 << 300 << true;
        QTest::newRow("300 ms") << 300 << 300 << true;
        QTest::newRow("450 ms") << 450 << 450 << true;
    }
    void dayFillThenNextChild() {
        QFETCH(int, down);
        QFETCH(int, enter);
        QFETCH(bool, lands);
        restore();
        frmHPos* grid = OpenGrid(kv::core::RegAttendance, 12);
        QVERIFY(grid);
        const auto press = [grid](const char* button) {
            QWidget* w =
                grid->Toolbar1()->widgetForAction(grid->Button(QString::fromLatin1(button)));
            kv::test::ClickOver(w, w->rect().center());
        };
        press("prop_ill");
        ClickAt(CellPoint(grid, RowOf(grid, QStringLiteral("Андреева Мария")),
                          grid->Grid().DayColumn(16)));
        MainWindow()->SetStatusText(QString());
        RealWindows windows;
        Hand hand(0);
        hand.act([&] { press("keyFiltr"); });
        hand.pause([] { return Question(QStringLiteral("по умолчанию?")) != nullptr; });
        hand.key(Qt::Key_Return);
        hand.keyAfter(down, Qt::Key_Down);
        hand.keyAfter(enter, Qt::Key_Return);
        QString word;
        hand.step(100, {}, [&] { word = MainWindow()->StatusText(); });
        HAND_FINISHED(hand);
        const QStringList marks = Rows(QStringLiteral(
            "SELECT IDCH, status FROM j_attend WHERE jdate = #12/16/2024# ORDER BY IDCH"));
        // The fill's «+» for every child, and her «Б» on Волков Лев where her Enter came late
        // enough.
        QStringList filled;
        for (int child = 1; child <= 7; ++child)
            filled << QStringLiteral("%1|%2").arg(child).arg(lands && child == 2 ? 2 : 1);
        QCOMPARE(marks, filled);
        if (!lands)
            QVERIFY2(word.startsWith(QStringLiteral("Клавиша не выполнена")), qPrintable(word));
    }

    // The toolkit's file dialog, «Сохранить базу данных как» from the menu: the name typed at once
    // as it shows, then Enter. The copy is made under the name she typed whole and her work goes
    // on there. Where her Enter comes as the dialog shows, it is held and says so: the dialog
    // stays up with her whole name, and her Enter once she has read it saves under it.
    void fileNameTypedAtOnce_data() {
        QTest::addColumn<int>("gap");
        QTest::addColumn<bool>("held");
        for (int gap : kGaps)
            QTest::addRow("%d ms", gap) << gap << (gap == 0);
    }
    void fileNameTypedAtOnce() {
        QFETCH(int, gap);
        QFETCH(bool, held);
        restore();
        const QString original = App().DbPath;
        const QDir folder = QFileInfo(original).dir();
        const QStringList files = folder.entryList({QStringLiteral("*.mdb")}, QDir::Files);
        const QString copy = folder.filePath(QStringLiteral("копия.mdb"));
        const auto back = qScopeGuard([&] {
            if (App().DbPath != original) kv::database::SwitchDatabase(original);
            QFile::remove(copy);
        });
        RealWindows windows;
        Hand hand(gap);
        hand.act([] { MainWindow()->item(QStringLiteral("mnuFileSaveAs"))->trigger(); });
        hand.type(QStringLiteral("копия"));
        hand.key(Qt::Key_Return);
        QString word, name = QStringLiteral("no dialog");
        hand.act([&] {
            if (QToolTip::isVisible()) word = QToolTip::text();
            if (auto* dialog = Front<QFileDialog>())
                name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        });
        // She reads what is in front: the dialog still up, or the word that her work goes on in
        // the copy; Enter to it.
        hand.pause([] { return QApplication::activeModalWidget() != nullptr; });
        hand.key(Qt::Key_Return);
        // The word shown, or answered by her Enter.
        hand.pause([&hand] {
            return Question(QStringLiteral("Теперь вы работаете")) ||
                   (!QApplication::activeModalWidget() && !hand.boxes.isEmpty());
        });
        HAND_FINISHED(hand);
        if (held) {
            QCOMPARE(name, QStringLiteral("копия"));
            QVERIFY2(word.startsWith(QStringLiteral("Клавиша не выполнена")), qPrintable(word));
        } else {
            QCOMPARE(name, QStringLiteral("no dialog"));
        }
        QCOMPARE(QFileInfo(App().DbPath).absoluteFilePath(), QFileInfo(copy).absoluteFilePath());
        QCOMPARE(folder.entryList({QStringLiteral("*.mdb")}, QDir::Files),
                 QStringList(files) << QFileInfo(copy).fileName());
        // The word that her work goes on in the copy, named as she typed it.
        QCOMPARE(hand.boxes.size(), 1);
        QVERIFY2(hand.boxes.first().contains(u"копия.mdb"), qPrintable(hand.boxes.first()));
    }

    // The mouse: a double click on a list's row opens the card, and a third click, bounced or
    // impatient, comes where the card put a tick under her pointer: «Уволен» of a member of
    // «Сотрудники», «Выполнено» of a shot in «Прививочный журнал». It changes nothing: the tick
    // stays as stored, and her Ctrl+Enter once she has read the card stores the record as it was
    // (the shot done).
    void thirdClickOnACardTick_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("ticked");  // as stored
        for (int after : {80, 150, 250}) {
            QTest::addRow("«Уволен», %d ms", after) << "staff" << after << false;
            QTest::addRow("«Выполнено», %d ms", after) << "vaccination" << after << true;
        }
    }
    void thirdClickOnACardTick() {
        QFETCH(QString, window);
        QFETCH(int, after);
        QFETCH(bool, ticked);
        restore();
        const bool staff = window == u"staff";
        frmSprav* list = staff ? OpenByMenu<frmSprav>("mnuPersonal1")
                               : OpenRegisterList(kv::core::RegVaccinationRegister);
        QVERIFY(list);
        list->FinishFill();
        if (!staff) {
            // Березка's measles shots of 2024.
            list->SetFilterIndex(0, list->Cm1(0)->findData(1));
            list->FinishFill();
            list->SetFilterIndex(1, list->Cm1(1)->findData(8));
            list->SetPeriod(QDate(2024, 1, 1), QDate(2024, 12, 31), false, false);
            list->ref();
            list->FinishFill();
        }
        QVERIFY(list->SelectRowByKey(ListPart::Upper, staff ? 1 : 900));
        QTreeView* view = list->Спр();
        const QPoint row =
            InFrame(view->viewport(), view->visualRect(view->currentIndex()).center());
        const QStringList before = WholeDatabase();
        RealWindows windows;
        Hand hand(0);
        hand.act([row] {
            QApplication::setActiveWindow(MainWindow());
            QTest::mouseDClick(MainWindow()->windowHandle(), Qt::LeftButton, {}, row);
        });
        const auto tick = [staff] {
            frmSD1* card = Front<frmSD1>();
            return card ? qobject_cast<QCheckBox*>(card->GetFieldControl(card->FieldIndexByCaption(
                              staff ? QStringLiteral("Уволен") : QStringLiteral("Выполнено"))))
                        : nullptr;
        };
        hand.step(after, {}, [tick] {
            if (QCheckBox* box = tick()) {
                // On its square.
                QStyleOptionButton square;
                square.initFrom(box);
                const QPoint at = box->style()
                                      ->subElementRect(QStyle::SE_CheckBoxIndicator, &square, box)
                                      .center();
                QTest::mouseClick(box->window()->windowHandle(), Qt::LeftButton, {},
                                  box->mapTo(box->window(), at));
            }
        });
        QString shown = QStringLiteral("no card");
        hand.step(50, {}, [&] {
            if (QCheckBox* box = tick()) shown = box->isChecked() ? "ticked" : "unticked";
        });
        hand.pause();
        hand.key(Qt::Key_Return, Qt::ControlModifier);
        hand.pause([] { return !QApplication::activeModalWidget(); });
        HAND_FINISHED(hand);
        QCOMPARE(shown, QString::fromLatin1(ticked ? "ticked" : "unticked"));
        QCOMPARE(WholeDatabase(), before);
    }
};

QTEST_MAIN(TestHerKeys)
#include "test_her_keys.moc"
