// The reference rows of a new database file and their writer.

#include "database/initial_data.h"

#include <QDate>

#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/error.h"

namespace kv::database {

namespace {

// type_ill: tiname, comment (empty in every row).
const char16_t kIllnessKinds[] =
    u"Бактериальная дизентерия''"
    u"Энтериты, колиты, гастроэнтериты''"
    u"Скарлатина''"
    u"Ангина (острый тонзиллит)''"
    u"Грипп и острые инфекции верхних дыхательных путей''"
    u"Пневмонии''"
    u"Несчастные случаи, отравления, травмы''"
    u"Прочие заболевания'";

// priviv: pname, comment (empty), IDM (0: no medicine), type_priv (0 reaction test,
// 1 preventive vaccination, 2 other vaccination).
const char16_t kVaccinations[] =
    u"Манту''0'0'"
    u"Гепатит В''0'1'"
    u"Туберкулез''0'1'"
    u"Грипп''0'2'"
    u"Дифтерия, коклюш, столбняк''0'1'"
    u"Полиомиелит''0'1'"
    u"Гемофильная инфекция''0'1'"
    u"Корь''0'1'"
    u"Краснуха''0'1'"
    u"Эпидемический паротит''0'1'"
    u"Шика''0'0'"
    u"Гепатит А''0'2'"
    u"Менингококковая инфекция''0'2'"
    u"Ветряная оспа''0'2";

// meds: mname, time_storage, time_period (4 months, 5 years), SERIAZAV (1 kept by series and
// manufacturer), STATUS (0 medicine, 1 disinfectant, 2 vaccine).
const char16_t kMedicines[] =
    u"Туберкулин'3'5'1'2'"
    u"Вата'1'5'0'0'"
    u"Йод'1'5'0'0'"
    u"Чистящее средство'3'5'0'1'"
    u"Раствор для санации полости рта'1'5'0'0'"
    u"БЦЖ'2'5'1'2'"
    u"БЦЖ-М'1'5'1'2'"
    u"Энджерикс-В'3'5'1'2'"
    u"АКДС'2'5'1'2'"
    u"АДС-м'3'5'1'2'"
    u"Инфанрикс'3'5'1'2'"
    u"Имовакс Полио'3'5'1'2'"
    u"Пентаксим'3'5'1'2'"
    u"Хиберикс'3'5'1'2'"
    u"Коревая вакцина'2'5'1'2'"
    u"Паротитная вакцина'15'4'1'2'"
    u"Приорикс'2'5'1'2'"
    u"Рудивакс'2'5'1'2'"
    u"ОПВ'1'5'1'2'"
    u"Аваксим'1'5'1'2'"
    u"АДС'3'5'1'2'"
    u"Церварикс'3'5'1'2'"
    u"Хаврикс'1'5'1'2'"
    u"Вакта'3'5'1'2'"
    u"Акт-Хиб'3'5'1'2'"
    u"Менинго А+С'3'5'1'2'"
    u"Ваксигрип'12'4'1'2'"
    u"Бегривак'1'5'1'2'"
    u"Варилрикс'2'5'1'2'"
    u"Вакцина для Шика'3'5'1'2";

}  // namespace

// Built once on the first call and kept for the program's life. Each entry pairs a table with its
// field list and with the whole row text decoded from the UTF-16 constants above. The number of
// fields decides how that text is cut into rows: type_ill's text splits into 16 values, which its
// 2 fields make 8 rows.
const QVector<SeedTable>& InitialReferenceData() {
    static const QVector<SeedTable> data = {
        {QStringLiteral("type_ill"),
         {{QStringLiteral("tiname"), SeedKind::Text}, {QStringLiteral("comment"), SeedKind::Text}},
         QString::fromUtf16(kIllnessKinds)},
        {QStringLiteral("priviv"),
         {{QStringLiteral("pname"), SeedKind::Text},
          {QStringLiteral("comment"), SeedKind::Number},
          {QStringLiteral("IDM"), SeedKind::Text},
          {QStringLiteral("type_priv"), SeedKind::Number}},
         QString::fromUtf16(kVaccinations)},
        {QStringLiteral("meds"),
         {{QStringLiteral("mname"), SeedKind::Text},
          {QStringLiteral("time_storage"), SeedKind::Number},
          {QStringLiteral("time_period"), SeedKind::Number},
          {QStringLiteral("SERIAZAV"), SeedKind::Number},
          {QStringLiteral("STATUS"), SeedKind::Number}},
         QString::fromUtf16(kMedicines)},
    };
    return data;
}

// Every apostrophe ends a value and the end of the text ends the last one, so two apostrophes in a
// row give an empty value: "a''b'" gives a, empty, b, empty, which is two rows of two fields.
QStringList SeedValues(const QString& rows) {
    return rows.split(u'\'');
}

void WriteSeedRows(kv::dao::Database& db, const SeedTable& seed) {
    const QStringList values = SeedValues(seed.rows);
    const qsizetype fieldCount = seed.fields.size();
    // Checked before the table is opened, so a seed text whose value count is not a multiple of
    // its field count writes nothing; a seed with no fields is refused the same way rather than
    // dividing by zero.
    if (fieldCount == 0 || values.size() % fieldCount != 0)
        throw Error(err::InvalidArgument,
                    QStringLiteral("Неполный список строк таблицы %1.").arg(seed.table));
    kv::dao::Recordset rs = db.OpenRecordset(seed.table);
    // Read once for the whole table and used only to tell date columns from text columns; when the
    // table has no definition, every date-looking value is stored as text.
    const std::optional<kv::dao::TableDef> definition = db.TableDefinition(seed.table);
    // Row r takes values r*fieldCount up to r*fieldCount+fieldCount-1; with priviv's 4 fields, the
    // second row reads values 4 to 7.
    for (qsizetype row = 0; row < values.size() / fieldCount; ++row) {
        rs.AddNew();
        for (qsizetype f = 0; f < fieldCount; ++f) {
            const QString& value = values[row * fieldCount + f];
            if (value.isEmpty()) continue;  // the field stays Null
            const SeedField& field = seed.fields[f];
            if (field.kind == SeedKind::Number) {
                bool ok = false;
                const double number = value.toDouble(&ok);  // a point as the decimal mark
                // A Number value that does not parse throws after AddNew but before Update, so the
                // row being built is not saved while the earlier rows are.
                if (!ok)
                    throw Error(err::TypeMismatch,
                                QStringLiteral("Несоответствие типа данных для поля «%1».")
                                    .arg(field.name));
                rs.SetValue(field.name, number);
            } else if (const auto date =
                           value.size() == 10 ? kv::convert::ParseDate(value) : std::nullopt) {
                // A date column takes the date itself; a text column its day/month/year form.
                const kv::dao::FieldDef* column =
                    definition ? definition->field(field.name) : nullptr;
                // Only a value of exactly ten characters that ParseDate accepts reaches this
                // branch; a column missing from the definition counts as not a date column.
                if (column && column->type == kv::dao::dbDate) {
                    rs.SetValue(field.name, *date);
                } else {
                    // A text column receives the parsed date rewritten day first, with a two-digit
                    // day and month and a four-digit year separated by slashes.
                    rs.SetValue(field.name, date->toString(QStringLiteral("dd/MM/yyyy")));
                }
            } else {
                rs.SetValue(field.name, value);
            }
        }
        rs.Update();
    }
    // Reached only once every row has been written; a throw above skips it.
    rs.Close();
}

// Tables are written in the order of InitialReferenceData, so a failure in meds leaves type_ill
// and priviv complete.
void WriteInitialReferenceData(kv::dao::Database& db) {
    for (const SeedTable& seed : InitialReferenceData())
        WriteSeedRows(db, seed);
}

}  // namespace kv::database
