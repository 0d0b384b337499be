/*
 * Parses an in-memory compound container and hands out its streams as byte views. The constructor
 * checks the header, gathers the FAT from the header and any chained DIFAT sectors, reads the
 * directory entries, then loads the mini FAT and the mini stream. Stream walks the root's entry
 * tree, finds a stream by name and reads its sector chain through readChain. readChain uses either
 * the FAT with whole sectors or the mini FAT with 64-byte pieces of the mini stream. Every failure
 * goes through damaged, which throws kv::Error, so no caller gets a partial result.
 */
#include "platform/workbook/compound_file.h"

#include <QSet>
#include <QtEndian>

#include "platform/error.h"
#include "platform/workbook/workbook.h"

namespace kv::workbook {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

[[noreturn]] void damaged(const char* what) {
    throw Error(kUnreadableWorkbook,
                QStringLiteral("Файл книги поврежден (%1).").arg(QString::fromUtf8(what)));
}

}  // namespace

bool IsCompoundFile(const QByteArray& content) {
    return content.startsWith(QByteArray::fromRawData(kSignature, 8));
}

quint32 CompoundFile::u32(qint64 offset) const {
    // Rejects a negative offset and any read whose four bytes would pass the end.
    if (offset < 0 || offset + 4 > data_.size()) damaged("выход за конец файла");
    return qFromLittleEndian<quint32>(data_.constData() + offset);
}

const char* CompoundFile::sector(quint32 index) const {
    // The header fills the first sector-sized slot, so sector 0 starts one sector in: with
    // 512-byte sectors, index 3 is at offset 2048.
    const qint64 offset = (qint64(index) + 1) * sectorSize_;
    if (index >= sectorCount_ || offset + sectorSize_ > data_.size())
        damaged("ссылка на сектор за концом файла");
    return data_.constData() + offset;
}

CompoundFile::CompoundFile(const QByteArray& content) : data_(content) {
    if (!IsCompoundFile(data_) || data_.size() < 512) damaged("заголовок");
    const quint16 shift = qFromLittleEndian<quint16>(data_.constData() + 0x1E);
    const quint16 miniShift = qFromLittleEndian<quint16>(data_.constData() + 0x20);
    // Only shifts 9 and 12 are accepted, giving 512- or 4096-byte sectors; the mini shift must be
    // 6, matching the fixed 64-byte mini unit used in readChain.
    if ((shift != 9 && shift != 12) || miniShift != 6) damaged("размер сектора");
    sectorSize_ = 1 << shift;
    // Counts whole sectors after the header; a 512-byte file with 4096-byte sectors gives 0 - 1,
    // clamped to 0.
    sectorCount_ = quint32(std::max<qint64>(0, data_.size() / sectorSize_ - 1));
    miniCutoff_ = u32(0x38);
    const quint32 fatSectors = u32(0x2C);
    const quint32 firstDirectory = u32(0x30);
    const quint32 firstMiniFat = u32(0x3C);
    const quint32 miniFatSectors = u32(0x40);
    quint32 difatSector = u32(0x44);
    const quint32 difatSectors = u32(0x48);
    // Bounding the counts by the file's sectors keeps the reserve and loops below from growing
    // with a forged header.
    if (fatSectors > sectorCount_ || miniFatSectors > sectorCount_ || difatSectors > sectorCount_)
        damaged("число секторов");

    // The FAT: its sectors are listed in the header, then in a chain of further sectors.
    QList<quint32> fatSectorList;
    // The header holds at most 109 FAT sector numbers, starting at 0x4C.
    for (int i = 0; i < 109 && quint32(fatSectorList.size()) < fatSectors; ++i)
        fatSectorList.append(u32(0x4C + 4 * i));
    const int perSector = sectorSize_ / 4;
    // Each DIFAT sector holds perSector - 1 FAT sector numbers, and its last slot links to the
    // next; n stops a chain longer than the declared count.
    for (quint32 n = 0; quint32(fatSectorList.size()) < fatSectors; ++n) {
        if (n >= difatSectors || difatSector >= sectorCount_) damaged("таблица размещения");
        const char* s = sector(difatSector);
        for (int i = 0; i < perSector - 1 && quint32(fatSectorList.size()) < fatSectors; ++i)
            fatSectorList.append(qFromLittleEndian<quint32>(s + 4 * i));
        difatSector = qFromLittleEndian<quint32>(s + 4 * (perSector - 1));
    }
    fat_.reserve(qsizetype(fatSectors) * perSector);
    for (quint32 index : fatSectorList) {
        const char* s = sector(index);
        for (int i = 0; i < perSector; ++i)
            fat_.append(qFromLittleEndian<quint32>(s + 4 * i));
    }

    // The directory: 128-byte entries.
    QByteArray directoryStorage;
    // Size 0 makes readChain follow the directory chain to its end.
    const QByteArrayView directory = readChain(firstDirectory, 0, false, directoryStorage);
    for (qsizetype offset = 0; offset + 128 <= directory.size(); offset += 128) {
        const char* e = directory.constData() + offset;
        Entry entry;
        const quint16 nameBytes = qFromLittleEndian<quint16>(e + 0x40);
        // The stored length counts a two-byte terminator: 18 bytes gives 8 characters. Lengths
        // outside 2 to 64 give an empty name.
        const int chars = nameBytes >= 2 && nameBytes <= 64 ? nameBytes / 2 - 1 : 0;
        for (int i = 0; i < chars; ++i)
            entry.name.append(QChar(qFromLittleEndian<quint16>(e + 2 * i)));
        entry.type = quint8(e[0x42]);
        entry.left = qFromLittleEndian<quint32>(e + 0x44);
        entry.right = qFromLittleEndian<quint32>(e + 0x48);
        entry.child = qFromLittleEndian<quint32>(e + 0x4C);
        entry.start = qFromLittleEndian<quint32>(e + 0x74);
        entry.size = qFromLittleEndian<quint32>(e + 0x78);  // the high half is unused by .xls
        entries_.append(entry);
    }
    if (entries_.isEmpty() || entries_[0].type != 5) damaged("корневой каталог");

    // The mini stream holds the small streams; it is the root entry's own stream.
    if (miniFatSectors > 0 && firstMiniFat != kEndOfChain) {
        QByteArray miniFatStorage;
        const QByteArrayView miniFat = readChain(firstMiniFat, 0, false, miniFatStorage);
        miniFat_.reserve(miniFat.size() / 4);
        for (qsizetype i = 0; i + 4 <= miniFat.size(); i += 4)
            miniFat_.append(qFromLittleEndian<quint32>(miniFat.data() + i));
        // Reading the mini stream must come after the mini FAT and only with mini false: during
        // construction miniStream_ is still empty, so a mini read would meet a limit of zero.
        miniStream_ = readChain(entries_[0].start, entries_[0].size, false, miniStorage_);
    }
}

