#include "registers/commands/delete_rows.h"

#include <map>

#include "core/data_procedures.h"
#include "core/record_names.h"
#include "core/stock_balance.h"
#include "database/batch_uses.h"
#include "database/references.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace kv::registers::commands {

using kv::dao::Database;
using kv::dao::Params;
using kv::dao::Recordset;
namespace msg = kv::messages;
namespace reg = kv::core;

namespace {

// Reference rows the program itself relies on; %1 is the row's name.
struct ProtectedRows {
    RegisterCode code;
    qint32 from;
    qint32 to;
    const char16_t* message;
};
const ProtectedRows kProtected[] = {
    {5, 1, 1, u"Невозможно удалить должность \"%1\", так как она является базовой."},
    {7, 1, 8, u"Невозможно удалить вид заболевания \"%1\", так как он является базовым."},
    {11, 2, 2, u"Невозможно удалить помещение \"%1\", так как оно является базовым."},
    {12, 1, 1, u"Невозможно удалить вид санитарных работ \"%1\", так как он является базовым."},
    {18, 1, 14, u"Невозможно удалить прививку \"%1\", так как она является базовой."},
    {21, 1, 1, u"Невозможно удалить медикамент \"%1\", так как он является базовым."},
};

// A register's own reference check, run for each of its dependent tables before the general
// count: a query for any referring row (`sql`, the row's key bound), or, without one, the count
// of the dependent table at hand. %1 is the name from column `nameColumn`, %2 the table's title.
struct SpecificCheck {
    RegisterCode code;
    const char16_t* sql;
    int nameColumn;
    const char16_t* message;
    const char16_t* firstTableMessage;  // for the first dependent table; nullptr: `message`
};
const SpecificCheck kSpecificChecks[] = {
    {3, u"Select * from child where idg = ?", 2,
     u"Невозможно удалить группу \"%1\", так как она используется в справочнике \"%2\".", nullptr},
    {18, u"Select * from j_priviv where idpr = ?", 1,
     u"Невозможно удалить прививку \"%1\", так как она используется в журнале \"%2\".", nullptr},
    {8, nullptr, 1,
     u"Невозможно удалить  заболевание \"%1\", так как оно используется в справочнике \"%2\".",
     u"Невозможно удалить  заболевание \"%1\", так как оно используется в  \"%2\"."},
    {46, nullptr, 1,
     u"Невозможно удалить  холодильное оборудование \"%1\", так как оно используется в  \"%2\".",
     nullptr},
    {11, nullptr, 1,
     u"Невозможно удалить  помещение \"%1\", так как оно используется в справочнике \"%2\".",
     nullptr},
    {2, nullptr, 1,
     u"Невозможно удалить возрастную группу \"%1\", так как она используется в справочнике "
     u"\"%2\".",
     nullptr},
    {6, u"select * from personal_med where idp = ?", 2,
     u"Невозможно удалить  сотрудника \"%1\", так как он используется в  \"%2\".", nullptr},
};

struct Statement {
    QString sql;
    Params params;
    bool removesRow = false;  // the statement that deletes the row itself
};

// What names a row in the question and in every refusal: its title, as the list shows it with
// a namesake told apart; where the list gives none, the text of the message's column.
QString rowName(const DeleteRow& row, int column = 1) {
    if (const QString title = row.title.trimmed(); !title.isEmpty()) return title;
    return column == 2 ? row.column2 : row.column1;
}

// A message with the row's name (%1) and, where it has one, a table's title (%2): each text
// gets exactly the arguments it has places for.
QString fill(const char16_t* text, const QString& name) {
    return QString::fromUtf16(text).arg(name);
}
QString fill(const char16_t* text, const QString& name, const QString& title) {
    return QString::fromUtf16(text).arg(name, title);
}

bool anyRow(Database& db, const QString& sql, const Params& params) {
    return !db.OpenRecordset(sql, params).Eof();
}

qint64 countOf(Database& db, const QString& table, const QString& key, qint32 id) {
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Count(") + key +
                                        QStringLiteral(") AS [CountID] From ") + table +
                                        QStringLiteral(" WHERE (") + key + QStringLiteral(" =? );"),
                                    {id});
    return rs.Eof() ? 0 : rs.Value(QStringLiteral("CountID")).toLongLong();
}

// The columns of the file that hold the key of the register's table, read once per command.
class References {
  public:
    References(Database& db, RegisterCode code) : db_(db), table_(reg::RegisterTables(code)) {}
    const QString& table() const { return table_; }
    // Throws kv::Error when the file's structure cannot be read.
    const std::vector<kv::database::ColumnRef>& all() {
        if (!refs_) refs_ = kv::database::ReferencesTo(db_, table_);
        return *refs_;
    }

