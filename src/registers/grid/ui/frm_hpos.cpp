#include "registers/grid/ui/frm_hpos.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <utility>

#include "core/app_state.h"
#include "core/log.h"
#include "core/placement.h"
#include "core/record_names.h"
#include "core/registers.h"
#include "core/step.h"
#include "core/ui/act_word.h"
#include "core/ui/combo_typeahead.h"
#include "core/ui/frm_main.h"
#include "core/ui/lookup_lists.h"
#include "core/ui/sight.h"
#include "core/ui/unread_refusal.h"
#include "database/db_procedures.h"
#include "platform/busy.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "registers/grid/fills.h"
#include "registers/grid/print_sheet.h"
#include "registers/grid/ui/frozen_table.h"
#include "reports/grid_forms.h"
#include "reports/ui/report_preview.h"

namespace kv::registers::grid::ui {

using kv::core::App;
using kv::messages::Answer;
using kv::messages::Buttons;
using kv::messages::Icon;
using kv::reports::GridForm;

namespace {

std::function<void()>& EditorOpener() {
    static std::function<void()> open;
    return open;
}

const QString kUser = QStringLiteral("User");

// Her word on a question that names what would change; «Нет» is proposed.
bool askYesNo(const QString& question) {
    return kv::messages::Show(question, Icon::Question, Buttons::YesNo, Answer::No) == Answer::Yes;
}

void Status(const QString& text) {
    if (auto* main = kv::core::frmMain::Instance()) main->SetStatusText(text);
}

// A step that may fail while the window goes on: the failure is logged and she is told what
// was not done, and why. True when the step ran through.
template <typename Step>
bool Guarded(const QString& what, Step step) {
    try {
        step();
        return true;
    } catch (const kv::Error&) {
        kv::core::TellFailure(what);
        return false;
    }
}

struct RequiredBook {
    RegisterCode code;
    const char* sql;
    bool count;  // the query counts itself (field "c"); else its rows are counted
    const char* status;
    const char* message;
};

const RequiredBook kRequiredBooks[] = {
    {9, "select count(IDTG) as c from type_group;", true, "Требуется справочник возрастных групп.",
     "Заполните справочник \"Возрастные группы\"!"},
    {9, "select count(IDG) as c from groupp;", true, "Требуется справочник групп.",
     "Заполните справочник \"Группы\"!"},
    {10, "select count(IDTG) as c from type_group;", true, "Требуется справочник возрастных групп.",
     "Заполните справочник \"Возрастные группы\"!"},
    {10, "select count(IDG) as c from groupp;", true, "Требуется справочник групп.",
     "Заполните справочник \"Группы\"!"},
    {47, "select IDR from room;", false, "Требуется справочник помещений.",
     "Заполните справочник \"Помещения\"!"},
    {47, "select IDFRG from FRIDGE;", false, "Требуется справочник холодильного оборудования.",
     "Заполните справочник \"Холодильное оборудование\"!"},
    {63, "select IDp from personal;", false, "Требуется справочник сотрудников.",
     "Заполните справочник \"Сотрудники\"!"},
    {63, "select IDZNACH from SOKR_ZNACH;", false, "Требуется справочник условных обозначений.",
     "Заполните справочник \"Условные обозначения\"!"},
    {71, "select IDR from room;", false, "Требуется справочник помещений.",
     "Заполните справочник \"Помещения\"!"},
};

bool IsChildRegister(RegisterCode code) {
    return code == kIllness || code == kAttendance;
}

int YearOf(const QString& text) {
    return int(kv::convert::Val(u'0' + text));
}

// The years the year box reads.
constexpr int kFirstYear = 1950;
constexpr int kLastYear = 2100;

bool YearReads(int year) {
    return year >= kFirstYear && year <= kLastYear;
}

using kv::core::Px;

}  // namespace

void SetRecordEditorOpener(std::function<void()> open) {
    EditorOpener() = std::move(open);
}

QWidget* CreateMonthGridWindow(RegisterCode code) {
    for (const RequiredBook& book : kRequiredBooks) {
        if (book.code != code) continue;
        const QString sql = QString::fromUtf8(book.sql);
        const int n = book.count
                          ? int(kv::convert::Val(
                                kv::database::LookupValue(sql, QStringLiteral("c")).toString()))
                          : kv::database::CountRows(sql);
        if (n == 0) {
            Status(QString::fromUtf8(book.status));
            kv::messages::Show(QString::fromUtf8(book.message), Icon::Information);
            return nullptr;
        }
    }
    return new frmHPos(code);
}

frmHPos::frmHPos(RegisterCode code, QWidget* parent) : QWidget(parent), code_(code) {
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    setUpToolbar();
    load();
    // The work of the window is in its grid: it takes the keys when the window opens.
    hf1_->setFocus();
}

frmHPos::~frmHPos() = default;

QTableWidget* frmHPos::HF1() const {
    return hf1_;
}

QAction* frmHPos::Button(const QString& key) const {
    for (QAction* a : toolbar_->actions()) {
        if (a->objectName() == key) return a;
        if (a->menu())
            for (QAction* item : a->menu()->actions())
                if (item->objectName() == key) return item;
    }
    return nullptr;
}

void frmHPos::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    toolbar_ = new QToolBar(this);
    layout->addWidget(toolbar_);

