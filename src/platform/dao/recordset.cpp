#include "platform/dao/recordset.h"

#include <sqlite3.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numeric>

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
    const auto overflow = [&field] {
        return Error(err::Overflow, QStringLiteral("Переполнение поля «%1».").arg(field));
    };
    // A number past a double's range overflows the field; an infinity is never stored.
    auto number = [&]() -> double {
        if (value.typeId() == QMetaType::Bool) return value.toBool() ? -1 : 0;
        if (isText) {
            const auto n = convert::ParseNumber(value.toString());
            if (!n && convert::NumberTooLarge(value.toString())) throw overflow();
            if (!n) throw typeMismatch(field);
            return *n;
        }
        bool ok = false;
        const double n = value.toDouble(&ok);
        if (!ok) throw typeMismatch(field);
        if (!std::isfinite(n)) throw overflow();
        return n;
    };
    auto whole = [&](double lo, double hi) -> QVariant {
        const double n = convert::RoundHalfEven(number());
        if (n < lo || n > hi) throw overflow();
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
                                               const QVector<QPair<QString, QString>>* fromTables,
                                               int firstRows) {
    auto d = std::make_unique<Recordset::Data>();
    d->db = &db;
    d->reading = std::make_unique<Statement>(db.Handle(), sql);
    Statement& stmt = *d->reading;
    stmt.bindAll(params);
    sqlite3_stmt* s = stmt.get();
    const int count = sqlite3_column_count(s);
    d->columns.resize(size_t(count));
    d->store.setWidth(count);
    for (int i = 0; i < count; ++i) {
        auto& c = d->columns[size_t(i)];
        c.name = ResultColumnName(s, i);
        c.originTable = QString::fromUtf8(sqlite3_column_table_name(s, i));
        c.originColumn = QString::fromUtf8(sqlite3_column_origin_name(s, i));
        const char* decl = sqlite3_column_decltype(s, i);
        const QByteArray declared = QByteArray(decl).toUpper();
        c.dateColumn = IsDateColumn(s, i);
        c.textCollation = !decl || declared.contains("CHAR") || declared.contains("TEXT");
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
    d->position = 0;
    d->fetch(firstRows < 0 ? -1 : std::max(firstRows, 1));
    if (d->reading) SetPendingFetch(db.Handle(), d.get());
    return d;
}

}  // namespace detail

namespace {

using TextData = QTypedArrayData<char16_t>;
constexpr qsizetype kBlockUnits = qsizetype(1) << Recordset::Data::Store::kTextShift;
static_assert(kBlockUnits * sizeof(char16_t) ==
                  (size_t(1) << Recordset::Data::Store::kCellShift) * sizeof(Recordset::Data::Cell),
              "cell and text blocks share one pool");

// Blocks freed while other recordsets stay open, for the next one to fill. The program reads
// the database from one thread only, so the pool needs no lock.
struct BlockPool {
    std::vector<std::pair<TextData*, char16_t*>> blocks;
    int openStores = 0;
};
BlockPool& pool() {
    // Never destroyed: a recordset still open as the program ends (a window's, a cache's) may
    // give its blocks back after the statics are gone, and the pooled blocks stay reachable.
    static BlockPool& p = *new BlockPool;
    return p;
}
constexpr size_t kPooledBlocks = 32;  // 8 MB
// Kept while no recordset is open: the next query, most often a small one, fills these instead
// of fresh pages. A block is larger than an allocator keeps at hand, so one freed may go back to
// the system, and the next is mapped and faulted in again.
constexpr size_t kIdleBlocks = 4;  // 1 MB

// Eight ASCII bytes as eight UTF-16 units.
inline void widen8(const uchar* p, char16_t* o) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
#else
    for (int k = 0; k < 8; ++k)
        o[k] = p[k];
#endif
}

#if defined(__SSE2__)
// Eight (or, from the low half, four) two-byte sequences at once: read as little-endian 16-bit
// lanes each one is (continuation << 8 | lead). False where any of them is something else.
inline bool twoByteRun(__m128i v, int mask, char16_t* o) {
    const __m128i shape = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xC0E0))),
                                          _mm_set1_epi16(short(0x80C0)));
    // Leads C0 and C1 would be overlong forms.
    const __m128i overlong =
        _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(0x001E)), _mm_setzero_si128());
    if ((_mm_movemask_epi8(_mm_andnot_si128(overlong, shape)) & mask) != mask) return false;
    const __m128i units = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x1F)), 6),
                                       _mm_and_si128(_mm_srli_epi16(v, 8), _mm_set1_epi16(0x3F)));
    if (mask == 0xFFFF)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), units);
    else
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), units);
    return true;
}
#endif

