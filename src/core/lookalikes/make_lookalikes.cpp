// Writes the tables by which a nurse's names are read, from ICU's confusables data, when the
// project builds: the program reads names by the tables alone, since the spoof checker's skeleton
// costs microseconds a name and the import reads every name of a list and of the database on
// each run.
//
// - The look-alikes: a character is a Russian letter's when its skeleton is that letter's (the
//   digit «0» and the Greek «ο» as «о»); the name is written with that letter.
// - Every character as read: its skeleton, each character of which is read as the Russian letter
//   of that skeleton where there is one (in small letters, «ё» as «е»), else in small letters
//   («і» and «i» read «i», «ү» reads «у»). Letter case aside: ICU reads some capitals as other
//   letters than their small ones («I» as «l», «B» as «В» and «b» as «Ь», «M» as «М» and «m» as
//   «rn»), so the characters of a capital's reading and its small letter's are made one
//   (CaseClasses): «I», «l», «i», «І» and «Ӏ» read «i», «Ï» and «Ї» «i» and two dots. Only the
//   characters read otherwise than in small letters are listed, and each Russian letter's
//   reading.
// - The pairs read as one: a Russian letter whose skeleton is two characters is read so from the
//   two characters' readings as well («ь» and «i» are «ы», «и» and a breve «й»), and so is a
//   letter whose capital or small one ICU reads as two («rn» is «m» and «М»).
// - A dash is what ICU gives the Dash property or the skeleton of «-»; an apostrophe what has the
//   skeleton of «'» (’, ‘, ʼ, ´, `).
//   make_lookalikes OUTPUT

#include <unicode/uchar.h>
#include <unicode/uclean.h>
#include <unicode/uspoof.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

std::u16string skeletonOf(USpoofChecker* checker, UChar32 c) {
    UChar in[2];
    int32_t length = 0;
    U16_APPEND_UNSAFE(in, length, c);
    UChar out[64];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = uspoof_getSkeleton(checker, 0, in, length, out, 64, &status);
    if (U_FAILURE(status)) return {};
    return std::u16string(reinterpret_cast<const char16_t*>(out), size_t(n));
}

