/*
 * Holds the choices offered for a new database file's work week and school-year start, turns the
 * chosen values into NewDbParams, builds the text confirming them and writes them into the file's
 * INF row. ParamsFromChoice keeps the choices in range, and ConfirmationText maps the stored
 * values back to captions through the same lists. WriteNewDbParams is the only step here that
 * touches the file.
 */
#include "database/new_db_params.h"

#include "platform/dao/database.h"
#include "platform/error.h"

namespace kv::database {

namespace {

// The month stored when no school year is chosen.
constexpr int kFallbackMonth = 8;

// A linear search of a short list; a value that no item has gives an empty caption.
QString ItemText(const QVector<ChoiceItem>& items, int value) {
    for (const ChoiceItem& item : items)
        if (item.value == value) return item.text;
    return QString();
}

}  // namespace

const QVector<ChoiceItem>& WorkWeekItems() {
    static const QVector<ChoiceItem> items = {
        {QStringLiteral("5-дневная"), 1},
        {QStringLiteral("6-дневная"), 2},
    };
    return items;
}

const QVector<ChoiceItem>& SchoolYearItems() {
    static const QVector<ChoiceItem> items = {
        {QStringLiteral("Январь-Декабрь"), 1},  {QStringLiteral("Февраль-Январь"), 2},
        {QStringLiteral("Март-Февраль"), 3},    {QStringLiteral("Апрель-Март"), 4},
        {QStringLiteral("Май-Апрель"), 5},      {QStringLiteral("Июнь-Май"), 6},
        {QStringLiteral("Июль-Июнь"), 7},       {QStringLiteral("Август-Июль"), 8},
        {QStringLiteral("Сентябрь-Август"), 9}, {QStringLiteral("Октябрь-Сентябрь"), 10},
        {QStringLiteral("Ноябрь-Октябрь"), 11}, {QStringLiteral("Декабрь-Ноябрь"), 12},
    };
    return items;
}

NewDbParams ParamsFromChoice(int workWeekValue, int schoolYearValue) {
    NewDbParams params;
    // Values 0 and 1 mean five days; 2 and any other value mean six.
    params.fiveDayWeek = workWeekValue == 0 || workWeekValue == 1;
    // An out-of-range value, including 0 for nothing chosen, falls back to 8: 13 gives 8, while 9
    // stays 9.
    params.month = schoolYearValue >= 1 && schoolYearValue <= 12 ? schoolYearValue : kFallbackMonth;
    return params;
}

QString ConfirmationText(const NewDbParams& params) {
    return QStringLiteral("База данных будет создана с параметрами: ") + QStringLiteral("\r\n") +
           QStringLiteral("Рабочая неделя: ") +
           ItemText(WorkWeekItems(), params.fiveDayWeek ? 1 : 2) + QStringLiteral("\r\n") +
           QStringLiteral("Учебный год: ") + ItemText(SchoolYearItems(), params.month);
}

bool WriteNewDbParams(kv::dao::Database* db, const NewDbParams& params) {
    if (!db) return false;
    try {
        kv::dao::Recordset rs = db->OpenRecordset(QStringLiteral("INF"));
        // Only the first row is edited; a table with no row returns false without adding one.
        if (rs.Eof()) return false;
        rs.Edit();
        rs.SetValue(QStringLiteral("mes"), params.month);
        rs.SetValue(QStringLiteral("5week"), params.fiveDayWeek);
        rs.Update();
        return true;
    } catch (const kv::Error&) {
        return false;
    }
}

}  // namespace kv::database
