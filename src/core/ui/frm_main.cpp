#include "core/ui/frm_main.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "core/app_state.h"
#include "core/data_procedures.h"
#include "core/group_history.h"
#include "core/log.h"
#include "core/manual.h"
#include "core/setting_keys.h"
#include "core/step.h"
#include "core/ui/child_window.h"
#include "core/ui/dispatcher.h"
#include "core/ui/frm_about.h"
#include "core/ui/frm_login.h"
#include "core/ui/frm_parameters.h"
#include "core/ui/placement.h"
#include "platform/busy.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/box_rules.h"

namespace kv::core {

namespace {

// The maker's sales contacts quoted by the food-safety notices are configuration: they are
// kept in the settings store rather than in the program.
QString SalesContact(const char* key) {
    return kv::settings::GetSetting(kSettingsSection, QString::fromLatin1(key));
}

QPointer<frmMain>& InstancePointer() {
    static QPointer<frmMain> instance;
    return instance;
}

// The menu tree in display order. A submenu's items follow it up to its End.
enum class Kind { Menu, End, Item, Check, Separator };
enum Flags : unsigned { Shown = 0, Hidden = 1, Disabled = 2 };

struct MenuEntry {
    Kind kind;
    const char* name;
    const char* caption;
    unsigned flags = Shown;
    const char* shortcut = nullptr;
};

// Menus and items as the window has them before its load sets the state of the database.
const MenuEntry kMenuTree[] = {
    {Kind::Menu, "mnufile", "&Файл"},
    {Kind::Item, "mnuFileCr", "&Создать базу данных...", Shown, "Ctrl+N"},
    {Kind::Item, "mnuFileOpen", "&Открыть базу данных...", Shown, "Ctrl+O"},
    {Kind::Item, "mnuFileOpenR", "&Открыть расположение базы данных..."},
    {Kind::Item, "mnuFileClose", "&Закрыть окно"},
    {Kind::Separator, "mnuFileBar0", ""},
    {Kind::Item, "mnuExportXML", "Выгрузить в XML", Hidden},
    {Kind::Item, "mnuDopolnit", "Добавить программу развития", Hidden},
    {Kind::Separator, "mnuFileBar105", "", Hidden},
    {Kind::Item, "mnuFileSaveAs", "Сохранить базу данных &как..."},
    {Kind::Separator, "mnuFileBar7", ""},
    {Kind::Item, "mnuFileSaveTo", "Скопировать на съемный &диск"},
    // The first letter of "cо" and the last of "дискa" are Latin, as the caption has always
    // been shown and logged.
    {Kind::Item, "mnuFileOpenFrom",
     "Восстановить "
     "c"
     "о съем&ного диск"
     "a"},
    {Kind::Separator, "mnufilebar1", ""},
    {Kind::Item, "mnuFilePrint", "&Печать...", Shown, "Ctrl+P"},
    {Kind::Separator, "mnuFileBar3", ""},
    {Kind::Item, "mnuFileExit", "&Выход"},
    {Kind::End, "", ""},

    {Kind::Menu, "mnuEdit", "&Правка", Hidden},
    {Kind::Item, "mnuEditCut", "&Вырезать", Shown, "Ctrl+X"},
    {Kind::Item, "mnuEditCopy", "&Копировать", Shown, "Ctrl+C"},
    {Kind::Item, "mnuEditPaste", "Вст&авить", Shown, "Ctrl+V"},
    {Kind::End, "", ""},

    {Kind::Menu, "mnuView", "&Вид"},
    {Kind::Check, "mnuViewToolbar", "&Панель инструментов"},
    {Kind::Check, "mnuViewStatusBar", "&Статус строка"},
    {Kind::Separator, "mnuViewBar0", ""},
    {Kind::Item, "mnuViewRefresh", "&Обновить", Shown, "F5"},
    {Kind::Item, "mnuViewOptions", "&Параметры...", Hidden},
    {Kind::End, "", ""},

    {Kind::Menu, "mnuSpravohnik", "Спр&авочники"},
    {Kind::Item, "mnuUchr", "Организация"},
    {Kind::Separator, "mnufilebar12", ""},
    {Kind::Item, "mnuSprUsers", "Пользователи", Hidden},
    {Kind::Separator, "mnufilebar11", "", Hidden},
    {Kind::Menu, "mnuChild", "Дети"},
    {Kind::Item, "mnuChild1", "&Дети"},
    {Kind::Separator, "mnufilebar9", ""},
    {Kind::Item, "mnuGroup", "Группы"},
    {Kind::Item, "mnuTypeGroup", "Возрастные группы"},
    {Kind::Separator, "mnufilebar93", ""},
    {Kind::Item, "mnuFixx", "Фиксированная стоимость дня"},
    {Kind::Separator, "mnufilebar931", ""},
    {Kind::Item, "mnuAge", "Возраст детей"},
    {Kind::End, "", ""},
    {Kind::Menu, "mnuIll", "Заболевания"},
    {Kind::Item, "mnuIll1", "Заболевания"},
    {Kind::Item, "mnuTypeIll", "Виды заболеваний"},
    {Kind::Separator, "mnufilebar99", ""},
    {Kind::Item, "mnuInfectAgents", "Виды возбудителей"},
    {Kind::End, "", ""},
    {Kind::Item, "mnuPrivivki", "Прививки"},
    {Kind::Menu, "mnuPersonal", "Сотрудники"},
    {Kind::Item, "mnuPersonal1", "Сотрудники"},
    {Kind::Item, "mnuWork", "Должности"},
    {Kind::End, "", ""},
    {Kind::Item, "mnuUsOb", "Условные обозначения"},
    {Kind::Menu, "mnuProf", "Мероприятия", Hidden | Disabled},
    {Kind::Item, "mnuProf1", "Мероприятия"},
    {Kind::Item, "mnuType_Prof", "Категории мероприятий"},
    {Kind::End, "", ""},
    {Kind::Menu, "mnuRoom", "Помещения"},
    {Kind::Item, "mnuRoom1", "Помещения"},
    {Kind::Item, "mnuWorkRoom", "Санитарные работы"},
    {Kind::End, "", ""},
    {Kind::Separator, "mnufilebar23", ""},
    {Kind::Item, "mnuFridge", "Холодильное оборудование"},
    {Kind::Item, "mnuClinic", "Обслуживающие поликлиники"},
    {Kind::Item, "mnuVih", "Выходные и праздничные дни"},
    {Kind::Item, "mnuPeriodOzen", "Периоды оценивания инд. развития", Hidden},
    {Kind::Separator, "mnufilebar22", "", Hidden},
    {Kind::Menu, "mnuPock", "Показатели развития детей", Hidden},
    {Kind::Item, "mnuProg", "Программы развития"},
    {Kind::Item, "mnuPockgr", "Направления развития"},
    {Kind::Item, "mnuPock1", "Группы показателей"},
    {Kind::Item, "mnuPockoz", "Показатели"},
    {Kind::Separator, "mnufilebar20", "", Hidden},
    {Kind::Item, "mnuVidBalls", "Целевые ориентиры"},
    {Kind::Item, "mnuBalls", "Виды результатов", Hidden},
    {Kind::End, "", ""},
    {Kind::End, "", ""},

    {Kind::Menu, "mnuJournals", "Журналы"},
    {Kind::Item, "mnuRazvitie", "Журнал развития детей", Hidden},
    {Kind::Separator, "mnufilebar21", "", Hidden},
    {Kind::Item, "mnuLichKarta", "Личная диагностическая карта", Hidden},
    {Kind::Item, "mnucardObs", "Карта наблюдения", Hidden},
    {Kind::Item, "mnuRazvr", "Отчет о развитии детей", Hidden},
    {Kind::Separator, "mnufilebar212", "", Hidden},
    {Kind::Item, "mnuPlan", "Журнал учета посещаемости детей"},
    {Kind::Item, "mnuDayMenu", "Журнал учета заболеваемости детей"},
    {Kind::Separator, "mnufilebar211", ""},
    {Kind::Menu, "mnuPriv", "Прививки"},
    {Kind::Item, "mnuJPriviv", "Прививочный журнал"},
    {Kind::Item, "mnuJReaction", "Журнал реакций"},
    {Kind::End, "", ""},
    {Kind::Menu, "mnuPom", "Помещения и оборудования"},
    {Kind::Item, "mnuTypeMenu", "Журнал контроля за санитарным состоянием помещений"},
    {Kind::Item, "mnuJtempRej", "Журнал учета температурного режима холодильного оборудования"},
    {Kind::Item, "mnuJTempVlR", "Журнал учета температуры и влажности в складских помещениях"},
    {Kind::Item, "mnuJDezDez", "Журнал дезинфекции, дезинсекции и дератизации"},
    {Kind::End, "", ""},
    {Kind::Menu, "mnuSotrud", "Сотрудники"},
    {Kind::Item, "mnuDays", "Журнал проведения медосмотров сотрудников"},
    {Kind::Item, "mnuZdorSotr", "Гигиенический журнал (сотрудники)"},
    {Kind::End, "", ""},
    {Kind::Menu, "mnuNabl", "Журналы наблюдений за детьми"},
    {Kind::Item, "mnuSanacia", "Журнал санации полости рта"},
    {Kind::Item, "mnuJpriem", "Журнал учета приема детей в \"Ясли-Детский сад\""},
    {Kind::Item, "mnuJAnIzm", "Журнал антропометрических измерений"},
    {Kind::Item, "mnuJnabl", "Журнал наблюдения за детьми"},
    {Kind::End, "", ""},
    {Kind::Menu, "mnuVozb",
     "Журналы регистрации обследуемых на возбудителей паразитарных заболеваний"},
    {Kind::Item, "mnuJregPar",
     "Журнал регистрации обследуемых на возбудителей паразитарных заболеваний"},
    {Kind::Item, "mnuJdeg", "Журнал дегельминтизации"},
    {Kind::Item, "mnuJped", "Журнал осмотров на педикулез"},
    {Kind::End, "", ""},
    {Kind::Menu, "mnuKar", "Журналы карантина"},
    {Kind::Item, "mnuJkar", "Журнал учета карантина"},
    {Kind::End, "", ""},
    {Kind::Item, "mnuJtubdisp", "Журнал учета детей, направленных в туберкулезный диспансер"},
    {Kind::Item, "mnuJdisp", "Диспансерный журнал"},
    {Kind::Item, "mnuJProf", "Журнал мероприятий", Hidden | Disabled},
    {Kind::End, "", ""},

    {Kind::Menu, "mnuStorage", "Ск&лад"},
    {Kind::Item, "mnuOstatok", "Остатки на складе"},
    {Kind::Menu, "mnuOperation", "Операции "},
    {Kind::Item, "mnuReceip", "Приход"},
    {Kind::Item, "mnuExpense", "Расход"},
    {Kind::Item, "mnuSpisanie", "Списание"},
    {Kind::Item, "mnuOrder", "Заказ"},
    {Kind::End, "", ""},
    {Kind::Separator, "mnuFileBar6", ""},
    {Kind::Item, "mnuMeds", "Медикаменты/Дезинфицирующие средства"},
    {Kind::Item, "mnuSupplier", "Поставщики"},
    {Kind::Item, "mnuZavod", "Заводы-изготовители"},
    {Kind::End, "", ""},

    {Kind::Menu, "mnuReports", "Отчеты"},
    {Kind::Item, "mnuUchet", "Учет случаев болезни и травм детей"},
    {Kind::Item, "mnuChis", "Число случаев заболевания детей"},
    {Kind::Item, "mnuAN", "Анализ заболеваемости и посещаемости детей"},
    {Kind::Item, "mnuOImmun", "Отчет по иммунной прослойке"},
    {Kind::Item, "mnuOt", "Ежегодный отчет посещаемости и заболеваемости детей"},
    {Kind::Item, "mnuRazv", "Отчет о развитии детей", Hidden},
    {Kind::Item, "mnuPlanMain", "План прививок"},
    {Kind::Item, "mnuSpis", "Список детей, которым поставлен диагноз тубинфекция"},
    {Kind::Item, "mnuKarta", "Медицинская карта", Hidden},
    {Kind::End, "", ""},

    {Kind::Menu, "mnuHassp", "ХАССП", Hidden},
    {Kind::Item, "mnuDokHassp", "Документы по организации ХАССП"},
    {Kind::Separator, "mnuTools02", ""},
    {Kind::Item, "mnuKeyOsmotrHassp", "Журнал учета результатов медицинских осмотров работников"},
    {Kind::Item, "mnuJOsmPersHassp", "Журнал здоровья персонала"},
    {Kind::Item, "mnuSkladHassp", "Журнал учета температурного режима в холодильном оборудовании"},
    {Kind::Separator, "mnuTools01", ""},
    {Kind::Item, "mnuKeyBrSkorProd", "Журнал бракеража скоропортящихся пищевых продуктов"},
    {Kind::Item, "mnuKeyBrGotHassp", "Журнал бракеража готовой пищевой (кулинарной) продукции"},
    {Kind::Item, "mnuKeyVitHassp", "Журнал проведения витаминизации третьих и сладких блюд"},
    {Kind::End, "", ""},

    {Kind::Menu, "mnuService", "С&ервис"},
    {Kind::Item, "mnuToolsLock", "Установить &пароль...", Hidden},
    {Kind::Separator, "mnuTools0", "", Hidden},
    {Kind::Item, "mnuToolsAcc", "&Сжать базу данных"},
    {Kind::Item, "mnuToolsArh", "&Архивировать базу данных"},
    {Kind::Item, "mnuToolsMail", "&Вложить в письмо базу данных", Hidden},
    {Kind::Item, "mnuNevDB", "Переход на новую &базу данных"},
    {Kind::Separator, "mnuTools11", ""},
    {Kind::Item, "mnuObnova", "Обновить программу"},
    {Kind::Separator, "mnuTools1", "", Hidden},
    {Kind::Item, "mnuToolsOptions", "&Параметры..."},
    {Kind::Separator, "mnuTools12", ""},
    {Kind::Menu, "mnuTeamViewer", "Удаленный доступ"},
    {Kind::Item, "mnuAnyDesk", "AnyDesk"},
    {Kind::Item, "mnuAA", "AmmyyAdmin"},
    {Kind::Separator, "mnuTools15", ""},
    {Kind::Item, "mnuSpravUD", "Открыть инструкцию"},
    {Kind::End, "", ""},
    {Kind::End, "", ""},

    {Kind::Menu, "mnuWindow", "&Окно"},
    {Kind::Item, "mnuWindowCascade", "&Каскад"},
    {Kind::Item, "mnuWindowTileHorizontal", "Расположить &горизонтально"},
    {Kind::Item, "mnuWindowTileVertical", "Расположить &вертикально"},
    {Kind::End, "", ""},

    {Kind::Menu, "mnuHelp", "&Справка"},
    {Kind::Item, "mnuBrowser", "Ваш &Помощник", Shown, "Ctrl+F1"},
    {Kind::Item, "mnuHelpManual", "&Руководство пользователя", Shown, "F1"},
    {Kind::Item, "mnuTPemail", "Письмо в техническую поддержку"},
    {Kind::Separator, "mnuHelpBar0", ""},
    {Kind::Item, "mnuHelpAbout", "&О программе"},
    {Kind::End, "", ""},

    // Last on the bar: it comes and goes with the active window, and the menus before it must
    // stay where her pointer knows them.
    {Kind::Menu, "mnuDeySpr", "Действия", Hidden},
    {Kind::Item, "mnuDS1", "Новая строка"},
    {Kind::Item, "mnuDS2", "Изменить (открыть)"},
    {Kind::Item, "mnuDS3", "Копировать строку"},
    {Kind::Item, "mnuDS4", "Удалить строку"},
    {Kind::End, "", ""},

    // Menus of a feature the program does not offer: never shown, never enabled.
    {Kind::Menu, "PopupMenu1", "PopupMenu1", Hidden | Disabled},
    {Kind::Item, "mnu_0", ""},
    {Kind::Item, "mnu_1", ""},
    {Kind::Item, "mnu_2", ""},
    {Kind::Item, "mnu_3", ""},
    {Kind::Item, "mnu_4", ""},
    {Kind::Item, "mnu_5", ""},
    {Kind::Item, "mnu_6", ""},
    {Kind::Item, "mnu_7", ""},
    {Kind::Item, "mnu_8", ""},
    {Kind::Item, "mnu_9", ""},
    {Kind::End, "", ""},
    {Kind::Menu, "PopupMenu2", "PopupMenu2", Hidden | Disabled},
    {Kind::Item, "mnu1_0", ""},
    {Kind::End, "", ""},
};

struct ToolButtonEntry {
    const char* key;  // nullptr: a separator
    const char* tooltip;
    const char* themeIcon;  // nullptr: no theme icon means the same
    const char* ownIcon;    // ours, where the desktop has no theme icon
};

const ToolButtonEntry kToolButtons[] = {
    {"keyUchr", "Организация", nullptr, "building"},
    {nullptr, "", nullptr, nullptr},
    {"keyNew", "Создать базу данных", "document-new", "database-new"},
    {"Open", "Открыть базу данных", "document-open", "folder-open"},
    {"Save", "Сохранить базу данных как", "document-save-as", "save"},
    {nullptr, "", nullptr, nullptr},
    {"Print", "Печать справочника", "document-print", "printer"},
    {nullptr, "", nullptr, nullptr},
    {"SpravChild", "Дети", nullptr, "child"},
    {"SpravMeds", "Медикаменты/Дезинфицирующие средства", nullptr, "medicine"},
    {"SpravStorage", "Остатки на складе", "package-x-generic", "box"},
    {nullptr, "", nullptr, nullptr},
    {"keyJRazv", "Журнал развития детей", nullptr, "growth"},
    {"keyByl", "Журнал учета посещаемости детей", "x-office-calendar", "attendance"},
    {"keyIll", "Журнал учета заболеваемости детей", nullptr, "thermometer"},
    {nullptr, "", nullptr, nullptr},
    {"keyORazv", "Отчет о развитии детей", nullptr, "report"},
    {nullptr, "", nullptr, nullptr},
    {"keyObnov", "Обновить программу", "system-software-update", "update"},
    {"keyStart", "Ваш Помощник", "help-browser", "assistant"},
    {"keyHelp", "Руководство пользователя", "help-contents", "manual"},
    {"keyMailTP", "Письмо в техническую поддержку", "mail-message-new", "mail"},
};

// Where a toolbar key leads; keys are compared exactly, in this order.
struct KeyCommand {
    const char* key;
    void (frmMain::*command)();
};

const KeyCommand kKeyCommands[] = {
    {"keyMailTP", &frmMain::mnuTPemail_Click},    {"keyUchr", &frmMain::mnuUchr_Click},
    {"keyStart", &frmMain::mnuBrowser_Click},     {"keyObnov", &frmMain::mnuObnova_Click},
    {"keyNew", &frmMain::mnuFileCr_Click},        {"Open", &frmMain::mnuFileOpen_Click},
    {"Save", &frmMain::mnuFileSaveAs_Click},      {"Print", &frmMain::mnuFilePrint_Click},
    {"keyByl", &frmMain::mnuPlan_Click},          {"SpravChild", &frmMain::mnuChild1_Click},
    {"SpravStorage", &frmMain::mnuOstatok_Click}, {"SpravMeds", &frmMain::mnuMeds_Click},
    {"keyHelp", &frmMain::mnuHelpManual_Click},   {"keyIll", &frmMain::mnuDayMenu_Click},
    {"keyJRazv", &frmMain::mnuRazvitie_Click},
};

// A Boolean setting of the bars: missing gives `missing`, a text that is no Boolean gives
// `unreadable`.
bool BarSetting(const QString& key, bool missing, bool unreadable) {
    const std::optional<QString> text = kv::settings::FindSetting(kSettingsSection, key);
    if (!text) return missing;
    if (auto value = kv::convert::ToBool(*text)) return *value;
    return unreadable;
}

}  // namespace

namespace {

// Runs one of the window's own conveniences under the continue-on-error rule: a failing step is
// skipped and logged (see core/step.h).
template <typename F>
void Step(F&& step) {
    kv::core::Step(kv::core::OnFailure::Log, std::forward<F>(step));
}

// Runs a step of what she asked for: a failure is told, `what` naming what was not done.
template <typename F>
void Command(const QString& what, F&& step) {
    kv::core::Told(what, std::forward<F>(step));
}

QString NotDone(const QString& caption) {
    return QStringLiteral("Команда «") + QString(caption).remove(u'&') +
           QStringLiteral("» не выполнена.");
}

QString ReportNotMade(const QString& title) {
    return QStringLiteral("Отчет «") + QString(title).remove(u'&') +
           QStringLiteral("» не сформирован.");
}

// An icon made once: every window's toolbar asks for its icons again, and reading a drawing and
// looking it up in the desktop's theme took a tenth of a window's opening.
QIcon MadeOnce(const QString& key, const std::function<QIcon()>& make) {
    // Never destroyed: the icons outlive the application object they are drawn for.
    static auto& made = *new QHash<QString, QIcon>;
    auto it = made.constFind(key);
    if (it == made.constEnd()) it = made.insert(key, make());
    return *it;
}

// The program's own drawing of a button, kept in the resources; it stands in where the desktop
// offers no fitting icon.
QIcon OwnIcon(const QString& name) {
    const QString file = QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
    return MadeOnce(file, [&] { return QIcon(file); });
}

QIcon ToolIcon(const ToolButtonEntry& e) {
    const QString own = QString::fromUtf8(e.ownIcon);
    if (!e.themeIcon) return OwnIcon(own);
    const QString theme = QString::fromUtf8(e.themeIcon);
    return MadeOnce(theme + u'|' + own, [&] { return QIcon::fromTheme(theme, OwnIcon(own)); });
}

// The group history's pass at every load with a file. A full disk stops it with the file as it
// was; the program says so and goes on without the file. What it mended is told once: a
// mended file gives nothing to mend at the next start.
void RunGroupHistoryPass() {
    try {
        const GroupHistoryPass pass = InitGroupHistory();
        if (!pass.failures.isEmpty())
            kv::messages::Show(PassFailuresMessage(pass.failures), kv::messages::Icon::Exclamation);
        if (pass.mended.Any())
            kv::messages::ShowWithDetails(HistoryMendsMessage(pass.mended),
                                          HistoryMendsDetails(pass.mended),
                                          kv::messages::Icon::Information);
        // Records of persons no longer in the file stay where they are, counted by no reader;
        // the pass finds them once a file.
        if (pass.gone.count > 0)
            kv::messages::Show(RecordsOfNobodyMessage(pass.gone), kv::messages::Icon::Information);
        const std::vector<ChildWithoutGroup>& withoutGroup = pass.withoutGroup;
        if (withoutGroup.empty()) return;
        // She is told once of each child: again only when one she was not told of is among
        // them. Those she has given a group leave the record, so that a child who loses his
        // group again is named again.
        QStringList keys;
        for (const ChildWithoutGroup& child : withoutGroup)
            keys << QString::number(child.id);
        const QString file = App().DbPath + u'|';
        const QString told = file + keys.join(u',');
        const QString before = kv::settings::GetSetting(kUserSection, kNoGroupToldKey);
        const QStringList known = before.startsWith(file)
                                      ? before.mid(file.size()).split(u',', Qt::SkipEmptyParts)
                                      : QStringList();
        const bool newChild = std::any_of(keys.cbegin(), keys.cend(),
                                          [&](const QString& key) { return !known.contains(key); });
        if (newChild)
            kv::messages::Show(ChildrenWithoutGroupMessage(withoutGroup),
                               kv::messages::Icon::Information);
        if (before != told) kv::settings::SaveSetting(kUserSection, kNoGroupToldKey, told);
    } catch (const kv::Error& e) {
        if (e.number() != kv::err::DiskFull)
            return TellFailure(QStringLiteral("Проверка записей базы данных не выполнена."));
        kv::LogContinuedFailure("records of the file");
        // The pass left the file as it was; any work with it would meet the same full disk.
        App().AppDb.reset();
        App().DbOpen = false;
        kv::messages::Show(DiskFullMessage(App().DbPath), kv::messages::Icon::Stop);
    } catch (...) {
        TellFailure(QStringLiteral("Проверка записей базы данных не выполнена."));
    }
}

}  // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kv::messages::ApplicationTitle());
    // No menu of the frame's own to hide the toolbar: its mark in "&Вид" must stay true.
    setContextMenuPolicy(Qt::NoContextMenu);
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    mdiArea_->setBackground(palette().brush(QPalette::Dark));
    // Closing a window brings back the one she came from, not the oldest.
    mdiArea_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(mdiArea_);
    KeepChildWindowsInside(*mdiArea_);
    BuildMenus();
    BuildToolbar();
    BuildStatusBar();
    // The desktop's usual key for closing the active child window, wherever the focus is in the
    // frame (the child windows leave it to this; see PrepareChildWindow). The menu item itself
    // shows no key.
    auto* closeChild = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4), this);
    closeChild->setObjectName(QStringLiteral("closeChildShortcut"));
    connect(closeChild, &QShortcut::activated, this, &frmMain::mnuFileClose_Click);
    SetRegisterWindowArea(mdiArea_);
    SetRegisterStatusLine(statusPanel_);
    // Once when the active child changes, and again when the events of that change are over: a
    // closing window goes only after its area has named the next active one.
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, &frmMain::UpdateRowMenu);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, &frmMain::UpdateRowMenu,
            Qt::QueuedConnection);
    InstancePointer() = this;
}

