#include "core/lookup_lists.h"

#include <QHash>
#include <utility>
#include <vector>

#include "core/child_history.h"
#include "core/record_names.h"
#include "core/registers.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/dao/jet_sql.h"
#include "platform/dao/recordset.h"
#include "platform/error.h"

namespace kv::core {

namespace {

using Items = std::vector<std::pair<const char*, qint32>>;

// The fixed lists, in the order their items are added.
const Items* FixedItems(int kind) {
    static const Items k0{{"Детский сад", 0}, {"Ясли", -1}};
    static const Items k4{{"жен", 0}, {"муж", -1}};
    static const Items k7{{"не выпущен", 0}, {"выпущен", -1}};
    static const Items k12{{"Медикаменты", 0}, {"Дезинфицирующие средства", 1}, {"Вакцины", 2}};
    static const Items k19{{"час.", 1}, {"сут.", 2}, {"нед.", 3}, {"мес.", 4}, {"г.", 5}};
    static const Items k26{{"Январь", 1},   {"Февраль", 2},  {"Март", 3},    {"Апрель", 4},
                           {"Май", 5},      {"Июнь", 6},     {"Июль", 7},    {"Август", 8},
                           {"Сентябрь", 9}, {"Октябрь", 10}, {"Ноябрь", 11}, {"Декабрь", 12}};
    static const Items k36{{"Реакция", 0}, {"Профилактическая прививка", 1}, {"Прививка", 2}};
    static const Items k40{{"до 1 года", 0}, {"1 год", 1},  {"2 года", 2},
                           {"3 года", 3},    {"4 года", 4}, {"5 лет", 5},
                           {"6 лет", 6},     {"7 лет", 7},  {"8 лет", 8}};
    static const Items k41{{"Все", 0}, {"Выполненные", 1}, {"Планируемые", 2}};
    static const Items k100{{"Все", -1}, {"Невыпущенные", 0}, {"Выпущенные", 1}};
    static const Items k101{{"Обычно (+)", 1}, {"Изредка (+/-)", 2}, {"Никогда (-)", 3}};
    switch (kind) {
        case 0:
            return &k0;
        case 4:
            return &k4;
        case 7:
            return &k7;
        case 12:
            return &k12;
        case 19:
            return &k19;
        case 26:
            return &k26;
        case 36:
            return &k36;
        case 40:
            return &k40;
        case 41:
            return &k41;
        case 100:
            return &k100;
        case 101:
            return &k101;
        default:
            return nullptr;
    }
}

QString Num(qint32 value) {
    return QString::number(value);
}

}  // namespace

QString BatchItemTextSql() {
    // Two batches of one medicine differ by series and use-by date; an opening batch has no
    // receipt.
    return QStringLiteral(
        "mname & iif(trim(seria & \"\")<>\"\",\", серия \" & seria,\"\") & iif(not "
        "date_realization is null,\", годен до \" & date_realization,\"\") & iif(not rdate is "
        "null,\", приход №\" & №docum & \" от \" & rdate,\"\")");
}

namespace {

struct SqlKeys {
    qint32 key1;
    qint32 key2;
    qint32 key3;
};

// One row per kind that reads the database, and per kind that names fields without a text:
// the SQL text (fixed, or built from the keys and the inputs), the key field and the display
// field. A kind of 0 to 59 without a row has neither text nor fields.
struct LookupKindRow {
    int kind;
    const char* sql;  // the fixed text, or nullptr
    // The text built at each call, or nullptr; the inputs' working date is already set.
    QString (*build)(const SqlKeys& keys, const LookupInputs& inputs);
    const char* keyField;
    const char* displayField;
};

const LookupKindRow kLookupKinds[] = {
    {2,
     "SELECT *, tgname & \" (год жизни - \" & yj & \")\" as df From type_group ORDER BY "
     "tgname;",
     nullptr, "IDTG", "df"},
    {3, "select * from groupp order by gname", nullptr, "IDG", "gname"},
    {5, "SELECT * From clinic ORDER BY chname;", nullptr, "IDC", "chname"},
    {6, "select * from ill order by iname;", nullptr, "IDI", "iname"},
    {8, "select * from work order by wname;", nullptr, "IDW", "wname"},
    {9, "select * from type_ill order by tiname;", nullptr, "IDTI", "tiname"},
    {10, "select * from category_prof_work order by cpwname;", nullptr, "IDCPW", "cpwname"},
    {11, "select * from meds order by mname;", nullptr, "IDM", "mname"},
    {13,
     "select distinct ( rdate & \" \" & mname & iif(№docum is Null,\"\",\"  №\" & "
     "№docum)) as storname,s.id from (storage as s left join receipt as r on "
     "s.id_receipt=r.id) left join meds as p on  s.IDM=p.IDM group by "
     "rdate,mname,s.id,№docum;",
     nullptr, "id", "storname"},
    {14, "select * from room order by rname;", nullptr, "IDR", "rname"},
    {15, "SELECT * From room_work ORDER BY rwname;", nullptr, "IDRW", "rwname"},
    // The staff a record of the working day may name, as the staff grid lists them that day.
    {16, nullptr,
     [](const SqlKeys&, const LookupInputs& in) -> QString {
         return QStringLiteral("select * from personal where ") +
                StaffOnDaySql(in.documentDate, KeepsHistoryFromBefore(in.registerCode)) +
                QStringLiteral(" order by pname;");
     },
     "IDP", "pname"},
    {17,
     "select o.id,odate & \" \" & sname & \"  №\" & №docum as ord from orders as "
     "o,supplier as s where o.IDS=s.IDS and o.status=-1 and o.status1=0;",
     nullptr, "id", "ord"},
    {18, "select * from zavod order by zname;", nullptr, "IDZ", "zshname"},
    {19, nullptr, nullptr, "id", "tname"},
    {20, "SELECT * From supplier ORDER BY sname;", nullptr, "IDS", "sname"},
    // Read by ChildrenAtDate: who is on the roll is not a question for SQL alone.
    {21, nullptr, nullptr, "IDCH", "fio"},
    {22, nullptr,
     [](const SqlKeys& k, const LookupInputs&) -> QString {
         return QStringLiteral("select idm,seria,id from ost1 where ost>0 and idm = ") +
                Num(k.key2) + QStringLiteral(" order by ost;");
     },
     "id", "seria"},
    {23, nullptr,
     [](const SqlKeys&, const LookupInputs&) -> QString {
         return QStringLiteral("select ") + BatchItemTextSql() +
                QStringLiteral(" as nam,id from ost1 where ost>0 order by ost;");
     },
     "id", "nam"},
    {24, "select * from priviv where type_priv <>0 order by pname;", nullptr, "IDPR", "pname"},
    {25, "select * from meds where status=2  order by mname;", nullptr, "IDM", "mname"},
    {27,
     "select fam & \" \" & name_sh & \"  \" & gname as fio,IDCH from child,groupp where "
     "groupp.idg=child.idg order by fam & \" \" & name_sh & \"  \" & gname;",
     nullptr, "IDCH", "fio"},
    {28, nullptr,
     [](const SqlKeys& k, const LookupInputs&) -> QString {
         return QStringLiteral(
                    "select IDGP,progname & \": \" & gpname as grname from groupp_param as "
                    "g,prog as p where p.IDPROG=g.IDPROG ") +
                (k.key1 != 0 ? QStringLiteral(" and p.IDPROG=") + Num(k.key1) : QString()) +
                QStringLiteral(" order by progname & \": \" & gpname;");
     },
     "IDGP", "grname"},
    {29, "select * from prog order by progname;", nullptr, "IDPROG", "progname"},
    {30,
     "select IDPAR,progname & \": \" & gpname & \": \" & parname as grname from "
     "groupp_param as g,prog as p,param as par where par.IDGP=g.IDGP and "
     "p.IDPROG=g.IDPROG order by progname & \": \" & gpname & \": \" & parname;",
     nullptr, "IDPAR", "grname"},
    {31, "select * from balls order by shname;", nullptr, "IDB", "shname"},
    {32, "select * from FRIDGE order by name;", nullptr, "IDFRG", "name"},
    {33, "select * from infect_agents order by name;", nullptr, "IDIAG", "name"},
    {34,
     "select IDG, gname & ' год жизни - ' & yj & ' '  as gfu from groupp, type_group  "
     "where groupp.IDTG =  type_group.IDTG order by  gname & yj;",
     nullptr, "IDG", "gfu"},
    {35, "select * from priviv where type_priv = 0 order by pname", nullptr, "IDPR", "pname"},
    {36, nullptr, nullptr, "IDM", "mname"},
    {37, nullptr,
     [](const SqlKeys& k, const LookupInputs&) -> QString {
         return QStringLiteral(
                    "select meds.* from med_priv, priviv, meds where type_priv = 0 and "
                    "med_priv.idpr = priviv.idpr and med_priv.idpr = ") +
                Num(k.key2) + QStringLiteral(" and med_priv.idm = meds.idm order by mname;");
     },
     "IDM", "mname"},
    {38, "select * from priviv where type_priv <>0 order by pname", nullptr, "IDPR", "pname"},
    {39, nullptr,
     [](const SqlKeys& k, const LookupInputs&) -> QString {
         return QStringLiteral(
                    "select meds.* from med_priv, priviv, meds where type_priv <> 0 and "
                    "med_priv.idpr = priviv.idpr and med_priv.idpr = ") +
                Num(k.key2) + QStringLiteral(" and med_priv.idm = meds.idm order by mname;");
     },
     "IDM", "mname"},
    {42, "select * from meds where status = 0 order by mname", nullptr, "IDM", "mname"},
    {43, nullptr,
     [](const SqlKeys& k, const LookupInputs&) -> QString {
         return QStringLiteral("select distinct jpdate1 from j_priviv, child where idpr = ") +
                Num(k.key2) +
                QStringLiteral(" and done = 0 and child.idch=j_priviv.idch order by jpdate1");
     },
     "IDPR", "jpdate1"},
    {44, nullptr,
     [](const SqlKeys& k, const LookupInputs&) -> QString {
         return QStringLiteral(
                    "select fam & iif(name_sh is null,\"\",\" \" & name_sh & iif(otch is "
                    "null,\"\",\" \" & otch)) as fio,idch from child where idg=") +
                Num(k.key2) + QStringLiteral(" and idch not in (select idch from fakt) ;");
     },
     "idch", "fio"},
    {45, nullptr,
     // Every caller hands over the group's key (the group list's item data), so the group is
     // found by its key; by its number it gave another group's children whenever the two differ.
     [](const SqlKeys&, const LookupInputs& in) -> QString {
         return QStringLiteral(
                    "select fam & iif(name_sh is null,\"\",\" \" & name_sh & iif(otch is "
                    "null,\"\",\" \" & otch)) as fio, idch from child left join groupp on "
                    "groupp.idg = child.idg where groupp.idg = ") +
                Num(in.secondRecordId) + QStringLiteral(";");
     },
     "idch", "fio"},
    {46, "select iname, idi from ill", nullptr, "idi", "iname"},
    {49,
     "select IDPAR,progname & \": \" & gpname & \": \" & parname & \" - \" & tgname as "
     "grname from groupp_param as g,prog as p,param as pr,type_group as t where  "
     "pr.idtg=t.idtg and pr.idgp=g.idgp and p.IDPROG=g.IDPROG order by 2; ",
     nullptr, "IDPAR", "grname"},
    {50, "select shname & \"(\" & name & \")\" as namd, IDZNACH from SOKR_ZNACH ", nullptr,
     "IDZNACH", "namd"},
    {51, nullptr,
     [](const SqlKeys&, const LookupInputs& in) -> QString {
         return QStringLiteral(
                    "select fam &   iif(name_sh is null,\"\",\" \" & name_sh) & iif(otch is "
                    "null,\"\",\" \"  & otch) as fio,IDCH,status from child where IDG=") +
                Num(in.secondRecordId) +
                QStringLiteral(
                    " and status = 0  order by fam &   iif(name_sh is null,\"\",\" \" & "
                    "name_sh) & iif(otch is null,\"\",\" \" & otch);");
     },
     "idch", "fio"},
    {52, nullptr,
     [](const SqlKeys& k, const LookupInputs&) -> QString {
         return QStringLiteral(
                    "select distinct tgname, type_group.IDTG from param, type_group WHERE "
                    "param.IDTG = type_group.IDTG and IDGP = ") +
                Num(k.key2);
     },
     "IDTG", "tgname"},
    {53, nullptr,
     [](const SqlKeys& k, const LookupInputs&) -> QString {
         return QStringLiteral("select * from param WHERE IDTG = ") + Num(k.key3) +
                QStringLiteral(" and IDGP = ") + Num(k.key2) + QStringLiteral(" ORDER BY KratOp");
     },
     "IDPAR", "KratOp"},
    {54,
     "SELECT prog.progname + \": \" + groupp_param.gpname as nam, groupp_param.IDGP "
     "FROM groupp_param LEFT JOIN prog ON groupp_param.IDPROG=prog.IDPROG ORDER BY "
     "groupp_param.IDPROG",
     nullptr, "IDGP", "nam"},
    {55, nullptr,
     [](const SqlKeys& k, const LookupInputs&) -> QString {
         return QStringLiteral(
                    "SELECT groupp_param.IDGP, param.IDPAR, prog.progname + \": \" + "
                    "groupp_param.gpname + \": \" + param.KratOp as name FROM prog, "
                    "groupp_param, param WHERE prog.IDPROG = groupp_param.IDPROG and "
                    "groupp_param.IDGP = param.IDGP and param.IDTG=") +
                Num(k.key2) +
                QStringLiteral(
                    " ORDER BY prog.progname + \": \" + groupp_param.gpname + \": \" + "
                    "param.KratOp");
     },
     "IDPAR", "name"},
    {56, nullptr,
     [](const SqlKeys& k, const LookupInputs&) -> QString {
         return QStringLiteral(
                    "SELECT groupp_param.IDGP, prog.progname + \": \" + groupp_param.gpname as "
                    "name FROM prog, groupp_param WHERE (prog.IDPROG = groupp_param.IDPROG AND "
                    "prog.IDPROG <> (SELECT groupp_param.IDPROG FROM groupp_param WHERE "
                    "groupp_param.IDGP = ") +
                Num(k.key2) + QStringLiteral(")) ORDER BY prog.IDPROG");
     },
     "IDGP", "name"},
    {57, nullptr,
     [](const SqlKeys& k, const LookupInputs&) -> QString {
         return QStringLiteral("select * from REZ_OSV where IDO = ") + Num(k.key2) +
                QStringLiteral(" AND IDTG = ") + Num(k.key3) +
                QStringLiteral(" order by NAIM desc;");
     },
     "IDREZ", "NAIM"},
    {58, nullptr,
     [](const SqlKeys& k, const LookupInputs&) -> QString {
         return QStringLiteral("select * From ozenka Where IDPAR = ") + Num(k.key2) +
                QStringLiteral(" order by left(oname,iif(len(oname)<200,len(oname),200)) ");
     },
     "IDO", "oname"},
    {59, "select * from meds where status=1  order by mname;", nullptr, "IDM", "mname"},
};

const LookupKindRow* FindKind(int kind) {
    for (const LookupKindRow& row : kLookupKinds)
        if (row.kind == kind) return &row;
    return nullptr;
}

// The item data of a row: the key read as a number; empty or Null gives 0.
qint32 KeyValue(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return 0;
    qint32 key = 0;
    kv::ContinueOnError("lookup key", [&] {
        key = static_cast<qint32>(kv::convert::Val(kv::convert::ToText(value)));
    });
    return key;
}

// The years of the dispensary register (kinds 47 and 48): from the earliest start year up to the
// latest of the latest start year, the latest end year and the current year; kind 48 three years
// later. A row without a start date takes no part at all (it would make an empty first year,
// and its end alone says nothing of when it began); an open row, started but not ended, counts
// its start year. A day that does not read ("31.11.2026", "весна") names no year: the lists place
// its record by the day as written.
void AddYearItems(QList<LookupItem>& items, int kind, kv::dao::Database& db) {
    const int shift = kind == list_kind::DispensaryYearsShifted ? 3 : 0;
    const int currentYear = QDate::currentDate().year();
    std::optional<int> upper;
    int first = currentYear + shift;
    // No register to read: the list starts with the current year.
    kv::ContinueOnError("dispensary start years", [&] {
        auto rs = db.OpenRecordset(
            QStringLiteral("select Year(DateBeg) from j_disp where IsDate(DateBeg) order by "
                           "Year(DateBeg) asc"));
        if (!rs.Eof()) {
            first = rs.Value(0).toInt() + shift;
            rs.MoveLast();
            upper = rs.Value(0).toInt();
        }
    });
    items.append({first, QString::number(first)});
    // No end years to read: the start years and today decide.
    kv::ContinueOnError("dispensary end years", [&] {
        auto rs = db.OpenRecordset(
            QStringLiteral("select year(DateEnd) from j_disp where IsDate(DateBeg) and "
                           "IsDate(DateEnd) order by year(DateEnd) desc"));
        if (!rs.Eof()) {
            const int latestEnd = rs.Value(0).toInt();
            if (!upper || latestEnd > *upper) upper = latestEnd;
        }
    });
    if (!upper || *upper < currentYear) upper = currentYear;
    const int last = *upper + shift;
    for (int year = first + 1; year <= last; ++year)
        items.append({year, QString::number(year)});
}

}  // namespace

void TellNamesakesApart(std::vector<std::pair<QString, QDate>>& rows, const QString& prefix) {
    QHash<QString, int> count;
    for (const auto& row : rows)
        ++count[row.first.trimmed().toLower()];
    for (auto& [name, date] : rows)
        if (count.value(name.trimmed().toLower()) > 1 && date.isValid())
            name = name.trimmed() +
                   QStringLiteral(" (%1%2)").arg(prefix, kv::convert::FormatDate(date));
}

void TellNamesakesApart(std::vector<std::pair<QString, QDate>>& rows, const QString& prefix,
                        const std::vector<QString>& deliveries) {
    TellNamesakesApart(rows, prefix);
    QHash<QString, int> count;
    for (const auto& row : rows)
        ++count[row.first.trimmed().toLower()];
    for (std::size_t i = 0; i < rows.size() && i < deliveries.size(); ++i) {
        QString& name = rows[i].first;
        if (count.value(name.trimmed().toLower()) < 2 || deliveries[i].isEmpty() ||
            name.contains(deliveries[i]))
            continue;
        name = name.trimmed();
        if (name.endsWith(u')'))
            name.insert(name.size() - 1, QStringLiteral(", ") + deliveries[i]);
        else
            name += QStringLiteral(" (") + deliveries[i] + u')';
    }
}

namespace {

// What tells apart two items of one text in the lists of people and of batches.
struct TellApartRow {
    int kind;
    const char* dateSql;  // the date of the item whose key is the parameter; nullptr for none
    const char* prefix;   // UTF-8, before the date
    bool batch = false;   // a batch: those still alike are told apart by their delivery
};
const TellApartRow kTellApart[] = {
    {21, "select date_ofbirth from child where IDCH=?", ""},
    {27, "select date_ofbirth from child where IDCH=?", ""},
    {44, "select date_ofbirth from child where IDCH=?", ""},
    {45, "select date_ofbirth from child where IDCH=?", ""},
    {51, "select date_ofbirth from child where IDCH=?", ""},
    {list_kind::BatchesOfMedicine, "select date_realization from storage where id=?", "годен до ",
     true},
    // Its text names the use-by date and the receipt already: only opening batches read alike.
    {list_kind::AllBatches, nullptr, "", true},
};

}  // namespace

BatchDelivery DeliveryOfBatch(kv::dao::Database& db, qint32 batch) {
    BatchDelivery delivery;
    kv::dao::Recordset rs = db.OpenRecordset(
        QStringLiteral("select storage.status, rddate, №docum, rdate from storage left join "
                       "receipt on receipt.id=storage.id_receipt where storage.id=?"),
        {batch});
    if (rs.Eof()) return delivery;
    const bool opening = KeyValue(rs.Value(0)) == -1;
    if (opening) {
        if (!rs.IsNull(1)) delivery.date = rs.Date(1);
        if (delivery.date.isValid())
            delivery.text =
                QStringLiteral("поступление от ") + kv::convert::FormatDate(delivery.date);
        return delivery;
    }
    if (!rs.IsNull(3)) delivery.date = rs.Date(3);
    const QString number = kv::convert::ToText(rs.Value(2)).trimmed();
    delivery.text =
        QStringLiteral("приход") + (number.isEmpty() ? QString() : QStringLiteral(" №") + number) +
        (delivery.date.isValid() ? QStringLiteral(" от ") + kv::convert::FormatDate(delivery.date)
                                 : QString());
    return delivery;
}

void TellItemsApart(kv::dao::Database& db, int kind, QList<LookupItem>& items) {
    if (kind == 16) {
        // Staff members are named as everywhere else a namesake could be taken for another.
        std::vector<std::pair<qint32, QString>> staff;
        staff.reserve(std::size_t(items.size()));
        for (const LookupItem& item : items)
            staff.emplace_back(item.key, item.text);
        kv::ContinueOnError("staff namesakes", [&] { TellStaffApart(db, staff); });
        for (qsizetype i = 0; i < items.size(); ++i)
            items[i].text = staff[std::size_t(i)].second;
        return;
    }
    const TellApartRow* row = nullptr;
    for (const TellApartRow& r : kTellApart)
        if (r.kind == kind) row = &r;
    if (!row) return;
    QHash<QString, int> count;
    for (const LookupItem& item : items)
        ++count[item.text.trimmed().toLower()];
    std::vector<std::pair<QString, QDate>> rows;
    std::vector<QString> deliveries;
    rows.reserve(std::size_t(items.size()));
    for (const LookupItem& item : items) {
        QDate date;
        QString delivery;
        // Only the items that share their text are read.
        if (count.value(item.text.trimmed().toLower()) > 1) {
            if (row->dateSql)
                kv::ContinueOnError("list item date", [&] {
                    kv::dao::Recordset rs =
                        db.OpenRecordset(QString::fromUtf8(row->dateSql), {item.key});
                    if (!rs.Eof() && !rs.IsNull(0)) date = rs.Date(0);
                });
            if (row->batch)
                kv::ContinueOnError("list item delivery",
                                    [&] { delivery = DeliveryOfBatch(db, item.key).text; });
        }
        rows.emplace_back(item.text, date);
        deliveries.push_back(delivery);
    }
    TellNamesakesApart(rows, QString::fromUtf8(row->prefix), deliveries);
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i].text = rows[std::size_t(i)].first;
}

