#include "vaccination/group_entry/ui/frm_priv.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <utility>

#include "core/app_state.h"
#include "core/log.h"
#include "core/placement.h"
#include "core/record_names.h"
#include "core/step.h"
#include "core/ui/combo_typeahead.h"
#include "core/ui/date_field.h"
#include "core/ui/frm_main.h"
#include "core/ui/listview.h"
#include "core/ui/lookup_lists.h"
#include "database/db_procedures.h"
#include "platform/busy.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "registers/editor/editor_fields.h"
#include "registers/editor/ui/frm_sd1.h"
#include "vaccination/group_entry/entry_layout.h"
#include "vaccination/group_entry/field_rules.h"
#include "vaccination/group_entry/posting.h"

namespace kv::vaccination::group_entry::ui {

using namespace kv::core;
using kv::registers::editor::FieldKind;
namespace msg = kv::messages;

namespace {

using kv::core::Px;

void Place(QWidget* w, const TwipRect& r) {
    w->setGeometry(Px(r.left), Px(r.top), Px(r.right - r.left), Px(r.bottom - r.top));
}

// The selection frame's title takes more room above its contents than a classic frame's.
constexpr int kFrameTitleRoom = 90;

// The border and title the window's outer size counts besides its inside.
constexpr int kChromeWidth = 90;
constexpr int kChromeHeight = 405;

void Warn(const QString& text) {
    msg::Show(text, msg::Icon::Exclamation, msg::Buttons::Ok);
}

qint32 ChosenKey(const QComboBox* combo) {
    return combo && combo->currentIndex() >= 0 ? combo->currentData(kItemDataRole).toInt() : 0;
}
bool HasChoice(const QComboBox* combo) {
    return combo && combo->currentIndex() >= 0;
}

// A row of a child with a medical exemption: it carries the box that includes him.
bool IsExemptRow(const QTreeWidgetItem* item) {
    return item && item->data(2, Qt::CheckStateRole).isValid();
}

void SetStatus(const QString& text) {
    if (frmMain* main = frmMain::Instance()) main->SetStatusText(text);
}

}  // namespace

bool OpenGroupEntry() {
    frmPriv window(msg::DialogParent());
    window.Form_Load();
    return msg::Exec(window) == QDialog::Accepted;
}

frmPriv::frmPriv(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPriv"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    QAction* add =
        Toolbar1->addAction(QIcon::fromTheme(QStringLiteral("list-add"),
                                             QIcon(QStringLiteral(":/icons/database-new.svg"))),
                            QString());
    add->setObjectName(QStringLiteral("keyAdd"));
    add->setToolTip(QStringLiteral("Новая запись"));
    QAction* del = Toolbar1->addAction(
        QIcon::fromTheme(QStringLiteral("edit-delete"), QIcon(QStringLiteral(":/icons/box.svg"))),
        QString());
    del->setObjectName(QStringLiteral("keyDel"));
    del->setToolTip(QStringLiteral("Удалить"));
    connect(Toolbar1, &QToolBar::actionTriggered, this, &frmPriv::Toolbar1_ButtonClick);

    Спр = new kv::core::RowsWidget(this);
    Спр->setObjectName(QStringLiteral("Спр"));
    // Typing a name jumps to its row.
    kv::core::SetUpRowList(*Спр, 2);
    Place(Спр, Rect(0, 360, 5415, 4455));
    connect(Спр, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column != 2 || !IsExemptRow(item)) return;
        IncludeExempt(item, item->checkState(2) == Qt::Checked);
    });
    connect(Спр, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        if (IsExemptRow(item)) IncludeExempt(item, item->checkState(2) != Qt::Checked);
    });

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Place(Frame2, Rect(5520, 280, 3855, 2415));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Place(Frame1, Rect(5520, 2760, 3915, 2055));
    Frame1->hide();
    const auto option = [this](const char* name, int top) {
        auto* b = new QRadioButton(Frame1);
        b->setObjectName(QString::fromLatin1(name));
        Place(b, Rect(120, top + kFrameTitleRoom, 3000, 255));
        return b;
    };
    Option1 = option("Option1", 240);
    Option2 = option("Option2", 480);
    Option3 = option("Option3", 1200);
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) Option1_Click();
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) Option2_Click();
    });
    connect(Option3, &QRadioButton::toggled, this, [this](bool on) {
        if (on) Option3_Click();
    });
    for (int i = 0; i < 2; ++i) {
        auto* combo = new QComboBox(Frame1);
        combo->setObjectName(QStringLiteral("Cm2_%1").arg(i));
        AttachTypeAhead(*combo);
        combo->setEnabled(false);
        Place(combo, Rect(120, (i == 0 ? 840 : 1560) + kFrameTitleRoom, 2895, 315));
        // The children list follows her choice, not an offer made while she types: an offer
        // would rebuild it and lose the children she took out by hand.
        OnChosenEntry(*combo, this, [this, i, combo] {
            if (combo->currentIndex() >= 0) Cm2_Click(i);
        });
        Cm2[size_t(i)] = combo;
    }

    Ok = new QPushButton(this);
    Ok->setObjectName(QStringLiteral("Ok"));
    Cmd = new QPushButton(this);
    Cmd->setObjectName(QStringLiteral("Cmd"));
    // Enter moves between fields; only the keys below press OK.
    for (QPushButton* b : {Ok, Cmd}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(Ok, &QPushButton::clicked, this, &frmPriv::Ok_Click);
    connect(Cmd, &QPushButton::clicked, this, &frmPriv::Cmd_Click);
}

frmPriv::~frmPriv() = default;

bool frmPriv::IsFactScreen() const {
    return group_entry::IsFactScreen(WindowRegisterCode, VaccinationFactMode);
}

// ---- Loading ----------------------------------------------------------------------------------

