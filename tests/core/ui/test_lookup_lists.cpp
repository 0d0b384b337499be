// Choice lists on a real database file: fixed lists, SQL lists with their keys, the children of
// a group at a date, the stock batches at a cut-off date and the years of the dispensary register.

#include <QComboBox>
#include <QListWidget>
#include <QtTest>

#include "core/app_state.h"
#include "core/ui/lookup_lists.h"
#include "platform/dao/database.h"
#include "testsupport.h"

using namespace kv::core;
using kv::dao::Database;

namespace {

// Run after CreateStockFixture, which provides the meds table and the batch rows that the stock
// tests read; the ids these inserts receive (1, 2, … in insert order) are the item data the
// expected lists name. The child rows give group 1 one child still attending, three who left
// relative to the working day, and one who left with no leaving date.
const char* const kFixture[] = {
    "CREATE TABLE type_group ([IDTG] COUNTER, [tgname] STRING(255), [status] BIT, [yj] INTEGER)",
    "CREATE TABLE groupp ([IDG] COUNTER, [num] INTEGER, [gname] STRING(255), [IDTG] INTEGER)",
    "CREATE TABLE child ([IDCH] COUNTER, [fam] STRING(255), [name_sh] STRING(255), [otch] "
    "STRING(255), [date_ofbirth] DATETIME, [IDG] INTEGER, [date_arrival] DATETIME, [status] BIT, "
    "[date_direction] DATETIME)",
    "CREATE TABLE j_gchild ([IDJGC] COUNTER, [IDCH] INTEGER, [IDG1] INTEGER, [IDG2] INTEGER, "
    "[jgcdate] DATETIME)",
    "CREATE TABLE j_tgroup ([IDJTGR] COUNTER, [IDTG1] INTEGER, [IDTG2] INTEGER, [IDG] INTEGER, "
    "[jtgdate] DATETIME)",
    "CREATE TABLE J_DISP ([IDJD] COUNTER, [IDCH] INTEGER, [IDI] INTEGER, [DateBeg] DATETIME, "
    "[DateEnd] DATETIME)",
    "CREATE TABLE clinic ([IDC] COUNTER, [cname] STRING(255), [chname] STRING(255), [address] "
    "MEMO, [pfone] STRING(255))",
    "CREATE TABLE ill ([IDI] COUNTER, [IDTI] INTEGER, [iname] STRING(255), [siname] STRING(255), "
    "[AVGIL] SINGLE, [comment] MEMO)",
    "CREATE TABLE work ([IDW] COUNTER, [wname] STRING(255))",
    "CREATE TABLE type_ill ([IDTI] COUNTER, [tiname] STRING(255), [comment] MEMO)",
    "CREATE TABLE category_prof_work ([IDCPW] COUNTER, [cpwname] STRING(255))",
    "CREATE TABLE room ([IDR] COUNTER, [rname] STRING(255), [comment] MEMO)",
    "CREATE TABLE room_work ([IDRW] COUNTER, [rwname] STRING(255), [comment] MEMO)",
    "CREATE TABLE personal ([IDP] COUNTER, [pname] STRING(255), [pdate] DATETIME, [pdate2] "
    "DATETIME, [status] BIT, [pfone] STRING(255), [address] MEMO, [IDW] INTEGER, [IDG] INTEGER, "
    "[born] DATETIME)",
    "CREATE TABLE supplier ([IDS] COUNTER, [sname] STRING(255), [phone] STRING(50), [contact] "
    "STRING(255), [address] MEMO, [director] STRING(255), [notes] MEMO)",
    "CREATE TABLE orders ([id] COUNTER, [odate] DATETIME, [№docum] STRING(20), [sum] SINGLE, [IDS] "
    "INTEGER, [status] BIT, [status1] BIT, [comment] MEMO)",
    "CREATE TABLE priviv ([IDPR] COUNTER, [pname] STRING(255), [comment] MEMO, [IDM] INTEGER, "
    "[type_priv] INTEGER)",
    "CREATE TABLE MED_PRIV ([id] COUNTER, [idpr] INTEGER, [idm] INTEGER)",
    "CREATE TABLE j_priviv ([IDJPR] COUNTER, [jpdate1] DATETIME, [jpdate2] DATETIME, [IDPR] "
    "INTEGER, [IDCH] INTEGER, [id_storage] INTEGER, [comment] MEMO, [IDM] INTEGER, [DONE] BIT)",
    "CREATE TABLE FAKT ([IDFAKT] COUNTER, [IDCH] INTEGER, [fio] STRING(255), [gname] STRING(255))",
    "CREATE TABLE FRIDGE ([IDFRG] COUNTER, [name] STRING(255), [comment] MEMO)",
    "CREATE TABLE INFECT_AGENTS ([IDIAG] COUNTER, [name] STRING(255), [comment] MEMO)",
    "CREATE TABLE SOKR_ZNACH ([IDZNACH] COUNTER, [name] STRING(255), [shname] STRING(255))",
    "INSERT INTO clinic (cname, chname) VALUES (\"Городская поликлиника №1\", \"Поликлиника №1\")",
    "INSERT INTO ill (iname) VALUES (\"ОРВИ\")",
    "INSERT INTO ill (iname) VALUES (\"Ветряная оспа\")",
    "INSERT INTO work (wname) VALUES (\"Медсестра\")",
    "INSERT INTO type_ill (tiname) VALUES (\"Инфекционные\")",
    "INSERT INTO category_prof_work (cpwname) VALUES (\"Праздник\")",
    "INSERT INTO room (rname) VALUES (\"Кабинет\")",
    "INSERT INTO room_work (rwname) VALUES (\"Кварцевание\")",
    "INSERT INTO personal (pname, status) VALUES (\"Смирнова\", False)",
    "INSERT INTO personal (pname, status) VALUES (\"Уволенная\", True)",
    "INSERT INTO supplier (sname) VALUES (\"Аптека\")",
    "INSERT INTO orders (odate, №docum, IDS, status, status1) VALUES (#04/01/2024#, \"5\", 1, "
    "True, "
    "False)",
    "INSERT INTO orders (odate, №docum, IDS, status, status1) VALUES (#04/02/2024#, \"6\", 1, "
    "True, "
    "True)",
    "INSERT INTO orders (odate, №docum, IDS, status, status1) VALUES (#04/03/2024#, \"7\", 1, "
    "False, False)",
    "INSERT INTO priviv (pname, type_priv) VALUES (\"Манту\", 0)",
    "INSERT INTO priviv (pname, type_priv) VALUES (\"Корь\", 1)",
    "INSERT INTO MED_PRIV (idpr, idm) VALUES (1, 1)",
    "INSERT INTO MED_PRIV (idpr, idm) VALUES (2, 3)",
    "INSERT INTO j_priviv (jpdate1, IDPR, IDCH, DONE) VALUES (#10/01/2024#, 2, 1, False)",
    "INSERT INTO j_priviv (jpdate1, IDPR, IDCH, DONE) VALUES (#10/01/2024#, 2, 6, False)",
    "INSERT INTO j_priviv (jpdate1, IDPR, IDCH, DONE) VALUES (#09/01/2024#, 2, 4, True)",
    "INSERT INTO FAKT (IDCH) VALUES (1)",
    "INSERT INTO FRIDGE (name) VALUES (\"Бирюса\")",
    "INSERT INTO INFECT_AGENTS (name) VALUES (\"Вирус\")",
    "INSERT INTO SOKR_ZNACH (name, shname) VALUES (\"Здоров\", \"З\")",
    "INSERT INTO type_group (tgname, status, yj) VALUES (\"Средняя\", False, 5)",
    "INSERT INTO type_group (tgname, status, yj) VALUES (\"Младшая\", True, 3)",
    "INSERT INTO groupp (num, gname, IDTG) VALUES (1, \"Ромашка\", 1)",
    "INSERT INTO groupp (num, gname, IDTG) VALUES (2, \"Солнышко\", 2)",
    // Group 1 on 10.03.2024: one still attends, one left before, one on and one after the day,
    // one left without a date of leaving; group 2 has one child.
    "INSERT INTO child (fam, name_sh, IDG, status) VALUES (\"Яковлев\", \"Иван\", 1, False)",
    "INSERT INTO child (fam, name_sh, IDG, status, date_direction) VALUES (\"Белов\", \"Олег\", 1, "
    "True, #03/01/2024#)",
    "INSERT INTO child (fam, name_sh, IDG, status, date_direction) VALUES (\"Волков\", \"Пётр\", "
    "1, "
    "True, #03/10/2024#)",
    "INSERT INTO child (fam, name_sh, IDG, status, date_direction) VALUES (\"Аксёнова\", \"Анна\", "
    "1, True, #03/11/2024#)",
    "INSERT INTO child (fam, name_sh, IDG, status) VALUES (\"Григорьев\", \"Глеб\", 1, True)",
    "INSERT INTO child (fam, name_sh, IDG, status) VALUES (\"Дёмина\", \"Вера\", 2, False)",
    // Beside the two medicines of the stock fixture: a vaccine and a disinfectant.
    "INSERT INTO meds (mname, status) VALUES (\"Вакцина КПК\", 2)",
    "INSERT INTO meds (mname, status) VALUES (\"Хлорамин\", 1)",
};

// Items as "text=data;text=data".
QString itemsText(const ListTarget& list) {
    // An empty list gives an empty string, which is how rows expecting no items compare.
    QStringList items;
    for (int i = 0; i < list.ListCount(); ++i)
        items << QStringLiteral("%1=%2").arg(list.List(i)).arg(list.ItemData(i));
    return items.join(u';');
}

// Rows as "a|b;c|d", Null as "-".
QString queryRows(const QString& sql) {
    // Rows come in the order the recordset returns them; a null or invalid cell prints as "-" so a
    // missing balance can be told apart from 0.
    kv::dao::Recordset rs = App().AppDb->OpenRecordset(sql);
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const QVariant v = rs.Value(i);
            cells << (v.isValid() && !v.isNull() ? v.toString() : QStringLiteral("-"));
        }
        out << cells.join(u'|');
    }
    return out.join(u';');
}

}  // namespace

