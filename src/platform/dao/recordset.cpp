#include "platform/dao/recordset.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/dao/jet_sql.h"
#include "platform/dao/recordset_data.h"
#include "platform/dao/sqlite_util.h"
#include "platform/error.h"

namespace kv::dao {

using detail::Statement;

namespace {

// "[t].[c]" -> "t.c", lower case: the form names are looked up in.
QString lookupKey(const QString& name) {
    QString key = name.trimmed();
    key.remove(u'[');
    key.remove(u']');
    return key.toLower();
}

Error noCurrentRecord() {
    return Error(err::NoCurrentRecord, QStringLiteral("Нет текущей записи."));
}

Error typeMismatch(const QString& field) {
    return Error(err::TypeMismatch,
                 QStringLiteral("Несоответствие типа данных для поля «%1».").arg(field));
}

// A value assigned to a field, turned into what the column stores, as the old engine converts
// on assignment. Throws for values the column cannot take.
QVariant storedValue(const Recordset::Data::BaseColumn& column, const QString& field,
                     const QVariant& value) {
    const QString& d = column.declared;
    const bool null = !value.isValid() || value.isNull();
    const bool isText = value.typeId() == QMetaType::QString;
    if (d.startsWith(u"BOOLEAN")) {
        if (null) return 0;
        if (value.typeId() == QMetaType::Bool) return value.toBool() ? -1 : 0;
        if (isText) {
            const auto b = convert::ToBool(value.toString());
            if (!b) throw typeMismatch(field);
            return *b ? -1 : 0;
        }
        bool ok = false;
        const double n = value.toDouble(&ok);
        if (!ok) throw typeMismatch(field);
        return n != 0 ? -1 : 0;
    }
    if (null) return QVariant();
    auto number = [&]() -> double {
        if (value.typeId() == QMetaType::Bool) return value.toBool() ? -1 : 0;
        if (isText) {
            const auto n = convert::ParseNumber(value.toString());
            if (!n) throw typeMismatch(field);
            return *n;
        }
        bool ok = false;
        const double n = value.toDouble(&ok);
        if (!ok) throw typeMismatch(field);
        return n;
    };
    auto whole = [&](double lo, double hi) -> QVariant {
        const double n = convert::RoundHalfEven(number());
        if (n < lo || n > hi)
            throw Error(err::Overflow, QStringLiteral("Переполнение поля «%1».").arg(field));
        return qlonglong(n);
    };
    if (d.startsWith(u"TINYINT")) return whole(0, 255);
    if (d.startsWith(u"SMALLINT")) return whole(-32768, 32767);
    if (d.startsWith(u"INTEGER")) return whole(-2147483648.0, 2147483647.0);
    if (d.startsWith(u"FLOAT") || d.startsWith(u"DOUBLE") || d.startsWith(u"CURRENCY"))
        return number();
    if (d.startsWith(u"DATETIME")) {
        if (const auto text = StoredDateText(value)) return *text;
        if (isText) {
            const QString text = value.toString().trimmed();
            const QVariant stored = FromStoredDate(text);
            if (stored.typeId() != QMetaType::QString) return text;
            if (const auto date = convert::ParseDate(text)) return StoredDate(*date);
            const QTime time = QTime::fromString(text, QStringLiteral("H:mm:ss"));
            if (time.isValid()) return StoredTime(time);
            const QTime shortTime = QTime::fromString(text, QStringLiteral("H:mm"));
            if (shortTime.isValid()) return StoredTime(shortTime);
        }
        throw typeMismatch(field);
    }
    // Text and memo columns.
    QString text = isText ? value.toString() : convert::ToText(value);
    if (column.textSize > 0 && text.size() > column.textSize)
        throw Error(
            err::FieldTooSmall,
            QStringLiteral(
                "Поле «%1» слишком мало для принятия такого объема данных (не более %2 знаков).")
                .arg(field)
                .arg(column.textSize));
    return text;
}

// Reads the declared types of the base table's columns for the result columns that come from it.
void prepareEditing(Database& db, Recordset::Data& d) {
    QString table;
    for (const auto& c : d.columns) {
        if (c.originTable.isEmpty()) continue;
        if (table.isEmpty())
            table = c.originTable;
        else if (table.compare(c.originTable, Qt::CaseInsensitive) != 0)
            return;
    }
    if (table.isEmpty()) return;
    Statement info(db.Handle(),
                   QStringLiteral("SELECT name, upper(type), pk FROM pragma_table_info(?)"));
    info.bind(1, table);
    QHash<QString, Recordset::Data::BaseColumn> declared;
    QString key;
    while (info.step()) {
        const QString name = detail::columnValue(info.get(), 0, false).toString();
        Recordset::Data::BaseColumn column;
        column.declared = detail::columnValue(info.get(), 1, false).toString();
        if (column.declared.startsWith(u"VARCHAR"))
            column.textSize = std::max(0, DeclaredTextSize(column.declared));
        if (sqlite3_column_int(info.get(), 2) == 1 && column.declared == u"INTEGER") key = name;
        declared.insert(name.toLower(), column);
    }
    int keyColumn = -1;
    for (size_t i = 0; i < d.columns.size(); ++i) {
        const auto& c = d.columns[i];
        if (c.originTable.isEmpty()) continue;
        if (!key.isEmpty() && c.originColumn.compare(key, Qt::CaseInsensitive) == 0) {
            if (keyColumn >= 0) return;  // the table twice: no single row to edit
            keyColumn = int(i);
        }
    }
    if (keyColumn < 0) return;
    d.table = table;
    d.keyColumn = keyColumn;
    d.baseColumns.resize(d.columns.size());
    for (size_t i = 0; i < d.columns.size(); ++i)
        d.baseColumns[i] = declared.value(d.columns[i].originColumn.toLower());
}

}  // namespace

namespace detail {

std::unique_ptr<Recordset::Data> ReadRecordset(Database& db, const QString& sql,
                                               const QVariantList& params,
                                               const QVector<QPair<QString, QString>>* fromTables) {
    auto d = std::make_unique<Recordset::Data>();
    d->db = &db;
    Statement stmt(db.Handle(), sql);
    stmt.bindAll(params);
    sqlite3_stmt* s = stmt.get();
    const int count = sqlite3_column_count(s);
    d->columns.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto& c = d->columns[size_t(i)];
        c.name = ResultColumnName(s, i);
        c.originTable = QString::fromUtf8(sqlite3_column_table_name(s, i));
        c.originColumn = QString::fromUtf8(sqlite3_column_origin_name(s, i));
        const char* decl = sqlite3_column_decltype(s, i);
        // Expressions have no declared type: their date-shaped texts are dates too.
        c.dateColumn = !decl || QByteArray(decl).toUpper().contains("DATE");
    }
    // Names: the plain name first; where names repeat, alias.column tells them apart.
    bool repeated = false;
    for (int i = 0; i < count; ++i) {
        const QString key = d->columns[size_t(i)].name.toLower();
        if (d->lookup.contains(key))
            repeated = true;
        else
            d->lookup.insert(key, i);
    }
    if (fromTables)
        d->qualifyNames(*fromTables);
    else if (repeated)
        d->qualifyNames(FromClauseTables(sql), SelectListQualifiers(sql));
    else
        // Reading the aliases means tokenising the text again: left until a qualified name is
        // looked up (where the names are unique, lookups rarely are).
        d->unqualifiedSql = sql;
    while (stmt.step()) {
        for (int i = 0; i < count; ++i) {
            Recordset::Data::Cell cell;
            switch (sqlite3_column_type(s, i)) {
                case SQLITE_NULL:
                    break;
                case SQLITE_INTEGER:
                    cell.type = Recordset::Data::Cell::Int;
                    cell.i = sqlite3_column_int64(s, i);
                    break;
                case SQLITE_FLOAT:
                    cell.type = Recordset::Data::Cell::Real;
                    cell.d = sqlite3_column_double(s, i);
                    break;
                default: {
                    const bool blob = sqlite3_column_type(s, i) == SQLITE_BLOB;
                    const char* p = blob ? static_cast<const char*>(sqlite3_column_blob(s, i))
                                         : reinterpret_cast<const char*>(sqlite3_column_text(s, i));
                    const int size = sqlite3_column_bytes(s, i);
                    cell.type = blob ? Recordset::Data::Cell::Blob : Recordset::Data::Cell::Text;
                    cell.p = d->store.addBytes(p, size_t(size));
                    cell.size = quint32(size);
                }
            }
            d->store.append(cell);
        }
        ++d->rows;
    }
    d->deleted.assign(size_t(d->rows), 0);
    d->live = d->rows;
    d->position = d->rows > 0 ? 0 : d->rows;
    prepareEditing(db, *d);
    return d;
}

}  // namespace detail

