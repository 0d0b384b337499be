#include "registers/commands/edit_commands.h"

#include <algorithm>
#include <initializer_list>

#include "core/data_procedures.h"
#include "core/lookup_lists.h"
#include "database/db_procedures.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "registers/commands/document_numbers.h"
#include "registers/list/list_definition.h"
#include "registers/list/list_query.h"

namespace kv::registers::commands {

using kv::core::RegisterCode;
using kv::dao::Database;
using kv::dao::Recordset;
using kv::database::LookupValue;
namespace msg = kv::messages;
namespace reg = kv::core;

namespace {

bool isOneOf(RegisterCode code, std::initializer_list<RegisterCode> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Registers whose entry window gets the first filter's choice as the owner of a row.
constexpr std::initializer_list<RegisterCode> kOwnerPresets = {2,  3,  4,  18, 19, 20, 21, 44,
                                                               49, 50, 52, 53, 54, 57, 61, 66};
// How a filter shows a row: by its own entry; by its own entry or an entry that shows every
// row (-1, the children's «Все»); from its year on (the dispensary's open records).
enum class Shows { Own, OwnOrAll, FromYear };

// Where each filter of a list finds the entry that shows a saved row: an expression over the
// register's row `r` (and `child`, the row's child, where `viaChild`). After a save every filter
// that would hide the row moves to that entry, as the list she works in is to show what she
// wrote.
struct FilterSource {
    RegisterCode code;
    int index;  // Cm1(index)
    const char16_t* value;
    bool viaChild = false;
    Shows shows = Shows::Own;
};
const FilterSource kFilterSources[] = {
    {2, 0, u"r.status"},
    {3, 0, u"r.IDTG"},
    {4, 0, u"r.IDG"},
    {4, 1, u"iif(r.status=0,0,iif(r.status=-1,1,-1))", false, Shows::OwnOrAll},
    {6, 0, u"iif(r.IDW in (select IDW from work),r.IDW,0)"},
    {8, 0, u"r.IDTI"},
    {18, 0, u"r.type_priv"},
    {19, 0, u"child.IDG", true},
    {19, 1, u"r.IDPR"},
    {20, 0, u"child.IDG", true},
    {20, 1, u"r.IDPR"},
    {21, 0, u"r.status"},
    {22, 0, u"r.IDCPW"},
    {44, 0, u"child.IDG", true},
    {49, 0, u"child.IDG", true},
    {50, 0, u"r.IDG"},
    {52, 0, u"child.IDG", true},
    {53, 0, u"child.IDG", true},
    {54, 0, u"r.tipg"},
    {57, 0, u"child.IDG", true},
    {61, 0, u"child.IDG", true},
    {61, 1, u"Year(r.dateBeg)", false, Shows::FromYear},
    {66, 0, u"r.idg"},
};
// Whether the list selects the saved row again (and, after a cancel, the row she was on): every
// list whose rows carry their key; the others only get the focus.
bool reselects(RegisterCode code) {
    const ListLayout* layout = ListDefinition(code);
    return layout && layout->upperKeyColumn >= 0;
}
// Registers whose rows belong to an entry of the first filter: adding needs a chosen entry.
constexpr std::initializer_list<RegisterCode> kNeedsFirstFilter = {2, 3, 4, 6, 8, 19, 21, 22};

const QString kChooseFirst = QStringLiteral("Сначала выберите элемент из списка.");
const QString kNoKindsAdd =
    QStringLiteral("В справочник \"Виды заболеваний\" невозможно добавить новую запись!");

bool isEmptyLookup(const QVariant& v) {
    return v.typeId() == QMetaType::QString && v.toString().isEmpty();
}

// The lookup's value as a whole number; none for no row or an empty field.
std::optional<qint32> lookupId(Database& db, const QString& sql, const QString& field, qint32 id) {
    const QVariant v = LookupValue(db, sql, field, {id});
    if (isEmptyLookup(v) || !v.isValid() || v.isNull()) return std::nullopt;
    bool ok = false;
    const qint32 n = v.toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

void widen(EditorFollowUp& f, const QDate& date) {
    const Period widened = WidenPeriod(f.period, date);
    if (widened.from != f.period.from) f.periodStartChanged = true;
    if (widened.to != f.period.to) f.periodEndChanged = true;
    f.period = widened;
}

// The reference book behind the first filter of a register that needs a choice there; 19 lists
// the groups.
RegisterCode filterSourceRegister(RegisterCode code) {
    if (code == reg::RegVaccinationRegister) return reg::RegGroups;
    return reg::RelatedRegisters(code);
}

// The group of the child a stored row belongs to: the owner its entry window shows when the
// list names no group. None for a row without a child.
std::optional<qint32> childGroupOfRow(Database& db, RegisterCode code, qint32 id) {
    const QString table = reg::RegisterTables(code);
    const QString key = reg::RegisterKeyFields(code);
    if (id <= 0 || table.isEmpty() || key.isEmpty()) return std::nullopt;
    try {
        Recordset row =
            db.OpenRecordset(QStringLiteral("select * from ") + table + QStringLiteral(" where ") +
                                 key + QStringLiteral("=?;"),
                             {id});
        if (row.Eof() || !row.HasField(QStringLiteral("IDCH"))) return std::nullopt;
        return lookupId(db, QStringLiteral("select IDG from child where IDCH=?;"),
                        QStringLiteral("IDG"), row.Value(QStringLiteral("IDCH")).toInt());
    } catch (const kv::Error&) {
        return std::nullopt;
    }
}

// The entry of `filter` that shows the saved row `id` of `source.code`, where the filter's
// choice hides it; none where it shows the row already or no entry would.
std::optional<int> followingEntry(Database& db, const FilterSource& source,
                                  const FilterChoice& filter, qint32 id) {
    const QString table = reg::RegisterTables(source.code);
    const QString key = reg::RegisterKeyFields(source.code);
    if (filter.items.empty() || table.isEmpty() || key.isEmpty()) return std::nullopt;
    const QString sql =
        QStringLiteral("select %1 as v from %2 as r%3 where r.%4=?;")
            .arg(QString::fromUtf16(source.value), table,
                 source.viaChild ? QStringLiteral(" left join child on child.IDCH=r.IDCH")
                                 : QString(),
                 key);
    const std::optional<qint32> value = lookupId(db, sql, QStringLiteral("v"), id);
    if (!value) return std::nullopt;
    const std::optional<qint32> chosen = filter.Choice();
    switch (source.shows) {
        case Shows::Own:
            if (chosen == value) return std::nullopt;
            break;
        case Shows::OwnOrAll:
            if (chosen == value || chosen == -1) return std::nullopt;
            break;
        case Shows::FromYear:
            if (chosen && *chosen >= *value) return std::nullopt;
            break;
    }
    const int i = filter.IndexOf(*value);
    return i >= 0 ? std::optional<int>(i) : std::nullopt;
}

}  // namespace

CommandOutcome OpenRecordEditor(Database& db, const ListState& state, const CommandEnv& env,
                                EditorRequest request) {
    CommandOutcome out;
    const RegisterCode code = state.code;
    const bool lower = state.list == ListPart::Lower;

    // A stock batch never takes its receipt from an earlier window's hand-over: a new batch is an
    // opening batch, a copy belongs to its source's receipt (or is an opening batch as its source
    // is), and an edited batch keeps its own.
    if (code == reg::RegStock) {
        request.parentRecordId = 0;
        const QString batch = QStringLiteral("select * from storage where id=?;");
        if (request.copyMode && lookupId(db, batch, QStringLiteral("status"), request.recordId) !=
                                    std::optional<qint32>(-1))
            request.parentRecordId =
                lookupId(db, batch, QStringLiteral("id_receipt"), request.recordId).value_or(0);
    }

    if (code == reg::RegEvaluationPeriods && (request.recordId == 0 || request.copyMode)) {
        const auto group = state.first.Choice();
        if (!group) {
            out.problem = Problem{kChooseFirst};
            out.focusFirstFilter = true;
            return out;
        }
        const QVariant count = LookupValue(
            db, QStringLiteral("select count(IDPEROZ) as s from period_ozenki where idg=?"),
            QStringLiteral("s"), {*group});
        if (count.toInt() >= 12) {
            out.problem = Problem{QStringLiteral(
                "Извините, нет возможности добавить еще один период оценивания, так как "
                "периодов оценивания в одной группе может быть не более 12 раз в учебный год.")};
            return out;
        }
    }

    if (isOneOf(code, kOwnerPresets) && state.first.Choice())
        request.secondRecordId = *state.first.Choice();
    // A stored row of a child opened while the list names no group shows the child's own group
    // (and the children of that group to choose from), whichever window edits it.
    if (isOneOf(code, kOwnerPresets) && !state.first.Choice() && request.recordId > 0)
        if (const auto group = childGroupOfRow(db, code, request.recordId))
            request.secondRecordId = *group;
    if (code == reg::RegVaccinationRegister && state.first.Choice())
        request.firstFilterId = *state.first.Choice();
    if (isOneOf(code, {19, 20, 61}) && state.second.Choice())
        request.secondFilterId = *state.second.Choice();

    request.registerCode = code;
    if (code == reg::RegStaffMedicalExams && lower) {
        request.parentRecordId = state.upperMaster.value_or(0);
        request.registerCode = reg::RegStaffVaccinations;
    }
    request.filterListIndex0 = state.first.index;
    request.filterListIndex1 = state.second.index;

    if (isOneOf(code, {23, 24, 25, 26, 61})) {
        request.parentRecordId = request.recordId;
        request.window = EntryWindow::DocumentsWindow;
    } else if (code == reg::RegVaccinations) {
        request.window = EntryWindow::VaccinationCard;
    } else {
        request.window = EntryWindow::RecordEditor;
    }

    const EditorResult result = env.editor ? env.editor(request) : EditorResult{};
    out.editorShown = true;
    // A closed window leaves the hand-over values as they were.
    const qint32 recordId = result.saved ? result.recordId : request.recordId;
    const qint32 parentId = request.parentRecordId;

    EditorFollowUp& f = out.followUp;
    f.period = state.period;
    f.activate = code == reg::RegDispensaryRegister;

    // The end the editor proposes widens the period only after a save, and never inverts it.
    if (code == reg::RegVaccinationRegister && result.saved) widen(f, result.periodEndDate);

    if (code == reg::RegStock)
        f.selectUpperKey = lookupId(db, QStringLiteral("select * from storage where id=?;"),
                                    QStringLiteral("IDM"), recordId);
    else if (code == reg::RegVaccinations)
        f.selectUpperKey = lookupId(db, QStringLiteral("select * from priviv where idpr=?;"),
                                    QStringLiteral("IDPR"), recordId);

    // A cancel leaves the list's filters and period as they were; a save moves them to show
    // the row.
    for (const FilterSource& source : kFilterSources) {
        if (!result.saved || source.code != code || recordId <= 0 || lower) continue;
        const std::optional<int> i =
            followingEntry(db, source, source.index == 0 ? state.first : state.second, recordId);
        (source.index == 0 ? f.firstFilterIndex : f.secondFilterIndex) = i;
    }

    // The period widens to the saved row's date in the column the list's period reads.
    if (result.saved && recordId > 0 && !lower) {
        kv::ContinueOnError("period of the saved row",
                            [&] { widen(f, kv::registers::RowPeriodDate(db, code, recordId)); });
    }
    // The stock list shows the balances of one day: a batch saved to count from a later day
    // would leave it, so the day moves on to the batch's.
    if (code == reg::RegStock && result.saved && recordId > 0)
        kv::ContinueOnError("balance day of the saved batch", [&] {
            const QDate counted = kv::core::BatchCountedFrom(db, recordId);
            if (!counted.isValid() || counted <= f.period.from) return;
            f.period.from = counted;
            f.periodStartChanged = true;
            if (counted > f.period.to) {
                f.period.to = counted;
                f.periodEndChanged = true;
            }
        });

    if (reselects(code)) {
        // After a cancel the list stays on the row she was on: a new row never stored has no
        // key to find, and the reload would leave her on the first row.
        const auto reselect = [&](std::optional<qint32> before) {
            return result.saved || !before ? recordId : *before;
        };
        if (code == reg::RegStaffMedicalExams && lower)
            f.selectUpperMaster = parentId;
        else if (!lower && code != reg::RegStock)
            f.selectUpperKey = reselect(state.upperKey);
        else if (code == reg::RegStock && !result.saved && state.upperKey)
            f.selectUpperKey = state.upperKey;
        // The upper rows of 27 are medicines, which keep their master row whichever list acted.
        // The lower list is read again for the upper row: the row she saved there is selected
        // in it, not its first row.
        if ((code == reg::RegStaffMedicalExams && lower) || code == reg::RegStock)
            f.selectLowerKey = reselect(state.lowerKey);
    } else {
        f.focusOnly = true;
    }

    // A batch saved in the stock list takes its receipt's stored total along, whatever the
    // batch's own status: the receipt's total counts every batch that names it.
    if (code == reg::RegStock && recordId != 0 && result.saved) {
        const QString batch = QStringLiteral("select * from storage where id=?;");
        if (const auto receipt = lookupId(db, batch, QStringLiteral("id_receipt"), recordId)) {
            // A failure is told, not only logged.
            try {
                kv::core::StoreDocumentSum(db, reg::RegReceipts, *receipt);
            } catch (const kv::Error& e) {
                out.problem =
                    Problem{QStringLiteral("Сумма прихода не пересчитана: ") + e.description()};
            }
        }
    }
    return out;
}

CommandOutcome AddRecord(Database& db, const ListState& state, const CommandEnv& env) {
    const RegisterCode code = state.code;
    CommandOutcome out;
    if (code == reg::RegAdmissionRegister) return out;

    EditorRequest request;
    if (code == reg::RegStaffMedicalExams && state.list == ListPart::Lower) {
        const qint32 staff = state.upperMaster.value_or(0);
        if (staff == 0) {
            out.problem =
                Problem{QStringLiteral("Сначала необходимо заполнить верхний справочник!")};
            return out;
        }
        request.parentRecordId = staff;
    }
    if (code == reg::RegDiseaseKinds) {
        out.problem = Problem{kNoKindsAdd};
        return out;
    }
    // A receipt never opens as a copy of an earlier source.
    request.recordId = 0;
    request.copyMode = false;
    if (code == reg::RegReceipts) {
        request.copySourceId = 0;
        const auto answer = msg::Show(QStringLiteral("Выполнить приход по заказу?"),
                                      msg::Icon::Exclamation, msg::Buttons::YesNo, msg::Answer::No);
        if (answer != msg::Answer::Yes) {
            request.parentRecordId = 0;
            return OpenRecordEditor(db, state, env, request);
        }
        std::vector<ChoiceItem> orders;
        try {
            Recordset rs = db.OpenRecordset(kv::core::LookupSql(17, 0).toString());
            for (; !rs.Eof(); rs.MoveNext())
                orders.push_back({rs.Value(QStringLiteral("ord")).toString(),
                                  qint32(rs.Value(QStringLiteral("id")).toInt())});
        } catch (const kv::Error& e) {
            out.problem = Problem{e.description()};
            return out;
        }
        if (orders.empty()) {
            out.problem = Problem{
                QStringLiteral("Нет невыполненных заказов. Выбор заказа для прихода невозможен.")};
            return out;
        }
        const ChoiceResult choice =
            env.choose ? env.choose({QStringLiteral("Приход по заказу"),
                                     QStringLiteral("Выберите невыполненный заказ:"), orders, 0,
                                     kOrderChoiceCode})
                       : ChoiceResult{};
        if (!choice.confirmed) return out;
        if (!choice.chosen) {
            out.problem = Problem{
                QStringLiteral("Не выбран невыполненный заказ. Приход по заказу не выполнен.")};
            return out;
        }
        const ReceiptResult receipt = MakeReceiptFromOrder(db, *choice.chosen, env.today);
        if (receipt.problem) {
            out.problem = receipt.problem;
            return out;
        }
        request.recordId = receipt.receiptId;
        return OpenRecordEditor(db, state, env, request);
    }

    request.secondRecordId = 0;
    if (!isOneOf(code, kNeedsFirstFilter)) return OpenRecordEditor(db, state, env, request);

    if (const auto choice = state.first.Choice()) {
        request.secondRecordId = *choice;
        request.firstFilterId = *choice;
        return OpenRecordEditor(db, state, env, request);
    }
    const RegisterCode source = filterSourceRegister(code);
    if (!state.first.items.empty() || source < 0) {
        out.problem = Problem{kChooseFirst};
        out.focusFirstFilter = true;
        return out;
    }
    // "Cправочник" begins with a Latin C, as the program has always written it. Opening the
    // book is what she wants here: Enter takes it.
    const QString title = reg::RegisterTitles(source);
    const auto answer = msg::Show(
        QStringLiteral("Cправочник \"") + title +
            QStringLiteral("\" пуст. Сначала заполните справочник. Открыть справочник \"") + title +
            QStringLiteral("\"?"),
        msg::Icon::Exclamation, msg::Buttons::YesNo, msg::Answer::Yes);
    if (answer != msg::Answer::Yes) return out;
    kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DG2"),
                              QString::number(state.first.index));
    out.openRegister = source;
    return out;
}

CommandOutcome EditRecord(Database& db, const ListState& state, const CommandEnv& env) {
    CommandOutcome out;
    if (state.code == reg::RegAdmissionRegister) return out;
    if (state.ActedRowCount() == 0) {
        out.problem = Problem{QStringLiteral("Нет строк для редактирования!")};
        return out;
    }
    const auto key = state.ActedKey();
    if (!key || *key <= 0) return out;
    EditorRequest request;
    request.recordId = *key;
    request.copyMode = false;
    request.secondRecordId = 0;
    return OpenRecordEditor(db, state, env, request);
}

CommandOutcome CopyRecord(Database& db, const ListState& state, const CommandEnv& env) {
    CommandOutcome out;
    if (state.code == reg::RegAdmissionRegister) return out;
    if (state.code == reg::RegDiseaseKinds) {
        out.problem = Problem{kNoKindsAdd};
        return out;
    }
    // Register 27 always copies a batch of the lower list.
    const bool fromLower = state.code == reg::RegStock || state.list == ListPart::Lower;
    const int rows = fromLower ? state.lowerRowCount : state.upperRowCount;
    if (rows == 0) {
        out.problem = Problem{QStringLiteral("Нет строк для копирования!")};
        return out;
    }
    const auto key = fromLower ? state.lowerKey : state.upperKey;
    if (!key || *key <= 0) return out;
    EditorRequest request;
    request.recordId = *key;
    request.copyMode = true;
    request.copySourceId = *key;
    request.secondRecordId = 0;
    return OpenRecordEditor(db, state, env, request);
}

CommandOutcome LowerListDblClick(Database& db, const ListState& state, const CommandEnv& env) {
    if (state.upperRowCount == 0 || state.code == reg::RegVaccinations) return {};
    ListState lower = state;
    lower.list = ListPart::Lower;
    return state.lowerRowCount > 0 ? EditRecord(db, lower, env) : AddRecord(db, lower, env);
}

QDate ExpiryDate(const QDate& received, qint32 timeStorage, qint32 timePeriod) {
    switch (timePeriod) {
        case 1:
            return received.addDays(qint64(kv::convert::RoundHalfEven(timeStorage / 24.0)));
        case 2:
            return received.addDays(timeStorage);
        case 3:
            return received.addDays(qint64(timeStorage) * 7);
        case 4:
            return kv::convert::AddMonths(received, timeStorage);
        case 5:
            return kv::convert::AddMonths(received, timeStorage * 12);
        default:
            return {};
    }
}

ReceiptResult MakeReceiptFromOrder(Database& db, qint32 orderId, const QDate& today) {
    ReceiptResult out;
    try {
        kv::dao::Transaction transaction(db);
        Recordset order =
            db.OpenRecordset(QStringLiteral("select * from orders where id=?;"), {orderId});
        if (order.Eof()) {
            out.problem = Problem{
                QStringLiteral("Не выбран невыполненный заказ. Приход по заказу не выполнен.")};
            return out;
        }
        const QString number = NextDocumentNumber(db, reg::RegReceipts);
        db.Execute(QStringLiteral("INSERT INTO receipt (rdate, sum, IDS, №docum, status) "
                                  "VALUES (?, ?, ?, ?, -1);"),
                   {today, order.Value(QStringLiteral("Sum")), order.Value(QStringLiteral("ids")),
                    number});
        const qint32 receiptId = qint32(db.LastInsertId());

        Recordset lines = db.OpenRecordset(
            QStringLiteral("select * from order_point where id_orders=?;"), {orderId});
        for (; !lines.Eof(); lines.MoveNext()) {
            const QVariant medicine = lines.Value(QStringLiteral("idm"));
            QDate expiry;
            Recordset life = db.OpenRecordset(
                QStringLiteral("select time_storage,time_period from meds where IDM=?;"),
                {medicine});
            if (!life.Eof())
                expiry = ExpiryDate(today, life.Value(QStringLiteral("time_storage")).toInt(),
                                    life.Value(QStringLiteral("time_period")).toInt());
            const QVariant quantity = lines.Value(QStringLiteral("quantity"));
            db.Execute(QStringLiteral("INSERT INTO storage (idm, quantity1, quantity, id_receipt, "
                                      "date_realization, cost, status) "
                                      "VALUES (?, ?, ?, ?, ?, ?, 0);"),
                       {medicine, quantity, quantity, receiptId,
                        expiry.isValid() ? QVariant(expiry) : QVariant(),
                        lines.Value(QStringLiteral("cost"))});
        }
        // Marked executed only once every line is written.
        db.Execute(QStringLiteral("UPDATE orders SET status1 = -1 WHERE id = ?;"), {orderId});
        transaction.commit();
        out.receiptId = receiptId;
    } catch (const kv::Error& e) {
        out.problem = Problem{QStringLiteral("Приход по заказу не выполнен: ") + e.description()};
    }
    return out;
}

}  // namespace kv::registers::commands
