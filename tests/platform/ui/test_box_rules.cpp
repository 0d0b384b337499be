// The mouse and the boxes, for every kind of box a window has: the wheel and a middle click
// change nothing in a box she has not entered (by a click, Tab or Shift+Tab), and the window
// under it scrolls; Enter in an open drop-down list picks and does nothing else. The middle
// click's paste runs only where the platform has a selection to paste: that part runs the test
// program again under a virtual X display.

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>
#include <map>

#include "platform/ui/box_rules.h"
#include "testsupport.h"

namespace {

// A window as the program's are: a column of boxes in a frame that scrolls, and OK as the
// default button that holds the focus at opening.
struct Form {
    QDialog dialog;
    QScrollArea* area = nullptr;
    QPushButton* ok = nullptr;
    std::map<QString, QWidget*> boxes;

    Form() {
        auto* inner = new QWidget;
        auto* column = new QVBoxLayout(inner);
        const auto add = [&](const char* name, QWidget* box) {
            boxes[QString::fromLatin1(name)] = box;
            column->addWidget(box);
        };
        auto* typed = new QComboBox;
        typed->setEditable(true);
        typed->addItems(
            {QStringLiteral("Аленький"), QStringLiteral("Березка"), QStringLiteral("Ягодка")});
        typed->setCurrentIndex(1);
        add("typed list", typed);
        auto* list = new QComboBox;
        list->addItems({QStringLiteral("Воспитатель"), QStringLiteral("Заведующая"),
                        QStringLiteral("Медсестра")});
        list->setCurrentIndex(1);
        add("list", list);
        auto* whole = new QSpinBox;
        whole->setValue(5);
        add("spin", whole);
        auto* dose = new QDoubleSpinBox;
        dose->setValue(0.1);
        add("number", dose);
        add("date", new QDateEdit(QDate(1999, 10, 15)));
        add("time", new QTimeEdit(QTime(8, 30)));
        add("date and time", new QDateTimeEdit(QDateTime(QDate(2026, 12, 15), QTime(9, 0))));
        add("line", new QLineEdit(QStringLiteral("ул. Мира, 1")));
        add("memo", new QPlainTextEdit(QStringLiteral("кашель")));
        add("rich memo", new QTextEdit(QStringLiteral("сыпь")));
        auto* limited = new kv::boxes::LimitedText(50);
        limited->setPlainText(QStringLiteral("8-900-000-00-00"));
        add("limited memo", limited);
        auto* table = new QTableWidget(1, 1);
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Березка")));
        table->setMinimumHeight(80);
        add("cell", table);
        for (int i = 0; i < 30; ++i)
            column->addWidget(new QLineEdit(QString::number(i)));
        area = new QScrollArea;
        area->setWidget(inner);
        area->setWidgetResizable(true);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
        ok = buttons->button(QDialogButtonBox::Ok);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(area);
        layout->addWidget(buttons);
        dialog.resize(400, 300);
    }

    bool show() {
        // Under an X display without a window manager the window asks for the keyboard once
        // it is on the screen.
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog)) return false;
        dialog.activateWindow();
        if (!kv::test::ShowActive(dialog, false)) return false;
        ok->setFocus(Qt::OtherFocusReason);
        return ok->hasFocus();
    }
    // Brings the box into view, as she would scroll to it, and the frame to its top.
    QWidget* box(const QString& kind) {
        QWidget* b = boxes.at(kind);
        area->ensureWidgetVisible(b);
        return b;
    }
};

// What the box shows: its value as text.
QString Shown(QWidget* box) {
    if (auto* t = qobject_cast<QTableWidget*>(box)) {
        // The cell's editor while it is open.
        if (auto* editor = t->findChild<QLineEdit*>()) return editor->text();
        return t->item(0, 0)->text();
    }
    if (auto* c = qobject_cast<QComboBox*>(box)) return c->currentText();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(box)) return s->text();
    if (auto* e = qobject_cast<QLineEdit*>(box)) return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(box)) return p->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(box)) return t->toPlainText();
    return {};
}

// Where she clicks into a box: its text, at the start.
QWidget* ClickTarget(QWidget* box) {
    if (auto* c = qobject_cast<QComboBox*>(box); c && c->lineEdit()) return c->lineEdit();
    if (auto* p = qobject_cast<QPlainTextEdit*>(box)) return p->viewport();
    if (auto* t = qobject_cast<QTextEdit*>(box)) return t->viewport();
    if (auto* e = box->findChild<QLineEdit*>()) return e;
    return box;
}

