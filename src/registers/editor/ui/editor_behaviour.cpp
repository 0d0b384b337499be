#include "registers/editor/ui/editor_behaviour.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/app_state.h"
#include "core/setting_keys.h"
#include "database/db_procedures.h"
#include "platform/convert.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "registers/editor/ui/field_controls.h"

namespace kv::registers::editor::ui {

using namespace kv::core;
using kv::messages::Answer;
using kv::messages::Buttons;
using kv::messages::Icon;

namespace {

FieldState Snapshot(const frmSD1& w, int i) {
    FieldState v;
    const size_t k = size_t(i);
    QWidget* control = w.GetFieldControl(i);
    if (!control || w.Fields[k].kind == FieldKind::Heading) return v;
    v.exists = true;
    v.enabled = control->isEnabled();
    switch (w.Fields[k].kind) {
        case FieldKind::Text:
        case FieldKind::Password:
            if (w.Text1[k]) v.text = w.Text1[k]->text();
            break;
        case FieldKind::Memo:
            if (w.Text2[k]) v.text = w.Text2[k]->toPlainText();
            break;
        case FieldKind::Year:
            if (w.Text3[k]) v.text = w.Text3[k]->text();
            break;
        case FieldKind::List:
            if (QComboBox* combo = w.Cm1[k]) {
                v.text = combo->currentText();
                v.position = combo->currentIndex();
                v.key = w.ChosenKey(i);
            }
            break;
        case FieldKind::CheckBox:
            if (QCheckBox* box = w.Ch1[k])
                v.checked = box->checkState() == Qt::Checked            ? 1
                            : box->checkState() == Qt::PartiallyChecked ? 2
                                                                        : 0;
            break;
        case FieldKind::Date:
            v.date = w.DateValue(i);
            break;
        case FieldKind::Time:
            if (w.DT1[k]) v.time = w.DT1[k]->time();
            break;
        default:
            break;
    }
    return v;
}

bool Ask(Question question, const QString& text) {
    switch (question) {
        case Question::Remainder:
            return kv::messages::Show(text, Icon::Exclamation, Buttons::YesNo, Answer::No) ==
                   Answer::Yes;
        default:
            return kv::messages::Show(text, Icon::Question, Buttons::YesNo, Answer::Yes) ==
                   Answer::Yes;
    }
}

// The dialogs' answers and the hand-back, into the hand-over variables and settings.
void Publish(const SaveOutcome& out) {
    auto& app = App();
    if (out.refreshAfterSave) app.RefreshAfterSave = out.refreshAfterSave;
    if (out.secondRecordId) app.SecondRecordId = *out.secondRecordId;
    if (out.secondFilterId) app.SecondFilterId = *out.secondFilterId;
    if (out.documentDate) app.DocumentDate = *out.documentDate;
    if (out.periodEndDate) app.PeriodEndDate = *out.periodEndDate;
    if (out.reportVariant) app.ReportVariant = *out.reportVariant;
    if (out.periodFrom) app.PeriodFrom = *out.periodFrom;
    if (out.periodTo) app.PeriodTo = *out.periodTo;
    if (out.quartzRoomId) app.QuartzRoomId = *out.quartzRoomId;
    if (out.quartzWorkId) app.QuartzWorkId = *out.quartzWorkId;
    if (out.quartzRoomPosition)
        kv::settings::SaveSetting(kv::core::kUserSection, QStringLiteral("Cm51_r"),
                                  QString::number(*out.quartzRoomPosition));
    if (out.quartzWorkPosition)
        kv::settings::SaveSetting(kv::core::kUserSection, QStringLiteral("Cm51_w"),
                                  QString::number(*out.quartzWorkPosition));
    if (out.fillDate) app.SanitationFillDate = *out.fillDate;
    if (out.fillWorkId) app.SanitationFillWorkId = *out.fillWorkId;
    if (out.fillTime) app.SanitationFillTime = *out.fillTime;
    if (out.fillNote) app.SanitationFillNote = *out.fillNote;
}

void FocusOn(frmSD1& w, const Problem& problem) {
    QWidget* control = w.GetFieldControl(problem.field);
    if (!control || !control->isEnabled()) return;
    control->setFocus();
    if (!problem.selectAll) return;
    if (auto* line = qobject_cast<QLineEdit*>(control)) line->selectAll();
}

}  // namespace

SaveTask SnapshotTask(const frmSD1& w) {
    const auto& app = App();
    SaveTask task;
    task.code = w.EditorCode;
    task.fields = w.Fields;
    for (int i = 0; i < int(w.Fields.size()); ++i)
        task.values.push_back(Snapshot(w, i));
    task.recordQuery = w.RecordQuery;
    task.recordId = app.CurrentRecordId;
    task.copyMode = app.CopyMode;
    task.parentId = app.ParentRecordId;
    task.secondRecordId = app.SecondRecordId;
    task.secondFilterId = app.SecondFilterId;
    task.isModified = w.IsModified;
    task.stockKeeping = w.Context.stockKeeping;
    task.openedOwnerId = w.LoadedOwnerId;
    task.openedArrivalDate = w.LoadedHistoryDate;
    task.documentDate = app.DocumentDate;
    task.today = QDate::currentDate();
    return task;
}

bool RecordEditorBehaviour::Ok_Click(frmSD1& w) {
    auto& app = App();
    kv::database::CloseRecordset(w.AuxRecordset);
    if (!app.AppDb) return false;
    SaveTask task = SnapshotTask(w);
    const SaveOutcome out = RunSave(*app.AppDb, task, Ask);
    // Requirements raised by the save stay for this opening.
    for (size_t i = 0; i < task.fields.size() && i < w.Fields.size(); ++i)
        w.Fields[i].requirement = task.fields[i].requirement;
    if (out.kind == SaveOutcome::Kind::Refused) {
        if (out.clearModified) {
            w.IsModified = false;
            Publish(out);
        }
        if (!out.problem.text.isEmpty()) kv::messages::Show(out.problem.text, Icon::Exclamation);
        FocusOn(w, out.problem);
        return false;
    }
    app.CurrentRecordId = out.recordId;
    Publish(out);
    return true;
}

// ---- Field behaviour ------------------------------------------------------------------------

namespace {

void Enable(frmSD1& w, int i, bool on) {
    if (QWidget* control = w.GetFieldControl(i)) control->setEnabled(on);
}
bool Ticked(const frmSD1& w, int i) {
    return i >= 0 && i < int(w.Ch1.size()) && w.Ch1[size_t(i)] && w.Ch1[size_t(i)]->isChecked();
}
void Tick(frmSD1& w, int i, bool on) {
    if (i >= 0 && i < int(w.Ch1.size()) && w.Ch1[size_t(i)]) w.Ch1[size_t(i)]->setChecked(on);
}
// Empties a field's text or list choice; its own change rule runs as for an entry.
void Empty(frmSD1& w, int i) {
    if (i < 0 || i >= int(w.Fields.size())) return;
    const size_t k = size_t(i);
    if (w.Text1[k]) w.Text1[k]->clear();
    if (w.Text2[k]) w.Text2[k]->clear();
    if (w.Cm1[k]) w.Cm1[k]->setCurrentIndex(-1);
}
void Require(frmSD1& w, int i, Requirement r) {
    if (i >= 0 && i < int(w.Fields.size())) w.Fields[size_t(i)].requirement = r;
}
int At(const frmSD1& w, const char* caption) {
    return w.FieldIndexByCaption(QString::fromUtf8(caption));
}

// Ticking "Выполнено" copies the plan date and makes the dose and vaccine required; unticking
// empties and frees them.
void VaccinationDone(frmSD1& w) {
    const int plan = At(w, "Дата плана"), done = At(w, "Выполнено"), fact = At(w, "Дата факта");
    const int dose = At(w, "Доза"), vaccine = At(w, "Вакцина"), series = At(w, "Серия");
    const int maker = At(w, "Завод-изготовитель"), useBy = At(w, "Годен до");
    const int reaction = At(w, "Реакция на прививку");
    const bool stock =
        kv::convert::Val(kv::convert::ToText(kv::database::LookupValue(
            *App().AppDb, QStringLiteral("select * from INF;"), QStringLiteral("VestSkl")))) != 0;
    if (Ticked(w, done)) {
        Enable(w, fact, true);
        w.SetDateValue(fact, w.DateValue(plan));
        Enable(w, dose, true);
        Enable(w, vaccine, true);
        Enable(w, series, true);
        Enable(w, reaction, true);
        if (!stock) Enable(w, maker, true);
        const Requirement batch = stock ? Requirement::Required : Requirement::Optional;
        Require(w, series, batch);
        Require(w, maker, batch);
        Require(w, dose, Requirement::Required);
        Require(w, vaccine, Requirement::Required);
        return;
    }
    for (int i : {fact, dose, vaccine, series, reaction})
        Enable(w, i, false);
    if (!stock) Enable(w, maker, false);
    for (int i : {series, maker, reaction, vaccine, dose})
        Empty(w, i);
    if (stock && At(w, "Годен до") > 0) Empty(w, useBy);
    for (int i : {dose, vaccine, series, maker})
        Require(w, i, Requirement::Optional);
}

// The sections of the parasite screening: a box opens the fields after it up to the next box.
struct Section {
    const char* box;
    int fields;
};
const Section kSections[] = {
    {"Лечение", 3}, {"Контрольное обследование", 2}, {"Повторное лечение", 3}};

}  // namespace

void RecordEditorBehaviour::FieldChanged(frmSD1& w, int i) {
    EditorEvents::FieldChanged(w, i);
    if (w.IsLoading) return;
    const RegisterCode code = w.EditorCode;
    const EditorField& f = w.Fields[size_t(i)];
    // A proposed end of an illness or quarantine follows its start and disease on a new record
    // only; an opened record keeps its stored end.
    const bool isNew = App().CurrentRecordId == 0 || App().CopyMode;
    if ((code == RegIllnessRegister || code == RegQuarantine) && isNew) {
        const int from = w.FieldIndexByCaption(QStringLiteral("С"));
        const int disease = code == RegIllnessRegister ? 1 : 2;
        if (i == from || i == disease) {
            const QVariant days = kv::database::LookupValue(
                *App().AppDb, QStringLiteral("select * from ill where idi=?"),
                QStringLiteral("AVGIL"), {w.ChosenKey(disease)});
            const int n = int(kv::convert::Val(kv::convert::ToText(days)));
            const QDate start = w.DateValue(from);
            if (start.isValid()) w.SetDateValue(from + 1, start.addDays(n > 0 ? n - 1 : 1));
        }
    }
    if (code == RegReactionRegister && i == 3) {
        const int control = w.FieldIndexByCaption(QStringLiteral("Контроль"));
        if (w.DateValue(3).isValid()) w.SetDateValue(control, w.DateValue(3).addDays(3));
    }
    // The line sum follows the quantity and the price.
    if ((code == RegOrders || code == RegReceipts || code == RegStock) && (i == 1 || i == 2) &&
        f.kind == FieldKind::Text && w.Text1[3]) {
        const auto quantity = FieldNumber(w.Text1[1]->text());
        const auto price = FieldNumber(w.Text1[2]->text());
        if (quantity && price)
            w.Text1[3]->setText(
                kv::convert::FormatNumber(kv::convert::RoundHalfEven(*quantity * *price, 2)));
    }
}

void RecordEditorBehaviour::Ch1_Click(frmSD1& w, int i) {
    const RegisterCode code = w.EditorCode;
    if (code == RegReportVariantDialog && Ticked(w, i))
        kv::settings::SaveSetting(kv::core::kUserSection, QStringLiteral("NCH"),
                                  QString::number(i));
    if (w.IsLoading) return;
    switch (code) {
        case RegStaff:
            ToggleDismissalDate(w);
            break;
        case RegStaffMedicalExams:
            ToggleStaffExamFields(w);
            break;
        case RegAttendance:
            ToggleInspectionFields(w);
            break;
        case RegVaccinationRegister:
        case RegStaffVaccinations:
            if (i == At(w, "Выполнено")) VaccinationDone(w);
            break;
        case RegReportVariantDialog:
            if (Ticked(w, i))
                for (int k = 0; k < 4; ++k)
                    if (k != i) Tick(w, k, false);
            break;
        case RegParasiteScreening: {
            const int cure = At(w, "Лечение"), control = At(w, "Контрольное обследование");
            const int repeat = At(w, "Повторное лечение");
            // Each later section needs the earlier ones ticked.
            if (i == cure && !Ticked(w, cure)) {
                Tick(w, control, false);
                Tick(w, repeat, false);
            }
            if (i == control && Ticked(w, control) && !Ticked(w, cure)) Tick(w, control, false);
            if (i == repeat && Ticked(w, repeat) && !(Ticked(w, cure) && Ticked(w, control)))
                Tick(w, repeat, false);
            ChB(w, false, i);
            break;
        }
        default:
            break;
    }
}

void RecordEditorBehaviour::ToggleDismissalDate(frmSD1& w) {
    const bool dismissed = Ticked(w, 7);
    Enable(w, 8, dismissed);
    if (!dismissed) w.SetDateValue(8, QDate::currentDate());
}

void RecordEditorBehaviour::ToggleStaffExamFields(frmSD1& w) {
    const struct {
        int box;
        std::initializer_list<int> fields;
    } sections[] = {{4, {5, 6, 7}}, {8, {9, 10}}, {11, {12, 13}}};
    for (const auto& section : sections)
        for (int i : section.fields)
            Enable(w, i, Ticked(w, section.box));
}

void RecordEditorBehaviour::ToggleInspectionFields(frmSD1& w) {
    if (Ticked(w, 2)) {
        Enable(w, 3, true);
    } else {
        Enable(w, 3, false);
        Tick(w, 3, false);
        for (int i : {4, 5})
            Empty(w, i);
    }
    Enable(w, 4, false);
    Enable(w, 5, false);
    Enable(w, 7, Ticked(w, 6));
    if (!Ticked(w, 6)) Empty(w, 7);
    Enable(w, 4, Ticked(w, 3));
    Enable(w, 5, Ticked(w, 3));
    if (!Ticked(w, 3))
        for (int i : {4, 5})
            Empty(w, i);
}

void RecordEditorBehaviour::ShowChildBirthDate(frmSD1& w, int child, int target) {
    if (target >= int(w.Text1.size()) || !w.Text1[size_t(target)] || !App().AppDb) return;
    const QVariant born =
        kv::database::LookupValue(*App().AppDb, QStringLiteral("select * from child where idch=?"),
                                  QStringLiteral("date_ofbirth"), {w.ChosenKey(child)});
    w.Text1[size_t(target)]->setText(kv::convert::FormatDate(born.toDate()));
}

void RecordEditorBehaviour::ChB(frmSD1& w, bool first, int index) {
    for (const Section& section : kSections) {
        const int box = At(w, section.box);
        if (!first && box != index) continue;
        const bool open = Ticked(w, box);
        for (int i = box + 1; i <= box + section.fields; ++i) {
            Enable(w, i, open);
            if (first && !open) {
                Empty(w, i);
                w.SetDateValue(i, QDate::currentDate());
            }
        }
    }
}

}  // namespace kv::registers::editor::ui
