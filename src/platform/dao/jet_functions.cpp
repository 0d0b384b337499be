// The functions and the text collation that the translated Jet SQL relies on.

#include <sqlite3.h>

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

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

// The weights of the first code points (ASCII, Latin and Cyrillic), worked out once: a sort
// compares these characters many times over.
constexpr char32_t kTableSize = 0x500;

const Weight* weightTable() {
    static const std::vector<Weight> table = [] {
        std::vector<Weight> t(kTableSize);
        for (char32_t cp = 0; cp < kTableSize; ++cp)
            t[cp] = weightOf(cp);
        return t;
    }();
    return table.data();
}

// The weight of the next character: one- and two-byte forms read straight from the table.
Weight nextWeight(const unsigned char*& p, const unsigned char* end, const Weight* table) {
    const unsigned char c = *p;
    if (c < 0x80) {
        ++p;
        return table[c];
    }
    if ((c & 0xE0) == 0xC0 && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
        const char32_t cp = (char32_t(c & 0x1F) << 6) | (p[1] & 0x3F);
        if (cp < kTableSize) {
            p += 2;
            return table[cp];
        }
    }
    const char32_t cp = nextCodePoint(p, end);
    return cp < kTableSize ? table[cp] : weightOf(cp);
}

bool continuationByte(const unsigned char* p, int i, int n) {
    return i < n && (p[i] & 0xC0) == 0x80;
}

