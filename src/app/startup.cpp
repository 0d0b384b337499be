#include "app/startup.h"

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <functional>

#include "core/app_state.h"
#include "core/manual.h"
#include "core/program_info.h"
#include "core/setting_keys.h"
#include "core/stay_mends.h"
#include "core/step.h"
#include "core/ui/dispatcher.h"
#include "core/ui/enter_key.h"
#include "core/ui/frm_about.h"
#include "core/ui/frm_login.h"
#include "core/ui/frm_main.h"
#include "core/ui/frm_parameters.h"
#include "core/ui/frm_splash.h"
#include "database/check.h"
#include "database/create.h"
#include "database/file_commands.h"
#include "database/seams.h"
#include "database/ui/drive_commands.h"
#include "import/ui/frm_import.h"
#include "online/crypto.h"
#include "online/online_seams.h"
#include "online/remote_access.h"
#include "online/ui/frm_browser.h"
#include "online/ui/frm_obnova.h"
#include "online/ui/frm_tpmail.h"
#include "online/update.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/box_rules.h"
#include "platform/ui/closing_click.h"
#include "platform/ui/message_boxes.h"
#include "platform/ui/question_keys.h"
#include "registers/commands/ui/list_commands_adapter.h"
#include "registers/editor/editor_fields.h"
#include "registers/editor/ui/frm_sd1.h"
#include "registers/grid/ui/frm_hpos.h"
#include "registers/list/list_command_seams.h"
#include "registers/list/ui/frm_sprav.h"
#include "reports/ui/frm_print_disp.h"
#include "reports/ui/report_commands.h"
#include "stock/document_kinds.h"
#include "stock/ui/frm_pfsch.h"
#include "vaccination/card/ui/frm_sprav2.h"
#include "vaccination/group_entry/ui/frm_priv.h"

