#include "registers/list/ui/frm_sprav.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <cmath>
#include <utility>

#include "core/app_state.h"
#include "core/group_history.h"
#include "core/log.h"
#include "core/placement.h"
#include "core/record_names.h"
#include "core/seams.h"
#include "core/setting_keys.h"
#include "core/stay_mends.h"
#include "core/step.h"
#include "core/ui/combo_typeahead.h"
#include "core/ui/date_field.h"
#include "core/ui/dispatcher.h"
#include "core/ui/frm_main.h"
#include "core/ui/listview.h"
#include "core/ui/lookup_lists.h"
#include "database/db_procedures.h"
#include "platform/busy.h"
#include "platform/convert.h"
#include "platform/dao/jet_sql.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/question_keys.h"
#include "registers/list/list_query.h"
#include "registers/list/list_rows.h"
#include "registers/list/ui/list_cell_delegate.h"
#include "registers/list/ui/list_model.h"
#include "reports/list_forms.h"
#include "reports/report.h"
#include "reports/ui/report_preview.h"

namespace kv::registers::ui {

using kv::core::App;

QIcon ToolbarButtonIcon(const QString& key) {
    static const QHash<QString, QPair<const char*, const char*>> icons{
        {QStringLiteral("keyAddV"), {"document-new", "save"}},
        {QStringLiteral("keyAdd"), {"list-add", "database-new"}},
        {QStringLiteral("keyEdit"), {"document-edit", "report"}},
        {QStringLiteral("keyCopy"), {"edit-copy", "folder-open"}},
        {QStringLiteral("keyDel"), {"edit-delete", "box"}},
        {QStringLiteral("keyDelAll"), {"edit-clear", "box"}},
        {QStringLiteral("keyImp"), {"document-import", "folder-open"}},
        {QStringLiteral("keyMakePL"), {"view-calendar", "medicine"}},
        {QStringLiteral("keyCopyTo"), {"edit-copy", "folder-open"}},
        {QStringLiteral("keyPlan"), {"task-complete", "medicine"}},
        {QStringLiteral("PrintV"), {"document-print", "printer"}},
        {QStringLiteral("keyUp"), {"go-up", "growth"}},
        {QStringLiteral("keyDown"), {"go-down", "growth"}},
        {QStringLiteral("keyJpriem"), {"x-office-address-book", "child"}},
    };
    const auto it = icons.constFind(key);
    if (it == icons.constEnd()) return {};
    const QIcon own(QStringLiteral(":/icons/") + QString::fromLatin1(it->second) +
                    QStringLiteral(".svg"));
    return QIcon::fromTheme(QString::fromLatin1(it->first), own);
}

namespace {

// Seams not wired yet: the command is logged and nothing more happens.
void NotWired(const char* what) {
    qInfo("frmSprav: %s is not available in this build", what);
    kv::core::ShowNotAvailable();
}

QTime WholeSeconds(const QTime& t) {
    return QTime(t.hour(), t.minute(), t.second());
}

QAction* AddButton(QToolBar* bar, const ToolbarButton& b, int width) {
    const QString key = QString::fromUtf16(b.key);
    QAction* action = nullptr;
    switch (b.kind) {
        case ToolKind::Separator:
            action = bar->addSeparator();
            break;
        case ToolKind::Placeholder: {
            auto* space = new QWidget(bar);
            space->setFixedWidth(width);
            action = bar->addWidget(space);
            break;
        }
        case ToolKind::Button:
            action = bar->addAction(ToolbarButtonIcon(key), QString());
            action->setToolTip(QString::fromUtf16(b.tooltip));
            break;
    }
    action->setObjectName(key);
    action->setVisible(b.shown);
    return action;
}

}  // namespace

std::function<QTime()>& frmSprav::Clock() {
    static std::function<QTime()> clock = [] { return QTime::currentTime(); };
    return clock;
}

std::function<void(const kv::reports::Report&)>& frmSprav::ReportShower() {
    static std::function<void(const kv::reports::Report&)> shower =
        [](const kv::reports::Report& r) { kv::reports::ui::ShowReportPreview(r); };
    return shower;
}

std::function<void(frmSprav&, const QPoint&)>& frmSprav::PopupMenuRunner() {
    static std::function<void(frmSprav&, const QPoint&)> runner = [](frmSprav&, const QPoint& at) {
        if (kv::core::frmMain* main = kv::core::frmMain::Instance()) main->PopUpRowMenu(at);
    };
    return runner;
}

// ---- Load ---------------------------------------------------------------------------------

frmSprav::frmSprav(QWidget* parent) : QWidget(parent) {
    // 1 to 7
    code_ = App().CurrentRegisterCode;
    Step([&] { setWindowTitle(kv::core::RegisterTitles(code_)); });
    App().ShowRemovedSwitch = true;
    App().PeriodFrom = QDate();
    App().PeriodTo = QDate();
    // 8 to 11
    layout_ = ListDefinition(code_);
    if (layout_) {
        upperSort_.column = layout_->upperSortColumn;
        lowerSort_.column = layout_->lowerSortColumn;
    }
    toolbarSetup_ = ToolbarSetupFor(code_);
    filterSetup_ = FilterSetupFor(code_);
    buildControls();
    const QDate today = QDate::currentDate();
    setPickerDate(0, QDate(today.year(), today.month(), 1));
    setPickerDate(1, today);
    applyToolbarSetup();
    resize(px(11265), px(5565));
    // 12
    Form_Activate();
    activatedAtLoad_ = true;
}

frmSprav::~frmSprav() {
    // The lists go with the window: what they say on the way is for no one.
    for (QTreeView* v : {upperView_, lowerView_}) {
        v->selectionModel()->disconnect(this);
        v->model()->disconnect(this);
    }
    // A date typed into the period and never left is finished as the window closes around it,
    // after this window is gone as a list window.
    for (QDateEdit* picker : pickers_)
        picker->disconnect(this);
    // Decided again once this window is gone.
    if (kv::core::frmMain* main = kv::core::frmMain::Instance())
        QTimer::singleShot(0, main, &kv::core::frmMain::UpdateRowMenu);
}

void frmSprav::buildControls() {
    toolbar1_ = new QToolBar(this);
    toolbar1_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar1_->setIconSize(QSize(16, 16));
    toolbar1_->setMinimumHeight(px(400));
    for (const ToolbarButton& b : ToolbarButtons()) {
        const int width = QString::fromUtf16(b.key) == QLatin1String("keyPlDisp")
                              ? px(toolbarSetup_.plDispWidth)
                              : px(b.widthTwips);
        AddButton(toolbar1_, b, width);
    }
    connect(toolbar1_, &QToolBar::actionTriggered, this, [this](QAction* a) {
        // Drop-down items have no key of the toolbar: they run through the menu.
        if (a->parent() == printMenu_) return;
        Toolbar1_ButtonClick(a);
    });
    printMenu_ = new QMenu(this);
    for (const PrintMenuItem& item : PrintMenuItems()) {
        const QString key = QString::fromUtf16(item.key);
        // Items 5 to 7 exist only where the load adds them.
        const bool added = key.startsWith(QLatin1String("PrintV"));
        if (added && code_ != kv::core::RegDispensaryRegister) continue;
        QAction* a = printMenu_->addAction(QString::fromUtf16(item.text));
        a->setObjectName(key);
        a->setVisible(false);
        a->setEnabled(false);
    }
    connect(printMenu_, &QMenu::triggered, this, &frmSprav::Toolbar1_ButtonMenuClick);

    // Рамка4 and Frame1 stand on the toolbar at their own places.
    frame_ = new QWidget(toolbar1_);
    frame_->setObjectName(QStringLiteral("Рамка4"));
    for (int i = 0; i < 2; ++i) {
        auto* picker = new kv::core::DateField(frame_);
        picker->setObjectName(i == 0 ? QStringLiteral("DTPicker2") : QStringLiteral("DTPicker3"));
        picker->setToolTip(i == 0 ? QStringLiteral("Начало периода")
                                  : QStringLiteral("Конец периода"));
        picker->setGeometry(px(i * kPickerWidthTwips), 0, px(kPickerWidthTwips), px(315));
        picker->hide();
        // The period changes by the date she meant, not by each digit on the way to it.
        connect(picker, &kv::core::DateField::dateEntered, this, [this, i] { periodEntered(i); });
        connect(picker, &kv::core::DateField::typingEnded, this,
                [this, i] { periodTypingEnded(i); });
        pickers_[std::size_t(i)] = picker;
    }
    for (int i = 0; i < 3; ++i) {
        auto* combo = new QComboBox(frame_);
        combo->setObjectName(QStringLiteral("Cm1_%1").arg(i));
        kv::core::AttachTypeAhead(*combo);
        // A keyboard's keys reach the box itself, which hands them to its text past the text's
        // filters; keys sent to the text go there directly.
        combo->installEventFilter(this);
        combo->lineEdit()->installEventFilter(this);
        // Her choice is a click; an offer while she types is not (the rows and the filters after
        // this one would follow it and lose her choices there), nor are the window's own fills.
        kv::core::OnChosenEntry(*combo, this, [this, i, combo] {
            if (filling_ || combo->currentIndex() < 0) return;
            combo->setProperty("kvClicked", true);
            QTimer::singleShot(0, combo, [combo] { combo->setProperty("kvClicked", false); });
            Cm1_Click(i);
        });
        connect(combo, &QComboBox::activated, this, [this, i, combo] {
            if (filling_) return;
            if (combo->property("kvClicked").toBool()) {
                combo->setProperty("kvClicked", false);
                return;
            }
            Cm1_Click(i);
        });
        combos_[std::size_t(i)] = combo;
    }
    options_frame_ = new QWidget(toolbar1_);
    options_frame_->setObjectName(QStringLiteral("Frame1"));
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(
            i == 0 ? QStringLiteral("Актуальные") : QStringLiteral("Снятые с учета"),
            options_frame_);
        option->setGeometry(i == 0 ? px(1600) : 0, 0, i == 0 ? px(1335) : px(1575), px(375));
        option->hide();
        connect(option, &QRadioButton::clicked, this, [this, i] {
            if (!filling_) Ob1_Click(i);
        });
        options_[std::size_t(i)] = option;
    }
    options_[0]->setChecked(true);

