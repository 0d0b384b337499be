// A nurse's hygiene and staff work through the real windows, checked in the database afterwards:
// a month of fridge and storeroom readings entered from their month grids, the staff hygiene
// grid filled for a day and changed by hand, and the printed registers read back; every opening
// of a record after work in another window. Each act goes through the program's own windows,
// started as the program starts.

#include <QMenu>
#include <QRadioButton>
#include <tuple>

#include "platform/ui/print_preview.h"
#include "stock/ui/frm_pfsch.h"
#include "vaccination/card/ui/frm_sprav2.h"
#include "vaccination/group_entry/ui/frm_priv.h"
#include "walk_support.h"

using kv::messages::Answer;
using kv::registers::ListPart;
using kv::registers::ui::frmSprav;

namespace {

// March 2024, Sundays off. Rooms "Кухня" and "Склад"; fridges "Холодильник 1" and "Холодильник
// 2". Staff: Андреева (hired 2020), Борисова (dismissed 15 March), Васильева (hired in April).
const char* const kFixture[] = {
    "INSERT INTO room (IDR, rname) VALUES (1, \"Кухня\")",
    "INSERT INTO room (IDR, rname) VALUES (2, \"Склад\")",
    "INSERT INTO fridge (IDFRG, name) VALUES (1, \"Холодильник 1\")",
    "INSERT INTO fridge (IDFRG, name) VALUES (2, \"Холодильник 2\")",
    "INSERT INTO work (IDW, wname) VALUES (900, \"Повар\")",
    "INSERT INTO personal (IDP, pname, pdate, status, IDW) VALUES (1, \"Андреева Анна\", "
    "#01/10/2020#, 0, 900)",
    "INSERT INTO personal (IDP, pname, pdate, status, pdate2, IDW) VALUES (2, \"Борисова "
    "Вера\", #01/10/2020#, -1, #03/15/2024#, 900)",
    "INSERT INTO personal (IDP, pname, pdate, status, IDW) VALUES (3, \"Васильева Ольга\", "
    "#04/02/2024#, 0, 900)",
    "INSERT INTO type_group (tgname, status, yj) VALUES (\"Младшая\", 0, 3)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)",
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, #01/01/2020#)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
    "(1, \"Иванов\", \"Петя\", #03/15/2021#, 1, -1, #09/01/2023#, 0)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 0, 1, #09/01/2023#)",
    "INSERT INTO ill (IDI, IDTI, iname, siname, status) VALUES (900, 4, \"Ангина\", \"Анг\", 0)",
    "INSERT INTO meds (IDM, mname, status) VALUES (901, \"Хлоргексидин\", 0)",
    "INSERT INTO meds (IDM, mname, status) VALUES (902, \"Хлорамин\", 1)",
    "INSERT INTO infect_agents (IDIAG, name) VALUES (900, \"Острица\")",
    "INSERT INTO j_attend (IDCH, jdate, status, ped, VSHI, DRY, LIFE, IDG) VALUES (1, "
    "#03/04/2024#, 1, -1, 0, \"\", \"\", 1)",
    "INSERT INTO j_attend (IDCH, jdate, status, ped, VSHI, DRY, LIFE, IDG) VALUES (1, "
    "#03/05/2024#, 1, -1, -1, \"2\", \"1\", 1)",
    "INSERT INTO j_attend (IDCH, jdate, status, ped, IDG) VALUES (1, #03/06/2024#, 2, -1, 1)",
    "INSERT INTO j_attend (IDCH, jdate, status, ped, IDG) VALUES (1, #03/07/2024#, 1, 0, 1)",
    "INSERT INTO j_attend (IDCH, jdate, status, ped, IDG) VALUES (1, #08/31/2023#, 1, -1, 1)",
    "INSERT INTO room_work (IDRW, rwname) VALUES (1, \"Влажная уборка\")",
    "INSERT INTO room_work (IDRW, rwname) VALUES (2, \"Кварцевание\")",
    "INSERT INTO vih (vdate) VALUES (#03/03/2024#)",
    "INSERT INTO vih (vdate) VALUES (#03/10/2024#)",
    "INSERT INTO vih (vdate) VALUES (#03/17/2024#)",
    "INSERT INTO vih (vdate) VALUES (#03/24/2024#)",
    "INSERT INTO vih (vdate) VALUES (#03/31/2024#)",
};

// What the openings are tried on: an illness of Иванов, 18 to 20 March; his deworming of 5
// March; his dispensary record with the visits of 2024, and one closed in February; two vaccines
// of which the first is allowed for measles (vaccination 8 of the new database); Кузнецова Аня of
// group Радуга.
const char* const kOpeningsFixture[] = {
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (2, 2, \"Радуга\", 1)",
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 2, #01/01/2020#)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
    "(5, \"Кузнецова\", \"Аня\", #04/02/2021#, 2, 0, #02/01/2024#, 0)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (5, 0, 2, #02/01/2024#)",
    "INSERT INTO j_ill (IDJI, IDI, IDCH, date1, date2, IDG) VALUES (900, 900, 1, #03/18/2024#, "
    "#03/20/2024#, 1)",
    "INSERT INTO J_DEG (IDJDEG, IDCH, jdate, res) VALUES (900, 1, #03/05/2024#, \"отр\")",
    "INSERT INTO J_DISP (IDJD, IDCH, IDI, DateBeg) VALUES (900, 1, 900, #01/15/2024#)",
    "INSERT INTO J_DISP_WAS (IDJDW, IDJD, WasS, WasA, Years) VALUES (900, 900, -1, 0, "
    "#01/01/2024#)",
    "INSERT INTO J_DISP (IDJD, IDCH, IDI, DateBeg, DateEnd) VALUES (901, 1, 900, #01/10/2024#, "
    "#02/01/2024#)",
    "INSERT INTO meds (IDM, mname, status) VALUES (903, \"Вакцина коревая\", 2)",
    "INSERT INTO meds (IDM, mname, status) VALUES (904, \"Вакцина ЖКВ\", 2)",
    "INSERT INTO MED_PRIV (id, idpr, idm) VALUES (900, 8, 903)",
};

// Double click on a day cell of a row; the editor gets `entries` and OK. Gives what went wrong.
QStringList EnterOnCell(kv::messages::ScriptedAnswerer& answers, frmHPos* w, int row, int day,
                        const Entries& entries) {
    return EditThrough(answers, entries, [&] {
        w->HF1()->setCurrentCell(row, w->Grid().DayColumn(day));
        w->HF1_DblClick();
    });
}

}  // namespace

Q_DECLARE_METATYPE(Entries)

class TestHygieneDay : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

  private slots:
    void initTestCase() { QVERIFY(StartProgram(env, QStringLiteral("hygiene.mdb"), kFixture)); }