int compareRussianUtf8(const unsigned char* a, int na, const unsigned char* b, int nb) {
    // Equal leading bytes weigh the same in both texts: start at the first character they do
    // not share (decoding restarts cleanly at any byte that continues no character).
    const int shorter = std::min(na, nb);
    int same = 0;
    while (same < shorter && a[same] == b[same])
        ++same;
    while (same > 0 && (continuationByte(a, same, na) || continuationByte(b, same, nb)))
        --same;
    const unsigned char* pa = a + same;
    const unsigned char* ea = a + na;
    const unsigned char* pb = b + same;
    const unsigned char* eb = b + nb;
    const Weight* table = weightTable();
    int yoDifference = 0;
    while (pa < ea && pb < eb) {
        const Weight wa = nextWeight(pa, ea, table);
        const Weight wb = nextWeight(pb, eb, table);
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

// What the engine says of a value that does not fit the type it must take.
constexpr const char* kOverflowText = "Переполнение.";

[[noreturn]] void throwOverflow() {
    throw std::runtime_error(kOverflowText);
}

// A number past a double's range is the overflow error wherever it turns up, never an
// infinity taken for a number ("1,#INF") or shown as one.
double finite(double d) {
    if (!std::isfinite(d)) throwOverflow();
    return d;
}

// A value as Jet shows it in a text: dates in the Russian form, numbers with a decimal comma.
QString displayText(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return QString();
        case SQLITE_INTEGER:
            return QString::number(sqlite3_value_int64(v));
        case SQLITE_FLOAT:
            return convert::FormatNumber(finite(sqlite3_value_double(v)));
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

// The day numbers of 01.01.100 and 31.12.9999, the first and the last day Jet has.
constexpr double kFirstDayNumber = -657434;
constexpr double kLastDayNumber = 2958465;

// A date beyond Jet's range (or no number at all) is the overflow error, not an empty date.
QString storedFromDayNumber(double days) {
    static const QDate base(1899, 12, 30);
    if (!(days >= kFirstDayNumber && days < kLastDayNumber + 1)) throwOverflow();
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

// A numeric text read the Russian way; one too large for a double is the overflow error, not a
// text that is no number.
Number numberOfText(const QString& text) {
    Number n;
    if (const auto parsed = convert::ParseNumber(text)) {
        n.ok = true;
        n.d = *parsed;
        if (n.d == std::floor(n.d) && std::fabs(n.d) < 9e15) n.integer = true, n.i = qint64(n.d);
    } else if (convert::NumberTooLarge(text)) {
        throwOverflow();
    }
    return n;
}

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
            n.d = finite(sqlite3_value_double(v));
            return n;
        case SQLITE_TEXT:
            return numberOfText(textOf(v));
        default:
            return n;
    }
}

void resultNumber(sqlite3_context* ctx, double d) {
    finite(d);
    if (d == std::floor(d) && std::fabs(d) < 9e15)
        sqlite3_result_int64(ctx, qint64(d));
    else
        sqlite3_result_double(ctx, d);
}

void typeMismatch(sqlite3_context* ctx) {
    sqlite3_result_error(ctx, "Несоответствие типа данных в выражении.", -1);
}

// ---- operators ---------------------------------------------------------------------------

// One value of a folded chain; the running result of the chain is one too.
struct Operand {
    int type = SQLITE_NULL;
    qint64 i = 0;
    double d = 0;
    QString text;      // SQLITE_TEXT
    QByteArray bytes;  // SQLITE_BLOB
};

// The subtype that marks a blob made by jet_pack. A subtype travels only from one function
// straight into another, so a blob read from a table is never taken for a pack.
constexpr unsigned int kPackSubtype = 'K';

void packOperand(sqlite3_value* v, QByteArray& out) {
    const int type = sqlite3_value_type(v);
    out.append(char(type));
    if (type == SQLITE_INTEGER) {
        const qint64 i = sqlite3_value_int64(v);
        out.append(reinterpret_cast<const char*>(&i), sizeof i);
    } else if (type == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(v);
        out.append(reinterpret_cast<const char*>(&d), sizeof d);
    } else if (type != SQLITE_NULL) {
        const void* p = type == SQLITE_BLOB ? sqlite3_value_blob(v) : sqlite3_value_text(v);
        const quint32 size = quint32(sqlite3_value_bytes(v));
        out.append(reinterpret_cast<const char*>(&size), sizeof size);
        out.append(static_cast<const char*>(p), qsizetype(size));
    }
}

bool isPack(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_BLOB && sqlite3_value_subtype(v) == kPackSubtype;
}

// jet_pack(a, b, ...): the values in order, as one blob; packs inside are taken apart.
void jetPack(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    QByteArray out;
    for (int k = 0; k < argc; ++k) {
        if (isPack(argv[k]))
            out.append(static_cast<const char*>(sqlite3_value_blob(argv[k])),
                       sqlite3_value_bytes(argv[k]));
        else
            packOperand(argv[k], out);
    }
    sqlite3_result_blob(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
    sqlite3_result_subtype(ctx, kPackSubtype);
}

// The arguments of a folding function in order, packs unpacked.
std::vector<Operand> operands(int argc, sqlite3_value** argv) {
    std::vector<Operand> out;
    out.reserve(size_t(argc));
    for (int k = 0; k < argc; ++k) {
        if (!isPack(argv[k])) {
            Operand o;
            o.type = sqlite3_value_type(argv[k]);
            if (o.type == SQLITE_INTEGER) o.i = sqlite3_value_int64(argv[k]);
            if (o.type == SQLITE_FLOAT) o.d = sqlite3_value_double(argv[k]);
            if (o.type == SQLITE_TEXT) o.text = textOf(argv[k]);
            if (o.type == SQLITE_BLOB)
                o.bytes = QByteArray(static_cast<const char*>(sqlite3_value_blob(argv[k])),
                                     sqlite3_value_bytes(argv[k]));
            out.push_back(std::move(o));
            continue;
        }
        const auto* p = static_cast<const char*>(sqlite3_value_blob(argv[k]));
        const char* end = p + sqlite3_value_bytes(argv[k]);
        while (p < end) {
            Operand o;
            o.type = *p++;
            if (o.type == SQLITE_INTEGER || o.type == SQLITE_FLOAT) {
                std::memcpy(o.type == SQLITE_INTEGER ? static_cast<void*>(&o.i) : &o.d, p, 8);
                p += 8;
            } else if (o.type != SQLITE_NULL) {
                quint32 size = 0;
                std::memcpy(&size, p, sizeof size);
                p += sizeof size;
                if (o.type == SQLITE_TEXT)
                    o.text = QString::fromUtf8(p, qsizetype(size));
                else
                    o.bytes = QByteArray(p, qsizetype(size));
                p += size;
            }
            out.push_back(std::move(o));
        }
    }
    return out;
}

void resultOperand(sqlite3_context* ctx, const Operand& o) {
    switch (o.type) {
        case SQLITE_INTEGER:
            return sqlite3_result_int64(ctx, o.i);
        case SQLITE_FLOAT:
            return sqlite3_result_double(ctx, o.d);
        case SQLITE_TEXT:
            return resultText(ctx, o.text);
        case SQLITE_BLOB:
            return sqlite3_result_blob(ctx, o.bytes.constData(), int(o.bytes.size()),
                                       SQLITE_TRANSIENT);
        default:
            return sqlite3_result_null(ctx);
    }
}

Number numberOf(const Operand& o) {
    Number n;
    if (o.type == SQLITE_INTEGER) {
        n.ok = n.integer = true;
        n.i = o.i;
        n.d = double(o.i);
    } else if (o.type == SQLITE_FLOAT) {
        n.ok = true;
        n.d = finite(o.d);
    } else if (o.type == SQLITE_TEXT) {
        n = numberOfText(o.text);
    }
    return n;
}

std::optional<double> dayNumberOf(const Operand& o) {
    if (o.type != SQLITE_TEXT) return std::nullopt;
    return dayNumber(FromStoredDate(o.text));
}

Operand textOperand(QString text) {
    Operand o;
    o.type = SQLITE_TEXT;
    o.text = std::move(text);
    return o;
}

// Whole numbers stay whole while the result fits 64 bits; past that they go on in a double, as
// Jet's do, rather than wrapping their sign.
Operand numberOperand(const Number& a, const Number& b, bool subtract) {
    Operand o;
    qint64 whole = 0;
    if (a.integer && b.integer &&
        !(subtract ? __builtin_sub_overflow(a.i, b.i, &whole)
                   : __builtin_add_overflow(a.i, b.i, &whole))) {
        o.type = SQLITE_INTEGER;
        o.i = whole;
    } else {
        o.type = SQLITE_FLOAT;
        o.d = subtract ? a.d - b.d : a.d + b.d;
        if (!std::isfinite(o.d)) throwOverflow();
    }
    return o;
}

[[noreturn]] void throwTypeMismatch() {
    throw std::runtime_error("Несоответствие типа данных в выражении.");
}

// + : two texts are joined; a date plus a number is a date; otherwise numbers are added.
Operand add(const Operand& a, const Operand& b) {
    if (a.type == SQLITE_NULL || b.type == SQLITE_NULL) return {};
    if (a.type == SQLITE_TEXT && b.type == SQLITE_TEXT) return textOperand(a.text + b.text);
    for (const auto& [date, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        const auto days = dayNumberOf(*date);
        const Number n = numberOf(*other);
        if (days && n.ok) return textOperand(storedFromDayNumber(*days + n.d));
    }
    const Number x = numberOf(a);
    const Number y = numberOf(b);
    if (!x.ok || !y.ok) throwTypeMismatch();
    return numberOperand(x, y, false);
}

// - : a date minus a number is a date, a date minus a date is days.
Operand subtract(const Operand& a, const Operand& b) {
    if (a.type == SQLITE_NULL || b.type == SQLITE_NULL) return {};
    if (const auto days = dayNumberOf(a)) {
        if (const auto other = dayNumberOf(b)) {
            const double d = *days - *other;
            Operand o;
            if (d == std::floor(d) && std::fabs(d) < 9e15)
                o.type = SQLITE_INTEGER, o.i = qint64(d);
            else
                o.type = SQLITE_FLOAT, o.d = d;
            return o;
        }
        const Number n = numberOf(b);
        if (n.ok) return textOperand(storedFromDayNumber(*days - n.d));
    }
    const Number x = numberOf(a);
    const Number y = numberOf(b);
    if (!x.ok || !y.ok) throwTypeMismatch();
    return numberOperand(x, y, true);
}

// a & b & ...: Null joins as "", all Null gives Null.
// Whether `p` holds well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF), which decoding and encoding again would leave as it is.
bool wellFormedUtf8(const unsigned char* p, int size) {
    const unsigned char* end = p + size;
    while (p < end) {
        const unsigned char c = *p++;
        if (c < 0x80) continue;
        int extra = 0;
        unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        else
            return false;
        if (end - p < extra || *p < low || *p > high) return false;
        for (int i = 1; i < extra; ++i)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += extra;
    }
    return true;
}

// jetCat without decoding: whole numbers, Nulls and texts that are no stored date are joined
// as they stand, straight into the result. False (nothing done) for anything else.
bool joinPlainTexts(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    qint64 size = 0;
    bool any = false;
    char digits[24];
    for (int k = 0; k < argc; ++k) {
        const int type = sqlite3_value_type(argv[k]);
        if (type == SQLITE_NULL) continue;
        any = true;
        if (type == SQLITE_INTEGER) {
            size +=
                std::to_chars(digits, digits + sizeof digits, sqlite3_value_int64(argv[k])).ptr -
                digits;
            continue;
        }
        if (type != SQLITE_TEXT) return false;
        const auto* text = sqlite3_value_text(argv[k]);
        const int bytes = sqlite3_value_bytes(argv[k]);
        if ((bytes == 8 || bytes == 10 || bytes == 19) &&
            StoredDateFromUtf8(reinterpret_cast<const char*>(text), bytes).isValid())
            return false;
        if (!wellFormedUtf8(text, bytes)) return false;
        size += bytes;
    }
    if (!any) {
        sqlite3_result_null(ctx);
        return true;
    }
    if (size > std::numeric_limits<int>::max()) {
        sqlite3_result_error_toobig(ctx);
        return true;
    }
    auto* out = static_cast<char*>(sqlite3_malloc64(quint64(size) + 1));
    if (!out) {
        sqlite3_result_error_nomem(ctx);
        return true;
    }
    char* at = out;
    for (int k = 0; k < argc; ++k) {
        const int type = sqlite3_value_type(argv[k]);
        if (type == SQLITE_INTEGER) {
            at = std::to_chars(at, out + size, sqlite3_value_int64(argv[k])).ptr;
        } else if (type == SQLITE_TEXT) {
            const int bytes = sqlite3_value_bytes(argv[k]);
            if (bytes > 0) std::memcpy(at, sqlite3_value_text(argv[k]), size_t(bytes));
            at += bytes;
        }
    }
    sqlite3_result_text64(ctx, out, quint64(size), sqlite3_free, SQLITE_UTF8);
    return true;
}

void jetCat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (joinPlainTexts(ctx, argc, argv)) return;
    QString out;
    bool any = false;
    for (const Operand& o : operands(argc, argv)) {
        if (o.type == SQLITE_NULL) continue;
        any = true;
        if (o.type == SQLITE_INTEGER)
            out += QString::number(o.i);
        else if (o.type == SQLITE_FLOAT)
            out += convert::FormatNumber(finite(o.d));
        else if (o.type == SQLITE_TEXT)
            out += convert::ToText(FromStoredDate(o.text));
        else
            out += QString::fromUtf8(o.bytes);
    }
    if (any)
        resultText(ctx, out);
    else
        sqlite3_result_null(ctx);
}

// a + b + ... and a - b - ...: folded from the left, as Jet reads the chain.
template <bool Subtract>
void jetAddOrSub(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const std::vector<Operand> terms = operands(argc, argv);
    Operand acc = terms.empty() ? Operand{} : terms.front();
    for (size_t k = 1; k < terms.size(); ++k)
        acc = Subtract ? subtract(acc, terms[k]) : add(acc, terms[k]);
    resultOperand(ctx, acc);
}

// jet_addsub('+-', a, b, c): a + b - c, the signs in the first argument.
void jetAddSub(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const std::vector<Operand> terms = operands(argc, argv);
    if (terms.size() < 2) return sqlite3_result_null(ctx);
    const QString& signs = terms.front().text;
    Operand acc = terms[1];
    for (size_t k = 2; k < terms.size(); ++k) {
        const qsizetype at = qsizetype(k) - 2;
        const bool minus = at < signs.size() && signs[at] == u'-';
        acc = minus ? subtract(acc, terms[k]) : add(acc, terms[k]);
    }
    resultOperand(ctx, acc);
}

// An operand of * / \ Mod ^: a number, a numeric text read the Russian way, or a date as its
// day number, as + and - read them.
Number arithmeticOf(sqlite3_value* v) {
    Number n = numberOf(v);
    if (n.ok || sqlite3_value_type(v) != SQLITE_TEXT) return n;
    if (const auto days = dayNumber(FromStoredDate(textOf(v)))) {
        n.ok = true;
        n.d = *days;
        if (n.d == std::floor(n.d)) n.integer = true, n.i = qint64(n.d);
    }
    return n;
}

template <typename Op>
void numericBinary(sqlite3_context* ctx, sqlite3_value** argv, Op op) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    const Number a = arithmeticOf(argv[0]);
    const Number b = arithmeticOf(argv[1]);
    if (!a.ok || !b.ok) return typeMismatch(ctx);
    op(a, b);
}

// A number rounded half to even when it lies within [least, greatest]; nothing beyond (or for
// a NaN). Whole numbers are taken as they are, without passing through a double.
std::optional<qint64> wholeWithin(const Number& n, qint64 least, qint64 greatest) {
    if (n.integer) {
        if (n.i < least || n.i > greatest) return std::nullopt;
        return n.i;
    }
    const double r = convert::RoundHalfEven(n.d);
    // 2^63 is exact as a double; the greatest 64-bit number is not.
    if (!(r >= double(least) && r < double(greatest) + 1.0)) return std::nullopt;
    return qint64(r);
}

std::optional<qint64> whole64(const Number& n) {
    return wholeWithin(n, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

constexpr const char* kInvalidArgumentText = "Недопустимый вызов процедуры или аргумент.";

// A length, position or count where Jet wants a Long: read as arithmetic reads its operands,
// rounded half to even. Past a Long it overflows instead of wrapping around to another value;
// below `least` (a negative length, a position before the first character) it is refused.
qint64 longArgument(sqlite3_value* v, qint64 least) {
    if (isNull(v)) throw std::runtime_error("Недопустимое использование Null.");
    const Number n = arithmeticOf(v);
    if (!n.ok) throwTypeMismatch();
    const auto w =
        wholeWithin(n, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    if (!w) throwOverflow();
    if (*w < least) throw std::runtime_error(kInvalidArgumentText);
    return *w;
}

void divisionByZero(sqlite3_context* ctx) {
    sqlite3_result_error(ctx, "Деление на ноль.", -1);
}

void overflow(sqlite3_context* ctx) {
    sqlite3_result_error(ctx, kOverflowText, -1);
}

void invalidArgument(sqlite3_context* ctx) {
    sqlite3_result_error(ctx, kInvalidArgumentText, -1);
}

// A result beyond a double's range is the overflow error, never an infinity shown as a number.
void resultFinite(sqlite3_context* ctx, double d) {
    if (std::isinf(d)) return overflow(ctx);
    sqlite3_result_double(ctx, d);
}

// Whole numbers stay whole while the product fits 64 bits, as with + and -.
void jetMul(sqlite3_context* ctx, int, sqlite3_value** argv) {
    numericBinary(ctx, argv, [&](const Number& a, const Number& b) {
        qint64 whole = 0;
        if (a.integer && b.integer && !__builtin_mul_overflow(a.i, b.i, &whole))
            return sqlite3_result_int64(ctx, whole);
        resultFinite(ctx, a.d * b.d);
    });
}

void jetDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    numericBinary(ctx, argv, [&](const Number& a, const Number& b) {
        if (b.d == 0) return divisionByZero(ctx);
        resultFinite(ctx, a.d / b.d);
    });
}

void jetIntDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    numericBinary(ctx, argv, [&](const Number& a, const Number& b) {
        const auto x = whole64(a), y = whole64(b);
        if (!x || !y) return overflow(ctx);
        if (*y == 0) return divisionByZero(ctx);
        if (*y == -1) {
            if (*x == std::numeric_limits<qint64>::min()) return overflow(ctx);
            return sqlite3_result_int64(ctx, -*x);
        }
        sqlite3_result_int64(ctx, *x / *y);
    });
}

void jetMod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    numericBinary(ctx, argv, [&](const Number& a, const Number& b) {
        const auto x = whole64(a), y = whole64(b);
        if (!x || !y) return overflow(ctx);
        if (*y == 0) return divisionByZero(ctx);
        // The least number % -1 traps on the processor; every remainder by ±1 is 0.
        if (*y == -1) return sqlite3_result_int64(ctx, 0);
        sqlite3_result_int64(ctx, *x % *y);
    });
}

void jetPow(sqlite3_context* ctx, int, sqlite3_value** argv) {
    numericBinary(ctx, argv, [&](const Number& a, const Number& b) {
        const double d = std::pow(a.d, b.d);
        if (std::isinf(d)) return overflow(ctx);
        // A negative number to a fractional power has no value: never an empty result.
        if (std::isnan(d)) return invalidArgument(ctx);
        resultNumber(ctx, d);
    });
}

// jet_finite(x): x as it is, unless a sum or an average ran beyond a double's range.
void jetFinite(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT && std::isinf(sqlite3_value_double(argv[0])))
        return overflow(ctx);
    sqlite3_result_value(ctx, argv[0]);
}

// jet_neg(x): Jet's negation. It reads its operand as * and / do (a text the Russian way, a
// date as its day number, True as -1); the least whole number goes on in a double, as + and -
// do past 64 bits.
void jetNeg(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const Number n = arithmeticOf(argv[0]);
    if (!n.ok) return typeMismatch(ctx);
    if (n.integer && n.i != std::numeric_limits<qint64>::min())
        return sqlite3_result_int64(ctx, -n.i);
    resultFinite(ctx, -n.d);
}

// ---- logical operators -------------------------------------------------------------------

// And, Or, Xor, Eqv, Imp and Not work on the bits of Long numbers, as in Jet: on True (-1) and
// False (0) they are the logical operators, on other numbers bitwise (6 And 3 is 2). An operand
// is read as the arithmetic reads it; a text that is no number is a type mismatch. Null is an
// unknown value: the result is Null unless the other operand decides it alone (Null And 0 is 0,
// Null Or -1 is -1, 0 Imp Null is -1, Null Imp -1 is -1).
std::optional<qint64> logicOperand(sqlite3_value* v) {
    if (isNull(v)) return std::nullopt;
    const Number n = arithmeticOf(v);
    if (!n.ok) throwTypeMismatch();
    const auto w =
        wholeWithin(n, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    if (!w) throw std::runtime_error(kOverflowText);
    return *w;
}

enum class Logic { And, Or, Xor, Eqv, Imp };

template <Logic L>
void jetLogic(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const std::optional<qint64> a = logicOperand(argv[0]);
    const std::optional<qint64> b = logicOperand(argv[1]);
    if (a && b) {
        qint64 r = 0;
        switch (L) {
            case Logic::And:
                r = *a & *b;
                break;
            case Logic::Or:
                r = *a | *b;
                break;
            case Logic::Xor:
                r = *a ^ *b;
                break;
            case Logic::Eqv:
                r = ~(*a ^ *b);
                break;
            case Logic::Imp:
                r = ~*a | *b;
                break;
        }
        return sqlite3_result_int64(ctx, r);
    }
    const std::optional<qint64>& known = a ? a : b;
    if (known) {
        if (L == Logic::And && *known == 0) return sqlite3_result_int64(ctx, 0);
        if (L == Logic::Or && *known == -1) return sqlite3_result_int64(ctx, -1);
        if (L == Logic::Imp && ((a && *a == 0) || (b && *b == -1)))
            return sqlite3_result_int64(ctx, -1);
    }
    sqlite3_result_null(ctx);
}

void jetNot(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const std::optional<qint64> a = logicOperand(argv[0]);
    if (!a) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, ~*a);
}

// ---- Sum and Avg ---------------------------------------------------------------------------

// Sum and Avg read their values as the arithmetic does: a text in the Russian form is its
// number (Sum('12,5') is 12,5), a text that is no number a type mismatch; Null is left out.
// Whole numbers stay whole while the sum fits 64 bits.
// Kept in the engine's aggregate memory, which starts as zero bytes: every member's zero is its
// start.
struct Total {
    qint64 count;
    qint64 whole;
    double fraction;
    bool fractional;  // a value was no whole number: the sum goes on in `fraction`
    bool failed;
};

void totalStep(sqlite3_context* ctx, sqlite3_value* v) {
    if (isNull(v)) return;
    auto* t = static_cast<Total*>(sqlite3_aggregate_context(ctx, sizeof(Total)));
    if (!t) return sqlite3_result_error_nomem(ctx);
    if (t->failed) return;
    Number n;
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        n.ok = n.integer = true;
        n.i = sqlite3_value_int64(v);
        n.d = double(n.i);
    } else if (sqlite3_value_type(v) == SQLITE_FLOAT) {
        n.ok = true;
        n.d = sqlite3_value_double(v);
    } else {
        try {
            n = arithmeticOf(v);
        } catch (const std::exception& e) {
            t->failed = true;
            return sqlite3_result_error(ctx, e.what(), -1);
        }
        if (!n.ok) {
            t->failed = true;
            return typeMismatch(ctx);
        }
    }
    ++t->count;
    if (!t->fractional && n.integer) {
        // As the engine's own Sum: whole numbers past 64 bits overflow.
        if (!__builtin_add_overflow(t->whole, n.i, &t->whole)) return;
        t->failed = true;
        return overflow(ctx);
    }
    if (!t->fractional) {
        t->fractional = true;
        t->fraction = double(t->whole);
        t->whole = 0;
    }
    t->fraction += n.d;
}

void jetSumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    totalStep(ctx, argv[0]);
}

void jetSumFinal(sqlite3_context* ctx) {
    const auto* t = static_cast<Total*>(sqlite3_aggregate_context(ctx, 0));
    if (!t || t->count == 0 || t->failed) return sqlite3_result_null(ctx);
    if (!t->fractional) return sqlite3_result_int64(ctx, t->whole);
    sqlite3_result_double(ctx, t->fraction);
}

void jetAvgFinal(sqlite3_context* ctx) {
    const auto* t = static_cast<Total*>(sqlite3_aggregate_context(ctx, 0));
    if (!t || t->count == 0 || t->failed) return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, (t->fractional ? t->fraction : double(t->whole)) / double(t->count));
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

// A stored text that names no day ("2026-11-31", "весна") reads as no day, Null, as an empty
// date does: a list or report that asks its year still shows the other records, and the record
// itself, rather than refusing them all. Jet's date columns never hold such a text.
template <int Part>
void datePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const QVariant v = dateArgument(argv[0]);
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT &&
        !((v.typeId() == QMetaType::QDate && v.toDate().isValid()) ||
          (v.typeId() == QMetaType::QDateTime && v.toDateTime().isValid()) ||
          (v.typeId() == QMetaType::QTime && v.toTime().isValid())))
        return sqlite3_result_null(ctx);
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

