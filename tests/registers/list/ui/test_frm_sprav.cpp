// The list window on a small database, driven headless: the list and key that reach the record
// commands, windows without record keys, sorting by header, the settings round trip with a set
// clock, and the print dispatch.

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

#include "core/app_state.h"
#include "core/setting_keys.h"
#include "core/ui/child_window.h"
#include "core/ui/dispatcher.h"
#include "core/ui/frm_main.h"
#include "database/create.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "registers/list/list_command_seams.h"
#include "registers/list/list_query.h"
#include "registers/list/ui/frm_sprav.h"
#include "registers/list/ui/list_model.h"
#include "reports/list_forms.h"
#include "reports/report.h"
#include "testsupport.h"

using namespace kv::registers;
using kv::core::App;
using kv::registers::ui::frmSprav;
using namespace Qt::StringLiterals;

namespace {

const char* const kFixture[] = {
    "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (1, \"Младшая\", 0, 3)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (2, 2, \"Радуга\", 1)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status, pol, date_arrival) "
    "VALUES (1, \"Борисов\", \"Антон\", #03/15/2020#, 1, 0, -1, #09/01/2023#)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status, pol, date_arrival) "
    "VALUES (2, \"Аксёнова\", \"Вера\", #02/29/2020#, 1, 0, 0, #05/10/2022#)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status, pol) "
    "VALUES (3, \"Вишня\", \"Галя\", #03/16/2021#, 1, 0, 0)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status, pol) "
    "VALUES (4, \"Орлов\", \"Дима\", #03/01/2021#, 2, 0, -1)",
};

struct Call {
    QString command;
    int code;
    ListPart list;
    std::optional<qint32> key = std::nullopt;  // the row the command acts on
    std::vector<qint32> selected = {};         // the rows it sees highlighted
};

QAction* Button(QToolBar* bar, const char* key) {
    return kv::core::ToolbarButton(bar, QString::fromLatin1(key));
}

}  // namespace

