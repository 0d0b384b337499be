// The list definitions against the registers' column tables: per code the shape of its lists,
// a sample of columns with every figure, and the rules every definition keeps.

#include <QtTest>

#include "registers/list/list_definition.h"
#include "registers/list/list_rows.h"

using namespace kv::registers;

namespace {

// Code, upper columns, lower columns, upper sort, lower sort, key field ("" none), number of
// dependent tables, the first as "table/key", the start of the fixed query.
struct Shape {
    // The upper and lower fields are column counts, compared with the sizes of layout->upper and
    // layout->lower; upperSort and lowerSort are compared as they stand with upperSortColumn and
    // lowerSortColumn.
    int code, upper, lower, upperSort, lowerSort;
    // An empty key means the list has no key column. shapes() then expects upperKeyColumn to be -1
    // and the last upper column to be shown.
    const char* key;
    int dependents;
    // Compared with the first dependent's table and key joined by a slash. It is ignored when
    // dependents is 0, and later dependents are never checked.
    const char* firstDependent;
    // Only a prefix is checked, through startsWith, so the real query may run on past it. An empty
    // string instead requires the layout's fixedQuery to be empty.
    const char* fixedQuery;
};

// The order matters. everyCodeAndNoOther() compares ListDefinitionCodes() with the codes in
// exactly this sequence, so a new definition must go in where the registry lists it. shapes_data()
// also refers to rows here by position.
const Shape kShapes[] = {
    {1, 4, 0, 2, 0, "IDU", 0, "", "SELECT USERS.*,IIF(USERS.ROLE=0,\"Администратор\""},
    {2, 3, 0, 1, 0, "IDTG", 1, "groupp/IDTG", ""},
    {3, 6, 0, 2, 0, "IDG", 3, "child/IDG", ""},
    {4, 24, 0, 2, 0, "IDCH", 10, "j_priviv/IDCH", ""},
    {5, 2, 0, 2, 0, "IDW", 1, "personal/IDW", "work"},
    {6, 9, 0, 2, 0, "IDP", 2, "personal_med/IDP", ""},
    {7, 3, 0, 2, 0, "IDTI", 1, "ill/IDTI", ""},
    {8, 6, 0, 1, 0, "IDI", 4, "j_ill/IDI", ""},
    {11, 3, 0, 3, 0, "IDR", 1, "j_room_work/IDR", "room"},
    {12, 3, 0, 2, 0, "IDRW", 1, "j_room_work/IDRW", "room_work"},
    {13, 6, 0, 1, 0, "IDJRW", 0, "", ""},
    {14, 17, 12, 1, 3, "IDPM", 0, "", ""},
    {15, 2, 0, 2, 0, "IDCPW", 1, "prof_work/IDCPW", "category_prof_work"},
    {16, 5, 0, 2, 0, "IDC", 1, "child/IDC", "clinic"},
    {18, 3, 2, 2, 0, "IDPR", 2, "j_priviv/IDPR", ""},
    {19, 14, 0, 3, 0, "IDJPR", 0, "", ""},
    {20, 12, 0, 3, 0, "IDJPRR", 0, "", ""},
    {21, 4, 0, 2, 0, "IDM", 5, "storage/IDM", ""},
    {22, 2, 0, 2, 0, "IDPW", 1, "j_prof_work/IDPW", ""},
    {23, 8, 0, 4, 0, "id", 1, "order_point/id_orders", ""},
    {24, 7, 0, 3, 0, "id", 1, "storage/id_receipt", ""},
    {25, 6, 0, 3, 0, "id", 1, "expense/id_expence_docum", ""},
    {26, 6, 0, 3, 0, "id", 1, "spisanie_point/id_spisanie", ""},
    {27, 3, 11, 2, 0, "IDM", 4, "j_priviv_reaction/id_storage", ""},
    {28, 7, 0, 2, 0, "IDS", 2, "orders/IDS", "supplier"},
    {29, 4, 0, 1, 0, "IDZ", 1, "storage/IDZ", "zavod"},
    {44, 6, 0, 3, 0, "IDJSAN", 0, "", ""},
    {45, 5, 0, 2, 0, "IDCH", 0, "", ""},
    {46, 3, 0, 1, 0, "IDFRG", 1, "J_TEMP_REJ/IDFRG", "FRIDGE"},
    {48, 3, 0, 1, 0, "IDIAG", 1, "J_REG_PAR/IDIAG", "infect_agents"},
    {49, 14, 0, 3, 0, "IDJRPAR", 0, "", ""},
    {50, 5, 0, 3, 0, "IDJKAR", 0, "", ""},
    {52, 5, 0, 3, 0, "IDJDEG", 0, "", ""},
    {53, 9, 0, 3, 0, "IDJTD", 0, "", ""},
    {54, 3, 0, 3, 0, "IDfix", 0, "", ""},
    {57, 7, 0, 3, 0, "IDJANIZM", 0, "", ""},
    {58, 4, 0, 3, 0, "", 0, "", ""},
    {59, 8, 0, 3, 0, "", 0, "", ""},
    {60, 6, 0, 3, 0, "", 0, "", ""},
    {61, 6, 0, 3, 0, "IDJD", 0, "", ""},
    {64, 3, 0, 2, 0, "IDZNACH", 1, "j_zdor_sotrud/IDZNACH", "SOKR_ZNACH"},
    {66, 2, 0, 3, 0, "IDPEROZ", 1, "j_razw_det_point/IDPEROZ", ""},
    {69, 9, 0, 2, 0, "JDD", 0, "", ""},
};

// Code, lower list, column No., header, field, relative and minimum width, alignment, sort.
struct Sample {
    // The code selects the layout, and lower picks which of its two lists the column is read from.
    int code;
    bool lower;
    // One-based: sampleColumns() checks the range 1..size and then reads columns[number - 1].
    int number;
    const char* header;
    const char* field;
    // Compared as ints with relWidth, minWidth, align and sort. A hidden key column shows as 0, 0
    // here, as for code 14 lower No. 12.
    int rel, min, align, sort;
};

// Each row is checked on its own, so the rows need not follow code order or cover every code.
const Sample kSamples[] = {
    {1, false, 2, "Роль", "ROL", 4, 250, 0, 0},
    {2, false, 2, "Год жизни", "yj", 12, 500, 0, 1},
    {3, false, 4, "Существует с", "j2.jtgdate", 8, 1000, 0, 1},
    {3, false, 5, "Существует в типе групп с", "j_tgroup.jtgdate", 8, 1000, 0, 1},
    {4, false, 19, "Направлен в:", "direction", 13, 500, 2, 2},
    {4, false, 23, "Процент фиксированной стоимости дня", "proz1", 6, 150, 0, 1},
    {6, false, 8, "Дата увольнения", "pdate2", 10, 0, 2, 2},
    {8, false, 3, "Ср. продолж-ть, сут.", "AVGIL", 4, 400, 2, 1},
    {13, false, 4, "Время", "time11", 10, 1000, 2, 2},
    {14, false, 16, "IDP", "IDP", 0, 0, 0, 1},
    {14, false, 15, "Примечание", "comment", 7, 1000, 0, 2},
    {14, true, 2, "Вакц/ревакц", "vacc", 25, 100, 2, 1},
    {14, true, 12, "IDJPR", "IDJPRP", 0, 0, 0, 1},
    {18, true, 1, "Наименование вакцины", "mname", 3, 1000, 0, 0},
    {19, false, 9, "Серия", "seria", 10, 500, 2, 2},
    {20, false, 10, "Результат", "rezultat", 8, 600, 0, 1},
    {21, false, 4, "IDM", "IDM", 0, 0, 2, 1},
    {23, false, 7, "Примечание", "comment", 4, 0, 0, 0},
    {24, false, 3, "Номер", "№docum", 9, 1000, 0, 0},
    {27, false, 3, "id2", "IDM", 0, 0, 1, 1},
    {27, true, 8, "Серия", "seria", 10, 500, 0, 0},
    {27, true, 10, "id1", "id_receipt", 0, 0, 1, 1},
    {44, false, 3, "Наименование раствора", "mname", 4, 500, 0, 0},
    {45, false, 4, "Дата выдачи документов на руки", "date_issue", 4, 500, 2, 2},
    {49, false, 7, "Доза", "ddoza1", 19, 500, 1, 1},
    {50, false, 2, "Диагноз", "siname", 5, 500, 0, 0},
    {52, false, 4, "Результат осмотра", "res", 3, 500, 0, 0},
    {53, false, 2, "Возраст", "date_ofbirth", 14, 500, 0, 0},
    {54, false, 2, "Сумма", "sumF", 5, 500, 2, 2},
    {57, false, 4, "Вес", "ves", 12, 500, 2, 2},
    {58, false, 4, "Возраст", "date_ofbirth", 5, 500, 2, 2},
    {59, false, 8, "Примечание", "primech", 7, 500, 0, 0},
    {60, false, 2, "Дата  осмотра", "jdate", 7, 500, 2, 2},
    {61, false, 4, "Дата снятия с учета", "dateE", 6, 500, 0, 2},
    {66, false, 1, "Месяц оценки", "mes", 3, 2000, 0, 0},
    {69, false, 2, "Дата проведения", "ddate", 9, 500, 2, 0},
    {5, false, 1, "Наименование", "wname", 3, 2000, 0, 0},
    {7, false, 2, "Примечание", "comment", 2, 2000, 0, 0},
    {11, false, 2, "Примечание", "comment", 2, 2000, 0, 0},
    {12, false, 1, "Наименование", "rwname", 3, 2000, 0, 0},
    {15, false, 1, "Наименование", "cpwname", 2, 1000, 0, 0},
    {16, false, 3, "Адрес", "address", 4, 3000, 0, 0},
    {22, false, 1, "Наименование", "pwname", 2, 1000, 0, 0},
    {25, false, 4, "Сумма", "sum", 10, 1000, 1, 1},
    {26, false, 2, "Дата", "wdate", 12, 1500, 0, 2},
    {28, false, 2, "Контактное лицо", "contact", 8, 2000, 0, 0},
    {29, false, 2, "Краткое наименование", "zshname", 8, 500, 0, 0},
    {46, false, 1, "Наименование", "name", 3, 2000, 0, 0},
    {48, false, 3, "IDIAG", "IDIAG", 0, 0, 0, 1},
    {64, false, 2, "Краткое наименование", "shname", 3, 2000, 0, 0},
};

// Column headers and fields, and dependent tables and keys, are char16_t strings. They are turned
// into QString so they can be compared with the UTF-8 literals in the tables.
QString text(const char16_t* s) {
    return QString::fromUtf16(s);
}

}  // namespace

