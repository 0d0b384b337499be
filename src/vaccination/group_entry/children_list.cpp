#include "vaccination/group_entry/children_list.h"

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
    const QString fio = FioExpression();
    QString birth;
    if (s.option == ChildOption::YearOfLife) {
        const BirthBounds b = YearOfLifeBounds(in.base, *s.years);
        if (!b.after.isValid() || !b.upTo.isValid()) return QString();
        birth = QStringLiteral("date_ofbirth>") + JetDate(b.after) +
                QStringLiteral(" and date_ofbirth<=") + JetDate(b.upTo);
    }
    if (in.code == kv::core::RegVaccinationRegister) {
        if (!in.vaccination || !in.planDate || !in.planDate->isValid()) return QString();
        const QString head = QStringLiteral("select  ") + fio +
                             QStringLiteral(
                                 " as fio, gname,child.idch from j_priviv, child, "
                                 "groupp where idpr = ") +
                             Num(*in.vaccination) + QStringLiteral(" and done = 0 and ");
        const QString tail =
            QStringLiteral(" group by gname,") + fio + QStringLiteral(",child.idch ");
        const QString plan = QStringLiteral("jpdate1=") + JetDate(*in.planDate);
        const QString joins =
            QStringLiteral("child.idch=j_priviv.idch and groupp.idg=child.idg and status=0");
        switch (s.option) {
            case ChildOption::AllByPlan:
                return head + joins + QStringLiteral(" and ") + plan + tail;
            case ChildOption::YearOfLife:
                return head + joins + QStringLiteral(" and ") + plan + QStringLiteral(" and ") +
                       birth + tail;
            case ChildOption::Group:
                return head + plan + QStringLiteral(" and ") + joins +
                       QStringLiteral(" and groupp.idg = ") + Num(*s.group) + tail;
            case ChildOption::None:
                break;
        }
        return QString();
    }
    const QString head = QStringLiteral("select ") + fio +
                         QStringLiteral(
                             " as fio, gname,child.idch from child,groupp where "
                             "status = 0 and ");
    // Listed by group, then by name: the nurse looks a child up in it.
    const QString order = QStringLiteral(" order by gname, fam, name_sh, otch");
    switch (s.option) {
        case ChildOption::AllByPlan:
            return head + QStringLiteral("groupp.idg=child.idg") + order;
        case ChildOption::YearOfLife:
            return head + birth + QStringLiteral(" and groupp.idg=child.idg") + order +
                   QStringLiteral(" ;");
        case ChildOption::Group:
            return head + QStringLiteral("groupp.idg = ") + Num(*s.group) +
                   QStringLiteral(" and groupp.idg=child.idg") + order + QStringLiteral(";");
        case ChildOption::None:
            break;
    }
    return QString();
}

std::optional<ListProblem> BuildChildrenList(kv::dao::Database& db, const BuildInputs& in) {
    // The work table is rebuilt whole: a half-built list must never be posted for.
    kv::dao::Transaction transaction(db);
    if (kv::database::CountRows(db, QStringLiteral("select * from fakt")) > 0)
        db.Execute(QStringLiteral("DELETE fakt.* From fakt;"));
    if (std::optional<ListProblem> problem = SelectionProblem(in.selection)) {
        transaction.commit();
        return problem;
    }
    const QString sql = ChildrenListSql(in);
    const bool reportsEmpty = in.code != kv::core::RegVaccinationRegister;
    if (sql.isEmpty()) {
        transaction.commit();
        if (reportsEmpty) return ListProblem{kNoChildren, FocusTarget::None};
        return std::nullopt;
    }
    kv::dao::Recordset rs = db.OpenRecordset(sql);
    if (rs.Eof()) {
        transaction.commit();
        if (reportsEmpty) return ListProblem{kNoChildren, FocusTarget::None};
        return std::nullopt;
    }
    kv::dao::PreparedStatement insert(
        db, QStringLiteral("INSERT INTO fakt (IDCH, gname, fio) VALUES (?, ?, ?)"));
    const int idch = rs.FieldIndex(QStringLiteral("idch"));
    const int gname = rs.FieldIndex(QStringLiteral("gname"));
    const int fio = rs.FieldIndex(QStringLiteral("fio"));
    for (; !rs.Eof(); rs.MoveNext())
        insert.Execute({rs.Value(idch), rs.Value(gname), rs.Value(fio)});
    transaction.commit();
    return std::nullopt;
}

std::vector<FaktRow> ReadFakt(kv::dao::Database& db) {
    std::vector<FaktRow> rows;
    kv::dao::Recordset rs = db.OpenRecordset(QStringLiteral("select * from fakt"));
    const int idch = rs.FieldIndex(QStringLiteral("IDch"));
    const int gname = rs.FieldIndex(QStringLiteral("gNAMe"));
    const int fio = rs.FieldIndex(QStringLiteral("fio"));
    for (; !rs.Eof(); rs.MoveNext())
        rows.push_back({qint32(rs.Int(idch)), rs.Text(fio), rs.Text(gname)});
    return rows;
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

QString SelectedChildrenSql(const ChildSelection& selection, const QDate& today) {
    switch (selection.option) {
        case ChildOption::AllByPlan:
            return QStringLiteral("select idch from child where status = 0");
        case ChildOption::YearOfLife: {
            if (!selection.years) return QString();
            const BirthBounds b = YearOfLifeBounds(today, *selection.years);
            return QStringLiteral("select idch from child where status = 0 and date_ofbirth>") +
                   JetDate(b.after) + QStringLiteral(" and date_ofbirth<=") + JetDate(b.upTo) +
                   QStringLiteral(" ;");
        }
        case ChildOption::Group:
            if (!selection.group) return QString();
            return QStringLiteral("select idch from child where status = 0 and idg = ") +
                   Num(*selection.group) + QStringLiteral(";");
        case ChildOption::None:
            break;
    }
    return QString();
}

}  // namespace kv::vaccination::group_entry
