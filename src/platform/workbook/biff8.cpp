#include "platform/workbook/biff8.h"

#include <QDate>
#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/convert.h"
#include "platform/error.h"

namespace kv::workbook {

namespace {

enum RecordType : quint16 {
    rtFormula = 0x0006,
    rtEof = 0x000A,
    rtFilePass = 0x002F,
    rtDateMode = 0x0022,
    rtContinue = 0x003C,
    rtWindow1 = 0x003D,
    rtBoundSheet = 0x0085,
    rtMulRk = 0x00BD,
    rtMulBlank = 0x00BE,
    rtRString = 0x00D6,
    rtXf = 0x00E0,
    rtMergedCells = 0x00E5,
    rtSst = 0x00FC,
    rtLabelSst = 0x00FD,
    rtDimensions = 0x0200,
    rtBlank = 0x0201,
    rtNumber = 0x0203,
    rtLabel = 0x0204,
    rtBoolErr = 0x0205,
    rtString = 0x0207,
    rtWindow2 = 0x023E,
    rtRk = 0x027E,
    rtFormat = 0x041E,
    rtBof = 0x0809,
};

// Records that give a cell a value.
bool isCell(quint16 type) {
    switch (type) {
        case rtLabelSst:
        case rtLabel:
        case rtRString:
        case rtNumber:
        case rtRk:
        case rtMulRk:
        case rtBoolErr:
        case rtFormula:
            return true;
        default:
            return false;
    }
}

[[noreturn]] void damaged(const QString& what) {
    throw Error(kUnreadableWorkbook, QStringLiteral("Файл книги поврежден (%1).").arg(what));
}

// One record: its type and body, every read checked against the body's size.
struct Record {
    quint16 type = 0;
    const uchar* data = nullptr;
    int size = 0;
    qint64 offset = 0;

    void need(int offset, int bytes) const {
        if (offset < 0 || offset + bytes > size)
            damaged(QStringLiteral("запись 0x%1 короче нужного").arg(type, 4, 16, QChar(u'0')));
    }
    quint8 u8(int at) const {
        need(at, 1);
        return data[at];
    }
    quint16 u16(int at) const {
        need(at, 2);
        return qFromLittleEndian<quint16>(data + at);
    }
    quint32 u32(int at) const {
        need(at, 4);
        return qFromLittleEndian<quint32>(data + at);
    }
    double f64(int at) const {
        need(at, 8);
        return qFromLittleEndian<double>(data + at);
    }
};

class RecordReader {
  public:
    explicit RecordReader(QByteArrayView stream, qint64 start = 0) : s_(stream), pos_(start) {}
    bool next(Record& r) {
        if (pos_ + 4 > s_.size()) return false;
        const auto* p = reinterpret_cast<const uchar*>(s_.data()) + pos_;
        r.type = qFromLittleEndian<quint16>(p);
        r.size = qFromLittleEndian<quint16>(p + 2);
        r.offset = pos_;
        if (pos_ + 4 + r.size > s_.size()) damaged(QStringLiteral("запись за концом потока"));
        r.data = p + 4;
        pos_ += 4 + r.size;
        return true;
    }
    // Where the next record begins.
    qint64 position() const { return pos_; }
    // The type of the next record, 0 at the end.
    quint16 peekType() const {
        if (pos_ + 4 > s_.size()) return 0;
        return qFromLittleEndian<quint16>(s_.data() + pos_);
    }

