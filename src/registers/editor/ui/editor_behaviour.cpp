#include "registers/editor/ui/editor_behaviour.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include "core/app_state.h"
#include "core/child_history.h"
#include "core/held_person.h"
#include "core/setting_keys.h"
#include "core/step.h"
#include "core/ui/lookup_lists.h"
#include "core/ui/unread_refusal.h"
#include "database/db_procedures.h"
#include "platform/convert.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "registers/editor/editor_fields.h"
#include "registers/editor/ui/field_controls.h"
#include "registers/editor/ui/move_date_dialog.h"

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
    v.headUntouched = w.HeadUntouched(i);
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
                v.asOpened = w.ShowsOpenedChoice(i);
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
            v.unreadStored = w.OpensUnreadDay(i);
            v.asOpened = !v.date.isValid() && v.unreadStored;
            v.proposed = v.date.isValid() && w.HoldsProposal(i);
            break;
        case FieldKind::Time:
            if (w.DT1[k]) v.time = w.DT1[k]->time();
            v.asOpened = w.ShowsUnreadTime(i);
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
        case Question::ProposedDate:
            return kv::messages::Show(text, Icon::Question, Buttons::YesNo, Answer::No) ==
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
    // Her correction, typed at once as the message goes, replaces the refused text whole, not
    // just where the cursor was.
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->selectAll();
    else if (auto* box = qobject_cast<QAbstractSpinBox*>(control))
        box->selectAll();
    else if (auto* list = qobject_cast<QComboBox*>(control); list && list->lineEdit())
        list->lineEdit()->selectAll();
}