void frmPriv::Form_Load() {
    AppState& app = App();
    loading_ = true;
    app.DocumentDate = QDate::currentDate();
    app.PeriodEndDate = QDate::currentDate();
    WindowRegisterCode = app.CurrentRegisterCode;
    ListMode = app.GroupEntryFactMode;
    VaccinationFactMode = app.VaccinationFactMode;
    FromRegister = app.GroupEntryFromRegister;

    if (ListMode) {
        Спр->show();
        Toolbar1->show();
        QVariantList captions, alignments;
        for (const ChildrenColumn& c : ChildrenListColumns()) {
            captions << QString::fromUtf8(c.caption);
            alignments << c.alignment;
        }
        ListViewSetColumns(*Спр, captions, alignments);
        Спр->show();
    } else {
        Toolbar1->hide();
        Спр->hide();
    }

    Step([&] {
        const bool stock = app.AppDb && kv::registers::editor::StockKeeping(*app.AppDb);
        if (auto fields = DefineEntryFields(WindowRegisterCode, VaccinationFactMode, stock))
            Fields = std::move(*fields);
    });

    // "Все по плану": both companion lists empty and disabled; the list is built at the end.
    Option1->setChecked(true);

    BuildFields();

    Frame1->show();
    Frame1->setTitle(QStringLiteral("Выборка детей"));
    Option1->setText(QStringLiteral("Все по плану"));
    Option2->setText(QStringLiteral("По году жизни:"));
    Option3->setText(QStringLiteral("По группе:"));
    for (QComboBox* c : Cm2)
        c->setEditText(QString());
    Step([&] { FillFixedList(*Cm2[1], list_kind::Groups, 0); });
    Step([&] { FillFixedList(*Cm2[0], 40, 0); });
    for (QComboBox* c : Cm2)
        c->setCurrentIndex(-1);

    setWindowTitle(RegisterItemNames(WindowRegisterCode));
    Ok->setText(QStringLiteral("OK"));
    Cmd->setText(QStringLiteral("Отмена"));

    // Enter and Ctrl+Enter are the window's before its controls see them.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    Form_Resize();
    loading_ = false;
    if (ListMode) {
        BuildChildrenList();
        ref();
    }
    // The entry begins in its first field, not in the children list beside it.
    factory_.FocusFirst();
}

QString frmPriv::StepsWhat() const {
    return kv::core::WindowActionNotDone(
        windowTitle().isEmpty() ? RegisterItemNames(WindowRegisterCode) : windowTitle());
}

void frmPriv::BuildFields() {
    using kv::registers::editor::ui::KindBit;
    kv::registers::editor::ui::FieldGrid grid(kLabelColumnWidth, kSpanUnit, kColumnPitch);
    grid.checkBoxWidth = 2175;
    grid.centreCaptions = true;
    grid.enterMovesOn = KindBit(FieldKind::Text) | KindBit(FieldKind::List) |
                        KindBit(FieldKind::CheckBox) | KindBit(FieldKind::Date);
    factory_.Begin(Fields, Frame2, grid);
    factory_.SetAfterLast(Ok);
    factory_.leaving = [this](int i) {
        if (DTP1[size_t(i)]) DTP1_LostFocus(i);
        return !Text1[size_t(i)] || Text1_LostFocus(i);
    };
    factory_.changed = [this](int i) {
        if (loading_) return;
        if (Cm1[size_t(i)] && Cm1[size_t(i)]->currentIndex() >= 0) Cm1_Click(i);
        if (DTP1[size_t(i)]) DTP1_Change(i);
    };
    for (int i = 0; i < int(Fields.size()); ++i) {
        const kv::registers::editor::ui::FieldCell cell{0, i, i};
        Step([&] {
            factory_.MakeControl(i, cell);
            if (Cm1[size_t(i)]) FillListAtLoad(i);
            if (DTP1[size_t(i)]) SetDateAtLoad(i);
            if (Cm1[size_t(i)] || DTP1[size_t(i)]) factory_.ReportChanges(i);
        });
        factory_.MakeCaption(i, cell);
    }
    factory_.ChainTabOrder({Option1, Option2, Option3, Cm2[0], Cm2[1], Ok, Cmd, Спр});
}

void frmPriv::FillRestricted(int i, int kind, qint32 key) {
    FillFixedList(*Cm1[size_t(i)], kind, 0, 0, true, key);
}

void frmPriv::FillListAtLoad(int i) {
    const EditorField& f = Fields[size_t(i)];
    QComboBox& combo = *Cm1[size_t(i)];
    const QString caption = f.Caption();
    QComboBox* first = Cm1.empty() ? nullptr : Cm1[0];
    combo.clear();
    if (IsFactScreen() && caption == caption::Vaccine) {
        if (HasChoice(first)) FillRestricted(i, f.listOrLength, ChosenKey(first));
    } else if (IsFactScreen() && caption == caption::Series) {
        const int vaccine = FieldIndexByCaption(caption::Vaccine);
        if (vaccine >= 0 && HasChoice(Cm1[size_t(vaccine)]))
            FillRestricted(i, f.listOrLength, ChosenKey(Cm1[size_t(vaccine)]));
    } else if (WindowRegisterCode == RegVaccinationRegister && caption == caption::PlanDate) {
        if (HasChoice(first)) {
            FillRestricted(i, f.listOrLength, ChosenKey(first));
            if (combo.count() > 0) combo.setCurrentIndex(0);
        }
    } else {
        FillFixedList(combo, f.listOrLength, 0);
    }
    if (combo.currentIndex() < 0) combo.setEditText(QString());

    if (i == 0 && (WindowRegisterCode == RegVaccinationRegister ||
                   WindowRegisterCode == RegReactionRegister)) {
        const int found = combo.findData(App().SecondFilterId, kItemDataRole);
        if (found >= 0) combo.setCurrentIndex(found);
    }
    if (IsFactScreen() && caption == caption::Vaccine) ProposeOnlyVaccine(i);
}

void frmPriv::ProposeOnlyVaccine(int i) {
    // A vaccine is chosen for the nurse only when the type allows no other.
    QComboBox& combo = *Cm1[size_t(i)];
    if (combo.count() == 1 && combo.currentIndex() < 0) combo.setCurrentIndex(0);
}

void frmPriv::SetDateAtLoad(int i) {
    QDateTimeEdit& box = *DTP1[size_t(i)];
    QDate value = QDate::currentDate();
    if (WindowRegisterCode == RegVaccinationRegister && VaccinationFactMode &&
        Fields[size_t(i)].Caption() == caption::FactDate && App().AppDb) {
        Step([&] {
            const QString sql =
                QStringLiteral("select * from j_priviv, child where idpr = ") +
                QString::number(ChosenKey(Cm1.empty() ? nullptr : Cm1[0])) +
                QStringLiteral(" and done = 0 and child.idch=j_priviv.idch order by jpdate1");
            const QVariant key =
                kv::database::LookupValue(*App().AppDb, sql, QStringLiteral("idjpr"));
            if (!key.toString().isEmpty()) {
                const QVariant plan =
                    kv::database::LookupValue(*App().AppDb, sql, QStringLiteral("jpdate1"));
                // A plan for a day still to come is executed today.
                if (plan.toDate().isValid()) value = std::min(plan.toDate(), value);
            }
        });
    }
    box.setDate(value);
    if (Fields[size_t(i)].Caption() == caption::FactDate)
        if (const auto* date = DateAt(i)) kv::core::Adopt(*date, factDate_);
    if (WindowRegisterCode == RegReactionRegister) App().DocumentDate = box.date();
}