  private:
    QByteArrayView s_;
    qint64 pos_;
};

// A record with its CONTINUE records: long strings run on in the next record, where each
// piece of characters begins again with its option byte.
class ContinuedReader {
  public:
    void add(const Record& r) { parts_.push_back(r); }
    bool atEnd() const {
        return part_ >= parts_.size() || (part_ + 1 == parts_.size() && pos_ >= parts_[part_].size);
    }
    quint8 u8() {
        settle();
        return parts_[part_].data[pos_++];
    }
    quint16 u16() {
        const quint16 lo = u8();
        return quint16(lo | (u8() << 8));
    }
    quint32 u32() {
        const quint32 lo = u16();
        return lo | (quint32(u16()) << 16);
    }
    void skip(quint32 bytes) {
        while (bytes > 0) {
            settle();
            const quint32 step = std::min<quint32>(bytes, quint32(parts_[part_].size - pos_));
            pos_ += int(step);
            bytes -= step;
        }
    }
    // Appends `count` characters to `out`, taking each piece in one go.
    void chars(int count, bool high, QString& out) {
        const qsizetype start = out.size();
        out.resize(start + count);
        char16_t* to = reinterpret_cast<char16_t*>(out.data()) + start;
        while (count > 0) {
            if (pos_ >= parts_[part_].size) {
                nextPart();
                high = (u8() & 1) != 0;  // the piece's own option byte
            }
            const int width = high ? 2 : 1;
            const int available = (parts_[part_].size - pos_) / width;
            if (available == 0) damaged(QStringLiteral("строка разорвана"));
            const int n = std::min(count, available);
            const uchar* p = parts_[part_].data + pos_;
            if (high) {
                for (int i = 0; i < n; ++i)
                    to[i] = qFromLittleEndian<quint16>(p + 2 * i);
            } else {
                std::copy(p, p + n, to);  // Latin-1: each byte is its character
            }
            to += n;
            pos_ += n * width;
            count -= n;
        }
    }
    QString chars(int count, bool high) {
        QString out;
        chars(count, high, out);
        return out;
    }
    // A Unicode string with a 16-bit length and its option byte, appended to `out`; runs and
    // extra data skipped.
    void unicodeString(QString& out) {
        const int count = u16();
        const quint8 flags = u8();
        quint16 runs = 0;
        quint32 extra = 0;
        if (flags & 0x08) runs = u16();
        if (flags & 0x04) extra = u32();
        chars(count, flags & 1, out);
        skip(quint32(runs) * 4);
        skip(extra);
    }
    QString unicodeString() {
        QString out;
        unicodeString(out);
        return out;
    }
    // The bytes of every part, a bound of the characters they hold.
    qint64 bytes() const {
        qint64 n = 0;
        for (const Record& r : parts_)
            n += r.size;
        return n;
    }

  private:
    void nextPart() {
        if (part_ + 1 >= parts_.size()) damaged(QStringLiteral("строка за концом записи"));
        ++part_;
        pos_ = 0;
    }
    void settle() {
        while (pos_ >= parts_[part_].size)
            nextPart();
    }
    std::vector<Record> parts_;
    size_t part_ = 0;
    int pos_ = 0;
};

// A record and the CONTINUE records after it.
ContinuedReader continued(const Record& first, RecordReader& reader) {
    ContinuedReader c;
    c.add(first);
    Record more;
    while (reader.peekType() == rtContinue && reader.next(more))
        c.add(more);
    return c;
}

bool isBuiltInDateFormat(int index) {
    return (index >= 14 && index <= 22) || (index >= 27 && index <= 36) ||
           (index >= 45 && index <= 47) || (index >= 50 && index <= 58);
}

constexpr size_t kMaxSheets = 65536;

struct SheetEntry {
    QString name;
    quint32 offset = 0;
    quint8 kind = 0;  // 0 worksheet; charts and macro sheets have no cells to read
};

char16_t* writeDigits(char16_t* to, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10)
        to[i] = char16_t(u'0' + value % 10);
    return to + width;
}

}  // namespace

