#include <QtTest>

#include "core/app_state.h"
#include "core/lookup_lists.h"
#include "platform/dao/database.h"
#include "platform/dao/jet_sql.h"
#include "testsupport.h"

using namespace kv::core;

// The list catalogue without any control: its table of kinds and the items it returns.
class TestLookupItems : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;

  private slots:
    // Every kind names a key field and a display field together, and every kind with an SQL
    // text names both; kinds outside the catalogue have nothing.
    void everyKindIsWhole() {
        for (int kind = 0; kind <= 59; ++kind) {
            const QString sql = LookupSql(kind, 0).toString();
            const QString key = LookupSql(kind, 1).toString();
            const QString display = LookupSql(kind, 2).toString();
            QVERIFY2(key.isEmpty() == display.isEmpty(), qPrintable(QString::number(kind)));
            if (!sql.isEmpty()) QVERIFY2(!key.isEmpty(), qPrintable(QString::number(kind)));
        }
        QVERIFY(LookupSql(60, 0).isNull());
        QVERIFY(LookupSql(-1, 1).isNull());
        QCOMPARE(LookupSql(3, 3).toString(), QString());
    }

    // A list's source is a reference book with a list window, and the book's table is the one
    // the list reads; a stock list reads the stock on hand; fixed lists have no source. A list
    // decided by an earlier field's choice names it, and that field's list reads the same book.
    void everySourceIsTheBookTheListReads() {
        int sources = 0;
        for (int kind = 0; kind <= 101; ++kind) {
            const ListSource* source = SourceOfList(kind);
            if (!source) continue;
            ++sources;
            const QString where = QString::number(kind);
            QCOMPARE(source->kind, kind);
            const QString sql = LookupSql(kind, 0).toString().toLower();
            QVERIFY2(!sql.isEmpty(), qPrintable(where));
            if (source->book == kStockOnHand) {
                QVERIFY2(sql.contains(QStringLiteral("ost1")), qPrintable(where));
                continue;
            }
            QCOMPARE(RegisterWindowKind(source->book), WindowKind::List);
            if (source->parentKind >= 0) {
                const ListSource* parent = SourceOfList(source->parentKind);
                QVERIFY2(parent && parent->book == source->book, qPrintable(where));
                QVERIFY2(QString::fromUtf8(source->forChoice).contains(QStringLiteral("%1")),
                         qPrintable(where));
                QVERIFY2(sql.contains(RegisterTables(source->book).toLower()), qPrintable(where));
                continue;
            }
            QVERIFY2(
                sql.contains(QStringLiteral(" from ") + RegisterTables(source->book).toLower()) ||
                    sql.contains(u',' + RegisterTables(source->book).toLower()),
                qPrintable(where + u' ' + sql));
        }
        QVERIFY(sources > 20);
        QVERIFY(!SourceOfList(list_kind::Sex));
        QVERIFY(!SourceOfList(list_kind::ChildrenOfGroupAtDate));
    }

    // Fixed lists need no database; a database list without one is empty.
    void itemsWithoutDatabase() {
        const QList<LookupItem> sex = LookupItems(nullptr, list_kind::Sex, {});
        QCOMPARE(sex.size(), 2);
        QCOMPARE(sex[1].text, QStringLiteral("муж"));
        QCOMPARE(sex[1].key, -1);
        QVERIFY(LookupItems(nullptr, list_kind::Groups, {}).isEmpty());
    }

    // Rows come back as key and text, with "Все" first where asked; a list whose table is
    // missing is empty, not an error.
    void itemsFromDatabase() {
        auto db = kv::dao::Database::Create(env_.path(QStringLiteral("items.mdb")));
        db->Execute(QStringLiteral("CREATE TABLE groupp ([IDG] COUNTER, [gname] STRING(50))"));
        db->Execute(QStringLiteral("INSERT INTO groupp (gname) VALUES (\"Пчёлки\")"));
        db->Execute(QStringLiteral("INSERT INTO groupp (gname) VALUES (\"Вишенки\")"));
        const QList<LookupItem> groups = LookupItems(db.get(), list_kind::Groups, {}, 0, false, 19);
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups[0].text, QStringLiteral("Все"));
        QCOMPARE(groups[0].key, 0);
        QCOMPARE(groups[1].text, QStringLiteral("Вишенки"));
        QCOMPARE(groups[1].key, 2);
        QVERIFY(LookupItems(db.get(), 5, {}).isEmpty());  // no table "clinic"

        // The children of a group: the group handed over by its key, whatever its number.
        db->Execute(QStringLiteral("ALTER TABLE groupp ADD COLUMN num INTEGER"));
        db->Execute(QStringLiteral("UPDATE groupp SET num = 3 - IDG"));
        db->Execute(
            QStringLiteral("CREATE TABLE child ([IDCH] COUNTER, [fam] STRING(30), "
                           "[name_sh] STRING(30), [otch] STRING(30), [IDG] LONG)"));
        db->Execute(QStringLiteral(
            "INSERT INTO child (fam, name_sh, IDG) VALUES (\"Орлова\", \"Вера\", 1)"));
        db->Execute(QStringLiteral("INSERT INTO child (fam, IDG) VALUES (\"Лисин\", 2)"));
        const QList<LookupItem> children = LookupItems(db.get(), 45, {{}, 0, 1});
        QCOMPARE(children.size(), 1);
        QCOMPARE(children[0].text, QStringLiteral("Орлова Вера"));
    }

    // The dispensary years run from the earliest start year that reads to the latest year of a
    // start or removal that reads, or this year: a day that does not read names no year ("0").
    void dispensaryYearsOverDaysThatDoNotRead() {
        auto db = kv::dao::Database::Create(env_.path(QStringLiteral("years.mdb")));
        db->Execute(QStringLiteral(
            "CREATE TABLE j_disp ([IDJD] COUNTER, [DateBeg] DATETIME, [DateEnd] DATETIME)"));
        for (const char* row : {"#09/01/2024#, Null", "'31.11.2026', Null", "'весна', '2026-02-30'",
                                "#03/01/2025#, 'весна'"})
            db->Execute(QStringLiteral("INSERT INTO j_disp (DateBeg, DateEnd) VALUES (%1)")
                            .arg(QString::fromUtf8(row)));
        QStringList years;
        for (const LookupItem& item : LookupItems(db.get(), list_kind::DispensaryYears, {}))
            years << item.text;
        QStringList expected;
        for (int year = 2024; year <= std::max(2025, QDate::currentDate().year()); ++year)
            expected << QString::number(year);
        QCOMPARE(years, expected);
    }

    // The staff list of a record offers the staff employed on its day, as the staff grid lists
    // them: hired by then (or with no hiring date), not dismissed before it (the day of dismissal
    // is still worked; a member marked dismissed without a date is none). A register that keeps
    // what was done before the hiring (an examination) offers the staff hired later too.
    void staffOfTheRecordsDay_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("offered");
        const QDate dismissed(2026, 12, 20);
        QTest::newRow("hygiene, a day he worked")
            << int(RegStaffHygiene) << QDate(2026, 12, 18)
            << QStringList{"Андреев Егор", "Белова Ира", "Волков Федор"};
        QTest::newRow("hygiene, his day of dismissal")
            << int(RegStaffHygiene) << dismissed
            << QStringList{"Андреев Егор", "Белова Ира", "Волков Федор"};
        QTest::newRow("hygiene, the day after") << int(RegStaffHygiene) << dismissed.addDays(1)
                                                << QStringList{"Белова Ира", "Волков Федор"};
        QTest::newRow("disinfection, before a hiring")
            << int(RegDisinfection) << QDate(2026, 9, 1)
            << QStringList{"Андреев Егор", "Волков Федор"};
        QTest::newRow("examination, before a hiring")
            << int(RegStaffMedicalExams) << QDate(2026, 9, 1)
            << QStringList{"Андреев Егор", "Белова Ира", "Волков Федор"};
        QTest::newRow("examination, after the dismissal")
            << int(RegStaffMedicalExams) << dismissed.addDays(1)
            << QStringList{"Белова Ира", "Волков Федор"};
    }
    void staffOfTheRecordsDay() {
        QFETCH(int, code);
        QFETCH(QDate, day);
        QFETCH(QStringList, offered);
        auto db = kv::dao::Database::Create(env_.path(QStringLiteral("staffday.mdb")));
        db->Execute(
            QStringLiteral("CREATE TABLE personal ([IDP] COUNTER, [pname] STRING(255), "
                           "[born] DATETIME, [status] BIT, [pdate] DATETIME, [pdate2] DATETIME)"));
        for (const char* row :
             {"('Андреев Егор', -1, '2020-01-10', '2026-12-20')",
              "('Белова Ира', 0, '2026-10-01', Null)", "('Волков Федор', 0, Null, Null)",
              "('Громов Олег', -1, '2020-01-10', Null)"})
            db->Execute(
                QStringLiteral("INSERT INTO personal (pname, status, pdate, pdate2) VALUES ") +
                QString::fromUtf8(row));
        QStringList names;
        for (const LookupItem& item : LookupItems(db.get(), 16, {day, RegisterCode(code), 0}))
            names << item.text;
        QCOMPARE(names, offered);
        db.reset();
        QFile::remove(env_.path(QStringLiteral("staffday.mdb")));
    }

    // Items of one text are told apart so that she can choose: staff namesakes (letter case
    // aside) by their birth dates, without one by their post and hiring day; batches of one
    // series by their use-by dates; an item of its own text, or with nothing to tell it apart,
    // stays as it is.
    void namesakesToldApart() {
        auto db = kv::dao::Database::Create(env_.path(QStringLiteral("namesakes.mdb")));
        db->Execute(
            QStringLiteral("CREATE TABLE personal ([IDP] COUNTER, [pname] STRING(255), "
                           "[born] DATETIME, [status] BIT, [pdate] DATETIME, [pdate2] DATETIME, "
                           "[IDW] LONG)"));
        db->Execute(QStringLiteral("CREATE TABLE work ([IDW] COUNTER, [wname] STRING(255))"));
        db->Execute(QStringLiteral("INSERT INTO work (wname) VALUES (\"Повар\")"));
        for (const char* row :
             {"(\"Волков Егор\", #03/02/1980#, 0, Null, Null)",
              "(\"Белова Ира\", #04/04/1990#, 0, Null, Null)",
              "(\"волков егор \", #11/07/1991#, 0, Null, Null)",
              "(\"Белова Ира\", Null, 0, Null, Null)", "(\"Белова Ира\", Null, 0, #02/01/2021#, 1)",
              "(\"Белова Ира\", Null, 0, #09/01/2022#, Null)"})
            db->Execute(
                QStringLiteral("INSERT INTO personal (pname, born, status, pdate, IDW) VALUES ") +
                QString::fromUtf8(row));
        QStringList staff;
        for (const LookupItem& item : LookupItems(db.get(), 16, {}))
            staff << QStringLiteral("%1=%2").arg(item.key).arg(item.text);
        staff.sort();
        QCOMPARE(staff, (QStringList{"1=Волков Егор (02.03.1980)", "2=Белова Ира (04.04.1990)",
                                     "3=волков егор (07.11.1991)", "4=Белова Ира",
                                     "5=Белова Ира (Повар, с 01.02.2021)",
                                     "6=Белова Ира (с 01.09.2022)"}));

        kv::test::CreateStockFixture(*db);
        db->Execute(
            QStringLiteral("UPDATE storage SET seria = \"A1\", date_realization = "
                           "#06/04/2027# WHERE id = 2"));
        db->Execute(
            QStringLiteral("UPDATE storage SET date_realization = #03/22/2027# WHERE id = 1"));
        QStringList batches;
        for (const LookupItem& item :
             LookupItems(db.get(), list_kind::BatchesOfMedicine, {QDate(2024, 6, 1)}, 0, false, 1))
            batches << QStringLiteral("%1=%2").arg(item.key).arg(item.text);
        batches.sort();
        QCOMPARE(batches,
                 (QStringList{"1=A1 (годен до 22.03.2027)", "2=A1 (годен до 04.06.2027)"}));

        // One series and one use-by date: told apart by the delivery, a receipt or an opening
        // batch's own date; an opening batch without a date keeps its text.
        const auto batchesOnJune = [&] {
            QStringList texts;
            for (const LookupItem& item : LookupItems(db.get(), list_kind::BatchesOfMedicine,
                                                      {QDate(2024, 6, 1)}, 0, false, 1))
                texts << QStringLiteral("%1=%2").arg(item.key).arg(item.text);
            texts.sort();
            return texts;
        };
        db->Execute(
            QStringLiteral("UPDATE storage SET date_realization = #06/04/2027# WHERE id = 1"));
        QCOMPARE(batchesOnJune(),
                 (QStringList{"1=A1 (годен до 04.06.2027)",
                              "2=A1 (годен до 04.06.2027, приход №15 от 10.04.2024)"}));
        db->Execute(QStringLiteral("UPDATE storage SET rddate = #01/15/2024# WHERE id = 1"));
        QCOMPARE(batchesOnJune(),
                 (QStringList{"1=A1 (годен до 04.06.2027, поступление от 15.01.2024)",
                              "2=A1 (годен до 04.06.2027, приход №15 от 10.04.2024)"}));
    }

    // The working date, the register and the chosen group come from the inputs, never from the
    // application state; an unset date counts as today and is not written back.
    void inputsAreExplicit() {
        App().Reset();
        auto db = kv::dao::Database::Create(env_.path(QStringLiteral("inputs.mdb")));
        const char* const fixture[] = {
            "CREATE TABLE child ([IDCH] COUNTER, [fam] STRING(30), [name_sh] STRING(30), [IDG] "
            "LONG, [date_arrival] DATETIME, [status] BIT, [date_direction] DATETIME)",
            "CREATE TABLE j_gchild ([IDJGC] COUNTER, [IDCH] LONG, [IDG1] LONG, [IDG2] LONG, "
            "[jgcdate] DATETIME)",
            "CREATE TABLE j_tgroup ([IDJTGR] COUNTER, [IDG] LONG, [jtgdate] DATETIME)",
            "INSERT INTO child (fam, name_sh, IDG, date_arrival, status) VALUES (\"Орлова\", "
            "\"Вера\", 7, #03/01/2024#, 0)",
            "INSERT INTO child (fam, name_sh, IDG, status) VALUES (\"Лисин\", \"Ян\", 8, 0)",
        };
        kv::test::ExecuteAll(*db, fixture);
        const auto children = [&](const LookupInputs& in) {
            QStringList names;
            for (const LookupItem& item :
                 LookupItems(db.get(), list_kind::ChildrenOfGroupAtDate, in))
                names << item.text;
            return names.join(u'|');
        };
        QCOMPARE(children({QDate(2024, 3, 10), 0, 7}), QStringLiteral("Орлова Вера"));
        QCOMPARE(children({QDate(2024, 2, 29), 0, 7}), QString());
        QCOMPARE(children({QDate(2024, 3, 10), RegAttendance, 7}),
                 QStringLiteral("Лисин Ян|Орлова Вера"));
        QCOMPARE(children({QDate(1899, 12, 30), 0, 7}), QStringLiteral("Орлова Вера"));
        QVERIFY(App().DocumentDate.isNull());
    }
};

QTEST_GUILESS_MAIN(TestLookupItems)
#include "test_lookup_items.moc"