// UTF-8 to UTF-16 for the common cases (ASCII, two- and three-byte sequences); -1 for what
// needs the full decoder (four-byte sequences, a byte order mark, malformed bytes). Runs of
// ASCII and of two-byte letters (Cyrillic) go several at a time. `out` has room for `size` units;
// no more units than bytes are ever left, so a block write of eight units never overruns while
// eight bytes remain.
qsizetype decodeUtf8(const uchar* p, qsizetype size, char16_t* out) {
    const uchar* const end = p + size;
    char16_t* o = out;
    auto follows = [](uchar b) { return (b & 0xC0) == 0x80; };
    if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return -1;
    while (p < end) {
        if (end - p >= 8) {
            // All eight are widened; as many as were ASCII are kept.
            quint64 word;
            std::memcpy(&word, p, 8);
            widen8(p, o);
            const quint64 high = word & 0x8080808080808080ull;
            if (high == 0) {
                p += 8;
                o += 8;
                continue;
            }
            const int ascii = std::countr_zero(high) >> 3;
            p += ascii;
            o += ascii;
        } else if (*p < 0x80) {
            *o++ = *p++;
            continue;
        }
#if defined(__SSE2__)
        while (end - p >= 16 &&
               twoByteRun(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), 0xFFFF, o)) {
            p += 16;
            o += 8;
        }
        if (end - p >= 8 &&
            twoByteRun(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), 0xFF, o)) {
            p += 8;
            o += 4;
        }
#endif
        // The rest of a run one by one.
        while (p < end && *p >= 0x80) {
            const uchar b = *p;
            if (b >= 0xC2 && b < 0xE0 && end - p >= 2 && follows(p[1])) {
                *o++ = char16_t((b & 0x1F) << 6 | (p[1] & 0x3F));
                p += 2;
            } else if (b >= 0xE0 && b < 0xF0 && end - p >= 3 && follows(p[1]) && follows(p[2])) {
                const char16_t c = char16_t((b & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
                if (c < 0x800 || (c >= 0xD800 && c < 0xE000)) return -1;
                *o++ = c;
                p += 3;
            } else {
                return -1;
            }
        }
    }
    return o - out;
}

constexpr qint64 kSecondsPerDay = 86400;

}  // namespace

Recordset::Data::Store::Block Recordset::Data::Store::take() {
    auto& blocks = pool().blocks;
    if (blocks.empty()) {
        const auto [header, data] = TextData::allocate(kBlockUnits);
        if (!header) throw std::bad_alloc();
        return {header, data};
    }
    const auto [header, data] = blocks.back();
    blocks.pop_back();
    return {header, data};
}

void Recordset::Data::Store::give(Block block) {
    // A text block still shared by a QString read from it lives on with that string.
    if (!block.header->deref()) {
        block.header->ref();
        if (pool().blocks.size() < kPooledBlocks)
            pool().blocks.emplace_back(block.header, block.data);
        else
            TextData::deallocate(block.header);
    }
}

Recordset::Data::Store::Store() {
    ++pool().openStores;
}

Recordset::Data::Store::~Store() {
    for (const Block& b : cellBlocks_)
        give(b);
    for (const Block& b : textBlocks_)
        give(b);
    if (--pool().openStores == 0) {
        auto& blocks = pool().blocks;
        while (blocks.size() > kIdleBlocks) {
            TextData::deallocate(blocks.back().first);
            blocks.pop_back();
        }
    }
}

char16_t* Recordset::Data::Store::textRoom(qsizetype units) {
    if (textUsed_ + quint64(units) + 1 > quint64(kBlockUnits)) {
        textBlocks_.push_back(take());
        textUsed_ = 0;
    }
    return textBlocks_.back().data + textUsed_;
}

Recordset::Data::Cell Recordset::Data::Store::textCell(qsizetype units) {
    const quint64 offset = quint64(textBlocks_.size() - 1) << kTextShift | textUsed_;
    textBlocks_.back().data[textUsed_ + quint64(units)] = 0;  // as QString::utf16() promises
    textUsed_ += quint64(units) + 1;
    return Cell::make(Cell::Text, offset << 16 | quint64(units));
}

