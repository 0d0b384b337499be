// The editor's date box: an emptied optional date takes a date typed into it.

#include <QtTest>

#include "registers/editor/ui/field_controls.h"

using kv::registers::editor::ui::DateField;

class TestFieldControls : public QObject {
    Q_OBJECT

  private slots:
    void typedIntoEmptyDate_data() {
        QTest::addColumn<bool>("empty");
        QTest::newRow("empty box") << true;
        QTest::newRow("box with a date") << false;
    }
    void typedIntoEmptyDate() {
        QFETCH(bool, empty);
        DateField box;
        box.setAllowEmpty(true);
        box.setValue(empty ? QDate() : QDate(2020, 1, 1));
        QCOMPARE(box.isEmpty(), empty);
        box.show();
        QApplication::setActiveWindow(&box);
        box.setFocus(Qt::TabFocusReason);
        box.setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(&box, QStringLiteral("06032024"));
        QCOMPARE(box.value(), QDate(2024, 3, 6));
    }
};

QTEST_MAIN(TestFieldControls)
#include "test_field_controls.moc"
