#include "core/ui/combo_typeahead.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "core/app_state.h"
#include "core/name_reading.h"
#include "core/ui/box_hint.h"
#include "core/ui/lookup_lists.h"
#include "platform/ui/box_rules.h"

namespace kv::core {

namespace {

bool Enabled() {
    return App().TypeAheadEnabled;
}

// The other name item i is known by (a disease's short name); empty for none.
QString ShortNameOf(const QComboBox& box, int i) {
    return box.itemData(i, kShortNameRole).toString();
}

// An editable box opens its list only as wide as itself (Qt widens only the lists of boxes that
// take no typing), which cuts the part of long entries that tells them apart: the list opens at
// least as wide as its longest entry, within the screen.
void FitListToEntries(QComboBox& box) {
    QAbstractItemView* view = box.view();
    const bool scrolls = box.count() > box.maxVisibleItems();
    int wanted = view->sizeHintForColumn(0) + 2 * view->frameWidth() +
                 (scrolls ? view->verticalScrollBar()->sizeHint().width() : 0);
    // The list's frame stands around the view.
    const auto* frame = qobject_cast<const QFrame*>(view->parentWidget());
    const int border = frame ? 2 * frame->frameWidth() : 0;
    if (const QScreen* screen = box.screen())
        wanted = std::min(wanted, screen->availableGeometry().width() - border);
    view->setMinimumWidth(std::max(wanted, 0));
}

bool OpensList(const QEvent& event) {
    if (event.type() == QEvent::MouseButtonPress) return true;
    if (event.type() != QEvent::KeyPress) return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return (key.key() == Qt::Key_F4 && key.modifiers() == Qt::NoModifier) ||
           (key.key() == Qt::Key_Down && (key.modifiers() & Qt::AltModifier));
}

// Wires one box; lives as the box's child. It remembers the entry the box holds, so that a text
// she typed that names no entry gives the entry back when she leaves.
// Selects the whole text with the caret at its start, so that a text longer than the box shows
// its beginning (selectAll leaves the caret at the end, and the box shows the tail).
void SelectWhole(QLineEdit* edit) {
    const int length = int(edit->text().size());
    if (length > 0) edit->setSelection(length, -length);
}

class TypeAheadFilter : public QObject {
  public:
    explicit TypeAheadFilter(QComboBox& box) : QObject(&box), box_(box), edit_(box.lineEdit()) {
        // While she is in the box, only an entry she chose is held: one picked in the open list
        // or stepped to with the arrow keys or the wheel (the box reports those as activated),
        // and a whole text that names an entry when she leaves. The offers of the type-ahead
        // are not chosen. Outside her typing, what the program puts in the box is held.
        connect(&box, &QComboBox::activated, this, [this] { confirm(); });
        connect(&box, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (!offering_ && (index >= 0 || !box_.hasFocus())) hold();
        });
    }

    // Marks the index changes the type-ahead makes while she types: they are offers only.
    class Offer {
      public:
        explicit Offer(TypeAheadFilter* filter) : filter_(filter) {
            if (filter_) filter_->offering_ = true;
        }
        ~Offer() {
            if (filter_) filter_->offering_ = false;
        }
        Offer(const Offer&) = delete;
        Offer& operator=(const Offer&) = delete;

      private:
        TypeAheadFilter* filter_;
    };

    // The row of the entry the box held before her unmatched typing; -1 for none.
    int heldRow() const {
        return held_.isValid() && held_.model() == box_.model() &&
                       held_.parent() == box_.rootModelIndex()
                   ? held_.row()
                   : -1;
    }
    void hold() {
        offerShown_ = false;
        const int index = box_.currentIndex();
        held_ = index >= 0 ? QPersistentModelIndex(box_.model()->index(index, box_.modelColumn(),
                                                                       box_.rootModelIndex()))
                           : QPersistentModelIndex();
    }

