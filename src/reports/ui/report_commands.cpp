/*
 * Maps the report menu's captions to their settings codes, parameter fields and builders, and asks
 * for those parameters in a dialog laid out from the fields. StartReport finds the caption in
 * Commands and runs frmInput on that command's code and field rows. On confirmation it hands the
 * dialog's Parameters to the builder and the result to the print preview. frmInput restores each
 * control from the settings store under a key built from the report code and the field's kind and
 * position. bPrint_Click writes the same keys back once the choice has passed its checks. The
 * remaining print functions build their report without this dialog.
 */
#include "reports/ui/report_commands.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <functional>
#include <span>

#include "core/app_state.h"
#include "core/manual.h"
#include "core/placement.h"
#include "core/registers.h"
#include "core/seams.h"
#include "core/setting_keys.h"
#include "core/ui/combo_typeahead.h"
#include "core/ui/date_field.h"
#include "core/ui/lookup_lists.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "reports/health_reports.h"
#include "reports/menu_forms.h"
#include "reports/ui/report_preview.h"

namespace kv::reports::ui {

namespace {

using kv::core::App;
using kv::core::CheckKind;
using kv::core::FieldKind;
using kv::core::Requirement;
using kv::core::StockVariant;
using kv::dao::Database;

using kv::core::Px;

// A list of every child by name, in place of a list kind of the catalogue.
constexpr int kChildrenList = -1;

// clang-format off
// Codes of the reports in the settings store; a field row's code is its report's.
const EditorField kPeriodFields[] = {
    {201, StockVariant::AnyStock, 0, "Начало", FieldKind::Date, "", 0, 2, 0, CheckKind::NoCheck, Requirement::Required},
    {201, StockVariant::AnyStock, 1, "Конец", FieldKind::Date, "", 0, 2, 0, CheckKind::NoCheck, Requirement::Required},
};
// Shared by reports 202, 203 and 205. The settings keys come from the command's code passed to
// frmInput, not from the row's code, so each report keeps its own year.
const EditorField kYearFields[] = {
    {202, StockVariant::AnyStock, 0, "Год", FieldKind::Year, "", 4, 1, 0, CheckKind::NoCheck, Requirement::Required},
};
const EditorField kDateGroupFields[] = {
    {204, StockVariant::AnyStock, 0, "Дата", FieldKind::Date, "", 0, 2, 0, CheckKind::NoCheck, Requirement::Required},
    {204, StockVariant::AnyStock, 1, "Группа", FieldKind::List, "", 3, 2, 0, CheckKind::NoCheck, Requirement::Optional},
};
const EditorField kPeriodGroupFields[] = {
    {206, StockVariant::AnyStock, 0, "Начало", FieldKind::Date, "", 0, 2, 0, CheckKind::NoCheck, Requirement::Required},
    {206, StockVariant::AnyStock, 1, "Конец", FieldKind::Date, "", 0, 2, 0, CheckKind::NoCheck, Requirement::Required},
    {206, StockVariant::AnyStock, 2, "Группа", FieldKind::List, "", 3, 2, 0, CheckKind::NoCheck, Requirement::Optional},
};
const EditorField kYearGroupFields[] = {
    {207, StockVariant::AnyStock, 0, "Год", FieldKind::Year, "", 4, 1, 0, CheckKind::NoCheck, Requirement::Required},
    {207, StockVariant::AnyStock, 1, "Группа", FieldKind::List, "", 3, 2, 0, CheckKind::NoCheck, Requirement::Optional},
};
// kChildrenList, in place of a catalogue list kind, makes the constructor fill this list from the
// child table.
const EditorField kChildFields[] = {
    {208, StockVariant::AnyStock, 0, "Ребенок", FieldKind::List, "", kChildrenList, 3, 0, CheckKind::NoCheck, Requirement::Required},
};
const EditorField kChildPeriodFields[] = {
    {209, StockVariant::AnyStock, 0, "Ребенок", FieldKind::List, "", kChildrenList, 3, 0, CheckKind::NoCheck, Requirement::Required},
    {209, StockVariant::AnyStock, 1, "Начало", FieldKind::Date, "", 0, 2, 0, CheckKind::NoCheck, Requirement::Required},
    {209, StockVariant::AnyStock, 2, "Конец", FieldKind::Date, "", 0, 2, 0, CheckKind::NoCheck, Requirement::Required},
};
// clang-format on

using Build = std::function<Report(Database&, const ReportParameters&, int variant)>;

// One menu entry. Its field rows define the dialog frmInput shows, and build turns the confirmed
// parameters and the variant into the report.
struct ReportCommand {
    const char* title;  // the menu item's caption
    int code;           // its settings code
    std::span<const EditorField> fields;
    Build build;
};

// Built once on the first call and kept for the rest of the run; StartReport matches titles
// against it in this order.
const std::vector<ReportCommand>& Commands() {
    static const std::vector<ReportCommand> commands = {
        {"Учет случаев болезни и травм детей", 201, kPeriodFields,
         [](Database& db, const ReportParameters& p, int) {
             return IllnessCasesReport(db, p.from, p.to);
         }},
        {"Число случаев заболевания детей", 202, kYearFields,
         [](Database& db, const ReportParameters& p, int v) {
             // Only this report and the next pass the variant on; the other builders ignore it.
             return IllnessCountReport(db, v, p.year);
         }},
        {"Анализ заболеваемости и посещаемости детей", 203, kYearFields,
         [](Database& db, const ReportParameters& p, int v) {
             return MorbidityAnalysisReport(db, v, p.year);
         }},
        {"Отчет по иммунной прослойке", 204, kDateGroupFields,
         [](Database& db, const ReportParameters& p, int) {
             return ImmunityLayerReport(db, p.date, p.groupId);
         }},
        {"Ежегодный отчет посещаемости и заболеваемости детей", 205, kYearFields,
         [](Database& db, const ReportParameters& p, int) {
             return AnnualAttendanceReport(db, p.year);
         }},
        {"План прививок", 206, kPeriodGroupFields,
         [](Database& db, const ReportParameters& p, int) {
             return VaccinationPlanReport(db, p.from, p.to, p.groupId);
         }},
        {"Список детей, которым поставлен диагноз тубинфекция", 207, kYearGroupFields,
         [](Database& db, const ReportParameters& p, int) {
             return TuberculosisListReport(db, p.year, p.groupId);
         }},
        {"Личная диагностическая карта", 208, kChildFields,
         [](Database& db, const ReportParameters& p, int) {
             return DiagnosticCardReport(db, p.childId);
         }},
        {"Карта наблюдения", 209, kChildPeriodFields,
         [](Database& db, const ReportParameters& p, int) {
             return ObservationCardReport(db, p.childId, p.from, p.to);
         }},
    };
    return commands;
}

// Indexed by variants 0 to 3; StartReport appends the name to the caption, and any other variant
// adds nothing.
const char* const kVariantNames[] = {"за 5 лет по категориям групп", "за 5 лет по группам",
                                     "за 1 год по категориям групп", "за 1 год по группам"};

void FillChildren(QComboBox& list) {
    kv::core::ListTarget target(list);
    target.Clear();
    // Without an open database the list stays empty, and a required child field then stops
    // bPrint_Click with its message.
    if (!App().AppDb) return;
    kv::dao::Recordset rs = App().AppDb->OpenRecordset(
        QStringLiteral("select IDCH, fam & \" \" & name_sh as fio, date_ofbirth from child order "
                       "by fam, name_sh, date_ofbirth, IDCH"));
    // keys[k] is attached below to the text of children[k], so both vectors are filled in the same
    // row order.
    std::vector<qint32> keys;
    std::vector<std::pair<QString, QDate>> children;
    for (; !rs.Eof(); rs.MoveNext()) {
        keys.push_back(qint32(rs.Int(0)));
        // A missing birth date is passed on as a null QDate.
        children.emplace_back(rs.Text(1).trimmed(), rs.IsNull(2) ? QDate() : rs.Date(2));
    }
    // Namesakes are told apart by their birth dates.
    kv::core::TellNamesakesApart(children);
    for (std::size_t k = 0; k < children.size(); ++k) {
        target.AddItem(children[k].first);
        // The child's key is stored in the item's data, where Parameters and the settings store
        // read it back.
        target.SetItemData(target.ListCount() - 1, keys[k]);
    }
}

// A year box that takes a year typed short as the date boxes do: "25" is 2025.
class YearBox : public QSpinBox {
  public:
    using QSpinBox::QSpinBox;