namespace {

// The lists that leave out rows of their table a stored record may hold, each with the text of
// one row by its key as the list shows it ("select " + text + " from " + from, the key as the
// parameter). A null text is the batch text of the stock list.
struct StoredItemRow {
    int kind;
    const char* text;
    const char* from;
};
const char kChildFio[] = "fam & \" \" & name_sh";
const char kChildFullName[] =
    "fam & iif(name_sh is null,\"\",\" \" & name_sh & iif(otch is null,\"\",\" \" & otch))";
const StoredItemRow kStoredItems[] = {
    {16, "pname", "personal where IDP=?"},  // staff employed on the day
    {17, "odate & \" \" & sname & \"  №\" & №docum",
     "orders as o left join supplier as s on o.IDS=s.IDS where o.id=?"},  // orders not delivered
    {list_kind::ChildrenOfGroupAtDate, kChildFio, "child where IDCH=?"},  // on the roll that day
    {list_kind::BatchesOfMedicine, "seria", "storage where id=?"},        // in stock
    {list_kind::AllBatches, nullptr,
     "(storage left join meds on meds.IDM=storage.IDM) left join receipt on "
     "receipt.id=storage.id_receipt where storage.id=?"},
    {24, "pname", "priviv where IDPR=?"},  // vaccinations
    {25, "mname", "meds where IDM=?"},     // vaccines
    {27, "fam & \" \" & name_sh & iif(gname is null,\"\",\"  \" & gname)",
     "child left join groupp on groupp.idg=child.idg where IDCH=?"},  // children with a group
    {34, "gname & iif(yj is null,'',' год жизни - ' & yj & ' ')",
     "groupp left join type_group on groupp.IDTG = type_group.IDTG where groupp.IDG=?"},
    {35, "pname", "priviv where IDPR=?"},        // reaction tests
    {37, "mname", "meds where IDM=?"},           // vaccines allowed for the reaction test
    {38, "pname", "priviv where IDPR=?"},        // vaccinations
    {39, "mname", "meds where IDM=?"},           // vaccines allowed for the vaccination
    {42, "mname", "meds where IDM=?"},           // medicines
    {44, kChildFullName, "child where IDCH=?"},  // of the group, not yet in the table of ages
    {45, kChildFullName, "child where IDCH=?"},  // of the group
    {51, "fam & iif(name_sh is null,\"\",\" \" & name_sh) & iif(otch is null,\"\",\" \" & otch)",
     "child where IDCH=?"},             // of the group, not released
    {59, "mname", "meds where IDM=?"},  // disinfectants
};

const StoredItemRow* StoredItemOf(int kind) {
    for (const StoredItemRow& row : kStoredItems)
        if (row.kind == kind) return &row;
    return nullptr;
}

}  // namespace

