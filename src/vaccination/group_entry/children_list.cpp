#include "vaccination/group_entry/children_list.h"

#include <algorithm>

#include "core/child_history.h"
#include "database/db_procedures.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/dao/jet_sql.h"
#include "platform/error.h"

namespace kv::vaccination::group_entry {

namespace {

using kv::dao::JetDate;

QString Num(qint64 n) {
    return QString::number(n);
}

const QString kNoChildren = QStringLiteral("Нет детей, удовлетворяющих заданным условиям!");

// A year of life reads the birth day rather than comparing its text: a text that names no day
// ("2020-02-30", from an older file) would fall between two days and give an age. Such a child
// is of no year of life, and is named apart (kUnreadBirth).
QString YearOfLifeTest(const BirthBounds& b) {
    return QStringLiteral(" and IsDate(date_ofbirth) and DateValue(date_ofbirth)>") +
           JetDate(b.after) + QStringLiteral(" and DateValue(date_ofbirth)<=") + JetDate(b.upTo);
}
const QString kUnreadBirth =
    QStringLiteral(" and not IsDate(date_ofbirth) and Len(Trim(date_ofbirth))>0");

// The candidates of a selection (fio, idch) under `birth`, a test of the birth day.
QString CandidatesSql(const BuildInputs& in, const QString& birth) {
    const QString fio = FioExpression();
    const QString order = QStringLiteral(" order by fam, name_sh, otch, child.idch");
    if (in.code == kv::core::RegVaccinationRegister) {
        if (!in.vaccination || !in.planDate || !in.planDate->isValid()) return QString();
        // One row per child, however many open rows of the plan he has.
        return QStringLiteral("select distinct ") + fio +
               QStringLiteral(
                   " as fio, child.idch, fam, name_sh, otch from j_priviv, child where idpr = ") +
               Num(*in.vaccination) +
               QStringLiteral(" and done = 0 and child.idch=j_priviv.idch and jpdate1=") +
               JetDate(*in.planDate) + birth + order;
    }
    return QStringLiteral("select ") + fio +
           QStringLiteral(" as fio, child.idch from child where child.idch is not null") + birth +
           order;
}

// The children of `rows` named with their birth day as stored.
QStringList WithStoredBirth(kv::dao::Database& db, const std::vector<FaktRow>& rows) {
    QStringList names;
    for (const FaktRow& row : rows)
        names << row.fio.trimmed() + QStringLiteral(" (дата рождения «") +
                     kv::convert::ToText(
                         db.OpenRecordset(
                               QStringLiteral("select date_ofbirth from child where idch=?"),
                               {row.idch})
                             .Value(0)) +
                     QStringLiteral("»)");
    return names;
}

}  // namespace

BirthBounds YearOfLifeBounds(const QDate& base, int years) {
    using kv::convert::DateSerial;
    return {DateSerial(base.year() - years - 1, base.month(), base.day()),
            DateSerial(base.year() - years, base.month(), base.day())};
}

QString FioExpression() {
    return QStringLiteral(
        "fam & iif(name_sh is null,\"\",\" \" & name_sh & iif(otch is null,\"\",\" \" & otch))");
}

std::optional<ListProblem> SelectionProblem(const ChildSelection& selection) {
    switch (selection.option) {
        case ChildOption::YearOfLife:
            if (!selection.years)
                return ListProblem{QStringLiteral("Пожалуйста, выберите возраст!"),
                                   FocusTarget::AgeList};
            break;
        case ChildOption::Group:
            if (!selection.group)
                return ListProblem{QStringLiteral("Пожалуйста, выберите группу!"),
                                   FocusTarget::GroupList};
            break;
        case ChildOption::None:
            return ListProblem{QStringLiteral("Необходимо выбрать параметр выборки детей!"),
                               FocusTarget::None};
        case ChildOption::AllByPlan:
            break;
    }
    return std::nullopt;
}

QString ChildrenListSql(const BuildInputs& in) {
    if (SelectionProblem(in.selection)) return QString();
    const ChildSelection& s = in.selection;
    // Who is on the roll that day, and in which group, is the stay rule's (ChildrenOnRoll), not
    // the present group's and status's: the query gives the candidates only.
    QString birth;
    if (s.option == ChildOption::YearOfLife) {
        const BirthBounds b = YearOfLifeBounds(in.base, *s.years);
        if (!b.after.isValid() || !b.upTo.isValid()) return QString();
        birth = YearOfLifeTest(b);
    }
    return CandidatesSql(in, birth);
}

QString UnreadBirthSql(const BuildInputs& in) {
    if (SelectionProblem(in.selection) || in.selection.option != ChildOption::YearOfLife ||
        ChildrenListSql(in).isEmpty())
        return QString();
    return CandidatesSql(in, kUnreadBirth);
}

QString UnreadBirthWord(const QStringList& children, bool list) {
    if (children.isEmpty()) return QString();
    return QStringLiteral("Дата рождения не читается, возраст не известен; ") +
           (list ? QStringLiteral("не включены в список: ") : QStringLiteral("не выбраны: ")) +
           children.join(QStringLiteral(", ")) +
           (list ? QStringLiteral(". Исправьте дату в справочнике «Дети» или добавьте ребенка в "
                                  "список кнопкой «Новая запись».")
                 : QStringLiteral(". Исправьте дату в справочнике «Дети»."));
}

std::vector<FaktRow> ChildrenOnRoll(kv::dao::Database& db, const QString& candidatesSql,
                                    const ChildSelection& selection, const QDate& day) {
    std::vector<FaktRow> rows;
    if (candidatesSql.isEmpty() || !day.isValid()) return rows;
    const QHash<qint32, qint32> groups = kv::core::GroupsOnDay(db, day);
    QHash<qint32, QString> names;
    for (kv::dao::Recordset g = db.OpenRecordset(QStringLiteral("select idg, gname from groupp"));
         !g.Eof(); g.MoveNext())
        names.insert(qint32(g.Int(0)), g.Text(1));
    kv::dao::Recordset rs = db.OpenRecordset(candidatesSql);
    const int idch = rs.FieldIndex(QStringLiteral("idch"));
    const int fio = rs.FieldIndex(QStringLiteral("fio"));
    std::vector<std::pair<QByteArray, FaktRow>> found;
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint32 child = qint32(rs.Int(idch));
        const qint32 group = groups.value(child);
        if (group <= 0) continue;
        if (selection.option == ChildOption::Group && selection.group && group != *selection.group)
            continue;
        const QString gname = names.value(group);
        found.push_back({kv::dao::RussianSortKey(gname), {child, rs.Text(fio), gname, {}}});
    }
    // Listed by group, then by name: the nurse looks a child up in it.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    rows.reserve(found.size());
    for (auto& [key, row] : found)
        rows.push_back(std::move(row));
    return rows;
}

