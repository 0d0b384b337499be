#pragma once

// The one reading of what a date or time box holds: its text read whole as a value, without a
// window. The box shows what she types as any text box does; this says what that text is.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

namespace kv::core {

enum class ValueKind { Date, Time };

// The characters that stand between the parts of a value, typed or pasted: ".", ",", "/", "-",
// "\\", ":", ";", a blank, and the keys of the Russian layout in the places of ".", "," and ";"
// («ю», «б», «ж», capitals too).
bool IsValueSeparator(QChar c);

// The parts of a box's text, as any separator parts them ("1..2" has three, the second empty).
QStringList TextParts(const QString& text);

// A box's text read as one value.
struct TypedValue {
    enum class Is { Value, Empty, Nothing };
    Is is = Is::Nothing;
    QDate date;  // the date of a date box's value
    QTime time;  // the time of a time box's value
    // The text read whole gives its last part every digit: a year of four (a day of two after
    // the year), minutes of two.
    bool full = false;
};

// The text of a box, blanks around it ignored: blank is Empty; a value is read from groups of
// digits between separators, one to a part ("1.12.21", "20-1-27", "9:15", "7:5"), or from digits
// alone, each part taking its digits (two, or one where it cannot begin a longer part: a day
// from 4, a month from 2, hours from 3) and the year or the minutes the rest ("01032021",
// "5122021", "011221", "915", "2359"); a year of two digits in digits alone only after a day
// and a month of two. A first group of four digits is the year, the month and the day after it
// ("2021-12-10"; the day's two digits make it whole). A year of one or two digits is read by
// FullYear; one of three digits, or of four beginning with 0, is none. A date needs its day, month
// and year; a time of hours alone ("8", "10") has 0 minutes. A value that does not exist is
// Nothing, as any other text. Where the text is Nothing but `inserted` (see Insertion) reads as a
// value, every part given, that is the value: a whole value typed after a click anywhere in the
// text.
TypedValue ReadTyped(ValueKind kind, const QString& text, const QString& inserted = {});

// What she types over the days of a calendar that shows `month` of `year`, read as a date box
// reads its text: a whole date; a day alone ("5", "05") of that month; a day and a month ("5.7",
// "0507") of that year. Null where that is no date.
QDate ReadCalendarTyped(const QString& text, int year, int month);

// What `now` holds in place of [from, to) of `before`, the rest of `before` standing unchanged
// around it: what she typed or pasted in place of her selection, or at her cursor, with nothing
// else of the text erased. Empty when `now` is not `before` so changed.
QString Insertion(const QString& before, int from, int to, const QString& now);

}  // namespace kv::core
