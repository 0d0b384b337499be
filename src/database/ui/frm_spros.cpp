// The parameters window of a new database file.

#include "database/ui/frm_spros.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/app_state.h"
#include "core/ui/dialogs.h"
#include "core/ui/frm_main.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace kv::database {

namespace {

int ChosenValue(const QComboBox& box) {
    return box.currentIndex() < 0 ? 0 : box.currentData().toInt();
}

}  // namespace

NewDbParams ParamsFromChoice(const QComboBox& workWeek, const QComboBox& schoolYear) {
    return ParamsFromChoice(ChosenValue(workWeek), ChosenValue(schoolYear));
}

// Owned by the main window when there is one, so that it shares its task-bar entry.
frmSpros::frmSpros(QWidget* parent) : QDialog(parent ? parent : kv::core::frmMain::Instance()) {
    setWindowTitle(QStringLiteral("Параметры:"));
    kv::core::SetFixedDialogFlags(*this);

    Label1 = new QLabel(QStringLiteral("Укажите параметры работы:"), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    auto* weekFrame = new QGroupBox(QStringLiteral("Рабочая неделя:"), this);
    CmNed = new QComboBox(weekFrame);
    (new QVBoxLayout(weekFrame))->addWidget(CmNed);

    auto* yearFrame = new QGroupBox(QStringLiteral("Учебный год:"), this);
    Cm1 = new QComboBox(yearFrame);
    (new QVBoxLayout(yearFrame))->addWidget(Cm1);

    Command1 = new QPushButton(QStringLiteral("ОК"), this);
    Command2 = new QPushButton(QStringLiteral("Отмена"), this);
    // Neither button is the default: Enter in a list must not close the window.
    for (QPushButton* button : {Command1, Command2}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(weekFrame);
    layout->addWidget(yearFrame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The focus starts on "ОК", so Enter or Space confirms the defaults at once.
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, CmNed);
    setTabOrder(CmNed, Cm1);
    Command1->setFocus();

    connect(Command1, &QPushButton::clicked, this, &frmSpros::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSpros::Command2_Click);

    Form_Load();
}

void frmSpros::Form_Load() {
    // Lists only: a typed text could not be stored, and the confirmation must name what is.
    for (QComboBox* box : {CmNed, Cm1})
        box->setEditable(false);
    for (const ChoiceItem& item : WorkWeekItems())
        CmNed->addItem(item.text, item.value);
    CmNed->setCurrentIndex(kDefaultWorkWeekIndex);
    for (const ChoiceItem& item : SchoolYearItems())
        Cm1->addItem(item.text, item.value);
    Cm1->setCurrentIndex(kDefaultSchoolYearIndex);
}

void frmSpros::Command1_Click() {
    if (NewDbParamsConfirmed) return;
    const NewDbParams params = ParamsFromChoice(*CmNed, *Cm1);
    kv::messages::Show(ConfirmationText(params), kv::messages::Icon::Information,
                       kv::messages::Buttons::Ok);
    NewDbParamsConfirmed = true;
    WriteNewDbParams(kv::core::App().AppDb.get(), params);
    accept();
}

void frmSpros::Command2_Click() {
    // The new file needs its parameters whatever the button: "Отмена" confirms too.
    Command1_Click();
}

void frmSpros::reject() {
    if (NewDbParamsConfirmed)
        QDialog::reject();
    else
        Command1_Click();
}

void frmSpros::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!where) return;
    QRect frame = frameGeometry();
    frame.moveCenter(where->availableGeometry().center());
    move(frame.topLeft());
}

void frmSpros::keyPressEvent(QKeyEvent* event) {
    // Enter presses the button that has the focus; anywhere else it confirms the choice, as
    // "ОК" does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else
            Command1_Click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace kv::database
