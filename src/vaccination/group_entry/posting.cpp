#include "vaccination/group_entry/posting.h"

#include <QTime>
#include <functional>
#include <set>

#include "core/child_history.h"
#include "core/record_names.h"
#include "database/db_procedures.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/dao/jet_sql.h"
#include "platform/settings.h"
#include "registers/editor/vaccination_days.h"
#include "registers/list/list_window_rules.h"
#include "vaccination/group_entry/entry_screens.h"

namespace kv::vaccination::group_entry {

namespace {

using namespace kv::core;
using kv::registers::editor::CheckKind;
using kv::registers::editor::FieldKind;
using kv::registers::editor::Requirement;

QString Quoted(const QString& caption) {
    return u'"' + caption + u'"';
}

// The field values the posting reads, found by caption; an absent field reads as empty.
class Entry {
  public:
    explicit Entry(const EntryTask& task) : task_(task) {}

    int Index(const QString& caption) const { return EntryFieldIndex(task_.fields, caption); }
    const FieldState* At(int i) const {
        if (i < 0 || i >= int(task_.values.size()) || !task_.values[size_t(i)].exists)
            return nullptr;
        return &task_.values[size_t(i)];
    }
    const FieldState* At(const QString& caption) const { return At(Index(caption)); }
    // The key of a list's chosen item; Null without a choice.
    QVariant Key(int i) const {
        const FieldState* f = At(i);
        return f && f->position >= 0 ? QVariant(f->key) : QVariant();
    }
    QVariant Key(const QString& caption) const { return Key(Index(caption)); }
    QDate Date(int i) const {
        const FieldState* f = At(i);
        return f ? f->date : QDate();
    }
    QDate Date(const QString& caption) const { return Date(Index(caption)); }
    QString Text(int i) const {
        const FieldState* f = At(i);
        return f ? f->text : QString();
    }
    QString Text(const QString& caption) const { return Text(Index(caption)); }
    bool Checked(const QString& caption) const {
        const FieldState* f = At(caption);
        return f && f->checked == 1;
    }
    // A dose typed with a decimal comma (",5" too); Null when it is no number.
    QVariant Number(int i) const {
        const std::optional<double> n =
            kv::convert::ParseTypedNumber(QStringLiteral("0") + Text(i).trimmed());
        return n ? QVariant(*n) : QVariant();
    }
    QVariant Number(const QString& caption) const { return Number(Index(caption)); }

