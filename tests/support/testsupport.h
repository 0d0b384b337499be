#pragma once

#include <QString>
#include <QTemporaryDir>

namespace kv::test {

// A private program folder and settings store for one test program: KVARION_HOME and the
// settings location point into a temporary folder that is removed at exit.
class TestEnvironment {
public:
    TestEnvironment();
    QString programFolder() const { return dir_.path(); }
    // A path inside the temporary folder.
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

}  // namespace kv::test