QHash<qint32, QString> ItemShortNames(kv::dao::Database& db, int kind) {
    QHash<qint32, QString> names;
    if (kind != 6) return names;
    for (kv::dao::Recordset rs = db.OpenRecordset(QStringLiteral("select IDI, siname from ill"));
         !rs.Eof(); rs.MoveNext())
        if (const QString name = kv::convert::ToText(rs.Value(1)).trimmed(); !name.isEmpty())
            names.insert(qint32(rs.Int(0)), name);
    return names;
}

bool ListLeavesRowsOut(int kind) {
    return StoredItemOf(kind) != nullptr;
}

std::optional<LookupItem> StoredListItem(kv::dao::Database& db, int kind, qint32 key) {
    const StoredItemRow* row = StoredItemOf(kind);
    if (!row || key <= 0) return std::nullopt;
    const QString text = row->text ? QString::fromUtf8(row->text) : BatchItemTextSql();
    kv::dao::Recordset rs =
        db.OpenRecordset(QStringLiteral("select ") + text + QStringLiteral(" as item from ") +
                             QString::fromUtf8(row->from),
                         {key});
    if (rs.Eof()) return std::nullopt;
    return LookupItem{key, kv::convert::ToText(rs.Value(0))};
}

namespace {

// The children of `sql` (its columns the name and IDCH) on the roll of `group` on `date` (of any
// group when none), told apart as list `kind` shows them.
QList<LookupItem> RollOfDay(kv::dao::Database& db, const QString& sql, std::optional<qint32> group,
                            const QDate& date, int kind) {
    const QHash<qint32, qint32> groups = GroupsOnDay(db, WorkingDate(date));
    QList<LookupItem> items;
    for (kv::dao::Recordset rs = db.OpenRecordset(sql); !rs.Eof(); rs.MoveNext()) {
        const qint32 key = KeyValue(rs.Value(1));
        const qint32 at = groups.value(key);
        if (at == 0 || (group && at != *group)) continue;
        items.append({key, kv::convert::ToText(rs.Value(0))});
    }
    TellItemsApart(db, kind, items);
    return items;
}

}  // namespace

