// Every printed form laid out on paper as a nurse reads it: each cell with its four borders, no
// row split by a page break, no word broken inside, no type below 7.5 pt in the registers with
// a column per day and 8 pt elsewhere, no text out of its cell, the signature lines with the
// table's last rows. One long register is read back from its PDF for the same.

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <functional>
#include <optional>

#include "../registers/grid/grid_fixture.h"
#include "core/app_state.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "page_checks.h"
#include "platform/dao/database.h"
#include "registers/grid/month_grid.h"
#include "registers/grid/print_sheet.h"
#include "registers/list/list_definition.h"
#include "report_support.h"
#include "reports/grid_forms.h"
#include "reports/health_reports.h"
#include "reports/list_forms.h"
#include "reports/menu_forms.h"
#include "stock/document_kinds.h"
#include "stock/document_lines.h"
#include "testsupport.h"

using kv::dao::Database;
using kv::reports::Report;
using namespace kv::registers::grid;

namespace {

const QDate kMarch1(2024, 3, 1);
const QDate kMarch31(2024, 3, 31);

// Beside the nursery of the grid tests: a nurse, the records every other form reads, and room
// names with numbers. Medicine 31 follows the 30 of a new file.
const char* const kRecords[] = {
    "UPDATE INF SET Naim = \"МБДОУ Детский сад № 5 «Солнышко»\", FamDir = \"Иванова\", "
    "ImDir = \"Мария\", OtchDir = \"Петровна\"",
    "INSERT INTO work (wname) VALUES (\"Медицинская сестра\")",
    "UPDATE personal SET IDW = 1 WHERE pname = \"Белова\"",
    "INSERT INTO room (rname) VALUES (\"Групповая 10\")",
    "INSERT INTO room (rname) VALUES (\"Групповая 2\")",
    "INSERT INTO meds (mname) VALUES (\"Хлорамин\")",
    "INSERT INTO room_work (rwname) VALUES (\"Кварцевание\")",
    "INSERT INTO j_room_work (IDR, IDRW, jdate, time1, comment) VALUES (1, 1, #03/05/2024#, "
    "\"10:00:00\", \"после приема\")",
    "INSERT INTO j_dez_dez (plsrok, ddate, hmer, IDM, sposobpov, RezText, IDP) VALUES "
    "(\"ежемесячно\", #03/10/2024#, \"Дератизация\", 31, \"Приманки\", \"Выполнено\", 1)",
    "INSERT INTO infect_agents (name) VALUES (\"Острицы\")",
    "INSERT INTO J_REG_PAR (IDCH, jdate1, result1, IDIAG) VALUES (1, #03/05/2024#, "
    "\"отрицательный\", 1)",
    "INSERT INTO personal_med (IDP, pmdate, dop, comment) VALUES (1, #03/01/2024#, True, "
    "\"годна\")",
    "INSERT INTO j_priviv (IDCH, IDPR, done, vac, jpdate1, jpdate2, IDM, p_doza, p_seria) VALUES "
    "(1, 2, True, False, #03/01/2021#, #03/01/2021#, 31, 0.5, \"HB1\")",
    "INSERT INTO j_priviv (IDCH, IDPR, jpdate1, DONE) VALUES (2, 8, #03/15/2024#, 0)",
    "INSERT INTO j_disp (IDCH, IDI, DateBeg, NOTE) VALUES (1, 1, #10/01/2023#, \"наблюдение\")",
    "INSERT INTO j_disp_was (IDJD, Years, WasS, WasA) VALUES (1, #01/01/2024#, -1, 0)",
    "INSERT INTO receipt ([№docum], rdate, status, IDS) VALUES (\"15\", #03/10/2024#, True, 0)",
    "INSERT INTO storage (IDM, quantity, cost, status, id_receipt, seria) VALUES (31, 20, 1.2, 0, "
    "1, \"B1\")",
    "INSERT INTO expence_docum (ddate, status) VALUES (#03/20/2024#, True)",
    "INSERT INTO expense (id_storage, quantity, id_expence_docum) VALUES (1, 5, 1)",
    "INSERT INTO orders ([№docum], odate, IDS, status, status1) VALUES (\"3\", #03/01/2024#, 0, "
    "0, 0)",
    "INSERT INTO order_point (IDM, id_orders, quantity, cost) VALUES (31, 1, 10, 2.5)",
    "INSERT INTO spisanie ([№docum], wdate, status) VALUES (\"4\", #03/25/2024#, True)",
    "INSERT INTO spisanie_point (id_spisanie, id_storage, quantity, why) VALUES (1, 1, 2, "
    "\"разбит\")",
    // A write-off whose medicine and reason take the width of their lines: medicine 32, batch 2
    // of receipt 2.
    "INSERT INTO receipt ([№docum], rdate, status, IDS) VALUES (\"16\", #03/11/2024#, True, 0)",
    "INSERT INTO meds (mname) VALUES (\"Хлоргексидина биглюконат раствор 0,05% 100 мл\")",
    "INSERT INTO storage (IDM, quantity, cost, status, id_receipt, seria, date_realization) "
    "VALUES (32, 40, 35.5, 0, 2, \"ХГ-0423\", #04/30/2025#)",
    "INSERT INTO spisanie ([№docum], wdate, status) VALUES (\"5\", #03/26/2024#, True)",
    "INSERT INTO spisanie_point (id_spisanie, id_storage, quantity, why) VALUES (2, 2, 12, "
    "\"истек срок годности, упаковка повреждена при хранении\")",
    // Children of two ages with vaccinations done, for the immunity layer by every vaccination.
    "UPDATE child SET date_ofbirth = #04/16/2020#",
    "UPDATE child SET date_ofbirth = #05/10/2021# WHERE IDCH IN (2, 3)",
    "INSERT INTO j_priviv (IDCH, IDPR, done, jpdate1, jpdate2) SELECT IDCH, 1, True, "
    "#06/01/2021#, #06/01/2021# FROM child",
    // A second examination of long and short texts: a long name and post, every result.
    "INSERT INTO work (wname) VALUES (\"Младший воспитатель группы раннего возраста\")",
    "INSERT INTO personal (pname, pdate, status, IDW, born) VALUES (\"Константинопольская-"
    "Задунайская Анастасия Викторовна\", #01/10/2020#, 0, 2, #02/02/1985#)",
    "INSERT INTO personal_med (IDP, pmdate, nextdate, angel, geldate, nextgeldate, cur2, sundate, "
    "nextsundate, flur, flurdate, dop, comment) VALUES (5, #03/04/2024#, #03/04/2025#, "
    "\"отрицательный\", #03/04/2024#, #03/04/2025#, True, #03/05/2024#, #03/05/2026#, "
    "\"норма\", #02/20/2024#, True, \"допущена без ограничений, справка № 1234 от 04.03.2024\")",
};

using Form = std::function<Report(Database&)>;

Report GridForm(Database& db, RegisterCode code, kv::reports::GridForm form) {
    MonthFilter f;
    f.code = code;
    f.year = 2024;
    f.month = 3;
    f.ageGroupId = 1;
    f.roomId = 1;
    if (code == kIllness || code == kAttendance) RebuildGroupMonthQueries(db, 1, 2024, 3);
    return kv::reports::GridReport(db, PrintSheet(BuildMonthGrid(db, f)), form,
                                   QStringLiteral("Младшая"));
}

// The storeroom register of March 2024 over fourteen rooms (or `count`), each read every day
// ("21,1°С/46%", some "18°С/60%"), as the grid gives it. The rooms and readings are rolled back
// after.
Report StoreroomReport(Database& db, int count = 14) {
    kv::dao::Transaction keep(db);
    const char* const rooms[] = {"Групповая № 3",
                                 "Групповая № 4",
                                 "Спальня",
                                 "Кладовая сухих продуктов",
                                 "Овощехранилище",
                                 "Склад моющих средств",
                                 "Кладовая чистого белья",
                                 "Медицинский кабинет",
                                 "Склад дезинфицирующих средств",
                                 "Музыкальный зал"};
    for (int room = 5; room <= count; ++room)
        db.Execute(QStringLiteral("INSERT INTO room (rname) VALUES (?)"),
                   {room - 5 < int(std::size(rooms)) ? QString::fromUtf8(rooms[room - 5])
                                                     : QStringLiteral("Кладовая № %1").arg(room)});
    db.Execute(QStringLiteral("DELETE FROM J_TEMP_VL_R"));
    for (int room = 1; room <= count; ++room)
        for (int day = 1; day <= 31; ++day) {
            const bool round = (room + day) % 5 == 0;
            db.Execute(QStringLiteral(
                           "INSERT INTO J_TEMP_VL_R (IDR, jdate, temp, vlj) VALUES (?, ?, ?, ?)"),
                       {room, QDate(2024, 3, day), round ? 18.0 : 20 + day % 4 + room % 10 / 10.0,
                        round ? 60 : 40 + day % 10});
        }
    MonthFilter f;
    f.code = kStoreroom;
    f.year = 2024;
    f.month = 3;
    return kv::reports::GridReport(db, PrintSheet(BuildMonthGrid(db, f)),
                                   kv::reports::GridForm::StoreroomRegister);
}

// The staff hygiene or health register of March 2024 over `count` staff members at work, each
// marked on the working days: mostly «зд.», now and then «отстранен» or «б/л». Rolled back
// after.
Report StaffReport(Database& db, kv::reports::GridForm form, int count) {
    kv::dao::Transaction keep(db);
    const int atWork = kv::database::CountRows(
        db, QStringLiteral("SELECT * FROM personal WHERE pdate <= #03/31/2024#"), {});
    for (int k = atWork; k < count; ++k)
        db.Execute(QStringLiteral("INSERT INTO personal (pname, pdate, status) VALUES (?, "
                                  "#01/10/2020#, 0)"),
                   {QStringLiteral("Сотрудникова%1 Мария Ивановна").arg(k)});
    for (kv::dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT IDP FROM personal"));
         !rs.Eof(); rs.MoveNext()) {
        const int k = rs.Value(0).toInt();
        for (QDate d = kMarch1; d <= kMarch31; d = d.addDays(1))
            if (d.dayOfWeek() < 6)
                db.Execute(QStringLiteral(
                               "INSERT INTO J_ZDOR_SOTRUD (IDP, jdate, IDZNACH) VALUES (?, ?, ?)"),
                           {k, d,
                            k == 1 && d.day() == 14   ? 2
                            : (k + d.day()) % 11 == 0 ? 5
                                                      : 1});
    }
    return GridForm(db, kStaffHygiene, form);
}

// A group of twenty-four children around the fixture's nursery, among them one whose name has 60
// characters and names that break badly by syllable ("Смирнова Дарья"), ill in March with
// diseases whose short names fill their column ("Скарлатина", "Пневмония", "Ветр.оспа") and
// shorter ones ("ОРВИ", "Бронхит"), and marked present or absent on the working days. The
// register of `form` is built from the grid and everything is rolled back after. With `groups`
// 2, the age group's second group has a child of each name too; `count` children of the names,
// from the first, in each group. `illDays`: per child added, the days of its stored illnesses in
// the month that are not days off (a disease of two names is stored twice).
const QString kLongName =
    QStringLiteral("Константинопольская-Задунайская Анастасия-Виктория-Елизавета");

Report LongNamesForm(Database& db, RegisterCode code, kv::reports::GridForm form, int groups = 1,
                     int count = 23, QMap<QString, QSet<QDate>>* illDays = nullptr) {
    kv::dao::Transaction keep(db);
    const QStringList diseases{"Скарлатина", "Пневмония", "Ветр.оспа", "ОРВИ", "Бронхит"};
    for (const QString& d : diseases)
        db.Execute(QStringLiteral("INSERT INTO ill (iname, siname) VALUES (?, ?)"), {d, d});
    const QStringList names{"Смирнова Дарья",
                            "Кузнецова Елизавета",
                            "Попов Ян",
                            "Васильева Василиса",
                            "Соколов Святослав",
                            "Михайлова Ия",
                            "Новиков Ростислав",
                            "Федорова Евангелина",
                            "Морозов Всеволод",
                            "Волкова Ксения",
                            "Алексеев Лев",
                            "Лебедева Мирослава",
                            "Семенов Елисей",
                            "Егорова Серафима",
                            "Павлов Тимофей",
                            "Козлова Аглая",
                            "Степанов Вячеслав",
                            "Николаева Ульяна",
                            "Орлова Ая",
                            "Андреев Максимилиан",
                            "Макарова Станислава",
                            "Захаров Святогор",
                            kLongName};
    const qint64 firstAdded = db.OpenRecordset(QStringLiteral("SELECT max(IDCH) AS n FROM child"))
                                  .Value(QStringLiteral("n"))
                                  .toLongLong();
    // In each of `groups` groups of the age group, one child of each name.
    QVector<std::pair<QString, int>> children;
    for (int group = 1; group <= groups; ++group)
        for (const QString& n : names.mid(0, count))
            children.push_back({n, group});
    for (const auto& [n, group] : children) {
        const qsizetype blank = n.indexOf(u' ');
        db.Execute(QStringLiteral("INSERT INTO child (fam, name_sh, IDG, pol, date_arrival, "
                                  "status) VALUES (?, ?, ?, 0, ?, 0)"),
                   {n.left(blank), n.mid(blank + 1), group, QDate(2023, 9, 1)});
        const qint64 id = db.LastInsertId();
        db.Execute(QStringLiteral("INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (?, "
                                  "0, ?, ?)"),
                   {id, group, QDate(2023, 9, 1)});
        // Ill for about a week, at a time of the month that moves with the child; present on
        // the other working days.
        const int k = int(id % 5);
        const QDate from(2024, 3, 1 + int(id * 3 % 24));
        db.Execute(QStringLiteral("INSERT INTO j_ill (IDI, IDCH, date1, date2) SELECT IDI, ?, "
                                  "?, ? FROM ill WHERE siname = ?"),
                   {id, from, from.addDays(4 + k), diseases[k]});
        for (QDate d(2024, 3, 1); d.month() == 3; d = d.addDays(1))
            if (d.dayOfWeek() < 6)
                db.Execute(QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status, statusUch) "
                                          "VALUES (?, ?, ?, -1)"),
                           {id, d, d >= from && d <= from.addDays(4 + k) ? 2 : 1});
    }
    if (illDays) {
        QSet<QDate> daysOff;
        for (kv::dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT vdate FROM vih"));
             !rs.Eof(); rs.MoveNext())
            daysOff.insert(rs.Value(QStringLiteral("vdate")).toDate());
        for (kv::dao::Recordset rs = db.OpenRecordset(
                 QStringLiteral("SELECT c.fam & \" \" & c.name_sh AS n, i.date1, i.date2 FROM "
                                "j_ill AS i INNER "
                                "JOIN child AS c ON c.IDCH = i.IDCH WHERE c.IDCH > ?"),
                 {firstAdded});
             !rs.Eof(); rs.MoveNext()) {
            QSet<QDate>& days = (*illDays)[rs.Value(QStringLiteral("n")).toString()];
            for (QDate d = rs.Value(QStringLiteral("date1")).toDate();
                 d <= rs.Value(QStringLiteral("date2")).toDate(); d = d.addDays(1))
                if (d >= kMarch1 && d <= kMarch31 && !daysOff.contains(d)) days.insert(d);
        }
    }
    return GridForm(db, code, form);
}

