#pragma once

// The rows of one query read one at a time, straight from the engine: only the current row is
// there, held by the engine, so a pass over a whole table that keeps little of each row copies
// nothing it does not keep (a Recordset decodes and keeps every value of every row). Values
// read as a Recordset's values of the same row read; a text can be read as its stored UTF-8
// bytes too. Any other statement on the connection ends the reading (the engine's rows could
// change under it): the next Next throws.

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>

#include "platform/dao/database.h"

namespace kv::dao {

class RowReader {
  public:
    // A Jet-dialect query with `?` parameters. Throws kv::Error as Database::OpenRecordset does.
    RowReader(Database& db, const QString& jetSql, const Params& params = {});
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    // Moves to the next row, the first at the first call; false after the last. Throws
    // kv::Error where the engine fails, or where another statement ended the reading.
    bool Next();
    int FieldCount() const;

    // Reads of the current row, as Recordset's of the same name. Throw kv::Error: ItemNotFound
    // for a field number out of range, NoCurrentRecord with no current row.
    bool IsNull(int index) const;
    QVariant Value(int index) const;
    QString Text(int index) const;
    double Double(int index) const;
    QDate Date(int index) const;
    // Text(index) as UTF-8 bytes: a stored text's own bytes, read in place; valid until the next
    // read of the reader.
    QByteArrayView Utf8(int index);

  private:
    struct Data;
    std::unique_ptr<Data> d_;
};

}  // namespace kv::dao