// True (-1) where Year(), Month() and Day() read the value as a day; Null and a text that names
// no day ("2026-11-31") give False, so that a query can leave out what they read as none.
void isDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    if (type != SQLITE_TEXT && type != SQLITE_INTEGER && type != SQLITE_FLOAT)
        return sqlite3_result_int(ctx, 0);
    // A number past Jet's days (a day in figures, 20261124) is none: the question itself must
    // not overflow, or no query could leave such a value out.
    if (type != SQLITE_TEXT) {
        const double days = sqlite3_value_double(argv[0]);
        if (!(days >= kFirstDayNumber && days < kLastDayNumber + 1))
            return sqlite3_result_int(ctx, 0);
    }
    const QVariant v = dateArgument(argv[0]);
    const bool day = (v.typeId() == QMetaType::QDate && v.toDate().isValid()) ||
                     (v.typeId() == QMetaType::QDateTime && v.toDateTime().isValid());
    sqlite3_result_int(ctx, day ? -1 : 0);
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

// Its parts are Integers, as Jet's are; a part past that or a day past Jet's dates overflows,
// as a date's arithmetic does.
void dateSerial(sqlite3_context* ctx, int, sqlite3_value** argv) {
    int parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (isNull(argv[i])) return sqlite3_result_null(ctx);
        const Number n = numberOf(argv[i]);
        if (!n.ok) return typeMismatch(ctx);
        const auto part = wholeWithin(n, -32768, 32767);
        if (!part) return overflow(ctx);
        parts[i] = int(*part);
    }
    const QDate d = convert::DateSerial(parts[0], parts[1], parts[2]);
    if (!d.isValid()) return overflow(ctx);
    resultText(ctx, StoredDate(d));
}

