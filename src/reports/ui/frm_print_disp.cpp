/*
 * Runs the dispensary register's print settings and hands the choice on to the prints.
 * PrintDispensaryRegister either shows the one-year print at once or runs frmPrintDisp modally and
 * then prints four years. The window builds its labels, lists and check boxes from a fixed field
 * layout in Form_Load and selects the handed-over group and year when the program shows it. On OK
 * it writes the choice back into App()'s DispensaryPrint… variables, builds the very print to
 * check it is not empty, and sets DispensaryPrintConfirmed, which alone decides whether anything
 * is printed.
 */
#include "reports/ui/frm_print_disp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "core/app_state.h"
#include "core/placement.h"
#include "core/ui/lookup_lists.h"
#include "platform/messages.h"
#include "reports/health_reports.h"
#include "reports/ui/report_preview.h"

namespace kv::reports::ui {

namespace {

using kv::core::App;
using kv::core::CheckKind;
using kv::core::FieldKind;
using kv::core::RegDispensaryRegister;
using kv::core::Requirement;
using kv::core::StockVariant;

using kv::core::Px;

// Sizes in the units passed through Px: a label is the label column less 225, a list is span ×
// kSpanUnit wide (span 2 gives 2000), and the frame is the window width less 100.
constexpr int kLabelColumnWidth = 1400;
constexpr int kSpanUnit = 1000;
constexpr int kWindowWidth = 3600;

// clang-format off
const EditorField kYearLayout[] = {
    {RegDispensaryRegister, StockVariant::AnyStock, 0, "Группа", FieldKind::List, "", 3, 2, 0, CheckKind::NoCheck, Requirement::Optional},
    {RegDispensaryRegister, StockVariant::AnyStock, 1, "Год", FieldKind::List, "", 47, 2, 0, CheckKind::NoCheck, Requirement::Optional},
};
// Ok_Click reads the group list at index 0 and the status check boxes at indexes 1 and 2 by
// position, so reordering these fields breaks it.
const EditorField kPeriodLayout[] = {
    {RegDispensaryRegister, StockVariant::AnyStock, 0, "Группа", FieldKind::List, "", 3, 2, 0, CheckKind::NoCheck, Requirement::Optional},
    {RegDispensaryRegister, StockVariant::AnyStock, 1, "Актуальные", FieldKind::CheckBox, "", 0, 2, 0, CheckKind::NoCheck, Requirement::Optional},
    {RegDispensaryRegister, StockVariant::AnyStock, 2, "Снятые с учета", FieldKind::CheckBox, "", 0, 2, 0, CheckKind::NoCheck, Requirement::Optional},
    {RegDispensaryRegister, StockVariant::AnyStock, 3, "Период", FieldKind::Heading, "", 0, 2, 0, CheckKind::NoCheck, Requirement::Optional},
    {RegDispensaryRegister, StockVariant::AnyStock, 4, "Начало", FieldKind::List, "", 47, 2, 0, CheckKind::NoCheck, Requirement::Optional},
    {RegDispensaryRegister, StockVariant::AnyStock, 5, "Конец", FieldKind::List, "", 48, 2, 1, CheckKind::NoCheck, Requirement::Optional},
};
// clang-format on

void SelectByData(QComboBox* list, qint32 data) {
    // A null list, or no item carrying `data`, leaves the current selection as it is.
    if (!list) return;
    const int i = list->findData(data, kv::core::kItemDataRole);
    if (i >= 0) list->setCurrentIndex(i);
}

qint32 SelectedData(const QComboBox* list) {
    // 0 for a missing list or one with nothing selected.
    if (!list || list->currentIndex() < 0) return 0;
    return list->currentData(kv::core::kItemDataRole).toInt();
}

// Whether a print has nothing to show: no record, and none it left out for a day it cannot read
// (those it names, so it is shown).
bool Nothing(const Report& r) {
    return r.rows.isEmpty() && r.unread == 0;
}

}  // namespace

std::vector<EditorField> BuildPrintDispLayout(kv::core::RegisterCode code, bool oneYear) {
    if (code != RegDispensaryRegister) return {};
    // Copies of the static tables, so the window may keep its own vector.
    if (oneYear) return {std::begin(kYearLayout), std::end(kYearLayout)};
    return {std::begin(kPeriodLayout), std::end(kPeriodLayout)};
}

void PrintDispensaryRegister(int kind) {
    auto& app = App();
    // Set before the database check, because Form_Load and Ok_Click read it to choose the layout
    // and which year field to use.
    app.DispensaryPrintOneYear = kind != 0 ? -1 : 0;
    if (!app.AppDb) return;
    if (kind != 0) {
        ShowReportPreview(DispensaryOneYearPrint(*app.AppDb, app.DispensaryPrintYear.toInt(),
                                                 app.DispensaryPrintGroupId,
                                                 app.DispensaryPrintRemoved));
        return;
    }
    // Form_Load sets it back to 0 and only Ok_Click makes it -1 again, so closing the window any
    // other way leaves no print.
    app.DispensaryPrintConfirmed = -1;
    frmPrintDisp window(kv::messages::DialogParent());
    window.Form_Load();
    kv::messages::Exec(window);
    if (app.DispensaryPrintConfirmed == 0) return;
    ShowReportPreview(DispensaryFourYearPrint(
        *app.AppDb, app.DispensaryPrintYear.toInt(), app.DispensaryPrintGroupId,
        app.DispensaryPrintAllStatuses != 0, app.DispensaryPrintCurrentOnly != 0, true));
}

void PrintDispensaryFourYears() {
    auto& app = App();
    app.DispensaryPrintOneYear = 0;
    if (!app.AppDb) return;
    // Made from the list: its group places each record, and its current or removed records
    // are printed, as it shows them.
    ShowReportPreview(DispensaryFourYearPrint(
        *app.AppDb, app.DispensaryPrintYear.toInt(), app.DispensaryPrintGroupId, false,
        !app.DispensaryPrintRemoved, false, /*asListed=*/true));
}

// The field widgets are made later, in Form_Load, from the layout of the register being printed.
frmPrintDisp::frmPrintDisp(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Параметры печати "));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    Frame1 = new QFrame(this);
    OK = new QPushButton(QStringLiteral("OK"), this);
    Cancel = new QPushButton(QStringLiteral("Отмена"), this);
    // Neither is the default button: Enter and Esc mean nothing special here. Enter on the
    // button that has the focus presses it, as everywhere.
    OK->setAutoDefault(false);
    Cancel->setAutoDefault(false);
    // Lets Enter on a focused button press it (see eventFilter), since neither button is the
    // default.
    OK->installEventFilter(this);
    Cancel->installEventFilter(this);
    connect(OK, &QPushButton::clicked, this, [this] { Ok_Click(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { Cancel_Click(); });
}

void frmPrintDisp::Form_Load() {
    auto& app = App();
    app.DispensaryPrintConfirmed = 0;
    loaded_ = false;
    const bool oneYear = app.DispensaryPrintOneYear != 0;
    // Fits the rows: the period layout's six fields end at 240 + 360 × 5 + 315 = 2355 of 2500, the
    // year layout's two at 240 + 360 + 315 = 915 of 1000.
    const int frameHeight = oneYear ? 1000 : 2500;
    Frame1->setGeometry(0, 0, Px(kWindowWidth - 100), Px(frameHeight));
    // Room under the frame for the buttons, placed 100 below it and 315 high, and the title bar.
    setFixedSize(Px(kWindowWidth), Px(frameHeight + 315 + 600));

    WindowCode = app.CurrentRegisterCode;
    Fields = BuildPrintDispLayout(WindowCode, oneYear);
    const int n = int(Fields.size());
    // One slot per field in each vector, null where the field is of another kind, so an index into
    // Fields is an index into all three.
    Label1.assign(n, nullptr);
    Cm1.assign(n, nullptr);
    Ch1.assign(n, nullptr);
    QWidget* previous = nullptr;
    for (int i = 0; i < n; ++i) {
        const EditorField& f = Fields[i];
        const int top = 240 + 360 * i;
        auto* label = new QLabel(f.Caption(), Frame1);
        label->setGeometry(Px(120), Px(top), Px(kLabelColumnWidth - 225), Px(255));
        QFont font = label->font();
        font.setBold(f.kind == FieldKind::Heading);
        label->setFont(font);
        Label1[i] = label;
        QWidget* control = nullptr;
        if (f.kind == FieldKind::List) {
            auto* list = new QComboBox(Frame1);
            list->setGeometry(Px(1400), Px(top), Px(int(f.span * kSpanUnit)), Px(315));
            // A locked list such as the period's end is not chosen directly; Cm1_Click moves it
            // with the start.
            list->setEnabled(f.locked != 1);
            // Only the first field, the group, gets kAllItemKey.
            kv::core::FillFixedList(*list, f.listOrLength, 0, 0, false,
                                    i == 0 ? kv::core::kAllItemKey : 0);
            if (list->count() > 0) list->setCurrentIndex(0);
            // activated comes only from the user's choice, not from setCurrentIndex, so
            // Form_Activate calls Cm1_Click itself after selecting.
            connect(list, &QComboBox::activated, this, [this, i] { Cm1_Click(i); });
            Cm1[i] = list;
            control = list;
        } else if (f.kind == FieldKind::CheckBox) {
            auto* box = new QCheckBox(Frame1);
            box->setGeometry(Px(1400), Px(top), Px(300), Px(255));
            // Both statuses start checked.
            box->setChecked(true);
            Ch1[i] = box;
            control = box;
        }
        if (control) {
            // Tab order follows the layout, skipping headings, which have no control.
            if (previous) setTabOrder(previous, control);
            previous = control;
        }
    }
    OK->setGeometry(Px(1005), Px(frameHeight + 100), Px(1215), Px(315));
    Cancel->setGeometry(Px(2325), Px(frameHeight + 100), Px(1215), Px(315));
    // Until here Cm1_Click does nothing, so filling and preselecting the lists cannot move the end
    // list.
    loaded_ = true;
}

bool frmPrintDisp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == OK || watched == Cancel)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Consumes Enter on a button and clicks it, so the dialog does not handle it as its own
        // key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            static_cast<QPushButton*>(watched)->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmPrintDisp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once per showing: a later activation (after the window's own question) must not move the
    // lists back to the published year, which by then is the period's last year.
    if (!event->spontaneous()) Form_Activate();
}

void frmPrintDisp::Form_Activate() {
    // Nothing to select for a register with no layout.
    if (Fields.empty()) return;
    const auto& app = App();
    SelectByData(Cm1[0], app.DispensaryPrintGroupId);
    const int year = app.DispensaryPrintYear.toInt();
    if (app.DispensaryPrintOneYear != 0) {
        SelectByData(Cm1[size_t(FieldIndexByCaption(QStringLiteral("Год")))], year);
    } else {
        const int start = FieldIndexByCaption(QStringLiteral("Начало"));
        SelectByData(Cm1[size_t(start)], year);
        // Copies the start's selection to the end, as a user's choice of start would.
        Cm1_Click(start);
    }
}

void frmPrintDisp::Cm1_Click(int index) {
    if (!loaded_ || WindowCode != RegDispensaryRegister) return;
    if (index != FieldIndexByCaption(QStringLiteral("Начало"))) return;
    QComboBox* end = Cm1[size_t(FieldIndexByCaption(QStringLiteral("Конец")))];
    // By position: the end list takes the item at the start's index.
    if (end && Cm1[size_t(index)]) end->setCurrentIndex(Cm1[size_t(index)]->currentIndex());
}

int frmPrintDisp::FieldIndexByCaption(const QString& caption) const {
    return kv::core::FieldIndexByCaption(Fields, caption);
}

void frmPrintDisp::Ok_Click() {
    if (WindowCode != RegDispensaryRegister || Fields.empty()) return;
    auto& app = App();
    const bool oneYear = app.DispensaryPrintOneYear != 0;
    const qint32 group = SelectedData(Cm1[0]);
    app.DispensaryPrintGroupId = group;
    // In the period layout the year handed on is the end's, since the four-year print counts back
    // from DispensaryPrintYear.
    const QString yearCaption = oneYear ? QStringLiteral("Год") : QStringLiteral("Конец");
    const qint32 year = SelectedData(Cm1[size_t(FieldIndexByCaption(yearCaption))]);
    app.DispensaryPrintYear = QString::number(year);

    bool none = false;
    if (!oneYear) {
        const bool current = Ch1[1] && Ch1[1]->isChecked();
        const bool removed = Ch1[2] && Ch1[2]->isChecked();
        // Both: AllStatuses -1, CurrentOnly left untouched; one: AllStatuses 0 and CurrentOnly
        // says which; neither: the window stays open.
        if (current && removed) {
            app.DispensaryPrintAllStatuses = -1;
        } else if (!current && !removed) {
            kv::messages::Show(QStringLiteral("Не выбрано ни одного статуса записей. Выберите "
                                              "\"Актуальные\" и/или \"Снятые с учета\""),
                               kv::messages::Icon::Stop);
            return;
        } else {
            app.DispensaryPrintAllStatuses = 0;
            app.DispensaryPrintCurrentOnly = current ? -1 : 0;
        }
        // Asked of the print itself: it places a record in the group the child was in then,
        // so a count by his group of today would disagree with what it prints.
        none = !app.AppDb ||
               Nothing(DispensaryFourYearPrint(*app.AppDb, year, group,
                                               app.DispensaryPrintAllStatuses != 0,
                                               app.DispensaryPrintCurrentOnly != 0, true));
    } else {
        // The year's tuberculosis records, asked of the print that lists them: it places each
        // in the group the child was in then, as the four years' check does.
        none = !app.AppDb || Nothing(TuberculosisListReport(*app.AppDb, year, group));
    }
    // No database counts as nothing to print.
    if (none) {
        const auto answer = kv::messages::Show(
            QStringLiteral("Нет ни одной контрольной явки, удовлетворяющей запросу. Изменить "
                           "данные? \"Да\" - изменить, \"Нет\" - отменить печать"),
            kv::messages::Icon::Exclamation, kv::messages::Buttons::YesNo);
        // "Yes" keeps the window open to change the choice; "No" closes it without printing.
        if (answer == kv::messages::Answer::Yes) return;
        app.DispensaryPrintConfirmed = 0;
        reject();
        return;
    }
    // Only now does PrintDispensaryRegister go on to print.
    app.DispensaryPrintConfirmed = -1;
    accept();
}

void frmPrintDisp::Cancel_Click() {
    App().DispensaryPrintConfirmed = 0;
    reject();
}

}  // namespace kv::reports::ui
