// Days another tool wrote in a form of its own ('08.03.2024', '12/03/2024', which may be 12 March
// or 3 December, '13-03-2024', '2024/03/14') beside the writes that come from another register:
// an illness saved, copied, given to another child or deleted writes no mark on such a day of
// its child and names the record in its question; a day off is not switched beside a day off so
// stored, and the weekend fill leaves such a weekend and names it. Each question is answered on
// the real box each way and the stored rows compared. A day stored with its time of day
// ('2024-03-15 08:00:00') is that day for each of them. An illness whose day does not read takes
// no attendance mark beside it either. A day stored as a number (a julian day, the figures of
// the day) is named on its day by the day fill, a mark by hand and the illness's question alike,
// and a day off so stored stops the fills and the marks of its day. Each refusal beside such a
// record opens it on her word, where she gives it a day (a day off she may delete), and the write
// it stopped then goes through; every refusal is listed. Last, every place that reads a stored
// day from its text is listed, each with the reader it uses.

#include <QtTest>

#include "core/app_state.h"
#include "core/ui/child_window.h"
#include "core/ui/date_field.h"
#include "core/ui/unread_refusal.h"
#include "hand_answers.h"
#include "march_fixture.h"
#include "platform/messages.h"
#include "registers/editor/ui/frm_sd1.h"
#include "registers/grid/ui/frm_hpos.h"
#include "walk_support.h"

using kv::core::App;
using kv::test::Hand;
using kv::test::HandAnswers;
using kv::test::HandName;

namespace {

// Written by another tool, as it stores them: Иванов «П» on 8 March in the Russian form, «+» on
// 12 March (or 3 December) and on 13 March, «+» on 15 March with its time of day; Петрова «+» on
// 9 March (or 3 September); 14 March a day off.
const char* const kOtherForms[] = {
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, '08.03.2024', 3, -1, 1)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, '12/03/2024', 1, -1, 1)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, '13-03-2024', 1, -1, 1)",
    ("INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, '2024-03-15 08:00:00', "
     "1, -1, 1)"),
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (2, '09/03/2024', 1, -1, 1)",
    "INSERT INTO vih (vdate) VALUES ('2024/03/14')",
};

// Every mark, in stored order: child, day as stored, status, counted.
const char* const kMarks =
    "SELECT IDCH, jdate, status, statusUch FROM j_attend ORDER BY IDCH, IDJA";
const char* const kDaysOff = "SELECT vdate FROM vih ORDER BY IDV";

const QStringList kFixtureMarks{"1|2024-03-07|2|0", "1|2024-03-08|2|-1", "1|2024-03-09|2|-1",
                                "1|2024-03-10|2|-1", "1|2024-03-11|2|-1"};
const QStringList kOtherMarks{"1|08.03.2024|3|-1", "1|12/03/2024|1|-1", "1|13-03-2024|1|-1",
                              "1|2024-03-15T08:00:00.000|1|-1"};
const QString kPetrovaMark = QStringLiteral("2|09/03/2024|1|-1");

// What a question says of a day left as it is beside a record so stored.
QString Left(const char* day, const char* title, const char* stored) {
    return QString::fromUtf8(day) +
           QStringLiteral(
               ": не меняется, в журнале есть запись, дату которой программа не может "
               "прочитать: «") +
           QString::fromUtf8(title) + QStringLiteral("» — дата «") + QString::fromUtf8(stored) +
           u'»';
}
// Every source file that reads a day from a text, with the number of places, and what each
// reads: a stored day goes through the one reader of days another tool wrote (ReadWrittenDay,
// WrittenDayOrder, StoredDayOf), which knows every form; the others read what the program itself
// wrote. A reader added anywhere fails readersOfStoredDaysListed until it is listed here.
struct DayReader {
    const char* file;
    int places;
    const char* reads;
};
const DayReader kDayReaders[] = {
    {"core/list_sort.cpp", 1, "a list's cell, then the one reader"},
    {"database/initial_data.cpp", 1, "the program's own rows of a new file"},
    {"import/import_pass.cpp", 2, "a workbook's cell, by the import's own rules"},
    {"registers/editor/editor_opening.cpp", 2,
     "a stored day, then the one reader; a stored time of day"},
    {"registers/editor/editor_save.cpp", 1, "the stored days no grid reads, to name them"},
    {"registers/list/list_query.cpp", 1, "a list's cell, then the one reader"},
    {"registers/list/list_window_rules.cpp", 2, "the period kept in the settings"},
    {"reports/ui/report_commands.cpp", 1, "a report's day kept in the settings"},
    {"vaccination/group_entry/posting.cpp", 2, "the plan day the window's list shows"},
    {"vaccination/group_entry/ui/frm_priv.cpp", 2, "the plan day the window's list shows"},
};

// Written by another tool as numbers: Петрова «Б» on 19 March as its julian day, Иванов «Б» on
// 20 March in figures; Saturday 23 March a day off with the day first.
const char* const kNumberForms[] = {
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (2, 2460388.5, 2, -1, 1)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, 20240320, 2, -1, 1)",
    "INSERT INTO vih (vdate) VALUES ('23/03/2024')",
};
const char* const kDayMarks = "SELECT IDCH, jdate, status FROM j_attend ORDER BY IDCH, IDJA";

// Opens the month grid of `menu` on March 2024, clicks the cell of `name`'s row (the first row
// for none) on `day`, brought into sight as her scroll brings it, and there presses Enter or the
// day fill's toolbar button.
void ActOnDay(const char* menu, const QString& act, const QString& name, int day) {
    auto* w = kv::test::walk::OpenByMenu<frmHPos>(menu);
    QVERIFY(w);
    ShowMonth2024(w, 3);
    const int row = name.isEmpty() ? 1 : RowOf(w, name);
    QVERIFY2(row >= 1, qPrintable(name));
    const int column = w->Grid().DayColumn(day);
    QTableWidget* t = w->HF1();
    t->scrollTo(t->model()->index(row, column));
    ClickAt(CellPoint(w, row, column));
    QCOMPARE(t->currentRow(), row);
    QCOMPARE(t->currentColumn(), column);
    if (act == u"enter") {
        kv::test::WaitTillKeysTaken();  // she reads her cell before her Enter acts on it
        Key(Qt::Key_Return);
        return;
    }
    QWidget* pressed = w->Toolbar1()->widgetForAction(w->Button(QStringLiteral("keyFiltr")));
    QVERIFY(pressed);
    kv::test::ClickOver(pressed, QPoint(4, pressed->height() / 2));
    Settle();
}

