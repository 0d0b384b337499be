/*
 * Holds a person's name as UTF-16 words with part ends and a birth day, and indexes many such
 * names so that a row's person can be matched against stored ones. PersonName builds its words
 * through core::AppendNameWords and caches its surname hash and word bits until the next Clear or
 * AddWords. PersonIndex copies each added name's units into one buffer and chains its entries two
 * ways: by surname through a KeyTable that holds the newest entry per surname, and by birth day
 * through its own open-addressed table. A search takes a chain's head (find, findBorn) and follows
 * the links, testing each entry with agrees, sameFirstWord or sameWordsAnyOrder.
 */
#include "import/person_name.h"

#include <algorithm>

#include "core/name_reading.h"
#include "import/sheet_reading.h"

namespace kv::import {

namespace {

// A word's bit among 64, from its length and three of its letters (the last ones tell most
// names apart): two persons share a word only where they share its bit.
inline quint64 wordBit(std::u16string_view word) {
    // Reads word[0] and word[n - 1], so the word must not be empty. The top six bits of the
    // multiplied mix pick the bit, 0 to 63.
    const size_t n = word.size();
    const quint64 h = n * 0x10001u ^ word[0] ^ (quint64(word[n - 1]) << 16) ^
                      (quint64(word[n > 1 ? n - 2 : 0]) << 32);
    return quint64(1) << ((h * 0x9E3779B97F4A7C15u) >> 58);
}

}  // namespace

bool PartsAgree(std::u16string_view a, std::u16string_view b) {
    // An empty part is unknown and agrees with anything. Otherwise a one-letter part agrees with a
    // word it begins: «А» and «Анна» agree, «Анна» and «Анастасия» do not.
    if (a.empty() || b.empty() || a == b) return true;
    // An initial begins the name.
    return (a.size() == 1 && b.front() == a.front()) || (b.size() == 1 && a.front() == b.front());
}

bool HasBlankRuns(QStringView name) {
    bool blankBefore = false;
    for (const QChar c : name) {
        const bool blank = IsBlank(c);
        // A tab, or a second blank after another, counts as a run. A single plain space at either
        // end does not: «Иван  Петров» is true at its second space.
        if (blank && (blankBefore || c != u' ')) return true;
        blankBefore = blank;
    }
    return false;
}

QString WordsOneBlankApart(QStringView name) {
    // Trims both ends and turns each run of whitespace into one plain space.
    return name.toString().simplified();
}

void PersonName::Clear() {
    units_.clear();
    ends_.clear();
    born_ = kUnknown;
    // Both caches are marked stale, so the next WordBits or SurnameHash makes them again from the
    // new words.
    wordBitsMade_ = false;
    surnameHashMade_ = false;
}

void PersonName::AddWords(QStringView text) {
    core::AppendNameWords(text, units_, ends_);
    wordBitsMade_ = false;
    surnameHashMade_ = false;
}

void PersonName::AddWords(std::span<const QStringView> texts) {
    // Only this overload also records otherLetters_, the letters of another alphabet found in the
    // words.
    core::AppendNameWords(texts, units_, ends_, &otherLetters_);
    wordBitsMade_ = false;
    surnameHashMade_ = false;
}

void PersonName::AddWords(std::span<const QUtf8StringView> texts) {
    core::AppendNameWords(texts, units_, ends_);
    wordBitsMade_ = false;
    surnameHashMade_ = false;
}

QByteArrayView PersonName::SurnameKey() const {
    if (ends_.empty()) return {};
    // The raw UTF-16 bytes of the first part only, up to ends_[0]; empty when there are no parts.
    return {reinterpret_cast<const char*>(units_.data()), qsizetype(ends_[0] * sizeof(char16_t))};
}

size_t PersonName::SurnameHash() const {
    if (!surnameHashMade_) {
        surnameHash_ = KeyTable::HashOf(SurnameKey());
        surnameHashMade_ = true;
    }
    return surnameHash_;
}

void PersonName::AppendKey(QByteArray& out) const {
    for (size_t i = 0; i < ends_.size(); ++i) {
        const std::u16string_view part = Part(i);
        // Each part is followed by a UTF-16 space, so «Ан на» and «Анна» give different keys.
        out.append(reinterpret_cast<const char*>(part.data()),
                   qsizetype(part.size() * sizeof(char16_t)));
        const char16_t blank = u' ';
        out.append(reinterpret_cast<const char*>(&blank), sizeof blank);
    }
}

void PersonIndex::Reserve(size_t persons, size_t units) {
    entries_.reserve(persons);
    units_.reserve(units);
    ends_.reserve(3 * persons);
    surnames_.Reserve(persons);
    // Keeps the day table at most half full for the persons expected; it never shrinks.
    if (borns_.days.size() < 2 * persons) borns_.grow(2 * persons);
}

void PersonIndex::Borns::grow(size_t places) {
    size_t size = 16;
    while (size < places)
        size *= 2;
    std::vector<qint64> oldDays = std::move(days);
    std::vector<int> oldLast = std::move(last);
    days.assign(size, 0);
    last.assign(size, -1);
    // Entries are put back through find, which counts them again from zero. Free places are the
    // ones whose last is -1.
    count = 0;
    for (size_t i = 0; i < oldLast.size(); ++i)
        if (oldLast[i] >= 0) *find(oldDays[i], true) = oldLast[i];
}

int* PersonIndex::Borns::find(qint64 day, bool add) {
    if (add && 2 * (count + 1) > days.size()) grow(2 * (count + 1));
    if (days.empty()) return nullptr;
    const size_t mask = days.size() - 1;
    for (size_t at = size_t((quint64(day) * 0x9E3779B97F4A7C15u) >> 32) & mask;;
         at = (at + 1) & mask) {
        // A free place ends the probe. When adding, it takes the day and returns its slot for the
        // caller to fill.
        if (last[at] < 0) {
            if (!add) return nullptr;
            days[at] = day;
            ++count;
            return &last[at];
        }
        if (days[at] == day) return &last[at];
    }
}

quint64 PersonName::WordBits() const {
    if (!wordBitsMade_) {
        wordBits_ = 0;
        for (size_t i = 0; i < Parts(); ++i)
            wordBits_ |= wordBit(Part(i));
        wordBitsMade_ = true;
    }
    return wordBits_;
}

void PersonIndex::Add(const PersonName& name, int holder) {
    const QByteArrayView surname = name.SurnameKey();
    // A name with no surname is not indexed, since lookups go by surname.
    if (surname.isEmpty()) return;  // found by no row: every row has a surname
    const int entry = int(entries_.size());
    const size_t at = units_.size();
    entries_.push_back(
        Entry{at, name.Parts(), ends_.size(), name.Born(), name.WordBits(), holder, -1, -1});
    units_.append(name.units_);
    // The ends are stored as places in the shared units_, not relative to the name.
    for (const size_t end : name.ends_)
        ends_.push_back(at + end);
    const size_t hash = name.SurnameHash();
    if (int* last = surnames_.Find(surname, hash)) {
        // surnames_ holds the newest entry of each surname, and next links back to the one before,
        // so a chain runs newest first.
        entries_.back().next = *last;
        *last = entry;
    } else {
        surnames_.Add(surname, hash, entry);
    }
    // Only names with a known day and at least two parts join the day chains.
    if (name.Born() == PersonName::kUnknown || name.Parts() < 2) return;
    int* last = borns_.find(name.Born(), true);
    entries_.back().nextBorn = *last;  // -1 for the first of its day
    *last = entry;
}

int PersonIndex::find(const PersonName& name) const {
    const QByteArrayView surname = name.SurnameKey();
    const int* last = surnames_.Find(surname, name.SurnameHash());
    return last ? *last : -1;
}

int PersonIndex::findBorn(qint64 born) const {
    const int* last = borns_.find(born, false);
    return last ? *last : -1;
}

std::u16string_view PersonIndex::part(const Entry& e, size_t i) const {
    // Part 0 starts at e.at; every later part starts at the end of the one before.
    const size_t start = i == 0 ? e.at : ends_[e.partsAt + i - 1];
    return {units_.data() + start, ends_[e.partsAt + i] - start};
}

bool PersonIndex::agrees(const Entry& e, const PersonName& name) const {
    // The first word is the same: the entry was found by it.
    const size_t parts = std::min(e.parts, name.Parts());
    // Part 0 is not compared, and parts beyond the shorter name are not compared either: «Иванов
    // Иван» agrees with «Иванов Иван Петрович».
    for (size_t i = 1; i < parts; ++i)
        if (!PartsAgree(part(e, i), name.Part(i))) return false;
    return e.born == PersonName::kUnknown || name.Born() == PersonName::kUnknown ||
           e.born == name.Born();
}

bool PersonIndex::sameFirstWord(const Entry& e, const PersonName& name) const {
    return part(e, 0) == name.Part(0);
}

bool PersonIndex::sameWordsAnyOrder(const Entry& e, const PersonName& name) const {
    // The words of the one with fewer, each found once among the other's.
    const bool entryFewer = e.parts <= name.Parts();
    const size_t fewer = entryFewer ? e.parts : name.Parts();
    const size_t more = entryFewer ? name.Parts() : e.parts;
    // The taken mask has 64 bits, so a name of more than 64 words never matches this way.
    if (fewer < 2 || more > 64) return false;
    const auto wordOf = [&](bool ofEntry, size_t i) { return ofEntry ? part(e, i) : name.Part(i); };
    quint64 taken = 0;
    for (size_t i = 0; i < fewer; ++i) {
        const std::u16string_view word = wordOf(entryFewer, i);
        size_t j = 0;
        // Each word of the shorter name must take a distinct unused word of the longer one.
        // «Иванов Иван» matches «Иван Иванов Петрович».
        while (j < more && (((taken >> j) & 1) != 0 || wordOf(!entryFewer, j) != word))
            ++j;
        if (j == more) return false;
        taken |= quint64(1) << j;
    }
    return true;
}

}  // namespace kv::import
