// The one reading of a date or time box's text: the forms read as a value, the forms refused,
// and a whole value she inserted into a text that reads as none.

#include <QtTest>

#include "core/typed_value.h"
#include "platform/convert.h"

using namespace kv::core;
using namespace Qt::StringLiterals;

namespace {

// "dd.MM.yyyy", "H:mm", "empty" or "none".
QString Shown(ValueKind kind, const TypedValue& v) {
    switch (v.is) {
        case TypedValue::Is::Empty:
            return QStringLiteral("empty");
        case TypedValue::Is::Nothing:
            return QStringLiteral("none");
        default:
            return kind == ValueKind::Date ? v.date.toString(u"dd.MM.yyyy")
                                           : v.time.toString(u"H:mm");
    }
}

QString ShortYear(int twoDigits) {
    return QString::number(kv::convert::FullYear(twoDigits));
}

}  // namespace

class TestTypedValue : public QObject {
    Q_OBJECT

  private slots:
    void reading_data() {
        QTest::addColumn<bool>("time");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("full");
        const struct {
            bool time;
            const char16_t* text;
            const char16_t* inserted;
            QString expected;
            bool full = false;
        } rows[] = {
            // Groups between separators, one to a part, any separator and blanks around.
            {false, u"20.01.2027", u"", u"20.01.2027"_s, true},
            {false, u"1.12.21", u"", u"01.12."_s + ShortYear(21)},
            {false, u"20-1-2027", u"", u"20.01.2027"_s, true},
            {false, u" 5ю3ю2021 ", u"", u"05.03.2021"_s, true},
            {false, u"1 12 2026", u"", u"01.12.2026"_s, true},
            {false, u"1.5.6", u"", u"01.05."_s + ShortYear(6)},
            // A first group of four digits is the year: year, month, day.
            {false, u"2021-12-10", u"", u"10.12.2021"_s, true},
            {false, u" 2021.1.5 ", u"", u"05.01.2021"_s},
            {false, u"2021.12.1", u"", u"01.12.2021"_s},
            {false, u"2021.13.10", u"", u"none"_s},
            {false, u"2021.12.100", u"", u"none"_s},
            {false, u"0021.12.10", u"", u"none"_s},
            {false, u"10.12.20222021-12-10", u"2021-12-10", u"10.12.2021"_s},
            // Digits alone: each part its digits, the year the rest.
            {false, u"01032021", u"", u"01.03.2021"_s, true},
            {false, u"5122021", u"", u"05.12.2021"_s, true},
            {false, u"2022021", u"", u"20.02.2021"_s, true},
            {false, u"011221", u"", u"01.12."_s + ShortYear(21)},
            {false, u"   ", u"", u"empty"_s},
            // Refused: a part missing or empty, a year of three digits or beginning with 0, a
            // short year run on from a short part, a date that does not exist, another sign.
            {false, u"10.12", u"", u"none"_s},
            {false, u"10.12.", u"", u"none"_s},
            {false, u"10..2022", u"", u"none"_s},
            {false, u"10.12.2022.", u"", u"none"_s},
            {false, u"10.12.202", u"", u"none"_s},
            {false, u"10.12.0320", u"", u"none"_s},
            {false, u"01030320", u"", u"none"_s},
            {false, u"2021", u"", u"none"_s},
            {false, u"20217", u"", u"none"_s},
            {false, u"10.122022", u"", u"none"_s},
            {false, u"31.02.2026", u"", u"none"_s},
            {false, u"45.12.2026", u"", u"none"_s},
            {false, u"10.12.20221", u"", u"none"_s},
            {false, u"07.12.2026 г.", u"", u"none"_s},
            // The text first; else her insertion alone.
            {false, u"10.12.2022", u"2022", u"10.12.2022"_s, true},
            {false, u"10.12.20221.3.2021", u"1.3.2021", u"01.03.2021"_s},
            {false, u"1001032021.12.2022", u"01032021", u"01.03.2021"_s},
            {false, u"10.12.20212022", u"2021", u"none"_s},
            {false, u"10.12.20231", u"1", u"none"_s},
            {false, u"10.12.202231.02.2026", u"31.02.2026", u"none"_s},
            // Times: groups, digits alone, hours alone only as the whole text.
            {true, u"9:15", u"", u"9:15"_s, true},
            {true, u"1.30", u"", u"1:30"_s, true},
            {true, u"7:5", u"", u"7:05"_s},
            {true, u"915", u"", u"9:15"_s, true},
            {true, u"2359", u"", u"23:59"_s, true},
            {true, u"0005", u"", u"0:05"_s, true},
            {true, u"8", u"", u"8:00"_s},
            {true, u" 10 ", u"", u"10:00"_s},
            {true, u"", u"", u"empty"_s},
            {true, u"10:", u"", u"none"_s},
            {true, u":30", u"", u"none"_s},
            {true, u"123", u"", u"none"_s},
            {true, u"24:00", u"", u"none"_s},
            {true, u"24", u"", u"none"_s},
            {true, u"9:75", u"", u"none"_s},
            {true, u"8:30:00", u"", u"none"_s},
            {true, u"10:30915", u"915", u"9:15"_s},
            {true, u"10:305", u"5", u"none"_s},
            {true, u"10:3015", u"15", u"none"_s},
        };
        for (const auto& r : rows)
            QTest::addRow("%s «%s» + «%s»", r.time ? "time" : "date",
                          qPrintable(QString::fromUtf16(r.text)),
                          qPrintable(QString::fromUtf16(r.inserted)))
                << r.time << QString::fromUtf16(r.text) << QString::fromUtf16(r.inserted)
                << r.expected << r.full;
    }
    void reading() {
        QFETCH(bool, time);
        QFETCH(QString, text);
        QFETCH(QString, inserted);
        QFETCH(QString, expected);
        QFETCH(bool, full);
        const ValueKind kind = time ? ValueKind::Time : ValueKind::Date;
        const TypedValue read = ReadTyped(kind, text, inserted);
        QCOMPARE(Shown(kind, read), expected);
        QCOMPARE(read.full, full);
    }