// DateValue() and TimeValue() of a text that names no day or time ("2026-11-31", "25:99") read
// none, Null, as the date parts do: a list that shows a time still shows its other records.
void dateValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const QVariant v = dateArgument(argv[0]);
    if (v.typeId() == QMetaType::QDate) return resultText(ctx, StoredDate(v.toDate()));
    if (v.typeId() == QMetaType::QDateTime)
        return resultText(ctx, StoredDate(v.toDateTime().date()));
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) return sqlite3_result_null(ctx);
    typeMismatch(ctx);
}

void timeValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    QVariant v = dateArgument(argv[0]);
    if (v.typeId() == QMetaType::QString) {
        // A time typed short ("8:05") or with AM/PM; a bare number is no time.
        const QString text = v.toString();
        const QString upper = text.trimmed().toUpper();
        if (text.contains(u':') || upper.endsWith(QLatin1String("AM")) ||
            upper.endsWith(QLatin1String("PM")))
            if (const auto time = ParseJetTime(text)) v = *time;
    }
    if (v.typeId() == QMetaType::QTime) return resultText(ctx, StoredTime(v.toTime()));
    if (v.typeId() == QMetaType::QDateTime)
        return resultText(ctx, StoredTime(v.toDateTime().time()));
    if (v.typeId() == QMetaType::QDate) return resultText(ctx, StoredTime(QTime(0, 0)));
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) return sqlite3_result_null(ctx);
    typeMismatch(ctx);
}