namespace {
// The program reads the database from one thread only, so the pool needs no lock.
std::vector<std::unique_ptr<char[]>>& pool() {
    static std::vector<std::unique_ptr<char[]>> blocks;
    return blocks;
}
constexpr size_t kPooledBlocks = 64;
}  // namespace

std::unique_ptr<char[]> Recordset::Data::Store::take() {
    auto& blocks = pool();
    if (blocks.empty()) return std::unique_ptr<char[]>(new char[kBlockSize]);
    std::unique_ptr<char[]> block = std::move(blocks.back());
    blocks.pop_back();
    return block;
}

void Recordset::Data::Store::give(std::unique_ptr<char[]> block) {
    if (pool().size() < kPooledBlocks) pool().push_back(std::move(block));
}

Recordset::Data::Store::~Store() {
    for (auto& b : cellBlocks_)
        give(std::move(b));
    for (auto& b : byteBlocks_)
        give(std::move(b));
}

const char* Recordset::Data::Store::addBytes(const char* data, size_t size) {
    if (size == 0) return "";
    if (size > kBlockSize / 4) {
        largeBlocks_.emplace_back(new char[size]);
        std::memcpy(largeBlocks_.back().get(), data, size);
        return largeBlocks_.back().get();
    }
    if (used_ + size > kBlockSize) {
        byteBlocks_.push_back(take());
        used_ = 0;
    }
    char* at = byteBlocks_.back().get() + used_;
    std::memcpy(at, data, size);
    used_ += size;
    return at;
}