namespace {

// Whether a date cell's value shows a date or a time: the largest serial is 31.12.9999.
bool isSerial(double value) {
    return std::isfinite(value) && value >= 0 && value < 2958466;
}

// A serial's whole days and the seconds of its time of day, to the second: a time that rounds
// to midnight is the next day's.
std::pair<double, qint64> daysAndSeconds(double value) {
    double days = std::floor(value);
    qint64 seconds = std::llround((value - days) * 86400);
    if (seconds >= 86400) {
        days += 1;
        seconds -= 86400;
    }
    return {days, seconds};
}

// The day `days` counts to, and whether a date text shows it: a day past 9999 is written with
// four digits of its year, which read as no date. Counted from a Julian day: a sheet holds
// thousands of dates.
std::pair<QDate, bool> dayOf(double days, bool date1904) {
    static const qint64 from1904 = QDate(1904, 1, 1).toJulianDay();
    static const qint64 from1900 = QDate(1899, 12, 30).toJulianDay();
    static const qint64 last = QDate(9999, 12, 31).toJulianDay();
    // Before the year 1900's false 29.02 the count is one day behind.
    const qint64 day =
        date1904 ? from1904 + qint64(days) : from1900 + qint64(days) + (days < 61 ? 1 : 0);
    return {QDate::fromJulianDay(day), day <= last};
}

}  // namespace

QDate CellDate(double value, bool date1904) {
    if (!isSerial(value)) return QDate();
    // The days daysAndSeconds counts, without the seconds.
    double days = std::floor(value);
    if ((value - days) * 86400 >= 86399.5) days += 1;
    if (!date1904 && days < 1) return QDate();  // a time of day alone
    const auto [date, shown] = dayOf(days, date1904);
    return shown ? date : QDate();
}

qsizetype CellNumberTextTo(double value, NumberFormatKind kind, bool date1904, char16_t* out,
                           QDate* shown) {
    if (shown) *shown = QDate();
    if (kind == NumberFormatKind::Number || !isSerial(value)) {
        // A whole number of up to 19 digits is written as the exact number the cell holds: a
        // policy or account number typed as a number must not come back as "9,8E+15". Above
        // 2^53 a double holds only some whole numbers, each exactly; its digits are those.
        if (std::isfinite(value) && std::fabs(value) >= 1e15 && std::fabs(value) < 1e19 &&
            value == std::floor(value)) {
            const QByteArray digits = (value < 0 ? QByteArray("-") : QByteArray()) +
                                      QByteArray::number(quint64(std::fabs(value)));
            for (qsizetype i = 0; i < digits.size(); ++i)
                out[i] = char16_t(digits[i]);
            return digits.size();
        }
        return convert::FormatNumberTo(value, out);
    }
    const std::pair<double, qint64> split = daysAndSeconds(value);
    const double days = split.first;
    const qint64 seconds = split.second;
    char16_t* to = out;
    const auto writeTime = [&] {  // "H:mm:ss"
        const int hours = int(seconds / 3600);
        to = writeDigits(to, hours, hours >= 10 ? 2 : 1);
        *to++ = u':';
        to = writeDigits(to, int(seconds / 60 % 60), 2);
        *to++ = u':';
        to = writeDigits(to, int(seconds % 60), 2);
    };
    if (!date1904 && days < 1) {
        writeTime();
        return to - out;
    }
    const auto [date, dated] = dayOf(days, date1904);
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (shown && dated) *shown = date;
    to = writeDigits(to, day, 2);
    *to++ = u'.';
    to = writeDigits(to, month, 2);
    *to++ = u'.';
    to = writeDigits(to, year, 4);
    if (seconds != 0) {  // midnight shows the date alone
        *to++ = u' ';
        writeTime();
    }
    return to - out;
}

namespace {

// The workbook's cell texts as they are read: each constant text once.
class TextCollector {
  public:
    CellTexts texts;

    // A text whose characters the reader appends to the buffer: begin, append, end.
    qsizetype begin() {
        // Offsets are 32 bits; no workbook of the format comes near that.
        if (texts.buffer.size() > qsizetype(0xF0000000u))
            damaged(QStringLiteral("слишком много текста"));
        return texts.buffer.size();
    }
    quint32 end(qsizetype start) {
        const auto length = quint32(texts.buffer.size() - start);
        texts.buffer.append(QChar(u'\0'));
        texts.spans.push_back(CellTexts::Span{quint32(start), length});
        return quint32(texts.spans.size() - 1);
    }
    quint32 add(QStringView text) {
        const qsizetype start = begin();
        texts.buffer.append(text);
        return end(start);
    }
    quint32 constant(const QString& text) {
        const auto found = constants_.constFind(text);
        if (found != constants_.constEnd()) return *found;
        const quint32 n = add(text);
        constants_.insert(text, n);
        return n;
    }