QList<LookupItem> ChildrenAtDate(kv::dao::Database& db, std::optional<qint32> group,
                                 const QDate& date) {
    return RollOfDay(db,
                     QStringLiteral("select ") + QLatin1String(kChildFio) +
                         QStringLiteral(" as fio,IDCH from child order by ") +
                         QLatin1String(kChildFio) + u';',
                     group, date, list_kind::ChildrenOfGroupAtDate);
}

QList<LookupItem> EntryChildrenAtDate(kv::dao::Database& db, qint32 group, const QDate& date) {
    return RollOfDay(db,
                     QStringLiteral("select ") + QString::fromUtf8(kChildFullName) +
                         QStringLiteral(" as fio,idch from child where idch not in (select idch "
                                        "from fakt where idch is not null) order by fam, "
                                        "name_sh, otch;"),
                     group, date, list_kind::ChildrenNotInEntry);
}

QDate WorkingDate(const QDate& date) {
    return !date.isValid() || date.year() < 1900 ? QDate::currentDate() : date;
}

bool IsSqlList(int kind) {
    return !FixedItems(kind) && kind != list_kind::DispensaryYears &&
           kind != list_kind::DispensaryYearsShifted;
}

QVariant LookupSql(int kind, int part, qint32 key1, qint32 key2, qint32 key3,
                   const LookupInputs& inputs) {
    if (part < 0 || part > 2) return QString();
    if (kind < 0 || kind > 59) return QVariant();
    const LookupKindRow* row = FindKind(kind);
    if (!row) return QString();
    switch (part) {
        case 0:
            if (row->build) {
                LookupInputs set = inputs;
                set.documentDate = WorkingDate(inputs.documentDate);
                return row->build(SqlKeys{key1, key2, key3}, set);
            }
            return row->sql ? QString::fromUtf8(row->sql) : QString();
        case 1:
            return QString::fromUtf8(row->keyField);
        default:
            return QString::fromUtf8(row->displayField);
    }
}

