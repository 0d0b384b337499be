#pragma once

// Encryption of short secrets kept in the settings store (the password of the user's account on
// the maker's web site). AES-256-GCM under a key derived with PBKDF2 from a pass phrase that is
// made at random on first use, so no key is built into the program. The pass phrase is kept
// apart from the values it encrypts: in the desktop's keyring when one answers, else in a file
// of its own that only the user may read. The result is Base64 text, which passes through the
// settings store unchanged.

#include <QString>

#include "core/setting_keys.h"

namespace kv::online {

// The pass phrase's name in the keyring; also its section and key in the settings store, where
// earlier versions kept it.
inline constexpr const char* kPassPhraseSection = kv::core::kSettingsSection.data();
inline constexpr char kPassPhraseKey[] = "EncryptionPassPhrase";
inline constexpr int kPassPhraseLength = 22;

// The file that keeps the pass phrase when no keyring does: beside the settings store, named
// after it with the extension ".passphrase", readable by the user only.
QString PassPhraseFile();

// The pass phrase: the kept one, or a new one of 22 lower-case Latin letters and digits made at
// random and kept. A phrase still found in the settings store is moved to its own place first.
// "" when no random bytes could be had or the new phrase could not be kept (nothing is then left
// of it).
QString PassPhrase();

// The encrypted form of `text`; "" for an empty text or when the encryption failed.
QString EncryptText(const QString& text);
// The plain text of a value made by EncryptText; "" for an empty text and for anything that is
// not such a value under a pass phrase kept here (damaged, typed by hand, another phrase).
QString DecryptText(const QString& text);

// A stored value read back: its plain text, or why it cannot be read (the keyring that keeps
// the pass phrase does not answer, the phrase is lost, the value is damaged); `problem` is ""
// when the value was read or there was none.
struct Decrypted {
    QString text;
    QString problem;
};
Decrypted DecryptStored(const QString& text);

// The PBKDF2 iterations that make a value's key: 100000. Tests that encrypt many values set
// fewer to keep their runs short. Returns the count in force before.
int SetKeyIterationsForTests(int iterations);

}  // namespace kv::online
