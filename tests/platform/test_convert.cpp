// Conversions of the original runtime (platform/convert): one table per function family.

#include "platform/convert.h"
#include "platform/error.h"
#include "testsupport.h"

#include <QLocale>
#include <QTest>

#include <limits>

using namespace kv::convert;

namespace {

// Exact comparison of doubles (QCOMPARE on doubles is fuzzy), with 17 digits in the message.
QByteArray Describe(double actual, double expected) {
    // Prints both values with 17 significant digits, enough to tell apart two doubles that differ
    // only in the last bit, and returns UTF-8 bytes because QVERIFY2 takes a C string.
    return QStringLiteral("actual %1, expected %2")
        .arg(actual, 0, 'g', 17)
        .arg(expected, 0, 'g', 17)
        .toUtf8();
}

// Each argument is evaluated once into a local, then compared with plain ==, so 0.1 + 0.2 against
// 0.3 fails here where a fuzzy compare would pass. The do/while(false) wrapper makes the macro one
// statement, which lets it follow an unbraced if as the tests below use it.
#define KV_COMPARE_EXACT(actual, expected)                \
    do {                                                  \
        const double a_ = (actual);                       \
        const double e_ = (expected);                     \
        QVERIFY2(a_ == e_, Describe(a_, e_).constData()); \
    } while (false)

// A table column for an optional result: an invalid QVariant stands for "no value".
const QVariant None;

}  // namespace

// QtTest runs each private slot as a test, and a slot named X_data fills a table whose rows run
// slot X once per row, so every pair below must keep matching names and column types.
class TestConvert : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;  // first: a private program folder and settings store

  private slots:
    // Runs after every test row, including one that stopped early on a failed compare, so a
    // default locale set in independentOfLocale never reaches later tests.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void textFormsOfDates_data();
    void textFormsOfDates();
    void formatNumber_data();
    void formatNumber();
    void parseNumber_data();
    void parseNumber();
    void parseTypedNumber_data();
    void parseTypedNumber();
    void parseDate_data();
    void parseDate();
    void val_data();
    void val();
    void valOverflow();
    void toBool_data();
    void toBool();
    void dateSerial_data();
    void dateSerial();
    void addMonths_data();
    void addMonths();
    void roundHalfEven_data();
    void roundHalfEven();
    void toText_data();
    void toText();
    void independentOfLocale();
};

// One QDateTime per row feeds all three formatters, so the date, time and combined forms are
// checked against each other.
void TestConvert::textFormsOfDates_data() {
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("dateTime");
    QTest::newRow("padded day and month, hour without zero")
        << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 5)) << "05.03.2024"
        << "9:07:05"
        << "05.03.2024 9:07:05";
    // The combined form drops the time only when it is exactly 0:00:00, while FormatTime alone
    // still writes it, as the next row with one second shows.
    QTest::newRow("midnight leaves the time out")
        << QDateTime(QDate(1999, 12, 31), QTime(0, 0)) << "31.12.1999"
        << "0:00:00"
        << "31.12.1999";
    QTest::newRow("one second after midnight keeps it")
        << QDateTime(QDate(2030, 1, 1), QTime(0, 0, 1)) << "01.01.2030"
        << "0:00:01"
        << "01.01.2030 0:00:01";
    QTest::newRow("a year of fewer digits padded to four")
        << QDateTime(QDate(987, 6, 1), QTime(0, 0)) << "01.06.0987"
        << "0:00:00"
        << "01.06.0987";
    // A default QDateTime has a null date and a null time, and every form of it is expected empty.
    QTest::newRow("null") << QDateTime() << ""
                          << ""
                          << "";
}

// For the null row value.date() and value.time() are themselves null, so this also checks the
// single-part formatters on null input.
void TestConvert::textFormsOfDates() {
    QFETCH(QDateTime, value);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, dateTime);
    QCOMPARE(FormatDate(value.date()), date);
    QCOMPARE(FormatTime(value.time()), time);
    QCOMPARE(FormatDateTime(value), dateTime);
}