frmMain::~frmMain() {
    // The child windows close after this body: none may reach the frame half destroyed.
    InstancePointer() = nullptr;
    disconnect(mdiArea_, nullptr, this, nullptr);
    if (RegisterWindowArea() == mdiArea_) SetRegisterWindowArea(nullptr);
    if (RegisterStatusLine() == statusPanel_) SetRegisterStatusLine(nullptr);
}

frmMain* frmMain::Instance() {
    return InstancePointer().data();
}

void frmMain::BuildMenus() {
    QList<QMenu*> open;  // the submenus being filled, innermost last
    for (const MenuEntry& e : kMenuTree) {
        const QString name = QString::fromUtf8(e.name);
        const QString caption = QString::fromUtf8(e.caption);
        QAction* action = nullptr;
        switch (e.kind) {
            case Kind::Menu: {
                QMenu* menu =
                    open.isEmpty() ? menuBar()->addMenu(caption) : open.last()->addMenu(caption);
                menu->setObjectName(name);
                action = menu->menuAction();
                open << menu;
                if (name == QLatin1String("mnuDeySpr")) {
                    mnuDeySpr_ = menu;
                    connect(menu, &QMenu::aboutToShow, this, &frmMain::FillRowMenu);
                }
                if (name == QLatin1String("mnuWindow")) {
                    mnuWindow_ = menu;
                    connect(menu, &QMenu::aboutToShow, this, &frmMain::UpdateWindowMenu);
                }
                break;
            }
            case Kind::End:
                open.removeLast();
                continue;
            case Kind::Separator:
                action = open.last()->addSeparator();
                break;
            case Kind::Item:
            case Kind::Check: {
                action = open.last()->addAction(caption);
                const QByteArray slot = (name + QStringLiteral("_Click")).toLatin1();
                const bool hasCommand =
                    metaObject()->indexOfSlot(QByteArray(slot + "()").constData()) >= 0;
                if (e.kind == Kind::Check) {
                    // The command itself turns the mark; undo the automatic toggle first.
                    action->setCheckable(true);
                    connect(action, &QAction::triggered, this, [this, action, slot](bool on) {
                        action->setChecked(!on);
                        QMetaObject::invokeMethod(this, slot.constData());
                    });
                } else if (hasCommand) {
                    // A command may take long (a report, a print, a file copy): the windows show
                    // it is working.
                    connect(action, &QAction::triggered, this, [this, action, slot] {
                        const kv::busy::Work work(QString(action->text()).remove(u'&'));
                        QMetaObject::invokeMethod(this, slot.constData());
                    });
                }
                if (e.shortcut) action->setShortcut(QKeySequence(QString::fromUtf8(e.shortcut)));
                break;
            }
        }
        action->setObjectName(name);
        action->setVisible(!(e.flags & Hidden));
        action->setEnabled(!(e.flags & Disabled));
        items_.insert(name, action);
    }
    // The status bar is shown at design, the toolbar's mark starts cleared.
    items_.value(QStringLiteral("mnuViewStatusBar"))->setChecked(true);
}