  protected:
    // One or two digits are accepted whole, even though the bare number lies below the box's
    // range, so the short form is not refused while it is being typed.
    QValidator::State validate(QString& text, int& pos) const override {
        const QString typed = text.trimmed();
        if (isShort(typed)) return QValidator::Acceptable;
        return QSpinBox::validate(text, pos);
    }
    // Short text becomes a full year through FullYear; any other text is read as QSpinBox reads
    // it.
    int valueFromText(const QString& text) const override {
        const QString typed = text.trimmed();
        return isShort(typed) ? kv::core::FullYear(typed.toInt()) : QSpinBox::valueFromText(text);
    }

  private:
    static bool isShort(const QString& typed) {
        // Built once. It matches one or two digits and nothing else, so text such as "2025" or
        // "7a" goes to QSpinBox.
        static const QRegularExpression digits(QStringLiteral("^\\d{1,2}$"));
        return digits.match(typed).hasMatch();
    }
};

// A date a setting holds; `fallback` when it holds none.
QDate StoredDate(const QString& key, const QDate& fallback) {
    // An empty or unreadable setting gives an invalid date, and the fallback is used instead.
    const QDate d =
        QDate::fromString(kv::settings::GetSetting(kv::core::kUserSection, key), Qt::ISODate);
    return d.isValid() ? d : fallback;
}

}  // namespace

frmInput::frmInput(int code, const QString& caption, std::vector<EditorField> fields,
                   QWidget* parent)
    : QDialog(parent), Fields(std::move(fields)), code_(code) {
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // n fields give n rows 360 apart, starting 240 down, plus 120 below the last row: three fields
    // give a frame 1440 high before Px.
    const int n = int(Fields.size());
    const int frameHeight = 240 + 360 * n + 120;
    Frame1 = new QFrame(this);
    Frame1->setGeometry(0, Px(120), Px(4575), Px(frameHeight));
    // Each vector holds one slot per field, and only the slot matching the field's kind gets a
    // widget; Parameters and bPrint_Click tell the kind by which slot is non-null.
    Label1.assign(n, nullptr);
    DT1.assign(n, nullptr);
    Txt1.assign(n, nullptr);
    Cm1.assign(n, nullptr);

    const QDate today = QDate::currentDate();
    const QDate monthStart(today.year(), today.month(), 1);
    for (int i = 0; i < n; ++i) {
        const EditorField& f = Fields[i];
        const int top = 240 + 360 * i;
        Label1[i] = new QLabel(f.Caption(), Frame1);
        // As tall as its control, so that its text stands on the control's line.
        Label1[i]->setGeometry(Px(240), Px(top), Px(1175), Px(315));
        QWidget* control = nullptr;
        if (f.kind == FieldKind::Date) {
            QDateEdit* date = new kv::core::DateField(Frame1);
            // A period starts with this month; a single date is today.
            const QDate fallback = f.Caption() == QStringLiteral("Начало") ? monthStart
                                   : f.Caption() == QStringLiteral("Конец")
                                       ? monthStart.addMonths(1).addDays(-1)
                                       : today;
            // A date stored under the field's key, if it reads as ISO, wins over the fallback.
            date->setDate(StoredDate(key(i), fallback));
            DT1[i] = date;
            control = date;
        } else if (f.kind == FieldKind::Year) {
            auto* year = new YearBox(Frame1);
            // A stored year outside this range, or no stored year at all (toInt gives 0), is
            // replaced by the current year.
            year->setRange(1990, 2100);
            const int stored = kv::settings::GetSetting(kv::core::kUserSection, key(i)).toInt();
            year->setValue(stored >= 1990 && stored <= 2100 ? stored : today.year());
            // The year proposed is selected, so that a year typed replaces it rather than
            // being refused digit by digit around it.
            year->selectAll();
            Txt1[i] = year;
            control = year;
        } else if (f.kind == FieldKind::List) {
            auto* list = new QComboBox(Frame1);
            // A child list is filled from the child table; any other list comes from the catalogue
            // kind held in listOrLength.
            if (f.listOrLength == kChildrenList)
                FillChildren(*list);
            else
                kv::core::FillFixedList(*list, f.listOrLength, 0, 0, false, kv::core::kAllItemKey);
            kv::core::AttachTypeAhead(*list);  // a child or group is found by typing its name
            const QString stored = kv::settings::GetSetting(kv::core::kUserSection, key(i));
            // An empty setting, or a key no longer in the list, selects the first entry; an empty
            // list stays with no selection.
            const int at =
                stored.isEmpty() ? -1 : list->findData(stored.toInt(), kv::core::kItemDataRole);
            list->setCurrentIndex(at >= 0 ? at : (list->count() > 0 ? 0 : -1));
            Cm1[i] = list;
            control = list;
        }
        // span sets the control's width in the same units as the positions: a span of 2 makes it
        // 2000 wide before Px.
        if (control) control->setGeometry(Px(1400), Px(top), Px(int(f.span * 1000)), Px(315));
    }

    // The buttons sit 120 below the frame, which itself starts 120 down.
    const int buttonsTop = 120 + frameHeight + 120;
    bPrint = new QPushButton(QStringLiteral("OK"), this);
    bCancel = new QPushButton(QStringLiteral("Отмена"), this);
    Комманда2 = new QPushButton(QStringLiteral("Помощь"), this);
    // The designed left edge of 0 puts OK against the window's edge: the row of buttons keeps
    // the style's margin from it, their spacing as designed.
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this);
    // The caption names the report and its variant: the window is as wide as the title bar
    // needs to show it whole (its bold text, drawn larger and spaced wider by window managers
    // than the window's own, the icon and the buttons), within the screen.
    QFont titleFont = font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(caption) * 13 / 10;
    // The window is at least the frame's designed 4575 wide, and wide enough to fit the button row
    // between two margins.
    int width = std::max(Px(4575), margin + Px(3360 + 1215) + margin);
    width = std::max(width, titleWidth + Px(1800));
    // A list is as wide as its longest line (a child's name with the birth date), and reaches
    // the window's right margin.
    for (QComboBox* list : Cm1)
        if (list) width = std::max(width, list->x() + list->sizeHint().width() + margin);
    // The screen limit is applied last, so it caps the widths that the title and the lists asked
    // for.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        width = std::min(width, screen->availableGeometry().width());
    Frame1->setFixedWidth(width);
    // Lists are stretched to the right margin and never shrunk below their present width.
    for (QComboBox* list : Cm1)
        if (list) list->resize(std::max(list->width(), width - margin - list->x()), list->height());
    bPrint->setGeometry(margin, Px(buttonsTop), Px(1215), Px(315));
    bCancel->setGeometry(margin + Px(1320), Px(buttonsTop), Px(1215), Px(315));
    // Help is pinned to the right margin, so it follows whatever width the caption and the lists
    // chose.
    Комманда2->setGeometry(width - margin - Px(1215), Px(buttonsTop), Px(1215), Px(315));
    bPrint->setDefault(true);
    connect(bPrint, &QPushButton::clicked, this, [this] { bPrint_Click(); });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Комманда2, &QPushButton::clicked, this, [] { kv::core::OpenUserManual(); });
    // The bottom keeps at least 120 below the buttons, or the style's margin if that is larger.
    setFixedSize(width, Px(buttonsTop + 315) + std::max(Px(120), margin));
}