// The table expects a decimal comma, no group separators and at most 15 significant digits: 1/3 is
// cut to fifteen 3s, 2/3 rounds its 15th digit up, and 0.1 + 0.2, whose double is
// 0.30000000000000004, shows as 0,3. A 16-digit whole number switches to an exponent with a sign
// and at least two digits.
void TestConvert::formatNumber_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("decimal comma") << 12.5 << "12,5";
    QTest::newRow("whole number without decimals") << 3.0 << "3";
    QTest::newRow("negative fraction") << -0.125 << "-0,125";
    QTest::newRow("15 significant digits") << 1.0 / 3.0 << "0,333333333333333";
    QTest::newRow("15th digit rounded") << 2.0 / 3.0 << "0,666666666666667";
    QTest::newRow("binary noise hidden") << 0.1 + 0.2 << "0,3";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("15 integer digits stay plain") << 123456789012345.0 << "123456789012345";
    QTest::newRow("16 integer digits take the exponent") << 1e16 << "1E+16";
    QTest::newRow("small with exponent") << -1.5e-5 << "-1,5E-05";
    QTest::newRow("small plain") << 0.0001 << "0,0001";
}

void TestConvert::formatNumber() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatNumber(value), expected);
}

// An invalid QVariant marks a refusal; the rows show that a point, a sign, an exponent and
// surrounding blanks are taken, while trailing letters, a second mark or a blank inside refuse the
// whole text. Overflow refuses, but a value below a double's range reads as 0.
void TestConvert::parseNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("decimal comma") << "12,5" << QVariant(12.5);
    QTest::newRow("blanks around") << " 7 " << QVariant(7.0);
    QTest::newRow("point taken too, plus sign") << "+0.25" << QVariant(0.25);
    QTest::newRow("negative, no whole part") << "-,5" << QVariant(-0.5);
    QTest::newRow("exponent") << "1,5E3" << QVariant(1500.0);
    QTest::newRow("empty") << "" << None;
    QTest::newRow("letters after the number") << "12abc" << None;
    QTest::newRow("two decimal marks") << "1,2,3" << None;
    QTest::newRow("blank inside") << "1 000" << None;
    QTest::newRow("sign alone") << "-" << None;
    QTest::newRow("too large for a double") << "1E400" << None;
    QTest::newRow("too large, negative, decimal comma") << " -1,5e999 " << None;
    QTest::newRow("too small for a double is 0") << "1e-400" << QVariant(0.0);
}

void TestConvert::parseNumber() {
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    const std::optional<double> actual = ParseNumber(text);
    QCOMPARE(actual.has_value(), expected.isValid());
    // The exact value is checked only when one was returned. The NumberTooLarge check after this
    // keys on the row tag, so a row is expected to report overflow exactly when its name begins
    // with "too large"; renaming a row changes what it asserts.
    if (actual) KV_COMPARE_EXACT(*actual, expected.toDouble());
    // Only a number past a double's range is an overflow; any other refusal is no number.
    QCOMPARE(NumberTooLarge(text), QByteArray(QTest::currentDataTag()).startsWith("too large"));
}

// A number box takes digits, one decimal mark and a sign: no other writing of a number.
void TestConvert::parseTypedNumber_data() {
    // Stricter than ParseNumber: "1,5E3" is read by ParseNumber yet refused here, because an
    // exponent, a base prefix, words such as inf or nan, full-width digits or any second mark all
    // refuse the text.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("decimal comma") << " 12,5 " << QVariant(12.5);
    QTest::newRow("point, sign") << "-0.25" << QVariant(-0.25);
    QTest::newRow("no whole part") << ",5" << QVariant(0.5);
    QTest::newRow("whole") << "+100" << QVariant(100.0);
    // addRow formats the tag with %s, so each refused text names its own row, and every row in
    // this loop expects no value.
    for (const char* text : {"1e2", "1E2", "1,5E3", "1e-2", "1E+02", "0x10", "inf", "nan", "1d2",
                             "１２", "1 000", "1,2,3", "", "-", ","})
        QTest::addRow("refused: %s", text) << QString::fromUtf8(text) << None;
}

// Same shape as parseNumber, without the overflow check, since this function is only asked whether
// a value came back.
void TestConvert::parseTypedNumber() {
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    const std::optional<double> actual = ParseTypedNumber(text);
    QCOMPARE(actual.has_value(), expected.isValid());
    if (actual) KV_COMPARE_EXACT(*actual, expected.toDouble());
}