void frmMain::BuildToolbar() {
    tbToolBar_ = addToolBar(QString());
    tbToolBar_->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar_->setMovable(false);
    tbToolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    int position = 0;
    for (const ToolButtonEntry& e : kToolButtons) {
        ++position;
        QAction* a = nullptr;
        if (!e.key) {
            a = tbToolBar_->addSeparator();
            a->setObjectName(QStringLiteral("tbSeparator%1").arg(position));
        } else {
            const QString key = QString::fromUtf8(e.key);
            a = tbToolBar_->addAction(ToolIcon(e), QString::fromUtf8(e.tooltip));
            a->setObjectName(key);
            a->setToolTip(QString::fromUtf8(e.tooltip));
            connect(a, &QAction::triggered, this, [this, a, key] {
                const kv::busy::Work work(a->toolTip());
                tbToolBar_ButtonClick(key);
            });
            keys_.insert(key, a);
        }
        tbButtons_ << a;
    }
}

void frmMain::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    statusPanel_ = new QLabel(QStringLiteral("Status"), bar);
    statusPanel_->setObjectName(QStringLiteral("Status"));
    statusPanel_->setMinimumWidth(96);
    datePanel_ = new QLabel(bar);
    datePanel_->setObjectName(QStringLiteral("sbDate"));
    timePanel_ = new QLabel(bar);
    timePanel_->setObjectName(QStringLiteral("sbTime"));
    for (QLabel* l : {datePanel_, timePanel_}) {
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 16);
    }
    bar->addWidget(statusPanel_, 1);
    bar->addPermanentWidget(datePanel_);
    bar->addPermanentWidget(timePanel_);
    // The date and the clock keep themselves current.
    clock_ = new QTimer(this);
    clock_->setObjectName(QStringLiteral("sbClock"));
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &frmMain::UpdateClock);
    clock_->start();
    UpdateClock();
}