    cm1_ = new QComboBox(this);
    cm1_->setToolTip(QStringLiteral("Выберите месяц"));
    text1_ = new QLineEdit(QStringLiteral("2010"), this);
    text1_->setToolTip(QStringLiteral("Год"));
    text1_->setMaxLength(4);
    text1_->setFixedWidth(60);
    text1_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), text1_));
    ud1_ = new QSpinBox(this);
    ud1_->setToolTip(QStringLiteral("Выберите год"));
    // Every year the box reads can be stepped from.
    ud1_->setRange(kFirstYear, kLastYear);
    ud1_->setFixedWidth(20);
    cm3_ = new QComboBox(this);
    cm3_->setToolTip(QStringLiteral("Выберите производственное помещение"));
    cm3_->hide();

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    cm2_ = new QComboBox(this);
    cm2_->setToolTip(QStringLiteral("Выберите тип групп"));
    list1_ = new QListWidget(this);
    list1_->setToolTip(QStringLiteral("Выберите группу"));
    left->addWidget(cm2_);
    left->addWidget(list1_);
    list1_->viewport()->installEventFilter(this);
    body->addLayout(left);
    // The header row and the number and name columns stay in view while the days scroll.
    hf1_ = new FrozenTable(this);
    hf1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    hf1_->setSelectionMode(QAbstractItemView::SingleSelection);
    hf1_->horizontalHeader()->hide();
    hf1_->verticalHeader()->hide();
    hf1_->installEventFilter(this);
    hf1_->viewport()->installEventFilter(this);
    for (QTableView* pane : hf1_->Panes())
        pane->viewport()->installEventFilter(this);
    body->addWidget(hf1_, 1);
    layout->addLayout(body, 1);
    notes_ = new QLabel(this);
    notes_->setWordWrap(true);
    notes_->setTextFormat(Qt::PlainText);
    notes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notes_->hide();
    layout->addWidget(notes_);

    frame1_ = new QGroupBox(this);
    auto* f1 = new QGridLayout(frame1_);
    label5_ = new QLabel(QStringLiteral("Осмотр на педикулез: "), frame1_);
    label6_ = new QLabel(QStringLiteral("Осмотр кожи:"), frame1_);
    label3_ = new QLabel(QStringLiteral("Температура: 36,6 С"), frame1_);
    text2_ = new QLineEdit(frame1_);
    text2_->setReadOnly(true);
    // The day's comment is shown here and changed in the day's record («Изменить»): the box
    // takes no focus, so no key she types goes into it and is lost.
    text2_->setFocusPolicy(Qt::NoFocus);
    text2_->setToolTip(QStringLiteral("Примечание изменяется кнопкой «Изменить»"));
    command2_ = new QPushButton(QStringLiteral("Изменить"), frame1_);
    f1->addWidget(label5_, 0, 0);
    f1->addWidget(label6_, 0, 1);
    f1->addWidget(label3_, 0, 2);
    f1->addWidget(command2_, 0, 3);
    f1->addWidget(new QLabel(QStringLiteral("Примечание"), frame1_), 1, 0);
    f1->addWidget(text2_, 1, 1, 1, 3);
    frame2_ = new QGroupBox(QStringLiteral("Пропуски:"), this);
    auto* f2 = new QHBoxLayout(frame2_);
    check1_ = new QCheckBox(QStringLiteral("Учтенные пропуски"), frame2_);
    check1_->setChecked(true);
    label7_ = new QLabel(QStringLiteral("Пропуск учтен"), frame2_);
    QFont bold = label7_->font();
    bold.setBold(true);
    bold.setPointSize(12);
    label7_->setFont(bold);
    f2->addWidget(check1_);
    f2->addWidget(label7_, 1);
    // The day's details stand in one panel of one place and size, shown or empty: a panel that
    // came and went would move the rows under her pointer between two clicks on a row. Its
    // height is that of its highest page, the examination's with its title; its texts never
    // widen the window.
    frame1_->setTitle(QStringLiteral(" "));
    details_ = new QStackedWidget(this);
    details_->addWidget(new QWidget(details_));
    details_->addWidget(frame1_);
    details_->addWidget(frame2_);
    details_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(details_);

    for (QComboBox* combo : {cm1_, cm2_, cm3_})
        kv::core::AttachTypeAhead(*combo);
    // The month box also takes a month by its number. A keyboard's keys reach the box itself,
    // which hands them to its text without filters; keys sent to the text go there directly.
    cm1_->installEventFilter(this);
    cm1_->lineEdit()->installEventFilter(this);
    // The grid, its group list and the saved month follow her choice, not an offer while she
    // types: an offer would rebuild the group list and lose the group she was on.
    kv::core::OnChosenEntry(*cm1_, this, [this] { cm1Click(); });
    // A month picked in the list with the mouse: her work goes on in the grid, on her cell of
    // the new month, not in the box, where her next letter would replace the month.
    cm1_->view()->viewport()->installEventFilter(this);
    connect(cm1_, &QComboBox::activated, this, [this] {
        const MonthPick pick = std::exchange(monthPick_, MonthPick{});
        if (!pick.byMouse) return;
        const int row = SameRowIn(pick.shown, pick.row, grid_);
        const int column = pick.column >= 0 && pick.column < grid_.cols ? pick.column : -1;
        if (row >= 0 && column >= 0)
            selectCell(row, column);
        else
            hf1_->setFocus();
    });
    kv::core::OnChosenEntry(*cm2_, this, [this] { cm2Click(); });
    kv::core::OnChosenEntry(*cm3_, this, [this] {
        if (!IsFilling) FillRegisterGrid();
    });
    connect(list1_, &QListWidget::currentRowChanged, this, [this] { list1Click(); });
    connect(text1_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The arrows step from the year she typed, not from their own last value; from a text
        // that does not read, from the year last read.
        if (const int year = YearOf(text); YearReads(year)) {
            const QSignalBlocker block(ud1_);
            ud1_->setValue(year);
        }
        yearChanged();
    });
    connect(ud1_, &QSpinBox::valueChanged, this, [this](int year) {
        text1_->setText(QString::number(year));
        yearChanged();
    });
    connect(hf1_, &QTableWidget::cellClicked, this, [this] { HF1_Click(); });
    connect(hf1_, &QTableWidget::cellDoubleClicked, this, [this] { HF1_DblClick(); });
    // Tab leaves the grid for the window's next control; the arrows move within it.
    hf1_->setTabKeyNavigation(false);
    connect(hf1_, &QTableWidget::currentCellChanged, this, [this] {
        if (!IsFilling && code_ == kAttendance) HF1_Click();
    });
    connect(command2_, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void frmHPos::setUpToolbar() {
    auto add = [this](const QString& key, const QString& tip) {
        QAction* a = toolbar_->addAction(tip);
        a->setObjectName(key);
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, [this, a] { Toolbar1_ButtonClick(a); });
        return a;
    };
    auto menuItem = [this](QAction* button, const QString& key, const QString& text) {
        if (!button->menu()) button->setMenu(new QMenu(this));
        QAction* item = button->menu()->addAction(text);
        item->setObjectName(key);
        connect(item, &QAction::triggered, this, [this, item] { Toolbar1_ButtonMenuClick(item); });
    };
    QWidget* filterBar = new QWidget(this);
    auto* bar = new QHBoxLayout(filterBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(cm1_);
    bar->addWidget(text1_);
    bar->addWidget(ud1_);
    bar->addWidget(cm3_);
    // Where the toolbar has few buttons the room left over stays empty, not a month combo
    // stretched across the window.
    bar->addStretch(1);
    const bool att = code_ == kAttendance;
    if (att || code_ == kDaysOff || code_ == kStaffHygiene) {
        QAction* filtr =
            add(QStringLiteral("keyFiltr"),
                code_ == kDaysOff ? QStringLiteral("Заполнить текущий месяц по умолчанию")
                                  : QStringLiteral("Заполнить текущий день по умолчанию"));
        if (code_ == kDaysOff) {
            menuItem(filtr, QStringLiteral("keyMdefault"),
                     QStringLiteral("Заполнить текущий месяц по умолчанию"));
            menuItem(filtr, QStringLiteral("keyYdefault"),
                     QStringLiteral("Заполнить текущий год по умолчанию"));
        }
        toolbar_->addSeparator();
    }
    if (att) {
        for (auto [key, tip] :
             {std::pair{"prishel", "Пришел"}, std::pair{"prop_ill", "Пропуск по болезни"},
              std::pair{"prop_not_ill", "Пропуск по другим причинам"}}) {
            QAction* mode = add(QString::fromLatin1(key), QString::fromUtf8(tip));
            mode->setCheckable(true);
        }
        Button(QStringLiteral("prishel"))->setChecked(true);
        toolbar_->addSeparator();
    }
    if (att || code_ == kDaysOff || code_ == kStaffHygiene) {
        QAction* den = add(QStringLiteral("Den"), QStringLiteral("Печать журнала"));
        if (code_ == kStaffHygiene) {
            menuItem(den, QStringLiteral("keyJPers"),
                     QStringLiteral("Гигиенический журнал (сотрудники)"));
            menuItem(den, QStringLiteral("keyJJPers"),
                     QStringLiteral("Журнал здоровья сотрудников"));
        } else {
            menuItem(den, QStringLiteral("keyJAttend"),
                     QStringLiteral("Журнал учета посещаемости детей"));
            menuItem(den, QStringLiteral("keyTAttend"),
                     QStringLiteral("Табель учета ежедневной посещаемости детей"));
            if (att)
                menuItem(den, QStringLiteral("keyTFAttend"),
                         QStringLiteral("Табель учета по форме 0504608"));
        }
    }
    if (code_ == kFridge || code_ == kStoreroom)
        add(QStringLiteral("printer"), QStringLiteral("Печать журнала"));
    toolbar_->addSeparator()->setObjectName(QStringLiteral("keySP"));
    toolbar_->addWidget(filterBar);
    // The items of a button behind a visible arrow that opens on a click, not on a long press.
    for (QAction* a : toolbar_->actions())
        if (auto* tool = qobject_cast<QToolButton*>(toolbar_->widgetForAction(a));
            tool && a->menu())
            tool->setPopupMode(QToolButton::MenuButtonPopup);
}

void frmHPos::load() {
    IsFilling = true;
    ShownMonth = 9;
    setWindowTitle(kv::core::RegisterTitles(code_));
    GroupListPosition = 0;
    const bool children = IsChildRegister(code_);
    cm2_->setVisible(children);
    list1_->setVisible(children);
    cm3_->setVisible(code_ == kFridge);
    // Only the attendance grid shows a day's details.
    details_->setVisible(code_ == kAttendance);
    if (code_ == kDaysOff) resize(Px(16150), Px(1950));
    const QString code = QString::number(code_);
    {
        const QSignalBlocker block(cm1_);
        kv::core::FillFixedList(*cm1_, kv::core::list_kind::Months);
        const int v = int(kv::convert::Val(
            kv::settings::GetSetting(kUser, QStringLiteral("DG") + code, QStringLiteral("-1"))));
        cm1_->setCurrentIndex(v > -1 && v < cm1_->count() ? v : QDate::currentDate().month() - 1);
    }
    cm1Click();
    if (children) {
        const QSignalBlocker block(cm2_);
        kv::core::FillFixedList(*cm2_, kv::core::list_kind::AgeGroups);
        const int v = int(kv::convert::Val(
            kv::settings::GetSetting(kUser, QStringLiteral("KG") + code, QStringLiteral("-1"))));
        cm2_->setCurrentIndex(v > -1 && v < cm2_->count() ? v : 0);
    }
    if (code_ == kFridge) {
        const QSignalBlocker block(cm3_);
        kv::core::FillFixedList(*cm3_, 14);
        cm3_->setCurrentIndex(0);
    }
    {
        const QSignalBlocker block(ud1_);
        text1_->setText(QString::number(QDate::currentDate().year()));
        ud1_->setValue(QDate::currentDate().year());
    }
    if (children) ShownAgeGroupId = qint32(cm2_->currentData().toInt());
    IsFilling = false;
    // The positions restored above make one build at the end.
    if (children)
        cm2Click();
    else
        FillRegisterGrid();
    // The staff hygiene register is kept day by day: on this month it opens on today, so the
    // day fill of the current day has its day without a click first.
    const QDate today = QDate::currentDate();
    if (code_ == kStaffHygiene && grid_.rows > 1 && today.day() <= grid_.days &&
        grid_.CellDate(grid_.DayColumn(today.day())) == today)
        selectCell(1, grid_.DayColumn(today.day()));
}

void frmHPos::cm1Click() {
    ShownMonth = cm1_->currentData().toInt();
    kv::settings::SaveSetting(kUser, QStringLiteral("DG") + QString::number(code_),
                              QString::number(cm1_->currentIndex()));
    if (IsFilling) return;
    if (IsChildRegister(code_))
        cm2Click();
    else
        FillRegisterGrid();
}

void frmHPos::yearChanged() {
    if (IsChildRegister(code_))
        cm2Click();
    else
        FillRegisterGrid();
}

void frmHPos::cm2Click() {
    if (!IsChildRegister(code_)) return;
    if (cm1_->currentIndex() < 0) return Status(QStringLiteral("Ошибка: не выбран месяц."));
    const int year = YearOf(text1_->text());
    if (!YearReads(year)) return Status(QStringLiteral("Ошибка: неверный год."));
    if (cm2_->currentIndex() < 0) return Status(QStringLiteral("Ошибка: не выбрана группа."));
    ShownMonth = cm1_->currentData().toInt();
    IsFilling = true;
    ShownAgeGroupId = qint32(cm2_->currentData().toInt());
    kv::settings::SaveSetting(kUser, QStringLiteral("KG") + QString::number(code_),
                              QString::number(cm2_->currentIndex()));
    refillGroupList(year, 0);
    GroupListPosition = 0;
    IsFilling = false;
    // The list was refilled without its click: its reference-book checks run here. A window
    // they close builds nothing more.
    if (!requiredBooksPresent()) return;
    FillRegisterGrid();
}

bool frmHPos::refillGroupList(int year, qint32 keep) {
    const QSignalBlocker block(list1_);
    list1_->clear();
    groups_.clear();
    // The grid of "Все группы" reads the stored queries: made for another month or age group,
    // they would show other children.
    groupsKnown_ = Guarded(QStringLiteral("Список групп месяца не построен."), [&] {
        groups_ = RebuildGroupMonthQueries(*App().AppDb, ShownAgeGroupId, year, ShownMonth);
    });
    if (QAction* den = Button(QStringLiteral("Den")))
        den->setEnabled(groupsKnown_ && !groups_.isEmpty());
    if (!groupsKnown_) return false;
    auto* all = new QListWidgetItem(QStringLiteral("Все группы"), list1_);
    all->setData(Qt::UserRole, ShownAgeGroupId);
    int position = 0;
    for (const GroupEntry& g : groups_) {
        auto* item = new QListWidgetItem(g.name, list1_);
        item->setData(Qt::UserRole, g.id);
        if (keep != 0 && g.id == keep) position = list1_->count() - 1;
    }
    list1_->setCurrentRow(position);
    return true;
}

bool frmHPos::requiredBooksPresent() {
    auto closeWindow = [this](const char* statusText, const char* message) {
        Status(QString::fromUtf8(statusText));
        kv::messages::Show(QString::fromUtf8(message), Icon::Information);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
        return false;
    };
    if (cm2_->count() == 0)
        return closeWindow("Требуется справочник возрастных групп.",
                           "Заполните справочник \"Возрастные группы\"!");
    if (list1_->count() == 1 &&
        kv::database::CountRows(QStringLiteral("select IDG from groupp;")) == 0)
        return closeWindow("Требуется справочник групп.", "Заполните справочник \"Группы\"!");
    return true;
}

void frmHPos::list1Click() {
    if (!requiredBooksPresent() || list1_->count() == 1 || IsFilling) return;
    FillRegisterGrid();
    GroupListPosition = list1_->currentRow();
}

bool frmHPos::checkFilters(bool forFill) {
    if (cm1_->currentIndex() < 0) {
        Status(QStringLiteral("Ошибка: не выбран месяц."));
        return false;
    }
    if (!YearReads(YearOf(text1_->text()))) {
        Status(QStringLiteral("Ошибка: неверный год."));
        return false;
    }
    if (forFill && IsChildRegister(code_)) {
        if (!groupsKnown_) {
            Status(QStringLiteral("Ошибка: список групп не построен."));
            return false;
        }
        if (cm2_->currentIndex() < 0) {
            Status(QStringLiteral("Ошибка: не выбрана возрастная группа."));
            return false;
        }
        if (list1_->count() == 0) {
            Status(QStringLiteral("Ошибка: нет групп в выбранной возрастной группе."));
            return false;
        }
    }
    return true;
}

bool frmHPos::marksTaken() {
    const QString why = shownMonthProblem();
    if (why.isEmpty()) return true;
    kv::messages::Show(why + QStringLiteral(" Журнал не изменен."), Icon::Exclamation);
    return false;
}

QString frmHPos::shownMonthProblem() const {
    QString why;
    const int month = cm1_->currentIndex();
    if (month < 0 || cm1_->currentText() != cm1_->itemText(month))
        why = QStringLiteral("Месяц не выбран: выберите его в списке вверху.");
    else if (!YearReads(YearOf(text1_->text())))
        why = QStringLiteral("Год «%1» не прочитан: введите год четырьмя цифрами, от %2 до %3.")
                  .arg(text1_->text())
                  .arg(kFirstYear)
                  .arg(kLastYear);
    else if (grid_.rows > 0 && (grid_.filter.month != cm1_->currentData().toInt() ||
                                grid_.filter.year != YearOf(text1_->text())))
        why = QStringLiteral(
            "Журнал показывает не тот месяц, что назван вверху: выберите месяц "
            "в списке еще раз.");
    return why;
}

MonthFilter frmHPos::currentFilter() const {
    MonthFilter f;
    f.code = code_;
    f.year = YearOf(text1_->text());
    f.month = cm1_->currentData().toInt();
    f.ageGroupId = ShownAgeGroupId;
    const int position = list1_->currentRow();
    // "Все группы" is the list's first position, whatever a group may be called.
    f.allGroups = position == 0;
    f.groupId = position > 0 ? qint32(list1_->currentItem()->data(Qt::UserRole).toInt()) : 0;
    f.roomId = cm3_->currentIndex() >= 0 ? qint32(cm3_->currentData().toInt()) : 0;
    f.monthName = cm1_->currentText();
    return f;
}

void frmHPos::FillRegisterGrid() {
    fillRegisterGrid(nullptr);
}

void frmHPos::fillRegisterGrid(const MonthGrid* shown) {
    if (cm2_->currentIndex() >= 0) App().PresetAgeGroupId = qint32(cm2_->currentData().toInt());
    if (!checkFilters(true)) {
        grid_ = MonthGrid{};
        showGrid();
        return;
    }
    Status(QStringLiteral("Идет заполнение журнала..."));
    const kv::busy::Work work(QStringLiteral("Заполнение журнала"));
    IsFilling = true;
    if (IsChildRegister(code_) && list1_->currentRow() < 0) {
        const QSignalBlocker block(list1_);
        if (GroupListPosition < list1_->count()) list1_->setCurrentRow(GroupListPosition);
    }
    grid_ = MonthGrid{};
    const bool built = Guarded(QStringLiteral("Журнал не заполнен."),
                               [&] { grid_ = BuildMonthGrid(*App().AppDb, currentFilter()); });
    const bool same = built && shown && SameChoice(shown->filter, grid_.filter);
    if (same) KeepRowOrder(*shown, grid_);
    showGrid(same);
    Status(built ? QStringLiteral("Готово") : QStringLiteral("Ошибка: журнал не заполнен."));
    IsFilling = false;
}

void frmHPos::showGrid(bool keepWidths) {
    const bool wasFilling = IsFilling;
    IsFilling = true;
    // Columns keep their widths while she works on one month: a later day that moved sideways
    // after a save would put another day under her pointer.
    std::vector<int> widths;
    if (keepWidths && hf1_->columnCount() == grid_.cols)
        for (int c = 0; c < grid_.cols; ++c)
            widths.push_back(hf1_->columnWidth(c));
    hf1_->setUpdatesEnabled(false);
    hf1_->clearContents();
    hf1_->setRowCount(grid_.rows);
    hf1_->setColumnCount(grid_.cols);
    for (int r = 0; r < grid_.rows; ++r)
        for (int c = 0; c < grid_.cols; ++c)
            paintCell(r, c);
    setGridLayout();
    if (!widths.empty()) keepColumnWidths(widths);
    hf1_->SetFrozen(grid_.rows > 0 ? 1 : 0, grid_.fixedCols);
    hf1_->setUpdatesEnabled(true);
    // The day's details shown were of the grid before: they come back with her next day.
    details_->setCurrentIndex(0);
    showNotes();
    IsFilling = wasFilling;
}

void frmHPos::showNotes() {
    QStringList notes;
    // The notes of the grid's print; the days off, which print nothing, name their own days.
    constexpr std::pair<RegisterCode, GridForm> kForms[] = {
        {kIllness, GridForm::IllnessRegister},
        {kAttendance, GridForm::AttendanceRegister},
        {kFridge, GridForm::FridgeRegister},
        {kStaffHygiene, GridForm::StaffHygieneRegister},
        {kStoreroom, GridForm::StoreroomRegister}};
    std::optional<GridForm> form;
    for (const auto& [code, print] : kForms)
        if (code == code_) form = print;
    if (grid_.rows > 0)
        Guarded(QStringLiteral("Непрочитанные записи месяца не названы."),
                [&] { notes = kv::reports::GridNotes(*App().AppDb, PrintSheet(grid_), form); });
    notes_->setText(notes.join(u'\n'));
    notes_->setVisible(!notes.isEmpty());
}

void frmHPos::paintCell(int row, int column) {
    const Cell& cell = grid_.at(row, column);
    QTableWidgetItem* item = hf1_->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        hf1_->setItem(row, column, item);
    }
    item->setText(cell.text);
    const QColor background = BackgroundColour(cell.background);
    item->setBackground(background.isValid() ? QBrush(background) : QBrush());
    const MarkLook look = LookOf(cell.style);
    item->setForeground(look.foreground.isValid() ? QBrush(look.foreground) : QBrush());
    if (look.bold || look.pointSize) {
        QFont font = hf1_->font();
        font.setBold(look.bold);
        if (look.pointSize) font.setPointSize(look.pointSize);
        item->setFont(font);
    } else {
        item->setData(Qt::FontRole, QVariant());
    }
    item->setTextAlignment(cell.centred || row == 0 ? Qt::AlignCenter
                                                    : Qt::AlignLeft | Qt::AlignVCenter);
}