// QtTest runs each private slot as a test, and a slot named X_data supplies the rows that the slot
// X is run with.
class TestListDefinition : public QObject {
    Q_OBJECT

  private slots:
    // Checks the exact list of defined codes and that a sample of absent codes yields a null
    // layout.
    void everyCodeAndNoOther() {
        std::vector<RegisterCode> expected;
        for (const Shape& s : kShapes)
            expected.push_back(RegisterCode(s.code));
        QCOMPARE(ListDefinitionCodes(), expected);
        // None of these codes is in kShapes, so ListDefinition must return null for each. The
        // failure message names the code.
        for (const int code : {36, 37, 38, 41, 42, 65, 47, 9, 0, 70})
            QVERIFY2(!ListDefinition(RegisterCode(code)), qPrintable(QString::number(code)));
    }

    // Each row carries only an index into kShapes and is named after the shape's code, so a
    // failure reads as, for example, "4".
    void shapes_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kShapes)); ++i)
            QTest::newRow(qPrintable(QString::number(kShapes[i].code))) << i;
    }
    void shapes() {
        QFETCH(int, index);
        const Shape& s = kShapes[index];
        // ListDefinition returns a null pointer for an unknown code, and QVERIFY stops the row
        // before it is dereferenced.
        const ListLayout* layout = ListDefinition(RegisterCode(s.code));
        QVERIFY(layout);
        QCOMPARE(int(layout->upper.size()), s.upper);
        QCOMPARE(int(layout->lower.size()), s.lower);
        QCOMPARE(int(layout->upperSortColumn), s.upperSort);
        QCOMPARE(int(layout->lowerSortColumn), s.lowerSort);
        // Testing the first character tells "" (expect an empty query) from a real prefix.
        if (*s.fixedQuery)
            QVERIFY(layout->fixedQuery.startsWith(QString::fromUtf8(s.fixedQuery)));
        else
            QVERIFY(layout->fixedQuery.isEmpty());
        QCOMPARE(int(layout->dependents.size()), s.dependents);
        if (s.dependents)
            QCOMPARE(text(layout->dependents[0].table) + u'/' + text(layout->dependents[0].key),
                     QString::fromUtf8(s.firstDependent));

        // The key is the last upper column, hidden; the lists without one end in a shown column.
        const QString key = QString::fromUtf8(s.key);
        // Note that the expected key text is taken from the table, not from the layout.
        if (key.isEmpty()) {
            QCOMPARE(layout->upperKeyColumn, -1);
            QVERIFY(!layout->upper.back().Hidden());
        } else {
            // The key index is zero-based. Code 4 has 24 upper columns, so its key IDCH must sit
            // at index 23.
            QCOMPARE(layout->upperKeyColumn, s.upper - 1);
            QCOMPARE(text(layout->upper.back().field), key);
        }
        // Hidden are the key columns and the two second ids only.
        for (const auto* columns : {&layout->upper, &layout->lower}) {
            // The same rule covers the lower list. Its last column counts as a key whenever the
            // shape has a key, so code 14's twelfth lower column must be hidden.
            for (int i = 0; i < int(columns->size()); ++i) {
                const ListColumn& c = (*columns)[i];
                const bool isKey = i == int(columns->size()) - 1 && !key.isEmpty();
                // The only exceptions are the IDP column of code 14 (upper No. 16, just before the
                // key at No. 17) and the column headed id1 of code 27 (lower No. 10, before the
                // key at No. 11).
                const bool secondId = (s.code == 14 && text(c.field) == u"IDP") ||
                                      (s.code == 27 && text(c.header) == u"id1");
                QCOMPARE(c.Hidden(), isKey || secondId);
                // Every column also carries the register code of the layout that owns it.
                QCOMPARE(int(c.code), s.code);
            }
        }
        // A sort column lies within its list.
        QVERIFY(layout->upperSortColumn >= 1 && layout->upperSortColumn <= s.upper + 1);
        QVERIFY(layout->lowerSortColumn <= s.lower + 1);
        // Lists with a lower part keep its key last and name the upper field that links the two.
        // For code 18, with 2 lower columns, lowerKeyColumn is 1 and masterField is IDPR. Code 14
        // links through IDP instead of its key IDPM.
        if (layout->HasLower()) {
            QCOMPARE(layout->lowerKeyColumn, s.lower - 1);
            QCOMPARE(layout->masterField, s.code == 14 ? QStringLiteral("IDP") : key);
        }
    }

    // Row names read like "14 lower No. 12" or "4 No. 19"; an upper row inserts an empty string
    // for the list.
    void sampleColumns_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kSamples)); ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1%2 No. %3")
                                         .arg(kSamples[i].code)
                                         .arg(kSamples[i].lower ? " lower" : "")
                                         .arg(kSamples[i].number)))
                << i;
    }
    void sampleColumns() {
        QFETCH(int, index);
        const Sample& s = kSamples[index];
        const ListLayout* layout = ListDefinition(RegisterCode(s.code));
        QVERIFY(layout);
        const auto& columns = s.lower ? layout->lower : layout->upper;
        // Guards the index before the column is read, so a wrong sample fails here instead of
        // reading outside the list.
        QVERIFY(s.number >= 1 && s.number <= int(columns.size()));
        const ListColumn& c = columns[s.number - 1];
        QCOMPARE(text(c.header), QString::fromUtf8(s.header));
        QCOMPARE(text(c.field), QString::fromUtf8(s.field));
        QCOMPARE(int(c.relWidth), s.rel);
        QCOMPARE(int(c.minWidth), s.min);
        QCOMPARE(int(c.align), s.align);
        QCOMPARE(int(c.sort), s.sort);
    }

    // The column typing searches holds names, not a status flag or a date.
    void nameColumn_data() {
        // A row is the code, which list to search and the header the found column must carry.
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("lower");
        QTest::addColumn<QString>("header");  // "" for none
        QTest::newRow("children, after the released flag") << 4 << false << "Фамилия";
        QTest::newRow("staff, after the dismissed flag") << 6 << false << "ФИО";
        QTest::newRow("vaccinations, after done") << 19 << false << "Фамилия и имя";
        QTest::newRow("vaccines of a vaccination") << 18 << true << "Наименование вакцины";
        QTest::newRow("orders: the number, not the statuses") << 23 << false << "Номер";
        QTest::newRow("quarantine: the first text") << 50 << false << "Диагноз";
        QTest::newRow("day cost: no text") << 54 << false << "";
    }
    void nameColumn() {
        QFETCH(int, code);
        QFETCH(bool, lower);
        QFETCH(QString, header);
        const ListLayout* layout = ListDefinition(RegisterCode(code));
        QVERIFY(layout);
        // NameColumn returns an index into the chosen list, or a negative value for none. The test
        // compares headers and does not fix the index.
        const int c = layout->NameColumn(lower ? ListPart::Lower : ListPart::Upper);
        const auto& columns = lower ? layout->lower : layout->upper;
        // A negative result maps to a null QString, which compares equal to the empty header
        // expected for code 54.
        QCOMPARE(c < 0 ? QString() : text(columns[size_t(c)].header), header);
    }

    // What names a row to her: the name column, with the first name and patronymic where a
    // person's name is split into columns.
    void titleColumns_data() {
        // The headers are compared as an ordered list, so the title columns must come back in this
        // order.
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("headers");
        QTest::newRow("children") << 4 << QStringList{"Фамилия", "Имя", "Отчество"};
        QTest::newRow("staff") << 6 << QStringList{"ФИО"};
        QTest::newRow("examinations") << 14 << QStringList{"ФИО сотрудника"};
        QTest::newRow("day cost: none") << 54 << QStringList{};
    }
    void titleColumns() {
        QFETCH(int, code);
        QFETCH(QStringList, headers);
        const ListLayout* layout = ListDefinition(RegisterCode(code));
        QVERIFY(layout);
        QStringList shown;
        // TitleColumns gives indexes into the upper list; code 54 must give none at all.
        for (int c : layout->TitleColumns(ListPart::Upper))
            shown << text(layout->upper[size_t(c)].header);
        QCOMPARE(shown, headers);
    }

    // A row kept by its key and its place among the rows of that key is found again after the
    // rows come back in another order, one more row among them; a row gone is not found.
    void rowMarks() {
        using Keys = std::vector<std::optional<qint32>>;
        // RowMarks gives one mark per row, and nth counts earlier rows with the same key, starting
        // at 0. Row 3 is the second 7 and row 4 the second empty key, so both have nth 1.
        const Keys before{7, std::nullopt, 3, 7, std::nullopt};
        const std::vector<RowMark> marks = RowMarks(before);
        QCOMPARE(marks[3].nth, 1);
        QCOMPARE(marks[4].nth, 1);
        const Keys after{std::nullopt, 9, 7, 7, std::nullopt, 3};
        // The result has one entry per mark, not per row. The marks (7,0), (none,0), (3,0), (7,1)
        // and (none,1) land on rows 2, 0, 5, 3 and 4, and the new key 9 at row 1 is matched by no
        // mark.
        QCOMPARE(RowsOfMarks(after, marks), (std::vector<int>{2, 0, 5, 3, 4}));
        // With only 3 and 7 left, (7,0) lands on row 1 and (3,0) on row 0. The second 7 and both
        // empty keys have no match and give -1.
        QCOMPARE(RowsOfMarks(Keys{3, 7}, marks), (std::vector<int>{1, -1, 0, -1, -1}));
    }

    // The columns a list printed in parts repeats: the shown ones up to those that name its rows,
    // the surname with the name, never a flag alone.
    void namingColumnsShown_data() {
        // The last header is counted among the shown columns only, and an empty one means just the
        // first column is repeated.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("last");  // the header of the last column repeated
        QTest::newRow("children: the released flag, surname and name") << 4 << "Имя";
        QTest::newRow("staff: the dismissed flag and the full name") << 6 << "ФИО";
        QTest::newRow("vaccinations: up to the name") << 19 << "Фамилия и имя";
        QTest::newRow("day cost: no text, the first column") << 54 << "";
    }
    void namingColumnsShown() {
        QFETCH(int, code);
        QFETCH(QString, last);
        const ListLayout* layout = ListDefinition(RegisterCode(code));
        QVERIFY(layout);
        QStringList shown;
        // Collects the headers of the shown upper columns in order, so NamingColumnsShown's count
        // can be read as a position among them.
        for (const ListColumn& c : layout->upper)
            if (!c.Hidden()) shown << text(c.header);
        const int n = layout->NamingColumnsShown(ListPart::Upper);
        // The count is at least 1 even for code 54, which has no name column, and never exceeds
        // the shown columns. For code 4 it stops at Имя.
        QVERIFY(n >= 1 && n <= shown.size());
        if (!last.isEmpty())
            QCOMPARE(shown[n - 1], last);
        else
            QCOMPARE(n, 1);
    }
};

// QTEST_GUILESS_MAIN builds main on a QCoreApplication. The class is declared in this source file,
// so the moc output included below is needed for Q_OBJECT.
QTEST_GUILESS_MAIN(TestListDefinition)
#include "test_list_definition.moc"
