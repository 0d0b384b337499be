#pragma once

// The workbook stream of Excel 97 to 2003 files (BIFF8): its records read into a Workbook.

#include <QDate>

#include "platform/convert.h"
#include "platform/workbook/compound_file.h"
#include "platform/workbook/workbook.h"

namespace kv::workbook {

// Reads the stream "Workbook" of the container. Throws kv::Error for an older format, a
// protected workbook or a damaged stream.
Workbook ReadBiff8Workbook(const CompoundFile& file);

// How a number formatted by `format` reads as a date or time: a format code's kind.
enum class NumberFormatKind { Number, Date, Time, DateTime };
NumberFormatKind FormatKindOf(int formatIndex, const QString& formatCode);

// The text a cell value of that kind gives ("dd.MM.yyyy", "H:mm:ss", a number with a decimal
// comma); `date1904` for workbooks counted from 1904.
QString CellNumberText(double value, NumberFormatKind kind, bool date1904);
// The same written to `out`, which has room for kCellNumberChars characters; returns its
// length. Dates are written digit by digit: a sheet holds thousands.
inline constexpr int kCellNumberChars = convert::kNumberTextChars;  // "dd.MM.yyyy H:mm:ss" fits
// `shown`, where given, takes the date the text shows, which it reads as (a date and time: its
// day), and is invalid where it shows none.
qsizetype CellNumberTextTo(double value, NumberFormatKind kind, bool date1904, char16_t* out,
                           QDate* shown = nullptr);
// The date a date cell's text shows (`shown` above), without the text: invalid where it shows
// none.
QDate CellDate(double value, bool date1904);

}  // namespace kv::workbook