void frmHPos::setGridLayout() {
    if (grid_.cols == 0) return;
    // Sizes of the registers in twips; wider windows give every column a share of the room.
    const double outer = width() * 15.0;
    double x = 0;
    if (outer >= 15000)
        x = std::floor((outer - (code_ == kDaysOff ? 12000 : 15000)) /
                       (code_ == kAttendance ? 39 : 36));
    const bool children = IsChildRegister(code_);
    const bool readings = code_ == kFridge || code_ == kStaffHygiene || code_ == kStoreroom;
    hf1_->setColumnWidth(0, Px((readings ? 500 : 300) + x));
    hf1_->setColumnWidth(1, Px((readings ? 2100 : 2300) + x));
    const double day = code_ == kIllness      ? 500
                       : code_ == kAttendance ? 350
                       : code_ == kStoreroom  ? 1000
                       : code_ == kDaysOff    ? 300
                                              : 400;
    // An attendance day is as wide as its widest mark needs at the screen's font: "НБ" cut to
    // "Н…" reads as no mark.
    int dayWidth = Px(day + x);
    if (code_ == kAttendance) {
        const MarkLook look = LookOf(MarkStyle::IllAbsence);
        QFont font = hf1_->font();
        font.setBold(look.bold);
        font.setPointSize(look.pointSize);
        const int margin =
            hf1_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, hf1_) + 1;
        dayWidth = std::max(
            dayWidth, QFontMetrics(font).horizontalAdvance(QStringLiteral("НБ")) + 2 * margin + 2);
    }
    for (int c = 2; c < grid_.cols; ++c) {
        const bool totals = children && (c <= 3 || c >= grid_.days + 4);
        hf1_->setColumnWidth(c, totals ? Px(1200 + x) : dayWidth);
    }
    if (children) {
        hf1_->setRowHeight(0, Px(code_ == kAttendance ? 900 : 1000));
        hf1_->setRowHidden(1, true);
        for (int r = 2; r < grid_.childRowsEnd(); ++r)
            hf1_->setRowHeight(r, Px(450));
        hf1_->setWordWrap(true);
        list1_->setFixedWidth(Px(1920 + x));
        cm2_->setFixedWidth(Px(1920 + x));
        fitTextsWhole();
    } else if (readings) {
        hf1_->setRowHeight(0, Px(900));
        for (int r = 1; r < grid_.rows; ++r)
            hf1_->setRowHeight(r, Px(500));
        widenDaysToTheirText();
    }
}