Recordset::Data::Cell Recordset::Data::Store::addText(const char* utf8, qsizetype size) {
    // A text block holds texts up to 8 KB, and 2^15 blocks are addressable.
    if (size > kShortText || textBlocks_.size() >= (size_t(1) << 15))
        return addExtra({Extra::LongText, 0, QString::fromUtf8(utf8, size), {}});
    char16_t* out = textRoom(size);
    qsizetype units = decodeUtf8(reinterpret_cast<const uchar*>(utf8), size, out);
    if (units < 0) {
        const QString text = QString::fromUtf8(utf8, size);
        if (text.size() > size) return addExtra({Extra::LongText, 0, text, {}});
        units = text.size();
        std::memcpy(out, text.utf16(), size_t(units) * sizeof(char16_t));
    }
    return textCell(units);
}

Recordset::Data::Cell Recordset::Data::Store::addText(QStringView text) {
    if (text.size() > kShortText || textBlocks_.size() >= (size_t(1) << 15))
        return addExtra({Extra::LongText, 0, text.toString(), {}});
    std::memcpy(textRoom(text.size()), text.utf16(), size_t(text.size()) * sizeof(char16_t));
    return textCell(text.size());
}

Recordset::Data::Cell Recordset::Data::Store::addExtra(Extra extra) {
    extras_.push_back(std::move(extra));
    return Cell::make(Cell::Extra, extras_.size() - 1);
}

QString Recordset::Data::Store::text(Cell c) const {
    const quint64 offset = c.payload() >> 16;
    const Block& b = textBlocks_[size_t(offset >> kTextShift)];
    b.header->ref();
    return QString(
        QStringPrivate(b.header, b.data + (offset & kTextMask), qsizetype(c.payload() & 0xFFFF)));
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

QVariant Recordset::Data::variant(Cell c) const {
    const quint64 p = c.payload();
    switch (c.tag()) {
        case Cell::Null:
            return QVariant();
        case Cell::Int:
            return QVariant(qlonglong(c.integer()));
        case Cell::Real:
            return QVariant(c.real());
        case Cell::Text: {
            // The text moved into place: QVariant takes a QString only by copy, and each copy
            // of a shared text is an atomic count up and down.
            QVariant v(QMetaType::fromType<QString>());
            *static_cast<QString*>(v.data()) = store.text(c);
            return v;
        }
        case Cell::Date:
            return QDate::fromJulianDay(qint64(p));
        case Cell::DateTime:
            return QDateTime(
                QDate::fromJulianDay(qint64(p) / kSecondsPerDay),
                QTime::fromMSecsSinceStartOfDay(int(qint64(p) % kSecondsPerDay) * 1000));
        case Cell::Time:
            return QTime::fromMSecsSinceStartOfDay(int(p) * 1000);
        case Cell::Extra:
            break;
    }
    const Extra& e = store.extra(c);
    switch (e.kind) {
        case Extra::LongText:
            return e.text;
        case Extra::Blob:
            return e.blob;
        case Extra::BigInt:
            break;
    }
    return QVariant(qlonglong(e.integer));
}

namespace {
using Cell = Recordset::Data::Cell;

Cell wholeNumber(Recordset::Data::Store& store, qint64 n) {
    if (n >= -Cell::kIntLimit && n < Cell::kIntLimit) return Cell::make(Cell::Int, quint64(n));
    return store.addExtra({Recordset::Data::Extra::BigInt, n, {}, {}});
}

Cell dateCell(const QDate& date, const QTime& time) {
    const qint64 day = date.toJulianDay();
    if (!time.isValid()) return Cell::make(Cell::Date, quint64(day));
    return Cell::make(Cell::DateTime,
                      quint64(day * kSecondsPerDay + time.msecsSinceStartOfDay() / 1000));
}
}  // namespace

Recordset::Data::Cell Recordset::Data::fromColumn(sqlite3_stmt* stmt, int column) {
    sqlite3_value* v = sqlite3_column_value(stmt, column);
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return wholeNumber(store, sqlite3_value_int64(v));
        case SQLITE_FLOAT:
            return Cell::fromReal(sqlite3_value_double(v));
        case SQLITE_TEXT: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            const int size = sqlite3_value_bytes(v);
            if (columns[size_t(column)].dateColumn && (size == 10 || size == 19 || size == 8)) {
                const StoredDateParts parts = ParseStoredDate(p, size);
                switch (parts.kind) {
                    case StoredDateParts::Date:
                        return dateCell(parts.date, QTime());
                    case StoredDateParts::DateTime:
                        return dateCell(parts.date, parts.time);
                    case StoredDateParts::Time:
                        return Cell::make(Cell::Time,
                                          quint64(parts.time.msecsSinceStartOfDay() / 1000));
                    case StoredDateParts::None:
                        break;
                }
            }
            return store.addText(p, size);
        }
        case SQLITE_BLOB: {
            const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
            return store.addExtra({Extra::Blob, 0, {}, QByteArray(p, sqlite3_value_bytes(v))});
        }
        default:
            return Cell();
    }
}