void frmMain::UpdateClock() {
    const QDateTime now = QDateTime::currentDateTime();
    datePanel_->setText(now.date().toString(QStringLiteral("dd.MM.yyyy")));
    timePanel_->setText(now.time().toString(QStringLiteral("HH:mm")));
}

QAction* frmMain::item(const QString& name) const {
    return items_.value(name);
}

QAction* frmMain::toolButton(const QString& key) const {
    return keys_.value(key);
}

void frmMain::SetStatusText(const QString& text) {
    statusPanel_->setText(text);
}
QString frmMain::StatusText() const {
    return statusPanel_->text();
}
QString frmMain::StatusDateText() const {
    return datePanel_->text();
}
QString frmMain::StatusTimeText() const {
    return timePanel_->text();
}

void frmMain::SetShown(const QString& name, bool shown) {
    if (QAction* a = items_.value(name)) a->setVisible(shown);
}

void frmMain::showEvent(QShowEvent* event) {
    if (!loaded_) MDIForm_Load();
    QMainWindow::showEvent(event);
}

bool CloseWindowsOverMain() {
    QList<QWidget*> asked;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (qobject_cast<frmMain*>(modal) || asked.contains(modal) || !modal->close() ||
            modal->isVisible())
            return false;
        asked << modal;
    }
    return true;
}

void frmMain::closeEvent(QCloseEvent* event) {
    // A window open over this one (a record editor, a document) closes first, as its own close
    // box closes it: it asks about her changes and saves them the way OK does. One that stays
    // open keeps the program open.
    if (!CloseWindowsOverMain()) {
        event->ignore();
        return;
    }
    // The child windows close first, each running its own unload.
    mdiArea_->closeAllSubWindows();
    MDIForm_Unload();
    event->accept();
}