class TestFrmSprav : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;
    QList<Call> calls;
    QTime now{10, 0, 0};

    std::unique_ptr<frmSprav> open(int code) {
        App().CurrentRegisterCode = kv::core::RegisterCode(code);
        auto w = std::make_unique<frmSprav>();
        w->resize(900, 600);
        return w;
    }
    QStringList column(const frmSprav& w, int c) {
        QStringList texts;
        for (int r = 0; r < w.UpperModel()->rowCount(); ++r)
            texts << w.UpperModel()->Text(r, c);
        return texts;
    }

    // The point of a row of the upper list in `top`'s coordinates, where she clicks on it.
    static QPoint RowPoint(const frmSprav& w, int row, QWidget* top) {
        QTreeView* v = w.Спр();
        return v->viewport()->mapTo(top, v->visualRect(w.UpperModel()->index(row, 1)).center());
    }
    // Rows of a long list in group 2 («Радуга»); they go again when the test ends.
    [[nodiscard]] auto addLongList() {
        kv::dao::Transaction t(*App().AppDb);
        for (int i = 0; i < 3000; ++i)
            App().AppDb->Execute(
                "INSERT INTO child (fam, name_sh, date_ofbirth, IDG, status, pol) "
                "VALUES (?, \"Имя\", ?, 2, 0, 0)",
                {QStringLiteral("Фамилия%1").arg(i, 4, 10, QLatin1Char('0')),
                 QDate(2020, 1, 1).addDays(i % 700)});
        t.commit();
        return qScopeGuard([] { App().AppDb->Execute("DELETE FROM child WHERE IDCH > 4"); });
    }

  private slots:
    void initTestCase() {
        App().Reset();
        QVERIFY(kv::database::CreateDatabaseFile(env.path("list.mdb"), false));
        kv::test::ExecuteAll(*App().AppDb, kFixture);
        frmSprav::Clock() = [this] { return now; };
        auto record = [this](const char* name) {
            return [this, name](ListWindow& w, ListPart list) {
                calls << Call{name, w.WindowRegisterCode(), list, w.CurrentRowKey(list),
                              w.SelectedRowKeys(list)};
            };
        };
        ListCommands().AddRecord = record("add");
        ListCommands().EditRecord = record("edit");
        ListCommands().CopyRecord = record("copy");
        ListCommands().DeleteSelectedRows = record("delete");
        frmSprav::PopupMenuRunner() = [](frmSprav& w, const QPoint&) {
            w.Toolbar1_ButtonClick(Button(w.Toolbar1(), "keyAdd"));
        };
    }
    void init() {
        calls.clear();
        now = now.addSecs(5);
    }

    // The stock balances print on a full disk cannot make its balances: she is told, and
    // nothing is printed.
    void stockPrintOnFullDisk() {
        std::unique_ptr<kv::dao::Database> kept = std::move(App().AppDb);
        const QString path = env.path("fullprint.mdb");
        QVERIFY(kv::database::CreateDatabaseFile(path, false));
        App().AppDb.reset();
        {
            kv::test::FullDisk disk;
            App().AppDb = kv::dao::Database::Open(path);
            auto w = open(27);
            kv::messages::ScriptedAnswerer answers;
            disk.setFull(true);
            w->bPrint_Click();
            disk.setFull(false);
            QCOMPARE(answers.messages().size(), 1);
            QVERIFY2(answers.messages()[0].text.startsWith(
                         QStringLiteral("Произошла непредвиденная ошибка.")) &&
                         answers.messages()[0].text.contains(QStringLiteral("недостаточно места")),
                     qPrintable(answers.messages()[0].text));
            w.reset();
            App().AppDb.reset();
        }
        App().AppDb = std::move(kept);
    }

    // A command of the window that fails says so, naming the window and why, and the window
    // goes on: once asked for, the same command tells her again.
    void failingCommandTold() {
        auto w = open(kv::core::RegDiseases);
        const auto kept = ListCommands().AddRecord;
        ListCommands().AddRecord = [](ListWindow&, ListPart) {
            throw kv::Error(3000, QStringLiteral("Не найдена таблица или запрос «ill»."));
        };
        kv::messages::ScriptedAnswerer answers;
        for (int i = 0; i < 2; ++i)
            w->Toolbar1_ButtonClick(Button(w->Toolbar1(), "keyAdd"));
        ListCommands().AddRecord = kept;
        QCOMPARE(answers.messages().size(), 2);
        QCOMPARE(answers.messages()[1].text,
                 QStringLiteral("Окно «Заболевания»: действие не выполнено.\r\n\r\nНе найдена "
                                "таблица или запрос «ill»."));
    }

    // Keys, toolbars and the context menu reach the record commands with the right list.
    void targetLists() {
        auto w4 = open(4);
        QVERIFY(w4->UpperModel()->rowCount() > 0);
        w4->Спр()->setFocus();
        for (Qt::Key k : {Qt::Key_Insert, Qt::Key_Return, Qt::Key_F9, Qt::Key_Delete})
            QTest::keyClick(w4->Спр(), k);
        QTest::keyClick(w4->Спр(), Qt::Key_Delete, Qt::ShiftModifier);  // no command
        QTest::mouseClick(w4->Спр()->viewport(), Qt::RightButton, {}, {10, 5});
        QCOMPARE(calls.size(), 5);
        const QStringList expected{"add", "edit", "copy", "delete", "add"};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(calls[i].command, expected[i]);
            QCOMPARE(calls[i].code, 4);
            QCOMPARE(calls[i].list, ListPart::Upper);
        }
        QVERIFY(!w4->mouseClick());
        QVERIFY(kv::test::LogTexts().contains("Кнопка тулбара  (" + w4->windowTitle() + ")"));

        calls.clear();
        auto w14 = open(14);
        w14->Toolbar1_ButtonClick(Button(w14->Toolbar1(), "keyAdd"));
        w14->Toolbar_spr2_ButtonClick(Button(w14->Toolbar_spr2(), "keyAdd"));
        QTest::mouseClick(w14->Спр2()->viewport(), Qt::RightButton, {}, {10, 5});
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls[0].list, ListPart::Upper);
        QCOMPARE(calls[1].list, ListPart::Lower);
        QCOMPARE(calls[2].list, ListPart::Lower);

        // 27: the toolbar acts on the batches; Delete in the medicines list does nothing.
        calls.clear();
        auto w27 = open(27);
        w27->Toolbar1_ButtonClick(Button(w27->Toolbar1(), "keyAdd"));
        QTest::keyClick(w27->Спр(), Qt::Key_Delete);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].list, ListPart::Lower);
    }

    // The post of a staff member is optional, yet the staff list shows one post at a time: the
    // staff without a post (or with a post no longer in the book) stand under "Без должности",
    // also while the book of posts is still empty.
    void staffWithoutPost() {
        auto names = [this](const frmSprav& w) { return column(w, 1); };
        App().AppDb->Execute(
            "INSERT INTO personal (pname, pdate, status) VALUES (\"Голубева\", #01/10/2020#, 0)");
        auto none = open(6);
        QCOMPARE(none->Cm1(0)->count(), 1);
        QCOMPARE(none->Cm1(0)->currentText(), QStringLiteral("Без должности"));
        QCOMPARE(names(*none), QStringList{"Голубева"});

        App().AppDb->Execute("INSERT INTO work (IDW, wname) VALUES (1, \"Повар\")");
        App().AppDb->Execute(
            "INSERT INTO personal (pname, pdate, status, IDW) VALUES "
            "(\"Белова\", #01/10/2020#, 0, 1)");
        App().AppDb->Execute(
            "INSERT INTO personal (pname, pdate, status, IDW) VALUES "
            "(\"Рыбина\", #01/10/2020#, 0, 7)");
        auto w = open(6);
        QCOMPARE(w->Cm1(0)->count(), 2);
        w->Cm1(0)->setCurrentIndex(w->Cm1(0)->findText(QStringLiteral("Повар")));
        QCOMPARE(names(*w), QStringList{"Белова"});
        w->Cm1(0)->setCurrentIndex(w->Cm1(0)->findText(QStringLiteral("Без должности")));
        QCOMPARE(names(*w), (QStringList{"Голубева", "Рыбина"}));
        App().AppDb->Execute("DELETE * FROM personal");
        App().AppDb->Execute("DELETE * FROM work");
    }

    // A child stored without a group (files of earlier versions hold such children) stands
    // under "Без группы" in the children's list, where she opens his card to choose one; the
    // entry is there only while such children are.
    void childrenWithoutGroup() {
        auto names = [this](const frmSprav& w) { return column(w, 1); };
        const int groups = open(4)->Cm1(0)->count();
        QCOMPARE(open(4)->Cm1(0)->findText(QStringLiteral("Без группы")), -1);
        App().AppDb->Execute(
            "INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (91, \"Юдин\", "
            "\"Ян\", Null, 0)");
        App().AppDb->Execute(
            "INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (92, \"Эльман\", "
            "\"Ева\", 77, -1)");
        auto w = open(4);
        QCOMPARE(w->Cm1(0)->count(), groups + 1);
        QCOMPARE(w->Cm1(0)->itemText(groups), QStringLiteral("Без группы"));
        w->Cm1(0)->setCurrentIndex(groups);
        w->Cm1(1)->setCurrentIndex(w->Cm1(1)->findData(-1));
        QCOMPARE(names(*w), (QStringList{"Эльман", "Юдин"}));
        w->Cm1(1)->setCurrentIndex(w->Cm1(1)->findData(0));
        QCOMPARE(names(*w), QStringList{"Юдин"});
        App().AppDb->Execute("DELETE * FROM child WHERE IDCH >= 91");
        QCOMPARE(open(4)->Cm1(0)->count(), groups);
    }

    // 58, 59 and 60 have no record key: no key, button or menu reaches a record command.
    void windowsWithoutIds() {
        for (int code : {58, 59, 60}) {
            auto w = open(code);
            for (Qt::Key k : {Qt::Key_Insert, Qt::Key_Return, Qt::Key_F9, Qt::Key_Delete})
                QTest::keyClick(w->Спр(), k);
            QTest::mouseDClick(w->Спр()->viewport(), Qt::LeftButton, {}, {10, 5});
            QTest::mouseClick(w->Спр()->viewport(), Qt::RightButton, {}, {10, 5});
            for (const char* key : {"keyAdd", "keyEdit", "keyCopy", "keyDel"})
                w->Toolbar1_ButtonClick(Button(w->Toolbar1(), key));
        }
        QCOMPARE(calls.size(), 0);
    }

    // The ages list reads the birth day: a child born on a day no month has ("2020-02-30", an
    // older file) is placed at no age by comparing texts, and is listed under every age with
    // the day as stored, beside the children of that age.
    void agesListAChildBornOnNoDay() {
        App().AppDb->Execute(
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status, pol) VALUES (93, "
            "\"Яковлев\", \"Ян\", '2020-02-30', 1, 0, -1)");
        const auto guard =
            qScopeGuard([] { App().AppDb->Execute("DELETE * FROM child WHERE IDCH = 93"); });
        auto w = open(58);
        w->DTPicker2()->setDate(QDate(2026, 12, 16));
        const auto rows = [&](int age) {
            w->Cm1(0)->setCurrentIndex(w->Cm1(0)->findData(age));
            QStringList got;
            for (int r = 0; r < w->UpperModel()->rowCount(); ++r)
                got << w->UpperModel()->Text(r, 1) + u'|' + w->UpperModel()->Text(r, 2) + u'|' +
                           w->UpperModel()->Text(r, 3);
            return got;
        };
        const QString damaged = QStringLiteral("Яковлев Ян|2020-02-30|");
        QCOMPARE(rows(6), (QStringList{"Аксёнова Вера|29.02.2020|6 лет 9 мес.",
                                       "Борисов Антон|15.03.2020|6 лет 9 мес.", damaged}));
        QCOMPARE(rows(5), (QStringList{"Вишня Галя|16.03.2021|5 лет 9 мес.",
                                       "Орлов Дима|01.03.2021|5 лет 9 мес.", damaged}));
        QCOMPARE(rows(2), QStringList{damaged});
    }

    // The observation list holds a child's present days from his arrival on: an arrival stored
    // as a day no month has ("2024-04-31") bounds nothing, as in the grid, so his March day
    // is listed beside another child's rather than put before an arrival compared as text.
    void observationOfAnUnreadArrival() {
        for (const char* sql :
             {"INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status, pol, "
              "date_arrival) VALUES (94, \"Яковлев\", \"Ян\", #03/01/2020#, 1, 0, -1, "
              "'2024-04-31')",
              "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (94, "
              "#03/05/2024#, 1, -1, 1)",
              "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, "
              "#03/05/2024#, 1, -1, 1)"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        const auto guard = qScopeGuard([] {
            App().AppDb->Execute("DELETE * FROM child WHERE IDCH = 94");
            App().AppDb->Execute("DELETE * FROM j_attend");
        });
        auto w = open(59);
        w->DTPicker2()->setDate(QDate(2024, 3, 1));
        w->DTPicker3()->setDate(QDate(2024, 3, 31));
        w->Cm1(0)->setCurrentIndex(w->Cm1(0)->findText(QStringLiteral("Солнышко")));
        w->FinishFill();
        QStringList rows;
        for (int r = 0; r < w->UpperModel()->rowCount(); ++r)
            rows << w->UpperModel()->Text(r, 0) + u'|' + w->UpperModel()->Text(r, 1);
        rows.sort();
        QCOMPARE(rows, (QStringList{"Борисов Антон|05.03.2024", "Яковлев Ян|05.03.2024"}));
    }

    // Days another tool wrote in forms of its own: the observation list holds Борисов's present
    // days by the day each names ('13-03-2024', '2024/03/04' as 4 March; a day before his
    // arrival, '17/08/2023', in no period), and in every period those that name none ('весна')
    // or may name two ('12/03/2024': 12 March or 3 December), each named where she points at
    // it; her click on the day's header orders the days as they read. The staff examinations,
    // ordered by their day, open so ordered.
    void daysInEveryFormListedAndSorted() {
        for (const char* sql :
             {"INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, '2024-03-20', 1, 1)",
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, '13-03-2024', 1, 1)",
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, '12/03/2024', 1, 1)",
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, '2024/03/04', 1, 1)",
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, 'весна', 1, 1)",
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, '2024-03-14 08:00:00', "
              "1, 1)",
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, '17/08/2023', 1, 1)",
              // In figures, as some tools write a day: read as the grids read it.
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, 20240307, 1, 1)",
              "INSERT INTO personal (IDP, pname, status) VALUES (91, 'Белова', 0)",
              "INSERT INTO personal_med (IDP, pmdate) VALUES (91, '2024-03-20')",
              "INSERT INTO personal_med (IDP, pmdate) VALUES (91, '13/03/2024')",
              "INSERT INTO personal_med (IDP, pmdate) VALUES (91, '2024/03/05')",
              "INSERT INTO personal_med (IDP, pmdate) VALUES (91, '2024-03-10')"})
            App().AppDb->ExecNative(QString::fromUtf8(sql));
        const auto guard = qScopeGuard([] {
            App().AppDb->Execute("DELETE * FROM j_attend");
            App().AppDb->Execute("DELETE * FROM personal_med");
            App().AppDb->Execute("DELETE * FROM personal");
        });
        auto w = open(59);
        w->Cm1(0)->setCurrentIndex(w->Cm1(0)->findText(QStringLiteral("Солнышко")));
        const auto days = [&](const QDate& from, const QDate& to) {
            w->DTPicker2()->setDate(from);
            w->DTPicker3()->setDate(to);
            w->FinishFill();
            return column(*w, 1);
        };
        const QStringList unread{"12/03/2024", "весна"};
        QStringList march = days(QDate(2024, 3, 1), QDate(2024, 3, 31));
        march.sort();
        QCOMPARE(march, (QStringList{"12/03/2024", "13-03-2024", "14.03.2024 8:00:00", "20.03.2024",
                                     "2024/03/04", "20240307", "весна"}));
        QCOMPARE(days(QDate(2024, 4, 1), QDate(2024, 4, 30)), unread);
        QCOMPARE(days(QDate(2023, 8, 1), QDate(2023, 9, 30)), unread);
        days(QDate(2024, 3, 1), QDate(2024, 3, 31));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QHeaderView* header = w->Спр()->header();
        const int day = 1;
        for (bool descending : {false, true}) {
            // Her click on «Дата осмотра» sorts; a second one reverses.
            if (w->UpperSort().column != day + 2 || w->UpperSort().descending != descending)
                QTest::mouseClick(
                    header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(day) + 5, header->height() / 2));
            QCOMPARE(w->UpperSort().column, day + 2);
            QCOMPARE(w->UpperSort().descending, descending);
            QStringList read{"2024/03/04", "20240307", "13-03-2024", "14.03.2024 8:00:00",
                             "20.03.2024"};
            if (descending) std::reverse(read.begin(), read.end());
            // A day that does not read keeps its place apart: before the days, or after them.
            QCOMPARE(column(*w, day), descending ? read + unread : unread + read);
        }
        const auto tip = [&](const QString& text) {
            const QStringList shown = column(*w, day);
            return w->UpperModel()
                ->data(w->UpperModel()->index(int(shown.indexOf(text)), day), Qt::ToolTipRole)
                .toString();
        };
        QCOMPARE(tip(QStringLiteral("12/03/2024")),
                 QStringLiteral("Дату «12/03/2024» программа не может прочитать: это может быть "
                                "12.03.2024 или 03.12.2024. Запись показана в каждом периоде: "
                                "откройте ее и укажите дату."));
        QCOMPARE(tip(QStringLiteral("весна")),
                 QStringLiteral("Дату «весна» программа не может прочитать. Запись показана в "
                                "каждом периоде: откройте ее и укажите дату."));
        QCOMPARE(tip(QStringLiteral("13-03-2024")), QStringLiteral("13-03-2024"));
        QCOMPARE(tip(QStringLiteral("20240307")),
                 QStringLiteral("Дату «20240307» программа не может прочитать: это может быть "
                                "07.03.2024. Откройте запись и укажите дату."));

        auto exams = open(14);
        // Not kept for the window's next opening, which another test makes.
        exams->SetPeriod(QDate(2024, 3, 1), QDate(2024, 3, 31), false, false);
        exams->ref();
        exams->FinishFill();
        QCOMPARE(exams->UpperSort().column, 1);
        QCOMPARE(column(*exams, 4),
                 (QStringList{"2024/03/05", "10.03.2024", "13/03/2024", "20.03.2024"}));
    }

    void sortingByHeader() {
        auto w = open(4);
        w->Cm1(0)->setCurrentIndex(w->Cm1(0)->findText("Солнышко", Qt::MatchStartsWith));
        QCOMPARE(w->UpperModel()->rowCount(), 3);
        w->UpperListColumnClick(3);  // Фамилия
        const int family = 1;
        const bool startDescending = w->UpperSort().descending;
        const QStringList ascending{"Аксёнова", "Борисов", "Вишня"};
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(column(*w, family), startDescending ? descending : ascending);
        w->UpperListColumnClick(3);  // the same header reverses
        QCOMPARE(column(*w, family), startDescending ? ascending : descending);
        w->UpperListColumnClick(6);  // another keeps the direction: by birth date
        QCOMPARE(w->UpperSort().descending, !startDescending);
        const QStringList byBirth = startDescending ? QStringList{"Борисов", "Аксёнова", "Вишня"}
                                                    : QStringList{"Вишня", "Борисов", "Аксёнова"};
        QCOMPARE(column(*w, family), byBirth);
        const std::optional<qint32> current = w->CurrentRowKey(ListPart::Upper);
        w->ref();  // a reload keeps both, and the row she was on
        QCOMPARE(column(*w, family), byBirth);
        QCOMPARE(w->CurrentRowKey(ListPart::Upper), current);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTest::mouseClick(w->Спр()->viewport(), Qt::LeftButton, {},
                          w->Спр()->visualRect(w->UpperModel()->index(1, 1)).center());
        QCOMPARE(w->StatusText(), QString("Строка: 2. Всего строк: 3. Выделено строк: 1."));
    }

    // Typing letters jumps to the first row whose name starts with them, in any letter case,
    // whatever column the current cell is in.
    void typeAheadOnNames() {
        auto w = open(4);
        w->Cm1(0)->setCurrentIndex(w->Cm1(0)->findText("Солнышко", Qt::MatchStartsWith));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTreeView* v = w->Спр();
        v->setFocus();
        const int family = 1;
        const auto typeAt = [&](const QString& letters) {
            QTest::qWait(QApplication::keyboardInputInterval() + 50);  // a new search
            for (const QChar c : letters) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(v, &press);
            }
            return w->UpperModel()->Text(v->currentIndex().row(), family);
        };
        v->setCurrentIndex(w->UpperModel()->index(0, 0));
        QCOMPARE(typeAt(QStringLiteral("В")), QStringLiteral("Вишня"));
        QCOMPARE(typeAt(QStringLiteral("ак")), QStringLiteral("Аксёнова"));
        QCOMPARE(typeAt(QStringLiteral("б")), QStringLiteral("Борисов"));
        QCOMPARE(v->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(w->UpperModel()->Text(v->selectionModel()->selectedRows()[0].row(), family),
                 QStringLiteral("Борисов"));
    }

    // «Дети» reads «е» and «ё» as one in its type-ahead: «елкин» finds «Ёлкин», never the
    // «Елисеев» its first letters began.
    void typeAheadReadsYoAsYe() {
        for (const char* name : {"Елисеев", "Ёлкин"})
            App().AppDb->Execute(
                "INSERT INTO child (fam, name_sh, date_ofbirth, IDG, status, pol) VALUES "
                "(?, \"Егор\", #03/01/2021#, 2, 0, -1)",
                {QString::fromUtf8(name)});
        const auto drop =
            qScopeGuard([] { App().AppDb->Execute("DELETE FROM child WHERE IDCH > 4"); });
        auto w = open(4);
        w->Cm1(0)->setCurrentIndex(w->Cm1(0)->findText("Радуга", Qt::MatchStartsWith));
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTreeView* v = w->Спр();
        QCOMPARE(w->UpperModel()->rowCount(), 3);
        const int family = 1;
        for (const QString& typed : {u"елкин"_s, u"ёлкин"_s, u"ели"_s}) {
            QTest::qWait(QApplication::keyboardInputInterval() + 50);  // a new search
            v->setFocus();
            v->setCurrentIndex(w->UpperModel()->index(0, 0));
            kv::test::TypeAsKeyboard(v, typed, kv::test::KeyboardLayout::Ru);
            QCOMPARE(w->UpperModel()->Text(v->currentIndex().row(), family),
                     typed == u"ели"_s ? u"Елисеев"_s : u"Ёлкин"_s);
        }
    }

    // Enter in a filter box, sent where a keyboard sends it (the box that has the focus), moves
    // the keys to the list.
    void enterInAFilterMovesToTheList() {
        auto w = open(4);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        for (int i : {0, 1}) {
            w->Cm1(i)->setFocus();
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QTest::keyClick(focus, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->Спр()));
        }
    }

    // A filter box keeps the entry it holds: a click selects its text (with the focus there
    // already, or not), and a letter that starts no entry, then Tab, gives the entry back, with
    // the rows of that entry listed and kept for the next opening; on either layout. An entry
    // offered on the way (a letter that starts another, taken back by Backspace or not) is no
    // choice of hers: the rows do not follow it.
    void filterKeepsItsEntry_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("typed");  // after the click; Tab follows
        QTest::addColumn<bool>("focusedFirst");
        QTest::newRow("ru") << int(kv::test::KeyboardLayout::Ru) << "ъ" << false;
        QTest::newRow("ru, focused") << int(kv::test::KeyboardLayout::Ru) << "ъ" << true;
        QTest::newRow("us, focused") << int(kv::test::KeyboardLayout::Us) << "q" << true;
        QTest::newRow("ru, offer, stray letter")
            << int(kv::test::KeyboardLayout::Ru) << "съ" << false;
        QTest::newRow("ru, offer, Backspace, stray letter")
            << int(kv::test::KeyboardLayout::Ru) << "с\bъ" << true;
    }
    void filterKeepsItsEntry() {
        QFETCH(int, layout);
        QFETCH(QString, typed);
        QFETCH(bool, focusedFirst);
        auto w = open(4);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QComboBox* groups = w->Cm1(0);
        groups->setCurrentIndex(groups->findData(2));
        w->FinishFill();
        const QString group = groups->currentText();
        QVERIFY(group.startsWith(QStringLiteral("Радуга")));
        const QStringList rows = column(*w, 1);
        QCOMPARE(rows, QStringList{"Орлов"});
        if (focusedFirst) {
            groups->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(groups->hasFocus());
            groups->lineEdit()->deselect();
        }
        QLineEdit* edit = groups->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
        QTRY_COMPARE(edit->selectedText(), group);
        const auto keyboard = kv::test::KeyboardLayout(layout);
        if (typed.size() > 1) {
            kv::test::TypeAsKeyboard(groups, typed.left(1), keyboard);
            QVERIFY2(groups->currentText().startsWith(QStringLiteral("Солнышко")),
                     qPrintable(groups->currentText()));
            // The rows and the filters after it follow her choice, not the offer.
            w->FinishFill();
            QCOMPARE(column(*w, 1), rows);
        }
        kv::test::TypeAsKeyboard(groups, typed.mid(typed.size() > 1 ? 1 : 0) + u'\t', keyboard);
        QTRY_VERIFY(!groups->hasFocus());
        QCOMPARE(groups->currentText(), group);
        QCOMPARE(groups->currentData().toInt(), 2);
        w->FinishFill();
        QCOMPARE(column(*w, 1), rows);
        QCOMPARE(open(4)->Cm1(0)->currentData().toInt(), 2);
    }

    // The wheel turned both ways and pressed over the filters she has not entered (the focus
    // on the list, or given to the filter by the window) leaves them, the rows and the saved
    // filter as they were.
    void filtersKeptFromTheStrayMouse() {
        auto w = open(4);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QComboBox* groups = w->Cm1(0);
        groups->setCurrentIndex(groups->findData(2));
        w->FinishFill();
        const QStringList rows = column(*w, 1);
        QCOMPARE(rows, QStringList{"Орлов"});
        for (const bool focused : {false, true}) {
            if (focused) groups->setFocus(Qt::TabFocusReason);
            QCOMPARE(kv::test::BoxesTheMouseChanged(*w), QStringList());
            w->FinishFill();
            QCOMPARE(groups->currentData().toInt(), 2);
            QCOMPARE(column(*w, 1), rows);
        }
        QCOMPARE(open(4)->Cm1(0)->currentData().toInt(), 2);
    }

    // The delete question names the row she chose: among namesakes, by the birth date.
    void namesakesToldApartForDeleting() {
        const auto cleanup = qScopeGuard([] {
            App().AppDb->Execute("DELETE * FROM personal");
            App().AppDb->Execute("DELETE * FROM work");
        });
        App().AppDb->Execute("INSERT INTO work (IDW, wname) VALUES (1, \"Повар\")");
        for (const char* born : {"#03/02/1980#", "#07/11/1991#", "#01/05/1975#"})
            App().AppDb->Execute(QStringLiteral("INSERT INTO personal (pname, pdate, status, IDW, "
                                                "born) VALUES (\"Волков Егор\", #01/10/2020#, "
                                                "0, 1, %1)")
                                     .arg(QString::fromLatin1(born)));
        App().AppDb->Execute(
            "INSERT INTO personal (pname, pdate, status, IDW, born) VALUES (\"Белова Ира\", "
            "#01/10/2020#, 0, 1, #04/04/1990#)");
        auto w = open(6);
        w->Cm1(0)->setCurrentIndex(w->Cm1(0)->findData(1));
        w->FinishFill();
        QStringList titles;
        for (int r = 0; r < w->UpperModel()->rowCount(); ++r) {
            w->SelectRowAt(ListPart::Upper, r + 1);
            for (const ListRowView& row : w->Rows(ListPart::Upper))
                if (row.selected) titles << row.title;
        }
        titles.sort();
        QCOMPARE(titles, (QStringList{"Белова Ира", "Волков Егор (02.03.1980)",
                                      "Волков Егор (05.01.1975)", "Волков Егор (11.07.1991)"}));
    }

    // Two staff members of one name without a birth date: the exam and disinfection lists,
    // which name a member by her name alone, tell them apart by post and hiring day; a name
    // nobody shares stays as it is.
    void namesakesToldApartInStaffLists() {
        const auto cleanup = qScopeGuard([] {
            for (const char* table : {"personal_med", "j_dez_dez", "personal", "work", "meds"})
                App().AppDb->Execute(QStringLiteral("DELETE * FROM ") + QString::fromLatin1(table));
        });
        static const char* const kStaff[] = {
            "INSERT INTO work (IDW, wname) VALUES (1, \"Воспитатель\")",
            "INSERT INTO work (IDW, wname) VALUES (2, \"Повар\")",
            "INSERT INTO personal (IDP, pname, pdate, status, IDW) VALUES (61, \"Иванова Ольга\", "
            "#03/02/2020#, 0, 1)",
            "INSERT INTO personal (IDP, pname, pdate, status, IDW) VALUES (62, \"Иванова Ольга "
            "\", "
            "#05/15/2023#, 0, 2)",
            "INSERT INTO personal (IDP, pname, pdate, status, IDW) VALUES (63, \"Белова Ира\", "
            "#05/15/2023#, 0, 2)",
            "INSERT INTO meds (IDM, mname, status) VALUES (901, \"Хлорамин\", 1)"};
        kv::test::ExecuteAll(*App().AppDb, kStaff);
        for (int member : {61, 62, 63}) {
            App().AppDb->Execute(
                QStringLiteral("INSERT INTO personal_med (pmdate, IDP, NEXTDATE) VALUES "
                               "(#12/14/2026#, %1, #12/14/2027#)")
                    .arg(member));
            App().AppDb->Execute(
                QStringLiteral("INSERT INTO j_dez_dez (ddate, IDP, IDM) VALUES (#12/14/2026#, %1, "
                               "901)")
                    .arg(member));
        }
        const QStringList told{"Белова Ира", "Иванова Ольга (Воспитатель, с 02.03.2020)",
                               "Иванова Ольга (Повар, с 15.05.2023)"};
        for (int code : {14, 69}) {
            auto w = open(code);
            w->SetPeriod(QDate(2026, 12, 1), QDate(2026, 12, 31), false, false);
            w->FinishFill();
            int name = -1;
            for (int c = 0; c < w->UpperModel()->columnCount(); ++c)
                if (QStringList{"ФИО сотрудника", "Ответственное лицо"}.contains(
                        w->UpperModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()))
                    name = c;
            QVERIFY(name >= 0);
            QStringList names = column(*w, name);
            names.sort();
            QCOMPARE(names, told);
            // Shrunk to the window with its many columns, the names' column still shows a name
            // and what tells it apart.
            w->resize(750, 400);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            w->FinishFill();
            const QFontMetrics metrics(w->Спр()->font());
            QVERIFY2(w->Спр()->columnWidth(name) >
                         metrics.horizontalAdvance(QStringLiteral("Иванова Ольга (Воспитатель")),
                     qPrintable(QString::number(w->Спр()->columnWidth(name))));
        }
    }

    // The painted list: a marked row in red, the others not; a text wider than its column cut
    // inside it, with the next column's text still in place.
    void paintedCells() {
        auto w = open(4);
        w->Cm1(0)->setCurrentIndex(w->Cm1(0)->findText("Солнышко", Qt::MatchStartsWith));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTreeView* v = w->Спр();
        v->selectionModel()->clear();
        w->UpperModel()->MarkRows({1});
        const int family = 1;
        const auto redIn = [&](const QImage& image, int row) {
            const QRect r = v->visualRect(w->UpperModel()->index(row, family));
            int red = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
                }
            return red;
        };
        QImage image = v->viewport()->grab().toImage();
        QVERIFY(redIn(image, 1) > 0);
        QCOMPARE(redIn(image, 0), 0);
        QCOMPARE(redIn(image, 2), 0);

        // Narrowed to a few letters, the family still leaves the next column untouched.
        const QRect next = v->visualRect(w->UpperModel()->index(0, family + 1));
        const QImage before = image.copy(next);
        v->header()->resizeSection(family, 24);
        image = v->viewport()->grab().toImage();
        const QRect moved = v->visualRect(w->UpperModel()->index(0, family + 1));
        QCOMPARE(image.copy(moved).size(), before.size());
        QCOMPARE(image.copy(moved), before);
    }

    // In the program's 8-point font a column's share of a narrow window would cut a date or a
    // short header; no date, nor a header of a word or two, is cut at any window width.
    void columnsFitShortTexts() {
        const QFont previous = QApplication::font();
        QApplication::setFont(QFont("Liberation Sans", 8));
        auto w = open(4);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTreeView* list = w->Спр();
        QStyle* style = list->style();
        const int cellMargins =
            2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        const int headerMargins = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, list);
        const QFontMetrics cells(list->font());
        const QFontMetrics headers(list->header()->font());
        const std::vector<ListColumn>& columns = w->Layout()->upper;
        const QRegularExpression date(R"(^\d\d\.\d\d\.\d{4}$)");
        int dateColumns = 0;
        for (int width : {751, 500, 1600}) {
            w->resize(width, 371);
            QApplication::processEvents();
            for (int c = 0; c < int(columns.size()); ++c) {
                if (columns[std::size_t(c)].Hidden()) continue;
                const QString header = QString::fromUtf16(columns[std::size_t(c)].header);
                const int shown = list->columnWidth(c);
                if (header.size() <= 12)
                    QVERIFY2(shown >= headers.horizontalAdvance(header) + headerMargins,
                             qPrintable(header));
                if (column(*w, c).filter(date).isEmpty()) continue;
                ++dateColumns;
                QVERIFY2(shown >= cells.horizontalAdvance("00.00.0000") + cellMargins,
                         qPrintable(header));
            }
        }
        QCOMPARE(dateColumns, 3 * 2);  // birth and admission at each width
        QApplication::setFont(previous);
    }

    // In a window maximised on a 1366×768 screen (and at its designed size) every column
    // header shows its caption whole or gives it in a tooltip, and no column of the reaction
    // register lies past the window's right edge.
    void captionsAt1366() {
        const QFont previous = QApplication::font();
        QApplication::setFont(QFont("Liberation Sans", 8));
        for (int code : {3, 19, 20, 14, 27}) {
            auto w = open(code);
            for (QSize size : {QSize(1362, 560), w->size()}) {
                w->resize(size);
                w->show();
                QVERIFY(QTest::qWaitForWindowExposed(w.get()));
                QApplication::processEvents();
                for (QTreeView* list : {w->Спр(), w->Спр2()}) {
                    if (!list->isVisibleTo(w.get())) continue;
                    QHeaderView* header = list->header();
                    int right = 0;
                    for (int c = 0; c < header->count(); ++c) {
                        if (header->isSectionHidden(c)) continue;
                        right = std::max(
                            right, header->sectionViewportPosition(c) + header->sectionSize(c));
                        const QString caption =
                            list->model()->headerData(c, Qt::Horizontal).toString();
                        const bool whole = header->sectionSize(c) >= header->sectionSizeHint(c);
                        const QString tip = list->model()
                                                ->headerData(c, Qt::Horizontal, Qt::ToolTipRole)
                                                .toString();
                        QVERIFY2(whole || tip == caption,
                                 qPrintable(QString("%1 %2").arg(code).arg(caption)));
                    }
                    if (code == 20 && size.width() > 1000)
                        QVERIFY2(right <= list->viewport()->width(),
                                 qPrintable(
                                     QString("%1 > %2").arg(right).arg(list->viewport()->width())));
                }
            }
        }
        QApplication::setFont(previous);
    }

    // At the window's usual size the filter frames leave every tool button before them
    // uncovered, the print button of the vaccination register included.
    void framesBesideButtons() {
        for (int code : {4, 19, 20, 61}) {
            App().CurrentRegisterCode = kv::core::RegisterCode(code);
            frmSprav w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QToolBar* bar = w.Toolbar1();
            for (const char* name : {"Рамка4", "Frame1"}) {
                auto* frame = bar->findChild<QWidget*>(QString::fromUtf8(name));
                QVERIFY(frame);
                for (QAction* a : bar->actions()) {
                    if (a->objectName() == "keyPl") break;
                    if (a->isVisible())
                        QVERIFY2(
                            !bar->actionGeometry(a).intersects(frame->geometry()),
                            qPrintable(QString("%1 %2 %3").arg(code).arg(name, a->objectName())));
                }
            }
            if (code == 19) QVERIFY(Button(bar, "PrintV")->isVisible());
        }
    }

    // A list read in pieces shows no row until all are in, then the rows, order and selection
    // of a list read whole, ordered as the query orders them though the engine did not sort
    // them; a command or another statement meanwhile reads the rest.
    void fillInPieces() {
        {
            kv::dao::Transaction t(*App().AppDb);
            for (int i = 0; i < 2500; ++i)
                App().AppDb->Execute(
                    "INSERT INTO child (fam, name_sh, date_ofbirth, IDG, status, pol) "
                    "VALUES (?, \"Имя\", ?, 2, 0, 0)",
                    {QStringList{"Ёлкин", "елкин", "Яшин", "Абрамов"}.at(i % 4) +
                         QString::number(i % 97),
                     QDate(2020, 1, 1).addDays(i % 700)});
            t.commit();
        }
        const qint64 slice = frmSprav::FillSliceMs();
        auto choose = [](frmSprav& w) {
            w.Cm1(0)->setCurrentIndex(w.Cm1(0)->findText("Радуга", Qt::MatchStartsWith));
        };
        frmSprav::FillSliceMs() = 100000;
        auto whole = open(4);
        choose(*whole);
        QVERIFY(!whole->Filling());
        QCOMPARE(whole->UpperModel()->rowCount(), 2501);
        // Every row says "нет" in the sorted column: the query's order shows.
        QStringList engine;
        {
            auto& db = *App().AppDb;
            kv::dao::Recordset rs = OpenListQuery(db, PrepareListQuery(db, 4, whole->Filter()));
            for (; !rs.Eof(); rs.MoveNext())
                engine << rs.Text(rs.FieldIndex("fam"));
        }
        QCOMPARE(column(*whole, 1), engine);

        frmSprav::FillSliceMs() = 0;
        auto pieces = open(4);
        choose(*pieces);
        QVERIFY(pieces->Filling());
        QCOMPARE(pieces->UpperModel()->rowCount(), 0);
        QCOMPARE(pieces->Спр()->viewport()->cursor().shape(), Qt::BusyCursor);
        QTRY_VERIFY(!pieces->Filling());
        QCOMPARE(pieces->Спр()->selectionModel()->currentIndex().row(), 0);
        QCOMPARE(pieces->Спр()->viewport()->cursor().shape(), Qt::ArrowCursor);
        for (int c : {1, 2, 4})
            QCOMPARE(column(*pieces, c), column(*whole, c));
        QCOMPARE(pieces->CurrentRowKey(ListPart::Upper), whole->CurrentRowKey(ListPart::Upper));

        // A reselect by key reads the rest first; so does a statement from elsewhere.
        pieces->ref();
        QVERIFY(pieces->Filling());
        QVERIFY(pieces->SelectRowByKey(ListPart::Upper, 4));
        QVERIFY(!pieces->Filling());
        QCOMPARE(column(*pieces, 1), column(*whole, 1));
        pieces->ref();
        App().AppDb->Execute("UPDATE child SET otch = Null WHERE IDCH = 4");
        QTRY_VERIFY(!pieces->Filling());
        QCOMPARE(column(*pieces, 1), column(*whole, 1));
        // An activation reads the rows in pieces again and ends on the rows she left selected,
        // the current one among them; so does a reload of any other kind.
        const int far = 2000;
        const qint32 farKey = *pieces->UpperModel()->RowKey(far);
        const qint32 nextKey = *pieces->UpperModel()->RowKey(far + 1);
        pieces->SelectRowAt(ListPart::Upper, far + 1);
        pieces->Спр()->selectionModel()->select(
            pieces->UpperModel()->index(far + 1, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(pieces->CurrentRowKey(ListPart::Upper), std::optional<qint32>(farKey));
        now = now.addSecs(1);
        pieces->Form_Activate();
        QVERIFY(pieces->Filling());
        QTRY_VERIFY(!pieces->Filling());
        QCOMPARE(pieces->CurrentRowKey(ListPart::Upper), std::optional<qint32>(farKey));
        QCOMPARE(pieces->SelectedRowKeys(ListPart::Upper), (std::vector<qint32>{farKey, nextKey}));
        pieces->ref();
        QTRY_VERIFY(!pieces->Filling());
        QCOMPARE(pieces->CurrentRowKey(ListPart::Upper), std::optional<qint32>(farKey));
        QCOMPARE(pieces->SelectedRowKeys(ListPart::Upper), (std::vector<qint32>{farKey, nextKey}));
        frmSprav::FillSliceMs() = slice;
        App().AppDb->Execute("DELETE FROM child WHERE IDCH > 4");
    }

    // A long list read again in pieces (F5) keeps showing the rows she sees until the new ones
    // are in: her click on one of them meanwhile, and the command she gives after it, act on the
    // row she clicked, never on the row selected before the refill.
    void clickWhileRefillReads_data() {
        QTest::addColumn<QString>("act");
        QTest::newRow("Enter") << "edit";
        QTest::newRow("Delete") << "delete";
        QTest::newRow("double click") << "double";
        QTest::newRow("the refill ends") << "";
    }
    void clickWhileRefillReads() {
        QFETCH(QString, act);
        const auto longList = addLongList();
        const qint64 slice = frmSprav::FillSliceMs();
        const auto restore = qScopeGuard([slice] { frmSprav::FillSliceMs() = slice; });
        auto w = open(4);
        w->Cm1(0)->setCurrentIndex(w->Cm1(0)->findText("Радуга", Qt::MatchStartsWith));
        w->FinishFill();
        QVERIFY(w->UpperModel()->rowCount() > 3000);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QApplication::setActiveWindow(w.get());
        w->SelectRowAt(ListPart::Upper, 3);
        const std::optional<qint32> before = w->CurrentRowKey(ListPart::Upper);

        frmSprav::FillSliceMs() = 0;
        w->ref();
        QVERIFY(w->Filling());
        const int row = 12;
        const std::optional<qint32> clicked = w->UpperModel()->RowKey(row);
        QVERIFY(clicked && clicked != before);
        const QPoint at = RowPoint(*w, row, w.get());
        calls.clear();
        if (act == "double")
            QTest::mouseDClick(w->windowHandle(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, at);
        if (act == "edit") kv::test::KeyToWindow(w->windowHandle(), Qt::Key_Return);
        if (act == "delete") kv::test::KeyToWindow(w->windowHandle(), Qt::Key_Delete);
        if (act.isEmpty()) QVERIFY(w->Filling());
        QTRY_VERIFY(!w->Filling());
        QCOMPARE(w->CurrentRowKey(ListPart::Upper), clicked);
        QCOMPARE(w->SelectedRowKeys(ListPart::Upper), std::vector<qint32>{*clicked});
        QCOMPARE(calls.size(), act.isEmpty() ? 0 : 1);
        if (act.isEmpty()) return;
        QCOMPARE(calls[0].command, act == "delete" ? QString("delete") : QString("edit"));
        QCOMPARE(calls[0].key, clicked);
        QCOMPARE(calls[0].selected, std::vector<qint32>{*clicked});
    }

    // The click that brings a list window forward lands on the row she saw under the pointer,
    // though the rows read again at the activation put another child there.
    void activationClickOnTheRowSeen() {
        kv::core::frmMain main;
        main.resize(1200, 800);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QApplication::setActiveWindow(&main);
        App().CurrentRegisterCode = kv::core::RegisterCode(4);
        auto* children = new frmSprav;
        QMdiSubWindow* sub = kv::core::ShowChildWindow(*main.mdiArea(), children);
        QApplication::processEvents();
        children->Cm1(0)->setCurrentIndex(
            children->Cm1(0)->findText("Солнышко", Qt::MatchStartsWith));
        children->FinishFill();
        const int row = 1;
        const std::optional<qint32> seen = children->UpperModel()->RowKey(row);
        const QString seenName = children->UpperModel()->Text(row, 1);
        sub->resize(700, 400);
        App().CurrentRegisterCode = kv::core::RegisterCode(2);
        QMdiSubWindow* other = kv::core::ShowChildWindow(*main.mdiArea(), new frmSprav);
        other->move(720, 0);
        QApplication::processEvents();
        QCOMPARE(main.mdiArea()->activeSubWindow(), other);
        // Meanwhile a child who comes first is added to the group.
        App().AppDb->Execute(
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status, pol) "
            "VALUES (90, \"Абрамова\", \"Ия\", #01/01/2021#, 1, 0, 0)");
        const auto removeChild =
            qScopeGuard([] { App().AppDb->Execute("DELETE FROM child WHERE IDCH = 90"); });
        now = now.addSecs(5);
        calls.clear();
        QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, RowPoint(*children, row, &main));
        QCOMPARE(main.mdiArea()->activeSubWindow(), sub);
        kv::test::KeyToWindow(main.windowHandle(), Qt::Key_Return);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].key, seen);
        QTRY_VERIFY(!children->Filling());
        QCOMPARE(children->CurrentRowKey(ListPart::Upper), seen);
        QCOMPARE(children->UpperModel()->Text(children->Спр()->currentIndex().row(), 1), seenName);
        QCOMPARE(children->UpperModel()->rowCount(), 4);
        main.mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
    }

    // A row clicked, another Ctrl+clicked twice (the focus on it, the highlight off): every
    // command acts on the row she sees highlighted, not on the row with the focus.
    void commandsActOnTheHighlightedRow() {
        auto w = open(4);
        w->Cm1(0)->setCurrentIndex(w->Cm1(0)->findText("Солнышко", Qt::MatchStartsWith));
        w->FinishFill();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QApplication::setActiveWindow(w.get());
        const std::optional<qint32> first = w->UpperModel()->RowKey(0);
        const std::optional<qint32> focused = w->UpperModel()->RowKey(2);
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, RowPoint(*w, 0, w.get()),
                          QApplication::doubleClickInterval() + 1);
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::ControlModifier,
                              RowPoint(*w, 2, w.get()), QApplication::doubleClickInterval() + 1);
        QCOMPARE(w->Спр()->currentIndex().row(), 2);
        QCOMPARE(w->SelectedRowKeys(ListPart::Upper), std::vector<qint32>{*first});
        QVERIFY2(w->StatusText().startsWith(QStringLiteral("Строка: 1.")),
                 qPrintable(w->StatusText()));
        calls.clear();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Delete, Qt::Key_F9})
            kv::test::KeyToWindow(w->windowHandle(), key);
        w->Toolbar1_ButtonClick(Button(w->Toolbar1(), "keyEdit"));
        w->Toolbar1_ButtonClick(Button(w->Toolbar1(), "keyCopy"));
        QCOMPARE(calls.size(), 5);
        for (const Call& c : calls) {
            QCOMPARE(c.key, first);
            QCOMPARE(c.selected, std::vector<qint32>{*first});
        }
        // The row prints of the list: the child's card.
        std::optional<qint32> printed;
        PrintMenuFormSeam() = [&](ListWindow& list, const QString&) {
            printed = list.CurrentRowKey(ListPart::Upper);
        };
        for (QAction* item : w->PrintMenu()->actions())
            if (item->objectName() == "keyCardPriv") w->Toolbar1_ButtonMenuClick(item);
        PrintMenuFormSeam() = nullptr;
        QCOMPARE(printed, first);
        w->SetIds(ListPart::Upper);
        QCOMPARE(App().CurrentRecordId, *first);
        QVERIFY(focused != first);
        // With the highlight taken off every row, no command acts on the row with the focus.
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::ControlModifier,
                          RowPoint(*w, 0, w.get()), QApplication::doubleClickInterval() + 1);
        QVERIFY(!w->Спр()->selectionModel()->hasSelection());
        QVERIFY2(w->StatusText().startsWith(QStringLiteral("Всего строк:")),
                 qPrintable(w->StatusText()));
        calls.clear();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Delete})
            kv::test::KeyToWindow(w->windowHandle(), key);
        QVERIFY(calls.isEmpty());
        // A right click on one of two rows she highlighted: its menu's command acts on that row.
        const int apart = QApplication::doubleClickInterval() + 1;
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, RowPoint(*w, 0, w.get()), apart);
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::ControlModifier,
                          RowPoint(*w, 2, w.get()), apart);
        QTest::mouseClick(w->windowHandle(), Qt::RightButton, {}, RowPoint(*w, 0, w.get()), apart);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].key, first);
        QCOMPARE(calls[0].selected, (std::vector<qint32>{*first, *focused}));
    }

    // Choices and the period are kept per register; an activation in the same second changes
    // nothing.
    void settingsRoundTrip() {
        using kv::settings::FindSetting;
        const QString user = kv::core::kUserSection;
        {
            auto w = open(4);
            QCOMPARE(FindSetting(user, "DTP4_1"),
                     std::optional<QString>(DateSettingText(w->DTPicker2()->date())));
            w->Cm1(0)->setCurrentIndex(1);
            QCOMPARE(FindSetting(user, "DG4_0"), std::optional<QString>("1"));
            w->DTPicker2()->setDate(QDate(2030, 1, 1));  // after the end: the dates change places
            QCOMPARE(w->DTPicker3()->date(), QDate(2030, 1, 1));
            QCOMPARE(FindSetting(user, "DTP4_2"), std::optional<QString>("2030-01-01"));
            w->Form_Deactivate();
        }
        auto w = open(4);
        QCOMPARE(w->Cm1(0)->currentIndex(), 1);
        QCOMPARE(w->DTPicker3()->date(), QDate(2030, 1, 1));
        // Same second: the list is not read again.
        const int rows = w->UpperModel()->rowCount();
        App().AppDb->Execute("INSERT INTO child (IDCH, fam, IDG, status) VALUES (9, \"Новый\", " +
                             QString::number(w->Cm1(0)->currentData().toInt()) + ", 0)");
        w->Form_Activate();
        QCOMPARE(w->UpperModel()->rowCount(), rows);
        now = now.addSecs(1);
        w->Form_Activate();
        QCOMPARE(w->UpperModel()->rowCount(), rows + 1);
        App().AppDb->Execute("DELETE * FROM child WHERE IDCH = 9");
    }

    // Every list with filters reopens on the entries she left in them: the last entry of each
    // filter of two or more entries chosen as she chooses it, the window closed and opened again.
    // Then an entry sorting first is added to the list of the `changed` filter (its position
    // moves on by one) and the window reopens on the same entries; once her entry is deleted,
    // that filter reopens on its first entry.
    void filtersReopenAsLeft_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("chosen");   // filters of two or more entries
        QTest::addColumn<int>("changed");  // the filter whose list changes; -1 none
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("removed");  // %1: the key of her entry
        const auto row = [](int code, int chosen, int changed = -1, const char* added = "",
                            const char* removed = "") {
            QTest::addRow("%d", code) << code << chosen << changed << QString::fromUtf8(added)
                                      << QString::fromUtf8(removed);
        };
        const char* group =
            "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (90, 9, "
            "'Акварель', 1)";
        const char* vaccination =
            "INSERT INTO priviv (IDPR, pname, type_priv) VALUES (90, 'Аденовирус', 1)";
        row(2, 1);
        row(3, 1, 0, "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (90, 'Ааа', 0, 2)",
            "DELETE FROM type_group WHERE IDTG = %1");
        row(4, 2, 0, group, "DELETE FROM groupp WHERE IDG = %1");
        // "Без должности" stands last, and stays.
        row(6, 1, 0, "INSERT INTO work (IDW, wname) VALUES (90, 'Ассистент')");
        row(18, 1);
        row(19, 2, 1, vaccination, "DELETE FROM priviv WHERE IDPR = %1");
        row(20, 2, 0, group, "DELETE FROM groupp WHERE IDG = %1");
        row(21, 1);
        row(44, 1);
        row(58, 1);
        row(61, 2);
    }
    void filtersReopenAsLeft() {
        QFETCH(int, code);
        QFETCH(int, chosen);
        QFETCH(int, changed);
        QFETCH(QString, added);
        QFETCH(QString, removed);
        for (const char* sql :
             {"INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (2, 'Средняя', -1, 4)",
              "INSERT INTO work (IDW, wname) VALUES (1, 'Повар')",
              "INSERT INTO work (IDW, wname) VALUES (2, 'Повар-кондитер')",
              "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (91, 9, 'Яблонька', 1)",
              "INSERT INTO priviv (IDPR, pname, type_priv) VALUES (91, 'Японский энцефалит', 1)",
              "INSERT INTO priviv (IDPR, pname, type_priv) VALUES (92, 'Яд пчелы', 0)",
              "INSERT INTO J_DISP (IDJD, IDCH, DateBeg) VALUES (1, 1, #03/01/2020#)"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        const auto cleanup = qScopeGuard([&] {
            for (const char* table : {"work", "J_DISP"})
                App().AppDb->Execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(table));
            for (const char* sql :
                 {"DELETE FROM type_group WHERE IDTG <> 1", "DELETE FROM groupp WHERE IDG > 2",
                  "DELETE FROM priviv WHERE IDPR >= 90"})
                App().AppDb->Execute(QString::fromUtf8(sql));
        });
        const auto entries = [](const frmSprav& w) {
            QList<QVariant> keys;
            for (int i = 0; i < 3; ++i)
                keys << (w.Cm1(i)->currentIndex() >= 0 ? w.Cm1(i)->currentData() : QVariant());
            return keys;
        };
        QList<QVariant> left;
        {
            auto w = open(code);
            w->FinishFill();
            int n = 0;
            for (int i = 0; i < 3; ++i) {
                if (FilterSetupFor(code).lists[size_t(i)].kind < 0 || w->Cm1(i)->count() < 2)
                    continue;
                w->Cm1(i)->setCurrentIndex(w->Cm1(i)->count() - 1);
                w->FinishFill();
                ++n;
            }
            QCOMPARE(n, chosen);
            left = entries(*w);
            now = now.addSecs(1);
            w->Form_Deactivate();
        }
        now = now.addSecs(1);
        QCOMPARE(entries(*open(code)), left);
        if (changed < 0) return;
        if (!added.isEmpty()) App().AppDb->Execute(added);
        now = now.addSecs(1);
        QCOMPARE(entries(*open(code)), left);
        if (removed.isEmpty()) return;
        App().AppDb->Execute(removed.arg(left[changed].toInt()));
        now = now.addSecs(1);
        auto w = open(code);
        QCOMPARE(w->Cm1(changed)->currentIndex(), 0);
    }

    // A whole date typed into the period's end is that date wherever she clicked in the box,
    // on either layout: the start stays, and the list shows the rows of the period she typed.
    void periodEndIsTheDateTypedWhereverSheClicked() {
        for (const char* sql :
             {"INSERT INTO J_DEG (IDCH, jdate, res) VALUES (1, #11/05/2026#, 'н')",
              "INSERT INTO J_DEG (IDCH, jdate, res) VALUES (1, #12/10/2026#, 'н')"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        const auto cleanup =
            qScopeGuard([] { App().AppDb->Execute(QStringLiteral("DELETE FROM J_DEG")); });
        auto w = open(52);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->Cm1(0)->setCurrentIndex(w->Cm1(0)->findText("Солнышко", Qt::MatchStartsWith));
        using kv::test::KeyboardLayout;
        const std::pair<const char16_t*, KeyboardLayout> typings[] = {
            {u"15.12.2026", KeyboardLayout::Us},
            {u"15ю12ю2026", KeyboardLayout::Ru},
            {u"15122026", KeyboardLayout::Us},
            {u"15 12 26", KeyboardLayout::Ru},
        };
        QStringList failures;
        for (const int part : {-1, 0, 1, 2, 9}) {
            for (const auto& [keys, layout] : typings) {
                w->SetPeriod(QDate(2026, 11, 1), QDate(2026, 11, 30), false, false);
                w->ref();
                QCOMPARE(w->UpperModel()->rowCount(), 1);
                kv::test::PointAtPart(*w->DTPicker3(), part, false);
                kv::test::TypeAsKeyboard(w->DTPicker3(), QString::fromUtf16(keys) + u'\t', layout);
                const QString got = QStringLiteral("%1 – %2, %3 rows")
                                        .arg(w->DTPicker2()->date().toString("dd.MM.yyyy"),
                                             w->DTPicker3()->date().toString("dd.MM.yyyy"))
                                        .arg(w->UpperModel()->rowCount());
                if (got != QStringLiteral("01.11.2026 – 15.12.2026, 2 rows"))
                    failures << QStringLiteral("part %1, «%2»: %3")
                                    .arg(part)
                                    .arg(QString::fromUtf16(keys), got);
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    // A period date is taken once she has typed it whole: "15.12.2026" in the end leaves the
    // start alone and reloads once; a date typed later than the other end changes places with
    // it once; a print while the date is still being typed covers what the box shows.
    void periodTakesTheTypedDate() {
        using kv::settings::FindSetting;
        const QString user = kv::core::kUserSection;
        QStringList printed;
        frmSprav::ReportShower() = [&](const kv::reports::Report& r) {
            printed << r.lines.join(u'|');
        };
        auto w = open(25);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QSignalSpy reloads(w->UpperModel(), &QAbstractItemModel::modelReset);
        const auto typeInto = [&](QDateEdit* box, const QString& keys) {
            w->SetPeriod(QDate(2026, 12, 1), QDate(2026, 12, 13), false, false);
            reloads.clear();
            box->setFocus();
            QTest::keyClicks(box, keys);
        };
        typeInto(w->DTPicker3(), "15.12.2026");
        QCOMPARE(w->DTPicker2()->date(), QDate(2026, 12, 1));
        QCOMPARE(w->DTPicker3()->date(), QDate(2026, 12, 15));
        QCOMPARE(FindSetting(user, "DTP25_1"), std::optional<QString>("2026-12-01"));
        QCOMPARE(FindSetting(user, "DTP25_2"), std::optional<QString>("2026-12-15"));
        const int perReload = [&] {
            const qsizetype before = reloads.size();
            w->ref();
            return int(reloads.size() - before);
        }();
        QCOMPARE(int(reloads.size()), 2 * perReload);  // the typed date, then ours

        typeInto(w->DTPicker3(), "20012027");
        QCOMPARE(w->DTPicker2()->date(), QDate(2026, 12, 1));
        QCOMPARE(w->DTPicker3()->date(), QDate(2027, 1, 20));
        QCOMPARE(int(reloads.size()), perReload);

        // A start typed after the end: nothing moves while its year's last digit may still be
        // taken back; once she goes on, exchanged once, the typed date becoming the end.
        typeInto(w->DTPicker2(), "25.12.2026");
        QCOMPARE(w->DTPicker2()->date(), QDate(2026, 12, 25));
        QCOMPARE(w->DTPicker3()->date(), QDate(2026, 12, 13));
        QCOMPARE(int(reloads.size()), 0);
        QTest::keyClick(w->DTPicker2(), Qt::Key_Tab);
        QCOMPARE(w->DTPicker2()->date(), QDate(2026, 12, 13));
        QCOMPARE(w->DTPicker3()->date(), QDate(2026, 12, 25));
        QCOMPARE(FindSetting(user, "DTP25_1"), std::optional<QString>("2026-12-13"));
        QCOMPARE(FindSetting(user, "DTP25_2"), std::optional<QString>("2026-12-25"));
        QCOMPARE(int(reloads.size()), perReload);

        // A short year still open to more digits: the print takes the date as it stands.
        typeInto(w->DTPicker3(), "10.12.26");
        QCOMPARE(w->DTPicker2()->date(), QDate(2026, 12, 1));
        QCOMPARE(int(reloads.size()), 0);
        w->Toolbar1_ButtonClick(Button(w->Toolbar1(), "PrintV"));
        QCOMPARE(printed.size(), 1);
        QVERIFY2(printed[0].contains("Период: с 01.12.2026 по 10.12.2026"), qPrintable(printed[0]));
        QCOMPARE(FindSetting(user, "DTP25_2"), std::optional<QString>("2026-12-10"));
        QCOMPARE(int(reloads.size()), perReload);
        frmSprav::ReportShower() = [](const kv::reports::Report&) {};
    }

    // The rule that keeps the start on or before the end applies to the date her typing ends
    // with, when it ends (Tab, Enter, a click elsewhere), not to a year completed on the way:
    // "05.11.2028", Backspace, "6" in the start leaves the end where it was; the same from the
    // end; a date past the other end changes places with it once she goes on. Both layouts,
    // with one-digit days and months and a stray key refused.
    void periodOrderWhenTypingEnds_data() {
        QTest::addColumn<int>("box");  // 0 the start, 1 the end
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("russian");  // typed on the Russian layout
        const QDate dec1(2026, 12, 1), dec13(2026, 12, 13);
        const struct {
            const char* name;
            int box;
            QDate from, to;
            const char16_t* typed;
            QDate start, end;
            const char16_t* typedRu = nullptr;  // the same keys on the Russian layout
        } rows[] = {
            {"start 2028, back to 2026",
             0,
             {2026, 11, 1},
             {2027, 11, 5},
             u"05.11.2028\b6\t",
             {2026, 11, 5},
             {2027, 11, 5}},
            {"end 2025, back to 2027", 1, dec1, dec13, u"05.12.2025\b7\t", dec1, {2027, 12, 5}},
            {"start past the end, Tab", 0, dec1, dec13, u"25.12.2026\t", dec13, {2026, 12, 25}},
            {"start past the end, Enter", 0, dec1, dec13, u"25.12.2026\n", dec13, {2026, 12, 25}},
            {"end before the start, Tab", 1, dec1, dec13, u"20.11.2026\t", {2026, 11, 20}, dec1},
            {"short year past the end, Tab", 0, dec1, dec13, u"25.12.26\t", dec13, {2026, 12, 25}},
            // One-digit days and months end at the key of "." or ",", on either layout.
            {"one-digit day", 0, dec1, dec13, u"2.12.2026", {2026, 12, 2}, dec13, u"2ю12ю2026"},
            {"one-digit day and month, short year",
             1,
             {2026, 1, 1},
             dec13,
             u"2,3,26\t",
             {2026, 1, 1},
             {2026, 3, 2},
             u"2б3б26\t"},
            // A stray key is refused: the digits of the year on its two sides run on.
            {"stray key in the year",
             0,
             {2026, 11, 1},
             dec13,
             u"4.12.20q26\t",
             {2026, 12, 4},
             dec13,
             u"4ю12ю20ъ26\t"},
        };
        for (const auto& r : rows)
            for (const bool russian : {false, true})
                QTest::addRow("%s%s", r.name, russian ? " (ru)" : "")
                    << r.box << r.from << r.to
                    << QString::fromUtf16(russian && r.typedRu ? r.typedRu : r.typed) << r.start
                    << r.end << russian;
    }
    void periodOrderWhenTypingEnds() {
        QFETCH(int, box);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, typed);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(bool, russian);
        using kv::settings::FindSetting;
        const QString user = kv::core::kUserSection;
        auto w = open(25);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->SetPeriod(from, to, false, false);
        QDateEdit* picker = box == 0 ? w->DTPicker2() : w->DTPicker3();
        picker->setFocus(Qt::TabFocusReason);
        kv::test::TypeAsKeyboard(
            picker, typed, russian ? kv::test::KeyboardLayout::Ru : kv::test::KeyboardLayout::Us);
        QCOMPARE(w->DTPicker2()->date(), start);
        QCOMPARE(w->DTPicker3()->date(), end);
        QCOMPARE(FindSetting(user, "DTP25_1"), std::optional<QString>(DateSettingText(start)));
        QCOMPARE(FindSetting(user, "DTP25_2"), std::optional<QString>(DateSettingText(end)));
    }

    // In the stock register the batches below follow the medicine above by keyboard too:
    // arrows, and letters typed to find a name.
    void lowerListFollowsKeys() {
        const char* const stock[] = {
            "INSERT INTO meds (IDM, mname, status) VALUES (801, \"Анальгин\", 1)",
            "INSERT INTO meds (IDM, mname, status) VALUES (802, \"Бинт\", 1)",
            "INSERT INTO storage (IDM, quantity, status, seria) VALUES (801, 5, -1, \"А-1\")",
            "INSERT INTO storage (IDM, quantity, status, seria) VALUES (802, 3, -1, \"Б-1\")",
        };
        kv::test::ExecuteAll(*App().AppDb, stock);
        auto w = open(27);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTreeView* upper = w->Спр();
        const auto below = [&] {
            QStringList texts;
            for (int r = 0; r < w->LowerModel()->rowCount(); ++r)
                for (int c = 0; c < w->LowerModel()->columnCount(); ++c)
                    if (const QString t = w->LowerModel()->Text(r, c); t.contains("-1")) texts << t;
            return texts;
        };
        const auto above = [&] {
            return w->UpperModel()->Text(upper->currentIndex().row(),
                                         w->Layout()->NameColumn(ListPart::Upper));
        };
        QCOMPARE(w->UpperModel()->rowCount(), 2);
        QCOMPARE(above(), QStringLiteral("Анальгин"));
        QCOMPARE(below(), QStringList{"А-1"});
        upper->setFocus();
        QTest::keyClick(upper, Qt::Key_Down);
        QCOMPARE(above(), QStringLiteral("Бинт"));
        QCOMPARE(below(), QStringList{"Б-1"});
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("а"));
        QApplication::sendEvent(upper, &letter);
        QCOMPARE(above(), QStringLiteral("Анальгин"));
        QCOMPARE(below(), QStringList{"А-1"});
        // A click on the other medicine, as before.
        QTest::mouseClick(upper->viewport(), Qt::LeftButton, {},
                          upper->visualRect(w->UpperModel()->index(1, 1)).center());
        QCOMPARE(below(), QStringList{"Б-1"});
        // The other medicine Ctrl+clicked twice: the focus on it, the highlight still on this
        // one, whose batches stay below and whose row the commands act on.
        const std::optional<qint32> highlighted = w->CurrentRowKey(ListPart::Upper);
        QApplication::setActiveWindow(w.get());
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::ControlModifier,
                              RowPoint(*w, 0, w.get()), QApplication::doubleClickInterval() + 1);
            QCOMPARE(upper->currentIndex().row(), 0);
            QCOMPARE(below(), i == 0 ? QStringList{"А-1"} : QStringList{"Б-1"});
        }
        QCOMPARE(w->CurrentRowKey(ListPart::Upper), highlighted);
        QCOMPARE(w->SelectedRowKeys(ListPart::Upper), std::vector<qint32>{*highlighted});
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, RowPoint(*w, 1, w.get()),
                          QApplication::doubleClickInterval() + 1);
        QCOMPARE(above(), QStringLiteral("Бинт"));
        // A second batch of it, chosen below: an activation keeps both rows she left.
        App().AppDb->Execute(
            "INSERT INTO storage (IDM, quantity, status, seria) VALUES (802, 4, -1, \"Б-2\")");
        w->FillLowerList();
        QCOMPARE(w->RowCount(ListPart::Lower), 2);
        w->SelectRowAt(ListPart::Lower, 2);
        const std::optional<qint32> batch = w->CurrentRowKey(ListPart::Lower);
        now = now.addSecs(1);
        w->Form_Activate();
        QCOMPARE(above(), QStringLiteral("Бинт"));
        QCOMPARE(w->CurrentRowKey(ListPart::Lower), batch);
        QCOMPARE(w->SelectedRowKeys(ListPart::Lower), std::vector<qint32>{*batch});
        App().AppDb->Execute("DELETE * FROM storage");
        App().AppDb->Execute("DELETE * FROM meds");
    }

    void printDispatch_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("title");
        QTest::newRow("general 4") << 4 << "Справочник Дети";
        QTest::newRow("general 19") << 19 << "Отчет Прививочный журнал";
        QTest::newRow("69") << 69
                            << kv::reports::ЖурналДезДез(*App().AppDb, QDate(), QDate()).title;
        QTest::newRow("18") << 18 << kv::reports::PrintVaccinations(*App().AppDb).title;
        QTest::newRow("27") << 27 << kv::reports::ПечатьОстатков(*App().AppDb, QDate()).title;
        QTest::newRow("14")
            << 14
            << kv::reports::PrintStaffExaminationRegister(*App().AppDb, QDate(), QDate()).title;
    }
    void printDispatch() {
        QFETCH(int, code);
        QFETCH(QString, title);
        QStringList printed;
        int kept = -1;
        frmSprav::ReportShower() = [&](const kv::reports::Report& r) {
            printed << r.title;
            kept = r.keptColumns;
        };
        auto w = open(code);
        w->Toolbar1_ButtonClick(Button(w->Toolbar1(), "PrintV"));
        QCOMPARE(printed, QStringList{title});
        if (code == 4) {
            QCOMPARE(App().CurrentRecordId, w->CurrentRowKey(ListPart::Upper).value_or(-1));
            // Printed in parts, each part repeats "Выпущен", "Фамилия" and "Имя".
            QCOMPARE(kept, 3);
        }
        if (code == 14) {  // the lower toolbar prints the staff vaccinations as register 70
            w->Toolbar_spr2_ButtonClick(Button(w->Toolbar_spr2(), "PrintV"));
            QCOMPARE(printed.last(), "Справочник " + kv::core::RegisterTitles(70));
            QCOMPARE(w->WindowRegisterCode(), 14);
        }
    }

    // 61 asks which print; Cancel prints nothing, Yes the one year. The print menu's items
    // print as their captions say: "Печать журнала за 4 года" the four years, the item "(с
    // контр. явками)" the four years with visits after its parameters. The year is the year
    // list's item data.
    void dispensaryPrint() {
        QList<std::pair<DispensaryPrint, int>> prints;
        PrintDispensaryRegisterSeam() = [&](DispensaryPrint print, int year, std::optional<qint32>,
                                            bool) {
            prints << std::pair{print, year};
        };
        auto w = open(61);
        kv::messages::ScriptedAnswerer answers;
        answers.answer(kv::messages::Answer::Cancel);
        answers.answer(kv::messages::Answer::Yes);
        answers.answer(kv::messages::Answer::No);
        w->bPrint_Click();
        QCOMPARE(prints.size(), 0);
        w->bPrint_Click();
        w->bPrint_Click();
        QCOMPARE(answers.messages().at(0).icon, kv::messages::Icon::Question);
        for (const char* key : {"PrintVJD", "PrintVJDDR"})
            for (QAction* item : w->PrintMenu()->actions())
                if (item->objectName() == QLatin1String(key)) w->Toolbar1_ButtonMenuClick(item);
        const int year = w->Cm1(1)->currentData().toInt();
        const QList<std::pair<DispensaryPrint, int>> expected{
            {DispensaryPrint::OneYear, year},
            {DispensaryPrint::FourYearsWithVisits, year},
            {DispensaryPrint::FourYears, year},
            {DispensaryPrint::FourYearsWithVisits, year}};
        QCOMPARE(prints, expected);
    }

    // "Действия" belongs to the active list window, whichever window was active before and in
    // whatever order the windows take turns; another child window, or none, hides it.
    void rowMenuFollowsActiveList() {
        kv::core::frmMain main;
        main.resize(1200, 800);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QList<QMdiSubWindow*> lists;
        for (int code : {2, 3, 4}) {
            App().CurrentRegisterCode = kv::core::RegisterCode(code);
            QMdiSubWindow* sub = main.mdiArea()->addSubWindow(new frmSprav);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->show();
            lists << sub;
        }
        QMdiSubWindow* other = main.mdiArea()->addSubWindow(new QWidget);
        other->show();
        QAction* menu = main.mnuDeySpr()->menuAction();
        const auto activate = [&](QMdiSubWindow* sub) {
            main.mdiArea()->setActiveSubWindow(sub);
            QApplication::processEvents();
        };
        // Where each other menu stands on the bar; «Действия» coming and going moves none.
        const auto places = [&] {
            QList<QRect> rects;
            for (QAction* a : main.menuBar()->actions())
                if (a != menu && a->isVisible()) rects << main.menuBar()->actionGeometry(a);
            return rects;
        };
        activate(other);
        const QList<QRect> without = places();
        std::array<int, 3> order{0, 1, 2};
        do {
            for (int i : order) {
                activate(lists[i]);
                QVERIFY2(menu->isVisible(), qPrintable(QString("list %1 active").arg(i)));
                QCOMPARE(places(), without);
                QCOMPARE(int(App().CurrentRegisterCode), 2 + i);
            }
            activate(other);
            QVERIFY(!menu->isVisible());
        } while (std::next_permutation(order.begin(), order.end()));
        activate(lists[1]);
        other->close();
        QApplication::processEvents();
        QVERIFY(menu->isVisible());
        for (QMdiSubWindow* sub : lists)
            sub->close();
        QApplication::processEvents();
        QVERIFY(!menu->isVisible());
    }

    // A list window takes the keys in its list however it comes up: opened beside a maximised
    // window (issues, write-offs, the vaccination, reaction and sanitation registers have
    // their period boxes first), brought forward again, or opened as a reference book from a
    // record window: Insert adds a row at once.
    void listTakesTheKeys() {
        kv::core::SetRegisterWindowFactory(kv::core::WindowKind::List,
                                           [](kv::core::RegisterCode) { return new frmSprav; });
        kv::core::frmMain main;
        main.resize(1200, 800);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QApplication::setActiveWindow(&main);
        const auto open = [&](int code) {
            App().CurrentRegisterCode = kv::core::RegisterCode(code);
            kv::core::OpenRegisterWindow();
            QApplication::processEvents();
            QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
            return sub ? qobject_cast<frmSprav*>(sub->widget()) : nullptr;
        };
        const auto insertAdds = [&](int code) {
            calls.clear();
            QWidget* focus = QApplication::focusWidget();
            if (focus) QTest::keyClick(focus, Qt::Key_Insert);
            return calls.size() == 1 && calls[0].command == "add" && calls[0].code == code;
        };
        frmSprav* first = open(2);
        QVERIFY(first);
        main.mdiArea()->activeSubWindow()->showMaximized();
        QApplication::processEvents();
        for (int code : {25, 26, 19, 20, 44}) {
            frmSprav* w = open(code);
            QVERIFY(w);
            QVERIFY(main.mdiArea()->activeSubWindow()->isMaximized());
            QVERIFY2(QApplication::focusWidget() == w->Спр(), qPrintable(QString::number(code)));
            QVERIFY2(insertAdds(code), qPrintable(QString::number(code)));
        }
        // Maximised and restored again, also after typing a date: the keys go to the list.
        main.mdiArea()->activeSubWindow()->showNormal();
        QApplication::processEvents();
        frmSprav* w44 = open(44);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w44->Спр()));
        for (int i = 0; i < 2; ++i) {
            w44->DTPicker3()->setFocus();
            QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
            i == 0 ? sub->showMaximized() : sub->showNormal();
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w44->Спр()));
        }
        // Its columns fill the maximised list, none past its edge.
        main.mdiArea()->activeSubWindow()->showMaximized();
        QApplication::processEvents();
        int right = 0;
        for (int c = 0; c < w44->Спр()->header()->count(); ++c)
            if (!w44->Спр()->isColumnHidden(c)) right += w44->Спр()->columnWidth(c);
        QVERIFY2(right > w44->Спр()->viewport()->width() * 9 / 10 &&
                     right <= w44->Спр()->viewport()->width(),
                 qPrintable(QString("%1 of %2").arg(right).arg(w44->Спр()->viewport()->width())));
        // Brought forward again by its menu item, after a click in its period box.
        frmSprav* w25 = open(25);
        w25->DTPicker3()->setFocus();
        open(2);
        QCOMPARE(open(25), w25);
        QCOMPARE(QApplication::focusWidget(), w25->Спр());
        QVERIFY(insertAdds(25));
        main.mdiArea()->closeAllSubWindows();
        QApplication::processEvents();

        // A reference book offered by a record window opens modal, its list ready for Insert.
        kv::messages::ScriptedAnswerer answers;
        bool added = false;
        answers.onDialog([&](QDialog& d) {
            d.show();
            QApplication::setActiveWindow(&d);
            QApplication::processEvents();
            added = insertAdds(3);
            d.close();
            return int(QDialog::Rejected);
        });
        QVERIFY(kv::core::ShowRegisterWindowModal(3));
        QVERIFY(added);
        kv::core::SetRegisterWindowFactory(kv::core::WindowKind::List, nullptr);
    }

    // The window menu's arrangements and closing: the cascade leaves the keys where they were;
    // closing a window activates the one she came from; minimised windows lie side by side.
    void childWindowsInTheFrame() {
        kv::core::frmMain main;
        main.resize(1200, 800);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QApplication::setActiveWindow(&main);
        QList<QMdiSubWindow*> subs;
        for (int code : {2, 3, 4, 25}) {
            App().CurrentRegisterCode = kv::core::RegisterCode(code);
            subs << kv::core::ShowChildWindow(*main.mdiArea(), new frmSprav);
            QApplication::processEvents();
        }
        const auto activate = [&](QMdiSubWindow* sub) {
            main.mdiArea()->setActiveSubWindow(sub);
            QApplication::processEvents();
        };
        const auto list = [](QMdiSubWindow* sub) {
            return static_cast<frmSprav*>(sub->widget())->Спр();
        };
        activate(subs[1]);
        activate(subs[3]);
        list(subs[3])->setFocus();
        main.item("mnuWindowCascade")->trigger();
        QApplication::processEvents();
        QCOMPARE(main.mdiArea()->activeSubWindow(), subs[3]);
        QCOMPARE(QApplication::focusWidget(), list(subs[3]));

        // From 2 she went to 4: closing 4 brings back 2, not the oldest.
        activate(subs[1]);
        activate(subs[2]);
        subs[2]->close();
        QApplication::processEvents();
        QCOMPARE(main.mdiArea()->activeSubWindow(), subs[1]);
        subs.removeAt(2);

        const auto apart = [&] {
            QList<QRect> places;
            for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
                if (sub->isMinimized()) places << sub->geometry();
            // The frame lines them up by the width of one: all must be as wide.
            for (const QRect& r : places)
                if (r.width() != places.first().width()) return false;
            for (int i = 0; i < places.size(); ++i)
                for (int j = i + 1; j < places.size(); ++j)
                    if (places[i].intersects(places[j])) return false;
            return true;
        };
        for (QMdiSubWindow* sub : subs) {
            sub->showMinimized();
            QApplication::processEvents();
            QVERIFY(apart());
        }
        subs[0]->showNormal();
        QApplication::processEvents();
        App().CurrentRegisterCode = kv::core::RegisterCode(26);
        QMdiSubWindow* late = kv::core::ShowChildWindow(*main.mdiArea(), new frmSprav);
        QApplication::processEvents();
        late->showMinimized();
        subs[0]->showMinimized();
        QApplication::processEvents();
        QVERIFY(apart());
        subs[1]->close();
        QApplication::processEvents();
        QVERIFY(apart());
        // Long titles are cut at half the frame: a frame narrowed between two minimisings.
        for (int code : {49, 53}) {
            App().CurrentRegisterCode = kv::core::RegisterCode(code);
            kv::core::ShowChildWindow(*main.mdiArea(), new frmSprav)->showMinimized();
            QApplication::processEvents();
            main.resize(code == 49 ? 700 : 1200, 800);
            QApplication::processEvents();
            QVERIFY(apart());
        }
        main.mdiArea()->closeAllSubWindows();
        QApplication::processEvents();

        // One minimised while a long title was open, the others after it closed.
        subs.clear();
        for (int code : {2, 3, 4, 49}) {
            App().CurrentRegisterCode = kv::core::RegisterCode(code);
            subs << kv::core::ShowChildWindow(*main.mdiArea(), new frmSprav);
            QApplication::processEvents();
        }
        subs[1]->showMinimized();
        QApplication::processEvents();
        subs[3]->close();
        QApplication::processEvents();
        for (int i : {0, 2}) {
            subs[i]->showMinimized();
            QApplication::processEvents();
            QVERIFY(apart());
        }
        main.mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
    }

    // The plan refusal of 19 in a real box, closed by a timer; the group entry does not open.
    void planRefusalRealBox() {
        bool entered = false;
        GroupEntrySeam() = [&] {
            entered = true;
            return false;
        };
        auto w = open(19);
        kv::test::RealBoxCloser boxes;
        w->Toolbar1_ButtonClick(Button(w->Toolbar1(), "keyPlan"));
        QCOMPARE(boxes.texts,
                 QStringList{"Выполнение плана невозможно, так как план прививок отсутствует."});
        QVERIFY(!entered);
    }

    // Back from a group entry that chose no group (all children by plan), the list keeps its
    // group, whatever group an earlier entry handed back; a group the entry chose is selected.
    void groupEntryReturnKeepsGroup() {
        std::optional<qint32> handedBack;
        GroupEntrySeam() = [&] {
            if (handedBack) App().SecondRecordId = *handedBack;
            App().PeriodEndDate = QDate(2026, 12, 16);
            return true;
        };
        auto w = open(19);
        w->FinishFill();
        const auto chooseGroup = [&](qint32 id) {
            w->Cm1(0)->setCurrentIndex(w->Cm1(0)->findData(id));
            w->FinishFill();
        };
        chooseGroup(2);
        App().SecondRecordId = 1;  // left by an earlier entry for "Солнышко"
        w->Toolbar1_ButtonClick(Button(w->Toolbar1(), "keyMakePL"));
        w->FinishFill();
        QCOMPARE(w->Cm1(0)->currentData().toInt(), 2);
        handedBack = 1;
        w->Toolbar1_ButtonClick(Button(w->Toolbar1(), "keyMakePL"));
        w->FinishFill();
        QCOMPARE(w->Cm1(0)->currentData().toInt(), 1);
        GroupEntrySeam() = nullptr;
    }

    // A plan executed for a day before the period shown: the list comes back with the period
    // reaching back to that day, so that the rows just posted are listed, and keeps it.
    void groupEntryReturnShowsItsRows() {
        using kv::settings::FindSetting;
        App().AppDb->Execute(
            "INSERT INTO j_priviv (IDCH, IDPR, jpdate1, jpdate2, done) VALUES "
            "(1, 5, #11/20/2026#, #11/20/2026#, -1)");
        GroupEntrySeam() = [] {
            App().SecondRecordId = 1;
            App().SecondFilterId = 5;
            App().DocumentDate = QDate(2026, 11, 20);
            App().PeriodEndDate = QDate(2026, 11, 20);
            return true;
        };
        auto w = open(19);
        w->DTPicker2()->setDate(QDate(2026, 12, 1));
        w->DTPicker3()->setDate(QDate(2026, 12, 13));
        w->Cm1(1)->setCurrentIndex(w->Cm1(1)->findData(5));
        w->FinishFill();
        QCOMPARE(w->UpperModel()->rowCount(), 0);
        w->Toolbar1_ButtonClick(Button(w->Toolbar1(), "keyMakePL"));
        w->FinishFill();
        QCOMPARE(w->DTPicker2()->date(), QDate(2026, 11, 20));
        QCOMPARE(w->DTPicker3()->date(), QDate(2026, 12, 13));
        QCOMPARE(w->UpperModel()->rowCount(), 1);
        QCOMPARE(FindSetting(kv::core::kUserSection, "DTP19_1"),
                 std::optional<QString>("2026-11-20"));
        GroupEntrySeam() = nullptr;
        App().AppDb->Execute("DELETE FROM j_priviv");
    }

    // A plan of 15.12 executed while the list shows 01.12 to 27.12 with her row of 20.12: the
    // period's end stays, and so does her row.
    void groupEntryReturnNeverNarrows() {
        App().AppDb->Execute(
            "INSERT INTO j_priviv (IDCH, IDPR, jpdate1, jpdate2, done) VALUES "
            "(1, 5, #12/20/2026#, #12/20/2026#, -1)");
        App().AppDb->Execute(
            "INSERT INTO j_priviv (IDCH, IDPR, jpdate1, done) VALUES (1, 5, #12/15/2026#, 0)");
        GroupEntrySeam() = [] {
            App().SecondRecordId = 1;
            App().SecondFilterId = 5;
            App().DocumentDate = QDate(2026, 12, 15);
            App().PeriodEndDate = QDate(2026, 12, 15);
            return true;
        };
        auto w = open(19);
        w->DTPicker2()->setDate(QDate(2026, 12, 1));
        w->DTPicker3()->setDate(QDate(2026, 12, 27));
        w->Cm1(1)->setCurrentIndex(w->Cm1(1)->findData(5));
        w->FinishFill();
        QCOMPARE(w->UpperModel()->rowCount(), 2);
        w->Toolbar1_ButtonClick(Button(w->Toolbar1(), "keyPlan"));
        w->FinishFill();
        QCOMPARE(w->DTPicker2()->date(), QDate(2026, 12, 1));
        QCOMPARE(w->DTPicker3()->date(), QDate(2026, 12, 27));
        QCOMPARE(w->UpperModel()->rowCount(), 2);
        GroupEntrySeam() = nullptr;
        App().AppDb->Execute("DELETE FROM j_priviv");
    }
};

QTEST_MAIN(TestFrmSprav)
#include "test_frm_sprav.moc"