    upperModel_ = new ListModel(layout_, ListPart::Upper, this);
    lowerModel_ = new ListModel(layout_, ListPart::Lower, this);
    for (int i = 0; i < 2; ++i) {
        auto* v = new kv::core::RowsView(this);
        v->setObjectName(i == 0 ? QStringLiteral("Спр") : QStringLiteral("Спр2"));
        v->setRootIsDecorated(false);
        v->setUniformRowHeights(true);
        v->setAllColumnsShowFocus(true);
        v->setSelectionMode(QAbstractItemView::ExtendedSelection);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        auto* cells = new ListCellDelegate(v);
        v->setItemDelegate(cells);
        v->setModel(i == 0 ? static_cast<QAbstractItemModel*>(upperModel_) : lowerModel_);
        v->header()->setSectionsClickable(true);
        v->header()->setStretchLastSection(false);
        // Typing a name jumps to its row, the name read as the row shows it (a surname and a
        // first name apart read as one); the window's own key rules see the key first.
        if (layout_)
            kv::core::SearchOnColumns(
                *v, layout_->TitleColumns(i == 0 ? ListPart::Upper : ListPart::Lower));
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
        const ListPart part = i == 0 ? ListPart::Upper : ListPart::Lower;
        connect(v->header(), &QHeaderView::sectionClicked, this, [this, part](int section) {
            part == ListPart::Upper ? UpperListColumnClick(section + 2)
                                    : LowerListColumnClick(section + 2);
        });
        connect(v, &QTreeView::clicked, this, [this, part] {
            updateRowStatus(part);
            // A click on the row already shown below reads its rows again; a click on another
            // row had them read as it became the highlighted one.
            const bool filled = std::exchange(lowerFollowed_, false);
            if (part == ListPart::Upper && layout_ && layout_->HasLower() && !filled)
                Step([&] { fillLowerList(actedRow(ListPart::Upper)); });
        });
        (i == 0 ? upperView_ : lowerView_) = v;
    }
    lowerView_->setVisible(layout_ && layout_->HasLower());
    // The status line counts what the list with the keys shows: every reload, sort, search
    // and selection of it writes the line again.
    for (ListPart part : {ListPart::Upper, ListPart::Lower}) {
        QTreeView* v = view(part);
        const auto follow = [this, part] {
            if (part == statusList_) Step([&] { showRowStatus(); });
        };
        connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, this, follow);
        connect(v->selectionModel(), &QItemSelectionModel::currentRowChanged, this, follow);
        connect(v->model(), &QAbstractItemModel::modelReset, this, follow);
        connect(v->model(), &QAbstractItemModel::layoutChanged, this, follow);
        // Her row scrolled into view or out of it: the line says so while it shows the figures.
        connect(v->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, part] {
            const kv::core::frmMain* main = kv::core::frmMain::Instance();
            if (part == statusList_ && main && main->StatusText() == rowStatus_) showRowStatus();
        });
    }
    // The lower list follows the upper row she has highlighted however it got there: arrows,
    // page keys, typed letters, a click, a Ctrl+click that takes the highlight off a row.
    if (layout_ && layout_->HasLower()) {
        const auto follow = [this] {
            if (selectingTop_) return;
            const int acted = actedRow(ListPart::Upper);
            if (acted == lowerOwner_.row() && lowerOwner_.isValid()) return;
            if (acted < 0 && !lowerOwner_.isValid()) return;
            lowerFollowed_ = true;
            Step([&] { fillLowerList(acted); });
        };
        connect(upperView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                follow);
        connect(upperView_->selectionModel(), &QItemSelectionModel::selectionChanged, this, follow);
    }
    fillTimer_ = new QTimer(this);
    fillTimer_->setSingleShot(true);
    fillTimer_->setInterval(0);
    connect(fillTimer_, &QTimer::timeout, this, &frmSprav::continueFill);

    toolbar2_ = new QToolBar(this);
    toolbar2_->setObjectName(QStringLiteral("Toolbar_spr2"));
    toolbar2_->setIconSize(QSize(16, 16));
    for (const ToolbarButton& b : LowerToolbarButtons())
        AddButton(toolbar2_, b, 0);
    toolbar2_->setVisible(code_ == kv::core::RegStaffMedicalExams);
    // Its print button has no tooltip; in the lower list's menu it needs a name.
    if (QAction* print = kv::core::ToolbarButton(toolbar2_, QStringLiteral("PrintV")))
        print->setProperty(kv::core::kMenuTextProperty, QStringLiteral("Печать"));
    connect(toolbar2_, &QToolBar::actionTriggered, this, &frmSprav::Toolbar_spr2_ButtonClick);
}

void frmSprav::applyToolbarSetup() {
    const ToolbarSetup& s = toolbarSetup_;
    for (QAction* a : toolbar1_->actions()) {
        const QString key = a->objectName();
        if (key.isEmpty() || key == QLatin1String("keySSS")) continue;
        a->setVisible(s.IsShown(key));
        if (!a->isSeparator() && !a->toolTip().isEmpty()) a->setToolTip(s.Tooltip(key));
        if (key == QLatin1String("keyMakePL") || key == QLatin1String("keyCopyTo"))
            a->setToolTip(s.Tooltip(key));
        if (key == QLatin1String("PrintV")) {
            a->setEnabled(s.printEnabled);
            if (s.printMenu) {
                a->setMenu(printMenu_);
                if (auto* button = qobject_cast<QToolButton*>(toolbar1_->widgetForAction(a)))
                    button->setPopupMode(QToolButton::MenuButtonPopup);
            }
        }
    }
    for (QAction* item : printMenu_->actions()) {
        const bool on = s.printItems.contains(item->objectName());
        item->setVisible(on);
        item->setEnabled(on);
    }
    for (int i = 0; i < 3; ++i) {
        const ControlPlace& p = s.combos[std::size_t(i)];
        combos_[std::size_t(i)]->setGeometry(px(p.left), px(p.top), px(p.width), px(315));
        combos_[std::size_t(i)]->setVisible(p.visible);
    }
    options_frame_->setVisible(s.optionFrame);
}

// ---- Activation and filter events ---------------------------------------------------------

void frmSprav::updateRowMenu() {
    if (kv::core::frmMain* main = kv::core::frmMain::Instance()) main->UpdateRowMenu();
}

void frmSprav::fillFilter(int index, int kind, const QString& tooltip, qint32 parentKey) {
    QComboBox* combo = combos_.at(std::size_t(index));
    if (kind >= 0) {
        Step([&] {
            if (kind == 52 || kind == 55 || kind == 58)
                kv::core::FillFixedList(*combo, kind, 0, 0, true, parentKey, 0);
            else
                kv::core::FillFixedList(*combo, kind, 0);
            if (code_ == kv::core::RegStaff && index == 0) {
                kv::core::ListTarget posts(*combo);
                posts.AddItem(QString::fromUtf16(kStaffWithoutPostText));
                posts.SetItemData(posts.ListCount() - 1, kStaffWithoutPost);
            }
            if (code_ == kv::core::RegChildren && index == 0 && App().AppDb &&
                !App()
                     .AppDb
                     ->OpenRecordset(QStringLiteral(
                         "select IDCH from child where IDG is null or IDG not in (select IDG "
                         "from groupp)"))
                     .Eof()) {
                kv::core::ListTarget groups(*combo);
                groups.AddItem(QString::fromUtf16(kv::core::kChildrenWithoutGroupText));
                groups.SetItemData(groups.ListCount() - 1, kChildrenWithoutGroup);
            }
        });
    }
    if (kind != -1) combo->setToolTip(tooltip);
}

void frmSprav::refillDependentFilters(int from) {
    // Target orientations: each list follows the entry chosen in the list before it.
    if (code_ != kv::core::RegTargetOrientations) return;
    ++filling_;
    for (int i = from + 1; i < 3; ++i) {
        const FilterList& f = filterSetup_.lists[std::size_t(i)];
        fillFilter(i, f.kind, f.tooltip, chosenData(i - 1).value_or(0));
        if (combos_[std::size_t(i)]->count() > 0) combos_[std::size_t(i)]->setCurrentIndex(0);
        keepEntry(i);
    }
    --filling_;
}

