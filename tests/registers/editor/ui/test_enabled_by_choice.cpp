/*
 * Checks that, in register editor cards, ticking a box or choosing a status that enables further
 * boxes lets Tab (or Enter) move focus straight into the first box it enabled, and that typing
 * there is saved. The data function builds one row per register, control and way of choosing. Each
 * row gives a record to insert, the control numbers to act on, the keys to type and an SQL
 * condition the saved row must meet. The test function resets that record, opens its card, makes
 * the choice, types, accepts with Ctrl+Enter and counts matching rows.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "card_opening.h"
#include "core/app_state.h"
#include "core/registers.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "registers/editor/editor_fields.h"
#include "registers/editor/ui/frm_sd1.h"
#include "testsupport.h"

using namespace kv::registers::editor;
using namespace kv::registers::editor::ui;
using namespace kv::core;
using kv::test::KeyboardLayout;
using namespace Qt::StringLiterals;

namespace {

// Shared rows with key 901, loaded once before any case; the records the cases insert point at
// them (group, child, employee, vaccine, medicine, agent).
const char* const kFixture[] = {
    // Without stock keeping: a vaccination done needs no batch.
    "UPDATE INF SET VestSkl = 0",
    "INSERT INTO groupp (IDG, num, gname) VALUES (901, 901, 'Солнышко')",
    "INSERT INTO child (IDCH, fam, name_sh, IDG, status, pol, date_ofbirth, date_arrival) VALUES "
    "(901, 'Орлова', 'Ева', 901, 0, 0, '2019-05-01', '2020-09-01')",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (901, 0, 901, '2020-09-01')",
    "INSERT INTO personal (IDP, pname, pdate, status) VALUES (901, 'Лебедева Анна', "
    "'2020-09-01', 0)",
    "INSERT INTO priviv (IDPR, pname, type_priv) VALUES (901, 'Гепатит В', 1)",
    "INSERT INTO meds (IDM, mname, status) VALUES (901, 'Энджерикс', 2)",
    "INSERT INTO med_priv (idpr, idm) VALUES (901, 901)",
    "INSERT INTO infect_agents (IDIAG, name) VALUES (901, 'Острицы')",
};

// How she makes the choice that enables the boxes.
enum class Way {
    Typed,       // a list: its first letters, the rest offered (type-ahead)
    TypedEnter,  // the same, then Enter instead of Tab
    Picked,      // a list: opened by its arrow, the entry clicked
    Wheel,       // a list: the wheel over it
    Arrow,       // a list: ↓
    Space,       // a check box: Space
    Clicked,     // a check box: a click
};

// Opens the editor card for the record of the given register with the given key.
std::unique_ptr<frmSD1> Open(RegisterCode code, qint32 id) {
    return kv::test::OpenCard({code, id});
}

}  // namespace

// The one test class; its shared TestEnvironment supplies the path where the database file is
// created.
class TestEnabledByChoice : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

  private slots:
    // Order matters: the database file is created before the fixture is executed, and every data
    // row relies on the 901 rows being in place.
    void initTestCase() {
        PersonDaysSource() = ScreenPersonDays;
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("heads.mdb")), false));
        kv::test::ExecuteAll(*App().AppDb, kFixture);
        SetEditorEvents(nullptr);
    }
    void cleanupTestCase() { App().Reset(); }

    // Every status and tick that enables boxes, chosen every way she chooses it, then Tab: the
    // focus is in the first box it enabled, and what she types on goes there and is stored
    // there (the child's school in «Направлен в:», her release day in «Дата выпуска», the
    // account number left as it was).
    void tabReachesTheBoxesEnabled_data() {
        // Register code and way are kept as int and cast back in the test, so these columns need
        // no registered meta-type.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("row");  // the record, off, as stored
        QTest::addColumn<int>("head");     // the status or tick
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("first");       // the first box it enables
        QTest::addColumn<QString>("typed");   // then, '\t' for Tab
        QTest::addColumn<QString>("stored");  // the record's row holds it (SQL condition)

        // Number_lc is set so that the stored condition can show it is still '1324' after editing.
        const QString child =
            u"INSERT INTO child (IDCH, fam, name_sh, IDG, status, pol, "
            u"date_ofbirth, date_arrival, Number_lc) VALUES (902, 'Орлова', "
            u"'Вера', 901, 0, 0, '2019-05-01', '2020-09-01', '1324')"_s;
        const QString childStored =
            u"status=-1 and direction='Школа 5' and date_direction='2024-12-16' and "
            u"Number_lc='1324' and (comment is null or comment='')"_s;
        // The tab inside the keys moves on from the school box to the next one, so 'Школа 5' lands
        // in control 22 and '16.12.2024' is stored as date_direction '2024-12-16'.
        for (const auto& [name, way, keys] :
             {std::tuple{"typed «в», Tab", Way::Typed, u"Школа 5\t16.12.2024"_s},
              std::tuple{"typed «в», Enter", Way::TypedEnter, u"Школа 5\t16.12.2024"_s},
              std::tuple{"picked", Way::Picked, u"Школа 5\t16.12.2024"_s},
              std::tuple{"wheel", Way::Wheel, u"Школа 5\t16.12.2024"_s},
              std::tuple{"↓", Way::Arrow, u"Школа 5\t16.12.2024"_s}})
            QTest::addRow("child's status, %s", name)
                << int(RegChildren) << child << 20 << int(way) << 22 << keys << childStored;

        // A separate employee (902) is used, since the fixture's 901 is referred to by the exam
        // rows.
        const QString staff =
            u"INSERT INTO personal (IDP, pname, pdate, status) VALUES (902, "
            u"'Соколова Ирина', '2020-09-01', 0)"_s;
        // Control 7 is the tick and control 8 the date; '14.03.2024' typed there must be stored as
        // pdate2 '2024-03-14'.
        for (const auto& [name, way] : {std::pair{"Space", Way::Space}, {"click", Way::Clicked}})
            QTest::addRow("«Уволен», %s", name)
                << int(RegStaff) << staff << 7 << int(way) << 8 << u"14.03.2024"_s
                << u"status=-1 and pdate2='2024-03-14'"_s;

        // Planned with its vaccine and dose: «Выполнено» opens «Дата факта».
        const QString plan =
            u"INSERT INTO j_priviv (IDJPR, jpdate1, IDPR, IDCH, IDM, DONE, "
            u"P_DOZA, VAC, isPlan) VALUES (902, '2024-03-01', 901, 901, 901, 0, 1, 0, "
            u"-1)"_s;
        const QString staffPlan =
            u"INSERT INTO J_PRIVIV_PERS (IDJPRP, jpdate1, IDPR, IDP, IDM, "
            u"DONE, P_DOZA, VAC, isPlan) VALUES (902, '2024-03-01', 901, "
            u"901, 901, 0, 1, 0, -1)"_s;
        // Each vaccination register gets a Space row and a click row, and both check the same DONE
        // and jpdate2 condition.
        for (const auto& [name, way] : {std::pair{"Space", Way::Space}, {"click", Way::Clicked}}) {
            QTest::addRow("vaccination «Выполнено», %s", name)
                << int(RegVaccinationRegister) << plan << 5 << int(way) << 6 << u"12.03.2024"_s
                << u"DONE=-1 and jpdate2='2024-03-12'"_s;
            QTest::addRow("staff vaccination «Выполнено», %s", name)
                << int(RegStaffVaccinations) << staffPlan << 3 << int(way) << 4 << u"12.03.2024"_s
                << u"DONE=-1 and jpdate2='2024-03-12'"_s;
        }

        // All three exam ticks start off, so each tick case starts from the same record.
        const QString exam =
            u"INSERT INTO personal_med (IDPM, IDP, pmdate, dop, cur1, cur2, "
            u"cur3) VALUES (902, 901, '2024-03-01', -1, 0, 0, 0)"_s;
        const QString attend =
            u"INSERT INTO j_attend (IDJA, IDCH, jdate, ped, vshi, koga, t) "
            u"VALUES (902, 901, '2024-03-01', 0, 0, 0, '36,6')"_s;
        // Differs from the one above only in ped=-1, so the «Выявлено» tick is tested on a record
        // already examined for lice.
        const QString lice =
            u"INSERT INTO j_attend (IDJA, IDCH, jdate, ped, vshi, koga, t) "
            u"VALUES (902, 901, '2024-03-01', -1, 0, 0, '36,6')"_s;
        // %1 to %4 fill cure1, date_cure1, kontrol and jdate2, so each later screening case starts
        // with the earlier steps already done; for example, «Контрольное обследование» has
        // cure1=-1 dated '2024-02-02' and kontrol 0.
        const QString screening =
            u"INSERT INTO J_REG_PAR (IDJRPAR, IDCH, jdate1, result1, "
            u"IDIAG, cure1, date_cure1, kontrol, jdate2, cure2) VALUES (902, 901, "
            u"'2024-02-01', 'обнаружены', 901, %1, %2, %3, %4, 0)"_s;
        // One tick case per entry; the loop below doubles each into a Space case and a click case.
        const struct {
            const char* name;
            int code;
            QString row;
            int head, first;
            QString typed, stored;
        } ticks[] = {
            {"exam «Анализ на яйца гельминтов»", RegStaffMedicalExams, exam, 4, 5, u"отр."_s,
             u"cur1=-1 and angel='отр.'"_s},
            {"exam «Санминимум»", RegStaffMedicalExams, exam, 8, 9, u"05.03.2024"_s,
             u"cur2=-1 and sundate='2024-03-05'"_s},
            {"exam «Флюрография»", RegStaffMedicalExams, exam, 11, 12, u"норма"_s,
             u"cur3=-1 and flur='норма'"_s},
            {"«Осмотр на педикулез»", RegAttendance, attend, 2, 3, u" "_s, u"ped=-1 and vshi=-1"_s},
            {"«Выявлено»", RegAttendance, lice, 3, 4, u"2"_s, u"vshi=-1 and dry='2'"_s},
            {"«Осмотр на кожные заболевания»", RegAttendance, attend, 6, 7, u"чистая"_s,
             u"koga=-1 and sostkoga='чистая'"_s},
            {"«Лечение»", RegParasiteScreening, screening.arg(u"0"_s, u"null"_s, u"0"_s, u"null"_s),
             6, 7, u"03.02.2024"_s, u"cure1=-1 and date_cure1='2024-02-03'"_s},
            {"«Контрольное обследование»", RegParasiteScreening,
             screening.arg(u"-1"_s, u"'2024-02-02'"_s, u"0"_s, u"null"_s), 10, 11, u"20.02.2024"_s,
             u"kontrol=-1 and jdate2='2024-02-20'"_s},
            {"«Повторное лечение»", RegParasiteScreening,
             screening.arg(u"-1"_s, u"'2024-02-02'"_s, u"-1"_s, u"'2024-02-20'"_s), 13, 14,
             u"25.02.2024"_s, u"cure2=-1 and date_cure2='2024-02-25'"_s},
        };
        // Row names join the tick and the way, e.g. "«Лечение», click".
        for (const auto& t : ticks)
            for (const auto& [name, way] :
                 {std::pair{"Space", Way::Space}, {"click", Way::Clicked}})
                QTest::addRow("%s, %s", t.name, name)
                    << t.code << t.row << t.head << int(way) << t.first << t.typed << t.stored;
    }
    // Runs one data row from the record's reset to the check of its stored row.
    void tabReachesTheBoxesEnabled() {
        QFETCH(int, code);
        QFETCH(QString, row);
        QFETCH(int, head);
        QFETCH(int, way);
        QFETCH(int, first);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const RegisterCode register_ = RegisterCode(code);
        const QString table = RegisterTables(register_);
        const QString key = RegisterKeyFields(register_);
        // Every case reuses key 902, and some tables serve several cases, so any earlier row with
        // that key is removed before inserting this one.
        App().AppDb->Execute(u"DELETE FROM %1 WHERE %2=902"_s.arg(table, key));
        App().AppDb->Execute(row);

        // Collects any message the card shows; one shown before acceptance fails the check after
        // Ctrl+Enter.
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(register_, 902);
        QVERIFY(w);
        QVERIFY(kv::test::ShowActive(*w, false));
        QWindow* window = w->windowHandle();
        QWidget* control = w->GetFieldControl(first);
        QVERIFY(control);
        // The box must start disabled, or the case would not show that the choice enabled it.
        QVERIFY(!control->isEnabled());

        // A widget cannot be both, so at most one cast succeeds; the way decides which one must.
        auto* list = qobject_cast<QComboBox*>(w->GetFieldControl(head));
        auto* tick = qobject_cast<QCheckBox*>(w->GetFieldControl(head));
        switch (Way(way)) {
            case Way::Typed:
            case Way::TypedEnter:
                QVERIFY(list);
                // Clicking into the edit part gives the list focus before keys are sent to the
                // window.
                kv::test::ClickOver(list->lineEdit(), list->lineEdit()->rect().center());
                kv::test::TypeToWindow(window, u"в"_s, KeyboardLayout::Ru);
                // The single letter must type ahead to 'выпущен'.
                QCOMPARE(list->currentText(), u"выпущен"_s);
                break;
            case Way::Picked: {
                QVERIFY(list);
                kv::test::ClickListArrow(*list);
                QAbstractItemView* view = list->view();
                // The popup opens asynchronously, so visibility is polled.
                QTRY_VERIFY(view->isVisible());
                // Her click comes a moment after the list opened, as a hand's does.
                QTest::qWait(QApplication::doubleClickInterval() + 100);
                const QModelIndex entry = view->model()->index(list->findText(u"выпущен"_s), 0);
                // Waits until the entry is scrolled into the visible part of the popup before
                // clicking its centre.
                QTRY_VERIFY(view->viewport()->rect().contains(view->visualRect(entry).center()));
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(entry).center());
                // The pick must close the popup so that focus returns to the list.
                QTRY_VERIFY(!view->isVisible());
                break;
            }
            case Way::Wheel:
                QVERIFY(list);
                kv::test::ClickOver(list->lineEdit(), list->lineEdit()->rect().center());
                // Unlike typing, wheel and ↓ do not check the list text here; the chosen status is
                // checked only through the stored condition.
                kv::test::WheelOver(list, -1);
                break;
            case Way::Arrow:
                QVERIFY(list);
                kv::test::ClickOver(list->lineEdit(), list->lineEdit()->rect().center());
                kv::test::KeyToWindow(window, Qt::Key_Down);
                break;
            case Way::Space:
                QVERIFY(tick);
                // Focus is given as Tab would give it, so the following Space reaches the tick.
                tick->setFocus(Qt::TabFocusReason);
                kv::test::KeyToWindow(window, Qt::Key_Space);
                break;
            case Way::Clicked:
                QVERIFY(tick);
                // The click lands 4 pixels in from the left edge, at mid-height.
                kv::test::ClickOver(tick, QPoint(4, tick->height() / 2));
                break;
        }
        // Focus must stay on the control chosen from, so Tab starts there and not elsewhere.
        QVERIFY(w->GetFieldControl(head)->hasFocus());
        // With TypedEnter, Return must move focus on just as Tab does.
        kv::test::KeyToWindow(window, Way(way) == Way::TypedEnter ? Qt::Key_Return : Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control);
        QVERIFY(control->isEnabled());

        // Text starting with a digit is typed in the US layout, any other in Russian; ' ' (the
        // lice case) goes through the Russian layout and ticks the box it lands on.
        kv::test::TypeToWindow(window, typed,
                               typed.front().isDigit() ? KeyboardLayout::Us : KeyboardLayout::Ru);
        // Ctrl+Enter accepts the card, which stores the record.
        kv::test::KeyToWindow(window, Qt::Key_Return, Qt::ControlModifier);
        // Any message shown fails the case, with its first text as the failure reason.
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.messages().value(0).text));
        QCOMPARE(w->result(), int(QDialog::Accepted));
        // Exactly one row with key 902 must meet the stored condition.
        QCOMPARE(
            kv::database::CountRows(
                *App().AppDb, u"select * from %1 where %2=902 and %3"_s.arg(table, key, stored)),
            1);
    }
};

// Creates the application object, runs the test class, and pulls in the moc output its Q_OBJECT
// needs.
QTEST_MAIN(TestEnabledByChoice)
#include "test_enabled_by_choice.moc"
