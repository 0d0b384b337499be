#include "registers/editor/ui/editor_behaviour.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/app_state.h"
#include "core/setting_keys.h"
#include "database/db_procedures.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "registers/editor/ui/field_controls.h"

namespace kv::registers::editor::ui {

using kv::core::App;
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

}  // namespace kv::registers::editor::ui
