#include "import/person_name.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>

namespace kv::import {

namespace {

// The characters below 128 as read: a Latin letter that looks like a Russian one of its case
// is that letter, any other capital its small letter.
constexpr std::array<char16_t, 128> kAsRead = [] {
    std::array<char16_t, 128> table{};
    for (char16_t c = 0; c < 128; ++c)
        table[c] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    constexpr std::u16string_view latin = u"ABCEHKMOPTXYabceoprxy";
    constexpr std::u16string_view russian = u"авсенкмортхуаьсеоргху";
    for (size_t i = 0; i < latin.size(); ++i)
        table[latin[i]] = russian[i];
    return table;
}();

// The characters up to «ё» as a name is read in one pass: kBlank for a blank (any character up
// to the space), kOther for a character only the reading as any text knows. No character is
// read as either.
constexpr char16_t kBlank = 0, kOther = 0xFFFF;
constexpr std::array<char16_t, 0x452> kNameAsRead = [] {
    std::array<char16_t, 0x452> table{};
    for (char16_t c = 0; c < table.size(); ++c) {
        if (c <= u' ')
            table[c] = kBlank;
        else if (c < 128)
            table[c] = kAsRead[c];
        else if (c >= u'а' && c <= u'я')
            table[c] = c;
        else if (c >= u'А' && c <= u'Я')
            table[c] = char16_t(c + 32);
        else if (c == u'ё' || c == u'Ё')
            table[c] = u'е';
        else
            table[c] = kOther;
    }
    return table;
}();

// As in HasBlankEnds: no blank lies between "!" and U+1680 but U+0085 and U+00A0.
inline bool isBlank(char32_t u) {
    return (u <= u' ' || u >= 0x1680 || u == 0x85 || u == 0xA0) && QChar::isSpace(u);
}

// A Russian letter as read, or 0 for any other character.
inline char16_t russianAsRead(char32_t u) {
    if (u >= u'а' && u <= u'я') return char16_t(u);
    if (u >= u'А' && u <= u'Я') return char16_t(u + 32);
    if (u == u'ё' || u == u'Ё') return u'е';
    return 0;
}

// Blanks and dots at the end go: «Лев.» and «Лев .» are «лев».
void dropTrailingDots(std::vector<char16_t>& out, size_t start) {
    while (out.size() > start && (out.back() == u'.' || out.back() == u' '))
        out.pop_back();
}

// Any text: invisible characters out, the compatibility form, then each character as read.
void appendAnyText(QStringView text, std::vector<char16_t>& out) {
    const size_t start = out.size();
    QString visible;
    visible.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        if (!IsInvisible(c)) visible.append(QChar::fromUcs4(c));
    bool blank = false;
    for (const char32_t c : visible.normalized(QString::NormalizationForm_KC).toUcs4()) {
        // A control code is a blank, as in the reading in one pass.
        if (c <= u' ' || isBlank(c)) {
            blank = true;
            continue;
        }
        if (IsInvisible(c)) continue;
        if (blank && out.size() > start) out.push_back(u' ');
        blank = false;
        if (c < 128) {
            out.push_back(kAsRead[c]);
        } else if (const char16_t r = russianAsRead(c)) {
            out.push_back(r);
        } else if (c == 0xCB || c == 0xEB) {  // Latin «Ë», «ë», which look like «Ё», «ё»
            out.push_back(u'е');
        } else {
            const auto folded = QChar::fromUcs4(QChar::toCaseFolded(c));
            const QStringView units = folded;
            out.insert(out.end(), units.utf16(), units.utf16() + units.size());
        }
    }
    dropTrailingDots(out, start);
}

}  // namespace

char16_t LatinAsRead(char16_t letter) {
    return letter < 128 ? kAsRead[letter] : letter;
}

bool IsInvisible(char32_t c) {
    // Unicode's Default_Ignorable_Code_Point.
    if (c < 0x61C) return c == 0xAD || c == 0x34F;  // Russian letters among them
    return c == 0x61C || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 ||
           (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 ||
           (c >= 0xFFF0 && c <= 0xFFF8) || (c >= 0x1BCA0 && c <= 0x1BCA3) ||
           (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

void AppendNameAsRead(QStringView text, std::vector<char16_t>& out) {
    // Russian and Latin letters, most names, are read in one pass, a character at a time by
    // kNameAsRead, into room on the stack; a name with any other character is read again as
    // any text. As read, a name is never longer than written.
    constexpr qsizetype kRoom = 64;
    char16_t room[kRoom];
    const size_t start = out.size();
    if (text.size() > kRoom) out.resize(start + size_t(text.size()));
    char16_t* const begin = text.size() > kRoom ? out.data() + start : room;
    char16_t* o = begin;
    for (const QChar q : text) {
        const char16_t u = q.unicode();
        const char16_t c = u < kNameAsRead.size() ? kNameAsRead[u] : kOther;
        if (char16_t(c + 1) <= 1) {  // kOther or kBlank
            if (c == kOther) {
                out.resize(start);
                appendAnyText(text, out);
                return;
            }
            // Blanks before the first letter go, a run of them inside is one.
            if (o != begin && o[-1] != u' ') *o++ = u' ';
            continue;
        }
        *o++ = c;
    }
    // Blanks and dots at the end go: «Лев.» and «Лев .» are «лев».
    while (o != begin && (o[-1] == u'.' || o[-1] == u' '))
        --o;
    if (begin == room)
        out.insert(out.end(), room, o);
    else
        out.resize(size_t(o - out.data()));
}

QString HiddenInName(QStringView text) {
    // Most names hold neither: they are told in one look at each character.
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 128 ? LatinAsRead(u) >= 0x400 : c.isSurrogate() || IsInvisible(u);
    });
    if (plain) return {};
    QStringList latin;
    bool invisible = false, russian = false;
    for (const char32_t c : text.toUcs4()) {
        if (IsInvisible(c)) {
            invisible = true;
        } else if (c < 128 && LatinAsRead(char16_t(c)) >= 0x400) {
            const QString letter = QStringLiteral("«") + QChar(char16_t(c)) + QStringLiteral("»");
            if (!latin.contains(letter)) latin << letter;
        } else {
            russian = russian || russianAsRead(c) != 0;
        }
    }
    QStringList hidden;
    // Latin letters among Russian ones: a name written all in Latin letters shows as it is.
    if (!latin.isEmpty() && russian)
        hidden << (latin.size() == 1 ? QStringLiteral("латинская буква ")
                                     : QStringLiteral("латинские буквы ")) +
                      latin.join(QStringLiteral(", "));
    if (invisible) hidden << QStringLiteral("невидимые знаки");
    return hidden.join(QStringLiteral(", "));
}

bool PartsAgree(std::u16string_view a, std::u16string_view b) {
    if (a.empty() || b.empty() || a == b) return true;
    // An initial begins the name.
    return (a.size() == 1 && b.front() == a.front()) || (b.size() == 1 && a.front() == b.front());
}

void PersonName::Clear() {
    units_.clear();
    ends_.clear();
    born_ = kUnknown;
}

void PersonName::AddPart(QStringView text) {
    AppendNameAsRead(text, units_);
    ends_.push_back(units_.size());
}

void PersonName::AddWords(QStringView text) {
    const size_t from = units_.size();
    AppendNameAsRead(text, units_);
    // The words closed up in place, each a part.
    size_t kept = from, wordStart = from;
    for (size_t i = from; i < units_.size(); ++i) {
        const char16_t c = units_[i];
        if (c != u' ' && c != u'.') {
            units_[kept++] = c;
        } else if (kept > wordStart) {
            ends_.push_back(kept);
            wordStart = kept;
        }
    }
    if (kept > wordStart) ends_.push_back(kept);
    units_.resize(kept);
}

std::u16string_view PersonName::Part(size_t i) const {
    const size_t start = i == 0 ? 0 : ends_[i - 1];
    return {units_.data() + start, ends_[i] - start};
}

QByteArrayView PersonName::SurnameKey() const {
    if (ends_.empty()) return {};
    return {reinterpret_cast<const char*>(units_.data()), qsizetype(ends_[0] * sizeof(char16_t))};
}

void PersonName::AppendKey(QByteArray& out) const {
    for (size_t i = 0; i < ends_.size(); ++i) {
        const std::u16string_view part = Part(i);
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
}

void PersonIndex::Add(const PersonName& name, int holder) {
    const QByteArrayView surname = name.SurnameKey();
    if (surname.isEmpty()) return;  // found by no row: every row has a surname
    const int entry = int(entries_.size());
    const size_t at = units_.size();
    entries_.push_back(Entry{at, name.Parts(), ends_.size(), name.Born(), holder, -1});
    units_.insert(units_.end(), name.units_.begin(), name.units_.end());
    for (const size_t end : name.ends_)
        ends_.push_back(at + end);
    const size_t hash = KeyTable::HashOf(surname);
    if (int* last = surnames_.Find(surname, hash)) {
        entries_.back().next = *last;
        *last = entry;
    } else {
        surnames_.Add(surname, hash, entry);
    }
}

int PersonIndex::find(const PersonName& name) const {
    const QByteArrayView surname = name.SurnameKey();
    const int* last = surnames_.Find(surname, KeyTable::HashOf(surname));
    return last ? *last : -1;
}

bool PersonIndex::agrees(const Entry& e, const PersonName& name) const {
    // The surname is the same: the entry was found by it.
    const size_t parts = std::min(e.parts, name.Parts());
    for (size_t i = 1; i < parts; ++i) {
        const size_t start = ends_[e.partsAt + i - 1];
        const std::u16string_view part(units_.data() + start, ends_[e.partsAt + i] - start);
        if (!PartsAgree(part, name.Part(i))) return false;
    }
    return e.born == PersonName::kUnknown || name.Born() == PersonName::kUnknown ||
           e.born == name.Born();
}

}  // namespace kv::import
