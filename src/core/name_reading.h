#pragma once

// A person's name as she reads it: one reading for every path that compares a name she typed,
// or a workbook gave, with the names stored (the import's check and run, the list boxes'
// type-ahead), so that the same person is the same in each. Two names are the same when she
// would read them as the same:
// - a character that looks like a Russian letter is that letter, by ICU's confusables data (the
//   Latin «o», the Greek «ο» and the digit «0» are «о», the digit «3» is «з»), made into a table
//   when the project builds;
// - every dash and hyphen is one, blanks around it left out («Бонч - Бруевич»), and every
//   apostrophe is one («Д’Анжело»);
// - the text in its compatibility form (NFKC), invisible characters left out (a soft hyphen,
//   zero-width spaces and joiners, a byte order mark, …);
// - «ё» as «е», letter case aside, blanks around left out and a run of them inside taken as one,
//   and a trailing dot dropped («Лев.» is «Лев»).

#include <QString>
#include <QStringView>
#include <QUtf8StringView>
#include <span>
#include <string>
#include <vector>

namespace kv::core {

bool IsRussianLetter(char32_t c);
// The Russian letter a character of another alphabet looks like, in that letter's case («О» for
// "0" and "O", «о» for "o" and the Greek "ο", «Ь» for "b"); 0 for a character like none.
char16_t RussianLookAlike(char32_t c);
// Every dash and hyphen: ICU's Dash property, and the characters ICU reads as "-".
bool IsDash(char32_t c);
// Every character ICU reads as an apostrophe: ’ ‘ ʼ ´ ` and the rest.
bool IsApostrophe(char32_t c);
// Whether the character is one she never sees (Unicode's default ignorable code points).
bool IsInvisible(char32_t c);

// One character as read: a Russian letter, or a character that looks like one, as that letter in
// small letters («ё» as «е»); a dash as "-", an apostrophe as "'"; any other character with its
// letter case folded; 0 for an invisible character.
char32_t CharAsRead(char32_t c);

// The name as she reads it, appended to `out`: what two names read alike give alike.
void AppendNameAsRead(QStringView text, std::vector<char16_t>& out);

// The words of the name as read (AppendNameAsRead), closed up one after another in `units`,
// each word's end in `ends`: words end at blanks, dashes, dots, commas and any other character
// that is no letter, digit, mark or apostrophe («Козлов А.Б.» has three words, «Анна-Мария»
// two).
void AppendNameWords(QStringView text, std::u16string& units, std::vector<size_t>& ends);
// The words of several texts one after another, as AppendNameWords of each in turn; of texts
// given in UTF-8, as the database holds them.
void AppendNameWords(std::span<const QStringView> texts, std::u16string& units,
                     std::vector<size_t>& ends);
void AppendNameWords(std::span<const QUtf8StringView> texts, std::u16string& units,
                     std::vector<size_t>& ends);

// How many characters of the start of `text` read as `start` (CharAsRead, invisible characters
// passed over); -1 where `text` begins otherwise.
qsizetype BeginsAsRead(QStringView text, QStringView start);
// The same as written, only letter case and «ё» against «е» aside: the first reading of a
// type-ahead, which finds a name written as she types it before one she reads so.
qsizetype BeginsAsTyped(QStringView text, QStringView start);

// The name written with the letters she reads: in a word that holds a Russian letter and
// otherwise only characters she reads as Russian letters, those of another alphabet (or digits
// a letter follows) are written as the Russian letter («Бeлов» with a Latin «e» gives «Белов»,
// «0рехов» gives «Орехов»). A word wholly of another alphabet stays as written, so does one that
// ends in digits («Иванов3»), and so do the dashes, apostrophes and invisible characters. The text
// itself where nothing changes.
QString WithRussianLetters(const QString& text);

// What in the name she cannot tell from a Russian letter, or cannot see, so that a name shown
// beside one stored reads the same: the characters of another alphabet read as Russian letters
// where WithRussianLetters would write them so («латинские буквы «o», «C»», «цифра «0»»), and the
// invisible characters («невидимые знаки»); "" for a name without them.
QString HiddenInName(QStringView text);

}  // namespace kv::core