  private:
    QHash<QString, quint32> constants_;
};

struct Globals {
    std::vector<quint32> sst;  // text numbers of the shared strings
    std::vector<bool> xfIsDate;
    bool date1904 = false;
    int activeTab = -1;
    std::vector<SheetEntry> sheets;
};

class SheetReader {
  public:
    SheetReader(const Globals& g, TextCollector& texts, Sheet& sheet)
        : g_(g), texts_(texts), sheet_(sheet) {}

    // Numbers are kept as the file holds them and written as text when read.
    bool isDate(quint16 xf) const { return xf < g_.xfIsDate.size() && g_.xfIsDate[xf]; }
    void setNumber(const Record& r, double value) {
        sheet_.SetNumber(r.u16(0) + 1, r.u16(2) + 1, value, isDate(r.u16(4)));
    }
    void setRk(int row, int column, quint32 rk, quint16 xf) {
        sheet_.SetRk(row, column, rk, isDate(xf));
    }
    void set(int row, int column, quint32 text) { sheet_.SetText(row, column, text); }
    void setChars(int row, int column, ContinuedReader& c) {
        const int count = c.u16();
        const bool high = c.u8() & 1;
        const qsizetype start = texts_.begin();
        c.chars(count, high, texts_.texts.buffer);
        set(row, column, texts_.end(start));
    }

