#pragma once

// The start-up password's stored form: a salted PBKDF2 hash, never the password itself.

#include <QString>

namespace kv::core {

// "pbkdf2$<iterations>$<salt, Base64>$<hash, Base64>" (PBKDF2-HMAC-SHA256); "" for "".
QString HashPassword(const QString& password);
// True when `stored` is a value made by HashPassword of a non-empty password.
bool IsPasswordHash(const QString& stored);
// Whether the typed password (already trimmed) opens the stored value: an empty value wants an
// empty password; a value that is no hash (typed into the store by hand) is compared as text.
bool PasswordMatches(const QString& typed, const QString& stored);

// The iterations a new hash takes: 600000, a second's work on purpose. Tests that make many
// hashes set fewer to keep their runs short; a stored value names its own count, so a hash made
// either way still checks. Returns the count in force before.
int SetHashIterationsForTests(int iterations);

}  // namespace kv::core
