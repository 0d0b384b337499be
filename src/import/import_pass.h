#pragma once

// The check run and the import run over the rows of the import list. Each row is judged by the
// rules of its columns (required, unique, references, conversions) and the register's row
// rule; the check run only judges, the import run stores the accepted rows and the first
// history rows of imported groups and children, all in one transaction.
//
// Reference names and unique values are looked up in memory: the tables are read once per run,
// and rows the run adds join them, so a run costs the same for every row however large the
// tables grow. Imported texts reach the database only as bound parameters.

#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/child_history.h"
#include "import/column_sets.h"
#include "import/key_table.h"
#include "import/person_name.h"
#include "import/sheet_reading.h"
#include "platform/dao/row_reader.h"

namespace kv::import {

enum ImportMode { ImportModeImport = 0, ImportModeCheck = 1 };

// How a row is stored whose head is off while fields under it are filled: refused (the default),
// as the sheet has it, or with those fields left empty, as the record window would store it.
enum class HeadOff { Refused, AsWritten, Emptied };

struct CheckOutcome {
    std::vector<bool> keep;         // per row: false for a row the check removes ("удалить")
    std::vector<QString> problems;  // per row: why it is removed, naming the field; "" if kept
    int count = 0;                  // the rows left to add: what the import run will add
    // Per row: refused only because its person (a child, a staff member) may be in the
    // database already or earlier in the list; such rows are stored when she asks for them
    // (SetKeepKnownPersons).
    std::vector<bool> knownPerson;
    // Per row: refused only because a name holds letters of another alphabet than its word's
    // (core::StrayLetters), which would be stored as written; such rows are stored when she asks
    // for them (SetKeepStrayLetters).
    std::vector<bool> strayLetters;
    // Not empty: the check could not be made (the database could not be read), and the rest
    // says nothing.
    QString failure;
    // Per row: refused only because a head is off (a child not released, a staff member not
    // dismissed) while fields under it are filled; stored as she chooses (SetHeadOff).
    std::vector<bool> headOff;
    // Per row: refused only because a text is longer than its column holds; stored cut to the
    // column when she asks for it (SetKeepCutTexts).
    std::vector<bool> cut;
};

// A row she is told of: its number in the sheet and why, naming the field.
struct RowNote {
    int sheetRow = 0;
    QString why;
    bool operator==(const RowNote&) const = default;
};

// Every row a run leaves out (`keep` false), in list order. `rowNumbers` gives each row's number
// in the sheet (row i is i + 1 where it is shorter).
std::vector<RowNote> LeftOutRows(const std::vector<bool>& keep,
                                 const std::vector<QString>& problems,
                                 const std::vector<int>& rowNumbers = {});
inline std::vector<RowNote> LeftOutRows(const CheckOutcome& outcome,
                                        const std::vector<int>& rowNumbers = {}) {
    return LeftOutRows(outcome.keep, outcome.problems, rowNumbers);
}

struct ImportOutcome;
// What an import tells of its rows, in list order: each row left out and why, and each row
// stored with its names written otherwise than the sheet has them, or its texts cut to their
// columns («импортирована: …»).
std::vector<RowNote> ImportedRowNotes(const ImportOutcome& outcome,
                                      const std::vector<int>& rowNumbers = {});

struct ImportOutcome {
    int count = 0;    // rows added
    QString failure;  // not empty: the run failed and was undone, nothing was stored
    // Per row, as the check gives them: the rows left out and why.
    std::vector<bool> keep;
    std::vector<QString> problems;
    // Per row stored: how its names were written otherwise than the sheet has them (letters of
    // another alphabet written as the Russian letters she reads), "" where they were not.
    std::vector<QString> changes;
    // Per row stored: the texts cut to their columns, each named; "" where none was.
    std::vector<QString> cuts;
};

// The values the period text of a medicine gives: «2 г.» -> 2 and 5, «1,5 мес.» -> 2 and 4.
struct StoragePeriod {
    qint64 amount = 0;
    QVariant unit;  // 1 "час.", 2 "сут.", 3 "нед.", 4 "мес.", 5 "г."; empty for any other
};
StoragePeriod ParseStoragePeriod(const QString& text);

class ImportPass {
  public:
    ImportPass(dao::Database& db, RegisterCode code, ImportColumnSet columns,
               std::vector<FieldInfo> types);

    // Judges every row as the import run would, writing nothing: each row against the
    // database and the rows accepted before it, so a later repetition of a unique value is
    // removed as the import would refuse it.
    CheckOutcome Check(const std::vector<QStringList>& rows);
    CheckOutcome Check(const ImportRows& rows);
    // Stores every accepted row (rows are judged in order, each against the rows stored
    // before it). A failure undoes the whole run.
    ImportOutcome Import(const std::vector<QStringList>& rows);
    ImportOutcome Import(const ImportRows& rows);

