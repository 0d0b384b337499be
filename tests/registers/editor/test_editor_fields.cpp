/*
 * Tests the editor's field helpers directly, with no window, against two files: the application
 * database that initTestCase creates and reaches through App().AppDb, and a separate stock file
 * filled by the stock fixture. Children, birth dates, ages and use-by dates are read from the
 * application database; batches, remainders and batch details are read from the stock file. Qt
 * Test runs the private slots in the order they are declared, and rows one test inserts or changes
 * stay in the files for the tests after it. Each _data slot supplies the rows its test of the same
 * name runs once per row.
 */
#include <QTest>

#include "core/app_state.h"
#include "database/create.h"
#include "platform/dao/database.h"
#include "registers/editor/editor_fields.h"
#include "registers/editor/editor_opening.h"
#include "testsupport.h"

using namespace kv::registers::editor;
using namespace kv::core;

namespace {

// Joins nothing itself: it keeps the display text of each lookup item in order, so that a test can
// join them and compare a whole list as one string such as "A1|A2".
QStringList Texts(const QList<LookupItem>& items) {
    QStringList texts;
    for (const LookupItem& item : items)
        texts << item.text;
    return texts;
}

}  // namespace

class TestEditorFields : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;
    // The stock file is a database apart from the application's; it stays open until
    // cleanupTestCase releases it.
    std::unique_ptr<kv::dao::Database> stock_;
    kv::dao::Database& db() { return *App().AppDb; }

  private slots:
    void initTestCase() {
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("fields.mdb")), false));
        // Batch and remainder queries take this handle, not db(), so their fixture rows never mix
        // with the children and receipts written below.
        stock_ = kv::dao::Database::Create(env_.path(QStringLiteral("stock.mdb")));
        kv::test::CreateStockFixture(*stock_);
    }
    void cleanupTestCase() {
        // The stock file is released first, then the application state is reset.
        stock_.reset();
        App().Reset();
    }

    // Listed under the group his history gives for the day, from his arrival (always, without
    // an arrival date) to the day of release, his last (as the month grid shows him); a release
    // without a date never ends the listing.
    void childrenOfGroupAtDate_data() {
        // The expected children are joined with "|" in surname order; an empty string means nobody
        // is listed.
        QTest::addColumn<int>("group");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("children");
        const QString staying = QStringLiteral("Орлова Ева|Панов Лев|Яшин Ил");
        // Орлова has status -1 and a release dated 31 May 2024, so she is listed on 30 and 31 May
        // and gone on 1 June: the release day itself still counts.
        QTest::newRow("before the release") << 1 << QDate(2024, 5, 30) << staying;
        QTest::newRow("on the release day") << 1 << QDate(2024, 5, 31) << staying;
        QTest::newRow("after the release day")
            << 1 << QDate(2024, 6, 1) << QStringLiteral("Панов Лев|Яшин Ил");
        // Белов arrives on 1 September 2024 and is listed on that very day; Панов has status -1
        // but no release date, so he stays in every row.
        QTest::newRow("on the arrival day")
            << 1 << QDate(2024, 9, 1) << QStringLiteral("Белов Ян|Панов Лев|Яшин Ил");
        // Зуев's history row moves him from group 2 to group 3 on 1 March 2024: up to 29 February
        // he is in group 2, from the move day on in group 3 only.
        QTest::newRow("the group moved from, before the move")
            << 2 << QDate(2024, 2, 29) << QStringLiteral("Зуев Ас");
        QTest::newRow("the group moved from, on the move") << 2 << QDate(2024, 3, 1) << QString();
        QTest::newRow("the group moved to, before the move")
            << 3 << QDate(2024, 2, 29) << QString();
        QTest::newRow("the group moved to, on the move")
            << 3 << QDate(2024, 3, 1) << QStringLiteral("Зуев Ас");
    }
    void childrenOfGroupAtDate() {
        QFETCH(int, group);
        QFETCH(QDate, date);
        QFETCH(QString, children);
        // Every data row runs this method again, and the rows carry fixed keys, so the static flag
        // inserts them only on the first run.
        static bool filled = false;
        if (!filled) {
            filled = true;
            for (const char* sql : {
                     "INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (1, 'Яшин', "
                     "'Ил', 1, 0)",
                     "INSERT INTO child (IDCH, fam, name_sh, IDG, status, date_direction) VALUES "
                     "(2, 'Орлова', 'Ева', 1, -1, '2024-05-31')",
                     "INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (3, 'Панов', "
                     "'Лев', 1, -1)",
                     "INSERT INTO child (IDCH, fam, name_sh, IDG, status, date_arrival) VALUES "
                     "(4, 'Белов', 'Ян', 1, 0, '2024-09-01')",
                     "INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (5, 'Зуев', "
                     "'Ас', 3, 0)",
                     "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (5, 2, 3, "
                     "'2024-03-01')",
                 })
                db().Execute(QString::fromUtf8(sql));
        }
        // Join of an empty list gives an empty string, which matches the rows that expect nobody.
        QCOMPARE(Texts(ChildrenAtDate(db(), group, date)).join(u'|'), children);
    }

    // A child's birth date and age; the age at a date after today is the age today.
    void birthDateAndAge() {
        // Child 9 is born on 15 March 2020; key 99 is never inserted and stands for a child that
        // is not stored.
        db().Execute(QStringLiteral(
            "INSERT INTO child (IDCH, fam, IDG, status, date_ofbirth) VALUES (9, 'Ким', 7, 0, "
            "'2020-03-15')"));
        QCOMPARE(ChildBirthDateText(db(), 9), QStringLiteral("15.03.2020"));
        QCOMPARE(ChildBirthDateText(db(), 99), QString());
        const QDate today(2023, 9, 10);
        // From 15 March 2020 to 10 September 2023 is 3 full years (to 15 March 2023) and 5 full
        // months (to 15 August 2023); the remaining days are dropped.
        QCOMPARE(ChildAgeText(db(), 9, today, today), QStringLiteral("3 года 5 мес."));
        // Asked for 1 January 2030 while today is 10 September 2023, the age is the same as
        // today's.
        QCOMPARE(ChildAgeText(db(), 9, QDate(2030, 1, 1), today),
                 ChildAgeText(db(), 9, today, today));
        QCOMPARE(ChildAgeText(db(), 99, today, today), QString());
    }

    // The batches of a medicine with stock left at the date, the smallest remainder first: a
    // batch counts from its approved receipt's date (an opening batch from its own date), and
    // only approved issues and write-offs up to the date lower it.
    void batchesInStockAt_data() {
        // The medicines, batch names and dates refer to the rows of the stock fixture; "B2|B1"
        // expects the batch with the smaller remainder first.
        QTest::addColumn<int>("medicine");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("batches");
        QTest::newRow("before the April receipt") << 1 << QDate(2024, 4, 5) << QStringLiteral("A1");
        QTest::newRow("draft receipt never counts")
            << 1 << QDate(2024, 4, 12) << QStringLiteral("A1|A2");
        QTest::newRow("issues up to the date") << 1 << QDate(2024, 5, 1) << QStringLiteral("A1|A2");
        QTest::newRow("not yet received") << 2 << QDate(2024, 5, 1) << QString();
        QTest::newRow("received later in May") << 2 << QDate(2024, 6, 1) << QStringLiteral("B2|B1");
    }
    void batchesInStockAt() {
        QFETCH(int, medicine);
        QFETCH(QDate, date);
        QFETCH(QString, batches);
        QCOMPARE(Texts(BatchesInStockAt(*stock_, medicine, date)).join(u'|'), batches);
    }

    // A used-up batch is not offered; the remainder text is the one the issue line shows.
    void exhaustedBatchAndRemainder() {
        // On 1 June 2024 stock row 2 has 14 left; row 3 and a missing batch give empty text rather
        // than a number.
        QCOMPARE(StockRemainderText(*stock_, 2, QDate(2024, 6, 1)), QStringLiteral("14"));
        QCOMPARE(StockRemainderText(*stock_, 3, QDate(2024, 6, 1)), QString());
        QCOMPARE(StockRemainderText(*stock_, std::nullopt, QDate(2024, 6, 1)), QString());
        // This write-off of 5 from stock row 5 is kept in the stock file for the tests after it.
        stock_->Execute(QStringLiteral(
            "INSERT INTO spisanie_point (id_storage, id_spisanie, quantity) VALUES (5, 2, 5)"));
        // After the write-off, medicine 2 offers only B1 on 1 June, and row 5 reports a remainder
        // of "0" instead of empty text.
        QCOMPARE(Texts(BatchesInStockAt(*stock_, 2, QDate(2024, 6, 1))),
                 QStringList{QStringLiteral("B1")});
        QCOMPARE(StockRemainderText(*stock_, 5, QDate(2024, 6, 1)), QStringLiteral("0"));
    }

    void batchDetails() {
        // The use-by date is shown as day.month.year; with IDZ cleared, row 3 yields an empty
        // maker and an empty use-by date.
        stock_->Execute(
            QStringLiteral("UPDATE storage SET date_realization = '2026-02-28' WHERE id = 2"));
        stock_->Execute(QStringLiteral("UPDATE storage SET IDZ = Null WHERE id = 3"));
        const BatchDetails two = BatchDetailsOf(*stock_, 2);
        QCOMPARE(two.maker, QStringLiteral("ФС"));
        QCOMPARE(two.useBy, QStringLiteral("28.02.2026"));
        const BatchDetails three = BatchDetailsOf(*stock_, 3);
        QCOMPARE(three.maker, QString());
        QCOMPARE(three.useBy, QString());
    }

    // The use-by date from the receipt's date (today for a receipt not stored) and the shelf
    // life in its unit.
    void proposedUseByDate_data() {
        QTest::addColumn<int>("receipt");
        QTest::addColumn<int>("amount");
        // Unit codes as the rows use them: 1 hours, 2 days, 3 weeks, 4 months, 5 years; 0 stores
        // Null.
        QTest::addColumn<int>("unit");        // 0: Null
        QTest::addColumn<QDate>("expected");  // null: unchanged
        // Receipt 1 is dated 10 January 2024: 2 months give 10 March, 2 weeks 24 January, 5 days
        // 15 January, 48 hours 2 days, 12 January.
        QTest::newRow("months") << 1 << 2 << 4 << QDate(2024, 3, 10);
        QTest::newRow("weeks") << 1 << 2 << 3 << QDate(2024, 1, 24);
        QTest::newRow("days") << 1 << 5 << 2 << QDate(2024, 1, 15);
        QTest::newRow("hours to days") << 1 << 48 << 1 << QDate(2024, 1, 12);
        // 12 hours is half a day, rounded to the even number 0, so the date stays 10 January.
        QTest::newRow("half a day rounds to even") << 1 << 12 << 1 << QDate(2024, 1, 10);
        QTest::newRow("no unit") << 1 << 2 << 0 << QDate();
        // Receipt 2 is 31 January: one month later falls on the last day of February, 29 February
        // 2024; receipt 3 on 29 February 2024 plus a year gives 28 February 2025.
        QTest::newRow("month end") << 2 << 1 << 4 << QDate(2024, 2, 29);
        QTest::newRow("29 February in years") << 3 << 1 << 5 << QDate(2025, 2, 28);
        // Receipt 0 is not stored, so the base is today, 15 June 2024, and one day gives 16 June.
        QTest::newRow("receipt not stored") << 0 << 1 << 2 << QDate(2024, 6, 16);
    }
    void proposedUseByDate() {
        QFETCH(int, receipt);
        QFETCH(int, amount);
        QFETCH(int, unit);
        QFETCH(QDate, expected);
        // Both tables are emptied on every data row, so the same fixed keys can be inserted again.
        db().Execute(QStringLiteral("DELETE FROM receipt"));
        db().Execute(QStringLiteral("DELETE FROM meds"));
        for (const char* sql : {"INSERT INTO receipt (id, rdate) VALUES (1, '2024-01-10')",
                                "INSERT INTO receipt (id, rdate) VALUES (2, '2024-01-31')",
                                "INSERT INTO receipt (id, rdate) VALUES (3, '2024-02-29')"})
            db().Execute(QString::fromUtf8(sql));
        db().Execute(QStringLiteral("INSERT INTO meds (IDM, mname, time_storage, time_period) "
                                    "VALUES (1, 'Вакцина', ?, ?)"),
                     {amount, unit ? QVariant(unit) : QVariant()});
        const QDate today(2024, 6, 15);
        const auto date = ProposedUseByDate(db(), receipt, 1, today);
        QCOMPARE(date.value_or(QDate()), expected);
        // Without a medicine, or with one not stored, the base date itself.
        QCOMPARE(ProposedUseByDate(db(), 1, std::nullopt, today),
                 std::optional(QDate(2024, 1, 10)));
        // Neither receipt 0 nor medicine 42 is stored, so the proposed date is today unchanged.
        QCOMPARE(ProposedUseByDate(db(), 0, 42, today), std::optional(today));
    }

    void sexFromName_data() {
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("patronymic");
        // 1 and 0 are the two sexes the rows expect, and -1 means none could be told.
        QTest::addColumn<int>("sex");
        // "Иванова Анна Петрович" gives 1: the patronymic is checked first, before the surname and
        // the name.
        QTest::newRow("patronymic decides") << "Иванова"
                                            << "Анна"
                                            << "Петрович" << 1;
        // The trailing space in "Петровна " does not stop its final а from counting.
        QTest::newRow("patronymic in а") << "Иванов"
                                         << "Олег"
                                         << "Петровна " << 0;
        QTest::newRow("then the surname") << "Иванова"
                                          << "Олег"
                                          << " " << 0;
        QTest::newRow("then the name") << ""
                                       << "Маша"
                                       << "" << 0;
        QTest::newRow("lower case а") << ""
                                      << ""
                                      << "ильинична" << 0;
        QTest::newRow("final lower а") << "кузьмина"
                                       << ""
                                       << "" << 0;
        // "Petrova" ends in a Latin a, which is not taken as the Cyrillic а, so the result is 1.
        QTest::newRow("Latin a is no А") << "Petrova"
                                         << ""
                                         << "" << 1;
        QTest::newRow("nothing") << ""
                                 << " "
                                 << "" << -1;
    }
    void sexFromName() {
        QFETCH(QString, surname);
        QFETCH(QString, name);
        QFETCH(QString, patronymic);
        QFETCH(int, sex);
        QCOMPARE(ОпределитьПол(surname, name, patronymic), sex);
    }

    void repeatedChoice() {
        using Keys = std::vector<std::optional<qint32>>;
        // Only equal keys count as repeated: two empty choices never match each other.
        QVERIFY(!RepeatedChoice(Keys{1, 2, 3}));
        QVERIFY(!RepeatedChoice(Keys{std::nullopt, std::nullopt, 3}));
        // The first repeated pair is returned as its two indexes, 0 and 2 for {4, 2, 4}.
        QCOMPARE(RepeatedChoice(Keys{4, 2, 4}), std::optional(std::pair{0, 2}));
        QCOMPARE(RepeatedChoice(Keys{std::nullopt, 5, 5}), std::optional(std::pair{1, 2}));
        // The message is compared character for character, spacing included.
        QCOMPARE(RepeatedIllnessMessage(QStringLiteral("Корь")),
                 QStringLiteral("Заболевание \"Корь\"уже добавлено.Выберете другое заболевание."));
    }

    // Leaving a text field: "." becomes ",", numbers are checked, a line's sum follows. A number
    // that is refused keeps the text as typed.
    void leaveTextField_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("index");
        // texts fill the first fields in order and every later field stays empty; after lists the
        // expected text of those first fields.
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("problemField");  // -1: none
        QTest::addColumn<QString>("message");   // how the refusal begins
        const QString whole = "Введите целое число";
        const QString decimal = "Введите целое или дробное число";
        QTest::newRow("decimal with a point")
            << int(RegReceipts) << 1 << QStringList{"", "1.5", "", "x"}
            << QStringList{"", "1,5", "", "x"} << -1 << "";
        // Leaving the price (field 2) with quantity 3 and price 2,5 writes the sum 7,5 into field
        // 3.
        QTest::newRow("receipt sum") << int(RegReceipts) << 2 << QStringList{"", "3", "2,5", ""}
                                     << QStringList{"", "3", "2,5", "7,5"} << -1 << "";
        // An empty quantity with price 10 makes the sum 0.
        QTest::newRow("empty quantity") << int(RegOrders) << 2 << QStringList{"", "", "10", "5"}
                                        << QStringList{"", "", "10", "0"} << -1 << "";
        QTest::newRow("no price keeps the sum")
            << int(RegOrders) << 1 << QStringList{"", "4", " ", "5"}
            << QStringList{"", "4", " ", "5"} << -1 << "";
        // On the stock line, price 12.50 becomes 12,50, and 2 × 12,50 gives the sum 25.
        QTest::newRow("price with a point converts")
            << int(RegStock) << 2 << QStringList{"", "2", "12.50", ""}
            << QStringList{"", "2", "12,50", "25"} << -1 << "";
        // The problem field is the field that holds the bad text: leaving the price still reports
        // the quantity, field 1.
        QTest::newRow("letters in the quantity, leaving the price")
            << int(RegReceipts) << 2 << QStringList{"", "три", "2", "1"}
            << QStringList{"", "три", "2", "1"} << 1 << decimal;
        QTest::newRow("letters in the price")
            << int(RegOrders) << 2 << QStringList{"", "2", "1,5р", "1"}
            << QStringList{"", "2", "1,5р", "1"} << 2 << decimal;
        QTest::newRow("minus on a write-off line")
            << int(RegWriteOffs) << 1 << QStringList{"", "-1"} << QStringList{"", "-1"} << 1
            << decimal;
        QTest::newRow("negative price")
            << int(RegReceipts) << 2 << QStringList{"", "3", "-2.5", "1"}
            << QStringList{"", "3", "-2,5", "1"} << 2
            << "Значение поля \"Цена\" не может быть отрицательным.";
        QTest::newRow("negative price, leaving the quantity")
            << int(RegStock) << 1 << QStringList{"", "3", "-2", "1"}
            << QStringList{"", "3", "-2", "1"} << 2 << "Значение поля \"Цена\"";
        // The percentage is not given in texts; the test writes -5 into field 30 itself.
        QTest::newRow("negative percentage")
            << int(RegChildren) << 30 << QStringList{} << QStringList{} << 30
            << "Значение поля \"Процент фиксированной стоимости дня\" не может быть "
               "отрицательным.";
        QTest::newRow("empty whole number") << int(RegAgeGroups) << 2 << QStringList{"", "", ""}
                                            << QStringList{"", "", ""} << -1 << "";
        QTest::newRow("year of life with a point")
            << int(RegAgeGroups) << 2 << QStringList{"", "", "2.5"} << QStringList{"", "", "2,5"}
            << 2 << whole;
        // 40000 is beyond the 16-bit range of 32767, so it is refused as a whole number.
        QTest::newRow("above 16 bits") << int(RegAgeGroups) << 2 << QStringList{"", "", "40000"}
                                       << QStringList{"", "", "40000"} << 2 << whole;
    }
    void leaveTextField() {
        QFETCH(int, code);
        QFETCH(int, index);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, after);
        QFETCH(int, problemField);
        QFETCH(QString, message);
        const auto fields = ScreenFields(code, false);
        // Values cover every screen field, so the fields past the given texts are empty strings.
        std::vector<QString> values(fields.size());
        for (int i = 0; i < texts.size(); ++i)
            values[size_t(i)] = texts[i];
        if (code == RegChildren) values[30] = QStringLiteral("-5");
        // The outcome lists only the fields it changes; they are written over a copy of the input,
        // so unchanged fields keep the text as typed.
        std::vector<QString> result = values;
        const TextLeaveOutcome out = LeaveTextField(code, fields, values, index);
        for (const auto& [field, text] : out.texts)
            result[size_t(field)] = text;
        for (int i = 0; i < after.size(); ++i)
            QCOMPARE(result[size_t(i)], after[i]);
        QCOMPARE(out.problem ? out.problem->field : -1, problemField);
        if (out.problem) {
            // Only the start of the refusal text is checked, so the rows give just its opening
            // words.
            QVERIFY2(out.problem->text.startsWith(message), qPrintable(out.problem->text));
            // Every refusal asks for the whole text of its field to be selected.
            QVERIFY(out.problem->selectAll);
        }
        // A refused negative percentage leaves -5 as typed.
        if (code == RegChildren) QCOMPARE(result[30], QStringLiteral("-5"));
    }
};

// Qt Test runs this file without a widget application, since nothing here opens a window.
QTEST_GUILESS_MAIN(TestEditorFields)
#include "test_editor_fields.moc"
