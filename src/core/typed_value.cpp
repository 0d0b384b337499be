#include "core/typed_value.h"

#include <QStringList>
#include <optional>

#include "platform/convert.h"

namespace kv::core {

namespace {

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The groups of digits of a text between its separators; none where it holds anything else.
std::optional<QStringList> Groups(const QString& text) {
    QStringList groups{QString()};
    for (const QChar c : text) {
        if (IsDigit(c))
            groups.last() += c;
        else if (IsValueSeparator(c))
            groups.append(QString());
        else
            return std::nullopt;
    }
    return groups;
}

// The digits a part takes from digits alone: two, or one where that digit cannot begin a
// longer part.
int PartDigits(const QString& digits, int at, char aloneFrom) {
    return at < digits.size() && digits.at(at) >= QChar::fromLatin1(aloneFrom) ? 1 : 2;
}

std::optional<int> Year(const QString& year) {
    if (year.size() == 1 || year.size() == 2) return kv::convert::FullYear(year.toInt());
    if (year.size() == 4 && year.at(0) != u'0') return year.toInt();
    return std::nullopt;
}

TypedValue ReadDate(const QStringList& groups) {
    QString day, month, year;
    // A first group of four digits can be nothing but a year: the date then runs year, month,
    // day, as a date copied from elsewhere is written ("2021-12-10").
    const bool yearFirst = groups.size() == 3 && groups[0].size() == 4;
    if (groups.size() == 3) {
        day = groups[yearFirst ? 2 : 0];
        month = groups[1];
        year = groups[yearFirst ? 0 : 2];
        if (day.isEmpty() || day.size() > 2 || month.isEmpty() || month.size() > 2) return {};
    } else if (groups.size() == 1) {
        const QString& digits = groups[0];
        const int d = PartDigits(digits, 0, '4');
        const int m = PartDigits(digits, d, '2');
        day = digits.left(d);
        month = digits.mid(d, m);
        year = digits.mid(d + m);
        // Day, month and a short year run together only as "ddMMyy".
        if (year.size() != 4 && !(year.size() == 2 && d == 2 && m == 2)) return {};
    } else {
        return {};
    }
    const std::optional<int> y = Year(year);
    if (!y) return {};
    const QDate date(*y, month.toInt(), day.toInt());
    if (!date.isValid()) return {};
    return {TypedValue::Is::Value, date, {}, yearFirst ? day.size() == 2 : year.size() == 4};
}

TypedValue ReadTime(const QStringList& groups, bool hoursAlone) {
    QString hours, minutes;
    if (groups.size() == 2) {
        hours = groups[0];
        minutes = groups[1];
        if (hours.isEmpty() || hours.size() > 2 || minutes.isEmpty() || minutes.size() > 2)
            return {};
    } else if (groups.size() == 1) {
        const QString& digits = groups[0];
        const int h = PartDigits(digits, 0, '3');
        hours = digits.left(h);
        minutes = digits.mid(h);
        if (minutes.size() != 2 && !(minutes.isEmpty() && hoursAlone)) return {};
    } else {
        return {};
    }
    const int h = hours.toInt(), m = minutes.toInt();
    if (hours.isEmpty() || h > 23 || m > 59) return {};
    return {TypedValue::Is::Value, {}, QTime(h, m), minutes.size() == 2};
}

// A text with blanks around it already removed.
TypedValue ReadTrimmed(ValueKind kind, const QString& text, bool whole) {
    const std::optional<QStringList> groups = Groups(text);
    if (!groups) return {};
    return kind == ValueKind::Date ? ReadDate(*groups) : ReadTime(*groups, whole);
}

}  // namespace

bool IsValueSeparator(QChar c) {
    static const QString separators = QStringLiteral(".,/-\\:;юЮбБжЖ");
    return c.isSpace() || separators.contains(c);
}

QStringList TextParts(const QString& text) {
    QStringList parts{QString()};
    for (const QChar c : text) {
        if (IsValueSeparator(c))
            parts.append(QString());
        else
            parts.last() += c;
    }
    return parts;
}

TypedValue ReadTyped(ValueKind kind, const QString& text, const QString& inserted) {
    const QString whole = text.trimmed();
    if (whole.isEmpty()) return {TypedValue::Is::Empty, {}, {}, false};
    if (const TypedValue read = ReadTrimmed(kind, whole, true); read.is == TypedValue::Is::Value)
        return read;
    // Her insertion alone gives every part: hours alone are no whole value there, lest a digit
    // typed after the text read as an hour.
    TypedValue read = ReadTrimmed(kind, inserted.trimmed(), false);
    read.full = false;
    return read;
}

QDate ReadCalendarTyped(const QString& text, int year, int month) {
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return {};
    if (const TypedValue whole = ReadTyped(ValueKind::Date, typed);
        whole.is == TypedValue::Is::Value)
        return whole.date;
    // The parts she left out come from the page shown, and the text so made is read as a box
    // reads it. A separator typed last only closes her last part.
    QStringList parts = TextParts(typed);
    if (parts.size() > 1 && parts.last().isEmpty()) parts.removeLast();
    const QString shownYear = QStringLiteral("%1").arg(year, 4, 10, QChar(u'0'));
    const QString shownMonth = QStringLiteral("%1").arg(month, 2, 10, QChar(u'0'));
    QString made;
    if (parts.size() == 2) {
        made = parts[0] + u'.' + parts[1] + u'.' + shownYear;
    } else if (parts.size() == 1 && parts[0].size() <= 2) {
        made = parts[0] + u'.' + shownMonth + u'.' + shownYear;
    } else if (parts.size() == 1 && parts[0].size() <= 4) {
        // A day and a month in digits alone, the year's digits after them.
        made = parts[0] + shownYear;
    } else {
        return {};
    }
    const TypedValue read = ReadTyped(ValueKind::Date, made);
    return read.is == TypedValue::Is::Value ? read.date : QDate();
}

QString Insertion(const QString& before, int from, int to, const QString& now) {
    const qsizetype kept = from + (before.size() - to);
    if (from < 0 || to < from || to > before.size() || now.size() < kept) return {};
    if (!now.startsWith(QStringView(before).left(from)) ||
        !now.endsWith(QStringView(before).mid(to)))
        return {};
    return now.mid(from, now.size() - kept);
}

}  // namespace kv::core
