// The functions and the text collation that the translated Jet SQL relies on.

#include <sqlite3.h>

#include <QDateTime>
#include <QString>
#include <cmath>

#include "platform/convert.h"
#include "platform/dao/jet_sql.h"

namespace kv::dao {

namespace {

// ---- Russian collation -------------------------------------------------------------------

// Decodes one UTF-8 code point; malformed bytes are taken one by one.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end) {
    const unsigned char c = *p++;
    if (c < 0x80) return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0)
        extra = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0)
        extra = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0)
        extra = 3, cp = c & 0x07;
    else
        return c;
    if (end - p < extra) return c;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) return c;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return cp;
}

// Sort weight of one character, letter case folded: blanks and signs first, then digits, Latin,
// Cyrillic (Ё with Е), then everything else by code point. Ё is told from Е only afterwards.
struct Weight {
    quint32 primary;
    bool yo;
};

Weight weightOf(char32_t cp) {
    if (cp < 0x80) {
        if (cp >= 'A' && cp <= 'Z') cp += 32;
        if (cp >= 'a' && cp <= 'z') return {0x20000u + (cp - 'a'), false};
        if (cp >= '0' && cp <= '9') return {0x10000u + (cp - '0'), false};
        return {cp, false};
    }
    // Cyrillic: А-Я U+0410-042F, а-я U+0430-044F, Ё U+0401, ё U+0451.
    if (cp == 0x0401 || cp == 0x0451) return {0x30000u + 5 * 2, true};
    if (cp >= 0x0410 && cp <= 0x044F) {
        const quint32 index = (cp - 0x0410) % 32;  // а = 0 ... я = 31
        return {0x30000u + index * 2, false};
    }
    const QString folded = QString::fromUcs4(&cp, 1).toLower();
    const char32_t lower = folded.isEmpty() ? cp : folded.toUcs4().value(0, cp);
    if (QChar::isLetter(lower) && lower < 0x0400)
        return {0x20100u + lower, false};  // accented Latin
    return {0x40000u + lower, false};
}

int compareRussianUtf8(const unsigned char* a, int na, const unsigned char* b, int nb) {
    const unsigned char* pa = a;
    const unsigned char* ea = a + na;
    const unsigned char* pb = b;
    const unsigned char* eb = b + nb;
    int yoDifference = 0;
    while (pa < ea && pb < eb) {
        const Weight wa = weightOf(nextCodePoint(pa, ea));
        const Weight wb = weightOf(nextCodePoint(pb, eb));
        if (wa.primary != wb.primary) return wa.primary < wb.primary ? -1 : 1;
        if (yoDifference == 0 && wa.yo != wb.yo) yoDifference = wa.yo ? 1 : -1;
    }
    if (pa < ea) return 1;
    if (pb < eb) return -1;
    return yoDifference;
}

int collate(void*, int na, const void* a, int nb, const void* b) {
    return compareRussianUtf8(static_cast<const unsigned char*>(a), na,
                              static_cast<const unsigned char*>(b), nb);
}

// ---- value helpers -----------------------------------------------------------------------

