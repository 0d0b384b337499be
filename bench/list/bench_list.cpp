// The list window on a large register: the time of the list's query alone, the time until the
// window is filled and painted, the ratio of their medians, and the longest time the window
// blocks the event loop on the way; five runs each, every run printed. Children (10,000 in one
// group) and vaccination records (100,000). Goals: 1.25 and 100 ms.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/app_state.h"
#include "core/setting_keys.h"
#include "database/create.h"
#include "platform/settings.h"
#include "registers/list/list_query.h"
#include "registers/list/ui/frm_sprav.h"
#include "registers/list/ui/list_model.h"

using kv::core::App;

namespace {

double Ms(QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty()      ? 0
           : v.size() % 2 ? v[v.size() / 2]
                          : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// `sortHeader`: a header (2 = the first column) whose click is timed after the fills.
void Run(const char* name, int code, int repeats, int sortHeader) {
    auto& db = *App().AppDb;
    App().CurrentRegisterCode = kv::core::RegisterCode(code);
    kv::registers::ui::frmSprav w;
    w.resize(1200, 800);
    for (int i = 0; i < 2; ++i) {
        const int item = w.Cm1(i)->findData(i == 0 ? 1 : 9001);
        if (item >= 0) w.Cm1(i)->setCurrentIndex(item);
    }
    const kv::registers::ListFilter filter = w.Filter();

    std::vector<double> queries, fills, stalls;
    int rows = 0;
    // The first run of the process also loads fonts and styles: printed apart, not counted.
    for (int i = -1; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        {
            kv::dao::Recordset rs = kv::registers::OpenListQuery(
                db, kv::registers::PrepareListQuery(db, kv::core::RegisterCode(code), filter));
            rows = rs.RecordCount();
        }
        queries.push_back(Ms(t));

        w.hide();
        t.restart();
        w.ref();
        double longest = Ms(t);
        QElapsedTimer step;
        step.start();
        w.show();
        w.Спр()->viewport()->repaint();
        QApplication::processEvents();
        longest = std::max(longest, Ms(step));
        // A large list goes on filling between events: each turn of the loop is one stall.
        if (w.Filling()) {
            while (w.Filling()) {
                step.restart();
                QApplication::processEvents();
                longest = std::max(longest, Ms(step));
            }
            step.restart();
            w.Спр()->viewport()->repaint();
            longest = std::max(longest, Ms(step));
        }
        if (w.Спр()->model()->rowCount() != rows) std::printf("  rows shown differ!\n");
        if (i < 0) {
            std::printf(
                "%s, first run: query %.1f ms, filled and shown %.1f ms, longest stall "
                "%.1f ms\n",
                name, queries.back(), Ms(t), longest);
            queries.clear();
            continue;
        }
        fills.push_back(Ms(t));
        stalls.push_back(longest);
    }
    std::printf("%s, %d rows:\n", name, rows);
    const auto print = [](const char* what, const std::vector<double>& v) {
        std::printf("  %-18s", what);
        for (double ms : v)
            std::printf(" %7.1f", ms);
        std::printf(" ms  median %7.1f ms\n", Median(v));
    };
    print("query", queries);
    print("filled and shown", fills);
    print("longest stall", stalls);
    std::printf("  ratio of the medians %.2f (goal 1.25), longest stall %.1f ms (goal 100)\n",
                Median(fills) / Median(queries), *std::max_element(stalls.begin(), stalls.end()));
    // A click on a header sorts the shown rows by that column, then the other way round.
    if (sortHeader > 0) {
        std::vector<double> sorts;
        for (int i = 0; i < 2 * repeats; ++i) {
            QElapsedTimer t;
            t.start();
            w.UpperListColumnClick(i % 2 ? 2 : sortHeader);
            w.Спр()->viewport()->repaint();
            sorts.push_back(Ms(t));
        }
        print("header click sort", sorts);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("KVARION_HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    QApplication app(argc, argv);
    if (!kv::database::CreateDatabaseFile(dir.filePath("bench.mdb"), false)) return 1;
    auto& db = *App().AppDb;
    db.Execute("INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (1, \"Младшая\", 0, 3)");
    db.Execute("INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)");
    db.Execute("INSERT INTO priviv (IDPR, pname, type_priv) VALUES (9001, \"Корь\", 1)");
    db.Execute("INSERT INTO meds (IDM, mname, status) VALUES (9001, \"Вакцина\", 2)");
    const QStringList names{"Иванов", "Петрова", "Сидоров", "Ёлкина", "Кузнецов", "Орлова"};
    db.Execute("BEGIN");
    for (int i = 1; i <= 10000; ++i)
        db.Execute(
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status, pol, "
            "date_arrival, adress) VALUES (?, ?, ?, ?, 1, 0, 0, ?, ?)",
            {i, names[i % names.size()] + QString::number(i), QStringLiteral("Имя"),
             QDate(2019, 1, 1).addDays(i % 1500), QDate(2022, 9, 1).addDays(i % 300),
             QStringLiteral("ул. Ленина, д. %1").arg(i)});
    for (int i = 1; i <= 100000; ++i)
        db.Execute(
            "INSERT INTO j_priviv (IDJPR, jpdate1, IDPR, IDCH, done, vac, IDM) "
            "VALUES (?, ?, 9001, ?, -1, 0, 9001)",
            {i, QDate(2024, 1, 1).addDays(i % 120), 1 + i % 10000});
    db.Execute("COMMIT");
    const QString user = kv::core::kUserSection;
    kv::settings::SaveSetting(user, "DTP19_1", "2024-01-01");
    kv::settings::SaveSetting(user, "DTP19_2", "2024-12-31");

    // Optional: "children N" or "vaccinations N" runs one list N times (for a profiler).
    const QStringList args = app.arguments();
    const QString only = args.value(1);
    const int repeats = args.value(2).toInt();
    if (only.isEmpty() || only == QLatin1String("children"))
        Run("children (4)", kv::core::RegChildren, repeats > 0 ? repeats : 5, 0);
    if (only.isEmpty() || only == QLatin1String("vaccinations"))
        Run("vaccination register (19)", kv::core::RegVaccinationRegister,
            repeats > 0 ? repeats : 5, 6);
    return 0;
}