void frmMain::MDIForm_Load() {
    if (loaded_) return;
    loaded_ = true;
    AppState& app = App();

    Step([&] { setWindowIcon(ProgramIcon()); });
    Command(QStringLiteral("Обновление программы не установлено."), [&] {
        if (MainSeams().ApplyPendingUpdaterUpdate)
            MainSeams().ApplyPendingUpdaterUpdate();
        else if (kv::files::FolderExists(kv::files::ProgramFile(QStringLiteral("WinSys"))))
            ShowNotAvailable();  // an updater waits that this build cannot put in place
    });
    Step([&] { PlaceMainWindow(*this); });
    Step([&] {
        item(QStringLiteral("mnuViewToolbar"))->setChecked(BarSetting("Tool0", true, false));
        item(QStringLiteral("mnuViewStatusBar"))->setChecked(BarSetting("StBar", true, true));
    });
    SetShown(QStringLiteral("mnuDopolnit"), false);
    SetShown(QStringLiteral("mnuFileBar105"), false);
    tbToolBar_->setVisible(item(QStringLiteral("mnuViewToolbar"))->isChecked());
    statusBar()->setVisible(item(QStringLiteral("mnuViewStatusBar"))->isChecked());

    // A file of the folder's name counts as found: nothing is created over it.
    const auto ensureFolder = [](const QString& name) {
        Command(QStringLiteral("Папка «") + name + QStringLiteral("» не создана."), [&] {
            const QString path = kv::files::ProgramFile(name);
            if (!kv::files::FolderExists(path) && !kv::files::FileExists(path))
                kv::files::CreateFolder(path);
        });
    };
    ensureFolder(QStringLiteral("Экспорт"));

    ApplyDatabaseState(true);

    for (const char* name : {"mnuSprUsers", "mnuToolsLock", "mnuTools0", "mnuExportXML"})
        SetShown(QString::fromUtf8(name), false);
    for (const char* name : {"mnuJdisp", "mnuFixx", "mnufilebar93"})
        SetShown(QString::fromUtf8(name), true);
    ensureFolder(QStringLiteral("Архив"));
    ensureFolder(QStringLiteral("Документы"));
    // Buttons 13, 16 and 17 (the development feature) by their position.
    for (int position : {13, 16, 17})
        tbButtons_.at(position - 1)->setVisible(false);
    for (const char* name :
         {"mnuRazvr", "mnuRazv", "mnuPeriodOzen", "mnuLichKarta", "mnucardObs", "mnuPock",
          "mnuRazvitie", "mnufilebar11", "mnufilebar20", "mnufilebar21", "mnufilebar22"})
        SetShown(QString::fromUtf8(name), false);
    for (const char* name : {"mnufilebar23", "mnufilebar12"})
        SetShown(QString::fromUtf8(name), true);
    ApplyStockMode();
    SetShown(QStringLiteral("mnuTools1"), false);

    DefaultSchoolYearMonth();

    setWindowTitle(app.MainCaption.isEmpty() ? kv::messages::ApplicationTitle() : app.MainCaption);
    SetStatusText(QStringLiteral("Готово"));
    WriteLog(QStringLiteral("Открыто главное окно"));
}

void frmMain::ApplyDatabaseState(bool atLoad) {
    // The history's pass before anything of the file is offered: a full disk stops it, and the
    // program goes on without the file, as after a file the check could not write.
    if (App().DbOpen) RunGroupHistoryPass();
    if (!App().DbOpen) {
        SetMainMenusEnabled(false);
        SetShown(QStringLiteral("mnuBrowser"), false);
        keys_.value(QStringLiteral("keyStart"))->setVisible(false);
        // Shown at design; a database closed during the run must offer it again.
        SetShown(QStringLiteral("mnuNevDB"), true);
        return;
    }
    if (!atLoad) {
        // The load starts from the design state; later the no-database switch is undone first,
        // leaving hidden what the load hides in both states.
        SetMainMenusEnabled(true);
        SetShown(QStringLiteral("mnuEdit"), false);
        SetShown(QStringLiteral("mnuTools1"), false);
    }
    ShowDatabaseItems(atLoad);
}

void frmMain::ShowDatabaseItems(bool atLoad) {
    Step([&] {
        const bool exists = kv::files::FileExists(AssistantStartPage());
        SetShown(QStringLiteral("mnuBrowser"), exists);
        keys_.value(QStringLiteral("keyStart"))->setVisible(exists);
        if (exists && atLoad) ShowAssistantPage(false);
    });
    SetShown(QStringLiteral("mnuNevDB"), false);
    SetShown(QStringLiteral("mnuHassp"), true);
}

void frmMain::DefaultSchoolYearMonth() {
    // The month in which the school year starts defaults to January. A write that fails is
    // told, not only logged.
    kv::core::Step(kv::core::OnFailure::ShowMessage, [&] {
        AppState& app = App();
        if (!app.AppDb) return;
        kv::dao::Recordset rs = app.AppDb->OpenRecordset(QStringLiteral("INF"));
        if (rs.Eof()) return;
        const QVariant mes = rs.Value(QStringLiteral("mes"));
        if (!mes.isValid() || mes.isNull()) {
            rs.Edit();
            rs.SetValue(QStringLiteral("mes"), 1);
            rs.Update();
        }
    });
}

void frmMain::DatabaseChanged() {
    // The open windows show rows of the file that was in use: they close. The active one leaves
    // as she leaves it; none comes forward on the way to read the new file and speak of rows it
    // does not hold.
    mdiArea_->setActiveSubWindow(nullptr);
    {
        const QSignalBlocker quiet(mdiArea_);
        mdiArea_->closeAllSubWindows();
    }
    UpdateRowMenu();
    // The state a load with this database (or with none) gives.
    ApplyDatabaseState(false);
    ApplyStockMode();
    DefaultSchoolYearMonth();
    // The windows closed, the title and the status line tell which file the work now goes
    // into (after "Сохранить как" it is the new copy).
    const bool open = App().DbOpen && App().AppDb;
    const QString caption =
        App().MainCaption.isEmpty() ? kv::messages::ApplicationTitle() : App().MainCaption;
    setWindowTitle(open ? caption + QStringLiteral(" - ") + App().DbPath : caption);
    SetStatusText(open ? QStringLiteral("Открыта база данных: ") + App().DbPath
                       : QStringLiteral("База данных не открыта"));
}

void frmMain::MDIForm_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    Step([&] { SaveMainWindowPlacement(*this); });
    Step([&] {
        kv::settings::SaveBoolSetting(kSettingsSection, QStringLiteral("Tool0"),
                                      item(QStringLiteral("mnuViewToolbar"))->isChecked());
        kv::settings::SaveBoolSetting(kSettingsSection, QStringLiteral("StBar"),
                                      item(QStringLiteral("mnuViewStatusBar"))->isChecked());
    });
}

void frmMain::SetMainMenusEnabled(bool state) {
    for (const char* name : {"mnuEdit", "mnuView", "mnuSpravohnik", "mnuStorage", "mnuReports",
                             "mnuHassp", "mnuJournals", "mnuWindow", "mnuToolsOptions",
                             "mnuFilePrint", "mnufilebar1", "mnuTools1"})
        SetShown(QString::fromUtf8(name), state);
    for (const char* name : {"mnuBrowser", "mnuFileSaveAs", "mnuFileSaveTo", "mnuFileClose",
                             "mnuToolsAcc", "mnuToolsArh", "mnuToolsMail"})
        item(QString::fromUtf8(name))->setEnabled(state);
    for (QAction* a : tbButtons_)
        a->setEnabled(state);
    for (const char* key : {"keyNew", "Open", "keyHelp", "keyMailTP"})
        keys_.value(QString::fromUtf8(key))->setEnabled(true);
}

void frmMain::ApplyStockMode() {
    // True, and anything that cannot be read as a Boolean (no row, no database): stock kept.
    bool stock = true;
    Step([&] {
        if (!App().AppDb) return;
        kv::dao::Recordset rs = App().AppDb->OpenRecordset(QStringLiteral("select * from INF;"));
        if (rs.Eof()) return;
        const QVariant v = rs.Value(QStringLiteral("VestSkl"));
        if (!v.isValid() || v.isNull()) {
            stock = false;
            return;
        }
        bool isNumber = false;
        const double number = v.toDouble(&isNumber);
        if (isNumber) {
            stock = number != 0;
        } else if (auto b = kv::convert::ToBool(v.toString())) {
            stock = *b;
        }
    });
    item(QStringLiteral("mnuStorage"))
        ->setText(stock ? QStringLiteral("Склад") : QStringLiteral("Медикаменты"));
    for (const char* name : {"mnuOstatok", "mnuOperation", "mnuFileBar6", "mnuSupplier"})
        SetShown(QString::fromUtf8(name), stock);
}