    // What she types over a calendar's days: the parts she leaves out are the page's, and the
    // text so made is read as the box reads it; what is no date there reads as none.
    void calendarReading_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        const QDate none;
        const struct {
            const char16_t* typed;
            QDate expected;
        } rows[] = {
            // A day of April 2023, the page shown.
            {u"5", {2023, 4, 5}},
            {u"05", {2023, 4, 5}},
            {u"5.", {2023, 4, 5}},
            {u"30", {2023, 4, 30}},
            // A day and a month of 2023.
            {u"5.7", {2023, 7, 5}},
            {u"05.07.", {2023, 7, 5}},
            {u"0507", {2023, 7, 5}},
            {u"507", {2023, 7, 5}},
            // A whole date, in every form a box reads.
            {u"03.07.2019", {2019, 7, 3}},
            {u"3-7-2019", {2019, 7, 3}},
            {u"3ю7ю2019", {2019, 7, 3}},
            {u"03072019", {2019, 7, 3}},
            {u"2019.07.03", {2019, 7, 3}},
            {u"3.7.19", {kv::convert::FullYear(19), 7, 3}},
            {u"030719", {kv::convert::FullYear(19), 7, 3}},
            // No date: never the page's first day, nor a day clamped into the month.
            {u"31", none},
            {u"0", none},
            {u"45", none},
            {u"12.13", none},
            {u"31.4", none},
            {u"03.07.201", none},
            {u"03.07.0100", none},
            {u"1.2.3.4", none},
            {u"5..7", none},
            {u".", none},
            {u"", none},
            {u"12345", none},
            {u"5а", none},
        };
        for (const auto& r : rows)
            QTest::addRow("«%s»", qPrintable(QString::fromUtf16(r.typed)))
                << QString::fromUtf16(r.typed) << r.expected;
    }
    void calendarReading() {
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        QCOMPARE(ReadCalendarTyped(typed, 2023, 4), expected);
    }

    // Her insertion: what stands in place of the selection, or at the cursor, the text around
    // it unchanged; nothing once any of that text is erased.
    void insertion_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("expected");
        QTest::newRow("typed at the end") << "10.12.2022" << 10 << 10 << "10.12.20221.3.21"
                                          << "1.3.21";
        QTest::newRow("typed at the start") << "10.12.2022" << 0 << 0 << "0103202110.12.2022"
                                            << "01032021";
        QTest::newRow("in place of the month") << "10.12.2022" << 3 << 5 << "10.1.3.21.2022"
                                               << "1.3.21";
        QTest::newRow("the selection erased only") << "10.12.2022" << 3 << 5 << "10..2022"
                                                   << "";
        QTest::newRow("a digit before the cursor erased")
            << "10.12.2022" << 10 << 10 << "10.12.2021.3.21"
            << "";
        QTest::newRow("a digit after the selection erased")
            << "10.12.2022" << 3 << 5 << "10.1.3.21.022"
            << "";
        QTest::newRow("nothing changed") << "10.12.2022" << 4 << 4 << "10.12.2022"
                                         << "";
    }
    void insertion() {
        QFETCH(QString, before);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, now);
        QFETCH(QString, expected);
        QCOMPARE(Insertion(before, from, to, now), expected);
    }
};

QTEST_GUILESS_MAIN(TestTypedValue)
#include "test_typed_value.moc"
