#include "import/import_pass.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/group_history.h"
#include "core/name_reading.h"
#include "core/registers.h"
#include "import/sheet_reading.h"
#include "platform/convert.h"
#include "platform/dao/jet_sql.h"
#include "platform/error.h"
#include "registers/editor/editor_save.h"

namespace kv::import {

namespace {

using namespace core;

bool isWholeType(int type) {
    return type == dao::dbByte || type == dao::dbInteger || type == dao::dbLong;
}

// The numbers a column of a number type can hold.
std::pair<double, double> numberRange(int type) {
    if (type == dao::dbByte) return {0, 255};
    if (type == dao::dbInteger) return {-32768, 32767};
    if (type == dao::dbLong) return {-2147483648.0, 2147483647.0};
    if (type == dao::dbSingle) return {-3.402823466e38, 3.402823466e38};
    if (type == dao::dbCurrency) return {-922337203685477.5808, 922337203685477.5807};
    return {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max()};
}
bool isDecimalType(int type) {
    return type == dao::dbCurrency || type == dao::dbSingle || type == dao::dbDouble;
}

// Whether `text` begins with `upper` (a word in capitals) in any letter case. Compared letter by
// letter, without a copy in capitals: every row has such cells.
// A letter in capitals, Russian and Latin ones told at once.
inline QChar inCapitals(QChar c) {
    const char16_t u = c.unicode();
    if ((u >= u'а' && u <= u'я') || (u >= u'a' && u <= u'z')) return QChar(char16_t(u - 32));
    return c.toUpper();
}

bool beginsAnyCase(QStringView text, QStringView upper) {
    if (text.size() < upper.size()) return false;
    for (qsizetype i = 0; i < upper.size(); ++i)
        if (text[i] != upper[i] && inCapitals(text[i]) != upper[i]) return false;
    return true;
}

// A yes/no cell as the register reads it; `sex`: the child's "Пол".
bool yesNo(RegisterCode code, bool sex, const QString& value) {
    const QChar first = value.isEmpty() ? QChar() : inCapitals(value[0]);
    const auto is = [&value](QStringView word) {
        return value.size() == word.size() && beginsAnyCase(value, word);
    };
    if (sex) return first == u'М';
    // «Выпущен»: «нет», «0», «не выпущен(а)» and an empty cell say he is still there.
    if (code == RegChildren) return !(is(u"НЕТ") || value == u"0" || beginsAnyCase(value, u"НЕ "));
    if (code == RegAgeGroups) return first == u'Я';
    if (code == RegStaff) return first == u'Д';
    return is(u"ДА") || is(u"TRUE") || value == QStringLiteral("1");
}

// The name a reference looks up, or nothing when the cell's quotes make it unusable: a
// children's group may be written in quotes as a whole ("Ромашка" with its quotes), clinics
// and illnesses lose their quotes, any other name with a quote is never found.
std::optional<QString> referenceName(RegisterCode code, const QString& caption,
                                     const QString& value) {
    if (!value.contains(u'"')) return value;
    if (code == RegChildren && caption == QStringLiteral("Группа")) {
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"') &&
            !value.mid(1, value.size() - 2).contains(u'"'))
            return value;
        return std::nullopt;
    }
    if (code == RegChildren) return QString(value).remove(u'"');
    return std::nullopt;
}

// Texts match as the database compares them (letter case ignored): one key for all texts it
// takes for equal.
QByteArray matchKey(const QString& text) {
    return dao::RussianSortKey(text);
}

// A name as she reads it (core/name_reading): one key for every way of writing it.
QByteArray readKey(QStringView text) {
    std::vector<char16_t> read;
    AppendNameAsRead(text, read);
    return QByteArray(reinterpret_cast<const char*>(read.data()),
                      qsizetype(read.size() * sizeof(char16_t)));
}

// Whether a reference column names a group, read as a name is read.
bool namesGroup(const QString& table, const QString& field) {
    return table.compare(QStringLiteral("groupp"), Qt::CaseInsensitive) == 0 &&
           field.compare(QStringLiteral("gname"), Qt::CaseInsensitive) == 0;
}

// A value named in a message: a long one by its beginning, which is enough to find it and
// keeps the messages of a run small.
constexpr qsizetype kShownChars = 100;
void appendQuoted(QString& out, QStringView text) {
    const bool cut = text.size() > kShownChars;
    out += u'«';
    out += cut ? text.first(kShownChars) : text;
    if (cut) out += u'…';
    out += u'»';
}
QString quoted(const QString& text) {
    QString out;
    out.reserve(std::min(text.size(), kShownChars) + 3);
    appendQuoted(out, text);
    return out;
}

// Cells longer than this are judged once for all the rows of a column that show them.
constexpr qsizetype kMemoChars = 64;

// The reference book whose rows a reference column names, as its window is titled: the nurse
// is told which book to fill.
QString bookTitle(const QString& table) {
    for (int code = 0; code < kv::core::RegisterTableSize; ++code)
        if (kv::core::RegisterTables(RegisterCode(code)).compare(table, Qt::CaseInsensitive) == 0 &&
            !kv::core::RegisterTitles(RegisterCode(code)).isEmpty())
            return kv::core::RegisterTitles(RegisterCode(code));
    return {};
}

const QString kNoText;

// A value's text, read where it is: a copy of each part of a name for every row costs as much
// as reading the name.
QStringView textOf(const QVariant* v) {
    return v && v->metaType().id() == QMetaType::QString
               ? QStringView(*static_cast<const QString*>(v->constData()))
               : QStringView();
}

QDate dateOf(const QVariant* v) {
    return v ? v->toDate() : QDate();
}

QByteArray numberKey(double value) {
    return QByteArray::number(value, 'g', 17);
}

}  // namespace

std::vector<RowNote> LeftOutRows(const std::vector<bool>& keep,
                                 const std::vector<QString>& problems,
                                 const std::vector<int>& rowNumbers) {
    std::vector<RowNote> notes;
    for (size_t i = 0; i < keep.size(); ++i) {
        if (keep[i]) continue;
        notes.push_back({i < rowNumbers.size() ? rowNumbers[i] : int(i) + 1,
                         i < problems.size() ? problems[i] : QString()});
    }
    return notes;
}

std::vector<RowNote> ImportedRowNotes(const ImportOutcome& outcome,
                                      const std::vector<int>& rowNumbers) {
    std::vector<RowNote> notes;
    for (size_t i = 0; i < outcome.keep.size(); ++i) {
        const int row = i < rowNumbers.size() ? rowNumbers[i] : int(i) + 1;
        if (!outcome.keep[i])
            notes.push_back({row, i < outcome.problems.size() ? outcome.problems[i] : QString()});
        else {
            QString note = i < outcome.changes.size() ? outcome.changes[i] : QString();
            if (i < outcome.cuts.size() && !outcome.cuts[i].isEmpty())
                note += (note.isEmpty() ? QString() : QStringLiteral("; ")) + outcome.cuts[i];
            if (!note.isEmpty()) notes.push_back({row, QStringLiteral("импортирована: ") + note});
        }
    }
    return notes;
}

StoragePeriod ParseStoragePeriod(const QString& text) {
    StoragePeriod p;
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0) return p;
    double amount = 0;
    try {
        amount = convert::Val(text.left(blank).replace(u',', u'.'));
    } catch (const Error&) {
        amount = 0;
    }
    if (std::abs(amount) < 9.2e18) p.amount = qint64(convert::RoundHalfEven(amount));
    static const QStringList units{"час.", "сут.", "нед.", "мес.", "г."};
    const qsizetype unit = units.indexOf(text.mid(blank + 1).trimmed());
    if (unit >= 0) p.unit = int(unit + 1);
    return p;
}

inline bool ImportPass::isPlainText(size_t k) const {
    const int type = types_[k].type;
    return type != dao::dbBoolean && type != dao::dbDate && !isWholeType(type) &&
           !isDecimalType(type) && code_ != RegMedicines;
}