// "DTI1_", "DTI2_" for the first and second date, "TYI" for the year, "CMI" for the first list
// and "CMI" & code & "_" & field for the others.
QString frmInput::key(int field) const {
    const QString code = QString::number(code_);
    // Only the dates and lists before this field are counted. For report 209 (child, start, end)
    // the keys are CMI209, DTI1_209 and DTI2_209; for 206 (start, end, group) they are DTI1_206,
    // DTI2_206 and CMI206.
    int dates = 0, lists = 0;
    for (int i = 0; i < field; ++i) {
        dates += Fields[i].kind == FieldKind::Date;
        lists += Fields[i].kind == FieldKind::List;
    }
    switch (Fields[field].kind) {
        case FieldKind::Date:
            return QStringLiteral("DTI%1_").arg(dates + 1) + code;
        case FieldKind::Year:
            return QStringLiteral("TYI") + code;
        default:
            return QStringLiteral("CMI") + code +
                   (lists == 0 ? QString() : QStringLiteral("_%1").arg(field));
    }
}

ReportParameters frmInput::Parameters() const {
    ReportParameters p;
    // Each field fills the member that its kind and caption select; members a report does not ask
    // for keep the defaults of ReportParameters.
    for (int i = 0; i < int(Fields.size()); ++i) {
        const QString caption = Fields[i].Caption();
        // Dates are told apart by caption: "Начало" and "Конец" make the period, and any other
        // caption sets the single date.
        if (DT1[i]) {
            const QDate d = DT1[i]->date();
            if (caption == QStringLiteral("Начало"))
                p.from = d;
            else if (caption == QStringLiteral("Конец"))
                p.to = d;
            else
                p.date = d;
        } else if (Txt1[i]) {
            p.year = Txt1[i]->value();
        } else if (Cm1[i]) {
            // A list with no selection gives key 0.
            const qint32 key = Cm1[i]->currentIndex() < 0
                                   ? 0
                                   : Cm1[i]->currentData(kv::core::kItemDataRole).toInt();
            (caption == QStringLiteral("Ребенок") ? p.childId : p.groupId) = key;
        }
    }
    return p;
}