void Recordset::Data::qualifyNames(const QVector<QPair<QString, QString>>& fromTables,
                                   const QStringList& selectQualifiers) {
    unqualifiedSql.clear();
    const bool itemPerColumn = selectQualifiers.size() == int(columns.size());
    QHash<QString, int> seen;  // table.column -> occurrences so far
    for (int i = 0; i < int(columns.size()); ++i) {
        auto& c = columns[size_t(i)];
        if (c.originTable.isEmpty()) continue;
        const int occurrence = seen[(c.originTable + u'.' + c.originColumn).toLower()]++;
        QString alias = c.originTable;
        if (itemPerColumn && !selectQualifiers[i].isEmpty()) {
            alias = selectQualifiers[i];  // the select list names it
        } else {
            // Else the n-th column of a table takes the n-th alias of that table in FROM.
            int matched = 0;
            for (const auto& [table, tableAlias] : fromTables) {
                if (table.compare(c.originTable, Qt::CaseInsensitive) != 0) continue;
                if (matched++ == occurrence) {
                    alias = tableAlias;
                    break;
                }
            }
        }
        c.qualified = alias + u'.' + c.name;
        const QString key = c.qualified.toLower();
        if (!lookup.contains(key)) lookup.insert(key, i);
    }
    // A table's own name reaches a column of it that no alias has taken.
    for (int i = 0; i < int(columns.size()); ++i) {
        const auto& c = columns[size_t(i)];
        if (c.originTable.isEmpty()) continue;
        const QString tableKey = (c.originTable + u'.' + c.name).toLower();
        if (!lookup.contains(tableKey)) lookup.insert(tableKey, i);
    }
}

QHash<QString, int>::const_iterator Recordset::Data::find(const QString& key) {
    auto it = lookup.constFind(key);
    if (it == lookup.constEnd() && !unqualifiedSql.isEmpty() && key.contains(u'.')) {
        const QString sql = unqualifiedSql;
        qualifyNames(FromClauseTables(sql), SelectListQualifiers(sql));
        it = lookup.constFind(key);
    }
    return it;
}