namespace kv::app {

using kv::core::App;
using kv::messages::Icon;

namespace {

const char* const kMonthNames[] = {"",        "Январь", "Февраль", "Март",   "Апрель",
                                   "Май",     "Июнь",   "Июль",    "Август", "Сентябрь",
                                   "Октябрь", "Ноябрь", "Декабрь", ""};

// Steps of the main stretch report a failure and start-up goes on with the next step.
template <typename F>
void Step(F&& step) {
    kv::core::Step(kv::core::OnFailure::ShowMessage, std::forward<F>(step));
}

DatabaseOpener& Opener() {
    static DatabaseOpener opener = [](const QString& path) {
        return kv::dao::Database::Open(path, kv::dao::Database::Access::Exclusive);
    };
    return opener;
}

void Prepare(const QStringList& arguments) {
    auto& app = App();
    app.ExclusiveSwitch = HasExclusiveSwitch(arguments);
    app.SharedOpenAllowed = false;
    kv::messages::SetApplicationTitle(QString::fromUtf8(kv::core::kProductName));
    app.MonthNames.clear();
    for (const char* name : kMonthNames)
        app.MonthNames << QString::fromUtf8(name);
    app.TypeAheadEnabled = true;
    kv::core::SetRegisterWindowFactory(kv::core::WindowKind::Grid,
                                       &kv::registers::grid::ui::CreateMonthGridWindow);
    app.AssistantPagePath =
        QDir::toNativeSeparators(kv::files::ResourcePath(QStringLiteral("Помощник/index.htm")));
    app.DbPath = kv::settings::GetSetting(
        kv::core::kUserSection, kv::core::kDbKey,
        QDir::toNativeSeparators(kv::files::ProgramFile(QStringLiteral("zolk.mdb"))));
    // The register-code tables are fixed data and need no building.
    // The settings window keeps the update account's password with these.
    kv::core::SetPasswordCipher(kv::online::EncryptText, [](const QString& stored) {
        const kv::online::Decrypted read = kv::online::DecryptStored(stored);
        return kv::core::PasswordReading{read.text, read.problem};
    });
    kv::core::frmSplash splash;
    kv::messages::Exec(splash);
}

bool RunFileCommand(const QString& item) {
    using namespace kv::database;
    static const QHash<QString, std::function<bool()>> commands = {
        {QStringLiteral("mnuFileCr"), CreateDatabaseCommand},
        {QStringLiteral("mnuFileOpen"), OpenDatabaseCommand},
        {QStringLiteral("mnuFileOpenR"), ShowDatabaseLocationCommand},
        {QStringLiteral("mnuExportXML"), ExportXmlCommand},
        {QStringLiteral("mnuFileSaveAs"), SaveDatabaseAsCommand},
        {QStringLiteral("mnuFileSaveTo"), CopyToDriveCommand},
        {QStringLiteral("mnuFileOpenFrom"), RestoreFromDriveCommand},
        {QStringLiteral("mnuToolsAcc"), CompactDatabaseCommand},
        {QStringLiteral("mnuToolsArh"), ArchiveDatabaseCommand},
        {QStringLiteral("mnuToolsMail"), MailDatabaseCommand},
        {QStringLiteral("mnuNevDB"), SwitchToNewDatabaseCommand},
    };
    const auto it = commands.constFind(item);
    return it != commands.constEnd() && it.value()();
}

}  // namespace

std::vector<kv::core::PersonDayColumns> PersonDaysOfRegisters() {
    std::vector<kv::core::PersonDayColumns> days = kv::registers::editor::ScreenPersonDays();
    for (kv::core::PersonDayColumns& c : kv::stock::DocumentPersonDays())
        days.push_back(std::move(c));
    return days;
}

bool HasExclusiveSwitch(const QStringList& arguments) {
    return arguments.join(u' ').contains(QLatin1String("/m"), Qt::CaseSensitive);
}

DatabaseOpener SetDatabaseOpener(DatabaseOpener opener) {
    DatabaseOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

bool PrepareDatabase() {
    auto& app = App();
    app.AppDb.reset();
    app.DbOpen = false;
    const QString path = app.DbPath;
    // A file behind a folder she may not open is no missing file: the check names the folder.
    if (kv::files::AccessError(path, F_OK) != EACCES && !QFileInfo::exists(path)) {
        // A new user gets the file made where the setting points, and keeps using it. A user whose
        // file has gone (a drive not attached, a share not reachable) is told so and works
        // without a database: a new empty file in its place could be taken for lost data, and
        // would stand in the way when the file comes back.
        const bool openedBefore =
            !kv::settings::GetSetting(kv::core::kUserSection, kv::core::kDbKey).isEmpty();
        if (openedBefore) {
            const QString folder = QFileInfo(path).absolutePath();
            kv::messages::Show(
                QStringLiteral("Файл базы данных ") + path + QStringLiteral(" не найден") +
                    (QFileInfo(folder).isDir()
                         ? QString()
                         : QStringLiteral(": нет и папки ") + QDir::toNativeSeparators(folder)) +
                    QStringLiteral(". Программа работает без базы данных: откройте файл базы "
                                   "данных или создайте новую (меню «Файл»)."),
                Icon::Exclamation);
            return false;
        }
        kv::files::CreateFolder(QFileInfo(path).absolutePath());
        if (!kv::database::CreateDatabaseFile(path)) return false;
    } else {
        if (!kv::database::CheckDatabase(path, false)) return false;
        app.AppDb = Opener()(path);
    }
    app.DbOpen = app.AppDb != nullptr;
    // The file opened is named in the setting even where it is the default one: gone at a later
    // start, it is then told of and not made anew, empty, as for a new user.
    if (app.DbOpen && !kv::settings::FindSetting(kv::core::kUserSection, kv::core::kDbKey))
        kv::settings::SaveSetting(kv::core::kUserSection, kv::core::kDbKey, path);
    return app.DbOpen;
}

void ConnectMainWindow() {
    auto& seams = kv::core::MainSeams();
    seams.RunFileCommand = RunFileCommand;
    seams.ApplyPendingUpdaterUpdate = kv::online::ApplyPendingUpdaterUpdate;
    // "Обновить программу" opens the update window with the information on newer versions.
    seams.RunProgramUpdate = kv::online::OpenUpdateWindow;
    seams.ShowSupportLetter = [](const QStringList& attachments) {
        kv::online::frmTPmail::ShowLetter(attachments);
    };
    seams.RunRemoteAccess = kv::online::RunRemoteAccess;
    kv::core::SetAssistantWindowOpener([] { kv::online::frmBrowser::ShowAssistant(); });

    auto& online = kv::online::Online();
    const auto statusLine = [](const QString& text) {
        if (kv::core::frmMain* main = kv::core::frmMain::Instance()) main->SetStatusText(text);
    };
    online.SetStatus = statusLine;
    kv::messages::SetStatusNoteReceiver(statusLine);
    online.OpenAccountWindow = [] {
        kv::core::frmParameters window(kv::core::frmMain::Instance());
        kv::messages::Exec(window);
    };
    online.OpenPageWindow = [] { kv::online::FrmObnova::Open(); };
    kv::core::MainSeams().OpenRecordEditor = kv::registers::editor::ui::OpenRecordEditor;
    kv::registers::grid::ui::SetRecordEditorOpener(kv::registers::editor::ui::OpenRecordEditor);
    kv::registers::GroupEntrySeam() = kv::vaccination::group_entry::ui::OpenGroupEntry;
    kv::registers::ImportSeam() = [] {
        kv::import::OpenImportWindow(kv::core::App().CurrentRegisterCode);
    };
    kv::registers::commands::ConnectListCommands({kv::registers::editor::ui::OpenRecordEditor,
                                                  kv::stock::ui::OpenDocumentsWindow,
                                                  kv::vaccination::card::ui::OpenVaccinationCard});
    kv::core::MainSeams().StartReport = kv::reports::ui::StartReport;
    kv::registers::PrintDispensaryRegisterSeam() = [](kv::registers::DispensaryPrint print,
                                                      int year, std::optional<qint32> groupId,
                                                      bool removed) {
        App().DispensaryPrintYear = QString::number(year);
        App().DispensaryPrintGroupId = groupId.value_or(0);
        switch (print) {
            case kv::registers::DispensaryPrint::OneYear:
                // The prints made from the list print the records it shows.
                App().DispensaryPrintRemoved = removed;
                return kv::reports::ui::PrintDispensaryRegister(-1);
            case kv::registers::DispensaryPrint::FourYears:
                App().DispensaryPrintRemoved = removed;
                return kv::reports::ui::PrintDispensaryFourYears();
            case kv::registers::DispensaryPrint::FourYearsWithVisits:
                return kv::reports::ui::PrintDispensaryRegister(0);
        }
    };
    // The print menu's own forms: the list of children with tuberculosis infection, the quartz
    // register, and the vaccination cards of the child on the list's current row (none without
    // one). Other keys stay with whatever handled them before.
    kv::registers::PrintMenuFormSeam() = [other = kv::registers::PrintMenuFormSeam()](
                                             kv::registers::ListWindow& window,
                                             const QString& key) {
        const kv::registers::ListFilter f = window.Filter();
        if (key == QLatin1String("PrintVOtch")) {
            App().DispensaryPrintOneYear = 0;
            kv::reports::ui::PrintTuberculosisList(f.second.value_or(QDate::currentDate().year()),
                                                   f.first.value_or(0));
        } else if (key == QLatin1String("keyJkvarc")) {
            kv::reports::ui::PrintQuartzTreatmentRegister(f.from, f.to);
        } else if (key == QLatin1String("keyCardPriv") || key == QLatin1String("keyprivc")) {
            if (const auto child = window.CurrentRowKey(kv::registers::ListPart::Upper))
                kv::reports::ui::PrintVaccinationCard(*child, key == QLatin1String("keyprivc"));
        } else if (other) {
            other(window, key);
        }
    };
    kv::core::SetRegisterWindowFactory(kv::core::WindowKind::List, [](kv::core::RegisterCode) {
        return new kv::registers::ui::frmSprav;
    });
    kv::database::Seams().AskNewDatabaseParameters = kv::database::AskNewDatabaseParameters;
    // No dialog and no copy writes over the database in use.
    kv::dao::SetWorkingDatabase([] { return App().AppDb ? App().AppDb->Path() : QString(); });
    kv::core::PersonDaysSource() = PersonDaysOfRegisters;
    kv::core::TimeOfDayColumnsSource() = kv::registers::editor::ScreenTimeColumns;
}

bool Main(const QStringList& arguments) {
    // Windows without an owner (the first start's parameters, its boxes, print previews) take
    // the program's icon rather than the desktop's blank one.
    QApplication::setWindowIcon(kv::core::ProgramIcon());
    // The real boxes and the seams first: a new database made below asks its parameters.
    kv::messages::InstallWindowHandler();
    kv::boxes::InstallBoxRules();
    kv::clicks::InstallClosingClickRule();
    kv::keys::InstallQuestionKeyRule();
    kv::core::PressFocusedButtonsOnEnter();
    ConnectMainWindow();
    // A failure while preparing abandons the rest of the preparation, without a message.
    kv::ContinueOnError("preparation", [&] { Prepare(arguments); });

    bool passwordGiven = false;
    Step([&] { passwordGiven = kv::core::AskStartupPassword(); });
    if (!passwordGiven) return false;

    Step([] { App().MainCaption = kv::messages::ApplicationTitle(); });
    Step([] { kv::core::frmSplash::ShowWithoutWaiting(); });
    Step([] { kv::database::RemoveLeftoverCopies(); });
    // A failure inside the database step leaves the program without a database, never with
    // DbOpen set and no database open.
    Step([] {
        try {
            PrepareDatabase();
        } catch (...) {
            // Not hidden: the failure goes on to the step's rule once the state is cleared.
            App().AppDb.reset();
            App().DbOpen = false;
            throw;
        }
    });
    bool shown = false;
    Step([&] {
        auto* main = new kv::core::frmMain;
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->MDIForm_Load();
        main->show();
        shown = true;
    });
    return shown;
}

}  // namespace kv::app