// Day-first dotted dates with a two-digit year pivot (00 to 29 is 20xx, 30 to 99 is 19xx), an
// optional H:mm or H:mm:ss time and the yyyy-MM-dd stored form are read. An impossible day, month
// or time refuses the text here rather than rolling over as DateSerial does.
void TestConvert::parseDate_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");  // a null date: no value
    QTest::newRow("dd.MM.yyyy") << "05.03.2024" << QDate(2024, 3, 5);
    QTest::newRow("d.M.yy, 00-29 is 20xx") << " 5.3.29 " << QDate(2029, 3, 5);
    QTest::newRow("d.M.yy, 30-99 is 19xx") << "1.1.30" << QDate(1930, 1, 1);
    QTest::newRow("with H:mm") << "07.11.2001 9:05" << QDate(2001, 11, 7);
    QTest::newRow("with H:mm:ss") << "07.11.2001 23:59:59" << QDate(2001, 11, 7);
    QTest::newRow("stored form") << "2024-02-29" << QDate(2024, 2, 29);
    QTest::newRow("stored form with time") << "2024-02-29 13:45:00" << QDate(2024, 2, 29);
    QTest::newRow("31 February") << "31.02.2024" << QDate();
    QTest::newRow("29 February of a common year") << "29.02.2023" << QDate();
    QTest::newRow("month 13") << "01.13.2024" << QDate();
    QTest::newRow("day 0") << "00.03.2024" << QDate();
    // The year holds the letter O in place of a zero, so only real digits are accepted.
    QTest::newRow("a letter in the year") << "05.03.2O24" << QDate();
    QTest::newRow("a non-Latin digit") << QString::fromUtf8("05.03.202\u0664") << QDate();
    QTest::newRow("impossible time") << "05.03.2024 24:00" << QDate();
    QTest::newRow("three-digit year") << "05.03.024" << QDate();
    QTest::newRow("other separator") << "05/03/2024" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

// A null QDate is invalid, so expected.isValid() tells whether the row wants a value at all.
void TestConvert::parseDate() {
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    const std::optional<QDate> actual = ParseDate(text);
    QCOMPARE(actual.has_value(), expected.isValid());
    if (actual) QCOMPARE(*actual, expected);
}

// Val reads the longest number at the start: blanks, tabs and line feeds are skipped anywhere, and
// a comma, a second point or a sign after digits ends it, so " 3 4\t-\n5" gives 34. No number at
// all gives 0 rather than a refusal.
void TestConvert::val_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("stops at letters") << "12abc" << 12.0;
    QTest::newRow("comma is no decimal mark") << "1,5" << 1.0;
    QTest::newRow("blanks, tabs, line feeds skipped anywhere") << " 3 4\t-\n5" << 34.0;
    QTest::newRow("sign and fraction across blanks") << "\t- 1 2 . 5x" << -12.5;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("fraction only") << ".5" << 0.5;
    QTest::newRow("exponent E") << "1.5e2" << 150.0;
    QTest::newRow("exponent D with sign") << "2D-1" << 0.2;
    QTest::newRow("exponent without digits is left") << "7E+x" << 7.0;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("two signs") << "--1" << 0.0;
    // After &H the digits are read as a 16-bit signed value when they fit in 16 bits, so FFFF is
    // -1, and as a wider value otherwise, so 10000 is 65536. After &O, 178 stops at the 8 and
    // reads octal 17, which is 15.
    QTest::newRow("hexadecimal, either case") << "&h1F" << 31.0;
    QTest::newRow("hexadecimal 16 bits is a signed Integer") << "&HFFFF" << -1.0;
    QTest::newRow("hexadecimal over 16 bits is a Long") << "&H10000" << 65536.0;
    QTest::newRow("octal stops at 8") << "&O178" << 15.0;
    QTest::newRow("too small for a double") << "1E-400" << 0.0;
}

// Exact, so "2D-1" must yield the very double written as 0.2.
void TestConvert::val() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    KV_COMPARE_EXACT(Val(text), expected);
}

// Overflow throws kv::Error instead of returning a value, both for a decimal past a double's range
// and for a hexadecimal of more than 32 bits.
void TestConvert::valOverflow() {
    QVERIFY_THROWS_EXCEPTION(kv::Error, Val(QStringLiteral("1E400")));
    QVERIFY_THROWS_EXCEPTION(kv::Error, Val(QStringLiteral("&H100000000")));
    // In the user's words, whichever form overflows.
    for (const char* text : {"-9e999", "&H100000000"}) {
        // If Val returns, QFAIL fails the test and leaves the function; if it throws, the catch
        // checks the error's number and text.
        try {
            Val(QString::fromLatin1(text));
            QFAIL("no error");
        } catch (const kv::Error& e) {
            QCOMPARE(e.number(), kv::err::Overflow);
            QCOMPARE(e.description(), QStringLiteral("Переполнение."));
        }
    }
}

