#include "online/crypto.h"

#include <openssl/evp.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/crypto_util.h"
#include "platform/files.h"
#include "platform/keyring.h"
#include "platform/settings.h"

namespace kv::online {

namespace {

// Layout of an encrypted value before Base64: format byte, salt, nonce, cipher text, tag.
constexpr char kFormat = 1;
constexpr int kSaltSize = 16;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
constexpr int kKeySize = 32;  // AES-256
int keyIterations = 100000;
constexpr int kHeaderSize = 1 + kSaltSize + kNonceSize;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// The AES key for one value: PBKDF2-HMAC-SHA256 over the pass phrase and the value's own salt.
QByteArray DeriveKey(const QString& phrase, const QByteArray& salt) {
    return kv::crypto::Pbkdf2Sha256(phrase, salt, keyIterations, kKeySize);
}

const unsigned char* Bytes(const QByteArray& a) {
    return reinterpret_cast<const unsigned char*>(a.constData());
}

// The plain text of a decoded value under `phrase`; none when the value is damaged or was
// encrypted under another phrase.
std::optional<QString> Unseal(const QByteArray& value, const QString& phrase) {
    const QByteArray salt = value.mid(1, kSaltSize);
    const QByteArray nonce = value.mid(1 + kSaltSize, kNonceSize);
    const QByteArray cipher = value.mid(kHeaderSize, value.size() - kHeaderSize - kTagSize);
    QByteArray tag = value.right(kTagSize);
    const QByteArray key = DeriveKey(phrase, salt);
    if (key.isEmpty()) return std::nullopt;

    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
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
        return std::nullopt;
    }
    plain.resize(written + last);
    return QString::fromUtf8(plain);
}

QString OldSection() {
    return QString::fromLatin1(kPassPhraseSection);
}

QString Key() {
    return QString::fromLatin1(kPassPhraseKey);
}

QString FilePhrase() {
    QFile file(PassPhraseFile());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

// The phrases kept now, the one to encrypt with first: the keyring's, then the file's. Both are
// tried when decrypting, since a value may have been encrypted while the keyring was away.
QStringList KeptPhrases(bool* keyringSilent = nullptr) {
    QStringList phrases;
    const kv::keyring::Entry entry = kv::keyring::Read(Key());
    if (keyringSilent) *keyringSilent = entry.status == kv::keyring::Status::Unavailable;
    if (entry.status == kv::keyring::Status::Found && !entry.value.isEmpty())
        phrases << entry.value;
    const QString file = FilePhrase();
    if (!file.isEmpty() && !phrases.contains(file)) phrases << file;
    return phrases;
}

// Keeps `phrase` in the keyring when it takes it, else in the owner-only file.
bool Keep(const QString& phrase) {
    return kv::keyring::Write(Key(), phrase) ||
           kv::files::WriteOwnerOnlyFile(PassPhraseFile(), phrase.toUtf8());
}

// A phrase that earlier versions kept in the settings store, beside the values it encrypts,
// moves to its own place and leaves the store; values encrypted under it decrypt as before.
// When a phrase is kept already and differs, the old one stays until a value is encrypted again
// (the value under it stays readable meanwhile).
void MoveOldPhrase() {
    const QString old = kv::settings::GetSetting(OldSection(), Key());
    if (old.isEmpty()) return;
    const QStringList kept = KeptPhrases();
    if (kept.isEmpty() ? !Keep(old) : !kept.contains(old)) return;
    kv::settings::DeleteSetting(OldSection(), Key());
}

}  // namespace

QString PassPhraseFile() {
    const QFileInfo store(kv::settings::OpenStore()->fileName());
    return store.absolutePath() + QLatin1Char('/') + store.completeBaseName() +
           QStringLiteral(".passphrase");
}

QString PassPhrase() {
    MoveOldPhrase();
    const QStringList kept = KeptPhrases();
    if (!kept.isEmpty()) return kept.first();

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
    // A phrase that was not kept would make every value encrypted with it unreadable later.
    if (!Keep(phrase)) return {};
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
    // The value encrypted now no longer needs an old phrase left in the settings store.
    if (kv::settings::FindSetting(OldSection(), Key()))
        kv::settings::DeleteSetting(OldSection(), Key());
    return QString::fromLatin1(value.toBase64());
}

QString DecryptText(const QString& text) {
    return DecryptStored(text).text;
}

Decrypted DecryptStored(const QString& text) {
    if (text.isEmpty()) return {};
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QString damaged = QStringLiteral("сохраненное значение повреждено");
    if (!decoded) return {{}, damaged};
    const QByteArray& value = *decoded;
    if (value.size() < kHeaderSize + kTagSize || value.at(0) != kFormat) return {{}, damaged};

    MoveOldPhrase();
    bool keyringSilent = false;
    QStringList phrases = KeptPhrases(&keyringSilent);
    const QString old = kv::settings::GetSetting(OldSection(), Key());
    if (!old.isEmpty() && !phrases.contains(old)) phrases << old;
    // Without a kept phrase nothing was ever encrypted here; making one now would not help.
    for (const QString& phrase : phrases) {
        const std::optional<QString> plain = Unseal(value, phrase);
        if (plain) return {*plain, {}};
    }
    if (keyringSilent)
        return {{},
                QStringLiteral("хранилище паролей рабочего стола не отвечает в этом сеансе, а "
                               "ключ шифрования пароля, по-видимому, хранится в нем")};
    if (phrases.isEmpty())
        return {{},
                QStringLiteral("ключ шифрования пароля утерян: его нет ни в хранилище паролей "
                               "рабочего стола, ни в файле ") +
                    PassPhraseFile()};
    return {{}, QStringLiteral("пароль зашифрован ключом, которого больше нет, или поврежден")};
}

int SetKeyIterationsForTests(int iterations) {
    const int before = keyIterations;
    keyIterations = iterations;
    return before;
}

}  // namespace kv::online