// A reading such as "+3,5" or a mark such as "отстранен" is wider than the register's day
// column; cut to "+…" it says nothing, so its day column grows to show it whole.
void frmHPos::widenDaysToTheirText() {
    const int margin =
        2 * (hf1_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, hf1_) + 1) + 4;
    for (int c = 2; c < grid_.cols; ++c) {
        int needed = 0;
        for (int r = 1; r < grid_.rows; ++r) {
            const QTableWidgetItem* item = hf1_->item(r, c);
            if (!item || item->text().isEmpty()) continue;
            const QFontMetrics metrics(item->font());
            needed = std::max(needed, metrics.horizontalAdvance(item->text()) + margin);
        }
        if (needed > hf1_->columnWidth(c)) hf1_->setColumnWidth(c, needed);
    }
}

// The widths she worked with, put back after a grid built again on her month: a reading or mark
// wider than its day now shows whole in its tool tip, and with the month's next build.
void frmHPos::keepColumnWidths(const std::vector<int>& widths) {
    const int margin =
        2 * (hf1_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, hf1_) + 1) + 4;
    for (int c = 0; c < grid_.cols && c < int(widths.size()); ++c) {
        if (hf1_->columnWidth(c) == widths[size_t(c)]) continue;
        hf1_->setColumnWidth(c, widths[size_t(c)]);
        for (int r = 1; r < grid_.rows; ++r) {
            QTableWidgetItem* item = hf1_->item(r, c);
            if (item && QFontMetrics(item->font()).horizontalAdvance(item->text()) + margin >
                            widths[size_t(c)])
                item->setToolTip(item->text());
        }
    }
}