    bool stepping() const { return offering_; }
    // The box shows an offer she has not chosen yet.
    void offered() { offerShown_ = true; }
    // Leaving makes what the box shows her choice: those who act on it hear of it when the
    // entry shown came from an offer, which they passed over.
    void confirm() {
        const bool fromOffer = offerShown_;
        hold();
        if (fromOffer)
            for (const std::function<void()>& chosen : chosen_)
                chosen();
    }
    void onChoice(std::function<void()> chosen) { chosen_.push_back(std::move(chosen)); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &box_ && OpensList(*event)) {
            FitListToEntries(box_);
            // The list opens at the entry the box holds, not at an offer she typed past: what
            // Enter or a click there picks is an entry she sees in the list.
            GiveBackBeforeEnter(box_);
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers held =
                key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            if (key->key() == Qt::Key_Backspace && held == Qt::NoModifier) ComboKeyDown(box_);
            // Ctrl+Z takes her typing back whole: the box shows the entry it held. The text's
            // own undo cannot, since every offer replaced the text. With Ctrl held the platform
            // names the key by its Latin letter on the Russian layout too, and by «Я» where the
            // keyboard has no Latin layout.
            const bool undo = key->matches(QKeySequence::Undo) ||
                              (held == Qt::ControlModifier && key->key() == 0x042F);
            if (Enabled() && undo) {
                takeBack();
                return true;
            }
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (enter && held == Qt::NoModifier && GiveBackBeforeEnter(box_)) return true;
            if (key->key() == Qt::Key_Escape && held == Qt::NoModifier && DropOffer(box_))
                return true;
            // Tab leaves the box: her choice is made before the next box is chosen, so that the
            // boxes it enables are there to be reached (the focus moves only after the key).
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            if (tab && !(held & (Qt::ControlModifier | Qt::AltModifier)) && watched == &box_)
                leave();
        } else if (event->type() == QEvent::FocusIn && watched == &box_) {
            // What the box holds as she comes in is what her unmatched typing gives back.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) hold();
            // A click into the box selects its whole text, as Tab does, so her first letter
            // picks the entry it begins instead of being added after the text; the click puts
            // the caret where it fell once the focus has arrived, so the selection follows it.
            if (Enabled() && reason == Qt::MouseFocusReason) selectAllAfterClick();
        } else if (event->type() == QEvent::MouseButtonRelease && edit_ && watched == edit_) {
            // A click in a box that has the focus already (reached by Tab, or the first box of
            // a new record) selects the text too; a text she selects by dragging stays so.
            if (Enabled() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                !edit_->hasSelectedText())
                selectAllAfterClick();
        } else if (event->type() == QEvent::FocusOut) {
            // Opening the drop-down list, a message box or another program's window is no
            // leaving: the typed text must still be there on return. A box being destroyed
            // with the focus (its window closed over it) is no longer a box: nothing is read.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const bool alive = qobject_cast<QComboBox*>(static_cast<QObject*>(&box_)) != nullptr;
            if (alive && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                leave();
        }
        return QObject::eventFilter(watched, event);
    }

  public:
    // Her typing has put another entry in the box than the one it holds, and the box still
    // shows it: an offer. A box she emptied, or typed past the offer into a text that names no
    // entry, shows none.
    bool offerShown() const {
        const int index = box_.currentIndex();
        const QString text = box_.currentText();
        return index >= 0 && index != heldRow() &&
               (text == box_.itemText(index) || text == ShortNameOf(box_, index));
    }

    // The box shows the entry it held, its text selected, as when she came in.
    void takeBack() {
        const int held = heldRow();
        {
            const Offer back(this);
            if (held >= 0 && held < box_.count()) {
                if (held != box_.currentIndex()) box_.setCurrentIndex(held);
                box_.setEditText(box_.itemText(held));
            } else {
                box_.setCurrentIndex(-1);
                box_.setEditText(QString());
            }
        }
        hold();
        if (edit_) SelectWhole(edit_);
    }

  private:
    // Leaving the box: what it shows becomes her choice, or the entry held comes back.
    void leave() {
        HideBoxHint(box_);
        ComboKeepListValue(box_, 0);
        // Her typing left the caret at the end: the entry shows its start, as a choice made
        // otherwise does.
        if (edit_) edit_->setCursorPosition(0);
    }
    void selectAllAfterClick() {
        if (QLineEdit* edit = box_.lineEdit())
            QTimer::singleShot(0, edit, [edit, box = &box_] {
                if (box->hasFocus()) SelectWhole(edit);
            });
    }

    QComboBox& box_;
    bool offering_ = false;
    bool offerShown_ = false;
    std::vector<std::function<void()>> chosen_;
    // Its text, compared by address only: the box may be going while its text sends events.
    QPointer<QLineEdit> edit_;
    QPersistentModelIndex held_;
};

TypeAheadFilter* FilterOf(const QComboBox& box) {
    for (QObject* child : box.children())
        if (auto* filter = dynamic_cast<TypeAheadFilter*>(child)) return filter;
    return nullptr;
}

// True while the box's entry changes by the type-ahead alone: an offer while she types, or the
// entry held given back as she leaves.
bool IsTypeAheadStep(const QComboBox& comboBox) {
    const TypeAheadFilter* filter = FilterOf(comboBox);
    return filter && filter->stepping();
}

// Calls `chosen` when her leaving makes her choice of what the box shows already after an offer
// (an entry the type-ahead completed, or a box she emptied): no change of entry tells of it then.
void OnTypeAheadChoice(QComboBox& comboBox, std::function<void()> chosen) {
    if (TypeAheadFilter* filter = FilterOf(comboBox)) filter->onChoice(std::move(chosen));
}

}  // namespace