  private:
    Database& db_;
    QString table_;
    std::optional<std::vector<kv::database::ColumnRef>> refs_;
};

// The name a refusal shows for a table found through its columns: the register's title, or
// for the history tables, which have no register, what they hold.
QString referenceTitle(RegisterCode code, const QString& table) {
    const QString title = DependentTitle(code, table);
    if (!title.isEmpty()) return title;
    if (table.compare(QStringLiteral("J_GCHILD"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("История групп детей");
    if (table.compare(QStringLiteral("J_TGROUP"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("История возрастных групп");
    return table;
}

QString usedInMessage(const QString& name, const QString& where, const QString& title) {
    return QStringLiteral("Невозможно удалить строку со значением \"") + name +
           QStringLiteral("\", так как она используется в ") + where + QStringLiteral(" \"") +
           title + QStringLiteral("\".");
}

// The reason the row may not go, or none. Throws kv::Error when a check cannot be made.
std::optional<QString> refusal(Database& db, const DeleteRequest& request, References& references,
                               const DeleteRow& row, qint32 id, const QString& named) {
    const RegisterCode code = request.code;
    // A record named by itself is named so in every refusal, as in the question.
    const auto shown = [&](int column = 1) {
        return named.isEmpty() ? rowName(row, column) : named;
    };
    // The stock register's batches are its lower rows; every other register checks its upper.
    const bool checked =
        code == reg::RegStock ? request.list == ListPart::Lower : request.list == ListPart::Upper;
    if (!checked) return std::nullopt;

    for (const ProtectedRows& p : kProtected)
        if (p.code == code && id >= p.from && id <= p.to) return fill(p.message, shown());

    if (code == reg::RegReceipts) {
        const QString where = kv::database::BatchDrawnOn(db, QStringLiteral("s.id_receipt=?"), id);
        if (!where.isEmpty())
            return QStringLiteral("Невозможно удалить приход ") + kv::core::ReceiptName(db, id) +
                   QStringLiteral(", так как его партии используются в ") + where +
                   QStringLiteral(".");
    }
    if (code == reg::RegStock) {
        // Every record that draws on the batch, whatever table holds it, keeps the batch.
        const QString where = kv::database::BatchDrawnOn(db, QStringLiteral("s.id=?"), id);
        if (!where.isEmpty())
            return QStringLiteral("Невозможно удалить партию ") + kv::core::BatchName(db, id) +
                   QStringLiteral(", так как она используется в ") + where + QStringLiteral(".");
    }

    const ListLayout* layout = ListDefinition(code);
    const std::vector<DependentTable> none;
    const std::vector<DependentTable>& dependents = layout ? layout->dependents : none;
    const SpecificCheck* specific = nullptr;
    for (const SpecificCheck& s : kSpecificChecks)
        if (s.code == code) specific = &s;
    const bool generalCount =
        code != reg::RegVaccinations && !(code >= reg::RegOrders && code <= reg::RegWriteOffs);

    int index = -1;
    for (const DependentTable& dependent : dependents) {
        ++index;
        const QString table = QString::fromUtf16(dependent.table);
        const QString key = QString::fromUtf16(dependent.key);
        if (table.isEmpty()) continue;
        const QString title = DependentTitle(code, table);
        if (specific) {
            const bool used = specific->sql ? anyRow(db, QString::fromUtf16(specific->sql), {id})
                                            : countOf(db, table, key, id) > 0;
            if (used) {
                const char16_t* text = index == 0 && specific->firstTableMessage
                                           ? specific->firstTableMessage
                                           : specific->message;
                return fill(text, shown(specific->nameColumn), title);
            }
        }
        if (generalCount && countOf(db, table, key, id) > 0) {
            const bool inBook = code == reg::RegMedicines && index == 3;
            return usedInMessage(shown(code == reg::RegChildren ? 2 : 1),
                                 inBook ? QStringLiteral("справочнике") : QString(), title);
        }
    }

    // Every other column of the file that holds the row's key, so that no table is forgotten:
    // rows that belong to the row go with it, any other reference refuses.
    const auto listed = [&](const kv::database::ColumnRef& ref) {
        for (const DependentTable& d : dependents)
            if (ref.table.compare(QString::fromUtf16(d.table), Qt::CaseInsensitive) == 0 &&
                ref.column.compare(QString::fromUtf16(d.key), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (const kv::database::ColumnRef& ref : references.all()) {
        if (kv::database::IsOwnedBy(ref, references.table()) || listed(ref)) continue;
        if (countOf(db, ref.table, ref.column, id) > 0)
            return usedInMessage(shown(code == reg::RegChildren ? 2 : 1), QString(),
                                 referenceTitle(code, ref.table));
    }
    return std::nullopt;
}

// The staff member of an examination row; invalid when there is no such row.
QVariant examinedStaff(Database& db, qint32 exam) {
    Recordset rs =
        db.OpenRecordset(QStringLiteral("select * from personal_med where idpm= ?"), {exam});
    return rs.Eof() ? QVariant() : rs.Value(QStringLiteral("idp"));
}

qint64 examinationCount(Database& db, const QVariant& staff) {
    Recordset rs = db.OpenRecordset(
        QStringLiteral("select count(idp) as pp from personal_med where idp =?"), {staff});
    return rs.Eof() ? 0 : rs.Value(QStringLiteral("pp")).toLongLong();
}

// What the question adds when deleting examinations takes vaccinations along: a staff member
// whose every examination is selected loses the vaccinations too, since the last of the rows
// to go is then the only one. Empty when no vaccination goes. Throws kv::Error when the rows
// cannot be read.
QString vaccinationsGoingAlong(Database& db, const DeleteRequest& request) {
    if (request.code != reg::RegStaffMedicalExams || request.list != ListPart::Upper) return {};
    std::map<qint64, qint64> selectedExams;
    for (const DeleteRow& row : request.rows)
        if (row.selected && row.key)
            if (const QVariant staff = examinedStaff(db, *row.key); staff.isValid())
                ++selectedExams[staff.toLongLong()];
    qint64 vaccinations = 0;
    int staffCount = 0;
    for (const auto& [staff, exams] : selectedExams) {
        if (exams < examinationCount(db, staff)) continue;
        Recordset rs = db.OpenRecordset(
            QStringLiteral("select count(*) as n from j_priviv_pers where idp =?"), {staff});
        const qint64 n = rs.Eof() ? 0 : rs.Value(QStringLiteral("n")).toLongLong();
        if (n > 0) vaccinations += n, ++staffCount;
    }
    if (vaccinations == 0) return {};
    return (staffCount == 1
                ? QStringLiteral("Вместе с последним медосмотром сотрудника будут удалены и все "
                                 "его прививки: ")
                : QStringLiteral("Вместе с последними медосмотрами сотрудников будут удалены и "
                                 "все их прививки: ")) +
           QString::number(vaccinations) + u'.';
}

// The register whose records a list's rows are: the lower list of the examinations holds the
// staff vaccinations; the lower list of the vaccinations holds medicines, named by the list.
RegisterCode recordRegister(const DeleteRequest& request) {
    if (request.list == ListPart::Upper) return request.code;
    if (request.code == reg::RegStaffMedicalExams) return reg::RegStaffVaccinations;
    if (request.code == reg::RegStock) return reg::RegStock;
    return -1;
}

// What names a selected row in the question: the record itself where its register names its
// records, else the row's title as the list shows it, else its first column.
QString recordName(Database& db, const DeleteRequest& request, const DeleteRow& row) {
    const RegisterCode code = recordRegister(request);
    if (row.key && code >= 0 && kv::core::NamesRecords(code)) {
        QString name;
        kv::ContinueOnError("naming a row to delete",
                            [&] { name = kv::core::RecordName(db, code, *row.key); });
        if (!name.isEmpty()) return name;
    }
    if (const QString title = row.title.trimmed(); !title.isEmpty()) return title;
    const QString first = row.column1.trimmed();
    return first.isEmpty() ? QStringLiteral("строка без названия") : first;
}

Statement deleteByKey(const QString& table, const QString& key, qint32 id, bool removesRow) {
    return {QStringLiteral("DELETE * From ") + table + QStringLiteral(" WHERE ") + key +
                QStringLiteral(" =? ;"),
            {id},
            removesRow};
}

// The statements that delete the row `id` with what belongs to it.
std::vector<Statement> deletions(Database& db, const DeleteRequest& request, References& references,
                                 qint32 id) {
    const RegisterCode code = request.code;
    const bool lower = request.list == ListPart::Lower;
    std::vector<Statement> out;

    if (code == reg::RegVaccinations && lower) {
        // The lower list holds the medicines allowed for the vaccination type selected above.
        if (!request.upperKey) return out;
        out.push_back({QStringLiteral("DELETE * From med_priv WHERE IDPR =? AND IDM =? ;"),
                       {*request.upperKey, id},
                       true});
        return out;
    }
    if (code == reg::RegStaffMedicalExams) {
        if (!lower) {
            // The staff member's only examination takes the staff member's vaccinations along.
            if (const QVariant staff = examinedStaff(db, id);
                staff.isValid() && examinationCount(db, staff) == 1)
                out.push_back(
                    {QStringLiteral("DELETE * From j_priviv_pers WHERE  idp =?"), {staff}, false});
            out.push_back(
                deleteByKey(QStringLiteral("personal_med"), QStringLiteral("IDPM"), id, true));
        } else {
            out.push_back(deleteByKey(reg::RegisterTables(reg::RegStaffVaccinations),
                                      reg::RegisterKeyFields(reg::RegStaffVaccinations), id, true));
        }
        return out;
    }

    const QString table = reg::RegisterTables(code);
    const QString key = reg::RegisterKeyFields(code);
    if (table.isEmpty() || key.isEmpty()) return out;
    out.push_back(deleteByKey(table, key, id, true));
    // The control visits of a dispensary record, the allowed vaccines of a vaccination, the
    // lines of a document, a child's or a group's history.
    for (const kv::database::ColumnRef& ref : references.all())
        if (kv::database::IsOwnedBy(ref, table))
            out.push_back(deleteByKey(ref.table, ref.column, id, false));
    return out;
}

}  // namespace

QString DependentTitle(RegisterCode code, const QString& table) {
    if (table.compare(QStringLiteral("j_razw_det_point"), Qt::CaseInsensitive) == 0 &&
        (code == 4 || code == 38 || code == 65 || code == 66))
        return QStringLiteral("Журнале развития");
    if (table.compare(QStringLiteral("j_anizm"), Qt::CaseInsensitive) == 0 &&
        (code == 4 || code == 65))
        return QStringLiteral("Журнале антропометрических измерений");
    for (RegisterCode c = 0; c < reg::RegisterTableSize; ++c)
        if (reg::RegisterTables(c).compare(table, Qt::CaseInsensitive) == 0)
            return reg::RegisterTitles(c);
    return QString();
}

DeleteOutcome DeleteSelectedRows(Database& db, const DeleteRequest& request) {
    DeleteOutcome out;
    const RegisterCode code = request.code;
    if (code == reg::RegAdmissionRegister || request.rows.empty()) return out;
    if (code == reg::RegStock && request.list == ListPart::Upper) {
        out.problem = Problem{QStringLiteral(
            "Из списка медикаментов строки не удаляются. Выделите партию в нижнем списке и "
            "удалите ее.")};
        return out;
    }

    int selected = 0;
    QStringList names;  // of the selected rows, each as the record itself tells it
    // The rows' own names, which the refusals use too; empty where the register names none.
    std::vector<QString> named(request.rows.size());
    const RegisterCode namedCode = recordRegister(request);
    for (size_t i = 0; i < request.rows.size(); ++i) {
        const DeleteRow& row = request.rows[i];
        if (!row.selected) continue;
        ++selected;
        names << recordName(db, request, row);
        if (namedCode >= 0 && kv::core::NamesRecords(namedCode)) named[i] = names.last();
    }
    QString along;
    try {
        along = vaccinationsGoingAlong(db, request);
    } catch (const kv::Error& e) {
        out.problem = Problem{QStringLiteral("Не удалось проверить, что удаляется вместе со "
                                             "строками: ") +
                              e.description()};
        return out;
    }
    // She sees which rows go before she says yes.
    out.asked = true;
    if (!kv::core::AskDelete(kv::core::DeleteQuestion(names, along))) return out;
    if (request.setStatus) request.setStatus(QStringLiteral("Идет удаление строк..."));

    // A refusal: the message, and while other rows are selected the question whether to go on.
    auto refuse = [&](const QString& text) {
        if (selected > 1) {
            const auto answer =
                msg::Show(text + QStringLiteral("\r\n\r\nУдалить остальные выделенные строки?"),
                          msg::Icon::Exclamation, msg::Buttons::YesNo, msg::Answer::No);
            if (answer != msg::Answer::Yes) return false;
        } else {
            msg::Show(text, msg::Icon::Exclamation);
        }
        --selected;
        return true;
    };

    References references(db, code);
    for (size_t i = 0; i < request.rows.size(); ++i) {
        const DeleteRow& row = request.rows[i];
        if (!row.selected) continue;
        if (out.position == 0) out.position = int(i) + 1;
        if (!row.key) continue;
        const qint32 id = *row.key;
        const QString name =
            named[i].isEmpty() ? rowName(row, code == reg::RegChildren ? 2 : 1) : named[i];

        std::optional<QString> reason;
        try {
            reason = refusal(db, request, references, row, id, named[i]);
        } catch (const kv::Error& e) {
            reason = QStringLiteral("Не удалось проверить, используется ли строка \"") + name +
                     QStringLiteral("\": ") + e.description() +
                     QStringLiteral("\r\nСтрока не удалена.");
        }
        if (!reason) {
            try {
                kv::dao::Transaction transaction(db);
                bool removed = false;
                if (recordRegister(request) == reg::RegStock) {
                    // A receipt's batch: its receipt's total goes with it, as in the receipt.
                    removed = kv::core::DeleteDocumentLines(db, reg::RegReceipts, {id}) > 0;
                } else {
                    for (const Statement& s : deletions(db, request, references, id)) {
                        const int changed = db.Execute(s.sql, s.params);
                        if (s.removesRow && changed > 0) removed = true;
                    }
                }
                transaction.commit();
                if (removed) ++out.deleted;
            } catch (const kv::Error& e) {
                reason = QStringLiteral("Не удалось удалить строку \"") + name +
                         QStringLiteral("\": ") + e.description();
            }
        }
        if (reason && !refuse(*reason)) break;
    }

    out.reload = out.deleted > 0;
    out.refillLowerOnly = code == reg::RegStaffMedicalExams && request.list == ListPart::Lower;
    out.statusText = QStringLiteral("Удалено строк: ") + QString::number(out.deleted);
    out.activate = code == reg::RegDispensaryRegister;
    return out;
}

}  // namespace kv::registers::commands
