#include "platform/convert.h"

#include "platform/error.h"

#include <QMetaType>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

// Nothing here reads the machine's locale: no QLocale (system or default), no printf/strtod
// (both follow LC_NUMERIC, which QCoreApplication sets from the environment). Numbers go
// through std::to_chars/std::from_chars, which always use the "C" forms.

namespace kv::convert {

namespace {

// The runtime's Date range: 1 January 100 to 31 December 9999.
constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Julian day number of a proleptic Gregorian date, for any year (no overflow for int inputs).
std::int64_t JulianDay(std::int64_t y, std::int64_t m, std::int64_t d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 2440588;  // days since 1970-01-01, shifted to JD
}

QDate DateInRange(std::int64_t julianDay) {
    if (julianDay < JulianDay(kMinYear, 1, 1) || julianDay > JulianDay(kMaxYear, 12, 31)) return {};
    return QDate::fromJulianDay(julianDay);
}

QString Pad2(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A decimal number split into its parts, as read from a text: digits only, no signs.
struct DecimalParts {
    bool negative = false;
    std::string intDigits;
    std::string fracDigits;
    std::int64_t exponent = 0;
};

enum class DecimalStatus { Ok, Overflow };

// The runtime's overflow, in the user's words.
const QString kOverflowText = QStringLiteral("Переполнение.");

// The nearest double to the decimal number; ±0 when it is too small for a double,
// Overflow when it is too large.
DecimalStatus DecimalToDouble(const DecimalParts& p, double& out) {
    if (p.intDigits.empty() && p.fracDigits.empty()) {
        out = 0.0;
        return DecimalStatus::Ok;
    }
    std::string text;
    text.reserve(p.intDigits.size() + p.fracDigits.size() + 24);
    if (p.negative) text += '-';
    text += p.intDigits.empty() ? std::string("0") : p.intDigits;
    if (!p.fracDigits.empty()) text += '.' + p.fracDigits;
    text += 'e';
    text += std::to_string(p.exponent);
    double value = 0.0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec == std::errc()) {
        out = value == 0.0 ? 0.0 : value;  // no negative zero
        return DecimalStatus::Ok;
    }
    // Out of range: decide from the place of the first significant digit.
    const auto firstInt = p.intDigits.find_first_not_of('0');
    std::int64_t magnitude;
    if (firstInt != std::string::npos) {
        magnitude = p.exponent + static_cast<std::int64_t>(p.intDigits.size() - firstInt) - 1;
    } else {
        const auto firstFrac = p.fracDigits.find_first_not_of('0');
        if (firstFrac == std::string::npos) {
            out = 0.0;
            return DecimalStatus::Ok;
        }
        magnitude = p.exponent - static_cast<std::int64_t>(firstFrac) - 1;
    }
    if (magnitude < 0) {
        out = 0.0;
        return DecimalStatus::Ok;
    }
    return DecimalStatus::Overflow;
}

bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// 0-15 for an ASCII hexadecimal digit, -1 for any other character.
int DigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// Reads digits of an exponent, keeping the value bounded (far beyond any double's range).
void AccumulateExponentDigit(std::int64_t& exponent, QChar c) {
    if (exponent < 1'000'000) exponent = exponent * 10 + (c.unicode() - '0');
}

// Up to `precision` significant digits in the runtime's CStr form: %G-like choice between
// plain and exponent notation, no trailing zeros, decimal comma, "E+16"/"E-05". Written to
// `out` (room for 32 characters); returns the length.
qsizetype SignificantTo(double value, int precision, char16_t* out) {
    char buf[64];
    const char* end = buf;
    if (std::isnan(value)) {
        end = std::copy_n("-1,#IND", 7, buf);
    } else if (std::isinf(value)) {
        end = value < 0 ? std::copy_n("-1,#INF", 7, buf) : std::copy_n("1,#INF", 6, buf);
    } else if (value == 0.0) {
        end = std::copy_n("0", 1, buf);  // also negative zero
    } else {
        end =
            std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision).ptr;
    }
    qsizetype n = 0;
    for (const char* c = buf; c != end; ++c)
        out[n++] = *c == 'e' ? u'E' : *c == '.' ? u',' : char16_t(*c);
    return n;
}

QString FormatSignificant(double value, int precision) {
    char16_t text[kNumberTextChars];
    return QString(reinterpret_cast<const QChar*>(text), SignificantTo(value, precision, text));
}

bool InRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

}  // namespace