// The designed sizes cut some texts at the screen's font: a heading of five lines, a disease's
// short name in a day. The header row grows to its longest heading and a name too wide for its
// day takes a smaller type (its whole text also in the tool tip).
void frmHPos::fitTextsWhole() {
    constexpr int margins = 6;
    int header = hf1_->rowHeight(0);
    for (int c = 0; c < grid_.cols; ++c) {
        const QTableWidgetItem* item = hf1_->item(0, c);
        if (!item || item->text().isEmpty()) continue;
        const QRect room(0, 0, hf1_->columnWidth(c) - margins, 10000);
        header = std::max(
            header, QFontMetrics(item->font())
                            .boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, item->text())
                            .height() +
                        margins);
    }
    hf1_->setRowHeight(0, header);
    if (code_ != kIllness) return;
    for (int day = 1; day <= grid_.days; ++day) {
        const int column = grid_.DayColumn(day);
        const int width = hf1_->columnWidth(column) - margins;
        for (int r = 2; r < grid_.childRowsEnd(); ++r) {
            QTableWidgetItem* item = hf1_->item(r, column);
            if (!item || item->text().isEmpty()) continue;
            // From the cell's own type again: a wider window gives the room back.
            paintCell(r, column);
            item->setToolTip(QString());
            QFont font = item->font();
            if (QFontMetrics(font).horizontalAdvance(item->text()) <= width) continue;
            while (font.pointSize() > 6 &&
                   QFontMetrics(font).horizontalAdvance(item->text()) > width)
                font.setPointSize(font.pointSize() - 1);
            item->setFont(font);
            item->setToolTip(item->text());
        }
    }
}

void frmHPos::Form_Activate() {
    // The marks may have changed in another window meanwhile (the illness register changes
    // attendance, «Дети» renames, adds and removes children): the grid is built again on the
    // same choice, and shown again only where what is stored differs from what it shows. Her
    // current cell stays on its person and day, wherever the new order puts them, and the
    // press that brought the window forward acts on what lay under it as she saw it. The
    // fridges' room stays the one she chose: the first room would show other readings there.
    const SeenPress seen = std::exchange(seen_, SeenPress{});
    pin_ = {};
    if (IsFilling || !checkFilters(true)) return;
    const bool onList = seen.viewport && seen.viewport == list1_->viewport();
    if (IsChildRegister(code_)) {
        const qint32 chosen = list1_->currentRow() > 0
                                  ? qint32(list1_->currentItem()->data(Qt::UserRole).toInt())
                                  : 0;
        const QVector<GroupEntry> before = groups_;
        IsFilling = true;
        const bool listed = refillGroupList(YearOf(text1_->text()), chosen);
        GroupListPosition = list1_->currentRow();
        IsFilling = false;
        if (!listed) {
            // Nothing shown is known to be right any more.
            grid_ = MonthGrid{};
            showGrid();
            Status(QStringLiteral("Ошибка: список групп не построен."));
            return;
        }
        if (!requiredBooksPresent()) return;
        const auto same = [](const QVector<GroupEntry>& a, const QVector<GroupEntry>& b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                              [](const GroupEntry& x, const GroupEntry& y) {
                                  return x.id == y.id && x.name == y.name;
                              });
        };
        if (onList && !same(before, groups_)) {
            // Her press chooses the group she saw under the pointer, not the one there now.
            int row = seen.row == 0 ? 0 : -1;
            for (int i = 0; seen.row > 0 && i < int(groups_.size()); ++i)
                if (groups_[i].id == seen.groupId) row = i + 1;
            pin_ = {seen.viewport, row, 0, seen.button};
        }
    }
    MonthGrid fresh;
    const bool built = Guarded(QStringLiteral("Журнал не обновлен."),
                               [&] { fresh = BuildMonthGrid(*App().AppDb, currentFilter()); });
    // The rows stay where she saw them: one renamed keeps its place, one added comes last.
    if (built) KeepRowOrder(grid_, fresh);
    if (built && !SameContent(fresh, grid_)) {
        const bool onGrid = seen.viewport && !onList;
        const int r = onGrid ? seen.row : hf1_->currentRow();
        const int c = onGrid ? seen.column : hf1_->currentColumn();
        const ScreenPlace place = placeOf(r);
        const MonthGrid shown = std::exchange(grid_, std::move(fresh));
        showGrid(SameChoice(shown.filter, grid_.filter));
        // Rows that still moved (a grid of another choice): the row she acts on stays where
        // she saw it.
        keepOnScreen(shown, place);
        const int row = SameRowIn(shown, r, grid_);
        const int column = row >= 0 && c < grid_.cols ? c : -1;
        // Brought forward, the grid shows the rows she left in view: her cell out of sight
        // stays there until a key acts on it.
        selectCell(row, column, false);
        // A press that brought the window forward says so itself (pinnedMouse).
        if (!onGrid) tellRowGone(shown, r, row);
        // Her press shows the day's details when it comes.
        if (onGrid)
            pin_ = {seen.viewport, row, column, seen.button};
        else
            HF1_Click();
    } else if (built) {
        // What it cannot show may have changed though all it shows stays.
        showNotes();
    }
    // The press comes right after the activation, within the same delivery: a pin it did not
    // take belongs to no press.
    if (pin_.viewport)
        QTimer::singleShot(0, this, [this] {
            if (!pin_.pressed) pin_ = {};
        });
}

void frmHPos::selectCell(int row, int column, bool intoView) {
    const bool wasFilling = IsFilling;
    IsFilling = true;
    hf1_->setFocus();
    if (row >= 0 && column >= 0 && row < hf1_->rowCount() && column < hf1_->columnCount()) {
        // A cell she sees, even in part, stays where it lies: the rows do not move under her
        // pointer. One out of sight comes into view, unless the grid was only built again.
        const FrozenTable::HoldStill still(*hf1_);
        hf1_->setCurrentCell(row, column);
        const QModelIndex index = hf1_->model()->index(row, column);
        if (intoView && !hf1_->InView(index)) hf1_->scrollTo(index);
    } else if (row == -1 || column == -1) {
        // Her row is gone: no other person's cell takes its highlight, and no key acts.
        hf1_->selectionModel()->clear();
    }
    IsFilling = wasFilling;
}

frmHPos::ScreenPlace frmHPos::placeOf(int row) const {
    if (row < 1 || row >= hf1_->rowCount() || !hf1_->InView(hf1_->model()->index(row, 1)))
        row = hf1_->rowAt(hf1_->rowHeight(0) + 1);
    return {row, row >= 0 ? hf1_->rowViewportPosition(row) : 0};
}

void frmHPos::keepOnScreen(const MonthGrid& shown, const ScreenPlace& place) {
    const int row = SameRowIn(shown, place.row, grid_);
    if (place.row < 1 || row < 1) return;
    // The scroll range of the rows just shown.
    hf1_->doItemsLayout();
    QScrollBar* down = hf1_->verticalScrollBar();
    down->setValue(down->value() + hf1_->rowViewportPosition(row) - place.y);
}

void frmHPos::rebuildKeeping(int row, int column) {
    const MonthGrid shown = grid_;
    const ScreenPlace place = placeOf(row);
    fillRegisterGrid(&shown);
    keepOnScreen(shown, place);
    const int fresh = SameRowIn(shown, row, grid_);
    selectCell(fresh, column);
    tellRowGone(shown, row, fresh);
}

void frmHPos::tellRowGone(const MonthGrid& shown, int row, int fresh) {
    if (fresh >= 0 || row < 0 || row >= shown.rows || size_t(row) >= shown.rowKeys.size() ||
        shown.rowKeys[size_t(row)] == 0)
        return;
    kv::messages::Show(
        QStringLiteral("Строки «%1», на которой вы стояли, в журнале больше нет: запись изменена "
                       "или удалена в другом окне. Журнал обновлен, остальные строки остались на "
                       "своих местах.")
            .arg(shown.text(row, 1)),
        Icon::Information);
}

