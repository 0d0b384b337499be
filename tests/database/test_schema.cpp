// The base-table descriptions: the figures the file format depends on.

#include <QtTest>

#include "database/schema.h"
#include "platform/dao/database.h"
#include "testsupport.h"

using kv::database::GetTableSchema;
using kv::database::TableSchema;
using namespace kv::dao;

// Checks the table descriptions that GetTableSchema hands out by table number, across every table
// and for a sample of tables field by field.
class TestSchema : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

  private slots:
    // Walks table numbers 1 to kSchemaTableCount, checks each description against the key,
    // attribute, size and index rules, and adds up totals that must match the fixed figures at the
    // end.
    void totalsAndRules() {
        QMap<short, int> typeCounts;
        int fields = 0, keys = 0;
        QSet<QString> names;
        for (int n = 1; n <= kv::database::kSchemaTableCount; ++n) {
            TableSchema s;
            // The returned name must be the same text the call stores in s.name.
            QCOMPARE(GetTableSchema(n, s), s.name);
            // A repeated table name fails and names the table.
            QVERIFY2(!names.contains(s.name), qPrintable(s.name));
            names << s.name;
            const int count = s.fieldNames.size();
            // The four field lists are parallel, one entry per field position, so they must all be
            // the same length.
            QCOMPARE(s.fieldTypes.size(), count);
            QCOMPARE(s.fieldSizes.size(), count);
            QCOMPARE(s.fieldAttributes.size(), count);
            fields += count;
            for (int i = 0; i < count; ++i) {
                const short type = s.fieldTypes[i];
                const short attributes = s.fieldAttributes[i];
                ++typeCounts[type];
                // The key is the first field and the only auto-numbered one.
                QCOMPARE(attributes == 17, i == 0);
                // Only position 0 counts as a key, so keys ends up as one per table that has at
                // least one field.
                if (i == 0) {
                    ++keys;
                    QCOMPARE(type, short(dbLong));
                } else if (type == dbText || type == dbMemo) {
                    // Text and memo fields are variable-length and every other non-key field is
                    // fixed; the key takes neither branch.
                    QCOMPARE(attributes, short(dbVariableField));
                } else {
                    QCOMPARE(attributes, short(dbFixedField));
                }
                // Text sizes must be between 10 and 255, memo sizes must be 0, and other types'
                // sizes are not checked here.
                if (type == dbText)
                    QVERIFY(s.fieldSizes[i] >= 10 && s.fieldSizes[i] <= 255);
                else if (type == dbMemo)
                    QCOMPARE(s.fieldSizes[i], short(0));
            }
            // Every table has exactly one index, and INF's index is the blank placeholder.
            QCOMPARE(s.indexNames.size(), 1);
            QCOMPARE(s.indexFields.size(), 1);
            if (s.name == u"INF") {
                QCOMPARE(s.indexNames[0], QStringLiteral(" "));
                QCOMPARE(s.indexFields[0], QStringLiteral(" "));
            } else {
                // For other tables the index is "PrimaryKey" on '+' and the first field, so
                // type_group gets "+IDTG".
                QCOMPARE(s.indexNames[0], QStringLiteral("PrimaryKey"));
                QCOMPARE(s.indexFields[0], u'+' + s.fieldNames[0]);
            }
        }
        // The eight type counts below add up to 228 (14+1+1+103+13+24+43+29), so every field has
        // one of these eight types.
        QCOMPARE(fields, 228);
        // 43 keys means 43 tables each had a first field.
        QCOMPARE(keys, 43);
        QCOMPARE(typeCounts.value(dbBoolean), 14);
        QCOMPARE(typeCounts.value(dbByte), 1);
        QCOMPARE(typeCounts.value(dbInteger), 1);
        QCOMPARE(typeCounts.value(dbLong), 103);
        QCOMPARE(typeCounts.value(dbSingle), 13);
        QCOMPARE(typeCounts.value(dbDate), 24);
        QCOMPARE(typeCounts.value(dbText), 43);
        QCOMPARE(typeCounts.value(dbMemo), 29);
    }

    void tables_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fields");  // "name:type:size" joined by blanks
        // Each entry has the form name:type:size, so "IDTG:4:4" is field IDTG with type 4 and size
        // 4, in schema order.
        QTest::newRow("type_group") << 1 << "type_group"
                                    << "IDTG:4:4 tgname:10:255 status:1:1";
        QTest::newRow("child") << 3 << "child"
                               << "IDCH:4:4 fam:10:255 name_sh:10:255 otch:10:255 "
                                  "date_ofbirth:8:8 IDG:4:4 adress:12:0 pfone:10:255 pol:1:1 "
                                  "parents:12:0 IDC:4:4 date_arrival:8:8 IDI1:4:4 IDI2:4:4 "
                                  "IDI3:4:4 comment:12:0 status:1:1 direction:12:0 "
                                  "date_direction:8:8";
        QTest::newRow("j_attend") << 11 << "j_attend"
                                  << "IDJA:4:4 IDCH:4:4 jdate:8:8 t:6:4 ped:1:1 koga:1:1 "
                                     "comment:12:0 status:4:4";
        QTest::newRow("orders") << 22 << "orders"
                                << "id:4:4 odate:8:8 №docum:10:20 sum:6:4 IDS:4:4 status:1:1 "
                                   "status1:1:1 comment:12:0";
        QTest::newRow("expence_docum") << 29 << "expence_docum"
                                       << "id:4:4 №docum:10:20 ddate:8:8 sum:6:4 status:1:1 "
                                          "comment:12:0";
        QTest::newRow("INF") << 30 << "INF"
                             << "IDLU:4:4 Naim:12:0 FamDir:10:100 ImDir:10:100 OtchDir:10:100 "
                                "REF:4:4 appMajor:4:4 appMinor:4:4 appRevision:4:4 AREF:1:1 "
                                "ASEC:3:2 mes:4:4 5week:1:1";
        QTest::newRow("USERS") << 33 << "USERS"
                               << "IDU:4:4 NAIM:10:50 ROLE:2:1 PSSW:10:15 MEMO:12:0";
        QTest::newRow("vih") << 35 << "vih"
                             << "IDV:4:4 vdate:8:8";
        QTest::newRow("j_pers") << 43 << "j_pers"
                                << "IDJP:4:4 IDP:4:4 IDJR:4:4";
    }
    // Rebuilds the "name:type:size" list from the description and compares the joined text, so
    // both field order and field count must match.
    void tables() {
        QFETCH(int, number);
        QFETCH(QString, name);
        QFETCH(QString, fields);
        TableSchema s;
        QCOMPARE(GetTableSchema(number, s), name);
        QCOMPARE(s.name, name);
        QStringList got;
        for (int i = 0; i < s.fieldNames.size(); ++i)
            got << QStringLiteral("%1:%2:%3")
                       .arg(s.fieldNames[i])
                       .arg(s.fieldTypes[i])
                       .arg(s.fieldSizes[i]);
        QCOMPARE(got.join(u' '), fields);
    }

    // Outside 1..43: the empty text, and the caller's description stays as it was.
    void outOfRange() {
        // Table 2 gives a filled description as the baseline, so an out-of-range call that
        // overwrote any list would show.
        TableSchema kept;
        GetTableSchema(2, kept);
        // Covers zero, a negative number, one past the last table, and the largest short value.
        for (int n : {0, -1, 44, 32767}) {
            // Each number starts from a fresh copy of the baseline.
            TableSchema s = kept;
            QCOMPARE(GetTableSchema(n, s), QString());
            QCOMPARE(s.name, kept.name);
            QCOMPARE(s.fieldNames, kept.fieldNames);
            QCOMPARE(s.fieldTypes, kept.fieldTypes);
            QCOMPARE(s.fieldSizes, kept.fieldSizes);
            QCOMPARE(s.fieldAttributes, kept.fieldAttributes);
            QCOMPARE(s.indexNames, kept.indexNames);
            QCOMPARE(s.indexFields, kept.indexFields);
        }
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
