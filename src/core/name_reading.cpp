#include "core/name_reading.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <type_traits>
#include <utility>

namespace kv::core {

namespace {

// A character and the Russian letter it reads as.
struct LookAlikeRow {
    char32_t c;
    char16_t russian;
};
// A character and its reading: `size` units of kReadingUnits from `at` on.
struct ReadingRow {
    char32_t c;
    uint32_t at;
    uint32_t size;
};
// Two units read as one Russian letter.
struct PairRow {
    char16_t first, second, letter;
};

// kRussianLookAlikes, kDashes, kApostrophes and kReadings, each in code point order;
// kRussianReadings; kPairs.
#include "name_lookalikes.inc"

constexpr bool isRussianLetter(char32_t c) {
    return (c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451;
}

// A Russian letter in small letters, «ё» as «е», as its class of look-alikes reads it («ь» as
// «в», since the Latin «b» looks like «Ь» and «B» like «В»).
constexpr char16_t russianAsRead(char32_t c) {
    if (c >= 0x410 && c <= 0x42F) c += 32;
    if (c == 0x401 || c == 0x451) c = u'е';
    return kRussianReadings[c - 0x430];
}

template <typename Row, size_t N, typename Key>
constexpr const Row* findRow(const Row (&rows)[N], char32_t c, Key key) {
    const Row* found = std::lower_bound(std::begin(rows), std::end(rows), c,
                                        [&](const Row& r, char32_t v) { return key(r) < v; });
    return found != std::end(rows) && key(*found) == c ? found : nullptr;
}

constexpr char16_t searchLookAlike(char32_t c) {
    const LookAlikeRow* row =
        findRow(kRussianLookAlikes, c, [](const LookAlikeRow& r) { return r.c; });
    return row ? row->russian : 0;
}

// The characters up to «ё», most of those in names, told by a table.
constexpr std::array<char16_t, 0x452> kLookAlikes = [] {
    std::array<char16_t, 0x452> table{};
    for (char16_t c = 0; c < table.size(); ++c)
        table[c] = searchLookAlike(c);
    return table;
}();

constexpr char16_t lookAlikeOf(char32_t c) {
    return c < kLookAlikes.size() ? kLookAlikes[c] : searchLookAlike(c);
}

constexpr auto codePointOf = [](char32_t r) { return r; };
constexpr bool isDash(char32_t c) {
    return findRow(kDashes, c, codePointOf) != nullptr;
}
constexpr bool isApostrophe(char32_t c) {
    return findRow(kApostrophes, c, codePointOf) != nullptr;
}

constexpr const ReadingRow* readingOf(char32_t c) {
    return findRow(kReadings, c, [](const ReadingRow& r) { return r.c; });
}

// The letter two units read as, 0 for none: «ь» and «i» are «ы». Most units begin no
// pair: told by one look where they are read in one pass.
constexpr char16_t searchPair(char16_t first, char16_t second) {
    for (const PairRow& p : kPairs)
        if (p.first == first && p.second == second) return p.letter;
    return 0;
}
constexpr std::array<bool, 0x452> kBeginsPair = [] {
    std::array<bool, 0x452> table{};
    for (const PairRow& p : kPairs)
        if (p.first < table.size()) table[p.first] = true;
    return table;
}();
constexpr char16_t pairOf(char16_t first, char16_t second) {
    if (first < kBeginsPair.size() && !kBeginsPair[first]) return 0;
    return searchPair(first, second);
}

// Whether a unit may make one letter with the unit before it, or after it.
constexpr bool joinsBefore(char16_t second) {
    return std::any_of(std::begin(kPairs), std::end(kPairs),
                       [&](const PairRow& p) { return p.second == second; });
}
constexpr bool joinsAfter(char16_t first) {
    return std::any_of(std::begin(kPairs), std::end(kPairs),
                       [&](const PairRow& p) { return p.first == first; });
}

// A character as read, visible and no blank: a Russian letter in small letters («ё» as «е»)
// alone; a dash as "-", an apostrophe as "'"; any other by ICU's skeleton, each of its characters
// as the Russian letter of that skeleton or in small letters. `joins`: its units are read
// together with the unit before them where the two make a Russian letter (a Russian letter is
// read alone).
struct CharReading {
    char16_t room[2];
    const char16_t* table;  // its units in kReadingUnits, nullptr for those in `room`
    size_t size;
    bool joins;
    const char16_t* units() const { return table ? table : room; }
};
CharReading readingOfChar(char32_t c) {
    CharReading r{{0, 0}, nullptr, 1, false};
    if (isRussianLetter(c)) {
        r.room[0] = russianAsRead(c);
        return r;
    }
    if (isDash(c) || isApostrophe(c)) {
        r.room[0] = isDash(c) ? u'-' : u'\'';
        return r;
    }
    r.joins = true;
    if (const ReadingRow* row = readingOf(c)) {
        r.table = kReadingUnits + row->at;
        r.size = row->size;
        return r;
    }
    const char32_t folded = QChar::toCaseFolded(c);
    if (QChar::requiresSurrogates(folded)) {
        r.room[0] = QChar::highSurrogate(folded);
        r.room[1] = QChar::lowSurrogate(folded);
        r.size = 2;
    } else {
        r.room[0] = char16_t(folded);
    }
    return r;
}

// The units of a character's reading appended to `out`, from `start` on.
void appendReading(const CharReading& r, std::vector<char16_t>& out, size_t start) {
    for (size_t i = 0; i < r.size; ++i) {
        const char16_t u = r.units()[i];
        if (r.joins && out.size() > start)
            if (const char16_t letter = pairOf(out.back(), u)) {
                out.back() = letter;
                continue;
            }
        out.push_back(u);
    }
}

// The characters up to «ё» as a name is read in one pass, each a unit: kBlank for a blank (any
// character up to the space), kOther for a character only the reading as any text knows (one
// read as several units, or as a unit of neither alphabet). A unit that may make a letter with
// the one before it («i» after «ь», the digit «0» after «i») carries kJoins. No character is read
// as kBlank or kOther.
constexpr char16_t kBlank = 0, kOther = 0xFFFF, kJoins = 0x8000;
constexpr std::array<char16_t, 0x452> kNameAsRead = [] {
    std::array<char16_t, 0x452> table{};
    for (char16_t c = 0; c < table.size(); ++c) {
        if (c <= u' ') {
            table[c] = kBlank;
        } else if (isRussianLetter(c)) {
            table[c] = russianAsRead(c);
        } else if (isDash(c) || isApostrophe(c)) {
            table[c] = isDash(c) ? u'-' : u'\'';
        } else if (const ReadingRow* row = readingOf(c)) {
            const char16_t u = kReadingUnits[row->at];
            const bool russian = u >= u'а' && u <= u'я';
            table[c] = row->size != 1 || !(russian || (u < 128 && c < 128)) ? kOther
                       : joinsBefore(u)                                     ? char16_t(u | kJoins)
                                                                            : u;
        } else if (c < 128) {
            const char16_t u = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
            table[c] = joinsBefore(u) ? char16_t(u | kJoins) : u;
        } else {
            table[c] = kOther;
        }
    }
    return table;
}();

// The same characters as the words of a name read them: a unit of a word as read (with
// kJoins), kOther, or kBlank for any character that ends a word (a blank, a dash, a dot, a
// comma, …).
constexpr std::array<char16_t, 0x452> kWordsAsRead = [] {
    std::array<char16_t, 0x452> table{};
    for (size_t c = 0; c < table.size(); ++c) {
        const char16_t r = kNameAsRead[c];
        const char16_t u = r == kOther ? r : char16_t(r & ~kJoins);
        const bool unit = (u >= u'а' && u <= u'я') || (u >= u'a' && u <= u'z') ||
                          (u >= u'0' && u <= u'9') || u == u'\'';
        table[c] = r == kOther ? kOther : unit ? r : kBlank;
    }
    return table;
}();

// A unit read in one pass put after those from `first` to `o`: made one letter with the one
// before it where the two make one. The place after it.
inline char16_t* putUnit(char16_t c, char16_t* first, char16_t* o) {
    if (c & kJoins) {
        c &= char16_t(~kJoins);
        if (o != first)
            if (const char16_t letter = pairOf(o[-1], c)) {
                o[-1] = letter;
                return o;
            }
    }
    *o = c;
    return o + 1;
}

// As in HasBlankEnds: no blank lies between "!" and U+1680 but U+0085 and U+00A0.
inline bool isNameBlank(char32_t u) {
    return (u <= u' ' || u >= 0x1680 || u == 0x85 || u == 0xA0) && QChar::isSpace(u);
}

// Blanks and dots at the end go: «Лев.» and «Лев .» are «лев».
void dropTrailingDots(std::vector<char16_t>& out, size_t start) {
    while (out.size() > start && (out.back() == u'.' || out.back() == u' '))
        out.pop_back();
}

// The next character of `text` from `at` on, as one code point; `at` moves past it.
char32_t nextChar(QStringView text, qsizetype& at) {
    const char16_t u = text[at++].unicode();
    if (QChar::isHighSurrogate(u) && at < text.size() && text[at].isLowSurrogate())
        return QChar::surrogateToUcs4(u, text[at++].unicode());
    return u;
}

// Any text, a character at a time: invisible characters out, blanks as in the reading in one
// pass, each other character as read.
void appendAnyText(QStringView text, std::vector<char16_t>& out) {
    const size_t start = out.size();
    bool blank = false;
    for (qsizetype i = 0; i < text.size();) {
        const char32_t c = nextChar(text, i);
        // A control code is a blank, as in the reading in one pass.
        if (c <= u' ' || isNameBlank(c)) {
            blank = true;
            continue;
        }
        if (IsInvisible(c)) continue;
        const CharReading r = readingOfChar(c);
        // Blanks around a dash go: «Бонч - Бруевич» is «Бонч-Бруевич».
        if (r.size == 1 && r.units()[0] == u'-') {
            blank = false;
            out.push_back(u'-');
            continue;
        }
        if (blank && out.size() > start && out.back() != u'-') out.push_back(u' ');
        blank = false;
        appendReading(r, out, start);
    }
    dropTrailingDots(out, start);
}

// A unit of a word of a name as read (small letters): a letter, a digit, a mark or an
// apostrophe. Russian letters are told at once: every name is read so.
inline bool isWordUnit(char16_t c) {
    if (c >= u'а' && c <= u'я') return true;
    if (c < 128) return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'\'';
    const QChar q(c);
    return q.isLetterOrNumber() || q.isMark() || q.isSurrogate();
}

// A character of a word: letters, digits and marks, what reads as a letter or an apostrophe,
// and what she does not see. Blanks, dashes, dots, commas and the like end a word.
bool isWordChar(char32_t c) {
    return isRussianLetter(c) || QChar::isLetterOrNumber(c) || QChar::isMark(c) ||
           lookAlikeOf(c) != 0 || isApostrophe(c) || IsInvisible(c);
}

// A word of a name as its letters show it: the characters WithRussianLetters writes as Russian
// letters, and the stray letters, those not of the alphabet most of its letters are of.
struct WordLook {
    qsizetype begin = 0, end = 0;
    std::vector<qsizetype> lookAlikes;
    std::vector<qsizetype> stray;
};

// The alphabet of a digit read as a letter: never the word's.
constexpr int kDigitScript = -1;

// Whether a character is the very Russian letter it looks like, so that a name may be written
// with that letter: a capital that reads as a Russian capital («H» is «Н», «B» «В»), or a small
// letter whose capital reads as that letter's capital («o» and «O», «y» and «Y»). A near
// look-alike is not: a digit or a sign («0», «3», «6», «×»), a small letter whose capital reads
// otherwise or not at all («b» reads «Ь» but «B» «В», «r» reads «г» and «R» nothing), a letter
// without case. A word holding one is asked about.
bool readsAsTheLetter(char32_t c) {
    const char16_t r = lookAlikeOf(c);
    if (!r || !QChar::isLetter(c)) return false;
    if (QChar::isUpper(c)) return QChar::isUpper(r);
    if (!QChar::isLower(c) || !QChar::isLower(r)) return false;
    const char32_t capital = QChar::toUpper(c);
    return capital != c && lookAlikeOf(capital) == QChar::toUpper(char32_t(r));
}

// Each word of `chars` looked at: `visit(const WordLook&)`. Its letters are the letters, the
// characters read as Russian letters, and the digits so read where a letter follows them in the
// word («0рехов», «П0пов»): digits at a word's end are a number («Иванов3»). A word is written
// with a Russian letter where it holds a Cyrillic letter, one letter of another alphabet that
// looks like a Russian letter, and no other character but marks, apostrophes and invisible ones.
template <typename Visit>
void forEachWord(const QList<uint>& chars, Visit&& visit) {
    qsizetype i = 0;
    const qsizetype n = chars.size();
    std::vector<std::pair<qsizetype, int>> letters;  // the place and the alphabet of each
    WordLook look;
    while (i < n) {
        while (i < n && !isWordChar(chars[i]))
            ++i;
        const qsizetype begin = i;
        while (i < n && isWordChar(chars[i]))
            ++i;
        if (begin == i) break;
        letters.clear();
        bool other = false, letterAfter = false;
        for (qsizetype j = i; j-- > begin;) {
            const char32_t c = chars[j];
            const bool digit = QChar::isDigit(c);
            if (!digit && (QChar::isLetter(c) || lookAlikeOf(c))) {
                letters.emplace_back(j, int(QChar::script(c)));
                letterAfter = true;
            } else if (digit && letterAfter && lookAlikeOf(c)) {
                letters.emplace_back(j, kDigitScript);
            } else if (!QChar::isMark(c) && !isApostrophe(c) && !IsInvisible(c)) {
                other = true;
            }
        }
        std::reverse(letters.begin(), letters.end());
        look.begin = begin;
        look.end = i;
        look.lookAlikes.clear();
        look.stray.clear();
        const auto isCyrillic = [](const auto& l) { return l.second == QChar::Script_Cyrillic; };
        const auto cyrillic = std::count_if(letters.begin(), letters.end(), isCyrillic);
        const auto foreign = qsizetype(letters.size()) - cyrillic;
        // One letter of another alphabet among Cyrillic ones, the very letter she reads, is a
        // slip she reads through; a Cyrillic letter among Latin ones («Сora»), two slips, or a
        // near look-alike («Петrова», «0рехов») she is asked about instead.
        const bool rewrite = cyrillic > 0 && foreign == 1 && !other &&
                             std::all_of(letters.begin(), letters.end(), [&](const auto& l) {
                                 return isCyrillic(l) || readsAsTheLetter(chars[l.first]);
                             });
        if (rewrite)
            for (const auto& l : letters)
                if (!isCyrillic(l)) look.lookAlikes.push_back(l.first);
        if (!rewrite) {
            // The alphabet of most letters, Cyrillic where as many are, else the first met.
            int main = kDigitScript;
            qsizetype most = 0;
            for (const auto& [at, script] : letters) {
                if (script == kDigitScript) continue;
                const qsizetype count =
                    std::count_if(letters.begin(), letters.end(),
                                  [script = script](const auto& l) { return l.second == script; });
                if (count > most || (count == most && script == QChar::Script_Cyrillic)) {
                    most = count;
                    main = script;
                }
            }
            if (main != kDigitScript)
                for (const auto& [at, script] : letters)
                    if (script != main) look.stray.push_back(at);
        }
        visit(look);
    }
}

// The characters up to «ё» as StrayLetters and WithRussianLetters first look at them, a bit
// each: a Russian letter, a Latin one, a digit read as a Russian letter, one that is none of
// these nor of the ASCII range; 0 for any other.
constexpr unsigned char kRussianBit = 1, kLatinBit = 2, kLookAlikeDigitBit = 4, kOtherBit = 8;
constexpr std::array<unsigned char, 0x452> kFirstLook = [] {
    std::array<unsigned char, 0x452> table{};
    for (char16_t c = 0; c < table.size(); ++c)
        table[c] = isRussianLetter(c)                               ? kRussianBit
                   : c >= 128                                       ? kOtherBit
                   : char16_t((c | 0x20) - u'a') < 26               ? kLatinBit
                   : char16_t(c - u'0') < 10 && lookAlikeOf(c) != 0 ? kLookAlikeDigitBit
                                                                    : 0;
    return table;
}();

// Whether the text may hold a character WithRussianLetters writes otherwise, or a stray letter:
// any character but a Russian one beyond the ASCII range, Russian and Latin letters together, a
// digit read as a letter before a letter. Most names hold none, and a number after a name
// («Иванов3») is none: told in one look at each character, without a branch.
bool mayHoldOtherLetters(QStringView text) {
    unsigned seen = 0, digitBeforeLetter = 0, before = 0;
    const char16_t* const end = text.utf16() + text.size();
    for (const char16_t* p = text.utf16(); p != end; ++p) {
        const unsigned look = *p < kFirstLook.size() ? kFirstLook[*p] : kOtherBit;
        digitBeforeLetter |= (before >> 2) & (look | look >> 1);
        seen |= look;
        before = look;
    }
    return (seen & kOtherBit) != 0 || (digitBeforeLetter & 1) != 0 ||
           (seen & (kRussianBit | kLatinBit)) == (kRussianBit | kLatinBit);
}

// How a character is named to her, singular and plural.
struct Kind {
    const char16_t* one;
    const char16_t* many;
};
constexpr Kind kLatin{u"латинская буква", u"латинские буквы"};
constexpr Kind kGreek{u"греческая буква", u"греческие буквы"};
constexpr Kind kCyrillic{u"кириллическая буква", u"кириллические буквы"};
constexpr Kind kLetter{u"буква", u"буквы"};
constexpr Kind kDigit{u"цифра", u"цифры"};
constexpr Kind kSign{u"знак", u"знаки"};

const Kind& kindOf(char32_t c) {
    if (QChar::isDigit(c)) return kDigit;
    switch (QChar::script(c)) {
        case QChar::Script_Latin:
            return kLatin;
        case QChar::Script_Greek:
            return kGreek;
        case QChar::Script_Cyrillic:
            return kCyrillic;
        default:
            return QChar::isLetter(c) ? kLetter : kSign;
    }
}

// The characters named, by kind in the order first met, each once: «латинские буквы «e», «o»,
// цифра «0»». `rewritten`: those WithRussianLetters writes as Russian letters as well as the
// stray letters.
QStringList namedLetters(const QList<uint>& chars, bool rewritten) {
    std::vector<std::pair<const Kind*, QStringList>> kinds;
    const auto name = [&](char32_t c) {
        const Kind* kind = &kindOf(c);
        auto at = std::find_if(kinds.begin(), kinds.end(),
                               [&](const auto& k) { return k.first == kind; });
        if (at == kinds.end()) at = kinds.insert(kinds.end(), {kind, {}});
        const QString shown = QStringLiteral("«") + QString::fromUcs4(&c, 1) + u'»';
        if (!at->second.contains(shown)) at->second << shown;
    };
    forEachWord(chars, [&](const WordLook& word) {
        if (rewritten)
            for (const qsizetype at : word.lookAlikes)
                name(chars[at]);
        for (const qsizetype at : word.stray)
            name(chars[at]);
    });
    QStringList named;
    for (const auto& [kind, shown] : kinds)
        named << QString::fromUtf16(shown.size() == 1 ? kind->one : kind->many) + u' ' +
                     shown.join(QStringLiteral(", "));
    return named;
}

}  // namespace

bool IsRussianLetter(char32_t c) {
    return isRussianLetter(c);
}

char16_t RussianLookAlike(char32_t c) {
    return isRussianLetter(c) ? 0 : lookAlikeOf(c);
}

bool IsDash(char32_t c) {
    return isDash(c);
}

bool IsApostrophe(char32_t c) {
    return isApostrophe(c);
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

void AppendCharAsRead(char32_t c, std::vector<char16_t>& out) {
    if (!IsInvisible(c)) appendReading(readingOfChar(c), out, 0);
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
            // Blanks before the first letter go, a run of them inside is one, and none stands
            // after a dash.
            if (o != begin && o[-1] != u' ' && o[-1] != u'-') *o++ = u' ';
            continue;
        }
        // Nor before it.
        if (c == u'-' && o != begin && o[-1] == u' ') --o;
        o = putUnit(c, begin, o);
    }
    // Blanks and dots at the end go: «Лев.» and «Лев .» are «лев».
    while (o != begin && (o[-1] == u'.' || o[-1] == u' '))
        --o;
    if (begin == room)
        out.insert(out.end(), room, o);
    else
        out.resize(size_t(o - out.data()));
}

namespace {

// A text's code units.
std::pair<const char16_t*, const char16_t*> unitsOf(QStringView text) {
    return {text.utf16(), text.utf16() + text.size()};
}
std::pair<const uchar*, const uchar*> unitsOf(QUtf8StringView text) {
    const auto* p = reinterpret_cast<const uchar*>(text.data());
    return {p, p + text.size()};
}

// The words of a name read in one pass, a character at a time by kWordsAsRead, into room on the
// stack: every name of a list and of the database is read so. The texts are read in turn, a
// blank between two; `next(p, end)` gives the character at `p` and moves past it. False, with
// nothing kept, for a character only the reading as any text knows. As read, a name is never
// longer than written, in UTF-16 units or UTF-8 bytes.
// `otherLetters` (where given): whether a text may hold a character mayHoldOtherLetters looks
// for, told in the same pass: any but a Russian letter beyond the ASCII range, a Latin letter, a
// digit read as a letter before a letter.
template <typename View, typename Next>
bool appendWordsInOnePass(std::span<const View> texts, Next&& next, std::u16string& units,
                          std::vector<size_t>& ends, bool* otherLetters = nullptr) {
    qsizetype written = 0;
    for (const View& text : texts)
        written += text.size() + 1;
    constexpr qsizetype kRoom = 64;
    char16_t room[kRoom];
    std::u16string longName;
    if (written > kRoom) longName.resize(size_t(written));
    char16_t* const begin = written > kRoom ? longName.data() : room;
    char16_t* o = begin;
    char16_t* word = begin;
    const size_t start = units.size(), endsBefore = ends.size();
    for (const View& text : texts) {
        // A blank between two texts ends a word as the end of each does.
        if (o != word) ends.push_back(start + size_t(o - begin));
        word = o;
        auto [p, end] = unitsOf(text);
        unsigned seen = 0, digitBeforeLetter = 0, before = 0;
        while (p != end) {
            const char32_t u = next(p, end);
            const char16_t c = u < kWordsAsRead.size() ? kWordsAsRead[u] : kOther;
            if constexpr (std::is_same_v<View, QStringView>) {
                // Russian letters, most of a name, at a glance; a Latin letter anywhere sends the
                // texts to the full look.
                if (u - 0x410 < 0x40) {
                    digitBeforeLetter |= before;
                    before = 0;
                } else {
                    const unsigned look = u < kFirstLook.size() ? kFirstLook[u] : kOtherBit;
                    digitBeforeLetter |= look & kLatinBit ? before : 0u;
                    seen |= look;
                    before = look & kLookAlikeDigitBit;
                }
            }
            if (c != kBlank && c != kOther) {
                o = putUnit(c, word, o);
                continue;
            }
            if (c == kOther) {
                ends.resize(endsBefore);
                return false;
            }
            if (o != word) ends.push_back(start + size_t(o - begin));
            word = o;
        }
        if (otherLetters)
            *otherLetters = *otherLetters || (seen & (kOtherBit | kLatinBit)) != 0 ||
                            (digitBeforeLetter & kLookAlikeDigitBit) != 0;
    }
    if (o != word) ends.push_back(start + size_t(o - begin));
    units.append(begin, size_t(o - begin));
    return true;
}

// Any name: read whole (AppendNameAsRead), then closed up into its words. A name read in one
// pass reads alike so.
void appendWordsAsAnyText(QStringView text, std::u16string& units, std::vector<size_t>& ends) {
    std::vector<char16_t> read;
    AppendNameAsRead(text, read);
    bool inWord = false;
    for (const char16_t u : read) {
        if (isWordUnit(u)) {
            units.push_back(u);
            inWord = true;
        } else if (inWord) {
            ends.push_back(units.size());
            inWord = false;
        }
    }
    if (inWord) ends.push_back(units.size());
}

}  // namespace

void AppendNameWords(QStringView text, std::u16string& units, std::vector<size_t>& ends) {
    AppendNameWords(std::span<const QStringView>(&text, 1), units, ends);
}

void AppendNameWords(std::span<const QStringView> texts, std::u16string& units,
                     std::vector<size_t>& ends, bool* otherLetters) {
    const auto next = [](const char16_t*& p, const char16_t*) -> char32_t { return *p++; };
    if (otherLetters) *otherLetters = false;
    if (appendWordsInOnePass(texts, next, units, ends, otherLetters)) return;
    // A character the one pass does not know may be one of them.
    if (otherLetters) *otherLetters = true;
    for (const QStringView text : texts)
        appendWordsAsAnyText(text, units, ends);
}

void AppendNameWords(std::span<const QUtf8StringView> texts, std::u16string& units,
                     std::vector<size_t>& ends) {
    // The characters kWordsAsRead knows are one byte or two, led by 0xD1 at most; any other, or
    // bytes that are no UTF-8, read as kOther.
    static_assert(kWordsAsRead.size() <= 0x480);
    const auto next = [](const uchar*& p, const uchar* end) -> char32_t {
        const char32_t c = *p++;
        if (c < 0x80) return c;
        if (c - 0xC2 > 0xD1 - 0xC2 || p == end || (*p & 0xC0) != 0x80) return kOther;
        return (c & 0x1F) << 6 | (*p++ & 0x3F);
    };
    if (appendWordsInOnePass(texts, next, units, ends)) return;
    for (const QUtf8StringView text : texts)
        appendWordsAsAnyText(text.toString(), units, ends);
}

qsizetype BeginsAsTyped(QStringView text, QStringView start) {
    if (text.size() < start.size()) return -1;
    const auto folded = [](QChar c) {
        c = c.toCaseFolded();
        return c == u'ё' ? QChar(u'е') : c;
    };
    for (qsizetype i = 0; i < start.size(); ++i)
        if (folded(text[i]) != folded(start[i])) return -1;
    return start.size();
}

qsizetype BeginsAsRead(QStringView text, QStringView start) {
    std::vector<char16_t> wanted, read;
    for (qsizetype s = 0; s < start.size();)
        AppendCharAsRead(nextChar(start, s), wanted);
    if (wanted.empty()) return 0;
    for (qsizetype t = 0; t < text.size();) {
        AppendCharAsRead(nextChar(text, t), read);
        const size_t n = std::min(read.size(), wanted.size());
        const size_t same =
            size_t(std::mismatch(read.begin(), read.begin() + qsizetype(n), wanted.begin()).first -
                   read.begin());
        if (same == wanted.size()) return t;
        // The last unit read may still make a letter with the next one («ь» and «i»).
        if (same < n && (same + 1 < read.size() || !joinsAfter(read.back()))) return -1;
    }
    return -1;
}

QString WithRussianLetters(const QString& text) {
    if (!mayHoldOtherLetters(text)) return text;
    QList<uint> chars = text.toUcs4();
    bool changed = false;
    forEachWord(chars, [&](const WordLook& word) {
        // A digit or a sign has no case of its own: it takes the word's where the word is all in
        // capitals, else a capital at the word's start alone.
        bool capitals = true;
        qsizetype first = word.end;
        for (qsizetype i = word.begin; i < word.end; ++i) {
            if (IsInvisible(chars[i])) continue;
            if (first == word.end) first = i;
            if (QChar::isLower(chars[i])) capitals = false;
        }
        for (const qsizetype i : word.lookAlikes) {
            const char32_t c = chars[i];
            const char16_t r = lookAlikeOf(c);
            const bool small = QChar::isLower(c) || (!QChar::isUpper(c) && !capitals && i != first);
            chars[i] = small ? QChar::toLower(r) : QChar::toUpper(r);
            changed = true;
        }
    });
    return changed ? QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()),
                                       chars.size())
                   : text;
}

QString StrayLetters(QStringView text) {
    if (!mayHoldOtherLetters(text)) return {};
    return namedLetters(text.toUcs4(), false).join(QStringLiteral(", "));
}

QString HiddenInName(QStringView text) {
    if (!mayHoldOtherLetters(text)) return {};
    const QList<uint> chars = text.toUcs4();
    QStringList hidden = namedLetters(chars, true);
    if (std::any_of(chars.begin(), chars.end(), [](uint c) { return IsInvisible(c); }))
        hidden << QStringLiteral("невидимые знаки");
    return hidden.join(QStringLiteral(", "));
}

}  // namespace kv::core
