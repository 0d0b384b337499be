// Type-ahead driven by key events on a real combo box: completion, Backspace, leaving the box.

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include "core/app_state.h"
#include "core/ui/box_hint.h"
#include "core/ui/combo_typeahead.h"
#include "core/ui/lookup_lists.h"
#include "testsupport.h"

using namespace kv::core;
using namespace Qt::StringLiterals;

class TestComboTypeAhead : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;
    QWidget* window = nullptr;
    QComboBox* combo = nullptr;
    QLineEdit* other = nullptr;

    void leave() {
        other->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(other->hasFocus());
    }

    // Opens the box's list as a hand does, through the window: F4, Alt pressed as a key of its
    // own and ↓ while it is held, or a click on the arrow.
    void openList(const QString& how) {
        QWindow* handle = window->windowHandle();
        if (how == QStringLiteral("F4")) {
            kv::test::KeyToWindow(handle, Qt::Key_F4);
        } else if (how == QStringLiteral("Alt+Down")) {
            QTest::keyPress(handle, Qt::Key_Alt, Qt::AltModifier);
            kv::test::KeyToWindow(handle, Qt::Key_Down, Qt::AltModifier);
            QTest::keyRelease(handle, Qt::Key_Alt);
        } else {
            QTest::mouseClick(handle, Qt::LeftButton, {},
                              combo->mapTo(window, QPoint(combo->width() - 5, 5)));
        }
    }

  private slots:
    void init() {
        App().TypeAheadEnabled = true;
        window = new QWidget;
        auto* layout = new QVBoxLayout(window);
        combo = new QComboBox;
        other = new QLineEdit;
        layout->addWidget(combo);
        layout->addWidget(other);
        AttachTypeAhead(*combo);
        combo->addItem(QStringLiteral("ABCD"), 10);
        combo->addItem(QStringLiteral("ABCDE"), 20);
        combo->addItem(QStringLiteral("Ёлка"), 30);
        combo->setCurrentIndex(-1);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        combo->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(combo->hasFocus());
    }
    void cleanup() { delete window; }

    // Completion ignores letter case; Backspace takes back the offer and the last typed letter,
    // after which the shorter text is completed again.
    void completionAndBackspace() {
        QTest::keyClicks(combo, QStringLiteral("abc"));
        QCOMPARE(combo->currentText(), QStringLiteral("ABCD"));
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("D"));
        QCOMPARE(combo->lineEdit()->selectionStart(), 3);

        QTest::keyClick(combo, Qt::Key_Backspace);
        QCOMPARE(combo->currentText(), QStringLiteral("ABCD"));
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("CD"));

        QTest::keyClicks(combo, QStringLiteral("cde"));
        QCOMPARE(combo->currentText(), QStringLiteral("ABCDE"));
        leave();
        QCOMPARE(combo->currentIndex(), 1);
        QCOMPARE(combo->currentData().toInt(), 20);
    }

    // Letters that would start no item are refused: the box shows the entry it holds (here
    // none), not the offer she typed past; a text she erased leaves nothing chosen at once.
    void unmatchedTextKeepsTheEntry_data() {
        QTest::addColumn<bool>("eraseAll");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::newRow("starts no item") << false << "" << -1;
        QTest::newRow("erased") << true << "" << -1;
    }
    void unmatchedTextKeepsTheEntry() {
        QFETCH(bool, eraseAll);
        QFETCH(QString, text);
        QFETCH(int, index);
        QTest::keyClicks(combo, QStringLiteral("abc"));
        QCOMPARE(combo->currentIndex(), 0);
        if (eraseAll) {
            combo->lineEdit()->selectAll();
            QTest::keyClick(combo, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(combo, QStringLiteral("zy"));
        }
        QCOMPARE(combo->currentText(), text);
        QCOMPARE(combo->lineEdit()->cursorPosition(), int(text.size()));
        QCOMPARE(combo->currentIndex(), index);
        QCOMPARE(combo->currentData().isValid(), index >= 0);
    }

    void cyrillicCompletion() {
        // keyClicks knows ASCII only: the letters go as key events carrying their text.
        for (const QChar c : QStringLiteral("ёл")) {
            const auto key = Qt::Key(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Press, combo, key, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, combo, key, QString(c), Qt::NoModifier);
        }
        QCOMPARE(combo->currentText(), QStringLiteral("Ёлка"));
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("ка"));
    }

    // «е» and «ё» are one letter to her typing: the first entry in the list's order that begins
    // with her text so is offered, whichever of the two she typed or the entry holds.
    void yoReadAsYe_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("offered");
        QTest::newRow("е for ё") << "елки" << 40;
        QTest::newRow("ё for ё") << "ёлки" << 40;
        QTest::newRow("ё for е") << "ёлкина" << 50;
        QTest::newRow("capital") << "ЕЛКИН" << 40;
    }
    void yoReadAsYe() {
        QFETCH(QString, typed);
        QFETCH(int, offered);
        combo->addItem(QStringLiteral("Ёлкин Артём"), 40);
        combo->addItem(QStringLiteral("Елкина Вера"), 50);
        kv::test::TypeAsKeyboard(combo, typed, kv::test::KeyboardLayout::Ru);
        QCOMPARE(combo->currentData().toInt(), offered);
        QCOMPARE(combo->lineEdit()->selectionStart(), int(typed.size()));
        leave();
        QCOMPARE(combo->currentData().toInt(), offered);
    }

    // Esc in a box showing an offer drops it: the box shows the entry it held, and the window
    // does not hear of the key. Esc in a box showing the entry it holds is the window's.
    void escDropsTheOffer() {
        int windowHeard = 0;
        struct Heard : QObject {
            int& count;
            explicit Heard(int& c) : count(c) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::KeyPress &&
                    static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                    ++count;
                return false;
            }
        } heard(windowHeard);
        window->installEventFilter(&heard);
        combo->setCurrentIndex(1);
        kv::test::TypeAsKeyboard(combo, QStringLiteral("ё"), kv::test::KeyboardLayout::Ru);
        QCOMPARE(combo->currentData().toInt(), 30);
        kv::test::KeyToWindow(window->windowHandle(), Qt::Key_Escape);
        QCOMPARE(combo->currentData().toInt(), 20);
        QCOMPARE(combo->currentText(), QStringLiteral("ABCDE"));
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("ABCDE"));
        QCOMPARE(windowHeard, 0);
        // No offer: the key goes on to the window, in a box showing its entry, one she emptied
        // and one whose text names no entry.
        for (const QString& typed : {QString(), u"\b"_s, u"zy"_s}) {
            if (!typed.isEmpty()) {
                combo->lineEdit()->selectAll();
                kv::test::TypeAsKeyboard(combo, typed);
            }
            const QString shown = combo->currentText();
            const int before = windowHeard;
            kv::test::KeyToWindow(window->windowHandle(), Qt::Key_Escape);
            QCOMPARE(windowHeard, before + 1);
            QCOMPARE(combo->currentText(), shown);
        }
        // Typed past the offer into a text that names no entry: the offer is no longer shown.
        combo->setCurrentIndex(1);
        kv::test::TypeAsKeyboard(combo, QStringLiteral("ё"), kv::test::KeyboardLayout::Ru);
        QCOMPARE(combo->currentData().toInt(), 30);
        kv::test::TypeAsKeyboard(combo, QStringLiteral("щщ"), kv::test::KeyboardLayout::Ru);
        const QString pastOffer = combo->currentText();
        const int before = windowHeard;
        kv::test::KeyToWindow(window->windowHandle(), Qt::Key_Escape);
        QCOMPARE(windowHeard, before + 1);
        QCOMPARE(combo->currentText(), pastOffer);
        window->removeEventFilter(&heard);
    }

    // An entry is found by its short name too («ОРВИ» for the disease of that short name), in
    // any letter case, where no entry's name begins with her text: the box offers the short name
    // completed, and leaving (Tab), Enter or a save chooses the entry, which then shows its name;
    // the first Enter is spent on showing it. Esc drops the offer. A text that begins neither a
    // name nor a short name is refused with a word by the box, never in silence.
    void shortNameFindsTheEntry_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("then");  // "tab", "enter", "esc"
        QTest::addColumn<int>("chosen");    // the item data; 0: none
        QTest::addColumn<QString>("shown");
        QTest::newRow("ОРВИ, Tab") << "ОРВИ"
                                   << "tab" << 40 << "Острая респираторная инфекция";
        QTest::newRow("орв, Tab") << "орв"
                                  << "tab" << 40 << "Острая респираторная инфекция";
        QTest::newRow("ор, Enter") << "ор"
                                   << "enter" << 40 << "Острая респираторная инфекция";
        QTest::newRow("ОРВИ, Esc") << "ОРВИ"
                                   << "esc" << 0 << "";
        QTest::newRow("О, Tab: the name first") << "О"
                                                << "tab" << 50 << "Отит";
        QTest::newRow("ОРХ, Tab: refused with a word") << "ОРХ"
                                                       << "tab" << 0 << "";
    }
    void shortNameFindsTheEntry() {
        QFETCH(QString, typed);
        QFETCH(QString, then);
        QFETCH(int, chosen);
        QFETCH(QString, shown);
        combo->clear();
        combo->addItem(QStringLiteral("Отит"), 50);
        combo->setItemData(0, QStringLiteral("ОТ"), kShortNameRole);
        combo->addItem(QStringLiteral("Острая респираторная инфекция"), 40);
        combo->setItemData(1, QStringLiteral("ОРВИ"), kShortNameRole);
        combo->setCurrentIndex(-1);
        leave();  // she comes to a box that holds nothing
        combo->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(combo->hasFocus());
        QWindow* hand = window->windowHandle();
        kv::test::TypeToWindow(hand, typed, kv::test::KeyboardLayout::Ru);
        const bool known = typed != u"ОРХ"_s;
        QCOMPARE(BoxHintShown(*combo).isEmpty(), known);
        if (!known) {
            QCOMPARE(BoxHintShown(*combo), u"В списке нет строки, которая начинается с «ОРХ»."_s);
            QCOMPARE(combo->currentText(), QString());
        }
        if (then == u"tab"_s) {
            kv::test::KeyToWindow(hand, Qt::Key_Tab);
            QVERIFY(other->hasFocus());
            QVERIFY(BoxHintShown(*combo).isEmpty());
        } else {
            kv::test::KeyToWindow(hand, then == u"esc"_s ? Qt::Key_Escape : Qt::Key_Return);
            QVERIFY(combo->hasFocus());
            QCOMPARE(combo->lineEdit()->selectedText(), shown);
        }
        QCOMPARE(combo->currentData().toInt(), chosen);
        QCOMPARE(combo->currentText(), shown);
    }

    // A whole short name she types names its entry before a name it begins: «ВО» is «Ветряная
    // оспа», whose short name it is, not «Воспаление легких» listed before it, also over the
    // entry the box holds; a short name only begun leaves the names first.
    void wholeShortNameGoesFirst_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("held");  // the item data of the entry the box holds; 0: none
        QTest::addColumn<int>("chosen");
        QTest::newRow("ВО") << "ВО" << 0 << 20;
        QTest::newRow("во") << "во" << 0 << 20;
        QTest::newRow("во over «Воспаление легких»") << "во" << 10 << 20;
        QTest::newRow("пн") << "пн" << 0 << 10;
        QTest::newRow("в: the name first") << "в" << 0 << 10;
        QTest::newRow("вос: the name") << "вос" << 0 << 10;
    }
    void wholeShortNameGoesFirst() {
        QFETCH(QString, typed);
        QFETCH(int, held);
        QFETCH(int, chosen);
        combo->clear();
        combo->addItem(u"Воспаление легких"_s, 10);
        combo->setItemData(0, u"Пн"_s, kShortNameRole);
        combo->addItem(u"Ветряная оспа"_s, 20);
        combo->setItemData(1, u"ВО"_s, kShortNameRole);
        combo->setCurrentIndex(combo->findData(held));
        leave();
        combo->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(combo->hasFocus());
        combo->lineEdit()->selectAll();
        QWindow* hand = window->windowHandle();
        kv::test::TypeToWindow(hand, typed, kv::test::KeyboardLayout::Ru);
        QCOMPARE(combo->currentData().toInt(), chosen);
        kv::test::KeyToWindow(hand, Qt::Key_Tab);
        QVERIFY(other->hasFocus());
        QCOMPARE(combo->currentData().toInt(), chosen);
        QCOMPARE(combo->currentText(), combo->itemText(combo->findData(chosen)));
    }

    // An entry stored with a letter of another alphabet that looks like the Russian one she
    // types («Бeлов» with a Latin «e») is found as she reads it where no entry begins with her
    // text as typed; one that does comes first.
    void lookAlikeEntryFoundAsRead() {
        combo->addItem(QStringLiteral("Белкин"), 40);
        combo->addItem(QStringLiteral("Бeлов"), 50);
        for (const QChar c : QStringLiteral("бел")) {
            const auto key = Qt::Key(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Press, combo, key, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, combo, key, QString(c), Qt::NoModifier);
        }
        QCOMPARE(combo->currentData().toInt(), 40);
        QTest::sendKeyEvent(QTest::Press, combo, Qt::Key(0x41E), QStringLiteral("о"),
                            Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, combo, Qt::Key(0x41E), QStringLiteral("о"),
                            Qt::NoModifier);
        QCOMPARE(combo->currentData().toInt(), 50);
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("в"));
        leave();
        QCOMPARE(combo->currentData().toInt(), 50);
        QCOMPARE(combo->currentText(), QStringLiteral("Бeлов"));
    }

    // An entry written with letters ICU reads as a Russian one's pair is found as she reads it:
    // «ьi» is «ы», whichever she types.
    void entryOfOtherLettersFoundAsRead() {
        combo->addItem(QStringLiteral("Крьiлов"), 50);
        combo->addItem(QStringLiteral("Крымов"), 60);
        for (const QChar c : QStringLiteral("крыл")) {
            const auto key = Qt::Key(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Press, combo, key, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, combo, key, QString(c), Qt::NoModifier);
        }
        QCOMPARE(combo->currentData().toInt(), 50);
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("ов"));
        leave();
        QCOMPARE(combo->currentText(), QStringLiteral("Крьiлов"));
    }

    // Letter case aside for every letter as read: an entry in Ukrainian capitals is found by a
    // Latin «i» typed, and a Latin one by a Ukrainian «і» (ICU reads «І» and «I» as «l», «і»
    // and «i» as «i»); no entry begins with either as typed.
    void entryInOtherCaseFoundAsRead() {
        combo->addItem(QStringLiteral("ИВАНОВ"), 40);
        combo->addItem(QString::fromUtf16(u"\u0406ВАНЕНКО"), 50);
        const auto typeLetter = [this](QChar c) {
            combo->setCurrentIndex(-1);
            combo->lineEdit()->clear();
            const auto key = Qt::Key(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Press, combo, key, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, combo, key, QString(c), Qt::NoModifier);
        };
        typeLetter(u'i');
        QCOMPARE(combo->currentData().toInt(), 50);
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("ВАНЕНКО"));
        combo->setItemText(4, QStringLiteral("Ivanova"));
        typeLetter(QChar(0x456));
        QCOMPARE(combo->currentData().toInt(), 50);
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("vanova"));
        leave();
        QCOMPARE(combo->currentText(), QStringLiteral("Ivanova"));
    }

    // Entries renamed under the box, their number unchanged, are compared as they read now, as
    // typed and as read: a box refilled with other children is never searched by the old list.
    void renamedEntriesFoundAsTheyAreNow() {
        const auto typeLetters = [this](const QString& text) {
            combo->setCurrentIndex(-1);
            combo->lineEdit()->clear();
            for (const QChar c : text) {
                const auto key = Qt::Key(c.toUpper().unicode());
                QTest::sendKeyEvent(QTest::Press, combo, key, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, combo, key, QString(c), Qt::NoModifier);
            }
        };
        typeLetters(QStringLiteral("abc"));
        QCOMPARE(combo->currentData().toInt(), 10);
        typeLetters(QStringLiteral("бел"));
        QVERIFY(!combo->currentText().startsWith(u'Б'));  // no entry reads so yet: refused
        combo->setItemText(0, QStringLiteral("Бeлов"));   // a Latin «e»
        combo->setItemText(1, QStringLiteral("Абрамов"));
        typeLetters(QStringLiteral("бел"));
        QCOMPARE(combo->currentData().toInt(), 10);
        QCOMPARE(combo->currentText(), QStringLiteral("Бeлов"));
        typeLetters(QStringLiteral("абр"));
        QCOMPARE(combo->currentData().toInt(), 20);
        QCOMPARE(combo->currentText(), QStringLiteral("Абрамов"));
    }

    // The box shows only its entries. An entry picked with the mouse leaves its text selected
    // in the box: a Space, a stray letter, a paste that begins no entry and a drop leave it
    // shown, as leaving keeps it. The ways she chooses still work: a whole entry typed, the
    // space in its name included, a paste that begins an entry, Backspace emptying the box, F4
    // and Alt+↓ opening the list.
    void showsOnlyItsEntries() {
        combo->addItem(QStringLiteral("не выпущен"), 40);
        combo->addItem(QStringLiteral("выпущен"), 50);
        const auto shows = [this](const QString& entry) {
            return combo->currentText() == entry && combo->lineEdit()->text() == entry &&
                   combo->currentIndex() == combo->findText(entry);
        };
        openList(QStringLiteral("arrow"));
        QAbstractItemView* list = combo->view();
        QTRY_VERIFY(list->isVisible());
        // Her click comes a moment after the list opened, as a hand's does.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(4, 0)).center());
        QTRY_VERIFY(!list->isVisible());
        QVERIFY(combo->hasFocus());
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("выпущен"));
        for (const QString& typed :
             {QStringLiteral(" "), QStringLiteral("ъ"), QStringLiteral("в ")}) {
            kv::test::TypeAsKeyboard(combo, typed, kv::test::KeyboardLayout::Ru);
            QVERIFY2(shows(QStringLiteral("выпущен")), qPrintable(typed));
        }
        QGuiApplication::clipboard()->setText(QStringLiteral("Школа 5"));
        QTest::keyClick(combo, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(shows(QStringLiteral("выпущен")));
        QCOMPARE(kv::test::DropTextOver(combo->lineEdit(), QStringLiteral("выпущен")),
                 Qt::IgnoreAction);
        QVERIFY(shows(QStringLiteral("выпущен")));
        // An input method's text is refused as a key is.
        QInputMethodEvent input;
        input.setCommitString(QStringLiteral("ъ"));
        QApplication::sendEvent(combo, &input);
        QVERIFY(shows(QStringLiteral("выпущен")));
        // The text's own menu pastes past the keys.
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, {},
                          combo->lineEdit()->mapTo(window, QPoint(6, combo->height() / 2)));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // The entry named with the paste's key, in any language.
        const QString key = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        QAction* paste = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().endsWith(u'\t' + key)) paste = action;
        QVERIFY(paste && paste->isEnabled());
        paste->trigger();
        menu->close();
        QVERIFY(shows(QStringLiteral("выпущен")));
        leave();
        QCOMPARE(combo->currentData().toInt(), 50);

        combo->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(combo->hasFocus());
        kv::test::TypeAsKeyboard(combo, QStringLiteral("не выпущен"), kv::test::KeyboardLayout::Ru);
        QVERIFY(shows(QStringLiteral("не выпущен")));
        QCOMPARE(combo->lineEdit()->selectedText(), QString());
        leave();
        QCOMPARE(combo->currentData().toInt(), 40);

        combo->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(combo->hasFocus());
        QGuiApplication::clipboard()->setText(QStringLiteral("вып"));
        QTest::keyClick(combo, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(shows(QStringLiteral("выпущен")));
        leave();
        QCOMPARE(combo->currentData().toInt(), 50);

        combo->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(combo->hasFocus());
        QTest::keyClick(combo, Qt::Key_Backspace);
        QCOMPARE(combo->lineEdit()->text(), QString());
        leave();
        QCOMPARE(combo->currentIndex(), -1);

        for (const QString& how : {QStringLiteral("F4"), QStringLiteral("Alt+Down")}) {
            combo->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(combo->hasFocus());
            openList(how);
            QTRY_VERIFY2(list->isVisible(), qPrintable(how));
            QTest::keyClick(list, Qt::Key_Escape);
            QTRY_VERIFY(!list->isVisible());
        }
    }

    // Backspace with the whole text selected deletes it as usual.
    void backspaceOnWholeText() {
        combo->setCurrentIndex(0);
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo, Qt::Key_Backspace);
        QCOMPARE(combo->currentText(), QString());
    }

    // Leaving with a text that names no entry (unknown, or differing in case) gives back the
    // entry the box held when she came in, however she got there: typing over its selected
    // text, erasing it first, or after a letter whose offer she did not take (a letter that
    // starts no entry after it, or Backspace and a stray letter); a box that held nothing stays
    // empty. Only a box she leaves empty is empty, and a whole text that names an entry chooses
    // it. On both layouts.
    void leavingTakesBackTheEntry_data() {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("typed");  // as TypeAsKeyboard takes it: '\b' is Backspace
        QTest::addColumn<QString>("kept");
        const int us = int(kv::test::KeyboardLayout::Us);
        const int ru = int(kv::test::KeyboardLayout::Ru);
        QTest::newRow("typed over") << 1 << us << "zz"
                                    << "ABCDE";
        QTest::newRow("differs in case") << 1 << us << "abcde!"
                                         << "ABCDE";
        QTest::newRow("erased, then typed") << 2 << us << "\bzz"
                                            << "Ёлка";
        QTest::newRow("held nothing") << -1 << us << "zz"
                                      << "";
        QTest::newRow("erased") << 1 << us << "\b"
                                << "";
        QTest::newRow("offer, stray letter, us") << 2 << us << "aq"
                                                 << "Ёлка";
        QTest::newRow("offer, stray letter, ru") << 3 << ru << "мъ"
                                                 << "Воспитатель";
        QTest::newRow("offer taken back, stray letter, us") << 2 << us << "a\bq"
                                                            << "Ёлка";
        QTest::newRow("offer taken back, stray letter, ru") << 3 << ru << "м\bъ"
                                                            << "Воспитатель";
        QTest::newRow("offer, stray letter, held nothing") << -1 << ru << "мъ"
                                                           << "";
        QTest::newRow("whole text completed") << 3 << ru << "ме"
                                              << "Медсестра";
        // Shift, Caps Lock and Alt come as keys of their own: none of them is a stray key.
        QTest::newRow("capital offer, stray letter, ru") << 3 << ru << "Мъ"
                                                         << "Воспитатель";
        QTest::newRow("capital offer completed, ru") << 3 << ru << "Ме"
                                                     << "Медсестра";
        QTest::newRow("Caps Lock, offer, Alt, completed, ru") << 3 << ru << "⇪м⇪⌥е"
                                                              << "Медсестра";
        QTest::newRow("whole text typed") << 3 << us << "abcde"
                                          << "ABCDE";
    }
    void leavingTakesBackTheEntry() {
        QFETCH(int, held);
        QFETCH(int, layout);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        combo->addItem(QStringLiteral("Воспитатель"), 40);
        combo->addItem(QStringLiteral("Медсестра"), 50);
        leave();
        combo->setCurrentIndex(held);
        combo->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(combo->hasFocus());
        combo->lineEdit()->selectAll();
        kv::test::TypeAsKeyboard(combo, typed, kv::test::KeyboardLayout(layout));
        leave();
        QCOMPARE(combo->currentText(), kept);
        QCOMPARE(combo->currentIndex(), combo->findText(kept));
    }

    // An entry she chose replaces the one held: picked in the open list or stepped to with an
    // arrow key. A stray letter after it gives back her choice, not the entry held before.
    void chosenEntryIsHeld_data() {
        QTest::addColumn<bool>("fromList");
        QTest::newRow("arrow key") << false;
        QTest::newRow("open list") << true;
    }
    void chosenEntryIsHeld() {
        QFETCH(bool, fromList);
        leave();
        combo->setCurrentIndex(0);
        combo->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(combo->hasFocus());
        if (fromList) {
            QTest::keyClick(combo, Qt::Key_F4);
            QAbstractItemView* view = combo->view();
            QTRY_VERIFY(view->isVisible());
            view->setCurrentIndex(view->model()->index(2, 0));
            QTest::keyClick(view, Qt::Key_Return);
            QTRY_VERIFY(!view->isVisible());
            QTRY_VERIFY(combo->hasFocus());
        } else {
            QTest::keyClick(combo, Qt::Key_Down);
            QTest::keyClick(combo, Qt::Key_Down);
        }
        QCOMPARE(combo->currentIndex(), 2);
        kv::test::TypeAsKeyboard(combo, QStringLiteral("ъ"), kv::test::KeyboardLayout::Ru);
        leave();
        QCOMPARE(combo->currentText(), QStringLiteral("Ёлка"));
        QCOMPARE(combo->currentIndex(), 2);
    }

    // Two entries of one text: leaving keeps the one the box holds, not the first of them.
    void leavingKeepsTheEntryOfTheSameText() {
        combo->addItem(QStringLiteral("ABCD"), 40);
        combo->setCurrentIndex(3);
        leave();
        QCOMPARE(combo->currentData().toInt(), 40);
        combo->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(combo->hasFocus());
        ComboKeepListValue(*combo);
        QCOMPARE(combo->currentData().toInt(), 40);
    }

    // Another window taking the focus (a message box, another program) is no leaving: the
    // typed text and its offer wait for the user's return; only another control of the window
    // makes the offer her choice.
    void leavingTheWindowKeepsTheText() {
        QTest::keyClicks(combo, QStringLiteral("ab"));
        QWidget second;
        second.show();
        second.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&second));
        QVERIFY(!combo->hasFocus());
        QCOMPARE(combo->currentText(), QStringLiteral("ABCD"));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_VERIFY(combo->hasFocus());
        QCOMPARE(combo->lineEdit()->text(), QStringLiteral("ABCD"));
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("CD"));
        leave();
        QCOMPARE(combo->currentData().toInt(), 10);
    }

    // A click into the box (its text, at the end or in the middle) selects the whole text, so
    // her first letter picks the entry it begins and Tab keeps it, on either layout, whether or
    // not the box had the focus.
    void clickSelectsTheText_data() {
        QTest::addColumn<int>("at");  // where the click falls: 0 the middle, 1 past the end
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("past the end, ru") << 1 << int(kv::test::KeyboardLayout::Ru) << "м"
                                          << "муж";
        QTest::newRow("in the middle, ru") << 0 << int(kv::test::KeyboardLayout::Ru) << "ж"
                                           << "жен";
        QTest::newRow("past the end, us") << 1 << int(kv::test::KeyboardLayout::Us) << "ab"
                                          << "ABCD";
    }
    void clickSelectsTheText() {
        QFETCH(int, at);
        QFETCH(int, layout);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        combo->addItem(QStringLiteral("жен"), 0);
        combo->addItem(QStringLiteral("муж"), -1);
        // The program puts an entry there as the box gets the focus (the sex from the names).
        combo->setCurrentIndex(3);
        leave();
        QLineEdit* edit = combo->lineEdit();
        const QPoint point =
            at == 1 ? QPoint(edit->width() - 4, edit->height() / 2)
                    : QPoint(edit->fontMetrics().horizontalAdvance(u'ж') + 2, edit->height() / 2);
        QTest::mouseClick(edit, Qt::LeftButton, {}, point);
        QTRY_VERIFY(combo->hasFocus());
        QTRY_COMPARE(edit->selectedText(), QStringLiteral("жен"));
        kv::test::TypeAsKeyboard(combo, typed + u'\t', kv::test::KeyboardLayout(layout));
        QTRY_VERIFY(!combo->hasFocus());
        QCOMPARE(combo->currentText(), kept);
        QCOMPARE(combo->currentIndex(), combo->findText(kept));

        // Clicked while it has the focus already (reached by Tab): the whole text is selected
        // too, and her letter replaces it; one that starts no entry gives the entry back.
        combo->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(combo->hasFocus());
        edit->deselect();
        QTest::mouseClick(edit, Qt::LeftButton, {}, point);
        QTRY_COMPARE(edit->selectedText(), kept);
        const QString stray =
            layout == int(kv::test::KeyboardLayout::Ru) ? QStringLiteral("я") : QStringLiteral("z");
        kv::test::TypeAsKeyboard(combo, stray, kv::test::KeyboardLayout(layout));
        QCOMPARE(combo->currentIndex(), combo->findText(kept));
        kv::test::TypeAsKeyboard(combo, QStringLiteral("\t"), kv::test::KeyboardLayout(layout));
        QTRY_VERIFY(!combo->hasFocus());
        QCOMPARE(combo->currentText(), kept);
        QCOMPARE(combo->currentIndex(), combo->findText(kept));
    }

    void switchedOff() {
        App().TypeAheadEnabled = false;
        QTest::keyClicks(combo, QStringLiteral("abc"));
        QCOMPARE(combo->currentText(), QStringLiteral("abc"));
        leave();
        QCOMPARE(combo->currentText(), QStringLiteral("abc"));
        QCOMPARE(combo->count(), 3);  // a typed text never becomes an item
    }

    // A choice made by the program or from the list shows the start of its text, as a
    // non-editable box would, not the end of a text longer than the box.
    void choiceShowsItsStart() {
        combo->addItem(QStringLiteral("Подготовительная к школе группа (год жизни - Садовая)"));
        combo->setCurrentIndex(3);
        QCOMPARE(combo->lineEdit()->cursorPosition(), 0);
        leave();
        combo->setCurrentIndex(0);
        QCOMPARE(combo->lineEdit()->cursorPosition(), 0);
        // A fill that blocks the box's signals.
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(3);
        QCOMPARE(combo->lineEdit()->cursorPosition(), 0);
    }

    // Her whole text selected shows its start, however the selection came: Tab into the box, a
    // click, Esc dropping an offer, Enter giving the held entry back.
    void wholeTextShowsItsStart() {
        const QString entry =
            QStringLiteral("Бинт стерильный 7х14, годен до 15.12.2027, приход №1");
        combo->addItem(entry);
        combo->setCurrentIndex(3);
        leave();
        QLineEdit* edit = combo->lineEdit();
        const auto shownWholeFromItsStart = [&] {
            return edit->selectedText() == entry && edit->cursorPosition() == 0;
        };
        QTest::keyClick(other, Qt::Key_Tab);
        QTRY_VERIFY(combo->hasFocus());
        QTRY_VERIFY(shownWholeFromItsStart());
        leave();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        QTRY_VERIFY(shownWholeFromItsStart());
        kv::test::TypeAsKeyboard(combo, QStringLiteral("ab"), kv::test::KeyboardLayout::Us);
        QCOMPARE(combo->currentText(), QStringLiteral("ABCD"));
        QTest::keyClick(combo, Qt::Key_Escape);
        QVERIFY(shownWholeFromItsStart());
        kv::test::TypeAsKeyboard(combo, QStringLiteral("zz"), kv::test::KeyboardLayout::Us);
        QTest::keyClick(combo, Qt::Key_Return);
        QVERIFY(shownWholeFromItsStart());
        // Selected whole by the window (its first field, a message naming it).
        edit->setCursorPosition(0);
        edit->selectAll();
        QVERIFY(shownWholeFromItsStart());
        // The entry it shows picked again from its list.
        openList(QStringLiteral("F4"));
        QTRY_VERIFY(combo->view()->isVisible());
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QTRY_VERIFY(!combo->view()->isVisible());
        QVERIFY(shownWholeFromItsStart());
        // An offer keeps the caret after her letters, so that she sees what she typed.
        edit->selectAll();
        kv::test::TypeAsKeyboard(combo, QStringLiteral("б"), kv::test::KeyboardLayout::Ru);
        QCOMPARE(combo->currentText(), entry);
        QCOMPARE(edit->selectedText(), entry.mid(1));
        QCOMPARE(edit->cursorPosition(), 1);
    }

    // After her typing, the entry she leaves the box with shows its start, whether the
    // type-ahead completed it or gave back the one held. A step with an arrow key selects the
    // whole entry, so her next letter starts a new search instead of going before the entry.
    void typingAndSteppingShowTheStart_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("completed") << "с"
                                   << "Старшая группа (год жизни - 5) на Садовой улице";
        QTest::newRow("given back") << "съ"
                                    << "Младшая группа (год жизни - 3) на Садовой улице";
    }
    void typingAndSteppingShowTheStart() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        combo->addItem(QStringLiteral("Младшая группа (год жизни - 3) на Садовой улице"));
        combo->addItem(QStringLiteral("Старшая группа (год жизни - 5) на Садовой улице"));
        combo->setCurrentIndex(3);
        combo->lineEdit()->selectAll();
        kv::test::TypeAsKeyboard(combo, typed, kv::test::KeyboardLayout::Ru);
        leave();
        QCOMPARE(combo->currentText(), kept);
        QCOMPARE(combo->lineEdit()->cursorPosition(), 0);
    }
    void steppingSelectsTheEntry() {
        combo->addItem(QStringLiteral("Младшая группа (год жизни - 3) на Садовой улице"));
        combo->setCurrentIndex(1);
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentText(), QStringLiteral("Ёлка"));
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("Ёлка"));
        QCOMPARE(combo->lineEdit()->cursorPosition(), 0);
        kv::test::TypeAsKeyboard(combo, QStringLiteral("м"), kv::test::KeyboardLayout::Ru);
        leave();
        QCOMPARE(combo->currentIndex(), 3);
    }

    // Typing past an offer gives back the entry the box holds, and a list opened then points
    // at it: Enter there keeps that entry, however the list was opened.
    void listOpensAtTheHeldEntry_data() {
        QTest::addColumn<QString>("opened");
        for (const char* opened : {"F4", "Alt+Down", "arrow"})
            QTest::newRow(opened) << opened;
    }
    void listOpensAtTheHeldEntry() {
        QFETCH(QString, opened);
        combo->setCurrentIndex(2);
        // The offer's capitals with Shift pressed as a key, as a keyboard sends them.
        kv::test::TypeAsKeyboard(combo, QStringLiteral("ABczy"));
        QCOMPARE(combo->currentText(), QStringLiteral("Ёлка"));
        openList(opened);
        QAbstractItemView* view = combo->view();
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(view->currentIndex().row(), 2);
        QCOMPARE(combo->currentText(), QStringLiteral("Ёлка"));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!view->isVisible());
        leave();
        QCOMPARE(combo->currentData().toInt(), 30);
    }

    // A box narrower than its entries opens its list as wide as the longest entry, however it
    // is opened; an entry wider than the screen gives a list as wide as the screen, on it.
    void listOpensAsWideAsItsEntries_data() {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<int>("repeat");  // how many times the long entry's words stand in it
        for (const char* opened : {"F4", "Alt+Down", "arrow"})
            for (int repeat : {1, 60})
                QTest::addRow("%s, entry x%d", opened, repeat) << opened << repeat;
    }
    void listOpensAsWideAsItsEntries() {
        QFETCH(QString, opened);
        QFETCH(int, repeat);
        const QString longest =
            QStringLiteral("Младшая (год жизни - 3) ").repeated(repeat).trimmed();
        combo->addItem(longest, 40);
        for (int i = 0; i < 20; ++i)
            combo->addItem(QStringLiteral("Группа %1").arg(i), 50 + i);
        combo->setFixedWidth(80);
        QTRY_COMPARE(combo->width(), 80);
        if (opened == QStringLiteral("F4"))
            QTest::keyClick(combo, Qt::Key_F4);
        else if (opened == QStringLiteral("Alt+Down"))
            QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
        else
            QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 5, 5));
        QAbstractItemView* view = combo->view();
        QTRY_VERIFY(view->isVisible());
        const QRect screen = combo->screen()->availableGeometry();
        const QRect list = view->window()->geometry();
        const int text = view->fontMetrics().horizontalAdvance(longest);
        if (repeat == 1) {
            QVERIFY2(
                view->viewport()->width() >= text,
                qPrintable(QStringLiteral("%1 < %2").arg(view->viewport()->width()).arg(text)));
        } else {
            QCOMPARE(list.width(), screen.width());
        }
        QVERIFY(screen.contains(list));
        combo->hidePopup();
    }
};

QTEST_MAIN(TestComboTypeAhead)
#include "test_combo_typeahead.moc"
