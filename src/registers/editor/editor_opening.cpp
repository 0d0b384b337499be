/*
 * Works out the record editor's opening steps and converts stored values. It builds the record's
 * SQL text, then PutInEditMode makes the opened recordset editable. It also gives the caption, the
 * two-column layout, the first focus and the default dates of a new record. The Stored* converters
 * turn database variants into Qt values and give an empty or neutral value for Null, invalid or
 * unreadable input. The database helpers build on FirstValue, which returns an invalid variant for
 * no row or a failed query, so callers fall back to a default instead of handling an error.
 */
#include "registers/editor/editor_opening.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QMetaType>
#include <algorithm>

#include "core/lookup_lists.h"
#include "core/registers.h"
#include "core/stay_mends.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "platform/error.h"

namespace kv::registers::editor {

using namespace kv::core;

namespace {

QString Num(qint64 value) {
    return QString::number(value);
}

}  // namespace

QString RecordQueryText(RegisterCode code, qint32 id, qint32 vaccinationType) {
    // The children-age dialog reads the whole `fakt` table; `id` plays no part.
    if (code == RegChildrenAge) return QStringLiteral("SELECT * FROM fakt;");
    // The two parameter screens past the catalogue (100, 101) have no table and no row.
    if (code < 0 || code >= kv::core::RegisterTableSize) return {};
    // The vaccination register and every code from orders to write-offs read their related
    // register's table. The dispensary register reads the control-visits table.
    const bool line = code == RegVaccinations || (code >= RegOrders && code <= RegWriteOffs);
    const RegisterCode source = line                            ? RelatedRegisters(code)
                                : code == RegDispensaryRegister ? RegControlVisits
                                                                : code;
    const QString table = RegisterTables(source);
    const QString key = RegisterKeyFields(source);
    // A register without a table or a key field gets an empty query text, like a code out of
    // range.
    if (table.isEmpty() || key.isEmpty()) return {};
    // The users' passwords never leave the file through the editor.
    if (code == RegUsers)
        return QStringLiteral("SELECT IDU, NAIM, ROLE, MEMO FROM ") + table +
               QStringLiteral(" WHERE ((") + table + u'.' + key + QStringLiteral(")=") + Num(id) +
               QStringLiteral(");");
    QString sql = (line ? QStringLiteral("SeLECT * FROM ") : QStringLiteral("SELECT * FROM ")) +
                  table + QStringLiteral(" WHERE ((") + table + u'.' + key + QStringLiteral(")=") +
                  Num(id) + u')';
    // A vaccination type of 0 or less adds no filter on `idpr`.
    if (code == RegVaccinations && vaccinationType > 0)
        sql += QStringLiteral(" AND ((") + table + QStringLiteral(".idpr)=") +
               Num(vaccinationType) + u')';
    return sql + u';';
}

void PutInEditMode(kv::dao::Database& db, kv::dao::Recordset& record) {
    record.Edit();
    // sqlite3_db_readonly returns 1 for a read-only database and -1 when "main" is not a database
    // name; both are nonzero and raise SqlError. The recordset has already entered edit mode by
    // then.
    if (sqlite3_db_readonly(db.Handle(), "main") != 0)
        throw Error(err::SqlError, QStringLiteral("База данных открыта только для чтения."));
}

bool NeverAsksToSave(RegisterCode code) {
    return code == RegReportVariantDialog || code == RegQuartzPrintDialog ||
           code == RegSanitationFillDefaults;
}

// A new record gets "<item name>: Новая". The disease-kinds register names the record by its
// disease-kind name; every other register uses the record name.
QString EditorCaption(RegisterCode code, bool isNew, const QString& recordName,
                      const QString& diseaseKindName, bool executingVaccinationPlan) {
    // The child-choice dialog is named after the command that opened its group entry.
    if (code == RegChildrenAge)
        return executingVaccinationPlan ? QStringLiteral("Выполнение плана")
                                        : QStringLiteral("Заполнение журнала");
    if (code == RegSanitationFillDefaults)
        return QStringLiteral("Параметры заполнения дня по умолчанию");
    const QString head = RegisterItemNames(code) + QStringLiteral(": ");
    if (code == RegReportVariantDialog || code == RegQuartzPrintDialog) return head;
    if (isNew) return head + QStringLiteral("Новая");
    return head + (code == RegDiseaseKinds ? diseaseKindName : recordName);
}

// Each field takes one row and a memo takes two. Once a field ends past row switchAfter, the
// following fields start a second column at row 0; this happens at most once. With the threshold
// 16 and 20 single-line fields, fields 0 to 17 fill rows 0 to 17 of the first column, and fields
// 18 and 19 take rows 0 and 1 of the second.
ScreenLayout LayOutScreen(RegisterCode code, std::span<const EditorField> fields) {
    ScreenLayout layout;
    if (code == RegStaffMedicalExams || code == RegReportVariantDialog)
        layout.labelColumnWidth = 3000;
    else if (code == RegMedicines || code == RegDispensaryRegister)
        layout.labelColumnWidth = 2300;
    const int switchAfter =
        (code == RegVaccinationRegister || code == RegParasiteScreening) ? 19 : 16;
    int row = -1;
    int column = 0;
    bool switched = false;
    for (const EditorField& field : fields) {
        ++row;
        // controlRows gets the field's first row; its place gets the last row it takes, which for
        // a memo is one row further.
        layout.controlRows.push_back(row);
        if (field.kind == FieldKind::Memo) ++row;
        layout.places.push_back({row, column});
        if (!switched && row > switchAfter) {
            layout.lastRowOfFirstColumn = row;
            row = -1;
            column = 1;
            switched = true;
        }
    }
    // Without a switch, the first column's last row is the last one used.
    if (!switched) layout.lastRowOfFirstColumn = row;
    layout.finalColumn = column;
    // `column` is 0 or 1, so the width grows by one column pitch only when a second column is
    // used.
    layout.frameWidth = layout.labelColumnWidth + 2 * kSpanUnit + 240 + column * kColumnPitch;
    if (code == RegReportVariantDialog) layout.frameWidth = layout.frameWidth / 2 + 500;
    // The height follows the first column only; the second column never holds more rows.
    layout.frameHeight = (layout.lastRowOfFirstColumn + 1) * kRowPitch + 340;
    return layout;
}

// Skips at most one heading or password field directly after `i`, and caps the result at the field
// count. With [Text, Heading, Heading], i = 0 gives 2, which is still a heading.
int NextFieldIndex(std::span<const EditorField> fields, int i) {
    const int count = int(fields.size());
    int j = i + 1;
    if (j < count && (fields[size_t(j)].kind == FieldKind::Heading ||
                      fields[size_t(j)].kind == FieldKind::Password))
        ++j;
    return std::min(j, count);
}

std::optional<FocusTarget> FirstFocus(RegisterCode code, bool isNew) {
    struct Row {
        std::initializer_list<RegisterCode> codes;
        FocusTarget newRow;
        FocusTarget openedRow;
    };
    const FocusTarget text1{FieldKind::Text, 1};
    const FocusTarget cm0{FieldKind::List, 0};
    const FocusTarget cm1{FieldKind::List, 1};
    const FocusTarget cm2{FieldKind::List, 2};
    const Row rows[] = {
        {{RegGroups, RegChildren, RegStaff, RegDiseases, RegMedicines, RegEvents}, text1, cm0},
        {{RegIllnessRegister}, cm1, cm1},
        {{RegVaccinationRegister, RegReactionRegister, RegOralSanitation}, cm1, cm2},
        {{RegFridgeTemperature, RegParasiteScreening, RegQuarantine, RegDeworming,
          RegTuberculosisReferrals},
         cm0,
         cm1},
        {{RegStaffHygiene}, cm2, cm2},
    };
    // The first table row that lists the code decides. A code in no row gets no first focus:
    // RegGroups gives text field 1 when new and list 0 when opened.
    for (const Row& row : rows)
        if (std::find(row.codes.begin(), row.codes.end(), code) != row.codes.end())
            return isNew ? row.newRow : row.openedRow;
    return std::nullopt;
}

qint32 StoredKey(const QVariant& value) {
    try {
        // The leading "0" makes an empty or Null value read as 0; a conversion that throws also
        // gives 0.
        return qint32(kv::convert::Val(QStringLiteral("0") + kv::convert::ToText(value)));
    } catch (const Error&) {
        return 0;
    }
}

QString StoredText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            // Floating values go through FormatNumber instead of the variant's own text.
            return kv::convert::FormatNumber(value.toDouble());
        default:
            return kv::convert::ToText(value);
    }
}

