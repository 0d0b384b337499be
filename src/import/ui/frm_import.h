#pragma once

// The import window: asks for a workbook, reads its active sheet into the import list, checks
// the rows ("Проверка") and imports them ("OK").

#include <QDialog>
#include <vector>

#include "import/column_sets.h"
#include "import/import_pass.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace kv::import {

// Opens the import for the register `code`, modally, as the list window's "keyImp" does; the
// caller reloads its list afterwards, however the window closed. A register without a column
// set gets a message instead.
void OpenImportWindow(RegisterCode code);

class frmImport : public QDialog {
    Q_OBJECT

  public:
    explicit frmImport(QWidget* parent = nullptr);

    // Builds the column set, asks for the workbook and reads it. False when the window is to
    // close at once (no column set, no file chosen, the file could not be read).
    bool Form_Load();

    void CheckIt_Click();
    void OKButton_Click();
    void CancelButton_Click();
    void Комманда2_Click();

    QTreeWidget* Спр() const { return list_; }
    QLabel* Label1() const { return label_; }
    RegisterCode ImportRegisterCode() const { return code_; }

  private:
    void SortImportListByColumn(int column);
    void buildColumns();
    std::vector<QStringList> rowsOf(const QList<int>& items) const;
    void removeRows(const std::vector<bool>& keep);
    ImportPass makePass() const;

    RegisterCode code_ = 0;
    ImportColumnSet columns_;
    std::vector<FieldInfo> types_;
    QTreeWidget* list_;
    QLabel* label_;
    QPushButton* ok_;
    QPushButton* check_;
    QPushButton* cancel_;
    QPushButton* help_;
    int sortColumn_ = -1;
    bool descending_ = false;
};

}  // namespace kv::import