// The print of the children's list: every column it shows, over children as a list holds them
// («нет» or «да» under "Выпущен"), some with few fields filled and short texts, some with every
// field and long texts; `count` of them, with `heading` under the institution's name where it has
// lines (the window's filters).
Report ChildrenList(int count = 12, const QStringList& heading = {}, bool everyField = false) {
    QStringList headers;
    for (const kv::registers::ListColumn& c : kv::registers::ListDefinition(4)->upper)
        if (!c.Hidden()) headers << QString::fromUtf16(c.header);
    const QStringList child{"нет",        "Кузнецов",
                            "Александр",  "Владимирович",
                            "16.04.2019", "м",
                            "01.09.2022", "Кузнецова М. П.",
                            "",           "",
                            "",           "89123456789",
                            "",           "Поликлиника № 3"};
    const QStringList full{"да",
                           "Константинопольская-Задунайская",
                           "Анастасия-Виктория",
                           "Александровна",
                           "16.04.2019",
                           "ж",
                           "01.09.2022",
                           "Задунайская Мария Петровна, Задунайский Виктор Иванович",
                           "II-ЕР № 654321",
                           "7755 1234 5678 9012",
                           "123-456-789 01",
                           "89123456789, 89234567890",
                           "г. Самара, ул. Ленинградская, д. 112, кв. 34",
                           "Детская поликлиника № 3",
                           "J06.9",
                           "J20",
                           "",
                           "31.05.2025",
                           "ДП 5",
                           "02.06.2025",
                           "аллергия на цитрусовые",
                           "000123",
                           "50"};
    QVector<QStringList> rows;
    for (int i = 0; i < count; ++i) {
        QStringList row = (everyField || i % 3 == 2 ? full : child).mid(0, headers.size());
        while (row.size() < headers.size())
            row << QString();
        rows << row;
    }
    return kv::reports::GeneralReport(
        QStringLiteral("Дети"), headers, rows, heading,
        heading.isEmpty() ? QString() : QStringLiteral("МБДОУ Детский сад № 5 «Солнышко»"),
        kv::registers::ListDefinition(4)->NamingColumnsShown(kv::registers::ListPart::Upper));
}

