// The one-list choice dialog, driven headless through the message seam.

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QtTest>

#include "platform/messages.h"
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
};

QTEST_MAIN(TestChoiceDialog)
#include "test_choice_dialog.moc"