void frmMain::tbToolBar_ButtonClick(const QString& key) {
    for (const KeyCommand& k : kKeyCommands) {
        if (key == QLatin1String(k.key)) {
            (this->*k.command)();
            return;
        }
    }
}

// ---- Register commands --------------------------------------------------------------------

void frmMain::RegisterCommand(RegisterCode code) {
    App().CurrentRegisterCode = code;
    try {
        OpenRegisterWindow();
    } catch (...) {
        TellFailure(QStringLiteral("Окно «") + RegisterTitles(code) +
                    QStringLiteral("» не открыто."));
    }
}

void frmMain::mnuSprUsers_Click() {
    RegisterCommand(RegUsers);
}
void frmMain::mnuChild1_Click() {
    RegisterCommand(RegChildren);
}
void frmMain::mnuGroup_Click() {
    RegisterCommand(RegGroups);
}
void frmMain::mnuTypeGroup_Click() {
    RegisterCommand(RegAgeGroups);
}
void frmMain::mnuFixx_Click() {
    RegisterCommand(RegFixedDayCost);
}
void frmMain::mnuAge_Click() {
    RegisterCommand(RegChildrenAge);
}
void frmMain::mnuIll1_Click() {
    RegisterCommand(RegDiseases);
}
void frmMain::mnuTypeIll_Click() {
    RegisterCommand(RegDiseaseKinds);
}
void frmMain::mnuInfectAgents_Click() {
    RegisterCommand(RegPathogenKinds);
}
void frmMain::mnuPrivivki_Click() {
    RegisterCommand(RegVaccinations);
}
void frmMain::mnuPersonal1_Click() {
    RegisterCommand(RegStaff);
}
void frmMain::mnuWork_Click() {
    RegisterCommand(RegPosts);
}
void frmMain::mnuUsOb_Click() {
    RegisterCommand(RegAbbreviations);
}
void frmMain::mnuProf1_Click() {
    RegisterCommand(RegEvents);
}
void frmMain::mnuType_Prof_Click() {
    RegisterCommand(RegEventCategories);
}
void frmMain::mnuRoom1_Click() {
    RegisterCommand(RegRooms);
}
void frmMain::mnuWorkRoom_Click() {
    RegisterCommand(RegSanitaryWorks);
}
void frmMain::mnuFridge_Click() {
    RegisterCommand(RegFridges);
}
void frmMain::mnuClinic_Click() {
    RegisterCommand(RegClinics);
}
void frmMain::mnuVih_Click() {
    RegisterCommand(RegDaysOff);
}
void frmMain::mnuPeriodOzen_Click() {
    RegisterCommand(RegEvaluationPeriods);
}
void frmMain::mnuProg_Click() {
    RegisterCommand(RegDevelopmentProgrammes);
}
void frmMain::mnuPockgr_Click() {
    RegisterCommand(RegDevelopmentDirections);
}
void frmMain::mnuPock1_Click() {
    RegisterCommand(RegIndicatorGroups);
}
void frmMain::mnuPockoz_Click() {
    RegisterCommand(RegIndicators);
}
void frmMain::mnuVidBalls_Click() {
    RegisterCommand(RegTargetOrientations);
}
void frmMain::mnuBalls_Click() {
    RegisterCommand(RegResultKinds);
}
void frmMain::mnuRazvitie_Click() {
    RegisterCommand(RegDevelopmentRegister);
}
void frmMain::mnuPlan_Click() {
    RegisterCommand(RegAttendance);
}
void frmMain::mnuDayMenu_Click() {
    RegisterCommand(RegIllnessRegister);
}
void frmMain::mnuJPriviv_Click() {
    RegisterCommand(RegVaccinationRegister);
}
void frmMain::mnuJReaction_Click() {
    RegisterCommand(RegReactionRegister);
}
void frmMain::mnuTypeMenu_Click() {
    RegisterCommand(RegRoomSanitation);
}
void frmMain::mnuJtempRej_Click() {
    RegisterCommand(RegFridgeTemperature);
}
void frmMain::mnuJTempVlR_Click() {
    RegisterCommand(RegStoreroomClimate);
}
void frmMain::mnuJDezDez_Click() {
    RegisterCommand(RegDisinfection);
}
void frmMain::mnuDays_Click() {
    RegisterCommand(RegStaffMedicalExams);
}
void frmMain::mnuZdorSotr_Click() {
    RegisterCommand(RegStaffHygiene);
}
void frmMain::mnuSanacia_Click() {
    RegisterCommand(RegOralSanitation);
}
void frmMain::mnuJpriem_Click() {
    RegisterCommand(RegAdmissionRegister);
}
void frmMain::mnuJAnIzm_Click() {
    RegisterCommand(RegAnthropometry);
}
void frmMain::mnuJnabl_Click() {
    RegisterCommand(RegChildObservation);
}
void frmMain::mnuJregPar_Click() {
    RegisterCommand(RegParasiteScreening);
}
void frmMain::mnuJdeg_Click() {
    RegisterCommand(RegDeworming);
}
void frmMain::mnuJped_Click() {
    RegisterCommand(RegLiceInspection);
}
void frmMain::mnuJkar_Click() {
    RegisterCommand(RegQuarantine);
}
void frmMain::mnuJtubdisp_Click() {
    RegisterCommand(RegTuberculosisReferrals);
}
void frmMain::mnuJdisp_Click() {
    RegisterCommand(RegDispensaryRegister);
}
void frmMain::mnuOstatok_Click() {
    RegisterCommand(RegStock);
}
void frmMain::mnuReceip_Click() {
    RegisterCommand(RegReceipts);
}
void frmMain::mnuExpense_Click() {
    RegisterCommand(RegIssues);
}
void frmMain::mnuSpisanie_Click() {
    RegisterCommand(RegWriteOffs);
}
void frmMain::mnuOrder_Click() {
    RegisterCommand(RegOrders);
}
void frmMain::mnuMeds_Click() {
    RegisterCommand(RegMedicines);
}
void frmMain::mnuSupplier_Click() {
    RegisterCommand(RegSuppliers);
}
void frmMain::mnuZavod_Click() {
    RegisterCommand(RegManufacturers);
}
void frmMain::mnuKeyOsmotrHassp_Click() {
    RegisterCommand(RegStaffMedicalExams);
}
void frmMain::mnuJOsmPersHassp_Click() {
    RegisterCommand(RegStaffHygiene);
}
void frmMain::mnuSkladHassp_Click() {
    RegisterCommand(RegFridgeTemperature);
}

// ---- Logging and the seams ----------------------------------------------------------------

void frmMain::LogCaption(const QString& itemName) {
    if (QAction* a = items_.value(itemName)) WriteLog(a->text());
}

void frmMain::FileCommand(const QString& itemName) {
    // The command logs its own caption.
    bool changed = false;
    {
        // The child windows show the file in use, which the command may put another in place
        // of before its last box: the activations its boxes and windows bring do not have them
        // read the file again. Nothing they show changes meanwhile but by the command.
        const QSignalBlocker quiet(mdiArea_);
        Command(NotDone(item(itemName)->text()), [&] {
            if (MainSeams().RunFileCommand) changed = MainSeams().RunFileCommand(itemName);
        });
    }
    if (changed) DatabaseChanged();
}

void frmMain::Report(const QString& itemName) {
    LogCaption(itemName);
    // The report is known by its menu item's caption.
    const QString title = item(itemName)->text();
    Command(ReportNotMade(title), [&] {
        if (MainSeams().StartReport) MainSeams().StartReport(title, -1);
    });
}

void frmMain::RemoteAccess(const QString& itemName) {
    LogCaption(itemName);
    Command(NotDone(item(itemName)->text()), [&] {
        if (MainSeams().RunRemoteAccess)
            MainSeams().RunRemoteAccess(itemName);
        else
            ShowNotAvailable();
    });
}

void frmMain::VariantReport(const QString& itemName) {
    LogCaption(itemName);
    AppState& app = App();
    OpenRequest request;
    request.registerCode = RegReportVariantDialog;
    // Only a dialog that confirms clears the cancel flag, so a dialog that never ran starts
    // nothing.
    app.HandOver(request);
    QString title = items_.value(itemName)->text();
    // A dialog that fails to open is no confirmation: its cancel flag stays.
    Command(ReportNotMade(title), [&] {
        if (MainSeams().OpenRecordEditor) MainSeams().OpenRecordEditor();
    });
    if (app.CancelledFlag != 0) return;
    if (app.ReportVariant < 0 || app.ReportVariant > 3) return;
    Command(ReportNotMade(title), [&] {
        if (MainSeams().StartReport) MainSeams().StartReport(title, app.ReportVariant);
    });
}

