// The editor's date box as a user types into it: a date typed over a shown date, and a date
// typed into a box left empty; and whether the date shown is one she gave it.

#include <QLineEdit>
#include <QtTest>

#include "registers/editor/ui/field_controls.h"
#include "testsupport.h"

using kv::registers::editor::ui::DateField;

class TestFieldControls : public QObject {
    Q_OBJECT

  private slots:
    void typedDate_data() {
        QTest::addColumn<bool>("allowEmpty");
        QTest::addColumn<QDate>("shown");
        QTest::newRow("over a date") << false << QDate(2024, 5, 6);
        QTest::newRow("over a date, may be empty") << true << QDate(2024, 5, 6);
        QTest::newRow("into an empty box") << true << QDate();
    }
    void typedDate() {
        QFETCH(bool, allowEmpty);
        QFETCH(QDate, shown);
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* box = new DateField(&window);
        box->setAllowEmpty(allowEmpty);
        box->setValue(shown);
        window.show();
        QApplication::setActiveWindow(&window);
        before->setFocus(Qt::TabFocusReason);
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(box, QStringLiteral("01022024"));
        QCOMPARE(box->value(), QDate(2024, 2, 1));
    }

    // A date is hers when she typed it, stepped it or emptied it, until the program puts
    // another there; a Shift or a Caps Lock pressed alone on the way changes nothing of it.
    void dateEnteredByHand() {
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* box = new DateField(&window);
        box->setAllowEmpty(true);
        box->setValue(QDate(2024, 5, 6));
        window.show();
        QApplication::setActiveWindow(&window);
        before->setFocus(Qt::TabFocusReason);
        QVERIFY(!box->enteredByHand());
        box->setFocus(Qt::TabFocusReason);
        kv::test::TypeAsKeyboard(box, QStringLiteral("31,12⇪,2028⇧"), kv::test::KeyboardLayout::Ru);
        QCOMPARE(box->value(), QDate(2028, 12, 31));
        QVERIFY(box->enteredByHand());
        box->setValue(QDate(2024, 3, 10));
        QVERIFY(!box->enteredByHand());
        QTest::keyClick(box, Qt::Key_Up);
        QVERIFY(box->value() != QDate(2024, 3, 10));
        QVERIFY(box->enteredByHand());
        box->setValue(QDate(2024, 3, 10));
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QVERIFY(box->isEmpty());
        QVERIFY(box->enteredByHand());
    }
};

QTEST_MAIN(TestFieldControls)
#include "test_field_controls.moc"