// A text with its line breaks and tabs in sight, for a row's name.
QString Visible(QString text) {
    return text.replace(u'\n', u'⏎').replace(u'\r', u'␍').replace(u'\t', u'⇥');
}

bool FocusIn(QWidget* box) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == box || box->isAncestorOf(focus));
}

// How the focus stands before the wheel or the click comes: elsewhere, given by the window
// (at opening or after a message), or given by her.
void Reach(QWidget* box, const QString& how) {
    if (how == QStringLiteral("window's focus")) {
        // As a window gives its first field the focus at opening.
        box->setFocus(Qt::TabFocusReason);
    } else if (how == QStringLiteral("message's focus")) {
        box->setFocus(Qt::OtherFocusReason);
    } else if (how == QStringLiteral("click")) {
        QWidget* target = ClickTarget(box);
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, target->height() / 2));
    } else if (how == QStringLiteral("tab")) {
        // Back out of the box and in again by the keys.
        box->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

// Hears the events of one object while it lives; `take` true spends the event.
class EventWatch : public QObject {
  public:
    EventWatch(QObject* watched, std::function<bool(QObject*, QEvent*)> take)
        : watched_(watched), take_(std::move(take)) {
        watched_->installEventFilter(this);
    }
    ~EventWatch() override { watched_->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return take_(watched, event); }

  private:
    QObject* watched_;
    std::function<bool(QObject*, QEvent*)> take_;
};

const char* const kSteppingKinds[] = {"typed list", "list",          "spin", "number",
                                      "date",       "date and time", "time"};
const char* const kTextKinds[] = {"typed list", "spin", "number",   "date",
                                  "line",       "memo", "rich memo"};

}  // namespace