ImportPass::ImportPass(dao::Database& db, RegisterCode code, ImportColumnSet columns,
                       std::vector<FieldInfo> types)
    : db_(db),
      code_(code),
      table_(RegisterTables(code)),
      columns_(std::move(columns)),
      types_(std::move(types)) {
    types_.resize(columns_.size());
    lookups_.resize(columns_.size());
    const std::array<size_t, 6> childColumns = {columnOf(u"fam"),    columnOf(u"name_sh"),
                                                columnOf(u"otch"),   columnOf(u"date_ofbirth"),
                                                columnOf(u"status"), columnOf(u"date_direction")};
    if (code_ == RegChildren) {
        arrivalColumn_ = columnOf(u"date_arrival");
        sexColumn_ = columnOf(u"pol");
    }
    if (code_ == RegChildren || code_ == RegStaff) {
        leftColumn_ = columnOf(u"status");
        leftDateColumn_ = columnOf(code_ == RegStaff ? u"pdate2" : u"date_direction");
    }
    childPart_.assign(columns_.size(), -1);
    for (size_t part = 0; part < childColumns.size(); ++part)
        if (childColumns[part] < columns_.size()) childPart_[childColumns[part]] = int(part);
    // The values a row's judging reads once its cells are read: a child's (childPart_), a
    // staff member's dates and name.
    readAgain_.assign(columns_.size(), false);
    for (size_t k = 0; k < columns_.size(); ++k) {
        const QString& f = columns_[k].ImportField;
        readAgain_[k] = childPart_[k] >= 0 ||
                        (code_ == RegStaff &&
                         (f == u"pdate" || f == u"pdate2" || f == u"pname" || f == u"born")) ||
                        k == leftColumn_ || k == leftDateColumn_;
    }
    // The heads and the fields under them, as the record window's save empties them.
    if (code_ == RegChildren || code_ == RegStaff) {
        namespace editor = registers::editor;
        const std::vector<EditorField> screen = editor::ScreenFields(code_, false);
        const auto columnOfField = [&](int i) {
            const QString field = screen[size_t(i)].Column();
            size_t k = 0;
            while (k < columns_.size() &&
                   columns_[k].ImportField.compare(field, Qt::CaseInsensitive))
                ++k;
            return k;
        };
        for (const editor::EmptiedFields& emptied : editor::FieldsEmptiedByChoice(code_, screen)) {
            Head head{columnOfField(emptied.controller), {}, 0, false, false};
            if (head.column >= columns_.size()) continue;
            for (const int i : emptied.fields)
                if (const size_t k = columnOfField(i); k < columns_.size())
                    head.fields.push_back(k);
            // A yes/no column: a status list on its first status (0) or on another, a box
            // ticked or not.
            const bool list = screen[size_t(emptied.controller)].kind == FieldKind::List;
            for (const bool on : {false, true}) {
                editor::FieldState state;
                state.exists = true;
                state.position = 0;
                state.key = list && on ? -1 : 0;
                state.checked = on ? 1 : 0;
                (on ? head.emptiesWhenOn : head.emptiesWhenOff) =
                    editor::ChoiceEmpties(code_, screen, emptied.controller, state);
            }
            if (head.fields.empty()) continue;
            std::sort(head.fields.begin(), head.fields.end());  // named in the sheet's order
            for (const size_t k : head.fields)
                head.mask |= k < 64 ? quint64(1) << k : 0;
            // Their values are read by the check too.
            readAgain_[head.column] = true;
            for (const size_t k : head.fields)
                readAgain_[k] = true;
            heads_.push_back(std::move(head));
        }
    }
    nameColumn_.assign(columns_.size(), false);
    for (size_t k = 0; k < columns_.size(); ++k)
        nameColumn_[k] = (childPart_[k] >= 0 && childPart_[k] <= 2) ||
                         (code_ == RegStaff && columns_[k].ImportField == u"pname");
    // A text longer than its column is named by the check too.
    checked_.assign(columns_.size(), true);
    for (size_t k = 0; k < columns_.size(); ++k)
        checked_[k] = columns_[k].ImportRequirement != Optional || columns_[k].isReference() ||
                      !isPlainText(k) || readAgain_[k] ||
                      (types_[k].type == dao::dbText && types_[k].size > 0);
    for (size_t k = 0; k < columns_.size(); ++k) {
        const ImportColumn& c = columns_[k];
        if (!c.isReference()) continue;
        Lookup& l = lookups_[k];
        l.datesGroup = code_ == RegGroups && c.ImportRefTable.compare(QStringLiteral("j_tgroup"),
                                                                      Qt::CaseInsensitive) == 0;
        // The illness columns idi1..idi3 take the illness's key idi.
        l.keyField = c.ImportRefTable.compare(QStringLiteral("ill"), Qt::CaseInsensitive) == 0 &&
                             c.ImportField.startsWith(QStringLiteral("idi"), Qt::CaseInsensitive)
                         ? c.ImportField.left(c.ImportField.size() - 1)
                         : c.ImportField;
        l.asRead = namesGroup(c.ImportRefTable, c.ImportRefNameField);
        l.setsGroup = (code_ == RegChildren || code_ == RegGroups) &&
                      (c.ImportField.compare(QStringLiteral("IDG"), Qt::CaseInsensitive) == 0 ||
                       c.ImportField.compare(QStringLiteral("idtg"), Qt::CaseInsensitive) == 0);
    }
}

// A group's first day as GroupStartOf gives it, the earliest dated row of its history, for all
// groups in one query a run: a list names every group, and the query of each costs as much as
// judging fifty rows. The refusal reads the group itself.
QDate ImportPass::groupDay(qint32 group) {
    if (!groupDays_) {
        groupDays_.emplace();
        dao::Recordset rs = db_.OpenRecordset(QStringLiteral("SELECT IDG, jtgdate FROM j_tgroup"));
        for (; !rs.Eof(); rs.MoveNext()) {
            const QDate day = rs.Date(1);
            // A history row names its group by a whole number.
            if (rs.IsNull(0) || !day.isValid() || rs.Double(0) != double(rs.Int(0))) continue;
            QDate& first = (*groupDays_)[qint32(rs.Int(0))];
            if (!first.isValid() || day < first) first = day;
        }
    }
    return groupDays_->value(group);
}

// Every run reads the reference books and the unique values as the database holds them then.
void ImportPass::startRun() {
    names_.clear();
    namesAsRead_.clear();
    persons_.reset();
    marksToStep_.clear();
    // A place for every column: a column whose stored values cannot be read has none.
    uniques_.clear();
    uniques_.resize(columns_.size());
    groupStarts_.clear();
    groupDays_.reset();
    memos_.assign(columns_.size(), CellMemo());
    for (Lookup& l : lookups_) {
        l.names = nullptr;
        l.namesAsRead = nullptr;
        l.found.Clear();
        l.keys.clear();
        l.alike.clear();
    }
    findMissing();
}

// The columns the register's table lacks, as the file has them now: a file made by an older
// program may lack one its table has today.
void ImportPass::findMissing() {
    missing_.assign(columns_.size(), false);
    std::optional<dao::TableDef> table;
    try {
        table = db_.TableDefinition(table_);
    } catch (const Error&) {
        return;  // the runs then say what fails
    }
    for (size_t k = 0; k < columns_.size(); ++k) {
        const ImportColumn& c = columns_[k];
        if (lookups_[k].datesGroup) continue;  // dates the history row: no column of its own
        const QStringList fields = isStoragePeriod(c) ? QStringList{QStringLiteral("time_storage"),
                                                                    QStringLiteral("time_period")}
                                                      : QStringList{c.ImportField};
        missing_[k] = !table || std::any_of(fields.begin(), fields.end(), [&](const QString& f) {
            return table->field(f) == nullptr;
        });
        // The check reads such a column's cells too: its rows are refused in both runs.
        if (missing_[k]) checked_[k] = true;
    }
}

void ImportPass::rejectMissing(size_t k, const QString& value, Row& row) {
    const ImportColumn& c = columns_[k];
    const QString field =
        isStoragePeriod(c) ? QStringLiteral("time_storage, time_period") : c.ImportField;
    row.reject(QStringLiteral("значение ") + quoted(value) + QStringLiteral(" поля ") +
               quoted(caption(k)) + QStringLiteral(" некуда сохранить: в таблице ") +
               quoted(table_) + QStringLiteral(" базы данных нет столбца ") + quoted(field));
}

