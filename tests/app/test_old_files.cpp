// Files of earlier versions, each shape opened as the nurse opens her file: through the program's
// start and its start-up pass. Afterwards every mark and record of a person in the file is
// shown once in its grid and in its prints, and every reader counts what the grids show: per
// child the attendance marks and illnesses stored, shown and counted by the analysis; per staff
// member the hygiene marks stored and shown; the dispensary and parasite records stored and
// printed. What the pass mended is stored where it belongs, and told once. A stay's end is
// checked against every register that records a day of the person, through the cards.

#include <QSpinBox>
#include <QtTest>
#include <ctime>
#include <functional>
#include <map>

#include "../reports/report_support.h"
#include "core/child_history.h"
#include "core/lookup_lists.h"
#include "core/unread_records.h"
#include "registers/grid/month_grid.h"
#include "registers/grid/print_sheet.h"
#include "registers/list/list_query.h"
#include "reports/grid_forms.h"
#include "reports/health_reports.h"
#include "reports/list_forms.h"
#include "reports/menu_forms.h"
#include "reports/report.h"
#include "reports/ui/report_commands.h"
#include "walk_support.h"

using kv::dao::Database;
using kv::registers::grid::MonthFilter;
using kv::registers::grid::MonthGrid;

namespace {

// Two age groups, three groups (the third without history), an illness, a pathogen. Every shape
// below adds its persons and their records of November 2026.
const char* const kBase[] = {
    "UPDATE INF SET [5week] = 0, mes = 9",
    "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (1, \"Младшая\", 0, 3)",
    "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (2, \"Средняя\", 0, 4)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (2, 2, \"Теремок\", 1)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (3, 3, \"Ягодка\", 1)",
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, #01/01/2020#)",
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 2, #01/01/2020#)",
    "INSERT INTO ill (IDI, iname, siname, status) VALUES (900, \"Ангина\", \"Анг\", 0)",
    "INSERT INTO ill (IDI, iname, siname, status) VALUES (901, \"ОРВИ\", \"ОРВИ\", 0)",
    "INSERT INTO INFECT_AGENTS (IDIAG, name) VALUES (1, \"Острицы\")",
};

// A child in a group from 01.09.2026, as today's program stores him; `arrival`, `status` and
// `leaving` as the shape has them (SQL literals).
QString Child(int id, int group, const QString& arrival = QStringLiteral("#09/01/2026#"),
              const QString& leaving = QStringLiteral("Null")) {
    return QStringLiteral(
               "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, "
               "date_arrival, status, date_direction) VALUES (%1, \"Ребенок%1\", "
               "\"Имя\", #01/20/2022#, %2, 0, %3, %4, %5)")
        .arg(id)
        .arg(group)
        .arg(arrival, leaving == u"Null" ? QStringLiteral("0") : QStringLiteral("-1"), leaving);
}
QString History(int child, int from, int to, const QString& day = QStringLiteral("#09/01/2026#")) {
    return QStringLiteral(
               "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (%1, %2, %3, %4)")
        .arg(child)
        .arg(from)
        .arg(to)
        .arg(day);
}
// Attendance marks of the child on the working days of November 2026 from `first` to `last`,
// stored with `group`.
// The day as an SQL literal of a form older files hold.
using DayForm = std::function<QString(const QDate&)>;
QStringList Marks(int child, int group, int first, int last, int status = 1,
                  const DayForm& form = {}) {
    QStringList rows;
    for (int d = first; d <= last; ++d) {
        const QDate day(2026, 11, d);
        if (day.dayOfWeek() > 5) continue;
        rows << QStringLiteral(
                    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES "
                    "(%1, %2, %3, -1, %4)")
                    .arg(child)
                    .arg(form ? form(day) : u'#' + day.toString(u"MM/dd/yyyy") + u'#')
                    .arg(status)
                    .arg(group);
    }
    return rows;
}
QStringList Hygiene(int staff, int first, int last) {
    QStringList rows;
    for (int d = first; d <= last; ++d)
        if (QDate(2026, 11, d).dayOfWeek() <= 5)
            rows << QStringLiteral(
                        "INSERT INTO J_ZDOR_SOTRUD (IDP, jdate, idznach) VALUES (%1, "
                        "#11/%2/2026#, 1)")
                        .arg(staff)
                        .arg(d, 2, 10, QLatin1Char('0'));
    return rows;
}
QString Staff(int id, const QString& hired, const QString& dismissed = QStringLiteral("Null")) {
    return QStringLiteral(
               "INSERT INTO personal (IDP, pname, pdate, status, pdate2) VALUES (%1, "
               "\"Сотрудник%1\", %2, %3, %4)")
        .arg(id)
        .arg(hired, dismissed == u"Null" ? QStringLiteral("0") : QStringLiteral("-1"), dismissed);
}

// The print of group 1's grid of November 2026 of register `code`, in `form`.
kv::reports::Report GridPrint(Database& db, kv::core::RegisterCode code, kv::reports::GridForm form,
                              qint32 room = 0) {
    using namespace kv::registers::grid;
    RebuildGroupMonthQueries(db, 1, 2026, 11);
    MonthFilter f;
    f.code = code;
    f.year = 2026;
    f.month = 11;
    f.ageGroupId = 1;
    f.roomId = room;
    return kv::reports::GridReport(db, PrintSheet(BuildMonthGrid(db, f)), form, {});
}

// A file at `path` as an earlier version left it: the base and the shape, written as it stands.
bool WriteFile(const QString& path, const QStringList& shape) {
    kv::messages::ScriptedAnswerer quiet;
    App().Reset();
    if (!NewDatabaseFile(path)) return false;
    kv::test::ExecuteAll(*App().AppDb, kBase);
    for (const QString& sql : shape)
        App().AppDb->Execute(sql);
    App().AppDb.reset();
    return true;
}

int closeSplash(QDialog&) {
    return QDialog::Rejected;
}

void CloseProgram() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<kv::core::frmMain*>(w) || qobject_cast<kv::core::frmSplash*>(w))
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Starts the program on the file at `path` as she does; the messages of the start.
QStringList Open(const QString& path, QStringList* details = nullptr) {
    kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
    kv::messages::ScriptedAnswerer answers;
    answers.onDialog(closeSplash);
    if (!kv::app::Main({}) || !App().DbOpen) return {QStringLiteral("no start")};
    CloseAll();
    QStringList texts;
    for (const kv::messages::Message& m : answers.messages()) {
        texts << m.text;
        if (details) *details << m.details;
    }
    return texts;
}

// "what key: a/b" for every key whose figures differ (stored, then shown or counted; a figure
// no reader gave is 0); `what` names the figures.
void Compare(QStringList& out, const QString& what, const std::map<QString, QVector<int>>& rows) {
    for (auto [key, figures] : rows) {
        figures.resize(std::max<qsizetype>(figures.size(), 2));
        if (std::adjacent_find(figures.begin(), figures.end(), std::not_equal_to<>()) !=
            figures.end()) {
            QStringList texts;
            for (int f : figures)
                texts << QString::number(f);
            out << what + u' ' + key + QStringLiteral(": ") + texts.join(u'/');
        }
    }
}

// Every disagreement of 2026 between what is stored and what the grids, the analysis and the
// prints show of it.
QStringList Disagreements(Database& db) {
    using namespace kv::registers::grid;
    QStringList out;
    // Per child: marks stored, marks shown; per group and month: marks shown, marks counted.
    std::map<QString, QVector<int>> marks, groupMonths, illnesses, cases, staff, prints;
    const auto add = [](std::map<QString, QVector<int>>& m, const QString& key, int at, int n) {
        QVector<int>& f = m[key];
        if (f.size() <= at) f.resize(at + 1);
        f[at] += n;
    };
    for (kv::dao::Recordset rs = db.OpenRecordset(QStringLiteral(
             "SELECT a.IDCH, count(*) FROM j_attend AS a INNER JOIN child AS c ON c.IDCH = "
             "a.IDCH WHERE a.status >= 1 AND a.status <= 3 AND IsDate(a.jdate) AND Year(a.jdate) = "
             "2026 AND c.IDG IN "
             "(SELECT IDG FROM groupp) GROUP BY a.IDCH"));
         !rs.Eof(); rs.MoveNext())
        add(marks, rs.Value(0).toString(), 0, int(rs.Int(1)));
    std::map<QString, QVector<int>> illDays;
    for (kv::dao::Recordset rs = db.OpenRecordset(QStringLiteral(
             "SELECT j.IDCH, j.date1, j.date2 FROM j_ill AS j INNER JOIN child AS c ON c.IDCH = "
             "j.IDCH WHERE IsDate(j.date1) AND IsDate(j.date2) AND Year(j.date1) = 2026 AND c.IDG "
             "IN (SELECT IDG FROM groupp)"));
         !rs.Eof(); rs.MoveNext()) {
        add(illnesses, rs.Value(0).toString(), 0, 1);
        add(illDays, rs.Value(0).toString(), 0, int(rs.Date(1).daysTo(rs.Date(2))) + 1);
    }
    for (kv::dao::Recordset rs = db.OpenRecordset(QStringLiteral(
             "SELECT j.IDP, count(*) FROM J_ZDOR_SOTRUD AS j INNER JOIN personal AS p ON p.IDP = "
             "j.IDP WHERE IsDate(j.jdate) AND Year(j.jdate) = 2026 GROUP BY j.IDP"));
         !rs.Eof(); rs.MoveNext())
        add(staff, rs.Value(0).toString(), 0, int(rs.Int(1)));
    QHash<qint32, QDate> illnessStarts;
    for (kv::dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT IDJI, date1 FROM j_ill"));
         !rs.Eof(); rs.MoveNext())
        illnessStarts.insert(qint32(rs.Int(0)), rs.Date(1));
    QHash<qint32, QString> groupNames;
    for (kv::dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT IDG, gname FROM groupp"));
         !rs.Eof(); rs.MoveNext())
        groupNames.insert(qint32(rs.Int(0)), rs.Text(1));
    QList<qint32> ageGroups;
    for (kv::dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT IDTG FROM type_group"));
         !rs.Eof(); rs.MoveNext())
        ageGroups << qint32(rs.Int(0));

    std::map<QString, QSet<qint32>> shownIllnesses;
    for (int month = 1; month <= 12; ++month) {
        for (const qint32 ageGroup : ageGroups) {
            RebuildGroupMonthQueries(db, ageGroup, 2026, month);
            for (const RegisterCode code : {kAttendance, kIllness}) {
                MonthFilter f;
                f.code = code;
                f.year = 2026;
                f.month = month;
                f.ageGroupId = ageGroup;
                const MonthGrid g = BuildMonthGrid(db, f);
                for (int r = g.firstChildRow(); r < g.childRowsEnd(); ++r) {
                    const QString child = QString::number(g.rowKeys[size_t(r)]);
                    for (int d = 1; d <= g.days; ++d) {
                        const kv::registers::grid::Cell& c = g.at(r, g.DayColumn(d));
                        const QString groupMonth =
                            groupNames.value(g.DayGroup(r, d)) + u' ' + QString::number(month);
                        if (code == kAttendance && c.style != MarkStyle::Plain) {
                            add(marks, child, 1, 1);
                            add(groupMonths, groupMonth, 0, 1);
                        }
                        // An illness is shown where she sees it: a name on its day, not a
                        // day left empty or «В» that only holds its key.
                        if (code == kIllness && c.recordId != 0 && !c.text.isEmpty() &&
                            c.text != u"В") {
                            shownIllnesses[child].insert(c.recordId);
                            add(illDays, child, 1, 1);
                            if (illnessStarts.value(c.recordId) == QDate(2026, month, d))
                                add(cases, groupMonth, 0, 1);
                        }
                    }
                }
            }
        }
        MonthFilter f;
        f.code = kStaffHygiene;
        f.year = 2026;
        f.month = month;
        const MonthGrid g = BuildMonthGrid(db, f);
        for (int r = 1; r < g.rows; ++r)
            for (int d = 1; d <= g.days; ++d)
                if (!g.text(r, g.DayColumn(d)).isEmpty())
                    add(staff, QString::number(g.rowKeys[size_t(r)]), 1, 1);
    }
    for (const auto& [child, keys] : shownIllnesses)
        add(illnesses, child, 1, int(keys.size()));
    // The analysis by groups for 2026: present and missed days, and cases, per group and month.
    const kv::reports::Report analysis = kv::reports::MorbidityAnalysisReport(db, 3, 2026);
    const QStringList months{"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                             "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    for (const QStringList& row : analysis.rows) {
        const int month = int(months.indexOf(row.value(1))) + 1;
        if (month == 0 || row.value(3).isEmpty() || row.value(3) == u"данных нет") continue;
        const QString key = row.value(0) + u' ' + QString::number(month);
        add(groupMonths, key, 1, row.value(3).toInt() + row.value(4).toInt());
        add(cases, key, 1, row.value(8).toInt());
    }
    // Marks nobody shows are counted by nobody either: the totals equal what the grids show.
    int shown = 0;
    for (const auto& [key, f] : groupMonths)
        shown += f.value(0);
    if (!analysis.totals.isEmpty() && analysis.totals.value(3) != u"данных нет")
        add(prints, QStringLiteral("analysis total"), 0,
            analysis.totals.value(3).toInt() + analysis.totals.value(4).toInt() - shown);
    // Dispensary records and parasite screenings of 2026: stored, printed.
    const auto stored = [&](const QString& sql) {
        kv::dao::Recordset rs = db.OpenRecordset(sql);
        return rs.Eof() ? 0 : int(rs.Int(0));
    };
    add(prints, QStringLiteral("dispensary, one year"), 0,
        stored(QStringLiteral("SELECT count(*) FROM J_DISP AS d INNER JOIN child AS c ON c.IDCH "
                              "= d.IDCH WHERE Year(d.DateBeg) = 2026")));
    // The year's print of the records on the register, and of those removed.
    for (const bool removed : {false, true})
        add(prints, QStringLiteral("dispensary, one year"), 1,
            int(kv::reports::DispensaryOneYearPrint(db, 2026, 0, removed).rows.size()));
    add(prints, QStringLiteral("dispensary, four years"), 0,
        prints[QStringLiteral("dispensary, one year")].value(0));
    add(prints, QStringLiteral("dispensary, four years"), 1,
        int(kv::reports::DispensaryFourYearPrint(db, 2026, 0, true, false, false).rows.size()));
    add(prints, QStringLiteral("parasites"), 0,
        stored(QStringLiteral("SELECT count(*) FROM J_REG_PAR AS p INNER JOIN child AS c ON "
                              "c.IDCH = p.IDCH WHERE Year(p.jdate1) = 2026")));
    add(prints, QStringLiteral("parasites"), 1, 0);
    for (auto it = groupNames.cbegin(); it != groupNames.cend(); ++it)
        add(prints, QStringLiteral("parasites"), 1,
            int(kv::reports::ЖурналРегПараз(db, QDate(2026, 1, 1), QDate(2026, 12, 31), it.key())
                    .rows.size()));
    // The list windows of all groups: no row of nobody, which no grid or print has.
    const auto nobody = [&](kv::core::RegisterCode code, const kv::registers::ListFilter& f) {
        int rows = 0;
        for (kv::dao::Recordset rs =
                 kv::registers::OpenListQuery(db, kv::registers::PrepareListQuery(db, code, f));
             !rs.Eof(); rs.MoveNext())
            rows += rs.Text(rs.FieldIndex(QStringLiteral("fio"))).trimmed().isEmpty() ? 1 : 0;
        return rows;
    };
    kv::registers::ListFilter year;
    year.from = QDate(2026, 1, 1);
    year.to = QDate(2026, 12, 31);
    add(prints, QStringLiteral("list rows of nobody"), 0, 0);
    add(prints, QStringLiteral("list rows of nobody"), 1, nobody(kv::core::RegAnthropometry, year));
    for (kv::dao::Recordset rs =
             db.OpenRecordset(QStringLiteral("SELECT DISTINCT IDPR FROM j_priviv"));
         !rs.Eof(); rs.MoveNext()) {
        kv::registers::ListFilter f = year;
        f.second = qint32(rs.Int(0));
        add(prints, QStringLiteral("list rows of nobody"), 1,
            nobody(kv::core::RegVaccinationRegister, f));
    }
    Compare(out, QStringLiteral("marks of child"), marks);
    Compare(out, QStringLiteral("illnesses of child"), illnesses);
    Compare(out, QStringLiteral("illness days of child"), illDays);
    Compare(out, QStringLiteral("marks of group and month"), groupMonths);
    Compare(out, QStringLiteral("cases of group and month"), cases);
    Compare(out, QStringLiteral("hygiene marks of staff"), staff);
    Compare(out, QStringLiteral("print"), prints);
    return out;
}

}  // namespace

