#include "reports/grid_forms.h"

#include <QLocale>

#include "core/record_names.h"
#include "core/unread_records.h"
#include "platform/dao/database.h"

namespace kv::reports {

namespace {

QString Title(GridForm form) {
    switch (form) {
        case GridForm::IllnessRegister:
            return QStringLiteral("Журнал учета заболеваемости детей");
        case GridForm::AttendanceRegister:
            return QStringLiteral("Журнал учета посещаемости детей");
        case GridForm::DailyTimesheet:
            return QStringLiteral("Табель учета ежедневной посещаемости детей");
        case GridForm::Timesheet0504608:
            return QStringLiteral("Табель учета посещаемости детей");
        case GridForm::FridgeRegister:
            return QStringLiteral("Журнал учета температурного режима холодильного оборудования");
        case GridForm::StoreroomRegister:
            return QStringLiteral("Журнал учета температуры и влажности в складских помещениях");
        case GridForm::StaffHygieneRegister:
            return QStringLiteral("Гигиенический журнал (сотрудники)");
        case GridForm::StaffHealthRegister:
            return QStringLiteral("Журнал здоровья сотрудников");
    }
    return {};
}

// A day the child was not in the group is crossed out: blank, it would read as a day not
// marked (or, on the timesheets, as present).
const QString kNotInGroup = QStringLiteral("х");

// The legend of the marks under a register of children.
QString MarksNote(bool attendance) {
    return QStringLiteral("Отметки: ") +
           (attendance ? QStringLiteral("Б, П — пропуск по болезни, по другим причинам, "
                                        "засчитываемый; НБ, НП — не засчитываемый; ")
                       : QString()) +
           QStringLiteral("В — выходной день; х — ребенок в этот день не числился в группе.");
}

QStringList DayTexts(const GridSheet& g, int r) {
    QStringList cells;
    for (int day = 1; day <= g.days; ++day) {
        const int c = g.DayColumn(day);
        cells << (g.children && g.Outside(r, c) ? kNotInGroup : g.text(r, c));
    }
    return cells;
}

void DayColumns(Report& r, const GridSheet& g) {
    for (int day = 1; day <= g.days; ++day)
        r.columns.push_back({QString::number(day), 2, Qt::AlignHCenter, 1});
}

// The register as the grid shows it: name, days, and for the children the start and totals
// columns with the totals rows and the legend of the marks.
void FromGrid(Report& r, const GridSheet& g, bool attendance) {
    const bool children = g.children;
    r.columns.push_back({g.text(0, 1), 12, Qt::AlignLeft, 0, 2});
    if (children) {
        r.columns.push_back({g.text(0, 2), 4, Qt::AlignRight});
        r.columns.push_back({g.text(0, 3), 4, Qt::AlignRight});
    }
    DayColumns(r, g);
    const int d = g.days;
    if (children)
        for (int c = d + 4; c <= d + 7; ++c)
            r.columns.push_back({g.text(0, c), 4, Qt::AlignRight});
    r.groups = {{QString(), children ? 3 : 1}, {QStringLiteral("Дни месяца"), d}};
    if (children) r.groups.push_back({QString(), 4});
    // Readings a day ("21,1°С/46%") and diseases' short names ("Скарлатина") may be too wide for
    // a month across the page: the days are then printed in parts, each beside the names.
    r.keptColumns = 1;
    const int first = children ? 2 : 1;
    const int end = children ? g.childRowsEnd : g.rows;
    auto rowOf = [&](int row) {
        QStringList cells{g.text(row, 1)};
        if (children) cells << g.text(row, 2) << g.text(row, 3);
        cells << DayTexts(g, row);
        if (children)
            for (int c = d + 4; c <= d + 7; ++c)
                cells << g.text(row, c);
        return cells;
    };
    for (int row = first; row < end; ++row)
        r.rows.push_back(rowOf(row));
    if (!children) return;
    for (int row = end; row < g.rows - 1; ++row)
        r.subtotals.push_back(rowOf(row));
    r.totals = rowOf(g.rows - 1);
    r.notes << MarksNote(attendance);
}

// The timesheets: one row per child with its marks, the days missed and those counted, and the
// number of children present each day.
void Timesheet(Report& r, const GridSheet& g, bool form0504608) {
    r.columns.push_back({QStringLiteral("Фамилия, имя ребенка"), 12, Qt::AlignLeft, 0, 2});
    if (form0504608) r.columns.push_back({QStringLiteral("Номер счета"), 4});
    DayColumns(r, g);
    // The form puts "всего" and "в том числе засчитываемых" under one "Пропущено дней", which
    // leaves the reasons the room for their header on two lines.
    r.columns.push_back(
        {form0504608 ? QStringLiteral("всего") : QStringLiteral("Пропущено дней всего"), 4,
         Qt::AlignRight});
    r.columns.push_back({form0504608 ? QStringLiteral("в том числе засчитываемых")
                                     : QStringLiteral("в том числе по болезни"),
                         4, Qt::AlignRight});
    r.columns.push_back(form0504608 ? Column{QStringLiteral("Причины непосещения (основание)"), 8}
                                    : Column{QStringLiteral("Дней посещения"), 4, Qt::AlignRight});
    r.groups = {{QString(), form0504608 ? 2 : 1}, {QStringLiteral("Дни посещения"), g.days}};
    r.keptColumns = 1;
    if (form0504608)
        r.groups << ColumnGroup{QStringLiteral("Пропущено дней"), 2} << ColumnGroup{QString(), 1};
    else
        r.groups << ColumnGroup{QString(), 3};
    std::vector<int> present(size_t(g.days) + 1, 0);
    int totalMissed = 0, totalSecond = 0, totalThird = 0;
    for (int row = 2; row < g.childRowsEnd; ++row) {
        int missed = 0, ill = 0, counted = 0, days = 0;
        QStringList reasons;
        QStringList cells{g.text(row, 1)};
        if (form0504608) cells << QString();
        for (int day = 1; day <= g.days; ++day) {
            const QString& t = g.text(row, g.DayColumn(day));
            if (t == u"+") {
                ++days;
                ++present[size_t(day)];
            } else if (t == u"Б" || t == u"НБ" || t == u"П" || t == u"НП") {
                ++missed;
                if (t.endsWith(u'Б')) ++ill;
                if (!t.startsWith(u'Н')) ++counted;
            }
            // A present day stays empty on the form.
            const bool outside = g.Outside(row, g.DayColumn(day));
            cells << (outside ? kNotInGroup : t == u"+" ? QString() : t);
        }
        if (ill) reasons << QStringLiteral("болезнь");
        if (missed > ill) reasons << QStringLiteral("другие причины");
        const int second = form0504608 ? counted : ill;
        cells << QString::number(missed) << QString::number(second)
              << (form0504608 ? reasons.join(QStringLiteral(", ")) : QString::number(days));
        totalMissed += missed;
        totalSecond += second;
        totalThird += days;
        r.rows.push_back(cells);
    }
    QStringList totals{QStringLiteral("Присутствовало детей")};
    if (form0504608) totals << QString();
    for (int day = 1; day <= g.days; ++day)
        totals << QString::number(present[size_t(day)]);
    totals << QString::number(totalMissed) << QString::number(totalSecond)
           << (form0504608 ? QString() : QString::number(totalThird));
    r.totals = totals;
    r.notes << MarksNote(true);
}

// "Группа: …" where every child of the register belongs to one group; empty otherwise.
QString OneGroup(kv::dao::Database& db, const GridSheet& g) {
    if (!g.children || g.groups.size() != 1) return {};
    kv::dao::Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT gname FROM groupp WHERE IDG = ?;"), {g.groups.first()});
    const QString name =
        rs.Eof() ? QString() : rs.Value(QStringLiteral("gname")).toString().trimmed();
    return name.isEmpty() ? QString() : QStringLiteral("Группа: ") + name;
}

// The records of the month the grid cannot place, their day naming no day, named under its print
// and its table on screen: of a register of children, those of the children of the grid's
// groups; of the fridges, those of the room shown. No form: the days-off grid, its days off only.
std::vector<kv::core::UnreadRecord> UnreadMarks(kv::dao::Database& db, const GridSheet& g,
                                                std::optional<GridForm> form) {
    using namespace kv::core;
    const QDate first(g.year, g.month, 1), last = first.addMonths(1).addDays(-1);
    std::vector<UnreadRecord> unread;
    if (!form) {
        for (const DayRegister& reg : GridDayRegisters())
            if (reg.code == RegDaysOff) unread = UnreadDays(db, reg, first, last);
        return unread;
    }
    RegisterCode code = RegAttendance;
    QString where;
    kv::dao::Params params;
    switch (*form) {
        case GridForm::IllnessRegister:
            code = RegIllnessRegister;
            break;
        case GridForm::AttendanceRegister:
        case GridForm::DailyTimesheet:
        case GridForm::Timesheet0504608:
            break;
        case GridForm::FridgeRegister:
            code = RegFridgeTemperature;
            if (g.room == 0) return unread;
            where = QStringLiteral("idr=?");
            params << g.room;
            break;
        case GridForm::StoreroomRegister:
            code = RegStoreroomClimate;
            break;
        case GridForm::StaffHygieneRegister:
        case GridForm::StaffHealthRegister:
            code = RegStaffHygiene;
            break;
    }
    if (g.children) {
        if (g.groups.isEmpty()) return unread;
        QStringList marks;
        for (const qint32 group : g.groups) {
            marks << QStringLiteral("?");
            params << group;
        }
        where = QStringLiteral("IDCH in (select IDCH from child where IDG in (%1))")
                    .arg(marks.join(u','));
    }
    // The illness and attendance grids count the month before too, in their absences at the
    // month's start: the records of that month they cannot place are not counted either.
    const QDate from = form == GridForm::IllnessRegister || form == GridForm::AttendanceRegister
                           ? first.addMonths(-1)
                           : first;
    for (const DayRegister& reg : GridDayRegisters()) {
        if (reg.code == code) {
            std::vector<UnreadRecord> own = UnreadDays(db, reg, from, last, where, params);
            // A record stored without its day is in no month's grid: every month names it.
            const std::vector<UnreadRecord> none = NoDayRecords(db, reg, where, params);
            own.insert(own.end(), none.begin(), none.end());
            unread.insert(unread.begin(), own.begin(), own.end());
        }
        // A day off whose day does not read is a working day in the grid and in its print:
        // every print of a grid that shows the days off names it.
        if (reg.code == RegDaysOff && form != GridForm::StoreroomRegister) {
            std::vector<UnreadRecord> off = UnreadDays(db, reg, first, last);
            unread.insert(unread.end(), off.begin(), off.end());
        }
    }
    return unread;
}

// What «?» stands for in a grid that shows one: the grid's legend says it, as it says the others.
QString UnknownMarkNote(const GridSheet& g, std::optional<GridForm> form) {
    bool shown = false;
    const int first = g.children ? 2 : 1, end = g.children ? g.childRowsEnd : g.rows;
    for (int r = first; r < end && !shown; ++r)
        for (int day = 1; day <= g.days && !shown; ++day)
            shown =
                g.text(r, g.DayColumn(day)) == QString::fromUtf16(kv::core::kUnknownDiseaseMark);
    if (!shown || !form) return {};
    switch (*form) {
        case GridForm::IllnessRegister:
            return QStringLiteral(
                "? — заболевание не указано или его нет в справочнике "
                "\"Заболевания\".");
        case GridForm::StaffHygieneRegister:
        case GridForm::StaffHealthRegister:
            return QStringLiteral("? — обозначения нет в справочнике \"Условные обозначения\".");
        default:
            return QStringLiteral(
                "? — отметка, которую программа не может прочитать: не «+» и не пропуск.");
    }
}

// The notes under the grid's table, on paper and on screen.
void NoteUnreadMarks(kv::dao::Database& db, Report& r, const GridSheet& g,
                     std::optional<GridForm> form) {
    if (const QString unknown = UnknownMarkNote(g, form); !unknown.isEmpty()) r.notes << unknown;
    NoteUnreadRecords(r, UnreadMarks(db, g, form));
}

}  // namespace

QStringList GridNotes(kv::dao::Database& db, const GridSheet& grid, std::optional<GridForm> form) {
    Report notes;
    NoteUnreadMarks(db, notes, grid, form);
    return notes.notes;
}

Report GridReport(kv::dao::Database& db, const GridSheet& grid, GridForm form,
                  const QString& selection) {
    Report r;
    r.title = Title(form);
    const Organisation organisation = ReadOrganisation(db);
    r.institution = organisation.name;
    r.orientation = QPageLayout::Landscape;
    r.fontSize = 8;
    r.minFontSize = 7.5;
    r.numbered = true;
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    r.lines << QStringLiteral("за %1 %2 г.")
                   .arg(ru.standaloneMonthName(grid.month).toLower())
                   .arg(grid.year);
    if (!selection.isEmpty()) r.lines << selection;
    const QString group = OneGroup(db, grid);
    if (!group.isEmpty() && !r.lines.contains(group)) r.lines << group;
    switch (form) {
        case GridForm::DailyTimesheet:
            Timesheet(r, grid, false);
            break;
        case GridForm::Timesheet0504608:
            r.lines.prepend(QStringLiteral("Форма по ОКУД 0504608"));
            Timesheet(r, grid, true);
            r.signatures = {{QStringLiteral("Руководитель"), organisation.head},
                            {QStringLiteral("Ответственный исполнитель"), QString()}};
            break;
        case GridForm::StaffHealthRegister:
            FromGrid(r, grid, false);
            r.notes << QStringLiteral(
                "Отметка о состоянии здоровья ставится ежедневно перед "
                "началом работы.");
            r.signatures = {NurseSignature(organisation)};
            break;
        default:
            FromGrid(r, grid, form == GridForm::AttendanceRegister);
            r.signatures = {NurseSignature(organisation)};
    }
    NoteUnreadMarks(db, r, grid, form);
    return r;
}

}  // namespace kv::reports
