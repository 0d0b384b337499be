#pragma once

// Writes small Excel 97-2003 workbooks in memory for the reader's tests and the import's bench:
// the records a test names, in a container of 4096-byte sectors (no mini stream, no further
// FAT chain), so a test can build the exact shape it needs, sound or hostile.

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

namespace kv::test::xls {

inline void put16(QByteArray& out, quint32 v) {
    out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}
inline void put32(QByteArray& out, quint32 v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
inline void putDouble(QByteArray& out, double v) {
    char bytes[8];
    qToLittleEndian(v, bytes);
    out.append(bytes, 8);
}
// A text as the records hold it: its length in `lengthBytes`, the option byte, UTF-16.
inline void putText(QByteArray& out, const QString& text, int lengthBytes) {
    if (lengthBytes == 1)
        out.append(char(text.size()));
    else
        put16(out, quint32(text.size()));
    out.append(char(1));
    for (QChar c : text)
        put16(out, c.unicode());
}

inline QByteArray Record(quint16 type, const QByteArray& body) {
    QByteArray out;
    put16(out, type);
    put16(out, quint32(body.size()));
    return out + body;
}

// Cells and areas count rows and columns from 1, as the reader's Sheet does.
inline QByteArray Label(int row, int column, const QString& text, int xf = 0) {
    QByteArray b;
    put16(b, quint32(row - 1));
    put16(b, quint32(column - 1));
    put16(b, quint32(xf));
    putText(b, text, 2);
    return Record(0x0204, b);
}
inline QByteArray Number(int row, int column, double value, int xf = 0) {
    QByteArray b;
    put16(b, quint32(row - 1));
    put16(b, quint32(column - 1));
    put16(b, quint32(xf));
    putDouble(b, value);
    return Record(0x0203, b);
}
inline QByteArray Blank(int row, int column) {
    QByteArray b;
    put16(b, quint32(row - 1));
    put16(b, quint32(column - 1));
    put16(b, 0);
    return Record(0x0201, b);
}
struct Area {
    int firstRow, firstColumn, lastRow, lastColumn;
};
// As many MERGEDCELLS records as the areas need (1026 areas fill one).
inline QByteArray MergedCells(const std::vector<Area>& areas) {
    QByteArray out;
    for (size_t start = 0; start < areas.size(); start += 1026) {
        const size_t end = std::min(areas.size(), start + 1026);
        QByteArray b;
        put16(b, quint32(end - start));
        for (size_t i = start; i < end; ++i) {
            put16(b, quint32(areas[i].firstRow - 1));
            put16(b, quint32(areas[i].lastRow - 1));
            put16(b, quint32(areas[i].firstColumn - 1));
            put16(b, quint32(areas[i].lastColumn - 1));
        }
        out += Record(0x00E5, b);
    }
    return out;
}
// A BOF record: 0x0010 a worksheet, 0x0020 a chart.
inline QByteArray Bof(quint16 kind) {
    QByteArray b;
    put16(b, 0x0600);
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x06);
    return Record(0x0809, b);
}
inline QByteArray Eof() {
    return Record(0x000A, {});
}
inline QByteArray Format(int index, const QString& code) {
    QByteArray b;
    put16(b, quint32(index));
    putText(b, code, 2);
    return Record(0x041E, b);
}
inline QByteArray Xf(int format) {
    QByteArray b(20, '\0');
    qToLittleEndian<quint16>(quint16(format), b.data() + 2);
    return Record(0x00E0, b);
}

struct Book {
    QByteArray globals;               // records after the globals' BOF: formats, XFs …
    std::vector<QByteArray> sheets;   // each sheet's records between its BOF and EOF
    std::vector<int> entries;         // the sheet of each sheet entry; empty: one per sheet
    std::vector<QString> entryNames;  // by entry; "Лист1" … when not given
    std::vector<int> entryShifts;     // by entry: bytes past its sheet's start that it points at
    int activeTab = 0;
};

// The workbook stream of `book`.
inline QByteArray Stream(const Book& book) {
    const auto bof = Bof;
    std::vector<int> entries = book.entries;
    if (entries.empty())
        for (size_t i = 0; i < book.sheets.size(); ++i)
            entries.push_back(int(i));
    QByteArray window1(18, '\0');
    qToLittleEndian<quint16>(quint16(book.activeTab), window1.data() + 10);
    QByteArray globals = bof(0x0005) + Record(0x003D, window1) + book.globals;
    // The entries' offsets are known once the globals' size is: their size does not change.
    std::vector<QString> names;
    qsizetype entryBytes = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        names.push_back(i < book.entryNames.size() ? book.entryNames[i]
                                                   : QStringLiteral("Лист%1").arg(i + 1));
        entryBytes += 4 + 8 + 2 * names.back().size();
    }
    const qsizetype sheetsStart = globals.size() + entryBytes + 4;  // + EOF
    std::vector<QByteArray> sheetStreams;
    std::vector<quint32> offsets;
    qsizetype at = sheetsStart;
    for (const QByteArray& records : book.sheets) {
        offsets.push_back(quint32(at));
        sheetStreams.push_back(bof(0x0010) + records + Eof());
        at += sheetStreams.back().size();
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        QByteArray b;
        put32(b, offsets.at(size_t(entries[i])) +
                     (i < book.entryShifts.size() ? quint32(book.entryShifts[i]) : 0));
        b.append(char(0)).append(char(0));
        putText(b, names[i], 1);
        globals += Record(0x0085, b);
    }
    globals += Eof();
    QByteArray stream = globals;
    for (const QByteArray& s : sheetStreams)
        stream += s;
    return stream;
}

