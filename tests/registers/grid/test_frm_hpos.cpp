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
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QToolBar>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "core/app_state.h"
#include "core/illness_attendance.h"
#include "core/registers.h"
#include "core/ui/dispatcher.h"
#include "core/ui/frm_main.h"
#include "database/create.h"
#include "grid_fixture.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "registers/grid/ui/frm_hpos.h"
#include "reports/health_reports.h"
#include "testsupport.h"

using namespace kv::registers::grid;
using kv::messages::Answer;
using kv::registers::grid::ui::frmHPos;
using namespace Qt::StringLiterals;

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

    int Count(const QString& sql) { return int(db().OpenRecordset(sql).Int(0)); }

    // The grid on the screen, large enough that the cell she double-clicks shows whole: a
    // double click acts only on a cell she sees.
    static bool OnScreen(frmHPos& w) {
        w.resize(1600, 900);
        w.show();
        return QTest::qWaitForWindowExposed(&w);
    }

    // The row of the child or staff member `name` in the window's grid; -1 when none.
    static int RowOf(frmHPos& w, const QString& name) {
        for (int r = 1; r < w.HF1()->rowCount(); ++r)
            if (w.HF1()->item(r, 1) && w.HF1()->item(r, 1)->text() == name) return r;
        return -1;
    }

    // A press on a toolbar button with the mouse.
    static void Press(frmHPos& w, const char* key) {
        QWidget* button = w.Toolbar1()->widgetForAction(w.Button(QString::fromLatin1(key)));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Every register the catalogue opens in this window.
    static QList<RegisterCode> GridKinds() {
        QList<RegisterCode> codes;
        for (RegisterCode code = 0; code < kv::core::RegisterTableSize; ++code)
            if (!kv::core::RegisterTitles(code).isEmpty() &&
                kv::core::RegisterWindowKind(code) == kv::core::WindowKind::Grid)
                codes << code;
        return codes;
    }

    // A click on the year arrow ▲ or ▼, where her pointer finds it.
    static void ClickYearArrow(frmHPos& w, bool up) {
        QSpinBox* spin = w.UD1();
        QStyleOptionSpinBox option;
        option.initFrom(spin);
        option.subControls = QStyle::SC_All;
        option.buttonSymbols = spin->buttonSymbols();
        option.frame = spin->hasFrame();
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        const QRect arrow = spin->style()->subControlRect(
            QStyle::CC_SpinBox, &option, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, spin);
        QTest::mouseClick(spin, Qt::LeftButton, {}, arrow.center());
    }

    // Every row the month grids write, table by table.
    QString StoredMarks() {
        QStringList rows;
        for (const char* table :
             {"j_attend", "j_ill", "vih", "J_TEMP_REJ", "J_ZDOR_SOTRUD", "J_TEMP_VL_R"}) {
            kv::dao::Recordset rs =
                db().OpenRecordset(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table));
            for (; !rs.Eof(); rs.MoveNext()) {
                QStringList fields;
                for (int f = 0; f < rs.FieldCount(); ++f)
                    fields << rs.Value(f).toString();
                rows << QString::fromLatin1(table) + u':' + fields.join(u'|');
            }
        }
        return rows.join(u'\n');
    }

    // Whether a cell's text is drawn whole in its cell, not cut to "…": the room the style
    // leaves for the text, as the view draws it.
    static bool Whole(QTableWidget& table, int r, int c) {
        const QTableWidgetItem* item = table.item(r, c);
        const int margin =
            table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
        const int room = table.visualRect(table.model()->index(r, c)).width() - 2 * margin;
        return QFontMetrics(item->font()).horizontalAdvance(item->text()) <= room;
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

    // Digits typed into the month box choose the month of that number, as a keyboard types
    // them; a digit is never left there as a text that names no month.
    void monthByNumber() {
        newDatabase(true);
        auto w = Open(kAttendance);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QLineEdit* box = w->Cm1()->lineEdit();
        box->setFocus();
        const int rows = w->HF1()->rowCount();
        const auto type = [&](const char* digits) {
            // A pause first: digits typed later begin a number of their own.
            QTest::qWait(QApplication::keyboardInputInterval() + 50);
            box->selectAll();
            // Keys go where a keyboard sends them: to the widget that has the focus (the box,
            // whose text takes the focus through it).
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(digits));
        };
        for (auto [digits, month] :
             {std::pair{"1", 1}, std::pair{"12", 12}, std::pair{"3", 3}, std::pair{"10", 10},
              std::pair{"03", 3}, std::pair{"0", 3}, std::pair{"13", 3}}) {
            type(digits);
            QCOMPARE(w->Cm1()->currentIndex(), month - 1);
            QCOMPARE(box->text(), w->Cm1()->itemText(month - 1));
        }
        QCOMPARE(kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("DG10")),
                 QStringLiteral("2"));
        QCOMPARE(w->HF1()->rowCount(), rows);  // March again, as at the start
        // Leaving the box keeps the month.
        w->HF1()->setFocus();
        QCOMPARE(w->Cm1()->currentIndex(), 2);
    }

    // A month the type-ahead offers while she types is not her choice: «н» (Ноябрь), then a
    // letter that starts no month, or Backspace and a stray letter, then Tab give back the
    // month shown when she came in, and the grid shows it.
    void monthKeptOverAnOffer_data() {
        QTest::addColumn<QString>("typed");  // on the Russian layout
        QTest::newRow("letter, stray letter") << "нъ\t";
        QTest::newRow("letter, Backspace, stray letter") << "н\bъ\t";
    }
    void monthKeptOverAnOffer() {
        QFETCH(QString, typed);
        newDatabase(true);
        auto w = Open(kAttendance);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QComboBox* month = w->Cm1();
        QCOMPARE(month->currentText(), QStringLiteral("Март"));
        // The group she is on stays: the window follows her choice of month, not the offer.
        QListWidget* groups = w->List1();
        QVERIFY(groups->count() >= 2);
        groups->setCurrentRow(1);
        const int rows = w->HF1()->rowCount();
        month->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(month->hasFocus());
        month->lineEdit()->selectAll();
        kv::test::TypeAsKeyboard(month, typed.left(1), kv::test::KeyboardLayout::Ru);
        QCOMPARE(month->currentText(), QStringLiteral("Ноябрь"));
        QCOMPARE(groups->currentRow(), 1);
        kv::test::TypeAsKeyboard(month, typed.mid(1), kv::test::KeyboardLayout::Ru);
        QVERIFY(!month->hasFocus());
        QCOMPARE(month->currentText(), QStringLiteral("Март"));
        QCOMPARE(month->currentIndex(), 2);
        QCOMPARE(groups->currentRow(), 1);
        QCOMPARE(w->HF1()->rowCount(), rows);
        QCOMPARE(kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("DG10")),
                 QStringLiteral("2"));
    }

    // A month picked with the mouse gives the focus back to the grid, on her child and day of
    // the new month: a letter or Space typed next keeps the month. Typed in the box, a Space
    // keeps it too.
    void monthKeptOverASpace() {
        newDatabase(true);
        auto w = Open(kAttendance);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QComboBox* month = w->Cm1();
        w->List1()->setCurrentRow(2);  // Солнышко
        QTableWidget* hf1 = w->HF1();
        hf1->setCurrentCell(RowOf(*w, QStringLiteral("Кузнецов Дима")), w->Grid().DayColumn(12));
        kv::test::ClickListArrow(*month);
        QAbstractItemView* list = month->view();
        QTRY_VERIFY(list->isVisible());
        const QRect april = list->visualRect(list->model()->index(3, 0));
        // Her click comes a moment after the list opened, as a hand's does.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, april.center());
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(month->currentText(), QStringLiteral("Апрель"));
        QCOMPARE(w->Grid().filter.month, 4);
        QTRY_VERIFY(hf1->hasFocus());
        QCOMPARE(hf1->item(hf1->currentRow(), 1)->text(), QStringLiteral("Кузнецов Дима"));
        QCOMPARE(hf1->currentColumn(), w->Grid().DayColumn(12));
        const QString stored = StoredMarks();
        kv::test::TypeAsKeyboard(month, QStringLiteral("ф"), kv::test::KeyboardLayout::Ru);
        QCOMPARE(month->currentText(), QStringLiteral("Апрель"));
        QCOMPARE(w->Grid().filter.month, 4);
        QCOMPARE(StoredMarks(), stored);
        month->setFocus(Qt::TabFocusReason);
        month->lineEdit()->selectAll();
        kv::test::TypeAsKeyboard(month, QStringLiteral(" "));
        QCOMPARE(month->currentText(), QStringLiteral("Апрель"));
        QCOMPARE(month->lineEdit()->text(), QStringLiteral("Апрель"));
        QCOMPARE(w->Grid().filter.month, 4);
    }

    // The wheel turned both ways and pressed over the grid's boxes ("Месяц" and the rest), none
    // of which she entered, leaves the month, the group she is on and the grid as they were.
    void strayMouseKeepsTheMonth() {
        newDatabase(true);
        auto w = Open(kAttendance);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QListWidget* groups = w->List1();
        groups->setCurrentRow(1);
        const int rows = w->HF1()->rowCount();
        for (const bool focused : {false, true}) {
            if (focused) w->Cm1()->setFocus(Qt::TabFocusReason);
            QCOMPARE(kv::test::BoxesTheMouseChanged(*w), QStringList());
            QCOMPARE(w->Cm1()->currentText(), QStringLiteral("Март"));
            QCOMPARE(groups->currentRow(), 1);
            QCOMPARE(w->HF1()->rowCount(), rows);
        }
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
        kv::core::frmMain main;
        auto w = Open(kAttendance);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        kv::messages::ScriptedAnswerer answers;
        QTableWidget* hf1 = w->HF1();
        const int day11 = w->Grid().DayColumn(11);
        const auto pressed = [&] {
            QStringList keys;
            for (const char* key : {"prishel", "prop_ill", "prop_not_ill"})
                if (w->Button(QString::fromLatin1(key))->isChecked()) keys << key;
            return keys;
        };
        // The mode is taken whatever cell is current: with no child's day chosen the status line
        // says what the mode needs, and the next mark is of that mode.
        hf1->setCurrentCell(0, 0);
        Press(*w, "prop_not_ill");
        QCOMPARE(pressed(), QStringList{"prop_not_ill"});
        QCOMPARE(main.StatusText(),
                 QStringLiteral("Отметка «Пропуск по другим причинам»: выберите день ребенка и "
                                "нажмите Enter или дважды щелкните по нему."));
        Press(*w, "prop_ill");
        QCOMPARE(pressed(), QStringList{"prop_ill"});
        Press(*w, "prop_ill");  // pressed again: stays pressed
        QCOMPARE(pressed(), QStringList{"prop_ill"});
        QCOMPARE(answers.messages().size(), 0);
        // On a child's day too, the status line names the mark of the button pressed last.
        hf1->setCurrentCell(4, day11);
        for (const auto& [key, mark] :
             {std::pair{"prop_not_ill", "Пропуск по другим причинам"},
              std::pair{"prishel", "Пришел"}, std::pair{"prop_ill", "Пропуск по болезни"}}) {
            Press(*w, key);
            QCOMPARE(main.StatusText(), QStringLiteral("Отметка «") + QString::fromUtf8(mark) +
                                            QStringLiteral("»: нажмите Enter или дважды "
                                                           "щелкните по дню ребенка."));
        }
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
        // Another month: the details of a day of the month before are not left standing.
        db().ExecNative(QStringLiteral("DROP TRIGGER no_attend"));
        Press(*w, "prishel");
        hf1->setCurrentCell(4, day11);
        QTest::keyClick(hf1, Qt::Key_Return);
        QCOMPARE(hf1->item(4, day11)->text(), QStringLiteral("+"));
        QVERIFY(!w->Frame1()->isHidden());
        w->Cm1()->setCurrentIndex((w->Cm1()->currentIndex() + 1) % w->Cm1()->count());
        QVERIFY(w->Frame1()->isHidden());
        QVERIFY(w->Frame2()->isHidden());
    }

    // A key on a day she cannot see only brings it out, and the status line asks her to press
    // again; the press that then writes takes the word back: the line shows what it showed
    // before.
    void pressAgainWordGoesWithTheAct() {
        newDatabase(true);
        kv::core::frmMain main;
        auto w = Open(kAttendance);
        w->resize(500, 400);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        kv::messages::ScriptedAnswerer answers;
        QTableWidget* hf1 = w->HF1();
        Press(*w, "prishel");
        hf1->setFocus();
        const int day28 = w->Grid().DayColumn(28);
        const int row = RowOf(*w, QStringLiteral("Иванов Петя"));
        QVERIFY(row > 0);
        hf1->setCurrentCell(row, day28);
        hf1->horizontalScrollBar()->setValue(0);
        QVERIFY(!hf1->viewport()->rect().intersects(hf1->visualItemRect(hf1->item(row, day28))));
        main.SetStatusText(u"Готово"_s);
        QWindow* hand = w->windowHandle();
        kv::test::WaitTillKeysTaken();
        kv::test::KeyToWindow(hand, Qt::Key_Space);
        QVERIFY(main.StatusText().endsWith(u"нажмите еще раз."_s));
        QCOMPARE(hf1->item(row, day28)->text(), QString());
        kv::test::WaitTillKeysTaken();
        kv::test::KeyToWindow(hand, Qt::Key_Space);
        QCOMPARE(hf1->item(row, day28)->text(), u"+"_s);
        QCOMPARE(main.StatusText(), u"Готово"_s);
        QVERIFY(answers.messages().isEmpty());
    }

    // Петрова's «Ангина» from 25 March marks her days with «Б». Each key, the double click and
    // Delete ask before another mark takes the place of hers, naming the illness and the day,
    // and her no changes nothing; the day fill passes her by; her yes writes. Space on a mark
    // stored on a day off says why it stays.
    void illnessDayAsksFirst() {
        newDatabase(true);
        kv::core::WriteIllnessAttendance(
            db(), 2,
            kv::core::PlanIllnessAttendance(db(), 2, {}, {}, QDate(2024, 3, 25),
                                            QDate(2024, 4, 10)));
        auto w = Open(kAttendance);
        w->resize(1300, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTableWidget* hf1 = w->HF1();
        const int petrova = RowOf(*w, QStringLiteral("Петрова Оля"));
        const int day26 = w->Grid().DayColumn(26);
        QCOMPARE(hf1->item(petrova, day26)->text(), QStringLiteral("Б"));
        const QString stored = QStringLiteral(
            "select count(*) from j_attend where IDCH=2 and jdate=#03/26/2024# and status=2 and "
            "statusUch=-1");
        const QString named = QStringLiteral(
            "\r\n\r\n26.03.2024 входит в период болезни: Петрова Оля: «Ангина», с 25.03.2024 по "
            "10.04.2024. Период болезни не изменится: он меняется в журнале учета "
            "заболеваемости детей.");
        kv::messages::ScriptedAnswerer answers;
        const auto act = [&](const std::function<void()>& how) {
            answers.answer(Answer::No);
            hf1->setCurrentCell(petrova, day26);
            how();
        };
        act([&] { QTest::keyClick(hf1, Qt::Key_Space); });
        act([&] { QTest::keyClick(hf1, Qt::Key_Return); });
        act([&] {
            // The cell made current is scrolled into view: there she double-clicks it.
            const QPoint cell = hf1->visualRect(hf1->model()->index(petrova, day26)).center();
            QTest::mouseDClick(w->windowHandle(), Qt::LeftButton, {},
                               hf1->viewport()->mapTo(w.get(), cell));
        });
        Press(*w, "prop_not_ill");
        act([&] { QTest::keyClick(hf1, Qt::Key_Space); });
        act([&] { QTest::keyClick(hf1, Qt::Key_Delete); });
        QStringList asked;
        for (const auto& m : answers.messages())
            asked << m.text;
        const QString toPresent = "Поставить «+» вместо «Б» за 26.03.2024?" + named;
        QCOMPARE(asked, (QStringList{toPresent, toPresent, toPresent,
                                     "Поставить «П» вместо «Б» за 26.03.2024?" + named,
                                     "Снять отметку «Б» за 26.03.2024?" + named}));
        QCOMPARE(Count(stored), 1);
        QCOMPARE(hf1->item(petrova, day26)->text(), QStringLiteral("Б"));
        // The day fill: the others present, her «Б» as it was.
        answers.answer(Answer::Ok);
        hf1->setCurrentCell(petrova, day26);
        w->Toolbar1_ButtonClick(w->Button(QStringLiteral("keyFiltr")));
        QCOMPARE(answers.messages().size(), 6);
        QCOMPARE(hf1->item(petrova, day26)->text(), QStringLiteral("Б"));
        QCOMPARE(hf1->item(RowOf(*w, QStringLiteral("Иванов Петя")), day26)->text(),
                 QStringLiteral("+"));
        QCOMPARE(Count(stored), 1);
        // Her yes writes the mark she chose.
        answers.answer(Answer::Yes);
        hf1->setCurrentCell(petrova, day26);
        QTest::keyClick(hf1, Qt::Key_Space);
        QCOMPARE(hf1->item(petrova, day26)->text(), QStringLiteral("П"));
        QCOMPARE(Count(QStringLiteral(
                     "select count(*) from j_attend where IDCH=2 and jdate=#03/26/2024# and "
                     "status=3")),
                 1);
        // Иванов's «+» of the day off 10 March: Space says why it stays.
        hf1->setCurrentCell(RowOf(*w, QStringLiteral("Иванов Петя")), w->Grid().DayColumn(10));
        QTest::keyClick(hf1, Qt::Key_Space);
        QCOMPARE(answers.messages().size(), 8);
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Отметка «+» стоит на выходной день 10.03.2024: изменить ее "
                                "нельзя, можно только удалить (клавиша Delete)."));
        // A day off without a mark shows «В», which says it: nothing more is said.
        hf1->setCurrentCell(RowOf(*w, QStringLiteral("Иванов Петя")), w->Grid().DayColumn(3));
        QTest::keyClick(hf1, Qt::Key_Space);
        QCOMPARE(answers.messages().size(), 8);
    }

    // Петрова's «Ангина» from 25 March marks her days. A day off made of one of them, or a
    // weekend filled as days off, takes its mark away, and a working day again gives it back:
    // the illness grid, the attendance grid and the analysis count her days alike. She is asked
    // first, her children's days named; her no changes neither the day nor the marks.
    void daysOffCountedAlike() {
        newDatabase(true);
        kv::core::WriteIllnessAttendance(
            db(), 2,
            kv::core::PlanIllnessAttendance(db(), 2, {}, {}, QDate(2024, 3, 25),
                                            QDate(2024, 4, 10)));
        const QString petrova = QStringLiteral("Петрова Оля");
        // Her March days: the illness grid's and the attendance grid's month column, the
        // analysis's days missed by illness in her group of March.
        const auto counts = [&] {
            QList<int> days;
            for (const RegisterCode code : {kIllness, kAttendance}) {
                auto w = Open(code);
                const int row = RowOf(*w, petrova);
                days << (row < 0 ? -1 : w->HF1()->item(row, w->Grid().days + 4)->text().toInt());
            }
            for (const QStringList& row : kv::reports::MorbidityAnalysisReport(db(), 3, 2024).rows)
                if (row.value(0) == u"Звездочка" && row.value(1) == u"Март")
                    days << row.value(5).toInt();
            return days;
        };
        QCOMPARE(counts(), (QList<int>{7, 7, 7}));
        auto w = Open(kDaysOff);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTableWidget* hf1 = w->HF1();
        kv::messages::ScriptedAnswerer answers;
        const auto toggle = [&](int day, std::optional<Answer> answer) {
            if (answer) answers.answer(*answer);
            hf1->setCurrentCell(1, w->Grid().DayColumn(day));
            QTest::keyClick(hf1, Qt::Key_Return);
        };
        const QString marks = QStringLiteral(
            "select count(*) from j_attend where IDCH=2 and status=2 and jdate>=#03/01/2024# and "
            "jdate<=#03/31/2024#");
        toggle(27, Answer::No);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("27.03.2024 входит в период болезни детей, их отметки в журнале "
                                "посещаемости изменятся:\r\n\r\nОтметки ребенка Петрова Оля:\r\n"
                                "27.03.2024: снимается «Б» (выходной день)\r\n\r\nСделать "
                                "27.03.2024 выходным днем?"));
        QCOMPARE(Count(QStringLiteral("select count(*) from vih where vdate=#03/27/2024#")), 0);
        QCOMPARE(Count(marks), 7);
        toggle(27, Answer::Yes);
        QCOMPARE(Count(QStringLiteral("select count(*) from vih where vdate=#03/27/2024#")), 1);
        QCOMPARE(counts(), (QList<int>{6, 6, 6}));
        toggle(27, Answer::Yes);
        QVERIFY(answers.messages().last().text.endsWith(
            QStringLiteral("Сделать 27.03.2024 рабочим днем?")));
        QCOMPARE(counts(), (QList<int>{7, 7, 7}));
        // A day off no illness holds asks nothing.
        toggle(12, {});
        QCOMPARE(answers.messages().size(), 3);
        QCOMPARE(Count(QStringLiteral("select count(*) from vih where vdate=#03/12/2024#")), 1);
        // The month's weekends filled as days off: her Saturday and Sunday lose their marks.
        answers.answer(Answer::Ok);
        answers.answer(Answer::Yes);
        w->Toolbar1_ButtonClick(w->Button(QStringLiteral("keyFiltr")));
        QCOMPARE(answers.messages().size(), 5);
        QVERIFY2(answers.messages()[4].text.contains(
                     QStringLiteral("30.03.2024 - 31.03.2024: снимается «Б» (выходной день)")),
                 qPrintable(answers.messages()[4].text));
        QCOMPARE(counts(), (QList<int>{5, 5, 5}));
    }

    void dayFillRefusedOnDayOff() {
        newDatabase(true);
        auto w = Open(kAttendance);
        kv::messages::ScriptedAnswerer answers;
        // The day fill needs a day: on a name it says so.
        w->HF1()->setCurrentCell(2, 1);
        w->Toolbar1_ButtonClick(w->Button(QStringLiteral("keyFiltr")));
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Выберите в журнале день, который нужно заполнить."));
        w->HF1()->setCurrentCell(2, w->Grid().DayColumn(3));
        w->Toolbar1_ButtonClick(w->Button(QStringLiteral("keyFiltr")));
        QCOMPARE(answers.messages().size(), 2);
        QCOMPARE(answers.messages()[1].text,
                 QStringLiteral(
                     "Невозможно заполнить выбранный день, так как он отмечен как выходной!"));
        // A working day, scrolled out of sight: asked, naming the day, then filled.
        answers.answer(Answer::Ok);
        w->HF1()->setCurrentCell(2, w->Grid().DayColumn(12));
        w->HF1()->horizontalScrollBar()->setValue(w->HF1()->horizontalScrollBar()->maximum());
        w->Toolbar1_ButtonClick(w->Button(QStringLiteral("keyFiltr")));
        QCOMPARE(answers.messages()[2].text,
                 QStringLiteral("Заполнить выбранный день (12.03.2024) по умолчанию?"));
        QCOMPARE(w->HF1()->item(2, w->Grid().DayColumn(12))->text(), QStringLiteral("+"));
    }

    // The day fill leaves a mark the grid cannot read (shown «?») as stored, and names whose
    // marks it left: Иванов's and Кузнецов's of the 13th, Белова's in staff hygiene. The others
    // of the day are filled.
    void dayFillNamesMarksLeftAsStored() {
        newDatabase(true);
        db().Execute(
            QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status, IDG) SELECT IDCH, "
                           "#03/13/2024#, \"x\", 1 FROM child WHERE IDCH IN (1, 5)"));
        auto w = Open(kAttendance);
        w->List1()->setCurrentRow(2);  // Солнышко
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTableWidget* hf1 = w->HF1();
        const int row = RowOf(*w, QStringLiteral("Иванов Петя"));
        QVERIFY(row >= 2);
        const QModelIndex cell = hf1->model()->index(row, w->Grid().DayColumn(13));
        hf1->scrollTo(cell);
        QCOMPARE(hf1->item(row, cell.column())->text(), QStringLiteral("?"));
        QTest::mouseClick(hf1->viewport(), Qt::LeftButton, {}, hf1->visualRect(cell).center());
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Ok);
        Press(*w, "keyFiltr");
        QCOMPARE(answers.messages().size(), 2);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Заполнить выбранный день (13.03.2024) по умолчанию?"));
        QCOMPARE(answers.messages()[1].text,
                 QStringLiteral("Отметки за 13.03.2024 не прочитаны (в журнале «?») и оставлены "
                                "как записаны:\nИванов Петя\nКузнецов Дима"));
        QStringList marks;
        for (kv::dao::Recordset rs = db().OpenRecordset(QStringLiteral(
                 "SELECT IDCH & \":\" & status FROM j_attend WHERE jdate=#03/13/2024# ORDER BY "
                 "IDCH"));
             !rs.Eof(); rs.MoveNext())
            marks << rs.Value(0).toString();
        QCOMPARE(marks, (QStringList{"1:x", "4:1", "5:x"}));
        QCOMPARE(hf1->item(row, cell.column())->text(), QStringLiteral("?"));
        // A day with no such mark fills without a word.
        answers.answer(Answer::Ok);
        hf1->setCurrentCell(row, w->Grid().DayColumn(14));
        Press(*w, "keyFiltr");
        QCOMPARE(answers.messages().size(), 3);

        // Staff hygiene: Белова's mark of a value the book of values does not hold.
        db().Execute(
            QStringLiteral("INSERT INTO J_ZDOR_SOTRUD (IDP, jdate, IDZNACH) VALUES (1, "
                           "#03/13/2024#, 999)"));
        auto staff = Open(kStaffHygiene);
        staff->show();
        QVERIFY(QTest::qWaitForWindowExposed(staff.get()));
        QTableWidget* grid = staff->HF1();
        const QModelIndex her = grid->model()->index(RowOf(*staff, QStringLiteral("Белова")),
                                                     staff->Grid().DayColumn(13));
        grid->scrollTo(her);
        QCOMPARE(grid->item(her.row(), her.column())->text(), QStringLiteral("?"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(her).center());
        answers.answer(Answer::Ok);
        Press(*staff, "keyFiltr");
        QCOMPARE(answers.messages().size(), 5);
        QCOMPARE(answers.messages()[4].text,
                 QStringLiteral("Отметки за 13.03.2024 не прочитаны (в журнале «?») и оставлены "
                                "как записаны:\nБелова"));
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM J_ZDOR_SOTRUD WHERE jdate=#03/13/2024# "
                                      "AND IDZNACH=999")),
                 1);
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
                 QStringLiteral("Заполнить выбранный день (%1) по умолчанию?")
                     .arg(today.toString(QStringLiteral("dd.MM.yyyy"))));
    }

    // The grids count with the absences the days off of each child's own days in the group (3,
    // 10 and 17 March): in the illness grid Сидоров, admitted on the 20th, none; Орлов, gone on
    // the 15th, two; Петрова, moved away on the 10th, one; the totals row sums the rows.
    void totalsFollowTheStay() {
        newDatabase(true);
        db().Execute(QStringLiteral("INSERT INTO vih (vdate) VALUES (#03/17/2024#)"));
        auto w = Open(kIllness);
        w->List1()->setCurrentRow(2);  // Солнышко
        const int d = 31;
        const auto cell = [&](const QString& name, int column) {
            const int r = RowOf(*w, name);
            return r < 0 ? QStringLiteral("no row") : w->HF1()->item(r, column)->text();
        };
        QCOMPARE(cell(QStringLiteral("Сидоров Ваня"), d + 5), QStringLiteral("0"));
        QCOMPARE(cell(QStringLiteral("Орлов Гена"), d + 5), QStringLiteral("2"));
        QCOMPARE(cell(QStringLiteral("Орлов Гена"), d + 7), QStringLiteral("3"));
        QCOMPARE(cell(QStringLiteral("Петрова Оля"), d + 5), QStringLiteral("1"));
        QCOMPARE(cell(QStringLiteral("Иванов Петя"), d + 5), QStringLiteral("5"));
        QCOMPARE(cell(QStringLiteral("Итого пропусков"), d + 5), QStringLiteral("11"));
        // The February absences of Петрова, of her days in Солнышко, go into Солнышко only:
        // Звездочка, hers from the 10th, starts her at 0 and counts its own days off, 10 and 17.
        db().Execute(
            QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (2, "
                           "#02/12/2024#, 2, -1)"));
        w = Open(kAttendance);
        w->List1()->setCurrentRow(1);  // Звездочка
        const QStringList petrova{
            cell(QStringLiteral("Петрова Оля"), 2), cell(QStringLiteral("Петрова Оля"), 3),
            cell(QStringLiteral("Петрова Оля"), d + 6), cell(QStringLiteral("Петрова Оля"), d + 7)};
        QCOMPARE(petrova, (QStringList{"0", "0", "0", "2"}));
        w->List1()->setCurrentRow(2);  // Солнышко: the 3rd her only day off
        QCOMPARE(cell(QStringLiteral("Петрова Оля"), d + 7), QStringLiteral("2"));
    }

    // A greyed day takes no record and says why: a child's day outside the group, a staff
    // member's day before hiring or after dismissal. The editor does not open.
    void greyedDaysSayWhy_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("message");
        QTest::newRow("illness, gone") << int(kIllness) << "Орлов Гена" << 20
                                       << "Орлов Гена выбыл из ДОО 15.03.2024 (см. дату выбытия в "
                                          "справочнике \"Дети\")";
        QTest::newRow("illness, in the other group")
            << int(kIllness) << "Петрова Оля" << 20
            << "Петрова Оля в этот день была в другой группе";
        QTest::newRow("staff, before hiring")
            << int(kStaffHygiene) << "Волкова" << 5
            << "Волкова в этот день ещё не работает в ДОО: дата приема на работу 20.03.2024 (см. "
               "справочник \"Сотрудники\")";
        QTest::newRow("staff, after dismissal")
            << int(kStaffHygiene) << "Дмитриева" << 12
            << "Дмитриева в этот день уже не работает в ДОО: дата увольнения 10.03.2024 (см. "
               "справочник \"Сотрудники\")";
    }
    void greyedDaysSayWhy() {
        QFETCH(int, code);
        QFETCH(QString, name);
        QFETCH(int, day);
        QFETCH(QString, message);
        newDatabase(true);
        db().Execute(
            QStringLiteral("INSERT INTO personal (pname, pdate, status, pdate2) VALUES "
                           "(\"Дмитриева\", #01/10/2020#, -1, #03/10/2024#)"));
        auto w = Open(RegisterCode(code));
        if (code == kIllness) w->List1()->setCurrentRow(2);  // Солнышко
        int opened = 0;
        ui::SetRecordEditorOpener([&] { ++opened; });
        kv::messages::ScriptedAnswerer answers;
        const int r = RowOf(*w, name);
        QVERIFY(r > 0);
        QVERIFY(OnScreen(*w));
        w->HF1()->setCurrentCell(r, w->Grid().DayColumn(day));
        w->HF1_DblClick();
        ui::SetRecordEditorOpener({});
        QCOMPARE(opened, 0);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text, message);
        QCOMPARE(db().OpenRecordset(QStringLiteral("select count(*) from J_ZDOR_SOTRUD")).Int(0),
                 1);
    }

    // A stay's day stored as a day no month has (an older file) bounds no stay, as the grids
    // read the stay, rather than putting the person out of the months on one side of its text:
    // the child who came on "2024-04-31" or left on "2024-02-30" is in March's grid beside
    // the others, and so are the staff member hired on "2024-04-31" and the one dismissed on
    // "2024-02-30", whose day opens its record.
    void unreadStayDayBoundsNoStay() {
        newDatabase(true);
        for (const char* sql :
             {"INSERT INTO child (fam, name_sh, IDG, pol, date_arrival, status) VALUES "
              "(\"Яковлев\", \"Ян\", 1, -1, '2024-04-31', 0)",
              "INSERT INTO child (fam, name_sh, IDG, pol, date_arrival, status, date_direction) "
              "VALUES (\"Зуев\", \"Лев\", 1, -1, #09/01/2023#, -1, '2024-02-30')",
              "INSERT INTO personal (pname, pdate, status) VALUES (\"Жукова\", '2024-04-31', 0)",
              "INSERT INTO personal (pname, pdate, status, pdate2) VALUES (\"Зимина\", "
              "#01/10/2020#, -1, '2024-02-30')"})
            db().Execute(QString::fromUtf8(sql));
        auto w = Open(kAttendance);
        w->List1()->setCurrentRow(2);  // Солнышко
        for (const char* name : {"Иванов Петя", "Яковлев Ян", "Зуев Лев"})
            QVERIFY2(RowOf(*w, QString::fromUtf8(name)) > 0, name);
        w = Open(kStaffHygiene);
        for (const char* name : {"Белова", "Жукова", "Зимина"})
            QVERIFY2(RowOf(*w, QString::fromUtf8(name)) > 0, name);
        int opened = 0;
        ui::SetRecordEditorOpener([&] { ++opened; });
        kv::messages::ScriptedAnswerer answers;
        QVERIFY(OnScreen(*w));
        w->HF1()->setCurrentCell(RowOf(*w, QStringLiteral("Зимина")), w->Grid().DayColumn(12));
        w->HF1_DblClick();
        ui::SetRecordEditorOpener({});
        QCOMPARE(answers.messages().size(), 0);
        QCOMPARE(opened, 1);
    }

    // Back from the illness register, which took the attendance marks of an illness away with
    // it, the attendance grid shows what is stored, on the group it was showing.
    void activationShowsWhatIsStored() {
        newDatabase(true);
        db().Execute(
            QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (1, "
                           "#03/02/2024#, 2, -1)"));
        QMdiArea area;
        area.resize(1200, 800);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        frmHPos* attendance = Open(kAttendance).release();
        QMdiSubWindow* attendanceSub = kv::core::ShowChildWindow(area, attendance);
        attendance->List1()->setCurrentRow(2);  // Солнышко
        const int day2 = attendance->Grid().DayColumn(2);
        QCOMPARE(attendance->HF1()->item(2, day2)->text(), QStringLiteral("Б"));
        frmHPos* illness = Open(kIllness).release();
        kv::core::ShowChildWindow(area, illness);
        QApplication::processEvents();
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Yes);  // "Удалить запись?"
        answers.answer(Answer::Yes);  // "Внести изменения в журнал посещаемости?"
        illness->HF1()->setFocus();
        illness->HF1()->setCurrentCell(2, illness->Grid().DayColumn(2));
        QTest::keyClick(illness->HF1(), Qt::Key_Delete);
        QCOMPARE(answers.messages().size(), 2);
        area.setActiveSubWindow(attendanceSub);
        QApplication::processEvents();
        QCOMPARE(attendance->List1()->currentRow(), 2);
        QCOMPARE(attendance->HF1()->item(2, day2)->text(), QString());
        area.closeAllSubWindows();
    }

    // F5 reads the grid again as her return to the window does: a child renamed to come last
    // keeps the row she knew, and her cell stays on its child and day. A child deleted meanwhile
    // leaves his row empty, the rows below stay, and she is told whose row it was, once.
    void refreshKeepsHerCell() {
        newDatabase(true);
        auto w = Open(kAttendance);
        w->List1()->setCurrentRow(2);  // Солнышко
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTableWidget* hf1 = w->HF1();
        const auto names = [&] {
            QStringList shown;
            for (int r = 2; r < w->Grid().childRowsEnd(); ++r)
                shown << hf1->item(r, 1)->text();
            return shown;
        };
        const QStringList before = names();
        const int row = RowOf(*w, QStringLiteral("Кузнецов Дима"));
        const int column = w->Grid().DayColumn(12);
        QVERIFY(row > RowOf(*w, QStringLiteral("Иванов Петя")));
        hf1->setFocus();
        hf1->setCurrentCell(row, column);
        db().Execute(QStringLiteral("UPDATE child SET fam = \"Яковлев\" WHERE IDCH = 1"));
        kv::messages::ScriptedAnswerer answers;
        w->ref();
        QStringList renamed = before;
        renamed.replaceInStrings(QStringLiteral("Иванов Петя"), QStringLiteral("Яковлев Петя"));
        QCOMPARE(names(), renamed);
        QCOMPARE(hf1->currentRow(), row);
        QCOMPARE(hf1->currentColumn(), column);
        QCOMPARE(answers.messages().size(), 0);

        db().Execute(QStringLiteral("DELETE FROM child WHERE IDCH = 5"));
        w->ref();
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY2(answers.messages()[0].text.contains(QStringLiteral("«Кузнецов Дима»")),
                 qPrintable(answers.messages()[0].text));
        QStringList gone = renamed;
        gone.replaceInStrings(QStringLiteral("Кузнецов Дима"), QString());
        QCOMPARE(names(), gone);
        QVERIFY(hf1->selectionModel()->selectedIndexes().isEmpty());
        // Space on no cell marks nothing; F5 again says nothing more.
        const QString stored = StoredMarks();
        QTest::keyClick(hf1, Qt::Key_Space);
        QCOMPARE(StoredMarks(), stored);
        w->ref();
        QCOMPARE(answers.messages().size(), 1);
    }

    // What the grid cannot show is named under it, as its print names it: a mark whose day is
    // stored in another form, a day off so stored (drawn as a working day), and what «?» is.
    void unreadNamedOnScreen() {
        newDatabase(true);
        db().ExecNative(QStringLiteral(
            "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, '14.03.2024', "
            "2, -1, 1)"));
        db().ExecNative(QStringLiteral("INSERT INTO vih (vdate) VALUES ('17.03.2024')"));
        auto w = Open(kAttendance);
        w->List1()->setCurrentRow(2);  // Солнышко
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(w->Notes()->isVisible());
        QString notes = w->Notes()->text();
        QVERIFY2(notes.contains(QStringLiteral("дата «14.03.2024»")), qPrintable(notes));
        QVERIFY2(notes.contains(QStringLiteral("дата «17.03.2024»")), qPrintable(notes));
        QVERIFY(!notes.contains(QStringLiteral("? —")));
        db().Execute(QStringLiteral(
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, #03/13/2024#, \"x\", 1)"));
        w->ref();
        QVERIFY(w->Notes()->text().contains(QStringLiteral("? — отметка, которую")));
        // The days-off grid names its own.
        auto off = Open(kDaysOff);
        off->show();
        QVERIFY(QTest::qWaitForWindowExposed(off.get()));
        QVERIFY(off->Notes()->text().contains(QStringLiteral("дата «17.03.2024»")));
        // Read again, all is read: nothing under the table.
        db().ExecNative(QStringLiteral("DELETE FROM vih WHERE vdate = '17.03.2024'"));
        off->ref();
        QVERIFY(off->Notes()->isHidden());
    }

    // A mark stored as another tool writes its day ('14.03.2024' «Б») is named under the grid,
    // and her double-click in «Пришел» over its empty cell, Enter and Space in each mode, say why
    // no mark goes beside it, naming it; Enter on a fridge's cell over a reading of '12/03/2024'
    // opens no second reading of the day. Nothing is written.
    void unreadDayTakesNoMarkBeside() {
        newDatabase(true);
        db().ExecNative(QStringLiteral(
            "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, '14.03.2024', "
            "2, -1, 1)"));
        db().ExecNative(QStringLiteral(
            "INSERT INTO J_TEMP_REJ (IDFRG, idr, jdate, t) VALUES (1, 1, '12/03/2024', 4)"));
        const QString before = StoredMarks();
        int opened = 0;
        ui::SetRecordEditorOpener([&] { ++opened; });
        const auto cleanup = qScopeGuard([] { ui::SetRecordEditorOpener({}); });
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(kAttendance);
        w->List1()->setCurrentRow(2);  // Солнышко
        w->resize(1300, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(w->Notes()->text().contains(QStringLiteral("дата «14.03.2024»")));
        QTableWidget* hf1 = w->HF1();
        const int ivanov = RowOf(*w, QStringLiteral("Иванов Петя"));
        const int day14 = w->Grid().DayColumn(14);
        QCOMPARE(hf1->item(ivanov, day14)->text(), QString());
        Press(*w, "prishel");
        hf1->setCurrentCell(ivanov, day14);
        const QPoint cell = hf1->visualRect(hf1->model()->index(ivanov, day14)).center();
        QTest::mouseDClick(w->windowHandle(), Qt::LeftButton, {},
                           hf1->viewport()->mapTo(w.get(), cell));
        for (const char* mode : {"prop_ill", "prop_not_ill"}) {
            Press(*w, mode);
            hf1->setCurrentCell(ivanov, day14);
            hf1->setFocus();
            QTest::keyClick(hf1, Qt::Key_Return);
            QTest::keyClick(hf1, Qt::Key_Space);
        }
        QCOMPARE(answers.messages().size(), 5);
        for (const auto& m : answers.messages())
            QVERIFY2(m.text.startsWith(QStringLiteral("Отметку за 14.03.2024 нельзя сверить")) &&
                         m.text.contains(
                             QStringLiteral("«Журнал учета посещаемости детей»: Иванов Петя — дата "
                                            "«14.03.2024»")),
                     qPrintable(m.text));
        QCOMPARE(hf1->item(ivanov, day14)->text(), QString());

        auto fridges = Open(kFridge);
        fridges->show();
        QVERIFY(QTest::qWaitForWindowExposed(fridges.get()));
        QTableWidget* grid = fridges->HF1();
        const int fridge = RowOf(*fridges, QStringLiteral("Холодильник 1"));
        QVERIFY(fridge > 0);
        grid->setCurrentCell(fridge, fridges->Grid().DayColumn(12));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(opened, 0);
        QCOMPARE(answers.messages().size(), 6);
        QVERIFY2(answers.messages().last().text.startsWith(
                     QStringLiteral("Новую запись за 12.03.2024 нельзя сверить")) &&
                     answers.messages().last().text.contains(
                         QStringLiteral("Холодильник 1 — дата «12/03/2024»")),
                 qPrintable(answers.messages().last().text));
        // The next day opens a new reading as ever.
        grid->setCurrentCell(fridge, fridges->Grid().DayColumn(13));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(opened, 1);
        QCOMPARE(StoredMarks(), before);
    }

    // The «Примечание» box shows the day's comment and takes no focus: a click there and her
    // typing go nowhere they would be lost, the comment stays as stored.
    void noteBoxShowsTheComment() {
        newDatabase(true);
        auto w = Open(kAttendance);
        w->List1()->setCurrentRow(2);  // Солнышко
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTableWidget* hf1 = w->HF1();
        const QModelIndex day7 =
            hf1->model()->index(RowOf(*w, QStringLiteral("Иванов Петя")), w->Grid().DayColumn(7));
        hf1->scrollTo(day7);
        QTest::mouseClick(hf1->viewport(), Qt::LeftButton, {}, hf1->visualRect(day7).center());
        QTRY_VERIFY(w->Text2()->isVisible());
        QCOMPARE(w->Text2()->text(), QStringLiteral("бодр"));
        QTest::mouseClick(w->Text2(), Qt::LeftButton);
        QVERIFY(!w->Text2()->hasFocus());
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(!w->Text2()->hasFocus());
        }
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM j_attend WHERE comment = \"бодр\"")),
                 1);
    }

    // Back in front, the window shows what she left: a press on the group list chooses the
    // group she saw under the pointer, though a new group now comes before it; the fridges keep
    // the room she chose.
    void backInFrontAsLeft() {
        newDatabase(true);
        QMdiArea area;
        area.resize(1200, 800);
        area.show();
        QApplication::setActiveWindow(&area);
        QVERIFY(QTest::qWaitForWindowActive(&area));
        frmHPos* attendance = Open(kAttendance).release();
        QMdiSubWindow* attendanceSub = kv::core::ShowChildWindow(area, attendance);
        frmHPos* fridges = Open(kFridge).release();
        QMdiSubWindow* fridgesSub = kv::core::ShowChildWindow(area, fridges);
        fridges->Cm3()->setCurrentIndex(fridges->Cm3()->findData(2));
        QApplication::processEvents();
        attendanceSub->setGeometry(0, 0, 1150, 380);
        fridgesSub->setGeometry(0, 390, 1150, 380);
        QListWidget* list = attendance->List1();
        const QStringList groups{"Все группы", "Звездочка", "Солнышко"};
        for (int i = 0; i < groups.size(); ++i)
            QCOMPARE(list->item(i)->text(), groups[i]);
        // Another window in front, a group added before Солнышко meanwhile.
        area.setActiveSubWindow(fridgesSub);
        QApplication::processEvents();
        db().Execute(
            QStringLiteral("INSERT INTO groupp (num, gname, IDTG) VALUES (3, "
                           "\"Березка\", 1)"));
        db().Execute(
            QStringLiteral("INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES "
                           "(0, 1, 3, #01/01/2020#)"));
        const QRect seen = list->visualItemRect(list->item(2));
        QTest::mouseClick(area.windowHandle(), Qt::LeftButton, {},
                          list->viewport()->mapTo(&area, seen.center()));
        QApplication::processEvents();
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Солнышко"));
        QCOMPARE(attendance->Grid().filter.groupId, 1);
        // The fridges again: the store room she chose, not the first.
        area.setActiveSubWindow(fridgesSub);
        QApplication::processEvents();
        QCOMPARE(fridges->Cm3()->currentData().toInt(), 2);
        QCOMPARE(fridges->Grid().filter.roomId, 2);
        area.closeAllSubWindows();
    }

    // Namesakes are told apart by their birth dates; a mark not counted, "НБ", is read whole
    // in a narrow window.
    void namesakesAndMarksReadWhole() {
        newDatabase(true);
        const char* const records[] = {
            "UPDATE child SET date_ofbirth = #01/02/2020# WHERE IDCH = 1",
            ("INSERT INTO child (fam, name_sh, IDG, pol, date_arrival, status, date_ofbirth) "
             "VALUES (\"Иванов\", \"Петя\", 1, -1, #09/01/2023#, 0, #05/06/2021#)"),
            "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (7, 0, 1, #09/01/2023#)",
            "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (7, #03/11/2024#, 2, 0)",
        };
        kv::test::ExecuteAll(db(), records);
        auto w = Open(kAttendance);
        w->resize(700, 400);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTableWidget* hf1 = w->HF1();
        QVERIFY(RowOf(*w, QStringLiteral("Иванов Петя (02.01.2020)")) > 0);
        const int r = RowOf(*w, QStringLiteral("Иванов Петя (06.05.2021)"));
        QVERIFY(r > 0);
        const int day11 = w->Grid().DayColumn(11);
        QCOMPARE(hf1->item(r, day11)->text(), QStringLiteral("НБ"));
        QVERIFY(Whole(*hf1, r, day11));
        QVERIFY(Whole(*hf1, r - 1, w->Grid().DayColumn(6)));  // "НП"
        QVERIFY(Whole(*hf1, r - 1, w->Grid().DayColumn(7)));  // "+"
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
        QVERIFY(OnScreen(*w));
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

    // The headers and the marks are read whole at the designed column widths: the header row is
    // as tall as its longest heading needs, a disease's short name fits its day.
    void textsShowWhole_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("attendance") << int(kAttendance);
        QTest::newRow("illness") << int(kIllness);
    }
    void textsShowWhole() {
        QFETCH(int, code);
        newDatabase(true);
        auto w = Open(RegisterCode(code));
        w->resize(900, 500);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTableWidget* hf1 = w->HF1();
        constexpr int margins = 6;
        int marks = 0;
        for (int c = 0; c < hf1->columnCount(); ++c) {
            const int width = hf1->columnWidth(c) - margins;
            const QString heading = hf1->item(0, c)->text();
            const int needed = QFontMetrics(hf1->item(0, c)->font())
                                   .boundingRect(QRect(0, 0, width, 10000),
                                                 Qt::AlignCenter | Qt::TextWordWrap, heading)
                                   .height();
            QVERIFY2(
                needed <= hf1->rowHeight(0) - 2,
                qPrintable(
                    QStringLiteral("%1: %2 > %3").arg(heading).arg(needed).arg(hf1->rowHeight(0))));
            if (c < w->Grid().DayColumn(1) || c > w->Grid().DayColumn(w->Grid().days)) continue;
            for (int r = 2; r < w->Grid().childRowsEnd(); ++r) {
                const QTableWidgetItem* item = hf1->item(r, c);
                if (!item || item->text().isEmpty()) continue;
                ++marks;
                QVERIFY2(QFontMetrics(item->font()).horizontalAdvance(item->text()) <= width,
                         qPrintable(item->text()));
            }
        }
        QVERIFY(marks > 0);
        if (code != kIllness) return;
        // A wider window gives a shrunk name its own type back.
        w->resize(2400, 500);
        QApplication::processEvents();
        const int column = w->Grid().DayColumn(1);
        const QTableWidgetItem* ill = nullptr;
        for (int r = 2; r < w->Grid().childRowsEnd() && !ill; ++r)
            if (hf1->item(r, column) && !hf1->item(r, column)->text().isEmpty())
                ill = hf1->item(r, column);
        QVERIFY(ill);
        QVERIFY(QFontMetrics(hf1->font()).horizontalAdvance(ill->text()) <=
                hf1->columnWidth(column) - margins);
        QCOMPARE(ill->font().pointSize(), hf1->font().pointSize());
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

    // Another age group on a full disk: its stored queries cannot be made again, so the window
    // says so and shows no group and no child of the age group shown before, nor «Готово».
    // With room again the same choice shows its own children.
    void ageGroupOnFullDisk() {
        newDatabase(true);
        const char* const more[] = {
            "INSERT INTO type_group (tgname, yj) VALUES (\"Средняя\", 4)",
            "INSERT INTO groupp (num, gname, IDTG) VALUES (3, \"Радуга\", 2)",
            "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 2, 3, #01/01/2020#)",
            ("INSERT INTO child (fam, name_sh, IDG, pol, date_arrival, status) VALUES "
             "(\"Орлов\", \"Юра\", 3, -1, #09/01/2023#, 0)"),
        };
        kv::test::ExecuteAll(db(), more);
        const QString path = env_.path(QStringLiteral("w%1.mdb").arg(file_));
        kv::core::App().AppDb.reset();
        kv::test::FullDisk disk;
        kv::core::App().AppDb = kv::dao::Database::Open(path);
        kv::core::frmMain main;
        auto w = Open(kAttendance);
        QVERIFY(w->Cm2()->currentText().startsWith(QStringLiteral("Младшая")));
        QVERIFY(RowOf(*w, QStringLiteral("Иванов Петя")) > 0);
        kv::messages::ScriptedAnswerer answers;
        disk.setFull(true);
        w->Cm2()->setCurrentIndex(1);
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY2(answers.messages()[0].text.startsWith(
                     QStringLiteral("Список групп месяца не построен.\r\n\r\nНа диске "
                                    "недостаточно места")),
                 qPrintable(answers.messages()[0].text));
        QCOMPARE(w->List1()->count(), 0);
        QCOMPARE(w->HF1()->rowCount(), 0);
        QCOMPARE(main.StatusText(), QStringLiteral("Ошибка: список групп не построен."));
        disk.setFull(false);
        w->Cm2()->setCurrentIndex(0);
        w->Cm2()->setCurrentIndex(1);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(w->List1()->item(1)->text(), QStringLiteral("Радуга"));
        QVERIFY(RowOf(*w, QStringLiteral("Орлов Юра")) > 0);
        QCOMPARE(RowOf(*w, QStringLiteral("Иванов Петя")), -1);
        QCOMPARE(main.StatusText(), QStringLiteral("Готово"));
        w.reset();
        kv::core::App().AppDb.reset();
    }

    // A year that does not read («202»): the grid on screen takes no mark, no delete and no
    // fill, and says why, in every grid kind; the stored rows are as they were. The year arrows
    // step from the year in the box, typed or stepped to; from a text that does not read, from
    // the year last read. The grid follows.
    void yearBox() {
        newDatabase(true);
        const QString why = QStringLiteral(
            "Год «202» не прочитан: введите год четырьмя цифрами, от 1950 до 2100. Журнал не "
            "изменен.");
        for (const RegisterCode code : GridKinds()) {
            const QByteArray kind = QByteArray::number(code);
            auto w = Open(code);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            QTableWidget* hf1 = w->HF1();
            const bool children = code == kIllness || code == kAttendance;
            const int row = children ? 2 : 1;
            const int column = w->Grid().DayColumn(12);
            hf1->scrollTo(hf1->model()->index(row, column));
            const QRect cell = hf1->visualRect(hf1->model()->index(row, column));
            QVERIFY2(hf1->viewport()->rect().contains(cell.center()), kind);
            const QString stored = StoredMarks();
            kv::messages::ScriptedAnswerer answers;
            const auto type = [&](const char* year) {
                w->Text1()->setFocus();
                w->Text1()->selectAll();
                QTest::keyClicks(w->Text1(), QString::fromLatin1(year));
            };
            type("202");
            QCOMPARE(w->Text1()->text(), QStringLiteral("202"));
            QStringList acts;
            hf1->setFocus();
            if (hf1->rowCount() > row) hf1->setCurrentCell(row, column);
            for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Delete}) {
                if (key == Qt::Key_Delete && code == kDaysOff) continue;  // no delete there
                QTest::keyClick(hf1, key);
                acts << QStringLiteral("key %1").arg(key);
            }
            // The grid of the children stays on screen: the mouse finds its cells.
            if (children) {
                QTest::mouseDClick(w->windowHandle(), Qt::LeftButton, {},
                                   hf1->viewport()->mapTo(w.get(), cell.center()));
                acts << QStringLiteral("double click");
            }
            if (code == kAttendance) {
                QTest::mouseClick(hf1->viewport(), Qt::RightButton, {}, cell.center());
                acts << QStringLiteral("right click");
            }
            for (const char* fill : {"keyFiltr", "keyMdefault", "keyYdefault"}) {
                QAction* button = w->Button(QString::fromLatin1(fill));
                if (!button) continue;
                if (button->parent() == w->Toolbar1())
                    Press(*w, fill);
                else
                    w->Toolbar1_ButtonMenuClick(button);
                acts << QString::fromLatin1(fill);
            }
            QStringList said;
            for (const auto& m : answers.messages())
                said << m.text;
            QVERIFY2(said == QStringList(acts.size(), why),
                     kind + ": " + said.join(u'/').toUtf8() + " for " + acts.join(u'/').toUtf8());
            QVERIFY2(StoredMarks() == stored, kind);
            // Nor is the grid left on screen printed as the month shown: the print says why.
            // The days off print nothing.
            const auto told = answers.messages().size();
            QStringList printed;
            answers.onDialog([&](QDialog& d) {
                printed << d.windowTitle();
                return int(QDialog::Rejected);
            });
            QStringList prints{QStringLiteral("main")};
            for (const char* print : {"Den", "printer"})
                if (w->Button(QString::fromLatin1(print))) prints << QString::fromLatin1(print);
            for (const QString& print : prints)
                if (print == u"main")
                    w->bPrint_Click();
                else
                    Press(*w, print.toLatin1().constData());
            said.clear();
            for (auto m = answers.messages().begin() + told; m != answers.messages().end(); ++m)
                said << m->text;
            const QString unprinted =
                QString(why).replace(QStringLiteral("изменен."), QStringLiteral("напечатан."));
            QVERIFY2(said == QStringList(code == kDaysOff ? 0 : prints.size(), unprinted),
                     kind + ": " + said.join(u'/').toUtf8());
            QVERIFY2(printed.isEmpty(), kind + ": " + printed.join(u'/').toUtf8());

            const auto step = [&](bool up, int year) {
                ClickYearArrow(*w, up);
                return w->Text1()->text() == QString::number(year) && w->Grid().filter.year == year;
            };
            QVERIFY2(step(true, 2025), kind);
            type("2025");
            QVERIFY2(step(true, 2026), kind);
            QVERIFY2(step(false, 2025), kind);
            QVERIFY2(step(false, 2024), kind);
            type("1960");
            QVERIFY2(step(true, 1961), kind);
        }
    }

    // A month typed into the month box and not yet chosen («Апр», offered «Апрель», or a box
    // she emptied): the fills of the toolbar, which leave her typing where it is, fill
    // nothing of March and say why, before any question.
    void unreadMonthTakesNoFill() {
        newDatabase(true);
        const QString other = QStringLiteral(
            "Журнал показывает не тот месяц, что назван вверху: выберите месяц в списке еще "
            "раз. Журнал не изменен.");
        const QString none =
            QStringLiteral("Месяц не выбран: выберите его в списке вверху. Журнал не изменен.");
        const QString stored = StoredMarks();
        for (const int code : {kAttendance, kDaysOff, kStaffHygiene})
            for (const auto& [typed, why] :
                 {std::pair{QStringLiteral("Апр"), other}, std::pair{QStringLiteral("\b"), none}}) {
                const QByteArray act = QByteArray::number(code) + ' ' + typed.toUtf8();
                auto w = Open(RegisterCode(code));
                w->show();
                QVERIFY(QTest::qWaitForWindowExposed(w.get()));
                QApplication::setActiveWindow(w.get());
                w->HF1()->setCurrentCell(code == kDaysOff ? 1 : 2, w->Grid().DayColumn(12));
                kv::messages::ScriptedAnswerer answers;
                w->Cm1()->lineEdit()->setFocus();
                w->Cm1()->lineEdit()->selectAll();
                kv::test::TypeAsKeyboard(w->Cm1()->lineEdit(), typed, kv::test::KeyboardLayout::Ru);
                QVERIFY2(w->Grid().filter.month == 3, act);
                QVERIFY2(w->Cm1()->lineEdit()->hasFocus(), act);
                Press(*w, "keyFiltr");
                QVERIFY2(answers.messages().size() == 1, act);
                QVERIFY2(answers.messages()[0].text == why,
                         act + ": " + answers.messages()[0].text.toUtf8());
                QVERIFY2(StoredMarks() == stored, act);
            }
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
