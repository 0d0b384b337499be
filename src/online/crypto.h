#pragma once

// Encryption of short secrets kept in the settings store (the password of the user's account on
// the maker's web site). AES-256-GCM under a key derived with PBKDF2 from a pass phrase that is
// made at random on first use and kept in the settings store, so no key is built into the
// program. The result is Base64 text, which passes through the settings store unchanged.

#include <QString>

#include "core/setting_keys.h"

namespace kv::online {

// Section and key of the pass phrase in the settings store.
inline constexpr const char* kPassPhraseSection = kv::core::kSettingsSection.data();
inline constexpr char kPassPhraseKey[] = "EncryptionPassPhrase";
inline constexpr int kPassPhraseLength = 22;

// The pass phrase: the stored one, or a new one of 22 lower-case Latin letters and digits made
// at random and stored. "" when no random bytes could be had or the store did not keep the new
// phrase (nothing is then left of it, in the store or pending).
QString PassPhrase();

// The encrypted form of `text`; "" for an empty text or when the encryption failed.
QString EncryptText(const QString& text);
// The plain text of a value made by EncryptText; "" for an empty text and for anything that is
// not such a value under the current pass phrase (damaged, typed by hand, another phrase).
QString DecryptText(const QString& text);

}  // namespace kv::online
