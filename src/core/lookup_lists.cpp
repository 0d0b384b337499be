#include "core/lookup_lists.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <array>
#include <utility>
#include <vector>

#include "core/app_state.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/dao/jet_sql.h"

namespace kv::core {

// ---- ListTarget ----------------------------------------------------------------------------

void ListTarget::Clear() {
    if (combo_)
        combo_->clear();
    else
        list_->clear();
}

void ListTarget::AddItem(const QString& text) {
    if (!combo_) {
        list_->addItem(text);
    } else if (combo_->count() > 0) {
        combo_->addItem(text);
    } else {
        // The box makes the first item that goes into it current; a filled list chooses
        // nothing, and no handler may see that passing choice.
        const QSignalBlocker quiet(combo_);
        combo_->addItem(text);
        combo_->setCurrentIndex(-1);
    }
}

int ListTarget::ListCount() const {
    return combo_ ? combo_->count() : list_->count();
}

QString ListTarget::List(int index) const {
    if (index < 0 || index >= ListCount()) return {};
    return combo_ ? combo_->itemText(index) : list_->item(index)->text();
}

void ListTarget::SetItemData(int index, qint32 value) {
    if (index < 0 || index >= ListCount()) return;
    if (combo_)
        combo_->setItemData(index, value, kItemDataRole);
    else
        list_->item(index)->setData(kItemDataRole, value);
}

qint32 ListTarget::ItemData(int index) const {
    if (index < 0 || index >= ListCount()) return 0;
    const QVariant v =
        combo_ ? combo_->itemData(index, kItemDataRole) : list_->item(index)->data(kItemDataRole);
    return v.toInt();
}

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

// Kinds 0 to 59: SQL text (built from the keys and the program state), key field, display field.
QString SqlText(int kind, qint32 key1, qint32 key2, qint32 key3) {
    const AppState& app = App();
    switch (kind) {
        case 2:
            return QStringLiteral(
                "SELECT *, tgname & \" (год жизни - \" & yj & \")\" as df From type_group ORDER BY "
                "tgname;");
        case 3:
            return QStringLiteral("select * from groupp order by gname");
        case 5:
            return QStringLiteral("SELECT * From clinic ORDER BY chname;");
        case 6:
            return QStringLiteral("select * from ill order by iname;");
        case 8:
            return QStringLiteral("select * from work order by wname;");
        case 9:
            return QStringLiteral("select * from type_ill order by tiname;");
        case 10:
            return QStringLiteral("select * from category_prof_work order by cpwname;");
        case 11:
            return QStringLiteral("select * from meds order by mname;");
        case 13:
            return QStringLiteral(
                "select distinct ( rdate & \" \" & mname & iif(№docum is Null,\"\",\"  №\" & "
                "№docum)) as storname,s.id from (storage as s left join receipt as r on "
                "s.id_receipt=r.id) left join meds as p on  s.IDM=p.IDM group by "
                "rdate,mname,s.id,№docum;");
        case 14:
            return QStringLiteral("select * from room order by rname;");
        case 15:
            return QStringLiteral("SELECT * From room_work ORDER BY rwname;");
        case 16:
            return QStringLiteral("select * from personal where status = 0 order by pname;");
        case 17:
            return QStringLiteral(
                "select o.id,odate & \" \" & sname & \"  №\" & №docum as ord from orders as "
                "o,supplier as s where o.IDS=s.IDS and o.status=-1 and o.status1=0;");
        case 18:
            return QStringLiteral("select * from zavod order by zname;");
        case 20:
            return QStringLiteral("SELECT * From supplier ORDER BY sname;");
        case 21: {
            const RegisterCode code = app.CurrentRegisterCode;
            return QStringLiteral(
                       "select fam & \" \" & name_sh as fio,IDCH,status from child where ") +
                   ((code == RegIllnessRegister || code == RegAttendance)
                        ? QStringLiteral("IDG<>-1")
                        : QStringLiteral("IDG=") + Num(app.SecondRecordId)) +
                   QStringLiteral(" and ((status <> 0 and  iif(isnull(date_direction) ,") +
                   kv::dao::JetDate(app.DocumentDate.addDays(1)) +
                   QStringLiteral(",date_direction)>") + kv::dao::JetDate(app.DocumentDate) +
                   QStringLiteral(") or status=0)  order by fam & \" \" & name_sh;");
        }
        case 22:
            return QStringLiteral("select idm,seria,id from ost1 where ost>0 and idm = ") +
                   Num(key2) + QStringLiteral(" order by ost;");
        case 23:
            return QStringLiteral(
                "select mname & \" \" & iif(not rdate is null,rdate & \" №\" & №docum,\"\") as "
                "nam,id from ost1 where ost>0 order by ost;");
        case 24:
            return QStringLiteral("select * from priviv where type_priv <>0 order by pname;");
        case 25:
            return QStringLiteral("select * from meds where status=2  order by mname;");
        case 27:
            return QStringLiteral(
                "select fam & \" \" & name_sh & \"  \" & gname as fio,IDCH from child,groupp where "
                "groupp.idg=child.idg order by fam & \" \" & name_sh & \"  \" & gname;");
        case 28:
            return QStringLiteral(
                       "select IDGP,progname & \": \" & gpname as grname from groupp_param as "
                       "g,prog as p where p.IDPROG=g.IDPROG ") +
                   (key1 != 0 ? QStringLiteral(" and p.IDPROG=") + Num(key1) : QString()) +
                   QStringLiteral(" order by progname & \": \" & gpname;");
        case 29:
            return QStringLiteral("select * from prog order by progname;");
        case 30:
            return QStringLiteral(
                "select IDPAR,progname & \": \" & gpname & \": \" & parname as grname from "
                "groupp_param as g,prog as p,param as par where par.IDGP=g.IDGP and "
                "p.IDPROG=g.IDPROG order by progname & \": \" & gpname & \": \" & parname;");
        case 31:
            return QStringLiteral("select * from balls order by shname;");
        case 32:
            return QStringLiteral("select * from FRIDGE order by name;");
        case 33:
            return QStringLiteral("select * from infect_agents order by name;");
        case 34:
            return QStringLiteral(
                "select IDG, gname & ' год жизни - ' & yj & ' '  as gfu from groupp, type_group  "
                "where groupp.IDTG =  type_group.IDTG order by  gname & yj;");
        case 35:
            return QStringLiteral("select * from priviv where type_priv = 0 order by pname");
        case 37:
            return QStringLiteral(
                       "select meds.* from med_priv, priviv, meds where type_priv = 0 and "
                       "med_priv.idpr = priviv.idpr and med_priv.idpr = ") +
                   Num(key2) + QStringLiteral(" and med_priv.idm = meds.idm order by mname;");
        case 38:
            return QStringLiteral("select * from priviv where type_priv <>0 order by pname");
        case 39:
            return QStringLiteral(
                       "select meds.* from med_priv, priviv, meds where type_priv <> 0 and "
                       "med_priv.idpr = priviv.idpr and med_priv.idpr = ") +
                   Num(key2) + QStringLiteral(" and med_priv.idm = meds.idm order by mname;");
        case 42:
            return QStringLiteral("select * from meds where status = 0 order by mname");
        case 43:
            return QStringLiteral("select distinct jpdate1 from j_priviv, child where idpr = ") +
                   Num(key2) +
                   QStringLiteral(" and done = 0 and child.idch=j_priviv.idch order by jpdate1");
        case 44:
            return QStringLiteral(
                       "select fam & iif(name_sh is null,\"\",\" \" & name_sh & iif(otch is "
                       "null,\"\",\" \" & otch)) as fio,idch from child where idg=") +
                   Num(key2) + QStringLiteral(" and idch not in (select idch from fakt) ;");
        case 45:
            return QStringLiteral(
                       "select fam & iif(name_sh is null,\"\",\" \" & name_sh & iif(otch is "
                       "null,\"\",\" \" & otch)) as fio, idch from child left join groupp on "
                       "groupp.idg = child.idg where groupp.num = ") +
                   Num(app.SecondRecordId) + QStringLiteral(";");
        case 46:
            return QStringLiteral("select iname, idi from ill");
        case 49:
            return QStringLiteral(
                "select IDPAR,progname & \": \" & gpname & \": \" & parname & \" - \" & tgname as "
                "grname from groupp_param as g,prog as p,param as pr,type_group as t where  "
                "pr.idtg=t.idtg and pr.idgp=g.idgp and p.IDPROG=g.IDPROG order by 2; ");
        case 50:
            return QStringLiteral(
                "select shname & \"(\" & name & \")\" as namd, IDZNACH from SOKR_ZNACH ");
        case 51:
            return QStringLiteral(
                       "select fam &   iif(name_sh is null,\"\",\" \" & name_sh) & iif(otch is "
                       "null,\"\",\" \"  & otch) as fio,IDCH,status from child where IDG=") +
                   Num(app.SecondRecordId) +
                   QStringLiteral(
                       " and status = 0  order by fam &   iif(name_sh is null,\"\",\" \" & "
                       "name_sh) & iif(otch is null,\"\",\" \" & otch);");
        case 52:
            return QStringLiteral(
                       "select distinct tgname, type_group.IDTG from param, type_group WHERE "
                       "param.IDTG = type_group.IDTG and IDGP = ") +
                   Num(key2);
        case 53:
            return QStringLiteral("select * from param WHERE IDTG = ") + Num(key3) +
                   QStringLiteral(" and IDGP = ") + Num(key2) + QStringLiteral(" ORDER BY KratOp");
        case 54:
            return QStringLiteral(
                "SELECT prog.progname + \": \" + groupp_param.gpname as nam, groupp_param.IDGP "
                "FROM groupp_param LEFT JOIN prog ON groupp_param.IDPROG=prog.IDPROG ORDER BY "
                "groupp_param.IDPROG");
        case 55:
            return QStringLiteral(
                       "SELECT groupp_param.IDGP, param.IDPAR, prog.progname + \": \" + "
                       "groupp_param.gpname + \": \" + param.KratOp as name FROM prog, "
                       "groupp_param, param WHERE prog.IDPROG = groupp_param.IDPROG and "
                       "groupp_param.IDGP = param.IDGP and param.IDTG=") +
                   Num(key2) +
                   QStringLiteral(
                       " ORDER BY prog.progname + \": \" + groupp_param.gpname + \": \" + "
                       "param.KratOp");
        case 56:
            return QStringLiteral(
                       "SELECT groupp_param.IDGP, prog.progname + \": \" + groupp_param.gpname as "
                       "name FROM prog, groupp_param WHERE (prog.IDPROG = groupp_param.IDPROG AND "
                       "prog.IDPROG <> (SELECT groupp_param.IDPROG FROM groupp_param WHERE "
                       "groupp_param.IDGP = ") +
                   Num(key2) + QStringLiteral(")) ORDER BY prog.IDPROG");
        case 57:
            return QStringLiteral("select * from REZ_OSV where IDO = ") + Num(key2) +
                   QStringLiteral(" AND IDTG = ") + Num(key3) +
                   QStringLiteral(" order by NAIM desc;");
        case 58:
            return QStringLiteral("select * From ozenka Where IDPAR = ") + Num(key2) +
                   QStringLiteral(" order by left(oname,iif(len(oname)<200,len(oname),200)) ");
        case 59:
            return QStringLiteral("select * from meds where status=1  order by mname;");
        default:
            return QString();
    }
}

struct FieldNames {
    const char* key;
    const char* display;
};

// Key and display fields of kinds 0 to 59; {"", ""} where the kind names none.
constexpr std::array<FieldNames, 60> kFieldNames{{
    {"", ""},                // 0
    {"", ""},                // 1
    {"IDTG", "df"},          // 2
    {"IDG", "gname"},        // 3
    {"", ""},                // 4
    {"IDC", "chname"},       // 5
    {"IDI", "iname"},        // 6
    {"", ""},                // 7
    {"IDW", "wname"},        // 8
    {"IDTI", "tiname"},      // 9
    {"IDCPW", "cpwname"},    // 10
    {"IDM", "mname"},        // 11
    {"", ""},                // 12
    {"id", "storname"},      // 13
    {"IDR", "rname"},        // 14
    {"IDRW", "rwname"},      // 15
    {"IDP", "pname"},        // 16
    {"id", "ord"},           // 17
    {"IDZ", "zshname"},      // 18
    {"id", "tname"},         // 19
    {"IDS", "sname"},        // 20
    {"IDCH", "fio"},         // 21
    {"id", "seria"},         // 22
    {"id", "nam"},           // 23
    {"IDPR", "pname"},       // 24
    {"IDM", "mname"},        // 25
    {"", ""},                // 26
    {"IDCH", "fio"},         // 27
    {"IDGP", "grname"},      // 28
    {"IDPROG", "progname"},  // 29
    {"IDPAR", "grname"},     // 30
    {"IDB", "shname"},       // 31
    {"IDFRG", "name"},       // 32
    {"IDIAG", "name"},       // 33
    {"IDG", "gfu"},          // 34
    {"IDPR", "pname"},       // 35
    {"IDM", "mname"},        // 36
    {"IDM", "mname"},        // 37
    {"IDPR", "pname"},       // 38
    {"IDM", "mname"},        // 39
    {"", ""},                // 40
    {"", ""},                // 41
    {"IDM", "mname"},        // 42
    {"IDPR", "jpdate1"},     // 43
    {"idch", "fio"},         // 44
    {"idch", "fio"},         // 45
    {"idi", "iname"},        // 46
    {"", ""},                // 47
    {"", ""},                // 48
    {"IDPAR", "grname"},     // 49
    {"IDZNACH", "namd"},     // 50
    {"idch", "fio"},         // 51
    {"IDTG", "tgname"},      // 52
    {"IDPAR", "KratOp"},     // 53
    {"IDGP", "nam"},         // 54
    {"IDPAR", "name"},       // 55
    {"IDGP", "name"},        // 56
    {"IDREZ", "NAIM"},       // 57
    {"IDO", "oname"},        // 58
    {"IDM", "mname"},        // 59
}};

// The item data of a row: the key read as a number; empty or Null gives 0.
qint32 KeyValue(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return 0;
    try {
        return static_cast<qint32>(kv::convert::Val(kv::convert::ToText(value)));
    } catch (...) {
        return 0;
    }
}

void AddItemWithData(ListTarget& list, const QString& text, qint32 data) {
    list.AddItem(text);
    list.SetItemData(list.ListCount() - 1, data);
}

// The years of the dispensary register (kinds 47 and 48): from the earliest start year up to the
// latest of the latest start year, the latest end year and the current year; kind 48 three years
// later. A row without a start date takes no part at all (it would make an empty first year,
// and its end alone says nothing of when it began); an open row, started but not ended, counts
// its start year.
void FillYearList(ListTarget& list, int kind, kv::dao::Database& db) {
    const int shift = kind == list_kind::DispensaryYearsShifted ? 3 : 0;
    const int currentYear = QDate::currentDate().year();
    std::optional<int> upper;
    int first = currentYear + shift;
    try {
        auto rs = db.OpenRecordset(
            QStringLiteral("select Year(DateBeg) from j_disp where DateBeg is not null order by "
                           "Year(DateBeg) asc"));
        if (!rs.Eof()) {
            first = rs.Value(0).toInt() + shift;
            rs.MoveLast();
            upper = rs.Value(0).toInt();
        }
    } catch (...) {
        // No register to read: the list starts with the current year.
    }
    AddItemWithData(list, QString::number(first), first);
    try {
        auto rs = db.OpenRecordset(
            QStringLiteral("select year(DateEnd) from j_disp where DateBeg is not null and "
                           "DateEnd is not null order by year(DateEnd) desc"));
        if (!rs.Eof()) {
            const int latestEnd = rs.Value(0).toInt();
            if (!upper || latestEnd > *upper) upper = latestEnd;
        }
    } catch (...) {
        // No end years to read: the start years and today decide.
    }
    if (!upper || *upper < currentYear) upper = currentYear;
    const int last = *upper + shift;
    for (int year = first + 1; year <= last; ++year)
        AddItemWithData(list, QString::number(year), year);
}

}  // namespace