QVector<QPair<QString, Form>> Forms() {
    using G = kv::reports::GridForm;
    namespace r = kv::reports;
    QVector<QPair<QString, Form>> forms = {
        {"illness register",
         [](Database& db) { return GridForm(db, kIllness, G::IllnessRegister); }},
        {"attendance register",
         [](Database& db) { return GridForm(db, kAttendance, G::AttendanceRegister); }},
        {"daily timesheet",
         [](Database& db) { return GridForm(db, kAttendance, G::DailyTimesheet); }},
        {"timesheet 0504608",
         [](Database& db) { return GridForm(db, kAttendance, G::Timesheet0504608); }},
        {"fridges", [](Database& db) { return GridForm(db, kFridge, G::FridgeRegister); }},
        {"storerooms", [](Database& db) { return GridForm(db, kStoreroom, G::StoreroomRegister); }},
        {"staff hygiene",
         [](Database& db) { return GridForm(db, kStaffHygiene, G::StaffHygieneRegister); }},
        {"staff health",
         [](Database& db) { return GridForm(db, kStaffHygiene, G::StaffHealthRegister); }},
        {"disinfection", [](Database& db) { return r::ЖурналДезДез(db, kMarch1, kMarch31); }},
        {"parasites", [](Database& db) { return r::ЖурналРегПараз(db, kMarch1, kMarch31, 1); }},
        {"indicator groups", [](Database& db) { return r::PrintIndicatorGroups(db); }},
        {"indicators", [](Database& db) { return r::PrintIndicators(db); }},
        {"vaccinations", [](Database& db) { return r::PrintVaccinations(db); }},
        {"stock balances", [](Database& db) { return r::ПечатьОстатков(db, kMarch31); }},
        {"staff examinations",
         [](Database& db) { return r::PrintStaffExaminationRegister(db, kMarch1, kMarch31); }},
        {"quartz treatment",
         [](Database& db) { return r::QuartzTreatmentRegister(db, kMarch1, kMarch31, 1, 1); }},
        {"vaccination card", [](Database& db) { return r::VaccinationCard(db, 1); }},
        {"vaccination certificate", [](Database& db) { return r::VaccinationCertificate(db, 1); }},
        {"illness cases",
         [](Database& db) { return r::IllnessCasesReport(db, kMarch1, kMarch31); }},
        {"annual attendance", [](Database& db) { return r::AnnualAttendanceReport(db, 2024); }},
        {"immunity layer", [](Database& db) { return r::ImmunityLayerReport(db, kMarch31, 0); }},
        {"vaccination plan",
         [](Database& db) { return r::VaccinationPlanReport(db, kMarch1, kMarch31, 0); }},
        {"tuberculosis list", [](Database& db) { return r::TuberculosisListReport(db, 2023, 0); }},
        {"diagnostic card", [](Database& db) { return r::DiagnosticCardReport(db, 1); }},
        {"observation card",
         [](Database& db) { return r::ObservationCardReport(db, 1, kMarch1, kMarch31); }},
        {"storerooms, fourteen rooms", [](Database& db) { return StoreroomReport(db); }},
        {"children's list", [](Database&) { return ChildrenList(); }},
        {"write-off, long lines",
         [](Database& db) {
             return kv::stock::DocumentReport(
                 db, *kv::stock::FindDocumentKind(kv::core::RegWriteOffs), 2, QStringLiteral("5"),
                 kMarch1, QString(), QString());
         }},
        {"dispensary, one year",
         [](Database& db) { return r::DispensaryOneYearPrint(db, 2024, 0); }},
        {"dispensary, four years",
         [](Database& db) { return r::DispensaryFourYearPrint(db, 2024, 0, true, true, false); }},
        {"dispensary, four years with visits",
         [](Database& db) { return r::DispensaryFourYearPrint(db, 2024, 0, true, true, true); }},
    };
    // The registers of children again over a group of long names and long diseases' names.
    const std::pair<RegisterCode, G> children[] = {{kIllness, G::IllnessRegister},
                                                   {kAttendance, G::AttendanceRegister},
                                                   {kAttendance, G::DailyTimesheet},
                                                   {kAttendance, G::Timesheet0504608}};
    for (const auto& register_ : children)
        forms.push_back(
            {QStringLiteral("children's register %1, long names").arg(int(register_.second)),
             [register_](Database& db) {
                 return LongNamesForm(db, register_.first, register_.second);
             }});
    for (int v = 0; v < 4; ++v) {
        forms.push_back({QStringLiteral("illness count %1").arg(v),
                         [v](Database& db) { return r::IllnessCountReport(db, v, 2024); }});
        forms.push_back({QStringLiteral("morbidity analysis %1").arg(v),
                         [v](Database& db) { return r::MorbidityAnalysisReport(db, v, 2024); }});
    }
    for (const kv::stock::DocumentKind& kind : kv::stock::DocumentKinds())
        forms.push_back({QStringLiteral("document %1").arg(kind.code), [&kind](Database& db) {
                             return kv::stock::DocumentReport(db, kind, 1, QStringLiteral("15"),
                                                              kMarch1, QStringLiteral("Аптека"),
                                                              QStringLiteral("срочно"));
                         }});
    return forms;
}

