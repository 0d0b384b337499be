#pragma once

// The import window: asks for a workbook, reads its active sheet into the import list, checks
// the rows ("Проверка") and imports them ("OK").

#include <QDialog>
#include <vector>

#include "core/ui/rows_view.h"
#include "import/column_sets.h"
#include "import/import_pass.h"
#include "platform/workbook/workbook.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace kv::import {

// Opens the import for the register `code`, modally, as the list window's "keyImp" does; the
// caller reloads its list afterwards, however the window closed. A register without a column
// set gets a message instead.
void OpenImportWindow(RegisterCode code);

// What she is told of the sheets of a workbook of more than one: which sheet was read, and
// that the others were not; "" for a workbook of one sheet.
QString SheetNote(const workbook::Workbook& book);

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
    // The rows' texts, as the sheet has them, and their sheet rows in `numbers`; `cut`, where
    // given, says whether the list shows any of those texts cut.
    std::vector<QStringList> rowsOf(const QList<int>& items, std::vector<int>* numbers,
                                    bool* cut = nullptr) const;
    void removeRows(const std::vector<bool>& keep);
    ImportPass makePass(const std::vector<int>& numbers) const;
    // Asks once whether rows of children or staff already there are imported all the same; true
    // when she answered «Да» now.
    bool askAboutKnownPersons(const CheckOutcome& outcome, const std::vector<int>& numbers);
    // Likewise whether rows whose names hold letters of another alphabet are imported as written.
    bool askAboutStrayLetters(const CheckOutcome& outcome, const std::vector<int>& numbers);
    // Likewise how rows whose head is off while fields under it are filled are imported.
    void askAboutHeadOff(const CheckOutcome& outcome, const std::vector<int>& numbers);
    // The rows `flagged` named under `heading` (its %1 their count) with `question`, once while
    // `asked` is false; true when she answered «Да».
    bool askAboutRows(const std::vector<bool>& flagged, const CheckOutcome& outcome,
                      const std::vector<int>& numbers, bool& asked, const QString& heading,
                      const QString& question);
    // Children and staff: asks about the rows of the check `outcome` of `pass` that she may take
    // all the same, heads off first, then stray letters, and keeps her answers in `pass`.
    void askAboutPersons(ImportPass& pass, const std::vector<QStringList>& rows,
                         CheckOutcome& outcome, const std::vector<int>& numbers);
    // Rows whose texts are longer than their columns: asked once how they are imported, and
    // kept in `pass`; false when she chose to go back to the list.
    bool askAboutCutTexts(ImportPass& pass, const std::vector<QStringList>& rows,
                          CheckOutcome& outcome, const std::vector<int>& numbers, bool importing);
    // Where she picked rows by hand, or selected some and not all: whether OK imports the
    // `selected` rows (`all`: every row).
    bool selectionImported(int selected, bool all);

    RegisterCode code_ = 0;
    ImportColumnSet columns_;
    std::vector<FieldInfo> types_;
    kv::core::RowsWidget* list_;
    QLabel* label_;
    QPushButton* ok_;
    QPushButton* check_;
    QPushButton* cancel_;
    QPushButton* help_;
    QString sheetNote_;
    bool askedKnownPersons_ = false;
    bool keepKnownPersons_ = false;
    bool askedStrayLetters_ = false;
    bool askedHeadOff_ = false;
    HeadOff headOff_ = HeadOff::Refused;
    bool keepStrayLetters_ = false;
    bool askedCutTexts_ = false;
    bool keepCutTexts_ = false;
    int sortColumn_ = -1;
    bool descending_ = false;
};

}  // namespace kv::import
