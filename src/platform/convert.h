#pragma once

// Conversions of the original runtime, independent of the machine's locale: Russian text forms
// of dates and numbers, Val, text to Boolean, date arithmetic with rollover, banker's rounding.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

namespace kv::convert {

// "dd.MM.yyyy"; a null date gives "".
QString FormatDate(const QDate& date);
// "H:mm:ss" (Russian long time form).
QString FormatTime(const QTime& time);
// "dd.MM.yyyy H:mm:ss"; the time is left out at midnight, as the runtime's text form does.
QString FormatDateTime(const QDateTime& value);
// A number as the runtime writes it under the Russian locale: decimal comma, no thousands
// separator, up to 15 significant digits, no trailing zeros ("12,5", "3", "-0,125").
QString FormatNumber(double value);
// A sum of money as printed forms show it: rounded half to even at kopecks, always two decimals
// after a comma ("12,50", "131,00").
QString FormatMoney(double value);
// The same text written to `out`, which has room for kNumberTextChars characters; returns its
// length. For readers that write many numbers into one buffer.
inline constexpr int kNumberTextChars = 32;
qsizetype FormatNumberTo(double value, char16_t* out);

// A number typed the Russian way ("12,5", " 7 ", "-3"); "." is taken as the decimal mark too.
// Empty or non-numeric text gives no value.
std::optional<double> ParseNumber(const QString& text);
// A number as she types it into a number box: digits with one decimal comma (or point) among
// them and a sign in front, blanks around it. Any other writing of a number ("1e2", "0x10",
// "inf") gives no value: the boxes tell her they take only digits.
std::optional<double> ParseTypedNumber(const QString& text);
// Whether the text is a number in ParseNumber's form that is too large for a double ("1e400"):
// such a text is an overflow, not a text that is no number.
bool NumberTooLarge(const QString& text);
// A date typed the Russian way: "dd.MM.yyyy", "d.M.yy" (00-29 -> 20xx, 30-99 -> 19xx),
// "dd.MM.yyyy H:mm[:ss]", and the stored form "yyyy-MM-dd" (also with " HH:mm[:ss]" after it).
// The time, when given, must be a valid time and is not returned. Impossible dates
// ("31.02.2024") and years outside 100-9999 give no value, as does anything else.
std::optional<QDate> ParseDate(const QString& text);

// Val: the number at the start of a text. Blanks are skipped, "." is the decimal mark,
// reading stops at the first character that cannot continue the number: "12abc" -> 12,
// "1,5" -> 1, " 3 4" -> 34, "abc" -> 0, "" -> 0, "&H1F" -> 31. "&H"/"&O" values up to 16 bits are
// a signed Integer and up to 32 bits a signed Long ("&HFFFF" -> -1, "&H10000" -> 65536).
// Throws kv::Error(err::Overflow) when the number does not fit a double or 32 bits, as the
// runtime does; a number too small for a double is 0.
double Val(const QString& text);

// A text read as the runtime reads a Boolean: "True"/"False" in any letter case, or a number
// (0 -> false, any other -> true). Any other text is no Boolean and gives no value.
std::optional<bool> ToBool(const QString& text);
// The text the settings store keeps for a Boolean: "True" or "False".
QString FromBool(bool value);

// A year typed with one or two digits, as the date boxes read it: within twenty years ahead of
// this one, or in the eighty before it.
int FullYear(int shortYear);
// A year as typed into a year box: four digits as they are, one or two as FullYear reads them;
// nothing for any other text (three digits, a sign, letters, nothing).
std::optional<int> TypedYear(const QString& text);

// DateSerial with the runtime's rollover: month 13 is January of the next year, month 0 is
// December of the year before, day 0 is the last day of the month before, 29 February of a
// year without it is 1 March. Years 0-99 are two-digit years as in the runtime (0-29 -> 20xx,
// 30-99 -> 19xx). A result outside the runtime's dates (years 100-9999) gives a null date.
QDate DateSerial(int year, int month, int day);
// DateAdd("m", months, date): the day is kept, or the last day of the target month when that
// month is shorter (31 January + 1 month = 28 or 29 February). A null date or a result outside
// years 100-9999 gives a null date.
QDate AddMonths(const QDate& date, int months);

// Round half to even at `digits` decimals, as the runtime's Round does: 0.125 -> 0.12,
// 0.375 -> 0.38, 2.5 -> 2. Works on the decimal text of the value, so 0.125 is exact.
double RoundHalfEven(double value, int digits = 0);

// Values as the runtime converts them when a text is needed: Null -> "", dates in the Russian
// form, numbers with a decimal comma (a float with 7 significant digits, as a Single), Booleans
// as "True"/"False", whole numbers in decimal, texts as they are.
QString ToText(const QVariant& value);

// `text` as one line, as a one-line field keeps it: each run of line breaks and tabs a blank,
// none at either end.
QString OneLine(const QString& text);
// Whether `text` holds a line break or a tab that OneLine would take out.
bool HoldsBreaks(QStringView text);

// A count of characters in words: «1 знак», «2 знака», «5 знаков».
QString SignsText(qsizetype n);

}  // namespace kv::convert