class TestBoxRules : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

  private slots:
    // A wheel over a box she has not entered leaves its value and the focus, and the frame
    // under it scrolls; in a box she entered by a click, Tab or Shift+Tab, it steps the value.
    void wheel_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("steps");
        for (const char* kind : kSteppingKinds) {
            for (const char* how : {"focus elsewhere", "window's focus", "message's focus"})
                QTest::addRow("%s, %s", kind, how) << kind << how << false;
            // A click opens a list that takes no typing: it is reached by Tab.
            if (QByteArray(kind) != "list")
                QTest::addRow("%s, click", kind) << kind << "click" << true;
            QTest::addRow("%s, tab", kind) << kind << "tab" << true;
        }
    }
    void wheel() {
        QFETCH(QString, kind);
        QFETCH(QString, how);
        QFETCH(bool, steps);
        Form form;
        QVERIFY(form.show());
        QWidget* box = form.box(kind);
        Reach(box, how);
        if (how != QStringLiteral("focus elsewhere")) QVERIFY(FocusIn(box));
        QWidget* focus = QApplication::focusWidget();
        const QString before = Shown(box);
        QScrollBar* bar = form.area->verticalScrollBar();
        const int scrolled = bar->value();
        QVERIFY(scrolled < bar->maximum());
        kv::test::WheelOver(box, -2);
        QCOMPARE(QApplication::focusWidget(), focus);
        if (steps) {
            QVERIFY2(Shown(box) != before, qPrintable(Shown(box)));
            QCOMPARE(bar->value(), scrolled);
        } else {
            QCOMPARE(Shown(box), before);
            QVERIFY(bar->value() > scrolled);
        }
    }

    // A middle click over a box she has not entered does nothing: the focus stays where it was
    // and nothing is pasted. In a box she entered it keeps the focus there.
    void middleClick_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("how");
        for (const char* kind : kTextKinds) {
            for (const char* how : {"focus elsewhere", "window's focus", "message's focus"})
                QTest::addRow("%s, %s", kind, how) << kind << how;
            QTest::addRow("%s, click", kind) << kind << "click";
        }
    }
    void middleClick() {
        QFETCH(QString, kind);
        QFETCH(QString, how);
        Form form;
        QVERIFY(form.show());
        QWidget* box = form.box(kind);
        Reach(box, how);
        QWidget* focus = QApplication::focusWidget();
        const QString before = Shown(box);
        kv::test::MiddleClickOver(box, QPoint(6, box->height() / 2));
        QCOMPARE(QApplication::focusWidget(), focus);
        QCOMPARE(Shown(box), before);
    }

    // Enter in an open drop-down list, alone or with Ctrl, Shift or Alt, picks the entry it
    // points at and closes the list; the window's default button is not pressed.
    void enterInAnOpenList_data() {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Enter") << int(Qt::ControlModifier);
        QTest::newRow("Shift+Enter") << int(Qt::ShiftModifier);
        QTest::newRow("Alt+Enter") << int(Qt::AltModifier);
    }
    void enterInAnOpenList() {
        QFETCH(int, modifiers);
        for (const char* kind : {"typed list", "list"}) {
            Form form;
            form.ok->setDefault(true);
            QVERIFY(form.show());
            auto* list = qobject_cast<QComboBox*>(form.box(QString::fromLatin1(kind)));
            kv::test::ClickListArrow(*list);
            QTRY_VERIFY(list->view()->isVisible());
            QTest::keyClick(list->view(), Qt::Key_Down);
            const int pointed = list->view()->currentIndex().row();
            QCOMPARE(pointed, 2);
            QTest::keyClick(list->view(), Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
            QTRY_VERIFY(!list->view()->isVisible());
            QCOMPARE(list->currentIndex(), pointed);
            QVERIFY(form.dialog.isVisible());
            QCOMPARE(form.dialog.result(), 0);
        }
    }

    // A one-line box holds one line: a cell copied from a spreadsheet, with its line break or
    // tab, goes in as one line, a blank for each break within and none at its ends. Her own
    // blanks stay, and a multi-line box keeps its breaks.
    void oneLineBoxHoldsOneLine_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        const struct {
            const char* pasted;
            const char* shown;
        } rows[] = {
            {"II-АБ\n123456", "II-АБ 123456"},
            {"II-АБ\r\n123456\r\n", "II-АБ 123456"},
            {"\tСОШ  12\t", "СОШ  12"},
            {"8-900-1\t\t2\n\n3", "8-900-1 2 3"},
        };
        for (const char* kind : {"line", "typed list"})
            for (const auto& r : rows)
                QTest::addRow("%s, %s", kind, qPrintable(Visible(QString::fromUtf8(r.pasted))))
                    << QString::fromLatin1(kind) << QString::fromUtf8(r.pasted)
                    << QString::fromUtf8(r.shown);
        QTest::addRow("memo") << QStringLiteral("memo") << QStringLiteral("II-АБ\n123456")
                              << QStringLiteral("II-АБ\n123456");
    }
    void oneLineBoxHoldsOneLine() {
        QFETCH(QString, kind);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        Form form;
        QVERIFY(form.show());
        QWidget* box = form.box(kind);
        Reach(box, QStringLiteral("click"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Shown(box), shown);
        // Then typing goes on where the paste ended.
        kv::test::TypeAsKeyboard(QApplication::focusWidget(), QStringLiteral("!"));
        QCOMPARE(Shown(box), shown + u'!');
    }

    // A paste or a drop that brings no text (nothing held, an empty text, a picture, a list of
    // files, a formatted text alone) leaves every kind of box as it was, her whole text selected
    // before it: the keys, the box's menu and a drag. The platform's own would take the
    // selection away, or put a file's address or the words of the formatted text in.
    void pasteWithoutTextLeavesTheBox_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("how");
        for (const char* kind : {"typed list", "spin", "number", "date", "time", "date and time",
                                 "line", "memo", "rich memo", "limited memo", "cell"})
            for (const char* how : {"Ctrl+V", "Shift+Insert", "menu", "drop"})
                QTest::addRow("%s, %s", kind, how) << kind << how;
    }
    void pasteWithoutTextLeavesTheBox() {
        QFETCH(QString, kind);
        QFETCH(QString, how);
        Form form;
        QVERIFY(form.show());
        QWidget* box = form.box(kind);
        Reach(box, QStringLiteral("click"));
        QPointer<QWidget> focus = QApplication::focusWidget();
        // Into the box again where a menu took the focus away: a table closes its cell's editor
        // then, which she opens again.
        const auto enter = [&] {
            auto* table = qobject_cast<QTableWidget*>(box);
            if (table && !table->findChild<QLineEdit*>()) {
                table->setFocus(Qt::OtherFocusReason);
                table->setCurrentCell(0, 0);
                QTest::keyClick(table, Qt::Key_F2);
                focus = table->findChild<QLineEdit*>();
            } else if (focus && QApplication::focusWidget() != focus) {
                focus->setFocus(Qt::PopupFocusReason);
            }
            return focus && QApplication::focusWidget() == focus;
        };
        QVERIFY(enter());
        const QString had = Shown(box);
        for (const kv::test::Held held : kv::test::kHeldWithoutText) {
            const QByteArray name = kv::test::NameOf(held);
            QVERIFY2(enter(), name);
            QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
            if (how == QStringLiteral("Ctrl+V")) {
                kv::test::HoldOnClipboard(held);
                QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
            } else if (how == QStringLiteral("Shift+Insert")) {
                kv::test::HoldOnClipboard(held);
                QTest::keyClick(focus, Qt::Key_Insert, Qt::ShiftModifier);
            } else if (how == QStringLiteral("menu")) {
                kv::test::HoldOnClipboard(held);
                QVERIFY2(!kv::test::PasteByMenu(focus, QPoint(6, focus->height() / 2)), name);
            } else if (const auto data = kv::test::HeldData(held)) {
                QCOMPARE(kv::test::DropOver(focus, *data, QPoint(6, focus->height() / 2)),
                         Qt::IgnoreAction);
            }
            QVERIFY2(Shown(box) == had, name + ": " + Shown(box).toUtf8());
            if (how != QStringLiteral("menu")) QCOMPARE(QApplication::focusWidget(), focus.data());
        }
        // A text held still goes in where a text is taken.
        if (qobject_cast<QAbstractSpinBox*>(box)) return;
        QVERIFY(enter());
        kv::test::HoldOnClipboard(kv::test::Held::Text, QStringLiteral("12"));
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        if (how == QStringLiteral("menu"))
            QVERIFY(kv::test::PasteByMenu(focus, QPoint(6, focus->height() / 2)));
        else if (how == QStringLiteral("drop"))
            QVERIFY(kv::test::DropTextOver(focus, QStringLiteral("12"),
                                           QPoint(6, focus->height() / 2)) != Qt::IgnoreAction);
        else
            QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
        QTest::qWait(20);
        QVERIFY2(Shown(box) != had, qPrintable(Shown(box)));
    }

    // A line break or a tab within what she gives a one-line box in the middle of her text
    // becomes a blank there, by the keys, the box's menu or a drop, also where what she gives
    // begins as her text goes on after it or ends as it went before it.
    void breakWithinWhatSheGives_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("had");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        struct Case {
            const char* had;
            int at;
            const char* given;
            const char* shown;
        };
        static const Case cases[] = {
            {"II-", 3, "АБ\n123456", "II-АБ 123456"},
            {"ул. , 1", 4, "Мира\r\nМира", "ул. Мира Мира, 1"},
            {"Мира", 2, "ра\nМи", "Мира Мира"},
            {"12", 1, "2\t3", "12 32"},
            {"12", 1, "3\t1", "13 12"},
        };
        for (const char* how : {"paste", "menu", "drop"})
            for (const Case& c : cases)
                QTest::addRow("%s, %s", how, qPrintable(Visible(QString::fromUtf8(c.given))))
                    << QString::fromLatin1(how) << QString::fromUtf8(c.had) << c.at
                    << QString::fromUtf8(c.given) << QString::fromUtf8(c.shown);
    }
    void breakWithinWhatSheGives() {
        QFETCH(QString, how);
        QFETCH(QString, had);
        QFETCH(int, at);
        QFETCH(QString, given);
        QFETCH(QString, shown);
        Form form;
        auto* line = qobject_cast<QLineEdit*>(form.boxes.at(QStringLiteral("line")));
        line->setText(had);
        QVERIFY(form.show());
        Reach(form.box(QStringLiteral("line")), QStringLiteral("click"));
        QTest::keyClick(line, Qt::Key_Home);
        for (int i = 0; i < at; ++i)
            QTest::keyClick(line, Qt::Key_Right);
        QCOMPARE(line->cursorPosition(), at);
        const QPoint point(line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(),
                           line->height() / 2);
        if (how == QStringLiteral("paste")) {
            kv::test::HoldOnClipboard(kv::test::Held::Text, given);
            QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        } else if (how == QStringLiteral("menu")) {
            kv::test::HoldOnClipboard(kv::test::Held::Text, given);
            QVERIFY(kv::test::PasteByMenu(line, point));
        } else {
            QVERIFY(kv::test::DropTextOver(line, given, point) != Qt::IgnoreAction);
        }
        QCOMPARE(line->text(), shown);
    }

    // A stored value the window shows with a break in a one-line box is left as it is while she
    // types at its end or takes a key back: only what she gives is made one line.
    void storedBreakLeftWhileSheTypes() {
        Form form;
        auto* line = qobject_cast<QLineEdit*>(form.boxes.at(QStringLiteral("line")));
        line->setText(QStringLiteral("наблюдение\nдважды в год"));
        QVERIFY(form.show());
        Reach(line, QStringLiteral("click"));
        QTest::keyClick(line, Qt::Key_End);
        kv::test::TypeAsKeyboard(line, QStringLiteral("q"));
        QCOMPARE(line->text(), QStringLiteral("наблюдение\nдважды в годq"));
        QTest::keyClick(line, Qt::Key_Backspace);
        QCOMPARE(line->text(), QStringLiteral("наблюдение\nдважды в год"));
        QGuiApplication::clipboard()->setText(QStringLiteral("\t(1\n2)"));
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(line->text(), QStringLiteral("наблюдение\nдважды в год(1 2)"));
    }

    // A multi-line box with a length takes a paste whole or refuses it, and a key while there is
    // room, as a one-line box does, and keeps the text she had whole; Ctrl+Z takes the paste
    // back whole.
    void memoKeepsWithinItsLength_data() {
        QTest::addColumn<int>("at");         // the cursor; -1 for the end
        QTest::addColumn<QString>("given");  // "paste:" and the text, or keys typed
        QTest::addColumn<QString>("shown");
        QTest::newRow("paste at the start")
            << 0 << QStringLiteral("paste:папа 333, ") << QStringLiteral("мама 111, бабушка 222");
        QTest::newRow("paste at the end")
            << -1 << QStringLiteral("paste:, папа") << QStringLiteral("мама 111, бабушка 222");
        QTest::newRow("paste of the room left")
            << -1 << QStringLiteral("paste:, п") << QStringLiteral("мама 111, бабушка 222, п");
        QTest::newRow("paste that fits")
            << 4 << QStringLiteral("paste:!!") << QStringLiteral("мама!! 111, бабушка 222");
        QTest::newRow("typed at the start")
            << 0 << QStringLiteral("abcde") << QStringLiteral("abcмама 111, бабушка 222");
        QTest::newRow("typed with Shift on the Russian layout")
            << 0 << QStringLiteral("Аб,вгд") << QStringLiteral("Аб,мама 111, бабушка 222");
    }
    void memoKeepsWithinItsLength() {
        QFETCH(int, at);
        QFETCH(QString, given);
        QFETCH(QString, shown);
        const auto layout = given.contains(QRegularExpression(QStringLiteral("[А-яЁё]")))
                                ? kv::test::KeyboardLayout::Ru
                                : kv::test::KeyboardLayout::Us;
        const QString had = QStringLiteral("мама 111, бабушка 222");
        Form form;
        auto* memo = new kv::boxes::LimitedText(24, &form.dialog);
        memo->setPlainText(had);
        form.dialog.layout()->addWidget(memo);
        QVERIFY(form.show());
        memo->setFocus(Qt::TabFocusReason);
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(at < 0 ? int(had.size()) : at);
        memo->setTextCursor(cursor);
        if (given.startsWith(QStringLiteral("paste:"))) {
            QGuiApplication::clipboard()->setText(given.mid(6));
            QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        } else {
            // As a keyboard sends them: Shift a key of its own before a capital and the
            // Russian layout's comma, which must take no room.
            kv::test::TypeAsKeyboard(memo, given, layout);
        }
        QCOMPARE(memo->toPlainText(), shown);
        if (given.startsWith(QStringLiteral("paste:"))) {
            QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(memo->toPlainText(), had);
        }
    }

    // Text dragged out of a multi-line box and dropped on another box is given as a copy, so
    // that the box it came from keeps it, whether the other took it (an empty line), showed it
    // (a typed list) or took nothing (a full line). Within its own box the drag is left to
    // move it. The headless platform runs no drag: the drop comes as the platform's drag gives
    // it, from the box the text was dragged out of.
    void dragBetweenBoxesCopies_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QString>("taken");  // the target's text after the drop; "-" unchecked
        QTest::newRow("empty line")
            << QStringLiteral("empty line") << true << QStringLiteral("Мира");
        QTest::newRow("full line")
            << QStringLiteral("line") << true << QStringLiteral("ул. Мира, 1");
        QTest::newRow("typed list") << QStringLiteral("typed list") << true << QStringLiteral("-");
        QTest::newRow("its own box") << QStringLiteral("memo") << false << QStringLiteral("-");
    }
    void dragBetweenBoxesCopies() {
        QFETCH(QString, target);
        QFETCH(bool, copied);
        QFETCH(QString, taken);
        Form form;
        auto* empty = new QLineEdit(&form.dialog);
        form.dialog.layout()->addWidget(empty);
        form.boxes[QStringLiteral("empty line")] = empty;
        auto* line = qobject_cast<QLineEdit*>(form.boxes.at(QStringLiteral("line")));
        line->setMaxLength(int(line->text().size()));
        auto* source = qobject_cast<QPlainTextEdit*>(form.boxes.at(QStringLiteral("memo")));
        QVERIFY(form.show());
        QWidget* over = ClickTarget(form.box(target));
        QMimeData text;
        text.setText(QStringLiteral("Мира"));
        const QPoint at(over->width() - 4, over->height() / 2);
        // The drag comes over the box first, as the platform brings it.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(over, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(over, &move);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
        // A drag without keys held is a move where the platform runs drags.
        drop.setDropAction(Qt::MoveAction);
        QCOMPARE(kv::boxes::DropAsCopy(*over, drop, source->viewport()), copied);
        if (copied) {
            QCOMPARE(drop.dropAction(), Qt::CopyAction);
        } else {
            QCOMPARE(drop.dropAction(), Qt::MoveAction);
        }
        if (taken != QStringLiteral("-")) QCOMPARE(Shown(form.box(target)), taken);
    }

    // A one-line box with a length («Номер л/с») takes a paste or a drop whole, as one line,
    // or refuses it and keeps what she had: the drop is then shown refused, and the box the
    // text came from keeps it. A paste replaces the selection, whose room counts; a drop goes
    // in at the pointer and replaces nothing.
    void oneLineBoxTakesWholeOrNothing_data() {
        QTest::addColumn<QString>("how");  // "paste" (Ctrl+V), "menu" (the text's menu) or "drop"
        QTest::addColumn<QString>("had");
        QTest::addColumn<bool>("selected");  // her whole text selected before a paste
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        struct Case {
            const char* name;
            const char* had;
            bool selected;
            const char* given;
            const char* shown;
        };
        static const Case cases[] = {
            {"fits", "12345", false, "678", "12345678"},
            {"too long", "12345", false, "ул. Мира, 1", "12345"},
            {"one over", "12345", false, "678901", "12345"},
            {"full", "1234567890", false, "1", "1234567890"},
            {"a break that goes", "12345", false, "67890\n", "1234567890"},
        };
        for (const char* how : {"paste", "menu", "drop"})
            for (const Case& c : cases)
                QTest::addRow("%s, %s", how, c.name)
                    << QString::fromLatin1(how) << QString::fromUtf8(c.had) << c.selected
                    << QString::fromUtf8(c.given) << QString::fromUtf8(c.shown);
        QTest::newRow("paste, over the whole text selected")
            << QStringLiteral("paste") << QStringLiteral("1234567890") << true
            << QStringLiteral("0987654321") << QStringLiteral("0987654321");
    }
    void oneLineBoxTakesWholeOrNothing() {
        QFETCH(QString, how);
        QFETCH(QString, had);
        QFETCH(bool, selected);
        QFETCH(QString, given);
        QFETCH(QString, shown);
        Form form;
        auto* line = qobject_cast<QLineEdit*>(form.boxes.at(QStringLiteral("line")));
        line->setText(had);
        line->setMaxLength(10);
        auto* source = qobject_cast<QPlainTextEdit*>(form.boxes.at(QStringLiteral("memo")));
        QVERIFY(form.show());
        Reach(form.box(QStringLiteral("line")), QStringLiteral("click"));
        if (how == QStringLiteral("paste")) {
            QTest::keyClick(line, Qt::Key_End);
            if (selected) QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            QGuiApplication::clipboard()->setText(given);
            QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        } else if (how == QStringLiteral("menu")) {
            QTest::keyClick(line, Qt::Key_End);
            QGuiApplication::clipboard()->setText(given);
            QTest::mouseClick(form.dialog.windowHandle(), Qt::RightButton, {},
                              line->mapTo(&form.dialog, QPoint(6, line->height() / 2)));
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            // The entry named with the paste's key, in any language.
            const QString key =
                QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
            QAction* paste = nullptr;
            for (QAction* action : menu->actions())
                if (action->text().endsWith(u'\t' + key)) paste = action;
            QVERIFY(paste);
            paste->trigger();
            menu->close();
        } else {
            const Qt::DropAction action =
                kv::test::DropTextOver(line, given, QPoint(line->width() - 4, line->height() / 2));
            QCOMPARE(action == Qt::IgnoreAction, shown == had);
        }
        QCOMPARE(line->text(), shown);
        QCOMPARE(source->toPlainText(), QStringLiteral("кашель"));
    }

    // A list box that holds only its entries takes no dropped text, from another window or
    // from a box of its own, on its text or its arrow; a box that takes typed text as it
    // stands still does.
    void listBoxTakesNoDrop() {
        Form form;
        auto* typed = qobject_cast<QComboBox*>(form.boxes.at(QStringLiteral("typed list")));
        auto* kept = new QComboBox(&form.dialog);
        kept->setEditable(true);
        kept->addItems({QStringLiteral("Березка"), QStringLiteral("Ягодка")});
        kept->setCurrentIndex(0);
        kv::boxes::KeepToItsList(*kept);
        form.dialog.layout()->addWidget(kept);
        QVERIFY(form.show());
        for (const QPoint at :
             {QPoint(6, kept->height() / 2), QPoint(kept->width() - 4, kept->height() / 2)}) {
            QCOMPARE(kv::test::DropTextOver(kept, QStringLiteral("ул. Мира, 1"), at),
                     Qt::IgnoreAction);
            QCOMPARE(kept->currentText(), QStringLiteral("Березка"));
            QCOMPARE(kept->lineEdit()->text(), QStringLiteral("Березка"));
            QCOMPARE(kept->currentIndex(), 0);
        }
        QMimeData text;
        text.setText(QStringLiteral("Мира"));
        QDropEvent drop(QPointF(6, kept->height() / 2), Qt::CopyAction | Qt::MoveAction, &text,
                        Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QApplication::sendEvent(kept->lineEdit(), &drop);
        QVERIFY(!drop.isAccepted());
        QCOMPARE(kept->lineEdit()->text(), QStringLiteral("Березка"));
        QVERIFY(kv::test::DropTextOver(ClickTarget(form.box(QStringLiteral("typed list"))),
                                       QStringLiteral("Мира")) != Qt::IgnoreAction);
        QVERIFY(typed->currentText().contains(QStringLiteral("Мира")));
    }

    // A drag out of a multi-line box ends with the release of the button, which the platform's
    // drag takes: the box never hears of it. A drag that begins as the pointer runs out of the
    // box into the one below leaves the box no press behind: once the button is up it starts
    // no drag again (which would drop the text at every click and take no key), and its text
    // and selection stay as they were.
    void dragRunningOutOfTheBoxEndsItsPress_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("memo") << QStringLiteral("memo");
        QTest::newRow("rich memo") << QStringLiteral("rich memo");
    }
    void dragRunningOutOfTheBoxEndsItsPress() {
        QFETCH(QString, kind);
        Form form;
        QVERIFY(form.show());
        QWidget* box = form.box(kind);
        QWidget* view = ClickTarget(box);
        Reach(box, QStringLiteral("click"));
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        const QString had = Shown(box);
        const auto selected = [box] {
            if (auto* p = qobject_cast<QPlainTextEdit*>(box)) return p->textCursor().selectedText();
            return qobject_cast<QTextEdit*>(box)->textCursor().selectedText();
        };
        QCOMPARE(selected(), had);
        // The drags the box starts: each is made a child of the box's text area.
        int drags = 0;
        EventWatch started(view, [&](QObject*, QEvent* event) {
            if (event->type() == QEvent::ChildAdded) ++drags;
            return false;
        });
        QWindow* window = form.dialog.windowHandle();
        const QPoint on =
            view->mapTo(&form.dialog, QPoint(8, view->fontMetrics().height() / 2 + 4));
        const QPoint below = box->mapTo(&form.dialog, QPoint(box->width() / 2, box->height() + 8));
        QTest::mousePress(window, Qt::LeftButton, {}, on);
        QTest::mouseMove(window, below);
        QCOMPARE(drags, 1);
        {
            // The platform's drag takes the release.
            EventWatch drag(window, [](QObject*, QEvent* event) {
                return event->type() == QEvent::MouseButtonRelease;
            });
            QTest::mouseRelease(window, Qt::LeftButton, {}, below);
        }
        QTest::qWait(400);
        QCOMPARE(drags, 1);
        QCOMPARE(Shown(box), had);
        QCOMPARE(selected(), had);
    }

    // The middle click where the platform holds a selection (an X display): run again there.
    // Before, a middle click over a multi-line box with no selection held ended the program,
    // and one over a box she never entered pasted the selection into it.
    void middleClickUnderX11() {
        if (qEnvironmentVariableIsSet("KV_BOX_RULES_UNDER_X11")) {
            underX11();
            return;
        }
        const QString runner = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (runner.isEmpty()) QSKIP("xvfb-run is not installed: no X display to paste from");
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KV_BOX_RULES_UNDER_X11"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("DISPLAY"));
        // The X keyboard library reads its names past their ends as strndup allows: the
        // sanitizer's strict string checks would stop the child there, before any test.
        const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
        if (!sanitizer.isEmpty())
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               sanitizer + QStringLiteral(":strict_string_checks=0"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(
            runner,
            {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
             QCoreApplication::applicationFilePath(), QStringLiteral("middleClickUnderX11")});
        QVERIFY(child.waitForFinished(120000));
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("PASS   : TestBoxRules::middleClickUnderX11")),
                 qPrintable(output));
    }

  private:
    void underX11() {
        QClipboard* clipboard = QGuiApplication::clipboard();
        QVERIFY(clipboard->supportsSelection());
        // Nothing selected anywhere: a middle click in a multi-line box she entered, and over
        // every box she did not enter, changes nothing and ends nothing.
        clipboard->clear(QClipboard::Selection);
        QTRY_VERIFY(!clipboard->ownsSelection());
        for (const char* kind : kTextKinds)
            for (const char* how : {"focus elsewhere", "click"}) {
                Form form;
                QVERIFY(form.show());
                QWidget* box = form.box(QString::fromLatin1(kind));
                Reach(box, QString::fromLatin1(how));
                const QString before = Shown(box);
                kv::test::MiddleClickOver(box, QPoint(6, box->height() / 2));
                QTest::qWait(20);
                QVERIFY2(Shown(box) == before, kind);
            }
        // «Ягодка» selected: no box she did not enter takes it, the focus stays; a box she
        // entered takes it where she clicked.
        clipboard->setText(QStringLiteral("Ягодка"), QClipboard::Selection);
        QTRY_VERIFY(clipboard->ownsSelection());
        for (const char* kind : kTextKinds) {
            for (const char* how : {"focus elsewhere", "window's focus", "message's focus"}) {
                Form form;
                QVERIFY(form.show());
                QWidget* box = form.box(QString::fromLatin1(kind));
                Reach(box, QString::fromLatin1(how));
                QWidget* focus = QApplication::focusWidget();
                const QString before = Shown(box);
                kv::test::MiddleClickOver(box, QPoint(6, box->height() / 2));
                QTest::qWait(20);
                QVERIFY2(Shown(box) == before,
                         qPrintable(QString::fromLatin1(kind) + u' ' + QString::fromLatin1(how) +
                                    u' ' + Shown(box)));
                QCOMPARE(QApplication::focusWidget(), focus);
            }
        }
        for (const char* kind : {"line", "memo", "rich memo", "typed list"}) {
            Form form;
            QVERIFY(form.show());
            QWidget* box = form.box(QString::fromLatin1(kind));
            Reach(box, QStringLiteral("click"));
            kv::test::MiddleClickOver(box, QPoint(6, box->height() / 2));
            QTest::qWait(20);
            QVERIFY2(Shown(box).contains(QStringLiteral("Ягодка")), qPrintable(Shown(box)));
        }
        // A one-line box without room for the whole selection keeps what she had.
        Form form;
        auto* line = qobject_cast<QLineEdit*>(form.boxes.at(QStringLiteral("line")));
        const QString had = line->text();
        line->setMaxLength(int(had.size()) + 3);
        QVERIFY(form.show());
        Reach(line, QStringLiteral("click"));
        kv::test::MiddleClickOver(line, QPoint(6, line->height() / 2));
        QTest::qWait(20);
        QCOMPARE(line->text(), had);
    }
};

QTEST_MAIN(TestBoxRules)
#include "test_box_rules.moc"