void frmPriv::Form_Resize() {
    LayoutInputs in;
    in.listMode = ListMode;
    in.fieldCount = int(Fields.size());
    const WindowLayout l = ComputeLayout(in);
    Place(Frame2, l.frame2);
    Place(Frame1, l.frame1);
    Place(Ok, l.ok);
    Place(Cmd, l.cmd);
    if (ListMode) {
        Toolbar1->setGeometry(0, 0, Px(l.width - kChromeWidth), Px(in.toolbarHeight));
        Place(Спр, l.list);
        const std::array<int, 4> widths = ChildrenColumnWidths(in.listWidth);
        for (int c = 0; c < int(widths.size()); ++c) {
            Спр->setColumnWidth(c, Px(widths[size_t(c)]));
            Спр->setColumnHidden(c, widths[size_t(c)] == 0);
        }
    }
    setFixedSize(Px(l.width - kChromeWidth), Px(l.height - kChromeHeight));
}

// ---- Fields -----------------------------------------------------------------------------------

int frmPriv::FieldIndexByCaption(const QString& caption) const {
    return EntryFieldIndex(Fields, caption);
}

QWidget* frmPriv::GetFieldControl(int i) const {
    return factory_.Control(i);
}

void frmPriv::FocusNextField(int i) {
    factory_.FocusNext(i);
}

void frmPriv::Cm1_Click(int index) {
    if (!FromRegister || !IsFactScreen() || !App().AppDb) return;
    kv::dao::Database& db = *App().AppDb;
    const QString caption = Fields[size_t(index)].Caption();
    const int vaccine = FieldIndexByCaption(caption::Vaccine);
    const int series = FieldIndexByCaption(caption::Series);
    const auto text = [this](const QString& c) {
        const int i = FieldIndexByCaption(c);
        return i >= 0 ? Text1[size_t(i)] : nullptr;
    };
    if (index == 0 && vaccine >= 0 && Cm1[size_t(vaccine)]) {
        Step([&] {
            FillRestricted(vaccine, WindowRegisterCode == RegReactionRegister ? 37 : 39,
                           ChosenKey(Cm1[0]));
            ProposeOnlyVaccine(vaccine);
        });
    }
    if (index == 0) PlanDatesFollowVaccination();
    if (!kv::registers::editor::StockKeeping(db)) {
        // Without stock keeping only the plan date has a rule.
    } else if (index == vaccine && series >= 0 && Cm1[size_t(series)]) {
        FillSeries();
        for (const QString& c : {caption::Maker, caption::UseBy})
            if (QLineEdit* t = text(c)) t->clear();
    } else if (index == series && Cm1[size_t(series)]) {
        Step([&] {
            const BatchShown shown = BatchMakerAndUseBy(db, ChosenKey(Cm1[size_t(series)]));
            if (QLineEdit* t = text(caption::Maker)) t->setText(shown.maker);
            if (QLineEdit* t = text(caption::UseBy); t && shown.useBy) t->setText(*shown.useBy);
        });
    }
    if (caption == caption::PlanDate) FactDateFollowsPlan(index);
    if (caption == caption::PlanDate && ListMode) Rebuild();
}

// The fact date the entry is posted for; none on a screen without one.
QDate frmPriv::FactDate() const {
    const int fact = FieldIndexByCaption(caption::FactDate);
    return fact >= 0 && DTP1[size_t(fact)] ? DTP1[size_t(fact)]->date() : QDate();
}

void frmPriv::FillSeries() {
    const int vaccine = FieldIndexByCaption(caption::Vaccine);
    const int series = FieldIndexByCaption(caption::Series);
    if (vaccine < 0 || series < 0 || !Cm1[size_t(series)]) return;
    seriesDay_ = FactDate();
    if (seriesDay_.isValid()) App().DocumentDate = seriesDay_;
    const QSignalBlocker quiet(Cm1[size_t(series)]);
    Step([&] { FillRestricted(series, 22, ChosenKey(Cm1[size_t(vaccine)])); });
}

void frmPriv::SeriesFollowFactDate() {
    const int vaccine = FieldIndexByCaption(caption::Vaccine);
    const int series = FieldIndexByCaption(caption::Series);
    AppState& app = App();
    if (!FromRegister || !IsFactScreen() || !app.AppDb || vaccine < 0 || series < 0 ||
        !Cm1[size_t(series)] || !HasChoice(Cm1[size_t(vaccine)]) || FactDate() == seriesDay_ ||
        !kv::registers::editor::StockKeeping(*app.AppDb))
        return;
    QComboBox& list = *Cm1[size_t(series)];
    const qint32 medicine = ChosenKey(Cm1[size_t(vaccine)]);
    const std::optional<qint32> chosen =
        HasChoice(&list) ? std::optional<qint32>(ChosenKey(&list)) : std::nullopt;
    const QString shown = list.currentText().trimmed();
    std::optional<qint32> held = chosen;
    if (!held && heldBatch_.vaccine == medicine) held = heldBatch_.batch;
    FillSeries();
    heldBatch_ = {medicine, held};
    if (const int at = held ? list.findData(*held, kItemDataRole) : -1; at >= 0) {
        list.setCurrentIndex(at);
        return;
    }
    for (const QString& c : {caption::Maker, caption::UseBy}) {
        const int i = FieldIndexByCaption(c);
        if (i >= 0 && Text1[size_t(i)]) Text1[size_t(i)]->clear();
    }
    if (!chosen) return;
    // Her batch is no batch of the day: she is told at once, and the entry posts none of it.
    QString why;
    Step([&] {
        why = kv::registers::editor::BeforeDeliveryRefusal(*app.AppDb, caption::FactDate, *chosen,
                                                           shown, seriesDay_);
    });
    if (why.isEmpty())
        why = QStringLiteral("Серии «") + shown + QStringLiteral("» на ") +
              kv::convert::FormatDate(seriesDay_) +
              QStringLiteral(" нет на складе. Измените дату или выберите другую серию.");
    listToldAbout_ = true;
    Warn(why);
}

