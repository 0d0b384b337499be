// The print menu's own forms on a small database made as the program makes one: the quartz
// register of one room and work in a period, and a child's two vaccination cards with stock
// kept and not, read back from the document.

#include <QtTest>
#include <functional>

#include "core/app_state.h"
#include "database/create.h"
#include "platform/dao/database.h"
#include "report_support.h"
#include "reports/menu_forms.h"
#include "testsupport.h"

using kv::dao::Database;
using kv::reports::Report;

namespace {

// The May period is inclusive at both ends. The quartz entry of 30 April falls outside it, while
// the one of 31 May is kept as row 4 of the expected register.
const QDate kMay1(2024, 5, 1);
const QDate kMay31(2024, 5, 31);

// Vaccines 31 "Энджерикс В" and 32 "Приорикс" follow the 30 of a new file; of its
// vaccinations 2 is "Гепатит В", 6 "Полиомиелит", 8 "Корь".
const char* const kFixture[] = {
    "UPDATE INF SET Naim = \"МБДОУ Детский сад № 5\"",
    "INSERT INTO room (rname) VALUES (\"Процедурный кабинет\")",
    "INSERT INTO room (rname) VALUES (\"Медицинский кабинет\")",
    "INSERT INTO room_work (rwname) VALUES (\"Кварцевание\")",
    "INSERT INTO room_work (rwname) VALUES (\"Влажная уборка\")",
    // Room 1 quartz: two on 3 May (entered out of order), 10 May, the last day, one in April;
    // another work and another room in May.
    "INSERT INTO j_room_work (IDR, IDRW, jdate, time1, comment) VALUES (1, 1, #05/10/2024#, "
    "\"10:00:00\", \"\")",
    "INSERT INTO j_room_work (IDR, IDRW, jdate, time1, comment) VALUES (1, 1, #05/03/2024#, "
    "\"14:30:00\", \"после приема\")",
    "INSERT INTO j_room_work (IDR, IDRW, jdate, time1) VALUES (1, 1, #05/03/2024#, \"09:15:00\")",
    "INSERT INTO j_room_work (IDR, IDRW, jdate, time1) VALUES (1, 2, #05/04/2024#, \"11:00:00\")",
    "INSERT INTO j_room_work (IDR, IDRW, jdate, time1) VALUES (2, 1, #05/05/2024#, \"12:00:00\")",
    "INSERT INTO j_room_work (IDR, IDRW, jdate, time1) VALUES (1, 1, #04/30/2024#, \"08:00:00\")",
    "INSERT INTO j_room_work (IDR, IDRW, jdate, time1) VALUES (1, 1, #05/31/2024#, \"16:00:00\")",
    // Children.
    "INSERT INTO groupp (num, gname, IDTG) VALUES (1, \"Солнышко\", 0)",
    "INSERT INTO child (fam, name_sh, otch, IDG, date_ofbirth, adress) VALUES (\"Иванов\", "
    "\"Петя\", \"Сергеевич\", 1, #02/01/2020#, \"ул. Ленина, 1\")",
    "INSERT INTO child (fam, name_sh, IDG, date_ofbirth) VALUES (\"Смирнова\", \"Оля\", 1, "
    "#03/01/2020#)",
    "INSERT INTO meds (mname) VALUES (\"Энджерикс В\")",
    "INSERT INTO meds (mname) VALUES (\"Приорикс\")",
    "INSERT INTO storage (IDM, quantity, seria) VALUES (31, 10, \"ST-1\")",
    "INSERT INTO storage (IDM, quantity, seria) VALUES (32, 10, \"ST-2\")",
    // Child 1: hepatitis B and its revaccination, measles done and planned, an exemption from
    // polio; child 2: one done.
    "INSERT INTO j_priviv (IDCH, IDPR, done, vac, jpdate2, IDM, p_doza, p_seria, id_storage, "
    "comment) VALUES (1, 2, True, False, #03/01/2021#, 31, 0.5, \"HB1\", 1, \"нет\")",
    "INSERT INTO j_priviv (IDCH, IDPR, done, vac, jpdate2, IDM, p_doza, p_seria, id_storage) "
    "VALUES (1, 2, True, True, #03/01/2023#, 31, 0.5, \"HB2\", 0)",
    "INSERT INTO j_priviv (IDCH, IDPR, done, vac, jpdate2, IDM, p_doza, p_seria, id_storage, "
    "comment) VALUES (1, 8, True, False, #06/15/2022#, 32, 0.5, \"K1\", 2, \"t 37,5\")",
    "INSERT INTO j_priviv (IDCH, IDPR, done, jpdate1, IDM) VALUES (1, 8, False, #09/01/2024#, 32)",
    "INSERT INTO j_priviv (IDCH, IDPR, done, jpdate1, medotv) VALUES (1, 6, False, "
    "#02/01/2022#, \"аллергия на неомицин\")",
    "INSERT INTO j_priviv (IDCH, IDPR, done, jpdate2, IDM, p_doza, id_storage) VALUES (2, 2, True, "
    "#03/01/2021#, 31, 0.5, 1)",
};

using Form = std::function<Report(Database&)>;

// The indices match the "form" column of forms_data: 0 is the quartz register of room 1 and work 1
// in May, 1 the card of child 1, 2 the certificate of child 1, 3 a card for id -1 and 4 the card
// of child 2. The list is a function-local static, so it is built on the first call, and its
// capture-free lambdas outlive every row.
const QVector<Form>& Forms() {
    static const QVector<Form> forms = {
        [](Database& db) { return kv::reports::QuartzTreatmentRegister(db, kMay1, kMay31, 1, 1); },
        [](Database& db) { return kv::reports::VaccinationCard(db, 1); },
        [](Database& db) { return kv::reports::VaccinationCertificate(db, 1); },
        [](Database& db) { return kv::reports::VaccinationCard(db, -1); },
        [](Database& db) { return kv::reports::VaccinationCard(db, 2); },
    };
    return forms;
}

// These are the four lines expected under the title for child 1. They come from the fixture's fam,
// name_sh and otch, group "Солнышко", birth date 01.02.2020 in dd.MM.yyyy form, and adress.
const QStringList kChild{"Фамилия, имя, отчество: Иванов Петя Сергеевич",
                         "Дата рождения: 01.02.2020", "Группа: Солнышко", "Адрес: ул. Ленина, 1"};
// Each header's cells are joined by "|", as are the expected rows below it.
const QString kCardHeader = "Прививка|Вид|Дата|Вакцина|Доза|Серия|Реакция на прививку";
const QString kCertificateHeader = "№ п/п|Дата|Прививка|Вид|Вакцина|Доза|Серия|Подпись";

}  // namespace