// A compound file holding `stream` as its "Workbook" stream.
inline QByteArray Container(const QByteArray& stream) {
    constexpr qsizetype kSector = 4096;
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
    QByteArray body = stream;
    // Streams below 4096 bytes would live in the mini stream.
    body.resize(std::max<qsizetype>(kSector, (body.size() + kSector - 1) / kSector * kSector),
                '\0');
    const quint32 streamSectors = quint32(body.size() / kSector);
    quint32 fatSectors = 1;
    while (quint64(fatSectors) * 1024 < fatSectors + 1 + streamSectors)
        ++fatSectors;
    Q_ASSERT(fatSectors <= 109);
    QByteArray out(kSector, '\0');
    char* h = out.data();
    std::memcpy(h, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    qToLittleEndian<quint16>(0x3E, h + 0x18);
    qToLittleEndian<quint16>(4, h + 0x1A);
    qToLittleEndian<quint16>(0xFFFE, h + 0x1C);
    qToLittleEndian<quint16>(12, h + 0x1E);
    qToLittleEndian<quint16>(6, h + 0x20);
    qToLittleEndian<quint32>(fatSectors, h + 0x2C);
    qToLittleEndian<quint32>(fatSectors, h + 0x30);  // the directory follows the FAT
    qToLittleEndian<quint32>(4096, h + 0x38);
    qToLittleEndian<quint32>(kEnd, h + 0x3C);
    qToLittleEndian<quint32>(0, h + 0x40);
    qToLittleEndian<quint32>(kEnd, h + 0x44);
    qToLittleEndian<quint32>(0, h + 0x48);
    for (quint32 i = 0; i < 109; ++i)
        qToLittleEndian<quint32>(i < fatSectors ? i : kFree, h + 0x4C + 4 * i);
    std::vector<quint32> fat(size_t(fatSectors) * 1024, kFree);
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[i] = kFatSector;
    fat[fatSectors] = kEnd;
    const quint32 first = fatSectors + 1;
    for (quint32 i = 0; i < streamSectors; ++i)
        fat[first + i] = i + 1 < streamSectors ? first + i + 1 : kEnd;
    QByteArray fatBytes(qsizetype(fat.size()) * 4, '\0');
    for (size_t i = 0; i < fat.size(); ++i)
        qToLittleEndian<quint32>(fat[i], fatBytes.data() + 4 * i);
    out += fatBytes;
    QByteArray directory(kSector, '\0');
    const auto entry = [&](int index, const QString& name, int type, quint32 child, quint32 start,
                           quint32 size) {
        char* e = directory.data() + 128 * index;
        for (qsizetype i = 0; i < name.size(); ++i)
            qToLittleEndian<quint16>(name[i].unicode(), e + 2 * i);
        qToLittleEndian<quint16>(quint16(2 * (name.size() + 1)), e + 0x40);
        e[0x42] = char(type);
        qToLittleEndian<quint32>(kFree, e + 0x44);
        qToLittleEndian<quint32>(kFree, e + 0x48);
        qToLittleEndian<quint32>(child, e + 0x4C);
        qToLittleEndian<quint32>(start, e + 0x74);
        qToLittleEndian<quint32>(size, e + 0x78);
    };
    entry(0, QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    entry(1, QStringLiteral("Workbook"), 2, kFree, first, quint32(body.size()));
    for (int i = 2; i < 32; ++i) {
        char* e = directory.data() + 128 * i;
        qToLittleEndian<quint32>(kFree, e + 0x44);
        qToLittleEndian<quint32>(kFree, e + 0x48);
        qToLittleEndian<quint32>(kFree, e + 0x4C);
    }
    out += directory;
    out += body;
    return out;
}

inline QByteArray File(const Book& book) {
    return Container(Stream(book));
}

}  // namespace kv::test::xls
