#include "registers/commands/ui/choice_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/dialogs.h"
#include "platform/messages.h"

namespace kv::registers::commands {

ChoiceResult ChooseItem(const ChoiceRequest& request) {
    QDialog dialog(kv::messages::DialogParent());
    kv::core::SetFixedDialogFlags(dialog);
    dialog.setWindowTitle(request.caption);

    auto* frame = new QGroupBox(request.listCaption, &dialog);
    auto* list = new QComboBox(frame);
    list->setObjectName(QStringLiteral("Cm1"));
    for (const ChoiceItem& item : request.items)
        list->addItem(item.text, item.id);
    list->setCurrentIndex(request.selected);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(list);

    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bPrint"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("bCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(frame);
    layout->addWidget(buttons);

    ChoiceResult result;
    result.confirmed = kv::messages::Exec(dialog) == QDialog::Accepted;
    if (result.confirmed && list->currentIndex() >= 0) result.chosen = list->currentData().toInt();
    return result;
}

}  // namespace kv::registers::commands
