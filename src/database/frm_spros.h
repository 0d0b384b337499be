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

// The window itself. "ОК" confirms the choice, shows what will be stored and writes it through
// AppDb; "Отмена", Esc and the close box give up the new file: RefreshAfterSave becomes -1
// and nothing is written.
class frmSpros : public QDialog {
    Q_OBJECT

  public:
    explicit frmSpros(QWidget* parent = nullptr);

    QLabel* Label1;
    QComboBox* CmNed;  // work week
    QComboBox* Cm1;    // school year
    QPushButton* Command1;
    QPushButton* Command2;

    // Set once the confirmation has been shown: the window then closes without giving up.
    bool NewDbParamsConfirmed = false;

    void Command1_Click();
    void Command2_Click();
    void reject() override;

  private:
    void Form_Load();
};

}  // namespace kv::database
