#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <utility>
#include <vector>

namespace kv::import {

// Ints by a key, each key once, found by the key's hash alone: a run looks up and adds the
// unique values of every row. A lookup hashes the key once and compares keys only where hashes
// match; an entry added takes the hash its lookup made.
class KeyTable {
  public:
    static size_t HashOf(QByteArrayView key);
    // The value stored under `key` (with its hash), nullptr when there is none.
    const int* Find(QByteArrayView key, size_t hash) const;
    int* Find(QByteArrayView key, size_t hash) {
        return const_cast<int*>(std::as_const(*this).Find(key, hash));
    }
    // Stores `value` under a copy of `key`, which must not be there yet.
    void Add(QByteArrayView key, size_t hash, int value);
    void Reserve(size_t count);
    void Clear();
    size_t Size() const { return entries_.size(); }

  private:
    struct Entry {
        size_t hash;
        qsizetype at;    // the key's place in bytes_
        qsizetype size;  // and its length
        int value;
    };
    void place(size_t entry);
    std::vector<Entry> entries_;
    // The keys one after another: a table of a key per row holds no allocation per key.
    std::vector<char> bytes_;
    // Per place: 0 free, else the entry + 1 at its hash's place or after it, with the hash's
    // upper half above it, so that a search passes other keys without reading their entries:
    // the places are read at random, and each read of an entry would be another wait for memory.
    std::vector<quint64> places_;
};

}  // namespace kv::import
