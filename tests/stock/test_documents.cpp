// The documents' logic on a real database: the kinds as data, the lines list and its totals,
// the number proposal, the header save with its checks, the dispensary period rules, the checks
// before approval, the write-off of expired batches and the copy of a document.

#include <QtTest>

#include "core/app_state.h"
#include "core/registers.h"
#include "database/batch_uses.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "registers/commands/delete_rows.h"
#include "reports/report.h"
#include "stock/document_actions.h"
#include "stock/document_header.h"
#include "stock/document_lines.h"
#include "stock/stock_values.h"
#include "stock_fixture.h"
#include "testsupport.h"

using namespace kv::stock;
using kv::messages::Answer;

namespace {

// Dereferences the kind that FindDocumentKind returns without a check, so the code must name a
// document kind (23, 24, 25, 26 or 61 here); kindsAreConsistent shows that 27 yields nullptr.
const DocumentKind& Kind(int code) {
    return *FindDocumentKind(RegisterCode(code));
}

// Reads one field of the row that the query selects in the database of the current test; the
// callers narrow the query by id so that the row meant is the one read.
QVariant Value(const QString& sql, const QString& field, const kv::dao::Params& params = {}) {
    return kv::database::LookupValue(*kv::core::App().AppDb, sql, field, params);
}

// Counts the rows that the query returns on the database that newDatabase opened for the current
// test.
int Count(const QString& sql, const kv::dao::Params& params = {}) {
    return kv::database::CountRows(*kv::core::App().AppDb, sql, params);
}

}  // namespace