QVariant Recordset::Data::at(int row, int column) const {
    const Cell& c = cell(row, column);
    switch (c.type) {
        case Cell::Null:
            return QVariant();
        case Cell::Int:
            return QVariant(qlonglong(c.i));
        case Cell::Real:
            return QVariant(c.d);
        case Cell::Blob:
            return QByteArray(c.p, c.size);
        case Cell::Text:
            break;
    }
    const char* p = c.p;
    if (columns[size_t(column)].dateColumn) {
        QVariant date = StoredDateFromUtf8(p, int(c.size));
        if (date.isValid()) return date;
    }
    return QString::fromUtf8(p, c.size);
}

Recordset::Data::Cell Recordset::Data::toCell(const QVariant& value) {
    Cell c;
    if (!value.isValid() || value.isNull()) return c;
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::Short:
            c.type = Cell::Int;
            c.i = value.toLongLong();
            return c;
        case QMetaType::Bool:
            c.type = Cell::Int;
            c.i = value.toBool() ? -1 : 0;
            return c;
        case QMetaType::Double:
        case QMetaType::Float:
            c.type = Cell::Real;
            c.d = value.toDouble();
            return c;
        default:
            break;
    }
    QByteArray bytes;
    if (value.typeId() == QMetaType::QByteArray) {
        c.type = Cell::Blob;
        bytes = value.toByteArray();
    } else {
        c.type = Cell::Text;
        if (value.typeId() == QMetaType::QDate)
            bytes = StoredDate(value.toDate()).toUtf8();
        else if (value.typeId() == QMetaType::QDateTime)
            bytes = StoredDateTime(value.toDateTime()).toUtf8();
        else if (value.typeId() == QMetaType::QTime)
            bytes = StoredTime(value.toTime()).toUtf8();
        else
            bytes = value.toString().toUtf8();
    }
    c.p = store.addBytes(bytes.constData(), size_t(bytes.size()));
    c.size = quint32(bytes.size());
    return c;
}

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::Recordset(std::unique_ptr<Data> data) : d_(std::move(data)) {}

Recordset::Data& Recordset::d() const {
    if (!d_) throw Error(err::ObjectRequired, QStringLiteral("Набор записей закрыт."));
    return *d_;
}

bool Recordset::IsOpen() const {
    return d_ != nullptr;
}
void Recordset::Close() {
    d_.reset();
}

bool Recordset::Eof() const {
    const Data& x = d();
    return x.mode != Data::Mode::Add && x.position >= x.rows;
}
bool Recordset::Bof() const {
    const Data& x = d();
    return x.mode != Data::Mode::Add && (x.position < 0 || x.live == 0);
}

void Recordset::MoveNext() {
    Data& x = d();
    if (x.position >= x.rows) throw noCurrentRecord();
    x.mode = Data::Mode::None;
    do
        ++x.position;
    while (x.position < x.rows && x.deleted[size_t(x.position)]);
}

void Recordset::MovePrevious() {
    Data& x = d();
    if (x.position < 0) throw noCurrentRecord();
    x.mode = Data::Mode::None;
    do
        --x.position;
    while (x.position >= 0 && x.deleted[size_t(x.position)]);
}

void Recordset::MoveFirst() {
    Data& x = d();
    x.mode = Data::Mode::None;
    x.position = 0;
    while (x.position < x.rows && x.deleted[size_t(x.position)])
        ++x.position;
}

void Recordset::MoveLast() {
    Data& x = d();
    x.mode = Data::Mode::None;
    x.position = x.rows - 1;
    while (x.position >= 0 && x.deleted[size_t(x.position)])
        --x.position;
    if (x.position < 0) x.position = x.rows;
}

int Recordset::RecordCount() const {
    return d().live;
}