// Format(value, pattern) for the date and number patterns the program uses. "/" and ":" in a
// date pattern are the locale's separators: "." and ":" here; "\\" makes the next character
// literal ("MM\\/dd" keeps its "/").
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
        if (pattern[i] == u'\\') {
            // The next character as it stands.
            if (i + 1 < pattern.size()) out += pattern[i + 1];
            i += 2;
            continue;
        }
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
    resultText(ctx, formatNumber(finite(sqlite3_value_double(argv[0])), pattern));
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

// A length, a start or a count of places is checked before the value it applies to: Jet
// refuses a wrong one even beside a Null.
void jetLeft(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const qint64 length = longArgument(argv[1], 0);
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, displayText(argv[0]).left(length));
}

void jetRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const qint64 length = longArgument(argv[1], 0);
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, displayText(argv[0]).right(length));
}

void mid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const qint64 start = longArgument(argv[1], 1);
    const qint64 length = argc > 2 ? longArgument(argv[2], 0) : -1;
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, displayText(argv[0]).mid(start - 1, length));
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
        start = int(longArgument(argv[0], 1));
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
    const int digits = argc > 1 ? int(longArgument(argv[1], 0)) : 0;
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const Number n = numberOf(argv[0]);
    if (!n.ok) return typeMismatch(ctx);
    const double r = convert::RoundHalfEven(n.d, digits);
    // A whole result is a whole number where one can hold it.
    if (digits == 0 && std::fabs(r) < 9.2e18) return sqlite3_result_int64(ctx, qint64(r));
    resultFinite(ctx, r);
}

