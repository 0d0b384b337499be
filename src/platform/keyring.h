#pragma once

// The desktop's keyring (Secret Service, KWallet) for the few secrets that must not sit in a
// file that others could read. A machine may have none, or one that never answers (no session
// bus, a locked keyring nobody unlocks): every call gives up after a short wait, and after one
// such wait the keyring counts as absent for the rest of the run.

#include <QString>

namespace kv::keyring {

enum class Status { Found, Missing, Unavailable };

struct Entry {
    Status status = Status::Unavailable;
    QString value;  // when Found
};

// How long a keyring may take to answer one call.
inline constexpr int kTimeoutMs = 5000;

// The program's secret under `key`: Found with its value, Missing when the keyring answered
// that it has none, Unavailable when no keyring answered.
Entry Read(const QString& key);
// True when the keyring took the secret.
bool Write(const QString& key, const QString& value);

// Where secrets go. The real one is the desktop's keyring; tests put one of their own in its
// place.
class Backend {
  public:
    virtual ~Backend();
    virtual Entry read(const QString& key) = 0;
    virtual bool write(const QString& key, const QString& value) = 0;
};

// Installs `backend` (nullptr: the desktop's keyring) and returns the one it replaces.
Backend* SetBackend(Backend* backend);

}  // namespace kv::keyring