    // The sheet row of each row of the next runs, for the messages that name a row (row i is
    // i + 1 where the list is shorter).
    void NumberRows(std::vector<int> numbers) { rowNumbers_ = std::move(numbers); }
    // Children and staff: whether a row whose person agrees with one in the database, or in an
    // earlier row, on everything the row holds (PersonIndex) is stored all the same. It is
    // refused by default. A blank cell is unknown, as a column the sheet lacks.
    void SetKeepKnownPersons(bool keep) { keepKnownPersons_ = keep; }
    // Children and staff: whether a row whose names hold stray letters is stored all the same,
    // with its names as written. It is refused by default.
    void SetKeepStrayLetters(bool keep) { keepStrayLetters_ = keep; }
    // Children and staff: how a row whose head is off, with fields under it filled, is stored.
    void SetHeadOff(HeadOff way) { headOff_ = way; }
    // Whether a row with a text longer than its column holds is stored with that text cut to
    // the column. It is refused by default: a cut is never made unseen.
    void SetKeepCutTexts(bool keep) { keepCutTexts_ = keep; }
    // The captions of the heads of the register's record window that the sheet's columns fill
    // («Выпущен», «Уволен»).
    QStringList HeadCaptions() const;

  private:
    // The columns that gave a row's values, by number, in order: rows of one shape share a
    // statement. Kept in place: every cell of every row adds to it.
    struct Shape {
        std::array<char, 256> columns;
        size_t count = 0;
        void push_back(char k) { columns[count++] = k; }
        void clear() { count = 0; }
        bool empty() const { return count == 0; }
        size_t size() const { return count; }
        char operator[](size_t i) const { return columns[i]; }
        std::string_view view() const { return {columns.data(), count}; }
        Shape& operator+=(const Shape& more) {
            for (size_t i = 0; i < more.count; ++i)
                push_back(more.columns[i]);
            return *this;
        }
    };
    struct Row {
        bool accepted = true;
        QString problem;  // why the row was rejected first
        QVariantList values;
        Shape shape;
        qint64 group = 0;   // a group's age group, a child's group
        QDate historyDate;  // "Существует с", "Дата зачисления"
        struct Unique {
            size_t column;
            qsizetype at;    // its key's place in `keys`
            qsizetype size;  // and length
            size_t hash;     // of the key
            bool known;      // the key was there before this row
        };
        std::vector<Unique> uniques;  // keys to remember once accepted
        QByteArray keys;              // their keys one after another, its room kept row to row
        QByteArrayView KeyOf(const Unique& u) const { return {keys.constData() + u.at, u.size}; }
        bool person = false;        // its person judged: personName_ holds it until remembered
        bool knownPerson = false;   // refused for that alone
        bool strayLetters = false;  // likewise
        bool headOff = false;       // likewise
        bool cut = false;           // likewise
        QString cuts;               // its texts cut to their columns, each named
        QString changes;            // its names as written otherwise (ImportOutcome::changes)
        void reject(const QString& why) {
            if (accepted) problem = why;
            accepted = false;
        }
    };
    struct UniqueValues {
        bool text = true;
        bool person = false;     // a person's name, matched as she reads it
        bool groupName = false;  // a group's name, likewise
        // Match key -> the list row that holds it first (counted from 1); for a value stored
        // in the database, 0 or -(its place in `stored` + 1).
        KeyTable holders;
        std::vector<QString> stored;  // the database's texts, as written there
    };
    // The persons stored (children, staff), then the rows accepted: a stored one's holder is
    // -(its place + 1), a row's its list row.
    struct Persons {
        PersonIndex index;
        // Each stored person as the database writes him, in UTF-8 one after another: surname,
        // name and patronymic (a staff member's full name, then two empty parts); per person
        // the end of each part in `written`, and the birth date. Made into texts only for a
        // person named to her.
        std::string written;
        std::vector<std::array<qsizetype, 3>> ends;
        std::vector<QDate> born;
        // His names, made in `room`.
        std::array<QStringView, 3> Names(size_t person, QString& room) const;
    };

    // What a long cell gives its row, kept for the next rows of its column that show the same
    // cell (a merged area, a text the sheet shares): judging it again would read all its text.
    struct CellMemo {
        QString cell;  // kept, so that its text stays where it is: one place, one cell
        QString value;
        Row part;
        QByteArray key;  // its unique key, once made
        size_t hash = 0;
        bool keyMade = false;
    };