ListPlan PlanOf(const BuildInputs& in) {
    if (in.code != kv::core::RegVaccinationRegister) return {};
    return {in.vaccination, in.planDate};
}

void ListEdits::Remove(qint32 child) {
    TakeBack(child);
    removed.insert(child);
}

void ListEdits::Add(qint32 child, const ListPlan& plan) {
    removed.remove(child);
    if (std::find(added.begin(), added.end(), child) == added.end()) added.push_back(child);
    addedTo.insert(child, plan);
}

void ListEdits::TakeBack(qint32 child) {
    added.erase(std::remove(added.begin(), added.end(), child), added.end());
    addedTo.remove(child);
}

bool ListEdits::AddedTo(qint32 child, const ListPlan& plan) const {
    const auto to = addedTo.constFind(child);
    return to != addedTo.cend() && *to == plan;
}

bool ListEdits::AddedToVaccination(qint32 child, const std::optional<qint32>& vaccination) const {
    const auto to = addedTo.constFind(child);
    return vaccination && to != addedTo.cend() && to->vaccination == vaccination;
}

namespace {

// The medical exemptions written on the open plan rows the list of register 19 is built from,
// by child; a child with several such rows has their texts joined.
QHash<qint32, QString> PlanExemptions(kv::dao::Database& db, const BuildInputs& in) {
    QHash<qint32, QString> exemptions;
    if (in.code != kv::core::RegVaccinationRegister || !in.vaccination || !in.planDate ||
        !in.planDate->isValid())
        return exemptions;
    kv::dao::Recordset rs = db.OpenRecordset(
        QStringLiteral("select idch, medotv from j_priviv where idpr=? and done=0 and jpdate1=? "
                       "and medotv is not null order by idjpr"),
        {*in.vaccination, *in.planDate});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString text = rs.Text(1).simplified();
        if (text.isEmpty()) continue;
        QString& all = exemptions[qint32(rs.Int(0))];
        all += (all.isEmpty() ? QString() : QStringLiteral("; ")) + text;
    }
    return exemptions;
}

