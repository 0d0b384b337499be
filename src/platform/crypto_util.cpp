/*
 * Wraps OpenSSL to give random bytes and PBKDF2-HMAC-SHA256 keys; both return an empty array on
 * failure, so callers test isEmpty.
 */
#include "platform/crypto_util.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace kv::crypto {

QByteArray RandomBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    // RAND_bytes reports success only with 1; on anything else the uninitialized buffer is
    // dropped.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), size) != 1) return {};
    return bytes;
}

QByteArray Pbkdf2Sha256(const QString& secret, const QByteArray& salt, int iterations, int size) {
    // The key is derived from the UTF-8 bytes, so the same text always gives the same key.
    const QByteArray text = secret.toUtf8();
    QByteArray out(size, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(text.constData(), int(text.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), size,
                          reinterpret_cast<unsigned char*>(out.data())) != 1) {
        return {};
    }
    return out;
}

}  // namespace kv::crypto
