#pragma once

#include <QString>
#include <exception>
#include <string>

namespace kv {

// A run-time error as the windows report it: a number and a description.
// Numbers follow the ones users of the original runtime know (9 = subscript out of range, ...).
class Error : public std::exception {
  public:
    Error(long number, QString description)
        : number_(number),
          description_(std::move(description)),
          what_(description_.toStdString()) {}

    long number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }
    const char* what() const noexcept override { return what_.c_str(); }

  private:
    long number_;
    QString description_;
    std::string what_;
};

namespace err {
constexpr long Overflow = 6;
constexpr long SubscriptOutOfRange = 9;
constexpr long TypeMismatch = 13;
constexpr long FileNotFound = 53;
constexpr long PathNotFound = 76;
constexpr long ObjectRequired = 424;
constexpr long InvalidArgument = 5;
// Database engine errors.
constexpr long SqlError = 3000;  // the engine refused a statement; the description says why
constexpr long NoCurrentRecord = 3021;
constexpr long DatabaseNotFound = 3024;  // also a file moved or deleted while open
constexpr long DiskFull = 3026;
constexpr long ReadOnlyDatabase = 3027;   // the file may not be written
constexpr long ReadOnlyFolder = 3051;     // the file's folder takes no journal beside it
constexpr long ReadOnlyDisk = 3050;       // the file lies on a disk mounted read-only
constexpr long IsAFolder = 3044;          // the path names a folder, not a file
constexpr long NoReadPermission = 3112;   // the user may not read the file
constexpr long NoWritePermission = 3033;  // the user may read the file, not write it
constexpr long UnchangeableFile = 3052;   // an attribute of the file system refuses changes
constexpr long ClosedFolder = 3053;       // a folder on the way to the file may not be opened
constexpr long FileInUse = 3045;          // the file is held by another program
constexpr long OpenedExclusively = 3356;  // another copy of this program holds the file
constexpr long DamagedDatabase = 3049;    // the file's content is broken
constexpr long FieldTooSmall = 3163;
constexpr long DatabaseExists = 3204;
constexpr long ItemNotFound = 3265;  // no field, table or index of that name
constexpr long UpdateWithoutAddNew = 3020;
constexpr long NotADatabase = 3343;
constexpr long ConstraintViolation = 3022;
}  // namespace err

// The continue-on-error rule: where a failure must not stop the work around it (a list that
// cannot be read, a structure step that fails), the step runs through ContinueOnError. What it
// caught is logged (kv::Error with its number and text, std::exception with its text) and the
// work goes on; true when the step ran through.
void LogContinuedFailure(const char* where) noexcept;  // call only inside a catch block

template <typename F>
bool ContinueOnError(const char* where, F&& step) {
    try {
        step();
        return true;
    } catch (...) {
        LogContinuedFailure(where);
        return false;
    }
}

}  // namespace kv