    // Reads the sheet's records from its BOF at `start`; returns where they end. `end`, where
    // the next sheet begins, bounds the guess of how many cells the sheet has.
    qint64 read(QByteArrayView stream, qint64 start, qint64 end, bool& paged) {
        RecordReader reader(stream, start);
        Record r;
        int depth = 0;
        int pendingRow = 0, pendingColumn = 0;  // a formula whose text follows in STRING
        bool areasCounted = false;
        bool reserved = false;  // room for the cells made (by DIMENSIONS or the first cell)
        while (reader.next(r)) {
            // Without DIMENSIONS, room for as many cells as the sheet's records could give (the
            // smallest cell record takes 14 bytes), so that the cells do not grow step by step.
            if (!reserved && depth == 1 && isCell(r.type)) {
                sheet_.Reserve(size_t(std::max<qint64>(0, end - r.offset) / 14));
                reserved = true;
            }
            if (r.type == rtBof) {
                ++depth;
                continue;
            }
            if (r.type == rtEof) {
                if (--depth <= 0) return reader.position();
                continue;
            }
            if (depth != 1) continue;  // an embedded chart's records
            switch (r.type) {
                case rtDimensions: {
                    const quint32 lastRow = r.u32(4);
                    const quint16 lastColumn = r.u16(10);
                    if (lastRow > r.u32(0) && lastColumn > r.u16(8)) {
                        sheet_.MarkUsed(int(std::min<quint32>(lastRow, 65536)), lastColumn);
                        // Room for the cells: no more than the area holds, nor than the records
                        // left could give (the smallest cell record takes 14 bytes).
                        const qint64 area = qint64(std::min<quint32>(lastRow, 65536) - r.u32(0)) *
                                            (lastColumn - r.u16(8));
                        sheet_.Reserve(
                            size_t(std::min(area, std::max<qint64>(0, end - r.offset) / 14)));
                        reserved = true;
                    }
                    break;
                }
                case rtLabelSst: {
                    const quint32 index = r.u32(6);
                    set(r.u16(0) + 1, r.u16(2) + 1,
                        index < g_.sst.size() ? g_.sst[index] : texts_.constant(QString()));
                    break;
                }
                case rtLabel:
                case rtRString: {
                    ContinuedReader c;
                    c.add(r);
                    c.skip(6);
                    setChars(r.u16(0) + 1, r.u16(2) + 1, c);
                    break;
                }
                case rtNumber:
                    setNumber(r, r.f64(6));
                    break;
                case rtRk:
                    setRk(r.u16(0) + 1, r.u16(2) + 1, r.u32(6), r.u16(4));
                    break;
                case rtMulRk: {
                    const int row = r.u16(0) + 1;
                    const int first = r.u16(2);
                    const int count = (r.size - 6) / 6;
                    for (int i = 0; i < count; ++i)
                        setRk(row, first + i + 1, r.u32(6 + 6 * i), r.u16(4 + 6 * i));
                    break;
                }
                case rtBlank:
                    sheet_.MarkUsed(r.u16(0) + 1, r.u16(2) + 1);
                    break;
                case rtMulBlank: {
                    const int last = r.u16(r.size - 2);
                    sheet_.MarkUsed(r.u16(0) + 1, std::min(last, 255) + 1);
                    break;
                }
                case rtBoolErr: {
                    const quint8 value = r.u8(6);
                    const QString text = r.u8(7) ? QStringLiteral("Error %1").arg(2000 + value)
                                                 : QString::fromLatin1(value ? "True" : "False");
                    set(r.u16(0) + 1, r.u16(2) + 1, texts_.constant(text));
                    break;
                }
                case rtFormula: {
                    const int row = r.u16(0) + 1;
                    const int column = r.u16(2) + 1;
                    pendingRow = 0;
                    if (r.u16(12) != 0xFFFF) {
                        setNumber(r, r.f64(6));
                        break;
                    }
                    switch (r.u8(6)) {
                        case 0:
                            pendingRow = row;
                            pendingColumn = column;
                            break;
                        case 1:
                            set(row, column,
                                texts_.constant(QString::fromLatin1(r.u8(8) ? "True" : "False")));
                            break;
                        case 2:
                            set(row, column,
                                texts_.constant(QStringLiteral("Error %1").arg(2000 + r.u8(8))));
                            break;
                        default:
                            set(row, column, texts_.constant(QString()));
                    }
                    break;
                }
                case rtString:
                    if (pendingRow > 0) {
                        ContinuedReader c = continued(r, reader);
                        setChars(pendingRow, pendingColumn, c);
                        pendingRow = 0;
                    }
                    break;
                case rtMergedCells: {
                    if (!areasCounted) {
                        sheet_.ReserveMergedAreas(mergedAreasFrom(r, reader));
                        areasCounted = true;
                    }
                    const int count = std::min<int>(r.u16(0), (r.size - 2) / 8);
                    for (int i = 0; i < count; ++i) {
                        const int at = 2 + 8 * i;
                        sheet_.AddMergedArea(CellArea{r.u16(at) + 1, r.u16(at + 4) + 1,
                                                      r.u16(at + 2) + 1, r.u16(at + 6) + 1});
                    }
                    break;
                }
                case rtWindow2:
                    paged = paged || (r.u16(0) & 0x0400);
                    break;
                default:
                    break;
            }
        }
        return reader.position();
    }

  private:
    // The merged areas of this record and the sheet's further MERGEDCELLS records: the sheet
    // holds them all at once without growing its storage step by step.
    static size_t mergedAreasFrom(const Record& first, RecordReader reader) {
        size_t count = size_t(std::max(first.size - 2, 0) / 8);
        Record r;
        int depth = 1;
        while (depth > 0) {
            try {
                if (!reader.next(r)) break;
            } catch (const Error&) {
                break;  // the reading proper tells of the damage
            }
            if (r.type == rtBof) ++depth;
            if (r.type == rtEof) --depth;
            if (depth == 1 && r.type == rtMergedCells) count += size_t(std::max(r.size - 2, 0) / 8);
        }
        return count;
    }

