#pragma once

// The parameters window of a new database file: the length of the work week and the month in
// which the school year starts, written straight into the file's INF row.

#include <QDialog>
#include <QString>
#include <QVector>

class QComboBox;
class QLabel;
class QPushButton;

namespace kv::dao {
class Database;
}

namespace kv::database {

struct ChoiceItem {
    QString text;
    int value;
};

// "5-дневная" 1, "6-дневная" 2.
const QVector<ChoiceItem>& WorkWeekItems();
// "Январь-Декабрь" 1 ... "Декабрь-Ноябрь" 12: the value is the school year's first month.
const QVector<ChoiceItem>& SchoolYearItems();
constexpr int kDefaultWorkWeekIndex = 0;    // "5-дневная"
constexpr int kDefaultSchoolYearIndex = 8;  // "Сентябрь-Август"

struct NewDbParams {
    bool fiveDayWeek = true;
    int month = 9;  // 1 January .. 12 December
};

// The parameters for the chosen items' values; nothing chosen gives a five-day week and
// month 8.
NewDbParams ParamsFromChoice(int workWeekValue, int schoolYearValue);
NewDbParams ParamsFromChoice(const QComboBox& workWeek, const QComboBox& schoolYear);

// "База данных будет создана с параметрами: ..." naming the items of what will be stored.
QString ConfirmationText(const NewDbParams& params);

// Writes `mes` and `5week` into the first INF row. False when there is no database, no row or
// the write fails; never throws (a failed write leaves the file's defaults).
bool WriteNewDbParams(kv::dao::Database* db, const NewDbParams& params);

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