    // A month of readings of one fridge in the kitchen, entered from the grid's cells: stored
    // with the room, the fridge and the day; shown in the kitchen's grid only; a reading
    // corrected and one deleted; the printed register carries the readings.
    void fridgeMonth() {
        kv::messages::ScriptedAnswerer answers;
        auto* w = OpenByMenu<frmHPos>("mnuJtempRej");
        QVERIFY(w);
        ShowMonth2024(w);
        w->Cm3()->setCurrentIndex(w->Cm3()->findData(1));
        Settle();
        const int first = RowOf(w, QStringLiteral("Холодильник 1"));
        QVERIFY(first >= 1);
        QVERIFY(RowOf(w, QStringLiteral("Холодильник 2")) >= 1);
        for (int day : {1, 2, 4, 5}) {
            const QStringList problems = EnterOnCell(
                answers, w, first, day,
                {{QStringLiteral("Температура"), QString::number(day + 1) + QStringLiteral(",5")}});
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        }
        const QString stored =
            QStringLiteral("SELECT idr, idfrg, Day(jdate), t FROM J_TEMP_REJ ORDER BY jdate");
        QCOMPARE(Rows(stored), (QStringList{"1|1|1|2,5", "1|1|2|3,5", "1|1|4|5,5", "1|1|5|6,5"}));
        QCOMPARE(Cell(w, first, w->Grid().DayColumn(2)), QStringLiteral("3,5"));
        QCOMPARE(Cell(w, first, w->Grid().DayColumn(3)), QStringLiteral("В"));
        // The reading of day 2 opened again and corrected: no second row.
        QStringList problems = EnterOnCell(answers, w, first, 2,
                                           {{QStringLiteral("Температура"), QStringLiteral("4")}});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QCOMPARE(Rows(stored), (QStringList{"1|1|1|2,5", "1|1|2|4", "1|1|4|5,5", "1|1|5|6,5"}));
        // Delete asks, naming the reading: «Нет» keeps it, «Да» takes day 5 away.
        w->HF1()->setCurrentCell(first, w->Grid().DayColumn(5));
        for (const Answer answer : {Answer::No, Answer::Yes}) {
            answers.answer(answer);
            QTest::keyClick(w->HF1(), Qt::Key_Delete);
            Settle();
            QCOMPARE(answers.messages().last().text,
                     QStringLiteral("Удалить запись?\r\n\r\n\"«Холодильник 1»: 05.03.2024, "
                                    "температура 6,5\""));
            if (answer == Answer::No)
                QCOMPARE(Rows(stored),
                         (QStringList{"1|1|1|2,5", "1|1|2|4", "1|1|4|5,5", "1|1|5|6,5"}));
        }
        QCOMPARE(Rows(stored), (QStringList{"1|1|1|2,5", "1|1|2|4", "1|1|4|5,5"}));
        QCOMPARE(Cell(w, first, w->Grid().DayColumn(5)), QString());
        // The printed register of the kitchen carries its room and the readings.
        const QStringList printed = PrintedTexts(
            answers, [&] { w->Toolbar1_ButtonClick(w->Button(QStringLiteral("printer"))); });
        QCOMPARE(printed.size(), 1);
        QVERIFY2(printed[0].contains(QStringLiteral("Помещение: Кухня")), qPrintable(printed[0]));
        QVERIFY2(printed[0].contains(QStringLiteral("Холодильник 1")), qPrintable(printed[0]));
        for (const char* t : {"2,5", "4", "5,5"})
            QVERIFY2(printed[0].contains(QString::fromUtf8(t)), qPrintable(printed[0]));
        // The storeroom shows none of the kitchen's readings.
        w->Cm3()->setCurrentIndex(w->Cm3()->findData(2));
        Settle();
        QCOMPARE(Cell(w, first, w->Grid().DayColumn(1)), QString());
        CloseAll();
    }

