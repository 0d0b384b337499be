#pragma once

// The Jet dialect of the SQL texts the program builds, turned into SQLite that means the same.
// The translator works on tokens, so a "#" or "&" inside a text literal stays as it is.
//  - "text" literals become 'text'; #MM/dd/yyyy#, #MM/dd/yy#, #H:mm:ss# become the stored form
//  - & joins texts (Null as ""), + between texts joins them, True/False are -1/0, a sign is
//    Jet's negation (a text read the Russian way, a date as its day number)
//  - only the dialect's functions may be called: any other name is an undefined function
//  - isnull(x), date(), now(), left(), [t]![c], names starting with a digit (5week)
//  - DELETE * / DELETE t.*, UPDATE t SET t.c = ..., Jet type words in CREATE/ALTER TABLE,
//    CREATE INDEX ... WITH PRIMARY (index names are per table here, stored as "table.name")

#include <QByteArray>
#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>
#include <QVariant>
#include <QVector>
#include <optional>
#include <vector>

struct sqlite3;

namespace kv::dao {

// Translates one statement. Throws kv::Error(SqlError) on an unterminated literal, a call of a
// function the dialect has not or with a wrong count of arguments, a sign with nothing after it.
QString TranslateJet(const QString& jetSql);

// A date as a Jet literal, always with a four-digit year: #05/01/2024#.
QString JetDate(const QDate& date);

// The collation of text columns: Russian order, letter case ignored.
inline constexpr const char* kTextCollation = "RUSSIAN";

// Registers the collation and the Jet functions on a connection.
void RegisterJetFunctions(sqlite3* db);

// Compares two texts as the text collation does (<0, 0, >0).
int CompareRussian(const QString& a, const QString& b);

// The sort form of a text under the text collation: two forms compared byte by byte (the
// shorter first where one begins the other, as memcmp and QByteArray do) order their texts as
// CompareRussian does. For sorting many rows: the form is made once per row.
QByteArray RussianSortKey(QStringView text);
// The same order in a form that marks its own end, for keys of several parts: appended to
// `key`, it orders as RussianSortKey does whatever follows it.
void AppendRussianOrderKey(QStringView text, QByteArray& key);
// A form of the text, appended to `key`, that is the same for two texts exactly where the text
// collation takes them for equal; it orders nothing. Shorter and quicker to make than the order
// keys: an import makes one for every unique value of every row.
void AppendRussianEqualityKey(QStringView text, QByteArray& key);

// A time as Jet reads it: "H[:mm[:ss]]", maybe followed by AM or PM ("8:05", "2:30 PM").
std::optional<QTime> ParseJetTime(const QString& text);

// The stored form of dates and times, and back.
QString StoredDate(const QDate& date);  // yyyy-MM-dd
// The same written to `out` (10 bytes); returns its length, 0 where StoredDate gives "" (no
// date, or a year beyond 0 to 9999). For writes of many rows.
int StoredDateTo(const QDate& date, char* out);
QString StoredDateTime(const QDateTime& value);  // yyyy-MM-dd HH:mm:ss
QString StoredTime(const QTime& time);           // HH:mm:ss
// The stored text of a QDate, QDateTime or QTime value (a date-time at midnight is stored as the
// date alone); nullopt for any other value.
std::optional<QString> StoredDateText(const QVariant& value);
// A stored text read back as a QDate, QDateTime or QTime; any other text is returned as it is.
QVariant FromStoredDate(const QString& text);
// The same for UTF-8 bytes; an invalid QVariant when they are no stored date or time.
QVariant StoredDateFromUtf8(const char* text, int size);
// The parts of a stored date, date-time or time text; kind None when the bytes are none of them.
struct StoredDateParts {
    enum Kind : quint8 { None, Date, DateTime, Time } kind = None;
    QDate date;
    QTime time;
};
StoredDateParts ParseStoredDate(const char* text, int size);

// The n of a declared column type written "VARCHAR(n)"; -1 when the declaration gives no size,
// so each caller applies its own default.
int DeclaredTextSize(const QString& declared);

}  // namespace kv::dao

namespace kv::dao {

// The tables of the outermost FROM clause of an SQL text, in order, as (table, alias) pairs;
// the alias is the table's name when it has none. Derived tables are left out.
QVector<QPair<QString, QString>> FromClauseTables(const QString& sql);

// Per item of the outermost select list, the table or alias in front of an item that is a bare
// qualified column ("j2.jtgdate" gives "j2"), else "". Empty when the list holds a star, whose
// columns the text does not count.
QStringList SelectListQualifiers(const QString& sql);

// A query whose rows are ordered by the reader instead of the engine: a sort makes the engine
// read every row before it gives the first. `sql` is the text without its ORDER BY, with each
// term selected as a column of its own at the end of the select list ("kv_order1", ...; a term
// naming an alias takes the alias's expression); `descending` has one entry per term.
struct DetachedOrder {
    QString sql;
    std::vector<bool> descending;
};
// nullopt when the text has no ORDER BY at its end, or one whose terms cannot be selected
// alike: after DISTINCT, TOP or UNION, by a column number, with a parameter, or with an alias
// inside an expression.
std::optional<DetachedOrder> DetachOrderBy(const QString& jetSql);

}  // namespace kv::dao
