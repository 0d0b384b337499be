#pragma once

// The documents window: one stock document (order, receipt, issue, write-off) or one record of
// the dispensary register with its lines. It takes its task from the hand-over variables of
// App(), shows the header fields of the document's kind above the lines list, saves the header,
// runs the line commands through the record editor, approves the document on OK and hands the
// document's key back in CurrentRecordId.

#include <QDialog>
#include <QString>
#include <QVector>
#include <functional>
#include <vector>

#include "core/open_request.h"
#include "core/step.h"
#include "core/ui/held_person.h"
#include "core/ui/rows_view.h"
#include "registers/editor/ui/field_factory.h"
#include "stock/document_header.h"
#include "stock/document_kinds.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QWidget;

namespace kv::stock::ui {

using kv::registers::editor::ui::DateField;
using kv::registers::editor::ui::FieldControls;

// The record editor as the line commands open it (on the hand-over variables); the program's
// editor unless replaced. Returns the one it replaces.
using LineEditorOpener = std::function<void()>;
LineEditorOpener SetLineEditorOpener(LineEditorOpener opener);

// Builds the window for the hand-over variables and shows it modally through the message seam.
void OpenDocumentsWindow();

class frmPFSch : public QDialog, public FieldControls {
    Q_OBJECT

  public:
    explicit frmPFSch(QWidget* parent = nullptr);
    ~frmPFSch() override;

    // The opening; false when the window is not to be shown (the document is missing, or the
    // user chose to close it during the automatic write-off).
    bool Form_Load();

    RegisterCode WindowRegisterCode = 0;
    const DocumentKind* Kind = nullptr;
    bool IsLoading = false;
    bool IsModified = false;
    bool HeaderSaved = false;
    bool OpenedAsCopy = false;
    bool CopyWithoutLines = false;
    bool CloseWithoutAsking = false;
    QString RecordNameText;

    // Controls; the header fields' arrays are the FieldControls'.
    QToolBar* Toolbar1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QWidget* Frame3 = nullptr;
    kv::core::RowsWidget* Спр = nullptr;
    QLabel* Summa = nullptr;
    QWidget* Frame4 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Text4 = nullptr;
    QWidget* Frame2 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* bCancel = nullptr;
    QPushButton* bPrint = nullptr;
    std::vector<QString> Tag;  // each field's loaded value as text (a list: its index)
    // Each list's key as the document was loaded; none for a list loaded without a choice.
    std::vector<std::optional<qint32>> LoadedKeys;

    QAction* Button(const QString& key) const;

    // The header as the controls show it.
    HeaderState CurrentHeader() const;
    int FieldIndexByCaption(const QString& caption) const;

    // Reloads the lines and the total, her lines kept where she sees them; `ownDelete`: her
    // delete took lines away (the lines above them stay, whatever line her pointer rests on).
    void ref(bool ownDelete = false);
    // The header save: RefreshAfterSave -1 when written, 0 when refused (nothing written when
    // nothing changed).
    void SaveDocumentHeader();
    void MarkModified();

    // OK: saves, checks, asks for approval and closes; false when it stopped and the window
    // stays open. `saveAgreed`: she has already said to save (the close question's «Да»), and
    // a document never stored is stored without asking again.
    bool OKButton_Click(bool saveAgreed = false);
    void bCancel_Click();
    void bPrint_Click();
    void Toolbar1_ButtonClick(const QString& key);
    void AddLine();
    void EditLine();
    void CopyLine();
    void DeleteSelectedLines();
    void DeleteAllLines();
    void LinesListDblClick();
    void Form_Activate();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // A step of the opening or of a reading of the lines, which every activation runs: a failure
    // is told (kv::core::WindowSteps), once while the window is open, and the next step runs.
    template <typename F>
    bool Step(F&& step) {
        return steps_.Once(std::forward<F>(step));
    }
    kv::core::WindowSteps steps_{[this] {
        return kv::core::WindowActionNotDone(!windowTitle().isEmpty() ? windowTitle()
                                             : Kind                   ? Kind->ItemName()
                                                                      : QString());
    }};
    bool Form_QueryUnload();
    void Form_Unload();
    void Form_Resize();
    void widenLastColumn(int listW);
    void BuildHeaderFields();
    void LoadHeader(const HeaderState& header);
    void FillNewDocumentNumber();
    bool WriteOffExpiredBatches();
    void CopyDocumentLines();
    void ApplySave(const SaveOutcome& out);
    // Stores the header so that the command can go on, on her «ОК» to the question, or at once
    // when she has already said to save (`agreed`); false when it was not stored.
    bool SaveFirst(bool agreed = false);
    void OpenSelectedLine(bool copy);
    void OpenLineEditor(kv::core::OpenRequest request);
    void ShowTotal(const QString& text);
    // Makes the line of `key` the only selected one; `intoView`: one out of sight is scrolled
    // into view, else nothing scrolls and the status line says where it lies.
    void SelectLine(qint32 key, bool intoView = true);
    void ChooseByKey(int i, qint32 key);
    void FieldChanged(int i);
    void Ch1_Click(int i);
    void Cm1_Click(int i);
    void Unload();

    bool TakeBackTrial();
    bool IsEmptyDocument() const;  // the stored document has no lines
    void StoreTotal();
    // The total the document holds, shown as it is.
    void ShowStoredTotal();
    // The lines `keys` as the delete question names them.
    QStringList LineNames(const QVector<qint32>& keys) const;
    bool DeleteAndTotal(const QVector<qint32>& keys, const std::function<void()>& remove);

    int headerRows_ = 0;
    bool closing_ = false;  // closed by the program: no question
    // The copy stored as the window opened, until OK keeps it: closing asks, and "Нет" takes it
    // back.
    bool copyOnTrial_ = false;
    // A new document stored only so that a line could be added, until OK keeps it: closed
    // without lines, it asks, and "Нет" takes it back.
    bool draftOnTrial_ = false;
    // The copy's lines, when its save at the opening was refused: the first save copies them.
    bool copyLinesPending_ = false;
    bool shownOnce_ = false;
    bool editedLine_ = false;  // a stored line's editor just closed: it stays where it went
    // The dispensary record's removal day she had when she unticked «Снять с учета».
    QDate heldRemoval_;
    kv::core::HeldPerson personHeld_;  // the child she chose, through the groups she steps to
    kv::registers::editor::ui::FieldFactory factory_{*this, this};
};

}  // namespace kv::stock::ui