void frmInput::bPrint_Click() {
    // A date she typed is taken, and one she left refused is refused again, before any is read.
    if (!kv::core::FinishTypedBoxes(*this)) return;
    const ReportParameters p = Parameters();
    // Checked only when both ends are valid, so a report with a single date never meets this.
    if (p.from.isValid() && p.to.isValid() && p.from > p.to) {
        kv::messages::Show(QStringLiteral("Начало периода (%1) позже его конца (%2). Измените "
                                          "начало или конец периода.")
                               .arg(kv::convert::FormatDate(p.from), kv::convert::FormatDate(p.to)),
                           kv::messages::Icon::Exclamation);
        // The period is mended from its start.
        for (std::size_t i = 0; i < DT1.size(); ++i)
            if (DT1[i] && Fields[i].Caption() == QStringLiteral("Начало")) DT1[i]->setFocus();
        return;
    }
    // A list is typed into: its text is what counts, not the entry shown before the typing.
    for (int i = 0; i < int(Fields.size()); ++i) {
        QComboBox* list = Cm1[i];
        // Only an editable list can hold typed text that differs from its entry; the others keep
        // their selection.
        if (!list || !list->isEditable()) continue;
        const QString typed = list->currentText().trimmed();
        if (typed.isEmpty()) {
            // Nothing typed: all, where the list offers it, else nothing chosen.
            const int all = list->findData(kv::core::kAllItemKey, kv::core::kItemDataRole);
            // An optional list without an "all" entry also ends at -1, because findData then
            // returns -1.
            list->setCurrentIndex(Fields[i].requirement == Requirement::Required ? -1 : all);
            continue;
        }
        // The entry it holds stays while the text is its own, even where another entry
        // shows the same text.
        const int current = list->currentIndex();
        // MatchFixedString compares the whole text regardless of case, so typed "abc" finds an
        // entry "ABC".
        const int at = current >= 0 && list->itemText(current).trimmed().compare(
                                           typed, Qt::CaseInsensitive) == 0
                           ? current
                           : list->findText(typed, Qt::MatchFixedString);
        if (at < 0) {
            kv::messages::Show(QStringLiteral("В списке \"%1\" нет значения \"%2\". Выберите "
                                              "его из списка.")
                                   .arg(Fields[i].Caption(), typed),
                               kv::messages::Icon::Exclamation);
            list->setFocus();
            return;
        }
        list->setCurrentIndex(at);
    }
    // Runs after the typed lists are resolved, so a required list that was cleared above or never
    // filled stops here.
    for (int i = 0; i < int(Fields.size()); ++i) {
        if (Cm1[i] && Cm1[i]->currentIndex() < 0 &&
            Fields[i].requirement == Requirement::Required) {
            kv::messages::Show(
                QStringLiteral("Не выбрано значение поля \"%1\". Выберите его из списка.")
                    .arg(Fields[i].Caption()),
                kv::messages::Icon::Exclamation);
            Cm1[i]->setFocus();
            return;
        }
    }
    // Settings are written only once every check has passed; a list left without a selection keeps
    // its earlier stored value.
    for (int i = 0; i < int(Fields.size()); ++i) {
        if (DT1[i])
            kv::settings::SaveSetting(kv::core::kUserSection, key(i),
                                      DT1[i]->date().toString(Qt::ISODate));
        else if (Txt1[i])
            kv::settings::SaveSetting(kv::core::kUserSection, key(i),
                                      QString::number(Txt1[i]->value()));
        else if (Cm1[i] && Cm1[i]->currentIndex() >= 0)
            kv::settings::SaveSetting(
                kv::core::kUserSection, key(i),
                QString::number(Cm1[i]->currentData(kv::core::kItemDataRole).toInt()));
    }
    accept();
}

