/*
 * Reads a query's rows one at a time straight from the engine's statement, keeping no copy of a
 * row. Data holds the prepared statement, a date flag per result column worked out once at
 * construction, and the reading state. It registers itself as the connection's pending fetch, so a
 * Statement prepared elsewhere calls FinishFetch and marks the reading interrupted. Next steps the
 * statement and drops the registration at the end of the rows or on failure. Each field read goes
 * through value(), which checks the index and the current row, then reads in place where the
 * stored type allows and falls back to columnValue's conversion otherwise.
 */
#include "platform/dao/row_reader.h"

#include <vector>

#include "platform/dao/jet_sql.h"
#include "platform/dao/sqlite_util.h"

namespace kv::dao {

// Deriving from PendingFetch lets the connection's pending list end this reading when another
// Statement is prepared on it.
struct RowReader::Data final : detail::PendingFetch {
    // Members are built in declaration order, db before statement, so statement is prepared on the
    // handle already stored.
    Data(Database& database, const QString& sql) : db(database.Handle()), statement(db, sql) {}
    ~Data() {
        // Only while still registered: the end of the rows, a failure or FinishFetch has already
        // removed it otherwise.
        if (reading) detail::ClearPendingFetch(db, this);
    }
    // Another statement is about to run: the reading ends here.
    void FinishFetch() override {
        // reading false keeps the destructor from clearing again; interrupted makes the next Next
        // throw instead of stepping a statement whose rows may have changed.
        detail::ClearPendingFetch(db, this);
        reading = false;
        interrupted = true;
    }
    sqlite3_stmt* stmt() const { return statement.get(); }
    // A value of the current row, its field checked: the engine's own, read in place.
    sqlite3_value* value(int index) const {
        // The unsigned cast turns a negative index into a huge one, so one comparison rejects both
        // below zero and past the last field.
        if (unsigned(index) >= dateColumns.size())
            throw Error(err::ItemNotFound, QStringLiteral("Элемент не найден в этой коллекции."));
        // onRow is false before the first Next, after the last row and after a failed step.
        if (!onRow) throw Error(err::NoCurrentRecord, QStringLiteral("Нет текущей записи."));
        return sqlite3_column_value(stmt(), index);
    }
    // A text read in place: a text of a date column may be a date instead.
    bool plainText(int index, int type) const {
        // A date column's text is excluded because columnValue turns it into a date through
        // FromStoredDate; any other column's stored text is its value.
        return type == SQLITE_TEXT && !dateColumns[size_t(index)];
    }
    static QByteArrayView bytes(sqlite3_value* v) {
        // Text is fetched before the byte count so the count is that of the UTF-8 form; the view
        // lives only until the next step.
        return {reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)};
    }

    sqlite3* db;
    detail::Statement statement;
    // One flag per result column; its size is the field count.
    std::vector<bool> dateColumns;
    bool reading = true;
    bool onRow = false;
    bool interrupted = false;
    // Overwritten by each Utf8 call that needs a conversion, so an earlier such view goes stale.
    QByteArray converted;  // Utf8 of a value stored as no plain text
};

RowReader::RowReader(Database& db, const QString& jetSql, const Params& params)
    : d_(std::make_unique<Data>(db, TranslateJet(jetSql))) {
    // Throws when the number of values differs from the number of `?` in the query.
    d_->statement.bindAll(params);
    const int count = sqlite3_column_count(d_->stmt());
    d_->dateColumns.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        d_->dateColumns[size_t(i)] = detail::IsDateColumn(d_->stmt(), i);
    // Registered only after binding succeeded; any reading still pending on the connection is
    // finished first.
    detail::SetPendingFetch(d_->db, d_.get());
}

RowReader::~RowReader() = default;

bool RowReader::Next() {
    Data& d = *d_;
    // Cleared first, so after a throw or the last row no field can be read.
    d.onRow = false;
    if (d.interrupted)
        throw Error(err::SqlError, QStringLiteral("Чтение строк прервано другой инструкцией SQL."));
    // After the last row, false again without stepping the statement.
    if (!d.reading) return false;
    bool row = false;
    try {
        row = d.statement.step();
    } catch (...) {
        row = false;
        detail::ClearPendingFetch(d.db, &d);
        d.reading = false;
        // On a failed step the reading stops and leaves the pending list before the error goes on.
        throw;
    }
    if (!row) {
        detail::ClearPendingFetch(d.db, &d);
        d.reading = false;
    }
    d.onRow = row;
    return row;
}

int RowReader::FieldCount() const {
    return int(d_->dateColumns.size());
}

bool RowReader::IsNull(int index) const {
    return sqlite3_value_type(d_->value(index)) == SQLITE_NULL;
}

QVariant RowReader::Value(int index) const {
    // Called only for its checks: an out-of-range index throws before it is used to index
    // dateColumns.
    d_->value(index);
    return detail::columnValue(d_->stmt(), index, d_->dateColumns[size_t(index)]);
}

QString RowReader::Text(int index) const {
    sqlite3_value* v = d_->value(index);
    const int type = sqlite3_value_type(v);
    if (d_->plainText(index, type)) {
        const QByteArrayView b = Data::bytes(v);
        return QString::fromUtf8(b.data(), b.size());
    }
    // Null gives a null QString; any other value is converted through Value, e.g. the integer 42
    // gives "42", a date column's text the string form of its date.
    return type == SQLITE_NULL ? QString() : Value(index).toString();
}

QByteArrayView RowReader::Utf8(int index) {
    sqlite3_value* v = d_->value(index);
    const int type = sqlite3_value_type(v);
    if (d_->plainText(index, type)) return Data::bytes(v);
    if (type == SQLITE_NULL) return {};
    // Text never reads in place here, so converted holds a fresh copy and the view points into it.
    d_->converted = Text(index).toUtf8();
    return d_->converted;
}

double RowReader::Double(int index) const {
    sqlite3_value* v = d_->value(index);
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return sqlite3_value_double(v);
    return type == SQLITE_NULL ? 0 : Value(index).toDouble();
}

QDate RowReader::Date(int index) const {
    sqlite3_value* v = d_->value(index);
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) return QDate();
    // Most stored dates: read in place, as the recordsets read them.
    if (type == SQLITE_TEXT && d_->dateColumns[size_t(index)]) {
        const QByteArrayView b = Data::bytes(v);
        // Only texts of 10 or 19 bytes are parsed here; any other text, or a parse of another
        // kind, falls back to Value.
        if (b.size() == 10 || b.size() == 19) {
            const StoredDateParts parts = ParseStoredDate(b.data(), int(b.size()));
            if (parts.kind == StoredDateParts::Date || parts.kind == StoredDateParts::DateTime)
                return parts.date;
        }
    }
    return Value(index).toDate();
}

}  // namespace kv::dao