QByteArrayView CompoundFile::readChain(quint32 start, quint64 size, bool mini,
                                       QByteArray& storage) const {
    const QList<quint32>& table = mini ? miniFat_ : fat_;
    const qint64 unit = mini ? 64 : sectorSize_;
    // A declared size beyond the whole file is refused before it can size the reserve below.
    if (size > quint64(data_.size())) damaged("размер потока");
    // Neighbouring sectors are read as one view; from the first jump on, the bytes are copied.
    storage.clear();
    const char* first = nullptr;
    qint64 read = 0;
    bool copied = false;
    quint32 current = start;
    // A sound chain visits each sector once; more steps than sectors means a loop.
    const qint64 limit = mini ? miniStream_.size() / unit : qint64(sectorCount_);
    for (qint64 steps = 0; current != kEndOfChain; ++steps) {
        // With a declared size, reading stops once enough bytes are gathered, even if the chain
        // goes on.
        if (size > 0 && quint64(read) >= size) break;
        if (current == kFreeSector || current >= quint32(table.size()) || steps >= limit)
            damaged("цепочка секторов");
        const char* piece;
        if (mini) {
            const qint64 offset = qint64(current) * unit;
            if (offset + unit > miniStream_.size()) damaged("малый поток");
            piece = miniStream_.data() + offset;
        } else {
            piece = sector(current);
        }
        if (!first) {
            first = piece;
        } else if (!copied && piece != first + read) {
            // Without a declared size, twice the bytes read so far is a starting guess for the
            // room needed.
            storage.reserve(qsizetype(size > 0 ? size : quint64(read) * 2));
            storage.append(first, read);
            copied = true;
        }
        if (copied) storage.append(piece, unit);
        read += unit;
        current = table[current];
    }
    if (size > 0 && quint64(read) < size) damaged("поток короче заявленного");
    const qint64 length = size > 0 ? qint64(size) : read;
    // Cuts the padding of the last sector or mini piece to the declared size.
    if (copied) return QByteArrayView(storage).first(length);
    return first ? QByteArrayView(first, length) : QByteArrayView();
}

QByteArrayView CompoundFile::Stream(const QString& name, QByteArray& storage, bool* found) const {
    // The root's children form a tree through their left and right links.
    QList<quint32> pending{entries_[0].child};
    QSet<quint32> seen;
    while (!pending.isEmpty()) {
        const quint32 index = pending.takeLast();
        // The seen set makes a cyclic tree visit each entry once.
        if (index == kNoStream || index >= quint32(entries_.size()) || seen.contains(index))
            continue;
        seen.insert(index);
        const Entry& e = entries_[qsizetype(index)];
        pending.append(e.left);
        pending.append(e.right);
        // Only entries of type 2 are matched, with letter case ignored.
        if (e.type != 2 || e.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        if (found) *found = true;
        if (e.size == 0) return QByteArrayView();
        // Streams below the cutoff live in the mini stream and are read in 64-byte pieces through
        // the mini FAT.
        return readChain(e.start, e.size, e.size < miniCutoff_, storage);
    }
    if (found) {
        *found = false;
        return QByteArrayView();
    }
    // Reached only when no entry matched and no found flag was passed.
    damaged("нет потока книги");
}

}  // namespace kv::workbook
