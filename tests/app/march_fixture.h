#pragma once

// What the tests of her answers before a write share: a month of a group with an illness, her
// hand in a month grid, and the illness opened in its window.

#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <QtTest>

#include "core/app_state.h"
#include "walk_support.h"

namespace {

// March 2024 in a five-day week, with no day off stored yet. Group 1 "Солнышко" holds Иванов
// Петя and Петрова Оля. Иванов is ill with ОРВИ from Thursday 7 to Monday 11 March, the weekend
// 9-10 March included: his journal marks those days «Б» («НБ» on the first). Staff: Белова. A draft
// order of 1 March from the supplier «Фармация», without lines (saved, it stays a draft unasked).
const char* const kMarchFixture[] = {
    "UPDATE INF SET [5week] = -1, mes = 9",
    "INSERT INTO type_group (tgname, status, yj) VALUES (\"Младшая\", 0, 3)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)",
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, #01/01/2020#)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
    "(1, \"Иванов\", \"Петя\", #03/15/2021#, 1, -1, #09/01/2023#, 0)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
    "(2, \"Петрова\", \"Оля\", #05/10/2021#, 1, 0, #09/01/2023#, 0)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 0, 1, #09/01/2023#)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (2, 0, 1, #09/01/2023#)",
    "INSERT INTO ill (IDI, iname, siname) VALUES (900, \"ОРВИ\", \"ОРВИ\")",
    "INSERT INTO j_ill (IDI, IDCH, IDG, date1, date2) VALUES (900, 1, 1, #03/07/2024#, "
    "#03/11/2024#)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, #03/07/2024#, 2, 0, 1)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, #03/08/2024#, 2, -1, 1)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, #03/09/2024#, 2, -1, 1)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, #03/10/2024#, 2, -1, 1)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, #03/11/2024#, 2, -1, 1)",
    "INSERT INTO personal (IDP, pname, pdate, status) VALUES (1, \"Белова\", #01/10/2020#, 0)",
    "INSERT INTO supplier (IDS, sname) VALUES (1, \"Фармация\")",
    "INSERT INTO orders (id, odate, №docum, sum, IDS, status, status1) VALUES (1, #03/01/2024#, "
    "\"1\", 0, 1, 0, 0)",
};

// Opens the month grid of `menu` on March 2024 and does `what` there as her hand does it: on the
// row of `name` (the first row when none), on the day `day`, a press of the fill's toolbar
// button, one of the items of its menu ("month", "year"), Enter or Delete.
inline void DoInGrid(const QString& menu, const QString& what, const QString& name, int day) {
    using kv::registers::grid::ui::frmHPos;
    auto* w = kv::test::walk::OpenByMenu<frmHPos>(menu.toLatin1().constData());
    QVERIFY(w);
    ShowMonth2024(w, 3);
    const int row = name.isEmpty() ? 1 : RowOf(w, name);
    QVERIFY2(row >= 1, qPrintable(name));
    w->HF1()->setCurrentCell(row, w->Grid().DayColumn(day));
    if (what == QStringLiteral("button")) {
        QWidget* pressed = w->Toolbar1()->widgetForAction(w->Button(QStringLiteral("keyFiltr")));
        QVERIFY(pressed);
        kv::test::ClickOver(pressed, QPoint(4, pressed->height() / 2));
    } else if (what == QStringLiteral("month") || what == QStringLiteral("year")) {
        QAction* item = w->Button(what == QStringLiteral("month") ? QStringLiteral("keyMdefault")
                                                                  : QStringLiteral("keyYdefault"));
        QVERIFY(item);
        item->trigger();
    } else {
        QApplication::setActiveWindow(w->window());
        w->HF1()->setFocus();
        QTest::keyClick(w->HF1(),
                        what == QStringLiteral("enter") ? Qt::Key_Return : Qt::Key_Delete);
    }
    kv::test::walk::Settle();
}

// Иванов's illness opened in its window, or a copy of it, as the illness grid opens it.
inline void OpenIvanovIllness(bool copy) {
    kv::core::OpenRequest request;
    request.registerCode = kv::core::RegIllnessRegister;
    request.recordId = 1;
    request.copyMode = copy;
    request.copySourceId = copy ? 1 : 0;
    request.secondRecordId = 1;
    request.documentDate = QDate(2024, 3, 7);
    kv::core::App().HandOver(request);
    kv::registers::editor::ui::OpenRecordEditor();
    kv::test::walk::Settle();
}

}  // namespace