    // A row's texts, and per column the date a text shows where the sheet holds a date there
    // (nullptr: none known), valid until the next row.
    struct Cells {
        const QStringList& texts;
        const QDate* dates = nullptr;
    };
    // The runs over `count` rows, row i given by rowAt(i).
    template <typename RowAt>
    CheckOutcome check(size_t count, RowAt&& rowAt);
    template <typename RowAt>
    ImportOutcome import(size_t count, RowAt&& rowAt);
    void startRun();
    void judge(const Cells& cells, Row& row);
    // A filled cell of a column the register's table lacks (missing_, an old file): the row is
    // refused, naming the column, as its value cannot be stored.
    void rejectMissing(size_t k, const QString& value, Row& row);
    void findMissing();
    // The names of a row to be stored, written with the Russian letters she reads.
    void writeNamesAsRead(Row& row);
    // A row whose names (values of the row, nullptr for none) hold stray letters, each named.
    void judgeStrayLetters(Row& row, std::span<const QVariant* const> names);
    // A row whose head is off with fields under it filled: refused naming them, stored as the
    // sheet has it, or with them left out, as headOff_ says.
    void judgeHeads(Row& row);
    // A child released, a staff member dismissed: refused without the date of it, as the
    // record window asks for it.
    void judgeLeaving(Row& row);
    // The text a plain column stores of `value` where it differs, made in `shaped`: on one line
    // where the column holds one, and no longer than a text column holds (the cut named in the
    // row). False: the value is stored as it is.
    bool shapeText(size_t k, const QString& value, QString& shaped, Row& row) const;
    void judgeLong(size_t k, const QString& cell, Row& row);
    bool isStoragePeriod(const ImportColumn& c) const;  // a medicine's period: two fields
    bool isPlainText(size_t k) const;                   // stored as the cell has it
    QStringList fieldNames(std::string_view shape) const;
    const QVariant* valueOf(const Row& row, QStringView field) const;  // nullptr: none
    const QVariant* valueAt(const Row& row, size_t column) const;      // likewise
    size_t columnOf(QStringView field) const;  // columns_.size() where no column fills it
    void judgeReference(size_t k, const QString& value, Row& row);
    // `date`: the date the value shows, where the sheet gave it (else invalid).
    void judgePlain(size_t k, const QString& value, Row& row, const QDate& date = QDate());
    void judgeConverted(size_t k, const QString& value, Row& row, const QDate& date);  // no text
    void judgeUnique(size_t k, const QString& value, Row& row);
    void judgeUnique(size_t k, const QString& value, qsizetype at, size_t hash, Row& row);
    // A row's values of the child's columns (childColumns_), nullptr for none.
    using ChildValues = std::array<const QVariant*, 6>;
    // The person of a row read into personName_.
    void readPerson(const std::array<QStringView, 3>& names, const QDate& born);
    // The person of an accepted row, in personName_ (readPerson): asked about where he may be
    // known.
    QDate groupDay(qint32 group);
    void judgePerson(Row& row, const std::array<QStringView, 3>& names, const QDate& born);
    // The stored persons and unique values are read with room for `rows` rows more.
    void readPersons(size_t rows);
    void startPersons(size_t count);
    void addStoredPerson(dao::RowReader& stored);
    void readStored(size_t rows);
    size_t storedCount();
    QString personShown(const std::array<QStringView, 3>& names, const QDate& born) const;
    QString caption(size_t k) const;  // a column as the messages name it
    // Why a row repeats a value held by `holder` of `stored`: the database, or an earlier row.
    static QString repeats(int holder, const std::vector<QString>& stored, const QString& shown);
    int rowNumber(size_t i) const;
    static QString hiddenNote(QStringView name);
    void remember(const Row& row, int listRow);  // right after the row's judging
    void reserveUniques(size_t rows);
    const QHash<QByteArray, qint64>& names(const ImportColumn& column, const QString& keyField);
    // A unique column's values, read from the database when first asked (readUniques): every
    // unique cell of every row asks.
    UniqueValues& uniques(size_t k) {
        return k < uniques_.size() && uniques_[k] ? *uniques_[k] : readUniques(k);
    }
    UniqueValues& readUniques(size_t k);
    UniqueValues& newUniques(size_t k);
    void addStoredUnique(size_t k, UniqueValues& u, const dao::RowReader& stored, int field,
                         QByteArray& key);
    void appendUniqueKey(size_t k, const UniqueValues& u, QStringView value, QByteArray& out) const;
    void storeHistory(qint64 id, const Row& row, const QDate& today);
    dao::PreparedStatement& historyInsert(const QString& sql);  // one history table per run
    std::vector<dao::Params> childrenWithoutHistory();          // IDCH, IDG, date_arrival