namespace {

// Each stored name of a reference book with its key, in stored order (the first row of a name
// gives its key, as a query would find it); false when the table cannot be read.
template <typename Take>
bool ReadStoredNames(dao::Database& db, const ImportColumn& column, const QString& keyField,
                     Take&& take) {
    try {
        dao::Recordset rs = db.OpenRecordset(column.ImportRefTable);
        const int name = rs.FieldIndex(column.ImportRefNameField);
        const int key = rs.FieldIndex(keyField);
        for (; !rs.Eof(); rs.MoveNext())
            if (!rs.IsNull(name)) take(rs.Text(name), qint64(rs.Int(key)));
        return true;
    } catch (const Error&) {
        return false;
    }
}

}  // namespace

const QHash<QByteArray, qint64>& ImportPass::names(const ImportColumn& column,
                                                   const QString& keyField) {
    const QString id = column.ImportRefTable + u'.' + column.ImportRefNameField + u'.' + keyField;
    auto found = names_.find(id);
    if (found != names_.end()) return found->second;
    QHash<QByteArray, qint64>& map = names_[id];
    const bool read = ReadStoredNames(db_, column, keyField, [&](const QString& text, qint64 key) {
        const QByteArray k = matchKey(text);
        if (!map.contains(k)) map.insert(k, key);
    });
    if (!read) map.clear();  // a table that cannot be read finds no name
    return map;
}

const ImportPass::NamesAsRead& ImportPass::namesAsRead(const ImportColumn& column,
                                                       const QString& keyField) {
    const QString id = column.ImportRefTable + u'.' + column.ImportRefNameField + u'.' + keyField;
    auto found = namesAsRead_.find(id);
    if (found != namesAsRead_.end()) return found->second;
    NamesAsRead& map = namesAsRead_[id];
    const bool read = ReadStoredNames(db_, column, keyField, [&](const QString& text, qint64 key) {
        map[readKey(text)].emplace_back(text, key);
    });
    if (!read) map.clear();
    return map;
}

ImportPass::UniqueValues& ImportPass::newUniques(size_t k) {
    if (uniques_.size() <= k) uniques_.resize(columns_.size());
    uniques_[k] = std::make_unique<UniqueValues>();
    UniqueValues& u = *uniques_[k];
    u.text = types_[k].type == dao::dbText;
    // A staff member's full name is a person's: «Фёдор» and «Федор» are one.
    u.person = u.text && code_ == RegStaff && columns_[k].ImportField == QStringLiteral("pname");
    // A group's name too: «Ёлочкa» with a Latin «a» would be a twin of «Елочка».
    u.groupName = u.text && namesGroup(table_, columns_[k].ImportField);
    return u;
}

ImportPass::UniqueValues& ImportPass::readUniques(size_t k) {
    UniqueValues& u = newUniques(k);
    try {
        dao::RowReader stored(db_, QStringLiteral("SELECT [%1] FROM [%2] WHERE [%1] IS NOT NULL")
                                       .arg(columns_[k].ImportField, table_));
        QByteArray key;
        while (stored.Next())
            addStoredUnique(k, u, stored, 0, key);
    } catch (const Error&) {
        u.holders.Clear();
        u.stored.clear();
    }
    return u;
}

// A stored value of unique column `k`, field `field` of the current row; `key` is room.
void ImportPass::addStoredUnique(size_t k, UniqueValues& u, const dao::RowReader& stored, int field,
                                 QByteArray& key) {
    if (stored.IsNull(field)) return;
    const QString text = u.text ? stored.Text(field) : QString();
    key.resize(0);
    if (u.text)
        appendUniqueKey(k, u, text, key);
    else
        key = numberKey(stored.Double(field));
    const size_t hash = KeyTable::HashOf(key);
    if (u.holders.Find(key, hash)) return;
    if (u.text) u.stored.push_back(text);
    u.holders.Add(key, hash, u.text ? -int(u.stored.size()) : 0);
}

// The unique values and the persons stored, read in one pass over the register's table, row by
// row: a pass over 10,000 children costs as much as judging a few thousand rows. Where the table
// cannot be read so (a column an old file lacks), each is read alone, as the runs ask for it.
void ImportPass::readStored(size_t rows) {
    const bool persons = (code_ == RegChildren || code_ == RegStaff) && !persons_;
    std::vector<size_t> unique;
    for (size_t k = 0; k < columns_.size(); ++k) {
        const int requirement = columns_[k].ImportRequirement;
        if ((requirement == RequiredUnique || requirement == UniqueWhenFilled) && !missing_[k] &&
            (uniques_.size() <= k || !uniques_[k]))
            unique.push_back(k);
    }
    if (unique.empty() && !persons) return;
    QStringList fields;
    if (persons)
        fields = code_ == RegStaff
                     ? QStringList{QStringLiteral("pname"), QStringLiteral("born")}
                     : QStringList{QStringLiteral("fam"), QStringLiteral("name_sh"),
                                   QStringLiteral("otch"), QStringLiteral("date_ofbirth")};
    std::vector<int> at;  // per unique column: its field in the query
    for (const size_t k : unique) {
        qsizetype field = 0;
        while (field < fields.size() &&
               fields[field].compare(columns_[k].ImportField, Qt::CaseInsensitive) != 0)
            ++field;
        if (field == fields.size()) fields << columns_[k].ImportField;
        at.push_back(int(field));
    }
    try {
        if (persons) startPersons(storedCount() + rows);
        dao::RowReader stored(db_, QStringLiteral("SELECT [") +
                                       fields.join(QStringLiteral("], [")) +
                                       QStringLiteral("] FROM [") + table_ + u']');
        std::vector<UniqueValues*> values;
        for (const size_t k : unique)
            values.push_back(&newUniques(k));
        QByteArray key;
        while (stored.Next()) {
            if (persons) addStoredPerson(stored);
            for (size_t i = 0; i < unique.size(); ++i)
                addStoredUnique(unique[i], *values[i], stored, at[i], key);
        }
    } catch (const Error&) {
        if (persons) persons_.reset();
        for (const size_t k : unique)
            uniques_[k].reset();
    }
}

// The rows of the register's table, for the room its persons take.
size_t ImportPass::storedCount() {
    return size_t(
        db_.OpenRecordset(QStringLiteral("SELECT count(*) FROM [") + table_ + u']').Int(0));
}

// A cell's key as the column stores it, appended to `out`: a text as the database compares it
// (a person's name as she reads it), a number as the import stores it ("1,5" and "1.50" are one
// number; "7,4" in a whole-number column is 7); nothing when it is no number.
void ImportPass::appendUniqueKey(size_t k, const UniqueValues& u, QStringView value,
                                 QByteArray& out) const {
    if (u.person) {
        uniqueName_.Clear();
        uniqueName_.AddWords(value);
        uniqueName_.AppendKey(out);
    } else if (u.groupName) {
        out.append(readKey(value));
    } else if (u.text) {
        dao::AppendRussianEqualityKey(value, out);
    } else if (const auto number = convert::ParseNumber(value.toString())) {
        out.append(
            numberKey(isWholeType(types_[k].type) ? convert::RoundHalfEven(*number) : *number));
    }
}

void ImportPass::judgeUnique(size_t k, const QString& value, Row& row) {
    const qsizetype at = row.keys.size();
    appendUniqueKey(k, uniques(k), value, row.keys);
    const QByteArrayView key(row.keys.constData() + at, row.keys.size() - at);
    judgeUnique(k, value, at, key.isEmpty() ? 0 : KeyTable::HashOf(key), row);
}

// The key of the cell is in row.keys from `at` on.
void ImportPass::judgeUnique(size_t k, const QString& value, qsizetype at, size_t hash, Row& row) {
    const Row::Unique unique{k, at, row.keys.size() - at, hash, false};
    if (unique.size == 0) return;
    UniqueValues& u = uniques(k);
    const int* holder = u.holders.Find(row.KeyOf(unique), hash);
    if (holder)
        row.reject(QStringLiteral("значение ") + quoted(value) +
                   (u.person || u.groupName ? hiddenNote(value) : QString()) +
                   QStringLiteral(" поля ") + quoted(caption(k)) +
                   repeats(*holder, u.stored, value));
    row.uniques.push_back(unique);
    row.uniques.back().known = holder != nullptr;
}

