#pragma once

// The two OpenSSL building blocks that the stored password and the encrypted settings share.

#include <QByteArray>
#include <QString>

namespace kv::crypto {

// `size` bytes from the system's random source; empty when none could be had.
QByteArray RandomBytes(int size);

// PBKDF2-HMAC-SHA256 of `secret` (as UTF-8) with `salt`: `size` bytes, empty on failure.
QByteArray Pbkdf2Sha256(const QString& secret, const QByteArray& salt, int iterations, int size);

}  // namespace kv::crypto