    const Globals& g_;
    TextCollector& texts_;
    Sheet& sheet_;
};

Globals readGlobals(QByteArrayView stream, TextCollector& texts) {
    Globals g;
    RecordReader reader(stream);
    Record r;
    if (!reader.next(r) || r.type != rtBof) damaged(QStringLiteral("нет начала книги"));
    if (r.u16(0) != 0x0600)
        throw Error(kUnreadableWorkbook,
                    QStringLiteral("Книга сохранена в формате старше Microsoft Excel 97. "
                                   "Сохраните ее как \"Книга Excel 97-2003 (*.xls)\"."));
    std::vector<quint16> xfFormats;
    // The kind of each format, worked out once: many cell formats share one number format.
    QHash<int, NumberFormatKind> formats;
    while (reader.next(r) && r.type != rtEof) {
        switch (r.type) {
            case rtFilePass:
                throw Error(kUnreadableWorkbook,
                            QStringLiteral("Книга защищена паролем. Снимите защиту и сохраните "
                                           "книгу заново."));
            case rtDateMode:
                g.date1904 = r.u16(0) == 1;
                break;
            case rtWindow1:
                if (g.activeTab < 0) g.activeTab = r.u16(10);
                break;
            case rtBoundSheet: {
                // Sheets are counted in 16 bits (the active one, references to sheets).
                if (g.sheets.size() >= kMaxSheets) damaged(QStringLiteral("слишком много листов"));
                SheetEntry e;
                e.offset = r.u32(0);
                e.kind = r.u8(5);
                ContinuedReader c;
                c.add(r);
                c.skip(6);
                const int count = c.u8();
                e.name = c.chars(count, c.u8() & 1);
                g.sheets.push_back(std::move(e));
                break;
            }
            case rtXf:
                xfFormats.push_back(r.u16(2));
                break;
            case rtFormat: {
                ContinuedReader c;
                c.add(r);
                const int index = c.u16();
                formats.insert(index, FormatKindOf(index, c.unicodeString()));
                break;
            }
            case rtSst: {
                // Decoded once into the texts' buffer, which has room for them all: a text takes
                // no more characters than its bytes.
                ContinuedReader c = continued(r, reader);
                texts.texts.buffer.reserve(texts.texts.buffer.size() + c.bytes());
                c.u32();
                const quint32 count = c.u32();
                // Each string takes at least 3 bytes.
                g.sst.reserve(std::min<quint64>(count, quint64(c.bytes() / 3)));
                texts.texts.spans.reserve(texts.texts.spans.size() + g.sst.capacity());
                for (quint32 i = 0; i < count && !c.atEnd(); ++i) {
                    const qsizetype start = texts.begin();
                    c.unicodeString(texts.texts.buffer);
                    g.sst.push_back(texts.end(start));
                }
                break;
            }
            default:
                break;
        }
    }
    g.xfIsDate.reserve(xfFormats.size());
    for (quint16 format : xfFormats) {
        const auto code = formats.constFind(format);
        const NumberFormatKind kind =
            code == formats.constEnd() ? FormatKindOf(format, QString()) : *code;
        g.xfIsDate.push_back(kind != NumberFormatKind::Number);
    }
    return g;
}

}  // namespace

NumberFormatKind FormatKindOf(int formatIndex, const QString& formatCode) {
    if (formatCode.isEmpty()) {
        if (!isBuiltInDateFormat(formatIndex)) return NumberFormatKind::Number;
        if ((formatIndex >= 18 && formatIndex <= 21) || (formatIndex >= 45 && formatIndex <= 47))
            return NumberFormatKind::Time;
        return formatIndex == 22 ? NumberFormatKind::DateTime : NumberFormatKind::Date;
    }
    // Only the first section counts; quoted text, escaped characters, fill and padding
    // characters and bracketed parts (colours, conditions, locales) are no date codes, while
    // [h], [m] and [s] are elapsed times.
    bool date = false, time = false;
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode[i].toLower();
        if (c == u';') break;
        if (c == u'"') {
            const qsizetype end = formatCode.indexOf(u'"', i + 1);
            if (end < 0) break;
            i = end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = formatCode.indexOf(u']', i + 1);
            if (end < 0) break;
            const QString inside = formatCode.mid(i + 1, end - i - 1).toLower();
            if (!inside.isEmpty() && inside.count(inside[0]) == inside.size() &&
                (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's'))
                time = true;
            i = end;
        } else if (c == u'd' || c == u'y') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'm') {
            date = date || !time;  // "m" after hours is minutes, elsewhere a month
        }
    }
    if (date && time) return NumberFormatKind::DateTime;
    if (date) return NumberFormatKind::Date;
    if (time) return NumberFormatKind::Time;
    return NumberFormatKind::Number;
}