    dao::Database& db_;
    RegisterCode code_;
    QString table_;
    ImportColumnSet columns_;
    std::vector<FieldInfo> types_;
    std::map<QString, QHash<QByteArray, qint64>> names_;  // by "table.name.key"
    // A reference book's names as she reads them: each with the stored names and keys that
    // read so.
    using NamesAsRead = QHash<QByteArray, std::vector<std::pair<QString, qint64>>>;
    std::map<QString, NamesAsRead> namesAsRead_;  // likewise
    const NamesAsRead& namesAsRead(const ImportColumn& column, const QString& keyField);
    // A reference column's lookup: what each distinct cell text found (nullopt: nothing).
    struct Lookup {
        QString keyField;
        bool datesGroup = false;                           // a group's "Существует с"
        bool setsGroup = false;                            // the key is the row's group
        const QHash<QByteArray, qint64>* names = nullptr;  // read on the first value
        // A group's name: one the database does not find is looked for as she reads it
        // («Ёлочкa» with a Latin «a» is «Елочка»).
        bool asRead = false;
        const NamesAsRead* namesAsRead = nullptr;  // read on the first such value
        KeyTable found;                            // its text's characters -> its place in keys
        std::vector<std::optional<qint64>> keys;
        std::vector<QString> alike;  // per place: the stored names it reads as, where several
    };
    std::vector<Lookup> lookups_;                         // per column
    std::vector<CellMemo> memos_;                         // per column
    std::vector<std::unique_ptr<UniqueValues>> uniques_;  // per column, read when first asked
    std::unique_ptr<Persons> persons_;  // read on the first row that asks, once a run
    PersonName personName_;             // the person of the row judged, made in place
    mutable PersonName uniqueName_;     // a staff member's full name as a unique key
    std::vector<int> agreeing_;         // the holders that agree with the row judged
    // Per column: its place among a child's surname, name, patronymic, birth date, «Выпущен»
    // and «Дата выпуска» (ChildValues), -1 for any other.
    std::vector<int> childPart_;
    // A child's «Дата зачисления», which dates his first history row, and «Пол»; none for other
    // registers.
    size_t arrivalColumn_ = SIZE_MAX;
    size_t sexColumn_ = SIZE_MAX;
    std::vector<int> rowNumbers_;
    bool keepKnownPersons_ = false;
    bool keepStrayLetters_ = false;
    HeadOff headOff_ = HeadOff::Refused;
    bool keepCutTexts_ = false;
    // A child's «Выпущен» and «Дата выпуска», a staff member's «Уволен» and «Дата увольнения»;
    // none for other registers.
    size_t leftColumn_ = SIZE_MAX;
    size_t leftDateColumn_ = SIZE_MAX;
    // The heads of the record window whose column the import fills, each with the columns of the
    // fields it empties when off (as the record window's save does), and whether a head ticked
    // (a child released, a staff member dismissed) or not empties them.
    struct Head {
        size_t column;
        std::vector<size_t> fields;
        quint64 mask;  // the fields' columns, a bit each
        bool emptiesWhenOn, emptiesWhenOff;
    };
    std::vector<Head> heads_;
    // Per column: whether it holds a person's name (a child's surname, name and patronymic, a
    // staff member's full name); whether the register's table lacks what it writes, read once a
    // run.
    std::vector<char> nameColumn_;
    std::vector<char> missing_;
    // Whether the run stores its rows (the import): the check keeps only the values it reads
    // again (readAgain_), the rest cost it a copy each and are never looked at.
    bool storing_ = false;
    std::vector<char> readAgain_;  // per column
    // Per column: whether the check reads its cells. An optional text that the check neither
    // keeps nor compares changes nothing in its judging: its cells are not made.
    std::vector<char> checked_;
    // Per column, what the runs need of its cells: a date column that is no reference and no
    // unique value reads a date cell's date alone.
    std::vector<ImportRows::Reader::Need> needs(bool storing) const;
    // History rows already there: children by child and date, groups dated today by group.
    struct PairHash {
        size_t operator()(const std::pair<qint64, qint64>& p) const noexcept {
            return qHashMulti(0, p.first, p.second);
        }
    };
    std::unordered_map<std::pair<qint64, qint64>, qint64, PairHash> childHistory_;
    qint64 lastHistoryChild_ = 0;                    // the highest child key among them
    QHash<qint32, core::GroupStart> groupStarts_;    // with their names, for a refusal
    std::optional<QHash<qint32, QDate>> groupDays_;  // the groups' first days, read once a run
    QHash<qint64, qint64> groupHistoryToday_;
    std::unique_ptr<dao::PreparedStatement> historyInsert_;
    std::unique_ptr<core::FirstRowWriter> firstRows_;
    QSet<qint32> marksToStep_;  // children whose history the run began: their marks follow it
};

}  // namespace kv::import
