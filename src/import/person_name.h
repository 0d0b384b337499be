#pragma once

// A person's name as she reads it (core/name_reading), for children and staff alike, word by
// word whatever cells it was written in: «Ларина | Ирина Петровна» is «Ларина Ирина Петровна»,
// «Анна Мария» is «Анна-Мария», «Орлова, Ирина» is «Орлова Ирина».

#include <QByteArrayView>
#include <QDate>
#include <QStringView>
#include <QUtf8StringView>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/key_table.h"

namespace kv::import {

// Whether two words of names, as read, may be the same: equal, either unknown (empty), or an
// initial and a name it begins («л» and «лев»).
bool PartsAgree(std::u16string_view a, std::u16string_view b);

// Whether a name, trimmed, holds a blank other than one plain space between two words: a run of
// blanks, a no-break space. Every name of a list is asked: told in one look.
bool HasBlankRuns(QStringView name);
// The name with every run of blanks inside it one plain space, as a name is stored: a name box
// finds «Петрова Анна» by «Петрова А», never «Петрова  Анна».
QString WordsOneBlankApart(QStringView name);

// A person's name in words as read (a child's surname, name and patronymic one after another;
// a staff member's full name) and the birth date. A key is made in place, its room kept from
// person to person: every row of a list makes one.
class PersonName {
  public:
    void Clear();
    // Each word of the text a part: words end at blanks, dashes, dots, commas and any other
    // character that is no letter, digit or apostrophe («Козлов А.Б.» has three).
    void AddWords(QStringView text);
    // The words of each text in turn; of texts as the database holds them. Of texts as a sheet
    // gives them, whether one may hold letters of another alphabet than its word's, or a
    // look-alike (core::AppendNameWords): most names hold none.
    void AddWords(std::span<const QStringView> texts);
    bool MayHoldOtherLetters() const { return otherLetters_; }
    void AddWords(std::span<const QUtf8StringView> texts);
    void SetBorn(const QDate& date) { born_ = date.isValid() ? date.toJulianDay() : kUnknown; }

    size_t Parts() const { return ends_.size(); }
    std::u16string_view Part(size_t i) const {
        const size_t start = i == 0 ? 0 : ends_[i - 1];
        return {units_.data() + start, ends_[i] - start};
    }
    // The first word, as bytes for a key table.
    QByteArrayView SurnameKey() const;
    // Its hash (KeyTable::HashOf), made once a name: a row's name is looked up, then added.
    size_t SurnameHash() const;
    // The words one after another, each ended by a blank: what the same name written otherwise
    // gives alike.
    void AppendKey(QByteArray& out) const;
    qint64 Born() const { return born_; }
    // A bit per word among 64, from the word: two names share a word only where they share its
    // bit. Made once a name.
    quint64 WordBits() const;

    static constexpr qint64 kUnknown = std::numeric_limits<qint64>::min();

  private:
    friend class PersonIndex;
    std::u16string units_;
    std::vector<size_t> ends_;  // per word: its end in units_
    qint64 born_ = kUnknown;
    bool otherLetters_ = true;
    mutable quint64 wordBits_ = 0;
    mutable bool wordBitsMade_ = false;
    mutable size_t surnameHash_ = 0;
    mutable bool surnameHashMade_ = false;
};

// Persons by surname and by birth date, for the import's questions about people it knows:
// every stored person, then every row accepted. Each has a number given when added (the
// import's holder: a list row, or a stored person's place).
//
// A person agrees with another on everything both of them hold: the first words the same, each
// further word agreeing where both have it (PartsAgree), the birth dates the same where both
// have one. A word or a date one of them lacks is unknown: a row that holds less, or more,
// than the stored person agrees with him. So does a person of the same birth date whose words
// are the other's in another order («Алла Гришина» and «Гришина Алла»), the one's words all
// among the other's, two of them at least.
class PersonIndex {
  public:
    void Reserve(size_t persons, size_t units);
    void Add(const PersonName& name, int holder);
    // The holders of every person that agrees with `name`: those of its first word, last added
    // first, then those of its birth date in another order.
    template <typename Visit>
    void ForEachAgreeing(const PersonName& name, Visit&& visit) const;
    size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        size_t at;     // its first unit in units_
        size_t parts;  // its words in ends_ from partsAt
        size_t partsAt;
        qint64 born;
        quint64 words;  // PersonName::WordBits
        int holder;
        int next;      // the one added before it of the same first word, -1
        int nextBorn;  // the one added before it of the same birth date, -1
    };
    std::u16string_view part(const Entry& e, size_t i) const;
    bool agrees(const Entry& e, const PersonName& name) const;
    bool sameWordsAnyOrder(const Entry& e, const PersonName& name) const;
    bool sameFirstWord(const Entry& e, const PersonName& name) const;
    int find(const PersonName& name) const;
    int findBorn(qint64 born) const;
    // Birth dates (day numbers) -> the last entry of each: open addressing, a date's place
    // found by a multiplication.
    struct Borns {
        std::vector<qint64> days;
        std::vector<int> last;  // -1: a free place
        size_t count = 0;
        int* find(qint64 day, bool add);
        void grow(size_t places);
    };
    std::vector<Entry> entries_;
    std::u16string units_;      // every word of every person, one after another
    std::vector<size_t> ends_;  // per word: its end in units_
    KeyTable surnames_;         // first word -> the last entry of it
    mutable Borns borns_;
};

template <typename Visit>
void PersonIndex::ForEachAgreeing(const PersonName& name, Visit&& visit) const {
    if (name.Parts() == 0 || name.Part(0).empty()) return;
    for (int e = find(name); e >= 0; e = entries_[size_t(e)].next)
        if (agrees(entries_[size_t(e)], name)) visit(entries_[size_t(e)].holder);
    if (name.Born() == PersonName::kUnknown || name.Parts() < 2) return;
    const quint64 words = name.WordBits();
    for (int e = findBorn(name.Born()); e >= 0; e = entries_[size_t(e)].nextBorn) {
        const Entry& entry = entries_[size_t(e)];
        // A word of the one with fewer that the other surely lacks: none of his.
        if ((entry.parts <= name.Parts() ? entry.words & ~words : words & ~entry.words) != 0)
            continue;
        // Those of the same first word that agree were visited by it.
        if (sameWordsAnyOrder(entry, name) && !(sameFirstWord(entry, name) && agrees(entry, name)))
            visit(entry.holder);
    }
}

}  // namespace kv::import