void ComboAutoComplete(QComboBox& comboBox) {
    if (!Enabled()) return;
    QLineEdit* edit = comboBox.lineEdit();
    if (!edit) return;
    const QString typed = edit->text();
    const qsizetype n = typed.size();
    // How many characters of the item her text begins, -1 where it begins it not: letter case
    // and «ё» aside, and where no item begins so, as she reads a name (an entry stored with a
    // Latin letter that looks like the Russian one she types: «Бeлов» for «бел»).
    // Where her text begins the entry the box holds, that entry is the offer: her own child is
    // not given up for a namesake listed before him.
    const TypeAheadFilter* holder = FilterOf(comboBox);
    const int held = holder ? holder->heldRow() : -1;
    // An item is found by a whole short name she typed first (a disease's «ВО» is «Ветряная
    // оспа», not «Воспаление легких» that «ВО» begins), then by its name, then by the start of
    // its short name (a disease's «ОРВИ»), which the box then offers; leaving with it, or Enter,
    // chooses the item and shows its name.
    const struct {
        bool byShortName;
        bool whole;
    } passes[] = {{true, true}, {false, false}, {true, false}};
    for (const auto& pass : passes)
        for (const bool asRead : {false, true}) {
            const bool byShortName = pass.byShortName, whole = pass.whole;
            const auto text = [&](int i) {
                return byShortName ? ShortNameOf(comboBox, i) : comboBox.itemText(i);
            };
            const auto begins = [&](int i) -> qsizetype {
                const QString item = text(i);
                const qsizetype begun =
                    asRead ? BeginsAsRead(item, typed) : BeginsAsTyped(item, typed);
                return whole && begun != item.size() ? -1 : begun;
            };
            const bool heldBegins =
                n > 0 && held >= 0 && held < comboBox.count() && begins(held) >= 0;
            for (int i = heldBegins ? held : 0; i < comboBox.count() && n > 0; ++i) {
                const qsizetype begun = begins(i);
                if (begun < 0) continue;
                const QString item = text(i);
                if (i != comboBox.currentIndex()) {
                    TypeAheadFilter* filter = FilterOf(comboBox);
                    const TypeAheadFilter::Offer offer(filter);
                    comboBox.setCurrentIndex(i);
                    if (filter) filter->offered();
                }
                HideBoxHint(comboBox);
                // The box leaves its text alone when the index does not change.
                edit->setText(item);
                // The offered rest selected from its end back to her letters, so that the caret,
                // and what the box shows, stays at what she typed.
                edit->setSelection(int(item.size()), -int(item.size() - begun));
                return;
            }
        }
    // The box shows only the entries of its list: a text that starts no item (a key or a paste
    // past the offer, a Space over an entry picked with the mouse) is refused, and the box
    // shows the entry it holds, as leaving would give it back; she has not given it up for
    // another. Only a box she has emptied herself holds nothing. Her text does not go without
    // a word: a hint by the box names it.
    TypeAheadFilter* filter = FilterOf(comboBox);
    if (!typed.isEmpty()) {
        if (filter) filter->takeBack();
        ShowBoxHint(comboBox, QStringLiteral("В списке нет строки, которая начинается с «") +
                                  typed + QStringLiteral("»."));
        return;
    }
    if (comboBox.currentIndex() < 0) return;
    const TypeAheadFilter::Offer offer(filter);
    comboBox.setCurrentIndex(-1);
    if (filter) filter->offered();
}

void ComboKeyDown(QComboBox& comboBox) {
    if (!Enabled()) return;
    QLineEdit* edit = comboBox.lineEdit();
    if (!edit) return;
    const QString selected = edit->selectedText();
    if (selected == edit->text()) return;  // all or, in an empty box, nothing: plain Backspace
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    // At the start of the text there is nothing to the left to take in.
    const int newStart = start > 0 ? start - 1 : start;
    edit->setSelection(newStart, int(selected.size()) + 1);
}

