// The printed forms of the list window on a small database made as the program makes one: each
// form's title, header, rows (what its filters keep and leave out) and totals, read back from
// the document.

#include <QtTest>
#include <functional>

#include "core/app_state.h"
#include "database/create.h"
#include "platform/dao/database.h"
#include "report_support.h"
#include "reports/list_forms.h"
#include "testsupport.h"

using kv::dao::Database;
using kv::reports::Report;

namespace {

// The May period for the dated journals; the fixture puts a disinfection on 30.04 and a screening
// on 01.06 just outside it, so each form's date filter is checked on both sides.
const QDate kMay1(2024, 5, 1);
const QDate kMay31(2024, 5, 31);

// Medicines 31 "Анальгин" and 32 "Хлорамин" follow the 30 of a new file.
const char* const kFixture[] = {
    "UPDATE INF SET Naim = \"МБДОУ Детский сад № 5\", FamDir = \"Иванова\", ImDir = \"Мария\", "
    "OtchDir = \"Петровна\"",
    "INSERT INTO meds (mname) VALUES (\"Анальгин\")",
    "INSERT INTO meds (mname) VALUES (\"Хлорамин\")",
    "INSERT INTO work (wname) VALUES (\"Медицинская сестра\")",
    "INSERT INTO personal (pname, IDW, born) VALUES (\"Петрова Анна Ивановна\", 1, #03/15/1980#)",
    "INSERT INTO personal (pname, IDW, born) VALUES (\"Сидорова Елена\", 0, #07/01/1975#)",
    // Disinfection: two in May, one of a deleted medicine, one in April.
    "INSERT INTO j_dez_dez (plsrok, ddate, hmer, IDM, sposobpov, RezText, IDP, osobotm) VALUES "
    "(\"ежемесячно\", #05/10/2024#, \"Дератизация\", 32, \"Приманки\", \"Выполнено\", 1, Null)",
    "INSERT INTO j_dez_dez (plsrok, ddate, hmer, IDM, sposobpov, RezText, IDP, osobotm) VALUES "
    "(\"еженедельно\", #05/03/2024#, \"Дезинфекция\", 32, \"Влажная уборка\", \"Выполнено\", 2, "
    "\"Группа №2\")",
    "INSERT INTO j_dez_dez (plsrok, ddate, hmer, IDM, IDP) VALUES (\"\", #05/20/2024#, \"Без "
    "средства\", 999, 1)",
    "INSERT INTO j_dez_dez (plsrok, ddate, hmer, IDM, IDP) VALUES (\"\", #04/30/2024#, \"Апрель\", "
    "32, 1)",
    // Parasite screening: group 1 in May, group 2 in May, group 1 in June.
    "INSERT INTO groupp (num, gname, IDTG) VALUES (1, \"Солнышко\", 0)",
    "INSERT INTO groupp (num, gname, IDTG) VALUES (2, \"Звездочка\", 0)",
    "INSERT INTO child (fam, name_sh, IDG, date_ofbirth) VALUES (\"Иванов\", \"Петя\", 1, "
    "#02/01/2020#)",
    "INSERT INTO child (fam, name_sh, IDG, date_ofbirth) VALUES (\"Смирнова\", \"Оля\", 2, "
    "#03/01/2020#)",
    "INSERT INTO infect_agents (name) VALUES (\"Острицы\")",
    "INSERT INTO J_REG_PAR (IDCH, jdate1, result1, IDIAG, date_cure1, IDM1, doza1, jdate2, "
    "result2, IDM2, doza2) VALUES (1, #05/05/2024#, \"положительный\", 1, #05/06/2024#, 31, 0.5, "
    "#05/20/2024#, \"отрицательный\", 0, 0)",
    "INSERT INTO J_REG_PAR (IDCH, jdate1, result1) VALUES (2, #05/07/2024#, \"отрицательный\")",
    "INSERT INTO J_REG_PAR (IDCH, jdate1, result1) VALUES (1, #06/01/2024#, \"отрицательный\")",
    // Vaccines allowed for "Манту" (1).
    "INSERT INTO med_priv (idpr, idm) VALUES (1, 31)",
    "INSERT INTO med_priv (idpr, idm) VALUES (1, 1)",
    // Stock: an opening batch without a date (10 at 2,50), an approved receipt of 10.04 (20 at
    // 1,20, 5 issued on 20.04), a draft receipt; the opening batch is issued in full on 20.05.
    "INSERT INTO zavod (zname, zshname) VALUES (\"Фармстандарт\", \"ФС\")",
    "INSERT INTO receipt ([№docum], rdate, status, IDS) VALUES (\"15\", #04/10/2024#, True, 0)",
    "INSERT INTO receipt ([№docum], rdate, status, IDS) VALUES (\"16\", #04/12/2024#, False, 0)",
    "INSERT INTO storage (IDM, quantity, cost, status, rddate, id_receipt, seria, IDZ, "
    "date_realization) VALUES (31, 10, 2.5, -1, Null, 0, \"A1\", 1, #01/01/2025#)",
    "INSERT INTO storage (IDM, quantity, cost, status, id_receipt, seria, IDZ) VALUES (31, 20, "
    "1.2, 0, 1, \"B1\", 1)",
    "INSERT INTO storage (IDM, quantity, cost, status, id_receipt, seria) VALUES (32, 5, 3, 0, 2, "
    "\"C1\")",
    "INSERT INTO expence_docum (ddate, status) VALUES (#04/20/2024#, True)",
    "INSERT INTO expence_docum (ddate, status) VALUES (#05/20/2024#, True)",
    "INSERT INTO expense (id_storage, quantity, id_expence_docum) VALUES (2, 5, 1)",
    "INSERT INTO expense (id_storage, quantity, id_expence_docum) VALUES (1, 10, 2)",
    // Staff examinations: two in May, one in March.
    "INSERT INTO personal_med (IDP, pmdate, nextdate, angel, geldate, nextgeldate, CUR2, sundate, "
    "nextsundate, flur, flurdate, dop, comment) VALUES (1, #05/02/2024#, #05/02/2025#, \"отр.\", "
    "#05/02/2024#, #05/02/2025#, True, #05/03/2024#, #05/03/2026#, \"норма\", #04/15/2024#, True, "
    "\"\")",
    "INSERT INTO personal_med (IDP, pmdate, CUR2, dop, comment) VALUES (2, #05/15/2024#, False, "
    "False, \"повторно\")",
    "INSERT INTO personal_med (IDP, pmdate, dop) VALUES (1, #03/01/2024#, True)",
};

using Form = std::function<Report(Database&)>;

// The order of this list is the "form" column of forms_data: 0 disinfection, 1 and 2 parasites for
// group 1 and group -1, 3 staff examinations, 4 to 6 stock on 01.05, 01.06 and 01.04. A new form
// must be appended here and referred to by its index.
const QVector<Form>& Forms() {
    // Built once on first call; each lambda binds its own dates and group, so every entry takes
    // only the database.
    static const QVector<Form> forms = {
        [](Database& db) { return kv::reports::ЖурналДезДез(db, kMay1, kMay31); },
        [](Database& db) { return kv::reports::ЖурналРегПараз(db, kMay1, kMay31, 1); },
        [](Database& db) { return kv::reports::ЖурналРегПараз(db, kMay1, kMay31, -1); },
        [](Database& db) { return kv::reports::PrintStaffExaminationRegister(db, kMay1, kMay31); },
        [](Database& db) { return kv::reports::ПечатьОстатков(db, kMay1); },
        [](Database& db) { return kv::reports::ПечатьОстатков(db, QDate(2024, 6, 1)); },
        [](Database& db) { return kv::reports::ПечатьОстатков(db, QDate(2024, 4, 1)); },
    };
    return forms;
}

}  // namespace