void frmSprav::Form_Activate() {
    updateRowMenu();
    App().CurrentRegisterCode = code_;
    const QTime now = WholeSeconds(Clock()());
    // The load's activation and the first showing's are one, whether or not the clock's second
    // turned between them: otherwise the group and period handed over with the window would be
    // read again from the settings, now and then, as she opens it.
    if (now == lastActivationTime_ || firstShowing_) {
        lastActivationTime_ = now;
        return;
    }
    ++filling_;
    // 4, 5: the lists, each with its saved position.
    const std::array<QString, 2> keys = ActivationKeys(code_);
    // Each list reopens on the entry she left, kept by its key; a window that kept only its
    // position (an earlier version) reopens on that position.
    auto restore = [&](int i) {
        const QString& positionKey = i < 2 ? keys[std::size_t(i)] : QString();
        std::optional<QString> entry;
        if (filterSetup_.lists[std::size_t(i)].kind >= 0)
            entry = kv::settings::FindSetting(kv::core::kUserSection, ChoiceEntryKey(code_, i));
        if (!entry && positionKey.isEmpty()) return false;
        const std::optional<QString> position =
            positionKey.isEmpty() ? std::nullopt
                                  : kv::settings::FindSetting(kv::core::kUserSection, positionKey);
        combos_[std::size_t(i)]->setCurrentIndex(RestoredEntry(entry, position, FilterItems(i)));
        return true;
    };
    for (int i = 0; i < 3; ++i) {
        const FilterList& f = filterSetup_.lists[std::size_t(i)];
        qint32 parent = 0;
        if (code_ == kv::core::RegTargetOrientations && i > 0)
            parent = chosenData(i - 1).value_or(0);
        fillFilter(i, f.kind, f.tooltip, parent);
        if (!restore(i) && i == 2 && code_ == kv::core::RegTargetOrientations &&
            combos_[2]->count() > 0)
            combos_[2]->setCurrentIndex(0);
    }
    if (code_ == kv::core::RegDispensaryRegister) {
        for (QRadioButton* o : options_)
            o->show();
        // Her choice is this window's own: another list window, made meanwhile, set the shared
        // switch back.
        App().ShowRemovedSwitch = options_[0]->isChecked();
        options_[0]->setToolTip(QStringLiteral("Актуальные записи на выбранный год"));
        options_[1]->setToolTip(QStringLiteral("Дети снятые с учета"));
    }
    switch (filterSetup_.positions) {
        case PositionKeys::Single:
        case PositionKeys::Shared:
            combos_[0]->show();
            break;
        case PositionKeys::None:
            combos_[0]->hide();
            break;
        default:
            break;
    }
    // 6 to 8: the period.
    std::optional<QDate> admission;
    if (code_ == kv::core::RegAdmissionRegister && App().PresetAdmissionPending) {
        admission = App().PresetAdmissionFrom;
        App().PresetAdmissionPending = false;
        selectByData(0, App().PresetAdmissionGroupId);
        if (combos_[0]->currentIndex() < 0 && combos_[0]->count() > 0)
            combos_[0]->setCurrentIndex(0);
    }
    const Period period = ActivationPeriod(
        code_, kv::settings::FindSetting(kv::core::kUserSection, PeriodKey(code_, 1)),
        kv::settings::FindSetting(kv::core::kUserSection, PeriodKey(code_, 2)),
        QDate::currentDate(), admission,
        firstActivationPending_
            ? std::nullopt
            : std::optional<Period>(Period{pickers_[0]->date(), pickers_[1]->date()}));
    if (code_ == kv::core::RegAdmissionRegister) frame_->resize(px(6600), frame_->height());
    setPickerDate(0, period.from);
    if (period.writeFrom) writePeriodKey(1);
    setPickerDate(1, period.to);
    if (period.writeTo) writePeriodKey(2);
    // 9, 10
    if (firstActivationPending_) {
        firstActivationPending_ = false;
        pickers_[0]->setVisible(filterSetup_.startPicker);
        pickers_[1]->setVisible(filterSetup_.endPicker);
    }
    if (code_ == kv::core::RegRoomSanitation) {
        for (QAction* a : toolbar1_->actions())
            if (a->objectName() == QLatin1String("keyAddV") ||
                a->objectName() == QLatin1String("keySepV"))
                a->setVisible(true);
    }
    --filling_;
    // 11, 12: brought back to the front, the list reads its rows again and keeps the ones she
    // left selected (ref): a command she gives next acts on the row she chose, not on the top one.
    ActivationStep([&] { ref(); });
    upperView_->setFocus();
    lastActivationTime_ = WholeSeconds(Clock()());
}

void frmSprav::Form_Deactivate() {
    updateRowMenu();
    const std::array<QString, 2> keys = DeactivationKeys(code_);
    for (int i = 0; i < 2; ++i)
        if (!keys[std::size_t(i)].isEmpty())
            writeSetting(keys[std::size_t(i)],
                         QString::number(combos_[std::size_t(i)]->currentIndex()));
    for (int i = 0; i < 3; ++i)
        keepEntry(i);
}

void frmSprav::keepEntry(int index) {
    if (filterSetup_.lists.at(std::size_t(index)).kind < 0) return;
    const std::optional<qint32> key = chosenData(index);
    writeSetting(ChoiceEntryKey(code_, index), key ? QString::number(*key) : QString());
}

void frmSprav::takeKeys() {
    // A click put the focus where she clicked; a window that comes up by a key, a menu or the
    // program gives it to its list, whatever control the frame would pick first.
    if (QApplication::mouseButtons() != Qt::NoButton) return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == upperView_ || focus == lowerView_)) return;
    upperView_->setFocus(Qt::OtherFocusReason);
}

void frmSprav::onSubWindowActivated(QMdiSubWindow* sub) {
    if (sub && sub == sub_) {
        if (!active_) {
            active_ = true;
            // Brought forward by a press on it: the press is delivered after this, to the rows
            // she saw, and the rows read again are shown after it.
            const QScopedValueRollback<bool> hold(holdFill_,
                                                  QApplication::mouseButtons() != Qt::NoButton);
            const QScopedValueRollback<bool> first(firstShowing_,
                                                   std::exchange(activatedAtLoad_, false));
            ActivationStep([&] { Form_Activate(); });
            takeKeys();
            ActivationStep([&] { showRowStatus(); });
        }
    } else if (active_) {
        active_ = false;
        ActivationStep([&] { Form_Deactivate(); });
        // A window without rows of its own is not described by this list's figures; another
        // list writes its own.
        kv::core::frmMain* main = kv::core::frmMain::Instance();
        if (sub && !qobject_cast<frmSprav*>(sub->widget()) && main &&
            main->StatusText() == statusText_)
            main->SetStatusText(QString());
    }
}

void frmSprav::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (sub_) return;
    // The focus given at the load went with the move into the frame or the dialog.
    if (!event->spontaneous()) takeKeys();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            sub_ = sub;
            // Its closing takes its figures from the status line (eventFilter).
            sub->installEventFilter(this);
            // Maximised or restored, the window takes the keys in its list, once the frame
            // has done with the change and has put back the control that had them (a turn of
            // its own).
            connect(sub, &QMdiSubWindow::windowStateChanged, this, [this] {
                QTimer::singleShot(0, this, [this] {
                    QTimer::singleShot(0, this, [this] {
                        if (sub_ && !sub_->isMinimized() && sub_->mdiArea() &&
                            sub_->mdiArea()->activeSubWindow() == sub_)
                            takeKeys();
                    });
                });
            });
            if (QMdiArea* area = sub->mdiArea()) {
                connect(area, &QMdiArea::subWindowActivated, this, &frmSprav::onSubWindowActivated);
                if (area->activeSubWindow() == sub) onSubWindowActivated(sub);
            }
            break;
        }
    }
}

void frmSprav::writeSetting(const QString& key, const QString& value) {
    Step([&] { kv::settings::SaveSetting(kv::core::kUserSection, key, value); });
}

void frmSprav::writePeriodKey(int bound) {
    writeSetting(PeriodKey(code_, bound),
                 DateSettingText(pickers_[std::size_t(bound - 1)]->date()));
}

void frmSprav::setPickerDate(int picker, const QDate& date) {
    ++filling_;
    pickers_[std::size_t(picker)]->setDate(date);
    --filling_;
}

std::optional<qint32> frmSprav::chosenData(int index) const {
    const QComboBox* combo = combos_.at(std::size_t(index));
    if (combo->currentIndex() < 0) return std::nullopt;
    return combo->currentData(kv::core::kItemDataRole).toInt();
}

void frmSprav::selectByData(int index, qint32 data) {
    QComboBox* combo = combos_.at(std::size_t(index));
    const int i = combo->findData(data, kv::core::kItemDataRole);
    if (i < 0) return;
    ++filling_;
    combo->setCurrentIndex(i);
    --filling_;
    keepEntry(index);
}

bool frmSprav::takeTypedDates() {
    return kv::core::FinishTypedBoxes(*this);
}

void frmSprav::periodEntered(int i) {
    if (filling_) return;
    // A year just completed may still lose its last digit to Backspace: a date past the other
    // end moves nothing yet, lest "2028", Backspace, "6" leave the other end on 2028.
    // An end she cannot see follows the start, and holds nothing back.
    const auto* field = qobject_cast<kv::core::DateField*>(pickers_[std::size_t(i)]);
    periodPending_[std::size_t(i)] = field && field->isOpen() && filterSetup_.endPicker &&
                                     pickers_[0]->date() > pickers_[1]->date();
    if (!periodPending_[std::size_t(i)]) periodChanged(i);
}

void frmSprav::periodTypingEnded(int i) {
    if (std::exchange(periodPending_[std::size_t(i)], false) && !filling_) periodChanged(i);
}

void frmSprav::periodChanged(int i) {
    ++periodChanges_;
    i == 0 ? DTPicker2_Change() : DTPicker3_Change();
}

void frmSprav::DTPicker2_Change() {
    // A window that shows only the start shows one day: the end she cannot see is no bound that
    // turns her day round.
    if (!filterSetup_.endPicker) setPickerDate(1, pickers_[0]->date());
    if (pickers_[0]->date() > pickers_[1]->date()) {
        const QDate to = pickers_[1]->date();
        setPickerDate(1, pickers_[0]->date());
        setPickerDate(0, to);
    }
    writePeriodKey(1);
    writePeriodKey(2);
    Step([&] { ref(); });
}

void frmSprav::DTPicker3_Change() {
    if (pickers_[1]->date() < pickers_[0]->date()) {
        const QDate from = pickers_[0]->date();
        setPickerDate(0, pickers_[1]->date());
        setPickerDate(1, from);
    }
    writePeriodKey(1);
    writePeriodKey(2);
    Step([&] { ref(); });
}

void frmSprav::Cm1_Click(int index) {
    writeSetting(ChoiceKey(code_, index),
                 QString::number(combos_.at(std::size_t(index))->currentIndex()));
    keepEntry(index);
    refillDependentFilters(index);
    Step([&] { ref(); });
}

void frmSprav::Ob1_Click(int index) {
    App().ShowRemovedSwitch = index == 0;
    Step([&] { ref(); });
}

void frmSprav::ОбновДатаСпр(const QDate& d) {
    const int bound = PeriodBoundToMove(pickers_[0]->date(), pickers_[1]->date(), d);
    if (bound == 0) return;
    setPickerDate(bound - 1, d);
    writePeriodKey(bound);
}

// ---- Fill ---------------------------------------------------------------------------------

ListFilter frmSprav::Filter() const {
    ListFilter f;
    f.first = chosenData(0);
    f.second = chosenData(1);
    f.from = pickers_[0]->date();
    f.to = pickers_[1]->date();
    f.showRemoved = options_[1]->isChecked();
    return f;
}

namespace {
// A large list is read in pieces, the event loop running between them: the first screenful at
// once, then as many rows as fit in a slice of time. Lists with a lower list are read whole (the
// lower list's marks need every upper row).
constexpr int kFirstRows = 100;
}  // namespace

qint64& frmSprav::FillSliceMs() {
    static qint64 ms = 40;
    return ms;
}

