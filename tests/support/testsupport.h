#pragma once

#include <sys/resource.h>

#include <QFileDevice>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "stamped_keys.h"

struct sqlite3;

class QCalendarWidget;
class QComboBox;
class QFileDialog;
class QLineEdit;
class QMimeData;
class QPoint;
class QWidget;
class QWindow;

namespace kv::dao {
class Database;
}

namespace kv::messages {
class Handler;
}

namespace kv::test {

// A private program folder and settings store for one test program: KVARION_HOME, the user's
// configuration and data folders and the settings location point into a temporary folder that
// is removed at exit; the session bus, and so the desktop's keyring, is out of reach. While it
// lives, a message box, file dialog or modal window that no kv::messages::ScriptedAnswerer answers
// is answered without a screen (default button, cancelled, rejected) and reported as a warning, so
// a test never waits for a user.
class TestEnvironment {
  public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString programFolder() const { return dir_.path(); }
    // A path inside the temporary folder.
    QString path(const QString& name) const { return dir_.filePath(name); }

  private:
    QTemporaryDir dir_;
    class Unanswered;
    std::unique_ptr<Unanswered> unanswered_;
};

// Called before the application object is made: the headless platform gets one screen of
// `width` x `height` pixels instead of its 800 x 600, as the program meets it on a small laptop.
// Nothing on another platform.
void UseScreenSize(int width, int height);

// A click on the arrow of `list`, where she clicks to open it.
void ClickListArrow(QComboBox& list);
// F4, or Alt+↓ with Alt pressed as a key of its own, as a keyboard sends them: to the window
// of `widget`, which gives them to the widget in its focus.
void PressOpenKey(QWidget& widget, bool f4);
// The calendar of a date box open now, or nullptr.
QCalendarWidget* OpenCalendar();
// The wheel turned over `widget` (`at` in its coordinates, its middle by default), as the
// platform sends it: each notch (up for a positive count) to the widget under that point of its
// window, passed on to the parents while none takes it.
void WheelOver(QWidget* widget, int notches, QPoint at = {},
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The wheel pressed (a middle click) over `widget`, as the platform sends it: to its window at
// that point, before any widget has it.
void MiddleClickOver(QWidget* widget, QPoint at = {});
// Text dragged in from another window and dropped over `widget` (`at` in its coordinates, its
// middle by default) with no key held, as the platform's drag brings it: entering, moving and
// dropping on the widget under that point that takes drops, or its first parent that does. The
// action the drop was given; Qt::IgnoreAction where no widget took it, so that the box the text
// came from keeps it.
Qt::DropAction DropTextOver(QWidget* widget, const QString& text, QPoint at = {});
// The same for any data dragged in: a picture, a list of files, a formatted text.
Qt::DropAction DropOver(QWidget* widget, const QMimeData& data, QPoint at = {});

// What a program may hold on the clipboard for a paste, or drag in: none of it but Text brings
// a text.
enum class Held { Nothing, EmptyText, Picture, Files, Html, Text };
inline constexpr Held kHeldWithoutText[] = {Held::Nothing, Held::EmptyText, Held::Picture,
                                            Held::Files, Held::Html};
const char* NameOf(Held held);
// The data of `held` (`text` for Held::Text); nullptr for Held::Nothing.
std::unique_ptr<QMimeData> HeldData(Held held, const QString& text = {});
// Puts `held` on the clipboard; Held::Nothing leaves it holding nothing at all, as after a
// start with nothing copied or once the program it was copied from has closed.
void HoldOnClipboard(Held held, const QString& text = {});
// Her right click at `at` of `widget` (its middle by default) and a click on the paste of the
// menu it opens, as the platform sends them: false when the menu offered no paste she could
// click (none, or greyed out), and the menu is closed then.
bool PasteByMenu(QWidget* widget, QPoint at = {});
// Her right click at `at` of `widget` (its middle by default), as the platform sends it: the
// items the menu it opens shows (without their "&", a greyed one marked " (недоступно)"), the
// menu closed then; none when no menu opened.
std::optional<QStringList> MenuOfRightClick(QWidget* widget, QPoint at = {});
// She types `name` into the real file dialog's name box, over whatever it holds, as a keyboard
// sends it; false while the dialog is not yet up with the cursor in that box (the platform
// activates a shown window a moment later). Qt's own selectFile would not do: it leaves the box
// as it is while the box has the focus.
bool TypeFileName(QFileDialog& dialog, const QString& name);
// She types `text` into `box` over all it holds (Ctrl+A, then the text, on the Russian layout
// when it has a Russian letter), as a keyboard sends it to the box.
void TypeOver(QLineEdit* box, const QString& text);

// Turns the wheel both ways over every box of `window` that shows (lists, spin, date and time
// boxes, text boxes) and presses it over each: the boxes this changed or gave the focus to, as
// "name: before -> after". Meant for a window whose boxes she has not entered: as it opened.
QStringList BoxesTheMouseChanged(QWidget& window);

// The close button of `window`'s title bar pressed, as the platform sends it: a close event of
// the window system, which the window may refuse.
void CloseByItsButton(QWidget& window);

// A click of the left button (a double click when `twice`) at `at` of `widget`, as the platform
// sends it: to its window at that point, apart in time from any click before.
void ClickOver(QWidget* widget, QPoint at, bool twice = false);
// A point on part `k` of a date or time box's text (day, month, year; hours, minutes), where she
// clicks to point at it: just after its first digit, or at its start when it has one digit. A
// negative `k`: left of the text; `k` past the last part: right of the text, near the box's end.
QPoint PointAtPart(QLineEdit& edit, int k);
// She clicks on part `k` of the date or time box (as PointAtPart takes it), or double-clicks it
// when `select`, as the platform sends the clicks.
void PointAtPart(QWidget& box, int k, bool select);
// Shows `window` and makes it the active window; `modal`: as the modal window it is over the
// main window, which a close of the main window must close first. False when it never became
// active.
bool ShowActive(QWidget& window, bool modal);

// The keyboard layouts she types on: the Latin one and the Russian one (ЙЦУКЕН).
enum class KeyboardLayout { Us, Ru };

// Every character a key of `layout` types, with Shift and without, the space aside: what a
// test types to see that no printable key acts where it should not.
QString PrintableKeys(KeyboardLayout layout);
// The keypad's printable keys, typed with Qt::KeypadModifier.
inline constexpr char16_t kKeypadKeys[] = u"0123456789+-*/.";

// Types `text` as a keyboard sends it on `layout`: each character is a press and a release of
// its key, and a character typed with Shift (capitals, ":" on both layouts, "," and "/" on the
// Russian one, "?" ...) comes between a press and a release of Shift, as a real keyboard sends
// them. The keys go where the focus is, as they do from a keyboard; `widget` first takes the
// focus when it has none. Some characters stand for keys: '\b' Backspace, '\t' Tab, '\n' Enter,
// and a key pressed and released alone: u'⇧' Shift, u'⇪' Caps Lock, u'⌃' Ctrl, u'⌥' Alt,
// u'⇮' AltGr, u'◆' Meta.
void TypeAsKeyboard(QWidget* widget, const QString& text,
                    KeyboardLayout layout = KeyboardLayout::Us);

// Her hand pausing to read what came up: waits until a question in front takes her answer, or a
// window or table just come into sight takes an act (Enter, a write), as no hand answers a
// question before it has read it. Typing needs no wait: her keys reach the window in front.
void WaitTillKeysTaken();

// A key pressed and released at once as the platform sends it to `window` (the window gives it
// to the widget in its focus), as her hand does, not waiting for the program.
void KeyToWindow(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void KeyToWindow(QWindow* window, char key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Types `text` as TypeAsKeyboard does, each key sent at once to `window` as the platform sends it
// (the window gives it to the widget in its focus); `between`, when given, runs after each key.
void TypeToWindow(QWindow* window, const QString& text, KeyboardLayout layout = KeyboardLayout::Us,
                  const std::function<void()>& between = {});

// The action log of the test's program folder, and the texts of its entries without their
// date and time.
QString LogPath();
QStringList LogTexts();

// The stock tables (meds, zavod, receipt, storage, expence_docum, expense, spisanie,
// spisanie_point) with a small history around 01.05.2024: medicines 1 "Анальгин" and 2 "Бинт";
// batch 1 an opening batch without a date, 2 and 3 of receipts of April (approved, draft),
// 4 of a receipt of May, 5 an opening batch dated 20.05.2024; issues and write-offs approved and
// not, before and after that day. Balances of the received quantity: on 01.05.2024 batch 1 has
// 7, batch 2 18; on 01.06.2024 batches 1, 2, 4, 5 have 6, 14, 30, 5. The second quantity
// `quantity1` is 12 for batch 1, empty for batch 2 and equal to `quantity` for the others.
void CreateStockFixture(kv::dao::Database& db);
// Runs each statement of a fixture in turn.
void ExecuteAll(kv::dao::Database& db, std::span<const char* const> statements);
// Overwrites the root page of `table` in the database file at `path` with random bytes, as a
// failing disk might. False when the table or page cannot be found.
bool OverwritePage(const QString& path, const QString& table);
// One database's whole content copied over another's, through the open connections (a
// fixture kept in memory put back into the program's database between cases).
bool CopyDatabase(sqlite3* from, sqlite3* to);
// The SHA-256 of the file's bytes, in hex; empty when it cannot be read.
QByteArray FileHash(const QString& path);
// A file as a test compares it before and after a refused write: its size, its bytes and the
// files in its folder (a journal left beside it shows there).
struct FileState {
    qint64 size = -1;
    QByteArray hash;
    QStringList folder;
    bool operator==(const FileState&) const = default;
};
FileState StateOf(const QString& path);
// A new empty folder `name` in the environment's, and the path of the file `file` in it.
QString FileInNewFolder(const TestEnvironment& env, const QString& name, const QString& file);
// Whether another process finds the database at `file` write-locked, as the engine locks it
// (the range of its shared locks at 1 GiB): what refuses a second copy of the program. The
// child process only opens, asks and leaves.
bool WriteLockedForOthers(const QString& file);
// Whether a second copy of the program would find the database at `file` taken: the guard a
// copy holds from its opening on (one byte past the engine's locks), asked from a child process
// so that no descriptor of this one is closed.
bool GuardedForOthers(const QString& file);

// While it lives, message boxes are real ones, each accepted as soon as it opens (the first
// button that accepts, as Enter on OK does); the texts of the boxes closed are kept in order.
class RealBoxCloser {
  public:
    RealBoxCloser();
    ~RealBoxCloser();
    RealBoxCloser(const RealBoxCloser&) = delete;
    RealBoxCloser& operator=(const RealBoxCloser&) = delete;

    QStringList texts;

  private:
    QTimer poll_;
    kv::messages::Handler* saved_;
};

class OwnPermissionsOnly;

// Makes the settings store's file unwritable while it lives, its content still readable: the
// file becomes read-only and, since root writes read-only files anyway, this process may write
// no file larger than one byte, so no new copy of the store can be made. `otherFilesWritable`:
// instead, the store's folder becomes read-only too and this thread is held to permission bits
// (OwnPermissionsOnly), so that files elsewhere (databases) are written as usual. Meanwhile the
// store's "could not be written" warnings are dropped; every other message goes on as usual.
class UnwritableStore {
  public:
    explicit UnwritableStore(bool otherFilesWritable = false);
    ~UnwritableStore();
    UnwritableStore(const UnwritableStore&) = delete;
    UnwritableStore& operator=(const UnwritableStore&) = delete;

  private:
    QString file_;
    QFileDevice::Permissions permissions_;
    QFileDevice::Permissions folderPermissions_;
    rlimit limit_{};
    void (*signal_)(int) = nullptr;
    std::unique_ptr<OwnPermissionsOnly> ownOnly_;
};

// While it lives, this thread is held to the permission bits of files and folders even when
// it runs as the administrator, who may otherwise write anywhere: a folder without write
// permission refuses new files, as it does for any user. (It gives up the capability to
// override them until it ends.)
class OwnPermissionsOnly {
  public:
    OwnPermissionsOnly();
    ~OwnPermissionsOnly();
    OwnPermissionsOnly(const OwnPermissionsOnly&) = delete;
    OwnPermissionsOnly& operator=(const OwnPermissionsOnly&) = delete;

  private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

// While it lives, the databases opened meanwhile write through a layer that, once the disk is
// made full, refuses every write of theirs as a full disk does (the engine's "disk is full").
class FullDisk {
  public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    void setFull(bool full);
    // From now on the disk takes `bytes` more, counted as the files grow (a file cut shorter
    // gives its room back), and refuses the write that would need more; -1: room enough.
    void setRoom(qint64 bytes);
};

}  // namespace kv::test
