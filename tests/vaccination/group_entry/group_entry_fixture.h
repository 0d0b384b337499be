#pragma once

// Every group entry test starts from a copy of one new database, opened as AppDb, with the
// test's own rows added.

#include <QFile>
#include <QTest>
#include <span>

#include "core/app_state.h"
#include "database/create.h"
#include "platform/dao/database.h"
#include "testsupport.h"

namespace kv::test {

// Makes the new database the copies are taken from (once per test program).
inline bool MakeTemplateDatabase(TestEnvironment& env) {
    return kv::database::CreateDatabaseFile(env.path(QStringLiteral("empty.mdb")), false);
}

// A fresh copy of it as AppDb, with `fixture` run on it.
inline void OpenFreshCopy(TestEnvironment& env, std::span<const char* const> fixture) {
    kv::core::App().Reset();
    const QString path = env.path(QStringLiteral("ge.mdb"));
    QFile::remove(path);
    QVERIFY(QFile::copy(env.path(QStringLiteral("empty.mdb")), path));
    kv::core::App().AppDb = kv::dao::Database::Open(path);
    ExecuteAll(*kv::core::App().AppDb, fixture);
}

}  // namespace kv::test