// Builds one database file per run, with the stock fixture and then kFixture; init resets the
// register code, second record id and working date before every test, because FillFixedList reads
// them from App().
class TestLookupLists : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

  private slots:
    // Reset comes first, so no database or flags survive from an earlier state, and DbOpen is set
    // only after the schema is complete.
    void initTestCase() {
        App().Reset();
        App().AppDb = Database::Create(env.path(QStringLiteral("lists.mdb")));
        kv::test::CreateStockFixture(*App().AppDb);
        kv::test::ExecuteAll(*App().AppDb, kFixture);
        App().DbOpen = true;
    }
    void init() {
        App().CurrentRegisterCode = 0;
        App().SecondRecordId = 0;
        App().DocumentDate = QDate(2024, 3, 10);
    }
    void cleanupTestCase() { App().Reset(); }

    // key2 19 adds a "Все" item with data 0 ahead of the rows; kind 1 and kinds outside the table
    // give an empty list and raise no error.
    void lists_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("key2");
        QTest::addColumn<QString>("items");
        QTest::newRow("2 age groups with year of life")
            << 2 << 0 << "Младшая (год жизни - 3)=2;Средняя (год жизни - 5)=1";
        QTest::newRow("3 groups") << 3 << 0 << "Ромашка=1;Солнышко=2";
        QTest::newRow("3 groups with Все first") << 3 << 19 << "Все=0;Ромашка=1;Солнышко=2";
        QTest::newRow("0 fixed") << 0 << 0 << "Детский сад=0;Ясли=-1";
        QTest::newRow("100 fixed filter") << 100 << 0 << "Все=-1;Невыпущенные=0;Выпущенные=1";
        QTest::newRow("1 no list") << 1 << 0 << "";
        QTest::newRow("60 out of range") << 60 << 0 << "";
        QTest::newRow("255 out of range") << 255 << 0 << "";
        QTest::newRow("-1 out of range") << -1 << 0 << "";
    }

    // Each fill of a control that already holds items replaces them and leaves nothing chosen,
    // without a passing choice of its first item on the way.
    void lists() {
        QFETCH(int, kind);
        QFETCH(int, key2);
        QFETCH(QString, items);
        QComboBox combo;
        // The combo starts with two items and its second one chosen, so the fill must both replace
        // items and clear the choice.
        combo.addItems({QStringLiteral("старый"), QStringLiteral("ещё")});
        combo.setCurrentIndex(1);
        QSignalSpy chosen(&combo, &QComboBox::currentIndexChanged);
        FillFixedList(combo, kind, 0, 0, false, key2);
        QCOMPARE(itemsText(combo), items);
        QCOMPARE(combo.currentIndex(), -1);
        // A fill may emit currentIndexChanged, but only with -1: a passing emission with index 0
        // would fire the choice handlers of the first item.
        for (const QList<QVariant>& signal : chosen)
            QCOMPARE(signal.at(0).toInt(), -1);
        // The same fill through a QListWidget must give the same items, so both controls go
        // through the same ListTarget path.
        QListWidget box;
        box.addItem(QStringLiteral("старый"));
        FillFixedList(box, kind, 0, 0, false, key2);
        QCOMPARE(itemsText(box), items);
    }

    // second is copied into App().SecondRecordId, which the group-bound kinds such as 45 and 51
    // read as the group.
    void sqlKinds_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("key2");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("items");
        QTest::newRow("5 clinics") << 5 << 0 << 0 << "Поликлиника №1=1";
        QTest::newRow("6 diseases by name") << 6 << 0 << 0 << "Ветряная оспа=2;ОРВИ=1";
        QTest::newRow("8 posts") << 8 << 0 << 0 << "Медсестра=1";
        QTest::newRow("9 disease kinds") << 9 << 0 << 0 << "Инфекционные=1";
        QTest::newRow("10 event categories") << 10 << 0 << 0 << "Праздник=1";
        QTest::newRow("11 medicines")
            << 11 << 0 << 0 << "Анальгин=1;Бинт=2;Вакцина КПК=3;Хлорамин=4";
        QTest::newRow("13 every batch")
            << 13 << 0 << 0
            << " Анальгин=1; Бинт=5;10.04.2024 Анальгин  №15=2;15.04.2024 Анальгин  №16=3;"
               "10.05.2024 Бинт  №17=4";
        QTest::newRow("14 rooms") << 14 << 0 << 0 << "Кабинет=1";
        QTest::newRow("15 sanitary works") << 15 << 0 << 0 << "Кварцевание=1";
        QTest::newRow("16 staff still employed") << 16 << 0 << 0 << "Смирнова=1";
        QTest::newRow("17 approved orders not delivered")
            << 17 << 0 << 0 << "01.04.2024 Аптека  №5=1";
        QTest::newRow("18 manufacturers, short name") << 18 << 0 << 0 << "ФС=1";
        QTest::newRow("20 suppliers") << 20 << 0 << 0 << "Аптека=1";
        QTest::newRow("24 vaccinations") << 24 << 0 << 0 << "Корь=2";
        QTest::newRow("25 vaccines") << 25 << 0 << 0 << "Вакцина КПК=3";
        QTest::newRow("27 children with group")
            << 27 << 0 << 0
            << "Аксёнова Анна  Ромашка=4;Белов Олег  Ромашка=2;Волков Пётр  Ромашка=3;"
               "Григорьев Глеб  Ромашка=5;Дёмина Вера  Солнышко=6;Яковлев Иван  Ромашка=1";
        QTest::newRow("32 fridges") << 32 << 0 << 0 << "Бирюса=1";
        QTest::newRow("33 infectious agents") << 33 << 0 << 0 << "Вирус=1";
        QTest::newRow("34 groups with year of life")
            << 34 << 0 << 0 << "Ромашка год жизни - 5 =1;Солнышко год жизни - 3 =2";
        QTest::newRow("35 reaction tests") << 35 << 0 << 0 << "Манту=1";
        QTest::newRow("37 medicines for the test") << 37 << 1 << 0 << "Анальгин=1";
        QTest::newRow("38 with Все") << 38 << 19 << 0 << "Все=0;Корь=2";
        QTest::newRow("39 medicines for the vaccination") << 39 << 2 << 0 << "Вакцина КПК=3";
        QTest::newRow("42 medicines only") << 42 << 0 << 0 << "Анальгин=1;Бинт=2";
        // The two undone records share one planned date and yield a single item; the record marked
        // done is left out.
        QTest::newRow("43 planned dates") << 43 << 2 << 0 << "01.10.2024=2";
        // On the roll on the working day (Белов left before it), by name.
        QTest::newRow("44 children of the day not yet chosen")
            << 44 << 1 << 0 << "Аксёнова Анна=4;Волков Пётр=3;Григорьев Глеб=5";
        QTest::newRow("45 children of group number 2") << 45 << 0 << 2 << "Дёмина Вера=6";
        QTest::newRow("46 diseases unsorted") << 46 << 0 << 0 << "ОРВИ=1;Ветряная оспа=2";
        QTest::newRow("50 hygiene marks") << 50 << 0 << 0 << "З(Здоров)=1";
        QTest::newRow("51 current children of the group") << 51 << 0 << 1 << "Яковлев Иван=1";
        QTest::newRow("59 disinfectants") << 59 << 0 << 0 << "Хлорамин=4";
        // These kinds read tables the fixture never creates; the fill gives an empty list rather
        // than failing.
        QTest::newRow("28 development tables absent") << 28 << 0 << 0 << "";
        QTest::newRow("58 development tables absent") << 58 << 1 << 0 << "";
    }

    // Every SQL text runs on the file as it stands, keyed lists with useKeys as their callers
    // call them.
    void sqlKinds() {
        QFETCH(int, kind);
        QFETCH(int, key2);
        QFETCH(int, second);
        QFETCH(QString, items);
        App().SecondRecordId = second;
        QComboBox combo;
        // useKeys is true except for the key2 19 rows, which is how the callers of those kinds
        // call them.
        FillFixedList(combo, kind, 0, 0, key2 != 19, key2);
        QString actual = itemsText(combo);
        // Kind 13 gives no order of its own, so both lists are sorted before comparing.
        if (kind == 13) {
            // Its text has no order of its own: compare the items only.
            QStringList a = actual.split(u';'), e = items.split(u';');
            a.sort();
            e.sort();
            actual = a.join(u';');
            items = e.join(u';');
        }
        QCOMPARE(actual, items);
    }

    void kindWithoutRowsHasNoAllItem() {
        // The delete is rolled back after the fill, so later tests still find both groups; an
        // empty result must not even hold the "Все" item.
        App().AppDb->BeginTrans();
        App().AppDb->Execute(QStringLiteral("DELETE * FROM groupp"));
        QComboBox combo;
        FillFixedList(combo, 3, 0, 0, false, 19);
        App().AppDb->Rollback();
        QCOMPARE(combo.count(), 0);
    }

    // Appending keeps the codes of the items already there and gives the new ones theirs.
    // An appended box keeps its choice, or its lack of one.
    void fixedListAppended() {
        // An editable combo is used because its current text must stay empty after a fill, not
        // show the first item.
        QComboBox combo;
        combo.setEditable(true);
        FillFixedList(combo, 3);
        QCOMPARE(combo.currentIndex(), -1);
        QCOMPARE(combo.currentText(), QString());
        // The -1 argument appends: the group items keep their codes 1 and 2, and the kind 4 items
        // bring their own codes 0 and -1.
        FillFixedList(combo, 4, -1);
        QCOMPARE(itemsText(combo), QStringLiteral("Ромашка=1;Солнышко=2;жен=0;муж=-1"));
        QCOMPARE(combo.currentIndex(), -1);
        // A choice made before appending must survive the append unchanged.
        combo.setCurrentIndex(1);
        FillFixedList(combo, 0, -1);
        QCOMPARE(combo.currentIndex(), 1);
    }

    // Code 0 lists only the group in SecondRecordId; the attendance register lists the children of
    // every group.
    void childrenOfGroupAtDate_data() {
        QTest::addColumn<int>("registerCode");
        QTest::addColumn<QString>("items");
        QTest::newRow("group 1 on 10.03.2024")
            << 0
            << "Аксёнова Анна=4;Волков Пётр=3;Григорьев Глеб=5;Жуков Лев=8;Зайцева Ира=9;Яковлев "
               "Иван=1";
        QTest::newRow("attendance: every group")
            << int(RegAttendance)
            << "Аксёнова Анна=4;Волков Пётр=3;Григорьев Глеб=5;Дёмина Вера=6;Жуков Лев=8;Зайцева "
               "Ира=9;Яковлев Иван=1";
    }

    // The children on the roll of the day as the month grid shows them: a child who left counts
    // up to his leaving day, his last; one without a date of leaving still counts; one counts
    // from his arrival, in the group his history gives for the day, and not in a group before
    // its first month.
    void childrenOfGroupAtDate() {
        QFETCH(int, registerCode);
        QFETCH(QString, items);
        App().CurrentRegisterCode = RegisterCode(registerCode);
        App().SecondRecordId = 1;
        // These rows test the history tables: arrival after the working day, moves between groups
        // before and after it, and a group whose first month comes later.
        const char* const moved[] = {
            // Read by their history: one arriving after the day; one moved from group 1 to 2 after
            // it, one from 2 to 1 before it; one in a group whose first day is in April.
            "INSERT INTO child (IDCH, fam, name_sh, IDG, status, date_arrival) VALUES (7, "
            "\"Ершов\", \"Ян\", 1, False, #03/15/2024#)",
            "INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (8, \"Жуков\", \"Лев\", 2, "
            "False)",
            "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (8, 0, 1, #09/01/2023#)",
            "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (8, 1, 2, #03/20/2024#)",
            "INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (9, \"Зайцева\", \"Ира\", "
            "1, False)",
            "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (9, 0, 2, #09/01/2023#)",
            "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (9, 2, 1, #03/01/2024#)",
            "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (3, 3, \"Звёздочка\", 1)",
            "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 3, #04/01/2024#)",
            "INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (10, \"Ильин\", \"Илья\", "
            "3, False)",
            "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (10, 0, 3, #09/01/2023#)",
        };
        // The extra rows live only inside this transaction, so other tests still see the base
        // fixture.
        App().AppDb->BeginTrans();
        kv::test::ExecuteAll(*App().AppDb, moved);
        QComboBox combo;
        FillFixedList(combo, list_kind::ChildrenOfGroupAtDate);
        App().AppDb->Rollback();
        QCOMPARE(itemsText(combo), items);
    }

    // date becomes the working date that cuts off the balances, and medicine is passed as key2.
    void stockBatches_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("medicine");
        QTest::addColumn<bool>("useKeys");
        QTest::addColumn<QString>("items");
        QTest::newRow("22 before the receipt of May")
            << QDate(2024, 5, 1) << 22 << 1 << true << "A1=1;A2=2";
        QTest::newRow("22 medicine 2 before its batches")
            << QDate(2024, 5, 1) << 22 << 2 << true << "";
        QTest::newRow("22 medicine 2 after them")
            << QDate(2024, 6, 1) << 22 << 2 << true << "B2=5;B1=4";
        // The batches are those of the medicine asked for, whatever the keys flag says.
        QTest::newRow("22 without useKeys lists the medicine's batches")
            << QDate(2024, 6, 1) << 22 << 2 << false << "B2=5;B1=4";
        QTest::newRow("23 all batches")
            << QDate(2024, 5, 1) << 23 << 0 << false
            << "Анальгин, серия A1=1;Анальгин, серия A2, приход №15 от 10.04.2024=2";
    }

    void stockBatches() {
        QFETCH(QDate, date);
        QFETCH(int, kind);
        QFETCH(int, medicine);
        QFETCH(bool, useKeys);
        QFETCH(QString, items);
        // The working date decides which receipts and issues count, so the same medicine lists
        // differently on two dates.
        App().DocumentDate = date;
        QComboBox combo;
        FillFixedList(combo, kind, 0, 0, useKeys, medicine);
        QCOMPARE(itemsText(combo), items);
    }

    void stockWithDateUnset_data() {
        QTest::addColumn<QDate>("unset");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("items");
        const QString all = QStringLiteral(
            "Бинт, серия B2=5;Анальгин, серия A1=1;Анальгин, серия A2, приход №15 от "
            "10.04.2024=2;Бинт, серия B1, приход №17 от 10.05.2024=4");
        // Both a date the row names as zero and a null QDate count as unset.
        QTest::newRow("22 zero date") << QDate(1899, 12, 30) << 22 << "A1=1;A2=2";
        QTest::newRow("23 zero date") << QDate(1899, 12, 30) << 23 << all;
        QTest::newRow("23 null date") << QDate() << 23 << all;
    }

    // An unset working date counts as today for the balances, not as a day before any receipt.
    void stockWithDateUnset() {
        QFETCH(QDate, unset);
        QFETCH(int, kind);
        QFETCH(QString, items);
        App().DocumentDate = unset;
        QComboBox combo;
        FillFixedList(combo, kind, 0, 0, true, 1);
        // The fill writes today's date back into App().DocumentDate when the working date is
        // unset.
        QCOMPARE(App().DocumentDate, QDate::currentDate());
        QCOMPARE(itemsText(combo), items);
    }

    // A medicine whose only batch is used up lists nothing, and "ost1" is left restricted to it
    // with the batch at 0.
    void stockUsedUp() {
        Database& db = *App().AppDb;
        db.BeginTrans();
        // The new batch, its issue document and the issue that uses up the whole quantity get the
        // ids after the stock fixture's rows, which is why the issue names storage 6 and document
        // 4.
        db.Execute(
            QStringLiteral("INSERT INTO storage (IDM, quantity, status, rddate, "
                           "id_receipt, seria) VALUES (4, 2, -1, #02/01/2024#, 0, \"C1\")"));
        db.Execute(
            QStringLiteral("INSERT INTO expence_docum (ddate, Status) VALUES "
                           "(#02/05/2024#, -1)"));
        db.Execute(
            QStringLiteral("INSERT INTO expense (id_storage, id_expence_docum, quantity) "
                           "VALUES (6, 4, 2)"));
        QComboBox combo;
        FillFixedList(combo, list_kind::BatchesOfMedicine, 0, 0, true, 4);
        // ost1 is read before the rollback, while the used-up batch still exists.
        const QString ost1 = queryRows(QStringLiteral("select idm, seria, ost from ost1"));
        db.Rollback();
        QCOMPARE(combo.count(), 0);
        QCOMPARE(ost1, QStringLiteral("4|C1|0"));
    }

    void stockQueryVariants_data() {
        // cutOff 0 means none, 1 a fixed date before the May receipt, 2 today.
        QTest::addColumn<int>("cutOff");  // 0 none, 1 01.05.2024, 2 today
        QTest::addColumn<bool>("quantity1");
        QTest::addColumn<QString>("balances");
        QTest::newRow("working date, quantity received") << 1 << false << "1|7;2|18";
        QTest::newRow("working date, second quantity") << 1 << true << "1|9;2|-";
        QTest::newRow("today") << 2 << false << "1|6;2|14;4|30;5|5";
        QTest::newRow("no cut-off: the issue dated ahead counts too")
            << 0 << false << "1|6;2|14;4|25;5|5";
        QTest::newRow("no cut-off, second quantity") << 0 << true << "1|8;2|-;4|25;5|5";
    }

    // One builder for every reader: the balances per batch for each set of options; without
    // the per-batch query "ost1" is left as the last builder made it.
    void stockQueryVariants() {
        QFETCH(int, cutOff);
        QFETCH(bool, quantity1);
        QFETCH(QString, balances);
        Database& db = *App().AppDb;
        // A first build restricts ost1 to medicine 2; the second build, with perBatchQuery false,
        // must leave it as it is.
        StockQueryOptions restricted;
        restricted.cutOff = QDate(2024, 6, 1);
        restricted.medicine = 2;
        BuildStockBalanceQueries(db, restricted);

        db.BeginTrans();
        // An issue far in the future takes 5 units from batch 4; only the run with no cut-off
        // counts it, which turns 30 into 25.
        db.Execute(
            QStringLiteral("INSERT INTO expence_docum (ddate, Status) VALUES "
                           "(#01/01/2099#, -1)"));
        db.Execute(
            QStringLiteral("INSERT INTO expense (id_storage, id_expence_docum, quantity) "
                           "VALUES (4, 4, 5)"));
        StockQueryOptions options;
        if (cutOff == 1) options.cutOff = QDate(2024, 5, 1);
        if (cutOff == 2) options.cutOff = QDate::currentDate();
        options.useQuantity1 = quantity1;
        options.perBatchQuery = false;
        BuildStockBalanceQueries(db, options);
        const QString actual =
            queryRows(QStringLiteral("select id, ostatok from ostatokStor order by id"));
        const QString perBatch = queryRows(QStringLiteral("select distinct idm from ost1"));
        db.Rollback();
        QCOMPARE(actual, balances);
        // ost1 is either empty or still restricted to medicine 2, the way the first build left it.
        QVERIFY(perBatch.isEmpty() || perBatch == QStringLiteral("2"));
    }

    void lookupSql() {
        // An out-of-range kind gives an invalid QVariant for part 0 but an empty string for part
        // 3; for kind 19, part 1 is the key field and part 2 the text field.
        QVERIFY(!LookupSql(60, 0).isValid());
        QCOMPARE(LookupSql(60, 3), QVariant(QString()));
        QCOMPARE(LookupSql(19, 0).toString(), QString());
        QCOMPARE(LookupSql(19, 1).toString(), QStringLiteral("id"));
        QCOMPARE(LookupSql(19, 2).toString(), QStringLiteral("tname"));
        // The third argument adds a p.IDPROG filter only when it is nonzero.
        QVERIFY(LookupSql(28, 0, 5).toString().endsWith(
            QStringLiteral(" and p.IDPROG=5 order by progname & \": \" & gpname;")));
        QVERIFY(!LookupSql(28, 0, 0).toString().contains(QStringLiteral("p.IDPROG=0")));
    }

    // Kind 47 lists the years from the earliest start to the latest end, or to an open record's
    // start; kind 48 lists the same span three years later; an empty register gives a single year.
    void yearList_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        const int now = QDate::currentDate().year();
        QTest::newRow("47 empty register") << QStringList() << 47 << now << now;
        QTest::newRow("48 empty register") << QStringList() << 48 << now + 3 << now + 3;
        const QStringList rows{"#03/01/2019#, #05/01/2020#", "#09/01/2021#, Null",
                               "#02/01/2020#, #12/31/2040#", "Null, #01/01/2018#"};
        QTest::newRow("47 start to latest end") << rows << 47 << 2019 << 2040;
        QTest::newRow("48 shifted") << rows << 48 << 2022 << 2043;
        // Without a start the late end says nothing; an open record counts its start.
        const QStringList partial{"#03/01/2019#, #05/01/2020#", "Null, #12/31/2050#",
                                  "#09/01/2040#, Null"};
        // A row without a start is skipped even though its end is the latest, while an open record
        // still counts its start year.
        QTest::newRow("47 no start, open record") << partial << 47 << 2019 << 2040;
    }

    // A row without a start date takes no part.
    void yearList() {
        QFETCH(QStringList, rows);
        QFETCH(int, kind);
        QFETCH(int, first);
        QFETCH(int, last);
        Database& db = *App().AppDb;
        // The register is emptied before each row, and nothing is rolled back, so only this row's
        // records are read.
        db.Execute(QStringLiteral("DELETE * FROM j_disp"));
        for (const QString& row : rows)
            db.Execute(
                QStringLiteral("INSERT INTO j_disp (DateBeg, DateEnd) VALUES (%1)").arg(row));
        QListWidget box;
        FillFixedList(box, kind);
        QCOMPARE(box.count(), last - first + 1);
        for (int i = 0; i < box.count(); ++i) {
            QCOMPARE(box.item(i)->text(), QString::number(first + i));
            // The data of each item is the year as an integer, matching its text.
            QCOMPARE(ListTarget(box).ItemData(i), first + i);
        }
    }
};

QTEST_MAIN(TestLookupLists)
#include "test_lookup_lists.moc"
