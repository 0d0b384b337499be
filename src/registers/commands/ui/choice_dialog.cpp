#include "registers/commands/ui/choice_dialog.h"

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/manual.h"
#include "core/setting_keys.h"
#include "core/ui/combo_typeahead.h"
#include "core/ui/dialogs.h"
#include "platform/convert.h"
#include "platform/messages.h"
#include "platform/settings.h"

namespace kv::registers::commands {

namespace {

// What a confirmation records under the choice's code: the list position, and the values of the
// window's period, year and option, which these choices never change.
void RecordChoice(int code, int position) {
    const QString c = QString::number(code);
    const QLatin1String user = kv::core::kUserSection;
    kv::settings::SaveSetting(user, QStringLiteral("CMI") + c, QString::number(position));
    kv::settings::SaveSetting(user, QStringLiteral("DTI1_") + c,
                              kv::convert::FormatDate(QDate(2008, 4, 13)));
    kv::settings::SaveSetting(user, QStringLiteral("DTI2_") + c,
                              kv::convert::FormatDate(QDate(2008, 5, 25)));
    kv::settings::SaveSetting(user, QStringLiteral("TYI") + c, QStringLiteral("2009"));
    if (code == kOrderChoiceCode)
        kv::settings::SaveSetting(user, QStringLiteral("Option2"), QStringLiteral("0"));
}

}  // namespace

ChoiceResult ChooseItem(const ChoiceRequest& request) {
    QDialog dialog(kv::messages::DialogParent());
    kv::core::SetFixedDialogFlags(dialog);
    dialog.setWindowTitle(request.caption);

    auto* frame = new QGroupBox(request.listCaption, &dialog);
    auto* list = new QComboBox(frame);
    list->setObjectName(QStringLiteral("Cm1"));
    for (const ChoiceItem& item : request.items)
        list->addItem(item.text, item.id);
    // Typed into as every list: the first entry that begins with the text is offered.
    kv::core::AttachTypeAhead(*list);
    list->setCurrentIndex(request.selected);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(list);

    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bPrint"));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bCancel"));
    QPushButton* help = buttons->addButton(QStringLiteral("Помощь"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("Комманда2"));
    help->setAutoDefault(false);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The manual opens beside the window, which stays with its choice.
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                     [] { kv::core::OpenUserManual(); });
    QWidget::setTabOrder(ok, cancel);
    QWidget::setTabOrder(cancel, help);
    QWidget::setTabOrder(help, list);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    ok->setFocus();

    ChoiceResult result;
    result.confirmed = kv::messages::Exec(dialog) == QDialog::Accepted;
    // Enter in the list confirms without leaving it: its text is read as leaving reads it, so
    // an entry only offered while she typed is not taken for her choice.
    if (result.confirmed) kv::core::ComboKeepListValue(*list);
    if (result.confirmed && list->currentIndex() >= 0) result.chosen = list->currentData().toInt();
    if (result.confirmed && request.settingsCode != 0)
        RecordChoice(request.settingsCode, list->currentIndex());
    return result;
}

}  // namespace kv::registers::commands
