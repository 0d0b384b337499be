#pragma once

// What the mouse and the keys may do to the boxes of every window (lists, spin, date and time
// boxes, text boxes of one line or more), held once for the whole application:
// - A box takes the wheel and the pressed wheel (a middle click, which pastes the text selected
//   anywhere on the screen) only while it has the focus she gave it: a click into it, Tab or
//   Shift+Tab, Enter moving on, or its shortcut key. The focus a window gives a field on its
//   own (at opening, after a message) is not hers. Over any other box the wheel goes on to the
//   window under the box, which scrolls where it can, and a middle click does nothing at all:
//   no paste, no focus. No widget takes the focus from the wheel. A spin, date or time box steps
//   one step a notch, Ctrl held or not.
// - A middle click in a multi-line box she entered pastes the selection held, and nothing when
//   none is held (the platform's own paste would end the program on none).
// - Enter in an open drop-down list picks the entry it points at and does nothing else,
//   whatever key is held with it: what a window does on Enter comes after she sees her choice.
// - Text dragged from one box into another is copied, never moved: the box it came from keeps
//   it whatever the other takes (a list box, a full box). Within one box a drag moves it. The
//   drag ends the box's press with it, wherever the pointer had gone as it began.
// - A one-line box holds one line: a line break or a tab she pastes or drops (a cell copied
//   from a spreadsheet) becomes a blank, and one at either end of what she gave goes. A stored
//   value the window shows with a break keeps it while she types elsewhere in it.
// - A one-line box with a length takes what she pastes or drops whole or not at all: what does
//   not fit is refused and the box keeps what she had (the platform's own box would keep the
//   start and lose the rest without a word).
// - A list box that holds only the entries of its list takes no dropped text: it shows only
//   its entries.
// - A paste or a drop that brings no text does nothing in any box or table cell, by the keys
//   (Ctrl+V, Shift+Insert), the box's own menu, a middle click or a drag: nothing held, an empty
//   text, a picture, a list of files or a formatted text alone. The platform's own paste would
//   put a file's address in, or the words of the formatted text, or take her selection away.

#include <QClipboard>
#include <QPlainTextEdit>

class QComboBox;
class QDropEvent;
class QKeyEvent;
class QMimeData;

namespace kv::boxes {

// Installs the rules for the whole application; installing them again changes nothing. The
// program installs them at start, and the tests' environment as the program does.
void InstallBoxRules();

// The drag rule for one drop on `target` of text dragged out of `source`: from another box it
// goes to `target` as a copy, the drop told so, and true is returned; otherwise nothing is done
// and false returned. The rules apply it to every drop; the platform's own drag runs it.
bool DropAsCopy(QWidget& target, QDropEvent& drop, QObject* source);

// The text a paste or a drop of `data` brings: its plain text; none for no data, a picture, a
// list of files or a formatted text alone.
QString GivenText(const QMimeData* data);
// The text held for a paste: on the clipboard, or the selection a middle click pastes.
QString HeldText(QClipboard::Mode mode = QClipboard::Clipboard);

// A key that only modifies others, pressed or released alone: a real keyboard sends Shift
// before ":" and, on the Russian layout, before "," and "/"; Caps Lock, Ctrl, Alt, AltGr, Meta
// and a switch of the layout come alone as well. Such a key neither types nor ends her typing.
bool IsModifierOnly(const QKeyEvent& event);

// Marks `box`, a list box whose text may only be an entry of its list: no drop goes into it.
void KeepToItsList(QComboBox& box);

// A multi-line box that holds at most `limit` characters (none for 0): a key she types goes in
// while there is room, and what she pastes or drops goes in whole or not at all, as in a
// one-line box with its length; the text she had stays whole. A text the program puts in is
// shown whole.
class LimitedText : public QPlainTextEdit {
  public:
    explicit LimitedText(int limit, QWidget* parent = nullptr);
    // Puts `text` in at the cursor where it fits whole; false when it does not.
    bool InsertWhole(const QString& text);

  protected:
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    // The characters she may still give, the selection counted free.
    int room() const;

    int limit_;
};

}  // namespace kv::boxes