// The stored text is named where it is written otherwise than the row's («Фёдор» for «Федор»):
// she sees what the row was taken for.
QString ImportPass::repeats(int holder, const std::vector<QString>& stored, const QString& shown) {
    if (holder > 0) return QStringLiteral(" повторяет строку ") + QString::number(holder);
    QString text = QStringLiteral(" уже есть в базе данных");
    const size_t at = size_t(-holder);
    if (holder < 0 && at <= stored.size() && stored[at - 1] != shown)
        text += QStringLiteral(": ") + quoted(stored[at - 1]);
    return text;
}

// The unique values of an accepted row: later rows of the run that repeat them are refused,
// in the check as in the import.
void ImportPass::remember(const Row& row, int listRow) {
    for (const Row::Unique& unique : row.uniques)
        if (!unique.known)
            uniques(unique.column).holders.Add(row.KeyOf(unique), unique.hash, listRow);
    if (row.person && persons_) persons_->index.Add(personName_, listRow);
}

// What she cannot see in a name named beside another that looks the same: " (в книге:
// латинская буква «o»)"; "" where there is nothing.
QString ImportPass::hiddenNote(QStringView name) {
    const QString hidden = core::HiddenInName(name);
    return hidden.isEmpty() ? QString() : QStringLiteral(" (в книге: ") + hidden + u')';
}

int ImportPass::rowNumber(size_t i) const {
    return i < rowNumbers_.size() ? rowNumbers_[i] : int(i) + 1;
}

QString ImportPass::caption(size_t k) const {
    const QString& c = columns_[k].ImportCaption;
    // The illnesses stand under the heading "Диагноз" as "1", "2" and "3".
    if (code_ == RegChildren && columns_[k].ImportRefTable == QStringLiteral("ill"))
        return QStringLiteral("Диагноз ") + c;
    return c;
}

// A person as she is shown him: "Иванов Петр Ильич, 02.03.2020". Written on the stack, then
// made a text once: a list may name thousands.
QString ImportPass::personShown(const std::array<QStringView, 3>& names, const QDate& born) const {
    qsizetype size = 0;
    for (const QStringView part : names)
        size += part.size() + 1;
    QVarLengthArray<char16_t, 128> room(size);
    char16_t* const begin = room.data();
    char16_t* o = begin;
    for (QStringView part : names) {
        part = part.trimmed();
        if (part.isEmpty()) continue;
        if (o != begin) *o++ = u' ';
        o = std::copy(part.utf16(), part.utf16() + part.size(), o);
    }
    // A run of blanks inside a part shows as one.
    bool run = false;
    for (const char16_t* c = begin + 1; c < o && !run; ++c)
        run = IsBlank(*c) && IsBlank(c[-1]);
    const QString date = born.isValid() ? convert::FormatDate(born) : QString();
    QString text;
    if (run) {
        text = QStringView(begin, o).toString().simplified();
    } else {
        text.reserve((o - begin) + date.size() + 2);
        text.append(reinterpret_cast<const QChar*>(begin), o - begin);
    }
    if (!date.isEmpty()) {
        text += u", ";
        text += date;
    }
    return text;
}

// The persons stored, read once a run: children by their surname, name and patronymic, staff
// by the words of the full name, each with the birth date.
void ImportPass::readPersons(size_t rows) {
    startPersons(storedCount() + rows);
    dao::RowReader stored(
        db_, code_ == RegStaff
                 ? QStringLiteral("SELECT pname, born FROM personal")
                 : QStringLiteral("SELECT fam, name_sh, otch, date_ofbirth FROM child"));
    while (stored.Next())
        addStoredPerson(stored);
}

void ImportPass::startPersons(size_t count) {
    persons_ = std::make_unique<Persons>();
    persons_->index.Reserve(count, 24 * count);
    persons_->written.reserve(32 * count);
    persons_->ends.reserve(count);
    persons_->born.reserve(count);
}

// The person of the current row of `stored`: a staff member's full name and birth date, or a
// child's surname, name, patronymic and birth date, in its first fields. His words are read
// from the bytes the database holds: no text is made of them.
void ImportPass::addStoredPerson(dao::RowReader& stored) {
    const bool staff = code_ == RegStaff;
    Persons& p = *persons_;
    PersonName& name = personName_;
    name.Clear();
    // Kept first, then read: a text read is good until the next read.
    std::array<qsizetype, 3> ends{};
    for (int part = 0; part < 3; ++part) {
        if (part == 0 || !staff) {
            const QByteArrayView text = stored.Utf8(part);
            p.written.append(text.data(), size_t(text.size()));
        }
        ends[size_t(part)] = qsizetype(p.written.size());
    }
    const qsizetype from = p.ends.empty() ? 0 : p.ends.back()[2];
    const std::array<QUtf8StringView, 3> parts{
        QUtf8StringView(p.written.data() + from, ends[0] - from),
        QUtf8StringView(p.written.data() + ends[0], ends[1] - ends[0]),
        QUtf8StringView(p.written.data() + ends[1], ends[2] - ends[1])};
    name.AddWords(std::span(parts.data(), staff ? 1 : 3));
    const QDate born = stored.Date(staff ? 1 : 3);
    name.SetBorn(born);
    p.ends.push_back(ends);
    p.born.push_back(born);
    p.index.Add(name, -int(p.ends.size()));
}

std::array<QStringView, 3> ImportPass::Persons::Names(size_t person, QString& room) const {
    // Made in one text: as texts, names are never longer than in UTF-8. Letters of one byte or
    // two, most names, are made here; a part with any other is made as QString makes it.
    qsizetype from = person == 0 ? 0 : ends[person - 1][2];
    room.resize(ends[person][2] - from);
    char16_t* const begin = reinterpret_cast<char16_t*>(room.data());
    char16_t* o = begin;
    std::array<qsizetype, 4> at{};
    for (size_t part = 0; part < 3; ++part) {
        const auto* p = reinterpret_cast<const uchar*>(written.data() + from);
        const auto* const end = reinterpret_cast<const uchar*>(written.data() + ends[person][part]);
        char16_t* const partBegin = o;
        while (p != end) {
            if (*p < 0x80) {
                *o++ = *p++;
            } else if (*p >= 0xC2 && *p <= 0xDF && end - p > 1 && (p[1] & 0xC0) == 0x80) {
                *o++ = char16_t((*p & 0x1F) << 6 | (p[1] & 0x3F));
                p += 2;
            } else {
                const QString text =
                    QString::fromUtf8(written.data() + from, ends[person][part] - from);
                o = std::copy(text.utf16(), text.utf16() + text.size(), partBegin);
                break;
            }
        }
        at[part + 1] = o - begin;
        from = ends[person][part];
    }
    room.truncate(at[3]);
    return {QStringView(room).sliced(0, at[1]), QStringView(room).sliced(at[1], at[2] - at[1]),
            QStringView(room).sliced(at[2], at[3] - at[2])};
}

// A person stored already, or given by an earlier row, who agrees with the row on everything
// the row holds is named beside it; the row is refused unless she asked for such rows. Judged
// last, so that only rows otherwise accepted are named so.
void ImportPass::readPerson(const std::array<QStringView, 3>& names, const QDate& born) {
    PersonName& name = personName_;
    name.Clear();
    // A child's name word by word, whatever cells it was written in, as a staff member's.
    name.AddWords(names);
    name.SetBorn(born);
}

