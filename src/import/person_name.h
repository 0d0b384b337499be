#pragma once

// A person's name as she reads it, for children and staff alike. Two names are the same when
// she would read them as the same: the text in its compatibility form (NFKC), invisible
// characters left out (a soft hyphen, zero-width spaces and joiners, a byte order mark, …),
// a Latin letter that looks like a Russian one read as that letter («H» as «Н», «o» as «о»),
// «ё» as «е», letter case aside, blanks around left out and a run of them inside taken as one,
// and a trailing dot dropped («Лев.» is «Лев»).
//
// The Latin letters are read by a table of the pairs that ICU's confusables data gives for the
// letters of the same case (a test holds the table to that data): the spoof checker's skeleton
// costs some microseconds a name, and the import reads every name of a list and of the
// database on each run.

#include <QByteArrayView>
#include <QDate>
#include <QStringView>
#include <limits>
#include <string_view>
#include <vector>

#include "import/key_table.h"

namespace kv::import {

// The text as she reads it, appended to `out`: what two names read alike give alike.
void AppendNameAsRead(QStringView text, std::vector<char16_t>& out);

// The letter a Latin letter (or any character below 128) is read as, in lower case: «а» for
// "A" and "a", «н» for "H", "h" for "h".
char16_t LatinAsRead(char16_t letter);
// Whether the character is one she never sees (Unicode's default ignorable code points).
bool IsInvisible(char32_t c);

// What in the text she cannot see, so that a name shown beside one stored reads the same: the
// Latin letters read as Russian ones («латинские буквы «o», «C»») and the invisible characters
// («невидимые знаки»); "" for a text without them.
QString HiddenInName(QStringView text);

// Whether two parts of names, as read, may be the same: equal, either unknown (empty), or an
// initial and a name it begins («л» and «лев»).
bool PartsAgree(std::u16string_view a, std::u16string_view b);

// A person's name in parts as read (a child's surname, name and patronymic; the words of a
// staff member's full name) and the birth date. A key is made in place, its room kept from
// person to person: every row of a list makes one.
class PersonName {
  public:
    void Clear();
    // One part: a whole cell («Римская Корсакова» is one surname).
    void AddPart(QStringView text);
    // Each word of the text a part: words end at blanks and dots («Козлов А.Б.» has three).
    void AddWords(QStringView text);
    void SetBorn(const QDate& date) { born_ = date.isValid() ? date.toJulianDay() : kUnknown; }

    size_t Parts() const { return ends_.size(); }
    std::u16string_view Part(size_t i) const;
    // The surname, as bytes for a key table.
    QByteArrayView SurnameKey() const;
    // The parts one after another, each ended by a blank: what the same name written otherwise
    // gives alike.
    void AppendKey(QByteArray& out) const;
    qint64 Born() const { return born_; }

    static constexpr qint64 kUnknown = std::numeric_limits<qint64>::min();

  private:
    friend class PersonIndex;
    std::vector<char16_t> units_;
    std::vector<size_t> ends_;  // per part: its end in units_
    qint64 born_ = kUnknown;
};

// Persons by surname, for the import's questions about people it knows: every stored person,
// then every row accepted. Each has a number given when added (the import's holder: a list
// row, or a stored person's place).
//
// A person agrees with another on everything both of them hold: the surnames the same, each
// further part agreeing where both have it (PartsAgree), the birth dates the same where both
// have one. A part or a date one of them lacks is unknown: a row that holds less, or more,
// than the stored person agrees with him.
class PersonIndex {
  public:
    void Reserve(size_t persons, size_t units);
    void Add(const PersonName& name, int holder);
    // The holders of every person that agrees with `name`, last added first.
    template <typename Visit>
    void ForEachAgreeing(const PersonName& name, Visit&& visit) const;
    size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        size_t at;     // its first unit in units_
        size_t parts;  // its parts in ends_ from partsAt
        size_t partsAt;
        qint64 born;
        int holder;
        int next;  // the one added before it of the same surname, -1
    };
    bool agrees(const Entry& e, const PersonName& name) const;
    int find(const PersonName& name) const;
    std::vector<Entry> entries_;
    std::vector<char16_t> units_;  // every part of every person, one after another
    std::vector<size_t> ends_;     // per part: its end in units_
    KeyTable surnames_;            // surname -> the last entry of it
};

template <typename Visit>
void PersonIndex::ForEachAgreeing(const PersonName& name, Visit&& visit) const {
    if (name.Parts() == 0 || name.Part(0).empty()) return;
    for (int e = find(name); e >= 0; e = entries_[size_t(e)].next)
        if (agrees(entries_[size_t(e)], name)) visit(entries_[size_t(e)].holder);
}

}  // namespace kv::import