    // Storeroom readings entered from the grid: the dry and wet thermometers and the humidity
    // stored with the room, the day and a time; the cell and the print show them.
    void storeroomMonth() {
        kv::messages::ScriptedAnswerer answers;
        auto* w = OpenByMenu<frmHPos>("mnuJTempVlR");
        QVERIFY(w);
        ShowMonth2024(w);
        const int store = RowOf(w, QStringLiteral("Склад"));
        QVERIFY(store >= 1);
        // The times typed as a keyboard sends them, a Shift before ":".
        const std::tuple<int, const char*, QTime> readings[] = {{4, "18", QTime(23, 59)},
                                                                {5, "17,5", QTime(8, 30)}};
        for (const auto& [day, wet, time] : readings) {
            const QStringList problems =
                EnterOnCell(answers, w, store, day,
                            {{QStringLiteral("Время замера"), time},
                             {QStringLiteral("t сухого терм., °С"), QStringLiteral("20")},
                             {QStringLiteral("t смоченного терм., °С"), QString::fromUtf8(wet)},
                             {QStringLiteral("Влажность воздуха, %"), QStringLiteral("60")}});
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        }
        QCOMPARE(Rows(QStringLiteral("SELECT IDR, Day(jdate), time, tempS, temp, vlj FROM "
                                     "J_TEMP_VL_R ORDER BY jdate")),
                 (QStringList{"2|4|23:59:00|20|18|60", "2|5|08:30:00|20|17.5|60"}));
        QCOMPARE(Cell(w, store, w->Grid().DayColumn(4)), QStringLiteral("18°С/60%"));
        QCOMPARE(Cell(w, store, w->Grid().DayColumn(5)), QStringLiteral("17,5°С/60%"));
        QCOMPARE(Cell(w, RowOf(w, QStringLiteral("Кухня")), w->Grid().DayColumn(4)), QString());
        const QStringList printed = PrintedTexts(
            answers, [&] { w->Toolbar1_ButtonClick(w->Button(QStringLiteral("printer"))); });
        QCOMPARE(printed.size(), 1);
        for (const char* t : {"Журнал учета температуры и влажности в складских помещениях",
                              "Склад", "18°С/60%", "17,5°С/60%"})
            QVERIFY2(printed[0].contains(QString::fromUtf8(t)), qPrintable(printed[0]));
        w->HF1()->setCurrentCell(store, w->Grid().DayColumn(4));
        answers.answer(Answer::Yes);
        QTest::keyClick(w->HF1(), Qt::Key_Delete);
        Settle();
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Удалить запись?\r\n\r\n\"«Склад»: 04.03.2024 23:59, температура "
                                "18, влажность 60\""));
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM J_TEMP_VL_R")), QStringLiteral("1"));
        QCOMPARE(Cell(w, store, w->Grid().DayColumn(4)), QString());
        CloseAll();
    }

    // The staff hygiene grid: everyone employed on a day of the month, Борисова (dismissed on
    // the 15th) with her days after it greyed; a day filled as healthy for those employed on it,
    // one mark changed by hand; both printed registers show the marks.
    void staffHygieneMonth() {
        kv::messages::ScriptedAnswerer answers;
        auto* w = OpenByMenu<frmHPos>("mnuZdorSotr");
        QVERIFY(w);
        ShowMonth2024(w);
        const int andreeva = RowOf(w, QStringLiteral("Андреева Анна"));
        QVERIFY(andreeva >= 1);
        const int borisova = RowOf(w, QStringLiteral("Борисова Вера"));
        QVERIFY(borisova >= 1);
        QCOMPARE(RowOf(w, QStringLiteral("Васильева Ольга")), -1);
        const auto greyed = [&](int day) {
            return w->Grid().at(borisova, w->Grid().DayColumn(day)).background ==
                   kv::registers::grid::Background::Outside;
        };
        QVERIFY(!greyed(15) && greyed(16) && greyed(31));
        for (int day : {4, 5}) {
            w->HF1()->setCurrentCell(andreeva, w->Grid().DayColumn(day));
            answers.answer(Answer::Ok);
            w->Toolbar1_ButtonClick(w->Button(QStringLiteral("keyFiltr")));
            Settle();
        }
        const QString stored = QStringLiteral(
            "SELECT IDP, Day(jdate), IDZNACH FROM j_zdor_sotrud ORDER BY IDP, jdate");
        QCOMPARE(Rows(stored), (QStringList{"1|4|1", "1|5|1", "2|4|1", "2|5|1"}));
        QCOMPARE(Cell(w, borisova, w->Grid().DayColumn(5)), QStringLiteral("зд."));

        QCOMPARE(Cell(w, andreeva, w->Grid().DayColumn(4)), QStringLiteral("зд."));
        // Day 5 turned to a leave, day 6 marked as a sick leave, both by hand.
        QStringList problems =
            EnterOnCell(answers, w, andreeva, 5, {{QStringLiteral("Условное обозначение"), 3}});
        problems << EnterOnCell(answers, w, andreeva, 6,
                                {{QStringLiteral("Условное обозначение"), 5}});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QCOMPARE(Rows(stored), (QStringList{"1|4|1", "1|5|3", "1|6|5", "2|4|1", "2|5|1"}));
        QCOMPARE(Cell(w, andreeva, w->Grid().DayColumn(5)), QStringLiteral("отп."));
        QCOMPARE(Cell(w, andreeva, w->Grid().DayColumn(6)), QStringLiteral("б/л"));
        // Filled again, day 5 keeps the leave entered by hand: the fill marks only the staff
        // without a mark that day.
        w->HF1()->setCurrentCell(borisova, w->Grid().DayColumn(5));
        answers.answer(Answer::Ok);
        w->Toolbar1_ButtonClick(w->Button(QStringLiteral("keyFiltr")));
        Settle();
        QCOMPARE(Rows(stored), (QStringList{"1|4|1", "1|5|3", "1|6|5", "2|4|1", "2|5|1"}));
        QCOMPARE(Cell(w, andreeva, w->Grid().DayColumn(5)), QStringLiteral("отп."));
        // A day off refuses the fill.
        w->HF1()->setCurrentCell(andreeva, w->Grid().DayColumn(10));
        const auto asked = answers.messages().size();
        w->Toolbar1_ButtonClick(w->Button(QStringLiteral("keyFiltr")));
        Settle();
        QCOMPARE(answers.messages().size(), asked + 1);
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Невозможно заполнить выбранный день, так как он отмечен как "
                                "выходной!"));
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM j_zdor_sotrud")), QStringLiteral("5"));
        // Борисова, dismissed on 15.03, is in the lists of the days she worked: a day of hers,
        // her day of dismissal too, opens with her name and stores its mark.
        for (const int day : {14, 15}) {
            problems = EnterOnCell(answers, w, borisova, day,
                                   {{QStringLiteral("Условное обозначение"), 3}});
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        }
        QCOMPARE(Rows(stored),
                 (QStringList{"1|4|1", "1|5|3", "1|6|5", "2|4|1", "2|5|1", "2|14|3", "2|15|3"}));
        for (const char* key : {"Den", "keyJJPers"}) {
            QAction* button = w->Button(QString::fromLatin1(key));
            QVERIFY(button);
            const QStringList printed = PrintedTexts(answers, [&] {
                if (button->menu())
                    w->Toolbar1_ButtonClick(button);
                else
                    w->Toolbar1_ButtonMenuClick(button);
            });
            QCOMPARE(printed.size(), 1);
            for (const char* t : {"Андреева Анна", "Борисова Вера", "зд.", "отп.", "б/л"})
                QVERIFY2(printed[0].contains(QString::fromUtf8(t)),
                         qPrintable(QString::fromLatin1(key) + u'\n' + printed[0]));
        }
        CloseAll();
    }

    // The sanitation register's day fill: one row per room for the day, work and time given;
    // the same day filled again replaces its rows after the question; the list shows them up to
    // the filled day; the register's print and the quartzing print of a room read the rows.
    void sanitationFill() {
        kv::messages::ScriptedAnswerer answers;
        auto* list = OpenByMenu<frmSprav>("mnuTypeMenu");
        QVERIFY(list);
        list->FinishFill();
        list->DTPicker2()->setDate(QDate(2024, 3, 1));
        list->FinishFill();
        const auto fill = [&](int work, const QString& note, const QTime& time) {
            return EditThrough(
                answers,
                {{QStringLiteral("Дата"), QDate(2024, 3, 4)},
                 {QStringLiteral("Санитарная работа"), work},
                 {QStringLiteral("Время"), time},
                 {QStringLiteral("Примечание"), note}},
                [&] {
                    kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyAddV"))->trigger();
                    Settle();
                    list->FinishFill();
                });
        };
        const QString rows = QStringLiteral(
            "SELECT IDR, IDRW, jdate, time1, comment FROM j_room_work ORDER BY IDRW, IDR");
        const QString done = QStringLiteral("Операция выполнена успешно! Записано строк: 2");
        QCOMPARE(fill(1, QStringLiteral("хлорамин"), QTime(0, 5)), QStringList{done});
        QCOMPARE(answers.dialogs(),
                 QStringList{QStringLiteral("Параметры заполнения дня по умолчанию")});
        QCOMPARE(Rows(rows), (QStringList{"1|1|2024-03-04|00:05:00|хлорамин",
                                          "2|1|2024-03-04|00:05:00|хлорамин"}));
        QVERIFY(list->DTPicker2()->date() <= QDate(2024, 3, 4));
        QVERIFY(list->DTPicker3()->date() >= QDate(2024, 3, 4));
        QCOMPARE(list->UpperModel()->rowCount(), 2);
        // Again: the question; Yes replaces the rows with new ones.
        answers.answer(Answer::Yes);
        QCOMPARE(fill(1, QStringLiteral("вода"), QTime(0, 5)),
                 (QStringList{QStringLiteral("На выбранную дату 04.03.2024 в \"Журнале контроля "
                                             "санитарного состояния помещений\" уже внесена "
                                             "информация. Для продолжения операции необходимо "
                                             "заменить данные. Продолжить?"),
                              done}));
        QCOMPARE(Rows(rows),
                 (QStringList{"1|1|2024-03-04|00:05:00|вода", "2|1|2024-03-04|00:05:00|вода"}));
        // Quartzing of the rooms the same day: rows beside the cleaning.
        QCOMPARE(fill(2, QString(), QTime(23, 59)), QStringList{done});
        QCOMPARE(Rows(QStringLiteral("SELECT time1 FROM j_room_work WHERE IDRW=2")),
                 (QStringList{"23:59:00", "23:59:00"}));
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM j_room_work")), QStringLiteral("4"));
        QCOMPARE(list->UpperModel()->rowCount(), 4);
        // The list stands on a row just written, however far down the period it lies.
        const auto current = list->CurrentRowKey(kv::registers::ListPart::Upper);
        QVERIFY(current);
        QCOMPARE(Value(QStringLiteral("SELECT IDRW FROM j_room_work WHERE IDJRW=") +
                       QString::number(*current)),
                 QStringLiteral("2"));
        // Every print of the register shows what it was asked for.
        QStringList titles;
        QStringList asked;
        QStringList texts;
        const auto script = [&](QDialog& d) {
            if (auto* preview = qobject_cast<kv::print::ui::PrintPreview*>(&d)) {
                texts << preview->document().toPlainText();
                return int(QDialog::Rejected);
            }
            auto* e = qobject_cast<frmSD1*>(&d);
            if (!e) return int(QDialog::Rejected);
            asked << e->windowTitle();
            Enter(*e, QStringLiteral("Начало периода"), QDate(2024, 3, 1));
            Enter(*e, QStringLiteral("Конец периода"), QDate(2024, 3, 31));
            Enter(*e, QStringLiteral("Помещение"), 2);
            Enter(*e, QStringLiteral("Санитарная работа"), 2);
            e->Ok->click();
            return int(QDialog::Accepted);
        };
        for (QAction* item : list->PrintMenu()->actions()) {
            if (item->isSeparator() || !item->isEnabled()) continue;
            asked.clear();
            texts.clear();
            while (answers.pending() < 3)
                answers.onDialog(script);
            item->trigger();
            Settle();
            titles << item->text() + u'|' + asked.join(u',') + u'|' + QString::number(texts.size());
            for (const QString& t : texts)
                QVERIFY2(
                    t.contains(QStringLiteral("Склад")) && t.contains(QStringLiteral("04.03.2024")),
                    qPrintable(item->text() + u'\n' + t));
        }
        QCOMPARE(titles,
                 (QStringList{QStringLiteral("Журнал контроля санитарного состояния помещений||1"),
                              QStringLiteral("Журнал кварцевания кабинета|Выберите период, "
                                             "кабинет и кварцевание: |1")}));
        CloseAll();
    }

    // The hygiene and staff registers kept as lists: a row added, edited and copied in the
    // record editor, each typed value stored as typed, the list showing the row within the
    // year's period; then the copy deleted.
    void listRegisters_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<Entries>("added");
        QTest::addColumn<Entries>("edited");
        QTest::addColumn<Entries>("copied");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QStringList>("stored");   // after the add, the edit and the copy
        QTest::addColumn<QStringList>("printed");  // texts the register's print shows

        const QDate march4(2024, 3, 4);
        QTest::newRow("oral sanitation")
            << "mnuSanacia"
            << "J_SAN"
            << "IDJSAN" << Entries{{"Дата", march4}, {"Группа", 1},   {"Фамилия и имя", 1},
                                   {"Раствор", 901}, {"Доза", "2,5"}, {"Примечание", "утром"}}
            << Entries{{"Доза", "3"}} << Entries{{"Дата", QDate(2024, 3, 5)}}
            << "jdate, IDCH, IDM, doza, comment"
            << QStringList{"2024-03-04|1|901|2.5|утром", "2024-03-04|1|901|3|утром",
                           "2024-03-05|1|901|3|утром"}
            << QStringList{"Иванов", "Хлоргексидин", "04.03.2024", "05.03.2024"};
        // The times typed as a keyboard sends them, a Shift before ":".
        QTest::newRow("room sanitation")
            << "mnuTypeMenu"
            << "j_room_work"
            << "IDJRW"
            << Entries{{"Дата", QDate(2024, 3, 6)},
                       {"Помещение", 1},
                       {"Санитарная работа", 1},
                       {"Время", QTime(23, 59)}}
            << Entries{{"Время", QTime(8, 30)}} << Entries{{"Время", QTime(0, 5)}}
            << "IDR, IDRW, jdate, time1"
            << QStringList{"1|1|2024-03-06|23:59:00", "1|1|2024-03-06|08:30:00",
                           "1|1|2024-03-06|00:05:00"}
            << QStringList{"Кухня", "06.03.2024"};
        QTest::newRow("quarantine") << "mnuJkar"
                                    << "J_KAR"
                                    << "IDJKAR"
                                    << Entries{{"Дата", march4},
                                               {"Группа", 1},
                                               {"Диагноз", 900},
                                               {"С", march4},
                                               {"По", QDate(2024, 3, 14)}}
                                    << Entries{{"По", QDate(2024, 3, 18)}}
                                    << Entries{{"Дата", QDate(2024, 3, 20)},
                                               {"С", QDate(2024, 3, 20)},
                                               {"По", QDate(2024, 3, 25)}}
                                    << "jdate, IDG, IDI, date1, date2"
                                    << QStringList{"2024-03-04|1|900|2024-03-04|2024-03-14",
                                                   "2024-03-04|1|900|2024-03-04|2024-03-18",
                                                   "2024-03-20|1|900|2024-03-20|2024-03-25"}
                                    << QStringList{"Солнышко", "Анг", "18.03.2024", "25.03.2024"};
        QTest::newRow("deworming")
            << "mnuJdeg"
            << "J_DEG"
            << "IDJDEG"
            << Entries{{"Группа", 1},
                       {"Фамилия и имя", 1},
                       {"Дата осмотра", march4},
                       {"Результат осмотра", "отрицательный"}}
            << Entries{{"Результат осмотра", "положительный"}}
            << Entries{{"Дата осмотра", QDate(2024, 3, 11)}} << "IDCH, jdate, res"
            << QStringList{"1|2024-03-04|отрицательный", "1|2024-03-04|положительный",
                           "1|2024-03-11|положительный"}
            << QStringList{"Иванов", "положительный", "11.03.2024"};
        QTest::newRow("tuberculosis")
            << "mnuJtubdisp"
            << "J_TUBDISP"
            << "IDJTD"
            << Entries{{"Группа", 1},
                       {"Фамилия и имя", 1},
                       {"Дата RM", march4},
                       {"Результат", "12 мм"},
                       {"Дата направления", QDate(2024, 3, 6)},
                       {"Дата консультации", QDate(2024, 3, 11)},
                       {"Диагноз при отправл. в медучреждение", 900},
                       {"Заключительный диагноз", 900}}
            << Entries{{"Дата консультации", QDate(2024, 3, 12)}} << Entries{{"Результат", "5 мм"}}
            << "IDCH, dateRM, res, date_napr, date_kons, IDI1, IDI2"
            << QStringList{"1|2024-03-04|12 мм|2024-03-06|2024-03-11|900|900",
                           "1|2024-03-04|12 мм|2024-03-06|2024-03-12|900|900",
                           "1|2024-03-04|5 мм|2024-03-06|2024-03-12|900|900"}
            << QStringList{"Иванов", "12 мм", "5 мм", "12.03.2024"};
        QTest::newRow("parasites")
            << "mnuJregPar"
            << "J_REG_PAR"
            << "IDJRPAR"
            << Entries{{"Группа", 1},
                       {"Фамилия и имя", 1},
                       {"Дата обследования", march4},
                       {"Вид возбудителя", 900},
                       {"Лечение", true},
                       {"Дата лечения", QDate(2024, 3, 5)},
                       {"Препарат", 901}}
            << Entries{{"Контрольное обследование", true},
                       {"Дата контрольного обследования", QDate(2024, 3, 19)}}
            << Entries{{"Дата обследования", QDate(2024, 3, 5)}}
            << "IDCH, jdate1, IDIAG, cure1, date_cure1, IDM1, kontrol, jdate2"
            << QStringList{"1|2024-03-04|900|-1|2024-03-05|901|0|-",
                           "1|2024-03-04|900|-1|2024-03-05|901|-1|2024-03-19",
                           "1|2024-03-05|900|-1|2024-03-05|901|-1|2024-03-19"}
            << QStringList{"Иванов", "Острица", "05.03.2024", "19.03.2024"};
        QTest::newRow("disinfection")
            << "mnuJDezDez"
            << "j_dez_dez"
            << "JDD"
            << Entries{{"Плановые сроки проведения", "ежемесячно"},
                       {"Дата проведения", march4},
                       {"Средство для обработки", 902},
                       {"Результаты", "выполнено"},
                       {"Ответственное лицо", 1}}
            << Entries{{"Особые отметки", "без замечаний"}}
            << Entries{{"Дата проведения", QDate(2024, 4, 4)}}
            << "plsrok, ddate, idm, RezText, idp, osobotm"
            << QStringList{"ежемесячно|2024-03-04|902|выполнено|1|-",
                           "ежемесячно|2024-03-04|902|выполнено|1|без замечаний",
                           "ежемесячно|2024-04-04|902|выполнено|1|без замечаний"}
            << QStringList{"ежемесячно", "Хлорамин", "Андреева Анна", "04.04.2024"};
        QTest::newRow("staff medical examinations")
            << "mnuDays"
            << "personal_med"
            << "IDPM" << Entries{{"ФИО сотрудника", 1},
                                 {"Допущен к работе", true},
                                 {"Дата медосмотра", march4},
                                 {"Дата предстоящего медосмотра", QDate(2025, 3, 4)},
                                 {"Флюрография", true},
                                 {"Результат флюрографии", "норма"}}
            << Entries{{"Санминимум", true}, {"Дата прохождения", QDate(2024, 3, 6)}}
            << Entries{{"Дата медосмотра", QDate(2024, 3, 7)}}
            << "IDP, dop, pmdate, nextdate, cur3, flur, cur2, sundate"
            << QStringList{"1|-1|2024-03-04|2025-03-04|-1|норма|0|-",
                           "1|-1|2024-03-04|2025-03-04|-1|норма|-1|2024-03-06",
                           "1|-1|2024-03-07|2025-03-04|-1|норма|-1|2024-03-06"}
            << QStringList{"Андреева Анна", "07.03.2024", "04.03.2025"};
    }
    void listRegisters() {
        QFETCH(QString, menu);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(Entries, added);
        QFETCH(Entries, edited);
        QFETCH(Entries, copied);
        QFETCH(QString, columns);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, printed);
        kv::messages::ScriptedAnswerer answers;
        auto* list = OpenByMenu<frmSprav>(menu.toLatin1().constData());
        QVERIFY(list);
        list->FinishFill();
        if (list->DTPicker2()->isVisible()) {
            list->DTPicker2()->setDate(QDate(2024, 1, 1));
            list->DTPicker3()->setDate(QDate(2024, 12, 31));
            list->FinishFill();
        }
        qint32 id = 0;
        qint32 copy = 0;
        AddEditCopy(list, answers, table, key, columns, {added, edited, copied}, stored, id, copy);
        if (QTest::currentTestFailed()) return;
        const QString row =
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(columns, table, key);

        // The register's print over the year carries both rows.
        const QStringList texts = PrintedTexts(answers, [&] { list->bPrint_Click(); });
        QCOMPARE(texts.size(), 1);
        for (const QString& t : printed)
            QVERIFY2(texts[0].contains(t), qPrintable(t + u'\n' + texts[0]));

        answers.answer(Answer::Yes);
        kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyDel"))->trigger();
        Settle();
        list->FinishFill();
        QCOMPARE(Rows(row, {copy}), QStringList{});
        QCOMPARE(Rows(row, {id}), QStringList{stored[1]});
        QVERIFY(!list->SelectRowByKey(kv::registers::ListPart::Upper, copy));
        QVERIFY(list->SelectRowByKey(kv::registers::ListPart::Upper, id));
        // A period that ends before the row's day leaves it out.
        if (list->DTPicker2()->isVisible()) {
            list->DTPicker2()->setDate(QDate(2023, 1, 1));
            list->DTPicker3()->setDate(QDate(2023, 12, 31));
            list->FinishFill();
            QVERIFY(!list->SelectRowByKey(kv::registers::ListPart::Upper, id));
        }
        CloseAll();
    }

    // The children's list of a record belongs to the day she types, on the Russian layout key by
    // key, the box showing her keys as she types them: it is made again once the date is whole,
    // never for a year on its way, and holds her
    // child while he is on the group's roll that day, in the group his history gives ("Петров"
    // comes into "Солнышко" on 20.03.2024). A date before his arrival takes him off the list; the
    // year corrected brings him back. A stored record keeps its child at any day she types, and
    // its save refuses a day before his arrival.
    void childListFollowsTheTypedDate() {
        const char* const moved[] = {
            "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (2, 2, \"Ромашка\", 1)",
            "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 2, #01/01/2020#)",
            ("INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, date_arrival, status) "
             "VALUES (2, \"Петров\", \"Коля\", #05/15/2021#, 1, #09/01/2023#, 0)"),
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (2, 0, 2, #09/01/2023#)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (2, 2, 1, #03/20/2024#)",
        };
        kv::test::ExecuteAll(*App().AppDb, moved);
        kv::messages::ScriptedAnswerer answers;
        auto* list = OpenByMenu<frmSprav>("mnuSanacia");
        QVERIFY(list);
        list->FinishFill();
        list->DTPicker2()->setDate(QDate(2023, 1, 1));
        list->DTPicker3()->setDate(QDate(2024, 12, 31));
        list->FinishFill();

        // After each key: the date's text, the child chosen (0: none) and the children offered.
        QStringList trace;
        const auto typeKeys = [&](frmSD1& e, const QString& keys) {
            const int date = e.FieldIndexByCaption(QStringLiteral("Дата"));
            QComboBox* children =
                e.Cm1[size_t(e.FieldIndexByCaption(QStringLiteral("Фамилия и имя")))];
            QApplication::setActiveWindow(&e);
            e.Ok->setFocus(Qt::TabFocusReason);
            e.DT1[size_t(date)]->setFocus(Qt::TabFocusReason);
            for (const QChar key : keys) {
                kv::test::TypeAsKeyboard(e.DT1[size_t(date)], QString(key),
                                         kv::test::KeyboardLayout::Ru);
                QStringList offered;
                for (int i = 0; i < children->count(); ++i)
                    offered << children->itemData(i).toString();
                trace << QStringLiteral("%1|%2|%3")
                             .arg(e.DT1[size_t(date)]->text())
                             .arg(children->currentIndex() >= 0 ? children->currentData().toInt()
                                                                : 0)
                             .arg(offered.join(u','));
            }
        };
        const auto edit = [&](const char* command, const std::function<void(frmSD1&)>& work) {
            answers.onDialog([&](QDialog& d) {
                auto* e = qobject_cast<frmSD1*>(&d);
                if (!e) return int(QDialog::Rejected);
                work(*e);
                QStringList problems;
                ConfirmOrGiveUp(*e, problems);
                trace << problems;
                return int(QDialog::Accepted);
            });
            kv::core::ToolbarButton(list->Toolbar1(), QString::fromLatin1(command))->trigger();
            Settle();
            list->FinishFill();
        };

        edit("keyAdd", [&](frmSD1& e) {
            Enter(e, QStringLiteral("Дата"), QDate(2024, 3, 4));
            Enter(e, QStringLiteral("Группа"), 1);
            Enter(e, QStringLiteral("Фамилия и имя"), 1);
            Enter(e, QStringLiteral("Раствор"), 901);
            Enter(e, QStringLiteral("Доза"), QStringLiteral("2"));
            typeKeys(e, QStringLiteral("25,03,2024"));
            typeKeys(e, QStringLiteral("01,08,2023\b4"));
        });
        QCOMPARE(trace, (QStringList{
                            "2|1|1",
                            "25|1|1",
                            "25.|1|1",
                            "25.0|1|1",
                            "25.03|1|1",
                            "25.03.|1|1",
                            "25.03.2|1|1",
                            "25.03.20|1|1",
                            "25.03.202|1|1",
                            "25.03.2024|1|1,2",  // "Петров" in "Солнышко" from 20.03
                            "0|1|1,2",
                            "01|1|1,2",
                            "01.|1|1,2",
                            "01.0|1|1,2",
                            "01.08|1|1,2",
                            "01.08.|1|1,2",
                            "01.08.2|1|1,2",
                            "01.08.20|1|1,2",
                            "01.08.202|1|1,2",
                            "01.08.2023|0|",  // before both arrived
                            "01.08.202|0|",
                            "01.08.2024|1|1,2",
                        }));
        const QString row = QStringLiteral("SELECT jdate, IDCH FROM J_SAN WHERE IDJSAN = ?");
        const qint32 id = Value(QStringLiteral("SELECT max(IDJSAN) FROM J_SAN")).toInt();
        QCOMPARE(Rows(row, {id}), QStringList{QStringLiteral("2024-08-01|1")});

        // The stored record's child stays on a day off his roll: the list offers no one, and
        // him beside it. The save refuses that day, before his arrival, naming it: sanitation is
        // a day of his stay. The row stays as stored.
        trace.clear();
        const qsizetype told = answers.messages().size();
        QVERIFY(list->SelectRowByKey(kv::registers::ListPart::Upper, id));
        edit("keyEdit", [&](frmSD1& e) { typeKeys(e, QStringLiteral("01,08,2023")); });
        QCOMPARE(trace.value(9), QStringLiteral("01.08.2023|1|1"));
        QCOMPARE(trace.value(10), QStringLiteral("refused"));
        QCOMPARE(trace.size(), 11);
        // His arrival is that of his first mark (31.08.2023): the start-up pass widened his
        // stay to it.
        QCOMPARE(answers.messages().value(told).text,
                 QStringLiteral("Значение поля \"Дата\" не может быть раньше даты зачисления "
                                "ребенка \"Иванов Петя\" (31.08.2023)."));
        QCOMPARE(Rows(row, {id}), QStringList{QStringLiteral("2024-08-01|1")});
        for (const char* sql :
             {"DELETE * FROM J_SAN", "DELETE * FROM J_GCHILD WHERE IDCH = 2",
              "DELETE * FROM child WHERE IDCH = 2", "DELETE * FROM J_TGROUP WHERE IDG = 2",
              "DELETE * FROM groupp WHERE IDG = 2"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        CloseAll();
    }

    // A staff member's vaccination planned from the lower list of the medical examinations:
    // stored for the staff member of the selected examination, shown below it, then deleted.
    void staffVaccinations() {
        kv::messages::ScriptedAnswerer answers;
        auto* list = OpenByMenu<frmSprav>("mnuDays");
        QVERIFY(list);
        list->FinishFill();
        list->DTPicker2()->setDate(QDate(2024, 1, 1));
        list->DTPicker3()->setDate(QDate(2024, 12, 31));
        list->FinishFill();
        const qint32 exam = Value(QStringLiteral("SELECT min(IDPM) FROM personal_med")).toInt();
        QVERIFY(list->SelectRowByKey(kv::registers::ListPart::Upper, exam));
        QStringList problems;
        const auto run = [&](const char* command, const Entries& entries) {
            problems << EditThrough(answers, entries, [&] {
                list->Toolbar_spr2_ButtonClick(
                    kv::core::ToolbarButton(list->Toolbar_spr2(), QString::fromLatin1(command)));
                Settle();
                list->FinishFill();
            });
        };
        run("keyAdd", {{QStringLiteral("Наименование заболевания"), 4},
                       {QStringLiteral("Дата плана"), QDate(2024, 10, 1)}});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        const QString rows =
            QStringLiteral("SELECT IDP, IDPR, jpdate1, done FROM j_priviv_pers ORDER BY IDJPRP");
        QCOMPARE(Rows(rows), QStringList{QStringLiteral("1|4|2024-10-01|0")});
        const qint32 id = Value(QStringLiteral("SELECT max(IDJPRP) FROM j_priviv_pers")).toInt();
        QCOMPARE(list->LowerModel()->rowCount(), 1);
        QVERIFY(list->SelectRowByKey(kv::registers::ListPart::Lower, id));
        run("keyEdit", {{QStringLiteral("Дата плана"), QDate(2024, 10, 8)}});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        QCOMPARE(Rows(rows), QStringList{QStringLiteral("1|4|2024-10-08|0")});
        QVERIFY(list->SelectRowByKey(kv::registers::ListPart::Lower, id));
        answers.answer(Answer::Yes);
        list->Toolbar_spr2_ButtonClick(
            kv::core::ToolbarButton(list->Toolbar_spr2(), QStringLiteral("keyDel")));
        Settle();
        list->FinishFill();
        QCOMPARE(Rows(rows), QStringList{});
        QCOMPARE(list->LowerModel()->rowCount(), 0);
        CloseAll();
    }

    // The lice inspections of a group's month: the days the child was present since arrival,
    // what was found, and the print of the same rows. His mark of 31.08.2023, before the
    // arrival the file stored, is within his stay since the start-up pass widened it.
    void liceInspections() {
        kv::messages::ScriptedAnswerer answers;
        auto* list = OpenByMenu<frmSprav>("mnuJped");
        QVERIFY(list);
        list->FinishFill();
        list->Cm1(0)->setCurrentIndex(list->Cm1(0)->findData(1));
        list->DTPicker2()->setDate(QDate(2023, 8, 1));
        list->DTPicker3()->setDate(QDate(2024, 3, 31));
        list->FinishFill();
        QStringList shown;
        for (int r = 0; r < list->UpperModel()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 6; ++c)
                cells << list->UpperModel()->Text(r, c).trimmed();
            shown << cells.join(u'|');
        }
        QCOMPARE(shown,
                 (QStringList{
                     "Иванов Петя|31.08.2023|Пройден|Нет||", "Иванов Петя|04.03.2024|Пройден|Нет||",
                     "Иванов Петя|05.03.2024|Пройден|Да|2|1", "Иванов Петя|07.03.2024||Нет||"}));
        const QStringList texts = PrintedTexts(answers, [&] { list->bPrint_Click(); });
        QCOMPARE(texts.size(), 1);
        for (const char* t : {"31.08.2023", "04.03.2024", "05.03.2024", "07.03.2024"})
            QVERIFY2(texts[0].contains(QString::fromUtf8(t)), qPrintable(texts[0]));
        QVERIFY2(!texts[0].contains(QStringLiteral("06.03.2024")), qPrintable(texts[0]));
        CloseAll();
    }

    // Every opening of a record opens the record it names and OK writes that record, whatever
    // was done before in another window: a copy closed with Esc or stored, a new row given up,
    // a row changed.
    void everyOpeningOpensWhatItNames_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("opener");
        for (const char* before : {"copy, Esc", "copy, OK", "new, Отмена", "edit, OK"})
            for (const char* opener : {"list edit", "list new", "list copy", "attendance edit",
                                       "stored illness", "new illness", "fridge cell",
                                       "group entry add", "card line edit", "document line edit"})
                QTest::newRow(qPrintable(QStringLiteral("%1 | %2").arg(before, opener)))
                    << QString::fromUtf8(before) << QString::fromUtf8(opener);
    }
    void everyOpeningOpensWhatItNames() {
        QFETCH(QString, before);
        QFETCH(QString, opener);
        static int n = 0;
        ++n;
        AddOpeningsFixture();
        CloseAll();
        WorkInAnotherWindow(before, n);
        if (QTest::currentTestFailed()) return;

        kv::messages::ScriptedAnswerer answers;
        QStringList captions;  // the entry windows' captions as they opened
        QStringList problems;
        // The record editor: its caption kept, `entries` typed, OK.
        const auto confirm = [&](const Entries& entries) {
            return [&, entries](QDialog& d) {
                auto* e = qobject_cast<frmSD1*>(&d);
                if (!e) return int(QDialog::Rejected);
                captions << e->windowTitle();
                for (const auto& [caption, value] : entries)
                    if (!Enter(*e, caption, value)) problems << caption;
                ConfirmOrGiveUp(*e, problems);
                return int(QDialog::Accepted);
            };
        };
        const QString mark = QString::number(n);
        const auto count = [](const char* table) {
            return Value(QStringLiteral("SELECT count(*) FROM ") + QString::fromUtf8(table))
                .toInt();
        };

        if (opener.startsWith(QStringLiteral("list"))) {
            auto* list = OpenByMenu<frmSprav>("mnuJdeg");
            QVERIFY(list);
            list->FinishFill();
            const int rows = count("J_DEG");
            const QString key = opener == QStringLiteral("list new")    ? QStringLiteral("keyAdd")
                                : opener == QStringLiteral("list edit") ? QStringLiteral("keyEdit")
                                                                        : QStringLiteral("keyCopy");
            list->Cm1(0)->setCurrentIndex(list->Cm1(0)->findData(1));
            if (key != QStringLiteral("keyAdd")) {
                list->DTPicker3()->setDate(QDate(2024, 12, 31));
                list->DTPicker2()->setDate(QDate(2024, 3, 1));
                list->FinishFill();
                QVERIFY(list->SelectRowByKey(ListPart::Upper, 900));
            }
            Entries entries{{QStringLiteral("Результат осмотра"), mark}};
            if (key == QStringLiteral("keyAdd"))
                entries = {{QStringLiteral("Группа"), 1},
                           {QStringLiteral("Дата осмотра"), QDate(2024, 3, 6)},
                           {QStringLiteral("Фамилия и имя"), 1},
                           {QStringLiteral("Результат осмотра"), mark}};
            answers.onDialog(confirm(entries));
            kv::core::ToolbarButton(list->Toolbar1(), key)->trigger();
            Settle();
            const QString row = QStringLiteral("SELECT IDCH, jdate, res FROM J_DEG WHERE ");
            if (key == QStringLiteral("keyEdit")) {
                QCOMPARE(count("J_DEG"), rows);
                QCOMPARE(Rows(row + QStringLiteral("IDJDEG = 900")),
                         QStringList{QStringLiteral("1|2024-03-05|") + mark});
            } else {
                QCOMPARE(count("J_DEG"), rows + 1);
                QCOMPARE(Rows(row + QStringLiteral("IDJDEG = (SELECT max(IDJDEG) FROM J_DEG)")),
                         QStringList{QStringLiteral("1|2024-03-0%1|")
                                         .arg(key == QStringLiteral("keyAdd") ? 6 : 5) +
                                     mark});
            }
            QCOMPARE(captions.size(), 1);
            QCOMPARE(captions[0].endsWith(QStringLiteral(": Новая")),
                     key != QStringLiteral("keyEdit"));
        } else if (opener == QStringLiteral("attendance edit")) {
            auto* w = OpenByMenu<frmHPos>("mnuPlan");
            QVERIFY(w);
            ShowMonth2024(w);
            const int ivanov = RowOf(w, QStringLiteral("Иванов Петя"));
            QVERIFY(ivanov >= 2);
            const int rows = count("j_attend");
            const QString note = QStringLiteral("кашель ") + mark;
            answers.onDialog(confirm({{QStringLiteral("Температура"), QStringLiteral("37,9")},
                                      {QStringLiteral("Примечание"), note}}));
            w->HF1()->setCurrentCell(ivanov, w->Grid().DayColumn(4));
            w->HF1_Click();
            w->Command2_Click();
            Settle();
            QCOMPARE(captions.size(), 1);
            QVERIFY2(captions[0].contains(QStringLiteral("Иванов")), qPrintable(captions[0]));
            QCOMPARE(count("j_attend"), rows);
            QCOMPARE(Rows(QStringLiteral("SELECT status, t, comment FROM j_attend WHERE IDCH = 1 "
                                         "AND jdate = #03/04/2024#")),
                     QStringList{QStringLiteral("1|37.9|") + note});
        } else if (opener.endsWith(QStringLiteral("illness"))) {
            auto* w = OpenByMenu<frmHPos>("mnuDayMenu");
            QVERIFY(w);
            ShowMonth2024(w);
            const int ivanov = RowOf(w, QStringLiteral("Иванов Петя"));
            QVERIFY(ivanov >= 2);
            const int rows = count("j_ill");
            const bool stored = opener == QStringLiteral("stored illness");
            // The stored illness of 18 to 20 March gets a new end; a new one begins on a free
            // day of its own.
            const QDate to(2024, 3, 20 + n % 2);
            const int day = 24 + n % 4;
            answers.onDialog(confirm(stored
                                         ? Entries{{QStringLiteral("По"), to}}
                                         : Entries{{QStringLiteral("Заболевание"), 900},
                                                   {QStringLiteral("По"), QDate(2024, 3, day)}}));
            w->HF1()->setCurrentCell(ivanov, w->Grid().DayColumn(stored ? 18 : day));
            w->HF1_DblClick();
            Settle();
            QCOMPARE(captions.size(), 1);
            QCOMPARE(captions[0].endsWith(QStringLiteral(": Новая")), !stored);
            QCOMPARE(count("j_ill"), rows + (stored ? 0 : 1));
            if (stored)
                QCOMPARE(Rows(QStringLiteral("SELECT IDCH, date1, date2 FROM j_ill WHERE "
                                             "IDJI = 900")),
                         QStringList{QStringLiteral("1|2024-03-18|") + to.toString(Qt::ISODate)});
            else
                QCOMPARE(Rows(QStringLiteral("SELECT IDCH, IDI, date1 FROM j_ill WHERE IDJI = "
                                             "(SELECT max(IDJI) FROM j_ill)")),
                         QStringList{QStringLiteral("1|900|2024-03-%1").arg(day)});
            // No illness of this test is left for the next one to collide with.
            App().AppDb->Execute(QStringLiteral("DELETE FROM j_ill WHERE IDJI <> 900"));
        } else if (opener == QStringLiteral("fridge cell")) {
            auto* w = OpenByMenu<frmHPos>("mnuJtempRej");
            QVERIFY(w);
            ShowMonth2024(w);
            w->Cm3()->setCurrentIndex(w->Cm3()->findData(1));
            Settle();
            const int second = RowOf(w, QStringLiteral("Холодильник 2"));
            QVERIFY(second >= 1);
            const int day = 10 + n % 8;
            App().AppDb->Execute(QStringLiteral("DELETE FROM J_TEMP_REJ WHERE IDFRG = 2"));
            answers.onDialog(confirm({{QStringLiteral("Температура"), mark}}));
            w->HF1()->setCurrentCell(second, w->Grid().DayColumn(day));
            w->HF1_DblClick();
            Settle();
            QCOMPARE(captions.size(), 1);
            QVERIFY2(captions[0].endsWith(QStringLiteral(": Новая")), qPrintable(captions[0]));
            QCOMPARE(Rows(QStringLiteral("SELECT idr, Day(jdate), t FROM J_TEMP_REJ WHERE "
                                         "IDFRG = 2")),
                     QStringList{QStringLiteral("1|%1|%2").arg(day).arg(mark)});
        } else if (opener == QStringLiteral("group entry add")) {
            auto* list = OpenByMenu<frmSprav>("mnuJdeg");
            QVERIFY(list);
            list->FinishFill();
            QStringList listed, added;
            answers.onDialog([&](QDialog& d) {
                auto* entry = qobject_cast<kv::vaccination::group_entry::ui::frmPriv*>(&d);
                if (!entry) return int(QDialog::Rejected);
                // Радуга's list, and Иванов of Солнышко added to it by hand.
                entry->Option3->setChecked(true);
                entry->Cm2[1]->setCurrentIndex(entry->Cm2[1]->findData(2));
                Settle();
                listed = Rows(QStringLiteral("SELECT IDCH FROM fakt ORDER BY IDCH"));
                answers.onDialog(
                    confirm({{QStringLiteral("Группа"), 1}, {QStringLiteral("ФИО"), 1}}));
                entry->Toolbar1->findChild<QAction*>(QStringLiteral("keyAdd"))->trigger();
                Settle();
                added = Rows(QStringLiteral("SELECT IDCH FROM fakt ORDER BY IDCH"));
                return int(QDialog::Rejected);
            });
            kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyPlan"))->trigger();
            Settle();
            QCOMPARE(captions.size(), 1);
            QCOMPARE(listed, QStringList{QStringLiteral("5")});
            QCOMPARE(added, (QStringList{QStringLiteral("1"), QStringLiteral("5")}));
        } else if (opener == QStringLiteral("card line edit")) {
            auto* list = OpenByMenu<frmSprav>("mnuPrivivki");
            QVERIFY(list);
            list->FinishFill();
            list->Cm1(0)->setCurrentIndex(list->Cm1(0)->findData(1));
            list->FinishFill();
            QVERIFY(list->SelectRowByKey(ListPart::Upper, 8));
            const int vaccine = 903 + n % 2;
            answers.onDialog([&](QDialog& d) {
                auto* card = qobject_cast<kv::vaccination::card::ui::FrmSprav2*>(&d);
                if (!card) return int(QDialog::Rejected);
                captions << card->windowTitle();
                answers.onDialog(confirm({{QStringLiteral("Наименование вакцины"), vaccine}}));
                card->Спр2->setCurrentItem(card->Спр2->topLevelItem(0));
                card->Toolbar1_ButtonClick(QStringLiteral("keyEdit"));
                return int(QDialog::Rejected);
            });
            kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyEdit"))->trigger();
            Settle();
            QCOMPARE(captions.size(), 2);
            QCOMPARE(captions[0], QStringLiteral("Прививки: Корь"));
            QVERIFY2(!captions[1].endsWith(QStringLiteral(": Новая")), qPrintable(captions[1]));
            QCOMPARE(Rows(QStringLiteral("SELECT id, idpr, idm FROM MED_PRIV")),
                     QStringList{QStringLiteral("900|8|%1").arg(vaccine)});
        } else if (opener == QStringLiteral("document line edit")) {
            auto* list = OpenByMenu<frmSprav>("mnuJdisp");
            QVERIFY(list);
            list->FinishFill();
            list->Cm1(0)->setCurrentIndex(list->Cm1(0)->findData(1));
            list->FinishFill();
            QVERIFY(list->SelectRowByKey(ListPart::Upper, 900));
            answers.onDialog([&](QDialog& d) {
                auto* document = qobject_cast<kv::stock::ui::frmPFSch*>(&d);
                if (!document) return int(QDialog::Rejected);
                captions << document->windowTitle();
                answers.onDialog(confirm({{QStringLiteral("Осень"), n % 2 == 1}}));
                document->Спр->setCurrentItem(document->Спр->topLevelItem(0));
                document->Toolbar1_ButtonClick(QStringLiteral("keyEdit"));
                return int(QDialog::Rejected);
            });
            kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyEdit"))->trigger();
            Settle();
            QCOMPARE(captions.size(), 2);
            QVERIFY2(!captions[0].endsWith(QStringLiteral(": Новое")), qPrintable(captions[0]));
            QVERIFY2(!captions[1].endsWith(QStringLiteral(": Новая")), qPrintable(captions[1]));
            QCOMPARE(Rows(QStringLiteral("SELECT IDJDW, IDJD, WasS, WasA FROM J_DISP_WAS")),
                     QStringList{QStringLiteral("900|900|-1|%1").arg(n % 2 == 1 ? -1 : 0)});
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        // No row of a child's register without its child or its day, from any of it.
        for (const char* sql : {"SELECT count(*) FROM j_attend WHERE IDCH IS NULL OR jdate IS NULL",
                                "SELECT count(*) FROM j_ill WHERE IDCH IS NULL OR date1 IS NULL",
                                "SELECT count(*) FROM J_DEG WHERE IDCH IS NULL OR jdate IS NULL"})
            QCOMPARE(Value(QString::fromUtf8(sql)), QStringLiteral("0"));
        CloseAll();
    }

    // The dispensary list keeps her «Снятые с учета» when she comes back from another list
    // window, which sets the shared switch back as it is made.
    void removedChoiceStaysWithItsWindow() {
        kv::messages::ScriptedAnswerer answers;
        AddOpeningsFixture();
        CloseAll();
        // Each activation a second after the last, as her clicks are.
        const auto realClock =
            qScopeGuard([] { frmSprav::Clock() = [] { return QTime::currentTime(); }; });
        QTime clock(9, 0);
        frmSprav::Clock() = [&] { return clock = clock.addSecs(1); };
        auto* dispensary = OpenByMenu<frmSprav>("mnuJdisp");
        QVERIFY(dispensary);
        dispensary->FinishFill();
        dispensary->Cm1(0)->setCurrentIndex(dispensary->Cm1(0)->findData(1));
        dispensary->Cm1(1)->setCurrentIndex(dispensary->Cm1(1)->findData(2024));
        dispensary->FinishFill();
        dispensary->Ob1(1)->click();
        dispensary->FinishFill();
        const auto keys = [&] {
            QList<qint32> got;
            for (const auto& row : dispensary->Rows(ListPart::Upper))
                got << row.key.value_or(0);
            return got;
        };
        QCOMPARE(keys(), QList<qint32>{901});
        for (const char* other : {"mnuRoom1", "mnuJdeg"}) {
            QVERIFY(OpenByMenu<frmSprav>(other));
            MainWindow()->mdiArea()->setActiveSubWindow(
                qobject_cast<QMdiSubWindow*>(dispensary->parentWidget()));
            Settle();
            dispensary->FinishFill();
            QVERIFY(dispensary->Ob1(1)->isChecked());
            QCOMPARE(keys(), QList<qint32>{901});
        }
        CloseAll();
    }

    // The admissions register opened from the children list shows the arrivals of the list's
    // group, and none of a group chosen there before.
    void admissionsOfTheListsGroup() {
        kv::messages::ScriptedAnswerer answers;
        AddOpeningsFixture();
        CloseAll();
        // The clock's second turns between the register's load and its first showing, as it
        // now and then does on her machine: the group's period still comes with the window.
        const auto realClock =
            qScopeGuard([] { frmSprav::Clock() = [] { return QTime::currentTime(); }; });
        QTime clock(9, 0);
        frmSprav::Clock() = [&] { return clock = clock.addSecs(1); };
        const auto admissions = [](int group) {
            auto* children = OpenByMenu<frmSprav>("mnuChild1");
            children->FinishFill();
            children->Cm1(0)->setCurrentIndex(children->Cm1(0)->findData(group));
            children->FinishFill();
            kv::core::ToolbarButton(children->Toolbar1(), QStringLiteral("keyJpriem"))->trigger();
            Settle();
            // The register, once it is the active window and has taken the list's group and
            // period (on its activation, which a loaded machine delivers later).
            frmSprav* opened = nullptr;
            static_cast<void>(QTest::qWaitFor([&] {
                QMdiSubWindow* active = MainWindow()->mdiArea()->activeSubWindow();
                opened = active ? qobject_cast<frmSprav*>(active->widget()) : nullptr;
                return opened && opened != children && !App().PresetAdmissionPending;
            }));
            if (!opened || opened == children) return std::pair{QDate(), QDate()};
            const QDate from = opened->DTPicker2()->date();
            // She goes to «Дети» and comes back, as by the «Окно» menu: the register keeps the
            // period she saw.
            MainWindow()->mdiArea()->setActiveSubWindow(SubOf(children));
            Settle();
            MainWindow()->mdiArea()->setActiveSubWindow(SubOf(opened));
            Settle();
            const QDate back = opened->DTPicker2()->date();
            CloseAll();
            return std::pair{from, back};
        };
        QCOMPARE(admissions(2), std::pair(QDate(2024, 2, 1), QDate(2024, 2, 1)));
        // «Без группы» names no arrival: the period is not Радуга's.
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, pol, date_arrival, status) "
            "VALUES (6, \"Орлов\", \"Илья\", #04/02/2021#, -1, #09/01/2023#, 0)"));
        QVERIFY(admissions(0).first != QDate(2024, 2, 1));
        App().AppDb->Execute(QStringLiteral("DELETE FROM child WHERE IDCH = 6"));
    }

  private:
    void AddOpeningsFixture() {
        static bool added = false;
        if (added) return;
        added = true;
        for (const char* sql : kOpeningsFixture)
            App().AppDb->Execute(QString::fromUtf8(sql));
    }

    // The rooms list: a row copied and closed with Esc («Нет» to saving), copied and stored,
    // a new row given up, or a row changed.
    void WorkInAnotherWindow(const QString& before, int n) {
        kv::messages::ScriptedAnswerer answers;
        auto* rooms = OpenByMenu<frmSprav>("mnuRoom1");
        QVERIFY(rooms);
        rooms->FinishFill();
        QVERIFY(rooms->SelectRowByKey(ListPart::Upper, 2));
        const QString key = before.startsWith(QStringLiteral("copy"))  ? QStringLiteral("keyCopy")
                            : before.startsWith(QStringLiteral("new")) ? QStringLiteral("keyAdd")
                                                                       : QStringLiteral("keyEdit");
        const int rows = Value(QStringLiteral("SELECT count(*) FROM room")).toInt();
        answers.onDialog([&](QDialog& d) {
            auto& e = dynamic_cast<frmSD1&>(d);
            QApplication::setActiveWindow(&e);
            if (before == QStringLiteral("copy, Esc")) {
                answers.answer(Answer::No);
                QTest::keyClick(&e, Qt::Key_Escape);
            } else if (before == QStringLiteral("new, Отмена")) {
                answers.answer(Answer::No);
                e.Cancel->click();
            } else {
                QStringList problems;
                Enter(e, QStringLiteral("Наименование"), QStringLiteral("Кладовая %1").arg(n));
                ConfirmOrGiveUp(e, problems);
                [&] { QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n'))); }();
            }
            return int(QDialog::Rejected);
        });
        kv::core::ToolbarButton(rooms->Toolbar1(), key)->trigger();
        Settle();
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM room")).toInt(),
                 rows + (before == QStringLiteral("copy, OK") ? 1 : 0));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestHygieneDay test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_hygiene_day.moc"