void ImportPass::judgePerson(Row& row, const std::array<QStringView, 3>& names, const QDate& born) {
    if (!persons_) readPersons(0);
    const PersonName& name = personName_;
    row.person = true;
    agreeing_.clear();
    persons_->index.ForEachAgreeing(name, [this](int holder) { agreeing_.push_back(holder); });
    if (agreeing_.empty()) return;
    row.knownPerson = true;
    if (keepKnownPersons_) return;
    // Written in place: a list may ask about thousands of rows.
    const QString who = personShown(names, born);
    const QString hidden = hiddenNote(who);
    QString why;
    why.reserve(2 * who.size() + hidden.size() + 64);
    why += code_ == RegStaff ? u"сотрудник " : u"ребенок ";
    appendQuoted(why, who);
    why += hidden;
    // The stored ones, in stored order, before the rows: the last added comes first.
    std::vector<QString> stored;
    bool same = false;
    QString room;
    for (auto h = agreeing_.rbegin(); h != agreeing_.rend(); ++h) {
        if (*h > 0) continue;
        const size_t at = size_t(-*h - 1);
        stored.push_back(personShown(persons_->Names(at, room), persons_->born[at]));
        same = same || stored.back() == who;
    }
    if (stored.empty()) {
        // The earliest row of the person.
        why += repeats(agreeing_.back(), {}, who);
    } else {
        why += u" уже есть в базе данных";
        if (!same || stored.size() > 1) {
            why += u": ";
            for (size_t i = 0; i < stored.size(); ++i) {
                if (i > 0) why += u", ";
                appendQuoted(why, stored[i]);
            }
        }
    }
    row.reject(why);
}

void ImportPass::judgeReference(size_t k, const QString& value, Row& row) {
    const ImportColumn& c = columns_[k];
    Lookup& l = lookups_[k];
    if (l.datesGroup) {
        // "Существует с" is no column of the group: it dates the group's first history row.
        row.historyDate = convert::ParseDate(value).value_or(QDate());
        if (!row.historyDate.isValid())
            row.reject(QStringLiteral("в поле ") + quoted(c.ImportCaption) +
                       QStringLiteral(" не удается прочитать дату ") + quoted(value));
        return;
    }
    // A list names the same few groups, clinics and illnesses again and again.
    const QByteArrayView text(reinterpret_cast<const char*>(value.utf16()),
                              value.size() * qsizetype(sizeof(char16_t)));
    const size_t hash = KeyTable::HashOf(text);
    const int* at = l.found.Find(text, hash);
    const size_t place = at ? size_t(*at) : l.keys.size();
    if (!at) {
        std::optional<qint64> key;
        QString alike;
        if (const auto name = referenceName(code_, c.ImportCaption, value)) {
            if (!l.names) l.names = &names(c, l.keyField);
            const auto it = l.names->constFind(matchKey(*name));
            if (it != l.names->constEnd()) {
                key = *it;
            } else if (l.asRead) {
                // As she reads it: one stored name is hers; several she is told of.
                if (!l.namesAsRead) l.namesAsRead = &namesAsRead(c, l.keyField);
                const auto read = l.namesAsRead->constFind(readKey(*name));
                if (read != l.namesAsRead->constEnd() && read->size() == 1)
                    key = read->front().second;
                if (read != l.namesAsRead->constEnd() && read->size() > 1)
                    for (const auto& [stored, storedKey] : *read)
                        alike +=
                            (alike.isEmpty() ? QString() : QStringLiteral(", ")) + quoted(stored);
            }
        }
        l.keys.push_back(key);
        l.alike.push_back(alike);
        l.found.Add(text, hash, int(place));
    }
    const std::optional<qint64>& found = l.keys[place];
    const qint64 key = found.value_or(0);
    // A name the book lacks is never stored as nothing: the row is named, so that she adds
    // the name to the book or mends the file.
    if (!found && !l.alike[place].isEmpty())
        row.reject(QStringLiteral("в поле ") + quoted(caption(k)) + QStringLiteral(" значение ") +
                   quoted(value) + hiddenNote(value) +
                   QStringLiteral(" читается как несколько записей справочника: ") +
                   l.alike[place]);
    else if (!found)
        row.reject(QStringLiteral("в поле ") + quoted(caption(k)) + QStringLiteral(" значение ") +
                   quoted(value) + QStringLiteral(" не найдено в справочнике") +
                   (bookTitle(c.ImportRefTable).isEmpty()
                        ? QString()
                        : u' ' + quoted(bookTitle(c.ImportRefTable)) +
                              QStringLiteral(": добавьте его в справочник или исправьте файл")));
    if (l.setsGroup) row.group = key;
    // The check reads no reference's key again: it keeps none.
    if (!storing_ && !readAgain_[k]) return;
    row.shape.push_back(char(k));
    row.values.append(key);
}

// Most cells are texts stored as the cell has them: judged without a call of their own, in the
// walk over a row's cells. The rest are read as their columns take them (judgeConverted).
inline void ImportPass::judgePlain(size_t k, const QString& value, Row& row, const QDate& shown) {
    if (!isPlainText(k)) {
        judgeConverted(k, value, row, shown);
    } else if (storing_ || readAgain_[k]) {
        row.shape.push_back(char(k));
        row.values.emplaceBack(value);
    }
}

namespace {
// The end of what a cut keeps that she is shown: enough to see where it stops.
constexpr qsizetype kKeptEndChars = 30;
}  // namespace

bool ImportPass::shapeText(size_t k, const QString& value, QString& shaped, Row& row) const {
    const FieldInfo& type = types_[k];
    const QString* text = &value;
    // A field of one line keeps one, as its box does: a cell's line breaks and tabs are blanks
    // there.
    if (type.type != dao::dbMemo && isPlainText(k) && convert::HoldsBreaks(*text)) {
        shaped = convert::OneLine(*text);
        text = &shaped;
    }
    if (type.type == dao::dbText && type.size > 0 && text->size() > type.size) {
        const QStringView kept = QStringView(*text).first(type.size);
        QString& note = row.cuts;
        if (!note.isEmpty()) note += QStringLiteral("; ");
        note += QStringLiteral("в поле ") + quoted(caption(k)) + u' ' +
                convert::SignsText(text->size()) + QStringLiteral(", а поле вмещает ") +
                QString::number(type.size) + QStringLiteral(": текст обрезается после «");
        if (kept.size() > kKeptEndChars) note += u'…';
        note += kept.last(std::min(kept.size(), kKeptEndChars));
        note += QStringLiteral("», не входит ");
        appendQuoted(note, QStringView(*text).sliced(type.size));
        shaped = kept.toString();
        text = &shaped;
    }
    return text == &shaped;
}

void ImportPass::judgeConverted(size_t k, const QString& value, Row& row, const QDate& shown) {
    const ImportColumn& c = columns_[k];
    const int type = types_[k].type;
    const bool kept = storing_ || readAgain_[k];
    if (isStoragePeriod(c)) {
        const StoragePeriod p = ParseStoragePeriod(value);
        if (kept) {
            row.shape.push_back(char(k));
            row.values << p.amount << p.unit;
        }
        return;
    }
    // A yes/no cell and a date, every row has some: read only where the value is kept.
    if (type == dao::dbBoolean) {
        if (kept) {
            row.shape.push_back(char(k));
            row.values.append(QVariant(yesNo(code_, k == sexColumn_, value)));
        }
        return;
    }
    const bool medicineKind = code_ == RegMedicines && c.ImportField == QStringLiteral("status");
    if (type == dao::dbDate && !medicineKind) {
        // A date cell's text is read as the date the cell holds: no need to read it again.
        const std::optional<QDate> date =
            shown.isValid() ? std::optional<QDate>(shown) : convert::ParseDate(value);
        if (!date) {
            row.reject(QStringLiteral("в поле ") + quoted(c.ImportCaption) +
                       QStringLiteral(" не удается прочитать дату ") + quoted(value));
            return;
        }
        if (k == arrivalColumn_) row.historyDate = *date;
        if (kept) {
            row.shape.push_back(char(k));
            row.values.append(QVariant(*date));
        }
        return;
    }
    QVariant stored;
    if (medicineKind) {
        stored = value == QStringLiteral("Вакцины")                    ? 2
                 : value == QStringLiteral("Дезинфицирующие средства") ? 1
                                                                       : 0;
    } else if (isWholeType(type) || isDecimalType(type)) {
        if (const auto number = convert::ParseNumber(value)) {
            const double taken = isDecimalType(type) ? *number : convert::RoundHalfEven(*number);
            const auto [least, greatest] = numberRange(type);
            if (taken < least || taken > greatest) {
                row.reject(QStringLiteral("в поле ") + quoted(c.ImportCaption) +
                           QStringLiteral(" число ") + quoted(value) +
                           QStringLiteral(" вне допустимых пределов"));
                return;
            }
            if (isDecimalType(type))
                stored = taken;
            else
                stored = qint64(taken);
        }
    } else {
        stored = value;
    }
    // A filled cell that the column cannot take would be stored empty: the row is refused
    // instead, naming the field, so that no typed value is lost unseen.
    if (!stored.isValid()) {
        row.reject(QStringLiteral("в поле ") + quoted(c.ImportCaption) +
                   QStringLiteral(" не удается прочитать число ") + quoted(value));
        return;
    }
    if (!kept) return;
    row.shape.push_back(char(k));
    row.values.append(std::move(stored));
}

