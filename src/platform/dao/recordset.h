#pragma once

// The rows of one query, all read at open (the statement is finalised at once, so stored
// queries can be dropped and made again while recordsets are open); each value is decoded once
// there, and any row is reached in constant time. A recordset opened with
// Database::OpenIncremental reads its rows as they are asked for instead, and reads the rest
// before any other statement runs on its connection. Fields are found by name
// without regard to letter case, with [brackets] stripped; where two result columns share a
// name each is also reachable as "alias.column". A recordset over one table can add, edit and
// delete rows of that table.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace kv::dao {

class Database;

class Recordset {
  public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;

    bool IsOpen() const;
    void Close();

    // Position. Eof: past the last row (or no rows); Bof: before the first.
    bool Eof() const;
    bool Bof() const;
    void MoveNext();
    void MovePrevious();
    void MoveFirst();
    void MoveLast();
    int RecordCount() const;       // live rows read so far (all, but for an incremental open)
    int AbsolutePosition() const;  // 0-based, -1 when there is no current row
    void SetAbsolutePosition(int position);

    // Reading in pieces (Database::OpenIncremental): whether every row is in; FetchMore reads up
    // to `rows` more and says whether some are still to come. Moving past the rows read, to the
    // last row, or any editing call reads on as far as needed.
    bool Complete() const;
    bool FetchMore(int rows);

    int FieldCount() const;
    QString FieldName(int index) const;
    bool HasField(const QString& name) const;
    // Value of the current row. Null is an invalid QVariant; dates come back as QDate,
    // QDateTime or QTime, Booleans as -1/0. Throws kv::Error: ItemNotFound for an unknown
    // name, NoCurrentRecord when there is no current row.
    QVariant Value(const QString& name) const;
    QVariant Value(int index) const;
    QVariant operator[](const QString& name) const { return Value(name); }

    // Typed reads of the current row, for lists, grids and reports: no QVariant on the way, texts
    // share the recordset's storage. Each gives what converting Value(index) to its type gives
    // (Null: "", 0, an invalid date, false). Look the index up once with FieldIndex.
    int FieldIndex(const QString& name) const;  // throws ItemNotFound as Value does
    bool IsNull(int index) const;
    QString Text(int index) const;
    qint64 Int(int index) const;
    double Double(int index) const;
    QDate Date(int index) const;  // the date of a date-time too
    bool Bool(int index) const;   // stored Booleans are -1/0
    // The value as the program shows it in a text: convert::ToText(Value(index)), with texts
    // shared and no QVariant for texts, whole numbers and dates.
    QString DisplayText(int index) const;
    // The current row's key for an ORDER BY on the `descending.size()` fields from `first`, each
    // term descending where `descending` says, as the engine orders: Null first, then numbers by
    // value, then texts (dates as their stored text) by the text collation, or by their bytes
    // where the column is declared of another type than text. Keys of two rows compare byte by
    // byte as the rows are ordered.
    QByteArray OrderKey(int first, const std::vector<bool>& descending) const;

    // Editing (a recordset over one table). AddNew makes the new row current at once with its
    // key already numbered; Update writes it. Edit + SetValue + Update changes the current row.
    bool Updatable() const;
    QString BaseTable() const;
    void AddNew();
    void Edit();
    void SetValue(const QString& name, const QVariant& value);
    // SetValue, except that a row being edited keeps what it holds where that shows as `value`
    // does: Null and an empty text, a text and the same text with other outer blanks, a date and
    // the same day with a time of day, a time and any day at that time, a number and the same
    // number. A save that writes back a value she left as it was leaves the row as stored.
    void SetChangedValue(const QString& name, const QVariant& value);
    void Update();
    void CancelUpdate();
    void Delete();  // the current row; move on with MoveNext

    // The inside; public so the layer's own helpers can build one.
    struct Data;
    explicit Recordset(std::unique_ptr<Data> data);

  private:
    Data& d() const;
    std::unique_ptr<Data> d_;
};

}  // namespace kv::dao
