#include "registers/editor/editor_save.h"

#include <algorithm>

#include "core/child_history.h"
#include "core/data_procedures.h"
#include "core/group_history.h"
#include "core/illness_attendance.h"
#include "core/log.h"
#include "core/lookup_lists.h"
#include "core/record_names.h"
#include "core/stock_balance.h"
#include "core/unread_records.h"
#include "database/batch_uses.h"
#include "database/db_procedures.h"
#include "database/references.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "platform/error.h"
#include "registers/editor/editor_fields.h"
#include "registers/editor/vaccination_days.h"
#include "registers/list/list_definition.h"
#include "registers/list/list_window_rules.h"

namespace kv::registers::editor {

using namespace kv::core;
using kv::dao::Database;
using kv::dao::Params;
using kv::dao::Recordset;
using kv::database::CountRows;
using kv::database::LookupValue;

namespace {

qint32 StoredKeyOf(const QVariant& value) {
    return qint32(kv::convert::Val(kv::convert::ToText(value)));
}

// The field of that caption; -1 for none.
int ExactField(std::span<const EditorField> fields, const char* caption) {
    return kv::core::FieldIndexOfCaption(fields, QString::fromUtf8(caption));
}

QString Quoted(const QString& text) {
    return u'"' + text + u'"';
}

// ---- Messages --------------------------------------------------------------------------------

QString RequiredListMessage(const QString& caption) {
    return QStringLiteral("Необходимо обязательно выбрать строку в списке ") + Quoted(caption) +
           u'.';
}
QString RequiredTextMessage(const QString& caption) {
    return QStringLiteral("Необходимо обязательно заполнить поле ") + Quoted(caption) + u'.';
}
QString BadValueMessage(const QString& value, const QString& caption) {
    return QStringLiteral("Значение ") + Quoted(value) + QStringLiteral(" поля ") +
           Quoted(caption) + QStringLiteral(" некорректно. Измените введенное значение.");
}
QString DuplicateMessage(const QString& value, const QString& caption) {
    return QStringLiteral("Значение ") + Quoted(value) + QStringLiteral(" поля ") +
           Quoted(caption) +
           QStringLiteral(" уже имеется в другой строке справочника. Измените введенное значение.");
}
QString FieldIncorrect(const QString& caption) {
    return QStringLiteral("Значение поля ") + Quoted(caption) + QStringLiteral(" некорректно.");
}
QString ShortDate(const QDate& date) {
    return kv::convert::FormatDate(date);
}

// ---- The task's fields ----------------------------------------------------------------------

// Reads of the snapshot that tolerate a field the screen lacks, as the continue-on-error rule
// lets a step pass over a missing control.
struct Screen {
    const SaveTask& t;