QString textOf(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

bool isNull(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

void resultText(sqlite3_context* ctx, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// A value as Jet shows it in a text: dates in the Russian form, numbers with a decimal comma.
QString displayText(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return QString();
        case SQLITE_INTEGER:
            return QString::number(sqlite3_value_int64(v));
        case SQLITE_FLOAT:
            return convert::FormatNumber(sqlite3_value_double(v));
        default:
            break;
    }
    const QString text = textOf(v);
    return convert::ToText(FromStoredDate(text));
}

// A stored date or date-time as a day number with a fraction (days since 30.12.1899, as Jet
// counts), for arithmetic.
std::optional<double> dayNumber(const QVariant& value) {
    static const QDate base(1899, 12, 30);
    if (value.typeId() == QMetaType::QDate) return double(base.daysTo(value.toDate()));
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return double(base.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    if (value.typeId() == QMetaType::QTime)
        return value.toTime().msecsSinceStartOfDay() / 86400000.0;
    return std::nullopt;
}

QString storedFromDayNumber(double days) {
    static const QDate base(1899, 12, 30);
    const double whole = std::floor(days);
    const QDate date = base.addDays(qint64(whole));
    const qint64 ms = qint64(std::llround((days - whole) * 86400000.0));
    if (ms == 0) return StoredDate(date);
    return StoredDateTime(QDateTime(date, QTime(0, 0)).addMSecs(ms));
}

// A numeric operand: numbers as they are, numeric texts read the Russian way.
struct Number {
    bool ok = false;
    bool integer = false;
    qint64 i = 0;
    double d = 0;
};

Number numberOf(sqlite3_value* v) {
    Number n;
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            n.ok = n.integer = true;
            n.i = sqlite3_value_int64(v);
            n.d = double(n.i);
            return n;
        case SQLITE_FLOAT:
            n.ok = true;
            n.d = sqlite3_value_double(v);
            return n;
        case SQLITE_TEXT: {
            const auto parsed = convert::ParseNumber(textOf(v));
            if (parsed) {
                n.ok = true;
                n.d = *parsed;
                if (n.d == std::floor(n.d) && std::fabs(n.d) < 9e15)
                    n.integer = true, n.i = qint64(n.d);
            }
            return n;
        }
        default:
            return n;
    }
}

void resultNumber(sqlite3_context* ctx, double d) {
    if (d == std::floor(d) && std::fabs(d) < 9e15)
        sqlite3_result_int64(ctx, qint64(d));
    else
        sqlite3_result_double(ctx, d);
}

void typeMismatch(sqlite3_context* ctx) {
    sqlite3_result_error(ctx, "Несоответствие типа данных в выражении.", -1);
}

// ---- operators ---------------------------------------------------------------------------

// a & b & ...: Null joins as "", all Null gives Null.
void jetCat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    QString out;
    bool any = false;
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i])) continue;
        any = true;
        out += displayText(argv[i]);
    }
    if (any)
        resultText(ctx, out);
    else
        sqlite3_result_null(ctx);
}

// + : two texts are joined; a date plus a number is a date; otherwise numbers are added.
void jetAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    const bool text0 = sqlite3_value_type(argv[0]) == SQLITE_TEXT;
    const bool text1 = sqlite3_value_type(argv[1]) == SQLITE_TEXT;
    if (text0 && text1) return resultText(ctx, textOf(argv[0]) + textOf(argv[1]));
    for (int k = 0; k < 2; ++k) {
        if (sqlite3_value_type(argv[k]) != SQLITE_TEXT) continue;
        const auto days = dayNumber(FromStoredDate(textOf(argv[k])));
        const Number other = numberOf(argv[1 - k]);
        if (days && other.ok) return resultText(ctx, storedFromDayNumber(*days + other.d));
    }
    const Number a = numberOf(argv[0]);
    const Number b = numberOf(argv[1]);
    if (!a.ok || !b.ok) return typeMismatch(ctx);
    if (a.integer && b.integer) return sqlite3_result_int64(ctx, a.i + b.i);
    sqlite3_result_double(ctx, a.d + b.d);
}

// - : a date minus a number is a date, a date minus a date is days.
void jetSub(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const auto days = dayNumber(FromStoredDate(textOf(argv[0])));
        if (days) {
            if (sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
                const auto other = dayNumber(FromStoredDate(textOf(argv[1])));
                if (other) return resultNumber(ctx, *days - *other);
            }
            const Number b = numberOf(argv[1]);
            if (b.ok) return resultText(ctx, storedFromDayNumber(*days - b.d));
        }
    }
    const Number a = numberOf(argv[0]);
    const Number b = numberOf(argv[1]);
    if (!a.ok || !b.ok) return typeMismatch(ctx);
    if (a.integer && b.integer) return sqlite3_result_int64(ctx, a.i - b.i);
    sqlite3_result_double(ctx, a.d - b.d);
}

template <typename Op>
void numericBinary(sqlite3_context* ctx, sqlite3_value** argv, Op op) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    const Number a = numberOf(argv[0]);
    const Number b = numberOf(argv[1]);
    if (!a.ok || !b.ok) return typeMismatch(ctx);
    op(a, b);
}

void jetDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    numericBinary(ctx, argv, [&](const Number& a, const Number& b) {
        if (b.d == 0) return sqlite3_result_error(ctx, "Деление на ноль.", -1);
        sqlite3_result_double(ctx, a.d / b.d);
    });
}

void jetIntDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    numericBinary(ctx, argv, [&](const Number& a, const Number& b) {
        const qint64 x = std::llround(convert::RoundHalfEven(a.d));
        const qint64 y = std::llround(convert::RoundHalfEven(b.d));
        if (y == 0) return sqlite3_result_error(ctx, "Деление на ноль.", -1);
        sqlite3_result_int64(ctx, x / y);
    });
}