bool StoredTrue(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return false;
    // A string is read as a boolean word first, then as a number that is true when nonzero; other
    // types are true when their numeric value is nonzero.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (const auto b = kv::convert::ToBool(text)) return *b;
        return kv::convert::Val(text) != 0;
    }
    return value.toDouble() != 0;
}

QDate StoredDate(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
        case QMetaType::QDate:
            return value.toDate();
        case QMetaType::QDateTime:
            return value.toDateTime().date();
        default:
            // A day another tool wrote in a form of its own ("26/09/2020") is read as the
            // start-up pass reads it; one that reads two ways ("05/11/2020") is none.
            if (const auto day = kv::convert::ParseDate(value.toString())) return *day;
            // When neither reading gives a day, the result is an invalid date.
            return kv::core::StoredDayOf(value).value_or(QDate());
    }
}

QTime StoredTime(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
        case QMetaType::QTime:
            return value.toTime();
        case QMetaType::QDateTime:
            return value.toDateTime().time();
        default: {
            const QString text = value.toString().trimmed();
            // "H:mm:ss" is tried before "H:mm": "8:30" fails the first and gives 08:30 from the
            // second. A full "yyyy-MM-dd HH:mm:ss" text gives its time part.
            for (const char* format : {"H:mm:ss", "H:mm"}) {
                const QTime time = QTime::fromString(text, QLatin1String(format));
                if (time.isValid()) return time;
            }
            const QDateTime both =
                QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            return both.isValid() ? both.time() : QTime();
        }
    }
}