const char* const kJournal = "Журнал учета посещаемости детей";
const char* const kDaysOffTitle = "Выходные и праздничные дни";

}  // namespace

class TestUnreadDays : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    kv::test::KeptDatabase fixture_;

    void restore() {
        QVERIFY(fixture_.restore());
        for (const char* sql : kOtherForms)
            App().AppDb->ExecNative(QString::fromUtf8(sql));
    }

  private slots:
    void initTestCase() {
        QVERIFY(StartProgram(env_, QStringLiteral("unread_days.mdb"), kMarchFixture));
        QVERIFY(fixture_.keep());
    }

    // Иванов's illness of 7-11 March given days to the 15th in its window, saved as a copy for
    // 12-15 March, given to Петрова, or deleted from the illness grid: the question before the
    // journal is written names each day beside a record so stored and leaves it as it is, on
    // 8 March her «П» too and the illness's own «Б» beside it; the day stored with its time takes
    // «Б». Answered each way, the marks are compared.
    void illnessLeavesUnreadDays_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("hand");
        QTest::addColumn<QStringList>("named");  // in the journal question
        QTest::addColumn<QStringList>("marks");  // after Да
        const QStringList longer{Left("08.03.2024", kJournal, "08.03.2024"),
                                 Left("12.03.2024", kJournal, "12/03/2024"),
                                 Left("13.03.2024", kJournal, "13-03-2024"),
                                 Left("14.03.2024", kDaysOffTitle, "2024/03/14"),
                                 QStringLiteral("15.03.2024: «+» заменяется на «Б»")};
        const QStringList fifteenth =
            kFixtureMarks + QStringList{"1|08.03.2024|3|-1", "1|12/03/2024|1|-1",
                                        "1|13-03-2024|1|-1", "1|2024-03-15T08:00:00.000|2|-1",
                                        kPetrovaMark};
        QStringList copied = longer;
        copied.removeFirst();  // the copy is not of 8 March
        const QStringList gone{
            QStringLiteral("07.03.2024: снимается «НБ», день остается без отметки"),
            Left("08.03.2024", kJournal, "08.03.2024"),
            QStringLiteral("09.03.2024 - 11.03.2024: снимается «Б», день остается без отметки")};
        const QStringList ivanovLeft = QStringList{"1|2024-03-08|2|-1"} + kOtherMarks;
        const struct {
            const char* path;
            QStringList named, marks;
        } paths[] = {
            {"edit", longer, fifteenth},
            {"copy", copied, fifteenth},
            {"another child",
             gone + QStringList{QStringLiteral("07.03.2024: ставится «НБ»"),
                                QStringLiteral("08.03.2024: ставится «Б»"),
                                Left("09.03.2024", kJournal, "09/03/2024"),
                                QStringLiteral("10.03.2024 - 11.03.2024: ставится «Б»")},
             ivanovLeft + QStringList{kPetrovaMark, "2|2024-03-07|2|0", "2|2024-03-08|2|-1",
                                      "2|2024-03-10|2|-1", "2|2024-03-11|2|-1"}},
            {"delete", gone, ivanovLeft + QStringList{kPetrovaMark}},
        };
        for (const auto& p : paths)
            for (Hand hand : {Hand::Yes, Hand::No, Hand::Esc, Hand::Close})
                QTest::addRow("%s: %s", p.path, qPrintable(HandName(hand)))
                    << QString::fromUtf8(p.path) << int(hand) << p.named
                    << (hand == Hand::Yes
                            ? p.marks
                            : kFixtureMarks + kOtherMarks + QStringList{kPetrovaMark});
    }
    void illnessLeavesUnreadDays() {
        QFETCH(QString, path);
        QFETCH(int, hand);
        QFETCH(QStringList, named);
        QFETCH(QStringList, marks);
        restore();
        using kv::registers::editor::ui::frmSD1;
        kv::messages::ScriptedAnswerer windows;
        QStringList problems;
        windows.onDialog([&](QDialog& d) {
            auto* e = qobject_cast<frmSD1*>(&d);
            if (!e) return int(QDialog::Rejected);
            if (path == u"copy" && !Enter(*e, QStringLiteral("С"), QDate(2024, 3, 12)))
                problems << "С";
            if ((path == u"edit" || path == u"copy") &&
                !Enter(*e, QStringLiteral("По"), QDate(2024, 3, 15)))
                problems << "По";
            // The child's list is shut to her hand in this window: the editor's own choice.
            if (path == u"another child" && !e->ChooseByKey(0, 2)) problems << "child";
            ConfirmOrGiveUp(*e, problems);
            return int(QDialog::Accepted);
        });
        HandAnswers answers;
        if (path == u"delete") {
            answers.queue({Hand::Yes, Hand(hand)});
            DoInGrid(QStringLiteral("mnuDayMenu"), QStringLiteral("delete"),
                     QStringLiteral("Иванов Петя"), 8);
            QCOMPARE(kv::test::walk::Value(QStringLiteral("SELECT count(*) FROM j_ill")),
                     QStringLiteral("0"));
        } else {
            answers.queue({Hand(hand)});
            OpenIvanovIllness(path == u"copy");
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
        const QString journal = answers.asked.value(answers.asked.size() - 1);
        QVERIFY2(journal.startsWith(QStringLiteral("Внести изменения в журнал посещаемости?")),
                 qPrintable(journal));
        const QStringList lines = journal.split(QStringLiteral("\r\n"));
        for (const QString& line : named)
            QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral("\n\n") + journal));
        QVERIFY2(journal.endsWith(QStringLiteral(
                     "День с записью, дату которой программа не может прочитать, остается как "
                     "есть: исправьте дату этой записи.")),
                 qPrintable(journal));
        QCOMPARE(kv::test::walk::Rows(QString::fromUtf8(kMarks)), marks);
        QCOMPARE(kv::test::walk::Rows(QString::fromUtf8(kDaysOff)), QStringList{"2024/03/14"});
        kv::test::walk::CloseAll();
    }

    // In the days-off grid: Enter on 14 March, a day off so stored, and on 12 March beside
    // another one stored as '12/03/2024' says why the day is not switched, naming the record,
    // and writes nothing; on 15 March, a day off stored with its time, it becomes a working day;
    // on 8 March, a day of Иванов's illness beside his '08.03.2024', the question names that day
    // as left, and on her yes the day off is stored and his marks stay. The weekend fill, asked
    // about the illness's weekend, leaves 16 March, which a day off so stored may be, and says
    // so; it adds no second 31 March beside the one stored with its time.
    void daysOffLeaveUnreadDays_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("day");
        QTest::addColumn<QList<Hand>>("hands");
        QTest::addColumn<QList<QStringList>>("asked");  // what each box says, in parts
        QTest::addColumn<QStringList>("daysOff");
        QTest::addColumn<QStringList>("marks");
        const QStringList stored{"2024/03/14", "12/03/2024", "2024-03-15T08:00:00.000",
                                 "16/03/2024", "2024-03-31T08:00:00.000"};
        const QStringList allMarks = kFixtureMarks + kOtherMarks + QStringList{kPetrovaMark};
        // Her «Нет» to opening the record named.
        const QString refused = QStringLiteral(
            "нельзя сверить с записью, дату которой программа не может прочитать:\r\n\r\n"
            "«Выходные и праздничные дни» — дата «%1» (может быть %2)\r\n\r\nИсправьте дату "
            "этой записи.\r\n\r\nОткрыть эту запись, чтобы указать дату?");
        QTest::newRow("14 March") << "enter" << 14 << QList<Hand>{Hand::No}
                                  << QList<QStringList>{{QStringLiteral("День 14.03.2024 ") +
                                                         refused.arg("2024/03/14", "14.03.2024")}}
                                  << stored << allMarks;
        QTest::newRow("12 March") << "enter" << 12 << QList<Hand>{Hand::No}
                                  << QList<QStringList>{{QStringLiteral("День 12.03.2024 ") +
                                                         refused.arg("12/03/2024",
                                                                     "12.03.2024 или 03.12.2024")}}
                                  << stored << allMarks;
        QStringList working = stored;
        working.removeAll(QStringLiteral("2024-03-15T08:00:00.000"));
        QTest::newRow("15 March") << "enter" << 15 << QList<Hand>{} << QList<QStringList>{}
                                  << working << allMarks;
        const QString illness = Left("08.03.2024", kJournal, "08.03.2024");
        for (Hand hand : {Hand::Yes, Hand::No, Hand::Esc, Hand::Close})
            QTest::addRow("8 March: %s", qPrintable(HandName(hand)))
                << "enter" << 8 << QList<Hand>{hand}
                << QList<QStringList>{{QStringLiteral("Сделать 08.03.2024 выходным днем?"),
                                       illness}}
                << (hand == Hand::Yes ? stored + QStringList{"2024-03-08"} : stored) << allMarks;
        const QString weekends = QStringLiteral("Отметить выходные дни?");
        for (Hand hand : {Hand::No, Hand::Esc, Hand::Close})
            QTest::addRow("weekends: %s", qPrintable(HandName(hand)))
                << "month" << 1 << QList<Hand>{Hand::Ok, hand}
                << QList<QStringList>{{QStringLiteral("Заполнить выбранный месяц по умолчанию?")},
                                      {weekends}}
                << stored << allMarks;
        QStringList ivanov = kFixtureMarks;
        ivanov.removeAt(3);  // the illness's marks go from the weekend, 9 and 10 March
        ivanov.removeAt(2);
        QTest::newRow("weekends: Да")
            << "month" << 1 << QList<Hand>{Hand::Ok, Hand::Yes, Hand::No}
            << QList<QStringList>{{QStringLiteral("Заполнить выбранный месяц по умолчанию?")},
                                  {weekends},
                                  {QStringLiteral("не отмечены:\n«Выходные и праздничные дни» — "
                                                  "дата «16/03/2024»\nИсправьте дату этих "
                                                  "записей.")}}
            << stored + QStringList{"2024-03-02", "2024-03-03", "2024-03-09", "2024-03-10",
                                    "2024-03-17", "2024-03-23", "2024-03-24", "2024-03-30"}
            << ivanov + kOtherMarks + QStringList{kPetrovaMark};
    }
    void daysOffLeaveUnreadDays() {
        QFETCH(QString, what);
        QFETCH(int, day);
        QFETCH(QList<Hand>, hands);
        QFETCH(QList<QStringList>, asked);
        QFETCH(QStringList, daysOff);
        QFETCH(QStringList, marks);
        restore();
        for (const char* sql : {"INSERT INTO vih (vdate) VALUES ('12/03/2024')",
                                "INSERT INTO vih (vdate) VALUES ('2024-03-15 08:00:00')",
                                "INSERT INTO vih (vdate) VALUES ('16/03/2024')",
                                "INSERT INTO vih (vdate) VALUES ('2024-03-31 08:00:00')"})
            App().AppDb->ExecNative(QString::fromUtf8(sql));
        {
            HandAnswers answers;
            answers.queue(hands);
            DoInGrid(QStringLiteral("mnuVih"), what, QString(), day);
            QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
            QCOMPARE(answers.asked.size(), asked.size());
            for (int i = 0; i < asked.size(); ++i)
                for (const QString& part : asked[i])
                    QVERIFY2(answers.asked[i].contains(part), qPrintable(answers.asked[i]));
        }
        QCOMPARE(kv::test::walk::Rows(QString::fromUtf8(kDaysOff)), daysOff);
        QCOMPARE(kv::test::walk::Rows(QString::fromUtf8(kMarks)), marks);
        kv::test::walk::CloseAll();
    }

    // Петрова's illness stored from '18/03/2024' to 19 March, which the illness grid does not
    // show: her «+» in the attendance grid on the 18th is refused, naming it, and the day fill of
    // the 19th leaves her day and names it, while Иванов gets his «+».
    void marksLeaveUnreadIllnessDays() {
        restore();
        App().AppDb->ExecNative(QStringLiteral(
            "INSERT INTO j_ill (IDI, IDCH, IDG, date1, date2) VALUES (900, 2, 1, '18/03/2024', "
            "'2024-03-19')"));
        {
            HandAnswers answers;
            answers.queue({Hand::No});
            DoInGrid(QStringLiteral("mnuPlan"), QStringLiteral("enter"),
                     QStringLiteral("Петрова Оля"), 18);
            QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
            QCOMPARE(answers.asked.size(), 1);
            const QString& refused = answers.asked[0];
            QVERIFY2(refused.startsWith(QStringLiteral(
                         "Отметку за 18.03.2024 нельзя сверить с записью, дату которой программа "
                         "не может прочитать:\r\n\r\n«Журнал учета заболеваемости детей»: "
                         "Петрова Оля")) &&
                         refused.contains(QStringLiteral("— дата «18/03/2024»")),
                     qPrintable(refused));
        }
        kv::test::walk::CloseAll();
        {
            HandAnswers answers;
            answers.queue({Hand::Ok, Hand::No});
            DoInGrid(QStringLiteral("mnuPlan"), QStringLiteral("button"),
                     QStringLiteral("Иванов Петя"), 19);
            QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
            QCOMPARE(answers.asked.size(), 2);
            QVERIFY2(answers.asked[1].endsWith(
                         QStringLiteral("\nПетрова Оля — болезнь, дата «18/03/2024»\r\n\r\n") +
                         kv::core::OpenUnreadQuestion(1)),
                     qPrintable(answers.asked[1]));
        }
        QCOMPARE(kv::test::walk::Rows(QStringLiteral(
                     "SELECT IDCH, status FROM j_attend WHERE jdate >= #03/18/2024#")),
                 QStringList{"1|1"});
        kv::test::walk::CloseAll();
    }

    // Days stored as numbers and a day off stored as '23/03/2024': the day fill of the 19th
    // gives Иванов «+» and leaves Петрова, naming her julian-day «Б», that of the 20th gives
    // Петрова «+» and leaves Иванов, naming his; Enter on Петрова's 19th is refused, naming the
    // record. On the 23rd, which the day off may be, the attendance fill, the staff fill and
    // Enter on Иванов's day are refused, naming the day off. Nothing else is written.
    void numbersAndDaysOffLeaveUnreadDays_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("act");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("day");
        QTest::addColumn<QList<QStringList>>("asked");  // what each box says, in parts
        QTest::addColumn<QStringList>("added");         // attendance rows
        const QString left = QStringLiteral(
            "Дата отметок за %1 записана в виде, которого журнал не читает (в журнале их не "
            "видно); они оставлены как записаны:\n%2");
        const QString refused = QStringLiteral(
            " нельзя сверить с записью, дату которой программа не может прочитать:\r\n\r\n%1"
            "\r\n\r\nИсправьте дату этой записи.");
        const QString dayOff = QStringLiteral(
            "«Выходные и праздничные дни» — дата «23/03/2024» (может быть 23.03.2024)");
        const auto fill = [](const char* date) {
            return QStringList{QStringLiteral("Заполнить выбранный день (%1) по умолчанию?")
                                   .arg(QString::fromUtf8(date))};
        };
        QTest::newRow("fill beside a julian day")
            << "mnuPlan"
            << "button"
            << "Иванов Петя" << 19
            << QList<QStringList>{fill("19.03.2024"),
                                  {left.arg("19.03.2024", "Петрова Оля — дата «2460388,5»")}}
            << QStringList{"1|2024-03-19|1"};
        QTest::newRow("fill beside figures")
            << "mnuPlan"
            << "button"
            << "Петрова Оля" << 20
            << QList<QStringList>{fill("20.03.2024"),
                                  {left.arg("20.03.2024", "Иванов Петя — дата «20240320»")}}
            << QStringList{"2|2024-03-20|1"};
        QTest::newRow("mark beside a julian day")
            << "mnuPlan"
            << "enter"
            << "Петрова Оля" << 19
            << QList<QStringList>{{QStringLiteral("Отметку за 19.03.2024") +
                                       refused.section(u'%', 0, 0) + u'«' + kJournal +
                                       QStringLiteral("»: Петрова Оля"),
                                   QStringLiteral("— дата «2460388,5» (может быть 19.03.2024)"
                                                  "\r\n\r\nИсправьте дату этой записи.")}}
            << QStringList{};
        QTest::newRow("fill beside a day off")
            << "mnuPlan"
            << "button"
            << "Иванов Петя" << 23
            << QList<QStringList>{fill("23.03.2024"),
                                  {QStringLiteral("Отметки за 23.03.2024") + refused.arg(dayOff)}}
            << QStringList{};
        QTest::newRow("mark beside a day off")
            << "mnuPlan"
            << "enter"
            << "Иванов Петя" << 23
            << QList<QStringList>{{QStringLiteral("Отметку за 23.03.2024") + refused.arg(dayOff)}}
            << QStringList{};
        QTest::newRow("staff fill beside a day off")
            << "mnuZdorSotr"
            << "button"
            << "" << 23
            << QList<QStringList>{fill("23.03.2024"),
                                  {QStringLiteral("Отметки за 23.03.2024") + refused.arg(dayOff)}}
            << QStringList{};
    }
    void numbersAndDaysOffLeaveUnreadDays() {
        QFETCH(QString, menu);
        QFETCH(QString, act);
        QFETCH(QString, name);
        QFETCH(int, day);
        QFETCH(QList<QStringList>, asked);
        QFETCH(QStringList, added);
        restore();
        for (const char* sql : kNumberForms)
            App().AppDb->ExecNative(QString::fromUtf8(sql));
        const QStringList before = kv::test::walk::Rows(QString::fromUtf8(kDayMarks));
        {
            // The fill's question «ОК», then «Нет» to opening the record named.
            HandAnswers answers;
            QList<Hand> hands(asked.size(), Hand::No);
            if (act == u"button") hands.front() = Hand::Ok;
            answers.queue(hands);
            ActOnDay(menu.toLatin1().constData(), act, name, day);
            QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
            QCOMPARE(answers.asked.size(), asked.size());
            for (int i = 0; i < asked.size(); ++i)
                for (const QString& part : asked[i])
                    QVERIFY2(answers.asked[i].contains(part), qPrintable(answers.asked[i]));
        }
        QStringList after = kv::test::walk::Rows(QString::fromUtf8(kDayMarks));
        QStringList expected = before + added;
        after.sort();
        expected.sort();
        QCOMPARE(after, expected);
        QCOMPARE(kv::test::walk::Value(QStringLiteral("SELECT count(*) FROM j_zdor_sotrud")),
                 QStringLiteral("0"));
        kv::test::walk::CloseAll();
    }

    // Иванов's illness given days to 21 March, over his «Б» of the 20th stored in figures: the
    // question names the 20th as left, naming that record; on her yes the 21st takes «Б» and
    // the 20th keeps his record alone, on her no nothing changes.
    void illnessLeavesNumberDays_data() {
        QTest::addColumn<int>("hand");
        QTest::addRow("Да") << int(Hand::Yes);
        QTest::addRow("Нет") << int(Hand::No);
    }
    void illnessLeavesNumberDays() {
        QFETCH(int, hand);
        restore();
        for (const char* sql : kNumberForms)
            App().AppDb->ExecNative(QString::fromUtf8(sql));
        const QStringList before = kv::test::walk::Rows(QString::fromUtf8(kDayMarks));
        using kv::registers::editor::ui::frmSD1;
        kv::messages::ScriptedAnswerer windows;
        QStringList problems;
        windows.onDialog([&](QDialog& d) {
            auto* e = qobject_cast<frmSD1*>(&d);
            if (!e) return int(QDialog::Rejected);
            if (!Enter(*e, QStringLiteral("По"), QDate(2024, 3, 21))) problems << "По";
            ConfirmOrGiveUp(*e, problems);
            return int(QDialog::Accepted);
        });
        HandAnswers answers;
        answers.queue({Hand(hand)});
        OpenIvanovIllness(false);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
        const QString journal = answers.asked.value(answers.asked.size() - 1);
        QVERIFY2(journal.split(QStringLiteral("\r\n"))
                     .contains(Left("20.03.2024", kJournal, "20240320")),
                 qPrintable(journal));
        const QStringList after = kv::test::walk::Rows(QString::fromUtf8(kDayMarks));
        const auto ivanovOn = [](int day) {
            return kv::test::walk::Value(
                QStringLiteral("SELECT count(*) FROM j_attend WHERE IDCH=1 AND jdate>=#03/%1/2024# "
                               "AND jdate<#03/%2/2024# AND status=2")
                    .arg(day)
                    .arg(day + 1));
        };
        if (hand == int(Hand::Yes)) {
            QCOMPARE(ivanovOn(21), QStringLiteral("1"));
            QCOMPARE(ivanovOn(20), QStringLiteral("0"));
            QVERIFY(after.contains(QStringLiteral("1|20240320|2")));
        } else {
            QCOMPARE(after, before);
        }
        kv::test::walk::CloseAll();
    }

    // Every refusal that names a record whose day does not read lets her open it at once: «Да»
    // to the question under it opens the record with its day as stored, where she gives it a
    // day (a day off, which has no card, she may delete); then the write it stopped goes through
    // as she does it again. Each row: what is stored besides, the act (a grid's Enter or day
    // fill, or a new illness saved), what the refusal names, the day she gives (none: she
    // deletes it), and the rows after the act done again.
    void refusalOpensTheRecord_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("menu");  // "illness": a new illness of Петрова saved
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("named");
        // The stored day, shown where she gives one; "|" between the days of two records named,
        // each opened in turn and given the day after the one before.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QDate>("given");
        QTest::addColumn<QList<Hand>>("hands");  // every box, both acts
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("rows");
        const QStringList others = kFixtureMarks + QStringList{"1|08.03.2024|3|-1"};
        const QString marks = QString::fromUtf8(kMarks);
        const QString daysOff = QString::fromUtf8(kDaysOff);
        QTest::newRow("grid mark by hand")
            << QStringList{} << "mnuPlan"
            << "enter"
            << "Иванов Петя" << 12
            << "Отметку за 12.03.2024 нельзя сверить с записью, дату которой программа не может "
               "прочитать:\r\n\r\n«Журнал учета посещаемости детей»: Иванов Петя (15.03.2021) — "
               "дата «12/03/2024» (может быть 12.03.2024 или 03.12.2024)"
            << "12/03/2024" << QDate(2024, 12, 3) << QList<Hand>{Hand::Yes} << marks
            << others + QStringList{"1|2024-12-03|1|-1", "1|13-03-2024|1|-1",
                                    "1|2024-03-15T08:00:00.000|1|-1", "1|2024-03-12|1|-1",
                                    kPetrovaMark};
        // The day fill over two children's marks that may be 12.03: each opens in turn.
        QTest::newRow("day fill, two records named")
            << QStringList{"INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (2, "
                           "'03/12/2024', 3, -1, 1)"}
            << "mnuPlan"
            << "button"
            << "Иванов Петя" << 12 << "Иванов Петя — дата «12/03/2024»"
            << "12/03/2024|03/12/2024" << QDate(2024, 12, 3)
            << QList<Hand>{Hand::Ok, Hand::Yes, Hand::Ok} << marks
            << others + QStringList{"1|2024-12-03|1|-1", "1|13-03-2024|1|-1",
                                    "1|2024-03-15T08:00:00.000|1|-1", "1|2024-03-12|1|0",
                                    kPetrovaMark, "2|2024-12-04|3|-1", "2|2024-03-12|1|0"};
        // A mark with its zone, and one with a blank before its day, as another tool wrote
        // them: the card shows each as stored.
        for (const char* form : {"2024-03-18 00:00:00+03:00", " 2024-03-18"})
            QTest::addRow("grid mark by hand, «%s»", form)
                << QStringList{QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status, "
                                              "statusUch, IDG) VALUES (2, '%1', 1, -1, 1)")
                                   .arg(QString::fromUtf8(form))}
                << "mnuPlan"
                << "enter"
                << "Петрова Оля" << 18
                << QStringLiteral("Петрова Оля (10.05.2021) — дата «%1» (может быть 18.03.2024)")
                       .arg(QString::fromUtf8(form))
                << QString::fromUtf8(form).trimmed() << QDate(2024, 3, 19) << QList<Hand>{Hand::Yes}
                << QStringLiteral(
                       "SELECT IDCH, jdate, status FROM j_attend WHERE IDCH=2 ORDER "
                       "BY IDJA")
                << QStringList{"2|09/03/2024|1", "2|2024-03-19|1", "2|2024-03-18|1"};
        QTest::newRow("day fill") << QStringList{} << "mnuPlan"
                                  << "button"
                                  << "Иванов Петя" << 13 << "Иванов Петя — дата «13-03-2024»"
                                  << "13-03-2024" << QDate(2024, 3, 13)
                                  << QList<Hand>{Hand::Ok, Hand::Yes, Hand::Ok} << marks
                                  << others + QStringList{"1|12/03/2024|1|-1", "1|2024-03-13|1|-1",
                                                          "1|2024-03-15T08:00:00.000|1|-1",
                                                          kPetrovaMark, "2|2024-03-13|1|0"};
        QTest::newRow("day fill beside a mark of no day")
            << QStringList{"INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (2, "
                           "Null, 3, -1, 1)"}
            << "mnuPlan"
            << "button"
            << "Петрова Оля" << 18 << "Петрова Оля — дата не указана" << QString()
            << QDate(2024, 3, 12) << QList<Hand>{Hand::Ok, Hand::Yes, Hand::Ok}
            << QStringLiteral("SELECT IDCH, jdate, status FROM j_attend WHERE IDCH=2 ORDER BY IDJA")
            << QStringList{"2|09/03/2024|1", "2|2024-03-12|3", "2|2024-03-18|1"};
        QTest::newRow("days off")
            << QStringList{} << "mnuVih"
            << "enter" << QString() << 14
            << "День 14.03.2024 нельзя сверить с записью, дату которой программа не может "
               "прочитать:\r\n\r\n«Выходные и праздничные дни» — дата «2024/03/14» (может быть "
               "14.03.2024)"
            << "2024/03/14" << QDate(2024, 3, 14) << QList<Hand>{Hand::Yes} << daysOff
            << QStringList{};
        QTest::newRow("mark beside a day off, deleted")
            << QStringList{} << "mnuPlan"
            << "enter"
            << "Петрова Оля" << 14
            << "Отметку за 14.03.2024 нельзя сверить с записью, дату которой программа не может "
               "прочитать:\r\n\r\n«Выходные и праздничные дни» — дата «2024/03/14»"
            << "2024/03/14" << QDate() << QList<Hand>{Hand::Yes, Hand::Yes}
            << QStringLiteral(
                   "SELECT (SELECT count(*) FROM vih), IDCH, jdate, status FROM "
                   "j_attend WHERE IDCH=2 ORDER BY IDJA")
            << QStringList{"0|2|09/03/2024|1", "0|2|2024-03-14|1"};
        QTest::newRow("fridge reading card")
            << QStringList{"INSERT INTO room (IDR, rname) VALUES (1, \"Кухня\")",
                           "INSERT INTO fridge (IDFRG, name) VALUES (1, \"Холодильник 1\")",
                           "INSERT INTO J_TEMP_REJ (IDFRG, idr, jdate, t) VALUES (1, 1, "
                           "'12/03/2024', '5')"}
            << "mnuJtempRej"
            << "enter"
            << "Холодильник 1" << 12
            << "Новую запись за 12.03.2024 нельзя сверить с записью, дату которой программа не "
               "может прочитать:\r\n\r\n«Журнал учета температурного режима холодильного "
               "оборудования»: Холодильник 1 — дата «12/03/2024» (может быть 12.03.2024 или "
               "03.12.2024)"
            << "12/03/2024" << QDate(2024, 12, 3) << QList<Hand>{Hand::Yes}
            << QStringLiteral("SELECT idfrg, jdate, t FROM J_TEMP_REJ ORDER BY IDJTREJ")
            << QStringList{"1|2024-12-03|5", "1|2024-03-12|4"};
        QTest::newRow("new illness")
            << QStringList{"INSERT INTO j_ill (IDI, IDCH, IDG, date1, date2) VALUES (900, 2, 1, "
                           "'12.03.24', '2024-03-20')"}
            << "illness" << QString() << "Петрова Оля" << 12
            << "Эти дни уже входят в период болезни: Петрова Оля (10.05.2021): «ОРВИ», с "
               "12.03.24 по 20.03.2024."
            << "12.03.24" << QDate(2024, 3, 16) << QList<Hand>{Hand::Yes, Hand::No, Hand::No}
            << QStringLiteral("SELECT IDCH, date1, date2 FROM j_ill WHERE IDCH=2 ORDER BY IDJI")
            << QStringList{"2|2024-03-16|2024-03-20", "2|2024-03-12|2024-03-14"};
        QTest::newRow("new illness beside one that may hold its days")
            << QStringList{"INSERT INTO j_ill (IDI, IDCH, IDG, date1, date2) VALUES (900, 2, 1, "
                           "'2024-03-10', '12/03/2024')"}
            << "illness" << QString() << "Петрова Оля" << 12
            << "Период болезни нельзя сверить с записью, дату которой программа не может "
               "прочитать:\r\n\r\n«Журнал учета заболеваемости детей»: Петрова Оля (10.05.2021) "
               "— дата «12/03/2024» (может быть 12.03.2024 или 03.12.2024)"
            << "12/03/2024" << QDate(2024, 3, 11) << QList<Hand>{Hand::Yes, Hand::No, Hand::No}
            << QStringLiteral("SELECT IDCH, date1, date2 FROM j_ill WHERE IDCH=2 ORDER BY IDJI")
            << QStringList{"2|2024-03-10|2024-03-11", "2|2024-03-12|2024-03-14"};
        QTest::newRow("day fill beside a day off")
            << QStringList{} << "mnuPlan"
            << "button"
            << "Петрова Оля" << 14
            << "Отметки за 14.03.2024 нельзя сверить с записью, дату которой программа не может "
               "прочитать:\r\n\r\n«Выходные и праздничные дни» — дата «2024/03/14»"
            << "2024/03/14" << QDate(2024, 3, 16) << QList<Hand>{Hand::Ok, Hand::Yes, Hand::Ok}
            << QStringLiteral(
                   "SELECT (SELECT vdate FROM vih), IDCH, status FROM j_attend WHERE "
                   "jdate>=#03/14/2024# AND jdate<#03/15/2024# ORDER BY IDCH")
            << QStringList{"2024-03-16|1|1", "2024-03-16|2|1"};
    }
    void refusalOpensTheRecord() {
        QFETCH(QStringList, stored);
        QFETCH(QString, menu);
        QFETCH(QString, what);
        QFETCH(QString, name);
        QFETCH(int, day);
        QFETCH(QString, named);
        QFETCH(QString, shown);
        QFETCH(QDate, given);
        QFETCH(QList<Hand>, hands);
        QFETCH(QString, query);
        QFETCH(QStringList, rows);
        restore();
        for (const QString& sql : stored)
            App().AppDb->ExecNative(sql);
        using kv::registers::editor::ui::frmSD1;
        const QDate day1(2024, 3, day);
        kv::messages::ScriptedAnswerer windows;
        QStringList problems;
        const QStringList shownDays = shown.split(u'|');
        QStringList opened;  // the stored days of the records opened, in turn
        // Her day typed into the box that shows the stored one, as her keyboard types it.
        const auto give = [&](QDialog& d, kv::core::DateField* box) {
            if (!box || !shownDays.contains(box->specialValueText()) || !box->isEnabled() ||
                box->value().isValid()) {
                problems << QStringLiteral("stored day not shown: ") + d.windowTitle();
                return false;
            }
            const QDate hers = given.addDays(opened.size());
            opened << box->specialValueText();
            QApplication::setActiveWindow(&d);
            box->setFocus(Qt::TabFocusReason);
            kv::test::TypeAsKeyboard(box, hers.toString(QStringLiteral("dd,MM,yyyy")),
                                     kv::test::KeyboardLayout::Ru);
            return true;
        };
        // The record named, opened from the refusal.
        const auto mend = [&](QDialog& d) {
            if (auto* e = qobject_cast<frmSD1*>(&d)) {
                kv::core::DateField* box = nullptr;
                for (int i = 0; i < int(e->Fields.size()); ++i)
                    if (auto* b = qobject_cast<kv::core::DateField*>(e->GetFieldControl(i));
                        b && shownDays.contains(b->specialValueText()))
                        box = b;
                // A mark written without a temperature takes one, as the card asks.
                if (e->EditorCode == kv::core::RegAttendance &&
                    !Enter(*e, QStringLiteral("Температура"), QStringLiteral("36,6")))
                    problems << QStringLiteral("temperature");
                if (give(d, box)) ConfirmOrGiveUp(*e, problems);
                return int(QDialog::Accepted);
            }
            auto* box = d.findChild<kv::core::DateField*>(QStringLiteral("Date"));
            if (!given.isValid()) {
                if (box && box->specialValueText() == shown && !opened.contains(shown)) {
                    opened << shown;
                    d.findChild<QPushButton*>(QStringLiteral("Delete"))->click();
                } else
                    problems << QStringLiteral("stored day not shown");
            } else if (give(d, box)) {
                // Her Enter after her day, as in a card (Ctrl+Enter after the fill's question).
                kv::test::WaitTillKeysTaken();
                kv::test::KeyToWindow(d.windowHandle(), Qt::Key_Return,
                                      what == u"enter" ? Qt::NoModifier : Qt::ControlModifier);
                if (d.isVisible()) problems << QStringLiteral("her Enter gave no day");
            }
            return int(QDialog::Accepted);
        };
        // The new record the act opens: a fridge's reading, Петрова's illness of 12-14 March.
        const auto add = [&](QDialog& d) {
            auto* e = qobject_cast<frmSD1*>(&d);
            if (!e) return int(QDialog::Rejected);
            if (menu == u"illness") {
                if (!e->ChooseByKey(0, 2) || !e->ChooseByKey(1, 900) ||
                    !Enter(*e, QStringLiteral("С"), day1) ||
                    !Enter(*e, QStringLiteral("По"), day1.addDays(2)))
                    problems << QStringLiteral("illness not entered");
                // OK refused, naming the illness: its card opens over this one (`mend`).
                LeaveEveryField(*e);
                e->Ok->click();
                if (!e->isVisible()) problems << QStringLiteral("saved beside the illness");
            } else if (!Enter(*e, QStringLiteral("Температура"), QStringLiteral("4"))) {
                problems << QStringLiteral("reading not entered");
            }
            ConfirmOrGiveUp(*e, problems);
            return int(QDialog::Accepted);
        };
        const auto act = [&] {
            if (menu != u"illness") return DoInGrid(menu, what, name, day);
            kv::core::OpenRequest request;
            request.registerCode = kv::core::RegIllnessRegister;
            request.secondRecordId = 2;
            request.documentDate = day1;
            App().HandOver(request);
            kv::registers::editor::ui::OpenRecordEditor();
            Settle();
        };
        if (menu == u"illness") windows.onDialog(add);
        for (qsizetype i = 0; i < shownDays.size(); ++i)
            windows.onDialog(mend);
        if (menu == u"mnuJtempRej") windows.onDialog(add);
        HandAnswers answers;
        answers.queue(hands);
        act();
        if (menu != u"illness") {
            kv::test::walk::CloseAll();
            act();
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n') + QStringLiteral("\n\n") +
                                                answers.asked.join(QStringLiteral("\n\n"))));
        QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
        const QString refusal = answers.asked.value(what == u"button" ? 1 : 0);
        QVERIFY2(refusal.contains(named) &&
                     refusal.endsWith(QStringLiteral("\r\n\r\n") +
                                      kv::core::OpenUnreadQuestion(int(shownDays.size()))),
                 qPrintable(refusal));
        // Every record named was opened, in turn.
        QStringList each = opened, expected = shownDays;
        each.sort();
        expected.sort();
        QCOMPARE(each, expected);
        QCOMPARE(windows.pending(), 0);
        QCOMPARE(kv::test::walk::Rows(query), rows);
        kv::test::walk::CloseAll();
    }

    // The day off stored as '2024/03/14', opened from the days-off grid's refusal, given Monday
    // 11 March, a day of Иванов's illness: the question before it is written names his «Б» of
    // that day as going. On her «Да» the day off takes its day and his mark goes, as said; on any
    // other answer nothing is written and the window stays for another day. The whole database
    // compared.
    void dayOffGivenInIllnessAnsweredEachWay_data() {
        QTest::addColumn<int>("hand");
        for (Hand hand : {Hand::Yes, Hand::No, Hand::Esc, Hand::Close})
            QTest::newRow(qPrintable(HandName(hand))) << int(hand);
    }
    void dayOffGivenInIllnessAnsweredEachWay() {
        QFETCH(int, hand);
        restore();
        const QStringList before = kv::test::WholeDatabase();
        kv::messages::ScriptedAnswerer windows;
        QStringList problems;
        bool leftOpen = false;
        windows.onDialog([&](QDialog& d) {
            auto* box = d.findChild<kv::core::DateField*>(QStringLiteral("Date"));
            if (!box || box->specialValueText() != u"2024/03/14") {
                problems << QStringLiteral("stored day not shown");
                return int(QDialog::Rejected);
            }
            QApplication::setActiveWindow(&d);
            box->setFocus(Qt::TabFocusReason);
            kv::test::TypeAsKeyboard(box, QStringLiteral("11,03,2024"),
                                     kv::test::KeyboardLayout::Ru);
            d.findChild<QPushButton*>(QStringLiteral("Ok"))->click();
            // Left open after her refusal, she leaves it by its own button.
            leftOpen = d.isVisible();
            if (leftOpen) d.findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
            return int(QDialog::Rejected);
        });
        HandAnswers answers;
        answers.queue({Hand::Yes, Hand(hand)});
        DoInGrid(QStringLiteral("mnuVih"), QStringLiteral("enter"), QString(), 14);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
        QCOMPARE(windows.pending(), 0);
        QCOMPARE(answers.asked.size(), 2);
        QVERIFY2(answers.asked[0].endsWith(kv::core::OpenUnreadQuestion(1)),
                 qPrintable(answers.asked[0]));
        QCOMPARE(answers.asked[1],
                 QStringLiteral("11.03.2024 входит в период болезни детей, их отметки в журнале "
                                "посещаемости изменятся:\r\n\r\nОтметки ребенка Иванов "
                                "Петя:\r\n11.03.2024: снимается «Б» (выходной день)\r\n\r\n"
                                "Сделать 11.03.2024 выходным днем?"));
        QCOMPARE(leftOpen, hand != int(Hand::Yes));
        QStringList expected = before;
        if (hand == int(Hand::Yes)) {
            const qsizetype dayOff = expected.indexOf(QStringLiteral("vih:1|2024/03/14"));
            QVERIFY(dayOff >= 0);
            expected[dayOff] = QStringLiteral("vih:1|2024-03-11");
            const QStringList mark = expected.filter(
                QRegularExpression(QStringLiteral(R"(^j_attend:\d+\|1\|2024-03-11\|)")));
            QCOMPARE(mark.size(), 1);
            expected.removeOne(mark[0]);
        }
        QCOMPARE(kv::test::WholeDatabase(), expected);
        kv::test::walk::CloseAll();
    }

    // Every refusal that names a record whose day does not read carries the record, and every
    // window shows it through the one place that lets her open it (TellUnreadRefusal): a
    // refusal or a place that shows one added anywhere fails here until it is listed, and
    // refusalOpensTheRecord presses it.
    void refusalsOfUnreadRecordsListed() {
        struct Place {
            const char* file;
            int places;
            const char* what;
        };
        const Place refusals[] = {
            {"core/unread_records.cpp", 2, "the refusals of a person's record and of a day off"},
            {"registers/editor/editor_save.cpp", 5,
             "a card's reading of a day beside one of that day; a reaction, and an illness beside "
             "one that may hold its days (the line, made once, used twice); an illness overlapping "
             "one of another tool's form"},
            {"registers/grid/edits.cpp", 4,
             "a grid's new record (through the person's registers, a fridge's of its room), a mark "
             "beside the child's record or a day off, a day off switched beside one"},
            {"registers/grid/fills.cpp", 4,
             "a day fill beside a day off; the marks and weekends a fill left, named"},
        };
        const Place shown[] = {
            {"core/ui/unread_refusal.cpp", 1, "the one place itself"},
            {"registers/editor/ui/editor_behaviour.cpp", 1, "a card's save refused"},
            {"registers/grid/ui/frm_hpos.cpp", 6,
             "a mark, a day off, a cell's record, a day fill and what it left, the weekends left"},
        };
        const auto listed = [](const auto& places) {
            QStringList list;
            for (const auto& p : places) {
                list << QStringLiteral("%1 %2").arg(QString::fromLatin1(p.file)).arg(p.places);
                if (!*p.what) list << QString::fromLatin1(p.file) + QStringLiteral(" says nothing");
            }
            list.sort();
            return list;
        };
        QCOMPARE(
            kv::test::SourcePlaces(QRegularExpression(QStringLiteral(
                R"(\b(UnreadDayOfRefusal|UnreadDayOffRefusal|UnreadDayLine)\(|\.named\.push_back\()"))),
            listed(refusals));
        QCOMPARE(
            kv::test::SourcePlaces(QRegularExpression(QStringLiteral(R"(\bTellUnreadRefusal\()"))),
            listed(shown));
    }

    // The places that read a day from a text, each listed with what it reads.
    void readersOfStoredDaysListed() {
        const QStringList found = kv::test::SourcePlaces(
            QRegularExpression(
                QStringLiteral(R"(\b(ParseDate|QDate::fromString|QDateTime::fromString)\()")),
            {QStringLiteral("*.cpp"), QStringLiteral("*.h")});
        QStringList listed;
        for (const DayReader& r : kDayReaders) {
            listed << QStringLiteral("%1 %2").arg(QString::fromLatin1(r.file)).arg(r.places);
            QVERIFY2(*r.reads, r.file);
        }
        listed.sort();
        QCOMPARE(found, listed);
    }
};

QTEST_MAIN(TestUnreadDays)
#include "test_unread_days.moc"