void frmPriv::PlanDatesFollowVaccination() {
    // The plan dates and the children listed are those of the vaccination chosen: another one
    // must never be executed on the dates and for the children of the one chosen before.
    const int plan = FieldIndexByCaption(caption::PlanDate);
    if (WindowRegisterCode != RegVaccinationRegister || plan < 0 || !Cm1[size_t(plan)]) return;
    QComboBox& dates = *Cm1[size_t(plan)];
    {
        // One rebuild below, not one for each date the refill passes through.
        const QSignalBlocker quiet(dates);
        Step([&] { FillRestricted(plan, Fields[size_t(plan)].listOrLength, ChosenKey(Cm1[0])); });
        dates.setCurrentIndex(dates.count() > 0 ? 0 : -1);
        if (dates.currentIndex() < 0) dates.setEditText(QString());
    }
    FactDateFollowsPlan(plan);
    Rebuild();
}

void frmPriv::FactDateFollowsPlan(int planField) {
    // Executing another plan proposes its day as the day done, as the opening does for the
    // earliest plan; a day still to come is today, and a date she gave herself stays.
    DateField* date = DateAt(FieldIndexByCaption(caption::FactDate));
    if (!date || !HasChoice(Cm1[size_t(planField)])) return;
    const auto plan = kv::convert::ParseDate(Cm1[size_t(planField)]->currentText());
    if (!plan || !plan->isValid()) return;
    kv::core::Propose(*date, factDate_, std::min(*plan, QDate::currentDate()),
                      kv::convert::FormatDate(*plan));
    SeriesFollowFactDate();
}

bool frmPriv::Text1_LostFocus(int index) {
    if (checking_ || !Text1[size_t(index)]) return true;
    std::vector<QString> texts(Fields.size());
    for (size_t i = 0; i < Fields.size(); ++i)
        if (Text1[i]) texts[i] = Text1[i]->text();
    const kv::registers::editor::TextLeaveOutcome out =
        kv::registers::editor::LeaveTextField(WindowRegisterCode, Fields, texts, index);
    for (const auto& [i, t] : out.texts)
        if (Text1[size_t(i)]) Text1[size_t(i)]->setText(t);
    if (!out.problem) {
        factory_.Accept(index);
        return true;
    }
    checking_ = true;
    factory_.Refuse(out.problem->field, out.problem->text);
    checking_ = false;
    return false;
}

void frmPriv::DTP1_Change(int index) {
    if (IsFactScreen()) App().DocumentDate = DTP1[size_t(index)]->date();
}

void frmPriv::DTP1_LostFocus(int index) {
    if (index == FieldIndexByCaption(caption::FactDate)) SeriesFollowFactDate();
    // The list holds the children on the roll on the entry's date: another date, another list.
    const EntryRegister* r = FindEntryRegister(WindowRegisterCode);
    if (!ListMode || !r || index != r->baseDateField) return;
    if (BaseDate() != listDay_) Rebuild();
}

// ---- Children list ----------------------------------------------------------------------------

ChildSelection frmPriv::Selection() const {
    ChildSelection s;
    if (Option1->isChecked())
        s.option = ChildOption::AllByPlan;
    else if (Option2->isChecked())
        s.option = ChildOption::YearOfLife;
    else if (Option3->isChecked())
        s.option = ChildOption::Group;
    if (HasChoice(Cm2[0])) s.years = ChosenKey(Cm2[0]);
    if (HasChoice(Cm2[1])) s.group = ChosenKey(Cm2[1]);
    return s;
}

void frmPriv::Rebuild() {
    if (loading_ || !ListMode) return;
    // The children where she saw them: a click that set off this rebuild marks only the child
    // she saw under it.
    seenRows_.clear();
    for (int r = 0; r < Спр->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = Спр->topLevelItem(r);
        const QRect at = Спр->visualItemRect(item);
        if (at.intersects(Спр->viewport()->rect()))
            seenRows_.emplace_back(at, item->text(3).trimmed().toInt());
    }
    ++rebuilds_;
    BuildChildrenList();
    ref();
    for (QString* word : {&offRollWord_, &unreadBirthWord_, &removedWord_, &backWord_}) {
        if (word->isEmpty()) continue;
        listToldAbout_ = true;
        Warn(std::exchange(*word, QString()));
    }
}

QDate frmPriv::BaseDate() const {
    if (const EntryRegister* r = FindEntryRegister(WindowRegisterCode))
        if (r->baseDateField < int(DTP1.size()) && DTP1[size_t(r->baseDateField)])
            return DTP1[size_t(r->baseDateField)]->date();
    return {};
}