QDate YearsFrom(const QDate& today, int years) {
    return kv::convert::DateSerial(today.year() + years, today.month(), today.day());
}

// Every case that does not return falls back to today, including an out-of-range index, whose
// caption is empty.
QDate NewRecordDate(RegisterCode code, std::span<const EditorField> fields, int index,
                    const NewDateInputs& in) {
    const QString caption =
        index >= 0 && index < int(fields.size()) ? fields[size_t(index)].Caption() : QString();
    switch (code) {
        case RegStaff:
            // A new staff member's birth date starts 18 years before today.
            if (index == 4) return YearsFrom(in.today, -18);
            break;
        case RegChildren:
            if (index == 4)
                return in.ageGroupYears ? YearsFrom(in.today, -*in.ageGroupYears) : in.today;
            break;
        case RegReactionRegister:
            // The reaction control day is set 3 days ahead, except when copying a record.
            if (caption == QStringLiteral("Контроль") && !in.copyMode) return in.today.addDays(3);
            break;
        case RegStaffMedicalExams:
            if (index == 3 || index == 7 || index == 10) return YearsFrom(in.today, 1);
            break;
        case RegFridgeTemperature:
            // A preset date is used only when valid; otherwise the date is today.
            if (index == 2 && in.presetDate.isValid()) return in.presetDate;
            break;
        case RegStaffHygiene:
        case RegStoreroomClimate:
            if (index == 1 && in.presetDate.isValid()) return in.presetDate;
            break;
        case RegIllnessRegister:
            // The "С" field takes the document's date when one is given.
            if (index == FieldIndexByCaption(fields, QStringLiteral("С")) &&
                in.documentDate.isValid())
                return in.documentDate;
            break;
        default:
            break;
    }
    return in.today;
}

QDate NextExaminationDate(const QDate& passed, const QDate& today) {
    // A fixed 365 days, so a span that contains 29 February ends one calendar day earlier than the
    // same date next year.
    return (passed.isValid() ? passed : today).addDays(365);
}

std::optional<int> WorkingDateField(RegisterCode code) {
    switch (code) {
        case RegReactionRegister:
        case RegDeworming:
        case RegParasiteScreening:
            return 3;
        case RegVaccinationRegister:
            return 4;
        case RegTuberculosisReferrals:
            return 5;
        case RegAnthropometry:
        case RegStaffVaccinations:
            return 2;
        case RegOralSanitation:
            return 0;
        default:
            return std::nullopt;
    }
}

bool KeepsOpenersDate(RegisterCode code) {
    // The group entry's child dialog offers the children of the entry's date.
    return code == RegIllnessRegister || code == RegChildrenAge ||
           (code >= RegOrders && code <= RegWriteOffs);
}

QVariant FirstValue(kv::dao::Database& db, const QString& sql, const QString& column,
                    const QVariantList& params) {
    try {
        kv::dao::Recordset rs = db.OpenRecordset(sql, params);
        if (rs.Eof()) return {};
        return rs.Value(column);
    } catch (const Error&) {
        return {};
    }
}

std::optional<int> AgeGroupYears(kv::dao::Database& db, qint32 groupId) {
    // Follows the group's `idtg` into `type_group` and reads `yj` there. A non-positive group, a
    // missing row or a failed read gives none.
    if (groupId <= 0) return std::nullopt;
    const QVariant ageGroup = FirstValue(db, QStringLiteral("select * from groupp where idg=?;"),
                                         QStringLiteral("idtg"), {groupId});
    if (StoredKey(ageGroup) <= 0) return std::nullopt;
    try {
        kv::dao::Recordset rs = db.OpenRecordset(
            QStringLiteral("select * from type_group where idtg=?;"), {StoredKey(ageGroup)});
        if (rs.Eof()) return std::nullopt;
        return int(kv::convert::Val(kv::convert::ToText(rs.Value(QStringLiteral("yj")))));
    } catch (const Error&) {
        return std::nullopt;
    }
}