void NormaliseDocumentDate() {
    QDate& date = App().DocumentDate;
    if (!date.isValid() || date.year() < 1900) date = QDate::currentDate();
}

QVariant LookupSql(int kind, int part, qint32 key1, qint32 key2, qint32 key3) {
    NormaliseDocumentDate();
    if (part < 0 || part > 2) return QString();
    if (kind < 0 || kind > 59) return QVariant();
    switch (part) {
        case 0:
            return SqlText(kind, key1, key2, key3);
        case 1:
            return QString::fromUtf8(kFieldNames[kind].key);
        default:
            return QString::fromUtf8(kFieldNames[kind].display);
    }
}

void BuildStockBalanceQueries(kv::dao::Database& db, const StockQueryOptions& options) {
    std::vector<const char*> names{"prihod", "rashod", "spisano", "ostatokStor"};
    if (options.perBatchQuery) names.push_back("ost1");
    for (const char* name : names) {
        try {
            db.DeleteQueryDef(QString::fromUtf8(name));
        } catch (...) {
            // A query that cannot be dropped is made again over it below.
        }
    }
    // Each query is made on its own: one that fails leaves the others standing.
    const auto make = [&db](const char* name, const QString& text) {
        try {
            db.CreateQueryDef(QString::fromUtf8(name), text);
        } catch (...) {
        }
    };
    const QString quantity =
        options.useQuantity1 ? QStringLiteral("quantity1") : QStringLiteral("quantity");
    const QString counted = QStringLiteral(
        "(((IIf([storage].[status]=-1,[storage].[status],[receipt].[status]))=-1));");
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
        make("prihod", received +
                           QStringLiteral("iif(storage.status=-1,iif(not rddate is "
                                          "null,rddate,#01/01/1990#),rdate)<=") +
                           d + QStringLiteral(" and ") + counted);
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
    if (!options.perBatchQuery) return;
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
}