Recordset::Data::Cell Recordset::Data::toCell(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return Cell();
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::Short:
            return wholeNumber(store, value.toLongLong());
        case QMetaType::Bool:
            return Cell::make(Cell::Int, value.toBool() ? quint64(-1) : 0);
        case QMetaType::Double:
        case QMetaType::Float:
            return Cell::fromReal(value.toDouble());
        case QMetaType::QByteArray:
            return store.addExtra({Extra::Blob, 0, {}, value.toByteArray()});
        case QMetaType::QDate:
            if (value.toDate().isValid()) return dateCell(value.toDate(), QTime());
            break;
        case QMetaType::QDateTime: {
            // Stored to the second, as the file keeps it.
            const QDateTime dt = value.toDateTime();
            if (dt.isValid())
                return dateCell(dt.date(),
                                QTime(0, 0).addSecs(dt.time().msecsSinceStartOfDay() / 1000));
            break;
        }
        case QMetaType::QTime:
            if (value.toTime().isValid())
                return Cell::make(Cell::Time,
                                  quint64(value.toTime().msecsSinceStartOfDay() / 1000));
            break;
        default:
            break;
    }
    return store.addText(value.toString());
}

void Recordset::Data::throwNoCurrentRecord() {
    throw noCurrentRecord();
}

void Recordset::Data::throwItemNotFound() {
    throw Error(err::ItemNotFound, QStringLiteral("Элемент не найден в этой коллекции."));
}

namespace {
// Rows read at a time when a move reaches the end of those read so far.
constexpr int kFetchStep = 256;
}  // namespace

Recordset::Data::~Data() {
    if (reading) ClearPendingFetch(db->Handle(), this);
}

int Recordset::Data::fetch(int max) {
    if (!reading) return 0;
    sqlite3_stmt* s = reading->get();
    const int count = int(columns.size());
    int read = 0;
    bool done = false;
    try {
        while (max < 0 || read < max) {
            if (!reading->step()) {
                done = true;
                break;
            }
            Cell* cells = store.appendRow();
            for (int i = 0; i < count; ++i)
                cells[i] = fromColumn(s, i);
            ++rows;
            ++live;
            ++read;
        }
    } catch (...) {
        ClearPendingFetch(db->Handle(), this);
        reading.reset();
        throw;
    }
    if (done) {
        ClearPendingFetch(db->Handle(), this);
        reading.reset();
        prepareEditing(*db, *this);
    }
    return read;
}

void Recordset::Data::FinishFetch() {
    try {
        fetchAll();
    } catch (const Error& e) {
        // Another statement is about to run: it must not fail for this one. The rows read so far
        // stay; the rest are lost, as the log says.
        qWarning("A recordset stopped reading its rows: %s", qPrintable(e.description()));
    }
}

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::Recordset(std::unique_ptr<Data> data) : d_(std::move(data)) {}

[[noreturn]] static void throwClosed() {
    throw Error(err::ObjectRequired, QStringLiteral("Набор записей закрыт."));
}

Recordset::Data& Recordset::d() const {
    if (!d_) [[unlikely]]
        throwClosed();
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
    return x.mode != Data::Mode::Add && !x.onDeleted && x.position >= x.live;
}
bool Recordset::Bof() const {
    const Data& x = d();
    return x.mode != Data::Mode::Add && (x.position < 0 || x.live == 0);
}

