// The month-grid window headless: the reference books it needs, the filters and their settings,
// marking through the keys and the mode buttons, the day fill's refusal, a cell record opened
// through the editor seam, and printing.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>
#include <memory>

#include "core/app_state.h"
#include "database/create.h"
#include "grid_fixture.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "registers/grid/ui/frm_hpos.h"
#include "testsupport.h"

using namespace kv::registers::grid;
using kv::messages::Answer;
using kv::registers::grid::ui::frmHPos;

class TestFrmHPos : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    int file_ = 0;
    kv::dao::Database& db() { return *kv::core::App().AppDb; }

    void newDatabase(bool fixture) {
        kv::core::App().Reset();
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("w%1.mdb").arg(++file_)),
                                                 false));
        if (fixture) kv::test::CreateGridFixture(db());
    }

    // The window of `code` on March 2024: the year is typed as the user types it.
    std::unique_ptr<frmHPos> Open(RegisterCode code) {
        kv::settings::SaveSetting(QStringLiteral("User"),
                                  QStringLiteral("DG") + QString::number(code),
                                  QStringLiteral("2"));
        auto* w = static_cast<frmHPos*>(ui::CreateMonthGridWindow(code));
        w->Text1()->selectAll();
        QTest::keyClicks(w->Text1(), QStringLiteral("2024"));
        return std::unique_ptr<frmHPos>(w);
    }

  private slots:
    void requiredBooks_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<QString>("message");
        QTest::newRow("attendance, no age groups") << 10 << ""
                                                   << "Заполните справочник \"Возрастные группы\"!";
        QTest::newRow("illness, no groups") << 9 << "INSERT INTO type_group (tgname) VALUES (\"A\")"
                                            << "Заполните справочник \"Группы\"!";
        QTest::newRow("fridges, rooms but no fridges")
            << 47 << "INSERT INTO room (rname) VALUES (\"Кухня\")"
            << "Заполните справочник \"Холодильное оборудование\"!";
        QTest::newRow("staff hygiene, no staff") << 63 << ""
                                                 << "Заполните справочник \"Сотрудники\"!";
    }
    void requiredBooks() {
        QFETCH(int, code);
        QFETCH(QString, prepare);
        QFETCH(QString, message);
        newDatabase(false);
        if (!prepare.isEmpty()) db().Execute(prepare);
        kv::messages::ScriptedAnswerer answers;
        QCOMPARE(ui::CreateMonthGridWindow(RegisterCode(code)), nullptr);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text, message);
    }

    void filtersAndSettings() {
        newDatabase(true);
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("KG10"),
                                  QStringLiteral("5"));
        auto w = Open(kAttendance);
        QCOMPARE(w->Cm1()->currentIndex(), 2);
        QCOMPARE(w->Cm2()->currentIndex(), 0);  // a saved position beyond the list
        QCOMPARE(kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("KG10")),
                 QStringLiteral("0"));
        QCOMPARE(w->List1()->count(), 3);
        QCOMPARE(w->List1()->item(0)->text(), QStringLiteral("Все группы"));
        QCOMPARE(w->HF1()->rowCount(), 5 + 4);
        QCOMPARE(w->HF1()->item(2, 1)->text(), QStringLiteral("Иванов Петя"));
        // A group of the list; the month choice is remembered.
        w->List1()->setCurrentRow(2);  // Солнышко: Петрова until her move, Орлов until he left
        QCOMPARE(w->HF1()->rowCount(), 5 + 4);
        w->Cm1()->setCurrentIndex(1);
        QCOMPARE(kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("DG10")),
                 QStringLiteral("1"));
        QCOMPARE(w->HF1()->rowCount(), 4 + 4);  // February: not yet Сидоров
        // The year takes digits only.
        QTest::keyClicks(w->Text1(), QStringLiteral("x"));
        QCOMPARE(w->Text1()->text(), QStringLiteral("2024"));
    }

    // Every rebuild of the group list checks the reference books, though it refills the list
    // without its click: with the groups gone, the next change of month says so once and closes
    // the window.
    void groupsGoneWhileOpen() {
        newDatabase(true);
        auto w = Open(kAttendance);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        db().Execute(QStringLiteral("DELETE * FROM groupp"));
        kv::messages::ScriptedAnswerer answers;
        w->Cm1()->setCurrentIndex(3);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text, QStringLiteral("Заполните справочник \"Группы\"!"));
        QVERIFY(!w->isVisible());
        QPointer<frmHPos> closed(w.release());
        QTRY_VERIFY(closed.isNull());
    }

    void marking() {
        newDatabase(true);
        auto w = Open(kAttendance);
        kv::messages::ScriptedAnswerer answers;
        QTableWidget* hf1 = w->HF1();
        const int day11 = w->Grid().DayColumn(11);
        // The mode button presses only while the current cell is a child's day.
        hf1->setCurrentCell(0, 0);
        w->Toolbar1_ButtonClick(w->Button(QStringLiteral("prop_ill")));
        QVERIFY(w->Button(QStringLiteral("prishel"))->isChecked());
        hf1->setCurrentCell(4, day11);
        w->Toolbar1_ButtonClick(w->Button(QStringLiteral("prop_ill")));
        QVERIFY(w->Button(QStringLiteral("prop_ill"))->isChecked());
        QVERIFY(!w->Button(QStringLiteral("prishel"))->isChecked());
        QTest::keyClick(hf1, Qt::Key_Return);
        QCOMPARE(hf1->item(4, day11)->text(), QStringLiteral("Б"));
        QVERIFY(!w->Frame2()->isHidden());
        QVERIFY(w->Frame1()->isHidden());
        QCOMPARE(w->Label7()->text(), QStringLiteral("Пропуск по болезни учтен"));
        QCOMPARE(hf1->item(w->Grid().rows - 2, day11)->text(), QStringLiteral("1"));
        // A write that fails shows the register's message and paints nothing.
        db().ExecNative(
            QStringLiteral("CREATE TRIGGER no_attend BEFORE INSERT ON j_attend "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        hf1->setCurrentCell(3, day11);
        QTest::keyClick(hf1, Qt::Key_Return);
        QCOMPARE(hf1->item(3, day11)->text(), QString());
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY(answers.messages()[0].text.startsWith(QStringLiteral("Возникла ошибка")));
        // A right click turns the absence into a not counted one.
        w->HF1_RightClick(4, day11);
        QCOMPARE(hf1->item(4, day11)->text(), QStringLiteral("НБ"));
        QVERIFY(!w->Check1()->isChecked());
        // Delete removes the row and rebuilds.
        hf1->setCurrentCell(4, day11);
        QTest::keyClick(hf1, Qt::Key_Delete);
        QCOMPARE(hf1->item(4, day11)->text(), QString());
    }

    void dayFillRefusedOnDayOff() {
        newDatabase(true);
        auto w = Open(kAttendance);
        kv::messages::ScriptedAnswerer answers;
        w->HF1()->setCurrentCell(2, w->Grid().DayColumn(3));
        w->Toolbar1_ButtonClick(w->Button(QStringLiteral("keyFiltr")));
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral(
                     "Невозможно заполнить выбранный день, так как он отмечен как выходной!"));
        // A working day: asked, then filled.
        answers.answer(Answer::Ok);
        w->HF1()->setCurrentCell(2, w->Grid().DayColumn(12));
        w->Toolbar1_ButtonClick(w->Button(QStringLiteral("keyFiltr")));
        QCOMPARE(w->HF1()->item(2, w->Grid().DayColumn(12))->text(), QStringLiteral("+"));
    }

    // The staff hygiene register opened on this month stands on today's day, so "Заполнить
    // текущий день по умолчанию" straight away offers to fill today rather than doing nothing.
    void staffHygieneOpensOnToday() {
        newDatabase(true);
        const QDate today = QDate::currentDate();
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DG63"),
                                  QString::number(today.month() - 1));
        std::unique_ptr<frmHPos> w(static_cast<frmHPos*>(ui::CreateMonthGridWindow(kStaffHygiene)));
        QCOMPARE(w->HF1()->currentRow(), 1);
        QCOMPARE(w->HF1()->currentColumn(), w->Grid().DayColumn(today.day()));
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Cancel);
        w->Toolbar1_ButtonClick(w->Button(QStringLiteral("keyFiltr")));
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Заполнить выбранный день по умолчанию?"));
    }

    void illnessCellOpensEditor() {
        newDatabase(true);
        auto w = Open(kIllness);
        int opened = 0;
        kv::core::AppState seen;
        ui::SetRecordEditorOpener([&] {
            ++opened;
            seen.CurrentRegisterCode = kv::core::App().CurrentRegisterCode;
            seen.CurrentRecordId = kv::core::App().CurrentRecordId;
            seen.SecondRecordId = kv::core::App().SecondRecordId;
            seen.DocumentDate = kv::core::App().DocumentDate;
        });
        w->HF1()->setCurrentCell(3, w->Grid().DayColumn(9));  // Кузнецов, no illness
        w->HF1_DblClick();
        ui::SetRecordEditorOpener({});
        QCOMPARE(opened, 1);
        QCOMPARE(seen.CurrentRegisterCode, kIllness);
        QCOMPARE(seen.CurrentRecordId, 0);
        QCOMPARE(seen.SecondRecordId, 5);
        QCOMPARE(seen.DocumentDate, QDate(2024, 3, 9));
        // Printing the register goes to the preview.
        kv::messages::ScriptedAnswerer answers;
        w->bPrint_Click();
        QCOMPARE(answers.dialogs().size(), 1);
    }

    // The grid answers the keyboard: Enter and Space do what a double click does on the current
    // cell, the arrows move, Tab leaves the grid.
    void keyboard() {
        newDatabase(true);
        auto w = Open(kIllness);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        int opened = 0;
        ui::SetRecordEditorOpener([&] { ++opened; });
        QTableWidget* hf1 = w->HF1();
        hf1->setFocus();
        const int day9 = w->Grid().DayColumn(9);
        hf1->setCurrentCell(3, day9);
        QTest::keyClick(hf1, Qt::Key_Return);
        QTest::keyClick(hf1, Qt::Key_Space);
        QCOMPARE(opened, 2);
        QTest::keyClick(hf1, Qt::Key_Right);
        QCOMPARE(hf1->currentColumn(), day9 + 1);
        QTest::keyClick(hf1, Qt::Key_Up);
        QCOMPARE(hf1->currentRow(), 2);
        QTest::keyClick(hf1, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != hf1);
        QCOMPARE(hf1->currentColumn(), day9 + 1);
        ui::SetRecordEditorOpener({});
    }

    // The main window's print: each register prints its own, days off nothing.
    void mainPrint_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("title");
        QTest::newRow("fridges") << int(kFridge)
                                 << "Журнал учета температурного режима холодильного оборудования";
        QTest::newRow("storerooms")
            << int(kStoreroom) << "Журнал учета температуры и влажности в складских помещениях";
        QTest::newRow("staff hygiene") << int(kStaffHygiene) << "Гигиенический журнал (сотрудники)";
        QTest::newRow("days off") << int(kDaysOff) << "";
    }
    void mainPrint() {
        QFETCH(int, code);
        QFETCH(QString, title);
        newDatabase(true);
        auto w = Open(RegisterCode(code));
        kv::messages::ScriptedAnswerer answers;
        w->bPrint_Click();
        QCOMPARE(answers.dialogs(), title.isEmpty() ? QStringList() : QStringList{title});
    }

    // Scrolled to its far corner, the grid still shows the header row over the days and the
    // number and name of each child at its row: they stay put, the days move under them.
    void headerAndNamesStayPut() {
        newDatabase(true);
        auto w = Open(kAttendance);
        w->resize(640, 220);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTableWidget* hf1 = w->HF1();
        QScrollBar* across = hf1->horizontalScrollBar();
        QScrollBar* down = hf1->verticalScrollBar();
        QVERIFY(across->maximum() > 0);
        QVERIFY(down->maximum() > 0);
        const int names = hf1->columnWidth(0) + hf1->columnWidth(1);
        const int header = hf1->rowHeight(0);
        const QRect corner(0, 0, names, header);
        const QRect nameStrip(0, header, names, hf1->viewport()->height() - header);
        const QRect headerStrip(names, 0, hf1->viewport()->width() - names, header);
        const auto shot = [&] { return hf1->grab(hf1->viewport()->geometry()).toImage(); };
        const QImage start = shot();
        across->setValue(across->maximum());
        QApplication::processEvents();
        const QImage sideways = shot();
        QCOMPARE(sideways.copy(corner), start.copy(corner));
        QCOMPARE(sideways.copy(nameStrip), start.copy(nameStrip));
        QVERIFY(sideways.copy(headerStrip) != start.copy(headerStrip));
        down->setValue(down->maximum());
        QApplication::processEvents();
        const QImage far = shot();
        QCOMPARE(far.copy(corner), start.copy(corner));
        QCOMPARE(far.copy(headerStrip), sideways.copy(headerStrip));
        QVERIFY(far.copy(nameStrip) != start.copy(nameStrip));
        // A click on a name chooses that child's row; the keys bring a day out from under the
        // names and a child's row out from under the header.
        const QPoint name(names - 5, hf1->viewport()->height() - 5);
        const QPoint inTable = hf1->viewport()->mapTo(hf1, name);
        QWidget* pane = hf1->childAt(inTable);
        QVERIFY(pane && pane != hf1->viewport());
        QTest::mouseClick(pane, Qt::LeftButton, {}, pane->mapFrom(hf1, inTable));
        QCOMPARE(hf1->currentRow(), hf1->rowAt(name.y()));
        QCOMPARE(hf1->currentColumn(), 1);
        QVERIFY(hf1->hasFocus());
        hf1->setCurrentCell(2, w->Grid().DayColumn(1));
        const QRect cell = hf1->visualRect(hf1->model()->index(2, w->Grid().DayColumn(1)));
        QVERIFY(cell.left() >= names);
        QVERIFY(cell.top() >= header);
    }

    // A reading with its sign and decimals and the long mark of a staff member kept off work
    // are read whole in their day cells, not cut to "+…" or "о…"; days without a long text keep
    // the register's width.
    void readingsShowWhole_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("fridges") << int(kFridge);
        QTest::newRow("staff hygiene") << int(kStaffHygiene);
        QTest::newRow("storerooms") << int(kStoreroom);
    }
    void readingsShowWhole() {
        QFETCH(int, code);
        newDatabase(true);
        db().Execute(
            QStringLiteral("INSERT INTO J_TEMP_REJ (IDFRG, idr, jdate, t) VALUES (1, 1, "
                           "#03/07/2024#, \"+3,5\")"));
        db().Execute(
            QStringLiteral("INSERT INTO J_ZDOR_SOTRUD (IDP, jdate, IDZNACH) SELECT 1, "
                           "#03/07/2024#, IDZNACH FROM SOKR_ZNACH WHERE shname = "
                           "\"отстранен\""));
        auto w = Open(RegisterCode(code));
        w->resize(1100, 500);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTableWidget* hf1 = w->HF1();
        const int plain = hf1->columnWidth(w->Grid().DayColumn(1));
        int longTexts = 0;
        for (int r = 1; r < hf1->rowCount(); ++r)
            for (int d = 1; d <= 31; ++d) {
                const QTableWidgetItem* item = hf1->item(r, w->Grid().DayColumn(d));
                if (!item || item->text().isEmpty()) continue;
                const QString text = item->text();
                const int needed = hf1->fontMetrics().horizontalAdvance(text) + 6;
                if (needed > plain) ++longTexts;
                QVERIFY2(hf1->columnWidth(w->Grid().DayColumn(d)) >= needed,
                         qPrintable(QStringLiteral("%1 on day %2").arg(text).arg(d)));
            }
        if (code != kStoreroom) QVERIFY(longTexts > 0);
        QCOMPARE(hf1->columnWidth(w->Grid().DayColumn(2)), plain);
    }

    // The illness register has no toolbar buttons: a wide window leaves the month combo at
    // its own width.
    void monthComboKeepsItsWidth() {
        newDatabase(true);
        auto w = Open(kIllness);
        w->resize(1200, 500);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->Cm1()->width(), w->Cm1()->sizeHint().width());
    }

    // The age-group list opens wide enough to read its entries whole, the years of life that
    // tell them apart included, however narrow the box above the groups is.
    void ageGroupListShowsWholeEntries() {
        newDatabase(true);
        db().Execute(QStringLiteral(
            "INSERT INTO type_group (tgname, yj) VALUES (\"Младшая разновозрастная\", 2)"));
        auto w = Open(kAttendance);
        w->resize(700, 500);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QComboBox* ages = w->Cm2();
        int widest = 0;
        for (int i = 0; i < ages->count(); ++i)
            widest =
                std::max(widest, ages->view()->fontMetrics().horizontalAdvance(ages->itemText(i)));
        QVERIFY(ages->width() < widest);
        ages->setFocus();
        QTest::keyClick(ages, Qt::Key_F4);
        QTRY_VERIFY(ages->view()->isVisible());
        QVERIFY2(ages->view()->viewport()->width() >= widest,
                 qPrintable(
                     QStringLiteral("%1 < %2").arg(ages->view()->viewport()->width()).arg(widest)));
        ages->hidePopup();
    }
};

QTEST_MAIN(TestFrmHPos)
#include "test_frm_hpos.moc"
