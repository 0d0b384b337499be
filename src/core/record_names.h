#pragma once

// What names a record to her before it is deleted: the person, the record's date and what tells
// it apart from the person's other rows (the illness and its days, the vaccination and its kind,
// a batch's series), read from the record itself; and the one question every delete asks.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <utility>
#include <vector>

#include "core/registers.h"

namespace kv::dao {
class Database;
}

namespace kv::core {

// A staff member as every window names her where a namesake could be taken for her: her name,
// then in parentheses her birth date, or without one her position and the day she was hired:
// "Иванова Анна (12.03.1985)", "Иванова Анна (воспитатель, с 01.09.2020)". Her name alone when
// the file holds none of these.
QString StaffMemberApart(kv::dao::Database& db, qint32 key, const QString& name);

// The staff members of a list, (key, name) each: those whose name another of the list shares
// (letter case and outer blanks aside) are named as StaffMemberApart names them. Throws
// kv::Error when the file cannot be read.
void TellStaffApart(kv::dao::Database& db, std::vector<std::pair<qint32, QString>>& rows);

// Every staff member of the file whose name another member shares, by key, named as
// StaffMemberApart names her: for lists whose rows name a member by her name alone. Throws
// kv::Error when the file cannot be read.
QHash<qint32, QString> StaffNamesApart(kv::dao::Database& db);

// What the illness grid shows on the days of an illness whose disease has no short name: none
// in the book of diseases, or an empty one. Its days are seen, counted and opened as any
// other illness's.
inline constexpr char16_t kUnknownDiseaseMark[] = u"?";
// The text of a staff hygiene mark, its value's short text (SOKR_ZNACH.shname); the same mark
// for a value the book lacks or one without a short text.
QString HygieneMarkText(const QVariant& shortText);

// Whether records of `code` are named from the record (registers of people and dated rows);
// reference books are named by their own name, which the list shows.
bool NamesRecords(RegisterCode code);

// The record `key` of register `code` as the question names it, for example «Соколов Артём
// (07.05.2023): прививка «Корь», вакцинация, план 13.08.2026». Empty when the register does not
// name its records or the record is gone. Throws kv::Error when the file cannot be read.
QString RecordName(kv::dao::Database& db, RegisterCode code, qint32 key);

// The question before a delete: `head` («Удалить выделенную строку?» by default, «Удалить
// выделенные строки (N)?» for several names) with each name in quotes on a line of its own (the
// first 15, then how many more), and `along` (what goes with them) after a blank line. Without
// names the head alone; without names and head (nothing selected) no question: empty.
QString DeleteQuestion(const QStringList& names, const QString& along = {},
                       const QString& head = {});

// Asks `question` with Yes and No, No the default: true on Yes. An empty question (nothing
// selected) is not asked: false.
bool AskDelete(const QString& question);

}  // namespace kv::core
