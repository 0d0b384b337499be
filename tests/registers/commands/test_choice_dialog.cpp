// The one-list choice dialog, driven headless through the message seam.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "core/desktop.h"
#include "core/setting_keys.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "registers/commands/ui/choice_dialog.h"
#include "testsupport.h"

using namespace kv::registers::commands;
using kv::messages::ScriptedAnswerer;

class TestChoiceDialog : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

  private slots:
    void choices() {
        const ChoiceRequest request{QStringLiteral("Выберите группу КУДА копировать"),
                                    QStringLiteral("Выберите группу:"),
                                    {{QStringLiteral("Все"), 0}, {QStringLiteral("А"), 7}},
                                    0};
        struct Case {
            int pick;  // -1: nothing chosen
            bool confirm;
            ChoiceResult expected;
        };
        for (const Case c : {Case{1, true, {true, 7}}, Case{0, true, {true, 0}},
                             Case{-1, true, {true, std::nullopt}}, Case{1, false, {false, {}}}}) {
            ScriptedAnswerer answers;
            answers.onDialog([&](QDialog& d) {
                auto* list = d.findChild<QComboBox*>(QStringLiteral("Cm1"));
                if (list->currentIndex() != 0) return int(QDialog::Rejected);
                list->setCurrentIndex(c.pick);
                d.findChild<QPushButton*>(QString::fromLatin1(c.confirm ? "bPrint" : "bCancel"))
                    ->click();
                return d.result();
            });
            const ChoiceResult r = ChooseItem(request);
            QCOMPARE(answers.dialogs(), QStringList{request.caption});
            QCOMPARE(r.confirmed, c.expected.confirmed);
            QCOMPARE(r.chosen, c.expected.chosen);
        }
    }

    // The list clicked, a letter that offers another entry, then a letter that starts none, or
    // Backspace and one, and the dialog confirmed from the keyboard: the entry it held is the
    // one chosen. The stray letter is refused and gives the entry back at once, so that she
    // sees it before Enter confirms it. The receipt made from an order: «05» offers the order
    // of the 5th, «ъ» starts none, and №1 comes back before any Enter acts.
    void offerTypedPastKeepsTheEntry_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("typed");  // on the Russian layout; the last key is Enter
        QTest::addColumn<QString>("offered");
        const QStringList groups{QStringLiteral("Все"), QStringLiteral("Солнышко"),
                                 QStringLiteral("Радуга")};
        QTest::newRow("letter, stray letter, Tab, Enter") << groups << "ръ\t\n"
                                                          << "Радуга";
        QTest::newRow("letter, Backspace, stray letter, Tab, Enter") << groups << "р\bъ\t\n"
                                                                     << "Радуга";
        QTest::newRow("letter, stray letter, Enter") << groups << "ръ\n"
                                                     << "Радуга";
        const QStringList orders{QStringLiteral("Все"), QStringLiteral("01.12.2026 Аптека  №1"),
                                 QStringLiteral("05.12.2026 Аптека  №3")};
        QTest::newRow("order: digits, stray letter, Enter") << orders << "05ъ\n"
                                                            << "05.12.2026 Аптека  №3";
    }
    void offerTypedPastKeepsTheEntry() {
        QFETCH(QStringList, items);
        QFETCH(QString, typed);
        QFETCH(QString, offered);
        ChoiceRequest request{QStringLiteral("Выберите группу КУДА копировать"),
                              QStringLiteral("Выберите группу:"),
                              {},
                              1};
        for (int i = 0; i < items.size(); ++i)
            request.items.push_back({items[i], i});
        const QString held = items[1];
        ScriptedAnswerer answers;
        QString shownOffer, shownBeforeLastEnter;
        bool openBeforeLastEnter = false;
        answers.onDialog([&](QDialog& d) {
            auto* list = d.findChild<QComboBox*>(QStringLiteral("Cm1"));
            d.show();
            if (!QTest::qWaitForWindowActive(&d)) return int(QDialog::Rejected);
            QLineEdit* edit = list->lineEdit();
            QTest::mouseClick(edit, Qt::LeftButton, {},
                              QPoint(edit->width() - 4, edit->height() / 2));
            if (!QTest::qWaitFor([&] { return edit->selectedText() == held; }))
                return int(QDialog::Rejected);
            // The letters that make the offer: up to Backspace or the stray letter.
            qsizetype letters = 0;
            while (typed[letters] != u'\b' && typed[letters] != u'ъ')
                ++letters;
            kv::test::TypeAsKeyboard(list, typed.left(letters), kv::test::KeyboardLayout::Ru);
            shownOffer = list->currentText();
            kv::test::TypeAsKeyboard(list, typed.mid(letters).chopped(1),
                                     kv::test::KeyboardLayout::Ru);
            openBeforeLastEnter = d.isVisible() && d.result() == 0;
            shownBeforeLastEnter = list->currentText();
            kv::test::TypeAsKeyboard(list, QStringLiteral("\n"), kv::test::KeyboardLayout::Ru);
            return d.result();
        });
        const ChoiceResult r = ChooseItem(request);
        QCOMPARE(shownOffer, offered);
        QVERIFY(openBeforeLastEnter);
        QCOMPARE(shownBeforeLastEnter, held);
        QVERIFY(r.confirmed);
        QCOMPARE(r.chosen, std::optional<qint32>(1));
    }

    // The wheel turned both ways and pressed over the list she has not entered changes nothing:
    // OK takes the entry the window opened with.
    void strayMouseKeepsTheChoice() {
        const ChoiceRequest request{
            QStringLiteral("Выберите группу КУДА копировать"),
            QStringLiteral("Выберите группу:"),
            {{QStringLiteral("Все"), 0}, {QStringLiteral("Солнышко"), 1}, {"Радуга", 2}},
            1};
        ScriptedAnswerer answers;
        QStringList changed;
        answers.onDialog([&](QDialog& d) {
            d.show();
            if (!QTest::qWaitForWindowActive(&d)) return int(QDialog::Rejected);
            changed = kv::test::BoxesTheMouseChanged(d);
            d.findChild<QPushButton*>(QStringLiteral("bPrint"))->click();
            return d.result();
        });
        const ChoiceResult r = ChooseItem(request);
        QCOMPARE(changed, QStringList());
        QVERIFY(r.confirmed);
        QCOMPARE(r.chosen, std::optional<qint32>(1));
    }

    // The list takes typing as every list does; "Помощь" opens the manual and leaves the
    // choice open; a confirmation records the window's settings under its code, a cancel none.
    void typingHelpAndSettings() {
        const ChoiceRequest request{QStringLiteral("Приход по заказу"),
                                    QStringLiteral("Выберите невыполненный заказ:"),
                                    {{QStringLiteral("01.03.2024 Аптека  №5"), 5},
                                     {QStringLiteral("02.03.2024 База  №6"), 6}},
                                    0,
                                    2};
        using kv::settings::FindSetting;
        const QString user = kv::core::kUserSection;
        QList<QUrl> opened;
        const kv::core::UrlOpener previous = kv::core::SetUrlOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
        for (const bool confirm : {false, true}) {
            ScriptedAnswerer answers;
            int manuals = 0;
            answers.onDialog([&](QDialog& d) {
                auto* list = d.findChild<QComboBox*>(QStringLiteral("Cm1"));
                d.show();
                if (!QTest::qWaitForWindowActive(&d)) return int(QDialog::Rejected);
                list->setFocus(Qt::TabFocusReason);
                list->lineEdit()->selectAll();
                QTest::keyClicks(list, QStringLiteral("02"));
                const int messages = int(answers.messages().size());
                d.findChild<QPushButton*>(QStringLiteral("Комманда2"))->click();
                manuals = int(opened.size()) + int(answers.messages().size()) - messages;
                if (d.result() != 0) return d.result();  // the window closed: wrong
                d.findChild<QPushButton*>(QString::fromLatin1(confirm ? "bPrint" : "bCancel"))
                    ->click();
                return d.result();
            });
            const ChoiceResult r = ChooseItem(request);
            QCOMPARE(manuals, 1);
            QCOMPARE(r.confirmed, confirm);
            if (!confirm) {
                QCOMPARE(FindSetting(user, "CMI2"), std::nullopt);
                continue;
            }
            QCOMPARE(r.chosen, std::optional<qint32>(6));
            QCOMPARE(FindSetting(user, "CMI2"), std::optional<QString>("1"));
            QCOMPARE(FindSetting(user, "DTI1_2"), std::optional<QString>("13.04.2008"));
            QCOMPARE(FindSetting(user, "DTI2_2"), std::optional<QString>("25.05.2008"));
            QCOMPARE(FindSetting(user, "TYI2"), std::optional<QString>("2009"));
            QCOMPARE(FindSetting(user, "Option2"), std::optional<QString>("0"));
        }
        kv::core::SetUrlOpener(previous);
    }
};

QTEST_MAIN(TestChoiceDialog)
#include "test_choice_dialog.moc"