void frmPriv::BuildChildrenList() {
    if (!App().AppDb) return;
    BuildInputs in;
    in.code = WindowRegisterCode;
    in.selection = Selection();
    in.base = BaseDate();
    listDay_ = in.base;
    if (WindowRegisterCode == RegVaccinationRegister) {
        const int disease = FieldIndexByCaption(caption::Disease);
        if (disease >= 0 && HasChoice(Cm1[size_t(disease)]))
            in.vaccination = ChosenKey(Cm1[size_t(disease)]);
        const int plan = FieldIndexByCaption(caption::PlanDate);
        if (plan >= 0 && HasChoice(Cm1[size_t(plan)]))
            in.planDate = kv::convert::ParseDate(Cm1[size_t(plan)]->currentText());
    }
    // Only another list comes in its own order (another plan or choice of children): the same
    // list made for another day keeps her rows where she sees them.
    const ListPlan plan = PlanOf(in);
    const ChildSelection& was = orderedFor_;
    newOrder_ = listed_.empty() || plan != listPlan_ || in.selection.option != was.option ||
                in.selection.years != was.years || in.selection.group != was.group;
    listPlan_ = plan;
    orderedFor_ = in.selection;
    // The children out of the list she saw: one of hers this list holds again is named.
    const QSet<qint32> outBefore = removedInSight_ | std::exchange(offRoll_, {});
    std::optional<ListProblem> problem;
    try {
        BuiltList built = group_entry::BuildChildrenList(*App().AppDb, in, edits_, listed_);
        listBuilt_ = true;
        problem = built.problem;
        exemptions_ = std::move(built.exemptions);
        leftOut_ = std::move(built.leftOut);
        // A child gone from the roll on the new day leaves her list with a word, never silently:
        // said once the list shows the day's children.
        if (!built.offRoll.isEmpty())
            offRollWord_ = QStringLiteral("На ") + kv::convert::FormatDate(in.base) +
                           QStringLiteral(" не числятся в детском саду и убраны из списка: ") +
                           built.offRoll.join(QStringLiteral(", ")) + u'.';
        offRoll_ = built.offRollChildren;
        // A child of no year of life, by a birth day that does not read, is named once.
        QStringList unreadBirth;
        for (const QString& child : built.unreadBirth)
            if (!unreadBirthTold_.contains(child)) unreadBirth << child;
        unreadBirthTold_.unite(QSet<QString>(unreadBirth.begin(), unreadBirth.end()));
        unreadBirthWord_ = UnreadBirthWord(unreadBirth, true);
        // She took children out of a list: a list made for another vaccination, plan date, group,
        // year of life or day leaves them out too, and says so where the list before did not
        // (it had no room for them, or she had them in sight as she took them out), for she may
        // mean to have them in this one.
        if (in.vaccination && std::exchange(listVaccination_, in.vaccination) != in.vaccination)
            removedInSight_.clear();
        // So are the children she put into the list of another plan: this one holds them no
        // more.
        QSet<qint32> out;
        const auto unseen = [&](const std::vector<FaktRow>& rows) {
            QStringList names;
            for (const FaktRow& row : rows) {
                out.insert(row.idch);
                if (!removedInSight_.contains(row.idch)) names << row.fio.trimmed();
            }
            return names;
        };
        QStringList groups;
        if (const QStringList names = unseen(built.removed); !names.isEmpty())
            groups << QStringLiteral("дети, которых вы убрали из него раньше: ") +
                          names.join(QStringLiteral(", "));
        if (const QStringList names = unseen(built.addedElsewhere); !names.isEmpty())
            groups << QStringLiteral(
                          "дети, которых вы добавили в список другой прививки или "
                          "даты плана: ") +
                          names.join(QStringLiteral(", "));
        removedInSight_ = out;
        QStringList back;
        for (const FaktRow& row : built.addedHere)
            if (outBefore.contains(row.idch)) back << row.fio.trimmed();
        if (!back.isEmpty()) {
            const int disease = FieldIndexByCaption(caption::Disease);
            backWord_ =
                (in.vaccination && disease >= 0
                     ? QStringLiteral("Прививка «") +
                           Cm1[size_t(disease)]->currentText().trimmed() +
                           QStringLiteral("»: в список")
                     : QStringLiteral("В список")) +
                QStringLiteral(" снова включены дети, которых вы добавили в него раньше: ") +
                back.join(QStringLiteral(", ")) +
                QStringLiteral(". Убрать ребенка из списка можно кнопкой «Удалить».");
        }
        if (!groups.isEmpty()) {
            const int disease = FieldIndexByCaption(caption::Disease);
            const QString head = in.vaccination && disease >= 0
                                     ? QStringLiteral("Прививка «") +
                                           Cm1[size_t(disease)]->currentText().trimmed() +
                                           QStringLiteral("»: не включены")
                                     : QStringLiteral("Не включены");
            removedWord_ =
                head + QStringLiteral(" в список ") + groups.join(QStringLiteral("; ")) +
                QStringLiteral(". Вернуть ребенка в список можно кнопкой «Новая запись».");
        }
    } catch (const kv::Error& e) {
        // The stored list is the one of her earlier choice: it is not shown, and OK finds no
        // children to write for.
        listBuilt_ = false;
        Warn(QStringLiteral("Список детей не построен: ") + e.description());
        return;
    }
    if (!problem) return;
    Warn(problem->text);
    if (problem->focus == FocusTarget::AgeList) Cm2[0]->setFocus();
    if (problem->focus == FocusTarget::GroupList) Cm2[1]->setFocus();
}

void frmPriv::ShowInclusion(QTreeWidgetItem& item, bool included) const {
    const qint32 child = item.text(Спр->columnCount() - 1).trimmed().toInt();
    const QString exemption = exemptions_.value(child);
    item.setCheckState(2, included ? Qt::Checked : Qt::Unchecked);
    item.setToolTip(2, QStringLiteral("Медицинский отвод: ") + exemption +
                           (included ? QStringLiteral("\nРебенок включен в выполнение плана.")
                                     : QStringLiteral("\nРебенок не включен в выполнение плана: "
                                                      "отметьте его, чтобы включить.")));
    for (int c = 1; c < 3; ++c)
        item.setData(c, Qt::ForegroundRole,
                     included ? QVariant()
                              : QVariant(Спр->palette().brush(QPalette::Disabled, QPalette::Text)));
}

namespace {

// The rows in the order she sees them: those of `shown` where they stand, each new row after
// the one that comes before it in `rows`.
std::vector<FaktRow> InShownOrder(const std::vector<FaktRow>& rows,
                                  const std::vector<FaktRow>& shown) {
    QHash<qint32, int> place;
    for (int i = 0; i < int(shown.size()); ++i)
        place.insert(shown[size_t(i)].idch, i);
    std::vector<FaktRow> kept;
    for (const FaktRow& r : rows)
        if (place.contains(r.idch)) kept.push_back(r);
    std::stable_sort(kept.begin(), kept.end(), [&](const FaktRow& a, const FaktRow& b) {
        return place.value(a.idch) < place.value(b.idch);
    });
    for (size_t i = 0; i < rows.size(); ++i) {
        if (place.contains(rows[i].idch)) continue;
        auto at = kept.begin();
        if (i > 0) {
            const qint32 before = rows[i - 1].idch;
            const auto found = std::find_if(kept.begin(), kept.end(),
                                            [&](const FaktRow& r) { return r.idch == before; });
            if (found != kept.end()) at = found + 1;
        }
        kept.insert(at, rows[i]);
    }
    return kept;
}

}  // namespace