bool isRussian(UChar32 c) {
    return (c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451;
}

// A Russian letter as read: in small letters, «ё» as «е».
char16_t russianAsRead(UChar32 c) {
    if (c >= 0x410 && c <= 0x42F) return char16_t(c + 32);
    if (c == 0x401 || c == 0x451) return u'е';
    return char16_t(c);
}

// One character of a skeleton as read.
void appendSkeletonChar(const std::map<std::u16string, UChar32>& russian, UChar32 x,
                        std::u16string& out) {
    std::u16string one;
    if (U_IS_BMP(x)) {
        one.push_back(char16_t(x));
    } else {
        one.push_back(char16_t(U16_LEAD(x)));
        one.push_back(char16_t(U16_TRAIL(x)));
    }
    if (const auto found = russian.find(one); found != russian.end()) {
        out.push_back(russianAsRead(found->second));
        return;
    }
    const UChar32 folded = u_foldCase(x, U_FOLD_CASE_DEFAULT);
    if (U_IS_BMP(folded)) {
        out.push_back(char16_t(folded));
    } else {
        out.push_back(char16_t(U16_LEAD(folded)));
        out.push_back(char16_t(U16_TRAIL(folded)));
    }
}

// A skeleton as read, a character at a time.
std::u16string skeletonAsRead(const std::map<std::u16string, UChar32>& russian,
                              const std::u16string& skeleton) {
    std::u16string out;
    for (int32_t i = 0; i < int32_t(skeleton.size());) {
        UChar32 x;
        U16_NEXT(skeleton.data(), i, int32_t(skeleton.size()), x);
        appendSkeletonChar(russian, x, out);
    }
    return out;
}

std::vector<UChar32> codePoints(const std::u16string& units) {
    std::vector<UChar32> out;
    for (int32_t i = 0; i < int32_t(units.size());) {
        UChar32 x;
        U16_NEXT(units.data(), i, int32_t(units.size()), x);
        out.push_back(x);
    }
    return out;
}

void appendCodePoint(UChar32 x, std::u16string& out) {
    if (U_IS_BMP(x)) {
        out.push_back(char16_t(x));
    } else {
        out.push_back(char16_t(U16_LEAD(x)));
        out.push_back(char16_t(U16_TRAIL(x)));
    }
}

bool isRussianAsRead(UChar32 x) {
    return x >= 0x430 && x <= 0x44F;
}

// The characters of readings made one, a class each: a capital's reading and its small
// letter's, character by character. A class reads as its first Russian letter, else its first
// Latin small letter, else its first character. Two marks stay apart (the Greek «Ὲ» reads a
// breve, «ὲ» a grave). For any letter but A to Z, so do two characters each of which has a
// class already: two Russian letters, Latin ones, digits, signs or marks (the Greek «Γ» reads
// «г» and «γ» «у», «Ν» reads «n» and «ν» «v», «Ɓ» reads «'в»); the Greek «μ» is made one
// with «м», as «Μ» reads. The letters A to Z, which her names are written in, are read as one
// whatever that makes one: «B» reads «в» and «b» «ь» (their look-alikes), so «в» and «ь» are
// one.
class CaseClasses {
  public:
    CaseClasses() : parent_(0x110000) {
        for (size_t i = 0; i < parent_.size(); ++i)
            parent_[i] = UChar32(i);
    }
    // Nothing is made one where that would make two marks one, or (`keepKnown`) two characters
    // that have a class: the capital reads apart from its small letter then.
    void unite(const std::vector<UChar32>& a, const std::vector<UChar32>& b, bool keepKnown) {
        // What is made one is undone where a later character of the two readings falls apart.
        struct Undo {
            UChar32 linked, root;
            Class was;
        };
        std::vector<Undo> undo;
        for (size_t i = 0; i < a.size(); ++i) {
            const UChar32 x = find(a[i]), y = find(b[i]);
            if (x == y) continue;
            Class& cx = classOf(x);
            const Class cy = classOf(y);
            const bool apart = (cx.mark && cy.mark) || (keepKnown && cx.known && cy.known);
            if (apart) {
                for (auto at = undo.rbegin(); at != undo.rend(); ++at) {
                    parent_[size_t(at->linked)] = at->linked;
                    classes_[at->root] = at->was;
                }
                return;
            }
            undo.push_back({y, x, cx});
            parent_[size_t(y)] = x;
            cx.known = cx.known || cy.known;
            cx.mark = cx.mark || cy.mark;
            cx.reading = std::min(cx.reading, cy.reading, better);
        }
    }
    // What a character of a reading reads as: its class's letter.
    UChar32 readingOf(UChar32 x) { return classOf(find(x)).reading; }

  private:
    static bool isMark(UChar32 x) { return u_charType(x) == U_NON_SPACING_MARK; }
    static bool isLatinOrDigit(UChar32 x) {
        return (x >= u'a' && x <= u'z') || (x >= u'0' && x <= u'9');
    }
    static int rank(UChar32 x) {
        return isRussianAsRead(x) ? 0 : isLatinOrDigit(x) && x > u'9' ? 1 : 2;
    }
    static bool better(UChar32 x, UChar32 y) {
        return rank(x) != rank(y) ? rank(x) < rank(y) : x < y;
    }
    UChar32 find(UChar32 x) {
        // No path is shortened: unite undoes a link by its one entry.
        while (parent_[size_t(x)] != x)
            x = parent_[size_t(x)];
        return x;
    }
    // A class by its first character: whether it holds a Russian letter, a character of the
    // ASCII range or a mark; whether a mark; its reading.
    struct Class {
        bool known, mark;
        UChar32 reading;
    };
    Class& classOf(UChar32 root) {
        const auto [at, added] = classes_.try_emplace(root);
        if (added)
            at->second = {isRussianAsRead(root) || root < 0x80 || isMark(root), isMark(root), root};
        return at->second;
    }
    std::vector<UChar32> parent_;
    std::map<UChar32, Class> classes_;
};

void writeList(FILE* out, const char* name, const std::vector<UChar32>& list) {
    std::fprintf(out, "inline constexpr char32_t %s[] = {", name);
    for (size_t i = 0; i < list.size(); ++i)
        std::fprintf(out, "%s0x%X,", i % 10 == 0 ? "\n    " : " ", unsigned(list[i]));
    std::fprintf(out, "\n};\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_lookalikes OUTPUT\n");
        return 2;
    }
    UErrorCode status = U_ZERO_ERROR;
    USpoofChecker* checker = uspoof_open(&status);
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "make_lookalikes: no spoof checker: %s\n", u_errorName(status));
        return 1;
    }
    // The Russian letters by their skeletons; a skeleton two letters shared would read neither.
    std::map<std::u16string, UChar32> russian;
    for (UChar32 c = 0x400; c <= 0x451; ++c)
        if (isRussian(c) && !russian.emplace(skeletonOf(checker, c), c).second) {
            std::fprintf(stderr, "make_lookalikes: two Russian letters share a skeleton\n");
            return 1;
        }
    const std::u16string dash = skeletonOf(checker, u'-');
    const std::u16string apostrophe = skeletonOf(checker, u'\'');
    std::vector<std::pair<UChar32, UChar32>> letters;
    std::vector<UChar32> dashes, apostrophes;
    // Each character's reading by its skeleton alone; empty for a dash, an apostrophe, an
    // invisible character.
    std::vector<std::u16string> bySkeleton(0x110000);
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        if (U_IS_SURROGATE(c)) continue;
        if (isRussian(c)) {
            bySkeleton[size_t(c)] = std::u16string(1, russianAsRead(c));
            continue;
        }
        const std::u16string skeleton = skeletonOf(checker, c);
        if (skeleton.empty()) continue;
        bool dashOrApostrophe = false;
        if (const auto found = russian.find(skeleton); found != russian.end()) {
            letters.emplace_back(c, found->second);
        } else if (skeleton == dash || u_hasBinaryProperty(c, UCHAR_DASH)) {
            dashes.push_back(c);
            dashOrApostrophe = true;
        } else if (skeleton == apostrophe) {
            apostrophes.push_back(c);
            dashOrApostrophe = true;
        }
        if (dashOrApostrophe || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
            continue;
        bySkeleton[size_t(c)] = skeletonAsRead(russian, skeleton);
    }
    // Letter case aside: a capital and its small letter read as one, their readings' characters
    // made one class each.
    CaseClasses classes;
    std::vector<std::pair<std::u16string, char16_t>> casePairs;
    // The letters A to Z first, then the rest.
    for (const bool latin : {true, false})
        for (UChar32 c = latin ? 0 : 0x80; c <= (latin ? 0x7F : 0x10FFFF); ++c) {
            if (!u_hasBinaryProperty(c, UCHAR_CASED)) continue;
            const std::vector<UChar32> read = codePoints(bySkeleton[size_t(c)]);
            for (const UChar32 f : {u_tolower(c), u_toupper(c), u_totitle(c)}) {
                const std::vector<UChar32> other = codePoints(bySkeleton[size_t(f)]);
                if (f == c || read.empty() || other.empty() || read == other) continue;
                if (read.size() == other.size()) {
                    classes.unite(read, other, !latin);
                } else if (const bool one = read.size() == 1; (one || other.size() == 1) &&
                                                              (one ? other : read).size() == 2 &&
                                                              U_IS_BMP((one ? read : other)[0])) {
                    // «m» and «M»: ICU reads the small one as «rn», the capital as «М»; the
                    // Serbian «ћ» as «ħ», «Ћ» as itself.
                    casePairs.emplace_back(bySkeleton[size_t(one ? f : c)],
                                           char16_t((one ? read : other)[0]));
                }
            }
        }
    const auto asRead = [&](const std::u16string& units) {
        std::u16string out;
        for (const UChar32 u : codePoints(units))
            appendCodePoint(classes.readingOf(u), out);
        return out;
    };
    // The pairs: each Russian letter whose skeleton is two characters, and each letter whose
    // capital or small one ICU reads as two.
    std::map<std::pair<char16_t, char16_t>, char16_t> pairs;
    const auto addPair = [&](const std::u16string& two, char16_t letter) {
        const std::u16string read = asRead(two);
        const std::u16string one = asRead(std::u16string(1, letter));
        if (read.size() != 2 || one.size() != 1) return true;
        const auto [at, added] = pairs.emplace(std::pair(read[0], read[1]), one[0]);
        return added || at->second == one[0];
    };
    for (const auto& [skeleton, letter] : russian)
        if (!addPair(skeletonAsRead(russian, skeleton), russianAsRead(letter))) {
            std::fprintf(stderr, "make_lookalikes: a pair reads as two Russian letters\n");
            return 1;
        }
    // A pair already read as another letter stays so: the capital reads apart.
    for (const auto& [two, letter] : casePairs)
        addPair(two, letter);
    // Each character as read: its skeleton's, in the classes' letters, two units made one
    // where they are a pair.
    std::vector<std::pair<UChar32, std::u16string>> readings;
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        if (isRussian(c) || bySkeleton[size_t(c)].empty()) continue;
        std::u16string read;
        for (const char16_t u : asRead(bySkeleton[size_t(c)])) {
            const auto pair = read.empty() ? pairs.end() : pairs.find({read.back(), u});
            if (pair != pairs.end())
                read.back() = pair->second;
            else
                read.push_back(u);
        }
        std::u16string folded;
        appendSkeletonChar({}, c, folded);
        if (read != folded) readings.emplace_back(c, std::move(read));
    }
    uspoof_close(checker);
    u_cleanup();

    FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "make_lookalikes: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "// Made when the project builds, by make_lookalikes from ICU %s's confusables "
                 "data: do not edit.\n"
                 "// Each character read as a Russian letter (in the letter's case), by code "
                 "point.\n"
                 "inline constexpr LookAlikeRow kRussianLookAlikes[] = {",
                 U_ICU_VERSION);
    for (size_t i = 0; i < letters.size(); ++i)
        std::fprintf(out, "%s{0x%X, 0x%X},", i % 6 == 0 ? "\n    " : " ",
                     unsigned(letters[i].first), unsigned(letters[i].second));
    std::fprintf(out, "\n};\n// Every dash and hyphen, then every apostrophe, by code point.\n");
    writeList(out, "kDashes", dashes);
    writeList(out, "kApostrophes", apostrophes);
    std::fprintf(out,
                 "// Each character read otherwise than in small letters, by code point: its "
                 "reading's units in\n// kReadingUnits from `at` on, `size` of them.\n"
                 "inline constexpr char16_t kReadingUnits[] = {");
    size_t units = 0;
    for (const auto& [c, read] : readings)
        for (const char16_t u : read)
            std::fprintf(out, "%s0x%X,", units++ % 10 == 0 ? "\n    " : " ", unsigned(u));
    std::fprintf(out, "\n};\ninline constexpr ReadingRow kReadings[] = {");
    size_t at = 0;
    for (size_t i = 0; i < readings.size(); ++i) {
        std::fprintf(out, "%s{0x%X, %zu, %zu},", i % 5 == 0 ? "\n    " : " ",
                     unsigned(readings[i].first), at, readings[i].second.size());
        at += readings[i].second.size();
    }
    std::fprintf(out,
                 "\n};\n// Each Russian small letter as read, from «а» on.\n"
                 "inline constexpr char16_t kRussianReadings[] = {");
    for (UChar32 c = 0x430; c <= 0x44F; ++c)
        std::fprintf(out, "%s0x%X,", (c - 0x430) % 10 == 0 ? "\n    " : " ",
                     unsigned(asRead(std::u16string(1, char16_t(c)))[0]));
    std::fprintf(out,
                 "\n};\n// Two units read as one Russian letter, by the first and second.\n"
                 "inline constexpr PairRow kPairs[] = {");
    for (const auto& [pair, letter] : pairs)
        std::fprintf(out, "\n    {0x%X, 0x%X, 0x%X},", unsigned(pair.first), unsigned(pair.second),
                     unsigned(letter));
    std::fprintf(out, "\n};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