QString CellNumberText(double value, NumberFormatKind kind, bool date1904) {
    char16_t text[kCellNumberChars];
    return QString(reinterpret_cast<const QChar*>(text),
                   CellNumberTextTo(value, kind, date1904, text));
}

Workbook ReadBiff8Workbook(const CompoundFile& file) {
    bool found = false;
    QByteArray storage;
    const QByteArrayView stream = file.Stream(QStringLiteral("Workbook"), storage, &found);
    if (!found) {
        bool older = false;
        QByteArray olderStorage;
        file.Stream(QStringLiteral("Book"), olderStorage, &older);
        throw Error(kUnreadableWorkbook,
                    older ? QStringLiteral("Книга сохранена в формате старше Microsoft Excel 97. "
                                           "Сохраните ее как \"Книга Excel 97-2003 (*.xls)\".")
                          : QStringLiteral("Файл не является книгой Microsoft Excel (*.xls)."));
    }
    TextCollector texts;
    Globals g = readGlobals(stream, texts);
    if (g.sheets.empty()) damaged(QStringLiteral("в книге нет листов"));
    Workbook book;
    book.sheets.reserve(g.sheets.size());
    for (SheetEntry& e : g.sheets)
        book.sheets.emplace_back(std::move(e.name));
    // Each sheet's records are read once, going down the stream: entries that point at one
    // sheet share it, and an entry that points into the records of another sheet (a chart
    // within it) has no cells of its own.
    std::vector<size_t> order;
    for (size_t i = 0; i < g.sheets.size(); ++i)
        if (g.sheets[i].kind == 0) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return g.sheets[a].offset < g.sheets[b].offset; });
    std::vector<bool> paged(g.sheets.size(), false), alias(g.sheets.size(), false);
    qint64 readUpTo = 0;
    size_t last = order.size();  // the entry read last
    for (size_t o = 0; o < order.size(); ++o) {
        const size_t i = order[o];
        const SheetEntry& e = g.sheets[i];
        if (qint64(e.offset) + 4 > stream.size() ||
            qFromLittleEndian<quint16>(stream.data() + e.offset) != rtBof)
            damaged(QStringLiteral("лист \"%1\" не найден").arg(book.sheets[i].Name()));
        if (last < order.size() && g.sheets[last].offset == e.offset) {
            book.sheets[i] = book.sheets[last].Renamed(book.sheets[i].Name());
            paged[i] = paged[last];
            alias[i] = true;
            continue;
        }
        if (qint64(e.offset) < readUpTo) continue;
        bool isPaged = false;
        qint64 end = stream.size();
        for (size_t next = o + 1; next < order.size(); ++next)
            if (g.sheets[order[next]].offset > e.offset) {
                end = g.sheets[order[next]].offset;
                break;
            }
        readUpTo = SheetReader(g, texts, book.sheets[i]).read(stream, e.offset, end, isPaged);
        paged[i] = isPaged;
        last = i;
    }
    // The sheets share the texts, which no longer grow; a sheet shared by several entries is
    // finished once.
    texts.texts.buffer.squeeze();
    const auto shared = std::make_shared<const CellTexts>(std::move(texts.texts));
    for (size_t i = 0; i < book.sheets.size(); ++i)
        if (!alias[i]) book.sheets[i].Finish(shared, g.date1904);
    const auto firstPaged = std::find(paged.begin(), paged.end(), true);
    const int pagedSheet = firstPaged == paged.end() ? 0 : int(firstPaged - paged.begin());
    const int count = int(book.sheets.size());
    book.activeSheet = g.activeTab >= 0 && g.activeTab < count ? g.activeTab : pagedSheet;
    return book;
}

}  // namespace kv::workbook