void frmPriv::ref(bool ownDelete) {
    if (!App().AppDb) return;
    if (WindowRegisterCode == RegVaccinationRegister) {
        const int disease = FieldIndexByCaption(caption::Disease);
        if (disease < 0 || !HasChoice(Cm1[size_t(disease)])) return;
    }
    const QSignalBlocker quiet(Спр);
    if (!listBuilt_) {
        listed_.clear();
        return Спр->clear();
    }
    Step([&] {
        std::vector<FaktRow> rows = ReadFakt(*App().AppDb);
        QSet<qint32> inList;
        for (const FaktRow& r : rows)
            inList.insert(r.idch);
        // The exempt children left out follow the list, shown apart: none of them is posted.
        rows.insert(rows.end(), leftOut_.begin(), leftOut_.end());
        // A list she is working in keeps its rows where she sees them (a child added, removed
        // or included); only a list built anew for her choice comes in its own order.
        const bool keep = !std::exchange(newOrder_, false);
        if (keep) rows = InShownOrder(rows, listed_);
        const kv::core::SeenRows seen =
            keep ? Спр->Seen(ChildKeys(), ownDelete) : kv::core::SeenRows();
        listed_ = rows;
        // Namesakes read apart by their birth dates, so that she removes the child she means.
        std::vector<std::pair<QString, QDate>> names;
        for (const FaktRow& r : rows)
            names.emplace_back(r.fio, r.born);
        TellNamesakesApart(names);
        Спр->clear();
        const auto cell = [](QString text) {
            text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            return text.isEmpty() ? QStringLiteral(" ") : text;
        };
        QList<QTreeWidgetItem*> items;
        for (size_t i = 0; i < rows.size(); ++i) {
            const FaktRow& r = rows[i];
            auto* item = new SortableListItem;
            item->setText(1, cell(r.gname));
            item->setText(2, cell(names[i].first));
            item->setText(3, cell(QString::number(r.idch)));
            if (const auto exemption = exemptions_.constFind(r.idch);
                exemption != exemptions_.cend()) {
                // The exemption is in sight, and she decides by the box whether he is vaccinated.
                item->setText(2,
                              item->text(2) + QStringLiteral(" (медотвод: ") + *exemption + u')');
                ShowInclusion(*item, inList.contains(r.idch));
            }
            items << item;
        }
        Спр->addTopLevelItems(items);
        for (QTreeWidgetItem* item : items)
            ApplyColumnAlignment(*item);
        Спр->clearSelection();
        if (!items.isEmpty()) {
            const kv::core::HoldStill still(*Спр);
            Спр->setCurrentItem(items.first());
            items.first()->setSelected(true);
        }
        // Her rows stay where she sees them: the rows a rebuild took out or put in above them
        // move the list, not her rows; she stays on her child, or the one nearest to him.
        Спр->Keep(seen, ChildKeys());
    });
}

kv::core::RowKeys frmPriv::ChildKeys() const {
    return kv::core::ItemKeys(*Спр, [](const QTreeWidgetItem& item) -> std::optional<qint32> {
        bool ok = false;
        const qint32 child = item.text(3).trimmed().toInt(&ok);
        return ok ? std::optional<qint32>(child) : std::nullopt;
    });
}