QString NextGroupNumber(kv::dao::Database& db) {
    const QVariant top = FirstValue(db, QStringLiteral("SELECT num from groupp order by num desc;"),
                                    QStringLiteral("num"));
    // An empty table, or a failed query, gives "1"; otherwise the highest `num` plus one.
    if (!top.isValid()) return QStringLiteral("1");
    return QString::number(qint64(kv::convert::Val(kv::convert::ToText(top))) + 1);
}

QTime MostFrequentTime(kv::dao::Database& db, RegisterCode code) {
    QVariant value;
    // Codes other than these two read nothing; the invalid value then falls back to 08:00.
    if (code == RegRoomSanitation)
        value = FirstValue(db,
                           QStringLiteral("select count(IDJRW),time1 from j_room_work group by "
                                          "time1 order by count(IDJRW) desc;"),
                           QStringLiteral("time1"));
    else if (code == RegStoreroomClimate)
        value = FirstValue(db,
                           QStringLiteral("select count(JTVR),time from J_TEMP_VL_R group by "
                                          "time order by count(JTVR) desc;"),
                           QStringLiteral("Time"));
    const QTime time = StoredTime(value);
    return time.isValid() ? time : QTime(8, 0);
}

QString MostFrequentMeasurement(kv::dao::Database& db, qint32 roomId, const QString& column) {
    // `column` is written into the SQL text both as the grouped column and as the one read.
    // `roomId` is written in as a number.
    const QVariant value = FirstValue(db,
                                      QStringLiteral("select count(JTVR),") + column +
                                          QStringLiteral(" from J_TEMP_VL_R where idr=") +
                                          Num(roomId) + QStringLiteral(" group by ") + column +
                                          QStringLiteral(" order by count(JTVR) desc;"),
                                      column);
    if (value.isValid() && !value.isNull()) return StoredText(value);
    // "vlj" in any letter case defaults to "60"; every other column defaults to "20".
    return column.compare(QStringLiteral("vlj"), Qt::CaseInsensitive) == 0 ? QStringLiteral("60")
                                                                           : QStringLiteral("20");
}

std::optional<qint32> MostFrequentShelfLifeUnit(kv::dao::Database& db) {
    try {
        kv::dao::Recordset rs = db.OpenRecordset(
            QStringLiteral("select count(IDM),time_period from meds group by time_period order "
                           "by count(IDM) desc;"));
        if (rs.Eof()) return std::nullopt;
        // A Null `time_period` group reads as key 0 through StoredKey.
        return StoredKey(rs.Value(QStringLiteral("time_period")));
    } catch (const Error&) {
        return std::nullopt;
    }
}

GroupHistoryDates GroupHistoryDatesOf(kv::dao::Database& db, qint32 groupId) {
    // j2 is a group's first `j_tgroup` row (lowest idjtgr) and `j_tgroup` its last (highest
    // idjtgr). The pair returned is (first date, last date).
    const QString sql =
        QStringLiteral(
            "select gname, j.IDG,num,j2.jtgdate ,j_tgroup.jtgdate from (groupp as j left join "
            "j_tgroup on  j_tgroup.idg= j.IDG ) left join j_tgroup as j2 on  j2.idg= j.IDG where "
            "j2.idjtgr in(select min(idjtgr)  from j_tgroup group by idg)  and j_tgroup.idjtgr "
            "in(select max(idjtgr)  from j_tgroup group by idg) and j.idg=") +
        Num(groupId) + QStringLiteral(" group by  j.IDG,gname,num,j2.jtgdate ,j_tgroup.jtgdate");
    try {
        kv::dao::Recordset rs = db.OpenRecordset(sql);
        if (rs.Eof()) return {};
        return {StoredDate(rs.Value(QStringLiteral("j2.jtgdate"))),
                StoredDate(rs.Value(QStringLiteral("j_tgroup.jtgdate")))};
    } catch (const Error&) {
        return {};
    }
}

std::optional<qint32> PreselectedBatch(kv::dao::Database& db, const std::vector<qint32>& offered,
                                       qint32 preferred, const QDate& workingDate) {
    const auto usable = [&](qint32 batch) {
        const QDate useBy = StoredDate(
            FirstValue(db, QStringLiteral("select date_realization from storage where id=?;"),
                       QStringLiteral("date_realization"), {batch}));
        // A batch counts as usable when its use-by date is unknown, when the working date is
        // unknown, or when it expires on or after the working date.
        return !useBy.isValid() || !workingDate.isValid() || useBy >= workingDate;
    };
    // The preferred batch wins only when it is both offered and usable. Otherwise the first usable
    // batch in the offered order is chosen.
    if (std::find(offered.begin(), offered.end(), preferred) != offered.end() && usable(preferred))
        return preferred;
    for (qint32 batch : offered)
        if (usable(batch)) return batch;
    return std::nullopt;
}

}  // namespace kv::registers::editor
