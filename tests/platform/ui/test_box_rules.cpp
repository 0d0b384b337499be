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
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>
#include <map>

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
    }
};

QTEST_MAIN(TestBoxRules)
#include "test_box_rules.moc"