void jetMod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    numericBinary(ctx, argv, [&](const Number& a, const Number& b) {
        const qint64 x = std::llround(convert::RoundHalfEven(a.d));
        const qint64 y = std::llround(convert::RoundHalfEven(b.d));
        if (y == 0) return sqlite3_result_error(ctx, "Деление на ноль.", -1);
        sqlite3_result_int64(ctx, x % y);
    });
}

void jetPow(sqlite3_context* ctx, int, sqlite3_value** argv) {
    numericBinary(ctx, argv,
                  [&](const Number& a, const Number& b) { resultNumber(ctx, std::pow(a.d, b.d)); });
}

// ---- date functions ----------------------------------------------------------------------

QVariant dateArgument(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        const QString text = textOf(v);
        QVariant value = FromStoredDate(text);
        if (value.typeId() == QMetaType::QString) {
            if (const auto d = convert::ParseDate(text)) value = *d;
        }
        return value;
    }
    if (sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT) {
        return FromStoredDate(storedFromDayNumber(sqlite3_value_double(v)));
    }
    return {};
}

template <int Part>
void datePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const QVariant v = dateArgument(argv[0]);
    QDate d;
    QTime t(0, 0);
    if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date(), t = v.toDateTime().time();
    else if (v.typeId() == QMetaType::QTime)
        d = QDate(1899, 12, 30), t = v.toTime();
    else
        return typeMismatch(ctx);
    int result = 0;
    switch (Part) {
        case 0:
            result = d.year();
            break;
        case 1:
            result = d.month();
            break;
        case 2:
            result = d.day();
            break;
        case 3:
            result = t.hour();
            break;
        case 4:
            result = t.minute();
            break;
        case 5:
            result = t.second();
            break;
        case 6:
            result = d.dayOfWeek() % 7 + 1;
            break;  // Sunday = 1
    }
    sqlite3_result_int(ctx, result);
}

void jetDate(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, StoredDate(QDate::currentDate()));
}
void jetNow(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, StoredDateTime(QDateTime::currentDateTime()));
}
void jetTime(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, StoredTime(QTime::currentTime()));
}

void dateSerial(sqlite3_context* ctx, int, sqlite3_value** argv) {
    for (int i = 0; i < 3; ++i)
        if (isNull(argv[i])) return sqlite3_result_null(ctx);
    const QDate d = convert::DateSerial(sqlite3_value_int(argv[0]), sqlite3_value_int(argv[1]),
                                        sqlite3_value_int(argv[2]));
    if (!d.isValid()) return typeMismatch(ctx);
    resultText(ctx, StoredDate(d));
}

void dateValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const QVariant v = dateArgument(argv[0]);
    if (v.typeId() == QMetaType::QDate) return resultText(ctx, StoredDate(v.toDate()));
    if (v.typeId() == QMetaType::QDateTime)
        return resultText(ctx, StoredDate(v.toDateTime().date()));
    typeMismatch(ctx);
}

void timeValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const QVariant v = dateArgument(argv[0]);
    if (v.typeId() == QMetaType::QTime) return resultText(ctx, StoredTime(v.toTime()));
    if (v.typeId() == QMetaType::QDateTime)
        return resultText(ctx, StoredTime(v.toDateTime().time()));
    if (v.typeId() == QMetaType::QDate) return resultText(ctx, StoredTime(QTime(0, 0)));
    typeMismatch(ctx);
}

