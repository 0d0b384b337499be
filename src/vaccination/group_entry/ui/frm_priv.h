#pragma once

// The group entry: a modal window that writes one record for a whole list of children into the
// vaccination register (a plan, or the execution of a plan), the reaction, mouth-sanitation,
// parasite-examination or deworming register. It takes its task from the hand-over variables
// (the register, the list or selection mode, the list window's vaccination), builds one field
// per row of its screen, keeps the children list in the work table `fakt`, and on OK posts and
// hands the dates and filters back to the list window.

#include <QDialog>
#include <QRect>
#include <QSet>
#include <array>
#include <vector>

#include "core/proposal.h"
#include "core/step.h"
#include "core/ui/rows_view.h"
#include "registers/editor/ui/field_factory.h"
#include "vaccination/group_entry/children_list.h"
#include "vaccination/group_entry/entry_screens.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace kv::vaccination::group_entry::ui {

// Shows the group entry modally on CurrentRegisterCode and the group-entry flags; true when
// it posted, false when it was cancelled.
bool OpenGroupEntry();

class frmPriv : public QDialog, public kv::registers::editor::ui::FieldControls {
    Q_OBJECT

  public:
    explicit frmPriv(QWidget* parent = nullptr);
    ~frmPriv() override;

    void Form_Load();
    void Form_Resize();

    // The window's state, set at load.
    RegisterCode WindowRegisterCode = 0;
    bool ListMode = false;             // GroupEntryFactMode
    bool VaccinationFactMode = false;  // register 19: executing the plan
    bool FromRegister = false;         // GroupEntryFromRegister
    std::vector<EditorField> Fields;

    // Controls; the field arrays are the FieldControls', the dates also under their own name.
    QToolBar* Toolbar1 = nullptr;
    kv::core::RowsWidget* Спр = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    std::array<QComboBox*, 2> Cm2{};
    QPushButton* Ok = nullptr;
    QPushButton* Cmd = nullptr;
    std::vector<QDateTimeEdit*>& DTP1 = DT1;

    int FieldIndexByCaption(const QString& caption) const;
    QWidget* GetFieldControl(int i) const;
    void FocusNextField(int i);

    // The children list.
    void BuildChildrenList();
    // Reads the list again; `ownDelete`: her delete took children out (the rows above them
    // stay, whatever row her pointer rests on).
    void ref(bool ownDelete = false);
    kv::core::RowKeys ChildKeys() const;  // the children's keys, a row each
    void AddChildToList();
    void DeleteSelectedChildren(QTreeWidget& list);
    // A child left out by his medical exemption is included, or one she included left out
    // again: the row's box (a click on it, Space on her row) or a double-click on it. His row
    // changes where it stands, and no row of the list moves.
    void IncludeExempt(QTreeWidgetItem* item, bool include);
    void Toolbar1_ButtonClick(QAction* button);
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Cm2_Click(int index);

    // The fields.
    void Cm1_Click(int index);
    bool Text1_LostFocus(int index);
    void DTP1_Change(int index);
    void DTP1_LostFocus(int index);

    void Ok_Click();
    void Cmd_Click();

    void done(int result) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // A step of the opening, or of a list made again for her choice: a failure is told
    // (kv::core::WindowSteps), once while the window is open, and the next step runs. Her
    // commands' steps (steps_.Run) are told every time.
    template <typename F>
    bool Step(F&& step) {
        return steps_.Once(std::forward<F>(step));
    }
    QString StepsWhat() const;
    kv::core::WindowSteps steps_{[this] { return StepsWhat(); }};
    void BuildFields();
    int PostedRowCount() const;  // rows of the list the posting writes for
    // Every exempt child she ticked is named, with his exemption, before OK writes: true on
    // «Да» or when there is none; else nothing is written and her list shows the first of them.
    bool ExemptIncludedOnHerWord();
    void FillListAtLoad(int i);
    void SetDateAtLoad(int i);
    void FillRestricted(int i, int kind, qint32 key);
    void ProposeOnlyVaccine(int i);
    void Rebuild();
    // The look of an exempt child's row: ticked and as the others when included, else grey.
    void ShowInclusion(QTreeWidgetItem& item, bool included) const;
    ChildSelection Selection() const;
    bool IsFactScreen() const;
    // The entry's date: the one its children list is for.
    QDate BaseDate() const;

    void PlanDatesFollowVaccination();
    void FactDateFollowsPlan(int planField);
    QDate FactDate() const;
    // The stock kept, the series list holds the vaccine's batches in stock on the fact date.
    void FillSeries();
    // The series list made again for another fact date: her batch stays while the day has it
    // in stock, and comes back with a day that has; one the day leaves out she is told of, and
    // it is not posted.
    void SeriesFollowFactDate();

    bool loading_ = false;
    QDate listDay_;                // the day the children list was built for
    kv::core::Proposal factDate_;  // the day done proposed from the day planned
    QDate seriesDay_;              // the day the series list was filled for
    struct {
        std::optional<qint32> vaccine;
        std::optional<qint32> batch;
    } heldBatch_;            // her batch that the fact date left out of the series list
    bool checking_ = false;  // a number check's message is up
    bool closing_ = false;
    bool listBuilt_ = true;  // the stored children list follows her choice in the selection
    ListEdits edits_;        // her removals and additions, kept through every rebuild
    ListPlan listPlan_;      // the plan the list was last built for
    QHash<qint32, QString> exemptions_;  // of the last build, by child
    std::vector<FaktRow> leftOut_;       // exempt children not included, shown after the list
    std::vector<FaktRow> listed_;        // what the list shows, by the last ref()
    QString offRollWord_;                // the children a build took off the roll, to be told
    QString removedWord_;                // the children she took out, kept out of a list
                                         // that had no room for them before, to be told
    QString backWord_;                   // her children back in a list that had left
                                         // them out, to be told
    bool newOrder_ = true;               // the next ref() shows a list built anew in its
                                         // own order, not the order she sees
    ChildSelection orderedFor_;          // the choice of children the list's order is of
    // The children she saw in the list before the last rebuild, each where she saw it.
    std::vector<std::pair<QRect, qint32>> seenRows_;
    int rebuilds_ = 0;
    int rebuiltAtPress_ = -1;                // the press whose leaving of the date rebuilt the list
    bool releaseHeld_ = false;               // the release of a press the list did not take
    std::optional<ulong> heldPressAt_;       // when that press came
    std::optional<qint32> listVaccination_;  // the vaccination the list was last built for
    // The children of no year of life, by a birth day that does not read, to be told; those
    // told of, named with the day as stored.
    QString unreadBirthWord_;
    QSet<QString> unreadBirthTold_;
    // The children she took out, or put into another plan's list, whom the list she sees leaves
    // out knowingly: taken out of it in her sight, or named when it was built. Another
    // vaccination's list is another list.
    QSet<qint32> removedInSight_;
    QSet<qint32> offRoll_;        // the children the last build took off the roll, named
    bool listToldAbout_ = false;  // a rebuild told her of children gone from the list
    int presses_ = 0;             // mouse presses in the window
    int toldAtPress_ = -1;        // the press whose leaving of the date was told of
    kv::registers::editor::ui::FieldFactory factory_{*this, this};
};

}  // namespace kv::vaccination::group_entry::ui
