#pragma once

// Her hand on the real message boxes: a box answered by a button, Esc or its window's close
// button, and the whole database read as text, for the tests that answer every question each way
// and compare the stored rows afterwards. Her keys around a box, as the platform gives them:
// one pressed as it shows answers nothing, and one pressed just after it has gone writes nothing.

#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QStyleHints>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <map>

#include "core/app_state.h"
#include "platform/messages.h"
#include "platform/ui/question_keys.h"
#include "program_walk.h"
#include "testsupport.h"

namespace kv::test {

// How her hand answers a box: a button, Esc, or the window's close button. Keys: her keys
// as the platform gives them to the window in focus, each stamped with its time: an Enter as the
// box shows (a doubled or bouncing key), which must leave it up; Esc once she has read it, which
// answers it as Esc does; and an Enter just after the box has gone, which reaches the window it
// covered and must write nothing there nor ask anything.
enum class Hand { Yes, No, Ok, Cancel, Esc, Close, Keys };

// The platform's double-click interval: within it after a question or window came or went, her
// key is not one she pressed for what she saw.
inline int DoubleClickMs() {
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

// How long since a modal window (a question, a dialog) was last shown or closed, as her eyes
// take it in: what a test waits before her key answers what she has read, or must wait less
// than for a key that must not. Measured here, apart from the program's own rule.
class ModalClock : public QObject {
  public:
    ModalClock() {
        clock_.start();
        qApp->installEventFilter(this);
    }
    ~ModalClock() override { qApp->removeEventFilter(this); }
    qint64 sinceShownOrClosed() const { return clock_.elapsed() - at_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow() && w->isModal())
                at_ = clock_.elapsed();
        return false;
    }

  private:
    QElapsedTimer clock_;
    qint64 at_ = -1'000'000;
};

// Where her keys go: the window in focus. When that window has gone, the window manager gives the
// focus to `back`, or, when that is gone too, to the window on top: the modal window still shown,
// else the frame.
inline QWindow* FocusWindow(QWidget* back = nullptr) {
    QWindow* focus = QGuiApplication::focusWindow();
    if (focus && focus->isVisible()) return focus;
    if (!back || !back->isVisible()) back = QApplication::activeModalWidget();
    if (!back || !back->isVisible()) back = walk::MainWindow();
    QApplication::setActiveWindow(back);
    focus = QGuiApplication::focusWindow();
    return focus && focus->isVisible() ? focus : back->windowHandle();
}

// The text a key gives, as a keyboard sends it.
inline QString KeyText(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    if (modifiers & Qt::ControlModifier) return QString();
    switch (key) {
        case Qt::Key_Return:
            return QStringLiteral("\r");
        case Qt::Key_Space:
            return QStringLiteral(" ");
        case Qt::Key_Tab:
            return QStringLiteral("\t");
        case Qt::Key_Escape:
            return QString(QChar(0x1b));
        default:
            return QString();
    }
}

// A key pressed or released on the keyboard, as the platform gives it to the window in focus
// (see FocusWindow), stamped with the time now.
inline void SendKey(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers = {},
                    bool repeat = false, QWidget* back = nullptr) {
    qt_handleKeyEvent(FocusWindow(back), type, key, modifiers, KeyText(key, modifiers), repeat);
}

// `ask` put to the window side's real boxes and windows, whatever handler is installed.
template <typename Ask>
auto OnRealWindows(Ask ask) {
    kv::messages::Handler* self = kv::messages::SetHandler(nullptr);
    const auto answer = ask(kv::messages::CurrentHandler());
    kv::messages::SetHandler(self);
    return answer;
}

inline QString HandName(Hand h) {
    static const char* const names[] = {"Да", "Нет", "ОК", "Отмена", "Esc", "×", "Enter, Esc"};
    return QString::fromUtf8(names[int(h)]);
}

// Whether the question `box` takes her answer now: she has paused since it showed, and its
// buttons are no longer shown inert.
inline bool TakesAnswers(const QMessageBox& box) {
    if (kv::keys::QuietForMs() > 0) return false;
    const QList<QAbstractButton*> buttons = box.buttons();
    return std::all_of(buttons.cbegin(), buttons.cend(),
                       [](const QAbstractButton* b) { return b->isEnabled(); });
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
        // A window or box that her key just after a box opened is closed, so that the case
        // fails rather than waits.
        // A card her Enter opens from a list (type-ahead reaches the window in front) is hers to
        // see and is closed; a question it asked must not be, since no act may follow at once.
        guard_.setInterval(300);
        QObject::connect(&guard_, &QTimer::timeout, [this] {
            if (auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                if (const auto* box = qobject_cast<QMessageBox*>(window))
                    problems << QStringLiteral("asked by a key just after a box: ") + box->text();
                window->done(0);
            }
        });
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
        behind_ = QApplication::activeWindow();
        asking_.start();
        doubled_ = false;
        return OnRealWindows([&](Handler& real) { return real.message(m); });
    }
    QString fileDialog(kv::messages::FileRequest& r) override { return previous_->fileDialog(r); }
    int dialog(QDialog& d) override { return previous_->dialog(d); }