// Format(value, pattern) for the date and number patterns the program uses. "/" and ":" in a
// date pattern are the locale's separators: "." and ":" here.
QString formatDate(const QDate& d, const QTime& t, const QString& pattern) {
    static const char* const monthNames[] = {"январь",   "февраль", "март",   "апрель",
                                             "май",      "июнь",    "июль",   "август",
                                             "сентябрь", "октябрь", "ноябрь", "декабрь"};
    static const char* const dayNames[] = {"понедельник", "вторник", "среда",      "четверг",
                                           "пятница",     "суббота", "воскресенье"};
    const QString lower = pattern.toLower();
    if (lower == u"short date") return convert::FormatDate(d);
    if (lower == u"long time") return convert::FormatTime(t);
    if (lower == u"short time") return t.toString(QStringLiteral("HH:mm"));
    if (lower == u"general date") return convert::FormatDateTime(QDateTime(d, t));
    QString out;
    bool lastWasHour = false;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        int run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == c)
            ++run;
        if (c == u'd') {
            if (run == 1)
                out += QString::number(d.day());
            else if (run == 2)
                out += QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
            else if (run == 3)
                out += QString::fromUtf8(dayNames[d.dayOfWeek() - 1]).left(2);
            else
                out += QString::fromUtf8(dayNames[d.dayOfWeek() - 1]);
        } else if (c == u'm' && !lastWasHour) {
            if (run == 1)
                out += QString::number(d.month());
            else if (run == 2)
                out += QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
            else if (run == 3)
                out += QString::fromUtf8(monthNames[d.month() - 1]).left(3);
            else
                out += QString::fromUtf8(monthNames[d.month() - 1]);
        } else if (c == u'm' || c == u'n') {
            out += run >= 2 ? QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'))
                            : QString::number(t.minute());
        } else if (c == u'y') {
            out += run <= 2 ? QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'))
                            : QString::number(d.year());
        } else if (c == u'h') {
            out += run >= 2 ? QStringLiteral("%1").arg(t.hour(), 2, 10, QLatin1Char('0'))
                            : QString::number(t.hour());
        } else if (c == u's') {
            out += run >= 2 ? QStringLiteral("%1").arg(t.second(), 2, 10, QLatin1Char('0'))
                            : QString::number(t.second());
        } else if (c == u'/') {
            out += QString(u'.').repeated(run);
        } else {
            out += pattern.mid(i, run);
        }
        if (c != u' ' && c != u':') lastWasHour = c == u'h';
        i += run;
    }
    return out;
}

QString formatNumber(double value, const QString& pattern) {
    const int dot = pattern.indexOf(u'.');
    if (pattern.isEmpty() || (!pattern.contains(u'0') && !pattern.contains(u'#')))
        return convert::FormatNumber(value);
    const int decimals = dot < 0 ? 0 : int(pattern.mid(dot + 1).count(u'0'));
    QString text = QString::number(convert::RoundHalfEven(value, decimals), 'f', decimals);
    return text.replace(u'.', u',');
}

void jetFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const QString pattern = argc > 1 && !isNull(argv[1]) ? textOf(argv[1]) : QString();
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const QVariant v = FromStoredDate(textOf(argv[0]));
        if (v.typeId() == QMetaType::QDate)
            return resultText(ctx, pattern.isEmpty()
                                       ? convert::FormatDate(v.toDate())
                                       : formatDate(v.toDate(), QTime(0, 0), pattern));
        if (v.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            return resultText(ctx, pattern.isEmpty() ? convert::FormatDateTime(dt)
                                                     : formatDate(dt.date(), dt.time(), pattern));
        }
        if (v.typeId() == QMetaType::QTime)
            return resultText(ctx, pattern.isEmpty()
                                       ? convert::FormatTime(v.toTime())
                                       : formatDate(QDate(1899, 12, 30), v.toTime(), pattern));
        return resultText(ctx, textOf(argv[0]));
    }
    resultText(ctx, formatNumber(sqlite3_value_double(argv[0]), pattern));
}

// ---- text functions ----------------------------------------------------------------------

template <bool Upper>
void changeCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const QString text = displayText(argv[0]);
    resultText(ctx, Upper ? text.toUpper() : text.toLower());
}

void len(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, int(displayText(argv[0]).size()));
}

void jetLeft(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, displayText(argv[0]).left(qMax(0, sqlite3_value_int(argv[1]))));
}

void jetRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, displayText(argv[0]).right(qMax(0, sqlite3_value_int(argv[1]))));
}

void mid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const int start = qMax(1, sqlite3_value_int(argv[1]));
    const QString text = displayText(argv[0]);
    resultText(ctx, argc > 2 ? text.mid(start - 1, qMax(0, sqlite3_value_int(argv[2])))
                             : text.mid(start - 1));
}

template <int Side>  // 0 both, 1 left, 2 right
void jetTrim(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    QString text = displayText(argv[0]);
    int b = 0, e = int(text.size());
    if (Side != 2)
        while (b < e && text[b] == u' ')
            ++b;
    if (Side != 1)
        while (e > b && text[e - 1] == u' ')
            --e;
    resultText(ctx, text.mid(b, e - b));
}

void jetInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    int start = 1;
    int first = 0;
    if (argc == 3) {
        if (isNull(argv[0])) return sqlite3_result_null(ctx);
        start = qMax(1, sqlite3_value_int(argv[0]));
        first = 1;
    }
    if (isNull(argv[first]) || isNull(argv[first + 1])) return sqlite3_result_null(ctx);
    const QString hay = displayText(argv[first]);
    const QString needle = displayText(argv[first + 1]);
    sqlite3_result_int(ctx, int(hay.indexOf(needle, start - 1, Qt::CaseInsensitive) + 1));
}