// Int (down) and Fix (toward zero) keep the type of their argument: a number beyond every
// whole type stays a double.
template <bool TowardZero>
void jetInt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const Number n = numberOf(argv[0]);
    if (!n.ok) return typeMismatch(ctx);
    if (n.integer) return sqlite3_result_int64(ctx, n.i);
    resultNumber(ctx, TowardZero ? std::trunc(n.d) : std::floor(n.d));
}

void numberConversion(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const Number n = numberOf(argv[0]);
    if (!n.ok) return typeMismatch(ctx);
    resultNumber(ctx, n.d);
}

// CSng: a number past a Single's range overflows (half a step of a Single past its greatest
// value is where rounding would reach the infinity).
void singleConversion(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const Number n = numberOf(argv[0]);
    if (!n.ok) return typeMismatch(ctx);
    if (std::fabs(n.d) >= double(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103))
        return overflow(ctx);
    numberConversion(ctx, argc, argv);
}

// Exp, Abs and Log in Jet's sense, in place of the engine's own: those take a text that is
// no number for 0 and run past a double's range into an infinity without a word, and the
// engine's Log is the decimal one. Sqr as Jet has it (the engine has none).
void jetExp(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const Number n = numberOf(argv[0]);
    if (!n.ok) return typeMismatch(ctx);
    resultNumber(ctx, std::exp(n.d));
}

void jetAbs(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const Number n = numberOf(argv[0]);
    if (!n.ok) return typeMismatch(ctx);
    if (!n.integer) return sqlite3_result_double(ctx, std::fabs(n.d));
    if (n.i == std::numeric_limits<qint64>::min()) return overflow(ctx);
    sqlite3_result_int64(ctx, n.i < 0 ? -n.i : n.i);
}

void jetSqr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const Number n = numberOf(argv[0]);
    if (!n.ok) return typeMismatch(ctx);
    if (n.d < 0) return invalidArgument(ctx);
    resultNumber(ctx, std::sqrt(n.d));
}

void jetLog(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const Number n = numberOf(argv[0]);
    if (!n.ok) return typeMismatch(ctx);
    if (!(n.d > 0)) return invalidArgument(ctx);
    resultNumber(ctx, std::log(n.d));
}

// CLng and CInt: rounded half to even into a Long or an Integer, or the overflow error.
template <qint64 Least, qint64 Greatest>
void wholeConversion(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const Number n = numberOf(argv[0]);
    if (!n.ok) return typeMismatch(ctx);
    const auto w = wholeWithin(n, Least, Greatest);
    if (!w) return overflow(ctx);
    sqlite3_result_int64(ctx, *w);
}

struct FunctionDef {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

const FunctionDef kFunctions[] = {
    {"jet_pack", -1, jetPack},
    {"jet_cat", -1, jetCat},
    {"jet_add", -1, jetAddOrSub<false>},
    {"jet_sub", -1, jetAddOrSub<true>},
    {"jet_addsub", -1, jetAddSub},
    {"jet_mul", 2, jetMul},
    {"jet_div", 2, jetDiv},
    {"jet_finite", 1, jetFinite},
    {"jet_intdiv", 2, jetIntDiv},
    {"jet_mod", 2, jetMod},
    {"jet_pow", 2, jetPow},
    {"jet_neg", 1, jetNeg},
    {"jet_and", 2, jetLogic<Logic::And>},
    {"jet_or", 2, jetLogic<Logic::Or>},
    {"jet_xor", 2, jetLogic<Logic::Xor>},
    {"jet_eqv", 2, jetLogic<Logic::Eqv>},
    {"jet_imp", 2, jetLogic<Logic::Imp>},
    {"jet_not", 1, jetNot},
    {"year", 1, datePart<0>},
    {"month", 1, datePart<1>},
    {"day", 1, datePart<2>},
    {"hour", 1, datePart<3>},
    {"minute", 1, datePart<4>},
    {"second", 1, datePart<5>},
    {"weekday", 1, datePart<6>},
    {"isdate", 1, isDate},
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
    {"jet_int", 1, jetInt<false>},
    {"fix", 1, jetInt<true>},
    {"clng", 1, wholeConversion<-2147483648LL, 2147483647LL>},
    {"cint", 1, wholeConversion<-32768, 32767>},
    {"cdbl", 1, numberConversion},
    {"csng", 1, singleConversion},
    {"exp", 1, jetExp},
    {"abs", 1, jetAbs},
    {"log", 1, jetLog},
    {"sqr", 1, jetSqr},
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
        // A pack is not deterministic either: SQLite would compute a constant one once, ahead,
        // and the subtype that marks it would not survive that.
        const bool deterministic =
            qstrcmp(f.name, "jet_now") != 0 && qstrcmp(f.name, "jet_date") != 0 &&
            qstrcmp(f.name, "jet_time") != 0 && qstrcmp(f.name, "jet_pack") != 0;
        sqlite3_create_function_v2(
            db, f.name, f.args, SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0),
            reinterpret_cast<void*>(f.fn), trampoline, nullptr, nullptr, nullptr);
    }
    sqlite3_create_function_v2(db, "jet_sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               nullptr, jetSumStep, jetSumFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_avg", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               nullptr, jetSumStep, jetAvgFinal, nullptr);
}