// The children with an open plan row of the list's vaccination on its plan date, exempt or not;
// none for a list of another register.
QSet<qint32> PlannedChildren(kv::dao::Database& db, const BuildInputs& in) {
    QSet<qint32> planned;
    if (in.code != kv::core::RegVaccinationRegister || !in.vaccination || !in.planDate ||
        !in.planDate->isValid())
        return planned;
    for (kv::dao::Recordset rs = db.OpenRecordset(
             QStringLiteral("select idch from j_priviv where idpr=? and done=0 and jpdate1=?"),
             {*in.vaccination, *in.planDate});
         !rs.Eof(); rs.MoveNext())
        planned.insert(qint32(rs.Int(0)));
    return planned;
}

// The children she added, on the roll on `day` in their group of that day, in her order.
std::vector<FaktRow> AddedOnRoll(kv::dao::Database& db, const std::vector<qint32>& added,
                                 const QDate& day) {
    std::vector<FaktRow> rows;
    if (added.empty()) return rows;
    QStringList keys;
    for (qint32 child : added)
        keys << Num(child);
    const std::vector<FaktRow> found =
        ChildrenOnRoll(db,
                       QStringLiteral("select ") + FioExpression() +
                           QStringLiteral(" as fio, child.idch from child where child.idch in (") +
                           keys.join(u',') + u')',
                       ChildSelection{ChildOption::AllByPlan, {}, {}}, day);
    for (qint32 child : added)
        for (const FaktRow& row : found)
            if (row.idch == child) rows.push_back(row);
    return rows;
}

}  // namespace

BuiltList BuildChildrenList(kv::dao::Database& db, const BuildInputs& in, const ListEdits& edits,
                            const std::vector<FaktRow>& listed) {
    BuiltList built;
    // The work table is rebuilt whole: a half-built list must never be posted for.
    kv::dao::Transaction transaction(db);
    if (kv::database::CountRows(db, QStringLiteral("select * from fakt")) > 0)
        db.Execute(QStringLiteral("DELETE fakt.* From fakt;"));
    if (std::optional<ListProblem> problem = SelectionProblem(in.selection)) {
        transaction.commit();
        built.problem = problem;
        return built;
    }
    const QString sql = ChildrenListSql(in);
    const bool reportsEmpty = in.code != kv::core::RegVaccinationRegister;
    if (sql.isEmpty()) {
        transaction.commit();
        if (reportsEmpty) built.problem = ListProblem{kNoChildren, FocusTarget::None};
        return built;
    }
    built.exemptions = PlanExemptions(db, in);
    const ListPlan plan = PlanOf(in);
    // One she put into the list of another plan date of this vaccination is in this list too
    // where this date plans him: her tick of an exempt child stays, and OK asks about him by name.
    const QSet<qint32> planned = PlannedChildren(db, in);
    const auto isAdded = [&](qint32 child) {
        return edits.AddedTo(child, plan) ||
               (planned.contains(child) && edits.AddedToVaccination(child, plan.vaccination));
    };
    std::vector<FaktRow> children;
    QSet<qint32> listedNow;
    std::vector<FaktRow> selected = ChildrenOnRoll(db, sql, in.selection, in.base);
    for (FaktRow& row : selected) {
        if (edits.removed.contains(row.idch)) {
            built.removed.push_back(row);
            continue;
        }
        listedNow.insert(row.idch);
        // An exemption keeps the child out of the execution unless she includes him.
        if (built.exemptions.contains(row.idch) && !isAdded(row.idch)) {
            built.leftOut.push_back(std::move(row));
            continue;
        }
        if (isAdded(row.idch)) built.addedHere.push_back(row);
        children.push_back(std::move(row));
    }
    // A child of no year of life, by a birth day that does not read, is named: she may add him.
    if (const QString unreadSql = UnreadBirthSql(in); !unreadSql.isEmpty()) {
        std::vector<FaktRow> unread = ChildrenOnRoll(db, unreadSql, in.selection, in.base);
        std::erase_if(unread, [&](const FaktRow& row) {
            return edits.removed.contains(row.idch) || isAdded(row.idch);
        });
        built.unreadBirth = WithStoredBirth(db, unread);
    }
    for (FaktRow& row : AddedOnRoll(db, edits.added, in.base)) {
        if (listedNow.contains(row.idch) || edits.removed.contains(row.idch)) continue;
        if (!isAdded(row.idch)) {
            built.addedElsewhere.push_back(std::move(row));
            continue;
        }
        listedNow.insert(row.idch);
        built.addedHere.push_back(row);
        children.push_back(std::move(row));
    }
    if (!listed.empty()) {
        // Only those the list would hold but for the day: a child another choice of children
        // leaves out is no child gone from the roll.
        QSet<qint32> wanted;
        for (qint32 child : edits.added)
            if (isAdded(child)) wanted.insert(child);
        for (kv::dao::Recordset rs = db.OpenRecordset(sql); !rs.Eof(); rs.MoveNext())
            wanted.insert(qint32(rs.Int(rs.FieldIndex(QStringLiteral("idch")))));
        const QHash<qint32, qint32> onRoll = kv::core::GroupsOnDay(db, in.base);
        for (const FaktRow& row : listed)
            if (wanted.contains(row.idch) && !onRoll.contains(row.idch) &&
                !listedNow.contains(row.idch) && !edits.removed.contains(row.idch)) {
                built.offRoll << row.fio.trimmed();
                built.offRollChildren.insert(row.idch);
            }
    }
    if (children.empty()) {
        transaction.commit();
        // Only a selection that finds nobody is reported, not a list she emptied herself.
        if (reportsEmpty && selected.empty())
            built.problem = ListProblem{kNoChildren, FocusTarget::None};
        return built;
    }
    kv::dao::PreparedStatement insert(
        db, QStringLiteral("INSERT INTO fakt (IDCH, gname, fio) VALUES (?, ?, ?)"));
    for (const FaktRow& child : children)
        insert.Execute({child.idch, child.gname, child.fio});
    transaction.commit();
    return built;
}

