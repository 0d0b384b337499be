#include "registers/editor/ui/frm_sd1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimeEdit>
#include <algorithm>

#include "core/app_state.h"
#include "core/child_history.h"
#include "core/placement.h"
#include "core/setting_keys.h"
#include "core/ui/combo_typeahead.h"
#include "core/ui/frm_main.h"
#include "core/ui/lookup_lists.h"
#include "core/unread_records.h"
#include "database/db_procedures.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "registers/editor/editor_save.h"
#include "registers/editor/ui/editor_behaviour.h"
#include "registers/editor/ui/field_controls.h"

namespace kv::registers::editor::ui {

using namespace kv::core;
using kv::messages::Answer;
using kv::messages::Buttons;
using kv::messages::Icon;

namespace {

using kv::core::Px;

// The left edges of OK, Cancel and Help, twips.
constexpr int kButtonLeft[] = {50, 1370, 2690};

EditorEvents* gEvents = nullptr;

// Lists filled with the choice of an earlier field instead of their whole kind.
struct FilteredList {
    RegisterCode code;
    int field;
    int source;
    bool stockOnly;     // only in the stock-keeping variant
    bool fillWhenNone;  // filled with key 0 (no item) rather than left unfilled
};
const FilteredList kFilteredLists[] = {
    {RegVaccinationRegister, 8, 0, false, false}, {RegReactionRegister, 4, 0, false, false},
    {RegStaffVaccinations, 6, 0, false, false},   {RegVaccinationRegister, 9, 8, true, true},
    {RegReactionRegister, 6, 4, true, true},      {RegStaffVaccinations, 7, 6, true, true},
    {RegChildrenAge, 1, 0, false, false},
};

const FilteredList* FilteredListOf(RegisterCode code, int field, bool stockKeeping) {
    for (const FilteredList& list : kFilteredLists)
        if (list.code == code && list.field == field && (!list.stockOnly || stockKeeping))
            return &list;
    return nullptr;
}

// The fields of the vaccination screens (19 and 70) found by their captions.
struct VaccinationFields {
    int done, factDate, dose, vaccine, series, maker, useBy, reaction;
};

bool AllowsEmpty(const EditorField& field) {
    return field.requirement == Requirement::Optional ||
           field.requirement == Requirement::UniqueWhenFilled;
}

const QString kEditConflict = QStringLiteral(
    "Извините, но эта строка (или соседняя строка) данного справочника редактируется другим "
    "пользователем. Одновременное внесение изменений несколькими пользователями в одну строку "
    "может привести к порче данных. Попробуйте отредактировать строку в другое время. Сейчас "
    "возможен только просмотр.");

}  // namespace

// ---- Events ---------------------------------------------------------------------------------

EditorEvents::~EditorEvents() = default;
bool EditorEvents::Ok_Click(frmSD1&) {
    return false;
}
void EditorEvents::FieldChanged(frmSD1& window, int index) {
    if (window.IsLoading) return;
    if (window.CurrentValueText(index) != window.Tag[size_t(index)]) window.MarkModified();
}
void EditorEvents::Ch1_Click(frmSD1&, int) {}
void EditorEvents::Cm1_Click(frmSD1&, int) {}
void EditorEvents::Cm1_GotFocus(frmSD1&, int) {}
void EditorEvents::Cm1_LostFocus(frmSD1& window, int index) {
    if (QComboBox* combo = window.Cm1[size_t(index)]) kv::core::ComboKeepListValue(*combo);
}
void EditorEvents::Cm1_KeyDown(frmSD1&, int, int) {}
bool EditorEvents::Text1_LostFocus(frmSD1&, int) {
    return true;
}
void EditorEvents::dateCnh(frmSD1&) {}
void EditorEvents::DateEntered(frmSD1&, int) {}
void EditorEvents::ToggleDismissalDate(frmSD1&) {}
void EditorEvents::ToggleStaffExamFields(frmSD1&) {}
void EditorEvents::ToggleInspectionFields(frmSD1&) {}
void EditorEvents::ShowChildBirthDate(frmSD1&, int, int) {}
void EditorEvents::ShowChildAge(frmSD1&, int, int) {}
void EditorEvents::ShowBatchDetails(frmSD1&, int) {}
void EditorEvents::ComputeExpiryDate(frmSD1&) {}
void EditorEvents::ShowStockRemainder(frmSD1&) {}
void EditorEvents::ChB(frmSD1&, bool, int) {}

EditorEvents* SetEditorEvents(EditorEvents* events) {
    EditorEvents* previous = gEvents;
    gEvents = events;
    return previous;
}

EditorEvents& Events() {
    static RecordEditorBehaviour defaults;
    return gEvents ? *gEvents : defaults;
}

void OpenRecordEditor() {
    frmSD1 window(frmMain::Instance());
    if (window.Form_Load()) kv::messages::Exec(window);
}

// ---- Window -----------------------------------------------------------------------------------

frmSD1::frmSD1(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSD1"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Ok = new QPushButton(QStringLiteral("OK"), this);
    Cancel = new QPushButton(QStringLiteral("Отмена"), this);
    Комманда2 = new QPushButton(QStringLiteral("Помощь"), this);
    Ok->setObjectName(QStringLiteral("Ok"));
    Cancel->setObjectName(QStringLiteral("Cancel"));
    Комманда2->setObjectName(QStringLiteral("Комманда2"));
    int n = 0;
    for (QPushButton* button : {Ok, Cancel, Комманда2}) {
        button->setAutoDefault(false);
        button->setGeometry(Px(kButtonLeft[n++]), 0, Px(1215), Px(315));
    }
    connect(Ok, &QPushButton::clicked, this, [this] { Ok_Click(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { Cancel_Click(); });
    connect(Комманда2, &QPushButton::clicked, this, [] {
        if (frmMain* main = frmMain::Instance()) main->mnuHelpManual_Click();
    });
    // The window sees every key before its controls do.
    qApp->installEventFilter(this);
}

frmSD1::~frmSD1() {
    qApp->removeEventFilter(this);
}

bool frmSD1::Form_Load() {
    AppState& app = App();
    kv::database::CloseRecordset(AuxRecordset);
    const QDate today = QDate::currentDate();
    if (!KeepsOpenersDate(app.CurrentRegisterCode)) app.DocumentDate = today;
    EditorCode = app.CurrentRegisterCode;
    IsLoading = true;
    app.RefreshAfterSave = 0;
    IsModified = app.CopyMode || app.CurrentRecordId == 0;
    if (app.CurrentRecordId == 0) DismissedAtOpening = false;
    IsViewOnly = false;
    RecordNameText.clear();
    isNew_ = app.CurrentRecordId <= 0 || app.CopyMode;

    kv::dao::Database* db = app.AppDb.get();
    Step([&] {
        RecordQuery = RecordQueryText(EditorCode, app.CurrentRecordId,
                                      EditorCode == RegVaccinations ? app.ParentRecordId : 0);
        if (EditorCode == RegChildrenAge && db) EditRecordset = db->OpenRecordset(RecordQuery);
    });
    if (app.CurrentRecordId >= 1 && EditorCode != RegChildrenAge && db) {
        bool found = false;
        Step([&] {
            EditRecordset = db->OpenRecordset(RecordQuery);
            found = !EditRecordset.Eof();
        });
        if (!found) {
            kv::messages::Show(QStringLiteral("Не найдена ") +
                                   (app.CopyMode ? QStringLiteral("копируемая")
                                                 : QStringLiteral("редактируемая")) +
                                   QStringLiteral(" запись. Обновите окно (F5), выделите другую "
                                                  "строку."),
                               Icon::Exclamation);
            kv::database::CloseRecordset(EditRecordset);
            app.CancelledFlag = -1;
            IsLoading = false;
            return false;
        }
        hasRow_ = true;
        if (!app.CopyMode) {
            try {
                PutInEditMode(*db, EditRecordset);
            } catch (const std::exception&) {
                kv::messages::Show(kEditConflict, Icon::Exclamation);
                IsViewOnly = true;
            }
        }
    }

    Step([&] {
        if (!db) return;
        Context =
            ReadScreenContext(*db, EditorCode, app.CurrentRecordId,
                              kv::settings::GetSetting(kUserSection, QStringLiteral("Login")));
        if (EditorCode == RegStaff) DismissedAtOpening = Context.dismissedAtOpening;
        if (auto fields = DefineEditorFields(EditorCode, Context)) Fields = std::move(*fields);
    });
    // An old record's child and batch lists belong to the record's own date, not to today.
    if (const auto dateField = WorkingDateField(EditorCode);
        hasRow_ && dateField && *dateField < int(Fields.size())) {
        const QDate stored = StoredDate(Stored(*dateField));
        if (stored.isValid()) app.DocumentDate = stored;
    }
    // A staff list offers the staff employed on the record's day: the day it will show.
    if (const auto person = PersonFieldOf(Fields);
        person && person->kind == kv::core::PersonKind::Staff) {
        const int day = RecordDayField(Fields);
        QDate shown;
        if (day >= 0 && hasRow_) {
            shown = StoredDate(Stored(day));
        } else if (day >= 0) {
            NewDateInputs inputs;
            inputs.today = today;
            inputs.presetDate = app.PresetDate;
            inputs.documentDate = app.DocumentDate;
            inputs.copyMode = app.CopyMode;
            shown = NewRecordDate(EditorCode, Fields, day, inputs);
        }
        if (shown.isValid()) app.DocumentDate = shown;
    }

    BuildFields();
    Step([&] { SetUpFirstStretch(); });
    SizeAndCentre();
    Step([&] { SetUpSecondStretch(); });
    if (EditorCode != RegStaffVaccinations) Step([&] { Events().dateCnh(*this); });

    QString diseaseKind;
    if (EditorCode == RegDiseaseKinds && !isNew_ && db)
        diseaseKind =
            StoredText(FirstValue(*db, QStringLiteral("select * from type_ill where idti=?;"),
                                  QStringLiteral("tiname"), {app.CurrentRecordId}));
    Step([&] {
        setWindowTitle(EditorCaption(EditorCode, isNew_, RecordNameText, diseaseKind,
                                     app.VaccinationFactMode));
    });
    openedChoices_.assign(Fields.size(), std::nullopt);
    for (int i = 0; i < int(Fields.size()) && i < int(Cm1.size()); ++i)
        if (Cm1[size_t(i)] && Cm1[size_t(i)]->currentIndex() >= 0)
            openedChoices_[size_t(i)] = ChosenKey(i);
    // A new record's presets are the program's: a rule may still replace them. A copy's values
    // and a stored row's are hers.
    if (app.CurrentRecordId == 0 && !app.CopyMode)
        for (int i = 0; i < int(Fields.size()); ++i)
            AdoptProposal(i);
    Step([&] { EmptySwitchedOffAtOpening(); });
    IsLoading = false;
    return true;
}

// ---- Building -------------------------------------------------------------------------------

QVariant frmSD1::StoredColumn(const QString& column) const {
    if (!hasRow_ || column.isEmpty() || !EditRecordset.IsOpen() || EditRecordset.Eof()) return {};
    try {
        return EditRecordset.Value(column);
    } catch (const Error&) {
        return {};
    }
}

QVariant frmSD1::Stored(int i) const {
    return StoredColumn(Fields[size_t(i)].Column());
}

void frmSD1::BuildFields() {
    Tag.assign(Fields.size(), QString());
    Proposals.assign(Fields.size(), kv::core::Proposal());
    layout_ = LayOutScreen(EditorCode, Fields);
    FieldGrid grid(layout_.labelColumnWidth, kSpanUnit, kColumnPitch);
    grid.shrinkWrappedCaptions = true;
    grid.enterMovesOn = KindBit(FieldKind::List) | KindBit(FieldKind::Date) |
                        KindBit(FieldKind::Time) | KindBit(FieldKind::CheckBox) |
                        KindBit(FieldKind::Text) | KindBit(FieldKind::Year);
    factory_.Begin(Fields, Frame1, grid);
    factory_.SetAfterLast(Ok);
    factory_.changed = [this](int i) { FieldValueChanged(i); };
    // The field's own checks on leaving it, run too by a save that does not move the focus.
    factory_.leaving = [this](int i) {
        if (Fields[size_t(i)].kind == FieldKind::List) Events().Cm1_LostFocus(*this, i);
        if (Fields[size_t(i)].kind == FieldKind::Date && DT1.size() > 1) DT1_LostFocus();
        return !Text1[size_t(i)] || Events().Text1_LostFocus(*this, i);
    };
    factory_.typed = [this](int) {
        // Every edit of a list's text is a change, whatever the text becomes.
        if (!IsLoading) MarkModified();
    };
    for (int i = 0; i < int(Fields.size()); ++i) {
        const FieldCell cell{layout_.places[size_t(i)].column, layout_.controlRows[size_t(i)],
                             layout_.places[size_t(i)].row};
        Step([&] {
            switch (Fields[size_t(i)].kind) {
                case FieldKind::Text:
                    BuildText(i, cell);
                    break;
                case FieldKind::List:
                    BuildList(i, cell);
                    break;
                case FieldKind::CheckBox:
                    BuildCheckBox(i, cell);
                    break;
                case FieldKind::Date:
                    BuildDate(i, cell);
                    break;
                case FieldKind::Time:
                    BuildTime(i, cell);
                    break;
                case FieldKind::Memo:
                    BuildMemo(i, cell);
                    break;
                case FieldKind::Year:
                    BuildYear(i, cell);
                    break;
                default:
                    break;  // headings and password captions: a label only
            }
        });
        factory_.MakeCaption(i, cell);
        if (EditorCode == RegDispensaryRegister && i == CaptionField())
            RecordNameText = Fields[size_t(i)].Caption();
    }
    factory_.ChainTabOrder({Ok, Cancel, Комманда2});
}

void frmSD1::FieldValueChanged(int i) {
    // A status or tick switches its fields off or on before its own rules run, so that they
    // propose over what the screen will store.
    const FieldKind kind = Fields[size_t(i)].kind;
    // A tick the window empties or gives back as it follows a head is not her click: the rules
    // that answer her clicks do not undo what comes back (a later section stored ticked under
    // an earlier one off); the rules of her own click run after, over it all.
    const bool followed = followingHeads_;
    if (!IsLoading && (kind == FieldKind::CheckBox || kind == FieldKind::List)) {
        if (size_t(i) < touchedHeads_.size()) touchedHeads_[size_t(i)] = true;
        FollowHeads();
    }
    switch (kind) {
        case FieldKind::CheckBox:
            if (!IsLoading) Events().FieldChanged(*this, i);
            if (!followed) Events().Ch1_Click(*this, i);
            break;
        case FieldKind::List:
            if (!IsLoading) Events().FieldChanged(*this, i);
            Events().Cm1_Click(*this, i);
            break;
        default:
            Events().FieldChanged(*this, i);
            break;
    }
}

void frmSD1::BuildText(int i, const FieldCell& cell) {
    const EditorField& field = Fields[size_t(i)];
    AppState& app = App();
    auto* box = static_cast<QLineEdit*>(factory_.MakeControl(i, cell));
    box->setEnabled(!IsViewOnly);
    if (hasRow_) {
        const QString stored = StoredText(Stored(i));
        // A value stored longer than the box takes (an import, an older file) is shown whole
        // and kept: the box only takes no more than it holds.
        if (const int length = box->maxLength(); length < stored.size()) {
            box->setMaxLength(int(stored.size()));
            // What she cuts away does not come back as room: the box shrinks to its length.
            connect(box, &QLineEdit::textChanged, box, [box, length](const QString& text) {
                box->setMaxLength(std::max(length, int(text.size())));
            });
        }
        box->setText(stored);
        Tag[size_t(i)] = box->text();
    } else if (EditorCode == RegGroups && field.Caption() == QStringLiteral("Номер") && app.AppDb) {
        RecordQuery = QStringLiteral("SELECT num from groupp order by num desc;");
        Step([&] { EditRecordset = app.AppDb->OpenRecordset(RecordQuery); });
        box->setText(NextGroupNumber(*app.AppDb));
    } else if (EditorCode == RegStoreroomClimate && app.AppDb) {
        const QString column = field.Column();
        for (const char* measured : {"temp", "tempS", "vlj"})
            if (column.compare(QLatin1String(measured), Qt::CaseInsensitive) == 0)
                box->setText(MostFrequentMeasurement(*app.AppDb, ChosenKey(0), column));
    }
    if (i == CaptionField()) RecordNameText = box->text();
    if (field.Column().compare(QStringLiteral("sum"), Qt::CaseInsensitive) == 0 && hasRow_ &&
        i >= 2) {
        const auto price = kv::convert::ParseNumber(StoredText(Stored(i - 1)));
        const auto quantity = kv::convert::ParseNumber(StoredText(Stored(i - 2)));
        box->setText(kv::convert::FormatNumber(
            kv::convert::RoundHalfEven(price.value_or(0) * quantity.value_or(0), 2)));
    }
    factory_.ReportChanges(i);
}

void frmSD1::BuildMemo(int i, const FieldCell& cell) {
    auto* box = static_cast<QPlainTextEdit*>(factory_.MakeControl(i, cell));
    box->setEnabled(!IsViewOnly);
    if (hasRow_) {
        box->setPlainText(StoredText(Stored(i)));
        Tag[size_t(i)] = box->toPlainText();
    }
    if (i == CaptionField()) RecordNameText = box->toPlainText();
    factory_.ReportChanges(i);
}

void frmSD1::BuildYear(int i, const FieldCell& cell) {
    AppState& app = App();
    auto* box = static_cast<QLineEdit*>(factory_.MakeControl(i, cell));
    box->setEnabled(!IsViewOnly);
    UpDown* spin = UpDn1[size_t(i)];
    if (EditorCode == RegDispensaryRegister && app.AppDb) {
        const QDate begins =
            StoredDate(FirstValue(*app.AppDb, QStringLiteral("select * from j_disp where IDJD=?;"),
                                  QStringLiteral("datebeg"), {app.ParentRecordId}));
        if (begins.isValid()) spin->setRange(begins.year(), 2050);
    }
    spin->setEnabled(!IsViewOnly);
    if (hasRow_) {
        const QVariant stored = Stored(i);
        const QDate date = StoredDate(stored);
        box->setText(EditorCode == RegDispensaryRegister
                         ? (date.isValid() ? QString::number(date.year()) : QString())
                         : StoredText(stored));
        Tag[size_t(i)] = box->text();
    }
    if (EditorCode != RegDispensaryRegister && i == CaptionField()) RecordNameText = box->text();
    factory_.ReportChanges(i);
}

void frmSD1::BuildCheckBox(int i, const FieldCell& cell) {
    const EditorField& field = Fields[size_t(i)];
    auto* box = static_cast<QCheckBox*>(factory_.MakeControl(i, cell));
    box->setEnabled(!IsViewOnly && !(EditorCode == RegDispensaryRegister && field.locked != 0));
    // The click rules run while the window loads as well.
    factory_.ReportChanges(i);
    if (hasRow_) {
        const bool ticked = StoredTrue(Stored(i));
        box->setChecked(ticked);
        Tag[size_t(i)] = ticked ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (EditorCode == RegMedicines && i == 4 && ChosenKey(0) == 2 && Cm1[0] &&
        Cm1[0]->currentIndex() >= 0) {
        RequireTick(i, true);
        Tag[size_t(i)] = QStringLiteral("1");
    }
}

void frmSD1::RequireTick(int i, bool required) {
    QCheckBox* box = i >= 0 && size_t(i) < Ch1.size() ? Ch1[size_t(i)] : nullptr;
    if (!box) return;
    const bool locked = ownTicks_.count(i) != 0;
    if (required) {
        if (!locked) ownTicks_[i] = box->isChecked();
        box->setChecked(true);
        box->setEnabled(false);
    } else if (locked) {
        box->setChecked(ownTicks_[i]);
        ownTicks_.erase(i);
        box->setEnabled(!IsViewOnly);
    }
}

QDate frmSD1::OpenedRowDate(int i, bool* setTag) {
    AppState& app = App();
    const QDate today = QDate::currentDate();
    const EditorField& field = Fields[size_t(i)];
    const QDate stored = StoredDate(Stored(i));
    *setTag = true;
    auto storedOrToday = [&] {
        if (stored.isValid() && !OpensUnreadDay(i)) return stored;
        if (OpensUnreadDay(i)) return QDate();
        // A date the screen lets stay empty stays empty; a blank is never shown as today, nor is
        // a required date a stored row lacks.
        return AllowsEmpty(field) || !field.locked ? QDate() : today;
    };
    // Nor is a day made from others (a next examination, a day done) shown for one the row
    // lacks: a save of another field would store a day she never gave.
    switch (EditorCode) {
        case RegStock:
            if (i == 7) {
                const QVariant status = StoredColumn(QStringLiteral("Status"));
                if (status.isNull()) {
                    *setTag = false;
                    return {};
                }
                if (status.toInt() == 0) {
                    if (app.CopyMode) return today;
                    if (!app.AppDb) return {};
                    return StoredDate(
                        FirstValue(*app.AppDb, QStringLiteral("select * from receipt where id =?"),
                                   QStringLiteral("rdate"),
                                   {StoredKey(StoredColumn(QStringLiteral("id_receipt")))}));
                }
                if (status.toInt() == -1) return stored;
                *setTag = false;
                return {};
            }
            break;
        case RegVaccinationRegister:
            if (i == 6) return stored;
            break;
        case RegGroups:
            if (i == 3 || i == 4) {
                *setTag = false;
                if (!app.AppDb) return {};
                const GroupHistoryDates dates =
                    GroupHistoryDatesOf(*app.AppDb, app.CurrentRecordId);
                return i == 3 ? dates.first : dates.last;
            }
            break;
        default:
            break;
    }
    return storedOrToday();
}

void frmSD1::BuildDate(int i, const FieldCell& cell) {
    const EditorField& field = Fields[size_t(i)];
    AppState& app = App();
    factory_.MakeControl(i, cell);
    DateField* box = DateAt(i);
    // A stored row without a date its screen requires (an older file) shows it empty, for her to
    // give, rather than today's, which she did not choose.
    box->setAllowEmpty(AllowsEmpty(field) || OpensUnreadDay(i) ||
                       (hasRow_ && !field.locked && !StoredDate(Stored(i)).isValid()));
    if (IsViewOnly) box->setEnabled(false);
    if (hasRow_) {
        bool setTag = false;
        const QDate shown = OpenedRowDate(i, &setTag);
        if (shown.isValid() || box->allowEmpty()) box->setValue(shown);
        if (setTag) Tag[size_t(i)] = kv::convert::FormatDate(box->value());
        // A stored day that names no day ("2026-02-30", "05/11/2020": 5 November or 11 May) is
        // shown as stored while the box keeps it, as a time box shows its own, and named: an
        // empty box would say there is none.
        if (!box->value().isValid() && OpensUnreadDay(i)) {
            // A day the card keeps fixed (the day of a grid's cell) is hers to give here: no
            // grid shows the record to give it one.
            if (!IsViewOnly) box->setEnabled(true);
            const QString stored = kv::convert::ToText(Stored(i)).trimmed();
            box->setSpecialValueText(stored);
            box->setToolTip(stored.isEmpty()
                                ? QStringLiteral("Дата не указана: введите ее.")
                                : QStringLiteral("Дата записана в виде, который программа не "
                                                 "может прочитать: «") +
                                      stored +
                                      QStringLiteral("». Она хранится как записана, пока вместо "
                                                     "нее не введена дата."));
        }
    } else {
        NewDateInputs inputs;
        inputs.today = QDate::currentDate();
        inputs.presetDate = app.PresetDate;
        inputs.documentDate = app.DocumentDate;
        inputs.copyMode = app.CopyMode;
        if (EditorCode == RegChildren && i == 4 && app.AppDb)
            inputs.ageGroupYears = AgeGroupYears(*app.AppDb, app.SecondRecordId);
        box->setValue(NewRecordDate(EditorCode, Fields, i, inputs));
    }
    if (!KeepsOpenersDate(EditorCode) && box->value().isValid()) app.DocumentDate = box->value();
    factory_.ReportChanges(i);
    connect(box, &DateField::dateEntered, this, [this, i] {
        if (!IsLoading) Events().DateEntered(*this, i);
    });
}

void frmSD1::BuildTime(int i, const FieldCell& cell) {
    AppState& app = App();
    auto* box = static_cast<QDateTimeEdit*>(factory_.MakeControl(i, cell));
    box->setEnabled(!IsViewOnly);
    if (hasRow_) {
        const QTime stored = StoredTime(Stored(i));
        if (stored.isValid()) {
            box->setTime(stored);
            Tag[size_t(i)] = kv::convert::FormatTime(stored);
        } else if (OpensUnreadDay(i)) {
            // A stored time that names no time ("25:99") is shown as stored while the box keeps
            // it: the time box has no empty face, and 0:00 would be a time she never gave.
            box->setTime(box->minimumTime());
            box->setSpecialValueText(kv::convert::ToText(Stored(i)).trimmed());
            unreadTimes_[i] = box->time();
        }
    } else if ((EditorCode == RegRoomSanitation && i == 3) || EditorCode == RegStoreroomClimate) {
        if (app.AppDb) box->setTime(MostFrequentTime(*app.AppDb, EditorCode));
    }
    factory_.ReportChanges(i);
}

void frmSD1::FillList(int i) {
    const EditorField& field = Fields[size_t(i)];
    QComboBox& combo = *Cm1[size_t(i)];
    if (!field.items.empty()) {
        combo.clear();
        for (const ListItem& item : field.items)
            combo.addItem(QString::fromUtf8(item.text), item.key);
        return;
    }
    if (const FilteredList* filtered = FilteredListOf(EditorCode, i, Context.stockKeeping)) {
        const bool chosen =
            Cm1[size_t(filtered->source)] && Cm1[size_t(filtered->source)]->currentIndex() >= 0;
        combo.clear();
        if (chosen || filtered->fillWhenNone)
            FillFixedList(combo, field.listOrLength, 0, 0, true,
                          chosen ? ChosenKey(filtered->source) : 0);
        return;
    }
    FillFixedList(combo, field.listOrLength, 0);
}

void frmSD1::BuildList(int i, const FieldCell& cell) {
    const EditorField& field = Fields[size_t(i)];
    AppState& app = App();
    auto* combo = static_cast<QComboBox*>(factory_.MakeControl(i, cell));
    if (IsViewOnly) combo->setEnabled(false);
    Tag[size_t(i)] = QStringLiteral("-1");
    Step([&] { FillList(i); });
    combo->setCurrentIndex(-1);

    // Presets of the filling step; otherwise the first item of a new record.
    const bool filtered = FilteredListOf(EditorCode, i, Context.stockKeeping) != nullptr;
    if (!filtered) {
        const bool rowPreset = (EditorCode == RegFridgeTemperature && i == 1) ||
                               (EditorCode == RegStaffHygiene && i == 0) ||
                               (EditorCode == RegStoreroomClimate && i == 0);
        if (EditorCode == RegEvaluationPeriods && i == 0) ChooseByKey(i, app.SecondRecordId);
        // The group entry's child choice opens on the entry's group, or on none.
        else if (EditorCode == RegChildrenAge && i == 0)
            ChooseByKey(i, app.SecondRecordId);
        else if (EditorCode == RegChildren && field.Column() == QStringLiteral("IDG"))
            ChooseByKey(i, app.SecondRecordId);
        else if (rowPreset)
            ChooseByKey(i, app.PresetRowId);
        else if (EditorCode == RegFridgeTemperature && i == 0)
            ChooseByKey(i, app.PresetFridgeId);
        else if (app.CurrentRecordId == 0 && EditorCode != RegEvaluationPeriods &&
                 (i == FieldIndexByCaption(QStringLiteral("Статус")) ||
                  i == FieldIndexByCaption(QStringLiteral("Роль"))) &&
                 combo->count() > 0)
            combo->setCurrentIndex(0);
    }

    if (app.CurrentRecordId > 0) {
        if (hasRow_) Step([&] { LoadStoredChoice(i); });
    } else if (EditorCode == RegFixedDayCost && i == 0) {
        ChooseByKey(i, app.SecondRecordId);
    } else if (EditorCode == RegChildren && i == 20) {
        const int item = combo->findText(QStringLiteral("не выпущен"));
        if (item >= 0) combo->setCurrentIndex(item);
    }

    // Hand-over presets for every record.
    // The member whose list it is, dismissed or not.
    if (EditorCode == RegStaffVaccinations && i == 1) ChooseStoredKey(i, app.ParentRecordId);
    if ((EditorCode == RegVaccinationRegister || EditorCode == RegReactionRegister) && i == 0)
        ChooseByKey(i, app.SecondFilterId);
    if ((EditorCode == RegVaccinationRegister || EditorCode == RegReactionRegister) && i == 1)
        ChooseByKey(i, app.SecondRecordId);

    if (i == CaptionField()) RecordNameText = combo->currentText();
    factory_.ReportChanges(i);
}

void frmSD1::LoadStoredChoice(int i) {
    AppState& app = App();
    QComboBox& combo = *Cm1[size_t(i)];
    Tag[size_t(i)] = QStringLiteral("-1");
    const QVariant stored = Stored(i);
    const bool empty = !stored.isValid() || stored.isNull() || stored.toString().isEmpty();
    auto chooseBoolean = [&] {
        if (!empty) ChooseByKey(i, StoredTrue(stored) ? -1 : 0);
    };
    kv::dao::Database* db = app.AppDb.get();
    switch (EditorCode) {
        case RegAgeGroups:
            if (i == 1) return chooseBoolean();
            break;
        case RegFixedDayCost:
            if (i == 0) return chooseBoolean();
            break;
        case RegMedicines:
            if (i == 0) {
                if (!empty) {
                    combo.setCurrentIndex(int(kv::convert::Val(StoredText(stored))));
                    Tag[size_t(i)] = StoredText(stored);
                }
                return;
            }
            break;
        case RegChildren:
            if (i == 7) {
                if (!empty) {
                    const bool male = StoredTrue(stored);
                    combo.setCurrentIndex(male ? 1 : 0);
                    Tag[size_t(i)] = male ? QStringLiteral("1") : QStringLiteral("0");
                }
                return;
            }
            if (i == 20) return chooseBoolean();
            break;
        case RegIssues:
            if (i == 0) {
                // A batch used up since is still the line's own.
                if (StoredKey(stored) > 0) ChooseStoredKey(i, app.CurrentLineId);
                return;
            }
            break;
        case RegVaccinationRegister:
        case RegReactionRegister:
            if (i == 1 && db) {
                // The child's group on the record's day, as his history gives it: the children
                // of that group on that day hold him.
                const qint32 group = kv::core::ChildGroupOn(
                    *db, StoredKey(Stored(2)), kv::core::WorkingDate(app.DocumentDate));
                if (ChooseByKey(i, group)) app.SecondRecordId = ChosenKey(i);
                return;
            }
            if (EditorCode == RegReactionRegister && i == 4 && StoredKey(stored) > 0 && db) {
                // With stock kept the vaccine is the batch's; a row entered without a batch
                // keeps its own.
                const qint32 ofBatch =
                    Context.stockKeeping
                        ? StoredKey(FirstValue(
                              *db,
                              QStringLiteral("select * from meds,storage where storage.id=? "
                                             "and storage.idm = meds.idm;"),
                              QStringLiteral("meds.IDM"), {StoredKey(Stored(6))}))
                        : 0;
                return ChooseStoredKey(
                    i, ofBatch > 0 ? ofBatch : StoredKey(StoredColumn(QStringLiteral("idm"))));
            }
            break;
        default:
            break;
    }
    ChooseStoredKey(i, StoredKey(stored));
}

void frmSD1::ChooseStoredKey(int i, qint32 key) {
    if (key <= 0 && EditorCode != RegUsers) return;
    if (ChooseByKey(i, key)) return;
    // An entry that has left its list (a dismissed member, a released child, a used-up batch, a
    // vaccine no longer allowed) still belongs to the records made with it.
    if (Fields[size_t(i)].items.empty() &&
        PutBackStoredEntry(*Cm1[size_t(i)], Fields[size_t(i)].listOrLength, key) >= 0)
        ChooseByKey(i, key);
}

// ---- Set-ups --------------------------------------------------------------------------------

void frmSD1::SetUpVaccination() {
    auto at = [this](const char* caption) {
        return FieldIndexByCaption(QString::fromUtf8(caption));
    };
    const VaccinationFields f{
        at("Выполнено"), at("Дата факта"),         at("Доза"),     at("Вакцина"),
        at("Серия"),     at("Завод-изготовитель"), at("Годен до"), at("Реакция на прививку")};
    auto enable = [this](int i, bool on) {
        if (QWidget* control = GetFieldControl(i)) control->setEnabled(on);
    };
    auto require = [this](int i, Requirement r) { Fields[size_t(i)].requirement = r; };
    const bool stock = Context.stockKeeping;
    if (EditorCode == RegVaccinationRegister) {
        if (hasRow_) Events().ShowChildBirthDate(*this, 2, 3);
        enable(3, false);
    }
    const bool done = Ch1[size_t(f.done)] && Ch1[size_t(f.done)]->isChecked();
    // The day done of a vaccination not done, where the row holds none, is the program's, for
    // the day planned to replace; a day the row holds is hers and stays when she ticks it done.
    if (!done && !(hasRow_ && !App().CopyMode && StoredDate(Stored(f.factDate)).isValid()))
        AdoptProposal(f.factDate);
    if (!done) {
        if (stock) {
            Events().ShowBatchDetails(*this, f.series);
            for (int i : {f.series, f.maker, f.useBy, f.reaction})
                enable(i, false);
            require(f.series, Requirement::Optional);
        } else {
            for (int i : {f.series, f.maker, f.reaction})
                enable(i, false);
        }
        for (int i : {f.factDate, f.dose, f.vaccine})
            enable(i, false);
        require(f.dose, Requirement::Optional);
        require(f.vaccine, Requirement::Optional);
    } else {
        if (stock) {
            require(f.series, Requirement::Required);
            Events().ShowBatchDetails(*this, f.series);
            enable(f.maker, false);
            enable(f.useBy, false);
        }
        require(f.dose, Requirement::Required);
        require(f.vaccine, Requirement::Required);
    }
}

void frmSD1::SetUpFirstStretch() {
    AppState& app = App();
    const bool isNewRow = app.CurrentRecordId == 0;
    auto enable = [this](int i, bool on) {
        if (i < int(Fields.size()))
            if (QWidget* control = GetFieldControl(i)) control->setEnabled(on);
    };
    switch (EditorCode) {
        case RegChildren: {
            const bool released = Cm1[20] && Cm1[20]->currentIndex() >= 0 && ChosenKey(20) == -1;
            for (int i : {22, 23, 24})
                enable(i, released);
            // The caption names the child as the list shows her: a surname alone does not tell
            // Новикова Дарья from Новикова София.
            QStringList name;
            for (int i : {1, 2, 3})
                if (Text1[size_t(i)] && !Text1[size_t(i)]->text().trimmed().isEmpty())
                    name << Text1[size_t(i)]->text().trimmed();
            RecordNameText = name.join(u' ');
            break;
        }
        case RegVaccinationRegister:
        case RegStaffVaccinations:
            SetUpVaccination();
            break;
        case RegReactionRegister:
            if (Context.stockKeeping) {
                if (hasRow_) Events().ShowBatchDetails(*this, 6);
                enable(7, false);
                enable(8, false);
            }
            break;
        case RegStock: {
            const QVariant status = StoredColumn(QStringLiteral("Status"));
            if (!hasRow_ || status.toInt() == 0) enable(7, false);
            break;
        }
        case RegDeworming:
            if (hasRow_) Events().ShowChildBirthDate(*this, 1, 2);
            enable(2, false);
            break;
        case RegTuberculosisReferrals:
            if (hasRow_) Events().ShowChildAge(*this, 1, 2);
            enable(2, false);
            break;
        default:
            break;
    }
    if ((EditorCode == RegReceipts || EditorCode == RegStock) && isNewRow && !app.CopyMode)
        Events().ComputeExpiryDate(*this);
    if ((EditorCode == RegOrders || EditorCode == RegReceipts || EditorCode == RegStock) &&
        isNewRow)
        for (int i : {1, 2, 3})
            if (Text1[size_t(i)]) Text1[size_t(i)]->setText(QStringLiteral("0"));
}

void frmSD1::SetUpSecondStretch() {
    AppState& app = App();
    const bool isNewRow = app.CurrentRecordId == 0;
    kv::dao::Database* db = app.AppDb.get();
    auto chooseAsLoaded = [this](int i, qint32 key) {
        if (i < int(Fields.size()) && Cm1[size_t(i)]) ChooseByKey(i, key);
    };
    // The sections are set up with the change rules quiet, as every set-up is: a record only
    // opened is not a record changed.
    if (EditorCode == RegParasiteScreening) Events().ChB(*this, true, 0);
    if (EditorCode == RegStaffMedicalExams) {
        for (const char* caption : {"Анализ на яйца гельминтов", "Санминимум", "Флюрография"}) {
            QLabel* label = Label1[size_t(FieldIndexByCaption(QString::fromUtf8(caption)))];
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
        Events().ToggleStaffExamFields(*this);
    }
    if (EditorCode == RegGroups && DT1.size() > 3 && DT1[3]) {
        if (isNewRow) {
            SetDateValue(3, QDate::currentDate());
        } else if (db) {
            const QDate first = StoredDate(
                FirstValue(*db, QStringLiteral("select * from j_tgroup where idtg1=0 and idg=?;"),
                           QStringLiteral("jtgdate"), {app.CurrentRecordId}));
            if (first.isValid()) SetDateValue(3, first);
        }
    }
    if (EditorCode == RegMedicines && isNewRow) {
        if (db)
            if (const auto unit = MostFrequentShelfLifeUnit(*db)) chooseAsLoaded(3, *unit);
        chooseAsLoaded(0, app.SecondRecordId);
    }
    if (EditorCode == RegDiseases && isNewRow) chooseAsLoaded(0, app.SecondRecordId);
    if (EditorCode == RegMedicines && (isNewRow || app.CopyMode) && Cm1[0] &&
        Cm1[0]->currentIndex() >= 0 && ChosenKey(0) == 2)
        RequireTick(4, true);
    // The filters of the list window.
    const RegisterCode medical[] = {
        RegVaccinationRegister, RegReactionRegister,      RegOralSanitation, RegParasiteScreening,
        RegDeworming,           RegTuberculosisReferrals, RegAnthropometry};
    if (std::find(std::begin(medical), std::end(medical), EditorCode) != std::end(medical)) {
        const bool groupFirst = EditorCode == RegParasiteScreening || EditorCode == RegDeworming ||
                                EditorCode == RegTuberculosisReferrals ||
                                EditorCode == RegAnthropometry;
        const int groupField = groupFirst ? 0 : 1;
        chooseAsLoaded(groupField, app.SecondRecordId);
        // Opened without a group filter, a stored record shows its child's group: the field is
        // required, and the child list is built from it.
        const size_t group = size_t(groupField);
        if (hasRow_ && db && Cm1[group] && Cm1[group]->currentIndex() < 0) {
            const QVariant stored =
                FirstValue(*db, QStringLiteral("select IDG from child where IDCH=?;"),
                           QStringLiteral("IDG"), {StoredKey(Stored(groupField + 1))});
            if (ChooseByKey(groupField, StoredKey(stored)))
                app.SecondRecordId = ChosenKey(groupField);
        }
        if (EditorCode == RegVaccinationRegister || EditorCode == RegReactionRegister)
            chooseAsLoaded(0, app.SecondFilterId);
        if (EditorCode == RegReactionRegister && Cm1[2])
            RecordNameText = Cm1[2]->currentText();
        else if (CaptionField() == groupField && Cm1[size_t(groupField)])
            RecordNameText = Cm1[size_t(groupField)]->currentText();
    }
    if (EditorCode == RegQuarantine && isNewRow) chooseAsLoaded(1, app.SecondRecordId);
    if (EditorCode == RegQuartzPrintDialog) {
        if (app.PeriodFrom.isValid()) SetDateValue(0, app.PeriodFrom);
        if (app.PeriodTo.isValid()) SetDateValue(1, app.PeriodTo);
        const std::pair<int, const char*> remembered[] = {{2, "Cm51_r"}, {3, "Cm51_w"}};
        for (const auto& [i, key] : remembered) {
            QComboBox* combo = i < int(Fields.size()) ? Cm1[size_t(i)] : nullptr;
            const int position = int(kv::convert::Val(kv::settings::GetSetting(
                kUserSection, QString::fromUtf8(key), QStringLiteral("-1"))));
            if (combo && position >= 0 && position < combo->count())
                combo->setCurrentIndex(position);
        }
    }
    if (EditorCode == RegReportVariantDialog) {
        const int n = int(kv::convert::Val(
            kv::settings::GetSetting(kUserSection, QStringLiteral("NCH"), QStringLiteral("-1"))));
        if (n >= 0 && n < int(Fields.size()) && Ch1[size_t(n)]) Ch1[size_t(n)]->setChecked(true);
    }
    if (EditorCode == RegStaff) Events().ToggleDismissalDate(*this);
    if ((EditorCode == RegAgeGroups || EditorCode == RegStaff) && isNewRow)
        chooseAsLoaded(1, app.SecondRecordId);
    if (EditorCode == RegGroups && isNewRow) chooseAsLoaded(2, app.SecondRecordId);
    if (EditorCode == RegIllnessRegister && isNewRow) {
        const int from = FieldIndexByCaption(QStringLiteral("С"));
        SetDateValue(from, app.DocumentDate);
        SetDateValue(from + 1, app.DocumentDate.addDays(1));
        chooseAsLoaded(0, app.SecondRecordId);
    }
    if (EditorCode == RegGroups || EditorCode == RegChildren) {
        // The owner the group history compares with is the stored one: the list's filter may
        // name another group or none.
        const QString ownerColumn =
            EditorCode == RegGroups ? QStringLiteral("idtg") : QStringLiteral("IDG");
        LoadedOwnerId =
            hasRow_ && !app.CopyMode ? StoredKey(StoredColumn(ownerColumn)) : app.SecondRecordId;
        if (!isNewRow) LoadedHistoryDate = DateValue(EditorCode == RegGroups ? 3 : 19);
    }
    if (EditorCode == RegIssues) {
        if (Text1.size() > 1 && Text1[1]) Text1[1]->setEnabled(false);
        // A new line opens with the batch of the line selected in the document, or the first
        // batch in stock, but never with one past its use-by date.
        if (isNewRow && db && !Cm1.empty() && Cm1[0]) {
            std::vector<qint32> offered;
            for (int item = 0; item < Cm1[0]->count(); ++item)
                offered.push_back(Cm1[0]->itemData(item, kItemDataRole).toInt());
            const auto batch = PreselectedBatch(*db, offered, app.CurrentLineId,
                                                kv::core::WorkingDate(app.DocumentDate));
            if (!batch || !ChooseByKey(0, *batch)) {
                Cm1[0]->setCurrentIndex(-1);
                Tag[0] = QStringLiteral("-1");
            }
        }
        // A new line opens with the first batch already chosen: its remainder is shown too, or
        // the save would weigh the quantity against an empty remainder.
        Events().ShowStockRemainder(*this);
    }
    // A line of a medicine kept by series opens with its series and manufacturer required.
    if ((EditorCode == RegReceipts || EditorCode == RegStock) && db && Cm1[0] &&
        Cm1[0]->currentIndex() >= 0)
        RequireSeriesFields(*db, EditorCode, ChosenKey(0), Fields);
    if (EditorCode == RegAttendance) Events().ToggleInspectionFields(*this);
    if ((EditorCode == RegIllnessRegister || EditorCode == RegAttendance) && Cm1[0])
        Cm1[0]->setEnabled(false);
    SetUpWorkingDate();
}

void frmSD1::SetUpWorkingDate() {
    const auto field = WorkingDateField(EditorCode);
    if (!field || *field >= int(Fields.size())) return;
    AppState& app = App();
    app.DocumentDate = QDate::currentDate();
    const QDate shown = DateValue(*field);
    if (shown.isValid()) app.DocumentDate = shown;
}

void frmSD1::SizeAndCentre() {
    Frame1->setGeometry(0, 0, Px(layout_.frameWidth), Px(layout_.frameHeight));
    const int buttonsTop = Px(layout_.frameHeight + 100);
    // The designed 50 twips put the buttons against the window's edge in our style: the row of
    // buttons keeps the style's margin from it instead, their spacing as designed.
    const int margin =
        std::max(Px(50), style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this));
    int n = 0;
    for (QPushButton* button : {Ok, Cancel, Комманда2})
        button->move(margin + Px(kButtonLeft[n++] - kButtonLeft[0]), buttonsTop);
    const QSize size(
        std::max(Px(layout_.frameWidth + 90), Комманда2->geometry().right() + 1 + margin),
        buttonsTop + Px(315) + std::max(Px(200), margin));
    setFixedSize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - size.width()) / 2,
             area.y() + (area.height() - size.height()) / 2);
    }
}

int frmSD1::CaptionField() const {
    if (EditorCode == RegDispensaryRegister) return RegisterCaptionFields(RegControlVisits);
    if (EditorCode < 0 || EditorCode >= RegisterTableSize) return -1;
    return RegisterCaptionFields(EditorCode);
}

// ---- Procedures -----------------------------------------------------------------------------

QWidget* frmSD1::GetFieldControl(int i) const {
    return factory_.Control(i);
}

void frmSD1::FocusNextField(int i) {
    factory_.FocusNext(i);
}

int frmSD1::FieldIndexByCaption(const QString& caption) const {
    return editor::FieldIndexByCaption(Fields, caption);
}

bool frmSD1::CheckFieldNotGreater(int a, int b) {
    QDateTimeEdit* first = DT1[size_t(a)];
    QDateTimeEdit* second = DT1[size_t(b)];
    if (!first || !second || !first->isEnabled() || !second->isEnabled()) return true;
    if (!(DateValue(a).isValid() && DateValue(b).isValid() && DateValue(a) > DateValue(b)))
        return true;
    kv::messages::Show(u'"' + Fields[size_t(a)].Caption() +
                           QStringLiteral("\" не может превышать \"") +
                           Fields[size_t(b)].Caption() + QStringLiteral("\"."),
                       Icon::Exclamation);
    second->setFocus();
    return false;
}

void frmSD1::MarkModified() {
    IsModified = true;
    // The mark of changes to be saved; a parameter window saves nothing.
    if (NeverAsksToSave(EditorCode)) return;
    if (!windowTitle().endsWith(u'*')) setWindowTitle(windowTitle() + QStringLiteral(" *"));
}

qint32 frmSD1::ChosenKey(int i) const {
    if (i < 0 || i >= int(Cm1.size()) || !Cm1[size_t(i)]) return 0;
    const QComboBox& combo = *Cm1[size_t(i)];
    if (combo.currentIndex() < 0) return 0;
    return combo.itemData(combo.currentIndex(), kItemDataRole).toInt();
}

bool frmSD1::ShowsOpenedChoice(int i) const {
    if (i < 0 || i >= int(openedChoices_.size()) || i >= int(Cm1.size()) || !Cm1[size_t(i)])
        return false;
    const std::optional<qint32> now =
        Cm1[size_t(i)]->currentIndex() >= 0 ? std::optional<qint32>(ChosenKey(i)) : std::nullopt;
    return now == openedChoices_[size_t(i)];
}

bool frmSD1::HeadUntouched(int i) const {
    return hasRow_ && !App().CopyMode && i >= 0 &&
           !(size_t(i) < touchedHeads_.size() && touchedHeads_[size_t(i)]);
}

std::vector<bool> frmSD1::FieldsSwitchedOff() const {
    const std::vector<FieldState> states = HeadStates();
    // What the save writes empty: under a status or tick she changed, at every depth (a tick
    // already off but emptied by the one over it empties its own fields too).
    std::vector<bool> off = FieldsHiddenByChoice(EditorCode, Fields, states, true);
    // What the opening emptied stays so while its status or tick is off.
    const std::vector<bool> all = FieldsHiddenByChoice(EditorCode, Fields, states);
    for (size_t i = 0; i < off.size(); ++i)
        off[i] = off[i] || (all[i] && i < emptiedAtOpening_.size() && emptiedAtOpening_[i]);
    return off;
}

std::vector<FieldState> frmSD1::HeadStates() const {
    std::vector<FieldState> states(Fields.size());
    for (size_t i = 0; i < Fields.size(); ++i) {
        FieldState& v = states[i];
        v.headUntouched = HeadUntouched(int(i));
        if (Fields[i].kind == FieldKind::CheckBox && Ch1[i]) {
            v.exists = true;
            v.checked = Ch1[i]->checkState() == Qt::Checked            ? 1
                        : Ch1[i]->checkState() == Qt::PartiallyChecked ? 2
                                                                       : 0;
        } else if (Fields[i].kind == FieldKind::List && Cm1[i]) {
            v.exists = true;
            v.position = Cm1[i]->currentIndex();
            v.key = ChosenKey(int(i));
        }
    }
    return states;
}

void frmSD1::HoldBack(int i) {
    const size_t k = size_t(i);
    HeldValue held;
    if (Text1[k]) held.text = Text1[k]->text();
    if (Text2[k]) held.text = Text2[k]->toPlainText();
    if (Text3[k]) held.text = Text3[k]->text();
    if (Cm1[k] && Cm1[k]->currentIndex() >= 0) held.key = ChosenKey(i);
    if (Ch1[k]) held.checked = Ch1[k]->isChecked();
    if (DateField* date = DateAt(i)) {
        held.date = date->value();
        held.allowEmpty = date->allowEmpty();
    }
    heldBack_[i] = held;
}

namespace {
// Empties field k of `w` on screen; its own change rules run as for any change.
void EmptyOnScreen(frmSD1& w, size_t k) {
    if (w.Text1[k]) w.Text1[k]->clear();
    if (w.Text2[k]) w.Text2[k]->clear();
    if (w.Text3[k]) w.Text3[k]->clear();
    if (w.Cm1[k]) w.Cm1[k]->setCurrentIndex(-1);
    if (w.Ch1[k]) w.Ch1[k]->setChecked(false);
    if (auto* date = qobject_cast<DateField*>(w.GetFieldControl(int(k)))) {
        date->setAllowEmpty(true);
        date->setValue(QDate());
    }
}
}  // namespace

void frmSD1::GiveBack(int i) {
    const auto it = heldBack_.find(i);
    if (it == heldBack_.end()) return;
    const HeldValue held = it->second;
    heldBack_.erase(it);
    const size_t k = size_t(i);
    if (Text1[k]) Text1[k]->setText(held.text);
    if (Text2[k]) Text2[k]->setPlainText(held.text);
    if (Text3[k]) Text3[k]->setText(held.text);
    if (Cm1[k] && held.key) {
        const int at = Cm1[k]->findData(*held.key, kItemDataRole);
        if (at >= 0) {
            Cm1[k]->setCurrentIndex(at);
        } else {
            // A list refilled meanwhile (the batches of the vaccine given back) may no longer
            // offer it; the choice she had still belongs to the record. The opening's mark stays.
            const QString opened = Tag[k];
            ChooseStoredKey(i, *held.key);
            Tag[k] = opened;
        }
    }
    if (Ch1[k]) Ch1[k]->setChecked(held.checked);
    if (DateField* date = DateAt(i)) {
        date->setValue(held.date);
        date->setAllowEmpty(held.allowEmpty || !held.date.isValid());
    }
}

void frmSD1::FollowHeads() {
    // Emptying a tick under a tick reports its change and comes back here: the outer pass goes on.
    if (followingHeads_ || switchedOff_.size() != Fields.size()) return;
    followingHeads_ = true;
    for (int pass = 0; pass < int(Fields.size()); ++pass) {
        const std::vector<bool> now = FieldsSwitchedOff();
        std::vector<int> off, on;
        for (size_t i = 0; i < now.size(); ++i) {
            if (now[i] && !switchedOff_[i]) off.push_back(int(i));
            if (!now[i] && switchedOff_[i]) on.push_back(int(i));
        }
        if (off.empty() && on.empty()) break;
        switchedOff_ = now;
        // Everything is held before anything is emptied: an emptied vaccine clears its batch's
        // details, which must come back as they were.
        for (int i : off)
            HoldBack(i);
        for (int i : off)
            EmptyOnScreen(*this, size_t(i));
        for (int i : on)
            GiveBack(i);
    }
    followingHeads_ = false;
}

void frmSD1::EmptySwitchedOffAtOpening() {
    touchedHeads_.assign(Fields.size(), false);
    heldBack_.clear();
    emptiedAtOpening_.assign(Fields.size(), false);
    const std::vector<bool> off = FieldsHiddenByChoice(EditorCode, Fields, HeadStates());
    const bool stored = hasRow_ && !App().CopyMode;
    for (size_t i = 0; i < off.size(); ++i) {
        if (!off[i] || !GetFieldControl(int(i))) continue;
        // A stored value is shown as stored; a field that shows only what others give (a
        // batch's details) shows it.
        if (stored) {
            const QString column = Fields[i].Column();
            if (column.isEmpty() || !kv::convert::ToText(Stored(int(i))).trimmed().isEmpty())
                continue;
        }
        HoldBack(int(i));
        EmptyOnScreen(*this, i);
        Tag[i] = CurrentValueText(int(i));
        emptiedAtOpening_[i] = true;
    }
    switchedOff_ = FieldsSwitchedOff();
}

bool frmSD1::OpensUnreadDay(int i) const {
    if (!hasRow_ || App().CopyMode || i < 0 || i >= int(Fields.size())) return false;
    const QVariant stored = Stored(i);
    const QString text = kv::convert::ToText(stored).trimmed();
    // The day of a month grid's record in a form of another tool's ("13-03-2024", a day
    // number), or none (a day the card keeps fixed, which it would show as today): no grid
    // shows the record, so she gives its day here, seeing it as stored, rather than it being
    // taken for the day it may be.
    const kv::core::DayRegister* reg = kv::core::GridDayRegisterOf(EditorCode);
    const QString column = Fields[size_t(i)].Column();
    const bool gridDay =
        Fields[size_t(i)].kind == FieldKind::Date && reg &&
        (column.compare(QLatin1String(reg->day), Qt::CaseInsensitive) == 0 ||
         (reg->last && column.compare(QLatin1String(reg->last), Qt::CaseInsensitive) == 0));
    if (!stored.isValid() || stored.isNull() || text.isEmpty())
        return gridDay && Fields[size_t(i)].locked == 1;
    if (!StoredDate(stored).isValid()) return true;
    // The file gives a day in the stored form back as a day; any other value (a text with a
    // zone, a blank before it, a number) is one no grid reads.
    return gridDay && stored.typeId() != QMetaType::QDate &&
           stored.typeId() != QMetaType::QDateTime;
}

bool frmSD1::ShowsUnreadTime(int i) const {
    const auto it = unreadTimes_.find(i);
    return it != unreadTimes_.end() && i < int(DT1.size()) && DT1[size_t(i)] &&
           DT1[size_t(i)]->time() == it->second;
}

std::optional<qint32> frmSD1::StoredChoice(int i) const {
    if (!hasRow_ || i < 0 || i >= int(openedChoices_.size())) return std::nullopt;
    return openedChoices_[size_t(i)];
}

bool frmSD1::ChooseByKey(int i, qint32 key) {
    if (i < 0 || i >= int(Cm1.size()) || !Cm1[size_t(i)]) return false;
    QComboBox& combo = *Cm1[size_t(i)];
    for (int item = 0; item < combo.count(); ++item)
        if (combo.itemData(item, kItemDataRole).toInt() == key) {
            combo.setCurrentIndex(item);
            Tag[size_t(i)] = QString::number(item);
            return true;
        }
    return false;
}

QDate frmSD1::DateValue(int i) const {
    if (i < 0 || i >= int(DT1.size()) || !DT1[size_t(i)]) return {};
    if (auto* date = qobject_cast<DateField*>(DT1[size_t(i)])) return date->value();
    return DT1[size_t(i)]->date();
}

void frmSD1::SetDateValue(int i, const QDate& date) {
    if (i < 0 || i >= int(DT1.size()) || !DT1[size_t(i)]) return;
    if (auto* field = qobject_cast<DateField*>(DT1[size_t(i)]))
        field->setValue(date);
    else if (date.isValid())
        DT1[size_t(i)]->setDate(date);
}

bool frmSD1::ProposeDate(int i, const QDate& value, const QString& source) {
    // A stored day that names no day stays as stored until she types one.
    if (!DateValue(i).isValid() && OpensUnreadDay(i)) return false;
    DateField* box = DateAt(i);
    return box && i < int(Proposals.size()) &&
           kv::core::Propose(*box, Proposals[size_t(i)], value, source);
}

bool frmSD1::HoldsProposal(int i) const {
    const DateField* box = DateAt(i);
    return box && i < int(Proposals.size()) &&
           Proposals[size_t(i)].Holds(kv::core::ProposalText(*box), box->enteredByHand());
}

void frmSD1::AdoptProposal(int i, const QString& source) {
    if (const DateField* box = DateAt(i); box && i < int(Proposals.size()))
        kv::core::Adopt(*box, Proposals[size_t(i)], source);
}

QString frmSD1::CurrentValueText(int i) const {
    const size_t k = size_t(i);
    switch (Fields[k].kind) {
        case FieldKind::Text:
            return Text1[k] ? Text1[k]->text() : QString();
        case FieldKind::List:
            return Cm1[k] ? QString::number(Cm1[k]->currentIndex()) : QString();
        case FieldKind::CheckBox:
            return Ch1[k] ? (Ch1[k]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"))
                          : QString();
        case FieldKind::Date:
            return kv::convert::FormatDate(DateValue(i));
        case FieldKind::Time:
            return DT1[k] ? kv::convert::FormatTime(DT1[k]->time()) : QString();
        case FieldKind::Memo:
            return Text2[k] ? Text2[k]->toPlainText() : QString();
        case FieldKind::Year:
            return Text3[k] ? Text3[k]->text() : QString();
        default:
            return {};
    }
}

// ---- Closing --------------------------------------------------------------------------------

bool frmSD1::Save() {
    // Every way of saving stores what OK stores: the field she is in is left first, as Tab
    // and a click on OK leave it. A text left for "Отмена" went unchecked: "Да" checks it.
    if (focusWidget() == Cancel && leftForCancel_ >= 0 && !factory_.LeaveAsSaving(leftForCancel_))
        return false;
    // A day the program proposes only as she leaves her field (an illness's end by the disease
    // she typed and saved at once) is shown before it is stored: this save stops there, and
    // the next one stores what she has seen.
    const int focused = factory_.FieldOf(focusWidget());
    std::vector<QDate> shown(Fields.size());
    for (size_t k = 0; k < Fields.size(); ++k)
        if (Fields[k].kind == FieldKind::Date) shown[k] = DateValue(int(k));
    if (!factory_.FinishFocusedField()) return false;
    for (size_t k = 0; k < Fields.size(); ++k) {
        const int field = int(k);
        if (Fields[k].kind != FieldKind::Date || field == focused) continue;
        const QDate now = DateValue(field);
        if (now == shown[k] || !now.isValid() || !HoldsProposal(field)) continue;
        kv::messages::Show(QStringLiteral("Дата \"%1\" заполнена по введенным данным: %2. "
                                          "Проверьте ее и сохраните запись еще раз.")
                               .arg(Fields[k].Caption(), kv::convert::FormatDate(now)),
                           Icon::Information);
        return false;
    }
    return Events().Ok_Click(*this);
}

void frmSD1::Ok_Click() {
    if (!Save()) return;
    IsModified = false;
    confirmed_ = true;
    Unload();
}

void frmSD1::Cancel_Click() {
    if (IsModified) {
        if (NeverAsksToSave(EditorCode)) {
            App().CancelledFlag = -1;
            IsModified = false;
            Unload();
            return;
        }
        Answer answer = Answer::No;
        if (windowTitle().endsWith(u'*'))
            answer = kv::messages::Show(QStringLiteral("Сохранить изменения?"), Icon::Exclamation,
                                        Buttons::YesNoCancel);
        if (answer == Answer::Yes) {
            Ok_Click();
            return;
        }
        if (answer == Answer::Cancel) return;
        IsModified = false;
    } else if (EditorCode == RegQuartzPrintDialog) {
        App().RefreshAfterSave = 0;
    }
    kv::database::CloseRecordset(AuxRecordset);
    kv::database::CloseRecordset(EditRecordset);
    Unload();
}

bool frmSD1::Form_QueryUnload() {
    // Only what she changed is asked about (the caption's mark), as "Отмена" asks: a new record
    // closed untouched holds nothing to save.
    if (IsModified && windowTitle().endsWith(u'*') && !NeverAsksToSave(EditorCode)) {
        const Answer answer = kv::messages::Show(QStringLiteral("Сохранить изменения?"),
                                                 Icon::Exclamation, Buttons::YesNoCancel);
        if (answer == Answer::Cancel) return false;
        if (answer == Answer::Yes) {
            // A save that did not complete keeps the entry on the screen.
            if (!Save()) return false;
            IsModified = false;
            confirmed_ = true;
        } else {
            IsModified = false;
        }
    }
    App().CancelledFlag = -1;
    return true;
}

void frmSD1::Unload() {
    unloading_ = true;
    if (!Form_QueryUnload()) {
        unloading_ = false;
        return;
    }
    kv::database::CloseRecordset(EditRecordset);
    QDialog::done(confirmed_ ? QDialog::Accepted : QDialog::Rejected);
    if (confirmed_) App().CancelledFlag = 0;
}

void frmSD1::closeEvent(QCloseEvent* event) {
    if (unloading_) {
        event->accept();
        return;
    }
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    kv::database::CloseRecordset(EditRecordset);
    event->accept();
    unloading_ = true;
    QDialog::done(confirmed_ ? QDialog::Accepted : QDialog::Rejected);
    if (confirmed_) App().CancelledFlag = 0;
}

void frmSD1::reject() {
    // Esc and the window system's own cancelling go the way of the Cancel button.
    if (!unloading_) Cancel_Click();
}

// ---- Keyboard and focus ----------------------------------------------------------------------

void frmSD1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    Form_Activate();
}

void frmSD1::Form_Activate() {
    // The register's own first field where it has one, else the first field that takes typing:
    // never OK, where a stray key would save an empty record. Later activations (after a
    // message, another window) leave the focus where it was.
    const auto target = FirstFocus(EditorCode, App().CurrentRecordId == 0);
    if (target && target->index < int(Fields.size()) &&
        Fields[size_t(target->index)].kind == target->kind) {
        QWidget* control = GetFieldControl(target->index);
        if (control && control->isEnabled()) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    factory_.FocusFirst();
}

void frmSD1::DT1_LostFocus() {
    if (EditorCode == RegAttendance && App().AttendanceEditDate.isValid())
        SetDateValue(1, App().AttendanceEditDate);
}

bool frmSD1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && DT1.size() > 1) {
        const int i = factory_.FieldOf(watched);
        if (i >= 0 && (Fields[size_t(i)].kind == FieldKind::Date) && watched == DT1[size_t(i)])
            DT1_LostFocus();
    }
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::FocusIn) {
        const int i = factory_.FieldOf(watched);
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A message box or the list's own drop-down takes the focus for a moment only.
        // Going to "Отмена" is no leaving to check: the record is being given up, and a refused
        // number would hold the user in the window (the save checks it again anyway).
        const bool leaving = event->type() == QEvent::FocusOut && reason != Qt::PopupFocusReason &&
                             reason != Qt::ActiveWindowFocusReason &&
                             !(Cancel && QApplication::focusWidget() == Cancel);
        const bool towardsCancel = event->type() == QEvent::FocusOut &&
                                   reason != Qt::PopupFocusReason &&
                                   reason != Qt::ActiveWindowFocusReason && !leaving;
        if (i >= 0 && event->type() == QEvent::FocusOut && watched == Text1[size_t(i)] &&
            (leaving || towardsCancel))
            leftForCancel_ = towardsCancel ? i : -1;
        // A refused text has the focus back, selected: the field's own leaving would deselect it.
        if (i >= 0 && leaving && watched == Text1[size_t(i)] && Text1[size_t(i)] &&
            !Events().Text1_LostFocus(*this, i) && Text1[size_t(i)]->hasFocus())
            return true;
        if (i >= 0 && event->type() == QEvent::FocusIn && reason != Qt::PopupFocusReason &&
            reason != Qt::ActiveWindowFocusReason && watched == Cm1[size_t(i)] && Cm1[size_t(i)])
            Events().Cm1_GotFocus(*this, i);
    }
    if (event->type() != QEvent::KeyPress || !isVisible())
        return QDialog::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const int i = factory_.FieldOf(widget);
    if (enter && modifiers == Qt::ControlModifier) {
        Ok_Click();
        return true;
    }
    if (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        // Esc in a list showing an offer drops the offer, as in every list box.
        if (i >= 0 && widget == Cm1[size_t(i)] && kv::core::DropOffer(*Cm1[size_t(i)])) return true;
        Cancel_Click();
        return true;
    }
    // The report variant is chosen by its boxes alone: Enter confirms the choice.
    if (enter && modifiers == Qt::NoModifier && EditorCode == RegReportVariantDialog) {
        // What OK takes is what she sees: a text that names no entry gives the entry back.
        if (i >= 0 && Cm1[size_t(i)] && kv::core::GiveBackBeforeEnter(*Cm1[size_t(i)])) return true;
        Ok_Click();
        return true;
    }
    if (enter && modifiers == Qt::NoModifier && i >= 0 && factory_.EnterPressed(i)) return true;
    // A key the window leaves to a list reaches the list's key rule before the list acts on it.
    if (i >= 0 && Fields[size_t(i)].kind == FieldKind::List && widget == Cm1[size_t(i)])
        Events().Cm1_KeyDown(*this, i, key->key());
    return QDialog::eventFilter(watched, event);
}

}  // namespace kv::registers::editor::ui