void frmHPos::notePress(const QMouseEvent& press) {
    seen_ = {};
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || !sub->mdiArea() || sub->mdiArea()->activeSubWindow() == sub) return;
    QWidget* top = window();
    const QPoint at = press.position().toPoint();
    QWidget* under = top->childAt(at);
    if (!under) return;
    if (QTableView* view = hf1_->ViewOf(under)) {
        // Also a press beside the rows: a row the new grid puts there is not what she saw.
        const QModelIndex index = view->indexAt(under->mapFrom(top, at));
        seen_ = {under, index.row(), index.column(), 0, press.button()};
    } else if (under == list1_->viewport()) {
        const QListWidgetItem* item = list1_->itemAt(under->mapFrom(top, at));
        if (!item) return;
        seen_ = {under, list1_->row(item), 0, qint32(item->data(Qt::UserRole).toInt()),
                 press.button()};
    }
}

bool frmHPos::pinnedMouse(QObject* watched, QEvent* event) {
    if (!pin_.viewport || watched != pin_.viewport) return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseMove) return mouse->buttons() != Qt::NoButton && !pin_.finished;
    const bool later =
        pin_.pressed && (pin_.finished || mouse->timestamp() - pin_.lastAt >
                                              quint64(QApplication::doubleClickInterval()));
    if (type == QEvent::MouseButtonPress && later) {
        // A press of its own: she has seen the grid as it is now.
        pin_ = {};
        return false;
    }
    pin_.lastAt = mouse->timestamp();
    const bool onList = watched == list1_->viewport();
    const bool found = pin_.row >= 0 && pin_.column >= 0;
    if (type == QEvent::MouseButtonRelease) {
        if (pin_.finished) pin_ = {};
        return true;
    }
    if (type == QEvent::MouseButtonDblClick) {
        if (!onList && found && mouse->button() == Qt::LeftButton) {
            selectCell(pin_.row, pin_.column);
            HF1_DblClick();
        }
        pin_.finished = true;
        return true;
    }
    // The press: the first acts as a click on what she saw; the second of a double click
    // only keeps that cell, for the double click that follows.
    if (pin_.pressed) return true;
    pin_.pressed = true;
    if (onList) {
        if (pin_.row >= 0) list1_->setCurrentRow(pin_.row);
    } else if (mouse->button() == Qt::RightButton) {
        if (found) HF1_RightClick(pin_.row, pin_.column);
    } else {
        selectCell(pin_.row, pin_.column);
        HF1_Click();
        if (!found)
            Status(
                QStringLiteral("Журнал обновлен: строки, по которой был щелчок, в нем больше "
                               "нет."));
    }
    return true;
}

void frmHPos::HF1_Click() {
    if (code_ != kAttendance) return;
    const int r = hf1_->currentRow(), c = hf1_->currentColumn();
    CellDetails details;
    if (r >= 0 && c >= 0 && r < grid_.rows && c < grid_.cols)
        Guarded(QStringLiteral("Сведения о дне не показаны."),
                [&] { details = ShowCellDetails(*App().AppDb, grid_, r, c); });
    details_->setCurrentIndex(details.kind == CellDetails::Present   ? 1
                              : details.kind == CellDetails::Absence ? 2
                                                                     : 0);
    if (details.counted) check1_->setChecked(*details.counted);
    if (details.kind == CellDetails::Absence) label7_->setText(details.absenceText);
    if (details.kind == CellDetails::Present) {
        frame1_->setTitle(details.caption);
        label5_->setText(details.lice);
        label6_->setText(details.skin);
        label3_->setText(details.temperature);
        text2_->setText(details.comment);
    }
}

void frmHPos::HF1_DblClick() {
    const int r = hf1_->currentRow(), c = hf1_->currentColumn();
    if (r < 0 || c < 0 || r >= grid_.rows || c >= grid_.cols) return;
    if (!marksTaken()) return;
    // A double click, as Enter, acts on a cell she sees whole: a strip of one, or one cut at the
    // grid's edge, comes into view first, for her to see the mark it changes.
    if (const QModelIndex index = hf1_->model()->index(r, c);
        !kv::core::InSightForAct(*hf1_, index, hf1_->Readable(index)))
        return;
    if (code_ == kAttendance) {
        const MarkMode mode = Button(QStringLiteral("prishel"))->isChecked()    ? MarkMode::Present
                              : Button(QStringLiteral("prop_ill"))->isChecked() ? MarkMode::Ill
                                                                                : MarkMode::Other;
        // A day an illness marks changes on her word only, after the question naming it.
        const auto& ask = askYesNo;
        Outcome o;
        Guarded(QStringLiteral("Отметка не записана."), [&] {
            o = MarkAttendance(*App().AppDb, grid_, r, c, mode, check1_->isChecked(), ask);
        });
        if (o.kind == Outcome::Failed) kv::messages::Show(o.message, Icon::Exclamation);
        // A record whose day does not read, named, opens from the refusal to be given a day.
        if (o.kind == Outcome::Refused && kv::core::TellUnreadRefusal(o.message, o.named))
            rebuildKeeping(r, c);
        if (o.kind != Outcome::Done) return;
        // The cell, its row and column totals and the sums of the totals columns.
        for (int col = 0; col < grid_.cols; ++col)
            paintCell(r, col);
        for (int row = grid_.childRowsEnd(); row < grid_.rows; ++row)
            for (int col = 0; col < grid_.cols; ++col)
                paintCell(row, col);
        HF1_Click();
        selectCell(r, c);
    } else if (code_ == kDaysOff) {
        Outcome o;
        Guarded(QStringLiteral("Выходной день не изменен."),
                [&] { o = ToggleDayOff(*App().AppDb, grid_, r, c, askYesNo); });
        if (o.kind == Outcome::Refused && kv::core::TellUnreadRefusal(o.message, o.named))
            rebuildKeeping(r, c);
        if (o.kind == Outcome::Done) paintCell(r, c);
    } else {
        QString reason;
        if (!Guarded(QStringLiteral("Запись не открыта."),
                     [&] { reason = OutsideReason(*App().AppDb, grid_, r, c); }))
            return;
        if (!reason.isEmpty()) return void(kv::messages::Show(reason, Icon::Exclamation));
        openCellRecord();
    }
}

void frmHPos::openCellRecord() {
    const int r = hf1_->currentRow(), c = hf1_->currentColumn();
    CellRecord record;
    Guarded(QStringLiteral("Запись не открыта."),
            [&] { record = FindCellRecord(*App().AppDb, grid_, r, c); });
    if (!record.refusal.isEmpty()) {
        if (kv::core::TellUnreadRefusal(record.refusal, record.named)) rebuildKeeping(r, c);
        return;
    }
    if (!record.open) return;
    kv::core::OpenRequest request;
    request.registerCode = code_;
    request.recordId = record.recordId;
    if (code_ == kIllness) {
        request.secondRecordId = record.rowKey;
        request.documentDate = record.date;
    } else {
        request.presetDate = record.date;
        request.presetRowId = record.rowKey;
        if (code_ == kFridge) request.presetFridgeId = grid_.filter.roomId;
    }
    auto& app = App();
    app.HandOver(request);
    if (EditorOpener()) EditorOpener()();
    app.CurrentRegisterCode = code_;
    if (code_ != kIllness || app.RefreshAfterSave == -1) rebuildKeeping(r, c);
}

void frmHPos::HF1_RightClick(int row, int column) {
    selectCell(row, column);
    // As a double click, a right click turns the mark of a cell she sees whole: a strip of one
    // comes into view first.
    if (code_ == kAttendance && row < grid_.rows && column < grid_.cols && marksTaken() &&
        kv::core::InSightForAct(*hf1_, hf1_->model()->index(row, column),
                                hf1_->Readable(hf1_->model()->index(row, column)))) {
        Outcome o;
        Guarded(QStringLiteral("Отметка не изменена."),
                [&] { o = ToggleCounted(*App().AppDb, grid_, row, column); });
        if (o.kind == Outcome::Failed) kv::messages::Show(o.message, Icon::Exclamation);
        if (o.kind == Outcome::Done) {
            for (int col = 0; col < grid_.cols; ++col)
                paintCell(row, col);
            for (int r = grid_.childRowsEnd(); r < grid_.rows; ++r)
                for (int col = 0; col < grid_.cols; ++col)
                    paintCell(r, col);
        }
    }
    HF1_Click();
}

