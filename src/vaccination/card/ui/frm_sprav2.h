#pragma once

// The vaccination type card: the modal window of one row of "Прививки" with its name, type and
// note, and below them the list of vaccines allowed for it, edited line by line in the record
// editor. It takes its task from the hand-over variables of App() and leaves its key there when
// it closes; a save keeps it open.

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "core/open_request.h"
#include "core/step.h"
#include "core/ui/rows_view.h"
#include "platform/dao/recordset.h"
#include "platform/messages.h"
#include "registers/editor/ui/field_factory.h"
#include "vaccination/card/vaccination_card.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;

namespace kv::vaccination::card::ui {

// The list window's entry window for register 18: loads the card for the hand-over variables and
// shows it modally through the message seam.
void OpenVaccinationCard();

class FrmSprav2 : public QDialog, public kv::registers::editor::ui::FieldControls {
    Q_OBJECT

  public:
    explicit FrmSprav2(QWidget* parent = nullptr);
    ~FrmSprav2() override;

    // Shows the record editor for a vaccine line; frmSD1 unless a test replaces it.
    static std::function<void()>& VariantEditor();
    // The type saved last in this run; a new card preselects it.
    static qint32 SavedTypeKey;

    // The opening. False when the row to edit or copy is missing: the user has been told and the
    // window must not be shown.
    bool Form_Load();

    RegisterCode CardRegisterCode = 0;
    qint32 CardRecordId = 0;
    bool CardCopyMode = false;  // opened as a copy, until the copy is stored
    kv::dao::Recordset CardRecordset;
    QString SqlText;
    bool IsLoading = false;
    bool IsModified = false;
    bool osbn = false;  // set by a save that stored the row; its callers clear it first
    std::vector<EditorField> Fields;

    // The control arrays are the FieldControls'.
    std::vector<QString> Tag;  // the value each field was loaded with, as text

    QToolBar* Toolbar1 = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
    QFrame* Frame1 = nullptr;
    kv::core::RowsWidget* Спр2 = nullptr;
    QMenu* mnuDSS = nullptr;
    QAction* mnuDSS1 = nullptr;
    QAction* mnuDSS2 = nullptr;
    QAction* mnuDSS3 = nullptr;
    QAction* mnuDSS4 = nullptr;

    QWidget* GetFieldControl(int i) const;
    void FocusNextField(int i);
    void MarkModified();

    void Ok_Click();
    // A toolbar button or popup item by its key ("keyAdd", ...).
    void Toolbar1_ButtonClick(const QString& key);
    void AddVariant();
    void EditVariant();
    void CopyVariant();
    void DeleteSelectedVariants();
    // Reads the vaccines again, keeping her rows where she sees them; `ownDelete`: her delete
    // took rows away (the rows above them stay, whatever row her pointer rests on).
    void FillVariantsList(bool ownDelete = false);
    void ShowListStatus();
    void Form_Activate();
    void Form_Deactivate();
    // Closes the window the way the close box does, with its question.
    void Unload();

    // The text last written into the main window's status bar.
    QString StatusText() const { return statusText_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

  private:
    // A step of the opening, or of the vaccines list that every activation reads again: a
    // failure is told (kv::core::WindowSteps), once while the window is open, and the next step
    // runs.
    template <typename F>
    bool Step(F&& step) {
        return steps_.Once(std::forward<F>(step));
    }
    QString StepsWhat() const;
    kv::core::WindowSteps steps_{[this] { return StepsWhat(); }};
    // False to keep the window open.
    bool Form_QueryUnload();
    void BuildFieldControls();
    void LayOutWindow();
    QVariant Stored(int i) const;
    QString CurrentValueText(int i) const;
    void FieldChanged(int i);
    bool LeaveText(int i);  // false: refused, the box keeps the focus
    // A card never stored, or a copy, is saved first when the user agrees; false to end the
    // command. `keepRow` reads the list again after the save, her rows kept.
    bool SaveFirst(bool keepRow);
    void OpenVariantEditor(kv::core::OpenRequest request);
    void SelectOnly(int row);
    int CurrentRow() const;
    int RowCount() const;
    kv::core::RowKeys VariantKeys() const;  // the vaccines' keys, a row each
    void SetStatus(const QString& text);
    kv::messages::Answer Ask(const QString& text, kv::messages::Icon icon,
                             kv::messages::Buttons buttons = kv::messages::Buttons::Ok,
                             std::optional<kv::messages::Answer> defaultButton = {});
    void SetMenuVisible(bool visible);

    CardLayout layout_;
    bool hasRow_ = false;
    bool ownModal_ = false;  // the activation that follows our own box or editor reloads nothing
    // A new card she has not changed since it opened: closing it loses nothing, so asks nothing.
    bool untouchedNew_ = false;
    QString statusText_;
    kv::registers::editor::ui::FieldFactory factory_{*this, this};
};

}  // namespace kv::vaccination::card::ui