// One database file serves every row. initTestCase fills it once, and each forms row changes only
// INF.VestSkl before building its form.
class TestMenuForms : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

    // Every step reads and writes through the application state's AppDb.
    Database& db() { return *kv::core::App().AppDb; }

  private slots:
    void initTestCase() {
        // If the file cannot be made, the whole test case stops here, so no row runs on a database
        // without the fixture.
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("menu.mdb")), false));
        // The fixture's order matters: rooms, works, the group, meds and storage are inserted
        // before the journal rows that name their ids (IDR 1, IDRW 1, IDG 1, IDM 31 and 32,
        // id_storage 1 and 2).
        kv::test::ExecuteAll(db(), kFixture);
    }

    // stock decides VestSkl before the build, and form indexes Forms(). The title is the paragraph
    // right after the institution's name.
    void forms_data() {
        QTest::addColumn<bool>("stock");
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");  // under the title
        QTest::addColumn<QStringList>("table");  // header, then the rows
        QTest::addColumn<QStringList>("notes");  // texts under the table

        // Room 1 with work 1 in May keeps 3 May 09:15, 3 May 14:30 (entered after 10 May), 10 May
        // and 31 May, sorted by date and then time and numbered 1 to 4. It leaves out 4 May (work
        // 2), 5 May (room 2) and 30 April.
        QTest::newRow("quartz: room 1, quartz work, May, by date and time")
            << false << 0 << "Журнал кварцевания кабинета"
            << QStringList{"за период с 01.05.2024 по 31.05.2024",
                           "Помещение: Процедурный кабинет", "Санитарная работа: Кварцевание"}
            << QStringList{"№ п/п|Дата|Время включения|Время выключения|Продолжительность, "
                           "мин|Примечание|Подпись",
                           "1|03.05.2024|9:15||||", "2|03.05.2024|14:30|||после приема|",
                           "3|10.05.2024|10:00||||", "4|31.05.2024|16:00||||"}
            << QStringList{"Всего сеансов кварцевания: 4"};
        // Only child 1's three rows with done True appear; the planned measles and the polio
        // exemption do not. The revaccination row leaves the vaccination's name blank under its
        // group, and the series are the typed p_seria.
        QTest::newRow("card: done only, grouped by vaccination, series typed")
            << false << 1 << "Карта профилактических прививок" << kChild
            << QStringList{kCardHeader, "Гепатит В|вакцинация|01.03.2021|Энджерикс В|0,5|HB1|нет",
                           "|ревакцинация|01.03.2023|Энджерикс В|0,5|HB2|",
                           "Корь|вакцинация|15.06.2022|Приорикс|0,5|K1|t 37,5"}
            << QStringList{"Всего прививок: 3"};
        // A series typed while stock was not kept stays on the card when it is, and a batch's
        // series when it is no longer kept.
        QTest::newRow("card: stock kept, series of the batch, else the typed one")
            << true << 1 << "Карта профилактических прививок" << kChild
            << QStringList{kCardHeader, "Гепатит В|вакцинация|01.03.2021|Энджерикс В|0,5|ST-1|нет",
                           "|ревакцинация|01.03.2023|Энджерикс В|0,5|HB2|",
                           "Корь|вакцинация|15.06.2022|Приорикс|0,5|ST-2|t 37,5"}
            << QStringList{"Всего прививок: 3"};
        // The certificate lists the same three rows ordered by jpdate2 and numbered. The exemption
        // joins the vaccination's name and medotv in a note after the table.
        QTest::newRow("certificate: by date, exemption under the table")
            << false << 2 << "Прививочная карта" << kChild
            << QStringList{kCertificateHeader,
                           "1|01.03.2021|Гепатит В|вакцинация|Энджерикс В|0,5|HB1|",
                           "2|15.06.2022|Корь|вакцинация|Приорикс|0,5|K1|",
                           "3|01.03.2023|Гепатит В|ревакцинация|Энджерикс В|0,5|HB2|"}
            << QStringList{"Всего прививок: 3",
                           "Медицинские отводы: Полиомиелит: аллергия на неомицин"};
        // Id -1 matches no child, so the labels stand with empty values, the table holds only its
        // header and the total is 0.
        QTest::newRow("card: no child chosen")
            << false << 3 << "Карта профилактических прививок"
            << QStringList{"Фамилия, имя, отчество: ", "Дата рождения: ", "Группа: ", "Адрес: "}
            << QStringList{kCardHeader} << QStringList{"Всего прививок: 0"};
        // Child 2's row has no p_seria but id_storage 1, so with VestSkl False the series still
        // comes from batch ST-1. With no otch the name has two words, and with no adress the
        // address is empty.
        QTest::newRow("card: stock no longer kept, series of the batch")
            << false << 4 << "Карта профилактических прививок"
            << QStringList{"Фамилия, имя, отчество: Смирнова Оля", "Дата рождения: 01.03.2020",
                           "Группа: Солнышко", "Адрес: "}
            << QStringList{kCardHeader, "Гепатит В|вакцинация|01.03.2021|Энджерикс В|0,5|ST-1|"}
            << QStringList{"Всего прививок: 1"};
    }

    void forms() {
        QFETCH(bool, stock);
        QFETCH(int, form);
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, table);
        QFETCH(QStringList, notes);
        // VestSkl is set on every row because all rows share one database. A row with stock kept
        // would otherwise carry True into the rows after it.
        db().Execute(stock ? QStringLiteral("UPDATE INF SET VestSkl = True")
                           : QStringLiteral("UPDATE INF SET VestSkl = False"));
        // The chosen builder runs on the database and BuildDocument turns its Report into a
        // document. Splitting the plain text at line breaks gives one entry per paragraph.
        const auto doc = kv::reports::BuildDocument(Forms()[form](db()));
        const QStringList paragraphs = doc->toPlainText().split(u'\n');
        // The first paragraphs must be, in order, the institution's name from INF.Naim, the title
        // and then the row's lines.
        const QStringList top = QStringList{"МБДОУ Детский сад № 5", title} + lines;
        QCOMPARE(paragraphs.mid(0, top.size()), top);
        // The table is compared whole, so any extra, missing or reordered row fails.
        QCOMPARE(kv::test::TableRows(*doc), table);
        // A note only has to appear as a whole paragraph somewhere. On failure the document's full
        // text is printed.
        for (const QString& note : notes)
            QVERIFY2(paragraphs.contains(note), qPrintable(doc->toPlainText()));
    }
};

QTEST_MAIN(TestMenuForms)
#include "test_menu_forms.moc"
