#pragma once

// Her hand on the real message boxes: a box answered by a button, Esc or its window's close
// button, and the whole database read as text, for the tests that answer every question each way
// and compare the stored rows afterwards.

#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <map>

#include "core/app_state.h"
#include "platform/messages.h"
#include "program_walk.h"
#include "testsupport.h"

namespace kv::test {

// How her hand answers a box: a button, Esc, or the window's close button.
enum class Hand { Yes, No, Ok, Cancel, Esc, Close };

inline QString HandName(Hand h) {
    static const char* const names[] = {"Да", "Нет", "ОК", "Отмена", "Esc", "×"};
    return QString::fromUtf8(names[int(h)]);
}

// While it lives, every message box is the real one, answered by the next hand queued as her
// hand gives it: a click on the button, Esc to the box, or a close of its window. Modal windows
// and file dialogs go to the handler installed before it. A box with no hand queued, or one that
// stays open after the hand, is noted in `problems` and closed; a question she must answer with
// a button (kv::messages::Choose) stays open after Esc or × for the next hand queued.
class HandAnswers : public kv::messages::Handler {
  public:
    HandAnswers() : previous_(kv::messages::SetHandler(this)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { act(); });
        poll_.start(10);
    }
    ~HandAnswers() override { kv::messages::SetHandler(previous_); }
    HandAnswers(const HandAnswers&) = delete;
    HandAnswers& operator=(const HandAnswers&) = delete;

    void queue(const QList<Hand>& hands) { hands_ << hands; }
    QStringList asked;
    QStringList problems;
    int pending() const { return int(hands_.size()); }
    // What went otherwise than queued: the problems, and the hands left unused; "" for none.
    QString missed() const {
        QStringList all = problems;
        if (!hands_.isEmpty()) all << QStringLiteral("hands left: %1").arg(hands_.size());
        return all.join(u'\n');
    }

    kv::messages::Answer message(const kv::messages::Message& m) override {
        asked << m.text;
        choice_ = m.choice;
        Handler* self = kv::messages::SetHandler(nullptr);  // the window side's real box
        const kv::messages::Answer a = kv::messages::CurrentHandler().message(m);
        kv::messages::SetHandler(self);
        return a;
    }
    QString fileDialog(kv::messages::FileRequest& r) override { return previous_->fileDialog(r); }
    int dialog(QDialog& d) override { return previous_->dialog(d); }

  private:
    void act() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || acting_) return;
        acting_ = true;
        if (hands_.isEmpty()) {
            problems << QStringLiteral("no answer for: ") + box->text();
        } else {
            const Hand hand = hands_.takeFirst();
            const std::map<Hand, QMessageBox::StandardButton> buttons = {
                {Hand::Yes, QMessageBox::Yes},
                {Hand::No, QMessageBox::No},
                {Hand::Ok, QMessageBox::Ok},
                {Hand::Cancel, QMessageBox::Cancel}};
            if (hand == Hand::Esc) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else if (hand == Hand::Close) {
                kv::test::CloseByItsButton(*box);
            } else if (QAbstractButton* button = box->button(buttons.at(hand))) {
                kv::test::ClickOver(button, button->rect().center());
            } else {
                problems << HandName(hand) + QStringLiteral(" not on: ") + box->text();
            }
            // A question she must answer with a button stays open for the next hand.
            if (box->isVisible() && choice_ && !hands_.isEmpty() &&
                (hand == Hand::Esc || hand == Hand::Close)) {
                acting_ = false;
                return;
            }
            if (box->isVisible())
                problems << HandName(hand) + QStringLiteral(" left open: ") + box->text();
        }
        if (box->isVisible()) box->done(0);  // never leave a box waiting
        acting_ = false;
    }

    Handler* previous_;
    QList<Hand> hands_;
    QTimer poll_;
    bool acting_ = false;
    bool choice_ = false;  // the box up is one she must answer with a button
};

// The source files where `places` matches (the platform's own left out: the seam and the data
// layer), each as "file count", sorted: the places a test lists, each with why it is as it is.
inline QStringList SourcePlaces(const QRegularExpression& places,
                                const QStringList& names = {QStringLiteral("*.cpp")}) {
    QStringList found;
    const QDir root(QStringLiteral(KV_SOURCE_DIR));
    QDirIterator files(root.path(), names, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        const QString name = root.relativeFilePath(file.fileName());
        if (name.startsWith(u"platform/")) continue;
        if (!file.open(QIODevice::ReadOnly))
            found << name + QStringLiteral(" не прочитан");
        else if (const qsizetype n = QString::fromUtf8(file.readAll()).count(places))
            found << QStringLiteral("%1 %2").arg(name).arg(n);
    }
    found.sort();
    return found;
}

// The whole database as text: every table's rows in stored order.
inline QStringList WholeDatabase() {
    QStringList all;
    for (const QString& table : kv::core::App().AppDb->TableNames())
        for (const QString& row :
             kv::test::walk::Rows(QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(table)))
            all << table + u':' + row;
    return all;
}

// The program's database as the test's fixture left it, kept in memory and put back before
// each case, every window closed first.
class KeptDatabase {
  public:
    KeptDatabase() = default;
    ~KeptDatabase() {
        if (copy_) sqlite3_close(copy_);
    }
    KeptDatabase(const KeptDatabase&) = delete;
    KeptDatabase& operator=(const KeptDatabase&) = delete;

    bool keep() {
        return sqlite3_open(":memory:", &copy_) == SQLITE_OK &&
               kv::test::CopyDatabase(kv::core::App().AppDb->Handle(), copy_);
    }
    bool restore() {
        kv::test::walk::CloseAll();
        return copy_ && kv::test::CopyDatabase(copy_, kv::core::App().AppDb->Handle());
    }

  private:
    sqlite3* copy_ = nullptr;
};

}  // namespace kv::test