void StartReport(const QString& title, int variant) {
    Database* db = App().AppDb.get();
    if (!db) return;
    for (const ReportCommand& c : Commands()) {
        if (QString::fromUtf8(c.title) != title) continue;
        QString caption = title;
        if (variant >= 0 && variant <= 3)
            caption += QStringLiteral(" ") + QString::fromUtf8(kVariantNames[variant]);
        // The field rows are copied into the dialog, which lives on the stack for this call only.
        frmInput window(c.code, caption, {c.fields.begin(), c.fields.end()},
                        kv::messages::DialogParent());
        // Cancelling or closing the window ends here, and no report is built.
        if (kv::messages::Exec(window) != QDialog::Accepted) return;
        // Parameters are read after Exec returns, while the window still exists.
        ShowReportPreview(c.build(*db, window.Parameters(), variant));
        return;
    }
}

void PrintTuberculosisList(int year, qint32 groupId) {
    if (!App().AppDb) return;
    ShowReportPreview(TuberculosisListReport(*App().AppDb, year, groupId));
}

void PrintQuartzTreatmentRegister(const QDate& from, const QDate& to) {
    kv::core::AppState& app = App();
    // Both the database and the editor seam are needed; if either is missing, nothing is printed.
    if (!app.AppDb || !kv::core::MainSeams().OpenRecordEditor) return;
    // A period already chosen is kept; from and to only fill in a period that is not yet set.
    if (!app.PeriodFrom.isValid() || !app.PeriodTo.isValid()) {
        app.PeriodFrom = from;
        app.PeriodTo = to;
    }
    // The current register code is saved here and restored after the editor returns, whatever the
    // quartz print dialog set it to.
    const kv::core::RegisterCode code = app.CurrentRegisterCode;
    kv::core::OpenRequest request;
    request.registerCode = kv::core::RegQuartzPrintDialog;
    // Only a dialog that confirms clears the cancel flag.
    app.HandOver(request);
    kv::core::MainSeams().OpenRecordEditor();
    app.CurrentRegisterCode = code;
    // The database is checked again after the editor returns. The register then reads the period,
    // room and work that the dialog left in the app state.
    if (app.CancelledFlag != 0 || !app.AppDb) return;
    ShowReportPreview(QuartzTreatmentRegister(*app.AppDb, app.PeriodFrom, app.PeriodTo,
                                              app.QuartzRoomId, app.QuartzWorkId));
}

void PrintVaccinationCard(qint32 childId, bool certificate) {
    if (!App().AppDb) return;
    ShowReportPreview(certificate ? VaccinationCertificate(*App().AppDb, childId)
                                  : VaccinationCard(*App().AppDb, childId));
}

}  // namespace kv::reports::ui