void frmHPos::HF1_KeyDown(int key) {
    const int r = hf1_->currentRow(), c = hf1_->currentColumn();
    const int rows = grid_.rows, cols = grid_.cols;
    // The keys that write say why they do not, also over a grid emptied by the year.
    const bool writes = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ||
                        (key == Qt::Key_Delete && code_ != kDaysOff);
    if (writes && !marksTaken()) return;
    bool inside = false;
    if (code_ == kAttendance)
        inside = r > 1 && c > 3 && r < rows - 2 && c < cols - 4;
    else if (code_ == kIllness)
        inside = r > 1 && c > 2 && r < rows - 1 && c < cols - 2;
    else
        inside = r > 0 && c > 1 && r < rows && c < cols;
    if (!inside) return;
    // A key acts on a cell she sees: one scrolled out of sight comes into view first; one that
    // another window covers, or that lies past the frame's edge, only comes into sight.
    if (const QModelIndex index = hf1_->model()->index(r, c);
        (writes || key == Qt::Key_Insert) &&
        !kv::core::InSightForAct(*hf1_, index, hf1_->Readable(index)))
        return;
    // Insert shows the cell's details as a click does; Enter and Space act on the cell as a
    // double click does.
    if (key == Qt::Key_Insert) HF1_Click();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) HF1_DblClick();
    if (key != Qt::Key_Delete || code_ == kDaysOff) return;
    auto& db = *App().AppDb;
    const QString notDeleted = QStringLiteral("Запись не удалена.");
    bool deleted = false;
    if (code_ == kAttendance) {
        // The day's row that holds more than its mark, and the mark of a day an illness marks,
        // go only on her word, named; a bare mark goes at once.
        Guarded(notDeleted,
                [&] { deleted = DeleteAttendance(db, grid_, r, c, kv::core::AskDelete); });
    } else {
        // A record of its own goes only on her word, named.
        QString name;
        if (!Guarded(notDeleted, [&] { name = CellDeletionName(db, grid_, r, c); })) return;
        if (name.isEmpty()) return;  // no record in the cell
        if (!kv::core::AskDelete(
                kv::core::DeleteQuestion({name}, {}, QStringLiteral("Удалить запись?"))))
            return;
        if (code_ == kIllness) {
            const qint32 key = grid_.at(r, c).recordId;
            kv::core::ChildAttendance days;
            if (!Guarded(notDeleted, [&] { days = IllnessDeletionAttendance(db, key); })) return;
            // Then, as for a save, asked only when an illness mark would go, naming its days.
            const bool attendance =
                !days.plan.empty() &&
                kv::messages::Show(kv::core::IllnessAttendanceQuestion({days}), Icon::Question,
                                   Buttons::YesNo, Answer::Yes) == Answer::Yes;
            deleted = Guarded(notDeleted, [&] { DeleteIllness(db, key, attendance); });
        } else {
            deleted = Guarded(notDeleted, [&] { DeleteCellRecord(db, grid_, r, c); });
        }
    }
    // A failed delete changed nothing: the grid stays as it was.
    if (!deleted) return;
    rebuildKeeping(r, c);
    HF1_Click();
}

bool frmHPos::ShowsRowMenu() const {
    for (QAction* a : toolbar_->actions())
        if (a->isVisible() && qobject_cast<QToolButton*>(toolbar_->widgetForAction(a))) return true;
    return false;
}

void frmHPos::HF1_MenuKey() {
    auto* main = kv::core::frmMain::Instance();
    if (!main) return;
    QPoint at = hf1_->viewport()->rect().topLeft();
    // The commands act on her cell (the day of the day fill): it is in sight as she chooses.
    if (const QModelIndex index = hf1_->currentIndex(); index.isValid()) {
        if (!hf1_->Readable(index)) hf1_->scrollTo(index);
        const QRect port = hf1_->viewport()->rect();
        const QPoint under = hf1_->ShownRect(index).bottomLeft();
        at =
            QPoint(std::clamp(under.x(), 0, port.right()), std::clamp(under.y(), 0, port.bottom()));
    }
    main->PopUpRowMenu(hf1_->viewport()->mapToGlobal(at));
}

void frmHPos::Command2_Click() {
    if (code_ != kAttendance || !marksTaken()) return;
    const int r = hf1_->currentRow(), c = hf1_->currentColumn();
    qint32 id = 0;
    Guarded(QStringLiteral("Запись не открыта."),
            [&] { id = AttendanceRowId(*App().AppDb, grid_, r, c); });
    if (id == 0) return;  // the day has no row to open
    kv::core::OpenRequest request;
    request.registerCode = kAttendance;
    request.recordId = id;
    request.attendanceEditDate = grid_.CellDate(c);
    auto& app = App();
    app.HandOver(request);
    if (EditorOpener()) EditorOpener()();
    app.CurrentRegisterCode = code_;
    if (app.RefreshAfterSave != -1) return;
    rebuildKeeping(r, c);
    HF1_Click();
}

bool frmHPos::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frameWindow_) {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick)
            notePress(*static_cast<QMouseEvent*>(event));
        // A press that brought no activation leaves nothing for a later one.
        if (event->type() == QEvent::MouseButtonRelease) seen_ = {};
        return false;
    }
    if (pinnedMouse(watched, event)) return true;
    if (watched == cm1_->view()->viewport() && event->type() == QEvent::MouseButtonRelease)
        monthPick_ = {true, grid_, hf1_->currentRow(), hf1_->currentColumn()};
    if ((watched == cm1_ || watched == cm1_->lineEdit()) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.size() == 1 && text[0].isDigit() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Digits typed in a quick run make one number, as in a list's type-ahead.
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            if (now - monthDigitAt_ > QApplication::keyboardInputInterval()) monthDigits_.clear();
            const int month = MonthOfTypedDigit(monthDigits_, text[0]);
            if (month >= 1 && month <= cm1_->count()) cm1_->setCurrentIndex(month - 1);
            // The pause counts from the month shown: the keys she typed while the grid filled
            // wait in the queue and still belong to her number.
            monthDigitAt_ = QDateTime::currentMSecsSinceEpoch();
            // A digit is never left in the box as text: no month is named so.
            return true;
        }
    }
    if (watched == hf1_ && event->type() == QEvent::KeyPress &&
        kv::core::IsMenuKey(*static_cast<QKeyEvent*>(event))) {
        HF1_MenuKey();
        return true;
    }
    if (watched == hf1_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        HF1_KeyDown(key);
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ||
            key == Qt::Key_Delete)
            return true;
    }
    // A press on the header row or a name is a press on that cell, as anywhere in the grid.
    QTableView* view = hf1_->ViewOf(watched);
    if (view && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            const QModelIndex index = view->indexAt(mouse->position().toPoint());
            if (index.isValid()) HF1_RightClick(index.row(), index.column());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmHPos::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || activationHooked_ || !sub->mdiArea()) return;
    activationHooked_ = true;
    // The frame's presses are seen before the widget under the pointer gets them, and before
    // the activation that a press on this window brings.
    if ((frameWindow_ = window()->windowHandle())) frameWindow_->installEventFilter(this);
    // Only a return from another child window counts as an activation: message boxes and the
    // window's own fills do not rebuild it again. The area may have activated the window before
    // it was shown, so the first return counts too.
    wasActive_ = sub->mdiArea()->activeSubWindow() == sub;
    connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* w) {
        if (!w) return;
        if (w != sub) {
            wasActive_ = false;
            return;
        }
        if (!wasActive_) Form_Activate();
        wasActive_ = true;
    });
}

void frmHPos::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!IsFilling) setGridLayout();
}

// ---- Toolbar ---------------------------------------------------------------------------

