// The editor's date box as a user types into it: a date typed over a shown date, and a date
// typed into a box left empty.

#include <QLineEdit>
#include <QtTest>

#include "registers/editor/ui/field_controls.h"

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
};

QTEST_MAIN(TestFieldControls)
#include "test_field_controls.moc"