void frmSprav::ref() {
    // A date still being typed is taken first; its change reloads the list itself. A text that
    // is no date leaves the period as it was, for her to mend: the box's mark tells her of it as
    // she leaves it, and a command refuses it; a reading of the list never does.
    const int changes = periodChanges_;
    for (QDateEdit* picker : pickers_)
        if (auto* field = qobject_cast<kv::core::DateField*>(picker);
            field && field->isOpen() && field->typedReads())
            field->FinishTyping();
    if (periodChanges_ != changes) return;
    // The rows still being read are of the old filter: dropped, not read to the end. The rows
    // shown stay until the new ones replace them, so a click meanwhile lands on the row she sees.
    if (pendingFill_) {
        pendingFill_ = false;
        fillTimer_->stop();
        upperView_->viewport()->unsetCursor();
    }
    upperModel_->DropLoad();
    if (!App().AppDb || !layout_) {
        upperModel_->Clear();
        shownFilter_.reset();
        if (layout_ && layout_->HasLower()) {
            lowerModel_->Clear();
            lowerMaster_.reset();
        }
        return;
    }
    QElapsedTimer slice;
    slice.start();
    kv::dao::Recordset rows;
    FillOrder order = upperFillOrder();
    // A list ordered by its day orders a day another tool wrote as the day it names, where the
    // engine would order it as its text.
    if (const int day = PeriodOrderColumn(*layout_); order.column < 0 && day >= 0) {
        order.column = day;
        order.kind = SortKind::Date;
    }
    try {
        const ListQuery query = PrepareListQuery(*App().AppDb, code_, Filter());
        // A list read in pieces is ordered here, not by the engine: the engine's sort would
        // read every row before the first, in one go.
        std::optional<kv::dao::DetachedOrder> detached;
        if (!layout_->HasLower()) detached = kv::dao::DetachOrderBy(query.sql);
        if (detached) {
            try {
                rows =
                    OpenListQuery(*App().AppDb, ListQuery{detached->sql, query.params}, kFirstRows);
                order.queryTerms = detached->descending;
            } catch (const kv::Error& e) {
                qWarning("frmSprav: the list of %d is read in the engine's order: %s", int(code_),
                         qPrintable(e.description()));
                detached.reset();
            }
        }
        if (!detached)
            rows = OpenListQuery(*App().AppDb, query, layout_->HasLower() ? 0 : kFirstRows);
    } catch (const std::exception& e) {
        upperModel_->Clear();
        shownFilter_.reset();
        qWarning("frmSprav: the list of %d cannot be read: %s", int(code_), e.what());
        // An empty list is no answer: she learns that it could not be read (its stored queries
        // not made again on a full disk, say).
        kv::messages::Show(QStringLiteral("Список не прочитан: ") + QString::fromUtf8(e.what()),
                           kv::messages::Icon::Exclamation);
        return;
    }
    if (!rows.IsOpen()) {
        upperModel_->Clear();
        shownFilter_.reset();
        return;
    }
    CellContext context;
    context.referenceDate = pickers_[0]->date();
    context.monthNames = App().MonthNames;
    if (NamesStaffByName(code_))
        kv::ContinueOnError("staff namesakes",
                            [&] { context.staffNames = kv::core::StaffNamesApart(*App().AppDb); });
    upperModel_->Load(std::move(rows), context, std::move(order));
    loadFilter_ = Filter();
    // A list read within one slice (the query's time counted) is shown at once, unless the
    // press that brought the window forward has yet to land on the rows she saw.
    while (!upperModel_->Loaded() && slice.elapsed() < FillSliceMs() && readPiece()) {
    }
    if (!upperModel_->Loaded() || holdFill_) {
        // The rest arrive between events; the list shows them all, ordered, once all are in.
        upperView_->viewport()->setCursor(Qt::BusyCursor);
        pendingFill_ = true;
        fillTimer_->start(0);
        return;
    }
    completeFill();
}

void frmSprav::continueFill() {
    if (!pendingFill_) return;
    if (!upperModel_->Loaded()) {
        QElapsedTimer slice;
        slice.start();
        while (readPiece() && slice.elapsed() < FillSliceMs()) {
        }
        return fillTimer_->start(0);
    }
    // All in, the rows are put in order in a turn of their own, then shown in the next; they
    // wait while she clicks on those she sees: no row moves from under her pointer between her
    // press and her release, nor between the clicks of a double click.
    if (upperModel_->OrderLoad()) return fillTimer_->start(0);
    if (clicking()) return fillTimer_->start(kClickWaitMs);
    completeFill();
}

bool frmSprav::clicking() const {
    return lastClick_.isValid() && lastClick_.elapsed() < QApplication::doubleClickInterval();
}

bool frmSprav::readPiece(int rows) {
    return readPiece([&] { return upperModel_->FetchMore(rows); });
}

bool frmSprav::readPiece(const std::function<bool()>& fetch) {
    try {
        return fetch();
    } catch (const std::exception& e) {
        // The rows read so far stay in the list.
        qWarning("frmSprav: the list of %d cannot be read to its end: %s", int(code_), e.what());
        return false;
    }
}

void frmSprav::FinishFill() {
    if (!pendingFill_) return;
    while (readPiece(1 << 20)) {
    }
    completeFill();
}

bool frmSprav::finishFillForCommand() {
    if (!pendingFill_) return true;
    const bool highlighted = upperView_->selectionModel()->hasSelection();
    FinishFill();
    // The rows she had highlighted are all gone from the rows read (another filter): she sees
    // other rows now, and no command acts on one she did not choose.
    return !highlighted || keptHerRows_;
}

void frmSprav::completeFill() {
    pendingFill_ = false;
    fillTimer_->stop();
    upperView_->viewport()->unsetCursor();
    // The rows she has highlighted now, those she chose while the rows were read included, are
    // the ones the new rows keep: her last click wins over the selection the refill began with.
    // The rows stay where she sees them: a reload puts nothing else under her pointer.
    const kv::core::SeenRows upper = seenRows(ListPart::Upper);
    // Read again on the same filter, a row gone from the list was taken away from it (deleted,
    // moved to another group, dismissed): she is told when it was hers.
    std::optional<QString> lost;
    if (upper.HadCurrent() && shownFilter_ && *shownFilter_ == loadFilter_)
        lost = rowTitle(ListPart::Upper, upper.CurrentRow());
    upperModel_->ShowLoad();
    shownFilter_ = loadFilter_;
    showUpperSort();
    selectTopRow(upperView_);
    {
        // The lower list is read below for the row selected here.
        const QScopedValueRollback<bool> quiet(selectingTop_, true);
        const kv::core::SeenRows::Found found =
            upperView_->Keep(upper, upperModel_->RowKeys(), lost.has_value());
        keptHerRows_ = found == kv::core::SeenRows::Found::Current ||
                       found == kv::core::SeenRows::Found::Others;
        if (found == kv::core::SeenRows::Found::Current) lost.reset();
    }
    widenForRows(ListPart::Upper);
    if (layout_ && layout_->HasLower()) {
        try {
            fillLowerList(actedRow(ListPart::Upper));
        } catch (const std::exception&) {
            lowerModel_->Clear();
            lowerMaster_.reset();
        }
    }
    if (lost && !rewritingRows_) tellRowGone(*lost);
}

void frmSprav::tellRowGone(const QString& title) {
    QString text = title.isEmpty() ? QStringLiteral("Выбранной строки больше нет в списке")
                                   : QStringLiteral("Строки «%1» больше нет в списке").arg(title);
    text += QStringLiteral(": запись удалена или больше не подходит под условия списка.");
    if (actedRow(ListPart::Upper) >= 0) text += QStringLiteral(" Выделена ближайшая строка.");
    kv::messages::Show(text, kv::messages::Icon::Information);
}

kv::core::SeenRows frmSprav::seenRows(ListPart list) const {
    // After her own delete (or fill, or import) the rows above the ones taken away stay and
    // those below close up, wherever her pointer rests; otherwise the row under it stays.
    return view(list)->Seen(model(list)->RowKeys(), rewritingRows_);
}

QString frmSprav::rowTitle(ListPart list, int row) const {
    QStringList title;
    if (layout_)
        for (int c : layout_->TitleColumns(list))
            if (const QString text = model(list)->Text(row, c).trimmed(); !text.isEmpty())
                title << text;
    return title.join(u' ');
}

