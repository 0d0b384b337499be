#pragma once

// The container of the older office files: a small file system of sectors inside one file
// (a FAT, a directory, streams). Only reading, and only what the workbook reader needs.
// Every offset and chain taken from the file is checked, so a damaged file gives a kv::Error
// and never a read out of bounds or an endless loop.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace kv::workbook {

// Whether the bytes begin with the container's signature.
bool IsCompoundFile(const QByteArray& content);

class CompoundFile {
  public:
    // Checks the header; throws kv::Error when it is no sound container.
    explicit CompoundFile(const QByteArray& content);
    // The stream of that name among the root's entries (letter case ignored); throws when
    // there is none or it cannot be read whole. `found`, when given, says whether it exists
    // instead of throwing for a missing one. Where the stream's sectors follow each other in the
    // file (the usual case) its bytes are not copied: the view points into the content, else
    // into `storage`, which then holds them; it is valid while both live.
    QByteArrayView Stream(const QString& name, QByteArray& storage, bool* found = nullptr) const;

  private:
    struct Entry {
        QString name;
        int type = 0;
        quint32 left = 0, right = 0, child = 0;
        quint32 start = 0;
        quint64 size = 0;
    };
    quint32 u32(qint64 offset) const;
    const char* sector(quint32 index) const;
    QByteArrayView readChain(quint32 start, quint64 size, bool mini, QByteArray& storage) const;
    QList<quint32> fat_;
    QList<quint32> miniFat_;
    QList<Entry> entries_;
    QByteArray data_;
    QByteArray miniStorage_;
    QByteArrayView miniStream_;
    int sectorSize_ = 512;
    quint32 sectorCount_ = 0;
    quint32 miniCutoff_ = 4096;
};

}  // namespace kv::workbook