bool ImportPass::isStoragePeriod(const ImportColumn& c) const {
    return code_ == RegMedicines && c.ImportField == QStringLiteral("t_storage");
}

QStringList ImportPass::fieldNames(std::string_view shape) const {
    QStringList names;
    for (const char k : shape) {
        const ImportColumn& c = columns_[size_t(uchar(k))];
        if (isStoragePeriod(c))
            names << QStringLiteral("time_storage") << QStringLiteral("time_period");
        else
            names << c.ImportField;
    }
    return names;
}

size_t ImportPass::columnOf(QStringView field) const {
    size_t k = 0;
    while (k < columns_.size() && columns_[k].ImportField != field)
        ++k;
    return k;
}

const QVariant* ImportPass::valueOf(const Row& row, QStringView field) const {
    return valueAt(row, columnOf(field));
}

const QVariant* ImportPass::valueAt(const Row& row, size_t column) const {
    if (column >= columns_.size()) return nullptr;
    const size_t at = row.shape.view().find(char(column));
    if (at == std::string_view::npos) return nullptr;
    // Only a medicine's storage period gives two values.
    qsizetype value = qsizetype(at);
    if (code_ == RegMedicines)
        for (size_t i = 0; i < at; ++i)
            value += isStoragePeriod(columns_[size_t(uchar(row.shape[i]))]) ? 1 : 0;
    return &row.values[value];
}

// Room for the unique values and the children of `rows` more rows, read from the database
// first.
void ImportPass::reserveUniques(size_t rows) {
    readStored(rows);
    for (size_t k = 0; k < columns_.size(); ++k) {
        const int requirement = columns_[k].ImportRequirement;
        if ((requirement == RequiredUnique || requirement == UniqueWhenFilled) && !missing_[k])
            uniques(k).holders.Reserve(uniques(k).holders.Size() + rows);
    }
    if ((code_ == RegChildren || code_ == RegStaff) && !persons_) readPersons(rows);
}

void ImportPass::judgeLong(size_t k, const QString& cell, Row& row) {
    const ImportColumn& c = columns_[k];
    CellMemo& m = memos_[k];
    if (m.cell.constData() != cell.constData() || m.cell.size() != cell.size()) {
        m = CellMemo{cell, cell.trimmed(), Row(), QByteArray(), 0, false};
        if (m.value.isEmpty()) {
            if (c.ImportRequirement == Required || c.ImportRequirement == RequiredUnique)
                m.part.reject(QStringLiteral("не заполнено поле ") + quoted(c.ImportCaption));
        } else if (missing_[k]) {
            rejectMissing(k, m.value, m.part);
        } else if (c.isReference()) {
            judgeReference(k, m.value, m.part);
        } else {
            QString shaped;
            if (shapeText(k, m.value, shaped, m.part)) m.value = std::move(shaped);
            judgePlain(k, m.value, m.part);
        }
    }
    if (!m.part.accepted) row.reject(m.part.problem);
    if (!m.part.cuts.isEmpty())
        row.cuts += (row.cuts.isEmpty() ? QString() : QStringLiteral("; ")) + m.part.cuts;
    row.shape += m.part.shape;
    row.values += m.part.values;
    if (lookups_[k].setsGroup && m.part.group != 0) row.group = m.part.group;
    if (m.part.historyDate.isValid()) row.historyDate = m.part.historyDate;
    if ((c.ImportRequirement == RequiredUnique || c.ImportRequirement == UniqueWhenFilled) &&
        row.accepted && !m.value.isEmpty()) {
        if (!m.keyMade) {
            appendUniqueKey(k, uniques(k), m.value, m.key);
            m.hash = m.key.isEmpty() ? 0 : KeyTable::HashOf(m.key);
            m.keyMade = true;
        }
        const qsizetype at = row.keys.size();
        row.keys.append(m.key);
        judgeUnique(k, m.value, at, m.hash, row);
    }
}

void ImportPass::judge(const Cells& given, Row& row) {
    const QStringList& cells = given.texts;
    // The row of the row before, emptied: its storage serves again.
    row.accepted = true;
    row.problem.clear();
    row.values.clear();
    row.values.reserve(qsizetype(columns_.size()) + 1);
    row.shape.clear();
    row.group = 0;
    row.historyDate = QDate();
    row.uniques.clear();
    row.keys.resize(0);
    row.person = false;
    row.knownPerson = false;
    row.strayLetters = false;
    row.headOff = false;
    row.cut = false;
    row.cuts.clear();
    row.changes.clear();
    // Every cell of every row passes here: the tables are read through locals, which the calls
    // below cannot change, rather than loaded again for each cell.
    const bool storing = storing_;
    const char* const checked = checked_.data();
    const char* const missing = missing_.data();
    const ImportColumn* const columns = columns_.data();
    const size_t columnCount = columns_.size();
    const QString* const texts = cells.constData();
    const size_t textCount = size_t(cells.size());
    for (size_t k = 0; k < columnCount; ++k) {
        if (!storing && !checked[k]) continue;
        const ImportColumn& c = columns[k];
        // Most cells need no trimming and are read where they are: every copy of a cell's text
        // counts its shared storage up and down.
        const QString& cell = k < textCount ? texts[k] : kNoText;
        if (cell.size() > kMemoChars) {
            judgeLong(k, cell, row);
            continue;
        }
        QString trimmedCell;
        if (HasBlankEnds(cell)) trimmedCell = cell.trimmed();
        const QString& value = trimmedCell.isNull() ? cell : trimmedCell;
        // A date cell may give its date alone.
        if (value.isEmpty() && !(given.dates && given.dates[k].isValid())) {
            if (c.ImportRequirement == Required || c.ImportRequirement == RequiredUnique)
                row.reject(QStringLiteral("не заполнено поле ") + quoted(c.ImportCaption));
            continue;
        }
        if (missing[k]) {
            rejectMissing(k, value, row);
            continue;
        }
        if (c.isReference()) {
            judgeReference(k, value, row);
            if ((c.ImportRequirement == RequiredUnique ||
                 c.ImportRequirement == UniqueWhenFilled) &&
                row.accepted)
                judgeUnique(k, value, row);
            continue;
        }
        // What the column stores is judged, a text cut to the column among it.
        QString shaped;
        const QString& text = shapeText(k, value, shaped, row) ? shaped : value;
        judgePlain(k, text, row, given.dates ? given.dates[k] : QDate());
        if ((c.ImportRequirement == RequiredUnique || c.ImportRequirement == UniqueWhenFilled) &&
            row.accepted)
            judgeUnique(k, text, row);
    }
    // Staff: hired after the dismissal is impossible; the same day is allowed.
    if (code_ == RegStaff && row.accepted) {
        const QVariant* hired = valueOf(row, u"pdate");
        const QVariant* left = valueOf(row, u"pdate2");
        if (hired && left && hired->toDate() > left->toDate())
            row.reject(QStringLiteral("дата приема на работу позже даты увольнения"));
        else
            judgeHeads(row);  // may leave values out: the row's values are read after it
    }
    if (code_ == RegStaff && row.accepted) judgeLeaving(row);
    if (code_ == RegStaff && row.accepted) {
        const QVariant* const name = valueOf(row, u"pname");
        const std::array<QStringView, 3> names{textOf(name), {}, {}};
        const QDate born = dateOf(valueOf(row, u"born"));
        readPerson(names, born);
        if (personName_.MayHoldOtherLetters()) judgeStrayLetters(row, {&name, 1});
        if (row.accepted) judgePerson(row, names, born);
    }
    // A child's first history row may not put him in his group before the group's first day,
    // as in the child's editor: the month windows would not show his marks there.
    if (code_ == RegChildren && row.accepted && row.group != 0) {
        const qint32 group = qint32(row.group);
        if (core::BeforeGroupStart({groupDay(group), {}}, row.historyDate)) {
            auto start = groupStarts_.find(group);
            if (start == groupStarts_.end())
                start = groupStarts_.insert(group, core::GroupStartOf(db_, group));
            if (core::BeforeGroupStart(*start, row.historyDate))
                row.reject(QStringLiteral("дата зачисления раньше ") +
                           core::GroupStartText(*start));
        }
    }
    if (code_ == RegChildren && row.accepted) judgeHeads(row);
    if (code_ == RegChildren && row.accepted) {
        // Found in one look over the row: every row of a list of children asks for them.
        ChildValues values{};
        for (size_t i = 0; i < row.shape.size(); ++i)
            if (const int part = childPart_[size_t(uchar(row.shape[i]))]; part >= 0)
                values[size_t(part)] = &row.values[qsizetype(i)];
        judgeLeaving(row);
        if (row.accepted) {
            const std::array<QStringView, 3> names{textOf(values[0]), textOf(values[1]),
                                                   textOf(values[2])};
            const QDate born = dateOf(values[3]);
            readPerson(names, born);
            if (personName_.MayHoldOtherLetters())
                judgeStrayLetters(row, std::span(values).first(3));
            if (row.accepted) judgePerson(row, names, born);
        }
    }
    // A text cut to its column is judged last: she is asked only about rows stored but for it.
    if (!row.cuts.isEmpty() && row.accepted) {
        row.cut = true;
        if (!keepCutTexts_) row.reject(row.cuts);
    }
    if (storing_ && row.accepted && (code_ == RegChildren || code_ == RegStaff))
        writeNamesAsRead(row);
}