    int size() const { return int(t.fields.size()); }
    bool has(int i) const { return i >= 0 && i < size() && t.values[size_t(i)].exists; }
    const FieldState& v(int i) const {
        static const FieldState none;
        return i >= 0 && i < int(t.values.size()) ? t.values[size_t(i)] : none;
    }
    const EditorField& f(int i) const { return t.fields[size_t(i)]; }
    QString caption(int i) const { return i >= 0 && i < size() ? f(i).Caption() : QString(); }
    int at(const char* caption) const {
        return FieldIndexByCaption(t.fields, QString::fromUtf8(caption));
    }
    QString trimmed(int i) const { return v(i).text.trimmed(); }
    bool chosen(int i) const { return has(i) && v(i).position >= 0; }
    qint32 key(int i) const { return chosen(i) ? v(i).key : 0; }
    bool ticked(int i) const { return v(i).checked == 1; }
    bool notClear(int i) const { return v(i).checked != 0; }
    QDate date(int i) const { return v(i).date; }
    bool isDate(int i) const {
        return has(i) && (f(i).kind == FieldKind::Date || f(i).kind == FieldKind::Time);
    }
    bool isNewRow() const { return t.recordId == 0 || t.copyMode; }
    // The row a duplicate test leaves out: the edited one, none for a copy.
    qint32 excluded() const { return t.copyMode ? 0 : t.recordId; }
};

Problem At(const QString& text, int field, bool selectAll = false) {
    return Problem{text, field, selectAll, {}};
}

// A refusal beside records whose day does not read, naming them.
Problem At(const kv::core::UnreadRefusal& refusal, int field) {
    return Problem{refusal.text, field, false, refusal.records};
}

// A text joined as the user typed it never enters an SQL text: these tests bind it.
QString ExclusionClause(const QString& table, const QString& key) {
    return QStringLiteral(" AND ((") + table + u'.' + key + QStringLiteral(")<>?)");
}

// ---- Step 5: dates after today -----------------------------------------------------------------

std::vector<bool> KeptUnderHead(const SaveTask& task);

std::optional<Problem> AskDatesAfterToday(const Screen& s, const Asker& ask) {
    // A day kept as stored under a status or tick that is off is not hers to answer for.
    const std::vector<bool> kept = KeptUnderHead(s.t);
    for (int i = 0; i < s.size(); ++i) {
        if (s.f(i).check != CheckKind::NotAfterToday || !s.has(i) ||
            (size_t(i) < kept.size() && kept[size_t(i)]))
            continue;
        if (s.f(i).kind != FieldKind::Date) continue;
        if (s.t.code == RegDispensaryRegister && !s.v(i).enabled) continue;
        const QDate d = s.date(i);
        if (!d.isValid() || d <= s.t.today) continue;
        const QString text = QStringLiteral("Значение поля ") + Quoted(s.caption(i)) +
                             QStringLiteral(
                                 " больше текущей даты. Все равно сохранить? \"Да\" - сохранить, "
                                 "\"Нет\" - изменить значение.");
        if (!ask(Question::DateAfterToday, text)) return Problem{QString(), i};
    }
    return std::nullopt;
}

// A new child's or staff member's birth date opens as a day the program proposes (years back from
// today): stored only on her word. She learns the day; "Нет" leads her to the box.
std::optional<Problem> AskProposedBirthDate(const Screen& s, const Asker& ask) {
    if ((s.t.code != RegChildren && s.t.code != RegStaff) || s.t.recordId != 0 || s.t.copyMode)
        return std::nullopt;
    const int birth = s.at("Дата рождения");
    if (!s.has(birth) || !s.v(birth).proposed || !s.date(birth).isValid()) return std::nullopt;
    const QString text = QStringLiteral("Дата рождения не введена: предложена дата ") +
                         ShortDate(s.date(birth)) + QStringLiteral(". Сохранить с этой датой?");
    if (!ask(Question::ProposedDate, text)) return Problem{QString(), birth};
    return std::nullopt;
}

// ---- Step 6: field rules -----------------------------------------------------------------------

bool ReadsAsTime(const QString& text) {
    return QTime::fromString(text, QStringLiteral("H:mm")).isValid() ||
           QTime::fromString(text, QStringLiteral("H:mm:ss")).isValid();
}

std::optional<Problem> UniqueDate(Database& db, const Screen& s, int i) {
    const QString table = RegisterTables(s.t.code);
    const QString key = RegisterKeyFields(s.t.code);
    if (table.isEmpty() || !s.v(i).date.isValid()) return std::nullopt;
    QString sql = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE (((") + table +
                  u'.' + s.f(i).Column() + QStringLiteral(")=?) ");
    Params params{s.v(i).date};
    if (!s.t.copyMode) {
        sql += ExclusionClause(table, key);
        params << s.t.recordId;
    }
    sql += QStringLiteral(") ");
    if (s.t.code == RegStoreroomClimate) {
        sql += QStringLiteral("and idr=?");
        params << s.key(0);
    } else if (s.t.code == RegFridgeTemperature) {
        sql += QStringLiteral("and J_TEMP_REJ.IDFRG=? and J_TEMP_REJ.idr=?");
        params << s.key(1) << s.key(0);
    }
    if (CountRows(db, sql + u';', params) > 0)
        return At(DuplicateMessage(ShortDate(s.date(i)), s.caption(i)), i);
    // A record of the fridge or room whose day is stored in a form no grid reads, written as
    // this day, would be a second reading of it.
    const bool fridge = s.t.code == RegFridgeTemperature;
    QString others = fridge ? QStringLiteral("idr=?") : QString();
    Params of = fridge ? Params{s.key(0)} : Params{};
    if (!s.t.copyMode) {
        others +=
            (others.isEmpty() ? QString() : QStringLiteral(" AND ")) + key + QStringLiteral("<>?");
        of << s.t.recordId;
    }
    for (const DayRegister& reg : GridDayRegisters())
        if (reg.code == s.t.code)
            if (const kv::core::UnreadRefusal refusal = UnreadDayOfRefusal(
                    db, reg, s.date(i), qint32(fridge ? s.key(1) : s.key(0)),
                    QStringLiteral("Запись за ") + ShortDate(s.date(i)), others, of);
                !refusal.isEmpty())
                return At(refusal, i);
    return std::nullopt;
}

std::optional<Problem> UniqueText(Database& db, const Screen& s, int i) {
    const QString table = RegisterTables(s.t.code);
    const QString key = RegisterKeyFields(s.t.code);
    const QString column = s.f(i).Column();
    if (table.isEmpty() || column.isEmpty()) return std::nullopt;
    const QString value = s.trimmed(i);
    QString sql = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE (((") + table +
                  u'.' + column + QStringLiteral(")=?) ");
    Params params;
    bool duplicate = false;
    if (s.f(i).check == CheckKind::WholeNumber) {
        const double number = FieldNumber(value).value_or(0);
        params << number;
        if (!s.t.copyMode) {
            sql += ExclusionClause(table, key);
            params << s.t.recordId;
        }
        // A whole number 0 is no duplicate, except for the age groups' "Год жизни".
        const bool zeroCounts = s.t.code == RegAgeGroups || i == 2;
        duplicate =
            (zeroCounts || number != 0) && CountRows(db, sql + QStringLiteral(");"), params) > 0;
    } else {
        params << value;
        if (!s.t.copyMode) {
            sql += ExclusionClause(table, key);
            params << s.t.recordId;
        }
        const QVariant found = LookupValue(db, sql + QStringLiteral(");"), column, params);
        duplicate = found.typeId() == QMetaType::QString && found.toString().isEmpty()
                        ? false
                        : kv::convert::ToText(found).toUpper() == value.toUpper();
    }
    if (duplicate) return At(DuplicateMessage(value, s.caption(i)), i);
    return std::nullopt;
}

// Registers whose rules end a field's checks.
std::optional<Problem> RegisterFieldRule(Database& db, const Screen& s, int i) {
    const SaveTask& t = s.t;
    if (t.code == RegChildren && i == 0) {
        const int n = s.at("Номер л/с");
        const QString number = s.trimmed(n);
        if (!s.has(n) || number.isEmpty()) return std::nullopt;
        QString sql = QStringLiteral("select count(idch) as c from child where Number_lc=?");
        Params params{number};
        if (s.excluded() > 0) {
            sql += QStringLiteral(" and idch<>?");
            params << s.excluded();
        }
        if (kv::convert::Val(kv::convert::ToText(LookupValue(db, sql + u';', "c", params))) > 0)
            return At(DuplicateMessage(number, s.caption(n)), n);
    }
    if (t.code == RegVaccinations && i == 0 && s.chosen(0)) {
        // The vaccination type is the card's own row, handed over as the line's parent; the
        // edited line itself is no duplicate of its own vaccine.
        QString sql = QStringLiteral("select * from med_priv where idpr=? and idm=?");
        Params params{t.parentId, s.key(0)};
        if (s.excluded() > 0) {
            sql += QStringLiteral(" and idm<>?");
            params << s.excluded();
        }
        if (CountRows(db, sql + u';', params) > 0)
            return At(DuplicateMessage(s.trimmed(0), s.caption(0)), 0);
    }
    if (t.code == RegEvaluationPeriods && i == 1 && s.isNewRow()) {
        const QVariant found =
            LookupValue(db, QStringLiteral("select * from period_ozenki where idg=? and mes=? ;"),
                        QStringLiteral("idperoz"), {s.key(0), s.key(1)});
        if (kv::convert::Val(kv::convert::ToText(found)) > 0)
            return At(DuplicateMessage(s.trimmed(1), s.caption(1)), 1);
    }
    return std::nullopt;
}

// ---- Step 7: per-register checks ---------------------------------------------------------------

std::optional<Problem> VaccinationCheck(Database& db, const Screen& s) {
    const bool children = s.t.code == RegVaccinationRegister;
    const int fact = children ? 6 : 4, plan = children ? 4 : 2, done = children ? 5 : 3;
    const int person = children ? 2 : 1;
    if (s.ticked(done))
        if (const QString why = FactBeforePlanRefusal(s.caption(fact), s.date(plan), s.date(fact));
            !why.isEmpty())
            return At(why, fact);
    VaccinationRow row{children ? Vaccinated::Children : Vaccinated::Staff,
                       s.key(person),
                       s.v(person).text,
                       s.key(0),
                       s.v(0).text,
                       s.date(plan),
                       s.ticked(done) ? s.date(fact) : QDate(),
                       s.excluded()};
    // A stored row saves as it is: only a person, vaccination or day she changed is looked at.
    bool planChanged = true, factChanged = true;
    if (!s.isNewRow()) {
        const Recordset stored = db.OpenRecordset(
            QStringLiteral("select ") +
                (children ? QStringLiteral("IDCH") : QStringLiteral("IDP")) +
                QStringLiteral(", IDPR, jpdate1, jpdate2, done from ") + RegisterTables(s.t.code) +
                QStringLiteral(" where ") + RegisterKeyFields(s.t.code) + QStringLiteral("=?"),
            {s.t.recordId});
        if (!stored.Eof()) {
            const bool same = StoredKeyOf(stored.Value(0)) == row.person &&
                              StoredKeyOf(stored.Value(1)) == row.idpr;
            const auto day = [&](int i) { return stored.IsNull(i) ? QDate() : stored.Date(i); };
            planChanged = !same || day(2) != row.plan;
            factChanged = !same || !stored.Bool(4) || day(3) != row.fact;
        }
    }
    if (planChanged)
        if (const QString why = PlannedTwiceRefusal(db, row); !why.isEmpty())
            return At(why, person);
    if (factChanged)
        if (const QString why = DoneTwiceRefusal(db, row); !why.isEmpty()) return At(why, fact);
    return std::nullopt;
}

// The medicine of stock batch `batch`; 0 for none.
qint32 BatchMedicine(Database& db, qint32 batch) {
    return StoredKeyOf(LookupValue(db, QStringLiteral("select IDM from storage where id=?;"),
                                   QStringLiteral("IDM"), {batch}));
}

// A record drawn from a batch on a day before the batch came into the stock could not have
// been: refused, naming the delivery. The batch is the one chosen on the screen or, where the
// screen shows none (the oral sanitation keeps the batch its row was given), the one the stored
// row keeps. A stored row keeping its day and its batch saves as it is.
std::optional<Problem> BatchDeliveryCheck(Database& db, const Screen& s) {
    const bool sanitation = s.t.code == RegOralSanitation;
    const int day = ExactField(
        s.t.fields, s.t.code == RegVaccinationRegister || s.t.code == RegStaffVaccinations
                        ? "Дата факта"
                        : "Дата");
    if (day < 0 || !s.date(day).isValid()) return std::nullopt;
    const int batch = ExactField(s.t.fields, "Серия");
    if (!sanitation &&
        (!s.t.stockKeeping || batch < 0 || s.f(batch).kind != FieldKind::List || !s.chosen(batch)))
        return std::nullopt;
    // The stored row's batch and day; none for a new row or a copy.
    qint32 storedBatch = 0;
    QDate storedDay;
    if (!s.isNewRow()) {
        Recordset stored = db.OpenRecordset(
            QStringLiteral("select id_storage,") + s.f(day).Column() + QStringLiteral(" from ") +
                RegisterTables(s.t.code) + QStringLiteral(" where ") + RegisterKeyFields(s.t.code) +
                QStringLiteral("=?"),
            {s.t.recordId});
        if (!stored.Eof()) {
            storedBatch = StoredKeyOf(stored.Value(0));
            if (!stored.IsNull(1)) storedDay = stored.Date(1);
        }
    }
    // The sanitation draws on its row's batch while it keeps the solution the batch is of.
    const qint32 key = sanitation ? storedBatch : s.key(batch);
    if (key == 0 || (sanitation && BatchMedicine(db, key) != s.key(s.at("Раствор"))))
        return std::nullopt;
    if (key == storedBatch && storedDay == s.date(day)) return std::nullopt;
    const QString why = BeforeDeliveryRefusal(
        db, s.caption(day), key, sanitation ? QString() : s.v(batch).text, s.date(day));
    if (why.isEmpty()) return std::nullopt;
    return At(why, day);
}

std::optional<Problem> FixedCostCheck(Database& db, const Screen& s) {
    QString sql = QStringLiteral("select * from fixstoim where tipg=? and datefix=?");
    Params params{s.key(0), s.date(1)};
    if (!s.isNewRow()) {
        sql += QStringLiteral(" and idfix<>?");
        params << s.t.recordId;
    }
    if (CountRows(db, sql + QStringLiteral(" ;"), params) > 0)
        return At(QStringLiteral("На выбранную дату уже введена фиксированная стоимость дня."), 1);
    return std::nullopt;
}

// The refusal of `what` beside the first of the rows of `sql` (a child's key, the row's key,
// then one or two stored days), named as the start names a record whose day does not read:
// «Журнал…»: Иванов Петя — дата «2026-02-30», with the days it may be. Empty when there is none.
kv::core::UnreadRefusal UnreadDayLine(Database& db, RegisterCode code, const QString& what,
                                      const QString& sql, const Params& params) {
    const Recordset rs = db.OpenRecordset(sql, params);
    if (rs.Eof()) return {};
    QStringList days;
    QVariant first;
    for (int c = 2; c < rs.FieldCount(); ++c)
        if (!rs.IsNull(c)) {
            const QString text = kv::convert::ToText(rs.Value(c));
            if (!text.trimmed().isEmpty() && !kv::convert::ParseDate(text)) {
                if (days.isEmpty()) first = rs.Value(c);
                days << text;
            }
        }
    if (days.isEmpty()) days << QString();
    const UnreadRecord record{RegisterTitles(code), ChildOfRecord(db, rs.Value(0)),
                              UnreadRecord::Kind::Day, days.takeFirst(), days};
    return {UnreadDayRefusal(
                what, kv::core::WithPossibleDays(UnreadRecordLines({record}).value(0), first)),
            {{code, qint32(rs.Int(1))}}};
}

std::optional<Problem> ReactionCheck(Database& db, const Screen& s) {
    const int control = s.t.stockKeeping ? 9 : 8;
    if (s.isDate(control) && s.date(control) <= s.date(3))
        return At(FieldIncorrect(s.caption(control)), control);
    if (!s.isNewRow()) return std::nullopt;
    if (CountRows(db,
                  QStringLiteral("Select * from j_priviv_reaction where idch = ? and "
                                 "IsDate(date_pri) and date_pri >=?;"),
                  {s.key(2), s.date(3)}) > 0)
        return At(QStringLiteral("У выбранного ребенка ") + Quoted(s.v(2).text) +
                      QStringLiteral(" на дату ") + ShortDate(s.date(3)) +
                      QStringLiteral(" запись о реакции уже имеется в данном журнале."),
                  2);
    // A reaction of the child whose day does not read may be on that day or later.
    if (const kv::core::UnreadRefusal refusal = UnreadDayLine(
            db, RegReactionRegister, QStringLiteral("Запись о реакции"),
            QStringLiteral(
                "select IDCH, IDJPRR, date_pri from j_priviv_reaction where idch=? and ") +
                UnreadDaySql(QStringLiteral("date_pri")) + QStringLiteral(" order by IDJPRR"),
            {s.key(2)});
        !refusal.isEmpty())
        return At(refusal, 2);
    return std::nullopt;
}

std::optional<Problem> ChildDatesCheck(const Screen& s) {
    const int birth = s.at("Дата рождения"), arrival = s.at("Дата зачисления");
    if (s.date(birth) > s.date(arrival))
        return At(FieldIncorrect(s.caption(birth)).chopped(1) +
                      QStringLiteral(": ребенок не может родиться позже даты зачисления (") +
                      ShortDate(s.date(arrival)) + QStringLiteral(")."),
                  birth);
    if (s.chosen(20) && s.v(20).position == 1) {
        for (int i : {23, 24})
            if (s.date(i).isValid() && s.date(arrival) > s.date(i))
                return At(FieldIncorrect(s.caption(i)), i);
    }
    return std::nullopt;
}

std::optional<Problem> QuarantineCheck(Database& db, const Screen& s) {
    const int from = s.at("С"), to = from + 1;
    if (s.date(to) < s.date(from)) return At(FieldIncorrect(s.caption(to)), to);
    QString x;
    Params tail;
    if (!s.t.copyMode) {
        x = QStringLiteral(" AND ((IDJKAR)<>?)");
        tail << s.t.recordId;
    }
    const Params same = Params{s.key(1), s.key(2), s.date(from), s.date(to)} + tail;
    const QString period = ShortDate(s.date(from)) + QStringLiteral(" - ") + ShortDate(s.date(to));
    if (CountRows(db,
                  QStringLiteral("select * from j_kar where IDG=? and IDI=? and (date1=? and "
                                 "date2=?)") +
                      x + u';',
                  same) > 0)
        return At(QStringLiteral("На ") + period +
                      QStringLiteral(" уже назначен карантин по болезни ") + Quoted(s.v(2).text) +
                      QStringLiteral(". Измените, пожалуйста, период карантина."),
                  2);
    if (CountRows(db,
                  QStringLiteral("select * from j_kar where IDG=? and IDI=? and (date1=? or "
                                 "date2=?)") +
                      x + u';',
                  same) > 0)
        return At(QStringLiteral("Карантин по болезни ") + Quoted(s.v(2).text) +
                      QStringLiteral(" в выбранный период уже назначен. Пожалуйста, измените "
                                     "дату начала периода, либо дату окончания."),
                  from);
    if (CountRows(db,
                  QStringLiteral("select * from j_kar where IDG=? and IDI<>? and (date1=? and "
                                 "date2=?)") +
                      x + u';',
                  same) > 0)
        return At(QStringLiteral("На ") + period +
                      QStringLiteral(" уже назначен карантин по другой болезни. Измените, "
                                     "пожалуйста, период карантина."),
                  to);
    return std::nullopt;
}

std::optional<Problem> ParasiteCheck(const Screen& s) {
    const int e = s.at("Обследование") + 1, t = s.at("Лечение") + 1;
    const int k = s.at("Контрольное обследование") + 1, r = s.at("Повторное лечение") + 1;
    auto message = [&](int date) {
        return At(QStringLiteral("Значение поля ") + Quoted(s.caption(date)) +
                      QStringLiteral(" в разделе ") + Quoted(s.caption(date - 1)) +
                      QStringLiteral(" некорректно."),
                  date);
    };
    const bool cure = s.ticked(t - 1), control = s.ticked(k - 1), repeat = s.ticked(r - 1);
    if (cure && s.date(t) < s.date(e)) return message(t);
    if (cure && control && s.date(k) < s.date(t)) return message(k);
    if (cure && repeat && s.date(r) < s.date(t)) return message(r);
    if (control && repeat && s.date(r) < s.date(k)) return message(r);
    return std::nullopt;
}

std::optional<Problem> IllnessCheck(Database& db, const Screen& s) {
    const QDate from = s.date(3), to = s.date(4);
    if (to < from)
        return At(QStringLiteral("Значение правой границы периода болезни некорректно."), 4);
    // Any overlap collides, an enclosing illness too; a copy's source counts as another one.
    QString others;
    Params tail;
    if (s.excluded() > 0) {
        others = QStringLiteral(" and idji<>?");
        tail << s.excluded();
    }
    const Recordset other = db.OpenRecordset(
        QStringLiteral("select IDJI from j_ill where IDCH=? and IsDate(date1) and IsDate(date2) "
                       "and date1<=? and date2>=?") +
            others + QStringLiteral(" order by date1, IDJI;"),
        Params{s.key(0), to, from} + tail);
    if (!other.Eof()) {
        // She learns which illness holds those days, to mend the one that is wrong; one whose
        // day is in another tool's form ("12.11.26"), which no grid shows, she may open from here.
        const qint32 id = qint32(other.Int(0));
        Problem problem =
            At(QStringLiteral("Границы периода болезни определены некорректно. Измените "
                              "границы.\r\n\r\nЭти дни уже входят в период болезни: ") +
                   kv::core::RecordName(db, RegIllnessRegister, id) + u'.',
               3);
        if (CountRows(db,
                      QStringLiteral("select IDJI from j_ill where IDJI=? and (") +
                          UnreadDaySql(QStringLiteral("date1")) + QStringLiteral(" or ") +
                          UnreadDaySql(QStringLiteral("date2")) + u')',
                      {id}) > 0)
            problem.named.push_back({RegIllnessRegister, id});
        return problem;
    }
    // An illness whose day does not read may hold those days, unless its other day rules that
    // out.
    if (const kv::core::UnreadRefusal refusal = UnreadDayLine(
            db, RegIllnessRegister, QStringLiteral("Период болезни"),
            QStringLiteral(
                "select IDCH, IDJI, date1, date2 from j_ill where IDCH=? and date1 is not "
                "null and date2 is not null and (") +
                UnreadDaySql(QStringLiteral("date1")) + QStringLiteral(" or ") +
                UnreadDaySql(QStringLiteral("date2")) +
                QStringLiteral(") and not (IsDate(date1) and date1>?) and not (IsDate(date2) "
                               "and date2<?)") +
                others + QStringLiteral(" order by IDJI"),
            Params{s.key(0), to, from} + tail);
        !refusal.isEmpty())
        return At(refusal, 3);
    bool ok = false;
    const int m = kv::convert::ToText(
                      LookupValue(db, QStringLiteral("select * from INF"), QStringLiteral("mes")))
                      .toInt(&ok);
    if (ok && m >= 1 && m <= 12) {
        const int y = from.year();
        QDate limit;
        if (m == 1)
            limit = QDate(y + 1, 1, 1);
        else if (from.month() < m)
            limit = QDate(y, m, 1);
        else
            limit = QDate(y + 1, m, 1);
        if (to >= limit)
            return At(QStringLiteral("Значение правой границы периода болезни выходит за рамки "
                                     "учебного года. Измените введенное значение."),
                      4);
    }
    // Days outside the child's stay would be unseen in the grids, yet counted by the reports,
    // and so would the attendance the illness rewrites.
    if (const auto p = IllnessOutsideStay(db, s.key(0), from, to))
        return At(p->text, p->leaving ? 4 : 3);
    return std::nullopt;
}

std::optional<Problem> StaffCheck(Database& db, const Screen& s) {
    if (s.date(4).isValid() && s.date(4) >= s.t.today) return At(FieldIncorrect(s.caption(4)), 4);
    if (s.ticked(7) && s.date(8).isValid() && s.date(8) < s.date(3))
        return At(FieldIncorrect(s.caption(8)), 8);
    if (s.isNewRow()) return std::nullopt;
    // The twin of a child's stay: hiring and dismissal may leave none of the member's marks
    // outside them, where no month grid would show it.
    const Recordset stored = db.OpenRecordset(
        QStringLiteral("SELECT pdate, status, pdate2 FROM personal WHERE IDP=?"), {s.t.recordId});
    if (stored.Eof()) return std::nullopt;
    ChildStay stay;
    stay.openedArrival = stored.IsNull(0) ? QDate() : stored.Date(0);
    if (stored.Bool(1) && !stored.IsNull(2)) stay.storedLeaving = stored.Date(2);
    stay.arrival = s.date(3);
    if (s.ticked(7) && s.date(8).isValid()) stay.leaving = s.date(8);
    const auto outside = MarksOutsideStay(db, PersonDayTables(db, PersonKind::Staff),
                                          QStringLiteral("IDP"), s.t.recordId, stay);
    if (!outside) return std::nullopt;
    return At(StaffDateOutsideMarksMessage(*outside), outside->leaving ? 8 : 3);
}

std::optional<Problem> AnthropometryCheck(Database& db, const Screen& s) {
    if (!s.isNewRow()) return std::nullopt;
    const int child = s.at("Фамилия и имя"), date = s.at("Дата");
    if (CountRows(db, QStringLiteral("select * from j_anizm where idch = ? and jdate = ?"),
                  {s.key(child), s.date(date)}) > 0)
        return At(QStringLiteral("У выбранного ребенка ") + Quoted(s.v(child).text) +
                      QStringLiteral(" на дату ") + ShortDate(s.date(date)) +
                      QStringLiteral(" запись об антропометрических измерениях уже имеется в "
                                     "данном журнале."),
                  child);
    return std::nullopt;
}

std::optional<Problem> RoomSanitationCheck(Database& db, const Screen& s) {
    if (!s.isNewRow()) return std::nullopt;
    if (CountRows(db,
                  QStringLiteral("Select * from j_room_work where idr = ? and idrw = ? and jdate = "
                                 "? and time1 =?"),
                  {s.key(1), s.key(2), s.date(0), s.v(3).time}) > 0)
        return At(QStringLiteral("Запись в журнале на ") + Quoted(s.v(1).text) +
                      QStringLiteral(" на дату ") + ShortDate(s.date(0)) +
                      QStringLiteral(" уже имеется в данном журнале!"),
                  1);
    return std::nullopt;
}

std::optional<Problem> StaffExamCheck(Database& db, const Screen& s) {
    if (!s.isNewRow()) return std::nullopt;
    const int date = s.at("Дата медосмотра");
    if (CountRows(db, QStringLiteral("select * from personal_med where idp = ? and pmdate = ? ;"),
                  {s.key(0), s.date(date)}) > 0)
        return At(QStringLiteral("Запись в журнале на ") + Quoted(s.v(0).text) +
                      QStringLiteral(" на дату ") + ShortDate(s.date(date)) +
                      QStringLiteral(" уже имеется в данном журнале!"),
                  0);
    return std::nullopt;
}

// Lower lists whose rows belong to a value their upper rows hold (the list definition's master
// field), not to one upper row: a staff member's vaccinations are listed under any of her
// examinations. The upper row that is the last to hold the value keeps it while rows below
// need it: given another value, they would be listed under no row at all.
struct HeldBelow {
    RegisterCode upper;
    RegisterCode lower;
    const char16_t* message;  // %1 the field, %2 the value, %3 the number of rows below
};
const HeldBelow kHeldBelow[] = {
    {RegStaffMedicalExams, RegStaffVaccinations,
     u"Невозможно заменить значение поля \"%1\": это единственный медосмотр сотрудника \"%2\", "
     u"и без него прививки этого сотрудника (%3) не будут видны в журнале. Сначала добавьте "
     u"этому сотруднику другой медосмотр."},
};

std::optional<Problem> LowerRowsKeptInReach(Database& db, const Screen& s) {
    if (s.isNewRow()) return std::nullopt;
    for (const HeldBelow& held : kHeldBelow) {
        const kv::registers::ListLayout* layout = kv::registers::ListDefinition(held.upper);
        if (held.upper != s.t.code || !layout) continue;
        const QString master = layout->masterField;
        int field = -1;
        for (int k = 0; k < s.size() && field < 0; ++k)
            if (s.f(k).Column().compare(master, Qt::CaseInsensitive) == 0) field = k;
        if (field < 0 || !s.chosen(field)) continue;
        const QString table = RegisterTables(held.upper);
        const QString key = RegisterKeyFields(held.upper);
        const qint32 stored = StoredKeyOf(
            LookupValue(db, QStringLiteral("select * from %1 where %2=?").arg(table, key), master,
                        {s.t.recordId}));
        if (stored <= 0 || stored == s.key(field)) continue;
        const int others = CountRows(
            db, QStringLiteral("select * from %1 where %2=? and %3<>?").arg(table, master, key),
            {stored, s.t.recordId});
        const int below = CountRows(
            db,
            QStringLiteral("select * from %1 where %2=?").arg(RegisterTables(held.lower), master),
            {stored});
        if (others > 0 || below == 0) continue;
        const auto item = StoredListItem(db, s.f(field).listOrLength, stored);
        return At(QString::fromUtf16(held.message)
                      .arg(s.caption(field), item ? item->text : QString::number(stored))
                      .arg(below),
                  field);
    }
    return std::nullopt;
}

std::optional<Problem> SupplierCheck(Database& db, const Screen& s) {
    if (!s.isNewRow()) return std::nullopt;
    if (CountRows(db, QStringLiteral("select * from supplier where sname = ?"), {s.v(0).text}) > 0)
        return At(QStringLiteral("Поставщик ") + Quoted(s.v(0).text) +
                      QStringLiteral(" уже имеется в данном справочнике!"),
                  0);
    return std::nullopt;
}

// Children and staff: every stored field of the screen equal to another row's.
std::optional<Problem> WholeRecordDuplicate(Database& db, const Screen& s) {
    QStringList pieces;
    Params params;
    for (int i = 0; i < s.size(); ++i) {
        const QString col = s.f(i).Column();
        if (col.isEmpty() || !s.has(i)) continue;
        const FieldState& v = s.v(i);
        const QString isNull = QStringLiteral("((") + col + QStringLiteral(") is null)");
        const QString equals = QStringLiteral("((") + col + QStringLiteral(")=?)");
        switch (s.f(i).kind) {
            case FieldKind::Text:
                if (!v.enabled || v.text.trimmed().isEmpty()) {
                    pieces << isNull;
                } else if (s.f(i).check != CheckKind::NoCheck) {
                    pieces << equals;
                    params << FieldNumber(v.text).value_or(0);
                } else {
                    pieces << equals;
                    params << v.text.trimmed();
                }
                break;
            case FieldKind::List:
                if (!v.enabled) {
                    pieces << isNull;
                } else if (v.position >= 0) {
                    pieces << equals;
                    params << v.key;
                }
                break;
            case FieldKind::CheckBox:
                if (!v.enabled) {
                    pieces << isNull;
                } else {
                    pieces << equals;
                    params << (v.checked == 1 ? -1 : 0);
                }
                break;
            case FieldKind::Date:
                // What the save writes: a disabled or empty date is stored as Null.
                if (!v.enabled || !v.date.isValid()) {
                    pieces << isNull;
                } else {
                    pieces << equals;
                    params << v.date;
                }
                break;
            default:
                break;
        }
    }
    if (pieces.isEmpty()) return std::nullopt;
    const QString table = RegisterTables(s.t.code);
    QString sql = QStringLiteral("select * from ") + table + QStringLiteral(" where ") +
                  pieces.join(QStringLiteral(" AND "));
    if (!s.t.copyMode) {
        sql += QStringLiteral(" AND (") + RegisterKeyFields(s.t.code) + QStringLiteral("<>?)");
        params << s.t.recordId;
    }
    if (CountRows(db, sql + u';', params) > 0)
        return At(QStringLiteral("Запись с такими значениями полей уже есть в справочнике. "
                                 "Измените введенные значения."),
                  s.t.code == RegChildren ? 1 : 0);
    return std::nullopt;
}

std::optional<Problem> ControlVisitCheck(Database& db, const Screen& s) {
    const int i = s.at("Год");
    const QString caption = s.caption(i);
    const QString incorrect = QStringLiteral("Некорректно заполнено поле ") + Quoted(caption);
    const std::optional<int> typed = kv::convert::TypedYear(s.trimmed(i));
    const int year = typed.value_or(0);
    const QVariant begins = LookupValue(db, QStringLiteral("Select * from J_DISP where IDJD = ?;"),
                                        QStringLiteral("DateBeg"), {s.t.parentId});
    const QVariant ends = LookupValue(db, QStringLiteral("Select * from J_DISP where IDJD = ?;"),
                                      QStringLiteral("DateEnd"), {s.t.parentId});
    const QDate from = begins.toDate();
    const QDate to = ends.toDate();
    if (!typed || !from.isValid() || year < from.year() || (to.isValid() && year > to.year()))
        return At(incorrect + u'.', i);
    if (CountRows(db,
                  QStringLiteral("Select IDJDW from J_DISP_WAS where IDJD = ? and IDJDW <> ? and "
                                 "Year(years) = ?;"),
                  {s.t.parentId, s.excluded(), year}) > 0)
        return At(
            incorrect + QStringLiteral(". Контрольные явки за данный год уже были заполнены."), i);
    return std::nullopt;
}

// A record of a person's day lies within his stay: none after it ended, none before it began
// where the register records only days of the stay. The record's own days are looked at
// (RecordDayFields), and only those she changed (a new row, a copy, another person, a date
// moved), so that a stored row saves as it is.
std::optional<Problem> PersonDaysWithinStay(Database& db, const Screen& s) {
    const std::optional<PersonField> person = PersonFieldOf(s.t.fields);
    if (!person || !s.chosen(person->field)) return std::nullopt;
    const qint32 key = s.key(person->field);
    const std::optional<PersonStay> stay = ReadPersonStay(db, person->kind, key);
    if (!stay) return std::nullopt;
    Recordset stored;
    bool samePerson = false;
    if (!s.isNewRow()) {
        stored = db.OpenRecordset(QStringLiteral("select * from ") + RegisterTables(s.t.code) +
                                      QStringLiteral(" where ") + RegisterKeyFields(s.t.code) +
                                      QStringLiteral("=?"),
                                  {s.t.recordId});
        const QString column = s.f(person->field).Column();
        samePerson = !stored.Eof() && !column.isEmpty() && stored.HasField(column) &&
                     StoredKeyOf(stored.Value(column)) == key;
    }
    const bool fromBefore = KeepsHistoryFromBefore(s.t.code);
    for (const int i : RecordDayFields(s.t.fields)) {
        if (!s.has(i) || !s.date(i).isValid()) continue;
        const QString column = s.f(i).Column();
        if (samePerson && !column.isEmpty() && stored.HasField(column) &&
            stored.Value(column).toDate() == s.date(i))
            continue;
        const QString why = DayOutsideStayRefusal(person->kind, s.v(person->field).text, *stay,
                                                  s.caption(i), s.date(i), fromBefore);
        if (!why.isEmpty()) return At(why, i);
    }
    return std::nullopt;
}

// ---- Step 2: pre-checks of stock lines ---------------------------------------------------------

}  // namespace

void RequireSeriesFields(Database& db, RegisterCode code, qint32 medicine,
                         std::vector<EditorField>& fields) {
    if (code != RegReceipts && code != RegStock) return;
    const bool series =
        medicine > 0 &&
        CountRows(db, QStringLiteral("select * from meds where idm = ? and seriazav = -1;"),
                  {medicine}) > 0;
    for (int i : {5, 6, 7})
        if (i < int(fields.size()) && (i < 7 || code == RegStock))
            fields[size_t(i)].requirement = series ? Requirement::Required : Requirement::Optional;
}

namespace {

// What the stored line being saved took from the batch it keeps, in a remainder counted at
// `cutOff`; 0 for a new line or a copy, a draft's line, or a line given another batch.
double OwnCountedQuantity(Database& db, const Screen& s, const QString& lines,
                          const QDate& cutOff) {
    if (s.isNewRow() || !s.chosen(0)) return 0;
    return CountedLineQuantity(db, lines, s.t.recordId, s.key(0), cutOff);
}

std::optional<Problem> StockPreChecks(Database& db, SaveTask& t, const Asker& ask) {
    const Screen s{t};
    if ((t.code == RegReceipts || t.code == RegStock) && s.chosen(0))
        RequireSeriesFields(db, t.code, s.key(0), t.fields);
    if (t.code == RegIssues) {
        const double quantity = FieldNumber(s.v(2).text).value_or(0);
        double rest = FieldNumber(s.v(1).text).value_or(0);
        // A batch not in stock at all shows no remainder: the question names 0, not a blank.
        QString shown = s.v(1).text.trimmed().isEmpty() ? QStringLiteral("0") : s.v(1).text;
        // The remainder shown has the line's own stored quantity taken out already: that much is
        // the line's to take again.
        if (const double own = s.v(1).text.trimmed().isEmpty()
                                   ? 0
                                   : OwnCountedQuantity(db, s, QStringLiteral("expense"), t.today);
            own != 0) {
            rest += own;
            shown = QuantityText(rest);
        }
        if (GoesBelowZero(rest, quantity) &&
            !ask(Question::Remainder,
                 QStringLiteral("На складе не хватает средства, либо вы неправильно заполнили "
                                "поле \"Количество\"! Остаток на складе: ") +
                     shown + QStringLiteral(" единиц. Продолжить?")))
            return At(QString(), 2, true);
    }
    if (t.code == RegWriteOffs) {
        // The same received quantity as the editor writes and every other balance reads.
        auto rest =
            s.chosen(0) ? BatchRemainder(db, s.key(0), t.documentDate) : std::optional<double>();
        if (!rest) return At(QStringLiteral("На складе нет данного средства!"), -1);
        *rest += OwnCountedQuantity(db, s, QStringLiteral("spisanie_point"), t.documentDate);
        const double rounded = kv::convert::RoundHalfEven(*rest, 3);
        const auto quantity = FieldNumber(s.v(1).text);
        if ((!quantity || *quantity > rounded) &&
            !ask(Question::Remainder,
                 QStringLiteral("На складе не хватает средства либо вы неправильно заполнили "
                                "поле \"Количество\"! Остаток: ") +
                     kv::convert::FormatNumber(rounded) + QStringLiteral(" единиц. Продолжить?")))
            return At(QString(), 1, true);
    }
    return std::nullopt;
}

// ---- Step 8: two dates -------------------------------------------------------------------------

struct DatePair {
    RegisterCode code;
    int box;  // -1: always; else only while that check box is not clear
    int a, b;
};
const DatePair kDatePairs[] = {
    {RegStaffMedicalExams, -1, 2, 3},     {RegStaffMedicalExams, -1, 6, 7},
    {RegStaffMedicalExams, -1, 9, 10},    {RegTuberculosisReferrals, -1, 3, 5},
    {RegTuberculosisReferrals, -1, 5, 6}, {RegTuberculosisReferrals, -1, 3, 6},
    {RegParasiteScreening, 6, 3, 7},      {RegParasiteScreening, 10, 3, 11},
    {RegParasiteScreening, 13, 3, 14},    {RegReactionRegister, -1, 3, 8},
    {RegStaffVaccinations, 3, 2, 4},      {RegVaccinationRegister, 5, 4, 6},
};

std::optional<Problem> CheckDatePairs(const Screen& s) {
    for (const DatePair& p : kDatePairs) {
        if (p.code != s.t.code || (p.box >= 0 && !s.notClear(p.box))) continue;
        if (!s.isDate(p.a) || !s.isDate(p.b) || s.f(p.a).kind != FieldKind::Date ||
            s.f(p.b).kind != FieldKind::Date)
            continue;
        if (!s.v(p.a).enabled || !s.v(p.b).enabled) continue;
        if (s.date(p.a).isValid() && s.date(p.b).isValid() && s.date(p.a) > s.date(p.b))
            return At(Quoted(s.caption(p.a)) + QStringLiteral(" не может превышать ") +
                          Quoted(s.caption(p.b)) + u'.',
                      p.b);
    }
    return std::nullopt;
}

// ---- Step 9 and 10: the row and its document ---------------------------------------------------

bool IsLineEditor(RegisterCode code) {
    return code == RegVaccinations || (code >= RegOrders && code <= RegWriteOffs) ||
           code == RegDispensaryRegister;
}

QString TableWritten(RegisterCode code) {
    if (IsLineEditor(code)) return RegisterTables(RelatedRegisters(code));
    if (code == RegChildrenAge) return QStringLiteral("fakt");
    return RegisterTables(code);
}

void SetOwner(const SaveTask& t, Recordset& row) {
    switch (t.code) {
        case RegVaccinations:
            row.SetValue(QStringLiteral("idpr"), t.parentId);
            break;
        case RegOrders:
            row.SetValue(QStringLiteral("id_orders"), t.parentId);
            break;
        case RegReceipts:
            if (t.parentId != 0) row.SetValue(QStringLiteral("id_receipt"), t.parentId);
            break;
        case RegStock:
            if (t.parentId != 0)
                row.SetValue(QStringLiteral("id_receipt"), t.parentId);
            else
                row.SetValue(QStringLiteral("status"), -1);
            break;
        case RegIssues:
            row.SetValue(QStringLiteral("id_expence_docum"), t.parentId);
            break;
        case RegWriteOffs:
            row.SetValue(QStringLiteral("id_spisanie"), t.parentId);
            break;
        case RegDispensaryRegister:
            row.SetValue(QStringLiteral("IDJD"), t.parentId);
            break;
        default:
            break;
    }
}

// The receipt that already holds the batch on the screen: another batch (not `x`) of its
// medicine, maker and series received on a receipt of the same date as `receipt`, approved or
// not, that one included; 0 when none does.
qint32 ReceiptRepeatingBatch(Database& db, const Screen& s, qint32 receipt, qint32 x) {
    if (!s.chosen(0) || !s.chosen(6)) return 0;
    const QDate received = LookupValue(db, QStringLiteral("select * from receipt where id = ?;"),
                                       QStringLiteral("rdate"), {receipt})
                               .toDate();
    return StoredKeyOf(LookupValue(
        db,
        QStringLiteral("select storage.id_receipt from storage,receipt where IDM=? and IDZ = ? "
                       "and seria = ? and receipt.id = storage.id_receipt and receipt.rdate =? and "
                       "storage.id<>? ;"),
        QStringLiteral("id_receipt"), {s.key(0), s.key(6), s.trimmed(5), received, x}));
}

// The refusal of a batch repeated on the receipts of one date, naming the rule: one medicine of
// one series and maker comes in once a day, whatever its use-by date.
Problem RepeatedBatch(Database& db, const Screen& s, qint32 holder) {
    return At(QStringLiteral("Средство ") + Quoted(s.v(0).text) + QStringLiteral(" серии ") +
                  Quoted(s.trimmed(5)) + QStringLiteral(" завода ") + Quoted(s.v(6).text) +
                  QStringLiteral(" уже добавлено в приход ") + ReceiptName(db, holder) +
                  QStringLiteral(": партия средства одной серии и одного завода вносится в "
                                 "приходы одной даты один раз, с одним сроком реализации. "
                                 "Измените введенное значение."),
              5);
}

std::optional<Problem> LineNamedTwice(Database& db, const Screen& s, Recordset& row) {
    const SaveTask& t = s.t;
    const QString medicine = Quoted(s.v(0).text);
    const QString inDocument =
        QStringLiteral("Средство ") + medicine +
        QStringLiteral(" уже добавлено в текущем документе. Измените введенное значение.");
    const qint32 x = s.excluded();
    const qint32 receipt = row.HasField(QStringLiteral("id_receipt"))
                               ? StoredKeyOf(row.Value(QStringLiteral("id_receipt")))
                               : 0;
    switch (t.code) {
        case RegOrders:
            if (CountRows(db,
                          QStringLiteral("select id from order_point where id_orders=? and id<>? "
                                         "and IDM=?;"),
                          {t.parentId, x, s.key(0)}) > 0)
                return At(inDocument, 0);
            break;
        case RegStock:
            if (receipt != 0) {
                // A receipt's batch, new, copied or edited here, follows the receipt's own rule:
                // a receipt may hold two batches of one medicine, of other series (one medicine
                // once per receipt locked both a batch and its copy).
                if (const qint32 holder = ReceiptRepeatingBatch(db, s, receipt, x))
                    return RepeatedBatch(db, s, holder);
            } else if (s.chosen(0) && s.chosen(6) && s.isNewRow()) {
                if (CountRows(db,
                              QStringLiteral("select * from storage where idm = ? and seria = ? "
                                             "and idz = ? and rddate =? ;"),
                              {s.key(0), s.trimmed(5), s.key(6), s.date(7)}) > 0)
                    return At(QStringLiteral("Средство ") + medicine + QStringLiteral(" серии ") +
                                  Quoted(s.trimmed(5)) +
                                  QStringLiteral(" уже добавлено в складе. Измените введенное "
                                                 "значение."),
                              5);
            }
            break;
        case RegReceipts:
            if (s.isNewRow() && receipt != 0)
                if (const qint32 holder = ReceiptRepeatingBatch(db, s, receipt, x))
                    return RepeatedBatch(db, s, holder);
            break;
        case RegIssues:
        case RegWriteOffs: {
            const bool issue = t.code == RegIssues;
            const QString sql = issue ? QStringLiteral(
                                            "select id from expense where "
                                            "id_expence_docum=? and id<>? and "
                                            "id_storage=?;")
                                      : QStringLiteral(
                                            "select id from spisanie_point where "
                                            "id_spisanie=? and id<>? and "
                                            "id_storage=?;");
            if (CountRows(db, sql, {t.parentId, x, s.key(0)}) > 0) return At(inDocument, 0);
            break;
        }
        default:
            break;
    }
    return std::nullopt;
}

// ---- A group's dates ----------------------------------------------------------------------------

GroupSave GroupSaveOf(const Screen& s) {
    return {s.t.openedOwnerId, s.key(2), s.date(3), s.date(4), !s.isNewRow() && s.t.isModified};
}

// A group has one age group on a day, and its history goes in order of its dates. A group dated
// past its marks, or past a child's first day in it, would leave them out of every month window
// before the date.
std::optional<Problem> GroupDatesCheck(Database& db, const Screen& s) {
    const GroupSave save = GroupSaveOf(s);
    const GroupAgeHistory history =
        s.isNewRow() ? GroupAgeHistory() : ReadGroupHistory(db, s.t.recordId);
    if (const auto order = GroupOrderRefusalOf(history, save)) {
        const int field = order->date == GroupDate::ExistsFrom ? 3 : 4;
        const QString type = kv::convert::ToText(
            LookupValue(db, QStringLiteral("SELECT tgname FROM type_group WHERE IDTG=?"),
                        QStringLiteral("tgname"), {order->otherType}));
        return At(GroupOrderMessage(s.caption(field), *order, type.trimmed()), field);
    }
    if (s.isNewRow()) return std::nullopt;
    const auto refusal = GroupDatesRefusal(db, s.t.recordId, save);
    if (!refusal) return std::nullopt;
    const int field = refusal->date == GroupDate::ExistsFrom ? 3 : 4;
    if (refusal->marks.count > 0)
        return At(GroupDateAfterMarksMessage(s.caption(field), refusal->marks), field);
    return At(GroupDateAfterChildrenMessage(s.caption(field), refusal->children), field);
}

// ---- A child's stay and move to another group ------------------------------------------------

// The stay and the move a save of an existing child asks for, checked by the child's history
// (kv::core): the arrival and the leaving may not leave a move or a mark outside the stay, and
// «выпущен» needs its date when she sets it (a child stored as left without one saves as he
// is). Another group moves the child from a day the user gives, within the stay. `moveDate`
// gets the day; none when the group stays.
std::optional<Problem> PlanChildMove(Database& db, const Screen& s,
                                     std::optional<QDate>& moveDate) {
    const SaveTask& t = s.t;
    moveDate.reset();
    if (t.code != RegChildren) return std::nullopt;
    constexpr int kLeaving = 23;
    const bool released = s.chosen(20) && s.v(20).position == 1;
    std::optional<QDate> storedLeaving;
    bool storedWithoutDate = false;
    if (!s.isNewRow()) {
        const Recordset stored = db.OpenRecordset(
            QStringLiteral("SELECT status, date_direction FROM child WHERE IDCH=?"), {t.recordId});
        if (!stored.Eof()) {
            storedLeaving = LeavingDay(stored.Value(0), stored.Value(1));
            storedWithoutDate = !storedLeaving && StoredKeyOf(stored.Value(0)) == -1;
        }
    }
    std::optional<QDate> leaving;
    if (released && s.has(kLeaving)) {
        if (s.date(kLeaving).isValid())
            leaving = s.date(kLeaving);
        else if (!storedWithoutDate)
            return At(RequiredTextMessage(s.caption(kLeaving)), kLeaving);
    }
    const QDate arrival = s.date(19);
    const qint32 to = s.chosen(18) ? s.key(18) : 0;
    const ChildHistory rows = s.isNewRow() ? ChildHistory() : ReadChildHistory(db, t.recordId);
    if (const auto text =
            ArrivalBeforeGroup(db, rows, s.isNewRow() ? QDate() : t.openedArrivalDate, arrival, to))
        return At(*text, 19);
    if (s.isNewRow()) return std::nullopt;
    if (const auto p = CheckChildStay(db, t.recordId, rows,
                                      {t.openedArrivalDate, arrival, storedLeaving, leaving}))
        return At(p->text, p->leaving ? kLeaving : 19);
    const qint32 from = t.openedOwnerId;
    if (from == 0 || to == 0 || from == to) return std::nullopt;
    MoveDays days = MoveDaysOf(rows, t.openedArrivalDate, arrival, leaving);
    days.group = GroupStartOf(db, to);
    MoveQuestion q;
    q.child = (s.v(1).text.trimmed() + u' ' + s.v(2).text.trimmed()).trimmed();
    q.fromGroup =
        kv::convert::ToText(LookupValue(db, QStringLiteral("SELECT gname FROM groupp WHERE IDG=?"),
                                        QStringLiteral("gname"), {from}));
    q.toGroup = s.v(18).text.trimmed();
    q.earliest = days.earliest;
    q.latest = days.latest;
    q.groupStart = days.group.day;
    q.proposed = days.Proposed(t.today);
    const std::optional<QDate> day = t.askMoveDate ? t.askMoveDate(q) : q.proposed;
    if (!day) return At(QString(), 18);
    if (const QString refusal = MoveDayRefusal(days, *day); !refusal.isEmpty())
        return At(refusal, 18);
    moveDate = *day;
    return std::nullopt;
}

// ---- Stage B: hand-back ------------------------------------------------------------------------

struct HandBack {
    RegisterCode code;
    int field;
    bool filter;  // SecondFilterId; else SecondRecordId
};
const HandBack kHandBack[] = {
    {RegAgeGroups, 1, false},
    {RegStaff, 1, false},
    {RegDiseases, 0, false},
    {RegMedicines, 0, false},
    {RegEvents, 0, false},
    {RegFridgeTemperature, 0, false},
    {RegParasiteScreening, 0, false},
    {RegDeworming, 0, false},
    {RegTuberculosisReferrals, 0, false},
    {RegAnthropometry, 0, false},
    {RegStoreroomClimate, 0, false},
    {RegVaccinationRegister, 1, false},
    {RegReactionRegister, 1, false},
    {RegStaffVaccinations, 1, false},
    {RegVaccinationRegister, 0, true},
    {RegReactionRegister, 0, true},
    {RegStaffVaccinations, 0, true},
    {RegGroups, 2, false},
    {RegChildren, 18, false},
};

void HandBackOwners(const Screen& s, SaveOutcome& out) {
    for (const HandBack& h : kHandBack) {
        if (h.code != s.t.code || !s.chosen(h.field)) continue;
        (h.filter ? out.secondFilterId : out.secondRecordId) = s.key(h.field);
    }
}

void Histories(Database& db, const SaveTask& t, qint32 recordId,
               const std::optional<QDate>& moveDate) {
    const Screen s{t};
    if (t.code == RegGroups) WriteGroupHistory(db, recordId, GroupSaveOf(s));
    // A new child's first row comes from no group.
    if (t.code == RegChildren)
        WriteChildHistory(db, recordId, s.isNewRow() ? 0 : t.openedOwnerId, s.key(18),
                          s.isNewRow() ? QDate() : t.openedArrivalDate, s.date(19), moveDate);
}

// ---- Parameter dialogs -------------------------------------------------------------------------

std::optional<Problem> QuartzRecords(Database& db, const Screen& s, SaveOutcome& out) {
    if (s.chosen(2)) {
        out.quartzRoomId = s.key(2);
        out.quartzRoomPosition = s.v(2).position;
    }
    if (s.chosen(3)) {
        out.quartzWorkId = s.key(3);
        out.quartzWorkPosition = s.v(3).position;
    }
    if (CountRows(db,
                  QStringLiteral("SELECT IDJRW from j_room_work where IDR=? and IDRW=? and jdate "
                                 ">= ? and jdate<= ? order by jdate,time1;"),
                  {s.key(2), s.key(3), s.date(0), s.date(1)}) < 1)
        return At(QStringLiteral("Создание печатной формы журнала кварцевания кабинета невозможно, "
                                 "так как в журнале контроля санитарного состояния помещений нет "
                                 "необходимых записей за выбранный период времени."),
                  -1);
    return std::nullopt;
}

// Stock never goes below zero through the line of an executed issue or write-off, nor through a
// batch in stock whose quantity is cut below what executed documents took from it. Drafts are
// checked when they are executed.
std::optional<Problem> ExecutedStockCheck(Database& db, const Screen& s) {
    const SaveTask& t = s.t;
    if (t.code == RegIssues || t.code == RegWriteOffs) {
        const bool issue = t.code == RegIssues;
        const int quantityField = issue ? 2 : 1;
        const auto quantity = FieldNumber(s.v(quantityField).text);
        if (!s.chosen(0) || !quantity || *quantity <= 0) return std::nullopt;
        const QString document =
            issue ? QStringLiteral("expence_docum") : QStringLiteral("spisanie");
        const QVariant status = LookupValue(
            db, QStringLiteral("select status from ") + document + QStringLiteral(" where id=?;"),
            QStringLiteral("status"), {t.parentId});
        if (StoredKeyOf(status) != -1) return std::nullopt;
        std::optional<LeftOutLines> own;
        if (!s.isNewRow())
            own = LeftOutLines{issue ? QStringLiteral("expense") : QStringLiteral("spisanie_point"),
                               QStringLiteral("id"), t.recordId};
        const double remainder = ExecutedBalance(db, s.key(0), own).Remainder();
        if (GoesBelowZero(remainder, *quantity))
            return At(QStringLiteral("Документ выполнен, строку нельзя сохранить. ") +
                          ShortfallText(BatchName(db, s.key(0)), remainder, *quantity),
                      quantityField, true);
    }
    if ((t.code == RegReceipts || t.code == RegStock) && !s.isNewRow()) {
        // The documents that draw on a batch name it by its medicine: another medicine would
        // rewrite what they issued or wrote off.
        const qint32 stored =
            StoredKeyOf(LookupValue(db, QStringLiteral("select IDM from storage where id=?;"),
                                    QStringLiteral("IDM"), {t.recordId}));
        if (s.chosen(0) && stored != 0 && s.key(0) != stored) {
            const QString where =
                kv::database::BatchDrawnOn(db, QStringLiteral("s.id=?"), t.recordId);
            if (!where.isEmpty())
                return At(QStringLiteral("Средство партии ") + BatchName(db, t.recordId) +
                              QStringLiteral(" нельзя заменить: партия используется в ") + where +
                              QStringLiteral(". Для другого средства добавьте новую партию."),
                          0, false);
        }
        // An opening batch arrives on its delivery date: nothing drawn on it may come earlier,
        // as no issue may come before its receipt.
        if (t.code == RegStock && s.isDate(7) && s.date(7).isValid() &&
            StoredKeyOf(LookupValue(db, QStringLiteral("select status from storage where id=?;"),
                                    QStringLiteral("status"), {t.recordId})) == -1)
            if (const auto use = kv::database::EarliestUseOfBatch(db, t.recordId);
                use && use->date < s.date(7))
                return At(QStringLiteral("Партия ") + BatchName(db, t.recordId) +
                              QStringLiteral(" уже использована раньше даты поставки: ") +
                              use->use.where +
                              QStringLiteral(". Измените дату поставки: не позже ") +
                              kv::convert::FormatDate(use->date) + u'.',
                          7);
        const auto quantity = FieldNumber(s.v(1).text);
        if (!quantity) return std::nullopt;
        const BatchBalance balance = ExecutedBalance(db, t.recordId);
        if (balance.inStock && GoesBelowZero(*quantity, balance.taken))
            return At(QStringLiteral("Количество партии ") + BatchName(db, t.recordId) +
                          QStringLiteral(" не может быть меньше, чем из нее уже выдано и списано "
                                         "выполненными документами: ") +
                          kv::core::QuantityText(balance.taken) + u'.',
                      1, true);
    }
    return std::nullopt;
}

SaveOutcome Refused(Problem p) {
    SaveOutcome out;
    out.kind = SaveOutcome::Kind::Refused;
    out.problem = std::move(p);
    return out;
}

std::optional<Problem> PerRegisterChecks(Database& db, const Screen& s) {
    switch (s.t.code) {
        case RegVaccinationRegister:
        case RegStaffVaccinations:
            if (auto p = VaccinationCheck(db, s)) return p;
            return BatchDeliveryCheck(db, s);
        case RegFixedDayCost:
            return FixedCostCheck(db, s);
        case RegReactionRegister:
            if (auto p = ReactionCheck(db, s)) return p;
            return BatchDeliveryCheck(db, s);
        case RegOralSanitation:
            return BatchDeliveryCheck(db, s);
        case RegChildren:
            if (auto p = ChildDatesCheck(s)) return p;
            return WholeRecordDuplicate(db, s);
        case RegQuarantine:
            return QuarantineCheck(db, s);
        case RegGroups:
            return GroupDatesCheck(db, s);
        case RegQuartzPrintDialog:
            if (s.date(1) < s.date(0)) return At(FieldIncorrect(s.caption(1)), 1);
            return std::nullopt;
        case RegParasiteScreening:
            return ParasiteCheck(s);
        case RegIllnessRegister:
            return IllnessCheck(db, s);
        case RegStaff:
            if (auto p = StaffCheck(db, s)) return p;
            return WholeRecordDuplicate(db, s);
        case RegAnthropometry:
            return AnthropometryCheck(db, s);
        case RegRoomSanitation:
            return RoomSanitationCheck(db, s);
        case RegSuppliers:
            return SupplierCheck(db, s);
        case RegStaffMedicalExams:
            return StaffExamCheck(db, s);
        case RegDispensaryRegister:
            return ControlVisitCheck(db, s);
        case RegReceipts:
        case RegIssues:
        case RegWriteOffs:
        case RegStock:
            return ExecutedStockCheck(db, s);
        default:
            return std::nullopt;
    }
}

// The percentage of a day's fixed cost, checked also on an unchanged record.
std::optional<Problem> PercentageCheck(const Screen& s) {
    const int i = s.at("%");
    QString text = s.v(i).text;
    text.replace(u',', u'.');
    if (kv::convert::Val(text) > 100)
        return At(QStringLiteral("Значение поля \"Процент фиксированной стоимости дня\" должно "
                                 "находиться в пределах от 0 до 100."),
                  i);
    return std::nullopt;
}

// A record stored without a batch (entered before stock was kept) keeps none while she leaves
// its batch list as it opened: a batch now would draw stock for what was given long ago. The
// batch stays required for a new record or a copy, once she picks one, and for a vaccination
// stored as planned that she marks given now. The field of that batch list, -1 when none.
int KeptEmptyBatch(Database& db, const Screen& s) {
    if (s.isNewRow() || IsLineEditor(s.t.code) || s.t.recordQuery.isEmpty()) return -1;
    std::vector<int> candidates;
    for (int i = 0; i < s.size(); ++i)
        if (s.f(i).kind == FieldKind::List && !s.f(i).Column().isEmpty() && s.has(i) &&
            s.v(i).position < 0 && s.v(i).asOpened)
            candidates.push_back(i);
    if (candidates.empty()) return -1;
    try {
        const QString table = TableWritten(s.t.code);
        const std::vector<kv::database::ColumnRef> batchColumns = kv::database::BatchUseColumns(db);
        const Recordset stored = db.OpenRecordset(s.t.recordQuery);
        if (stored.Eof()) return -1;
        const int done = s.at("Выполнено");
        if (s.has(done) && s.f(done).kind == FieldKind::CheckBox &&
            kv::convert::Val(kv::convert::ToText(stored.Value(s.f(done).Column()))) == 0)
            return -1;
        for (int i : candidates) {
            const QString column = s.f(i).Column();
            const bool batch = std::any_of(batchColumns.begin(), batchColumns.end(),
                                           [&](const kv::database::ColumnRef& c) {
                                               return kv::database::SameName(c.table, table) &&
                                                      kv::database::SameName(c.column, column);
                                           });
            if (batch && StoredKeyOf(stored.Value(column)) <= 0) return i;
        }
    } catch (const kv::Error&) {
    }
    return -1;
}

}  // namespace

// ---- Public -------------------------------------------------------------------------------------

std::optional<double> FieldNumber(const QString& text) {
    QString t = text.trimmed();
    t.replace(u'.', u',');
    return kv::convert::ParseTypedNumber(t);
}

std::optional<Problem> NegativeNumberRefusal(RegisterCode code, const EditorField& field, int index,
                                             const QString& text) {
    // The fields that never hold a negative number, and the name a refusal gives them.
    struct NonNegative {
        RegisterCode code;
        const char* caption;
        const char* name;
    };
    static const NonNegative fields[] = {
        {RegOrders, "Цена", "Цена"},
        {RegReceipts, "Цена", "Цена"},
        {RegStock, "Цена", "Цена"},
        {RegChildren, "%", "Процент фиксированной стоимости дня"},
    };
    for (const NonNegative& n : fields) {
        if (n.code != code || field.Caption() != QString::fromUtf8(n.caption)) continue;
        if (FieldNumber(text).value_or(0) >= 0) return std::nullopt;
        return Problem{QStringLiteral("Значение поля \"") + QString::fromUtf8(n.name) +
                           QStringLiteral("\" не может быть отрицательным."),
                       index, true};
    }
    return std::nullopt;
}

namespace {

// The statuses and ticks that empty fields: the fields by caption, or the `following` fields
// after the controller (the sections of a screen whose captions repeat).
struct EmptyingRow {
    RegisterCode code;
    const char* controller;        // UTF-8 caption
    std::optional<qint32> status;  // a status list: the key that empties; none: a check box
    std::vector<const char*> fields;
    int following = 0;
};
const std::vector<EmptyingRow>& EmptyingRows() {
    static const std::vector<const char*> vaccination{
        "Дата факта",         "Доза", "Вакцина", "Серия", "Завод-изготовитель", "Годен до",
        "Реакция на прививку"};
    static const std::vector<EmptyingRow> rows{
        {RegChildren,
         "Статус",
         0,
         {"Направлен в:", "Дата выпуска", "Дата выдачи документов на руки"}},
        {RegStaff, "Уволен", std::nullopt, {"Дата увольнения"}},
        {RegVaccinationRegister, "Выполнено", std::nullopt, vaccination},
        {RegStaffVaccinations, "Выполнено", std::nullopt, vaccination},
        {RegStaffMedicalExams, "Анализ на яйца гельминтов", std::nullopt, {}, 3},
        {RegStaffMedicalExams, "Санминимум", std::nullopt, {}, 2},
        {RegStaffMedicalExams, "Флюрография", std::nullopt, {}, 2},
        {RegAttendance, "Осмотр на педикулез", std::nullopt, {"Выявлено", "Сухие", "Живые"}},
        {RegAttendance, "Выявлено", std::nullopt, {"Сухие", "Живые"}},
        {RegAttendance, "Осмотр на кожные заболевания", std::nullopt, {"Состояние кожи"}},
        // A later section needs the earlier ones: an unticked one empties the later ticks too.
        {RegParasiteScreening,
         "Лечение",
         std::nullopt,
         {"Контрольное обследование", "Повторное лечение"},
         3},
        {RegParasiteScreening, "Контрольное обследование", std::nullopt, {"Повторное лечение"}, 2},
        {RegParasiteScreening, "Повторное лечение", std::nullopt, {}, 3},
    };
    return rows;
}

const EmptyingRow* EmptyingRowOf(RegisterCode code, std::span<const EditorField> fields,
                                 int controller) {
    if (controller < 0 || controller >= int(fields.size())) return nullptr;
    for (const EmptyingRow& row : EmptyingRows())
        if (row.code == code &&
            fields[size_t(controller)].Caption() == QString::fromUtf8(row.controller))
            return &row;
    return nullptr;
}

}  // namespace

std::vector<EmptiedFields> FieldsEmptiedByChoice(RegisterCode code,
                                                 std::span<const EditorField> fields) {
    std::vector<EmptiedFields> out;
    for (const EmptyingRow& row : EmptyingRows()) {
        if (row.code != code) continue;
        const int controller = ExactField(fields, row.controller);
        if (controller < 0) continue;
        EmptiedFields emptied{controller, {}};
        for (const char* caption : row.fields)
            if (const int i = ExactField(fields, caption); i >= 0) emptied.fields.push_back(i);
        for (int i = controller + 1; i <= controller + row.following && i < int(fields.size()); ++i)
            emptied.fields.push_back(i);
        out.push_back(std::move(emptied));
    }
    return out;
}

bool ChoiceEmpties(RegisterCode code, std::span<const EditorField> fields, int controller,
                   const FieldState& value) {
    const EmptyingRow* row = EmptyingRowOf(code, fields, controller);
    if (!row || !value.exists) return false;
    if (row->status) return value.position >= 0 && value.key == *row->status;
    return value.checked != 1;
}

std::vector<bool> FieldsHiddenByChoice(RegisterCode code, std::span<const EditorField> fields,
                                       std::span<const FieldState> values, bool untouchedKeeps) {
    std::vector<bool> hidden(values.size(), false);
    for (const EmptiedFields& emptied : FieldsEmptiedByChoice(code, fields)) {
        const size_t c = size_t(emptied.controller);
        if (c >= values.size()) continue;
        FieldState state = values[c];
        if (hidden[c]) state.checked = 0;
        if (untouchedKeeps && state.headUntouched && !hidden[c]) continue;
        if (!ChoiceEmpties(code, fields, emptied.controller, state)) continue;
        for (int i : emptied.fields)
            if (size_t(i) < hidden.size()) hidden[size_t(i)] = true;
    }
    return hidden;
}

namespace {

// What the save empties: what a status or tick she changed switches off.
std::vector<bool> HiddenByChoice(const SaveTask& task) {
    return FieldsHiddenByChoice(task.code, task.fields, task.values,
                                task.recordId != 0 && !task.copyMode);
}

// What a status or tick left as the stored row opened switches off: kept as the row holds it.
std::vector<bool> KeptUnderHead(const SaveTask& task) {
    std::vector<bool> kept = FieldsHiddenByChoice(task.code, task.fields, task.values);
    if (task.recordId == 0 || task.copyMode) return std::vector<bool>(kept.size(), false);
    const std::vector<bool> hidden = HiddenByChoice(task);
    for (size_t i = 0; i < kept.size(); ++i)
        kept[i] = kept[i] && !hidden[i];
    return kept;
}

}  // namespace

void EmptyFieldsHiddenByChoice(SaveTask& task) {
    const std::vector<bool> hidden = HiddenByChoice(task);
    for (size_t i = 0; i < hidden.size(); ++i) {
        FieldState& v = task.values[i];
        if (!hidden[i] || !v.exists) continue;
        FieldState empty;
        empty.exists = true;
        empty.enabled = v.enabled;
        // A list that opened empty and stayed so keeps what the row holds.
        empty.asOpened = v.position < 0 && v.asOpened;
        v = empty;
    }
}

std::optional<Problem> CheckFieldRules(Database& db, const SaveTask& task) {
    const Screen s{task};
    // The batch a stored record keeps empty, and the texts that only show that batch's details.
    const int keptBatch = KeptEmptyBatch(db, s);
    const auto keptEmpty = [&](int i) {
        return keptBatch >= 0 && (i == keptBatch || ((i == keptBatch + 1 || i == keptBatch + 2) &&
                                                     s.f(i).Column().isEmpty()));
    };
    for (int i = 0; i < s.size(); ++i) {
        const EditorField& f = s.f(i);
        if (s.has(i))
            if (auto p = NegativeNumberRefusal(task.code, f, i, s.v(i).text)) return p;
        const bool textKind = f.kind == FieldKind::Text || f.kind == FieldKind::Memo;
        if (f.requirement != Requirement::Optional && s.has(i) && !keptEmpty(i)) {
            if (f.kind == FieldKind::List) {
                if (s.v(i).position < 0 || s.trimmed(i).isEmpty())
                    return At(RequiredListMessage(f.Caption()), i);
            } else if (f.kind == FieldKind::Date || f.kind == FieldKind::Time) {
                // A required date left empty is refused as a required text is: her list finds a
                // record by its date.
                const FieldState& v = s.v(i);
                const bool empty =
                    f.kind == FieldKind::Date ? !v.date.isValid() : !v.time.isValid();
                if (empty && v.enabled && f.requirement != Requirement::UniqueWhenFilled)
                    return At(RequiredTextMessage(f.Caption()), i);
                if (f.kind == FieldKind::Date && f.requirement == Requirement::Unique)
                    if (auto p = UniqueDate(db, s, i)) return p;
            } else if (textKind) {
                const QString text = s.trimmed(i);
                if (text.isEmpty()) {
                    if (f.requirement != Requirement::UniqueWhenFilled)
                        return At(RequiredTextMessage(f.Caption()), i);
                } else {
                    bool valid = true;
                    if (f.check == CheckKind::WholeNumber) valid = FieldNumber(text).has_value();
                    if (f.check == CheckKind::DecimalNumber)
                        valid = FieldNumber(QStringLiteral("0") + text).value_or(0) != 0;
                    if (f.check == CheckKind::NotAfterToday) valid = ReadsAsTime(text);
                    if (!valid) return At(BadValueMessage(text, f.Caption()), i);
                    if (f.requirement == Requirement::Unique ||
                        f.requirement == Requirement::UniqueWhenFilled)
                        if (auto p = UniqueText(db, s, i)) return p;
                }
            }
        }
        if (auto p = RegisterFieldRule(db, s, i)) return p;
    }
    return std::nullopt;
}

namespace {

// A text longer than its column takes (typed, or stored so by an import or another tool and
// shown whole): refused, saying how long it is and how long it may be, rather than as a value
// that is wrong.
Problem TooLong(Database& db, const Screen& s, int i, const QString& text) {
    const std::optional<kv::dao::TableDef> def = db.TableDefinition(RegisterTables(s.t.code));
    const kv::dao::FieldDef* field = def ? def->field(s.f(i).Column()) : nullptr;
    const qsizetype limit = field ? field->size : 0;
    QString message = QStringLiteral("Значение поля ") + Quoted(s.caption(i)) +
                      QStringLiteral(" слишком длинное: ") + kv::convert::SignsText(text.size());
    if (limit > 0 && limit < text.size())
        message += QStringLiteral(", а поле вмещает не более ") + QString::number(limit) +
                   QStringLiteral(". Сократите его на ") +
                   kv::convert::SignsText(text.size() - limit) + u'.';
    else
        message += QStringLiteral(". Сократите его.");
    return At(message, i);
}

}  // namespace

std::optional<Problem> WriteFieldsToRow(Database& db, const SaveTask& task, Recordset& row) {
    const Screen s{task};
    const RegisterCode code = task.code;
    const bool notReleased = code == RegChildren && s.chosen(20) && s.key(20) == 0;
    // What a status or tick empties is written empty (the save has emptied it already); what
    // one left as the row opened switches off keeps what the row holds.
    const std::vector<bool> hidden = HiddenByChoice(task);
    const std::vector<bool> kept = KeptUnderHead(task);
    for (int i = 0; i < s.size(); ++i) {
        const EditorField& f = s.f(i);
        const QString column = f.Column();
        if (column.isEmpty() || !s.has(i) || (size_t(i) < kept.size() && kept[size_t(i)])) continue;
        const FieldState& v = s.v(i);
        std::optional<QVariant> value;
        QString shown = v.text.trimmed();
        switch (f.kind) {
            case FieldKind::Text:
            case FieldKind::Memo: {
                const QString text = v.text.trimmed();
                value = text.isEmpty() || hidden[size_t(i)] ? QVariant() : QVariant(text);
                if (code == RegChildren && i == 22 && notReleased)
                    value = QVariant(QStringLiteral(""));
                // A line's sum is always the quantity times the price as they stand. The line
                // and batch tables keep no column for it: there it is shown, never stored.
                if ((code == RegOrders || code == RegReceipts || code == RegStock) &&
                    column.compare(QStringLiteral("sum"), Qt::CaseInsensitive) == 0) {
                    if (!row.HasField(column)) continue;
                    const auto quantity = FieldNumber(s.v(1).text);
                    const auto price = FieldNumber(s.v(2).text);
                    value = kv::convert::RoundHalfEven(quantity.value_or(0) * price.value_or(0), 2);
                }
                break;
            }
            case FieldKind::List:
                if (code == RegAttendance) break;
                // A stored record's list she left without a choice, as it opened, keeps what the
                // row holds: an empty column stays empty rather than turning into key 0. In a
                // switched-off section it is emptied with the rest: the screen shows none of it.
                if (!s.isNewRow() && v.position < 0 && v.asOpened &&
                    !(hidden[size_t(i)] && row.HasField(column) &&
                      !row.IsNull(row.FieldIndex(column))))
                    break;
                if (code == RegChildrenAge &&
                    column.compare(QStringLiteral("gname"), Qt::CaseInsensitive) == 0) {
                    value = v.text;
                    break;
                }
                value = hidden[size_t(i)] ? 0 : s.key(i);
                shown = v.text;
                break;
            case FieldKind::CheckBox:
                value = !hidden[size_t(i)] && v.checked == 1;
                break;
            case FieldKind::Time:
                // A stored time that names no time, left as the box opened over it, stays.
                if (!s.isNewRow() && v.asOpened) break;
                value = v.time.isValid() ? QVariant(v.time) : QVariant();
                shown = kv::convert::FormatTime(v.time);
                break;
            case FieldKind::Date: {
                // A stored day that names no day, left empty as it opened, stays as stored.
                if (!s.isNewRow() && !v.date.isValid() && v.asOpened) break;
                shown = ShortDate(v.date);
                // An empty date is stored as Null, never as a date the user did not enter.
                const QVariant date = v.date.isValid() ? QVariant(v.date) : QVariant();
                if (hidden[size_t(i)]) {
                    value = QVariant();
                } else if (code == RegParasiteScreening) {
                    value = v.enabled ? date : QVariant();
                } else if (v.enabled || (code == RegStock && i == 7) ||
                           code == RegFridgeTemperature || code == RegStaffHygiene ||
                           code == RegStoreroomClimate) {
                    value = date;
                } else if (code == RegStaffMedicalExams) {
                    value = QVariant();
                }
                break;
            }
            case FieldKind::Year: {
                const QString text = v.text.trimmed();
                if (code == RegDispensaryRegister) {
                    const std::optional<int> year = kv::convert::TypedYear(text);
                    value = text.isEmpty()      ? QVariant()
                            : year && *year > 0 ? QVariant(QDate(*year, 1, 1))
                                                : QVariant(text);
                } else {
                    value = text.isEmpty() ? QVariant() : QVariant(text);
                }
                break;
            }
            default:
                break;
        }
        if (!value) continue;
        try {
            // What shows as stored stays as stored: an empty text she passed through is not
            // turned from '' into Null or back.
            try {
                if (f.kind == FieldKind::Date && v.unreadStored && v.date.isValid())
                    row.SetValue(column, *value);
                else
                    row.SetChangedValue(column, *value);
            } catch (const kv::Error& e) {
                // A number typed with a point is meant with the decimal comma.
                if (value->typeId() != QMetaType::QString || !value->toString().contains(u'.'))
                    throw;
                QString comma = value->toString();
                comma.replace(u'.', u',');
                row.SetChangedValue(column, comma);
            }
        } catch (const kv::Error& e) {
            if (e.number() == kv::err::FieldTooSmall && value->typeId() == QMetaType::QString)
                return TooLong(db, s, i, value->toString());
            return At(BadValueMessage(shown, f.Caption()), i);
        }
        if (code == RegIllnessRegister && i == 0) {
            const QVariant group =
                LookupValue(db, QStringLiteral("select * from child where idch=?"),
                            QStringLiteral("idg"), {s.key(0)});
            if (!(group.typeId() == QMetaType::QString && group.toString().isEmpty())) {
                try {
                    row.SetValue(QStringLiteral("IDG"), group);
                } catch (const kv::Error&) {
                }
            }
        }
    }
    return std::nullopt;
}

namespace {

// Stage C: the attendance days the illness changes, named in the question; nothing is asked or
// written when no mark would change.
void IllnessToAttendance(Database& db, const Screen& s, qint32 oldChild, const QDate& oldFrom,
                         const QDate& oldTo, const Asker& ask) {
    const qint32 child = s.chosen(0) ? s.key(0) : 0;
    std::vector<ChildAttendance> plans;
    // An illness given to another child takes its marks from the first.
    if (oldChild != 0 && oldChild != child)
        plans.push_back({oldChild, ChildShortName(db, oldChild),
                         PlanIllnessAttendance(db, oldChild, oldFrom, oldTo, {}, {})});
    const bool same = oldChild == child;
    if (child != 0)
        plans.push_back({child, ChildShortName(db, child),
                         PlanIllnessAttendance(db, child, same ? oldFrom : QDate(),
                                               same ? oldTo : QDate(), s.date(3), s.date(4))});
    std::erase_if(plans, [](const ChildAttendance& p) { return p.plan.empty(); });
    // Nothing to change, nothing to ask.
    if (plans.empty() || !ask(Question::Attendance, IllnessAttendanceQuestion(plans))) return;
    for (const ChildAttendance& p : plans)
        WriteIllnessAttendance(db, p.child, p.plan);
}

}  // namespace

std::optional<double> BatchRemainder(Database& db, qint32 batch, const QDate& cutOff) {
    StockQueryOptions options;
    options.cutOff = cutOff;
    options.perBatchQuery = false;
    try {
        // Queries not made for this date give no remainder rather than another date's.
        BuildStockBalanceQueries(db, options);
        Recordset rs = db.OpenRecordset(
            QStringLiteral("SELECT ostatok as ost FROM ostatokStor where id=?;"), {batch});
        if (rs.Eof()) return std::nullopt;
        return kv::convert::ParseNumber(kv::convert::ToText(rs.Value(QStringLiteral("ost"))))
            .value_or(0);
    } catch (const kv::Error&) {
        // Inside a save, a failed transaction fails the save, which then says why.
        if (db.TransactionFailed()) throw;
        return std::nullopt;
    }
}

std::optional<Problem> MissingChildOrDay(Database& db, const QString& table,
                                         std::span<const EditorField> fields,
                                         const Recordset& row) {
    const auto def = db.TableDefinition(table);
    if (!def) return std::nullopt;
    int child = -1, day = -1;
    for (int i = 0; i < int(fields.size()); ++i) {
        const QString column = fields[size_t(i)].Column();
        if (column.isEmpty()) continue;
        if (child < 0 && column.compare(QStringLiteral("IDCH"), Qt::CaseInsensitive) == 0)
            child = i;
        const kv::dao::FieldDef* f = def->field(column);
        if (day < 0 && f && f->type == kv::dao::dbDate) day = i;
    }
    if (child < 0 || day < 0) return std::nullopt;
    const QVariant who = row.Value(fields[size_t(child)].Column());
    if (who.isNull() || StoredKeyOf(who) <= 0)
        return At(QStringLiteral("Запись не сохранена: в ней нет ребенка. Выберите его в поле ") +
                      Quoted(fields[size_t(child)].Caption()) + u'.',
                  child);
    if (!row.Value(fields[size_t(day)].Column()).toDate().isValid())
        return At(QStringLiteral("Запись не сохранена: в ней нет даты. Заполните поле ") +
                      Quoted(fields[size_t(day)].Caption()) + u'.',
                  day);
    return std::nullopt;
}

QString SaveFailureText(RegisterCode code, int number, const QString& description) {
    // The hint names where the record lives: a document's line or batch, a journal's record (its
    // register's title says so; a staff vaccination is a row of the examinations journal, the
    // quartz dialog writes the sanitation journal), else a reference book.
    QString place = QStringLiteral("справочнике");
    if ((code >= RegOrders && code <= RegStock) ||
        (code >= RegOrderLines && code <= RegWriteOffLines))
        place = QStringLiteral("документе");
    else if (code == RegStaffVaccinations || code == RegQuartzPrintDialog ||
             (code >= 0 && code < RegisterTableSize &&
              RegisterTitles(code).contains(QStringLiteral("журнал"), Qt::CaseInsensitive)))
        place = QStringLiteral("журнале");
    return QStringLiteral(
               "Возникла ошибка при сохранении данных. Проверьте, изменились ли данные "
               "в ") +
           place + QStringLiteral(". Ошибка: ") + QString::number(number) + u' ' + description;
}

FilterOffers ReadFilterOffers(Database& db, RegisterCode book, qint32 key) {
    FilterOffers out{book, key, {}};
    if (key <= 0) return out;
    for (const RegisterCode list : kv::registers::ListDefinitionCodes()) {
        for (const kv::registers::FilterList& filter : kv::registers::FilterSetupFor(list).lists) {
            const ListSource* source = filter.kind >= 0 ? SourceOfList(filter.kind) : nullptr;
            if (!source || source->book != book || !ListLeavesRowsOut(filter.kind)) continue;
            QString text;
            for (const LookupItem& item : LookupItems(&db, filter.kind, {}))
                if (item.key == key) text = item.text;
            out.offers.push_back({list, filter.kind, text});
        }
    }
    return out;
}

std::optional<Problem> FilterRefusal(Database& db, const FilterOffers& before) {
    const FilterOffers now = ReadFilterOffers(db, before.book, before.key);
    for (size_t i = 0; i < before.offers.size() && i < now.offers.size(); ++i) {
        const FilterOffers::Offer& was = before.offers[i];
        if (was.text.isEmpty() || !now.offers[i].text.isEmpty()) continue;
        // The rows of the list that name the book's row.
        const QString table = RegisterTables(was.list);
        qint64 rows = 0;
        for (const kv::database::ColumnRef& ref :
             kv::database::ReferencesTo(db, RegisterTables(before.book)))
            if (kv::database::SameName(ref.table, table))
                rows += CountRows(db,
                                  QStringLiteral("select * from ") + ref.table +
                                      QStringLiteral(" where ") + ref.column + QStringLiteral("=?"),
                                  {before.key});
        if (rows == 0) continue;
        return At(QStringLiteral("Изменение не сохранено: ") + Quoted(was.text) +
                      QStringLiteral(" используется в ") + Quoted(RegisterTitles(was.list)) +
                      QStringLiteral(" (строк: ") + QString::number(rows) +
                      QStringLiteral("), и после изменения эти строки не будут показаны там ни "
                                     "при каком отборе. Верните прежнее значение."),
                  -1);
    }
    return std::nullopt;
}

SaveOutcome RunSave(Database& db, SaveTask& task, const Asker& ask) {
    EmptyFieldsHiddenByChoice(task);
    const Screen s{task};
    const RegisterCode code = task.code;
    SaveOutcome out;
    out.recordId = task.recordId;
    try {
        kv::dao::Transaction tx(db);
        // Step 2: pre-checks.
        if (auto p = StockPreChecks(db, task, ask)) return Refused(*p);
        if (code == RegChildren)
            if (auto p = PercentageCheck(s)) return Refused(*p);
        // Step 3: the fill defaults are answers, not a record.
        if (code == RegSanitationFillDefaults) {
            if (!s.chosen(1)) return Refused(At(RequiredListMessage(s.caption(1)), 1));
            out.fillDate = s.date(0);
            out.fillWorkId = s.key(1);
            out.fillTime = s.v(2).time.toString(QStringLiteral("H:mm:ss"));
            out.fillNote = s.v(3).text;
            task.isModified = false;
        }
        if (code == RegReportVariantDialog &&
            std::none_of(task.values.begin(), task.values.begin() + std::min(4, s.size()),
                         [](const FieldState& v) { return v.checked == 1; }))
            return Refused(At(QStringLiteral("Выберите вид отчета."), 0));

        // The stored illness before this save: none for a new one or a copy.
        QDate illnessFrom, illnessTo;
        qint32 illnessChild = 0;
        std::optional<QDate> moveDate;
        if (task.isModified) {
            if (auto p = AskDatesAfterToday(s, ask)) return Refused(*p);
            if (auto p = AskProposedBirthDate(s, ask)) return Refused(*p);
            if (auto p = CheckFieldRules(db, task)) return Refused(*p);
            if (auto p = PerRegisterChecks(db, s)) return Refused(*p);
            if (auto p = CheckPersonDays(db, task)) return Refused(*p);
            if (auto p = LowerRowsKeptInReach(db, s)) return Refused(*p);
            const bool dialog51 = code == RegQuartzPrintDialog;
            if (dialog51) {
                out.periodFrom = s.date(0);
                out.periodTo = s.date(1);
            }
            if (!dialog51) {
                if (auto p = CheckDatePairs(s)) return Refused(*p);
            }
            if (auto p = PlanChildMove(db, s, moveDate)) return Refused(*p);
            const QString table = TableWritten(code);
            const bool writes = !dialog51 && code != RegReportVariantDialog && !table.isEmpty();
            if (writes) {
                const FilterOffers offers =
                    ReadFilterOffers(db, code, s.isNewRow() ? 0 : task.recordId);
                Recordset row;
                if (s.isNewRow()) {
                    row = db.OpenRecordset(QStringLiteral("SELECT * FROM ") + table +
                                           QStringLiteral(" WHERE 0=1"));
                    row.AddNew();
                    SetOwner(task, row);
                } else {
                    row = db.OpenRecordset(task.recordQuery);
                    if (row.Eof()) throw kv::Error(3021, QStringLiteral("Нет текущей записи."));
                    row.Edit();
                }
                if (auto p = LineNamedTwice(db, s, row)) return Refused(*p);
                if (auto p = WriteFieldsToRow(db, task, row)) return Refused(*p);
                if (auto p = MissingChildOrDay(db, table, task.fields, row)) return Refused(*p);
                // An oral sanitation given another solution no longer draws on the batch of the
                // old one, which its screen does not show: the link goes with the solution.
                if (code == RegOralSanitation) {
                    const QVariant batch = row.Value(QStringLiteral("id_storage"));
                    if (batch.isValid() && !batch.isNull() &&
                        BatchMedicine(db, StoredKeyOf(batch)) !=
                            StoredKeyOf(row.Value(QStringLiteral("IDM"))))
                        row.SetValue(QStringLiteral("id_storage"), QVariant());
                }
                // Stage A (a group's dates go with its history, below).
                if (code == RegChildrenAge) row.SetValue(QStringLiteral("fio"), s.v(1).text);
                if (code == RegVaccinationRegister || code == RegStaffVaccinations) {
                    const bool done =
                        kv::convert::Val(kv::convert::ToText(row.Value(QStringLiteral("done")))) !=
                        0;
                    if (!done) row.SetValue(QStringLiteral("isplan"), true);
                    const QDate date =
                        row.Value(done ? QStringLiteral("jpdate2") : QStringLiteral("jpdate1"))
                            .toDate();
                    out.documentDate = date;
                    out.periodEndDate = date.addDays(7);
                }
                if (s.isNewRow()) {
                    const QString key = RegisterKeyFields(code);
                    if (row.HasField(key)) out.recordId = StoredKeyOf(row.Value(key));
                }
                if (code == RegIllnessRegister && !s.isNewRow()) {
                    const Recordset before = db.OpenRecordset(
                        QStringLiteral("select * from j_ill where idji=?"), {task.recordId});
                    if (!before.Eof()) {
                        illnessFrom = before.Value(QStringLiteral("date1")).toDate();
                        illnessTo = before.Value(QStringLiteral("date2")).toDate();
                        illnessChild = StoredKeyOf(before.Value(QStringLiteral("IDCH")));
                    }
                }
                // A mark stores the group of its day.
                if (const auto marks = MarkTableOf(db, table)) {
                    const QVariant day = row.Value(marks->day);
                    if (day.isValid())
                        if (const qint32 group = ChildGroupOn(
                                db, StoredKeyOf(row.Value(QStringLiteral("IDCH"))), day.toDate()))
                            row.SetValue(QStringLiteral("IDG"), group);
                }
                row.Update();
                if (auto p = FilterRefusal(db, offers)) return Refused(*p);
                // Step 16.
                if (code == RegStock) {
                    const qint32 receipt = StoredKeyOf(row.Value(QStringLiteral("id_receipt")));
                    if (StoredKeyOf(row.Value(QStringLiteral("status"))) == 0 && receipt != 0)
                        DocumentSum(RegReceipts, receipt);
                }
                if (code >= RegOrders && code <= RegWriteOffs) DocumentSum(code, task.parentId);
            }
            out.refreshAfterSave = -1;
        }
        // Step 18 onwards.
        if (code == RegIllnessRegister && !task.isModified && !s.isNewRow()) {
            illnessFrom = s.date(3);
            illnessTo = s.date(4);
            illnessChild = s.chosen(0) ? s.key(0) : 0;
        }
        HandBackOwners(s, out);
        Histories(db, task, out.recordId, moveDate);
        if (code == RegReportVariantDialog)
            for (int i = 0; i < std::min(4, s.size()); ++i)
                if (s.v(i).checked == 1) out.reportVariant = i;
        if (code == RegQuartzPrintDialog && task.isModified) {
            if (auto p = QuartzRecords(db, s, out)) {
                // The period is published already: the dialog stays open unchanged.
                SaveOutcome refused = out;
                refused.kind = SaveOutcome::Kind::Refused;
                refused.problem = *p;
                refused.clearModified = true;
                tx.commit();
                return refused;
            }
        }
        // An illness not stored (a new one left unchanged) gives the journal nothing.
        if (code == RegIllnessRegister && (task.isModified || !s.isNewRow()))
            IllnessToAttendance(db, s, illnessChild, illnessFrom, illnessTo, ask);
        tx.commit();
        out.kind = SaveOutcome::Kind::Completed;
        return out;
    } catch (const kv::Error& e) {
        SaveOutcome failed;
        failed.storeFailed = true;
        failed.problem = At(SaveFailureText(code, e.number(), e.description()), -1);
        return failed;
    } catch (const std::exception& e) {
        SaveOutcome failed;
        failed.storeFailed = true;
        failed.problem = At(SaveFailureText(code, 0, QString::fromUtf8(e.what())), -1);
        return failed;
    }
}

std::optional<Problem> CheckPersonDays(Database& db, const SaveTask& task) {
    return PersonDaysWithinStay(db, Screen{task});
}

QString BeforeDeliveryRefusal(Database& db, const QString& caption, qint32 batch,
                              const QString& shownAs, const QDate& day) {
    const BatchDelivery delivery = DeliveryOfBatch(db, batch);
    if (!delivery.date.isValid() || !day.isValid() || day >= delivery.date) return {};
    const QString before =
        QStringLiteral("Значение поля ") + Quoted(caption) + QStringLiteral(" раньше, чем ");
    // A batch shown apart from its namesakes by its delivery has it named already.
    const bool named = !shownAs.isEmpty() && shownAs.contains(delivery.text);
    const QString after = QStringLiteral(" поступила на склад") +
                          (named ? QString() : QStringLiteral(" (") + delivery.text + u')') +
                          QStringLiteral(": в этот день ее не могли использовать. ");
    if (shownAs.isEmpty())
        return before + QStringLiteral("партия ") + BatchName(db, batch) + after +
               QStringLiteral("Измените дату: не раньше ") +
               kv::convert::FormatDate(delivery.date) + u'.';
    return before + QStringLiteral("серия ") + Quoted(shownAs) + after +
           QStringLiteral("Измените дату или выберите другую серию.");
}

QString FactBeforePlanRefusal(const QString& caption, const QDate& plan, const QDate& fact) {
    if (!plan.isValid() || !fact.isValid() || fact >= plan) return {};
    return FieldIncorrect(caption).chopped(1) +
           QStringLiteral(": прививка не может быть выполнена раньше даты плана (") +
           ShortDate(plan) + QStringLiteral(").");
}

}  // namespace kv::registers::editor