  private:
    void act() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || acting_) return;
        // She reads it before her hand answers: it takes no answer before she has paused, and
        // she sees its buttons come alive.
        if (hands_.isEmpty() || hands_.first() != Hand::Keys)
            if (!TakesAnswers(*box)) return;
        acting_ = true;
        if (hands_.isEmpty()) {
            problems << QStringLiteral("no answer for: ") + box->text();
        } else if (hands_.first() == Hand::Keys) {
            if (!keysGiven(*box)) {
                acting_ = false;
                return;
            }
            if (box->isVisible() && choice_ && !hands_.isEmpty()) {
                acting_ = false;
                return;
            }
            if (box->isVisible())
                problems << HandName(Hand::Keys) + QStringLiteral(" left open: ") + box->text();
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

    // A key pressed and released now, as the platform gives it to the window in focus.
    void press(Qt::Key key) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            SendKey(type, key, {}, false, behind_);
    }

    // Her keys (Hand::Keys) on `box`, step by step as the poll comes: true once given.
    bool keysGiven(QMessageBox& box) {
        if (!box.isActiveWindow() && asking_.elapsed() < 3000) return false;
        if (!doubled_) {
            doubled_ = true;
            // Only as it shows, well within a double-click: a poll come later on a loaded machine
            // presses nothing.
            if (box.isActiveWindow() && modals_.sinceShownOrClosed() < DoubleClickMs() - 60) {
                press(Qt::Key_Return);
                if (!box.isVisible()) {
                    hands_.removeFirst();
                    problems << QStringLiteral("answered by an Enter as it showed: ") + box.text();
                    return true;
                }
            }
            return false;
        }
        // She reads it: for longer than a double-click, her Enter as it showed included.
        if (modals_.sinceShownOrClosed() < DoubleClickMs() + 50 || kv::keys::QuietForMs() > 0)
            return false;
        hands_.removeFirst();
        press(Qt::Key_Escape);
        if (box.isVisible()) {
            if (!choice_) problems << QStringLiteral("her Esc not taken: ") + box.text();
            return true;
        }
        // The window manager gives the focus back to the window the box covered.
        guard_.start();
        press(Qt::Key_Return);
        guard_.stop();
        return true;
    }

    Handler* previous_;
    QList<Hand> hands_;
    QTimer poll_;
    QTimer guard_;
    bool acting_ = false;
    bool choice_ = false;       // the box up is one she must answer with a button
    QPointer<QWidget> behind_;  // the window active when the box was asked
    QElapsedTimer asking_;      // since the box was asked
    ModalClock modals_;
    bool doubled_ = false;  // her Enter as it showed has been pressed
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
