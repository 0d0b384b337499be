// Writes the tables by which a nurse's names are read, from ICU's confusables data, when the
// project builds: the program reads names by the tables alone, since the spoof checker's skeleton
// costs microseconds a name and the import reads every name of a list and of the database on
// each run.
//
// - The look-alikes: a character is a Russian letter's when its skeleton is that letter's (the
//   digit «0» and the Greek «ο» as «о»); the name is written with that letter.
// - Every character as read: its skeleton, each character of which is read as the Russian letter
//   of that skeleton where there is one (in small letters, «ё» as «е»), else in small letters
//   («і» and «i» read «i», «ү» reads «у», «Ï» and «Ї» read «l» and two dots). Only the characters
//   read otherwise than in small letters are listed.
// - The pairs read as one: a Russian letter whose skeleton is two characters is read so from the
//   two characters' readings as well («ь» and «i» are «ы», «и» and a breve «й»).
// - A dash is what ICU gives the Dash property or the skeleton of «-»; an apostrophe what has the
//   skeleton of «'» (’, ‘, ʼ, ´, `).
//   make_lookalikes OUTPUT

#include <unicode/uchar.h>
#include <unicode/uclean.h>
#include <unicode/uspoof.h>
#include <unicode/utf16.h>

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
    std::vector<std::pair<UChar32, std::u16string>> readings;
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        if (U_IS_SURROGATE(c) || isRussian(c)) continue;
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
        std::u16string read = skeletonAsRead(russian, skeleton);
        std::u16string folded;
        appendSkeletonChar({}, c, folded);
        if (read != folded) readings.emplace_back(c, std::move(read));
    }
    // The pairs: each Russian letter whose skeleton is two characters.
    std::map<std::pair<char16_t, char16_t>, char16_t> pairs;
    for (const auto& [skeleton, letter] : russian) {
        const std::u16string read = skeletonAsRead(russian, skeleton);
        if (read.size() != 2) continue;
        const auto [at, added] = pairs.emplace(std::pair(read[0], read[1]), russianAsRead(letter));
        if (!added && at->second != russianAsRead(letter)) {
            std::fprintf(stderr, "make_lookalikes: a pair reads as two Russian letters\n");
            return 1;
        }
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
                 "\n};\n// Two units read as one Russian letter, by the first and second.\n"
                 "inline constexpr PairRow kPairs[] = {");
    for (const auto& [pair, letter] : pairs)
        std::fprintf(out, "\n    {0x%X, 0x%X, 0x%X},", unsigned(pair.first), unsigned(pair.second),
                     unsigned(letter));
    std::fprintf(out, "\n};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