// The words of a PDF's pages as pdftotext's bounding boxes give them: page, text and box.
struct Word {
    int page;
    QString text;
    QRectF box;
};
QVector<Word> PdfWords(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QVector<Word> words;
    int page = 0;
    static const QRegularExpression token(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        words.push_back({page, m.captured(5),
                         QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// The height of the box pdftotext gives a word set at 7.5 pt in the documents' font.
double ReferenceHeight(const QString& path) {
    {
        QPdfWriter writer(path);
        writer.setResolution(600);
        QPainter painter(&writer);
        QFont font;
        font.setPointSizeF(7.5);
        painter.setFont(font);
        painter.drawText(QPointF(100, 100), QStringLiteral("Страница"));
    }
    const QVector<Word> words = PdfWords(path);
    return words.isEmpty() ? 0 : words.first().box.height();
}

// A page of the PDF as a grey picture of 100 dots per inch.
QImage PdfPage(const QString& path, int page, const QString& stem) {
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("100"),
             QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
             QString::number(page), QStringLiteral("-singlefile"), path, stem});
    p.waitForFinished(60000);
    return QImage(stem + QStringLiteral(".pgm"));
}

}  // namespace

class TestPrintedPages : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;
    Database& db() { return *kv::core::App().AppDb; }

  private slots:
    void initTestCase() {
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("pages.mdb")), false));
        kv::test::CreateGridFixture(db());
        kv::test::ExecuteAll(db(), kRecords);
    }

    void everyForm_data() {
        QTest::addColumn<int>("form");
        const auto forms = Forms();
        for (int i = 0; i < forms.size(); ++i)
            QTest::newRow(forms[i].first.toUtf8().constData()) << i;
    }
    void everyForm() {
        QFETCH(int, form);
        const Report r = Forms()[form].second(db());
        QVERIFY(r.minFontSize >= 7.5);
        const auto doc = kv::reports::BuildDocument(r);
        QCOMPARE(kv::test::PageFaultText(*doc, r.minFontSize), QString());
    }

    // The storeroom register reads as the other registers do: besides what every form holds to
    // (no room name or row number broken inside), each reading is across, whole or on two lines
    // broken at its "/" only, both for a month of fourteen rooms read every day (in two parts,
    // each on a page of its own) and for a few readings.
    void storeroomReadings() {
        static const QRegularExpression reading(QStringLiteral("^(\\d+(,\\d)?°С/(\\d*%)?|\\d+%)$"));
        for (const Report& r :
             {StoreroomReport(db()),
              GridForm(db(), kStoreroom, kv::reports::GridForm::StoreroomRegister)}) {
            const auto doc = kv::reports::BuildDocument(r);
            const kv::print::Layout layout = kv::print::LayOut(*doc, doc->pageLayout);
            int readings = 0;
            for (const kv::print::Page& page : layout.pages)
                for (const kv::print::PlacedText& t : page.texts) {
                    if (!t.text.contains(u'°') && !t.text.contains(u'%')) continue;
                    ++readings;
                    QVERIFY2(!t.upright && reading.match(t.text).hasMatch(), qPrintable(t.text));
                }
            QVERIFY(readings >= (r.rows.size() > 10 ? 14 * 31 : 2));
            // The month in parts, each on one page where a page holds it.
            QMap<int, QSet<int>> pages;
            for (const kv::print::PlacedRow& row : layout.rows)
                pages[row.block].insert(row.page);
            if (r.rows.size() > 10) QCOMPARE(pages.size(), 2);
            for (const QSet<int>& on : pages)
                QCOMPARE(on.size(), 1);
        }
    }

    // The registers of children read whatever the names: a disease's short name of ten
    // letters or of four stands across in its day cell, never upwards, the month printed in
    // parts each on a page of its own where it does not fit across; a child's name of 60
    // characters takes two lines at most, a row number one, in the illness and attendance
    // registers and on form 0504608.
    void longNamesInRegisters_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("parts");
        using G = kv::reports::GridForm;
        QTest::newRow("illness") << int(kIllness) << int(G::IllnessRegister) << true;
        QTest::newRow("attendance") << int(kAttendance) << int(G::AttendanceRegister) << false;
        QTest::newRow("0504608") << int(kAttendance) << int(G::Timesheet0504608) << false;
    }
    void longNamesInRegisters() {
        QFETCH(int, code);
        QFETCH(int, form);
        QFETCH(bool, parts);
        QCOMPARE(kLongName.size(), 60);
        const Report r = LongNamesForm(db(), RegisterCode(code), kv::reports::GridForm(form));
        const auto doc = kv::reports::BuildDocument(r);
        QCOMPARE(kv::test::PageFaultText(*doc, r.minFontSize), QString());
        const kv::print::Layout layout = kv::print::LayOut(*doc, doc->pageLayout);
        const QStringList diseases{"Скарлатина", "Пневмония", "Ветр.",  "оспа",
                                   "Ветр.оспа",  "ОРВИ",      "Бронхит"};
        int diseaseTexts = 0;
        for (const kv::print::Page& page : layout.pages)
            for (const kv::print::PlacedText& t : page.texts) {
                if (diseases.contains(t.text)) {
                    ++diseaseTexts;
                    QVERIFY2(!t.upright, qPrintable(t.text));
                }
            }
        QCOMPARE(diseaseTexts > 0, code == kIllness);
        // The long name: two lines in the first part.
        int nameLines = 0;
        for (const kv::print::PlacedText& t : layout.pages.first().texts)
            nameLines += t.block >= 0 && kLongName.contains(t.text) && t.text.size() > 8;
        QVERIFY2(nameLines >= 1 && nameLines <= 2, qPrintable(QString::number(nameLines)));
        // Row numbers and names whole are among the page faults above; each part on one page.
        QMap<int, QSet<int>> pagesOfPart;
        for (const kv::print::PlacedRow& row : layout.rows)
            pagesOfPart[row.block].insert(row.page);
        QCOMPARE(pagesOfPart.size() > 1, parts);
        if (parts)
            for (const QSet<int>& on : pagesOfPart)
                QCOMPARE(on.size(), 1);
    }

    // The illness register of an age group whose month is longer than a page in each part: the
    // first part begins under the title; every other one, split over pages anyway, begins under
    // the last rows of the part before it (its header and its first rows on that page), or at
    // the top of the next page where they do not fit there; never a page of a part's few last
    // rows alone.
    void partsOfAnAgeGroupBeginTheirPages() {
        const Report r = LongNamesForm(db(), kIllness, kv::reports::GridForm::IllnessRegister, 2);
        QVERIFY(r.rows.size() > 45);
        const auto doc = kv::reports::BuildDocument(r);
        QCOMPARE(kv::test::PageFaultText(*doc, r.minFontSize), QString());
        const kv::print::Layout layout = kv::print::LayOut(*doc, doc->pageLayout);
        QMap<int, QPair<int, int>> pagesOfPart;  // first and last page of its body
        QMap<int, int> bodyRowsOn;               // per page
        for (const kv::print::PlacedRow& row : layout.rows) {
            if (row.repeatedHeader || row.row < 2) continue;
            ++bodyRowsOn[row.page];
            if (!pagesOfPart.contains(row.block)) pagesOfPart[row.block] = {row.page, row.page};
            pagesOfPart[row.block].second = row.page;
        }
        QVERIFY(pagesOfPart.size() >= 2);
        QCOMPARE(pagesOfPart.first().first, 0);
        QVERIFY(pagesOfPart.first().second > 0);
        int lastPage = pagesOfPart.first().second;
        int under = 0;  // parts that begin on the page the part before ends on
        for (auto part = std::next(pagesOfPart.begin()); part != pagesOfPart.end(); ++part) {
            QVERIFY(part->first == lastPage || part->first == lastPage + 1);
            if (part->first == lastPage) {
                ++under;
                QVERIFY(bodyRowsOn[lastPage] >= 3);
            }
            lastPage = part->second;
        }
        QVERIFY(under > 0);
    }

    // Registers printed in parts on the pages they need, measured in the documents' own
    // typeface, as the preview and the paper print them: the children's list with every field
    // filled, printed as its window prints it (the institution, the title and the two filter
    // lines over it), shares its columns by their texts' width, and within a part the page's
    // width by the lines its texts take (its address on three lines at most, 19 rows on the first
    // page): 3 pages for 22 children and 6 for 40 (4 for 22 in the wider interface font of a test
    // process; 5 and 8 where the short texts took their whole line first and the long ones what
    // was left, 6 and 10 with the columns shared by count); so do the registers with a column per
    // day, whose parts then fit their pages: 2 for the storeroom register of 23 rooms (21 rows,
    // then 2 and the whole second part) and for the staff hygiene register of 40, 3 for the staff
    // health register of 40.
    void partsOnThePagesTheyNeed_data() {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pages");
        QTest::newRow("children's list, 22") << 0 << 22 << 3;
        QTest::newRow("children's list, 40") << 0 << 40 << 6;
        QTest::newRow("storerooms, 23 rooms") << 1 << 23 << 2;
        QTest::newRow("staff hygiene, 40") << 2 << 40 << 2;
        QTest::newRow("staff health, 40") << 3 << 40 << 3;
    }
    void partsOnThePagesTheyNeed() {
        QFETCH(int, form);
        QFETCH(int, count);
        QFETCH(int, pages);
        const Report r =
            form == 0
                ? ChildrenList(
                      count, {QStringLiteral("Ромашка год жизни - 5"), QStringLiteral("Все")}, true)
            : form == 1 ? StoreroomReport(db(), count)
                        : StaffReport(db(),
                                      form == 2 ? kv::reports::GridForm::StaffHygieneRegister
                                                : kv::reports::GridForm::StaffHealthRegister,
                                      count);
        const auto doc = kv::reports::BuildDocument(r);
        QCOMPARE(kv::test::PageFaultText(*doc, r.minFontSize), QString());
        const kv::print::Layout layout = kv::print::LayOut(*doc, doc->pageLayout);
        QCOMPARE(int(layout.pages.size()), pages);
        // Every row once, the second part on the page the first ends on or the next.
        QMap<int, QPair<int, int>> pagesOfPart;
        QSet<QPair<int, int>> placed;
        for (const kv::print::PlacedRow& row : layout.rows) {
            if (row.repeatedHeader) continue;
            placed.insert({row.block, row.row});
            if (!pagesOfPart.contains(row.block)) pagesOfPart[row.block] = {row.page, row.page};
            pagesOfPart[row.block].second = row.page;
        }
        QCOMPARE(pagesOfPart.size(), 2);
        QVERIFY(pagesOfPart.last().first - pagesOfPart.first().second <= 1);
        for (int block : pagesOfPart.keys()) {
            const auto& table = std::get<kv::print::Table>(doc->blocks[std::size_t(block)]);
            for (int row = 0; row < table.rows.size(); ++row)
                QVERIFY(placed.contains({block, row}));
        }
        if (form != 0) return;
        int firstPage = 0;
        for (const kv::print::PlacedRow& row : layout.rows)
            firstPage += row.page == 0 && row.block == pagesOfPart.firstKey() && row.row > 0;
        QVERIFY2(firstPage >= 19, qPrintable(QString::number(firstPage)));
        // The address of the first child: its lines in the cell of its part's first row.
        const QString address = r.rows.first().value(12);
        QVERIFY(address.startsWith(QStringLiteral("г. Самара")));
        for (int block : pagesOfPart.keys()) {
            const auto& table = std::get<kv::print::Table>(doc->blocks[std::size_t(block)]);
            int column = -1;
            for (int c = 0; c < table.columns; ++c)
                if (table.rows[0][c].text == u"Адрес") column = c;
            if (column < 0) continue;
            const auto row = std::find_if(layout.rows.begin(), layout.rows.end(),
                                          [&](auto& p) { return p.block == block && p.row == 1; });
            int lines = 0;
            for (const kv::print::PlacedText& t : layout.pages[row->page].texts)
                lines += t.block == block && row->rect.contains(QPointF(1, t.baseline.y())) &&
                         address.contains(t.text.trimmed()) && t.text.trimmed().size() > 3;
            QVERIFY2(lines >= 1 && lines <= 3, qPrintable(QString::number(lines)));
        }
    }

    // Groups of an ordinary size printed in parts whose first part fits a page but not under the
    // title: the first part begins under the title and flows on, a part begins a page of its own
    // only after the rows of another, and no page begins with the blank line between parts. The
    // names stand on one line each, the long headers over figures wrapping instead; the totals
    // printed are those of the marks.
    void firstPageCarriesRows_data() {
        // The children of the illness register beside the nursery's five; 0: the children's list.
        QTest::addColumn<int>("names");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::newRow("illness register, 22 children") << 17 << 22 << 3;
        QTest::newRow("illness register, 23 children") << 18 << 23 << 3;
        QTest::newRow("children's list, 22 rows") << 0 << 22 << 2;
    }
    void firstPageCarriesRows() {
        QFETCH(int, names);
        QFETCH(int, rows);
        QFETCH(int, pages);
        QMap<QString, QSet<QDate>> illDays;
        const Report r = names > 0
                             ? LongNamesForm(db(), kIllness, kv::reports::GridForm::IllnessRegister,
                                             1, names, &illDays)
                             : ChildrenList(rows);
        QCOMPARE(r.rows.size(), rows);
        const auto doc = kv::reports::BuildDocument(r);
        QCOMPARE(kv::test::PageFaultText(*doc, r.minFontSize), QString());
        const kv::print::Layout layout = kv::print::LayOut(*doc, doc->pageLayout);
        QMap<int, QPair<int, int>> pagesOfPart;  // first and last page of its body
        QSet<int> pagesWithRows;
        QMap<int, double> topOfPage;  // of the first row placed on it
        for (const kv::print::PlacedRow& row : layout.rows) {
            if (!topOfPage.contains(row.page)) topOfPage[row.page] = row.rect.top();
            if (row.repeatedHeader ||
                row.row <
                    std::get<kv::print::Table>(doc->blocks[std::size_t(row.block)]).headerRows)
                continue;
            pagesWithRows.insert(row.page);
            if (!pagesOfPart.contains(row.block)) pagesOfPart[row.block] = {row.page, row.page};
            pagesOfPart[row.block].second = row.page;
        }
        QVERIFY(pagesOfPart.size() >= 2);
        QVERIFY2(layout.pages.size() == pages, qPrintable(QString::number(layout.pages.size())));
        QVERIFY(pagesWithRows.contains(0));
        int lastPage = pagesOfPart.first().second;
        for (auto part = std::next(pagesOfPart.begin()); part != pagesOfPart.end(); ++part) {
            QVERIFY(part->first == lastPage || part->first == lastPage + 1);
            lastPage = part->second;
        }
        for (auto page = std::next(topOfPage.begin()); page != topOfPage.end(); ++page)
            QCOMPARE(page.value(), 0.0);
        if (names == 0) return;
        // The names on one line, but for a few where the days leave a part no room (not 18 of
        // 22 wrapped beside a header over figures across).
        for (std::size_t block = 0; block < doc->blocks.size(); ++block) {
            if (!std::holds_alternative<kv::print::Table>(doc->blocks[block])) continue;
            QSet<QString> placed;
            for (const kv::print::Page& page : layout.pages)
                for (const kv::print::PlacedText& t : page.texts)
                    if (t.block == int(block)) placed.insert(t.text);
            int wrapped = 0;
            for (const QStringList& row : r.rows)
                wrapped += !placed.contains(row.first());
            QVERIFY2(wrapped * 4 <= rows, qPrintable(QString::number(wrapped)));
        }
        // The days missed in the month, child by child as the stored illnesses give them, and in
        // all.
        const int days = int(r.columns.size()) - 4;
        int total = 0;
        for (const QStringList& row : r.rows) {
            if (illDays.contains(row.first()))
                QCOMPARE(row.value(days), QString::number(illDays.value(row.first()).size()));
            total += row.value(days).toInt();
        }
        QCOMPARE(illDays.size(), names);
        QCOMPARE(r.totals.value(days), QString::number(total));
    }

    // The children's list of 10 to 30 rows under the institution, the title and the window's
    // filters: whatever its length, its first part begins under the title, also where it fits a
    // page but not the rest of the first (which the range crosses), and each page begins with its
    // rows, never with the blank line between parts.
    void listOfAnyLengthBeginsUnderItsTitle() {
        QFont footer;
        footer.setPointSizeF(8);
        const double footerHeight =
            2 * QFontMetricsF(footer, kv::print::LayoutDevice()).lineSpacing();
        int movedBefore = 0;  // lists whose first part a page holds, but not under the title
        for (int rows = 10; rows <= 30; ++rows) {
            const auto doc = kv::reports::BuildDocument(ChildrenList(
                rows, {QStringLiteral("Группа: Солнышко"), QStringLiteral("Выпущен: нет")}));
            const kv::print::Layout layout = kv::print::LayOut(*doc, doc->pageLayout);
            const auto first = std::find_if(doc->blocks.begin(), doc->blocks.end(), [](auto& b) {
                return std::holds_alternative<kv::print::Table>(b);
            });
            QVERIFY(first != doc->blocks.end());
            const double part =
                kv::print::MeasureTable(std::get<kv::print::Table>(*first), layout.page.width())
                    .height;
            const double body = layout.page.height() - footerHeight;
            movedBefore += part <= body && layout.rows.first().rect.top() + part > body;
            QVERIFY2(layout.rows.first().page == 0 && layout.rows[1].page == 0,
                     qPrintable(QString::number(rows)));
            QMap<int, double> topOfPage;
            for (const kv::print::PlacedRow& row : layout.rows)
                if (!topOfPage.contains(row.page)) topOfPage[row.page] = row.rect.top();
            for (auto page = std::next(topOfPage.begin()); page != topOfPage.end(); ++page)
                QVERIFY2(page.value() == 0, qPrintable(QString::number(rows)));
        }
        QVERIFY(movedBefore > 0);
    }

    // The staff examinations of a month as a nurse keeps them: a dozen staff members, long
    // names and posts among them, with every result ("положительный", "норма", "без
    // патологии") and notes, in the font of the tests' platform and in the program's. No word
    // breaks ("Поло-жи-тель-ный", "Нор-ма", "Ре-зуль-тат"), each column as wide as its words:
    // where the page is too narrow for the words of every column, or the notes and posts would
    // wrap into tall rows, the register is printed in parts beside the names; no row of more
    // than four lines, and the dozen on one page.
    void staffExaminationsOfADozen_data() {
        QTest::addColumn<QString>("font");
        QTest::newRow("the platform's") << QString();
        QTest::newRow("the program's") << QStringLiteral("Liberation Sans");
    }
    void staffExaminationsOfADozen() {
        QFETCH(QString, font);
        const QFont platform = QGuiApplication::font();
        const auto restore = qScopeGuard([&] { QGuiApplication::setFont(platform); });
        if (!font.isEmpty()) QGuiApplication::setFont(QFont(font, 8));
        kv::dao::Transaction keep(db());
        const char* const staff[] = {
            "Соколова Татьяна Александровна", "Рождественская Елена Владимировна",
            "Кузнецова Ольга Игоревна",       "Лебедева Наталья Михайловна",
            "Смирнов Алексей Дмитриевич",     "Шереметьева-Голицына Мария Константиновна",
            "Петрова Анна Васильевна",        "Андреев Павел Иванович",
            "Волков Егор Петрович",           "Громова Светлана Николаевна"};
        const char* const gel[] = {"отрицательный", "положительный", "не обнаружены"};
        const char* const flur[] = {"норма", "патология", "без патологии", "очаговые изменения"};
        const char* const notes[] = {"", "повторный анализ через месяц", "направлен к фтизиатру",
                                     "допущена без ограничений, справка № 1234 от 04.03.2024"};
        int k = 0;
        for (const char* name : staff) {
            db().Execute(QStringLiteral("INSERT INTO personal (pname, pdate, status, IDW, born) "
                                        "VALUES (?, #01/10/2020#, 0, 2, #02/02/1980#)"),
                         {QString::fromUtf8(name)});
            const QDate date(2024, 3, 5 + k);
            db().Execute(
                QStringLiteral(
                    "INSERT INTO personal_med (IDP, pmdate, nextdate, angel, geldate, "
                    "nextgeldate, cur2, sundate, nextsundate, flur, flurdate, dop, comment) VALUES "
                    "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {db().LastInsertId(), date, date.addYears(1), QString::fromUtf8(gel[k % 3]), date,
                 date.addYears(1), k % 3 ? -1 : 0, date, date.addYears(2),
                 QString::fromUtf8(flur[k % 4]), date.addDays(-10), k % 4 ? -1 : 0,
                 QString::fromUtf8(notes[k % 4])});
            ++k;
        }
        const Report r = kv::reports::PrintStaffExaminationRegister(db(), kMarch1, kMarch31);
        QCOMPARE(r.rows.size(), 12);
        const auto doc = kv::reports::BuildDocument(r);
        QCOMPARE(kv::test::PageFaultText(*doc, r.minFontSize), QString());
        const kv::print::Layout layout = kv::print::LayOut(*doc, doc->pageLayout);
        QCOMPARE(layout.pages.size(), 1);
        const double line =
            QFontMetricsF(layout.fonts.first(), kv::print::LayoutDevice()).lineSpacing();
        for (const kv::print::PlacedRow& row : layout.rows)
            QVERIFY2(row.repeatedHeader || row.row < 2 || row.rect.height() < 4.5 * line,
                     qPrintable(QString::number(row.rect.height() / line)));
    }

    // The timesheet on form 0504608: the reasons' header on two lines at most, across; the
    // account number, which the program leaves to be written by hand, no wider than its header
    // on two lines.
    void timesheetHeaders() {
        const auto doc = kv::reports::BuildDocument(
            GridForm(db(), kAttendance, kv::reports::GridForm::Timesheet0504608));
        const kv::print::Layout layout = kv::print::LayOut(*doc, doc->pageLayout);
        const kv::print::Page& page = layout.pages.first();
        // The texts placed in the cell that holds `text`, and the cell.
        const auto cellOf = [&](const QString& text) {
            QRectF cell;
            for (const kv::print::PlacedText& t : page.texts)
                if (t.text.contains(text))
                    for (const QRectF& c : page.cells)
                        if (c.contains(t.baseline)) cell = c;
            QVector<kv::print::PlacedText> in;
            for (const kv::print::PlacedText& t : page.texts)
                if (cell.contains(t.baseline)) in << t;
            return std::make_pair(cell, in);
        };
        const auto [reasons, reasonLines] = cellOf(QStringLiteral("Причины"));
        QVERIFY(!reasons.isEmpty());
        QVERIFY2(reasonLines.size() <= 2, qPrintable(QString::number(reasonLines.size())));
        for (const kv::print::PlacedText& t : reasonLines)
            QVERIFY(!t.upright);
        const auto [account, accountLines] = cellOf(QStringLiteral("Номер"));
        QVERIFY(!account.isEmpty());
        const QFontMetricsF metrics(layout.fonts[accountLines.first().font],
                                    kv::print::LayoutDevice());
        QVERIFY2(account.width() < metrics.horizontalAdvance(QStringLiteral("Номер счета")),
                 qPrintable(QString::number(account.width())));
    }

    // Headers are written upwards only for want of room. A write-off whose medicine and reason
    // are long: its headers stand across, every one, and the long lines wrap; a header is never
    // turned to spare the body's lines a wrap. The immunity layer by every vaccination: each
    // name of a vaccination across, "Дифтерия, коклюш, столбняк" on three lines where the
    // room holds it, not turned while "Полиомиелит" takes the room its figures do not need.
    void headersAcross_data() {
        QTest::addColumn<int>("form");
        const auto forms = Forms();
        for (int i = 0; i < forms.size(); ++i)
            if (forms[i].first == u"write-off, long lines" || forms[i].first == u"immunity layer")
                QTest::newRow(forms[i].first.toUtf8().constData()) << i;
    }
    void headersAcross() {
        QFETCH(int, form);
        const auto doc = kv::reports::BuildDocument(Forms()[form].second(db()));
        const kv::print::Layout layout = kv::print::LayOut(*doc, doc->pageLayout);
        QVERIFY(!layout.pages.first().texts.isEmpty());
        for (const kv::print::PlacedText& t : layout.pages.first().texts)
            QVERIFY2(!t.upright, qPrintable(t.text));
    }

    // A list too wide for its words is printed in parts, each beside the row numbers and the
    // columns up to those that name its rows, as the list's definition says: the children's list
    // with every field filled, whose first column holds «нет» and «да», repeats the surname and
    // the name in every part, each row's own.
    void listInPartsBesideTheNames() {
        const Report r = ChildrenList();
        const auto doc = kv::reports::BuildDocument(r);
        int parts = 0;
        for (const auto& block : doc->blocks) {
            const auto* table = std::get_if<kv::print::Table>(&block);
            if (!table) continue;
            ++parts;
            QCOMPARE(table->rows[0][2].text, QStringLiteral("Фамилия"));
            QCOMPARE(table->rows[0][3].text, QStringLiteral("Имя"));
            for (int row = 0; row < r.rows.size(); ++row) {
                QCOMPARE(table->rows[row + 1][2].text, r.rows[row][1]);
                QCOMPARE(table->rows[row + 1][3].text, r.rows[row][2]);
            }
        }
        QCOMPARE(parts, 2);
    }

    // The general print of every list: its visible columns over rows of names, dates, marks
    // and sums.
    void everyListPrint() {
        for (kv::core::RegisterCode code : kv::registers::ListDefinitionCodes()) {
            QStringList headers;
            for (const kv::registers::ListColumn& c : kv::registers::ListDefinition(code)->upper)
                if (!c.Hidden()) headers << QString::fromUtf16(c.header);
            // Each column one value of the kind a list holds, over three rows.
            const QStringList values{"Иванова", "16.04.2019", "ОРВИ", "1 375,00", "да"};
            QVector<QStringList> rows(3, QStringList(headers.size(), QString()));
            for (qsizetype c = 0; c < headers.size(); ++c)
                rows[c % 3][c] = values[c % values.size()];
            const auto doc = kv::reports::BuildDocument(
                kv::reports::GeneralReport(QStringLiteral("Справочник"), headers, rows, {}));
            QVERIFY2(kv::test::PageFaultText(*doc, 8).isEmpty(),
                     qPrintable(QString::number(code) + u'\n' + kv::test::PageFaultText(*doc, 8)));
        }
    }

    // The printed stock documents read back from their PDF: "Итого" begins where the lines'
    // medicine names begin, and the total ends where the lines' sums end, under "Сумма".
    void documentTotalUnderTheSum_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("line");   // the line's sum
        QTest::addColumn<QString>("total");  // the document's
        QTest::newRow("order") << int(kv::core::RegOrders) << "25,00"
                               << "25,00";
        QTest::newRow("receipt") << int(kv::core::RegReceipts) << "24,00"
                                 << "24,00";
        QTest::newRow("issue") << int(kv::core::RegIssues) << "6,00"
                               << "6,00";
        QTest::newRow("write-off") << int(kv::core::RegWriteOffs) << "2,40"
                                   << "2,40";
    }
    void documentTotalUnderTheSum() {
        QFETCH(int, code);
        QFETCH(QString, line);
        QFETCH(QString, total);
        const kv::stock::DocumentKind* kind = kv::stock::FindDocumentKind(code);
        QVERIFY(kind);
        const QString path = env_.path(QStringLiteral("document%1.pdf").arg(code));
        QVERIFY(
            kv::reports::ExportPdf(kv::stock::DocumentReport(db(), *kind, 1, QStringLiteral("7"),
                                                             kMarch1, QString(), QString()),
                                   path));
        const QVector<Word> words = PdfWords(path);
        const auto find = [&](const QString& text, const std::function<bool(const Word&)>& also) {
            const auto it = std::find_if(words.begin(), words.end(),
                                         [&](const Word& w) { return w.text == text && also(w); });
            return it == words.end() ? std::optional<Word>() : std::optional<Word>(*it);
        };
        const auto any = [](const Word&) { return true; };
        const auto caption = find(QStringLiteral("Итого"), any);
        const auto name = find(QStringLiteral("Хлорамин"), any);
        QVERIFY(caption && name);
        const auto onRow = [](const Word& of) {
            return [of](const Word& w) {
                return std::abs(w.box.center().y() - of.box.center().y()) < 2;
            };
        };
        const auto lineSum = find(line, onRow(*name));
        const auto figure = find(total, onRow(*caption));
        QVERIFY(lineSum && figure);
        QVERIFY(std::abs(caption->box.left() - name->box.left()) < 1);
        QVERIFY2(std::abs(figure->box.right() - lineSum->box.right()) < 1,
                 qPrintable(
                     QStringLiteral("%1 / %2").arg(figure->box.right()).arg(lineSum->box.right())));
        QVERIFY(!find(QStringLiteral("руб."), any));
    }

    // A register of sixty children over pages, read back from its PDF: the smallest type is
    // the registers' 7.5 pt at least, each child's row (its name and the last line of its
    // note) on one page, and a ruled line between the columns of a row.
    void registerReadBack() {
        Report r;
        r.title = QStringLiteral("Журнал учета посещаемости детей");
        r.orientation = QPageLayout::Landscape;
        r.fontSize = 7;
        r.numbered = true;
        r.columns << kv::reports::Column{QStringLiteral("Фамилия, имя ребенка"), 12};
        for (int day = 1; day <= 31; ++day)
            r.columns << kv::reports::Column{QString::number(day), 2, Qt::AlignHCenter};
        r.columns << kv::reports::Column{QStringLiteral("Причины непосещения (основание)"), 8};
        r.groups = {{QString(), 1}, {QStringLiteral("Дни месяца"), 31}, {QString(), 1}};
        for (int i = 1; i <= 60; ++i) {
            QStringList row{QStringLiteral("Ребенок%1 Константинопольская").arg(i)};
            for (int day = 1; day <= 31; ++day)
                row << (day % 7 == 0 ? QStringLiteral("НБ") : QStringLiteral("+"));
            // Every row four lines high: a page break that cuts a row shows here.
            row << QStringLiteral("справка\nврача\nот %1.03\nконец%1").arg(i);
            r.rows << row;
        }
        r.signatures = {{QStringLiteral("Медицинская сестра"), QStringLiteral("Белова")}};
        const QString path = env_.path(QStringLiteral("register.pdf"));
        QVERIFY(kv::reports::ExportPdf(r, path));
        const QVector<Word> words = PdfWords(path);
        QVERIFY(!words.isEmpty());
        int pages = 0;
        for (const Word& w : words)
            pages = std::max(pages, w.page);
        QVERIFY(pages >= 2);

        // No word's box is lower than that of a word of the same font set at 7.5 pt.
        const double floor = ReferenceHeight(env_.path(QStringLiteral("reference.pdf"))) - 0.05;
        QVERIFY(floor > 5);
        for (const Word& w : words)
            if (w.text.size() >= 3)
                QVERIFY2(
                    std::min(w.box.width(), w.box.height()) >= floor,
                    qPrintable(w.text + QStringLiteral(": ") + QString::number(w.box.height())));

        for (int i = 1; i <= 60; ++i) {
            const auto page = [&](const QString& text) {
                for (const Word& w : words)
                    if (w.text == text) return w.page;
                return 0;
            };
            const int first = page(QStringLiteral("Ребенок%1").arg(i));
            QVERIFY(first > 0);
            QCOMPARE(page(QStringLiteral("конец%1").arg(i)), first);
        }
        const auto signature = std::find_if(words.begin(), words.end(), [](const Word& w) {
            return w.text == QStringLiteral("Белова");
        });
        QVERIFY(signature != words.end());
        QCOMPARE(signature->page, pages);

        // Between a row's number and its name a ruled line runs the row's height.
        const QImage image = PdfPage(path, 1, env_.path(QStringLiteral("page1")));
        QVERIFY(!image.isNull());
        const double dots = 100.0 / 72;
        const Word name = *std::find_if(words.begin(), words.end(), [](const Word& w) {
            return w.text == QStringLiteral("Ребенок1");
        });
        const Word number = *std::find_if(words.begin(), words.end(), [&](const Word& w) {
            return w.page == 1 && w.text == QStringLiteral("1") &&
                   std::abs(w.box.center().y() - name.box.center().y()) < 3;
        });
        bool ruled = false;
        for (int x = int(number.box.right() * dots); x < int(name.box.left() * dots) && !ruled;
             ++x) {
            ruled = true;
            for (int y = int(name.box.top() * dots); y <= int(name.box.bottom() * dots); ++y)
                ruled = ruled && qGray(image.pixel(x, y)) < 200;
        }
        QVERIFY(ruled);
    }
};

QTEST_MAIN(TestPrintedPages)
#include "test_printed_pages.moc"