QString FormatDate(const QDate& date) {
    if (!date.isValid()) return {};
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (year >= 0 && year <= 9999) {
        // Digit by digit: lists and printed registers show thousands of dates.
        char16_t text[10] = {char16_t(u'0' + day / 10),   char16_t(u'0' + day % 10),   u'.',
                             char16_t(u'0' + month / 10), char16_t(u'0' + month % 10), u'.'};
        for (int i = 9; i >= 6; --i, year /= 10)
            text[i] = char16_t(u'0' + year % 10);
        return QString(reinterpret_cast<const QChar*>(text), 10);
    }
    return QStringLiteral("%1.%2.%3")
        .arg(Pad2(date.day()), Pad2(date.month()),
             QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')));
}

QString FormatTime(const QTime& time) {
    if (!time.isValid()) return {};
    return QStringLiteral("%1:%2:%3")
        .arg(QString::number(time.hour()), Pad2(time.minute()), Pad2(time.second()));
}

QString FormatDateTime(const QDateTime& value) {
    if (!value.isValid()) return {};
    const QTime time = value.time();
    const QString date = FormatDate(value.date());
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0) return date;
    return date + QLatin1Char(' ') + FormatTime(time);
}

QString FormatNumber(double value) {
    return FormatSignificant(value, 15);
}

QString FormatMoney(double value) {
    return QString::number(RoundHalfEven(value, 2), 'f', 2).replace(u'.', u',');
}

qsizetype FormatNumberTo(double value, char16_t* out) {
    return SignificantTo(value, 15, out);
}

namespace {

// ParseNumber's reading; Overflow for a number in its form that no double holds.
DecimalStatus ReadNumber(const QString& text, std::optional<double>& out) {
    out.reset();
    const QString t = text.trimmed();
    DecimalParts p;
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        p.negative = t[i] == QLatin1Char('-');
        ++i;
    }
    while (i < n && IsAsciiDigit(t[i]))
        p.intDigits += static_cast<char>(t[i++].unicode());
    if (i < n && (t[i] == QLatin1Char(',') || t[i] == QLatin1Char('.'))) {
        ++i;
        while (i < n && IsAsciiDigit(t[i]))
            p.fracDigits += static_cast<char>(t[i++].unicode());
    }
    if (p.intDigits.empty() && p.fracDigits.empty()) return DecimalStatus::Ok;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        bool negExp = false;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
            negExp = t[i] == QLatin1Char('-');
            ++i;
        }
        if (i >= n || !IsAsciiDigit(t[i])) return DecimalStatus::Ok;
        while (i < n && IsAsciiDigit(t[i]))
            AccumulateExponentDigit(p.exponent, t[i++]);
        if (negExp) p.exponent = -p.exponent;
    }
    if (i != n) return DecimalStatus::Ok;
    double value = 0.0;
    if (DecimalToDouble(p, value) != DecimalStatus::Ok) return DecimalStatus::Overflow;
    out = value;
    return DecimalStatus::Ok;
}

}  // namespace

std::optional<double> ParseNumber(const QString& text) {
    std::optional<double> value;
    ReadNumber(text, value);
    return value;
}

std::optional<double> ParseTypedNumber(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
    bool mark = false;
    for (; i < t.size(); ++i) {
        if (IsAsciiDigit(t[i])) continue;
        if ((t[i] != u',' && t[i] != u'.') || mark) return std::nullopt;
        mark = true;
    }
    return ParseNumber(t);
}

bool NumberTooLarge(const QString& text) {
    std::optional<double> value;
    return ReadNumber(text, value) == DecimalStatus::Overflow;
}

std::optional<QDate> ParseDate(const QString& text) {
    // [0-9], not \d: Qt's expressions match any Unicode digit with \d.
    static const QRegularExpression russian(QStringLiteral(
        R"(^([0-9]{1,2})\.([0-9]{1,2})\.([0-9]{4}|[0-9]{2})(?:\s+([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)?$)"));
    static const QRegularExpression stored(QStringLiteral(
        R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})(?:[ T]([0-9]{2}):([0-9]{2})(?::([0-9]{2}))?)?$)"));
    const QString t = text.trimmed();
    int year = 0, month = 0, day = 0;
    // The usual "dd.MM.yyyy" is read without the expressions: lists hold thousands of dates.
    if (t.size() == 10 && t[2] == u'.' && t[5] == u'.') {
        const auto digits = [&t](int from, int count) {
            int v = 0;
            for (int i = from; i < from + count; ++i) {
                if (!IsAsciiDigit(t[i])) return -1;
                v = v * 10 + (t[i].unicode() - u'0');
            }
            return v;
        };
        day = digits(0, 2);
        month = digits(3, 2);
        year = digits(6, 4);
        if (day >= 0 && month >= 0 && year >= 0) {
            if (!InRange(year, kMinYear, kMaxYear) || !QDate::isValid(year, month, day))
                return std::nullopt;
            return QDate(year, month, day);
        }
    }
    QRegularExpressionMatch m = russian.match(t);
    if (m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
        if (m.capturedLength(3) == 2) year += year < 30 ? 2000 : 1900;
    } else {
        m = stored.match(t);
        if (!m.hasMatch()) return std::nullopt;
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    }
    if (m.capturedLength(4) > 0) {
        const int h = m.captured(4).toInt();
        const int min = m.captured(5).toInt();
        const int s = m.capturedLength(6) > 0 ? m.captured(6).toInt() : 0;
        if (!InRange(h, 0, 23) || !InRange(min, 0, 59) || !InRange(s, 0, 59)) return std::nullopt;
    }
    if (!InRange(year, kMinYear, kMaxYear) || !QDate::isValid(year, month, day))
        return std::nullopt;
    return QDate(year, month, day);
}