void FillFixedList(ListTarget list, int kind, int keepItems, qint32 key1, bool useKeys, qint32 key2,
                   qint32 key3) {
    try {
        if (keepItems == 0) list.Clear();

        if (const Items* items = FixedItems(kind)) {
            // The code goes on the item just added, so an appended list keeps its own codes.
            for (const auto& [text, code] : *items)
                AddItemWithData(list, QString::fromUtf8(text), code);
            return;
        }

        AppState& app = App();
        if (!app.AppDb) return;
        kv::dao::Database& db = *app.AppDb;

        if (kind == list_kind::DispensaryYears || kind == list_kind::DispensaryYearsShifted) {
            FillYearList(list, kind, db);
            return;
        }

        if (kind == list_kind::BatchesOfMedicine || kind == list_kind::AllBatches) {
            // The cut-off must be a real date before the views are made, or every batch would
            // count as not yet received.
            NormaliseDocumentDate();
            StockQueryOptions options;
            options.cutOff = app.DocumentDate;
            if (kind == list_kind::BatchesOfMedicine) options.medicine = key2;
            BuildStockBalanceQueries(db, options);
        }

        qint32 sqlKey2 = 0;
        qint32 sqlKey3 = 0;
        const bool allForEvaluation = useKeys && app.CurrentRegisterCode == RegEvaluationPeriods;
        if (useKeys) {
            if (!allForEvaluation) {
                sqlKey2 = key2;
                sqlKey3 = key3;
            }
        } else if (kind == 56 || kind == 57) {
            sqlKey2 = key2;
            sqlKey3 = key3;
        } else if (kind == 55 || kind == 58) {
            sqlKey2 = key2;
        }

        const QString sql = LookupSql(kind, 0, key1, sqlKey2, sqlKey3).toString();
        if (sql.isEmpty()) return;
        const QString keyField = LookupSql(kind, 1).toString();
        const QString displayField = LookupSql(kind, 2).toString();

        kv::dao::Recordset rs = db.OpenRecordset(sql);
        if (!rs.Eof() && ((key2 == kAllItemKey && (kind == list_kind::Groups || kind == 38)) ||
                          allForEvaluation))
            AddItemWithData(list, QStringLiteral("Все"), 0);
        for (; !rs.Eof(); rs.MoveNext()) {
            QString text;
            qint32 data = 0;
            try {
                text = kv::convert::ToText(rs.Value(displayField));
            } catch (...) {
            }
            if (kind == 43 && !rs.HasField(keyField)) {
                // The planned dates are read without their vaccination: it is the one asked for.
                data = sqlKey2;
            } else {
                try {
                    data = KeyValue(rs.Value(keyField));
                } catch (...) {
                }
            }
            AddItemWithData(list, text, data);
        }
    } catch (...) {
        // A list that cannot be read stays as far as it was filled.
    }
}

}  // namespace kv::core
