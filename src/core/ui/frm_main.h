#pragma once

// The program's one frame window: the menu bar, the toolbar of shortcuts, the status bar whose
// first panel is the status line of the whole program, and the area in which every register
// window opens as a child window. Menu items, toolbar buttons and status panels are found by
// their names (object names): "mnuChild1", "keyNew", ...

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/registers.h"
#include "core/seams.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;

namespace kv::core {

class frmMain : public QMainWindow {
    Q_OBJECT

  public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The main window while it exists, else nullptr.
    static frmMain* Instance();

    // Prepares the window for the database state of App(). Runs once; the first showing runs
    // it when start-up has not.
    void MDIForm_Load();
    // Saves the placement and the bars' visibility; the close of the window runs it.
    void MDIForm_Unload();

    // Shows and enables (true) or hides and disables (false) what needs a database.
    void SetMainMenusEnabled(bool state);
    // After a file command put another database in use, replaced its content or left none
    // open: the open child windows close and the menus take the state of the database now in
    // use, or the no-database state.
    void DatabaseChanged();
    // The stock menu by INF.VestSkl: "Склад" with its stock items, or "Медикаменты" without.
    void ApplyStockMode();

    // A menu item, submenu or separator by its item name; a toolbar button by its key.
    QAction* item(const QString& name) const;
    QAction* toolButton(const QString& key) const;
    // The toolbar's buttons and separators in their order (position 1 = index 0).
    const QList<QAction*>& toolButtons() const { return tbButtons_; }

    QMdiArea* mdiArea() const { return mdiArea_; }
    QToolBar* tbToolBar() const { return tbToolBar_; }
    QStatusBar* sbStatusBar() const { return statusBar(); }
    // The row-command menu "Действия", which register windows show while they are active; the
    // active window's other toolbar commands follow its row commands there. It is also the
    // context menu of their lists and grids.
    QMenu* mnuDeySpr() const { return mnuDeySpr_; }
    // "Действия" as the context menu of a list or grid, at `at` on the screen; the command she
    // chooses has run when it returns.
    void PopUpRowMenu(const QPoint& at);
    // Shows "Действия" when the active child window offers it, hides it otherwise. Decided from
    // the window that is active now, never from the one that asks, so that the order in which
    // windows hear of an activation does not matter. Runs at every change of the active child;
    // windows run it too when they gain or lose the activation.
    void UpdateRowMenu();

    // Panel 1 of the status bar: the program's status line.
    void SetStatusText(const QString& text);
    QString StatusText() const;
    // Panels 2 and 3: today's date and the clock.
    QString StatusDateText() const;
    QString StatusTimeText() const;

    // The child window that has the focus in the frame; nullptr when none is open.
    QMdiSubWindow* ActiveChild() const;
    // Fills the window menu "&Окно" with the open child windows; done when it opens.
    void UpdateWindowMenu();

    // Runs one of the commands that other windows may run by name (the assistant's links):
    // "mnuChild1_Click" and the like. False for a name that is not one of them.
    bool RunPublicCommand(const QString& command);

  public slots:
    void tbToolBar_ButtonClick(const QString& key);

    // Register commands: set CurrentRegisterCode and open the register's window.
    void mnuSprUsers_Click();
    void mnuChild1_Click();
    void mnuGroup_Click();
    void mnuTypeGroup_Click();
    void mnuFixx_Click();
    void mnuAge_Click();
    void mnuIll1_Click();
    void mnuTypeIll_Click();
    void mnuInfectAgents_Click();
    void mnuPrivivki_Click();
    void mnuPersonal1_Click();
    void mnuWork_Click();
    void mnuUsOb_Click();
    void mnuProf1_Click();
    void mnuType_Prof_Click();
    void mnuRoom1_Click();
    void mnuWorkRoom_Click();
    void mnuFridge_Click();
    void mnuClinic_Click();
    void mnuVih_Click();
    void mnuPeriodOzen_Click();
    void mnuProg_Click();
    void mnuPockgr_Click();
    void mnuPock1_Click();
    void mnuPockoz_Click();
    void mnuVidBalls_Click();
    void mnuBalls_Click();
    void mnuRazvitie_Click();
    void mnuPlan_Click();
    void mnuDayMenu_Click();
    void mnuJPriviv_Click();
    void mnuJReaction_Click();
    void mnuTypeMenu_Click();
    void mnuJtempRej_Click();
    void mnuJTempVlR_Click();
    void mnuJDezDez_Click();
    void mnuDays_Click();
    void mnuZdorSotr_Click();
    void mnuSanacia_Click();
    void mnuJpriem_Click();
    void mnuJAnIzm_Click();
    void mnuJnabl_Click();
    void mnuJregPar_Click();
    void mnuJdeg_Click();
    void mnuJped_Click();
    void mnuJkar_Click();
    void mnuJtubdisp_Click();
    void mnuJdisp_Click();
    void mnuOstatok_Click();
    void mnuReceip_Click();
    void mnuExpense_Click();
    void mnuSpisanie_Click();
    void mnuOrder_Click();
    void mnuMeds_Click();
    void mnuSupplier_Click();
    void mnuZavod_Click();
    void mnuKeyOsmotrHassp_Click();
    void mnuJOsmPersHassp_Click();
    void mnuSkladHassp_Click();