namespace {
// The balances' reading of a batch, in their own words: the day it counts from, and whether it
// counts at all.
const QString kBatchArrival =
    QStringLiteral("iif(storage.status=-1,iif(not rddate is null,rddate,#01/01/1990#),rdate)");
const QString kBatchCounted =
    QStringLiteral("(((IIf([storage].[status]=-1,[storage].[status],[receipt].[status]))=-1));");
}  // namespace

QDate BatchCountedFrom(kv::dao::Database& db, qint32 batch) {
    kv::dao::Recordset row = db.OpenRecordset(
        QStringLiteral("SELECT ") + kBatchArrival +
            QStringLiteral(" AS counted FROM storage LEFT JOIN receipt ON "
                           "storage.id_receipt=receipt.id WHERE storage.id=? AND ") +
            kBatchCounted,
        {batch});
    return row.Eof() ? QDate() : row.Date(0);
}

void BuildStockBalanceQueries(kv::dao::Database& db, const StockQueryOptions& options) {
    // The queries are made together or not at all: a set left half made, or made for another
    // date, would give every reader wrong balances without a word.
    kv::dao::Transaction transaction(db);
    std::vector<const char*> names{"prihod", "rashod", "spisano", "ostatokStor"};
    if (options.perBatchQuery) names.push_back("ost1");
    for (const char* name : names)
        db.DeleteQueryDef(QString::fromUtf8(name));
    const auto make = [&db](const char* name, const QString& text) {
        db.CreateQueryDef(QString::fromUtf8(name), text);
    };
    const QString quantity =
        options.useQuantity1 ? QStringLiteral("quantity1") : QStringLiteral("quantity");
    const QString& counted = kBatchCounted;
    const QString received =
        QStringLiteral("SELECT storage.IDM, storage.id, storage.") + quantity +
        QStringLiteral(" FROM storage LEFT JOIN receipt ON storage.id_receipt=receipt.id WHERE ");
    const QString issued = QStringLiteral(
        "SELECT expense.id_storage, sum(quantity) AS r FROM expense LEFT JOIN expence_docum ON "
        "expense.id_expence_docum=expence_docum.id Where ");
    const QString issuedTail =
        QStringLiteral("expence_docum.Status = -1 GROUP BY expense.id_storage;");
    const QString writtenOff = QStringLiteral(
        "SELECT spisanie_point.id_storage, sum(quantity) AS s FROM spisanie_point LEFT JOIN "
        "spisanie ON spisanie.id=spisanie_point.id_spisanie Where ");
    const QString writtenOffTail =
        QStringLiteral("spisanie.Status = -1 GROUP BY spisanie_point.id_storage;");
    if (options.cutOff) {
        const QString d = kv::dao::JetDate(*options.cutOff);
        make("prihod", received + kBatchArrival + QStringLiteral("<=") + d +
                           QStringLiteral(" and ") + counted);
        make("rashod",
             issued + QStringLiteral("ddate<= ") + d + QStringLiteral(" and ") + issuedTail);
        make("spisano", writtenOff + QStringLiteral("wdate<= ") + d + QStringLiteral(" and ") +
                            writtenOffTail);
    } else {
        make("prihod", received + counted);
        make("rashod", issued + issuedTail);
        make("spisano", writtenOff + writtenOffTail);
    }
    make("ostatokStor",
         QStringLiteral("SELECT [prihod].id, ") + quantity +
             QStringLiteral("-iif(r>0,r,0)-iif(s>0,s,0) AS ostatok FROM (prihod LEFT JOIN rashod "
                            "ON [prihod].id=rashod.id_storage) LEFT JOIN spisano ON "
                            "spisano.id_storage=[prihod].id;"));
    if (!options.perBatchQuery) return transaction.commit();
    make(
        "ost1",
        QStringLiteral("SELECT meds.idm, mname,storage.seria,zavod.zshname,  "
                       "iif(sum(ostatok)<>0,sum(ostatok),0) as "
                       "ost,storage.quantity,storage.cost,date_realization,rdate,№docum,storage.id_"
                       "receipt,storage.id "
                       "FROM (((ostatokStor  left join storage  on ostatokStor.id = storage.id) "
                       "left join  meds  on") +
            QStringLiteral(" meds.IDM = storage.IDM ) left join receipt  on  "
                           "storage.id_receipt=receipt.id)left join "
                           "zavod on storage.IDZ=zavod.IDZ ") +
            (options.medicine ? QStringLiteral("Where storage.IDM=") + Num(*options.medicine)
                              : QString()) +
            QStringLiteral(" GROUP BY ") +
            QStringLiteral("meds.IDM, mname, "
                           "storage.quantity,storage.cost,date_realization,rdate,№docum,rdate,"
                           "storage.id_receipt,storage.id,storage.seria,zavod.zshname;"));
    transaction.commit();
}