void val(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_int(ctx, 0);
    resultNumber(ctx, convert::Val(displayText(argv[0])));
}

void nz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (!isNull(argv[0])) return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
    resultText(ctx, QString());
}

void jetStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, displayText(argv[0]));
}

void jetRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const Number n = numberOf(argv[0]);
    if (!n.ok) return typeMismatch(ctx);
    const int digits = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    const double r = convert::RoundHalfEven(n.d, digits);
    if (digits == 0) return sqlite3_result_int64(ctx, qint64(r));
    sqlite3_result_double(ctx, r);
}

void jetInt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const Number n = numberOf(argv[0]);
    if (!n.ok) return typeMismatch(ctx);
    sqlite3_result_int64(ctx, qint64(std::floor(n.d)));
}

void numberConversion(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const Number n = numberOf(argv[0]);
    if (!n.ok) return typeMismatch(ctx);
    resultNumber(ctx, n.d);
}

struct FunctionDef {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

const FunctionDef kFunctions[] = {
    {"jet_cat", -1, jetCat},
    {"jet_add", 2, jetAdd},
    {"jet_sub", 2, jetSub},
    {"jet_div", 2, jetDiv},
    {"jet_intdiv", 2, jetIntDiv},
    {"jet_mod", 2, jetMod},
    {"jet_pow", 2, jetPow},
    {"year", 1, datePart<0>},
    {"month", 1, datePart<1>},
    {"day", 1, datePart<2>},
    {"hour", 1, datePart<3>},
    {"minute", 1, datePart<4>},
    {"second", 1, datePart<5>},
    {"weekday", 1, datePart<6>},
    {"jet_date", 0, jetDate},
    {"jet_now", 0, jetNow},
    {"jet_time", 0, jetTime},
    {"dateserial", 3, dateSerial},
    {"datevalue", 1, dateValue},
    {"timevalue", 1, timeValue},
    {"jet_format", 1, jetFormat},
    {"jet_format", 2, jetFormat},
    {"lcase", 1, changeCase<false>},
    {"ucase", 1, changeCase<true>},
    {"len", 1, len},
    {"jet_left", 2, jetLeft},
    {"jet_right", 2, jetRight},
    {"mid", 2, mid},
    {"mid", 3, mid},
    {"jet_trim", 1, jetTrim<0>},
    {"jet_ltrim", 1, jetTrim<1>},
    {"jet_rtrim", 1, jetTrim<2>},
    {"jet_instr", 2, jetInstr},
    {"jet_instr", 3, jetInstr},
    {"val", 1, val},
    {"nz", 1, nz},
    {"nz", 2, nz},
    {"jet_str", 1, jetStr},
    {"jet_round", 1, jetRound},
    {"jet_round", 2, jetRound},
    {"jet_int", 1, jetInt},
    {"clng", 1, numberConversion},
    {"cint", 1, numberConversion},
    {"cdbl", 1, numberConversion},
    {"csng", 1, numberConversion},
};

// No exception may cross into SQLite: a failing function fails the statement instead.
void trampoline(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const auto fn =
        reinterpret_cast<void (*)(sqlite3_context*, int, sqlite3_value**)>(sqlite3_user_data(ctx));
    try {
        fn(ctx, argc, argv);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

}  // namespace

void RegisterJetFunctions(sqlite3* db) {
    sqlite3_create_collation_v2(db, kTextCollation, SQLITE_UTF8, nullptr, collate, nullptr);
    for (const FunctionDef& f : kFunctions) {
        // jet_now, jet_date and jet_time change between calls; the rest depend on their arguments.
        const bool deterministic = qstrcmp(f.name, "jet_now") != 0 &&
                                   qstrcmp(f.name, "jet_date") != 0 &&
                                   qstrcmp(f.name, "jet_time") != 0;
        sqlite3_create_function_v2(
            db, f.name, f.args, SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0),
            reinterpret_cast<void*>(f.fn), trampoline, nullptr, nullptr, nullptr);
    }
}

int CompareRussian(const QString& a, const QString& b) {
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return compareRussianUtf8(
        reinterpret_cast<const unsigned char*>(ua.constData()), int(ua.size()),
        reinterpret_cast<const unsigned char*>(ub.constData()), int(ub.size()));
}

}  // namespace kv::dao