// Rows are counted among the live ones only, so every move below is a step of arithmetic.
void Recordset::MoveNext() {
    Data& x = d();
    if (!x.onDeleted && x.position >= x.live) throw noCurrentRecord();
    x.mode = Data::Mode::None;
    if (!x.onDeleted) ++x.position;  // after Delete the next row has moved up already
    x.onDeleted = false;
    if (x.position >= x.live) x.fetch(kFetchStep);
}

void Recordset::MovePrevious() {
    Data& x = d();
    if (x.position < 0) throw noCurrentRecord();
    x.mode = Data::Mode::None;
    --x.position;
    x.onDeleted = false;
}

void Recordset::MoveFirst() {
    Data& x = d();
    x.mode = Data::Mode::None;
    x.position = 0;
    x.onDeleted = false;
}

void Recordset::MoveLast() {
    Data& x = d();
    x.fetchAll();
    x.mode = Data::Mode::None;
    x.position = x.live > 0 ? x.live - 1 : 0;
    x.onDeleted = false;
}

int Recordset::RecordCount() const {
    return d().live;
}

bool Recordset::Complete() const {
    return !d().reading;
}

bool Recordset::FetchMore(int rows) {
    Data& x = d();
    if (rows > 0) x.fetch(rows);
    return x.reading != nullptr;
}

int Recordset::AbsolutePosition() const {
    const Data& x = d();
    if (x.position < 0 || (x.position >= x.live && !x.onDeleted)) return -1;
    return x.position;
}

void Recordset::SetAbsolutePosition(int position) {
    Data& x = d();
    x.mode = Data::Mode::None;
    while (position >= x.live && x.reading)
        x.fetch(kFetchStep);
    if (position < 0 || position >= x.live) throw noCurrentRecord();
    x.position = position;
    x.onDeleted = false;
}

int Recordset::FieldCount() const {
    return int(d().columns.size());
}