int Recordset::AbsolutePosition() const {
    const Data& x = d();
    if (x.position < 0 || x.position >= x.rows) return -1;
    int live = 0;
    for (int i = 0; i < x.position; ++i)
        live += x.deleted[size_t(i)] ? 0 : 1;
    return live;
}

void Recordset::SetAbsolutePosition(int position) {
    Data& x = d();
    x.mode = Data::Mode::None;
    for (int i = 0, live = 0; i < x.rows; ++i) {
        if (x.deleted[size_t(i)]) continue;
        if (live++ == position) {
            x.position = i;
            return;
        }
    }
    throw noCurrentRecord();
}

int Recordset::FieldCount() const {
    return int(d().columns.size());
}

QString Recordset::FieldName(int index) const {
    const Data& x = d();
    if (index < 0 || index >= int(x.columns.size()))
        throw Error(err::ItemNotFound, QStringLiteral("Элемент не найден в этой коллекции."));
    return x.columns[size_t(index)].name;
}

bool Recordset::HasField(const QString& name) const {
    Data& x = d();
    return x.find(lookupKey(name)) != x.lookup.constEnd();
}

static int fieldIndex(Recordset::Data& x, const QString& name) {
    const QString key = lookupKey(name);
    auto it = x.find(key);
    if (it != x.lookup.constEnd()) return it.value();
    // "table.column" where the column's name is unique.
    const int dot = int(key.lastIndexOf(u'.'));
    if (dot > 0) {
        it = x.lookup.constFind(key.mid(dot + 1));
        if (it != x.lookup.constEnd()) return it.value();
    }
    throw Error(err::ItemNotFound,
                QStringLiteral("Элемент «%1» не найден в этой коллекции.").arg(name));
}

QVariant Recordset::Value(const QString& name) const {
    return Value(fieldIndex(d(), name));
}

QVariant Recordset::Value(int index) const {
    const Data& x = d();
    if (index < 0 || index >= int(x.columns.size()))
        throw Error(err::ItemNotFound, QStringLiteral("Элемент не найден в этой коллекции."));
    if (x.mode != Data::Mode::None) return x.buffer[size_t(index)];
    if (x.position < 0 || x.position >= x.rows || x.deleted[size_t(x.position)])
        throw noCurrentRecord();
    return x.at(x.position, index);
}

bool Recordset::Updatable() const {
    return !d().table.isEmpty();
}
QString Recordset::BaseTable() const {
    return d().table;
}

static void requireUpdatable(const Recordset::Data& x) {
    if (x.table.isEmpty())
        throw Error(err::SqlError, QStringLiteral("Этот набор записей не допускает изменений."));
}

void Recordset::AddNew() {
    Data& x = d();
    requireUpdatable(x);
    x.mode = Data::Mode::Add;
    x.buffer.assign(x.columns.size(), QVariant());
    x.changed.assign(x.columns.size(), 0);
    for (size_t i = 0; i < x.columns.size(); ++i)
        if (x.baseColumns[i].declared.startsWith(u"BOOLEAN")) x.buffer[i] = qlonglong(0);
    // The key is numbered at once, so the caller can read it before Update.
    Statement next(
        x.db->Handle(),
        QStringLiteral("SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name=?), 0), "
                       "coalesce((SELECT max(rowid) FROM %1), 0)) + 1")
            .arg(detail::QuoteName(x.table)));
    next.bind(1, x.table);
    next.step();
    x.buffer[size_t(x.keyColumn)] = qlonglong(sqlite3_column_int64(next.get(), 0));
}

void Recordset::Edit() {
    Data& x = d();
    requireUpdatable(x);
    if (x.position < 0 || x.position >= x.rows || x.deleted[size_t(x.position)])
        throw noCurrentRecord();
    x.mode = Data::Mode::Edit;
    x.buffer.clear();
    for (int i = 0; i < int(x.columns.size()); ++i)
        x.buffer.push_back(x.at(x.position, i));
    x.changed.assign(x.columns.size(), 0);
}