void ComboKeepListValue(QComboBox& comboBox, int keyCode) {
    if (!Enabled()) return;
    const QString text = comboBox.currentText();
    // The entry it holds stays, even where another entry shows the same text.
    const int current = comboBox.currentIndex();
    TypeAheadFilter* filter = FilterOf(comboBox);
    // A whole text that names an entry is her choice, the one the type-ahead completed too.
    if (current >= 0 && comboBox.itemText(current) == text) {
        if (filter) filter->confirm();
        return;
    }
    for (int i = 0; i < comboBox.count(); ++i) {
        if (comboBox.itemText(i) == text) {
            comboBox.setCurrentIndex(i);
            return;
        }
    }
    // So is an entry's short name: the entry is chosen, and shows its name.
    if (!text.isEmpty()) {
        int named = current >= 0 && ShortNameOf(comboBox, current) == text ? current : -1;
        for (int i = 0; i < comboBox.count() && named < 0; ++i)
            if (ShortNameOf(comboBox, i) == text) named = i;
        if (named >= 0) {
            if (named != current) comboBox.setCurrentIndex(named);
            comboBox.setEditText(comboBox.itemText(named));
            if (filter) filter->confirm();
            return;
        }
    }
    if (keyCode == kKeyBackspace) return;
    // A box she emptied herself is empty.
    if (text.isEmpty()) {
        comboBox.setCurrentIndex(-1);
        if (filter) filter->confirm();
        return;
    }
    // A text that names no entry takes back the entry the box held before it: for those who
    // passed over the offers, nothing changed.
    const int held = filter ? filter->heldRow() : current;
    {
        const TypeAheadFilter::Offer back(filter);
        if (held >= 0 && held < comboBox.count()) {
            if (held != current) comboBox.setCurrentIndex(held);
            comboBox.setEditText(comboBox.itemText(held));
        } else {
            comboBox.setCurrentIndex(-1);
            comboBox.setEditText(QString());
        }
    }
    if (filter) filter->hold();
}

bool GiveBackBeforeEnter(QComboBox& comboBox) {
    if (!Enabled()) return false;
    const QString text = comboBox.currentText();
    if (text.isEmpty()) return false;
    const int current = comboBox.currentIndex();
    if (current >= 0 && comboBox.itemText(current) == text) return false;
    if (comboBox.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return false;
    ComboKeepListValue(comboBox);
    if (QLineEdit* edit = comboBox.lineEdit()) SelectWhole(edit);
    return true;
}

bool DropOffer(QComboBox& comboBox) {
    if (!Enabled()) return false;
    TypeAheadFilter* filter = FilterOf(comboBox);
    if (!filter || !filter->offerShown()) return false;
    filter->takeBack();
    return true;
}

void OnChosenEntry(QComboBox& comboBox, const QObject* context,
                   const std::function<void()>& chosen) {
    QObject::connect(&comboBox, &QComboBox::currentIndexChanged, context, [&comboBox, chosen] {
        if (!IsTypeAheadStep(comboBox)) chosen();
    });
    OnTypeAheadChoice(comboBox, chosen);
}

void AttachTypeAhead(QComboBox& comboBox) {
    comboBox.setEditable(true);
    comboBox.setInsertPolicy(QComboBox::NoInsert);
    kv::boxes::KeepToItsList(comboBox);
    comboBox.setCompleter(nullptr);
    auto* filter = new TypeAheadFilter(comboBox);
    comboBox.installEventFilter(filter);
    QLineEdit* edit = comboBox.lineEdit();
    edit->installEventFilter(filter);
    QObject::connect(edit, &QLineEdit::textEdited, &comboBox,
                     [&comboBox](const QString&) { ComboAutoComplete(comboBox); });
    // A new choice puts the caret at the end of its text, so a text longer than the box would
    // show only its tail; typing sets its own selection after this. A step she makes in the box
    // selects the whole entry, its start shown, so that her next letter starts a new search
    // instead of going before the entry.
    QObject::connect(&comboBox, &QComboBox::currentIndexChanged, edit, [edit, box = &comboBox] {
        if (box->hasFocus() && !edit->text().isEmpty())
            SelectWhole(edit);
        else
            edit->setCursorPosition(0);
    });
    // Picking again the entry it shows changes no index, but puts the caret at the end.
    QObject::connect(&comboBox, &QComboBox::activated, edit, [edit, box = &comboBox] {
        if (box->hasFocus() && !edit->text().isEmpty())
            SelectWhole(edit);
        else
            edit->setCursorPosition(0);
    });
    // However the whole text came to be selected (the window's first field, a message naming
    // the box), its start is what she reads; a drag of her own is left as she makes it.
    QObject::connect(edit, &QLineEdit::selectionChanged, edit, [edit] {
        const qsizetype length = edit->text().size();
        if (length > 0 && edit->selectedText().size() == length &&
            edit->cursorPosition() == length && QGuiApplication::mouseButtons() == Qt::NoButton)
            SelectWhole(edit);
    });
    // Fills often block the box's signals, not those of its text.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
        if (!edit->hasFocus()) edit->setCursorPosition(0);
    });
}

}  // namespace kv::core