// The person she chose whom the record's day took off the list (a staff member dismissed by
// then, a child gone): why that day is no day of his, at the day's field, as a stored record's
// refusal names it. None while the list has a choice, or when the day is his but another list
// leaves him out (a child of another group that day).
std::optional<Problem> HeldPersonRefusal(const frmSD1& w) {
    const std::optional<PersonField> person = PersonFieldOf(w.Fields);
    if (!person || !App().AppDb) return std::nullopt;
    const std::optional<qint32> held = w.PersonHeld.Held();
    const QComboBox* list = w.Cm1[size_t(person->field)];
    if (!held || !list || list->currentIndex() >= 0) return std::nullopt;
    std::optional<Problem> problem;
    kv::ContinueOnError("the held person's stay", [&] {
        kv::dao::Database& db = *App().AppDb;
        const std::optional<PersonStay> stay = ReadPersonStay(db, person->kind, *held);
        if (!stay) return;
        const std::optional<LookupItem> item =
            StoredListItem(db, w.Fields[size_t(person->field)].listOrLength, *held);
        const QString name = item ? item->text.trimmed() : QString();
        for (const int i : RecordDayFields(w.Fields)) {
            const QDate day = w.DateValue(i);
            if (!day.isValid()) continue;
            const QString why =
                DayOutsideStayRefusal(person->kind, name, *stay, w.Fields[size_t(i)].Caption(), day,
                                      KeepsHistoryFromBefore(w.EditorCode));
            if (why.isEmpty()) continue;
            problem = Problem{why, i};
            return;
        }
    });
    return problem;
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
    task.askMoveDate = AskMoveDate;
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
        // The list lost the person she chose to the record's day: the day is what to mend.
        if (const auto person = PersonFieldOf(w.Fields);
            person && out.problem.field == person->field)
            if (const std::optional<Problem> held = HeldPersonRefusal(w)) {
                kv::messages::Show(held->text, Icon::Exclamation);
                FocusOn(w, *held);
                return false;
            }
        // An empty list she must fill leads to its book rather than only saying so.
        if (!out.problem.text.isEmpty() && w.ExplainEmptyListAtSave(out.problem.field))
            return false;
        // A record whose day does not read, named, opens from the refusal to be given a day.
        if (!out.problem.text.isEmpty())
            kv::core::TellUnreadRefusal(out.problem.text, out.problem.named);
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
// frees them and locks them (the window has emptied them: frmSD1::FollowHeads).
void VaccinationDone(frmSD1& w) {
    const int plan = At(w, "Дата плана"), done = At(w, "Выполнено"), fact = At(w, "Дата факта");
    const int dose = At(w, "Доза"), vaccine = At(w, "Вакцина"), series = At(w, "Серия");
    const int maker = At(w, "Завод-изготовитель");
    const int reaction = At(w, "Реакция на прививку");
    const bool stock = StockKeeping(*App().AppDb);
    if (Ticked(w, done)) {
        Enable(w, fact, true);
        // The day planned is proposed as the day done; her own day done stays.
        w.ProposeDate(fact, w.DateValue(plan), kv::convert::FormatDate(w.DateValue(plan)));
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

// The screens that show the chosen child's birth date or age beside him.
struct ChildShown {
    RegisterCode code;
    int field;
    bool age;
};
const ChildShown kChildShown[] = {
    {RegVaccinationRegister, 3, false},
    {RegDeworming, 2, false},
    {RegTuberculosisReferrals, 2, true},
};
const ChildShown* ChildShownOf(RegisterCode code) {
    for (const ChildShown& c : kChildShown)
        if (c.code == code) return &c;
    return nullptr;
}

// The vaccination screens: the type chooses the vaccines allowed, the vaccine and the date the
// batches in stock (with stock keeping), the batch its details in the two fields after it.
struct VaccineScreen {
    RegisterCode code;
    int type, vaccine, date, batch;
};
const VaccineScreen kVaccineScreens[] = {
    {RegVaccinationRegister, 0, 8, 6, 9},
    {RegReactionRegister, 0, 4, 3, 6},
    {RegStaffVaccinations, 0, 6, 4, 7},
};
const VaccineScreen* VaccineScreenOf(RegisterCode code) {
    for (const VaccineScreen& v : kVaccineScreens)
        if (v.code == code) return &v;
    return nullptr;
}

bool Chosen(const frmSD1& w, int i) {
    return i >= 0 && i < int(w.Cm1.size()) && w.Cm1[size_t(i)] &&
           w.Cm1[size_t(i)]->currentIndex() >= 0;
}
std::optional<qint32> ChosenKeyOf(const frmSD1& w, int i) {
    return Chosen(w, i) ? std::optional<qint32>(w.ChosenKey(i)) : std::nullopt;
}
void SetText(frmSD1& w, int i, const QString& text) {
    if (i >= 0 && i < int(w.Text1.size()) && w.Text1[size_t(i)]) w.Text1[size_t(i)]->setText(text);
}
QString TextOf(const frmSD1& w, int i) {
    return i >= 0 && i < int(w.Text1.size()) && w.Text1[size_t(i)] ? w.Text1[size_t(i)]->text()
                                                                   : QString();
}
// Refills list i with `items`; the list ends without a choice and no click rule runs.
void Refill(frmSD1& w, int i, const QList<LookupItem>& items) {
    if (i < 0 || i >= int(w.Cm1.size()) || !w.Cm1[size_t(i)]) return;
    QComboBox& combo = *w.Cm1[size_t(i)];
    const QSignalBlocker quiet(combo);
    combo.clear();
    for (const LookupItem& item : items)
        combo.addItem(item.text, item.key);
    combo.setCurrentIndex(-1);
}

// The persons of the picker's list for the group and day the window shows: the children of the
// group on the record's day (the hand-over's working date), the staff at work on its day.
QList<LookupItem> PersonItems(frmSD1& w, const PersonPicker& p) {
    auto& app = App();
    LookupInputs inputs = AppLookupInputs();
    inputs.registerCode = w.EditorCode;
    if (p.group < 0) {
        inputs.documentDate = w.DateValue(p.day);
        return LookupItems(app.AppDb.get(), w.Fields[size_t(p.person)].listOrLength, inputs);
    }
    app.SecondRecordId = w.ChosenKey(p.group);
    NormaliseDocumentDate();
    inputs.documentDate = app.DocumentDate;
    inputs.secondRecordId = app.SecondRecordId;
    return LookupItems(app.AppDb.get(), w.Fields[size_t(p.person)].listOrLength, inputs, 0, true,
                       app.SecondRecordId);
}

// The person list made again for the group or day now shown, holding her person. The record
// keeps its own person on its own group whatever the day; while the window loads, the person it
// loaded.
void RefillPersons(frmSD1& w, const PersonPicker& p) {
    const std::optional<qint32> own =
        w.IsLoading ? ChosenKeyOf(w, p.person) : w.StoredChoice(p.person);
    const bool ownGroup =
        w.IsLoading || p.group < 0 || w.StoredChoice(p.group) == ChosenKeyOf(w, p.group);
    const QList<LookupItem> items = PersonItems(w, p);
    if (!w.Cm1[size_t(p.person)]) return;
    w.PersonHeld.Refill(*w.Cm1[size_t(p.person)], items, own, ownGroup,
                        [&](qint32 key) { w.ChooseStoredKey(p.person, key); });
}

}  // namespace

void RecordEditorBehaviour::FieldChanged(frmSD1& w, int i) {
    EditorEvents::FieldChanged(w, i);
    if (w.IsLoading) return;
    const RegisterCode code = w.EditorCode;
    const EditorField& f = w.Fields[size_t(i)];
    // The end of an illness or quarantine is proposed from its start and disease; an end she
    // gave (stored, copied or typed) stays.
    if (code == RegIllnessRegister || code == RegQuarantine) {
        const int from = w.FieldIndexByCaption(QStringLiteral("С"));
        const int disease = code == RegIllnessRegister ? 1 : 2;
        const QDate start = w.DateValue(from);
        if ((i == from || i == disease) && start.isValid() && w.HoldsProposal(from + 1)) {
            const QVariant days = kv::database::LookupValue(
                *App().AppDb, QStringLiteral("select * from ill where idi=?"),
                QStringLiteral("AVGIL"), {w.ChosenKey(disease)});
            const int n = int(kv::convert::Val(kv::convert::ToText(days)));
            w.ProposeDate(
                from + 1, start.addDays(n > 0 ? n - 1 : 1),
                kv::convert::FormatDate(start) + u'|' + QString::number(w.ChosenKey(disease)));
        }
    }
    if (f.kind != FieldKind::Date) return;
    // An examination's next day is proposed a year after the day she gives it; a next day she
    // gave, or stored, stays. None is made on opening: a day she did not give is not stored.
    const auto nextDay = [&](int k) {
        const QString caption =
            k < int(w.Fields.size()) ? w.Fields[size_t(k)].Caption() : QString();
        return caption == QStringLiteral("Дата предстоящего медосмотра") ||
               caption == QStringLiteral("Дата следующей сдачи анализа") ||
               caption == QStringLiteral("Дата следующего прохождения");
    };
    if (code == RegStaffMedicalExams && nextDay(i + 1) && w.DateValue(i).isValid())
        w.ProposeDate(i + 1, NextExaminationDate(w.DateValue(i), QDate::currentDate()),
                      kv::convert::FormatDate(w.DateValue(i)));
    // The control reading is proposed three days after the test; a stored or copied one, or one
    // she gave, stays.
    if (code == RegReactionRegister && i == 3 && w.DateValue(3).isValid())
        w.ProposeDate(w.FieldIndexByCaption(QStringLiteral("Контроль")), w.DateValue(3).addDays(3),
                      kv::convert::FormatDate(w.DateValue(3)));
    // A stock row's proposal counts from its delivery date; her own use-by date stays.
    if (code == RegStock && i == 7 && Chosen(w, 0) && w.HoldsProposal(4) &&
        StockKeeping(*App().AppDb))
        ComputeExpiryDate(w);
}

void RecordEditorBehaviour::DateEntered(frmSD1& w, int i) {
    // The lists of the record's day, the children on the group's roll and the batches in stock,
    // are made again for the date she meant, not for each date a year on its way passes ("202"
    // of 2024).
    if (const PersonPicker* p = PersonPickerOf(w.EditorCode);
        p && p->group >= 0 && p->day == i && w.DateValue(i).isValid()) {
        App().DocumentDate = w.DateValue(i);
        dateCnh(w);
    }
    if (const VaccineScreen* v = VaccineScreenOf(w.EditorCode); v && v->date == i)
        RefillVaccineBatches(w, v->vaccine);
    if (const PersonPicker* p = PersonPickerOf(w.EditorCode); p && p->group < 0 && p->day == i)
        RefillStaffOfDay(w);
}

void RecordEditorBehaviour::RefillStaffOfDay(frmSD1& w) {
    const PersonPicker* p = PersonPickerOf(w.EditorCode);
    // A member the opener named (the grid's row, the examination's member) stays whatever the
    // day: the save says why a day after his dismissal is no day of his.
    if (!p || p->group >= 0 || w.Fields[size_t(p->person)].locked || !w.Cm1[size_t(p->person)] ||
        !w.DateValue(p->day).isValid() || !App().AppDb)
        return;
    // The record's own colleague stays with it; one she chose stays while he works that day.
    RefillPersons(w, *p);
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
            // Each later section needs the earlier ones ticked. A section whose earlier one is
            // unticked is locked (the window has emptied it: frmSD1::FollowHeads).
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
    // The box decides, whatever the member's state when the record opened: a dismissed member
    // has a date that can be corrected and not left out; a working one has none to give (the
    // window empties it as the box is cleared; a stored one shows as stored).
    const bool dismissed = Ticked(w, 7);
    Enable(w, 8, dismissed);
    // Today is proposed when she ticks the box; her own date (stored or typed) stays, also
    // through a box cleared and ticked again. None is made on opening: a row stored dismissed
    // without its day shows the day empty, for her to give.
    if (dismissed && !w.IsLoading) w.ProposeDate(8, QDate::currentDate(), QStringLiteral("today"));
    if (w.Fields.size() > 8)
        w.Fields[8].requirement = dismissed ? Requirement::Required : Requirement::Optional;
    // A box still empty (a stored day that names no day) stays empty rather than turning into
    // the box's lowest date: the save asks for the day.
    if (auto* date = qobject_cast<DateField*>(w.GetFieldControl(8)))
        date->setAllowEmpty(!dismissed || date->isEmpty());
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
    // A field under an unticked box is locked (the window has emptied it: frmSD1::FollowHeads).
    const bool lice = Ticked(w, 2);
    Enable(w, 3, lice);
    Enable(w, 4, lice && Ticked(w, 3));
    Enable(w, 5, lice && Ticked(w, 3));
    Enable(w, 7, Ticked(w, 6));
}

void RecordEditorBehaviour::ChB(frmSD1& w, bool first, int index) {
    if (w.EditorCode != RegParasiteScreening) return;
    // The examination's heading lines up with the section captions under it.
    const int heading = At(w, "Обследование"), cure = At(w, "Лечение");
    if (QLabel* label = w.Label1[size_t(heading)]; label && w.Label1[size_t(cure)]) {
        label->resize(w.Label1[size_t(cure)]->width(), label->height());
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    bool earlier = true;  // the sections before are ticked
    for (const Section& section : kSections) {
        const int box = At(w, section.box);
        if (first)
            if (QLabel* label = w.Label1[size_t(box)]) {
                QFont font = label->font();
                font.setBold(true);
                label->setFont(font);
            }
        // Every section after the one clicked follows it.
        if (!first && box < index) {
            earlier = earlier && Ticked(w, box);
            continue;
        }
        const bool open = earlier && Ticked(w, box);
        if (box != At(w, kSections[0].box)) Enable(w, box, earlier);
        for (int i = box + 1; i <= box + section.fields; ++i) {
            Enable(w, i, open);
            // A new record's section starts empty, its date today; a stored one shows as
            // stored.
            if (first && !Ticked(w, box) && (App().CurrentRecordId == 0 || App().CopyMode)) {
                Empty(w, i);
                w.SetDateValue(i, QDate::currentDate());
            }
        }
        earlier = open;
    }
}

// ---- Lists ----------------------------------------------------------------------------------

void RecordEditorBehaviour::Cm1_Click(frmSD1& w, int i) {
    if (w.IsLoading || !App().AppDb) return;
    const RegisterCode code = w.EditorCode;
    if (code == RegMedicines && i == 0) {
        // A vaccine is always kept by series and manufacturer; another kind has her own tick.
        const bool vaccine = Chosen(w, 0) && w.ChosenKey(0) == 2;
        w.RequireTick(4, vaccine);
        if (w.Tag.size() > 4) w.Tag[4] = Ticked(w, 4) ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (code == RegIssues && i == 0) ShowStockRemainder(w);
    // A medicine kept by series makes its series and manufacturer fields required at once, so
    // an empty manufacturers' list offers its book as soon as she reaches for it.
    if ((code == RegReceipts || code == RegStock) && i == 0)
        RequireSeriesFields(*App().AppDb, code, Chosen(w, 0) ? w.ChosenKey(0) : 0, w.Fields);
    if (const PersonPicker* p = PersonPickerOf(code)) {
        if (i == p->group) RefillPersonsOfGroup(w);
        if (const ChildShown* shown = ChildShownOf(code); shown && i == p->person) {
            if (shown->age)
                ShowChildAge(w, p->person, shown->field);
            else
                ShowChildBirthDate(w, p->person, shown->field);
        }
    }
    const VaccineScreen* v = VaccineScreenOf(code);
    if (v && i == v->type) {
        // The vaccines allowed for the type, the choice with its own click: back on the record's
        // own type its own vaccine (none, where it opened without one), else the first.
        const auto type = ChosenKeyOf(w, v->type);
        Refill(w, v->vaccine,
               type ? LookupItems(App().AppDb.get(), w.Fields[size_t(v->vaccine)].listOrLength,
                                  AppLookupInputs(), 0, true, *type)
                    : QList<LookupItem>());
        QComboBox* vaccine = w.Cm1[size_t(v->vaccine)];
        if (type && type == w.StoredChoice(v->type)) {
            if (const auto own = w.StoredChoice(v->vaccine)) w.ChooseStoredKey(v->vaccine, *own);
        } else if (vaccine && vaccine->count() > 0) {
            vaccine->setCurrentIndex(0);
        }
        // No vaccine: no batches of one either.
        if (vaccine && vaccine->currentIndex() < 0) RefillVaccineBatches(w, v->vaccine);
    }
    const bool stockField = (v && (i == v->batch || i == v->vaccine)) ||
                            (i == 0 && (code == RegReceipts || code == RegStock));
    if (stockField && StockKeeping(*App().AppDb)) {
        if (v && i == v->batch) {
            w.BatchHeld = {ChosenKeyOf(w, v->vaccine), ChosenKeyOf(w, v->batch)};
            ShowBatchDetails(w, v->batch);
        }
        if (v && i == v->vaccine) RefillVaccineBatches(w, v->vaccine);
        const bool newRecord = App().CurrentRecordId == 0 && !App().CopyMode;
        if (i == 0 && (code == RegReceipts || (code == RegStock && newRecord)))
            ProposeUseByForMedicine(w);
    }
    if (code == RegChildren && i == 20) ToggleReleaseFields(w);
    if (code == RegChildren && i >= 14 && i <= 16) CheckDuplicateIllnesses(w);
}

void RecordEditorBehaviour::Cm1_KeyDown(frmSD1& w, int i, int) {
    // A receipt line proposes its use-by date on a key in "Средство", with stock keeping or
    // without, once another medicine is chosen there; a Tab passing through the list leaves
    // the date as it is.
    if (w.EditorCode == RegReceipts && i == 0) ProposeUseByForMedicine(w);
}

void RecordEditorBehaviour::ProposeUseByForMedicine(frmSD1& w) {
    ComputeExpiryDate(w);
}

void RecordEditorBehaviour::Cm1_GotFocus(frmSD1& w, int i) {
    if (w.EditorCode != RegChildren || App().CurrentRecordId != 0 || i != At(w, "Пол")) return;
    QComboBox* sex = w.Cm1[size_t(i)];
    if (!sex || !sex->currentText().trimmed().isEmpty()) return;
    sex->setCurrentIndex(ОпределитьПол(TextOf(w, 1), TextOf(w, 2), TextOf(w, 3)));
    if (QLineEdit* edit = sex->lineEdit()) edit->selectAll();
}

bool RecordEditorBehaviour::Text1_LostFocus(frmSD1& w, int i) {
    std::vector<QString> texts;
    for (int k = 0; k < int(w.Fields.size()); ++k)
        texts.push_back(TextOf(w, k));
    const TextLeaveOutcome out = LeaveTextField(w.EditorCode, w.Fields, std::move(texts), i);
    for (const auto& [field, text] : out.texts)
        SetText(w, field, text);
    if (!out.problem) {
        w.AcceptField(i);
        return true;
    }
    w.RefuseField(out.problem->field, out.problem->text);
    return false;
}

void RecordEditorBehaviour::RefillPersonsOfGroup(frmSD1& w) {
    const PersonPicker* p = PersonPickerOf(w.EditorCode);
    if (!p || p->group < 0 || !App().AppDb) return;
    const ChildShown* shown = ChildShownOf(w.EditorCode);
    // Only the texts of the screens that show them are emptied: a list field stays.
    if (!Chosen(w, p->group)) {
        if (shown && shown->field == 2) SetText(w, shown->field, QString());
        return;
    }
    if (shown) SetText(w, shown->field, QString());
    RefillPersons(w, *p);
}

void RecordEditorBehaviour::dateCnh(frmSD1& w) {
    const PersonPicker* p = PersonPickerOf(w.EditorCode);
    if (!p || p->group < 0 || p->day < 0 || !App().AppDb || !w.Cm1[size_t(p->person)]) return;
    // The opened record keeps its child, also one moved, released or not yet arrived on the
    // day: nothing she did not change changes. Her child stays while he is on the group's roll
    // that day.
    RefillPersons(w, *p);
    // No child chosen, no birth date or age.
    if (const ChildShown* shown = ChildShownOf(w.EditorCode); shown && !Chosen(w, p->person))
        SetText(w, shown->field, QString());
}

void RecordEditorBehaviour::ShowChildBirthDate(frmSD1& w, int child, int target) {
    const auto key = ChosenKeyOf(w, child);
    SetText(w, target, key && App().AppDb ? ChildBirthDateText(*App().AppDb, *key) : QString());
}

void RecordEditorBehaviour::ShowChildAge(frmSD1& w, int child, int target) {
    const auto key = ChosenKeyOf(w, child);
    const QDate today = QDate::currentDate();
    QDate at = today;
    if (w.EditorCode == RegTuberculosisReferrals && w.DateValue(5).isValid()) at = w.DateValue(5);
    SetText(w, target,
            key && App().AppDb ? ChildAgeText(*App().AppDb, *key, at, today) : QString());
}

void RecordEditorBehaviour::RefillVaccineBatches(frmSD1& w, int vaccineField) {
    const VaccineScreen* v = VaccineScreenOf(w.EditorCode);
    auto& app = App();
    if (!v || !app.AppDb) return;
    if (w.DateValue(v->date).isValid()) app.DocumentDate = w.DateValue(v->date);
    // Without stock keeping the series is typed, not chosen from the stock.
    if (!w.Cm1[size_t(v->batch)]) return;
    NormaliseDocumentDate();
    const auto vaccine = ChosenKeyOf(w, vaccineField);
    // Her batch stays chosen while the date changes and it is in stock at the new date, and comes
    // back with a date she corrects; another vaccine has other batches.
    std::optional<qint32> held = ChosenKeyOf(w, v->batch);
    if (!held && vaccine == w.BatchHeld.vaccine) held = w.BatchHeld.batch;
    // Back on the record's own vaccine: its own batch.
    const std::optional<qint32> own = w.StoredChoice(v->batch);
    const bool ownVaccine = vaccine && vaccine == w.StoredChoice(v->vaccine);
    if (!held && ownVaccine && w.BatchHeld.vaccine != vaccine) held = own;
    // Batches that cannot be counted (a full disk) are none, and she is told why.
    QList<LookupItem> inStock;
    if (vaccine)
        kv::core::Step(kv::core::OnFailure::ShowMessage,
                       [&] { inStock = BatchesInStockAt(*app.AppDb, *vaccine, app.DocumentDate); });
    Refill(w, v->batch, inStock);
    w.BatchHeld = {vaccine, held};
    QComboBox* batches = w.Cm1[size_t(v->batch)];
    // The record keeps its own batch through a change of date, as it keeps its child, also one
    // used up since: its own dose is the record's. A date before the batch came is refused at
    // the save, naming its delivery.
    if (held && held == own && ownVaccine && batches->findData(*held, kItemDataRole) < 0) {
        const QSignalBlocker quiet(batches);
        w.ChooseStoredKey(v->batch, *held);
    }
    if (const int at = held ? batches->findData(*held, kItemDataRole) : -1; at >= 0) {
        const QSignalBlocker quiet(batches);
        batches->setCurrentIndex(at);
        ShowBatchDetails(w, v->batch);
        return;
    }
    SetText(w, v->batch + 1, QString());
    SetText(w, v->batch + 2, QString());
}

void RecordEditorBehaviour::ShowBatchDetails(frmSD1& w, int batch) {
    const auto key = ChosenKeyOf(w, batch);
    const BatchDetails details =
        key && App().AppDb ? BatchDetailsOf(*App().AppDb, *key) : BatchDetails{};
    SetText(w, batch + 1, details.maker);
    SetText(w, batch + 2, details.useBy);
}

void RecordEditorBehaviour::ComputeExpiryDate(frmSD1& w) {
    if ((w.EditorCode != RegReceipts && w.EditorCode != RegStock) || !App().AppDb) return;
    // A receipt line counts from its receipt's date, a stock row from its delivery date.
    const bool receiptLine = w.EditorCode == RegReceipts;
    const QDate delivery = receiptLine ? QDate() : w.DateValue(7);
    const std::optional<qint32> medicine = ChosenKeyOf(w, 0);
    const auto date =
        ProposedUseByDate(*App().AppDb, receiptLine ? App().ParentRecordId : 0, medicine,
                          delivery.isValid() ? delivery : QDate::currentDate());
    if (!date) return;
    // The program's proposal, made from the medicine and the delivery: a date she gave (typed,
    // or stored) stays whatever medicine she chooses.
    w.ProposeDate(4, *date,
                  (medicine ? QString::number(*medicine) : QString()) + u'|' +
                      kv::convert::FormatDate(delivery));
}

void RecordEditorBehaviour::ShowStockRemainder(frmSD1& w) {
    if (!App().AppDb) return;
    SetText(w, 1, StockRemainderText(*App().AppDb, ChosenKeyOf(w, 0), QDate::currentDate()));
}

void RecordEditorBehaviour::CheckDuplicateIllnesses(frmSD1& w) {
    const std::optional<qint32> keys[] = {ChosenKeyOf(w, 14), ChosenKeyOf(w, 15),
                                          ChosenKeyOf(w, 16)};
    const auto pair = RepeatedChoice(keys);
    if (!pair) return;
    // The focus stays in the list she chose in: her next key acts there, not on the other list
    // of the pair.
    kv::messages::Show(RepeatedIllnessMessage(w.Cm1[size_t(14 + pair->first)]->currentText()),
                       Icon::Exclamation);
}

void RecordEditorBehaviour::ToggleReleaseFields(frmSD1& w) {
    const bool released = Chosen(w, 20) && w.ChosenKey(20) != 0;
    // Locked; the window has emptied them (frmSD1::FollowHeads), or shows them as stored.
    for (int i : {22, 23, 24})
        Enable(w, i, released);
}

}  // namespace kv::registers::editor::ui