// All test functions share the one database filled in initTestCase. Qt Test runs private slots in
// declaration order, so developmentBooks, which adds tables and type_group rows, comes last and
// cannot change the earlier forms.
class TestListForms : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

    // The fixture runs through this right after CreateDatabaseFile, so the tests expect that call
    // to leave AppDb open on the new file.
    Database& db() { return *kv::core::App().AppDb; }

  private slots:
    void initTestCase() {
        // A failure here stops initTestCase, and Qt Test then runs none of the test functions.
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("forms.mdb")), false));
        // The fixture's ids depend on this order on a fresh file: personal 1 and 2, storage 1 to 3
        // and the two expense documents are referred to by number in later statements.
        kv::test::ExecuteAll(db(), kFixture);
    }

    // Each row gives the paragraphs expected above the table, the table read back row by row, and
    // a text that must occur somewhere in the document.
    void forms_data() {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");  // under the title
        QTest::addColumn<QString>("header");     // the first header row
        QTest::addColumn<QStringList>("body");   // rows after the header, totals last
        QTest::addColumn<QString>("note");       // a text under the table

        // Inserted in reverse, the two May records print sorted by date. The 20.05 record points
        // at medicine 999, which is not in meds, and is left out; the Null osobotm prints as an
        // empty last cell.
        QTest::newRow("disinfection: May, by date, known medicine and staff only")
            << 0 << "Журнал дезинфекции, дезинсекции и дератизации"
            << QStringList{"за период с 01.05.2024 по 31.05.2024"}
            << "№ п/п|Плановые сроки проведения|Дата проведения|Характер мероприятия|"
               "Использованные средства для обработки|Способы проведения|Результаты|"
               "Ответственное лицо|Особые отметки"
            << QStringList{"1|еженедельно|03.05.2024|Дезинфекция|Хлорамин|Влажная уборка|"
                           "Выполнено|Сидорова Елена|Группа №2",
                           "2|ежемесячно|10.05.2024|Дератизация|Хлорамин|Приманки|Выполнено|"
                           "Петрова Анна Ивановна|"}
            << "Всего мероприятий: 2";
        // Only child 1 is in group 1, and only the 05.05 record of that child falls in May. The
        // dose 0.5 prints as "0,5" after the medicine name. IDM2 0 leaves the repeat treatment's
        // date and drug cells empty, and the note cell is empty too.
        QTest::newRow("parasites: group 1 in May, dose after the medicine")
            << 1 << "Журнал регистрации обследуемых на возбудителей паразитарных заболеваний"
            << QStringList{"за период с 01.05.2024 по 31.05.2024", "Группа: Солнышко"}
            << "№ п/п|Фамилия, имя|Дата рождения|Обследование|Лечение|Контрольное обследование|"
               "Повторное лечение|Примечание"
            << QStringList{"Дата|Вид возбудителя|Результат|Дата|Препарат, доза|Дата|Результат|"
                           "Дата|Препарат, доза",
                           "1|Иванов Петя|01.02.2020|05.05.2024|Острицы|положительный|"
                           "06.05.2024|Анальгин, 0,5|20.05.2024|отрицательный|||"}
            << "Всего обследовано: 1";
        // With group -1 no child matches, the group line keeps an empty name, and the table holds
        // only its two header rows.
        QTest::newRow("parasites: no group chosen, no rows")
            << 2 << "Журнал регистрации обследуемых на возбудителей паразитарных заболеваний"
            << QStringList{"за период с 01.05.2024 по 31.05.2024", "Группа: "}
            << "№ п/п|Фамилия, имя|Дата рождения|Обследование|Лечение|Контрольное обследование|"
               "Повторное лечение|Примечание"
            << QStringList{"Дата|Вид возбудителя|Результат|Дата|Препарат, доза|Дата|Результат|"
                           "Дата|Препарат, доза"}
            << "Всего обследовано: 0";
        // The 01.03 examination is out of the period. CUR2 True prints "Пройден" and a false one
        // leaves the cell empty; dop gives "Да" or "Нет". IDW 0 leaves the position empty. Only
        // the year of birth is shown, and the total counts one admitted person out of two rows.
        QTest::newRow("staff examinations: May, with work, admission and marks")
            << 3 << "Журнал проведения медосмотров сотрудников"
            << QStringList{"за период с 01.05.2024 по 31.05.2024"}
            << "№ п/п|ФИО сотрудника|Должность|Год рождения|Медосмотр|Анализ на яйца "
               "гельминтов|Санминимум|Флюорография|Допущен к работе|Примечание"
            << QStringList{"Дата|Следующий|Результат|Дата|Следующий|Отметка|Дата|Следующий|"
                           "Результат|Дата",
                           "1|Петрова Анна Ивановна|Медицинская сестра|1980|02.05.2024|"
                           "02.05.2025|отр.|02.05.2024|02.05.2025|Пройден|03.05.2024|03.05.2026|"
                           "норма|15.04.2024|Да|",
                           "2|Сидорова Елена||1975|15.05.2024||||||||||Нет|повторно"}
            << "Допущено к работе: 1";
        // The one column header shared by the three stock rows below.
        const QString stockHeader =
            "№ п/п|Наименование|Серия|Завод-изготовитель|Годен до|Дата поставки|Номер "
            "накладной|Цена|Остаток|Сумма";
        // Batch A1 has no receipt, so its delivery and invoice cells are empty; its 10 units at
        // 2,50 give 25,00, since they are issued only on 20.05. B1 has 20 minus the 5 issued on
        // 20.04, so 15 at 1,20 give 18,00. C1 sits on draft receipt 16 and is left out. The total
        // is 25,00 + 18,00 = 43,00, and the signer's initials come from the fixture's INF row.
        QTest::newRow("stock on 01.05: opening batch and the rest of an approved receipt")
            << 4 << "Остатки на складе" << QStringList{"на 01.05.2024"} << stockHeader
            << QStringList{"1|Анальгин|A1|ФС|01.01.2025|||2,50|10|25,00",
                           "2|Анальгин|B1|ФС||10.04.2024|15|1,20|15|18,00", "|Итого||||||||43,00"}
            << "Заведующий  ____________________  Иванова М. П.";
        // A1's 10 units were all issued on 20.05, so by 01.06 only B1 remains and the total falls
        // to 18,00.
        QTest::newRow("stock on 01.06: a batch issued in full is left out")
            << 5 << "Остатки на складе" << QStringList{"на 01.06.2024"} << stockHeader
            << QStringList{"1|Анальгин|B1|ФС||10.04.2024|15|1,20|15|18,00", "|Итого||||||||18,00"}
            << "Ответственное лицо";
        // Receipt 15 is dated 10.04, so on 01.04 only the undated opening batch counts.
        QTest::newRow("stock on 01.04: before the receipt")
            << 6 << "Остатки на складе" << QStringList{"на 01.04.2024"} << stockHeader
            << QStringList{"1|Анальгин|A1|ФС|01.01.2025|||2,50|10|25,00", "|Итого||||||||25,00"}
            << "Ответственное лицо";
    }

    // Each data row runs one form from Forms(), builds its document and checks the opening
    // paragraphs, the table and the note.
    void forms() {
        QFETCH(int, form);
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        QFETCH(QString, header);
        QFETCH(QStringList, body);
        QFETCH(QString, note);
        // The "form" value indexes Forms() directly and must lie within 0 to 6.
        const Report r = Forms()[form](db());
        const auto doc = kv::reports::BuildDocument(r);
        // The plain text splits into one string per paragraph, so the title lines can be compared
        // by position.
        const QStringList paragraphs = doc->toPlainText().split(u'\n');
        // The first paragraph is the organisation name the fixture writes into INF, followed by
        // the form's title and its lines.
        const QStringList top = QStringList{"МБДОУ Детский сад № 5", title} + lines;
        QCOMPARE(paragraphs.mid(0, top.size()), top);
        // TableRows gives cells joined by '|' exactly as the data rows are written, so an empty
        // cell shows as two adjacent bars.
        QCOMPARE(kv::test::TableRows(*doc), QStringList{header} + body);
        // On failure the whole document text is printed, which shows where the note went missing.
        QVERIFY2(doc->toPlainText().contains(note), qPrintable(doc->toPlainText()));
    }

    // The nurse signs the registers she keeps by name: the staff has one nurse at work.
    void nurseSigns() {
        // Petrova is the only staff member with a position, since Sidorova has IDW 0; her full
        // name gives "Петрова А. И.". value(0) returns an empty signature when there is none, so a
        // missing signature fails the compare instead of reading out of range.
        for (const Report& r : {kv::reports::ЖурналРегПараз(db(), kMay1, kMay31, 1),
                                kv::reports::PrintStaffExaminationRegister(db(), kMay1, kMay31)})
            QCOMPARE(r.signatures.value(0).name, QStringLiteral("Петрова А. И."));
    }

    // This runs on the reference data of a new file plus the two med_priv rows of the fixture.
    void vaccinations() {
        const auto doc = kv::reports::BuildDocument(kv::reports::PrintVaccinations(db()));
        const QStringList rows = kv::test::TableRows(*doc);
        QCOMPARE(rows.first(), QStringLiteral("№ п/п|Наименование заболевания|Вакцины|Примечание"));
        // One header row plus the 14 diseases; the note line checks the same count.
        QCOMPARE(rows.size(), 1 + 14);
        // Exactly one row must list both vaccines allowed for "Манту", joined by ", " in that
        // order.
        QVERIFY(rows.filter(QRegularExpression("^\\d+\\|Манту\\|Анальгин, Туберкулин\\|")).size() ==
                1);
        QVERIFY(doc->toPlainText().contains(QStringLiteral("Справочник Прививки")));
        QVERIFY(doc->toPlainText().contains(QStringLiteral("Всего прививок: 14")));
    }

    // A new file has no development tables: the books print empty; made by hand, they fill.
    void developmentBooks() {
        // Form() wraps both functions so that they fit one initializer list; a table with only its
        // header row has size 1.
        for (const Form& f :
             {Form(kv::reports::PrintIndicatorGroups), Form(kv::reports::PrintIndicators)}) {
            const auto doc = kv::reports::BuildDocument(f(db()));
            QCOMPARE(kv::test::TableRows(*doc).size(), 1);
        }
        // The type_group inserts are expected to get ids 1 and 2, which param then uses as IDTG.
        for (const char* sql : {
                 "CREATE TABLE prog (IDPROG COUNTER, progname STRING(100))",
                 "CREATE TABLE groupp_param (IDGP COUNTER, gpname STRING(255), IDPROG LONG)",
                 "CREATE TABLE param (IDPAR COUNTER, IDGP LONG, IDTG LONG)",
                 "CREATE TABLE ozenka (IDO COUNTER, IDPAR LONG, oname MEMO)",
                 "INSERT INTO type_group (tgname) VALUES (\"Младшая\")",
                 "INSERT INTO type_group (tgname) VALUES (\"Старшая\")",
                 "INSERT INTO prog (progname) VALUES (\"От рождения до школы\")",
                 "INSERT INTO groupp_param (gpname, IDPROG) VALUES (\"Речевое развитие\", 1)",
                 "INSERT INTO groupp_param (gpname, IDPROG) VALUES (\"Физическое развитие\", 1)",
                 "INSERT INTO param (IDGP, IDTG) VALUES (2, 1)",
                 "INSERT INTO param (IDGP, IDTG) VALUES (1, 2)",
                 "INSERT INTO param (IDGP, IDTG) VALUES (1, 1)",
                 "INSERT INTO ozenka (IDPAR, oname) VALUES (2, \"Пересказывает сказку\")",
                 "INSERT INTO ozenka (IDPAR, oname) VALUES (1, \"Прыгает на одной ноге\")",
             })
            db().Execute(QString::fromUtf8(sql));
        // The three param rows were inserted as (2,1), (1,2), (1,1). They print by direction and
        // then by age group, so speech development comes first, Младшая before Старшая, and
        // physical development last.
        const auto groups = kv::reports::BuildDocument(kv::reports::PrintIndicatorGroups(db()));
        QCOMPARE(kv::test::TableRows(*groups),
                 (QStringList{"№ п/п|Программа развития|Направление развития|Возрастная группа",
                              "1|От рождения до школы|Речевое развитие|Младшая",
                              "2|От рождения до школы|Речевое развитие|Старшая",
                              "3|От рождения до школы|Физическое развитие|Младшая"}));
        QVERIFY(groups->toPlainText().contains(QStringLiteral("Справочник Группы показателей")));
        const auto indicators = kv::reports::BuildDocument(kv::reports::PrintIndicators(db()));
        // Indicator 1 has IDPAR 2, which is direction 1 with type 2, so Речевое развитие with
        // Старшая. Indicator 2 has IDPAR 1, which is direction 2 with type 1, so Физическое
        // развитие with Младшая.
        QCOMPARE(kv::test::TableRows(*indicators),
                 (QStringList{"№ п/п|Направление развития|Возрастная группа|Показатель",
                              "1|Речевое развитие|Старшая|Пересказывает сказку",
                              "2|Физическое развитие|Младшая|Прыгает на одной ноге"}));
        // The total counts both ozenka rows.
        QVERIFY(indicators->toPlainText().contains(QStringLiteral("Всего показателей: 2")));
    }
};

// The tests need no widgets, only a core application. The moc include is required because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestListForms)
#include "test_list_forms.moc"