void frmPriv::Option1_Click() {
    for (QComboBox* c : Cm2) {
        c->setEnabled(false);
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    Rebuild();
}

void frmPriv::Option2_Click() {
    Cm2[0]->setEnabled(true);
    Cm2[1]->setEnabled(false);
    App().ListRebuildSuppressed = true;
    Cm2[1]->setCurrentIndex(-1);
    Cm2[1]->setEditText(QString());
    App().ListRebuildSuppressed = false;
    Rebuild();
}

void frmPriv::Option3_Click() {
    Cm2[1]->setEnabled(true);
    Cm2[0]->setEnabled(false);
    App().ListRebuildSuppressed = true;
    Cm2[0]->setCurrentIndex(-1);
    Cm2[0]->setEditText(QString());
    App().ListRebuildSuppressed = false;
    Rebuild();
}

void frmPriv::Cm2_Click(int) {
    if (!App().ListRebuildSuppressed) Rebuild();
}

void frmPriv::Toolbar1_ButtonClick(QAction* button) {
    WriteLog(QStringLiteral("Кнопка тулбара ") + button->text() + QStringLiteral(" (") +
             windowTitle() + QStringLiteral(")"));
    const QString key = button->objectName();
    if (key == QLatin1String("keyAdd"))
        AddChildToList();
    else if (key == QLatin1String("keyDel"))
        DeleteSelectedChildren(*Спр);
}

void frmPriv::AddChildToList() {
    AppState& app = App();
    // Her typing in a list box that names no entry is given back first, as leaving the box
    // gives it back: the list she comes back to is that of the entries the boxes hold.
    for (QComboBox* box : Cm1)
        if (box && box->hasFocus()) kv::core::ComboKeepListValue(*box);
    kv::core::OpenRequest request;
    request.registerCode = RegChildrenAge;
    // The dialog offers the children on the roll on the entry's date, of the entry's group where
    // the entry is made by group.
    request.documentDate = BaseDate();
    if (Option3->isChecked() && HasChoice(Cm2[1])) request.secondRecordId = ChosenKey(Cm2[1]);
    const QDate documentDate = app.DocumentDate;
    const qint32 secondRecordId = app.SecondRecordId;
    app.HandOver(request);
    std::vector<FaktRow> before;
    steps_.Run([&] { before = ReadFakt(*app.AppDb); });
    steps_.Run([] { kv::registers::editor::ui::OpenRecordEditor(); });
    // The dialog's group is no choice of the entry's, nor of the list window's behind it.
    app.DocumentDate = documentDate;
    app.SecondRecordId = secondRecordId;
    app.CurrentRegisterCode = WindowRegisterCode;
    // The child she added stays through every rebuild of the list while he is on the roll.
    steps_.Run([&] {
        for (const FaktRow& row : ReadFakt(*app.AppDb))
            if (std::none_of(before.begin(), before.end(),
                             [&](const FaktRow& b) { return b.idch == row.idch; })) {
                edits_.Add(row.idch, listPlan_);
                // Put back, he is no child she took out: a list that leaves him out says so.
                removedInSight_.remove(row.idch);
                std::erase_if(leftOut_, [&](const FaktRow& r) { return r.idch == row.idch; });
            }
    });
    ref();
}

void frmPriv::IncludeExempt(QTreeWidgetItem* item, bool include) {
    if (!item || !App().AppDb) return;
    const qint32 child = item->text(Спр->columnCount() - 1).trimmed().toInt();
    const auto left = std::find_if(leftOut_.begin(), leftOut_.end(),
                                   [&](const FaktRow& r) { return r.idch == child; });
    const bool included = left == leftOut_.end();
    // His row alone changes, where it stands: a row moved up would slide every row below it
    // under her pointer, and her next click would decide for another child.
    if (include != included) {
        const bool written = steps_.Run([&] {
            if (include) {
                AddToFakt(*App().AppDb, *left);
                leftOut_.erase(left);
                return;
            }
            const auto shown = std::find_if(listed_.begin(), listed_.end(),
                                            [&](const FaktRow& r) { return r.idch == child; });
            if (shown == listed_.end()) return;
            DeleteFromFakt(*App().AppDb, {child});
            leftOut_.push_back(*shown);
        });
        if (written) {
            if (include)
                edits_.Add(child, listPlan_);
            else
                edits_.TakeBack(child);
        }
    }
    const QSignalBlocker quiet(Спр);
    // She stays on the child she decided on.
    if (Спр->currentItem() != item) {
        Спр->clearSelection();
        Спр->setCurrentItem(item);
        item->setSelected(true);
    }
    ShowInclusion(*item, std::none_of(leftOut_.begin(), leftOut_.end(),
                                      [&](const FaktRow& r) { return r.idch == child; }));
}

int frmPriv::PostedRowCount() const {
    int n = 0;
    for (int r = 0; r < Спр->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = Спр->topLevelItem(r);
        if (!IsExemptRow(item) || item->checkState(2) == Qt::Checked) ++n;
    }
    return n;
}

void frmPriv::DeleteSelectedChildren(QTreeWidget& list) {
    if (list.topLevelItemCount() == 0 || !App().AppDb) return;
    // She sees which children go before she says yes: each name as the list tells it apart.
    QStringList names;
    for (int r = 0; r < list.topLevelItemCount(); ++r)
        if (QTreeWidgetItem* item = list.topLevelItem(r); item->isSelected())
            names << item->text(2).trimmed();
    if (!kv::core::AskDelete(kv::core::DeleteQuestion(names))) {
        list.setFocus();
        return;
    }
    SetStatus(QStringLiteral("Идет удаление строк..."));
    // The rows in list order, and the position of the first one (1-based).
    std::vector<qint32> keys;
    int first = 0;
    for (int r = 0; r < list.topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = list.topLevelItem(r);
        if (!item->isSelected()) continue;
        if (keys.empty()) first = r + 1;
        keys.push_back(item->text(list.columnCount() - 1).trimmed().toInt());
    }
    int deleted = 0;
    try {
        deleted = DeleteFromFakt(*App().AppDb, keys);
    } catch (const kv::Error& e) {
        SetStatus(QStringLiteral("Строки не удалены."));
        Warn(QStringLiteral("Строки не удалены из списка: ") + e.description());
        list.setFocus();
        return;
    }
    // Her removals stay through every rebuild of the list (another date, another selection).
    for (qint32 child : keys) {
        edits_.Remove(child);
        removedInSight_.insert(child);
        const auto left = std::find_if(leftOut_.begin(), leftOut_.end(),
                                       [&](const FaktRow& r) { return r.idch == child; });
        if (left == leftOut_.end()) continue;
        leftOut_.erase(left);
        ++deleted;  // a child left out by his exemption is in no stored row, yet goes
    }
    list.setFocus();
    if (deleted > 0) {
        ref(true);
        const int count = list.topLevelItemCount();
        if (count < first) first = count;
        if (first > 0) {
            list.clearSelection();
            QTreeWidgetItem* item = list.topLevelItem(first - 1);
            list.setCurrentItem(item);
            item->setSelected(true);
        }
    }
    SetStatus(QStringLiteral("Удалено строк: ") + QString::number(deleted));
}

// ---- OK and cancel ----------------------------------------------------------------------------

void frmPriv::Ok_Click() {
    if (!App().AppDb) return;
    // Every way of saving stores what OK stores: the field she is in is left first, as Tab
    // and a click on OK leave it.
    // Leaving the date took children off the list, and she was told: she sees the list of the
    // day before anything is written, whether OK's own leaving of the date or the click that
    // left it did so.
    listToldAbout_ = false;
    const bool toldByThisClick = std::exchange(toldAtPress_, -1) == presses_;
    if (!factory_.FinishFocusedField()) return;
    if (std::exchange(listToldAbout_, false) || toldByThisClick) {
        Спр->setFocus();
        return;
    }
    const kv::busy::Work work(QStringLiteral("Запись данных группе детей"));
    EntryTask task;
    task.code = WindowRegisterCode;
    task.listMode = ListMode;
    task.vaccinationFactMode = VaccinationFactMode;
    task.stockKeeping = kv::registers::editor::StockKeeping(*App().AppDb);
    task.fields = Fields;
    task.values.resize(Fields.size());
    for (size_t i = 0; i < Fields.size(); ++i) {
        FieldState& v = task.values[i];
        v.exists = GetFieldControl(int(i)) != nullptr;
        if (Text1[i]) v.text = Text1[i]->text();
        if (Cm1[i]) {
            v.text = Cm1[i]->currentText();
            v.position = Cm1[i]->currentIndex();
            v.key = ChosenKey(Cm1[i]);
        }
        if (Ch1[i]) v.checked = Ch1[i]->isChecked() ? 1 : 0;
        if (DTP1[i]) v.date = DTP1[i]->date();
    }
    task.selection = Selection();
    task.listRowCount = PostedRowCount();
    task.today = QDate::currentDate();

    std::optional<Refusal> refusal;
    try {
        refusal = CheckEntry(*App().AppDb, task);
    } catch (...) {
        ShowStepFailure();
        return;
    }
    if (refusal) {
        // An empty list she must fill leads to its book rather than only saying so.
        if (refusal->focus == FocusTarget::Field && factory_.ExplainEmptyList(refusal->field, true))
            return;
        Warn(refusal->text);
        QWidget* focus = nullptr;
        if (refusal->focus == FocusTarget::AgeList) focus = Cm2[0];
        if (refusal->focus == FocusTarget::GroupList) focus = Cm2[1];
        if (refusal->focus == FocusTarget::List) focus = Спр;
        if (focus) focus->setFocus();
        if (refusal->focus == FocusTarget::Field) factory_.FocusField(refusal->field);
        return;
    }
    if (!ExemptIncludedOnHerWord()) return;
    PostingOutcome out;
    try {
        out = PostEntry(*App().AppDb, task);
    } catch (...) {
        // Nothing of the posting was kept: the entry stays open to be posted again.
        ShowStepFailure();
        return;
    }
    if (out.nothingExecuted)
        msg::Show(QStringLiteral("Не найдено запланированных прививок для выполнения!"),
                  msg::Icon::Information, msg::Buttons::Ok);
    if (out.skipped > 0)
        msg::Show(
            kv::core::DeleteQuestion(
                out.skippedNames, {},
                (WindowRegisterCode == RegVaccinationRegister
                     ? QStringLiteral("Пропущено детей, которым эта прививка уже запланирована: ")
                     : QStringLiteral("Пропущено детей, у которых такая запись на эту дату "
                                      "уже имеется в журнале: ")) +
                    QString::number(out.skipped) + u'.'),
            msg::Icon::Information, msg::Buttons::Ok);
    if (out.skippedDone > 0)
        msg::Show(QStringLiteral("Пропущено детей, которым эта прививка на ") +
                      kv::convert::FormatDate(out.doneDay) + QStringLiteral(" уже выполнена: ") +
                      QString::number(out.skippedDone) + u'.',
                  msg::Icon::Information, msg::Buttons::Ok);
    if (!out.unreadBirth.isEmpty())
        msg::Show(UnreadBirthWord(out.unreadBirth, false), msg::Icon::Information,
                  msg::Buttons::Ok);
    AppState& app = App();
    if (out.documentDate) app.DocumentDate = *out.documentDate;
    if (out.periodEndDate) app.PeriodEndDate = *out.periodEndDate;
    if (out.secondRecordId) app.SecondRecordId = *out.secondRecordId;
    if (out.secondFilterId) app.SecondFilterId = *out.secondFilterId;
    if (out.periodDate) steps_.Run([&] { WidenSavedPeriod(WindowRegisterCode, *out.periodDate); });
    accept();
}

bool frmPriv::ExemptIncludedOnHerWord() {
    QStringList names;
    QTreeWidgetItem* first = nullptr;
    for (int r = 0; r < Спр->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = Спр->topLevelItem(r);
        if (!IsExemptRow(item) || item->checkState(2) != Qt::Checked) continue;
        if (!first) first = item;
        names << item->text(2).trimmed();  // the name as the list tells it, with his exemption
    }
    if (names.isEmpty()) return true;
    // As before every other write the program asks about, «Нет» writes nothing: the entry stays
    // open on the first of them, and she unticks whom she did not mean.
    if (kv::core::AskDelete(kv::core::DeleteQuestion(
            names,
            QStringLiteral("\"Да\" – записать прививку всем отмеченным детям, \"Нет\" – ничего не "
                           "записывать и вернуться к списку."),
            QStringLiteral("Отмечены дети с медицинским отводом. Записать прививку и им?"))))
        return true;
    Спр->setFocus();
    Спр->clearSelection();
    Спр->setCurrentItem(first);
    first->setSelected(true);
    Спр->scrollToItem(first);
    return false;
}

void frmPriv::Cmd_Click() {
    reject();
}

void frmPriv::done(int result) {
    // Leaving a field while the window closes checks nothing, nor is its list built again.
    closing_ = true;
    QDialog::done(result);
}

// ---- Keys and focus ---------------------------------------------------------------------------

bool frmPriv::eventFilter(QObject* watched, QEvent* event) {
    // A press reaches the window after the focus it moves: the one that took her out of the
    // date is counted once the list it changed has been told of.
    if (event->type() == QEvent::MouseButtonPress) ++presses_;
    if (ListMode && watched == Спр->viewport()) {
        // A press whose leaving of the date rebuilt the list marks nothing where another child
        // now lies than the one she saw there: she sees the new list, and clicks again.
        if (event->type() == QEvent::MouseButtonPress &&
            std::exchange(rebuiltAtPress_, -1) == presses_) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            qint32 seen = 0;
            for (const auto& [rect, child] : seenRows_)
                if (rect.contains(at)) seen = child;
            const QTreeWidgetItem* now = Спр->itemAt(at);
            if ((now ? now->text(3).trimmed().toInt() : 0) != seen) {
                releaseHeld_ = true;
                heldPressAt_ = static_cast<QMouseEvent*>(event)->timestamp();
                return true;
            }
        }
        if (event->type() == QEvent::MouseButtonRelease && std::exchange(releaseHeld_, false))
            return true;
        // Nor does the double-click it began.
        if (event->type() == QEvent::MouseButtonDblClick && heldPressAt_ &&
            static_cast<QMouseEvent*>(event)->timestamp() - *heldPressAt_ <=
                ulong(QApplication::doubleClickInterval()))
            return true;
    }
    if (event->type() == QEvent::KeyPress) {
        toldAtPress_ = -1;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers mods =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (enter && mods == Qt::ControlModifier) {
            Ok_Click();
            return true;
        }
        // Enter ends her search in the list and ticks nothing: an exempt child is included by
        // his box alone (Space on her row, or a click), never by the key that ends a search.
        if (enter && mods == Qt::NoModifier && watched == Спр) return true;
        if (enter && mods == Qt::NoModifier) {
            const int field = factory_.FieldOf(watched);
            if (field >= 0 && factory_.EnterPressed(field)) return true;
            for (int i = 0; i < 2; ++i) {
                for (QObject* o = watched; o && o != this; o = o->parent()) {
                    if (o != Cm2[size_t(i)]) continue;
                    if (!kv::core::GiveBackBeforeEnter(*Cm2[size_t(i)])) FocusNextField(i);
                    return true;
                }
            }
        }
    } else if (event->type() == QEvent::FocusOut && !loading_ && !closing_) {
        // A calendar popping up or another window taking over is no leaving of the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return QDialog::eventFilter(watched, event);
        const int field = factory_.FieldOf(watched);
        if (field >= 0 && watched == GetFieldControl(field)) {
            // After the control has finished leaving, so that its own focus handling does not
            // undo the selection the check makes.
            if (Text1[size_t(field)])
                QTimer::singleShot(0, this, [this, field] {
                    if (!closing_) Text1_LostFocus(field);
                });
            if (DTP1[size_t(field)]) {
                listToldAbout_ = false;
                const int rebuilds = rebuilds_;
                DTP1_LostFocus(field);
                // The press that left the date comes to the list after its rebuild.
                if (rebuilds != rebuilds_ && reason == Qt::MouseFocusReason)
                    rebuiltAtPress_ = presses_ + 1;
                // A click on OK left the date: that click is no OK for the list she was told of.
                if (std::exchange(listToldAbout_, false) && reason == Qt::MouseFocusReason)
                    toldAtPress_ = presses_ + 1;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kv::vaccination::group_entry::ui