// Case-insensitive True or False with blanks trimmed, or a number with a decimal comma where only
// zero is false; other words, including one that merely starts with True, give no value.
void TestConvert::toBool_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("True as the store writes it") << "True" << QVariant(true);
    QTest::newRow("false, other case and blanks") << " fALSE " << QVariant(false);
    QTest::newRow("zero") << "0" << QVariant(false);
    QTest::newRow("runtime True is -1") << "-1" << QVariant(true);
    QTest::newRow("fraction with comma") << "2,5" << QVariant(true);
    QTest::newRow("zero with decimals") << "0,0" << QVariant(false);
    QTest::newRow("empty") << "" << None;
    QTest::newRow("word") << "abc" << None;
    QTest::newRow("Russian yes") << "да" << None;
    QTest::newRow("True with more") << "Truely" << None;
}

void TestConvert::toBool() {
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    const std::optional<bool> actual = ToBool(text);
    QCOMPARE(actual.has_value(), expected.isValid());
    // A refused text has no value to write back, so the round trip below is skipped for it.
    if (!actual) return;
    QCOMPARE(*actual, expected.toBool());
    // What the store writes reads back the same.
    QCOMPARE(FromBool(*actual), *actual ? QStringLiteral("True") : QStringLiteral("False"));
    // Reading back what FromBool wrote must give the same optional, so the stored forms stay
    // readable.
    QCOMPARE(ToBool(FromBool(*actual)), actual);
}

// Out-of-range parts roll into neighbouring months and years: day 400 of January 2024 is 366 days
// into 2025 plus 34, which is 3 February 2025, and month -1 of 2024 is November 2023, whose day 31
// rolls to 1 December.
void TestConvert::dateSerial_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("29 February of a common year is 1 March")
        << 2023 << 2 << 29 << QDate(2023, 3, 1);
    QTest::newRow("29 February of a leap year") << 2024 << 2 << 29 << QDate(2024, 2, 29);
    QTest::newRow("day 0 is the last day before") << 2024 << 3 << 0 << QDate(2024, 2, 29);
    QTest::newRow("negative day") << 2024 << 3 << -5 << QDate(2024, 2, 24);
    QTest::newRow("day 400") << 2024 << 1 << 400 << QDate(2025, 2, 3);
    QTest::newRow("month 13") << 2024 << 13 << 1 << QDate(2025, 1, 1);
    QTest::newRow("month 0") << 2024 << 0 << 15 << QDate(2023, 12, 15);
    QTest::newRow("month -1") << 2024 << -1 << 31 << QDate(2023, 12, 1);  // 31 November
    QTest::newRow("month 25") << 2024 << 25 << 1 << QDate(2026, 1, 1);
    // Years 0 to 99 take the same pivot as ParseDate, so 24 is 2024 and 99 is 1999, where month 13
    // becomes January 2000.
    QTest::newRow("two-digit year 00-29") << 24 << 2 << 30 << QDate(2024, 3, 1);
    QTest::newRow("two-digit year 30-99") << 99 << 13 << 1 << QDate(2000, 1, 1);
    // Only the final date is range-checked: year 10000 with day 0 lands on 31 December 9999 and is
    // kept, while 31 December of year 99 falls outside and gives a null date.
    QTest::newRow("rolls back into range") << 10000 << 1 << 0 << QDate(9999, 12, 31);
    QTest::newRow("past the last date") << 9999 << 12 << 32 << QDate();
    QTest::newRow("before the first date") << 100 << 1 << 0 << QDate();
}

void TestConvert::dateSerial() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QDate, expected);
    QCOMPARE(DateSerial(year, month, day), expected);
}

// AddMonths clamps the day to the last day of the target month instead of rolling over, so 31
// January 2023 plus one month is 28 February, not early March; a null input or a result past 9999
// gives a null date.
void TestConvert::addMonths_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("31 January to a leap February") << QDate(2024, 1, 31) << 1 << QDate(2024, 2, 29);
    QTest::newRow("31 January to a common February")
        << QDate(2023, 1, 31) << 1 << QDate(2023, 2, 28);
    QTest::newRow("back over the year") << QDate(2024, 1, 31) << -2 << QDate(2023, 11, 30);
    QTest::newRow("day kept over years") << QDate(2024, 11, 15) << 14 << QDate(2026, 1, 15);
    QTest::newRow("past the last date") << QDate(9999, 12, 31) << 1 << QDate();
    QTest::newRow("null date") << QDate() << 1 << QDate();
}

void TestConvert::addMonths() {
    QFETCH(QDate, date);
    QFETCH(int, months);
    QFETCH(QDate, expected);
    QCOMPARE(AddMonths(date, months), expected);
}

