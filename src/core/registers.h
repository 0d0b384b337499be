#pragma once

// The register-code catalogue: every register, reference book and parameter dialog is known
// by a small number, and that number alone selects its table, key field, window title, the
// item name of its entry windows and its related register. The tables are fixed at build time
// and never change while the program runs.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace kv::core {

using RegisterCode = qint16;

constexpr RegisterCode RegOrganisation = 0;
constexpr RegisterCode RegUsers = 1;
constexpr RegisterCode RegAgeGroups = 2;
constexpr RegisterCode RegGroups = 3;
constexpr RegisterCode RegChildren = 4;
constexpr RegisterCode RegPosts = 5;
constexpr RegisterCode RegStaff = 6;
constexpr RegisterCode RegDiseaseKinds = 7;
constexpr RegisterCode RegDiseases = 8;
constexpr RegisterCode RegIllnessRegister = 9;
constexpr RegisterCode RegAttendance = 10;
constexpr RegisterCode RegRooms = 11;
constexpr RegisterCode RegSanitaryWorks = 12;
constexpr RegisterCode RegRoomSanitation = 13;
constexpr RegisterCode RegStaffMedicalExams = 14;
constexpr RegisterCode RegEventCategories = 15;
constexpr RegisterCode RegClinics = 16;
constexpr RegisterCode RegEventRegister = 17;
constexpr RegisterCode RegVaccinations = 18;
constexpr RegisterCode RegVaccinationRegister = 19;
constexpr RegisterCode RegReactionRegister = 20;
constexpr RegisterCode RegMedicines = 21;
constexpr RegisterCode RegEvents = 22;
constexpr RegisterCode RegOrders = 23;
constexpr RegisterCode RegReceipts = 24;
constexpr RegisterCode RegIssues = 25;
constexpr RegisterCode RegWriteOffs = 26;
constexpr RegisterCode RegStock = 27;
constexpr RegisterCode RegSuppliers = 28;
constexpr RegisterCode RegManufacturers = 29;
constexpr RegisterCode RegOrderLines = 30;
constexpr RegisterCode RegIssueLines = 31;
constexpr RegisterCode RegWriteOffLines = 32;
constexpr RegisterCode RegEventParticipants = 33;
constexpr RegisterCode RegReportVariantDialog = 34;
constexpr RegisterCode RegDaysOff = 35;
constexpr RegisterCode RegDevelopmentDirections = 36;
constexpr RegisterCode RegIndicatorGroups = 37;
constexpr RegisterCode RegIndicators = 38;
constexpr RegisterCode RegDevelopmentRegister = 39;
constexpr RegisterCode RegDevelopmentRegisterLines = 40;
constexpr RegisterCode RegResultKinds = 41;
constexpr RegisterCode RegDevelopmentProgrammes = 42;
// Code 43 names nothing: all its entries are empty.
constexpr RegisterCode RegOralSanitation = 44;
constexpr RegisterCode RegAdmissionRegister = 45;
constexpr RegisterCode RegFridges = 46;
constexpr RegisterCode RegFridgeTemperature = 47;
constexpr RegisterCode RegPathogenKinds = 48;
constexpr RegisterCode RegParasiteScreening = 49;
constexpr RegisterCode RegQuarantine = 50;
constexpr RegisterCode RegQuartzPrintDialog = 51;
constexpr RegisterCode RegDeworming = 52;
constexpr RegisterCode RegTuberculosisReferrals = 53;
constexpr RegisterCode RegFixedDayCost = 54;
constexpr RegisterCode RegVaccineMedicines = 55;
constexpr RegisterCode RegPlanExecution = 56;
constexpr RegisterCode RegAnthropometry = 57;
constexpr RegisterCode RegChildrenAge = 58;
constexpr RegisterCode RegChildObservation = 59;
constexpr RegisterCode RegLiceInspection = 60;
constexpr RegisterCode RegDispensaryRegister = 61;
constexpr RegisterCode RegControlVisits = 62;
constexpr RegisterCode RegStaffHygiene = 63;
constexpr RegisterCode RegAbbreviations = 64;
constexpr RegisterCode RegTargetOrientations = 65;
constexpr RegisterCode RegEvaluationPeriods = 66;
constexpr RegisterCode RegChildDevelopment = 67;
constexpr RegisterCode RegChildDevelopmentLines = 68;
constexpr RegisterCode RegDisinfection = 69;
constexpr RegisterCode RegStaffVaccinations = 70;
constexpr RegisterCode RegStoreroomClimate = 71;

// Two editor screens with no entry in any table.
constexpr RegisterCode RegDevelopmentResultEntry = 100;
constexpr RegisterCode RegSanitationFillDefaults = 101;

// Entries of RegisterTables, RegisterKeyFields, RegisterTitles, RegisterItemNames and
// RegisterCaptionFields (codes 0 to 71).
constexpr int RegisterTableSize = 72;
// Entries of RelatedRegisters (codes 0 to 66).
constexpr int RelatedRegistersSize = 67;

// What the window dispatcher opens for a code.
enum class WindowKind {
    List,      // a list window
    Grid,      // a month-grid window
    None,      // nothing: the call ends after its log line
    NoWindow,  // no command passes the code to the dispatcher (it would open a list window)
};

// Each lookup throws kv::Error (err::SubscriptOutOfRange) for a code outside its table;
// there is no default entry. "" stands for none.

// The database table that holds the register's rows.
QString RegisterTables(RegisterCode code);
// That table's key column.
QString RegisterKeyFields(RegisterCode code);
// Index (0, 1 or 2) of the entry-window field whose text follows the item name in the caption.
qint16 RegisterCaptionFields(RegisterCode code);
// The item name that begins the caption of the register's entry windows.
QString RegisterItemNames(RegisterCode code);
// The register window's title, which is also its caption and its identity; "" = no window.
QString RegisterTitles(RegisterCode code);
// The related register (document lines, or the reference book behind the first filter);
// -1 = none. Covers codes 0 to 66 only.
RegisterCode RelatedRegisters(RegisterCode code);
// What the dispatcher opens for the code.
WindowKind RegisterWindowKind(RegisterCode code);

// The code whose title is exactly `title` (letter case counts); none for "" or an unknown title.
std::optional<RegisterCode> RegisterCodeByTitle(const QString& title);

}  // namespace kv::core
