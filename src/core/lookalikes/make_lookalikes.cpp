// Writes the table of characters a nurse reads as a Russian letter, a dash or an apostrophe,
// from ICU's confusables data, when the project builds: the program reads names by the table
// alone, since the spoof checker's skeleton costs microseconds a name and the import reads every
// name of a list and of the database on each run.
//
// A character is read as a Russian letter when its skeleton is that letter's (the digit «0» and
// the Greek «ο» as «о»), as a dash when ICU gives it the Dash property or the skeleton of «-»,
// and as an apostrophe when its skeleton is that of «'» (’, ‘, ʼ, ´, `).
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
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        if (U_IS_SURROGATE(c) || isRussian(c)) continue;
        const std::u16string skeleton = skeletonOf(checker, c);
        if (skeleton.empty()) continue;
        if (const auto found = russian.find(skeleton); found != russian.end())
            letters.emplace_back(c, found->second);
        else if (skeleton == dash || u_hasBinaryProperty(c, UCHAR_DASH))
            dashes.push_back(c);
        else if (skeleton == apostrophe)
            apostrophes.push_back(c);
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
    return std::fclose(out) == 0 ? 0 : 1;
}