double Val(const QString& text) {
    // The runtime strips blanks, tabs and line feeds wherever they are, then reads.
    QString t;
    t.reserve(text.size());
    for (QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')) t += c;
    }
    const qsizetype n = t.size();
    qsizetype i = 0;

    // &H (hexadecimal) and &O (octal): values up to 16 bits are an Integer and up to 32 bits a
    // Long, both signed, so "&HFFFF" is -1 and "&H10000" is 65536; wider is an overflow.
    if (n >= 2 && t[0] == QLatin1Char('&')) {
        const QChar kind = t[1].toUpper();
        int base = 0;
        if (kind == QLatin1Char('H'))
            base = 16;
        else if (kind == QLatin1Char('O'))
            base = 8;
        if (base == 0) return 0.0;
        std::uint64_t value = 0;
        for (i = 2; i < n; ++i) {
            const int digit = DigitValue(t[i]);
            if (digit < 0 || digit >= base) break;
            value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
            if (value > 0xFFFFFFFFull) throw Error(err::Overflow, kOverflowText);
        }
        if (value <= 0xFFFFull) return static_cast<double>(static_cast<std::int16_t>(value));
        return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    }

    DecimalParts p;
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        p.negative = t[i] == QLatin1Char('-');
        ++i;
    }
    while (i < n && IsAsciiDigit(t[i]))
        p.intDigits += static_cast<char>(t[i++].unicode());
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && IsAsciiDigit(t[i]))
            p.fracDigits += static_cast<char>(t[i++].unicode());
    }
    if (p.intDigits.empty() && p.fracDigits.empty()) return 0.0;
    // An exponent (E or D) counts only when a digit follows it: "1E" and "1E+" are 1.
    if (i < n) {
        const QChar e = t[i].toUpper();
        if (e == QLatin1Char('E') || e == QLatin1Char('D')) {
            qsizetype j = i + 1;
            bool negExp = false;
            if (j < n && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-'))) {
                negExp = t[j] == QLatin1Char('-');
                ++j;
            }
            if (j < n && IsAsciiDigit(t[j])) {
                while (j < n && IsAsciiDigit(t[j]))
                    AccumulateExponentDigit(p.exponent, t[j++]);
                if (negExp) p.exponent = -p.exponent;
            }
        }
    }
    double value = 0.0;
    if (DecimalToDouble(p, value) != DecimalStatus::Ok) throw Error(err::Overflow, kOverflowText);
    return value;
}

std::optional<bool> ToBool(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    if (const auto number = ParseNumber(t)) return *number != 0.0;
    return std::nullopt;
}

QString FromBool(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

int FullYear(int shortYear) {
    const int now = QDate::currentDate().year();
    int year = now / 100 * 100 + shortYear;
    if (year > now + 20) year -= 100;
    return year;
}

std::optional<int> TypedYear(const QString& text) {
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() == 3 || digits.size() > 4) return std::nullopt;
    for (QChar c : digits)
        if (c < u'0' || c > u'9') return std::nullopt;
    const int year = digits.toInt();
    return digits.size() <= 2 ? FullYear(year) : year;
}

QDate DateSerial(int year, int month, int day) {
    // Years 0-99 are two-digit years, as the runtime reads them: 0-29 -> 20xx, 30-99 -> 19xx.
    std::int64_t y = year;
    if (y >= 0 && y <= 99) y += y < 30 ? 2000 : 1900;
    // First the months roll into the year, then day - 1 days are added to the 1st of that month.
    const std::int64_t months = y * 12 + (static_cast<std::int64_t>(month) - 1);
    const std::int64_t targetYear = FloorDiv(months, 12);
    const std::int64_t targetMonth = months - targetYear * 12 + 1;
    return DateInRange(JulianDay(targetYear, targetMonth, 1) +
                       (static_cast<std::int64_t>(day) - 1));
}

