#pragma once

// The parameters window of a new database file: the length of the work week and the month in
// which the school year starts, written straight into the file's INF row.

#include <QDialog>
#include <QString>
#include <QVector>

#include "database/new_db_params.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace kv::database {

// The parameters for the chosen items of the two boxes; nothing chosen gives a five-day week
// and month 8.
NewDbParams ParamsFromChoice(const QComboBox& workWeek, const QComboBox& schoolYear);

// The window itself. It offers no way to give up the new file: "ОК", "Отмена", Esc and the
// close box all confirm the choice, show what will be stored and write it through AppDb;
// RefreshAfterSave is left as it was. Owned by the main window when there is one, so it gets
// no task-bar entry of its own; centred on the screen.
class frmSpros : public QDialog {
    Q_OBJECT

  public:
    explicit frmSpros(QWidget* parent = nullptr);

    QLabel* Label1;
    QComboBox* CmNed;  // work week
    QComboBox* Cm1;    // school year
    QPushButton* Command1;
    QPushButton* Command2;

    // Set once the confirmation has been shown: a later close does not confirm again.
    bool NewDbParamsConfirmed = false;

    void Command1_Click();
    void Command2_Click();
    // Esc and the close box come here: an unconfirmed window confirms before it closes.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Form_Load();
};

}  // namespace kv::database