void frmMain::ProductNotice(bool documents) {
    const QString first =
        documents ? QStringLiteral(
                        "Данный пакет документов формируется в программе "
                        "\"Травелин\".")
                  : QStringLiteral("Данный журнал формируется в программе \"Травелин\".");
    // The contact sentence names only the contacts that are set, and is left out without any.
    const QString phone = SalesContact("SalesPhone").trimmed();
    const QString email = SalesContact("SalesEmail").trimmed();
    QStringList ways;
    if (!phone.isEmpty())
        ways << QStringLiteral("по телефону ") + phone + QStringLiteral(" (звонок бесплатный)");
    if (!email.isEmpty()) ways << QStringLiteral("по электронной почте ") + email;
    const QString contact = ways.isEmpty() ? QString()
                                           : QStringLiteral(
                                                 " По вопросам приобретения программы \"Травелин\" "
                                                 "обратитесь в отдел продаж ") +
                                                 ways.join(QStringLiteral(" или ")) + u'.';
    kv::messages::Show(first + contact, kv::messages::Icon::Information, kv::messages::Buttons::Ok);
}

// ---- File menu ----------------------------------------------------------------------------

void frmMain::mnuFileCr_Click() {
    FileCommand(QStringLiteral("mnuFileCr"));
}
void frmMain::mnuFileOpen_Click() {
    FileCommand(QStringLiteral("mnuFileOpen"));
}
void frmMain::mnuFileOpenR_Click() {
    FileCommand(QStringLiteral("mnuFileOpenR"));
}
void frmMain::mnuExportXML_Click() {
    FileCommand(QStringLiteral("mnuExportXML"));
}
void frmMain::mnuFileSaveAs_Click() {
    FileCommand(QStringLiteral("mnuFileSaveAs"));
}
void frmMain::mnuFileSaveTo_Click() {
    FileCommand(QStringLiteral("mnuFileSaveTo"));
}
void frmMain::mnuFileOpenFrom_Click() {
    FileCommand(QStringLiteral("mnuFileOpenFrom"));
}
void frmMain::mnuToolsAcc_Click() {
    FileCommand(QStringLiteral("mnuToolsAcc"));
}
void frmMain::mnuToolsArh_Click() {
    FileCommand(QStringLiteral("mnuToolsArh"));
}
void frmMain::mnuToolsMail_Click() {
    FileCommand(QStringLiteral("mnuToolsMail"));
}
void frmMain::mnuNevDB_Click() {
    FileCommand(QStringLiteral("mnuNevDB"));
}

void frmMain::mnuDopolnit_Click() {
    WriteLog(QStringLiteral("Добавить программу развития"));
}

void frmMain::mnuFileExit_Click() {
    close();
}

// ---- Active-window commands ---------------------------------------------------------------

void frmMain::UpdateRowMenu() {
    if (!mnuDeySpr_) return;
    const RegisterChild* child = AsRegisterChild(ActiveChild());
    mnuDeySpr_->menuAction()->setVisible(child && child->ShowsRowMenu());
}

QMdiSubWindow* frmMain::ActiveChild() const {
    // The current child even while the frame itself is not the active window.
    return mdiArea_->currentSubWindow();
}

void frmMain::mnuFilePrint_Click() {
    LogCaption(QStringLiteral("mnuFilePrint"));
    Command(QStringLiteral("Печать не выполнена."), [&] {
        if (RegisterChild* child = AsRegisterChild(ActiveChild())) child->bPrint_Click();
    });
}

void frmMain::mnuViewRefresh_Click() {
    Command(QStringLiteral("Окно не обновлено."), [&] {
        if (RegisterChild* child = AsRegisterChild(ActiveChild())) child->ref();
    });
}

void frmMain::RowCommand(const QString& key) {
    RegisterChild* child = AsRegisterChild(ActiveChild());
    if (!child) return;
    QAction* button = ToolbarButton(child->Toolbar1(), key);
    if (!button) return;
    Command(NotDone(button->toolTip().isEmpty() ? button->text() : button->toolTip()),
            [&] { child->Toolbar1_ButtonClick(button); });
}

void frmMain::PopUpRowMenu(const QPoint& at) {
    if (mnuDeySpr_) mnuDeySpr_->exec(at);
}

void frmMain::FillRowMenu() {
    for (QAction* a : std::exchange(rowMenuCommands_, {})) {
        mnuDeySpr_->removeAction(a);
        a->deleteLater();
    }
    RegisterChild* child = AsRegisterChild(ActiveChild());
    QToolBar* toolbar = child ? child->CommandToolbar() : nullptr;
    // A row command whose button the window has not would do nothing there.
    const std::pair<const char*, const char*> rowCommands[] = {
        {"mnuDS1", "keyAdd"}, {"mnuDS2", "keyEdit"}, {"mnuDS3", "keyCopy"}, {"mnuDS4", "keyDel"}};
    QStringList rowKeys;
    bool anyRow = false;
    for (const auto& [name, key] : rowCommands) {
        rowKeys << QString::fromLatin1(key);
        const bool offered = ToolbarButton(toolbar, rowKeys.last()) != nullptr;
        SetShown(QString::fromLatin1(name), offered);
        anyRow = anyRow || offered;
    }
    if (!toolbar) return;
    // Then every other command of the window's toolbar, so that the keyboard reaches them all.
    const QList<QAction*> rows = mnuDeySpr_->actions();
    if (anyRow) mnuDeySpr_->addSeparator();
    AddToolbarCommands(*mnuDeySpr_, *toolbar, rowKeys);
    for (QAction* a : mnuDeySpr_->actions())
        if (!rows.contains(a)) rowMenuCommands_ << a;
}

void frmMain::mnuDS1_Click() {
    RowCommand(QStringLiteral("keyAdd"));
}
void frmMain::mnuDS2_Click() {
    RowCommand(QStringLiteral("keyEdit"));
}
void frmMain::mnuDS3_Click() {
    RowCommand(QStringLiteral("keyCopy"));
}
void frmMain::mnuDS4_Click() {
    RowCommand(QStringLiteral("keyDel"));
}

void frmMain::mnuFileClose_Click() {
    if (QMdiSubWindow* child = ActiveChild()) child->close();
}

void frmMain::mnuEditCut_Click() {
    QWidget* control = ActiveControl(ActiveChild());
    const std::optional<QString> text = ControlText(control);
    if (!text) return;
    QGuiApplication::clipboard()->setText(*text);
    SetControlText(control, QString());
}

void frmMain::mnuEditCopy_Click() {
    const std::optional<QString> text = ControlText(ActiveControl(ActiveChild()));
    if (text) QGuiApplication::clipboard()->setText(*text);
}

void frmMain::mnuEditPaste_Click() {
    // Nothing to paste leaves her text as it is.
    const QString held = kv::boxes::HeldText();
    if (held.isEmpty()) return;
    QWidget* control = ActiveControl(ActiveChild());
    if (ControlText(control)) SetControlText(control, held);
}

void frmMain::mnuWindowCascade_Click() {
    CascadeChildWindows(*mdiArea_);
}
void frmMain::mnuWindowTileHorizontal_Click() {
    Tile(Qt::Horizontal);
}
void frmMain::mnuWindowTileVertical_Click() {
    Tile(Qt::Vertical);
}