const ListSource* SourceOfList(int kind) {
    // The kind of a vaccination or reaction test, the first filter of the vaccinations' book.
    static const char kVaccinationKind[] = "select type_priv from priviv where IDPR = ?";
    // clang-format off
    static const ListSource kSources[] = {
        {2, RegAgeGroups, ""},           {3, RegGroups, ""},
        {5, RegClinics, ""},             {6, RegDiseases, ""},
        {8, RegPosts, ""},               {9, RegDiseaseKinds, ""},
        {10, RegEventCategories, ""},    {11, RegMedicines, ""},
        {14, RegRooms, ""},              {15, RegSanitaryWorks, ""},
        {16, RegStaff, "работающих сотрудников на эту дату"},
        {18, RegManufacturers, ""},      {20, RegSuppliers, ""},
        {22, kStockOnHand, ""},          {23, kStockOnHand, ""},
        {24, RegVaccinations, "прививок"},
        {25, RegMedicines, "вакцин"},
        {29, RegDevelopmentProgrammes, ""},
        {31, RegResultKinds, ""},        {32, RegFridges, ""},
        {33, RegPathogenKinds, ""},      {34, RegGroups, ""},
        {35, RegVaccinations, "реакций"},
        {37, RegVaccinations, "", 35, "для реакции \"%1\" не указано ни одной вакцины",
         kVaccinationKind},
        {38, RegVaccinations, "прививок"},
        {39, RegVaccinations, "", 38, "для прививки \"%1\" не указано ни одной вакцины",
         kVaccinationKind},
        {42, RegMedicines, "медикаментов"},
        {46, RegDiseases, ""},           {50, RegAbbreviations, ""},
        {59, RegMedicines, "дезинфицирующих средств"},
    };
    // clang-format on
    for (const ListSource& source : kSources)
        if (source.kind == kind) return &source;
    return nullptr;
}