void ImportPass::judgeLeaving(Row& row) {
    if (leftColumn_ >= columns_.size() || leftDateColumn_ >= columns_.size()) return;
    const QVariant* left = valueAt(row, leftColumn_);
    if (!left || !left->toBool() || valueAt(row, leftDateColumn_)) return;
    row.reject((code_ == RegStaff ? QStringLiteral("сотрудник уволен")
                                  : QStringLiteral("ребенок выпущен")) +
               QStringLiteral(": необходимо обязательно заполнить поле ") +
               quoted(caption(leftDateColumn_)));
}

// A name is stored as she reads it: a letter of another alphabet, or a digit, that she reads as
// a Russian letter in a word otherwise Russian is written as that letter, so that the lists and
// the boxes that find a child by his first letters find him. The row says so. Judged as the
// sheet has them: the messages name what the sheet holds.
void ImportPass::writeNamesAsRead(Row& row) {
    for (size_t i = 0; i < row.shape.size(); ++i) {
        const size_t k = size_t(uchar(row.shape[i]));
        if (!nameColumn_[k]) continue;
        QVariant& value = row.values[qsizetype(i)];  // one value a column in these registers
        const QStringView written = textOf(&value);
        if (written.isEmpty()) continue;
        const QString text = written.toString();
        // A name is found by its words one blank apart, as the boxes that find a person type
        // them: a run of blanks is one, unsaid.
        const QString spaced = HasBlankRuns(text) ? WordsOneBlankApart(text) : text;
        QString read = core::WithRussianLetters(spaced);
        if (read == text) continue;
        if (read != spaced) {
            if (!row.changes.isEmpty()) row.changes += QStringLiteral("; ");
            row.changes += QStringLiteral("в поле ") + quoted(caption(k)) + u' ' + quoted(text) +
                           QStringLiteral(" записано как ") + quoted(read) + hiddenNote(text);
        }
        value = std::move(read);
    }
}

// A name with a letter of another alphabet than its word's is stored as written, never
// rewritten on a guess: she is told before anything is stored, and chooses. Every row of a list
// of children asks: the names are found in one look over the row.
void ImportPass::judgeStrayLetters(Row& row, std::span<const QVariant* const> names) {
    QString why;
    for (const QVariant* name : names) {
        if (!name) continue;
        const QStringView written = textOf(name);
        const QString stray = core::StrayLetters(written);
        if (stray.isEmpty()) continue;
        const size_t k = size_t(uchar(row.shape[size_t(name - row.values.constData())]));
        why += (why.isEmpty() ? QStringLiteral("в поле ") : QStringLiteral("; в поле ")) +
               quoted(caption(k)) + u' ' + quoted(written.toString()) + QStringLiteral(" есть ") +
               stray;
    }
    if (why.isEmpty()) return;
    row.strayLetters = true;
    if (!keepStrayLetters_) row.reject(why);
}

QStringList ImportPass::HeadCaptions() const {
    QStringList captions;
    for (const Head& head : heads_)
        captions << caption(head.column);
    return captions;
}

// Stored with its head off and the fields under it filled, a row would show those fields under a
// head she sees off, and the record window's next save would empty them: she is asked first.
void ImportPass::judgeHeads(Row& row) {
    for (const Head& head : heads_) {
        // Found in one look over the row (one value a column in these registers): every row of
        // a list asks.
        const QVariant* value = nullptr;
        bool filled = false;
        for (size_t i = 0; i < row.shape.size(); ++i) {
            const size_t k = size_t(uchar(row.shape[i]));
            if (k == head.column) value = &row.values[qsizetype(i)];
            filled = filled || (k < 64 && (head.mask >> k & 1));
        }
        const bool on = value && value->toBool();
        if (!filled || !(on ? head.emptiesWhenOn : head.emptiesWhenOff)) continue;
        row.headOff = true;
        if (headOff_ == HeadOff::AsWritten) continue;
        if (headOff_ == HeadOff::Emptied) {
            Shape shape;
            QVariantList values;
            for (size_t i = 0; i < row.shape.size(); ++i) {
                const size_t k = size_t(uchar(row.shape[i]));
                if (std::find(head.fields.begin(), head.fields.end(), k) != head.fields.end())
                    continue;
                shape.push_back(char(k));
                values.append(row.values[qsizetype(i)]);
            }
            row.shape = shape;
            row.values = std::move(values);
            continue;
        }
        QStringList names, shown;
        for (const size_t k : head.fields) {
            const QVariant* v = valueAt(row, k);
            if (!v) continue;
            names << quoted(caption(k));
            shown << quoted(v->metaType().id() == QMetaType::QDate
                                ? convert::FormatDate(v->toDate())
                                : v->toString());
        }
        row.reject(
            QStringLiteral("поле ") + quoted(caption(head.column)) +
            (names.size() == 1 ? QStringLiteral(" не отмечено, а поле ")
                               : QStringLiteral(" не отмечено, а поля ")) +
            names.join(QStringLiteral(", ")) +
            (names.size() == 1 ? QStringLiteral(" заполнено: ") : QStringLiteral(" заполнены: ")) +
            shown.join(QStringLiteral(", ")));
    }
}

template <typename RowAt>
CheckOutcome ImportPass::check(size_t count, RowAt&& rowAt) {
    storing_ = false;
    CheckOutcome out;
    try {
        out.keep.resize(count);
        out.problems.resize(count);
        out.knownPerson.resize(count);
        out.strayLetters.resize(count);
        out.headOff.resize(count);
        out.cut.resize(count);
        reserveUniques(count);
        Row row;
        for (size_t i = 0; i < count; ++i) {
            judge(rowAt(i), row);
            out.keep[i] = row.accepted;
            if (!row.accepted) {
                out.problems[i] = row.problem;
                out.knownPerson[i] = row.knownPerson;
                out.strayLetters[i] = row.strayLetters && !keepStrayLetters_;
                out.headOff[i] = row.headOff && headOff_ == HeadOff::Refused;
                out.cut[i] = row.cut && !keepCutTexts_;
                continue;
            }
            remember(row, rowNumber(i));
            ++out.count;
        }
    } catch (const Error& e) {
        // A database it cannot read (a table without a column it needs) is named, not judged.
        out = CheckOutcome();
        out.failure = e.description();
    }
    return out;
}