void frmMain::Tile(Qt::Orientation orientation) {
    // Horizontal: the windows one above the other, each as wide as the frame; vertical: side
    // by side, each as high as the frame. Minimised windows keep their place. A window too
    // short (or narrow) for its rows in an equal share gets the room it needs to show them.
    // Where the frame has too little room for every window's rows in one such column (row),
    // the windows go into as few columns (rows) side by side as let each show its rows.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : mdiArea_->subWindowList(QMdiArea::StackingOrder)) {
        if (w->isVisible() && !w->isMinimized()) windows << w;
    }
    if (windows.isEmpty()) return;
    const QRect area = mdiArea_->viewport()->rect();
    const bool across = orientation == Qt::Horizontal;
    const int length = across ? area.height() : area.width();
    const int breadth = across ? area.width() : area.height();
    QList<int> minimums;
    for (QMdiSubWindow* w : windows) {
        if (w->isMaximized()) w->showNormal();
        const QSize least = w->minimumSizeHint();
        minimums << std::max(across ? least.height() : least.width(), 0);
    }
    // Each lane takes the windows that follow in their order while their rows fit in it.
    QList<int> starts{0};
    int used = 0;
    for (int i = 0; i < int(windows.size()); ++i) {
        if (i > starts.last() && used + minimums.at(i) > length) {
            starts << i;
            used = 0;
        }
        used += minimums.at(i);
    }
    const int lanes = int(starts.size());
    starts << int(windows.size());
    for (int k = 0; k < lanes; ++k) {
        const int first = starts.at(k), end = starts.at(k + 1);
        const int from = int(qint64(breadth) * k / lanes);
        const int wide = int(qint64(breadth) * (k + 1) / lanes) - from;
        const QList<int> spans = TileSpans(length, minimums.mid(first, end - first));
        int at = 0;
        for (int i = first; i < end; ++i) {
            const int span = spans.at(i - first);
            if (across)
                windows.at(i)->setGeometry(from, at, wide, span);
            else
                windows.at(i)->setGeometry(at, from, span, wide);
            at += span;
        }
    }
}

void frmMain::UpdateWindowMenu() {
    for (QAction* a : windowListActions_) {
        mnuWindow_->removeAction(a);
        a->deleteLater();
    }
    windowListActions_.clear();
    const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty()) return;
    windowListActions_ << mnuWindow_->addSeparator();
    int number = 0;
    for (QMdiSubWindow* w : windows) {
        ++number;
        QString title = CaptionOf(w);
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* a = mnuWindow_->addAction(
            number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title) : title);
        a->setCheckable(true);
        a->setChecked(w == mdiArea_->currentSubWindow());
        QPointer<QMdiSubWindow> target = w;
        connect(a, &QAction::triggered, this, [this, target] {
            if (!target) return;
            if (target->isMinimized()) target->showNormal();
            mdiArea_->setActiveSubWindow(target);
        });
        windowListActions_ << a;
    }
}

// ---- View menu ----------------------------------------------------------------------------

void frmMain::mnuViewToolbar_Click() {
    QAction* mark = item(QStringLiteral("mnuViewToolbar"));
    mark->setChecked(!mark->isChecked());
    tbToolBar_->setVisible(mark->isChecked());
}

void frmMain::mnuViewStatusBar_Click() {
    QAction* mark = item(QStringLiteral("mnuViewStatusBar"));
    mark->setChecked(!mark->isChecked());
    statusBar()->setVisible(mark->isChecked());
}

// ---- Organisation card and reports --------------------------------------------------------

void frmMain::mnuUchr_Click() {
    LogCaption(QStringLiteral("mnuUchr"));
    AppState& app = App();
    OpenRequest request;
    request.registerCode = RegOrganisation;
    const QString what = NotDone(item(QStringLiteral("mnuUchr"))->text());
    // Without its row the card would open another, empty one: it is not opened.
    if (!kv::core::Told(what, [&] {
            if (!app.AppDb) return;
            kv::dao::Recordset rs = app.AppDb->OpenRecordset(QStringLiteral("INF"));
            if (!rs.Eof()) request.recordId = rs.Value(QStringLiteral("IDLU")).toInt();
        }))
        return;
    app.HandOver(request);
    Command(what, [&] {
        if (MainSeams().OpenRecordEditor) MainSeams().OpenRecordEditor();
    });
}

void frmMain::mnuChis_Click() {
    VariantReport(QStringLiteral("mnuChis"));
}
void frmMain::mnuAN_Click() {
    VariantReport(QStringLiteral("mnuAN"));
}

void frmMain::mnuUchet_Click() {
    Report(QStringLiteral("mnuUchet"));
}
void frmMain::mnuOImmun_Click() {
    Report(QStringLiteral("mnuOImmun"));
}
void frmMain::mnuOt_Click() {
    Report(QStringLiteral("mnuOt"));
}
void frmMain::mnuPlanMain_Click() {
    Report(QStringLiteral("mnuPlanMain"));
}
void frmMain::mnuLichKarta_Click() {
    Report(QStringLiteral("mnuLichKarta"));
}
void frmMain::mnucardObs_Click() {
    Report(QStringLiteral("mnucardObs"));
}
void frmMain::mnuSpis_Click() {
    const QString itemName = QStringLiteral("mnuSpis");
    LogCaption(itemName);
    App().CurrentRegisterCode = RegDispensaryRegister;
    const QString title = item(itemName)->text();
    Command(ReportNotMade(title), [&] {
        if (MainSeams().StartReport) MainSeams().StartReport(title, -1);
    });
}

// ---- Food-safety notices ------------------------------------------------------------------

void frmMain::mnuDokHassp_Click() {
    WriteLog(QStringLiteral("Формирование документов ХАССП"));
    ProductNotice(true);
}
void frmMain::mnuKeyBrSkorProd_Click() {
    LogCaption(QStringLiteral("mnuKeyBrSkorProd"));
    ProductNotice(false);
}
void frmMain::mnuKeyBrGotHassp_Click() {
    LogCaption(QStringLiteral("mnuKeyBrGotHassp"));
    ProductNotice(false);
}
void frmMain::mnuKeyVitHassp_Click() {
    LogCaption(QStringLiteral("mnuKeyVitHassp"));
    ProductNotice(false);
}

// ---- Service menu -------------------------------------------------------------------------

void frmMain::mnuToolsLock_Click() {
    LogCaption(QStringLiteral("mnuToolsLock"));
    // The password window in its set mode; SetPasswordMode is on only while it is open.
    Command(NotDone(item(QStringLiteral("mnuToolsLock"))->text()), [&] { SetStartupPassword(); });
}

void frmMain::mnuObnova_Click() {
    LogCaption(QStringLiteral("mnuObnova"));
    Command(NotDone(item(QStringLiteral("mnuObnova"))->text()), [&] {
        if (MainSeams().RunProgramUpdate) MainSeams().RunProgramUpdate();
    });
}

void frmMain::mnuToolsOptions_Click() {
    Command(NotDone(item(QStringLiteral("mnuToolsOptions"))->text()), [&] {
        frmParameters window(this);
        kv::messages::Exec(window);
    });
    // The settings window edits VestSkl, so the stock menu follows it at once.
    ApplyStockMode();
}

void frmMain::mnuAnyDesk_Click() {
    RemoteAccess(QStringLiteral("mnuAnyDesk"));
}
void frmMain::mnuAA_Click() {
    RemoteAccess(QStringLiteral("mnuAA"));
}
void frmMain::mnuSpravUD_Click() {
    RemoteAccess(QStringLiteral("mnuSpravUD"));
}

// ---- Help menu ----------------------------------------------------------------------------

void frmMain::mnuBrowser_Click() {
    LogCaption(QStringLiteral("mnuBrowser"));
    Command(NotDone(item(QStringLiteral("mnuBrowser"))->text()), [&] { ShowAssistantPage(true); });
}

void frmMain::mnuHelpManual_Click() {
    // The manual logs its own opening.
    Command(NotDone(item(QStringLiteral("mnuHelpManual"))->text()), [&] { OpenUserManual(); });
}

void frmMain::mnuTPemail_Click() {
    LogCaption(QStringLiteral("mnuTPemail"));
    Command(NotDone(item(QStringLiteral("mnuTPemail"))->text()), [&] {
        if (MainSeams().ShowSupportLetter) MainSeams().ShowSupportLetter({});
    });
}

void frmMain::mnuHelpAbout_Click() {
    LogCaption(QStringLiteral("mnuHelpAbout"));
    Command(NotDone(item(QStringLiteral("mnuHelpAbout"))->text()), [&] {
        frmAbout about(this);
        kv::messages::Exec(about);
    });
}

// ---- Commands by name ---------------------------------------------------------------------

bool frmMain::RunPublicCommand(const QString& command) {
    // Only the listed commands: a page must not reach any other member by its name.
    if (!IsPublicCommand(command)) return false;
    return QMetaObject::invokeMethod(this, command.toLatin1().constData());
}

}  // namespace kv::core