std::vector<FaktRow> ReadFakt(kv::dao::Database& db) {
    std::vector<FaktRow> rows;
    kv::dao::Recordset rs = db.OpenRecordset(
        QStringLiteral("select fakt.IDch, fakt.gNAMe, fakt.fio, child.date_ofbirth from fakt left "
                       "join child on child.idch = fakt.idch order by fakt.idfakt"));
    for (; !rs.Eof(); rs.MoveNext())
        rows.push_back(
            {qint32(rs.Int(0)), rs.Text(2), rs.Text(1), rs.IsNull(3) ? QDate() : rs.Date(3)});
    return rows;
}

void AddToFakt(kv::dao::Database& db, const FaktRow& row) {
    kv::dao::PreparedStatement insert(
        db, QStringLiteral("INSERT INTO fakt (IDCH, gname, fio) VALUES (?, ?, ?)"));
    insert.Execute({row.idch, row.gname, row.fio});
}

int DeleteFromFakt(kv::dao::Database& db, const std::vector<qint32>& children) {
    int count = 0;
    // The selected rows go together or none does; a child not in the list counts none.
    kv::dao::Transaction transaction(db);
    for (qint32 child : children)
        count += db.Execute(QStringLiteral("DELETE * From fakt WHERE fakt.idch =") + Num(child) +
                            QStringLiteral(" ;"));
    transaction.commit();
    return count;
}

std::vector<qint32> SelectedChildren(kv::dao::Database& db, const ChildSelection& selection,
                                     const QDate& today, const QDate& day,
                                     QStringList* unreadBirth) {
    std::vector<qint32> children;
    QString birth;
    switch (selection.option) {
        case ChildOption::YearOfLife: {
            if (!selection.years) return children;
            const BirthBounds b = YearOfLifeBounds(today, *selection.years);
            if (!b.after.isValid() || !b.upTo.isValid()) return children;
            birth = YearOfLifeTest(b);
            if (unreadBirth) {
                const QString unread = QStringLiteral("select ") + FioExpression() +
                                       QStringLiteral(
                                           " as fio, child.idch from child where "
                                           "child.idch is not null") +
                                       kUnreadBirth + QStringLiteral(" order by child.idch");
                *unreadBirth = WithStoredBirth(db, ChildrenOnRoll(db, unread, selection, day));
            }
            break;
        }
        case ChildOption::Group:
            if (!selection.group) return children;
            break;
        case ChildOption::AllByPlan:
            break;
        case ChildOption::None:
            return children;
    }
    const QString sql = QStringLiteral("select ") + FioExpression() +
                        QStringLiteral(
                            " as fio, child.idch from child where child.idch is not "
                            "null") +
                        birth + QStringLiteral(" order by child.idch");
    for (const FaktRow& row : ChildrenOnRoll(db, sql, selection, day))
        children.push_back(row.idch);
    return children;
}

}  // namespace kv::vaccination::group_entry