QString Recordset::FieldName(int index) const {
    const Data& x = d();
    if (index < 0 || index >= int(x.columns.size())) Data::throwItemNotFound();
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

int Recordset::FieldIndex(const QString& name) const {
    return fieldIndex(d(), name);
}

QVariant Recordset::Value(const QString& name) const {
    return Value(fieldIndex(d(), name));
}

QVariant Recordset::Value(int index) const {
    return d().value(index);
}

// The typed reads: the cell of the current row where it holds the asked type (or Null), and the
// conversion of Value() otherwise, so both ways of reading always agree.

bool Recordset::IsNull(int index) const {
    const Data& x = d();
    if (const Cell* c = x.currentCell(index)) return c->tag() == Cell::Null;
    const QVariant v = x.value(index);
    return !v.isValid() || v.isNull();
}

QString Recordset::Text(int index) const {
    const Data& x = d();
    if (const Cell* c = x.currentCell(index)) {
        if (c->tag() == Cell::Text) return x.store.text(*c);
        if (c->tag() == Cell::Null) return QString();
    }
    return x.value(index).toString();
}

qint64 Recordset::Int(int index) const {
    const Data& x = d();
    if (const Cell* c = x.currentCell(index)) {
        if (c->tag() == Cell::Int) return c->integer();
        if (c->tag() == Cell::Null) return 0;
    }
    return x.value(index).toLongLong();
}

double Recordset::Double(int index) const {
    const Data& x = d();
    if (const Cell* c = x.currentCell(index)) {
        switch (c->tag()) {
            case Cell::Real:
                return c->real();
            case Cell::Int:
                return double(c->integer());
            case Cell::Null:
                return 0;
            default:
                break;
        }
    }
    return x.value(index).toDouble();
}

QDate Recordset::Date(int index) const {
    const Data& x = d();
    if (const Cell* c = x.currentCell(index)) {
        switch (c->tag()) {
            case Cell::Date:
                return QDate::fromJulianDay(qint64(c->payload()));
            case Cell::DateTime:
                return QDate::fromJulianDay(qint64(c->payload()) / kSecondsPerDay);
            case Cell::Null:
                return QDate();
            default:
                break;
        }
    }
    return x.value(index).toDate();
}

bool Recordset::Bool(int index) const {
    const Data& x = d();
    if (const Cell* c = x.currentCell(index)) {
        if (c->tag() == Cell::Int) return c->integer() != 0;
        if (c->tag() == Cell::Null) return false;
    }
    return x.value(index).toBool();
}

QString Recordset::DisplayText(int index) const {
    const Data& x = d();
    if (const Cell* c = x.currentCell(index)) {
        switch (c->tag()) {
            case Cell::Text:
                return x.store.text(*c);
            case Cell::Null:
                return QString();
            case Cell::Int:
                return QString::number(c->integer());
            case Cell::Date:
                return convert::FormatDate(QDate::fromJulianDay(qint64(c->payload())));
            default:
                break;
        }
    }
    return convert::ToText(x.value(index));
}

namespace {

// Bytes of variable length within an order key: a zero byte doubled as 0x00 0xFF and two zero
// bytes at the end, so that a shorter text orders before a longer one it begins.
void appendOrderBytes(QByteArray& key, const QByteArray& bytes) {
    if (!bytes.contains('\0')) {
        key.append(bytes).append('\0');  // the end mark alone does
        return;
    }
    for (const char b : bytes) {
        key.append(b);
        if (b == '\0') key.append('\xFF');
    }
    key.append(2, '\0');
}

// A number as eight bytes that order as the numbers do: the double's bits, highest byte first,
// negative ones turned over.
void appendOrderNumber(QByteArray& key, double number) {
    if (number == 0) number = 0;  // -0 equals 0
    quint64 bits;
    std::memcpy(&bits, &number, sizeof bits);
    bits = bits >> 63 ? ~bits : bits | (quint64(1) << 63);
    key.append('\2');
    for (int b = 7; b >= 0; --b)
        key.append(char(bits >> (8 * b)));
}

}  // namespace

QByteArray Recordset::OrderKey(int first, const std::vector<bool>& descending) const {
    const Data& x = d();
    // Built in a buffer kept from row to row, then copied once at its size.
    thread_local QByteArray key;
    key.resize(0);
    for (size_t t = 0; t < descending.size(); ++t) {
        const int index = first + int(t);
        const qsizetype start = key.size();
        const bool textCollation = x.columns.at(size_t(index)).textCollation;
        const Cell* c = x.currentCell(index);
        // The common cells read straight; the others through their value.
        if (c && c->tag() == Cell::Null) {
            key.append('\1');
        } else if (c && c->tag() == Cell::Int) {
            appendOrderNumber(key, double(c->integer()));
        } else if (c && c->tag() == Cell::Real) {
            appendOrderNumber(key, c->real());
        } else if (c && c->tag() == Cell::Text && textCollation) {
            key.append('\3');
            AppendRussianOrderKey(x.store.text(*c), key);
        } else {
            const QVariant v = x.value(index);
            switch (v.typeId()) {
                case QMetaType::UnknownType:
                    key.append('\1');
                    break;
                case QMetaType::LongLong:
                case QMetaType::Double:
                    appendOrderNumber(key, v.toDouble());
                    break;
                case QMetaType::QByteArray:
                    key.append('\4');
                    appendOrderBytes(key, v.toByteArray());
                    break;
                default: {
                    // Dates as their stored text.
                    const std::optional<QString> stored = StoredDateText(v);
                    const QString text = stored ? *stored : v.toString();
                    key.append('\3');
                    if (textCollation)
                        AppendRussianOrderKey(text, key);
                    else
                        appendOrderBytes(key, text.toUtf8());
                }
            }
        }
        if (descending[t])
            for (qsizetype i = start; i < key.size(); ++i)
                key[i] = char(~key[i]);
    }
    return QByteArray(key.constData(), key.size());
}

// What editing needs is known once every row is in: the editing calls read the rest first.
bool Recordset::Updatable() const {
    Data& x = d();
    x.fetchAll();
    return !x.table.isEmpty();
}
QString Recordset::BaseTable() const {
    Data& x = d();
    x.fetchAll();
    return x.table;
}

static void requireUpdatable(Recordset::Data& x) {
    x.fetchAll();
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
    const int row = x.currentRow();
    x.mode = Data::Mode::Edit;
    x.buffer.clear();
    for (int i = 0; i < int(x.columns.size()); ++i)
        x.buffer.push_back(x.at(row, i));
    x.changed.assign(x.columns.size(), 0);
}

namespace {

// `value` as the column stores it, in the form the row's values are read in.
QVariant bufferedValue(const Recordset::Data& x, int index, const QVariant& value) {
    const auto& column = x.columns[size_t(index)];
    const QVariant stored = storedValue(x.baseColumns[size_t(index)], column.name, value);
    return column.dateColumn && stored.typeId() == QMetaType::QString
               ? FromStoredDate(stored.toString())
               : stored;
}

}  // namespace

void Recordset::SetValue(const QString& name, const QVariant& value) {
    Data& x = d();
    if (x.mode == Data::Mode::None)
        throw Error(err::UpdateWithoutAddNew,
                    QStringLiteral("Изменение без вызова AddNew или Edit."));
    const int index = fieldIndex(x, name);
    const auto& column = x.columns[size_t(index)];
    if (column.originTable.isEmpty() || index == x.keyColumn)
        throw Error(err::SqlError, QStringLiteral("Поле «%1» нельзя изменить.").arg(name));
    x.buffer[size_t(index)] = bufferedValue(x, index, value);
    x.changed[size_t(index)] = 1;
}

namespace {

bool shownEmpty(const QVariant& v) {
    return !v.isValid() || v.isNull() ||
           (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
            return true;
        default:
            return false;
    }
}

// Whether `held` and `written` (as SetValue would store it) show alike in a field.
bool shownAlike(const QVariant& held, const QVariant& written) {
    if (shownEmpty(held) && shownEmpty(written)) return true;
    if (shownEmpty(held) || shownEmpty(written)) return false;
    const int h = held.typeId(), w = written.typeId();
    if (h == QMetaType::QString && w == QMetaType::QString)
        return held.toString().trimmed() == written.toString().trimmed();
    if (isNumber(held) && isNumber(written)) return held.toDouble() == written.toDouble();
    const auto dayOf = [](const QVariant& v) {
        return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    };
    const auto timeOf = [](const QVariant& v) {
        return v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
    };
    if (h == QMetaType::QDate || w == QMetaType::QDate) return dayOf(held) == dayOf(written);
    if (h == QMetaType::QTime || w == QMetaType::QTime) return timeOf(held) == timeOf(written);
    return held == written;
}

}  // namespace

void Recordset::SetChangedValue(const QString& name, const QVariant& value) {
    Data& x = d();
    const int index = fieldIndex(x, name);
    if (x.mode == Data::Mode::Edit && !x.columns[size_t(index)].originTable.isEmpty() &&
        index != x.keyColumn) {
        if (!x.changed[size_t(index)] &&
            shownAlike(x.buffer[size_t(index)], bufferedValue(x, index, value)))
            return;
    }
    SetValue(name, value);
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
    std::vector<Data::Cell> row(x.columns.size());
    if (reread.step()) {
        for (size_t i = 0; i < x.columns.size(); ++i)
            row[i] = x.columns[i].originTable.isEmpty() ? x.toCell(x.buffer[i])
                                                        : x.fromColumn(reread.get(), int(i));
    }
    if (x.mode == Data::Mode::Add) {
        // The new row is added at the end and becomes the current row.
        std::copy(row.begin(), row.end(), x.store.appendRow());
        if (x.live != x.rows) x.order.push_back(x.rows);
        ++x.rows;
        x.position = x.live++;
        x.onDeleted = false;
    } else {
        const int current = x.currentRow();
        for (size_t i = 0; i < row.size(); ++i)
            x.cell(current, int(i)) = row[i];
    }
    x.mode = Data::Mode::None;
    x.buffer.clear();
    x.changed.clear();
}

void Recordset::Delete() {
    Data& x = d();
    requireUpdatable(x);
    if (x.mode != Data::Mode::None) throw noCurrentRecord();
    const int row = x.currentRow();
    Statement del(x.db->Handle(),
                  QStringLiteral("DELETE FROM %1 WHERE %2=?")
                      .arg(detail::QuoteName(x.table),
                           detail::QuoteName(x.columns[size_t(x.keyColumn)].originColumn)));
    del.bind(1, x.at(row, x.keyColumn));
    del.step();
    // The live rows close up: the next one takes the deleted one's position.
    if (x.live == x.rows) {
        x.order.resize(size_t(x.rows));
        std::iota(x.order.begin(), x.order.end(), 0);
    }
    x.order.erase(x.order.begin() + x.position);
    --x.live;
    x.onDeleted = true;
}

}  // namespace kv::dao