class TestOldFiles : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;

  private slots:
    void initTestCase() {
        // A machine west of +03, where a moment of a zone east of it is on the day before.
        qputenv("TZ", "America/New_York");
        tzset();
    }
    void cleanup() { CloseProgram(); }

    void everyRecordShownAndCountedOnce_data() {
        QTest::addColumn<QStringList>("shape");
        // The messages of the first start: each begins with its first part and names the
        // others ("|" between parts).
        QTest::addColumn<QStringList>("told");
        // What the pass stored where it mended: a query and its rows.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("stored");
        const QString mended = QStringLiteral("В базе данных исправлены записи");
        // Records only named, nothing changed.
        const QString found = QStringLiteral("В базе данных найдены записи");
        const QString gone = QStringLiteral("В базе данных есть записи детей или сотрудников");
        const QString noGroup = QStringLiteral("У этих детей в базе данных не указана группа");
        // A child of the shapes as she is told of him.
        const auto child = [](int id) {
            return QStringLiteral("Ребенок%1 Имя (20.01.2022)").arg(id);
        };
        const auto rows = [](std::initializer_list<QStringList> parts) {
            QStringList all;
            for (const QStringList& p : parts)
                all << p;
            return all;
        };
        // Arrival later than the child's first group row; and one in 2100.
        QTest::newRow("arrival after the first row")
            << rows(
                   {{Child(1, 1, QStringLiteral("#11/16/2026#")), History(1, 0, 1, "#11/02/2026#"),
                     Child(2, 2, QStringLiteral("#01/01/2100#")), History(2, 0, 2, "#11/02/2026#")},
                    Marks(1, 1, 2, 27),
                    Marks(2, 2, 2, 27)})
            << QStringList{mended + QStringLiteral("|детей: 2 — ") + child(1) +
                           QStringLiteral(", ") + child(2)}
            << QStringLiteral("SELECT IDCH, date_arrival FROM child ORDER BY IDCH")
            << QStringList{"1|2026-11-02", "2|2026-11-02"};
        // Released on 10.11 with marks and an illness to the end of the month.
        QTest::newRow("release before the last marks")
            << rows({{Child(3, 1, QStringLiteral("#09/01/2026#"), QStringLiteral("#11/10/2026#")),
                      History(3, 0, 1),
                      "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (900, 3, "
                      "#11/09/2026#, #11/20/2026#, 1)"},
                     Marks(3, 1, 2, 6),
                     Marks(3, 1, 9, 20, 2),
                     Marks(3, 1, 23, 30)})
            << QStringList{mended + u'|' + child(3)}
            << QStringLiteral("SELECT status, date_direction FROM child")
            << QStringList{"-1|2026-11-30"};
        // Stay dates stored as text: an arrival, a release and a staff hiring.
        QTest::newRow("stay dates as text")
            << rows({{Child(4, 1, QStringLiteral("'30.09.2024'"), QStringLiteral("'15.11.2026'")),
                      History(4, 0, 1, "#09/30/2024#"), Staff(1, QStringLiteral("'30.09.2019'"))},
                     Marks(4, 1, 2, 13),
                     Hygiene(1, 2, 13)})
            << QStringList{mended}
            << QStringLiteral(
                   "SELECT c.date_arrival, c.date_direction, p.pdate FROM child AS c, personal AS "
                   "p")
            << QStringList{"2024-09-30|2026-11-15|2019-09-30"};
        // A group that "exists" from December, with its November marks and its child from
        // September.
        QTest::newRow("group start after its marks")
            << rows({{"INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 3, "
                      "#12/01/2026#)",
                      Child(5, 3), History(5, 0, 3)},
                     Marks(5, 3, 2, 30)})
            << QStringList{mended + QStringLiteral("|групп: 1 — Ягодка")}
            << QStringLiteral("SELECT min(jtgdate) FROM j_tgroup WHERE IDG = 3")
            << QStringList{"2026-09-01"};
        // Hired after, and dismissed before, a whole month of hygiene marks.
        QTest::newRow("staff outside a month of marks")
            << rows({{Staff(2, QStringLiteral("#12/01/2026#")),
                      Staff(3, QStringLiteral("#01/10/2020#"), QStringLiteral("#10/31/2026#"))},
                     Hygiene(2, 2, 30),
                     Hygiene(3, 2, 30)})
            << QStringList{mended + QStringLiteral("|Сотрудник2|Сотрудник3")}
            << QStringLiteral("SELECT IDP, pdate, pdate2 FROM personal ORDER BY IDP")
            << QStringList{"2|2026-11-02|-", "3|2020-01-10|2026-11-30"};
        // Marks stored as a date with its time; two marks of one day; a move dated as text.
        QTest::newRow("marks as date-time, twice a day, a move as text")
            << rows({{Child(6, 1), History(6, 0, 1), Child(7, 1), History(7, 0, 1),
                      "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (6, "
                      "'2026-11-30 00:00:00', 1, -1, 1)",
                      "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (6, "
                      "'2026-11-17 00:00:00', 2, -1, 1)",
                      "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (6, "
                      "'2026-10-31 08:30:00', 1, -1, 1)",
                      "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG, t) VALUES (7, "
                      "#11/03/2026#, 1, -1, 1, 36.6)",
                      Child(8, 2), History(8, 0, 1), History(8, 1, 2, "'11.11.2026'")},
                     Marks(6, 1, 2, 13),
                     Marks(7, 1, 3, 6, 3),
                     Marks(8, 1, 2, 10),
                     Marks(8, 2, 11, 27)})
            << QStringList{mended}
            << QStringLiteral("SELECT jdate, status, t FROM j_attend WHERE IDCH = 7 ORDER BY jdate")
            << QStringList{"2026-11-03|3|36.6", "2026-11-04|3|-", "2026-11-05|3|-",
                           "2026-11-06|3|-"};
        // Marks stored as day numbers with their time of day (the engine's julian days, the old
        // engine's days since 30.12.1899) and as ISO texts with "T", milliseconds and a zone; a
        // time of day as such a text, a day off with a time: each read as what it is.
        const auto number = [](double n) { return QString::number(n, 'f', 3); };
        const auto iso = [](const char* time) {
            return [time](const QDate& d) {
                return u'\'' + d.toString(u"yyyy-MM-dd") + QString::fromLatin1(time) + u'\'';
            };
        };
        QTest::newRow("marks as day numbers and ISO texts")
            << rows({{Child(32, 1), History(32, 0, 1), Child(33, 1), History(33, 0, 1),
                      "INSERT INTO j_room_work (IDR, IDRW, jdate, time1) VALUES (1, 1, "
                      "#11/16/2026#, '2026-11-16T10:30:00.000')",
                      "INSERT INTO vih (vdate) VALUES ('2026-11-07T00:00:00.000')"},
                     Marks(32, 1, 2, 13, 1,
                           [&](const QDate& d) { return number(d.toJulianDay() - 0.5 + 0.354); }),
                     Marks(32, 1, 16, 20, 2,
                           [&](const QDate& d) {
                               return number(QDate(1899, 12, 30).daysTo(d) + 0.354);
                           }),
                     Marks(33, 1, 2, 13, 1, iso("T08:30:00.000")),
                     Marks(33, 1, 16, 20, 3, iso("T08:30:00Z"))})
            << QStringList{mended + QStringLiteral("|значений: 32")}
            << QStringLiteral(
                   "SELECT count(*) FROM j_attend WHERE IDCH IN (32, 33) AND jdate >= #11/02/2026# "
                   "AND jdate <= #11/20/2026# UNION ALL SELECT time1 FROM j_room_work UNION ALL "
                   "SELECT vdate FROM vih")
            << QStringList{"30", "10:30:00", "2026-11-07"};
        // A move dated before the arrival: 34's marks are all in the group he moved into, 35's
        // in the group he left until 09.11. Neither goes back to the group he left.
        QTest::newRow("a move dated before the arrival")
            << rows({{Child(34, 2), History(34, 0, 1), History(34, 1, 2, "#08/15/2026#"),
                      Child(35, 2), History(35, 0, 1), History(35, 1, 2, "#08/20/2026#")},
                     Marks(34, 2, 2, 20),
                     Marks(35, 1, 2, 6),
                     Marks(35, 2, 9, 20)})
            << QStringList{mended + QStringLiteral("|раньше его зачисления (детей: 2 — ") +
                           child(34) + QStringLiteral(", ") + child(35)}
            << QStringLiteral(
                   "SELECT j.IDCH, j.IDG1, j.IDG2, j.jgcdate, c.IDG FROM j_gchild AS j INNER JOIN "
                   "child AS c ON c.IDCH = j.IDCH WHERE j.IDCH IN (34, 35) ORDER BY j.IDCH, "
                   "j.jgcdate")
            << QStringList{"34|0|2|2026-09-01|2", "35|0|1|2026-09-01|2", "35|1|2|2026-11-09|2"};
        // Hygiene marks of a value the book of values no longer holds, of none, and of one
        // without a short text: each shown on its day as «?», and the staff named.
        QTest::newRow("hygiene marks of a value not in the book")
            << rows({{Staff(5, QStringLiteral("#01/10/2020#")),
                      Staff(6, QStringLiteral("#01/10/2020#")),
                      "INSERT INTO SOKR_ZNACH (IDZNACH, name, shname) VALUES (900, \"Отпуск\", "
                      "Null)",
                      "INSERT INTO J_ZDOR_SOTRUD (IDP, jdate, idznach) VALUES (5, #11/09/2026#, "
                      "999)",
                      "INSERT INTO J_ZDOR_SOTRUD (IDP, jdate, idznach) VALUES (5, #11/10/2026#, "
                      "Null)",
                      "INSERT INTO J_ZDOR_SOTRUD (IDP, jdate, idznach) VALUES (6, #11/11/2026#, "
                      "900)"},
                     Hygiene(5, 2, 6)})
            << QStringList{found +
                           QStringLiteral("|«Условные обозначения» (сотрудников: 2 — Сотрудник5 "
                                          "(с 10.01.2020), Сотрудник6 (с 10.01.2020))|«?»")}
            << QStringLiteral("SELECT count(*) FROM J_ZDOR_SOTRUD") << QStringList{"8"};
        // Marks and records of a child no longer in the file: counted by nobody, told once.
        QTest::newRow("marks of a child no longer in the file")
            << rows({{Child(9, 1), History(9, 0, 1),
                      "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (900, 99, "
                      "#11/09/2026#, #11/12/2026#, 1)",
                      "INSERT INTO J_REG_PAR (IDCH, jdate1, IDIAG, result1) VALUES (99, "
                      "#11/12/2026#, 1, \"отр\")",
                      "INSERT INTO j_priviv (IDCH, IDPR, jpdate1, jpdate2, done) VALUES (99, 1, "
                      "#11/12/2026#, #11/12/2026#, -1)",
                      "INSERT INTO j_anizm (IDCH, jdate, ves, rost) VALUES (99, #11/12/2026#, 15, "
                      "98)"},
                     Marks(9, 1, 2, 30),
                     Marks(99, 1, 2, 30)})
            << QStringList{gone} << QStringLiteral("SELECT count(*) FROM j_attend WHERE IDCH = 99")
            << QStringList{"21"};
        // Released before his dispensary and parasite records, as today's card accepted.
        QTest::newRow("release before other records")
            << rows({{Child(10, 1, QStringLiteral("#09/01/2026#"), QStringLiteral("#11/10/2026#")),
                      History(10, 0, 1),
                      "INSERT INTO J_DISP (IDCH, IDI, DateBeg) VALUES (10, 900, #11/20/2026#)",
                      "INSERT INTO J_REG_PAR (IDCH, jdate1, IDIAG, result1) VALUES (10, "
                      "#11/25/2026#, 1, \"отр\")"},
                     Marks(10, 1, 2, 10)})
            << QStringList{mended + u'|' + child(10)}
            << QStringLiteral("SELECT date_direction FROM child") << QStringList{"2026-11-25"};
        // Earlier issues' shapes: a child without a group, with history; a group whose first
        // age-group row has no date; a move into a group no longer in the book; two moves on
        // one day; the child's group not his latest row's; two age groups on one day.
        QTest::newRow("histories of earlier versions")
            << rows(
                   {{Child(11, 0), "UPDATE child SET IDG = Null WHERE IDCH = 11", History(11, 0, 1),
                     "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 3, Null)",
                     Child(12, 3), History(12, 0, 3), Child(13, 1), History(13, 0, 1),
                     History(13, 1, 77, "#11/09/2026#"), Child(14, 1), History(14, 0, 1),
                     History(14, 1, 2, "#11/09/2026#"), History(14, 2, 1, "#11/09/2026#"),
                     Child(15, 2), History(15, 0, 1),
                     "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (1, 2, 2, "
                     "#01/01/2020#)"},
                    Marks(11, 1, 2, 13),
                    Marks(12, 3, 2, 13),
                    Marks(13, 1, 2, 20),
                    Marks(14, 2, 2, 13),
                    Marks(15, 1, 2, 13)})
            << QStringList{mended} << QStringLiteral("SELECT IDCH, IDG FROM child ORDER BY IDCH")
            << QStringList{"11|1", "12|3", "13|1", "14|1", "15|1"};
        // Two illnesses of a child over the same days (one of them written twice), and one
        // within another's days: each in days of its own, every day ill still ill.
        QTest::newRow("illnesses over the same days")
            << rows({{Child(16, 1), History(16, 0, 1), Child(17, 1), History(17, 0, 1),
                      "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (900, 16, "
                      "#11/02/2026#, #11/13/2026#, 1)",
                      "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (901, 16, "
                      "#11/09/2026#, #11/20/2026#, 1)",
                      "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (901, 16, "
                      "#11/09/2026#, #11/20/2026#, 1)",
                      "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (900, 17, "
                      "#11/02/2026#, #11/20/2026#, 1)",
                      "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (901, 17, "
                      "#11/09/2026#, #11/13/2026#, 1)"},
                     Marks(16, 1, 2, 20, 2),
                     Marks(17, 1, 2, 20, 2)})
            << QStringList{mended + QStringLiteral("|детей: 2 — ") + child(16) +
                           QStringLiteral(", ") + child(17) + QStringLiteral("|убрано: 1")}
            << QStringLiteral("SELECT IDCH, IDI, date1, date2 FROM j_ill ORDER BY IDCH, date1")
            << QStringList{"16|900|2026-11-02|2026-11-08", "16|901|2026-11-09|2026-11-20",
                           "17|900|2026-11-02|2026-11-08", "17|901|2026-11-09|2026-11-20"};
        // Two marks of a day, the one the grid shows written first: it stays, with the
        // temperature only the other holds. A hygiene mark of a value the book has, and a later
        // one of a value it lacks.
        QTest::newRow("two marks of a day, the shown one first")
            << rows({{Child(18, 1), History(18, 0, 1), Staff(4, QStringLiteral("#01/10/2020#"))},
                     Marks(18, 1, 2, 6),
                     Hygiene(4, 2, 6),
                     {"INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG, t) VALUES (18, "
                      "#11/03/2026#, 0, -1, 1, 37.2)",
                      "INSERT INTO J_ZDOR_SOTRUD (IDP, jdate, idznach) VALUES (4, #11/03/2026#, "
                      "999)"}})
            << QStringList{mended}
            << QStringLiteral(
                   "SELECT status, t FROM j_attend WHERE IDCH = 18 AND jdate = #11/03/2026#")
            << QStringList{"1|37.2"};
        // A child without a group and without history, his marks and illness stored without
        // one or with a group no longer in the file: no grid shows them, no reader counts them,
        // and she is told whose they are.
        QTest::newRow("a child without a group")
            << rows({{Child(19, 0), Child(23, 1), History(23, 0, 1),
                      "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (900, 19, "
                      "#11/16/2026#, #11/18/2026#, Null)"},
                     Marks(19, 0, 2, 13),
                     Marks(19, 77, 16, 18, 2),
                     Marks(23, 1, 2, 13)})
            << QStringList{noGroup + u'|' + child(19)}
            << QStringLiteral("SELECT IDCH, IDG FROM child ORDER BY IDCH")
            << QStringList{"19|0", "23|1"};
        // A group without history, its child in it from September and its marks of November:
        // its first row is dated on the child's first day.
        QTest::newRow("a group without history, its child before its marks")
            << rows({{Child(22, 3), History(22, 0, 3)}, Marks(22, 3, 2, 27)}) << QStringList{}
            << QStringLiteral("SELECT min(jtgdate) FROM j_tgroup WHERE IDG = 3")
            << QStringList{"2026-09-01"};
        // Dates of a child and his records in the old forms (as text, with a time of day),
        // outside the columns of days the grids read: the birth, a dispensary record's end, a
        // plan's day. Each is compared as the readers compare it, with a day.
        QTest::newRow("other dates in the old forms")
            << rows({{Child(21, 1), History(21, 0, 1),
                      "UPDATE child SET date_ofbirth = '20.01.2022' WHERE IDCH = 21",
                      "INSERT INTO J_DISP (IDCH, IDI, DateBeg, DateEnd) VALUES (21, 900, "
                      "'05.11.2026', '2026-11-27 08:30:00')",
                      "INSERT INTO j_priviv (IDCH, IDPR, jpdate1, jpdate2, done) VALUES (21, 1, "
                      "'2026-11-12 09:15:00', Null, 0)"},
                     Marks(21, 1, 2, 27)})
            << QStringList{mended}
            << QStringLiteral(
                   "SELECT count(*) FROM child AS c, J_DISP AS d, j_priviv AS p WHERE c.IDCH = 21 "
                   "AND c.date_ofbirth = #01/20/2022# AND d.DateBeg = #11/05/2026# AND d.DateEnd = "
                   "#11/27/2026# AND p.jpdate1 = #11/12/2026#")
            << QStringList{"1"};
        // An illness without its last day (its «Б» run on over a weekend to a «+»; none at
        // all; one cut by the child's next illness), one without its first day, and one whose
        // days are reversed: each shown from its first to its last day, the day missing read
        // from the marks that run on from the one stored.
        QTest::newRow("illness days missing or reversed")
            << rows({{Child(24, 1), History(24, 0, 1), Child(25, 1), History(25, 0, 1),
                      Child(26, 1), History(26, 0, 1), Child(27, 1), History(27, 0, 1),
                      Child(28, 1), History(28, 0, 1),
                      "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (900, 24, "
                      "#11/02/2026#, Null, 1)",
                      "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (900, 25, "
                      "#11/09/2026#, Null, 1)",
                      "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (900, 26, "
                      "#11/02/2026#, Null, 1)",
                      "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (901, 26, "
                      "#11/16/2026#, #11/20/2026#, 1)",
                      "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (900, 27, Null, "
                      "#11/13/2026#, 1)",
                      "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (901, 28, "
                      "#11/20/2026#, #11/16/2026#, 1)"},
                     Marks(24, 1, 2, 10, 2),
                     Marks(24, 1, 11, 13),
                     Marks(24, 1, 16, 17, 2),
                     Marks(25, 1, 2, 20),
                     Marks(26, 1, 2, 20, 2),
                     Marks(27, 1, 2, 6),
                     Marks(27, 1, 9, 13, 2),
                     Marks(28, 1, 16, 20, 2)})
            << QStringList{mended + QStringLiteral("|без даты окончания или начала (детей: 4 — ") +
                           child(24) + QStringLiteral(", ") + child(25) + QStringLiteral(", ") +
                           child(26) + QStringLiteral(", ") + child(27) +
                           QStringLiteral("|раньше даты начала (детей: 1 — ") + child(28)}
            << QStringLiteral("SELECT IDCH, date1, date2 FROM j_ill ORDER BY IDCH, date1")
            << QStringList{"24|2026-11-02|2026-11-10", "25|2026-11-09|2026-11-09",
                           "26|2026-11-02|2026-11-13", "26|2026-11-16|2026-11-20",
                           "27|2026-11-09|2026-11-13", "28|2026-11-16|2026-11-20"};
        // Illnesses of a disease the book no longer holds, of none, and of one without a short
        // name: each shown on its days as «?», counted alike, and the children named.
        QTest::newRow("illness of a disease not in the book")
            << rows({{Child(29, 1), History(29, 0, 1), Child(30, 1), History(30, 0, 1),
                      Child(31, 1), History(31, 0, 1),
                      "INSERT INTO ill (IDI, iname, siname, status) VALUES (902, \"Корь\", Null, "
                      "0)",
                      "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (999, 29, "
                      "#11/09/2026#, #11/13/2026#, 1)",
                      "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (Null, 30, "
                      "#10/26/2026#, #11/04/2026#, 1)",
                      "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (902, 31, "
                      "#11/23/2026#, #11/27/2026#, 1)"},
                     Marks(29, 1, 9, 13, 2),
                     Marks(30, 1, 2, 4, 2),
                     Marks(31, 1, 23, 27, 2)})
            << QStringList{found + QStringLiteral("|нет в справочнике «Заболевания» (детей: 2 — ") +
                           child(29) + QStringLiteral(", ") + child(30) + QStringLiteral("|«?»")}
            << QStringLiteral("SELECT IDCH, IDI FROM j_ill ORDER BY IDCH")
            << QStringList{"29|999", "30|-", "31|902"};
    }

    void everyRecordShownAndCountedOnce() {
        QFETCH(QStringList, shape);
        QFETCH(QStringList, told);
        QFETCH(QString, query);
        QFETCH(QStringList, stored);
        static int n = 0;
        const QString path = env_.path(QStringLiteral("old%1.mdb").arg(++n));
        QVERIFY(WriteFile(path, shape));
        const QStringList first = Open(path);
        const QStringList disagreements = Disagreements(*App().AppDb);
        QVERIFY2(disagreements.isEmpty(), qPrintable(disagreements.join(u'\n')));
        QCOMPARE(first.size(), told.size());
        for (qsizetype i = 0; i < told.size(); ++i) {
            const QStringList parts = told[i].split(u'|');
            QVERIFY2(first[i].startsWith(parts.front()), qPrintable(first[i]));
            for (const QString& part : parts)
                QVERIFY2(first[i].contains(part), qPrintable(part + u'\n' + first[i]));
        }
        QCOMPARE(Rows(query), stored);
        CloseProgram();
        // Told once: the next start finds nothing to mend.
        QCOMPARE(Open(path), QStringList());
    }

    // Each shape a damaged or foreign file may store a day or a mark in, judged in every view:
    // the month grids show the mark on the day written, or «?» for a mark they do not know; the
    // first start names whose record, which register and the value as stored, and says nothing
    // of mends it did not make; the children's reports count what they can read and name the
    // rest under their tables; no mend writes over a value it could not read. On this
    // machine's clock midnight at +03 is the day before (initTestCase).
    void everyStoredDayShownOrNamed_data() {
        QTest::addColumn<QStringList>("shape");
        // The record as she is told of it at the start; "" for none.
        QTest::addColumn<QString>("named");
        // The same under the children's reports of 2026, in whatever form the day was written:
        // of 2027 too when it writes no day (none, a text of no day).
        QTest::addColumn<bool>("reported");
        // The child's days the grids show: "attendance day:mark", "illness day:mark".
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("stored");
        const QString child = QStringLiteral("Ребенок41 Имя (20.01.2022)");
        const QString attendance =
            QStringLiteral("«Журнал учета посещаемости детей»: ") + child + QStringLiteral(" — ");
        const QString illness =
            QStringLiteral("«Журнал учета заболеваемости детей»: ") + child + QStringLiteral(" — ");
        const QStringList base = QStringList{Child(41, 1), History(41, 0, 1)} + Marks(41, 1, 2, 3);
        const QStringList baseShown{"a2:+", "a3:+"};
        const auto ill = [](const char* first, const char* last) {
            return QStringLiteral(
                       "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (900, 41, %1, %2, "
                       "1)")
                .arg(QString::fromLatin1(first), QString::fromLatin1(last));
        };
        const auto mark = [](const char* day, const char* status) {
            return QStringLiteral(
                       "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (41, %1, "
                       "%2, -1, 1)")
                .arg(QString::fromUtf8(day), QString::fromLatin1(status));
        };
        const QString illnesses = QStringLiteral("SELECT date1, date2 FROM j_ill");
        const QString marks = QStringLiteral(
            "SELECT jdate, status FROM j_attend WHERE jdate IS NULL OR jdate NOT IN "
            "(#11/02/2026#, #11/03/2026#) ORDER BY IDJA");
        QTest::newRow("illness end that names no day")
            << base + QStringList{ill("#11/09/2026#", "'2026-11-31'")}
            << illness + QStringLiteral("дата «2026-11-31»") << true << baseShown << illnesses
            << QStringList{"2026-11-09|2026-11-31"};
        QTest::newRow("illness start that names no day, before its end")
            << base + QStringList{ill("'2026-11-31'", "#11/05/2026#")}
            << illness + QStringLiteral("дата «2026-11-31»") << true << baseShown << illnesses
            << QStringList{"2026-11-31|2026-11-05"};
        QTest::newRow("marks on days no month has")
            << base + QStringList{mark("'2026-11-31'", "1"), mark("'2026-02-29'", "2")}
            << attendance + QStringLiteral("дата «2026-11-31»") << true << baseShown << marks
            << QStringList{"2026-11-31|1", "2026-02-29|2"};
        QTest::newRow("mark on a day no month has, in the Russian form")
            << base + QStringList{mark("'31.11.2026'", "1")}
            << attendance + QStringLiteral("дата «31.11.2026»") << true << baseShown << marks
            << QStringList{"31.11.2026|1"};
        QTest::newRow("mark on the 29th of February of a common year, in the Russian form")
            << base + QStringList{mark("'29.02.2026'", "2")}
            << attendance + QStringLiteral("дата «29.02.2026»") << true << baseShown << marks
            << QStringList{"29.02.2026|2"};
        QTest::newRow("mark of the year's last day with words")
            << base + QStringList{mark("'2026-12-31 вечером'", "1")}
            << attendance + QStringLiteral("дата «2026-12-31 вечером»") << true << baseShown
            << marks << QStringList{"2026-12-31 вечером|1"};
        QTest::newRow("mark of a text that writes no day")
            << base + QStringList{mark("'весна'", "1")}
            << attendance + QStringLiteral("дата «весна»") << true << baseShown << marks
            << QStringList{"весна|1"};
        QTest::newRow("illness start on a day no month has, in the Russian form")
            << base + QStringList{ill("'31.11.2026'", "#12/04/2026#")}
            << illness + QStringLiteral("дата «31.11.2026»") << true << baseShown << illnesses
            << QStringList{"31.11.2026|2026-12-04"};
        QTest::newRow("illness of days in figures")
            << base + QStringList{ill("20261110", "20261113")}
            << illness + QStringLiteral("даты «20261110», «20261113»") << true << baseShown
            << illnesses << QStringList{"20261110|20261113"};
        QTest::newRow("mark of a day in figures")
            << base + QStringList{mark("20261112", "2")}
            << attendance + QStringLiteral("дата «20261112»") << true << baseShown << marks
            << QStringList{"20261112|2"};
        QTest::newRow("mark without a day") << base + QStringList{mark("Null", "1")}
                                            << attendance + QStringLiteral("дата не указана")
                                            << true << baseShown << marks << QStringList{"-|1"};
        QTest::newRow("mark the grid does not know")
            << base + QStringList{mark("#11/10/2026#", "'x'")}
            << attendance + QStringLiteral("отметка «x»") << true
            << baseShown + QStringList{"a10:?"} << marks << QStringList{"2026-11-10|x"};
        QTest::newRow("marks and an illness at midnight of a zone east of this machine")
            << base +
                   Marks(41, 1, 9, 10, 1,
                         [](const QDate& d) {
                             return u'\'' + d.toString(u"yyyy-MM-dd") +
                                    QStringLiteral("T00:00:00+03:00'");
                         }) +
                   QStringList{ill("'2026-11-16T00:00:00+03:00'", "'2026-11-17T00:00:00+03:00'")}
            << QString() << false << baseShown + QStringList{"a9:+", "a10:+", "i16:Анг", "i17:Анг"}
            << QStringLiteral(
                   "SELECT jdate, status FROM j_attend WHERE jdate NOT IN (#11/02/2026#, "
                   "#11/03/2026#) UNION ALL SELECT date1, date2 FROM j_ill ORDER BY 1")
            << QStringList{"2026-11-09|1", "2026-11-10|1", "2026-11-16|2026-11-17"};
    }

    void everyStoredDayShownOrNamed() {
        QFETCH(QStringList, shape);
        QFETCH(QString, named);
        QFETCH(bool, reported);
        QFETCH(QStringList, shown);
        QFETCH(QString, query);
        QFETCH(QStringList, stored);
        static int n = 0;
        const QString path = env_.path(QStringLiteral("days%1.mdb").arg(++n));
        QVERIFY(WriteFile(path, shape));
        const QStringList first = Open(path);
        QCOMPARE(first.size(), 1);
        // An unread value alone is named, not said to be mended.
        QVERIFY2(first[0].startsWith(QStringLiteral("В базе данных исправлены записи")) ||
                     first[0].startsWith(QStringLiteral("В базе данных найдены записи")),
                 qPrintable(first[0]));
        if (!named.isEmpty()) QVERIFY2(first[0].contains(named), qPrintable(first[0]));
        QVERIFY2(!first[0].contains(QStringLiteral("поменяны местами")), qPrintable(first[0]));
        Database& db = *App().AppDb;
        QCOMPARE(Rows(query), stored);
        using namespace kv::registers::grid;
        QStringList days;
        RebuildGroupMonthQueries(db, 1, 2026, 11);
        for (const RegisterCode code : {kAttendance, kIllness}) {
            MonthFilter f;
            f.code = code;
            f.year = 2026;
            f.month = 11;
            f.ageGroupId = 1;
            const MonthGrid g = BuildMonthGrid(db, f);
            for (int r = g.firstChildRow(); r < g.childRowsEnd(); ++r)
                for (int d = 1; d <= g.days; ++d) {
                    const QString& text = g.text(r, g.DayColumn(d));
                    if (g.rowKeys[size_t(r)] == 41 && !text.isEmpty() && text != u"В")
                        days << (code == kAttendance ? u'a' : u'i') + QString::number(d) + u':' +
                                    text;
                }
        }
        QCOMPARE(days, shown);
        // The reports are made, count what the grids show, and name what they could not read:
        // those of illnesses alone, the illnesses only; of a year the record of no day is in too.
        const QStringList disagreements = Disagreements(db);
        QVERIFY2(disagreements.isEmpty(), qPrintable(disagreements.join(u'\n')));
        const bool ofIllness = named.startsWith(QStringLiteral("«Журнал учета заболеваемости"));
        const bool ofNoYear = named.endsWith(QStringLiteral("дата не указана")) ||
                              named.endsWith(QStringLiteral("«весна»"));
        // The illness reports count the illnesses the grid shows, and no other.
        const bool illShown = std::any_of(shown.begin(), shown.end(),
                                          [](const QString& d) { return d.startsWith(u'i'); });
        for (const int year : {2026, 2027}) {
            struct Made {
                kv::reports::Report report;
                bool names;  // whether the report reads the record's register
                bool rows;   // whether the year has rows to count in it
            };
            const Made made[] = {
                {kv::reports::MorbidityAnalysisReport(db, 3, year), true, year == 2026},
                {kv::reports::AnnualAttendanceReport(db, year), true, year == 2026},
                {kv::reports::IllnessCasesReport(db, QDate(year, 1, 1), QDate(year, 12, 31)), true,
                 year == 2026 && illShown},
                {kv::reports::IllnessCountReport(db, 3, year), ofIllness,
                 year == 2026 && illShown}};
            for (const Made& m : made) {
                const QString notes = m.report.title + u'\n' + m.report.notes.join(u'\n');
                QVERIFY2(m.report.rows.isEmpty() != m.rows, qPrintable(notes));
                if (reported && m.names && (year == 2026 || ofNoYear))
                    QVERIFY2(
                        notes.contains(QStringLiteral("Не учтены записи")) && notes.contains(named),
                        qPrintable(notes));
                else
                    QVERIFY2(!notes.contains(QStringLiteral("Не учтены")), qPrintable(notes));
            }
        }
        CloseProgram();
        QCOMPARE(Open(path), QStringList());
        QCOMPARE(Rows(query), stored);
    }

    // Every month grid's register the start-up pass reads for records without a day: a record
    // without its day and one of a day no month has are named at the first start, with the
    // register, whose record it is and the value as stored, and stay as stored through the
    // start and the next.
    void gridRecordsWithoutAReadableDayNamed_data() {
        QTest::addColumn<QStringList>("shape");
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("stored");
        // Whose record each register's row is, and how he is named: every register's but the
        // calendar's.
        struct Owner {
            const char* column;
            const char* key;
            const char* named;
        };
        const QHash<int, Owner> owners{
            {kv::core::RegAttendance, {"IDCH", "41", ": Ребенок41 Имя (20.01.2022)"}},
            {kv::core::RegIllnessRegister, {"IDCH", "41", ": Ребенок41 Имя (20.01.2022)"}},
            {kv::core::RegStaffHygiene, {"IDP", "30", ": Сотрудник30 (с 01.09.2020)"}},
            {kv::core::RegFridgeTemperature, {"IDFRG", "900", ": Холодильник"}},
            {kv::core::RegStoreroomClimate, {"IDR", "900", ": Кладовая"}}};
        for (const kv::core::DayRegister& g : kv::core::GridDayRegisters()) {
            const QString table = kv::core::RegisterTables(g.code);
            QString columns = QString::fromLatin1(g.day);
            if (g.last) columns += u',' + QString::fromLatin1(g.last);
            QString who = QStringLiteral("«") + kv::core::RegisterTitles(g.code) + u'»';
            QString values = g.last ? QStringLiteral("%1, Null") : QStringLiteral("%1");
            QString person;
            if (const auto it = owners.constFind(g.code); it != owners.cend()) {
                columns += u',' + QString::fromLatin1(it->column);
                person = QString::fromLatin1(it->key);
                values += QStringLiteral(", ") + person;
                who += QString::fromUtf8(it->named);
            }
            QStringList shape{Child(41, 1), History(41, 0, 1),
                              Staff(30, QStringLiteral("#09/01/2020#")),
                              "INSERT INTO FRIDGE (IDFRG, name) VALUES (900, \"Холодильник\")",
                              "INSERT INTO room (IDR, rname) VALUES (900, \"Кладовая\")"};
            QStringList stored;
            for (const QString& day : {QStringLiteral("Null"), QStringLiteral("'31.11.2026'")}) {
                shape << QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(table, columns, values.arg(day));
                QStringList fields{day == u"Null" ? QStringLiteral("-") : day.mid(1, 10)};
                if (g.last) fields << QStringLiteral("-");
                if (!person.isEmpty()) fields << person;
                stored << fields.join(u'|');
            }
            QTest::newRow(qPrintable(table))
                << shape
                << QStringList{who + QStringLiteral(" — дата не указана"),
                               who + QStringLiteral(" — дата «31.11.2026»")}
                << QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(columns, table) << stored;
        }
    }

    void gridRecordsWithoutAReadableDayNamed() {
        QFETCH(QStringList, shape);
        QFETCH(QStringList, named);
        QFETCH(QString, query);
        QFETCH(QStringList, stored);
        static int n = 0;
        const QString path = env_.path(QStringLiteral("undated%1.mdb").arg(++n));
        QVERIFY(WriteFile(path, shape));
        const QStringList first = Open(path);
        QCOMPARE(first.size(), 1);
        for (const QString& line : named)
            QVERIFY2(first[0].contains(line), qPrintable(line + u'\n' + first[0]));
        QCOMPARE(Rows(query), stored);
        CloseProgram();
        QCOMPARE(Open(path), QStringList());
        QCOMPARE(Rows(query), stored);
    }

    // A file with a record whose day reads as no day: the start-up pass names the value it
    // cannot read, and the report, confirmed through its menu by groups, is made of the records
    // it can read and names that one under its table.
    void unreadDayNamedByTheReport_data() {
        QTest::addColumn<QString>("menu");
        // Whether the menu asks for the report's variant first.
        QTest::addColumn<bool>("variants");
        QTest::addColumn<QStringList>("shape");
        QTest::addColumn<QString>("named");
        // Lines of the printed report that show what it counted.
        QTest::addColumn<QStringList>("counted");
        QTest::newRow("analysis, a mark of a day with words")
            << QStringLiteral("mnuAN") << true
            << QStringList{"INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (40, "
                           "'2026-11-16 утром', 1, -1, 1)"} +
                   Marks(40, 1, 2, 6)
            << QStringLiteral(
                   "«Журнал учета посещаемости детей»: Ребенок40 Имя (20.01.2022) — дата "
                   "«2026-11-16 утром»")
            // November: one child, five days present.
            << QStringList{"Солнышко\nНоябрь\n1\n5\n0\n", "Всего\n\n1\n5\n0\n"};
        QTest::newRow("illness count, an illness of a day no month has")
            << QStringLiteral("mnuChis") << true
            << QStringList{"INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (900, 40, "
                           "#11/09/2026#, #11/12/2026#, 1)",
                           "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (901, 40, "
                           "'31.11.2026', Null, 1)"}
            << QStringLiteral(
                   "«Журнал учета заболеваемости детей»: Ребенок40 Имя (20.01.2022) — дата "
                   "«31.11.2026»")
            // One case, in November.
            << QStringList{"Солнышко\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n1\n0\n1\n",
                           "Всего\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n1\n0\n1\n"};
        QTest::newRow("tuberculosis list, a record begun on a day no month has")
            << QStringLiteral("mnuSpis") << false
            << QStringList{"INSERT INTO ill (IDI, iname, siname, status) VALUES (902, "
                           "\"Туберкулез\", \"Туб\", 0)",
                           "INSERT INTO J_DISP (IDCH, IDI, DateBeg) VALUES (40, 902, '2026-11-31')",
                           "INSERT INTO J_DISP (IDCH, IDI, DateBeg) VALUES (40, 902, #11/20/2026#)"}
            << QStringLiteral(
                   "«Диспансерный журнал»: Ребенок40 Имя (20.01.2022) — дата «2026-11-31»")
            << QStringList{"Ребенок40 Имя\n20.01.2022\nСолнышко\n20.11.2026\n",
                           "Всего детей: 1"};
    }

    void unreadDayNamedByTheReport() {
        QFETCH(QString, menu);
        QFETCH(bool, variants);
        QFETCH(QStringList, shape);
        QFETCH(QString, named);
        QFETCH(QStringList, counted);
        static int n = 0;
        const QString path = env_.path(QStringLiteral("unreadable%1.mdb").arg(++n));
        QVERIFY(WriteFile(path, QStringList{Child(40, 1), History(40, 0, 1)} + shape));
        const QStringList first = Open(path);
        QCOMPARE(first.size(), 1);
        QVERIFY2(first[0].contains(QStringLiteral("дату или отметку которых программа не может "
                                                  "прочитать (записей: 1)")) &&
                     first[0].contains(named),
                 qPrintable(first[0]));
        kv::messages::ScriptedAnswerer answers;
        if (variants)
            answers.onDialog([&](QDialog& d) {
                auto* variant = qobject_cast<kv::registers::editor::ui::frmSD1*>(&d);
                if (!variant || variant->Ch1.size() < 4 || !kv::test::ShowActive(d, true))
                    return int(QDialog::Rejected);
                // The choice made in the report before stays ticked.
                QCheckBox* byGroups = variant->Ch1[3];
                kv::test::WaitTillKeysTaken();  // she reads the window before she acts in it
                if (!byGroups->isChecked())
                    kv::test::ClickOver(byGroups, QPoint(6, byGroups->height() / 2));
                kv::test::ClickOver(variant->Ok, variant->Ok->rect().center());
                return d.result();
            });
        answers.onDialog([&](QDialog& d) {
            auto* input = qobject_cast<kv::reports::ui::frmInput*>(&d);
            if (!input || !kv::test::ShowActive(d, true)) return int(QDialog::Rejected);
            input->Txt1[0]->setValue(2026);
            kv::test::WaitTillKeysTaken();
            kv::test::ClickOver(input->bPrint, input->bPrint->rect().center());
            return d.result();
        });
        const QStringList printed =
            PrintedTexts(answers, [&] { MainWindow()->item(menu)->trigger(); });
        QCOMPARE(answers.messages().size(), 0);
        QCOMPARE(printed.size(), 1);
        QVERIFY2(printed[0].contains(QStringLiteral("Не учтены записи, дату или отметку которых "
                                                    "программа не может прочитать (записей: 1): ") +
                                     named),
                 qPrintable(printed[0]));
        for (const QString& line : counted)
            QVERIFY2(printed[0].contains(line), qPrintable(line + u'\n' + printed[0]));
    }

    // The children's other reports read their registers by a day as well: a record whose day
    // names no day is left out and named under the table, and the report is made of the rest.
    void otherReportsNameUnreadDays_data() {
        QTest::addColumn<QStringList>("shape");
        QTest::addColumn<QString>("report");
        // The report's rows, one text a row.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("named");
        const QString vaccination =
            QStringLiteral("«Прививочный журнал»: Ребенок40 Имя (20.01.2022) — дата «2026-11-31»");
        const QString dispensary =
            QStringLiteral("«Диспансерный журнал»: Ребенок40 Имя (20.01.2022) — дата «2026-11-31»");
        const auto vaccinated = [](const char* first, const char* second, int done) {
            return QStringLiteral(
                       "INSERT INTO j_priviv (IDCH, IDPR, jpdate1, jpdate2, done) VALUES (40, 90, "
                       "%1, %2, %3)")
                .arg(QString::fromLatin1(first), QString::fromLatin1(second))
                .arg(done);
        };
        const auto record = [](int id, int ill, const char* begin, const char* end) {
            return QStringLiteral(
                       "INSERT INTO J_DISP (IDJD, IDCH, IDI, DateBeg, DateEnd) VALUES (%1, 40, %2, "
                       "%3, %4)")
                .arg(id)
                .arg(ill)
                .arg(QString::fromLatin1(begin), QString::fromLatin1(end));
        };
        const QString planned = QStringLiteral("20.11.2026|Солнышко|Ребенок40 Имя|20.01.2022|Корь");
        QTest::newRow("plan, a day planned that names no day")
            << QStringList{vaccinated("'2026-11-31'", "Null", 0),
                           vaccinated("#11/20/2026#", "Null", 0)}
            << "plan" << QStringList{planned} << vaccination;
        // A report of one group names the records of its children alone.
        QTest::newRow("plan of the child's group")
            << QStringList{vaccinated("'2026-11-31'", "Null", 0),
                           vaccinated("#11/20/2026#", "Null", 0)}
            << "plan of Солнышко" << QStringList{planned} << vaccination;
        QTest::newRow("plan of another group") << QStringList{vaccinated("'2026-11-31'", "Null", 0)}
                                               << "plan of Теремок" << QStringList{} << QString();
        QTest::newRow("plan, the only day planned names no day")
            << QStringList{vaccinated("'2026-11-31'", "Null", 0)} << "plan" << QStringList{}
            << vaccination;
        QTest::newRow("immunity, done on a day that names no day")
            << QStringList{vaccinated("#11/10/2026#", "'2026-11-31'", -1)} << "immunity"
            << QStringList{"4 года|1|0,0"} << vaccination;
        QTest::newRow("immunity, done on a day read")
            << QStringList{vaccinated("'2026-11-31'", "#11/10/2026#", -1)} << "immunity"
            << QStringList{"4 года|1|100,0"} << QString();
        QTest::newRow("tuberculosis, begun on a day that names no day")
            << QStringList{record(70, 902, "'2026-11-31'", "Null"),
                           record(71, 902, "#11/20/2026#", "Null")}
            << "tuberculosis" << QStringList{"Ребенок40 Имя|20.01.2022|Солнышко|20.11.2026||"}
            << dispensary;
        QTest::newRow("dispensary, begun on a day that names no day")
            << QStringList{record(70, 902, "'2026-11-31'", "Null"),
                           record(71, 900, "#11/20/2026#", "Null")}
            << "current" << QStringList{"Ребенок40 Имя|20.01.2022|Солнышко|Ангина|20.11.2026||||"}
            << dispensary;
        QTest::newRow("dispensary, removed on a day that names no day")
            << QStringList{record(70, 902, "#11/20/2026#", "'2026-11-31'")} << "removed"
            << QStringList{} << dispensary;
        QTest::newRow("dispensary over four years, removed on a day that names no day")
            << QStringList{record(70, 902, "#11/20/2026#", "'2026-11-31'")} << "four years"
            << QStringList{} << dispensary;
        QTest::newRow("dispensary, a control visit of a day that names no day")
            << QStringList{record(70, 902, "#11/20/2026#", "Null"),
                           "INSERT INTO J_DISP_WAS (IDJD, Years, WasS, WasA) VALUES (70, "
                           "'2026-11-31', -1, 0)"}
            << "current"
            << QStringList{"Ребенок40 Имя|20.01.2022|Солнышко|Туберкулез|20.11.2026||||"}
            << QStringLiteral("«Контрольные явки»: Ребенок40 Имя (20.01.2022) — дата «2026-11-31»");
        QTest::newRow("dispensary of another group, a control visit of a day that names no day")
            << QStringList{record(70, 902, "#11/20/2026#", "Null"),
                           "INSERT INTO J_DISP_WAS (IDJD, Years, WasS, WasA) VALUES (70, "
                           "'2026-11-31', -1, 0)"}
            << "current of Теремок" << QStringList{} << QString();
        QTest::newRow("dispensary over four years, a control visit of a day that names no day")
            << QStringList{record(70, 902, "#11/20/2026#", "Null"),
                           "INSERT INTO J_DISP_WAS (IDJD, Years, WasS, WasA) VALUES (70, "
                           "'2026-11-31', -1, 0)"}
            << "visits" << QStringList{}
            << QStringLiteral("«Контрольные явки»: Ребенок40 Имя (20.01.2022) — дата «2026-11-31»");
        const auto exam = [](const char* day) {
            return QStringLiteral("INSERT INTO personal_med (IDP, pmdate, dop) VALUES (30, %1, -1)")
                .arg(QString::fromLatin1(day));
        };
        QTest::newRow("disinfection journal, a day that names no day")
            << QStringList{Staff(30, QStringLiteral("#09/01/2020#")),
                           "INSERT INTO meds (IDM, mname) VALUES (900, \"Хлорамин\")",
                           "INSERT INTO j_dez_dez (ddate, IDM, IDP) VALUES ('31.11.2026', 900, 30)",
                           "INSERT INTO j_dez_dez (ddate, IDM, IDP) VALUES (#11/20/2026#, 900, 30)"}
            << "disinfection" << QStringList{"|20.11.2026"}
            << QStringLiteral(
                   "«Журнал дезинфекции, дезинсекции и дератизации»: Сотрудник30 (с 01.09.2020) — "
                   "дата "
                   "«31.11.2026»");
        QTest::newRow("parasite register, a day that names no day")
            << QStringList{"INSERT INTO J_REG_PAR (IDCH, jdate1, IDIAG) VALUES (40, '2026-11-31', 1)",
                           "INSERT INTO J_REG_PAR (IDCH, jdate1, IDIAG) VALUES (40, #11/20/2026#, 1)"}
            << "parasites" << QStringList{"Ребенок40 Имя|20.01.2022|20.11.2026"}
            << QStringLiteral(
                   "«Журнал регистрации обследуемых на возбудителей паразитарных заболеваний»: "
                   "Ребенок40 Имя (20.01.2022) — дата «2026-11-31»");
        QTest::newRow("staff examinations, a day that names no day")
            << QStringList{Staff(30, QStringLiteral("#09/01/2020#")), exam("'2026-11-31'"),
                           exam("#11/20/2026#")}
            << "examinations" << QStringList{"Сотрудник30|||20.11.2026"}
            << QStringLiteral(
                   "«Журнал проведения медосмотров сотрудников»: Сотрудник30 (с "
                   "01.09.2020) — дата «2026-11-31»");
        QTest::newRow("staff examinations, a birthday that names no day")
            << QStringList{Staff(30, QStringLiteral("#09/01/2020#")),
                           "UPDATE personal SET born = '1980-02-30'", exam("#11/20/2026#")}
            << "examinations" << QStringList{"Сотрудник30||1980-02-30|20.11.2026"} << QString();
        const auto quartz = [](const char* day) {
            return QStringLiteral(
                       "INSERT INTO j_room_work (IDR, IDRW, jdate) VALUES (900, 900, %1)")
                .arg(QString::fromLatin1(day));
        };
        QTest::newRow("quartz register, a day that names no day")
            << QStringList{"INSERT INTO room (IDR, rname) VALUES (900, \"Кабинет\")",
                           "INSERT INTO room_work (IDRW, rwname) VALUES (900, \"Кварцевание\")",
                           quartz("'2026-11-31'"), quartz("#11/20/2026#")}
            << "quartz" << QStringList{"20.11.2026"}
            << QStringLiteral(
                   "«Журнал контроля санитарного состояния помещений»: Кабинет — дата "
                   "«2026-11-31»");
        const QStringList unreadMarks =
            QStringList{
                "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (40, "
                "'31.11.2026', 1, -1, 1)"} +
            Marks(40, 1, 2, 2);
        const QString unreadMark = QStringLiteral(
            "«Журнал учета посещаемости детей»: Ребенок40 Имя (20.01.2022) — дата «31.11.2026»");
        QTest::newRow("attendance journal print, a mark of a day no month has")
            << unreadMarks << "attendance print" << QStringList{"Ребенок40 Имя"} << unreadMark;
        QTest::newRow("timesheet, a mark of a day no month has")
            << unreadMarks << "timesheet" << QStringList{"Ребенок40 Имя"} << unreadMark;
        QTest::newRow("illness journal print, an illness of a day no month has")
            << QStringList{"INSERT INTO j_ill (IDCH, date1, date2, IDI, IDG) VALUES (40, "
                           "'2026-11-31', Null, 900, 1)"}
            << "illness print" << QStringList{"Ребенок40 Имя"}
            << QStringLiteral("«Журнал учета заболеваемости детей»: Ребенок40 Имя (20.01.2022) — "
                              "дата «2026-11-31»");
        // The registers of rooms and staff: their print lists the reading of a day read, and
        // names the one of a day no month has; the fridges' print, those of the room shown.
        const QString fridge = QStringLiteral(
            "«Журнал учета температурного режима холодильного оборудования»: Холодильник — дата "
            "«31.11.2026»");
        const auto reading = [](int room, const char* day) {
            return QStringLiteral(
                       "INSERT INTO J_TEMP_REJ (IDFRG, idr, jdate, t) VALUES (900, %1, "
                       "%2, \"+4\")")
                .arg(room)
                .arg(QString::fromLatin1(day));
        };
        const QStringList fridges{"INSERT INTO room (IDR, rname) VALUES (900, \"Кабинет\")",
                                  "INSERT INTO room (IDR, rname) VALUES (901, \"Пищеблок\")",
                                  "INSERT INTO FRIDGE (IDFRG, name) VALUES (900, \"Холодильник\")",
                                  reading(900, "#11/20/2026#")};
        QTest::newRow("fridges' print, a reading of a day no month has")
            << fridges + QStringList{reading(900, "'31.11.2026'")} << "fridge print"
            << QStringList{"Холодильник|+4"} << fridge;
        QTest::newRow("fridges' print, such a reading of another room")
            << fridges + QStringList{reading(901, "'31.11.2026'")} << "fridge print"
            << QStringList{"Холодильник|+4"} << QString();
        const auto climate = [](const char* day) {
            return QStringLiteral(
                       "INSERT INTO J_TEMP_VL_R (IDR, jdate, temp, vlj) VALUES (900, "
                       "%1, 18, 50)")
                .arg(QString::fromLatin1(day));
        };
        QTest::newRow("storerooms' print, a reading of a day that names no day")
            << QStringList{"INSERT INTO room (IDR, rname) VALUES (900, \"Кладовая\")",
                           climate("'2026-11-31'"), climate("#11/20/2026#")}
            << "storeroom print" << QStringList{"Кладовая|18°С/50%"}
            << QStringLiteral(
                   "«Журнал учета температуры и влажности в складских помещениях»: "
                   "Кладовая — дата «2026-11-31»");
        const QStringList hygiene{
            Staff(30, QStringLiteral("#09/01/2020#")),
            "INSERT INTO SOKR_ZNACH (IDZNACH, name, shname) VALUES (900, \"Здоров\", \"зд\")",
            "INSERT INTO J_ZDOR_SOTRUD (IDP, jdate, idznach) VALUES (30, '31.11.2026', 900)",
            "INSERT INTO J_ZDOR_SOTRUD (IDP, jdate, idznach) VALUES (30, #11/20/2026#, 900)"};
        const QString hygieneMark = QStringLiteral(
            "«Гигиенический журнал (сотрудники)»: Сотрудник30 (с 01.09.2020) — дата «31.11.2026»");
        QTest::newRow("staff hygiene print, a mark of a day no month has")
            << hygiene << "hygiene print" << QStringList{"Сотрудник30|зд"} << hygieneMark;
        QTest::newRow("staff health print, a mark of a day no month has")
            << hygiene << "health print" << QStringList{"Сотрудник30|зд"} << hygieneMark;
        // A day off whose day does not read is a working day in every grid that shows the days
        // off: their prints name it; the storerooms' grid shows none.
        const QString dayOff = QStringLiteral("«Выходные и праздничные дни» — дата «2026-11-31»");
        const QString unreadDayOff =
            QStringLiteral("INSERT INTO vih (vdate) VALUES ('2026-11-31')");
        for (const char* print : {"attendance print", "timesheet", "illness print"})
            QTest::newRow(qPrintable(QStringLiteral("%1, a day off that names no day").arg(print)))
                << QStringList{unreadDayOff} + Marks(40, 1, 2, 2) << print
                << QStringList{"Ребенок40 Имя"} << dayOff;
        for (const char* print : {"hygiene print", "health print"})
            QTest::newRow(qPrintable(QStringLiteral("%1, a day off that names no day").arg(print)))
                << QStringList{hygiene[0], hygiene[1], hygiene[3], unreadDayOff} << print
                << QStringList{"Сотрудник30|зд"} << dayOff;
        QTest::newRow("fridges' print, a day off that names no day")
            << fridges + QStringList{unreadDayOff} << "fridge print"
            << QStringList{"Холодильник|+4"} << dayOff;
        QTest::newRow("storerooms' print, a day off that names no day")
            << QStringList{"INSERT INTO room (IDR, rname) VALUES (900, \"Кладовая\")",
                           climate("#11/20/2026#"), unreadDayOff}
            << "storeroom print" << QStringList{"Кладовая|18°С/50%"} << QString();
        // A birth day that names no day gives no age: the child is named, not counted.
        const QString unreadBirth =
            QStringLiteral("UPDATE child SET date_ofbirth = '2020-02-30' WHERE IDCH = 40");
        const QString born = QStringLiteral("«Дети»: Ребенок40 Имя — дата «2020-02-30»");
        QTest::newRow("immunity, a child born on a day no month has")
            << QStringList{Child(41, 1), History(41, 0, 1), unreadBirth,
                           vaccinated("#11/10/2026#", "#11/10/2026#", -1)}
            << "immunity" << QStringList{"4 года|1|0,0"} << born;
        QTest::newRow("immunity, its only child born on a day no month has")
            << QStringList{unreadBirth} << "immunity" << QStringList{} << born;
        QTest::newRow("immunity of another group, a child born on a day no month has")
            << QStringList{Child(41, 2), History(41, 0, 2), unreadBirth} << "immunity of Теремок"
            << QStringList{"4 года|1|0,0"} << QString();
        QTest::newRow("observation card, a day present that names no day")
            << QStringList{"INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (40, "
                           "'2026-11-31', 1, -1, 1)"} +
                   Marks(40, 1, 2, 2)
            << "card" << QStringList{"02.11.2026||||||"}
            << QStringLiteral("«Журнал учета посещаемости детей»: Ребенок40 Имя (20.01.2022) — "
                              "дата «2026-11-31»");
    }

    void otherReportsNameUnreadDays() {
        QFETCH(QStringList, shape);
        QFETCH(QString, report);
        QFETCH(QStringList, rows);
        QFETCH(QString, named);
        static int n = 0;
        const QString path = env_.path(QStringLiteral("other%1.mdb").arg(++n));
        QVERIFY(WriteFile(path, QStringList{Child(40, 1), History(40, 0, 1),
                                            "INSERT INTO ill (IDI, iname, siname, status) VALUES "
                                            "(902, \"Туберкулез\", \"Туб\", 0)",
                                            "INSERT INTO priviv (IDPR, pname, type_priv) VALUES "
                                            "(90, \"Корь\", 1)"} +
                                    shape));
        QCOMPARE(Open(path).size(), 1);
        Database& db = *App().AppDb;
        const QDate from(2026, 1, 1), to(2026, 12, 31);
        const std::map<QString, std::function<kv::reports::Report()>> reports{
            {"plan", [&] { return kv::reports::VaccinationPlanReport(db, from, to, 0); }},
            {"plan of Солнышко",
             [&] { return kv::reports::VaccinationPlanReport(db, from, to, 1); }},
            {"plan of Теремок",
             [&] { return kv::reports::VaccinationPlanReport(db, from, to, 2); }},
            {"current of Теремок",
             [&] { return kv::reports::DispensaryOneYearPrint(db, 2026, 2, false); }},
            {"immunity",
             [&] { return kv::reports::ImmunityLayerReport(db, QDate(2026, 12, 15), 0); }},
            {"immunity of Теремок",
             [&] { return kv::reports::ImmunityLayerReport(db, QDate(2026, 12, 15), 2); }},
            {"tuberculosis", [&] { return kv::reports::TuberculosisListReport(db, 2026, 0); }},
            {"current", [&] { return kv::reports::DispensaryOneYearPrint(db, 2026, 0, false); }},
            {"removed", [&] { return kv::reports::DispensaryOneYearPrint(db, 2026, 0, true); }},
            {"four years",
             [&] { return kv::reports::DispensaryFourYearPrint(db, 2026, 0, true, false, false); }},
            {"visits",
             [&] { return kv::reports::DispensaryFourYearPrint(db, 2026, 0, true, false, true); }},
            {"card", [&] { return kv::reports::ObservationCardReport(db, 40, from, to); }},
            {"disinfection", [&] { return kv::reports::ЖурналДезДез(db, from, to); }},
            {"parasites", [&] { return kv::reports::ЖурналРегПараз(db, from, to, 1); }},
            {"quartz",
             [&] { return kv::reports::QuartzTreatmentRegister(db, from, to, 900, 900); }},
            {"attendance print",
             [&] {
                 return GridPrint(db, kv::registers::grid::kAttendance,
                                  kv::reports::GridForm::AttendanceRegister);
             }},
            {"timesheet",
             [&] {
                 return GridPrint(db, kv::registers::grid::kAttendance,
                                  kv::reports::GridForm::DailyTimesheet);
             }},
            {"illness print",
             [&] {
                 return GridPrint(db, kv::registers::grid::kIllness,
                                  kv::reports::GridForm::IllnessRegister);
             }},
            {"fridge print",
             [&] {
                 return GridPrint(db, kv::registers::grid::kFridge,
                                  kv::reports::GridForm::FridgeRegister, 900);
             }},
            {"storeroom print",
             [&] {
                 return GridPrint(db, kv::registers::grid::kStoreroom,
                                  kv::reports::GridForm::StoreroomRegister);
             }},
            {"hygiene print",
             [&] {
                 return GridPrint(db, kv::registers::grid::kStaffHygiene,
                                  kv::reports::GridForm::StaffHygieneRegister);
             }},
            {"health print",
             [&] {
                 return GridPrint(db, kv::registers::grid::kStaffHygiene,
                                  kv::reports::GridForm::StaffHealthRegister);
             }},
            {"examinations",
             [&] { return kv::reports::PrintStaffExaminationRegister(db, from, to); }}};
        kv::reports::Report made;
        try {
            made = reports.at(report)();
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        // The rows as far as the case writes them (of a grid's print, the children's names, of
        // rooms and staff the name and the 20th); of the immunity report, the age, the children and
        // the column of the vaccination of the case (the last).
        QStringList shown;
        for (QStringList row : made.rows) {
            if (report.startsWith(u"immunity")) row = QStringList{row[0], row[1], row.last()};
            if (report == u"attendance print" || report == u"illness print" ||
                report == u"timesheet") {
                if (!row.value(0).startsWith(QStringLiteral("Ребенок"))) continue;
                row = QStringList{row[0]};
            } else if (report.endsWith(u"print")) {
                row = QStringList{row[0], row.value(20)};  // the name and the 20th
            }
            shown << row.mid(0, rows.isEmpty() ? row.size() : rows[0].count(u'|') + 1).join(u'|');
        }
        QCOMPARE(shown, rows);
        const QString notes = made.notes.join(u'\n');
        if (named.isEmpty()) {
            QVERIFY2(!notes.contains(QStringLiteral("Не учтены")), qPrintable(notes));
            QCOMPARE(made.unread, 0);
        } else {
            QVERIFY2(notes.contains(QStringLiteral("Не учтены записи, дату или отметку которых "
                                                   "программа не может прочитать (записей: 1): ") +
                                    named),
                     qPrintable(notes));
            QCOMPARE(made.unread, 1);
        }
        CloseProgram();
    }

    // Marks stored with a group the child was not in on their days (older files, other tools):
    // 60 moved from Солнышко to Теремок, a nursery group, on 16.11, his marks and his illness
    // after the move stored with Солнышко; 61 in Солнышко all month, his marks stored with
    // Теремок. The grid shows each mark in the child's group of its day, each group's timesheet
    // counts the days the grid shows there and crosses out the others, and the analysis and the
    // cases by kind count them where the grid shows them. The start leaves them as stored.
    void markOfAnotherGroupCountedWhereTheGridShowsIt() {
        const QString path = env_.path(QStringLiteral("regrouped.mdb"));
        QVERIFY(WriteFile(
            path, QStringList{"INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (3, "
                              "\"Ясельная\", -1, 2)",
                              "UPDATE groupp SET IDTG = 3 WHERE IDG = 2",
                              "UPDATE J_TGROUP SET IDTG2 = 3 WHERE IDG = 2", Child(60, 2),
                              History(60, 0, 1), History(60, 1, 2, "#11/16/2026#"), Child(61, 1),
                              History(61, 0, 1),
                              "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) "
                              "VALUES (900, 60, #11/28/2026#, #11/29/2026#, 1)"} +
                      Marks(60, 1, 2, 13) + Marks(60, 1, 16, 27) + Marks(61, 2, 2, 27)));
        QCOMPARE(Open(path), QStringList());
        Database& db = *App().AppDb;
        const QString stored = QStringLiteral(
            "SELECT IDCH, IDG, count(*) FROM j_attend GROUP BY IDCH, IDG UNION ALL SELECT IDCH, "
            "IDG, 0 FROM j_ill ORDER BY 1, 2, 3");
        const QStringList asStored{"60|1|0", "60|1|20", "61|2|20"};
        QCOMPARE(Rows(stored), asStored);
        const QStringList disagreements = Disagreements(db);
        QVERIFY2(disagreements.isEmpty(), qPrintable(disagreements.join(u'\n')));
        using namespace kv::registers::grid;
        // Each group's timesheet: the child, his days present, and the days crossed out.
        const auto timesheet = [&](qint32 group, qint32 ageGroup) {
            RebuildGroupMonthQueries(db, ageGroup, 2026, 11);
            MonthFilter f;
            f.code = kAttendance;
            f.year = 2026;
            f.month = 11;
            f.ageGroupId = ageGroup;
            f.allGroups = false;
            f.groupId = group;
            const kv::reports::Report r = kv::reports::GridReport(
                db, PrintSheet(BuildMonthGrid(db, f)), kv::reports::GridForm::DailyTimesheet, {});
            QStringList rows;
            for (const QStringList& row : r.rows)
                rows << row.value(0) + u'|' + row.last() + u'|' +
                            QString::number(row.mid(1, 30).count(QStringLiteral("х")));
            return rows;
        };
        QCOMPARE(timesheet(1, 1), (QStringList{"Ребенок60 Имя|10|15", "Ребенок61 Имя|20|0"}));
        QCOMPARE(timesheet(2, 3), (QStringList{"Ребенок60 Имя|10|15"}));
        // The analysis by groups: the roll and the days present of November.
        QStringList november;
        for (const QStringList& row : kv::reports::MorbidityAnalysisReport(db, 3, 2026).rows)
            if (row.value(1) == u"Ноябрь") november << row.mid(0, 4).join(u'|');
        QCOMPARE(november, (QStringList{"Солнышко|Ноябрь|2|30", "Теремок|Ноябрь|1|10"}));
        // The cases by kind: in the nurseries, where Теремок is.
        QStringList cases;
        for (const QStringList& row :
             kv::reports::IllnessCasesReport(db, QDate(2026, 1, 1), QDate(2026, 12, 31)).rows)
            cases << row.join(u'|');
        QCOMPARE(cases, QStringList{"Вид заболевания не указан|1|0|0|0|1|0"});
        CloseProgram();
        QCOMPARE(Open(path), QStringList());
        QCOMPARE(Rows(stored), asStored);
    }

    // The staff examination list asks each person's year of birth: one stored as a day that
    // names no day leaves it empty, and the list holds every examination of the period.
    void staffExaminationListOverAnUnreadBirthDate() {
        const QString path = env_.path(QStringLiteral("born.mdb"));
        QVERIFY(WriteFile(
            path,
            {Staff(30, QStringLiteral("#09/01/2020#")), Staff(31, QStringLiteral("#09/01/2020#")),
             "UPDATE personal SET born = '1980-02-30' WHERE IDP = 30",
             "INSERT INTO personal_med (IDP, pmdate, dop) VALUES (30, #11/20/2026#, -1)",
             "INSERT INTO personal_med (IDP, pmdate, dop) VALUES (31, #11/21/2026#, -1)"}));
        QCOMPARE(Open(path).size(), 1);
        kv::registers::ListFilter year;
        year.from = QDate(2026, 1, 1);
        year.to = QDate(2026, 12, 31);
        int rows = 0;
        try {
            for (kv::dao::Recordset rs = kv::registers::OpenListQuery(
                     *App().AppDb, kv::registers::PrepareListQuery(
                                       *App().AppDb, kv::core::RegStaffMedicalExams, year));
                 !rs.Eof(); rs.MoveNext())
                ++rows;
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        QCOMPARE(rows, 2);
        CloseProgram();
    }

    // The start names each record once, however many of its values do not read, with whose
    // record it is: a control visit's child through its dispensary record, a room journal's
    // room; a time as a time; and stores every value as it was.
    void startNamesEachRecordOnce() {
        const QString path = env_.path(QStringLiteral("once.mdb"));
        QVERIFY(WriteFile(
            path, {Child(40, 1), History(40, 0, 1),
                   "INSERT INTO priviv (IDPR, pname, type_priv) VALUES (90, \"Корь\", 1)",
                   "INSERT INTO j_priviv (IDCH, IDPR, jpdate1, jpdate2, done) VALUES (40, 90, "
                   "'31.11.2026', '2026-02-30', -1)",
                   "INSERT INTO J_DISP (IDJD, IDCH, IDI, DateBeg) VALUES (70, 40, 900, "
                   "#11/20/2026#)",
                   "INSERT INTO J_DISP_WAS (IDJD, Years, WasS, WasA) VALUES (70, '2026-11-31', "
                   "-1, 0)",
                   "INSERT INTO room (IDR, rname) VALUES (900, \"Кабинет\")",
                   "INSERT INTO room_work (IDRW, rwname) VALUES (900, \"Кварцевание\")",
                   "INSERT INTO j_room_work (IDR, IDRW, jdate) VALUES (900, 900, '31.11.2026')",
                   "INSERT INTO J_TEMP_VL_R (IDR, jdate, temp, vlj, [time]) VALUES (900, "
                   "#11/12/2026#, 18, 50, '25:99')"}));
        const QStringList told = Open(path);
        QCOMPARE(told.size(), 1);
        for (const QString& line :
             {QStringLiteral("(записей: 4)"),
              QStringLiteral("«Журнал учета температуры и влажности в складских помещениях»: "
                             "Кабинет — время «25:99»"),
              QStringLiteral("«Прививочный журнал»: Ребенок40 Имя (20.01.2022) — "
                             "даты «31.11.2026», «2026-02-30»"),
              QStringLiteral("«Контрольные явки»: Ребенок40 Имя (20.01.2022) — дата «2026-11-31»"),
              QStringLiteral("«Журнал контроля санитарного состояния помещений»: Кабинет — дата "
                             "«31.11.2026»")})
            QVERIFY2(told[0].contains(line), qPrintable(line + u'\n' + told[0]));
        QCOMPARE(Rows(QStringLiteral("SELECT jpdate1, jpdate2 FROM j_priviv UNION ALL SELECT "
                                     "Years, Null FROM J_DISP_WAS UNION ALL SELECT jdate, Null "
                                     "FROM j_room_work UNION ALL SELECT [time], Null FROM "
                                     "J_TEMP_VL_R")),
                 (QStringList{"31.11.2026|2026-02-30", "2026-11-31|-", "31.11.2026|-", "25:99|-"}));
        CloseProgram();
    }

    // A notice of more records than it names lists every one of them in its details, which she
    // opens from the notice.
    void startListsEveryRecordInItsDetails() {
        const QString path = env_.path(QStringLiteral("many.mdb"));
        QStringList shape{Child(40, 1), History(40, 0, 1)};
        for (int day = 1; day <= 12; ++day)
            shape << QStringLiteral(
                         "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) "
                         "VALUES (40, '%1.13.2026', 1, -1, 1)")
                         .arg(day, 2, 10, QLatin1Char('0'));
        QVERIFY(WriteFile(path, shape));
        QStringList details;
        const QStringList told = Open(path, &details);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].contains(QStringLiteral("(записей: 12)")), qPrintable(told[0]));
        QVERIFY2(told[0].contains(QStringLiteral("и ещё 2 (все записи — в подробностях)")),
                 qPrintable(told[0]));
        for (int day = 1; day <= 12; ++day)
            QVERIFY2(details.value(0).contains(
                         QStringLiteral("«Журнал учета посещаемости детей»: Ребенок40 Имя "
                                        "(20.01.2022) — дата «%1.13.2026»")
                             .arg(day, 2, 10, QLatin1Char('0'))),
                     qPrintable(details.value(0)));
        CloseProgram();
    }

    // A dispensary record whose start or removal day does not read is in one of the group's lists
    // of a year, placed by the day as written in whatever form it was stored: removed in the year
    // its removal day names (in every year where it names none), current while it has none, from
    // the year its start names.
    void dispensaryRecordOfAnUnreadDayListed_data() {
        QTest::addColumn<QString>("begun");
        QTest::addColumn<QString>("ended");
        QTest::addColumn<QStringList>("lists");  // "year current|removed"
        const QStringList removed2026{"2026 removed"};
        const QStringList current{"2026 current", "2027 current"};
        QTest::newRow("removed on a day no month has, written as in Russia")
            << "#11/20/2026#"
            << "'31.11.2026'" << removed2026;
        QTest::newRow("removed on such a day of a two-figure year") << "#11/20/2026#"
                                                                    << "'31.11.26'" << removed2026;
        QTest::newRow("removed on such a day, stored form") << "#11/20/2026#"
                                                            << "'2026-11-31'" << removed2026;
        QTest::newRow("removed on a day read") << "'31.11.2026'"
                                               << "#12/10/2026#" << removed2026;
        QTest::newRow("begun on a day no month has") << "'31.11.2026'"
                                                     << "Null" << current;
        QTest::newRow("begun next year on such a day") << "'31.02.2027'"
                                                       << "Null" << QStringList{"2027 current"};
        QTest::newRow("a removal that names no day")
            << "#11/20/2026#"
            << "'весна'" << QStringList{"2025 removed", "2026 removed", "2027 removed"};
        QTest::newRow("an empty removal") << "#11/20/2026#"
                                          << "''" << current;
        QTest::newRow("a start that names no day")
            << "'весна'"
            << "Null" << QStringList{"2025 current"} + current;
    }
    void dispensaryRecordOfAnUnreadDayListed() {
        QFETCH(QString, begun);
        QFETCH(QString, ended);
        QFETCH(QStringList, lists);
        static int n = 0;
        const QString path = env_.path(QStringLiteral("disp%1.mdb").arg(++n));
        QVERIFY(WriteFile(path, {Child(40, 1), History(40, 0, 1), Child(41, 2), History(41, 0, 2),
                                 QStringLiteral("INSERT INTO J_DISP (IDJD, IDCH, IDI, DateBeg, "
                                                "DateEnd) VALUES (70, 40, 900, %1, %2)")
                                     .arg(begun, ended),
                                 QStringLiteral("INSERT INTO J_DISP (IDJD, IDCH, IDI, DateBeg, "
                                                "DateEnd) VALUES (71, 41, 900, %1, %2)")
                                     .arg(begun, ended)}));
        Open(path);
        Database& db = *App().AppDb;
        QStringList found;
        try {
            for (const int year : {2025, 2026, 2027})
                for (const bool removed : {false, true}) {
                    kv::registers::ListFilter f;
                    f.first = 1;
                    f.second = year;
                    f.showRemoved = removed;
                    QStringList rows;
                    for (kv::dao::Recordset rs = kv::registers::OpenListQuery(
                             db, kv::registers::PrepareListQuery(
                                     db, kv::core::RegDispensaryRegister, f));
                         !rs.Eof(); rs.MoveNext())
                        rows << rs.Text(rs.FieldIndex(QStringLiteral("IDJD")));
                    // Group 1's list holds its child's record alone.
                    if (!rows.isEmpty()) {
                        QCOMPARE(rows, QStringList{"70"});
                        found << QStringLiteral("%1 %2").arg(year).arg(
                            removed ? QStringLiteral("removed") : QStringLiteral("current"));
                    }
                }
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        QCOMPARE(found, lists);
        CloseProgram();
    }

    // A stay's end is checked against every register that records a day of the person, as the
    // registers' definitions give them: through the child's and the staff member's cards, a
    // record of each dated after the end she types refuses it, naming the register, and nothing
    // is stored; with the record gone the same end is stored.
    void stayEndCheckedAgainstEveryRegister() {
        const QString path = env_.path(QStringLiteral("ends.mdb"));
        QVERIFY(WriteFile(
            path, {Child(20, 1), History(20, 0, 1), Staff(20, QStringLiteral("#01/10/2020#"))}));
        QCOMPARE(Open(path), QStringList());
        const QDate end(2026, 11, 10);
        kv::messages::ScriptedAnswerer answers;
        const auto release = [&](bool child, bool refused) {
            if (refused) {
                answers.answer(kv::messages::Answer::Ok);  // the refusal
                answers.answer(kv::messages::Answer::No);  // her changes not kept
            }
            auto* list =
                OpenByMenu<kv::registers::ui::frmSprav>(child ? "mnuChild1" : "mnuPersonal1");
            if (!list) return QStringList{QStringLiteral("no list")};
            if (child) list->Cm1(0)->setCurrentIndex(list->Cm1(0)->findData(1));
            Settle();
            list->FinishFill();
            if (!list->SelectRowByKey(kv::registers::ListPart::Upper, 20))
                return QStringList{QStringLiteral("no row")};
            const Entries entries = child ? Entries{{QStringLiteral("Статус"), -1},
                                                    {QStringLiteral("Дата выпуска"), end}}
                                          : Entries{{QStringLiteral("Уволен"), true},
                                                    {QStringLiteral("Дата увольнения"), end}};
            const QStringList problems = EditThrough(answers, entries, [&] {
                kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyEdit"))->trigger();
                Settle();
            });
            CloseAll();
            return problems;
        };
        QStringList registers;
        for (const kv::core::PersonDayColumns& c : kv::app::PersonDaysOfRegisters()) {
            const bool child = c.kind == kv::core::PersonKind::Child;
            const QString name = c.table.toUpper() + u'.' + c.day.toUpper();
            if (registers.contains(name)) continue;
            registers << name;
            QString title;
            for (kv::core::RegisterCode code = 0;
                 code < kv::core::RegisterTableSize && title.isEmpty(); ++code)
                if (kv::core::RegisterTables(code).compare(c.table, Qt::CaseInsensitive) == 0)
                    title = kv::core::RegisterTitles(code);
            App().AppDb->Execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (20, #11/20/2026#)")
                                     .arg(c.table, c.person, c.day));
            const QString who = child ? QStringLiteral(
                                            "Дата выпуска не может быть раньше отметок "
                                            "ребенка в журналах")
                                      : QStringLiteral(
                                            "Дата увольнения не может быть раньше "
                                            "отметок сотрудника в журналах");
            QCOMPARE(release(child, true),
                     (QStringList{QStringLiteral("refused"),
                                  who +
                                      QStringLiteral(" (отметок после нее: 1, первая - "
                                                     "20.11.2026, \"") +
                                      title + QStringLiteral("\")."),
                                  QStringLiteral("Сохранить изменения?")}));
            QCOMPARE(Rows(child ? QStringLiteral("SELECT status, date_direction FROM child")
                                : QStringLiteral("SELECT status, pdate2 FROM personal")),
                     QStringList{QStringLiteral("0|-")});
            App().AppDb->Execute(
                QStringLiteral("DELETE FROM %1 WHERE %2 = 20").arg(c.table, c.person));
        }
        // The registers the stays are checked against: those of the screens and the documents.
        for (const char* table : {"J_ATTEND.JDATE", "J_ILL.DATE1", "J_DISP.DATEBEG",
                                  "J_REG_PAR.JDATE1", "J_PRIVIV.JPDATE2", "J_ZDOR_SOTRUD.JDATE",
                                  "J_DEZ_DEZ.DDATE", "J_PRIVIV_PERS.JPDATE2"})
            QVERIFY2(registers.contains(QString::fromLatin1(table)), table);
        QCOMPARE(release(true, false), QStringList());
        QCOMPARE(release(false, false), QStringList());
        QCOMPARE(Rows(QStringLiteral("SELECT status, date_direction FROM child")),
                 QStringList{QStringLiteral("-1|2026-11-10")});
    }
};

QTEST_MAIN(TestOldFiles)
#include "test_old_files.moc"