namespace {

// The weight of the character at `i`, moving `i` past a surrogate pair.
Weight weightAt(QStringView text, qsizetype& i, const Weight* table) {
    char32_t cp = text[i].unicode();
    if (cp < kTableSize) return table[cp];
    if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        cp = QChar::surrogateToUcs4(char16_t(cp), text[++i].unicode());
    else if (QChar::isSurrogate(cp))
        cp = QChar::ReplacementCharacter;
    return weightOf(cp);
}

}  // namespace

namespace {

// Each weight of the first code points by a number of its own, and each of those code points by
// the number of its weight: two characters weigh the same exactly where their numbers are.
struct WeightNumbers {
    std::vector<char16_t> ofCharacter;
    QHash<quint32, char16_t> ofWeight;  // by the weight packed as primary * 2 + yo
};

quint32 packed(const Weight& w) {
    return w.primary * 2 + (w.yo ? 1 : 0);
}

const WeightNumbers& weightNumbers() {
    static const WeightNumbers numbers = [] {
        WeightNumbers n;
        const Weight* table = weightTable();
        n.ofCharacter.resize(kTableSize);
        for (char32_t cp = 0; cp < kTableSize; ++cp) {
            const auto found = n.ofWeight.constFind(packed(table[cp]));
            n.ofCharacter[cp] =
                found != n.ofWeight.constEnd()
                    ? *found
                    : n.ofWeight.insert(packed(table[cp]), char16_t(n.ofWeight.size() + 1)).value();
        }
        return n;
    }();
    return numbers;
}

}  // namespace

void AppendRussianEqualityKey(QStringView text, QByteArray& key) {
    const WeightNumbers& numbers = weightNumbers();
    const Weight* table = weightTable();
    // Two bytes a character where its weight is among those of the first code points; else a
    // mark and the weight itself.
    const qsizetype start = key.size();
    key.resize(start + 6 * text.size());
    char* out = key.data() + start;
    const auto put = [&out](char16_t u) {
        std::memcpy(out, &u, 2);
        out += 2;
    };
    // Read through locals: the bytes written could otherwise be taken for the table or the
    // place read, which every character would then load again.
    const char16_t* const ofCharacter = numbers.ofCharacter.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = text[i].unicode();
        if (u < kTableSize) {
            put(ofCharacter[u]);
            continue;
        }
        qsizetype at = i;  // weightAt moves past the character's other units
        const quint32 weight = packed(weightAt(text, at, table));
        i = at;
        const auto found = numbers.ofWeight.constFind(weight);
        if (found != numbers.ofWeight.constEnd()) {
            put(*found);
        } else {
            put(0xFFFF);
            put(char16_t(weight >> 16));
            put(char16_t(weight));
        }
    }
    key.resize(out - key.data());
}

void AppendRussianOrderKey(QStringView text, QByteArray& key) {
    const Weight* table = weightTable();
    const qsizetype start = key.size();
    key.resize(start + 4 * text.size() + 4);
    auto* out = reinterpret_cast<unsigned char*>(key.data()) + start;
    unsigned char* yo = out + 3 * text.size() + 3;  // after the characters and their end mark
    for (qsizetype i = 0; i < text.size(); ++i) {
        const Weight w = weightAt(text, i, table);
        const quint32 v = w.primary + 1;  // never 0: three zero bytes end the characters
        *out++ = uchar(v >> 16);
        *out++ = uchar(v >> 8);
        *out++ = uchar(v);
        *yo++ = w.yo ? 2 : 1;  // Е before Ё, where all else is equal; 0 ends the text
    }
    *out++ = 0;
    *out++ = 0;
    *out++ = 0;
    // Surrogate pairs make fewer characters than units: the marks move up behind the end mark.
    const auto* yoStart =
        reinterpret_cast<unsigned char*>(key.data()) + start + 3 * text.size() + 3;
    const qsizetype marks = yo - yoStart;
    std::memmove(out, yoStart, size_t(marks));
    out += marks;
    *out++ = 0;
    key.resize(reinterpret_cast<char*>(out) - key.data());
}

QByteArray RussianSortKey(QStringView text) {
    const Weight* table = weightTable();
    // Written in place: lists, sorts and imports make a key for every row.
    QByteArray key(text.size() * 3, Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(key.data());
    QByteArray yo;  // one byte per character, trailing zeros left off
    int characters = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const Weight w = weightAt(text, i, table);
        // One above the weight, so that three zero bytes sort before every character.
        const quint32 v = w.primary + 1;
        *out++ = uchar(v >> 16);
        *out++ = uchar(v >> 8);
        *out++ = uchar(v);
        if (w.yo) {
            yo.resize(characters, '\0');
            yo.append('\1');
        }
        ++characters;
    }
    key.truncate(reinterpret_cast<char*>(out) - key.data());  // a surrogate pair is one
    // Ё tells from Е only where everything else is equal: after the characters, behind a mark
    // that sorts before any character.
    if (!yo.isEmpty()) key.append(3, '\0').append(yo);
    return key;
}

int CompareRussian(const QString& a, const QString& b) {
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return compareRussianUtf8(
        reinterpret_cast<const unsigned char*>(ua.constData()), int(ua.size()),
        reinterpret_cast<const unsigned char*>(ub.constData()), int(ub.size()));
}

}  // namespace kv::dao
