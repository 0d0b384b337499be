#pragma once

// A person's name as she reads it: one reading for every path that compares a name she typed,
// or a workbook gave, with the names stored (the import's check and run, the list boxes'
// type-ahead), so that the same person is the same in each. Two names are the same when she
// would read them as the same:
// - characters ICU's confusables data reads as one are one, by their skeletons, made into a table
//   when the project builds: a look-alike of a Russian letter is that letter (the Latin «o», the
//   Greek «ο» and the digit «0» are «о», the digit «3» is «з», the Tatar «ү» is «у»), and so
//   throughout («і» and «i», «Ї» and «Ï», «ы» and «ьi» are one);
// - letter case aside in every alphabet, though ICU reads some capitals as other letters than
//   their small ones: «Ivan», «ivan», «IVAN» and «lvan» are one, «Maxim» and «MAXIM», and since
//   «B» is «В» and «b» «Ь», «в» and «ь» are one;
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

// One character as read, appended to `out`: a Russian letter in small letters («ё» as «е», «ь»
// as «в»); a dash as "-", an apostrophe as "'"; any other character as ICU's skeleton reads it,
// each character of the skeleton as the Russian letter of that skeleton («0» and «o» as «о») or
// in small letters («і», «i», «I» and «l» as «i», «ү» as «у»), the same for a capital and its
// small letter, and read with the unit before it where the two make a letter («ь» and «i» as
// «ы»); nothing for an invisible character.
void AppendCharAsRead(char32_t c, std::vector<char16_t>& out);

// The name as she reads it, appended to `out`: what two names read alike give alike.
void AppendNameAsRead(QStringView text, std::vector<char16_t>& out);

// The words of the name as read (AppendNameAsRead), closed up one after another in `units`,
// each word's end in `ends`: words end at blanks, dashes, dots, commas and any other character
// that is no letter, digit, mark or apostrophe («Козлов А.Б.» has three words, «Анна-Мария»
// two).
void AppendNameWords(QStringView text, std::u16string& units, std::vector<size_t>& ends);
// The words of several texts one after another, as AppendNameWords of each in turn; of texts
// given in UTF-8, as the database holds them.
// `otherLetters` (where given) is false where no text holds a character StrayLetters names or
// WithRussianLetters writes otherwise, told in the same pass; true where one may.
void AppendNameWords(std::span<const QStringView> texts, std::u16string& units,
                     std::vector<size_t>& ends, bool* otherLetters = nullptr);
void AppendNameWords(std::span<const QUtf8StringView> texts, std::u16string& units,
                     std::vector<size_t>& ends);

// How many characters of the start of `text` read as `start` (CharAsRead, invisible characters
// passed over); -1 where `text` begins otherwise.
qsizetype BeginsAsRead(QStringView text, QStringView start);
// The same as written, only letter case and «ё» against «е» aside: the first reading of a
// type-ahead, which finds a name written as she types it before one she reads so.
qsizetype BeginsAsTyped(QStringView text, QStringView start);

// The name written with the letters she reads: a letter of another alphabet that is the very
// Russian letter it looks like is written as that letter only in a word whose other letters are
// all Cyrillic («Бeлов» with a Latin «e» gives «Белов», «Hина» gives «Нина»). Any other word
// stays as written: one with a near look-alike, a digit or a letter whose other case reads
// otherwise («0рехов», «Петrова», «Ильbина»), one of another alphabet with a Cyrillic letter in
// it («Сora» with the Russian «С»), one with two letters of another alphabet, one that ends in
// digits («Иванов3»); so do the dashes, apostrophes, invisible characters and the letters of other
// Cyrillic alphabets («Айгүл»). The text itself where nothing changes.
QString WithRussianLetters(const QString& text);

// The letters of another alphabet in a word WithRussianLetters leaves as written: those not of
// the alphabet most of its letters are of (Cyrillic where as many are), and digits among letters
// («кириллическая буква «С»» in «Сora», «латинская буква «i»» in «Олексiй», «цифры «0»» in
// «П0п0в»); "" for a name without them. Most names hold none: told in one look at each
// character.
QString StrayLetters(QStringView text);

// What in the name she cannot tell from the letters she reads, or cannot see, so that a name
// shown beside one stored reads the same: the characters WithRussianLetters writes as Russian
// letters («латинские буквы «o», «C»», «цифра «0»»), the stray letters (StrayLetters) and the
// invisible characters («невидимые знаки»); "" for a name without them.
QString HiddenInName(QStringView text);

}  // namespace kv::core