// Qt Test calls init before every slot, so each test edits its own copy of the fixture file. Keys
// and counts that the tests expect (receipt 3, batch 5, order 2) hold only because no earlier
// test's rows are present.
class TestDocuments : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    // Numbers the copies d1.mdb, d2.mdb and so on, so that no test opens a file left by another.
    int file_ = 0;
    // Valid only once AppDb has been set, by initTestCase for the fixture and by newDatabase for
    // each test.
    kv::dao::Database& db() { return *kv::core::App().AppDb; }

    // Each test starts from a copy of one fixture file.
    void newDatabase() {
        // Resets the application state before the new file is opened, so that AppDb is then set to
        // this test's copy alone.
        kv::core::App().Reset();
        // Pre-increments the counter, so the first test works on d1.mdb.
        const QString path = env_.path(QStringLiteral("d%1.mdb").arg(++file_));
        // QVERIFY returns from newDatabase on failure, so a failed copy leaves AppDb unset after
        // the Reset above. The source is the file that initTestCase built.
        QVERIFY(QFile::copy(env_.path(QStringLiteral("fixture.mdb")), path));
        // Only the copy is opened. fixture.mdb stays as initTestCase left it, so every test starts
        // from the same rows.
        kv::core::App().AppDb = kv::dao::Database::Open(path);
    }

    // A stock header with the number, the date and (kinds 23, 24) the supplier.
    HeaderState StockHeader(int code, const QString& number, qint32 supplier = 1) {
        // Key 0 asks for a new header; today is fixed at 10.04.2024, so new stock documents carry
        // that date (headerSaves reads it back as rdate).
        HeaderState h = ReadHeader(db(), Kind(code), 0, QDate(2024, 4, 10));
        // Field 0 is the number; both value and text are set, the text being what a list or edit
        // shows.
        h.fields[0].value = number;
        h.fields[0].text = number;
        // Only orders (23) and receipts (24) have a supplier, as field 2. Its text is set along
        // with its key because the save checks the entry's text; headerRefusals clears both to get
        // the "Поставщик" refusal.
        if (code == 23 || code == 24) {
            h.fields[2].value = supplier;
            h.fields[2].text = QStringLiteral("Аптека");
        }
        return h;
    }

  private slots:
    // Builds the fixture once for the whole run. The fixture statements go through db(), which is
    // whatever AppDb holds after CreateDatabaseFile. Reset afterwards means every test opens its
    // own copy in init.
    void initTestCase() {
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("fixture.mdb")), false));
        kv::test::CreateDocumentsFixture(db());
        kv::core::App().Reset();
    }
    // Runs before each test slot, giving it a fresh copy of the fixture.
    void init() { newDatabase(); }

    // Checks each document kind's description against the register tables and against the real
    // table structures, in the order DocumentKinds returns the kinds.
    void kindsAreConsistent() {
        // Header field counts, one per kind, in the order DocumentKinds yields them; n indexes
        // both arrays.
        const int fields[] = {4, 3, 2, 2, 7};
        // Counts of shown columns per kind. A column counts as shown when it has a divisor or a
        // minimum width; the others are keys carried in the row.
        const int visible[] = {4, 7, 5, 5, 3};
        int n = 0;
        for (const DocumentKind& kind : DocumentKinds()) {
            // The kind's header table, key, line register and line table must agree with the
            // register lookups, so the two descriptions cannot drift apart.
            QCOMPARE(kind.HeaderTable(), kv::core::RegisterTables(kind.code));
            QCOMPARE(kind.HeaderKey(), kv::core::RegisterKeyFields(kind.code));
            QCOMPARE(kind.lineRegister, kv::core::RelatedRegisters(kind.code));
            QCOMPARE(kind.LineTable(), kv::core::RegisterTables(kind.lineRegister));
            // Casts to int because QCOMPARE needs both sides of the same type.
            QCOMPARE(int(kind.fields.size()), fields[n]);
            int shown = 0;
            for (const LineColumn& c : kind.columns)
                shown += c.divisor != 0 || c.minWidth != 0;
            QCOMPARE(shown, visible[n]);
            // Every kind's first column has no field behind it; the lines list shows it as the
            // empty first cell seen in linesOfEachKind.
            QCOMPARE(kind.columns.front().Field(), QString());
            // The last column is the line key, captioned "id"; LineKey in linesOfEachKind reads it
            // back.
            QCOMPARE(kind.columns.back().Caption(), QStringLiteral("id"));
            const auto lines = db().TableDefinition(kind.LineTable());
            // The line table must exist and hold the column that links a line to its header;
            // otherwise ReadLines could not filter by document.
            QVERIFY(lines && lines->field(kind.LinkColumn()));
            for (const EditorField& f : kind.fields) {
                QCOMPARE(f.code, kind.code);
                const auto header = db().TableDefinition(kind.HeaderTable());
                // A field with no column is allowed, and every other field's column must exist in
                // the header table. The caption is passed as the failure message, so a failure
                // names the field.
                QVERIFY2(f.Column().isEmpty() || header->field(f.Column()), f.caption);
            }
            ++n;
        }
        // Exactly five kinds: orders, receipts, issues, write-offs and the dispensary register.
        QCOMPARE(n, 5);
        // 27 is a register without a document kind; everyBatchUserCounts uses it only as a
        // register code for deletion.
        QCOMPARE(FindDocumentKind(27), nullptr);
        // The caption "диагноз" finds index 2, the diagnosis field. An unknown caption gives 0,
        // the same index as the first field, so 0 alone does not tell a miss from a match.
        QCOMPARE(FieldIndexByCaption(Kind(61), QStringLiteral("диагноз")), 2);
        QCOMPARE(FieldIndexByCaption(Kind(61), QStringLiteral("нет такого")), 0);
    }

    // Reads the lines of document 1 of each kind and checks the formatting: decimal commas,
    // computed sums, dates, and the key cells that close each row.
    void linesOfEachKind() {
        // A dispensary record for child 1 with diagnosis 1. It is the first row in this copy's
        // J_DISP, so ReadLines(…, 61, 1) below finds it as record 1.
        db().Execute(
            QStringLiteral("INSERT INTO J_DISP (idch, idi, DateBeg) VALUES (1, 1, "
                           "#09/01/2022#)"));
        db().Execute(
            QStringLiteral("INSERT INTO J_DISP_WAS (IDJD, WasS, WasA, Years) VALUES (1, "
                           "0, -1, #01/01/2024#)"));
        db().Execute(
            QStringLiteral("INSERT INTO J_DISP_WAS (IDJD, WasS, WasA, Years) VALUES (1, "
                           "-1, 0, #01/01/2023#)"));
        // Order 1's lines: Анальгин 3 at 12,5 gives the sum 3 × 12,5 = 37,5, printed with a comma.
        // The two closing cells, "1" and "1", are the row's keys.
        auto order = ReadLines(db(), Kind(23), 1);
        QCOMPARE(order.size(), 2);
        QCOMPARE(order[0], (QStringList{"", "Анальгин", "3", "12,5", "37,5", "1", "1"}));
        // Бинт: 2 × 1,25 = 2,5. Only the middle cells are compared, so the keys of the second line
        // are left unchecked.
        QCOMPARE(order[1].mid(1, 4), (QStringList{"Бинт", "2", "1,25", "2,5"}));
        auto receipt = ReadLines(db(), Kind(24), 1);
        QCOMPARE(receipt.size(), 2);
        // Receipt 1, batch 1: 10 × 12,5 = 125, the use-by date as dd.MM.yyyy and the maker as its
        // short name "ФС" taken from zavod.
        QCOMPARE(receipt[0].mid(1), (QStringList{"Анальгин", "10", "12,5", "01.06.2024", "125",
                                                 "A1", "ФС", "1", "1"}));
        // The second line is batch 4 of the same receipt; LineKey reads the last cell of the row,
        // here 4.
        QCOMPARE(LineKey(receipt[1]), 4);
        auto issue = ReadLines(db(), Kind(25), 1);
        QCOMPARE(issue.size(), 1);
        // Issue 1: 2 at the batch's cost 12,5 gives 25. The recipient was stored as "Группа\r\n1"
        // by the fixture and shows as "Группа 1", the line break turned into a space.
        QCOMPARE(issue[0].mid(1),
                 (QStringList{"Анальгин", "2", "12,5", "25", "Группа 1", "1", "1", "1"}));
        // ThirdLastKey and DocumentKeyOf read key cells from the row's end; in issue 1's row all
        // three closing keys are 1.
        QCOMPARE(*ThirdLastKey(issue[0]), 1);
        QCOMPARE(DocumentKeyOf(issue[0]), 1);
        auto writeOff = ReadLines(db(), Kind(26), 1);
        QCOMPARE(writeOff[0].mid(1),
                 (QStringList{"Анальгин", "1", "12,5", "12,5", "Бой", "1", "1"}));
        auto visits = ReadLines(db(), Kind(61), 1);
        QCOMPARE(visits.size(), 2);
        // The visits come by year: 2023 first, although it was inserted second. Years shows only
        // the year, and the flags show as " Да " or " Нет " with padding spaces; the closing cells
        // hold keys 1 and 2.
        QCOMPARE(visits[0].mid(1), (QStringList{"2023", " Да ", " Нет ", "1", "2"}));
        // The 2024 visit has WasS 0, so its first flag shows " Нет ".
        QCOMPARE(visits[1][2], QStringLiteral(" Нет "));
        // Key 0 names no document, so no lines are returned.
        QVERIFY(ReadLines(db(), Kind(23), 0).isEmpty());
    }

    // Rows for TotalText. A positive sum prints without kopecks ("37,5 руб."), 0.125 rounds half
    // to even to "0,12", and zero, negative, null and non-numeric sums all print "0 руб. 00 коп.".
    void totals_data() {
        QTest::addColumn<QVariant>("sum");
        QTest::addColumn<QString>("text");
        QTest::newRow("sum") << QVariant(37.5) << "Итого: 37,5 руб.";
        QTest::newRow("half to even") << QVariant(0.125) << "Итого: 0,12 руб.";
        QTest::newRow("zero") << QVariant(0) << "Итого: 0 руб. 00 коп.";
        QTest::newRow("negative") << QVariant(-3) << "Итого: 0 руб. 00 коп.";
        QTest::newRow("null") << QVariant() << "Итого: 0 руб. 00 коп.";
        QTest::newRow("no number") << QVariant(QStringLiteral("x")) << "Итого: 0 руб. 00 коп.";
    }
    // Data-driven: Qt Test runs this once per row of totals_data.
    void totals() {
        QFETCH(QVariant, sum);
        QFETCH(QString, text);
        QCOMPARE(TotalText(sum), text);
    }

    // The proposal is one more than the highest order number: the fixture's order 15 gives 16.
    void numberProposal() {
        QCOMPARE(ProposeDocumentNumber(db(), Kind(23)), QStringLiteral("16"));
        // A receipt numbered 16 does not stop an order; an order numbered 16 does.
        db().Execute(QStringLiteral("UPDATE receipt SET №docum=\"16\" WHERE id=2"));
        // The receipt numbered 16 is in another table, so the proposal for orders is still 16.
        QCOMPARE(ProposeDocumentNumber(db(), Kind(23)), QStringLiteral("16"));
        db().Execute(QStringLiteral("INSERT INTO orders (№docum) VALUES (\"16\")"));
        db().Execute(QStringLiteral("INSERT INTO orders (№docum) VALUES (\"15\")"));
        // With orders 15, 16 and a second 15, the proposal is 17; the duplicate 15 does not change
        // the result.
        QCOMPARE(ProposeDocumentNumber(db(), Kind(23)), QStringLiteral("17"));
        db().Execute(QStringLiteral("DELETE * FROM orders"));
        // With no orders left, numbering starts again from 1.
        QCOMPARE(ProposeDocumentNumber(db(), Kind(23)), QStringLiteral("1"));
    }

    // Each row is a header save that must be refused with exactly one message and no row written;
    // focus is checked in the slot.
    void headerRefusals_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("supplier");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("dated");
        // Supplier 0 matters only for order rows; the slot clears the supplier of kind 23 when it
        // is 0.
        QTest::newRow("no supplier") << 23 << "20" << 0
                                     << "Необходимо обязательно выбрать строку в списке "
                                        "\"Поставщик\"."
                                     << true;
        QTest::newRow("blank number")
            << 24 << "   " << 1 << "Необходимо обязательно заполнить поле \"Номер\"." << true;
        // " 15 " is trimmed before the uniqueness check, so it collides with order 15, and the
        // message quotes the trimmed "15".
        QTest::newRow("taken") << 23 << " 15 " << 1
                               << "Значение \"15\" поля \"Номер\" уже имеется в другом "
                                  "документе. Измените введенное значение."
                               << true;
        // Issue number "а1" typed in lower case collides with the "А1" that the slot inserts, so
        // the check ignores case; the message quotes the number as typed.
        QTest::newRow("taken, other case") << 25 << "а1" << 0
                                           << "Значение \"а1\" поля \"Номер\" уже имеется в "
                                              "другом документе. Измените введенное значение."
                                           << true;
        // Her list finds a document by its date.
        QTest::newRow("no date") << 26 << "20" << 1
                                 << "Необходимо обязательно заполнить поле \"Дата\"." << false;
    }
    // Data-driven over headerRefusals_data; every row also inserts the issue "А1".
    void headerRefusals() {
        QFETCH(int, code);
        QFETCH(QString, number);
        QFETCH(int, supplier);
        QFETCH(QString, message);
        QFETCH(bool, dated);
        // Gives the case-insensitive row an issue to collide with. The other rows save other kinds
        // or other numbers, so it does not affect them.
        db().Execute(QStringLiteral("INSERT INTO expence_docum (№docum) VALUES (\"А1\")"));
        HeaderState h = StockHeader(code, number, supplier);
        // StockHeader filled supplier 1 and its text, so both are cleared to leave the order
        // without a supplier.
        if (supplier == 0 && code == 23) {
            h.fields[2].value = QVariant();
            h.fields[2].text.clear();
        }
        // Clears the date, field 1, for the row that expects "Дата" to be required.
        if (!dated) h.fields[1].value = QVariant();
        // Collects the messages shown while it lives; the test then compares their count and text.
        kv::messages::ScriptedAnswerer answers;
        // The row count before the save, compared after it to prove that a refused save writes
        // nothing.
        const int before = Count(QStringLiteral("select * from ") + Kind(code).HeaderTable());
        const SaveOutcome out = SaveDocumentHeader(db(), Kind(code), h, {});
        QVERIFY(!out.saved);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text, message);
        QCOMPARE(Count(QStringLiteral("select * from ") + Kind(code).HeaderTable()), before);
        // Focus follows the field at fault: 2 for the missing supplier, 1 for the missing date,
        // otherwise 0, the number.
        QCOMPARE(out.focusField, code == 23 && supplier == 0 ? 2 : dated ? 0 : 1);
    }

    // Covers saving new and stored stock headers: trimming, defaults, the delivery mark, re-saving
    // the same row, and a number with a quote.
    void headerSaves() {
        kv::messages::ScriptedAnswerer answers;
        // A new receipt: number trimmed, the same number as an order is free, sum 0, no status.
        HeaderState h = StockHeader(24, QStringLiteral(" 15 "), 2);
        h.comment = QStringLiteral("  срочно ");
        SaveOutcome out = SaveDocumentHeader(db(), Kind(24), h, {});
        QVERIFY(out.saved);
        QCOMPARE(out.documentId, 3);
        QCOMPARE(Value("select * from receipt where id=3", "№docum").toString(), "15");
        QCOMPARE(Value("select * from receipt where id=3", "comment").toString(), "срочно");
        // A new receipt starts with sum 0.
        QCOMPARE(Value("select * from receipt where id=3", "sum").toDouble(), 0.0);
        QCOMPARE(Value("select * from receipt where id=3", "IDS").toInt(), 2);
        QCOMPARE(Value("select * from receipt where id=3", "rdate").toDate(), QDate(2024, 4, 10));
        // No row matches status -1, so the lookup gives an empty string: the new receipt is not
        // stored as executed.
        QCOMPARE(Value("select * from receipt where status=-1 and id=3", "id").toString(), "");
        // An order stores its delivery mark.
        HeaderState order = StockHeader(23, QStringLiteral("40"));
        // Field 3 of an order is the delivery mark; true is stored as the Access boolean -1 in
        // status1.
        order.fields[3].value = true;
        out = SaveDocumentHeader(db(), Kind(23), order, {});
        QCOMPARE(Value("select * from orders where id=?", "status1", {out.documentId}).toInt(), -1);
        // A second save edits the same row and does not call its own number taken.
        h.fields[1].value = QDate(2024, 4, 11);
        // SaveRequest{3} sets the document id, so the save edits receipt 3. Its own " 15 " is not
        // counted as taken, and no row is added.
        out = SaveDocumentHeader(db(), Kind(24), h, SaveRequest{3});
        QVERIFY(out.saved);
        QCOMPARE(Count("select * from receipt"), 3);
        QCOMPARE(Value("select * from receipt where id=3", "rdate").toDate(), QDate(2024, 4, 11));
        // A number with a double quote is checked as typed.
        h = StockHeader(24, QStringLiteral("7\""));
        QVERIFY(SaveDocumentHeader(db(), Kind(24), h, {}).saved);
        h = StockHeader(24, QStringLiteral("7\""));
        QVERIFY(!SaveDocumentHeader(db(), Kind(24), h, {}).saved);
        QCOMPARE(answers.messages().size(), 1);
    }

    // Shows how a taken number is lengthened by a digit for copies and for new write-offs. Orders
    // 15 and 151 exist before the first copy.
    void copiesAndNewWriteOffsLengthenTheirNumber() {
        kv::messages::ScriptedAnswerer answers;
        db().Execute(QStringLiteral("INSERT INTO orders (№docum) VALUES (\"151\")"));
        HeaderState h = StockHeader(23, QStringLiteral("15"));
        SaveRequest copy;
        copy.copyMode = true;
        copy.copySourceId = 1;
        // The source's sum is set to 40 before copying, to show that a copy with lines carries it
        // over.
        db().Execute(QStringLiteral("UPDATE orders SET sum=40 WHERE id=1"));
        SaveOutcome out = SaveDocumentHeader(db(), Kind(23), h, copy);
        QVERIFY(out.saved);
        // "15" is taken, "151" is taken, so "1511" is stored. The header's number field is updated
        // to match.
        QCOMPARE(out.number, QStringLiteral("1511"));
        QCOMPARE(h.fields[0].value.toString(), QStringLiteral("1511"));
        QCOMPARE(Value("select * from orders where id=?", "sum", {out.documentId}).toDouble(),
                 40.0);
        // Without its lines the copy leaves the sum unset.
        copy.copyWithoutLines = true;
        h = StockHeader(23, QStringLiteral("15"));
        out = SaveDocumentHeader(db(), Kind(23), h, copy);
        // "15", "151" and now "1511" are taken, so the next one tried, "15111", is used. Without
        // lines the sum stays Null.
        QCOMPARE(out.number, QStringLiteral("15111"));
        QVERIFY(Value("select * from orders where id=?", "sum", {out.documentId}).isNull());
        h = StockHeader(26, QStringLiteral("1"));
        out = SaveDocumentHeader(db(), Kind(26), h, {});
        // A new, non-copy write-off typed "1" collides with write-off 1 and is stored as "11"
        // without a message, whereas a new order's taken number is refused (headerRefusals).
        QCOMPARE(out.number, QStringLiteral("11"));
        QVERIFY(answers.messages().isEmpty());
    }

    // A row the database will not take (a column gone): reported, nothing stored, no key.
    void failedStoreIsNoSave() {
        // Renaming comment makes the insert of the header fail in the database.
        db().Execute(QStringLiteral("ALTER TABLE orders RENAME COLUMN comment TO remark"));
        HeaderState h = StockHeader(23, QStringLiteral("15"));
        kv::messages::ScriptedAnswerer answers;
        SaveRequest copy;
        copy.copyMode = true;
        copy.copySourceId = 1;
        const SaveOutcome out = SaveDocumentHeader(db(), Kind(23), h, copy);
        // Refused with one message that starts with the store-error text; documentId stays 0.
        QVERIFY(!out.saved);
        QCOMPARE(out.documentId, 0);
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY(answers.messages()[0].text.startsWith(
            "Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в "
            "документе. Ошибка: "));
        // Only the fixture's order remains, so the failed copy left no header row behind.
        QCOMPARE(Count("select * from orders"), 1);
    }

    // Numbers stay within their column of 20 characters: a taken number that one more digit
    // would not fit gives way to the next free number, a proposal starts again from 1, and a
    // number typed too long is refused by name; never a database error.
    void numbersWithinTheirColumn_data() {
        // Comma-separated order numbers inserted before the save; the fixture's order 15 is there
        // too.
        QTest::addColumn<QString>("numbers");  // orders added before, in order, "," between
        QTest::addColumn<QString>("typed");    // "" : the proposal is asked for
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("result");  // the number proposed or stored, or the refusal
        // A 20-character number, the full width of the column.
        const QString n20 = "12345678901234567890";
        // Appending a digit to n20 would make 21 characters, so the copy takes the next free
        // number, 12345678901234567891.
        QTest::newRow("copy of a full-length number")
            << n20 << n20 << true << "12345678901234567891";
        // "1234567890123456789" + "1" gives a 20-character number that is already taken, and one
        // more digit would not fit, so the copy gets the next free number, ...892.
        QTest::newRow("copy whose lengthened number is taken")
            << "1234567890123456789,12345678901234567891"
            << "1234567890123456789" << true << "12345678901234567892";
        // No larger 20-digit number exists, so the copy starts again from 1, which is free.
        QTest::newRow("copy of the last number of all") << "99999999999999999999"
                                                        << "99999999999999999999" << true << "1";
        // A typed number of 21 characters is refused with the message naming the field, with focus
        // on the number.
        QTest::newRow("typed too long")
            << "" << n20 + "1" << false
            << "Значение поля \"Номер\" не может быть длиннее 20 знаков. Измените введенное "
               "значение.";
        // With 1 and 99999999999999999999 taken, the proposal starts from 1 and gives 2, the first
        // free number.
        QTest::newRow("proposal after the last number of all") << "1,99999999999999999999"
                                                               << "" << false << "2";
        // With orders 15 and "15а", the proposal is "15а1".
        QTest::newRow("proposal after a letter") << "15а"
                                                 << "" << false << "15а1";
    }
    // Data-driven over numbersWithinTheirColumn_data; a save that goes through must leave no
    // message.
    void numbersWithinTheirColumn() {
        QFETCH(QString, numbers);
        QFETCH(QString, typed);
        QFETCH(bool, copy);
        QFETCH(QString, result);
        // Only №docum is set for these orders; SkipEmptyParts lets an empty list insert nothing.
        for (const QString& number : numbers.split(u',', Qt::SkipEmptyParts))
            db().Execute(QStringLiteral("INSERT INTO orders (№docum) VALUES (?)"), {number});
        // An empty typed number asks only for the proposal and ends the row there.
        if (typed.isEmpty()) {
            QCOMPARE(ProposeDocumentNumber(db(), Kind(23)), result);
            return;
        }
        kv::messages::ScriptedAnswerer answers;
        HeaderState h = StockHeader(23, typed);
        SaveRequest request;
        request.copyMode = copy;
        // The copies take order 1 as their source; other rows save a new order.
        request.copySourceId = copy ? 1 : 0;
        const SaveOutcome out = SaveDocumentHeader(db(), Kind(23), h, request);
        // Saved: the stored number, the returned number and result all agree. Refused: one message
        // equal to result, with focus on field 0.
        if (out.saved) {
            QVERIFY(answers.messages().isEmpty());
            QCOMPARE(
                Value("select * from orders where id=?", "№docum", {out.documentId}).toString(),
                result);
            QCOMPARE(out.number, result);
        } else {
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(answers.messages()[0].text, result);
            QCOMPARE(out.focusField, 0);
        }
    }

    // Rows for saving a dispensary record of child 1 (Иванов Петя) with diagnosis 1, against other
    // records of that child. A focus of -1 means no field is named.
    void dispensaryRules_data() {
        // A record with an empty DateEnd is open, still on the register.
        QTest::addColumn<QString>("existing");  // other records: idch,idi,DateBeg,DateEnd;...
        // Key 1 is the first existing record, the only one in most rows, so the save edits it.
        QTest::addColumn<int>("key");           // the record saved (0: new)
        QTest::addColumn<QDate>("begins");
        QTest::addColumn<QDate>("ends");       // null: "Снять с учета" not ticked
        QTest::addColumn<QString>("visits");   // years of the record's control visits
        QTest::addColumn<int>("answer");       // to the question on a future date: 1 Yes, 0 No
        QTest::addColumn<QString>("refusal");  // the message's start; "" saved
        QTest::addColumn<int>("focus");
        const QDate d20(2020, 9, 1), d21(2021, 9, 1), d22(2022, 9, 1);
        // Existing 01.09.2019–01.01.2021 overlaps the new open record from 01.09.2020, so the save
        // is refused.
        QTest::newRow("closed record ends after")
            << "1,1,2019-09-01,2021-01-01" << 0 << d20 << QDate() << "" << 1
            << "В диспансерном журнале уже есть запись о \"Иванов Петя\" с диагонозом \"Туб. "
               "инфицирование\""
            << -1;
        // Existing ends on 01.01.2020, before the new start 01.09.2020, so the periods do not
        // meet.
        QTest::newRow("closed record ends before")
            << "1,1,2019-09-01,2020-01-01" << 0 << d20 << QDate() << "" << 1 << "" << -1;
        // An open record from 2019 with a later start is refused by a different message, with
        // focus 2, the diagnosis.
        QTest::newRow("open record, later start")
            << "1,1,2019-09-01," << 0 << d20 << QDate() << "" << 1
            << "Ребенок \"Иванов Петя\" еще не снят с учета с диагнозом \"Туб. инфицирование\"."
            << 2;
        QTest::newRow("open record, same start") << "1,1,2020-09-01," << 0 << d20 << QDate() << ""
                                                 << 1 << "В диспансерном журнале уже есть" << -1;
        // Episodes collide only where their periods meet; an open one runs on for ever.
        QTest::newRow("older closed episode before an open one")
            << "1,1,2022-09-01," << 0 << d20 << d21 << "" << 1 << "" << -1;
        QTest::newRow("older closed episode before a closed one")
            << "1,1,2022-09-01,2023-01-01" << 0 << d20 << d21 << "" << 1 << "" << -1;
        // The new episode ends on 01.09.2022, the same day the existing one begins, and is still
        // saved: a shared boundary day is not a collision.
        QTest::newRow("older episode ending as the later begins")
            << "1,1,2022-09-01," << 0 << d21 << d22 << "" << 1 << "" << -1;
        // Ending on 01.10.2022, one month into the existing episode, collides.
        QTest::newRow("older episode reaching into a later one")
            << "1,1,2022-09-01," << 0 << d21 << QDate(2022, 10, 1) << "" << 1
            << "В диспансерном журнале уже есть запись" << -1;
        // A new open episode from 2020 runs on past 2022, so it meets the closed episode
        // 2022–2023.
        QTest::newRow("open episode before a later closed one")
            << "1,1,2022-09-01,2023-01-01" << 0 << d20 << QDate() << "" << 1
            << "В диспансерном журнале уже есть запись" << -1;
        QTest::newRow("other diagnosis")
            << "1,2,2019-09-01," << 0 << d20 << QDate() << "" << 1 << "" << -1;
        // Editing record 1 compares it against the other records only, so its own period is no
        // collision.
        QTest::newRow("own record")
            << "1,1,2020-09-01," << 1 << d20 << QDate() << "" << 1 << "" << -1;
        // A removal on the registration day itself is refused.
        QTest::newRow("removal equal to registration")
            << "" << 0 << d20 << d20 << "" << 1 << "Некорректно заполнено поле" << -1;
        // Visits in 2021 and 2022 with removal on 01.05.2021: the 2022 visit is after removal, so
        // the save is refused with focus 5, the removal date.
        QTest::newRow("visit after removal")
            << "1,1,2020-09-01," << 1 << d20 << QDate(2021, 5, 1) << "2021,2022" << 1
            << "В диспансерном журнале есть записи о контрольных явках." << 5;
        // The 2021 visit is stored as 01.01.2021, before removal on 01.05.2021, so it passes.
        QTest::newRow("visits up to removal")
            << "1,1,2020-09-01," << 1 << d20 << QDate(2021, 5, 1) << "2021" << 1 << "" << -1;
        // Registration on 01.09.2021 after a 2020 visit is refused with focus 3, the registration
        // date.
        QTest::newRow("visit before registration")
            << "1,1,2020-09-01," << 1 << d21 << QDate() << "2020" << 1
            << "Значение поля \"Дата постановки на учет\" некорректно." << 3;
        // A 2020 visit (01.01.2020) with registration on 01.09.2020 is accepted, so a visit is
        // checked only by its year against the registration.
        QTest::newRow("registration in visit year")
            << "1,1,2020-09-01," << 1 << d20 << QDate() << "2020" << 1 << "" << -1;
        // Dates after today raise a question; the answer decides the save.
        const QDate tomorrow = QDate::currentDate().addDays(1);
        QTest::newRow("future registration, yes")
            << "" << 0 << tomorrow << QDate() << "" << 1 << "" << -1;
        // Answering No refuses the save; "-" tells the slot not to look for a refusal message.
        // Focus goes to the future date's field, 3 or 5.
        QTest::newRow("future registration, no")
            << "" << 0 << tomorrow << QDate() << "" << 0 << "-" << 3;
        QTest::newRow("future removal, no") << "" << 0 << d22 << tomorrow << "" << 0 << "-" << 5;
    }
    // Data-driven over dispensaryRules_data: inserts the other records and visits, fills a new or
    // stored header, and saves it.
    void dispensaryRules() {
        QFETCH(QString, existing);
        QFETCH(int, key);
        QFETCH(QDate, begins);
        QFETCH(QDate, ends);
        QFETCH(QString, visits);
        QFETCH(int, answer);
        QFETCH(QString, refusal);
        QFETCH(int, focus);
        // Records are separated by ';' and their values by ','. The trailing comma of an open
        // record leaves an empty fourth part, because split keeps empty parts by default.
        for (const QString& record : existing.split(u';', Qt::SkipEmptyParts)) {
            const QStringList v = record.split(u',');
            db().Execute(
                QStringLiteral("INSERT INTO J_DISP (idch, idi, DateBeg, DateEnd) VALUES "
                               "(?, ?, ?, ?)"),
                {v[0].toInt(), v[1].toInt(), QDate::fromString(v[2], Qt::ISODate),
                 v[3].isEmpty() ? QVariant() : QVariant(QDate::fromString(v[3], Qt::ISODate))});
        }
        // Visits go to record 1 only, each stored as 01.01 of its year.
        for (const QString& year : visits.split(u',', Qt::SkipEmptyParts))
            db().Execute(QStringLiteral("INSERT INTO J_DISP_WAS (IDJD, Years) VALUES (1, ?)"),
                         {QDate(year.toInt(), 1, 1)});
        // A new dispensary header is read first so that every field exists before being set by
        // index.
        HeaderState h = ReadHeader(db(), Kind(61), 0, QDate::currentDate());
        // Fields by index: 0 group, 1 child, 2 diagnosis, 3 registration date, 4 the "Снять с
        // учета" tick, 5 removal date, 6 note.
        h.fields[0] = {1, QStringLiteral("Солнышко")};
        h.fields[1] = {1, QStringLiteral("Иванов Петя")};
        h.fields[2] = {1, QStringLiteral("Туб. инфицирование")};
        h.fields[3].value = begins;
        h.fields[4].value = ends.isValid();
        // When the tick is off, field 5 holds today and is disabled, which matches what ReadHeader
        // gives for an open record.
        h.fields[5] = {ends.isValid() ? ends : QDate::currentDate(), {}, ends.isValid()};
        // The note is stored trimmed, as the check below reads "заключение".
        h.fields[6].value = QStringLiteral(" заключение ");
        kv::messages::ScriptedAnswerer answers;
        // Only No is scripted; rows with answer 1 expect a future date to be accepted.
        if (answer == 0) answers.answer(Answer::No);
        const int before = Count("select * from J_DISP");
        // SaveRequest{key} sets the document id; 0 saves a new record.
        const SaveOutcome out = SaveDocumentHeader(db(), Kind(61), h, SaveRequest{key});
        QCOMPARE(out.saved, refusal.isEmpty());
        QCOMPARE(out.focusField, focus);
        if (refusal.isEmpty()) {
            // A new record adds one row and an edit adds none.
            QCOMPARE(Count("select * from J_DISP"), before + (key == 0 ? 1 : 0));
            const qint32 id = out.documentId;
            QCOMPARE(Value("select * from J_DISP where IDJD=?", "NOTE", {id}).toString(),
                     "заключение");
            // An open record stores a Null DateEnd, which AsDate turns into an invalid QDate,
            // equal to the row's null ends.
            QCOMPARE(AsDate(Value("select * from J_DISP where IDJD=?", "DateEnd", {id})), ends);
        } else if (refusal != "-") {
            QVERIFY(!answers.messages().isEmpty());
            QVERIFY2(answers.messages().last().text.startsWith(refusal),
                     qPrintable(answers.messages().last().text));
            // Refusals are shown with the Stop icon.
            QCOMPARE(answers.messages().last().icon, kv::messages::Icon::Stop);
        }
    }

    // A dispensary record of a child who left: a registration or removal after his leaving day
    // is refused naming it; one before his arrival is history he brings; a stored row keeping
    // its days saves as it is.
    void dispensaryWithinTheStay() {
        // Child 1 arrived on 01.09.2022 and left on 31.05.2024.
        db().Execute(
            QStringLiteral("UPDATE child SET status=-1, date_direction=#05/31/2024#, "
                           "date_arrival=#09/01/2022# WHERE IDCH=1"));
        // Record 9 already begins on 05.06.2024, after the leaving day; it is used below to show
        // that a stored row keeps its days.
        db().Execute(
            QStringLiteral("INSERT INTO J_DISP (IDJD, idch, idi, DateBeg) VALUES (9, 1, "
                           "2, #06/05/2024#)"));
        kv::messages::ScriptedAnswerer answers;
        // Saves record key for child 1 with the given diagnosis and dates, judged as of
        // 01.12.2024, so that no date in 2024 is in the future.
        const auto save = [&](qint32 key, qint32 illness, const QDate& begins, const QDate& ends) {
            HeaderState h = ReadHeader(db(), Kind(61), key, QDate(2024, 12, 1));
            h.fields[0] = {1, QStringLiteral("Солнышко")};
            h.fields[1] = {1, QStringLiteral("Иванов Петя")};
            h.fields[2] = {illness, QStringLiteral("Диагноз")};
            h.fields[3].value = begins;
            h.fields[4].value = ends.isValid();
            h.fields[5] = {ends.isValid() ? ends : QDate(2024, 12, 1), {}, ends.isValid()};
            SaveRequest request{key};
            request.today = QDate(2024, 12, 1);
            return SaveDocumentHeader(db(), Kind(61), h, request);
        };
        const QString after = QStringLiteral(
            "Значение поля \"%1\" не может быть позже даты выпуска ребенка \"Иванов Петя\" "
            "(31.05.2024).");
        // Registration on 01.06.2024, after leaving, is refused with focus 3.
        SaveOutcome out = save(0, 1, QDate(2024, 6, 1), {});
        QVERIFY(!out.saved);
        QCOMPARE(out.focusField, 3);
        QCOMPARE(answers.messages().last().text, after.arg("Дата постановки на учет"));
        // Removal on 03.06.2024, after leaving, is refused with focus 5.
        out = save(0, 1, QDate(2024, 3, 1), QDate(2024, 6, 3));
        QVERIFY(!out.saved);
        QCOMPARE(out.focusField, 5);
        QCOMPARE(answers.messages().last().text, after.arg("Дата снятия с учета"));
        // Registration in 2021, before arrival, is accepted as history, and removal on the leaving
        // day itself passes.
        QVERIFY(save(0, 1, QDate(2021, 3, 1), QDate(2024, 5, 31)).saved);
        // Record 9 is saved with its stored start unchanged, so the leaving-day rule does not stop
        // it.
        QVERIFY(save(9, 2, QDate(2024, 6, 5), {}).saved);
        // Only the two refusals above produced messages.
        QCOMPARE(answers.messages().size(), 2);
    }

    // Reads stored dispensary headers back into fields, and checks a key that does not exist.
    void readHeaderOfDispensaryRecord() {
        db().Execute(
            QStringLiteral("INSERT INTO J_DISP (idch, idi, DateBeg, DateEnd, NOTE) VALUES "
                           "(3, 2, #09/01/2022#, #05/01/2023#, \"н\")"));
        db().Execute(
            QStringLiteral("INSERT INTO J_DISP (idch, idi, DateBeg) VALUES (1, 2, "
                           "#09/01/2022#)"));
        const QDate today(2024, 4, 10);
        bool found = false;
        // Record 1 is child 3 (Сидоров) with a stored removal date; found reports that the row
        // exists.
        HeaderState h = ReadHeader(db(), Kind(61), 1, today, &found);
        QVERIFY(found);
        // The group is not stored in J_DISP; it comes from the child's own group, 2 for Сидоров.
        QCOMPARE(h.fields[0].value.toInt(), 2);  // the child's group
        QCOMPARE(h.fields[1].value.toInt(), 3);
        // A stored DateEnd ticks field 4 and enables field 5 with that date.
        QCOMPARE(h.fields[4].value.toBool(), true);
        QCOMPARE(h.fields[5].value.toDate(), QDate(2023, 5, 1));
        QVERIFY(h.fields[5].enabled);
        h = ReadHeader(db(), Kind(61), 2, today);
        // The open record 2 leaves the tick off and field 5 disabled with today in it.
        QCOMPARE(h.fields[4].value.toBool(), false);
        QCOMPARE(h.fields[5].value.toDate(), today);
        QVERIFY(!h.fields[5].enabled);
        // There is no receipt 9, so found is false and the supplier stays an invalid QVariant.
        h = ReadHeader(db(), Kind(24), 9, today, &found);
        QVERIFY(!found);
        QVERIFY(!h.fields[2].value.isValid());
    }

    // A header saved as it was read keeps its stored empty note as it is stored, '' or Null; a
    // stock document's comment too. A note she writes is stored.
    void savedHeaderKeepsItsEmptyValues() {
        // Record 7 stores an empty-string note, and receipt 1 gets an empty-string comment, to see
        // whether a save turns them into Null.
        db().Execute(
            QStringLiteral("INSERT INTO J_DISP (IDJD, idch, idi, DateBeg, NOTE) VALUES "
                           "(7, 3, 2, #09/01/2022#, '')"));
        db().Execute(QStringLiteral("UPDATE receipt SET comment = '' WHERE id = 1"));
        // Prints a Null as "Null" and a value in quotes, so '' and Null can be told apart.
        const auto note = [&](const QString& sql) {
            // Value(0) is the first column of the selected row; an invalid QVariant stands for
            // Null.
            const QVariant v = db().OpenRecordset(sql).Value(0);
            return v.isValid() ? QStringLiteral("'") + v.toString() + u'\''
                               : QStringLiteral("Null");
        };
        kv::messages::ScriptedAnswerer answers;
        SaveRequest request;
        request.documentId = 7;
        // Reads record 7 and saves it unchanged.
        HeaderState h = ReadHeader(db(), Kind(61), 7, QDate(2024, 4, 10));
        // The lists show their entries' texts, as the window does.
        for (HeaderField& f : h.fields)
            if (f.value.isValid() && f.text.isEmpty()) f.text = QStringLiteral("x");
        // The first message, if any, becomes the failure text.
        const SaveOutcome kept = SaveDocumentHeader(db(), Kind(61), h, request);
        QVERIFY2(kept.saved, qPrintable(answers.messages().value(0).text));
        // The empty note is still '' after the save, not Null.
        QCOMPARE(note(QStringLiteral("select NOTE from J_DISP where IDJD=7")),
                 QStringLiteral("''"));
        request.documentId = 1;
        // Receipt 1 is read and saved unchanged; its empty comment survives too.
        h = ReadHeader(db(), Kind(24), 1, QDate(2024, 4, 10));
        for (HeaderField& f : h.fields)
            if (f.value.isValid() && f.text.isEmpty()) f.text = QStringLiteral("x");
        QVERIFY(SaveDocumentHeader(db(), Kind(24), h, request).saved);
        QCOMPARE(note(QStringLiteral("select comment from receipt where id=1")),
                 QStringLiteral("''"));
        // A comment that is written is stored.
        h.comment = QStringLiteral("срочно");
        QVERIFY(SaveDocumentHeader(db(), Kind(24), h, request).saved);
        QCOMPARE(note(QStringLiteral("select comment from receipt where id=1")),
                 QStringLiteral("'срочно'"));
        QVERIFY(answers.messages().isEmpty());
    }

    // Checks run before approval: issue dates against batch dates, required series and maker, and
    // duplicate batches in executed receipts on the same date.
    void approvalChecks() {
        // An issue against the receipt date of its batch (05.03.2024) and an opening batch's own
        // date (02.02.2024); days below 13 so month and day cannot be confused.
        QVERIFY(!CheckLinesForApproval(db(), Kind(25), 1, QDate(2024, 3, 5)));
        auto problem = CheckLinesForApproval(db(), Kind(25), 1, QDate(2024, 3, 4));
        QVERIFY(problem);
        QCOMPARE(problem->text,
                 QStringLiteral("Дата документа расхода меньше, чем дата прихода средства "
                                "\"Анальгин\"!"));
        // Moves the issue line to the opening batch 3, which counts from its own rddate,
        // 02.02.2024.
        db().Execute(QStringLiteral("UPDATE expense SET id_storage=3 WHERE id=1"));
        QVERIFY(!CheckLinesForApproval(db(), Kind(25), 1, QDate(2024, 2, 2)));
        QVERIFY(CheckLinesForApproval(db(), Kind(25), 1, QDate(2024, 2, 1)));
        // A receipt batch of a medicine that demands a series and a maker.
        db().Execute(
            QStringLiteral("INSERT INTO storage (IDM, quantity, id_receipt, seria, IDZ) "
                           "VALUES (3, 1, 2, Null, 1)"));
        // The new Вакцина batch in draft receipt 2 has no series, and seriazav -1 demands one, so
        // it is refused.
        problem = CheckLinesForApproval(db(), Kind(24), 2, QDate(2024, 4, 1));
        QVERIFY(problem);
        QCOMPARE(problem->text, QStringLiteral("Необходимо обязательно указать \"Серию\" и "
                                               "\"Завод-изготовитель\" у средства Вакцина."));
        // The problem's line is the batch key: the new batch is storage row 5, after the fixture's
        // four.
        QCOMPARE(problem->line, 5);
        // Once the medicine no longer demands a series and maker, the same batch passes.
        db().Execute(QStringLiteral("UPDATE meds SET seriazav=0 WHERE IDM=3"));
        QVERIFY(!CheckLinesForApproval(db(), Kind(24), 2, QDate(2024, 4, 1)));
        // A batch repeating one of another executed receipt of the same date.
        db().Execute(QStringLiteral("UPDATE storage SET IDM=1, seria=\"A1\" WHERE id=5"));
        db().Execute(QStringLiteral("UPDATE receipt SET rdate=#03/05/2024# WHERE id=2"));
        problem = CheckLinesForApproval(db(), Kind(24), 2, QDate(2024, 3, 5));
        QVERIFY(problem);
        QCOMPARE(problem->text,
                 QStringLiteral("Запись о медикаменте/дезинфицирующем средстве \"Анальгин\" серии "
                                "\"A1\" завода \"Фармстандарт\" на дату 05.03.2024 уже имеется в "
                                "документе прихода  №1."));
        // Checked against 03.05.2024, a date other than receipt 1's, it passes. The date given to
        // the check, not the stored rdate, is what gets compared.
        QVERIFY(!CheckLinesForApproval(db(), Kind(24), 2, QDate(2024, 5, 3)));
        db().Execute(QStringLiteral("UPDATE receipt SET status=0 WHERE id=1"));
        // With receipt 1 made a draft, its batch no longer counts as a duplicate.
        QVERIFY(!CheckLinesForApproval(db(), Kind(24), 2, QDate(2024, 3, 5)));
    }

    // An executed receipt may not move past the first record that draws on its batches
    // (batch 1 of receipt 1: the issue of 02.04.2024 and the write-off of 05.04.2024).
    void receiptNotAfterItsUse() {
        // Receipt 1 dated 02.04.2024, the day of issue 1, passes.
        QVERIFY(!CheckLinesForApproval(db(), Kind(24), 1, QDate(2024, 4, 2)));
        // On 06.04.2024 it is later than issue 1 (02.04) and write-off 1 (05.04). The message
        // names the earliest of them and bounds the date at 02.04.2024.
        const auto problem = CheckLinesForApproval(db(), Kind(24), 1, QDate(2024, 4, 6));
        QVERIFY(problem);
        QCOMPARE(problem->text,
                 QStringLiteral("Партия \"Анальгин\" (серия \"A1\", реализовать до 01.06.2024) "
                                "этого прихода уже использована раньше его даты: документ расхода "
                                "№ 1 от 02.04.2024. Измените дату прихода: не позже 02.04.2024."));
        QCOMPARE(problem->line, 1);
        // Drafts draw on nothing.
        db().Execute(QStringLiteral("UPDATE expence_docum SET status=0 WHERE id=1"));
        db().Execute(QStringLiteral("UPDATE spisanie SET status=0 WHERE id=1"));
        QVERIFY(!CheckLinesForApproval(db(), Kind(24), 1, QDate(2024, 4, 6)));
    }

    // One date rule for every kind that draws on batches, as the header save holds a stored
    // document to it. Issue 1 and write-off 1 draw on batch 1 of receipt 1 (05.03.2024); the
    // issue of 02.04.2024 is the first use of receipt 1.
    void dateRule_data() {
        // Each row checks DateRefusal for one stored document at one date, then the header save.
        QTest::addColumn<int>("code");
        QTest::addColumn<qint32>("key");
        // SQL run before the check to set up the case; empty when not needed.
        QTest::addColumn<QString>("before");  // SQL run first
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("refusal");  // "" when the date passes
        // Whether the refusal is about the document's own date; it decides where focus goes in the
        // save.
        QTest::addColumn<bool>("aboutDate");
        const QString issue = QStringLiteral(
            "Дата документа расхода меньше, чем дата прихода средства \"Анальгин\"!");
        // Issue 1 on 05.03.2024, the receipt day of batch 1, passes; on 04.03.2024 it is refused.
        QTest::addRow("issue on its batch's day")
            << 25 << 1 << "" << QDate(2024, 3, 5) << "" << false;
        QTest::addRow("issue before its batch")
            << 25 << 1 << "" << QDate(2024, 3, 4) << issue << true;
        QTest::addRow("write-off on its batch's day")
            << 26 << 1 << "" << QDate(2024, 3, 5) << "" << false;
        QTest::addRow("write-off before its batch")
            << 26 << 1 << "" << QDate(2024, 3, 4)
            << "Дата документа списания меньше, чем дата прихода средства \"Анальгин\"!" << true;
        // Write-off line moved to the opening batch 3, dated 02.02.2024; 01.02.2024 is one day
        // early.
        QTest::addRow("write-off before an opening batch")
            << 26 << 1 << "UPDATE spisanie_point SET id_storage=3" << QDate(2024, 2, 1)
            << "Дата документа списания меньше, чем дата прихода средства \"Анальгин\"!" << true;
        // Receipt 1 may move up to 02.04.2024, the date of issue 1, its first use; 03.04.2024 is
        // refused.
        QTest::addRow("receipt up to its first use")
            << 24 << 1 << "" << QDate(2024, 4, 2) << "" << false;
        QTest::addRow("receipt moved past its first use")
            << 24 << 1 << "" << QDate(2024, 4, 3)
            << "Партия \"Анальгин\" (серия \"A1\", реализовать до 01.06.2024) этого прихода уже "
               "использована раньше его даты: документ расхода № 1 от 02.04.2024. Измените дату "
               "прихода: не позже 02.04.2024."
            << true;
        // The issue was stored before the receipt as it stands: the issue's date is at fault,
        // and the receipt's own date is what the message keeps.
        QTest::addRow("receipt after a use dated before it")
            << 24 << 1 << "UPDATE expence_docum SET ddate=#03/01/2024# WHERE id=1"
            << QDate(2024, 3, 5)
            << "Партия \"Анальгин\" (серия \"A1\", реализовать до 01.06.2024) этого прихода от "
               "05.03.2024 использована в записи, датированной раньше прихода: документ расхода "
               "№ 1 от 01.03.2024. Исправьте дату этой записи: не раньше 05.03.2024."
            << false;
        // A batch of the receipt stored as an opening one counts from its own delivery date,
        // as the balances and the records drawing on it count it: the receipt's date does not
        // bound its use.
        QTest::addRow("receipt past the use of its batch stored as opening")
            << 24 << 1 << "UPDATE storage SET status=-1, rddate=#03/01/2024# WHERE id=1"
            << QDate(2024, 4, 3) << "" << false;
        // With issue 1 on 01.03.2024, the receipt may be dated 01.03.2024 itself.
        QTest::addRow("receipt moved back before that use")
            << 24 << 1 << "UPDATE expence_docum SET ddate=#03/01/2024# WHERE id=1"
            << QDate(2024, 3, 1) << "" << false;
        // Orders draw on no batch, so even 01.01.2000 passes.
        QTest::addRow("orders have no rule") << 23 << 1 << "" << QDate(2000, 1, 1) << "" << false;
    }
    // Data-driven over dateRule_data: the same date is first checked directly, then through the
    // header save of the stored document.
    void dateRule() {
        QFETCH(int, code);
        QFETCH(qint32, key);
        QFETCH(QString, before);
        QFETCH(QDate, date);
        QFETCH(QString, refusal);
        QFETCH(bool, aboutDate);
        if (!before.isEmpty()) db().Execute(before);
        const auto problem = DateRefusal(db(), Kind(code), key, date);
        QCOMPARE(problem ? problem->text : QString(), refusal);
        // aboutDate is checked only when there is a problem.
        if (problem) QCOMPARE(problem->aboutDate, aboutDate);
        // The header save of the stored document is held to the same rule, and writes nothing
        // when refused.
        const int dateField = DateFieldOf(Kind(code));
        HeaderState h = ReadHeader(db(), Kind(code), key, QDate(2024, 4, 10));
        // The fields are indexed by size_t, so the int index is cast.
        h.fields[size_t(dateField)].value = date;
        // Stock headers with a supplier need its text for the save to accept the list.
        if (code == 23 || code == 24) h.fields[2].text = QStringLiteral("Аптека");
        const QString table = Kind(code).HeaderTable();
        const QString column = QString::fromUtf8(Kind(code).dateColumn);
        // The stored date before the save, so a refused save can be shown to have left it in
        // place.
        const QVariant stored =
            Value(QStringLiteral("select * from ") + table + QStringLiteral(" where id=?"), column,
                  {key});
        kv::messages::ScriptedAnswerer answers;
        SaveRequest request;
        request.documentId = key;
        const SaveOutcome out = SaveDocumentHeader(db(), Kind(code), h, request);
        QCOMPARE(out.saved, refusal.isEmpty());
        // A save that passes stores the new date; a refused one leaves the old date.
        QCOMPARE(Value(QStringLiteral("select * from ") + table + QStringLiteral(" where id=?"),
                       column, {key})
                     .toDate(),
                 refusal.isEmpty() ? date : stored.toDate());
        if (!refusal.isEmpty()) {
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(answers.messages()[0].text, refusal);
            // Focus goes to the date field only when the refusal is about the date; otherwise -1.
            QCOMPARE(out.focusField, aboutDate ? dateField : -1);
        }
    }

    // A copy is held to its date once its lines are copied: refused, nothing of it is stored.
    void copyHeldToItsDate() {
        // Write-off 1 dated 01.03.2024 is before its batch's receipt of 05.03.2024, so a copy with
        // its lines breaks the date rule.
        db().Execute(QStringLiteral("UPDATE spisanie SET wdate=#03/01/2024# WHERE id=1"));
        kv::messages::ScriptedAnswerer answers;
        HeaderState h = ReadHeader(db(), Kind(26), 1, QDate(2024, 4, 10));
        // Number "7" is free, so only the date can refuse the copy.
        h.fields[0].value = QStringLiteral("7");
        SaveRequest copy;
        copy.copyMode = true;
        copy.copySourceId = 1;
        const SaveOutcome out = SaveCopy(db(), Kind(26), h, copy, true);
        QVERIFY(!out.saved);
        // Focus 1 is the date field of a write-off.
        QCOMPARE(out.focusField, 1);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Дата документа списания меньше, чем дата прихода средства "
                                "\"Анальгин\"!"));
        // Neither a header nor a line of the copy remains after the refusal.
        QCOMPARE(Count("select * from spisanie"), 1);
        QCOMPARE(Count("select * from spisanie_point"), 1);
        // Dated on the batch's day it is stored with its line.
        h.fields[1].value = QDate(2024, 3, 5);
        QVERIFY(SaveCopy(db(), Kind(26), h, copy, true).saved);
        QCOMPARE(Count("select * from spisanie_point"), 2);
    }

    // A copy taken back goes with its lines; other documents keep theirs.
    void copyTakenBack() {
        kv::messages::ScriptedAnswerer answers;
        // A copy of receipt 1 with number 30; its two lines become new batches.
        HeaderState h = ReadHeader(db(), Kind(24), 1, QDate(2024, 4, 10));
        h.fields[0].value = QStringLiteral("30");
        h.fields[2].text = QStringLiteral("Аптека");
        SaveRequest copy;
        copy.copyMode = true;
        copy.copySourceId = 1;
        const SaveOutcome out = SaveCopy(db(), Kind(24), h, copy, true);
        QVERIFY(out.saved);
        // Four fixture batches plus the copy's two.
        QCOMPARE(Count("select * from storage"), 6);
        // Removes the copy and its batches; receipt 1 keeps its batches 1 and 4.
        TakeBackDocument(db(), Kind(24), out.documentId);
        QCOMPARE(Count("select * from receipt"), 2);
        QCOMPARE(Count("select * from storage"), 4);
        QCOMPARE(Count("select * from storage where id_receipt=1"), 2);
    }

    // Checks the question text per kind, the stored status values and HasLines.
    void approvalWrites() {
        QCOMPARE(ApprovalQuestion(Kind(23)),
                 QStringLiteral("Утвердить заказы? \"Да\" - утвердить, \"Нет\" - сохранить как "
                                "черновик."));
        QCOMPARE(ApprovalQuestion(Kind(26)),
                 QStringLiteral("Выполнить списание? \"Да\" - выполнить, \"Нет\" - сохранить как "
                                "черновик."));
        // Approval is stored as -1 and a draft as 0.
        WriteStatus(db(), Kind(24), 2, true);
        QCOMPARE(Value("select status from receipt where id=2", "status").toInt(), -1);
        WriteStatus(db(), Kind(24), 2, false);
        QCOMPARE(Value("select status from receipt where id=2", "status").toInt(), 0);
        QVERIFY(HasLines(db(), Kind(23), 1));
        // There is no order 2, so it has no lines.
        QVERIFY(!HasLines(db(), Kind(23), 2));
    }

    // Executing an issue or write-off against what the executed documents leave of each batch.
    // Batch 1 holds 7 (10 received, executed issue 2, executed write-off 1; the draft issue 2 of
    // 5 does not count); batch 2 belongs to a draft receipt; the opening batch 3 holds 4.
    void stockApprovals_data() {
        // Statements separated by ';', run before the check.
        QTest::addColumn<QString>("setup");  // statements before the check, ";" between them
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("key");
        // Only the end of the refusal is given; the slot also checks the fixed start and the
        // advice that follows.
        QTest::addColumn<QString>("refusal");  // "" when it may be executed
        const QString a1 = "\"Анальгин\" (серия \"A1\", реализовать до 01.06.2024)";
        // Draft issue 2 asks 5 from batch 1, which holds 7.
        QTest::newRow("draft fits") << "" << 25 << 2 << "";
        // 8 is more than the 7 left: "остаток 7, требуется 8".
        QTest::newRow("draft takes too much")
            << "UPDATE expense SET quantity=8 WHERE id=2" << 25 << 2
            << "Документ нельзя выполнить. На складе не хватает средства " + a1 +
                   ": остаток 7, требуется 8.";
        // Two lines of 4 on the same batch add up to 8, over 7.
        QTest::newRow("two lines of one batch add up")
            << "UPDATE expense SET quantity=4 WHERE id=2;INSERT INTO expense (id_storage, "
               "id_expence_docum, quantity) VALUES (1, 2, 4)"
            << 25 << 2 << "остаток 7, требуется 8.";
        // Issue 2 executed takes 5, leaving 10 - 2 - 5 - 1 = 2, so the new draft's 5 is refused.
        QTest::newRow("second of two drafts that fit alone")
            << "UPDATE expence_docum SET status=-1 WHERE id=2;INSERT INTO expence_docum (№docum, "
               "status) VALUES (\"3\", 0);INSERT INTO expense (id_storage, id_expence_docum, "
               "quantity) VALUES (1, 3, 5)"
            << 25 << 3 << "остаток 2, требуется 5.";
        // Issue 1 is already executed; its own 2 is subtracted once, 10 - 2 - 1 = 7 left, so it
        // fits.
        QTest::newRow("executed again counts itself once") << "" << 25 << 1 << "";
        // Batch 2 belongs to a draft receipt, so nothing of it is in stock: remainder 0.
        QTest::newRow("batch of a draft receipt")
            << "INSERT INTO expense (id_storage, id_expence_docum, quantity) VALUES (2, 2, 1)" << 25
            << 2 << "остаток 0, требуется 1.";
        // Writing off all 4 of the opening batch passes; 4.5 is refused.
        QTest::newRow("write-off of the whole opening batch")
            << "INSERT INTO spisanie (№docum, status) VALUES (\"2\", 0);INSERT INTO spisanie_point "
               "(id_storage, id_spisanie, quantity) VALUES (3, 2, 4)"
            << 26 << 2 << "";
        QTest::newRow("write-off beyond the opening batch")
            << "INSERT INTO spisanie (№docum, status) VALUES (\"2\", 0);INSERT INTO spisanie_point "
               "(id_storage, id_spisanie, quantity) VALUES (3, 2, 4.5)"
            << 26 << 2 << "\"Анальгин\" (реализовать до 01.05.2024): остаток 4, требуется 4,5.";
        // 4.0004 over 4 is refused, and the required amount is printed with its four decimals.
        QTest::newRow("a ten-thousandth beyond the opening batch")
            << "INSERT INTO spisanie (№docum, status) VALUES (\"2\", 0);INSERT INTO spisanie_point "
               "(id_storage, id_spisanie, quantity) VALUES (3, 2, 4.0004)"
            << 26 << 2 << "\"Анальгин\" (реализовать до 01.05.2024): остаток 4, требуется 4,0004.";
        // 0.3 + 3.7 makes exactly the opening batch's 4 and passes.
        QTest::newRow("lines that make up the opening batch")
            << "INSERT INTO spisanie (№docum, status) VALUES (\"2\", 0);INSERT INTO spisanie_point "
               "(id_storage, id_spisanie, quantity) VALUES (3, 2, 0.3);INSERT INTO spisanie_point "
               "(id_storage, id_spisanie, quantity) VALUES (3, 2, 3.7)"
            << 26 << 2 << "";
        // With issue 2 executed, batch 1 holds 10 - 2 - 5 = 3 for write-off 1, which now asks 4;
        // its own former 1 is not subtracted twice.
        QTest::newRow("write-off against the issues")
            << "UPDATE expence_docum SET status=-1 WHERE id=2;UPDATE spisanie_point SET quantity=4"
            << 26 << 1 << "остаток 3, требуется 4.";
        // Orders take nothing from stock, whatever their quantities.
        QTest::newRow("orders take nothing")
            << "UPDATE order_point SET quantity=1000" << 23 << 1 << "";
    }
    // Data-driven over stockApprovals_data: runs the setup, then ExecutionRefusal for one
    // document.
    void stockApprovals() {
        QFETCH(QString, setup);
        QFETCH(int, code);
        QFETCH(int, key);
        QFETCH(QString, refusal);
        for (const QString& sql : setup.split(u';', Qt::SkipEmptyParts))
            db().Execute(sql);
        const QString text = ExecutionRefusal(db(), Kind(code), key);
        if (refusal.isEmpty())
            QCOMPARE(text, QString());
        else
            QVERIFY2(text.endsWith(refusal + kv::stock::kShortfallAdvice) &&
                         text.startsWith("Документ нельзя выполнить. "),
                     qPrintable(text));
    }

    // An executed receipt goes back to a draft only while nothing that counts draws on it.
    void receiptBackToDraft_data() {
        // Statements separated by ';', the receipt key, and the expected end of the refusal.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("refusal");
        const QString start =
            "Приход нельзя сохранить как черновик: партия \"Анальгин\" (серия \"A1\", "
            "реализовать до 01.06.2024) из него уже использована (";
        // Executed issue 1 uses batch 1 of receipt 1, so the receipt cannot go back to a draft.
        QTest::newRow("executed issue")
            << "" << 1 << start + "документ расхода № 1 от 02.04.2024).";
        // With the issue drafted, executed write-off 1 is what blocks it.
        QTest::newRow("executed write-off") << "UPDATE expence_docum SET status=0" << 1
                                            << start + "документ списания № 1 от 05.04.2024).";
        // A given vaccination (DONE -1) on batch 4 blocks it, named by the journal, the child and
        // the second date, 11.03.2024.
        QTest::newRow("vaccination given")
            << "UPDATE expence_docum SET status=0;UPDATE spisanie SET status=0;INSERT INTO "
               "j_priviv "
               "(IDCH, IDPR, jpdate1, jpdate2, id_storage, DONE) VALUES (1, 1, #03/10/2024#, "
               "#03/11/2024#, 4, -1)"
            << 1
            << "партия \"Анальгин\" (серия \"A4\", реализовать до 01.01.2030) из него уже "
               "использована (прививочный журнал, Иванов Петя, 11.03.2024).";
        // Draft documents and a vaccination not given (DONE 0) do not block it.
        QTest::newRow("only drafts and plans draw on it")
            << "UPDATE expence_docum SET status=0;UPDATE spisanie SET status=0;INSERT INTO "
               "j_priviv "
               "(IDCH, IDPR, jpdate1, id_storage, DONE) VALUES (1, 1, #03/10/2024#, 4, 0)"
            << 1 << "";
        // Receipt 2 is a draft already, so its used batch 2 raises nothing.
        QTest::newRow("a draft receipt stays a draft")
            << "INSERT INTO expense (id_storage, id_expence_docum, quantity) VALUES (2, 1, 1)" << 2
            << "";
    }
    // Data-driven over receiptBackToDraft_data; also checks that issues have no such refusal.
    void receiptBackToDraft() {
        QFETCH(QString, setup);
        QFETCH(int, key);
        QFETCH(QString, refusal);
        for (const QString& sql : setup.split(u';', Qt::SkipEmptyParts))
            db().Execute(sql);
        const QString text = DraftRefusal(db(), Kind(24), key);
        if (refusal.isEmpty())
            QCOMPARE(text, QString());
        else
            QVERIFY2(text.endsWith(refusal), qPrintable(text));
        // The draft rule concerns receipts only, so issue 1 gets none.
        QCOMPARE(DraftRefusal(db(), Kind(25), 1), QString());
    }

    // Every column of the file that holds a batch key is a use of the batch, read from the
    // file's structure: while a record of any of them draws on batch 5 of the executed receipt 3,
    // the receipt stays executed and dated no later than the record, and neither the receipt,
    // nor its line, nor the batch in the stock register can be deleted.
    void everyBatchUserCounts() {
        // Executed receipt 3 of 07.03.2024 with batch 5 (Бинт 3), used by one table at a time
        // below.
        db().Execute(
            QStringLiteral("INSERT INTO receipt (id, №docum, IDS, rdate, status) VALUES "
                           "(3, \"14\", 1, #03/07/2024#, -1)"));
        db().Execute(
            QStringLiteral("INSERT INTO storage (id, IDM, quantity, cost, id_receipt, "
                           "status) VALUES (5, 2, 3, 1, 3, 0)"));
        // The batch-use columns as read from the file's structure, lower-cased, in the order they
        // are returned.
        QStringList users;
        for (const auto& ref : kv::database::BatchUseColumns(db()))
            users << (ref.table + u'.' + ref.column).toLower();
        QCOMPARE(users, QStringList({"expense.id_storage", "spisanie_point.id_storage",
                                     "j_priviv.id_storage", "j_priviv_reaction.id_storage",
                                     "j_priviv_pers.id_storage", "j_san.id_storage"}));
        // What makes a record count: its document executed (both dated in April), its
        // vaccination given; its own dates in March, after the receipt's, before 10.04.2024.
        const std::pair<const char*, QVariant> counting[] = {
            {"id_expence_docum", 1}, {"id_spisanie", 1}, {"DONE", -1}};
        using kv::registers::commands::DeleteRequest;
        using kv::registers::commands::ListPart;
        // For each using table: insert a record on batch 5, make it count, date it 09.03.2024,
        // check every refusal, then remove it.
        for (const auto& ref : kv::database::BatchUseColumns(db())) {
            const auto def = db().TableDefinition(ref.table);
            QVERIFY(def);
            // Only the batch column is set in the insert.
            db().Execute(QStringLiteral("INSERT INTO ") + ref.table + QStringLiteral(" (") +
                         ref.column + QStringLiteral(") VALUES (5)"));
            // Sets the counting value in the tables that have that column; the UPDATE has no
            // WHERE, so it changes every row of the table.
            for (const auto& [column, value] : counting)
                if (def->field(QString::fromLatin1(column)))
                    db().Execute(QStringLiteral("UPDATE ") + ref.table + QStringLiteral(" SET ") +
                                     QString::fromLatin1(column) + QStringLiteral("=?"),
                                 {value});
            // Every date column of every row in the table becomes 09.03.2024, after the receipt's
            // 07.03 and before 10.04.
            for (const auto& f : def->fields)
                if (f.type == kv::dao::dbDate)
                    db().Execute(QStringLiteral("UPDATE ") + ref.table + QStringLiteral(" SET ") +
                                 f.name + QStringLiteral("=#03/09/2024#"));
            const QString table = ref.table;
            QVERIFY2(!DraftRefusal(db(), Kind(24), 3).isEmpty(), qPrintable(table));
            // Approving receipt 3 on 10.04.2024 would date it after the 09.03 use, so the check
            // refuses it, about the date.
            const auto late = CheckLinesForApproval(db(), Kind(24), 3, QDate(2024, 4, 10));
            QVERIFY2(late && late->aboutDate, qPrintable(table));
            QVERIFY2(!LineDeletionRefusal(db(), Kind(24), {5}).isEmpty(), qPrintable(table));
            kv::messages::ScriptedAnswerer answers;
            // Four Yes answers for any confirmation the deletions ask.
            for (int i = 0; i < 4; ++i)
                answers.answer(Answer::Yes);
            // Deletes receipt 3 from the upper list of register 24 and batch 5 from the lower list
            // of register 27; neither may delete anything.
            for (const auto& [code, list, key] :
                 {std::tuple{24, ListPart::Upper, 3}, std::tuple{27, ListPart::Lower, 5}}) {
                const DeleteRequest request{
                    RegisterCode(code), list, {{key, QStringLiteral("14"), {}, true, {}}}, {}, {}};
                QCOMPARE(kv::registers::commands::DeleteSelectedRows(db(), request).deleted, 0);
            }
            // The batch and the receipt both remain.
            QCOMPARE(Count("select * from storage where id=5"), 1);
            QCOMPARE(Count("select * from receipt where id=3"), 1);
            // Removes the test record so that the next table is checked alone.
            db().Execute(QStringLiteral("DELETE * FROM ") + ref.table + QStringLiteral(" WHERE ") +
                         ref.column + QStringLiteral("=5"));
        }
        // With no record left on batch 5, the receipt may go back to a draft and its line may be
        // deleted.
        QVERIFY(DraftRefusal(db(), Kind(24), 3).isEmpty());
        QVERIFY(LineDeletionRefusal(db(), Kind(24), {5}).isEmpty());
    }

    // Lists batches past their use-by date with a remainder, then writes them off.
    void expiredBatches() {
        // The opening batch's date passed on 01.05.2024; a batch of a draft receipt never counts.
        auto found = ExpiredBatchesInStock(db(), QDate(2024, 5, 1));
        QVERIFY(found.empty());
        // On 02.05.2024 batch 3 is expired with all 4 left. Batch 2 has the same date, but a draft
        // receipt's batch is not in stock.
        found = ExpiredBatchesInStock(db(), QDate(2024, 5, 2));
        QCOMPARE(found.size(), size_t(1));
        QCOMPARE(found[0].batch, 3);
        QCOMPARE(found[0].remainder, 4.0);
        // Batch 1: 10 less the executed issue 2 and write-off 1; the draft issue of 5 is ignored.
        found = ExpiredBatchesInStock(db(), QDate(2024, 6, 2));
        QCOMPARE(found.size(), size_t(2));
        QCOMPARE(found[0].batch, 1);
        QCOMPARE(found[0].remainder, 7.0);
        // A batch used up gets no line.
        db().Execute(QStringLiteral("UPDATE storage SET quantity=3 WHERE id=1"));
        found = ExpiredBatchesInStock(db(), QDate(2024, 6, 2));
        QCOMPARE(found.size(), size_t(1));
        QCOMPARE(found[0].batch, 3);

        HeaderState h = StockHeader(26, QStringLiteral("1"));
        kv::messages::ScriptedAnswerer answers;
        found = ExpiredBatchesInStock(db(), QDate(2024, 6, 2));
        // The write-off typed "1" is lengthened to "11". It gets one line, for batch 3, with the
        // expired reason, a sum of 4 × 2 = 8, and is stored as a draft (status 0).
        const SaveOutcome out = SaveWriteOffOfExpired(db(), Kind(26), h, {}, found);
        QVERIFY(out.saved);
        QCOMPARE(out.number, QStringLiteral("11"));
        QCOMPARE(Count("select * from spisanie_point where id_spisanie=?", {out.documentId}), 1);
        QCOMPARE(Value("select * from spisanie_point where id_spisanie=?", "why", {out.documentId})
                     .toString(),
                 kExpiredReason);
        QCOMPARE(Value("select * from spisanie where id=?", "sum", {out.documentId}).toDouble(),
                 8.0);
        QCOMPARE(Value("select * from spisanie where id=?", "status", {out.documentId}).toInt(), 0);
    }

    void copies() {
        kv::messages::ScriptedAnswerer answers;
        // The source order is executed with sum 40, to show what a copy keeps.
        db().Execute(QStringLiteral("UPDATE orders SET sum=40, status=-1 WHERE id=1"));
        HeaderState h = ReadHeader(db(), Kind(23), 1, QDate(2024, 4, 10));
        // The proposal is 16, after order 15.
        h.fields[0].value = ProposeDocumentNumber(db(), Kind(23));
        h.fields[2].text = QStringLiteral("Аптека");
        SaveRequest copy;
        copy.copyMode = true;
        copy.copySourceId = 1;
        SaveOutcome out = SaveCopy(db(), Kind(23), h, copy, true);
        QVERIFY(out.saved);
        // The copy is order 2, stored as a draft (status 0) although the source is executed; it
        // keeps the sum 40 and copies of both lines.
        QCOMPARE(out.documentId, 2);
        QCOMPARE(Value("select * from orders where id=2", "№docum").toString(), "16");
        QCOMPARE(Value("select * from orders where id=2", "status").toInt(), 0);
        QCOMPARE(Value("select * from orders where id=2", "sum").toDouble(), 40.0);
        QCOMPARE(ReadLines(db(), Kind(23), 2).size(), 2);
        QCOMPARE(ReadLines(db(), Kind(23), 1).size(), 2);  // the source keeps its lines
        QCOMPARE(Count("select * from order_point where id_orders=2 and IDM=2 and quantity=2 and "
                       "cost=1.25"),
                 1);
        // An issue's copied line draws on the same batch and has no recipient.
        h = ReadHeader(db(), Kind(25), 1, QDate(2024, 4, 10));
        h.fields[0].value = QStringLiteral("1");
        // Issue copy typed "1" collides with issue 1 and becomes "11". Its line draws on batch 1
        // with quantity 2, and the recipient is left Null.
        out = SaveCopy(db(), Kind(25), h, copy, true);
        QCOMPARE(out.number, QStringLiteral("11"));
        QCOMPARE(Count("select * from expense where id_expence_docum=? and id_storage=1 and "
                       "quantity=2 and whom is null",
                       {out.documentId}),
                 1);
        // A receipt's copied lines are new batches with every copied column.
        h = ReadHeader(db(), Kind(24), 1, QDate(2024, 4, 10));
        h.fields[0].value = QStringLiteral("30");
        h.fields[2].text = QStringLiteral("Аптека");
        // The receipt copy's lines become new batches that keep series, maker, cost and use-by
        // date.
        out = SaveCopy(db(), Kind(24), h, copy, true);
        QCOMPARE(Count("select * from storage where id_receipt=? and seria=\"A1\" and IDZ=1 and "
                       "cost=12.5 and date_realization=#06/01/2024#",
                       {out.documentId}),
                 1);
        // Without lines.
        h.fields[0].value = QStringLiteral("31");
        copy.copyWithoutLines = true;
        // With copyWithoutLines the copy has a header and no lines.
        out = SaveCopy(db(), Kind(24), h, copy, false);
        QVERIFY(out.saved);
        QVERIFY(!HasLines(db(), Kind(24), out.documentId));
        QVERIFY(answers.messages().isEmpty());
    }

    // The printed form takes its total from the printed lines, and lays the total row out under
    // the columns.
    void printedForm() {
        // The total is that of the lines printed above it, whatever the stored sum says.
        db().Execute(QStringLiteral("UPDATE receipt SET sum = 0 WHERE id = 1"));
        const kv::reports::Report r =
            DocumentReport(db(), Kind(24), 1, QStringLiteral("12"), QDate(2024, 3, 5),
                           QStringLiteral("Аптека"), QStringLiteral("срочно"));
        // The title uses the number and date passed in, and the supplier goes into the lines under
        // it.
        QCOMPARE(r.title, QStringLiteral("Приход: документ № 12 от 05.03.2024"));
        QCOMPARE(r.lines, QStringList{QStringLiteral("Поставщик: Аптека")});
        QCOMPARE(r.columns.size(), 7);
        QCOMPARE(r.columns[6].header, QStringLiteral("Завод-изготовитель"));
        QCOMPARE(r.rows.size(), 2);
        QCOMPARE(r.rows[0][0], QStringLiteral("Анальгин"));
        // The caption in the first column, the figure under "Сумма".
        QCOMPARE(r.totals.size(), 7);
        QCOMPARE(r.columns[4].header, QStringLiteral("Сумма"));
        // Seven cells: the caption in the first, "131,00" under "Сумма" at index 4, with money to
        // two decimals.
        QCOMPARE(
            r.totals,
            (QStringList{QStringLiteral("Итого"), {}, {}, {}, QStringLiteral("131,00"), {}, {}}));
        QCOMPARE(r.notes, QStringList{QStringLiteral("Комментарий: срочно")});
        // The dispensary register has no money to total.
        QVERIFY(DocumentReport(db(), Kind(61), 1, QString(), QDate(), QString(), QString())
                    .totals.isEmpty());

        // An issue and a write-off name each line's batch (series, use-by date) beside its
        // medicine, and their total stays under "Сумма".
        db().Execute(
            QStringLiteral("INSERT INTO spisanie_point (id_storage, id_spisanie, "
                           "quantity, why) VALUES (3, 1, 2, \"Истек срок\")"));
        // Expected print of one kind: the column headers, two rows that must appear (an empty last
        // is not checked), and the totals row.
        struct Printed {
            int code;
            QStringList header, first, last, totals;
        };
        const QStringList head = {QStringLiteral("Средство"),        QStringLiteral("Серия"),
                                  QStringLiteral("Срок реализации"), QStringLiteral("Количество"),
                                  QStringLiteral("Цена,р."),         QStringLiteral("Сумма")};
        // Issue 1: 2 × 12,50 = 25,00. Write-off 1: 12,50 plus the added line on batch 3, 2 × 2,00
        // = 4,00, makes 16,50. The opening batch has no series, so its cell is empty.
        const Printed printed[] = {
            {25,
             head + QStringList{QStringLiteral("Кому")},
             {QStringLiteral("Анальгин"), QStringLiteral("A1"), QStringLiteral("01.06.2024"),
              QStringLiteral("2"), QStringLiteral("12,50"), QStringLiteral("25,00"),
              QStringLiteral("Группа 1")},
             {},
             {QStringLiteral("Итого"), {}, {}, {}, {}, QStringLiteral("25,00"), {}}},
            {26,
             head + QStringList{QStringLiteral("Причина")},
             {QStringLiteral("Анальгин"), QStringLiteral("A1"), QStringLiteral("01.06.2024"),
              QStringLiteral("1"), QStringLiteral("12,50"), QStringLiteral("12,50"),
              QStringLiteral("Бой")},
             {QStringLiteral("Анальгин"), QString(), QStringLiteral("01.05.2024"),
              QStringLiteral("2"), QStringLiteral("2,00"), QStringLiteral("4,00"),
              QStringLiteral("Истек срок")},
             {QStringLiteral("Итого"), {}, {}, {}, {}, QStringLiteral("16,50"), {}}},
        };
        for (const Printed& p : printed) {
            // Document 1 of each kind, printed with number "1" and date 02.04.2024.
            const kv::reports::Report d = DocumentReport(db(), Kind(p.code), 1, QStringLiteral("1"),
                                                         QDate(2024, 4, 2), QString(), QString());
            QStringList headers;
            for (const kv::reports::Column& c : d.columns)
                headers << c.header;
            QCOMPARE(headers, p.header);
            QVERIFY(!d.rows.isEmpty());
            // contains is used because the test does not fix the order of the rows.
            QVERIFY(d.rows.contains(p.first));
            if (!p.last.isEmpty()) QVERIFY(d.rows.contains(p.last));
            QCOMPARE(d.totals, p.totals);
        }
    }

    // Checks the refusal to delete used batches, the count DeleteLines returns, and deleting
    // dispensary visits per record or per key.
    void deletingLines() {
        // A receipt's batch that an issue draws on stays; an unused one may go.
        QCOMPARE(LineDeletionRefusal(db(), Kind(24), {4, 1}),
                 QStringLiteral("Невозможно удалить строку, так как ее партия используется в "
                                "документах расхода."));
        // Batch 4 has no use, so it may go alone.
        QVERIFY(LineDeletionRefusal(db(), Kind(24), {4}).isEmpty());
        QVERIFY(LineDeletionRefusal(db(), Kind(25), {1}).isEmpty());
        QCOMPARE(DeleteLines(db(), Kind(23), {1, 2, 999}), 2);  // no line 999 to delete
        QVERIFY(!HasLines(db(), Kind(23), 1));
        // Visits 1 and 2 of records 4 and 5; the table is empty in the fresh copy.
        db().Execute(
            QStringLiteral("INSERT INTO J_DISP_WAS (IDJD, Years) VALUES (4, #01/01/2023#)"));
        db().Execute(
            QStringLiteral("INSERT INTO J_DISP_WAS (IDJD, Years) VALUES (5, #01/01/2023#)"));
        // Removes the visits of record 4 only, leaving one.
        DeleteAllLines(db(), Kind(61), 4);
        QCOMPARE(Count("select * from J_DISP_WAS"), 1);
        // Visit 2, of record 5, removed by its key.
        QCOMPARE(DeleteLines(db(), Kind(61), {2}), 1);
        QCOMPARE(Count("select * from J_DISP_WAS"), 0);
    }
};

// Qt's test main with a QCoreApplication and no GUI, running every private slot of TestDocuments.
QTEST_GUILESS_MAIN(TestDocuments)
#include "test_documents.moc"