  private:
    const EntryTask& task_;
};

bool PassesCheck(CheckKind check, const QString& text) {
    switch (check) {
        case CheckKind::WholeNumber:
            return kv::convert::ParseTypedNumber(text).has_value();
        case CheckKind::DecimalNumber: {
            const std::optional<double> n =
                kv::convert::ParseTypedNumber(QStringLiteral("0") + text);
            return n && *n != 0;
        }
        case CheckKind::NotAfterToday:
            return QTime::fromString(text, QStringLiteral("HH:mm")).isValid();
        case CheckKind::NoCheck:
            break;
    }
    return true;
}

std::optional<Refusal> CheckFields(const EntryTask& task) {
    const Entry entry(task);
    for (size_t i = 0; i < task.fields.size(); ++i) {
        const EditorField& f = task.fields[i];
        if (f.kind == FieldKind::Date && f.check == CheckKind::NotAfterToday &&
            entry.Date(int(i)) > task.today)
            return Refusal{QStringLiteral("Значение поля ") + Quoted(f.Caption()) +
                               QStringLiteral(" не может быть больше текущей даты."),
                           FocusTarget::Field, int(i)};
    }
    for (size_t i = 0; i < task.fields.size(); ++i) {
        const EditorField& f = task.fields[i];
        if (f.requirement == Requirement::Optional) continue;
        const FieldState* value = entry.At(int(i));
        const QString text = value ? value->text.trimmed() : QString();
        if (f.kind == FieldKind::List && (!value || value->position < 0 || text.isEmpty()))
            return Refusal{QStringLiteral("Необходимо обязательно выбрать строку в списке ") +
                               Quoted(f.Caption()) + u'.',
                           FocusTarget::Field, int(i)};
        if (f.kind != FieldKind::Text) continue;
        if (text.isEmpty())
            return Refusal{QStringLiteral("Необходимо обязательно заполнить поле ") +
                               Quoted(f.Caption()) + u'.',
                           FocusTarget::Field, int(i)};
        if (!PassesCheck(f.check, text))
            return Refusal{QStringLiteral("Значение ") + Quoted(text) + QStringLiteral(" поля ") +
                               Quoted(f.Caption()) +
                               QStringLiteral(" некорректно. Измените введенное значение."),
                           FocusTarget::Field, int(i)};
    }
    return std::nullopt;
}

// The day the entry is made for: its date field's (a plan's, its plan date). Who is on the roll
// that day decides whom it is for.
QDate EntryDay(const EntryTask& task) {
    const Entry entry(task);
    if (task.code == RegVaccinationRegister && !task.vaccinationFactMode)
        return entry.Date(caption::PlanDate);
    const EntryRegister* r = FindEntryRegister(task.code);
    return r ? entry.Date(r->baseDateField) : QDate();
}

// The children the posting writes for: the rows of `fakt`, or in selection mode the children
// the selection describes on the roll on the entry's day (with those of no year of life, by a
// birth day that does not read, named in `unreadBirth`).
std::vector<qint32> Children(kv::dao::Database& db, const EntryTask& task,
                             QStringList* unreadBirth = nullptr) {
    std::vector<qint32> children;
    if (task.listMode) {
        for (const FaktRow& row : ReadFakt(db))
            children.push_back(row.idch);
        return children;
    }
    return SelectedChildren(db, task.selection, task.today, EntryDay(task), unreadBirth);
}

// The children of the list who are not on the roll on the entry's day (a list made for another
// day): a record for them would stand before an arrival or after a leaving.
std::optional<Refusal> ListOffTheRoll(kv::dao::Database& db, const EntryTask& task) {
    const QDate day = EntryDay(task);
    if (!day.isValid()) return std::nullopt;
    const QHash<qint32, qint32> onRoll = kv::core::GroupsOnDay(db, day);
    QStringList off;
    for (const FaktRow& row : ReadFakt(db))
        if (!onRoll.contains(row.idch)) off << row.fio.trimmed();
    if (off.isEmpty()) return std::nullopt;
    return Refusal{QStringLiteral("На ") + kv::convert::FormatDate(day) +
                       QStringLiteral(" в детском саду не числятся: ") +
                       off.join(QStringLiteral(", ")) +
                       QStringLiteral(". Удалите их из списка или измените дату."),
                   FocusTarget::List};
}

// A plan row that holds nothing but the plan itself: no fact, batch, vaccine, dose, series,
// maker, exemption or comment.
bool IsBarePlanRow(const kv::dao::Recordset& rs) {
    for (const char* column :
         {"jpdate2", "id_storage", "idm", "p_doza", "p_seria", "p_id_zavod", "medotv", "comment"}) {
        const QVariant v = rs.Value(QString::fromLatin1(column));
        if (!v.isNull() && !v.toString().trimmed().isEmpty()) return false;
    }
    return true;
}

void SetDates(PostingOutcome& out, const QDate& document, const QDate& periodEnd) {
    out.documentDate = document;
    out.periodEndDate = periodEnd;
}

// A child with an open plan row of the vaccination is planned already: a second row would have
// the vaccination recorded twice when the plan is executed. So is a child with a row planned for
// the day, or vaccinated on it: the day is carried out for him.
void MakePlan(kv::dao::Database& db, const EntryTask& task, const std::vector<qint32>& children,
              PostingOutcome& out) {
    using kv::registers::editor::Vaccinated;
    const Entry entry(task);
    const QDate plan = entry.Date(caption::PlanDate);
    const QVariant vaccination = entry.Key(0);
    std::set<qint32> planned;
    // The open row that plans each child, the earliest: she is told whom it keeps out, and when
    // he is planned, for it may lie outside the period her list shows.
    QHash<qint32, qint32> planRow;
    {
        kv::dao::Recordset rs = db.OpenRecordset(
            QStringLiteral("SELECT idch, idjpr FROM j_priviv WHERE idpr=? AND done=0 "
                           "ORDER BY jpdate1, idjpr"),
            {vaccination});
        for (; !rs.Eof(); rs.MoveNext()) {
            const qint32 child = qint32(rs.Int(0));
            if (planned.insert(child).second) planRow.insert(child, qint32(rs.Int(1)));
        }
    }
    QSet<qint32> carriedOut =
        kv::registers::editor::PlannedFor(db, Vaccinated::Children, vaccination.toInt(), plan);
    carriedOut.unite(
        kv::registers::editor::VaccinatedOn(db, Vaccinated::Children, vaccination.toInt(), plan));
    out.doneDay = plan;
    kv::dao::PreparedStatement insert(
        db, QStringLiteral(
                "INSERT INTO j_priviv (jpdate1, idpr, idch, done, isplan) VALUES (?, ?, ?, ?, ?)"));
    for (qint32 child : children) {
        if (!planned.insert(child).second) {
            ++out.skipped;
            if (const auto row = planRow.constFind(child); row != planRow.cend())
                out.skippedNames << kv::core::RecordName(db, task.code, *row);
            continue;
        }
        if (carriedOut.contains(child)) {
            ++out.skippedDone;
            continue;
        }
        insert.Execute({plan, vaccination, child, false, true});
        ++out.rowsWritten;
        SetDates(out, plan, plan.addDays(7));
    }
}

void ExecutePlan(kv::dao::Database& db, const EntryTask& task, const std::vector<qint32>& children,
                 PostingOutcome& out) {
    const Entry entry(task);
    const QVariant vaccination = entry.Key(caption::Disease);
    const QDate plan =
        kv::convert::ParseDate(entry.Text(caption::PlanDate).trimmed()).value_or(QDate());
    const QDate fact = entry.Date(caption::FactDate);
    const QString planned = QStringLiteral("Select * from j_priviv where idch =%1 and idpr = ") +
                            QString::number(vaccination.toInt()) +
                            QStringLiteral(" and done = 0 and jpdate1=") + kv::dao::JetDate(plan);
    kv::dao::PreparedStatement addPlan(
        db, QStringLiteral(
                "INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) VALUES (?, ?, ?, ?, ?)"));
    const QString seriesText = entry.Text(caption::Series);
    // A child vaccinated on the day already keeps his plan open: one vaccination, one row a day.
    const QSet<qint32> vaccinated = kv::registers::editor::VaccinatedOn(
        db, kv::registers::editor::Vaccinated::Children, vaccination.toInt(), fact);
    out.doneDay = fact;
    for (qint32 child : children) {
        if (vaccinated.contains(child)) {
            ++out.skippedDone;
            continue;
        }
        const QString sql = planned.arg(child);
        kv::dao::Recordset rs = db.OpenRecordset(sql);
        // A child added to the list by hand has no plan row yet: it is planned and executed
        // in the same pass.
        if (rs.Eof()) {
            addPlan.Execute({child, vaccination, plan, false, true});
            rs = db.OpenRecordset(sql);
        }
        // The child is vaccinated once: its first open row of the date gets the fact. Further
        // rows of the same plan that hold nothing but the plan go; any with more stay as they are.
        const qint64 executed = rs.Eof() ? 0 : rs.Int(rs.FieldIndex(QStringLiteral("idjpr")));
        for (rs.MoveNext(); !rs.Eof(); rs.MoveNext())
            if (IsBarePlanRow(rs)) rs.Delete();
        rs = db.OpenRecordset(QStringLiteral("Select * from j_priviv where idjpr =?"), {executed});
        for (; !rs.Eof(); rs.MoveNext()) {
            ++out.rowsWritten;
            rs.Edit();
            rs.SetValue(QStringLiteral("jpdate2"), fact);
            SetDates(out, plan, plan);
            rs.SetValue(QStringLiteral("done"), true);
            if (task.stockKeeping) {
                rs.SetValue(QStringLiteral("id_storage"), entry.Key(caption::Series));
            } else {
                if (!seriesText.trimmed().isEmpty())
                    rs.SetValue(QStringLiteral("p_seria"), seriesText);
                const QVariant maker = entry.Key(caption::Maker);
                if (!maker.isNull()) rs.SetValue(QStringLiteral("p_id_zavod"), maker);
            }
            rs.SetValue(QStringLiteral("vac"), entry.Checked(caption::Revaccination));
            rs.SetValue(QStringLiteral("idm"), entry.Key(caption::Vaccine));
            rs.SetValue(QStringLiteral("p_doza"), entry.Number(caption::Dose));
            rs.Update();
        }
    }
    out.nothingExecuted = out.rowsWritten == 0 && out.skippedDone == 0;
}

// One new row per child: `row` gives the parameters of `insertSql` for a child. The first row
// hands back `d` and `d` + `periodDays`.
// A child that `recordedSql` (with `recordedParams`) names as recorded already is left out and
// counted: an entry made again for the same day must not record one examination twice.
struct Recorded {
    QString sql;  // selects idch
    kv::dao::Params params;
};
void AddRowPerChild(kv::dao::Database& db, const QString& insertSql,
                    const std::vector<qint32>& children, const QDate& d, int periodDays,
                    PostingOutcome& out, const Recorded& recorded,
                    const std::function<kv::dao::Params(qint32)>& row) {
    std::set<qint32> done;
    for (kv::dao::Recordset rs = db.OpenRecordset(recorded.sql, recorded.params); !rs.Eof();
         rs.MoveNext())
        done.insert(qint32(rs.Int(0)));
    kv::dao::PreparedStatement insert(db, insertSql);
    for (qint32 child : children) {
        if (!done.insert(child).second) {
            ++out.skipped;
            continue;
        }
        insert.Execute(row(child));
        ++out.rowsWritten;
        SetDates(out, d, d.addDays(periodDays));
    }
}

void PostReactions(kv::dao::Database& db, const EntryTask& task,
                   const std::vector<qint32>& children, PostingOutcome& out) {
    const Entry entry(task);
    const QDate d = entry.Date(caption::FactDate);
    // Without stock keeping the typed series and the chosen maker are kept in the columns made
    // for them, as the vaccination register keeps its own.
    QVariant series, maker, batch;
    if (task.stockKeeping) {
        batch = entry.Key(caption::Series);
    } else {
        const QString text = entry.Text(caption::Series);
        if (!text.trimmed().isEmpty()) series = text;
        maker = entry.Key(caption::Maker);
    }
    const QDate control = kv::convert::DateSerial(d.year(), d.month(), d.day() + 3);
    AddRowPerChild(
        db,
        QStringLiteral("INSERT INTO j_priviv_reaction (date_pri, kontrol, idpr, idch, "
                       "doza, idm, id_storage, pr_seria, pr_id_zavod) VALUES (?, ?, ?, "
                       "?, ?, ?, ?, ?, ?)"),
        children, d, 0, out,
        {QStringLiteral("SELECT idch FROM j_priviv_reaction WHERE date_pri=? AND idpr=?"),
         {d, entry.Key(caption::Reaction)}},
        [&](qint32 child) -> kv::dao::Params {
            return {d,
                    control,
                    entry.Key(caption::Reaction),
                    child,
                    entry.Number(caption::Dose),
                    entry.Key(caption::Vaccine),
                    batch,
                    series,
                    maker};
        });
}

void PostSanitation(kv::dao::Database& db, const EntryTask& task,
                    const std::vector<qint32>& children, PostingOutcome& out) {
    const Entry entry(task);
    const QDate d = entry.Date(0);
    AddRowPerChild(
        db, QStringLiteral("INSERT INTO J_SAN (jdate, idch, doza, idm) VALUES (?, ?, ?, ?)"),
        children, d, 7, out,
        {QStringLiteral("SELECT idch FROM J_SAN WHERE jdate=? AND idm=?"), {d, entry.Key(1)}},
        [&](qint32 child) -> kv::dao::Params {
            return {d, child, entry.Number(2), entry.Key(1)};
        });
}

void PostParasiteScreening(kv::dao::Database& db, const EntryTask& task,
                           const std::vector<qint32>& children, PostingOutcome& out) {
    const Entry entry(task);
    const QDate d = entry.Date(1);
    const QString text = entry.Text(2);
    const QString result = text.isEmpty() ? QStringLiteral(" ") : text;
    AddRowPerChild(
        db,
        QStringLiteral("INSERT INTO J_REG_PAR (jdate1, idch, idiag, result1) VALUES (?, ?, ?, ?)"),
        children, d, 7, out,
        {QStringLiteral("SELECT idch FROM J_REG_PAR WHERE jdate1=? AND idiag=?"),
         {d, entry.Key(0)}},
        [&](qint32 child) -> kv::dao::Params {
            return {d, child, entry.Key(0), result};
        });
}

void PostDeworming(kv::dao::Database& db, const EntryTask& task,
                   const std::vector<qint32>& children, PostingOutcome& out) {
    const Entry entry(task);
    const QDate d = entry.Date(0);
    const QString text = entry.Text(1);
    const QVariant result = text.isEmpty() ? QVariant() : QVariant(text);
    AddRowPerChild(db, QStringLiteral("INSERT INTO J_DEG (jdate, idch, res) VALUES (?, ?, ?)"),
                   children, d, 7, out,
                   {QStringLiteral("SELECT idch FROM J_DEG WHERE jdate=?"), {d}},
                   [&](qint32 child) -> kv::dao::Params {
                       return {d, child, result};
                   });
}

using PostFn = void (*)(kv::dao::Database&, const EntryTask&, const std::vector<qint32>&,
                        PostingOutcome&);

struct RegisterPosting {
    RegisterCode code;
    PostFn post;
};
const RegisterPosting kPostings[] = {
    {RegReactionRegister, &PostReactions},
    {RegOralSanitation, &PostSanitation},
    {RegParasiteScreening, &PostParasiteScreening},
    {RegDeworming, &PostDeworming},
};

PostFn PostingOf(const EntryTask& task) {
    if (task.code == RegVaccinationRegister)
        return task.vaccinationFactMode ? &ExecutePlan : &MakePlan;
    for (const RegisterPosting& p : kPostings)
        if (p.code == task.code) return p.post;
    return nullptr;
}

}  // namespace

std::optional<Refusal> CheckEntry(kv::dao::Database& db, const EntryTask& task) {
    if (task.listMode && task.listRowCount == 0)
        return Refusal{QStringLiteral("Нет детей, которые удовлетворяют параметрам выполнения "
                                      "плана (факта). Сначала создайте список."),
                       FocusTarget::None};
    const ChildSelection& s = task.selection;
    if (s.option == ChildOption::YearOfLife && !s.years)
        return Refusal{QStringLiteral("Пожалуйста, выберите возраст!"), FocusTarget::AgeList};
    if (s.option == ChildOption::Group && !s.group)
        return Refusal{QStringLiteral("Пожалуйста, выберите группу!"), FocusTarget::GroupList};
    if (std::optional<Refusal> refusal = CheckFields(task)) return refusal;
    if (task.code == RegVaccinationRegister && task.vaccinationFactMode) {
        // The plan date is a list's text here, the editor's a date: one rule for both.
        const Entry entry(task);
        const int fact = entry.Index(caption::FactDate);
        const QString why = kv::registers::editor::FactBeforePlanRefusal(
            caption::FactDate,
            kv::convert::ParseDate(entry.Text(caption::PlanDate).trimmed()).value_or(QDate()),
            entry.Date(fact));
        if (!why.isEmpty()) return Refusal{why, FocusTarget::Field, fact};
    }
    // A batch is drawn on no earlier than it came into the stock, as in the record editor.
    if (task.stockKeeping && IsFactScreen(task.code, task.vaccinationFactMode)) {
        const Entry entry(task);
        const int fact = entry.Index(caption::FactDate);
        const QVariant batch = entry.Key(caption::Series);
        if (fact >= 0 && !batch.isNull()) {
            const QString why = kv::registers::editor::BeforeDeliveryRefusal(
                db, caption::FactDate, batch.toInt(), entry.Text(caption::Series),
                entry.Date(fact));
            if (!why.isEmpty()) return Refusal{why, FocusTarget::Field, fact};
        }
    }
    if (task.listMode) return ListOffTheRoll(db, task);
    if (s.option == ChildOption::None)
        return Refusal{QStringLiteral("Необходимо выбрать параметр выборки детей!"),
                       FocusTarget::None};
    QStringList unreadBirth;
    if (SelectedChildren(db, s, task.today, EntryDay(task), &unreadBirth).empty()) {
        const QString word = UnreadBirthWord(unreadBirth, false);
        return Refusal{QStringLiteral("Нет детей, удовлятворяющих заданным условиям!") +
                           (word.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + word),
                       FocusTarget::None};
    }
    return std::nullopt;
}

PostingOutcome PostEntry(kv::dao::Database& db, const EntryTask& task) {
    PostingOutcome out;
    const PostFn post = PostingOf(task);
    if (!post) return out;
    kv::dao::Transaction transaction(db);
    post(db, task, Children(db, task, &out.unreadBirth), out);
    transaction.commit();

    const Entry entry(task);
    const ChildSelection& s = task.selection;
    if (s.option == ChildOption::YearOfLife && s.years) {
        const QVariant group = kv::database::LookupValue(
            db,
            QStringLiteral("select * from type_group left join groupp on type_group.idtg = "
                           "groupp.idtg  where yj = ") +
                QString::number(*s.years),
            QStringLiteral("idg"));
        if (group.isValid() && !group.isNull() && !group.toString().isEmpty())
            out.secondRecordId = group.toInt();
    } else if (s.option == ChildOption::Group && s.group) {
        out.secondRecordId = *s.group;
    }
    if (!task.fields.empty() && task.fields[0].kind == FieldKind::List) {
        const QVariant key = entry.Key(0);
        if (!key.isNull()) out.secondFilterId = key.toInt();
    }
    if (entry.Index(caption::FactDate) >= 0) out.periodDate = entry.Date(caption::FactDate);
    return out;
}

void WidenSavedPeriod(RegisterCode code, const QDate& date) {
    using namespace kv::registers;
    if (!date.isValid()) return;
    const QDate zero(1899, 12, 30);
    const auto saved = [&](int bound) {
        return DateFromSetting(
                   kv::settings::FindSetting(QStringLiteral("User"), PeriodKey(code, bound)))
            .value_or(zero);
    };
    if (saved(1) > date)
        kv::settings::SaveSetting(QStringLiteral("User"), PeriodKey(code, 1),
                                  DateSettingText(date));
    else if (saved(2) < date)
        kv::settings::SaveSetting(QStringLiteral("User"), PeriodKey(code, 2),
                                  DateSettingText(date));
}

}  // namespace kv::vaccination::group_entry
