#pragma once

// The parameters of a new database file: the length of the work week and the month in which the
// school year starts, kept in the file's INF row.

#include <QString>
#include <QVector>

namespace kv::dao {
class Database;
}

namespace kv::database {

struct ChoiceItem {
    QString text;
    int value;
};

// "5-дневная" 1, "6-дневная" 2.
const QVector<ChoiceItem>& WorkWeekItems();
// "Январь-Декабрь" 1 ... "Декабрь-Ноябрь" 12: the value is the school year's first month.
const QVector<ChoiceItem>& SchoolYearItems();
constexpr int kDefaultWorkWeekIndex = 0;    // "5-дневная"
constexpr int kDefaultSchoolYearIndex = 8;  // "Сентябрь-Август"

struct NewDbParams {
    bool fiveDayWeek = true;
    int month = 9;  // 1 January .. 12 December
};

// The parameters for the chosen items' values; nothing chosen gives a five-day week and
// month 8.
NewDbParams ParamsFromChoice(int workWeekValue, int schoolYearValue);

// "База данных будет создана с параметрами: ..." naming the items of what will be stored.
QString ConfirmationText(const NewDbParams& params);

// Writes `mes` and `5week` into the first INF row. False when there is no database, no row or
// the write fails; never throws (a failed write leaves the file's defaults).
bool WriteNewDbParams(kv::dao::Database* db, const NewDbParams& params);

}  // namespace kv::database
