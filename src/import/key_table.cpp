#include "import/key_table.h"

#include <QHashSeed>
#include <algorithm>
#include <cstring>

namespace kv::import {

size_t KeyTable::HashOf(QByteArrayView key) {
    // Eight bytes at a time, mixed as splitmix64 mixes, from the process's seed: the keys are
    // short, and the general hash costs more here than the table's look-ups.
    static const quint64 seed = quint64(size_t(QHashSeed::globalSeed()));
    quint64 h = (0x9E3779B97F4A7C15ULL + seed) ^ quint64(key.size());
    const char* p = key.data();
    qsizetype n = key.size();
    for (; n >= 8; n -= 8, p += 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 29;
    }
    quint64 w = 0;
    std::memcpy(&w, p, size_t(n));
    h = (h ^ w) * 0x94D049BB133111EBULL;
    return size_t(h ^ (h >> 31));
}

const int* KeyTable::Find(QByteArrayView key, size_t hash) const {
    if (places_.empty()) return nullptr;
    const size_t mask = places_.size() - 1;
    const quint64 upper = quint64(hash) >> 32 << 32;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const quint64 place = places_[i];
        if (place == 0) return nullptr;
        if ((place & ~quint64(0xFFFFFFFF)) != upper) continue;
        const Entry& e = entries_[(place & 0xFFFFFFFF) - 1];
        if (e.hash == hash && e.size == key.size() &&
            std::memcmp(bytes_.data() + e.at, key.data(), size_t(key.size())) == 0)
            return &e.value;
    }
}

void KeyTable::Add(QByteArrayView key, size_t hash, int value) {
    entries_.push_back(Entry{hash, qsizetype(bytes_.size()), key.size(), value});
    bytes_.insert(bytes_.end(), key.begin(), key.end());
    // At most half the places taken, so that a search soon meets a free one.
    if (2 * entries_.size() > places_.size()) {
        Reserve(entries_.size());
        return;
    }
    place(entries_.size() - 1);
}

void KeyTable::Reserve(size_t count) {
    entries_.reserve(count);
    // Room for keys as long as those there, or of a short name each.
    const size_t keySize = entries_.empty() ? 32 : bytes_.size() / entries_.size() + 1;
    bytes_.reserve(count * keySize);
    size_t size = 16;
    while (size < 2 * std::max(count, entries_.size()) + 2)
        size *= 2;
    if (size <= places_.size()) return;
    places_.assign(size, 0);
    for (size_t e = 0; e < entries_.size(); ++e)
        place(e);
}

void KeyTable::Clear() {
    entries_.clear();
    bytes_.clear();
    places_.clear();
}

void KeyTable::place(size_t entry) {
    const size_t mask = places_.size() - 1;
    const size_t hash = entries_[entry].hash;
    size_t i = hash & mask;
    while (places_[i] != 0)
        i = (i + 1) & mask;
    places_[i] = (quint64(hash) >> 32 << 32) | quint64(entry + 1);
}

}  // namespace kv::import