void frmHPos::Toolbar1_ButtonClick(QAction* button) {
    if (!button) return;
    const kv::busy::Work work(button->toolTip());
    kv::core::WriteLog(QStringLiteral("Кнопка тулбара  (") + windowTitle() + u')');
    const QString key = button->objectName();
    if (key == QStringLiteral("printer")) {
        if (code_ == kFridge) printForm(int(GridForm::FridgeRegister));
        if (code_ == kStoreroom) printForm(int(GridForm::StoreroomRegister));
        return;
    }
    if (key == QStringLiteral("Den") && code_ == kStaffHygiene)
        return printForm(int(GridForm::StaffHygieneRegister));
    if (key == QStringLiteral("keyFiltr")) {
        if (code_ == kAttendance || code_ == kStaffHygiene) {
            dayFill();
        } else if (code_ == kDaysOff) {
            monthFill(false);
        }
        return;
    }
    if (key == QStringLiteral("prishel") || key == QStringLiteral("prop_ill") ||
        key == QStringLiteral("prop_not_ill"))
        return setMode(key);
    if (key == QStringLiteral("Den")) bPrint_Click();
}

void frmHPos::Toolbar1_ButtonMenuClick(QAction* item) {
    if (!item) return;
    const kv::busy::Work work(item->text());
    kv::core::WriteLog(QStringLiteral("Кнопка тулбара ") + item->text() + QStringLiteral(" (") +
                       windowTitle() + u')');
    const QString key = item->objectName();
    if (key == QStringLiteral("keyJAttend")) return bPrint_Click();
    if (key == QStringLiteral("keyTAttend") && code_ == kAttendance)
        return printForm(int(GridForm::DailyTimesheet));
    if (key == QStringLiteral("keyTFAttend") && code_ == kAttendance)
        return printForm(int(GridForm::Timesheet0504608));
    if (key == QStringLiteral("keyMdefault") && code_ == kDaysOff) {
        monthFill(false);
        return;
    }
    if (key == QStringLiteral("keyYdefault") && code_ == kDaysOff) {
        monthFill(true);
        return;
    }
    if (key == QStringLiteral("keyJJPers")) return printForm(int(GridForm::StaffHealthRegister));
    if (key == QStringLiteral("keyJPers")) return printForm(int(GridForm::StaffHygieneRegister));
}

// The mode is taken whatever cell is current. The status line names the mark of the button
// pressed, and says how it is used: a word left from another button would name the wrong mark.
void frmHPos::setMode(const QString& key) {
    mode_ = key;
    for (const char* k : {"prishel", "prop_ill", "prop_not_ill"})
        Button(QString::fromLatin1(k))->setChecked(mode_ == QLatin1String(k));
    const int r = hf1_->currentRow(), c = hf1_->currentColumn();
    Status(QStringLiteral("Отметка «") + Button(key)->toolTip() +
           (grid_.IsChildDayCell(r, c)
                ? QStringLiteral("»: нажмите Enter или дважды щелкните по дню ребенка.")
                : QStringLiteral("»: выберите день ребенка и нажмите Enter или дважды щелкните "
                                 "по нему.")));
}

void frmHPos::dayFill() {
    if (!marksTaken()) return;
    const int c = hf1_->currentColumn();
    const int day = c >= 0 && c < grid_.cols ? int(kv::convert::Val(grid_.text(0, c))) : 0;
    if (day <= 0 || day >= 32) {
        kv::messages::Show(QStringLiteral("Выберите в журнале день, который нужно заполнить."),
                           Icon::Information);
        return;
    }
    if ((code_ == kAttendance && grid_.rows <= 4) || (code_ == kStaffHygiene && grid_.rows <= 1)) {
        kv::messages::Show(
            QStringLiteral("В списке нет ") +
                (code_ == kAttendance ? QStringLiteral("детей!") : QStringLiteral("сотрудников!")),
            Icon::Exclamation);
        return;
    }
    const int r = std::max(hf1_->currentRow(), 0);
    if (grid_.at(r, c).background == Background::DayOff) {
        kv::messages::Show(
            QStringLiteral("Невозможно заполнить выбранный день, так как он отмечен как выходной!"),
            Icon::Exclamation);
        return;
    }
    // The question names the day: the day she chose may lie scrolled out of sight.
    const QDate date = grid_.CellDate(c);
    if (kv::messages::Show(QStringLiteral("Заполнить выбранный день (%1) по умолчанию?")
                               .arg(kv::convert::FormatDate(date)),
                           Icon::Question, Buttons::OkCancel) != Answer::Ok)
        return;
    FillOutcome o;
    if (!Guarded(QStringLiteral("День не заполнен."), [&] {
            o = code_ == kAttendance ? FillDayAttendanceDefault(*App().AppDb, grid_, date)
                                     : FillDayStaffHealthDefault(*App().AppDb, grid_, date);
        }))
        return;
    // A record whose day does not read, named, opens from the message for her to give it a day.
    const bool opened = !o.ok && kv::core::TellUnreadRefusal(o.message, o.named);
    rebuildKeeping(std::max(hf1_->currentRow(), 0), c);
    if (opened) return;
    // A mark the grid cannot read may hold an absence: the fill left it, and says whose.
    if (const QString left = LeftMarksText(o, date);
        !left.isEmpty() && kv::core::TellUnreadRefusal(left, o.named, Icon::Information))
        rebuildKeeping(std::max(hf1_->currentRow(), 0), c);
}

bool frmHPos::monthFill(bool year) {
    if (!marksTaken()) return false;
    const QString question = year ? QStringLiteral("Заполнить выбранный год по умолчанию?")
                                  : QStringLiteral("Заполнить выбранный месяц по умолчанию?");
    if (kv::messages::Show(question, Icon::Question, Buttons::OkCancel) != Answer::Ok) return false;
    const MonthFilter f = currentFilter();
    FillOutcome o;
    if (!Guarded(year ? QStringLiteral("Год не заполнен.") : QStringLiteral("Месяц не заполнен."),
                 [&] {
                     o = year ? FillYearWeekendsDefault(*App().AppDb, f.year, askYesNo)
                              : FillMonthWeekendsDefault(*App().AppDb, f.year, f.month, askYesNo);
                 }))
        return false;
    // Her «Нет» to the days of illnesses the days off would change: nothing written, nothing
    // more to say.
    if (!o.ok && !o.message.isEmpty()) kv::messages::Show(o.message, Icon::Exclamation);
    FillRegisterGrid();
    if (const QString left = LeftDaysOffText(o);
        !left.isEmpty() && kv::core::TellUnreadRefusal(left, o.named, Icon::Information))
        FillRegisterGrid();
    return o.ok;
}

QString frmHPos::selectionText() const {
    if (IsChildRegister(code_)) {
        QString text = cm2_->currentText();
        if (list1_->currentRow() > 0)
            text = QStringLiteral("Группа: ") + list1_->currentItem()->text();
        return text;
    }
    if (code_ == kFridge) return QStringLiteral("Помещение: ") + cm3_->currentText();
    return {};
}

void frmHPos::printForm(int form) {
    // A print is of the month named above, as the grid's marks are: the grid left on screen
    // under a year or month that does not read is of another month.
    if (const QString why = shownMonthProblem(); !why.isEmpty()) {
        kv::messages::Show(why + QStringLiteral(" Журнал не напечатан."), Icon::Exclamation);
        return;
    }
    if (grid_.rows == 0) return;
    kv::reports::Report report;
    Guarded(QStringLiteral("Печатная форма не построена."), [&] {
        report = kv::reports::GridReport(*App().AppDb, PrintSheet(grid_), GridForm(form),
                                         selectionText());
    });
    if (!report.title.isEmpty()) kv::reports::ui::ShowReportPreview(report);
}

void frmHPos::bPrint_Click() {
    if (code_ == kIllness) printForm(int(GridForm::IllnessRegister));
    if (code_ == kAttendance) printForm(int(GridForm::AttendanceRegister));
    // The registers with a print button of their own print the same register here, so that the
    // main window's print command is not a dead one in their windows. Days off print nothing.
    if (code_ == kFridge) printForm(int(GridForm::FridgeRegister));
    if (code_ == kStoreroom) printForm(int(GridForm::StoreroomRegister));
    if (code_ == kStaffHygiene) printForm(int(GridForm::StaffHygieneRegister));
}

}  // namespace kv::registers::grid::ui