    // File menu.
    void mnuFileCr_Click();
    void mnuFileOpen_Click();
    void mnuFileOpenR_Click();
    void mnuFileClose_Click();
    void mnuExportXML_Click();
    void mnuDopolnit_Click();
    void mnuFileSaveAs_Click();
    void mnuFileSaveTo_Click();
    void mnuFileOpenFrom_Click();
    void mnuFilePrint_Click();
    void mnuFileExit_Click();
    // Edit menu: the whole text of the active child window's focused control.
    void mnuEditCut_Click();
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();
    // View menu.
    void mnuViewToolbar_Click();
    void mnuViewStatusBar_Click();
    void mnuViewRefresh_Click();
    // Row commands of the active child window.
    void mnuDS1_Click();
    void mnuDS2_Click();
    void mnuDS3_Click();
    void mnuDS4_Click();
    // Organisation card.
    void mnuUchr_Click();
    // Reports.
    void mnuLichKarta_Click();
    void mnucardObs_Click();
    void mnuUchet_Click();
    void mnuChis_Click();
    void mnuAN_Click();
    void mnuOImmun_Click();
    void mnuOt_Click();
    void mnuPlanMain_Click();
    void mnuSpis_Click();
    // Food-safety notices.
    void mnuDokHassp_Click();
    void mnuKeyBrSkorProd_Click();
    void mnuKeyBrGotHassp_Click();
    void mnuKeyVitHassp_Click();
    // Service menu.
    void mnuToolsLock_Click();
    void mnuToolsAcc_Click();
    void mnuToolsArh_Click();
    void mnuToolsMail_Click();
    void mnuNevDB_Click();
    void mnuObnova_Click();
    void mnuToolsOptions_Click();
    void mnuAnyDesk_Click();
    void mnuAA_Click();
    void mnuSpravUD_Click();
    // Window menu.
    void mnuWindowCascade_Click();
    void mnuWindowTileHorizontal_Click();
    void mnuWindowTileVertical_Click();
    // Help menu.
    void mnuBrowser_Click();
    void mnuHelpManual_Click();
    void mnuTPemail_Click();
    void mnuHelpAbout_Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenus();
    void BuildToolbar();
    void BuildStatusBar();
    void UpdateClock();
    void RegisterCommand(RegisterCode code);
    // Writes the item's caption, as it shows it with its "&", to the log.
    void LogCaption(const QString& itemName);
    void FileCommand(const QString& itemName);
    // The menus and toolbar for App().DbOpen: the load runs it on the design state (`atLoad`),
    // a change of database on the state the window is in.
    void ApplyDatabaseState(bool atLoad);
    // The items that a database in use shows; `atLoad` also opens the assistant.
    void ShowDatabaseItems(bool atLoad);
    void DefaultSchoolYearMonth();
    void ProductNotice(bool documents);
    void VariantReport(const QString& itemName);
    // A report whose title is its menu item's caption.
    void Report(const QString& itemName);
    // Remote access by its menu item's name; the seam does the work.
    void RemoteAccess(const QString& itemName);
    void RowCommand(const QString& key);
    // Fills "Действия" for the window active now, as it opens.
    void FillRowMenu();
    void Tile(Qt::Orientation orientation);
    void SetShown(const QString& name, bool shown);

    QMdiArea* mdiArea_ = nullptr;
    QToolBar* tbToolBar_ = nullptr;
    QMenu* mnuDeySpr_ = nullptr;
    QMenu* mnuWindow_ = nullptr;
    QList<QAction*> windowListActions_;
    QList<QAction*> rowMenuCommands_;  // the active window's toolbar commands in "Действия"
    QHash<QString, QAction*> items_;
    QHash<QString, QAction*> keys_;
    QList<QAction*> tbButtons_;
    QLabel* statusPanel_ = nullptr;
    QLabel* datePanel_ = nullptr;
    QLabel* timePanel_ = nullptr;
    QTimer* clock_ = nullptr;
    bool loaded_ = false;
    bool unloaded_ = false;
};

// The windows open over the main window (record editors, documents, boxes) close one by one,
// the innermost first, each as its close box closes it: one with changes asks about them. False
// when one stays open (her «Отмена»).
bool CloseWindowsOverMain();

}  // namespace kv::core
