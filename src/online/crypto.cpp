#include "online/crypto.h"

#include <openssl/evp.h>

#include <QByteArray>
#include <memory>

#include "platform/crypto_util.h"
#include "platform/settings.h"

namespace kv::online {

namespace {

// Layout of an encrypted value before Base64: format byte, salt, nonce, cipher text, tag.
constexpr char kFormat = 1;
constexpr int kSaltSize = 16;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
constexpr int kKeySize = 32;  // AES-256
constexpr int kIterations = 100000;
constexpr int kHeaderSize = 1 + kSaltSize + kNonceSize;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// The AES key for one value: PBKDF2-HMAC-SHA256 over the pass phrase and the value's own salt.
QByteArray DeriveKey(const QString& phrase, const QByteArray& salt) {
    return kv::crypto::Pbkdf2Sha256(phrase, salt, kIterations, kKeySize);
}

const unsigned char* Bytes(const QByteArray& a) {
    return reinterpret_cast<const unsigned char*>(a.constData());
}

}  // namespace

QString PassPhrase() {
    const QString section = QString::fromLatin1(kPassPhraseSection);
    const QString key = QString::fromLatin1(kPassPhraseKey);
    const QString stored = kv::settings::GetSetting(section, key);
    if (!stored.isEmpty()) return stored;

    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int letters = int(sizeof alphabet) - 1;  // 36
    // Bytes from 252 up are thrown away so that every character is equally likely.
    constexpr int limit = 256 - 256 % letters;
    QString phrase;
    while (phrase.size() < kPassPhraseLength) {
        const QByteArray bytes = kv::crypto::RandomBytes(kPassPhraseLength);
        if (bytes.isEmpty()) return {};
        for (char c : bytes) {
            const int value = static_cast<unsigned char>(c);
            if (value >= limit || phrase.size() >= kPassPhraseLength) continue;
            phrase += QLatin1Char(alphabet[value % letters]);
        }
    }
    // A phrase the store did not keep would make every value encrypted with it unreadable later.
    if (!kv::settings::SaveSettingKept(section, key, phrase)) return {};
    return phrase;
}

QString EncryptText(const QString& text) {
    if (text.isEmpty()) return {};
    const QString phrase = PassPhrase();
    if (phrase.isEmpty()) return {};
    const QByteArray salt = kv::crypto::RandomBytes(kSaltSize);
    const QByteArray nonce = kv::crypto::RandomBytes(kNonceSize);
    if (salt.isEmpty() || nonce.isEmpty()) return {};
    const QByteArray key = DeriveKey(phrase, salt);
    if (key.isEmpty()) return {};

    const QByteArray plain = text.toUtf8();
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return {};
    QByteArray sealed(plain.size() + kTagSize, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    int written = 0;
    int last = 0;
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, Bytes(key), Bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out, &written, Bytes(plain), int(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out + written, &last) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, out + written + last) != 1) {
        return {};
    }
    sealed.resize(written + last + kTagSize);

    QByteArray value;
    value.reserve(kHeaderSize + sealed.size());
    value.append(kFormat).append(salt).append(nonce).append(sealed);
    return QString::fromLatin1(value.toBase64());
}

QString DecryptText(const QString& text) {
    if (text.isEmpty()) return {};
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return {};
    const QByteArray& value = *decoded;
    if (value.size() < kHeaderSize + kTagSize || value.at(0) != kFormat) return {};

    const QString phrase = kv::settings::GetSetting(QString::fromLatin1(kPassPhraseSection),
                                                    QString::fromLatin1(kPassPhraseKey));
    // Without a stored phrase nothing was ever encrypted here; making one now would not help.
    if (phrase.isEmpty()) return {};
    const QByteArray salt = value.mid(1, kSaltSize);
    const QByteArray nonce = value.mid(1 + kSaltSize, kNonceSize);
    const QByteArray cipher = value.mid(kHeaderSize, value.size() - kHeaderSize - kTagSize);
    QByteArray tag = value.right(kTagSize);
    const QByteArray key = DeriveKey(phrase, salt);
    if (key.isEmpty()) return {};

    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return {};
    QByteArray plain(cipher.size() + 1, Qt::Uninitialized);  // +1: never a zero-sized buffer
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int written = 0;
    int last = 0;
    // The tag is checked by the final step: a damaged value or another phrase gives no text.
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, Bytes(key), Bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out, &written, Bytes(cipher), int(cipher.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out + written, &last) != 1) {
        return {};
    }
    plain.resize(written + last);
    return QString::fromUtf8(plain);
}

}  // namespace kv::online