CheckOutcome ImportPass::Check(const std::vector<QStringList>& rows) {
    startRun();
    return check(rows.size(), [&rows](size_t i) { return Cells{rows[i]}; });
}

std::vector<ImportRows::Reader::Need> ImportPass::needs(bool storing) const {
    using Need = ImportRows::Reader::Need;
    std::vector<Need> out(columns_.size(), Need::Text);
    for (size_t k = 0; k < columns_.size(); ++k) {
        const ImportColumn& c = columns_[k];
        if (!storing && !checked_[k])
            out[k] = Need::Nothing;
        else if (types_[k].type == dao::dbDate && code_ != RegMedicines && !c.isReference() &&
                 c.ImportRequirement != RequiredUnique && c.ImportRequirement != UniqueWhenFilled)
            out[k] = Need::DateAlone;
    }
    return out;
}

CheckOutcome ImportPass::Check(const ImportRows& rows) {
    startRun();
    ImportRows::Reader reader(rows, false, needs(false), true);
    return check(rows.size(), [&reader](size_t i) {
        return Cells{reader.Row(i), reader.Dates().data()};
    });
}

dao::PreparedStatement& ImportPass::historyInsert(const QString& sql) {
    if (!historyInsert_) historyInsert_ = std::make_unique<dao::PreparedStatement>(db_, sql);
    return *historyInsert_;
}

void ImportPass::storeHistory(qint64 id, const Row& row, const QDate& today) {
    if (code_ == RegGroups) {
        const auto existing = groupHistoryToday_.constFind(id);
        if (existing != groupHistoryToday_.constEnd()) {
            db_.Execute(QStringLiteral("UPDATE j_tgroup SET IDTG1 = 0, IDTG2 = ?, JTGDATE = ? "
                                       "WHERE IDJTGR = ?"),
                        {row.group, row.historyDate, *existing});
        } else {
            historyInsert(QStringLiteral("INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, JTGDATE) "
                                         "VALUES (0, ?, ?, ?)"))
                .Execute({row.group, id, row.historyDate});
            if (row.historyDate == today) groupHistoryToday_.insert(id, db_.LastInsertId());
        }
    } else if (code_ == RegChildren) {
        // A child the run adds has a key no history row had before, and gets one row: only
        // keys from before need a look at the rows there.
        if (!firstRows_) firstRows_ = std::make_unique<core::FirstRowWriter>(db_);
        if (id > lastHistoryChild_) {
            firstRows_->Add(id, row.group, row.historyDate);
            return;
        }
        // Rows left by a child of the same key: the marks they name follow the new history.
        const std::pair<qint64, qint64> at{id, row.historyDate.toJulianDay()};
        const auto existing = childHistory_.find(at);
        if (existing != childHistory_.end()) {
            firstRows_->Set(existing->second, row.group, row.historyDate);
        } else {
            firstRows_->Add(id, row.group, row.historyDate);
            childHistory_.emplace(at, db_.LastInsertId());
        }
        marksToStep_.insert(qint32(id));
    }
}

// Every child without any history row gets its first one, dated on its arrival. A child the
// run adds gets its row as it is stored, so only those there before the run can lack one: the
// engine finds them before the run, and their rows are added after it.
std::vector<dao::Params> ImportPass::childrenWithoutHistory() {
    std::vector<dao::Params> rows;
    dao::Recordset rs = db_.OpenRecordset(
        QStringLiteral("SELECT IDCH, IDG, date_arrival FROM child WHERE IDCH NOT IN "
                       "(SELECT IDCH FROM j_gchild WHERE IDCH IS NOT NULL)"));
    for (; !rs.Eof(); rs.MoveNext())
        rows.push_back({rs.Int(0), rs.Value(1), rs.Value(2)});
    return rows;
}

template <typename RowAt>
ImportOutcome ImportPass::import(size_t count, RowAt&& rowAt) {
    storing_ = true;
    ImportOutcome out;
    const QDate today = QDate::currentDate();
    try {
        dao::Transaction transaction(db_);
        std::vector<dao::Params> withoutHistory;
        if (code_ == RegGroups) {
            dao::Recordset rs = db_.OpenRecordset(
                QStringLiteral("SELECT IDJTGR, IDG FROM j_tgroup WHERE jtgdate = date()"));
            for (; !rs.Eof(); rs.MoveNext())
                if (!groupHistoryToday_.contains(rs.Int(1)))
                    groupHistoryToday_.insert(rs.Int(1), rs.Int(0));
        } else if (code_ == RegChildren) {
            withoutHistory = childrenWithoutHistory();
            dao::Recordset rs =
                db_.OpenRecordset(QStringLiteral("SELECT IDJGC, IDCH, JGCDATE FROM j_gchild"));
            for (; !rs.Eof(); rs.MoveNext()) {
                const std::pair<qint64, qint64> at{rs.Int(1), rs.Date(2).toJulianDay()};
                childHistory_.try_emplace(at, rs.Int(0));
                lastHistoryChild_ = std::max(lastHistoryChild_, rs.Int(1));
            }
        }
        // The sheet's batches are the opening stock: marked as opening batches, with their
        // quantity where every balance reads it too, so that they count as the batches a nurse
        // adds in the stock register do.
        const qint64 lastBatch =
            code_ == RegStock
                ? db_.OpenRecordset(QStringLiteral("SELECT max(id) FROM storage")).Int(0)
                : 0;
        reserveUniques(count);
        // One statement per list of columns written, prepared once.
        std::map<std::string, std::unique_ptr<dao::PreparedStatement>, std::less<>> statements;
        out.keep.assign(count, true);
        out.problems.resize(count);
        out.changes.resize(count);
        out.cuts.resize(count);
        Row row;
        for (size_t i = 0; i < count; ++i) {
            judge(rowAt(i), row);
            if (!row.accepted) {
                out.keep[i] = false;
                out.problems[i] = row.problem;
                continue;
            }
            auto shaped = statements.find(row.shape.view());
            if (shaped == statements.end())
                shaped = statements.emplace(std::string(row.shape.view()), nullptr).first;
            auto& insert = shaped->second;
            if (!insert) {
                QStringList names, marks;
                for (const QString& f : fieldNames(row.shape.view())) {
                    names.append(u'[' + f + u']');
                    marks.append(QStringLiteral("?"));
                }
                insert = std::make_unique<dao::PreparedStatement>(
                    db_, QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                             .arg(table_, names.join(QStringLiteral(", ")),
                                  marks.join(QStringLiteral(", "))));
            }
            insert->Execute(row.values);
            out.changes[i] = std::move(row.changes);
            out.cuts[i] = std::move(row.cuts);
            const qint64 id = db_.LastInsertId();
            storeHistory(id, row, today);
            remember(row, rowNumber(i));
            ++out.count;
        }
        if (!withoutHistory.empty() && !firstRows_)
            firstRows_ = std::make_unique<core::FirstRowWriter>(db_);
        for (const dao::Params& child : withoutHistory) {
            firstRows_->Add(child[0], child[1], child[2]);
            marksToStep_.insert(qint32(child[0].toLongLong()));
        }
        // Their marks, written before, take the group their history now gives their day.
        core::PutMarksInStep(db_, marksToStep_);
        if (code_ == RegStock)
            db_.Execute(QStringLiteral("UPDATE storage SET quantity = quantity1, status = -1 "
                                       "WHERE id > ?"),
                        {lastBatch});
        historyInsert_.reset();
        firstRows_.reset();
        transaction.commit();
    } catch (const Error& e) {
        historyInsert_.reset();
        firstRows_.reset();
        out.count = 0;
        out.keep.clear();
        out.problems.clear();
        out.changes.clear();
        out.cuts.clear();
        out.failure = e.description();
    }
    return out;
}

ImportOutcome ImportPass::Import(const std::vector<QStringList>& rows) {
    startRun();
    return import(rows.size(), [&rows](size_t i) { return Cells{rows[i]}; });
}

ImportOutcome ImportPass::Import(const ImportRows& rows) {
    startRun();
    ImportRows::Reader reader(rows, false, needs(true), true);
    return import(rows.size(), [&reader](size_t i) {
        return Cells{reader.Row(i), reader.Dates().data()};
    });
}

}  // namespace kv::import
