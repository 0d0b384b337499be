/*
 * Stores and checks the start-up password as PBKDF2-HMAC-SHA256 text in four fields split by '$':
 * scheme, iterations, salt and hash. HashPassword draws a fresh 16-byte salt on each call and
 * writes the iteration count in force, which tests may lower through SetHashIterationsForTests.
 * ParseHash reads the form back for both IsPasswordHash and PasswordMatches, so any value they
 * accept carries its own count, a non-empty salt and a 32-byte hash.
 */
#include "core/password.h"

#include <openssl/crypto.h>

#include <QByteArray>
#include <QStringList>
#include <optional>

#include "platform/crypto_util.h"

namespace kv::core {

namespace {

constexpr char kHashScheme[] = "pbkdf2";
constexpr int kHashIterations = 600000;
// Only HashPassword reads this; checking always uses the count stored in the value, so changing it
// never breaks older hashes.
int hashIterations = kHashIterations;
constexpr int kSaltSize = 16;
constexpr int kHashSize = 32;
// Above this a stored value is not ours: checking it would only keep the window busy.
constexpr int kMaxIterations = 10000000;

struct ParsedHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

std::optional<ParsedHash> ParseHash(const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Exactly four pieces are required: "pbkdf2$600000$abc" splits into three and is no hash.
    if (parts.size() != 4 || parts[0] != QLatin1String(kHashScheme)) return std::nullopt;
    bool number = false;
    ParsedHash h;
    h.iterations = parts[1].toInt(&number);
    if (!number || h.iterations < 1 || h.iterations > kMaxIterations) return std::nullopt;
    const auto decode = [](const QString& text) {
        // With AbortOnBase64DecodingErrors a malformed field decodes to an empty array, which the
        // salt and size checks below then reject.
        const auto r = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        return r ? *r : QByteArray();
    };
    h.salt = decode(parts[2]);
    h.hash = decode(parts[3]);
    if (h.salt.isEmpty() || h.hash.size() != kHashSize) return std::nullopt;
    return h;
}

}  // namespace

QString HashPassword(const QString& password) {
    if (password.isEmpty()) return QString();
    const QByteArray salt = kv::crypto::RandomBytes(kSaltSize);
    // An empty salt or hash means the crypto call failed; the empty result then looks the same as
    // the one for an empty password.
    if (salt.isEmpty()) return {};
    const QByteArray hash = kv::crypto::Pbkdf2Sha256(password, salt, hashIterations, kHashSize);
    if (hash.isEmpty()) return {};
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kHashScheme))
        .arg(hashIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool IsPasswordHash(const QString& stored) {
    return ParseHash(stored).has_value();
}

bool PasswordMatches(const QString& typed, const QString& stored) {
    if (stored.isEmpty()) return typed.isEmpty();
    const std::optional<ParsedHash> h = ParseHash(stored);
    // A stored value that is not in hash form is compared as plain text.
    if (!h) return typed == stored;
    const QByteArray hash =
        kv::crypto::Pbkdf2Sha256(typed, h->salt, h->iterations, int(h->hash.size()));
    // The sizes are compared first because CRYPTO_memcmp needs equal lengths; its running time
    // does not depend on where the bytes differ.
    return hash.size() == h->hash.size() &&
           CRYPTO_memcmp(hash.constData(), h->hash.constData(), size_t(hash.size())) == 0;
}

int SetHashIterationsForTests(int iterations) {
    const int before = hashIterations;
    hashIterations = iterations;
    return before;
}

}  // namespace kv::core