void frmSprav::selectTopRow(QTreeView* v) {
    // The reload fills the lower list itself, once the upper rows are all in.
    const QScopedValueRollback<bool> quiet(selectingTop_, true);
    v->selectionModel()->clearSelection();
    if (v->model()->rowCount() == 0) return;
    const QModelIndex top = v->model()->index(0, 0);
    v->selectionModel()->setCurrentIndex(
        top, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

FillOrder frmSprav::upperFillOrder() const {
    FillOrder order;
    const int c = upperSort_.column - 2;
    if (!layout_ || c < 0 || c >= int(layout_->upper.size())) return order;
    order.column = c;
    order.kind = layout_->upper[std::size_t(c)].sort;
    order.descending = upperSort_.descending;
    return order;
}

void frmSprav::sortUpper() {
    const FillOrder order = upperFillOrder();
    if (order.column < 0) return;
    upperModel_->Sort(order.column, order.kind, order.descending);
    showUpperSort();
}

void frmSprav::showUpperSort() {
    const FillOrder order = upperFillOrder();
    if (order.column < 0) return;
    upperView_->header()->setSortIndicatorShown(true);
    upperView_->header()->setSortIndicator(
        order.column, order.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void frmSprav::sortLower() {
    if (!layout_ || lowerSort_.column < 2) return;
    const int c = lowerSort_.column - 2;
    if (c >= int(layout_->lower.size())) return;
    lowerModel_->Sort(c, layout_->lower[std::size_t(c)].sort, lowerSort_.descending);
    lowerView_->header()->setSortIndicatorShown(true);
    lowerView_->header()->setSortIndicator(
        c, lowerSort_.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void frmSprav::FillLowerList() {
    FinishFill();
    fillLowerList(actedRow(ListPart::Upper));
}

void frmSprav::fillLowerList(int row) {
    const bool hasLower = layout_ && layout_->HasLower();
    const std::optional<qint32> master = hasLower && row >= 0 && row < upperModel_->rowCount()
                                             ? upperModel_->MasterKey(row)
                                             : std::nullopt;
    // Read again for the upper row whose rows it shows (a reload, a card closed, her delete, a
    // click on that row), the lower list keeps her rows where she sees them; another row's
    // rows come from their top, the first one current.
    const kv::core::SeenRows seen =
        master && master == lowerMaster_ ? seenRows(ListPart::Lower) : kv::core::SeenRows();
    lowerModel_->Clear();
    lowerMaster_.reset();
    lowerOwner_ = QPersistentModelIndex(upperModel_->index(row, 0));
    if (!hasLower || upperModel_->rowCount() == 0 || row < 0) {
        if (hasLower) upperModel_->MarkRows({});
        return;
    }
    if (!master) return;
    // The marked rows: the row passed, and in 18 and 27 every row of the same record.
    QSet<int> marked{row};
    if (code_ != kv::core::RegStaffMedicalExams) {
        for (int r = 0; r < upperModel_->rowCount(); ++r)
            if (upperModel_->RowKey(r) == master) marked.insert(r);
    }
    upperModel_->MarkRows(marked);
    const ListFilter filter = Filter();
    kv::dao::Recordset rows =
        OpenListQuery(*App().AppDb, PrepareLowerListQuery(*App().AppDb, code_, *master, filter));
    CellContext context;
    context.referenceDate = filter.from;
    lowerModel_->SetRows(std::move(rows), context);
    lowerMaster_ = master;
    sortLower();
    widenForRows(ListPart::Lower);
    // As in the upper list, the first row is the current one: the toolbar's and the keys' row
    // commands act on it without a click first.
    selectTopRow(lowerView_);
    lowerView_->Keep(seen, lowerModel_->RowKeys());
}

// ---- Lists --------------------------------------------------------------------------------

ListModel* frmSprav::model(ListPart list) const {
    return list == ListPart::Upper ? upperModel_ : lowerModel_;
}

kv::core::RowsView* frmSprav::view(ListPart list) const {
    return list == ListPart::Upper ? upperView_ : lowerView_;
}

int frmSprav::currentRow(ListPart list) const {
    const QModelIndex i = view(list)->selectionModel()->currentIndex();
    return i.isValid() ? i.row() : -1;
}

int frmSprav::actedRow(ListPart list) const {
    const QItemSelectionModel* selection = view(list)->selectionModel();
    const int current = currentRow(list);
    if (current >= 0 && selection->isRowSelected(current, {})) return current;
    // The focus left on a row she took the highlight off (Ctrl+click): the first row still
    // highlighted is the one she sees chosen.
    int first = -1;
    for (const QModelIndex& i : selection->selectedRows())
        if (first < 0 || i.row() < first) first = i.row();
    return first;
}

int frmSprav::RowCount(ListPart list) const {
    return model(list)->rowCount();
}

std::optional<qint32> frmSprav::CurrentRowKey(ListPart list) const {
    return model(list)->RowKey(actedRow(list));
}

std::vector<qint32> frmSprav::SelectedRowKeys(ListPart list) const {
    QList<int> rows;
    for (const QModelIndex& i : view(list)->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    std::vector<qint32> keys;
    for (int r : rows)
        if (std::optional<qint32> k = model(list)->RowKey(r)) keys.push_back(*k);
    return keys;
}

void frmSprav::selectRow(ListPart list, int row, bool intoView) {
    kv::core::RowsView* v = view(list);
    v->SelectInPlace(row);
    // A row she sees, even in part, stays where it lies; one out of sight comes into view.
    const QRect rect = kv::core::RowRect(*v, row);
    if (intoView && (rect.bottom() < 0 || rect.top() >= v->viewport()->height()))
        v->scrollTo(model(list)->index(row, 0));
}

bool frmSprav::SelectRowByKey(ListPart list, qint32 key, bool intoView) {
    FinishFill();
    ListModel* m = model(list);
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->RowKey(r) != key) continue;
        selectRow(list, r, intoView);
        return true;
    }
    return false;
}

bool frmSprav::SelectRowByMaster(qint32 master) {
    FinishFill();
    for (int r = 0; r < upperModel_->rowCount(); ++r) {
        if (upperModel_->MasterKey(r) != master) continue;
        selectRow(ListPart::Upper, r, false);
        return true;
    }
    return false;
}

void frmSprav::SelectRowAt(ListPart list, int position) {
    FinishFill();
    const int rows = RowCount(list);
    if (position < 1 || rows == 0) return;
    selectRow(list, std::min(position, rows) - 1);
}

std::optional<qint32> frmSprav::CurrentRowMaster(ListPart list) const {
    return model(list)->MasterKey(actedRow(list));
}

std::vector<ListRowView> frmSprav::Rows(ListPart list) const {
    const ListModel* m = model(list);
    const QItemSelectionModel* selection = view(list)->selectionModel();
    const int current = currentRow(list);
    const bool twoColumns = m->columnCount() > 1;
    const bool titled = layout_ && !layout_->TitleColumns(list).empty();
    // A selected row whose name another row of the list shares is told apart by the person's
    // birth date: the list's own column where it has one, else the date of the child or staff
    // member its record belongs to.
    const int born = layout_ ? layout_->BirthDateColumn(list) : -1;
    std::vector<std::pair<QString, QDate>> titles;
    if (selection->hasSelection() && titled) {
        QHash<QString, int> count;
        for (int r = 0; r < m->rowCount(); ++r) {
            titles.emplace_back(rowTitle(list, r), QDate());
            ++count[titles.back().first.toLower()];
        }
        for (int r = 0; r < m->rowCount(); ++r) {
            QDate& date = titles[std::size_t(r)].second;
            if (!selection->isRowSelected(r, {}) ||
                count.value(titles[std::size_t(r)].first.toLower()) < 2)
                continue;
            if (born >= 0) {
                date = kv::core::StoredDayOf(m->Text(r, born)).value_or(QDate());
            } else if (const auto key = m->RowKey(r); key && App().AppDb) {
                kv::ContinueOnError("namesake's birth date", [&] {
                    date = RowPersonBirthDate(*App().AppDb, *layout_, list, *key);
                });
            }
        }
        kv::core::TellNamesakesApart(titles);
    }
    std::vector<ListRowView> rows;
    rows.reserve(std::size_t(m->rowCount()));
    for (int r = 0; r < m->rowCount(); ++r) {
        const bool selected = selection->isRowSelected(r, {});
        const QString title =
            !selected || titles.empty() ? QString() : titles[std::size_t(r)].first;
        rows.push_back({m->RowKey(r), m->Text(r, 0), twoColumns ? m->Text(r, 1) : QString(),
                        selected, r == current, title});
    }
    return rows;
}

std::vector<qint32> frmSprav::FilterItems(int index) const {
    const QComboBox* combo = combos_.at(std::size_t(index));
    std::vector<qint32> items;
    items.reserve(std::size_t(combo->count()));
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(combo->itemData(i, kv::core::kItemDataRole).toInt());
    return items;
}

int frmSprav::FilterIndex(int index) const {
    return combos_.at(std::size_t(index))->currentIndex();
}

void frmSprav::SetFilterIndex(int index, int position) {
    QComboBox* combo = combos_.at(std::size_t(index));
    if (position < 0 || position >= combo->count()) return;
    ++filling_;
    combo->setCurrentIndex(position);
    --filling_;
    writeSetting(ChoiceKey(code_, index), QString::number(position));
    keepEntry(index);
    refillDependentFilters(index);
}

void frmSprav::ShowPlace(const kv::core::RegisterPlace& place) {
    // Sent here for a record in hand: its entry chosen and its row selected, as she would.
    if (place.firstFilter) {
        const int i = combos_[0]->findData(*place.firstFilter, kv::core::kItemDataRole);
        if (i >= 0 && i != combos_[0]->currentIndex()) {
            SetFilterIndex(0, i);
            Step([&] { ref(); });
        }
    }
    FinishFill();
    if (place.upperRow && SelectRowByKey(ListPart::Upper, *place.upperRow) && layout_ &&
        layout_->HasLower())
        Step([&] { FillLowerList(); });
    upperView_->setFocus(Qt::OtherFocusReason);
}

void frmSprav::SetPeriod(const QDate& from, const QDate& to, bool saveStart, bool saveEnd) {
    setPickerDate(0, from);
    setPickerDate(1, to);
    if (saveStart) writePeriodKey(1);
    if (saveEnd) writePeriodKey(2);
}

bool frmSprav::ListIsActive(ListPart list) {
    QWidget* focus = kv::core::ActiveControl(this);
    QTreeView* v = view(list);
    return focus && (focus == v || v->isAncestorOf(focus));
}

void frmSprav::FocusList(ListPart list) {
    view(list)->setFocus();
}

void frmSprav::FocusFilter(int index) {
    combos_.at(std::size_t(index))->setFocus();
}

void frmSprav::SetStatusText(const QString& text) {
    statusText_ = text;
    if (kv::core::frmMain* main = kv::core::frmMain::Instance()) main->SetStatusText(text);
}

void frmSprav::updateRowStatus(ListPart list) {
    statusList_ = list;
    showRowStatus();
}

void frmSprav::showRowStatus() {
    if (sub_ && !active_) return;  // the line belongs to the active window
    const QTreeView* v = view(statusList_);
    // The row named is the one her commands act on, not a row left with the focus alone; out
    // of view, the line says where it lies.
    const int acted = actedRow(statusList_);
    rowStatus_ = ListStatusText(acted, RowCount(statusList_),
                                int(v->selectionModel()->selectedRows().size()));
    if (const QString away = kv::core::OutOfViewText(*v, acted); !away.isEmpty())
        rowStatus_ += (rowStatus_.endsWith(u' ') ? QString() : QStringLiteral(" ")) + away;
    SetStatusText(rowStatus_);
}

void frmSprav::SetIds(ListPart list) {
    if (RowCount(list) == 0) {
        App().CurrentRecordId = -1;
        return;
    }
    if (std::optional<qint32> key = CurrentRowKey(list)) App().CurrentRecordId = *key;
}

void frmSprav::UpperListColumnClick(int header) {
    FinishFill();
    if (code_ == kv::core::RegEvaluationPeriods) return;
    if (!upperSort_.Click(header)) return;
    sortUpper();
}

void frmSprav::LowerListColumnClick(int header) {
    if (!lowerSort_.Click(header)) return;
    sortLower();
}

void frmSprav::filterSnapshot() {
    App().FilterListIndex1 = combos_[1]->currentIndex();
    App().FilterListIndex0 = combos_[0]->currentIndex();
}

void frmSprav::runRecordCommand(RecordCommand command, ListPart list) {
    const QScopedValueRollback<bool> running(commandRunning_, true);
    const bool herRows = finishFillForCommand();
    switch (command) {
        case RecordCommand::FocusUpper:
            upperView_->setFocus();
            return;
        case RecordCommand::FocusFilter:
            combos_[0]->setFocus();
            return;
        case RecordCommand::None:
            return;
        default:
            break;
    }
    if (!herRows && command != RecordCommand::Add) return;
    const bool hasKey = CurrentRowKey(list).has_value();
    if (!RecordCommandAllowed(layout_, list, command, RowCount(list), hasKey)) {
        // A list of another register's rows: she learns where they are entered.
        if (const QString why = NoRecordCommandText(code_); !why.isEmpty())
            return void(kv::messages::Show(why, kv::messages::Icon::Information));
        qInfo("frmSprav: no record command on a row without a record key (register %d)",
              int(code_));
        return;
    }
    ListCommandSeams& seams = ListCommands();
    const auto& seam = command == RecordCommand::Add    ? seams.AddRecord
                       : command == RecordCommand::Edit ? seams.EditRecord
                       : command == RecordCommand::Copy ? seams.CopyRecord
                                                        : seams.DeleteSelectedRows;
    if (!seam) return NotWired("the record command");
    const QScopedValueRollback<bool> deleting(rewritingRows_,
                                              command == RecordCommand::Delete || rewritingRows_);
    seam(*this, list);
}

void frmSprav::handleListKey(ListPart list, int key, bool modifiers) {
    runRecordCommand(KeyCommand(code_, list, key, modifiers), list);
}

void frmSprav::listPressed(ListPart list, Qt::MouseButton button, const QPoint& pos) {
    if (list == ListPart::Lower && code_ == kv::core::RegVaccinations) return;
    mouseClick_ = true;
    pressed_ = list;
    hasPressed_ = true;
    if (button == Qt::RightButton) {
        // The command acts on the row under the pointer.
        QTreeView* v = view(list);
        const QModelIndex at = v->indexAt(pos);
        const kv::core::HoldStill still(*v);
        if (at.isValid() && !v->selectionModel()->isRowSelected(at.row(), {}))
            v->selectionModel()->setCurrentIndex(
                at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else if (at.isValid())  // among her highlighted rows, the one she pointed at
            v->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        rowMenu(list, pos);
    }
    mouseClick_ = false;
}

QToolBar* frmSprav::CommandToolbar() {
    // The menu opened over the lower list offers the commands of the toolbar above it.
    const bool lower = mouseClick_ && hasPressed_ && pressed_ == ListPart::Lower;
    return lower && toolbar2_ && !toolbar2_->isHidden() ? toolbar2_ : toolbar1_;
}

void frmSprav::listMenuKey(ListPart list) {
    if (list == ListPart::Lower && code_ == kv::core::RegVaccinations) return;
    // As a right press on her current row: the commands act on this list and on her rows, the
    // current one brought into sight first.
    QTreeView* v = view(list);
    QPoint pos = v->viewport()->rect().topLeft();
    if (const QModelIndex current = v->currentIndex(); current.isValid()) {
        v->scrollTo(current);
        const QRect row = v->visualRect(current);
        pos = QPoint(v->viewport()->rect().left(),
                     std::clamp(row.bottom(), 0, v->viewport()->rect().bottom()));
    }
    mouseClick_ = true;
    pressed_ = list;
    hasPressed_ = true;
    rowMenu(list, pos);
    mouseClick_ = false;
}

void frmSprav::rowMenu(ListPart list, const QPoint& pos) {
    // Where the list has no record keys the row commands have nothing to act on.
    const int keyColumn = !layout_                  ? -1
                          : list == ListPart::Upper ? layout_->upperKeyColumn
                                                    : layout_->lowerKeyColumn;
    if (keyColumn < 0) return;
    const QPoint at = view(list)->viewport()->mapToGlobal(pos);
    Step([&] { PopupMenuRunner()(*this, at); });
}

void frmSprav::upperDoubleClick() {
    filterSnapshot();
    runRecordCommand(UpperDoubleClickCommand(code_, RowCount(ListPart::Upper)), ListPart::Upper);
}

bool frmSprav::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The filter watches no other window than its own sub-window.
    if (type == QEvent::Close && qobject_cast<QMdiSubWindow*>(watched)) {
        // Closed, the list describes nothing on the screen: the window that comes forward
        // writes its own figures, and with none left the line keeps none of this list's.
        kv::core::frmMain* main = kv::core::frmMain::Instance();
        if (main && main->StatusText() == statusText_) main->SetStatusText(QString());
        return QWidget::eventFilter(watched, event);
    }
    // A key or click that comes while a command of this list is still running (a card it opens
    // is loading and asked something) would start another command on a row she has not seen
    // come back: refused, with the rest of her keys, until she pauses.
    if (commandRunning_ && (type == QEvent::KeyPress || type == QEvent::MouseButtonPress ||
                            type == QEvent::MouseButtonDblClick)) {
        for (ListPart part : {ListPart::Upper, ListPart::Lower})
            if (QTreeView* v = view(part); v && (watched == v || watched == v->viewport())) {
                kv::keys::RefuseStream();
                if (auto* main = kv::core::frmMain::Instance())
                    main->SetStatusText(QStringLiteral(
                        "Клавиша не выполнена: окно еще открывается. Нажмите ее еще раз."));
                return true;
            }
    }
    for (ListPart part : {ListPart::Upper, ListPart::Lower}) {
        QTreeView* v = view(part);
        if (!v) continue;  // the lists being made
        if (watched == v && type == QEvent::FocusIn) Step([&] { updateRowStatus(part); });
        if (watched == v && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (type == QEvent::KeyRelease) {
                if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
                    Step([&] { updateRowStatus(part); });
                return false;
            }
            if (kv::core::IsMenuKey(*key)) {
                Step([&] { listMenuKey(part); });
                return true;
            }
            const bool modifiers =
                (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) !=
                0;
            if (part == ListPart::Upper) {
                mouseClick_ = true;
                pressed_ = ListPart::Upper;
                hasPressed_ = true;
            }
            Step([&] { handleListKey(part, key->key(), modifiers); });
            return false;
        }
        if (watched == v->viewport()) {
            if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                type == QEvent::MouseButtonDblClick)
                lastClick_.start();
            if (type == QEvent::MouseButtonPress) {
                lowerFollowed_ = false;
                auto* mouse = static_cast<QMouseEvent*>(event);
                Step([&] { listPressed(part, mouse->button(), mouse->position().toPoint()); });
                return mouse->button() == Qt::RightButton;
            }
            if (type == QEvent::MouseButtonDblClick) {
                if (part == ListPart::Upper) {
                    Step([&] { upperDoubleClick(); });
                } else if (RowCount(ListPart::Upper) > 0 && code_ != kv::core::RegVaccinations) {
                    const QScopedValueRollback<bool> running(commandRunning_, true);
                    if (ListCommands().LowerListDblClick)
                        ListCommands().LowerListDblClick(*this);
                    else
                        NotWired("the lower list's double click");
                }
                // Taken here: the list would otherwise select the row now under the pointer,
                // though the command has just selected the saved row wherever it went.
                return true;
            }
        }
    }
    // Enter in a filter moves to the list.
    for (int i = 0; i < 3; ++i) {
        QComboBox* combo = combos_[std::size_t(i)];
        if ((watched == combo || watched == combo->lineEdit()) && type == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
                upperView_->setFocus();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Toolbar commands ---------------------------------------------------------------------

void frmSprav::Toolbar1_ButtonClick(QAction* button) {
    // A command acts on the period she typed, also when the box still holds the focus.
    if (!takeTypedDates()) return;
    const bool herRows = finishFillForCommand();
    if (!button) return;
    const QString key = button->objectName();
    if (!herRows && (key == QLatin1String("keyEdit") || key == QLatin1String("keyCopy") ||
                     key == QLatin1String("keyDel") || key == QLatin1String("keyCopyTo") ||
                     key == QLatin1String("PrintV")))
        return;
    const kv::busy::Work work(button->toolTip());
    const QScopedValueRollback<bool> running(commandRunning_, true);
    kv::core::WriteLog(QStringLiteral("Кнопка тулбара ") + QString() + QStringLiteral(" (") +
                       windowTitle() + QStringLiteral(")"));
    const ListPart actionList = ActionListFor(code_, mouseClick_ && hasPressed_, pressed_);
    const QScopedValueRollback<bool> rewriting(
        rewritingRows_,
        rewritingRows_ || QStringList{QStringLiteral("keyAddV"), QStringLiteral("keyCopyTo"),
                                      QStringLiteral("keyImp"), QStringLiteral("keyUp"),
                                      QStringLiteral("keyDown"), QStringLiteral("keyPlan"),
                                      QStringLiteral("keyMakePL")}
                              .contains(key));
    Step([&] {
        if (key == QLatin1String("keyAddV")) {
            if (!ListCommands().FillSanitationRegister) return NotWired("the sanitation fill");
            ListCommands().FillSanitationRegister(*this);
        } else if (key == QLatin1String("keyAdd") || key == QLatin1String("keyEdit") ||
                   key == QLatin1String("keyCopy")) {
            filterSnapshot();
            runRecordCommand(key == QLatin1String("keyAdd")    ? RecordCommand::Add
                             : key == QLatin1String("keyEdit") ? RecordCommand::Edit
                                                               : RecordCommand::Copy,
                             actionList);
        } else if (key == QLatin1String("keyCopyTo")) {
            filterSnapshot();
            if (!ListCommands().CopyRowsToGroups) return NotWired("copying to groups");
            ListCommands().CopyRowsToGroups(*this);
        } else if (key == QLatin1String("keyDel")) {
            const bool upperFocus = ListIsActive(ListPart::Upper);
            if (std::optional<ListPart> list = DeleteListFor(code_, actionList, upperFocus))
                runRecordCommand(RecordCommand::Delete, *list);
        } else if (key == QLatin1String("keyImp")) {
            filterSnapshot();
            App().CurrentRegisterCode = code_;
            if (std::optional<qint32> v = chosenData(2)) App().PresetIndicatorId = *v;
            if (std::optional<qint32> v = chosenData(0)) App().PresetAgeGroupId = *v;
            if (ImportSeam())
                ImportSeam()();
            else
                NotWired("the import");
            ref();
        } else if (key == QLatin1String("PrintV")) {
            SetIds(ListPart::Upper);
            bPrint_Click();
        } else if (key == QLatin1String("keyUp") || key == QLatin1String("keyDown")) {
            if (!ListCommands().MoveGroupToAgeGroup) return NotWired("moving a group");
            ListCommands().MoveGroupToAgeGroup(*this, key == QLatin1String("keyUp") ? 0 : 1);
        } else if (key == QLatin1String("keyJpriem")) {
            if (code_ == kv::core::RegChildren) {
                // Only this list's group: none where it names none, not an earlier one.
                App().PresetAdmissionFrom = QDate();
                App().PresetAdmissionGroupId = 0;
                if (std::optional<qint32> g = chosenData(0)) {
                    if (App().AppDb)
                        if (std::optional<QDate> d = EarliestArrival(*App().AppDb, *g))
                            App().PresetAdmissionFrom = *d;
                    App().PresetAdmissionGroupId = *g;
                }
                App().PresetAdmissionPending = true;
            }
            App().CurrentRegisterCode = kv::core::RegAdmissionRegister;
            kv::core::OpenRegisterWindow();
        } else if (key == QLatin1String("keyPlan")) {
            groupEntry(true);
        } else if (key == QLatin1String("keyMakePL")) {
            groupEntry(false);
        }
    });
}

void frmSprav::groupEntry(bool factMode) {
    const bool vaccinations = code_ == kv::core::RegVaccinationRegister;
    // The entry opens on this list's own choices, none where the list has none; it hands a
    // group back only when it chose one, so the list keeps its own.
    kv::core::OpenRequest request;
    request.registerCode = code_;
    request.secondRecordId = chosenData(0).value_or(0);
    request.secondFilterId = chosenData(1).value_or(0);
    App().HandOver(request);
    if (vaccinations) App().VaccinationFactMode = factMode;
    App().GroupEntryFactMode = factMode;
    App().GroupEntryFromRegister = true;
    if (factMode && vaccinations && App().AppDb) {
        const int plans = kv::database::CountRows(
            *App().AppDb,
            QStringLiteral("select distinct jpdate1 from j_priviv, child where idpr = ? and "
                           "done = 0 and child.idch=j_priviv.idch order by jpdate1"),
            {App().SecondFilterId});
        if (plans == 0) {
            kv::messages::Show(
                QStringLiteral("Выполнение плана невозможно, так как план прививок отсутствует."),
                kv::messages::Icon::Information, kv::messages::Buttons::Ok);
            return;
        }
    }
    App().CurrentRegisterCode = code_;
    bool posted = false;
    if (GroupEntrySeam())
        posted = GroupEntrySeam()();
    else
        NotWired("the group entry");
    if (factMode) {
        App().GroupEntryFactMode = false;
        App().CurrentRegisterCode = code_;
        App().VaccinationFactMode = false;
    }
    App().GroupEntryFromRegister = false;
    // A cancelled entry wrote nothing: the list keeps its filters and period.
    if (!posted) return;
    // Back from the group entry: its choices in the filters, its date as the period's end; a
    // day of the entry before the period's start moves the start back, or the rows just posted
    // would be missing from the list.
    selectByData(0, App().SecondRecordId);
    selectByData(1, App().SecondFilterId);
    setPickerDate(1, PeriodEndAfterGroupEntry(pickers_[1]->date(), App().PeriodEndDate));
    if (App().DocumentDate.isValid() && App().DocumentDate < pickers_[0]->date())
        ОбновДатаСпр(App().DocumentDate);
    ref();
}

void frmSprav::Toolbar1_ButtonMenuClick(QAction* item) {
    if (!takeTypedDates()) return;
    if (!finishFillForCommand() || !item) return;
    const kv::busy::Work work(item->text());
    kv::core::WriteLog(QStringLiteral("Кнопка тулбара ") + item->text() + QStringLiteral(" (") +
                       windowTitle() + QStringLiteral(")"));
    const QString key = item->objectName();
    Step([&] {
        const bool ownForm =
            (key == QLatin1String("keyJkvarc") && code_ == kv::core::RegRoomSanitation) ||
            ((key == QLatin1String("keyCardPriv") || key == QLatin1String("keyprivc")) &&
             code_ == kv::core::RegChildren);
        const bool dispensary =
            code_ == kv::core::RegDispensaryRegister &&
            (key == QLatin1String("PrintVJD") || key == QLatin1String("PrintVJDDR") ||
             key == QLatin1String("PrintVOtch"));
        if (dispensary) {
            App().CurrentRegisterCode = kv::core::RegDispensaryRegister;
            if (key == QLatin1String("PrintVOtch")) {
                if (!PrintMenuFormSeam()) return NotWired("the print");
                return PrintMenuFormSeam()(*this, key);
            }
            if (!PrintDispensaryRegisterSeam()) return NotWired("the dispensary print");
            // Both items print as their captions say: the four years ending with the chosen
            // year, and, after its parameters, the four years with control visits.
            PrintDispensaryRegisterSeam()(
                key == QLatin1String("PrintVJD") ? DispensaryPrint::FourYears
                                                 : DispensaryPrint::FourYearsWithVisits,
                chosenData(1).value_or(0), chosenData(0), Filter().showRemoved);
        } else if (ownForm) {
            if (!PrintMenuFormSeam()) return NotWired("the print");
            PrintMenuFormSeam()(*this, key);
        } else {
            SetIds(ListPart::Upper);
            bPrint_Click();
        }
    });
}

void frmSprav::Toolbar_spr2_ButtonClick(QAction* button) {
    if (!button) return;
    const kv::busy::Work work(button->toolTip());
    const QString key = button->objectName();
    Step([&] {
        if (key == QLatin1String("keyAdd"))
            runRecordCommand(RecordCommand::Add, ListPart::Lower);
        else if (key == QLatin1String("keyEdit"))
            runRecordCommand(RecordCommand::Edit, ListPart::Lower);
        else if (key == QLatin1String("keyCopy"))
            runRecordCommand(RecordCommand::Copy, ListPart::Lower);
        else if (key == QLatin1String("keyDel"))
            runRecordCommand(RecordCommand::Delete, ListPart::Lower);
        else if (key == QLatin1String("PrintV")) {
            SetIds(ListPart::Lower);
            const RegisterCode own = code_;
            if (own == kv::core::RegStaffMedicalExams) code_ = kv::core::RegStaffVaccinations;
            try {
                bPrint_Click();
            } catch (...) {
                // Not hidden: the window's own register comes back and the failure goes on.
                code_ = own;
                throw;
            }
            code_ = own;
        }
    });
}

// ---- Printing -----------------------------------------------------------------------------

void frmSprav::showReport(const kv::reports::Report& report) {
    ReportShower()(report);
}

void frmSprav::bPrint_Click() {
    if (!takeTypedDates() || !finishFillForCommand()) return;
    const kv::busy::Work work(QStringLiteral("Печать"));
    // A print that cannot be made (the balances of a full disk) says why: nothing comes out.
    kv::core::Step(kv::core::OnFailure::ShowMessage, [&] {
        if (!App().AppDb) return;
        kv::dao::Database& db = *App().AppDb;
        const QDate from = pickers_[0]->date();
        const QDate to = pickers_[1]->date();
        switch (PrintFormFor(code_)) {
            case PrintForm::Disinfection:
                return showReport(kv::reports::ЖурналДезДез(db, from, to));
            case PrintForm::ParasiteScreening:
                return showReport(
                    kv::reports::ЖурналРегПараз(db, from, to, chosenData(0).value_or(-1)));
            case PrintForm::IndicatorGroups:
                return showReport(kv::reports::PrintIndicatorGroups(db));
            case PrintForm::Indicators:
                return showReport(kv::reports::PrintIndicators(db));
            case PrintForm::Vaccinations:
                return showReport(kv::reports::PrintVaccinations(db));
            case PrintForm::StockBalances:
                return showReport(kv::reports::ПечатьОстатков(db, from));
            case PrintForm::StaffExaminations:
                return showReport(kv::reports::PrintStaffExaminationRegister(db, from, to));
            case PrintForm::Dispensary: {
                App().CurrentRegisterCode = code_;
                const kv::messages::Answer a = kv::messages::Show(
                    QStringLiteral("Выполнить печать за год с текущими параметрами или выбрать "
                                   "другие параметры и выполнить печать за 4 года? \"Да\" - "
                                   "печать текущих параметров, \"Нет\" - выбрать другие "
                                   "параметры, \"Отмена\" - отменить печать."),
                    kv::messages::Icon::Question, kv::messages::Buttons::YesNoCancel);
                if (a != kv::messages::Answer::Yes && a != kv::messages::Answer::No) return;
                if (!PrintDispensaryRegisterSeam()) return NotWired("the dispensary print");
                return PrintDispensaryRegisterSeam()(
                    a == kv::messages::Answer::Yes ? DispensaryPrint::OneYear
                                                   : DispensaryPrint::FourYearsWithVisits,
                    chosenData(1).value_or(0), chosenData(0), Filter().showRemoved);
            }
            case PrintForm::General:
                return generalPrint();
        }
    });
}

void frmSprav::generalPrint() {
    QStringList headers;
    std::vector<int> columns;
    if (layout_) {
        for (int c = 0; c < int(layout_->upper.size()); ++c) {
            if (layout_->upper[std::size_t(c)].Hidden()) continue;
            headers << QString::fromUtf16(layout_->upper[std::size_t(c)].header);
            columns.push_back(c);
        }
    }
    QVector<QStringList> rows;
    rows.reserve(upperModel_->rowCount());
    for (int r = 0; r < upperModel_->rowCount(); ++r) {
        QStringList cells;
        for (int c : columns)
            cells << upperModel_->Text(r, c);
        rows << cells;
    }
    QStringList lines;
    if (pickers_[0]->isVisibleTo(this) && pickers_[1]->isVisibleTo(this))
        lines << QStringLiteral("Период: с ") + kv::convert::ToText(QVariant(pickers_[0]->date())) +
                     QStringLiteral(" по ") + kv::convert::ToText(QVariant(pickers_[1]->date()));
    else if (pickers_[0]->isVisibleTo(this))
        lines << QStringLiteral("На дату: ") + kv::convert::ToText(QVariant(pickers_[0]->date()));
    for (QComboBox* combo : combos_)
        if (combo->isVisibleTo(this) && combo->currentIndex() >= 0) lines << combo->currentText();
    QString institution;
    if (App().AppDb) Step([&] { institution = kv::reports::ReadOrganisation(*App().AppDb).name; });
    showReport(
        kv::reports::GeneralReport(GeneralPrintTitle(code_), headers, rows, lines, institution,
                                   layout_ ? layout_->NamingColumnsShown(ListPart::Upper) : 1));
}

// ---- Layout -------------------------------------------------------------------------------

int frmSprav::px(int twips) const {
    return int(std::lround(double(twips) * logicalDpiX() / 1440.0));
}

namespace {

// The height of a list that shows its heading and kRowsInSight rows, and the scroll bar under
// them.
int RowsInSightHeight(const QTreeView& v) {
    const int row = v.model() && v.model()->rowCount() > 0
                        ? std::max(v.sizeHintForRow(0), v.fontMetrics().height())
                        : v.fontMetrics().height() + 4;
    const int heading = v.header()->isHidden() ? 0 : v.header()->sizeHint().height();
    return 2 * v.frameWidth() + heading + kv::core::kRowsInSight * row +
           v.horizontalScrollBar()->sizeHint().height();
}

}  // namespace

QSize frmSprav::minimumSizeHint() const {
    // As layOut places the lists: under the toolbar, the upper list 40 % of the window where a
    // lower one shares it.
    const int top = std::max(toolbar1_->sizeHint().height(), px(400)) + px(50);
    const int upper = RowsInSightHeight(*upperView_);
    if (!layout_ || !layout_->HasLower()) return {0, top + upper + px(50)};
    const int lowerTop =
        top + px(50) +
        (code_ == kv::core::RegStaffMedicalExams ? toolbar2_->sizeHint().height() : 0);
    const int lower = RowsInSightHeight(*lowerView_) + lowerTop + px(50);
    return {0, int(std::ceil(std::max(upper / 0.4, lower / 0.6)))};
}

void frmSprav::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Step([&] { layOut(); });
}

std::vector<int> frmSprav::columnFloors(QTreeView* v) const {
    // A text this short is a date, a number or a single word.
    constexpr int kShortText = 12;
    constexpr int kSampledRows = 50;
    const QAbstractItemModel& m = *v->model();
    std::vector<int> floors(std::size_t(m.columnCount()), 0);
    const int rows = std::min(m.rowCount(), kSampledRows);
    // A cell's text stands between the item view's margins.
    const int margins =
        2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1) + 1;
    const QFontMetrics plain(v->font());
    // The column that names the row (the person, the item) keeps room for its names too, up to
    // a full name with what tells namesakes apart: «Ив…» twice tells her nothing.
    const ListPart part = v == upperView_ ? ListPart::Upper : ListPart::Lower;
    const int name = layout_ ? layout_->NameColumn(part) : -1;
    // So does the column of the staff member a record names, where namesakes are told apart.
    int member = -1;
    if (layout_ && part == ListPart::Upper && NamesStaffByName(code_))
        for (int c = 0; c < int(layout_->upper.size()); ++c)
            if (QString::fromUtf16(layout_->upper[std::size_t(c)].field)
                    .compare(QStringLiteral("pname"), Qt::CaseInsensitive) == 0)
                member = c;
    const int nameCap = plain.averageCharWidth() * 40;
    for (int c = 0; c < int(floors.size()); ++c) {
        if (v->isColumnHidden(c)) continue;
        int floor = 0;
        if (m.headerData(c, Qt::Horizontal).toString().size() <= kShortText)
            floor = v->header()->sectionSizeHint(c);
        for (int r = 0; r < rows; ++r) {
            const QModelIndex index = m.index(r, c);
            const QString text = index.data().toString().trimmed();
            if ((c == name || c == member) && !text.isEmpty()) {
                floor = std::max(floor, std::min(plain.horizontalAdvance(text), nameCap) + margins);
                continue;
            }
            if (text.isEmpty() || text.size() > kShortText) continue;
            const QVariant font = index.data(Qt::FontRole);
            const int width = font.isValid()
                                  ? QFontMetrics(font.value<QFont>()).horizontalAdvance(text)
                                  : plain.horizontalAdvance(text);
            floor = std::max(floor, width + margins);
        }
        floors[std::size_t(c)] = floor;
    }
    return floors;
}

void frmSprav::columnWidths(QTreeView* v, const std::vector<ListColumn>& columns,
                            std::optional<std::vector<int>> known) {
    const int width = int(std::lround(double(v->width()) * 1440.0 / logicalDpiX()));
    std::vector<int> twips;
    for (int c = 0; c < int(columns.size()); ++c) {
        const ListColumn& col = columns[std::size_t(c)];
        int w = col.relWidth > 0 ? int(std::nearbyint(double(width) / col.relWidth)) : 0;
        if (w < col.minWidth) w = col.minWidth;
        v->setColumnHidden(c, w == 0);
        twips.push_back(w);
    }
    // The twip widths were drawn for a narrower interface font than ours: a share that held a
    // date there cuts it here. No column is narrower than its short values (dates, numbers,
    // single words) on the first rows, nor than its header when that is short.
    std::vector<int>& floors = v == upperView_ ? floors_[0] : floors_[1];
    floors = known ? std::move(*known) : columnFloors(v);
    std::vector<int> pixels(twips.size(), 0);
    int total = 0;
    int above = 0;  // the part of the widths above their floors
    for (int c = 0; c < int(twips.size()); ++c) {
        const int floor = c < int(floors.size()) ? floors[std::size_t(c)] : 0;
        if (twips[std::size_t(c)] <= 0) continue;
        pixels[std::size_t(c)] = std::max(px(twips[std::size_t(c)]), floor);
        total += pixels[std::size_t(c)];
        above += pixels[std::size_t(c)] - floor;
    }
    // Shares that add up to more than the list (the reaction register's come to 136%) would
    // put the last columns past the window's edge: the room above the floors shrinks to fit.
    // The room from the list's own size: a list resized while hidden (a window being
    // maximised) has its viewport resized only once it is shown again.
    int room = v->contentsRect().width();
    if (v->verticalScrollBar()->isVisibleTo(v)) room -= v->verticalScrollBar()->sizeHint().width();
    const int excess = total - room;
    if (excess > 0 && above > 0 && room > 0) {
        const double keep = std::max(0.0, 1.0 - double(excess) / above);
        for (int c = 0; c < int(pixels.size()); ++c) {
            if (pixels[std::size_t(c)] == 0) continue;
            const int floor = c < int(floors.size()) ? floors[std::size_t(c)] : 0;
            pixels[std::size_t(c)] =
                floor + int(std::floor((pixels[std::size_t(c)] - floor) * keep));
        }
    }
    for (int c = 0; c < int(pixels.size()); ++c)
        if (pixels[std::size_t(c)] > 0) v->setColumnWidth(c, pixels[std::size_t(c)]);
}

void frmSprav::widenForRows(ListPart list) {
    if (!layout_) return;
    QTreeView* v = view(list);
    // Widths the user dragged stay unless the new rows need more room.
    std::vector<int> floors = columnFloors(v);
    if (floors != (list == ListPart::Upper ? floors_[0] : floors_[1]))
        Step([&] {
            columnWidths(v, list == ListPart::Upper ? layout_->upper : layout_->lower,
                         std::move(floors));
        });
}

int frmSprav::buttonsEnd() const {
    if (QLayout* l = toolbar1_->layout()) l->activate();
    int end = 0;
    // The frames stand on the room the placeholder keeps.
    for (QAction* a : toolbar1_->actions()) {
        if (a->objectName() == QLatin1String("keyPl")) break;
        if (a->isVisible()) end = std::max(end, toolbar1_->actionGeometry(a).right() + 1);
    }
    return end;
}

void frmSprav::layOut() {
    const ToolbarSetup& s = toolbarSetup_;
    const int toolbarHeight = std::max(toolbar1_->sizeHint().height(), px(400));
    toolbar1_->setGeometry(0, 0, width(), toolbarHeight);
    // The period frame of the registers that combine a period with filters.
    if (kv::core::RegisterCode c = code_; c == 19 || c == 20 || c == 44 || c == 49 || c == 50 ||
                                          c == 52 || c == 53 || c == 57 || c == 59 || c == 60) {
        const int pickers = 2 * px(kPickerWidthTwips);
        const bool two = c == 19 || c == 20;
        combos_[0]->setGeometry(pickers + px(20), combos_[0]->y(), px(2000), combos_[0]->height());
        if (two)
            combos_[1]->setGeometry(pickers + px(2000) + px(20), combos_[1]->y(),
                                    px(c == 20 ? 2000 : 2300), combos_[1]->height());
    }
    int frameWidth = px(s.frameWidth);
    for (QWidget* w : frame_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(frame_)) frameWidth = std::max(frameWidth, w->geometry().right() + 1);
    // Our tool buttons are wider than the designed ones: the frames move right, together, as far
    // as needed to leave every button before them uncovered.
    const int shift = std::max(0, buttonsEnd() - px(s.frameLeft));
    frame_->setGeometry(px(s.frameLeft) + shift, px(10), frameWidth, px(400));
    options_frame_->setGeometry(px(s.optionFrameLeft) + shift, px(10), px(3000), px(400));

    const int W = width();
    const int H = height();
    const bool twoLists = layout_ && layout_->HasLower();
    const int top = toolbarHeight + px(50);
    const int upperHeight = twoLists ? int(0.4 * H) : H - top - px(50);
    if (W - px(100) > 0 && upperHeight > 0)
        upperView_->setGeometry(px(50), top, W - px(100), upperHeight);
    if (layout_) columnWidths(upperView_, layout_->upper);
    if (!twoLists) return;
    int lowerTop = top + upperHeight + px(50);
    if (code_ == kv::core::RegStaffMedicalExams) {
        toolbar2_->setGeometry(px(50), lowerTop, W - px(100), toolbar2_->sizeHint().height());
        lowerTop += toolbar2_->sizeHint().height();
    }
    const int lowerHeight = H - px(50) - lowerTop;
    if (W - px(100) > 0 && lowerHeight > 0)
        lowerView_->setGeometry(px(50), lowerTop, W - px(100), lowerHeight);
    columnWidths(lowerView_, layout_->lower);
}

}  // namespace kv::registers::ui