// Ties are judged on the shortest decimal text of the double, not its exact binary value: 2.675 is
// stored just below 2.675 yet counts as a tie and goes to the even 2.68, and 1.005 goes to 1.00.
void TestConvert::roundHalfEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("expected");
    QTest::newRow("0.125 tie to even") << 0.125 << 2 << 0.12;
    QTest::newRow("0.375 tie to even") << 0.375 << 2 << 0.38;
    QTest::newRow("2.5") << 2.5 << 0 << 2.0;
    QTest::newRow("3.5") << 3.5 << 0 << 4.0;
    QTest::newRow("-2.5") << -2.5 << 0 << -2.0;
    QTest::newRow("1.005 is a tie by its shortest text") << 1.005 << 2 << 1.0;
    QTest::newRow("2.675 (2.67499.. in binary) is a tie, to even") << 2.675 << 2 << 2.68;
    QTest::newRow("above the tie") << 1.0051 << 2 << 1.01;
    // A tie on an odd last digit rounds up and carries: 9.995 becomes 10.00. With digits -1, 135
    // lies midway between 130 and 140 and goes to the even tens digit, 140.
    QTest::newRow("carry through nines") << 9.995 << 2 << 10.0;
    QTest::newRow("tie below the first digit") << 0.005 << 2 << 0.0;
    QTest::newRow("binary noise ignored") << 0.1 + 0.2 << 2 << 0.3;
    QTest::newRow("fewer decimals than asked") << 1234.5 << 3 << 1234.5;
    QTest::newRow("negative digits round to tens") << 135.0 << -1 << 140.0;
}

// Exact, so rounding 0.1 + 0.2 must return precisely the double 0.3.
void TestConvert::roundHalfEven() {
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(double, expected);
    KV_COMPARE_EXACT(RoundHalfEven(value, digits), expected);
}

// Null and a null pointer give empty text, dates use the FormatDate and FormatDateTime forms,
// booleans the FromBool words, and strings pass through unchanged with their blanks.
void TestConvert::toText_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Null") << QVariant() << "";
    QTest::newRow("null pointer") << QVariant::fromValue(nullptr) << "";
    QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << "05.03.2024";
    QTest::newRow("date and time")
        << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 30))) << "05.03.2024 14:30:00";
    QTest::newRow("time") << QVariant(QTime(8, 5)) << "8:05:00";
    QTest::newRow("double") << QVariant(-2.5) << "-2,5";
    // 0.1f widened to double is not 0.1, so "0,1" is expected only if the float is formatted at
    // its own precision.
    QTest::newRow("float as a Single") << QVariant(0.1f) << "0,1";
    QTest::newRow("True") << QVariant(true) << "True";
    QTest::newRow("False") << QVariant(false) << "False";
    QTest::newRow("int") << QVariant(-42) << "-42";
    // The largest quint64 needs 20 digits, more than a double holds exactly, so the text must come
    // from the integer itself.
    QTest::newRow("64-bit unsigned")
        << QVariant(std::numeric_limits<quint64>::max()) << "18446744073709551615";
    QTest::newRow("text as it is") << QVariant(QStringLiteral(" 1.5; да ")) << " 1.5; да ";
}

void TestConvert::toText() {
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(ToText(value), expected);
}

// Each default locale here would write numbers or dates in its own way; the expected texts keep
// the comma, no grouping and Latin digits. cleanup restores the C locale afterwards.
void TestConvert::independentOfLocale() {
    // The program's default locale must not leak into the runtime's forms.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(FormatNumber(1234.5), QStringLiteral("1234,5"));
    QCOMPARE(ParseNumber(QStringLiteral("1,5")), std::optional<double>(1.5));
    QCOMPARE(ParseDate(QStringLiteral("02.03.2024")), std::optional<QDate>(QDate(2024, 3, 2)));
    QCOMPARE(FormatDate(QDate(2024, 3, 2)), QStringLiteral("02.03.2024"));
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));  // other digits
    QCOMPARE(ToText(QVariant(1234.5)), QStringLiteral("1234,5"));
    QCOMPARE(ToText(QVariant(QDateTime(QDate(2024, 3, 2), QTime(7, 0)))),
             QStringLiteral("02.03.2024 7:00:00"));
}

// QTEST_GUILESS_MAIN builds main on a QCoreApplication; the .moc include is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_GUILESS_MAIN(TestConvert)
#include "test_convert.moc"