void Recordset::SetValue(const QString& name, const QVariant& value) {
    Data& x = d();
    if (x.mode == Data::Mode::None)
        throw Error(err::UpdateWithoutAddNew,
                    QStringLiteral("Изменение без вызова AddNew или Edit."));
    const int index = fieldIndex(x, name);
    const auto& column = x.columns[size_t(index)];
    if (column.originTable.isEmpty() || index == x.keyColumn)
        throw Error(err::SqlError, QStringLiteral("Поле «%1» нельзя изменить.").arg(name));
    const QVariant stored = storedValue(x.baseColumns[size_t(index)], column.name, value);
    x.buffer[size_t(index)] = column.dateColumn && stored.typeId() == QMetaType::QString
                                  ? FromStoredDate(stored.toString())
                                  : stored;
    x.changed[size_t(index)] = 1;
}

void Recordset::CancelUpdate() {
    Data& x = d();
    x.mode = Data::Mode::None;
    x.buffer.clear();
    x.changed.clear();
}

void Recordset::Update() {
    Data& x = d();
    if (x.mode == Data::Mode::None)
        throw Error(err::UpdateWithoutAddNew,
                    QStringLiteral("Обновление без вызова AddNew или Edit."));
    const QVariant key = x.buffer[size_t(x.keyColumn)];
    QStringList names;
    QVariantList values;
    for (size_t i = 0; i < x.columns.size(); ++i) {
        if (!x.changed[i]) continue;
        names << detail::QuoteName(x.columns[i].originColumn);
        values << x.buffer[i];
    }
    const QString keyName = detail::QuoteName(x.columns[size_t(x.keyColumn)].originColumn);
    if (x.mode == Data::Mode::Add) {
        names.prepend(keyName);
        values.prepend(key);
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        Statement insert(x.db->Handle(),
                         QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(detail::QuoteName(x.table), names.join(u','), marks.join(u',')));
        insert.bindAll(values);
        insert.step();
    } else if (!names.isEmpty()) {
        QStringList sets;
        for (const QString& n : names)
            sets << n + QStringLiteral("=?");
        values << key;
        Statement update(x.db->Handle(),
                         QStringLiteral("UPDATE %1 SET %2 WHERE %3=?")
                             .arg(detail::QuoteName(x.table), sets.join(u','), keyName));
        update.bindAll(values);
        update.step();
    }
    // Read the row back as stored, so the recordset shows what the file holds.
    QStringList columns;
    for (const auto& c : x.columns)
        columns << (c.originTable.isEmpty() ? QStringLiteral("NULL")
                                            : detail::QuoteName(c.originColumn));
    Statement reread(x.db->Handle(),
                     QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                         .arg(columns.join(u','), detail::QuoteName(x.table), keyName));
    reread.bind(1, key);
    std::vector<QVariant> row(x.columns.size());
    if (reread.step()) {
        for (size_t i = 0; i < x.columns.size(); ++i)
            row[i] = x.columns[i].originTable.isEmpty()
                         ? x.buffer[i]
                         : detail::columnValue(reread.get(), int(i), x.columns[i].dateColumn);
    }
    if (x.mode == Data::Mode::Add) {
        // The new row is added at the end and becomes the current row.
        for (const QVariant& v : row)
            x.store.append(x.toCell(v));
        x.deleted.push_back(0);
        x.position = x.rows++;
        ++x.live;
    } else {
        for (size_t i = 0; i < row.size(); ++i)
            x.cell(x.position, int(i)) = x.toCell(row[i]);
    }
    x.mode = Data::Mode::None;
    x.buffer.clear();
    x.changed.clear();
}

void Recordset::Delete() {
    Data& x = d();
    requireUpdatable(x);
    if (x.mode != Data::Mode::None || x.position < 0 || x.position >= x.rows ||
        x.deleted[size_t(x.position)])
        throw noCurrentRecord();
    Statement del(x.db->Handle(),
                  QStringLiteral("DELETE FROM %1 WHERE %2=?")
                      .arg(detail::QuoteName(x.table),
                           detail::QuoteName(x.columns[size_t(x.keyColumn)].originColumn)));
    del.bind(1, x.at(x.position, x.keyColumn));
    del.step();
    x.deleted[size_t(x.position)] = 1;
    --x.live;
}

}  // namespace kv::dao