QList<LookupItem> LookupItems(kv::dao::Database* db, int kind, const LookupInputs& inputs,
                              qint32 key1, bool useKeys, qint32 key2, qint32 key3) {
    QList<LookupItem> items;
    // A list that cannot be read ends where the failure stopped it.
    kv::ContinueOnError("lookup list", [&] {
        if (const Items* fixed = FixedItems(kind)) {
            for (const auto& [text, code] : *fixed)
                items.append({code, QString::fromUtf8(text)});
            return;
        }
        if (!db) return;

        if (kind == list_kind::DispensaryYears || kind == list_kind::DispensaryYearsShifted) {
            AddYearItems(items, kind, *db);
            return;
        }

        if (kind == list_kind::ChildrenOfGroupAtDate) {
            // The illness register and the attendance take a child of any group.
            const bool everyGroup =
                inputs.registerCode == RegIllnessRegister || inputs.registerCode == RegAttendance;
            items = ChildrenAtDate(
                *db, everyGroup ? std::nullopt : std::optional<qint32>(inputs.secondRecordId),
                inputs.documentDate);
            return;
        }

        if (kind == list_kind::ChildrenNotInEntry) {
            // The group entry's date decides who is in the group, as for kind 21.
            if (useKeys && key2 != 0) items = EntryChildrenAtDate(*db, key2, inputs.documentDate);
            return;
        }

        if (kind == list_kind::BatchesOfMedicine || kind == list_kind::AllBatches) {
            // The cut-off must be a real date before the views are made, or every batch would
            // count as not yet received.
            StockQueryOptions options;
            options.cutOff = WorkingDate(inputs.documentDate);
            if (kind == list_kind::BatchesOfMedicine) options.medicine = key2;
            BuildStockBalanceQueries(*db, options);
        }

        qint32 sqlKey2 = 0;
        qint32 sqlKey3 = 0;
        const bool allForEvaluation = useKeys && inputs.registerCode == RegEvaluationPeriods;
        if (useKeys) {
            if (!allForEvaluation) {
                sqlKey2 = key2;
                sqlKey3 = key3;
            }
        } else if (kind == 56 || kind == 57) {
            sqlKey2 = key2;
            sqlKey3 = key3;
        } else if (kind == 55 || kind == 58 || kind == list_kind::BatchesOfMedicine) {
            // The batches are read for the medicine the balance views were just narrowed to:
            // with any other key the list would always come out empty.
            sqlKey2 = key2;
        }

        const QString sql = LookupSql(kind, 0, key1, sqlKey2, sqlKey3, inputs).toString();
        if (sql.isEmpty()) return;
        const QString keyField = LookupSql(kind, 1).toString();
        const QString displayField = LookupSql(kind, 2).toString();

        kv::dao::Recordset rs = db->OpenRecordset(sql);
        if (!rs.Eof() && ((key2 == kAllItemKey && (kind == list_kind::Groups || kind == 38)) ||
                          allForEvaluation))
            items.append({0, QStringLiteral("Все")});
        for (; !rs.Eof(); rs.MoveNext()) {
            LookupItem item;
            kv::ContinueOnError("lookup text",
                                [&] { item.text = kv::convert::ToText(rs.Value(displayField)); });
            if (kind == 43 && !rs.HasField(keyField)) {
                // The planned dates are read without their vaccination: it is the one asked for.
                item.key = sqlKey2;
            } else {
                kv::ContinueOnError("lookup key", [&] { item.key = KeyValue(rs.Value(keyField)); });
            }
            items.append(item);
        }
        TellItemsApart(*db, kind, items);
    });
    return items;
}

}  // namespace kv::core