QDate AddMonths(const QDate& date, int months) {
    if (!date.isValid()) return {};
    const std::int64_t total =
        static_cast<std::int64_t>(date.year()) * 12 + (date.month() - 1) + months;
    const std::int64_t y = FloorDiv(total, 12);
    const int m = static_cast<int>(total - y * 12 + 1);
    if (y < kMinYear || y > kMaxYear) return {};
    const int lastDay = QDate(static_cast<int>(y), m, 1).daysInMonth();
    return QDate(static_cast<int>(y), m, std::min(date.day(), lastDay));
}

double RoundHalfEven(double value, int digits) {
    // The value is taken as its shortest decimal text that reads back as the same double
    // (std::to_chars without a precision), not as its exact binary expansion: so 1.005 (stored as
    // 1.00499999...) is the tie "1.005" and 2.675 is "2.675". That text is then rounded half to
    // even as a decimal string and read back, giving the double nearest to the decimal result.
    if (!std::isfinite(value) || value == 0.0) return value == 0.0 ? 0.0 : value;
    char buf[64];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string text(buf, res.ptr);  // "d[.ddd]e±XX"
    const auto ePos = text.find('e');
    std::string mantissa;
    for (std::size_t k = 0; k < ePos; ++k) {
        if (text[k] != '.') mantissa += text[k];
    }
    std::int64_t exponent = std::stoll(text.substr(ePos + 1));  // the first digit's place

    // Keep the digits whose place is at least 10^-digits.
    const std::int64_t keep = exponent + digits + 1;
    if (keep >= static_cast<std::int64_t>(mantissa.size())) return value;  // nothing to drop
    if (keep < 0) return 0.0;                                              // below half a unit

    std::string kept = mantissa.substr(0, static_cast<std::size_t>(keep));
    const std::string dropped = mantissa.substr(static_cast<std::size_t>(keep));
    bool up = false;
    if (dropped[0] > '5') {
        up = true;
    } else if (dropped[0] == '5') {
        const bool moreThanHalf = dropped.find_first_not_of('0', 1) != std::string::npos;
        const bool lastOdd = !kept.empty() && ((kept.back() - '0') % 2 == 1);
        up = moreThanHalf || lastOdd;
    }
    if (up) {
        // Add one unit in the last kept place, carrying to the left.
        std::int64_t k = static_cast<std::int64_t>(kept.size()) - 1;
        while (k >= 0 && kept[static_cast<std::size_t>(k)] == '9')
            kept[static_cast<std::size_t>(k--)] = '0';
        if (k >= 0) {
            ++kept[static_cast<std::size_t>(k)];
        } else {
            kept.insert(kept.begin(), '1');
            ++exponent;
        }
    }
    if (kept.find_first_not_of('0') == std::string::npos) return 0.0;
    // kept now holds the digits from 10^exponent down to 10^-digits.
    DecimalParts p;
    p.negative = value < 0;
    p.intDigits = kept;
    p.exponent = -static_cast<std::int64_t>(digits);
    double result = 0.0;
    if (DecimalToDouble(p, result) != DecimalStatus::Ok) return p.negative ? -HUGE_VAL : HUGE_VAL;
    return result;
}

QString ToText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.metaType().id()) {
        case QMetaType::QString:
            return value.toString();
        case QMetaType::QDate:
            return FormatDate(value.toDate());
        case QMetaType::QDateTime:
            return FormatDateTime(value.toDateTime());
        case QMetaType::QTime:
            return FormatTime(value.toTime());
        case QMetaType::Double:
            return FormatNumber(value.toDouble());
        case QMetaType::Float:
            // A Single has 7 significant digits in the runtime's text form (CStr(CSng(1/3)) is
            // "0,3333333"); with 15 the float's binary error would show ("0,100000001490116").
            return FormatSignificant(static_cast<double>(value.toFloat()), 7);
        case QMetaType::Bool:
            return FromBool(value.toBool());
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::SChar:
            return QString::number(value.toLongLong());
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::UChar:
            return QString::number(value.toULongLong());
        default:
            return value.toString();
    }
}

QString OneLine(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\t\\x{2028}\\x{2029}]+"));
    static const QRegularExpression ends(
        QStringLiteral("^[\\r\\n\\t\\x{2028}\\x{2029}]+|[\\r\\n\\t\\x{2028}\\x{2029}]+$"));
    return QString(text).remove(ends).replace(breaks, QStringLiteral(" "));
}

bool HoldsBreaks(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == u'\r' || c == u'\n' || c == u'\t' || c == QChar(0x2028) || c == QChar(0x2029);
    });
}

QString SignsText(qsizetype n) {
    const qsizetype last = n % 10, lastTwo = n % 100;
    const char16_t* word = last == 1 && lastTwo != 11                                 ? u"знак"
                           : last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14) ? u"знака"
                                                                                      : u"знаков";
    return QString::number(n) + u' ' + QString::fromUtf16(word);
}

}  // namespace kv::convert
