#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <memory>

#include "../group_entry_fixture.h"
#include "core/app_state.h"
#include "core/placement.h"
#include "core/ui/lookup_lists.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/question_keys.h"
#include "registers/editor/ui/frm_sd1.h"
#include "testsupport.h"
#include "vaccination/group_entry/ui/frm_priv.h"

using namespace kv::core;
using kv::vaccination::group_entry::ui::frmPriv;
using Answer = kv::messages::Answer;
using namespace Qt::StringLiterals;

namespace {

// Groups 1 and 2; children 1, 2 in group 1 and 3 in group 2. Vaccination 10 with vaccines 100
// and 101, open plan rows of children 1 and 2 on 01.06.2024 and of child 3 on 01.07.2024;
// reaction test 20 with vaccine 102, of which one opening batch from maker 1 is in stock.
const char* const kFixture[] = {
    "DELETE FROM groupp",
    "DELETE FROM child",
    "DELETE FROM priviv",
    "DELETE FROM meds",
    "DELETE FROM med_priv",
    "DELETE FROM zavod",
    "DELETE FROM fakt",
    "UPDATE INF SET VestSkl = 0",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, 'Солнышко', 0)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (2, 2, 'Берёзка', 0)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, status, idg) VALUES "
    "(1, 'Иванов', 'Пётр', '2022-06-15', 0, 1)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, status, idg) VALUES "
    "(2, 'Петрова', 'Анна', '2021-02-01', 0, 1)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, status, idg) VALUES "
    "(3, 'Сидоров', 'Олег', '2020-06-15', 0, 2)",
    "INSERT INTO priviv (IDPR, pname, type_priv) VALUES (10, 'Корь', 1)",
    "INSERT INTO priviv (IDPR, pname, type_priv) VALUES (20, 'Манту', 0)",
    "INSERT INTO meds (IDM, mname, status) VALUES (100, 'Вакцина А', 0)",
    "INSERT INTO meds (IDM, mname, status) VALUES (101, 'Вакцина Б', 0)",
    "INSERT INTO meds (IDM, mname, status) VALUES (102, 'Туберкулин', 0)",
    "INSERT INTO med_priv (idpr, idm) VALUES (10, 100)",
    "INSERT INTO med_priv (idpr, idm) VALUES (10, 101)",
    "INSERT INTO med_priv (idpr, idm) VALUES (20, 102)",
    "INSERT INTO zavod (IDZ, zname, zshname) VALUES (1, 'Микроген НПО', 'МГ')",
    "INSERT INTO storage (id, IDM, quantity, status, rddate, seria, IDZ, date_realization) "
    "VALUES (1, 102, 10, -1, '2024-01-01', 'S-1', 1, '2030-12-31')",
    "INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) VALUES (1, 10, '2024-06-01', 0, -1)",
    "INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) VALUES (2, 10, '2024-06-01', 0, -1)",
    "INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) VALUES (3, 10, '2024-07-01', 0, -1)",
};

struct Opening {
    RegisterCode code;
    bool listMode;
    bool vaccinationFact;
    qint32 secondFilter;
};

std::unique_ptr<frmPriv> Open(const Opening& o) {
    AppState& app = App();
    app.CurrentRegisterCode = o.code;
    app.GroupEntryFromRegister = true;
    app.GroupEntryFactMode = o.listMode;
    app.VaccinationFactMode = o.vaccinationFact;
    app.SecondFilterId = o.secondFilter;
    auto w = std::make_unique<frmPriv>();
    w->Form_Load();
    return w;
}

QStringList Names(const QTreeWidget& list) {
    QStringList names;
    for (int r = 0; r < list.topLevelItemCount(); ++r)
        names << list.topLevelItem(r)->text(2);
    return names;
}

void Show(frmPriv& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// A click on the toolbar button `key`, where the hand clicks it.
void ClickTool(frmPriv& w, const char* key) {
    QWidget* button =
        w.Toolbar1->widgetForAction(w.Toolbar1->findChild<QAction*>(QString::fromLatin1(key)));
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {},
                      button->mapTo(&w, button->rect().center()));
}

// A click on the row `row` of the children list.
void ClickRow(frmPriv& w, int row) {
    QTest::mouseClick(
        w.windowHandle(), Qt::LeftButton, {},
        w.Спр->viewport()->mapTo(&w, w.Спр->visualItemRect(w.Спр->topLevelItem(row)).center()));
}

// The child dialog answered: the child `name` of the group `group` chosen, OK.
std::function<int(QDialog&)> ChildChosen(const QString& group, const QString& name) {
    return [group, name](QDialog& d) {
        auto& editor = dynamic_cast<kv::registers::editor::ui::frmSD1&>(d);
        editor.Cm1[0]->setCurrentIndex(editor.Cm1[0]->findText(group));
        editor.Cm1[1]->setCurrentIndex(editor.Cm1[1]->findText(name));
        editor.Ok_Click();
        return int(QDialog::Accepted);
    };
}

// A long plan of 01.06.2024 for «Солнышко»: 31 children more, of whom the last six by name
// stand grey at the list's end by their medical exemptions, «Фролов Марк» first of them
// («Фролов Максим» has none).
void AddLongPlan(kv::dao::Database& db) {
    QStringList names;
    for (int i = 1; i <= 24; ++i)
        names << QStringLiteral("Андреев Сын%1").arg(i, 2, 10, QLatin1Char('0'));
    names << QStringLiteral("Фролов Максим");
    const QStringList exempt{"Фролов Марк",  "Фомина Ева",  "Харитонов Ян",
                             "Цветкова Ира", "Шубин Роман", "Щукин Лев"};
    names << exempt;
    qint32 id = 100;
    for (const QString& fio : names) {
        const QStringList name = fio.split(u' ');
        db.Execute(QStringLiteral("INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, status, "
                                  "idg) VALUES (?, ?, ?, '2021-03-01', 0, 1)"),
                   {id, name[0], name[1]});
        db.Execute(QStringLiteral("INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan, "
                                  "medotv) VALUES (?, 10, '2024-06-01', 0, -1, ?)"),
                   {id, exempt.contains(fio) ? QVariant(QStringLiteral("до осени")) : QVariant()});
        ++id;
    }
}

// The list's children, each with its place and, for an exempt one, its tick: "id" or "id+".
QStringList ListState(const QTreeWidget& list) {
    QStringList rows;
    for (int r = 0; r < list.topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = list.topLevelItem(r);
        rows << item->text(3).trimmed() +
                    (item->data(2, Qt::CheckStateRole).toInt() == Qt::Checked ? u"+"_s : u""_s);
    }
    return rows;
}

// The children of the stored work list, in key order.
QList<int> StoredList(kv::dao::Database& db) {
    QList<int> children;
    for (kv::dao::Recordset rs =
             db.OpenRecordset(QStringLiteral("select idch from fakt order by idch"));
         !rs.Eof(); rs.MoveNext())
        children << int(rs.Int(0));
    return children;
}

// The child drawn at `at` of the list's viewport.
int ChildAt(const QTreeWidget& list, QPoint at) {
    const QTreeWidgetItem* item = list.itemAt(at);
    return item ? item->text(3).trimmed().toInt() : 0;
}

// Where she clicks on the row `row` of the list, in its viewport: its box (an exempt child's),
// or its name.
QPoint BoxPoint(const QTreeWidget& list, int row) {
    return {list.header()->sectionViewportPosition(2) + 10,
            list.visualItemRect(list.topLevelItem(row)).center().y()};
}
QPoint NamePoint(const QTreeWidget& list, int row) {
    return {list.header()->sectionViewportPosition(2) + 60,
            list.visualItemRect(list.topLevelItem(row)).center().y()};
}

// Whether the question in front takes her answer: she has paused, and its buttons came alive.
bool TakesAnswers(const QMessageBox& box) {
    if (kv::keys::QuietForMs() > 0) return false;
    const QList<QAbstractButton*> buttons = box.buttons();
    return std::all_of(buttons.cbegin(), buttons.cend(),
                       [](const QAbstractButton* b) { return b->isEnabled(); });
}

// The next message box is a real one, closed by Esc or by its close button once it is up and
// she has read it; its text is kept.
class RealBoxClosedBy {
  public:
    explicit RealBoxClosedBy(bool escape) : saved_(kv::messages::SetHandler(nullptr)) {
        QObject::connect(&poll_, &QTimer::timeout, [this, escape] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Her hand answers once she has read it.
            if (!box || !box->isVisible() || !TakesAnswers(*box)) return;
            text = box->text();
            if (escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                kv::test::CloseByItsButton(*box);
            if (box->isVisible()) box->done(0);  // never leave a box waiting
        });
        poll_.start(10);
    }
    ~RealBoxClosedBy() { kv::messages::SetHandler(saved_); }
    RealBoxClosedBy(const RealBoxClosedBy&) = delete;
    RealBoxClosedBy& operator=(const RealBoxClosedBy&) = delete;

    QString text;

  private:
    QTimer poll_;
    kv::messages::Handler* saved_;
};

// The whole vaccination register, row by row.
// «Дата плана»'s second day picked from its popup by the mouse, as she opens and reads it.
void PickSecondPlanDate(QComboBox& plan) {
    kv::test::ClickOver(&plan, QPoint(plan.width() - 5, plan.height() / 2));
    QAbstractItemView* dates = plan.view();
    QTRY_VERIFY(dates->isVisible());
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    kv::test::ClickOver(dates->viewport(), dates->visualRect(dates->model()->index(1, 0)).center());
    QTRY_VERIFY(!dates->isVisible());
}

// «Дата плана» clicked into and 01.07 typed at once.
void TypeFirstOfJuly(QComboBox& plan) {
    kv::test::ClickOver(&plan, QPoint(10, plan.height() / 2));
    kv::test::TypeToWindow(plan.window()->windowHandle(), u"01.07"_s);
}

QStringList Register(kv::dao::Database& db) {
    QStringList rows;
    for (kv::dao::Recordset rs =
             db.OpenRecordset(QStringLiteral("select idjpr, idch, jpdate1, jpdate2, done, idm, "
                                             "p_doza from j_priviv order by idjpr"));
         !rs.Eof(); rs.MoveNext()) {
        QStringList row;
        for (int c = 0; c < 7; ++c)
            row << kv::convert::ToText(rs.Value(c));
        rows << row.join(u'|');
    }
    return rows;
}
}  // namespace

class TestFrmPriv : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;
    kv::dao::Database& db() { return *App().AppDb; }
    int Count(const QString& sql) { return kv::database::CountRows(db(), sql); }

  private slots:
    void initTestCase() { QVERIFY(kv::test::MakeTemplateDatabase(env_)); }
    void init() { kv::test::OpenFreshCopy(env_, kFixture); }
    void cleanup() { App().Reset(); }

    // Plan making: two fields, no list; the plan goes to the chosen group and is handed back.
    void planMaking() {
        db().Execute(QStringLiteral("DELETE FROM j_priviv WHERE idch=3"));  // not planned yet
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, false, false, 10});
        QCOMPARE(w->windowTitle(), QStringLiteral("Прививочный журнал"));
        QCOMPARE(int(w->Fields.size()), 2);
        QVERIFY(w->Toolbar1->isHidden());
        QVERIFY(w->Спр->isHidden());
        QCOMPARE(w->Cm1[0]->currentText(), QStringLiteral("Корь"));
        QCOMPARE(w->DTP1[1]->date(), QDate::currentDate());
        QCOMPARE(w->Frame2->height(), TwipsToPixels(1060));
        QCOMPARE(w->Frame1->title(), QStringLiteral("Выборка детей"));
        QVERIFY(!w->Cm2[1]->isEnabled());

        w->Option3->setChecked(true);
        QVERIFY(w->Cm2[1]->isEnabled());
        w->Ok_Click();
        QCOMPARE(answers.messages().last().text, QStringLiteral("Пожалуйста, выберите группу!"));
        w->Cm2[1]->setCurrentIndex(w->Cm2[1]->findText(QStringLiteral("Берёзка")));
        w->DTP1[1]->setDate(QDate(2024, 9, 1));
        w->Ok_Click();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where jpdate1=#09/01/2024#")), 1);
        QCOMPARE(App().SecondRecordId, 2);
        QCOMPARE(App().SecondFilterId, 10);
        QCOMPARE(App().PeriodEndDate, QDate(2024, 9, 8));
    }

    // A list that cannot be read is told, naming the window and why, once while the window is
    // open: read again for another plan date it tells no more, and is shown once it can be read.
    void failedStepTold() {
        // The list's work table without its order column: the list is built, not read.
        db().Execute(QStringLiteral("ALTER TABLE fakt RENAME TO fakt_whole"));
        db().Execute(QStringLiteral("CREATE TABLE fakt (IDCH INTEGER, gname TEXT, fio TEXT)"));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        Show(*w);
        QCOMPARE(answers.messages().size(), 1);
        const QString text = answers.messages()[0].text;
        QVERIFY2(text.startsWith(
                     QStringLiteral("Окно «Прививочный журнал»: действие не выполнено.\r\n\r\n")) &&
                     text.contains(QStringLiteral("idfakt")),
                 qPrintable(text));
        QCOMPARE(w->Спр->topLevelItemCount(), 0);
        w->Cm1[1]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->Cm1[1], Qt::Key_Down);
        QCOMPARE(w->Cm1[1]->currentText(), QStringLiteral("01.07.2024"));
        QCOMPARE(answers.messages().size(), 1);
        db().Execute(QStringLiteral("DROP TABLE fakt"));
        db().Execute(QStringLiteral("ALTER TABLE fakt_whole RENAME TO fakt"));
        QTest::keyClick(w->Cm1[1], Qt::Key_Up);
        QCOMPARE(Names(*w->Спр),
                 (QStringList{QStringLiteral("Иванов Пётр"), QStringLiteral("Петрова Анна")}));
        QCOMPARE(answers.messages().size(), 1);
    }

    // Plan execution: the plan's dates and vaccines proposed, the listed children executed.
    void planExecution() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        QCOMPARE(int(w->Fields.size()), 8);
        QCOMPARE(w->Cm1[1]->currentText(), QStringLiteral("01.06.2024"));
        QCOMPARE(w->DTP1[2]->date(), QDate(2024, 6, 1));
        // Two vaccines allowed: none is chosen for the nurse.
        QCOMPARE(w->Cm1[3]->count(), 2);
        QCOMPARE(w->Cm1[3]->currentIndex(), -1);
        QCOMPARE(w->Cm1[3]->currentText(), QString());
        QCOMPARE(Names(*w->Спр),
                 (QStringList{QStringLiteral("Иванов Пётр"), QStringLiteral("Петрова Анна")}));
        QVERIFY(w->Спр->isColumnHidden(0));
        QVERIFY(w->Спр->isColumnHidden(3));
        // Another plan date lists its own children.
        w->Cm1[1]->setCurrentIndex(1);
        QCOMPARE(Names(*w->Спр), QStringList{QStringLiteral("Сидоров Олег")});
        w->Cm1[1]->setCurrentIndex(0);

        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DTP19_1"),
                                  QStringLiteral("2024-06-05"));
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DTP19_2"),
                                  QStringLiteral("2024-06-30"));
        w->Text1[4]->setText(QStringLiteral("0.5"));
        QVERIFY(w->Text1_LostFocus(4));
        QCOMPARE(w->Text1[4]->text(), QStringLiteral("0,5"));
        w->Text1[5]->setText(QStringLiteral("К-7"));
        w->Ok_Click();
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Необходимо обязательно выбрать строку в списке \"Вакцина\"."));
        QVERIFY(!w->result());
        w->Cm1[3]->setCurrentIndex(w->Cm1[3]->findText(QStringLiteral("Вакцина Б")));
        w->Ok_Click();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where done=-1 and idm=101 and "
                                      "p_doza=0.5 and p_seria='К-7' and jpdate2=#06/01/2024#")),
                 2);
        QCOMPARE(kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("DTP19_1")),
                 QStringLiteral("2024-06-01"));
        QCOMPARE(App().DocumentDate, QDate(2024, 6, 1));
    }

    // The fact date follows the plan date she chooses, never past today, until she types one
    // herself; the opening keeps the earliest open plan's date.
    void factDateFollowsPlanDate() {
        kv::messages::ScriptedAnswerer answers;
        const QDate today = QDate::currentDate();
        db().Execute(QStringLiteral("INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) "
                                    "VALUES (3, 10, ?, 0, -1)"),
                     {today.addDays(10)});
        auto w = Open({19, true, true, 10});
        Show(*w);
        QCOMPARE(w->Cm1[1]->count(), 3);
        QCOMPARE(w->DTP1[2]->date(), QDate(2024, 6, 1));
        w->Cm1[1]->setCurrentIndex(1);
        QCOMPARE(w->DTP1[2]->date(), QDate(2024, 7, 1));
        w->Cm1[1]->setCurrentIndex(2);
        QCOMPARE(w->DTP1[2]->date(), today);
        w->Cm1[1]->setCurrentIndex(0);
        QCOMPARE(w->DTP1[2]->date(), QDate(2024, 6, 1));

        // Typed by her, the fact date stays whatever plan date is chosen afterwards.
        w->Ok->setFocus(Qt::TabFocusReason);
        w->DTP1[2]->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w->DTP1[2], QStringLiteral("03062024"));
        QCOMPARE(w->DTP1[2]->date(), QDate(2024, 6, 3));
        w->Cm1[1]->setCurrentIndex(1);
        QCOMPARE(Names(*w->Спр), QStringList{QStringLiteral("Сидоров Олег")});
        QCOMPARE(w->DTP1[2]->date(), QDate(2024, 6, 3));
    }

    // Another vaccination brings its own open plan dates and their children, by the arrow keys
    // and by typing as by a click, so that OK executes its plans and never plans it for the
    // children of the vaccination chosen before, on that one's dates. One without an open plan
    // leaves nothing to execute.
    void vaccinationChangeRefillsPlans() {
        for (const char* sql :
             {"INSERT INTO priviv (IDPR, pname, type_priv) VALUES (11, 'Гепатит В', 1)",
              "INSERT INTO priviv (IDPR, pname, type_priv) VALUES (12, 'Грипп', 1)",
              "INSERT INTO med_priv (idpr, idm) VALUES (11, 101)",
              "INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) VALUES "
              "(3, 11, '2024-08-05', 0, -1)"})
            db().Execute(QString::fromUtf8(sql));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        Show(*w);
        const auto dates = [&] {
            QStringList texts;
            for (int i = 0; i < w->Cm1[1]->count(); ++i)
                texts << w->Cm1[1]->itemText(i);
            return texts.join(u' ') + u'|' + w->Cm1[1]->currentText();
        };
        QCOMPARE(w->Cm1[0]->currentText(), QStringLiteral("Корь"));
        QCOMPARE(dates(), QStringLiteral("01.06.2024 01.07.2024|01.06.2024"));

        // She types in the box and leaves it with Tab: the entry the type-ahead completed is
        // her choice then, and the plans follow it (an offer alone refills nothing).
        const auto type = [&](const QString& text) {
            w->Cm1[0]->setFocus(Qt::TabFocusReason);
            w->Cm1[0]->lineEdit()->selectAll();
            for (const QChar c : text) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(w->Cm1[0], &press);
            }
            QTest::keyClick(w->Cm1[0], Qt::Key_Tab);
        };

        // "Грипп", just above "Корь", without an open plan: no date, nobody listed, and OK says
        // so.
        w->Cm1[0]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->Cm1[0], Qt::Key_Up);
        QCOMPARE(w->Cm1[0]->currentText(), QStringLiteral("Грипп"));
        QCOMPARE(dates(), QStringLiteral("|"));
        QCOMPARE(w->Спр->topLevelItemCount(), 0);
        w->Ok_Click();
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Нет детей, которые удовлетворяют параметрам выполнения плана "
                                "(факта). Сначала создайте список."));
        QVERIFY(!w->result());

        // "Гепатит В" above it: its one date and its child, the fact date and vaccine with them.
        QTest::keyClick(w->Cm1[0], Qt::Key_Up);
        QCOMPARE(w->Cm1[0]->currentText(), QStringLiteral("Гепатит В"));
        QCOMPARE(dates(), QStringLiteral("05.08.2024|05.08.2024"));
        QCOMPARE(Names(*w->Спр), QStringList{QStringLiteral("Сидоров Олег")});
        QCOMPARE(w->DTP1[2]->date(), QDate(2024, 8, 5));
        QCOMPARE(w->Cm1[3]->currentText(), QStringLiteral("Вакцина Б"));

        // Typed: "к" completes to "Корь", whose two children come back on its first date once
        // she leaves the box.
        type(QStringLiteral("к"));
        QCOMPARE(w->Cm1[0]->currentText(), QStringLiteral("Корь"));
        QCOMPARE(dates(), QStringLiteral("01.06.2024 01.07.2024|01.06.2024"));
        QCOMPARE(Names(*w->Спр),
                 (QStringList{QStringLiteral("Иванов Пётр"), QStringLiteral("Петрова Анна")}));

        // "ге" and posted: the plan of "Гепатит В" is executed, nobody else is planned.
        type(QStringLiteral("ге"));
        QCOMPARE(w->Cm1[0]->currentText(), QStringLiteral("Гепатит В"));
        QCOMPARE(Names(*w->Спр), QStringList{QStringLiteral("Сидоров Олег")});
        w->Text1[4]->setText(QStringLiteral("0,5"));
        w->Ok_Click();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where idpr=11")), 1);
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where idpr=11 and idch=3 and "
                                      "done=-1 and jpdate1=#08/05/2024# and jpdate2=#08/05/2024# "
                                      "and idm=101")),
                 1);
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where idpr=10 and done=0")), 3);
    }

    // A child she took out for one vaccination stays out of another's list, and she is told
    // so by name when the list is made for it; added back by hand, OK executes his plan too.
    void removedChildNamedForAnotherVaccination() {
        for (const char* sql :
             {"INSERT INTO priviv (IDPR, pname, type_priv) VALUES (11, 'Гепатит В', 1)",
              "INSERT INTO med_priv (idpr, idm) VALUES (11, 101)",
              "INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) VALUES "
              "(1, 11, '2024-06-01', 0, -1)",
              "INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) VALUES "
              "(2, 11, '2024-06-01', 0, -1)"})
            db().Execute(QString::fromUtf8(sql));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        Show(*w);
        QCOMPARE(Names(*w->Спр), (QStringList{"Иванов Пётр", "Петрова Анна"}));
        ClickRow(*w, 0);
        answers.answer(Answer::Yes);
        ClickTool(*w, "keyDel");
        QCOMPARE(Names(*w->Спр), QStringList{"Петрова Анна"});
        const qsizetype told = answers.messages().size();

        w->Cm1[0]->setFocus(Qt::TabFocusReason);
        kv::test::KeyToWindow(w->windowHandle(), Qt::Key_Up);
        QCOMPARE(w->Cm1[0]->currentText(), QStringLiteral("Гепатит В"));
        QCOMPARE(Names(*w->Спр), QStringList{"Петрова Анна"});
        QCOMPARE(answers.messages().size(), told + 1);
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Прививка «Гепатит В»: не включены в список дети, которых вы "
                                "убрали из него раньше: Иванов Пётр. Вернуть ребенка в список "
                                "можно кнопкой «Новая запись»."));

        answers.onDialog(ChildChosen(QStringLiteral("Солнышко"), QStringLiteral("Иванов Пётр")));
        ClickTool(*w, "keyAdd");
        QCOMPARE(Names(*w->Спр), (QStringList{"Петрова Анна", "Иванов Пётр"}));
        w->Cm1[3]->setCurrentIndex(w->Cm1[3]->findText(QStringLiteral("Вакцина Б")));
        w->Text1[4]->setText(QStringLiteral("0,5"));
        w->Ok_Click();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where idpr=11 and done=-1")), 2);
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where idpr=10 and done=0")), 3);
    }

    // A child she took out and put back by hand is put into the list of that plan: the list of
    // another plan date, or of another vaccination, does not select him, leaves him out and
    // names him, and OK executes only the plan on screen, his own plan row left open. Back on
    // his plan he is listed again, as she had him, and she is told so: the word that left him
    // out is no longer true.
    void childPutBackStaysWithHisPlan_data() {
        QTest::addColumn<bool>("otherVaccination");
        QTest::newRow("another plan date") << false;
        QTest::newRow("another vaccination") << true;
    }
    void childPutBackStaysWithHisPlan() {
        QFETCH(bool, otherVaccination);
        for (const char* sql :
             {"INSERT INTO priviv (IDPR, pname, type_priv) VALUES (11, 'Гепатит В', 1)",
              "INSERT INTO med_priv (idpr, idm) VALUES (11, 100)",
              "INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) VALUES "
              "(2, 11, '2024-06-01', 0, -1)"})
            db().Execute(QString::fromUtf8(sql));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        Show(*w);
        const auto step = [&](QComboBox* box, Qt::Key key) {
            QApplication::setActiveWindow(w.get());  // back from the child dialog
            box->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(box->hasFocus());
            kv::test::KeyToWindow(w->windowHandle(), key);
        };
        QCOMPARE(Names(*w->Спр), (QStringList{"Иванов Пётр", "Петрова Анна"}));
        ClickRow(*w, 0);
        answers.answer(Answer::Yes);
        ClickTool(*w, "keyDel");
        answers.onDialog(ChildChosen(QStringLiteral("Солнышко"), QStringLiteral("Иванов Пётр")));
        ClickTool(*w, "keyAdd");
        QCOMPARE(Names(*w->Спр), (QStringList{"Петрова Анна", "Иванов Пётр"}));
        const qsizetype before = answers.messages().size();

        QComboBox* box = otherVaccination ? w->Cm1[0] : w->Cm1[1];
        const QString elsewhere = otherVaccination ? QStringLiteral("Гепатит В")  // above Корь
                                                   : QStringLiteral("01.07.2024");
        const QStringList othersList =
            otherVaccination ? QStringList{"Петрова Анна"} : QStringList{"Сидоров Олег"};
        const Qt::Key away = otherVaccination ? Qt::Key_Up : Qt::Key_Down;
        const Qt::Key back = otherVaccination ? Qt::Key_Down : Qt::Key_Up;
        const QString told =
            QStringLiteral("Прививка «") + (otherVaccination ? elsewhere : u"Корь"_s) +
            QStringLiteral(
                "»: не включены в список дети, которых вы добавили в список другой "
                "прививки или даты плана: Иванов Пётр. Вернуть ребенка в список "
                "можно кнопкой «Новая запись».");
        step(box, away);
        QCOMPARE(box->currentText(), elsewhere);
        QCOMPARE(Names(*w->Спр), othersList);
        QCOMPARE(answers.messages().size(), before + 1);
        QCOMPARE(answers.messages().last().text, told);
        step(box, back);
        QCOMPARE(Names(*w->Спр), (QStringList{"Иванов Пётр", "Петрова Анна"}));
        QCOMPARE(answers.messages().size(), before + 2);
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Прививка «Корь»: в список снова включены дети, которых вы "
                                "добавили в него раньше: Иванов Пётр. Убрать ребенка из списка "
                                "можно кнопкой «Удалить»."));
        step(box, away);
        QCOMPARE(Names(*w->Спр), othersList);
        QCOMPARE(answers.messages().size(), before + 3);
        QCOMPARE(answers.messages().last().text, told);

        w->Cm1[3]->setCurrentIndex(w->Cm1[3]->findText(QStringLiteral("Вакцина А")));
        w->Text1[4]->setText(QStringLiteral("0,5"));
        answers.answer(Answer::Yes);  // the exempt children she ticked, on her word
        w->Ok_Click();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QStringList rows;
        for (kv::dao::Recordset rs = db().OpenRecordset(
                 QStringLiteral("select idpr, idch, jpdate1, done from j_priviv order by idpr, "
                                "idch, jpdate1"));
             !rs.Eof(); rs.MoveNext())
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(rs.Int(0))
                        .arg(rs.Int(1))
                        .arg(rs.Date(2).toString(u"dd.MM.yyyy"))
                        .arg(rs.Int(3));
        QCOMPARE(rows,
                 (QStringList{"10 1 01.06.2024 0", "10 2 01.06.2024 0",
                              otherVaccination ? "10 3 01.07.2024 0" : "10 3 01.07.2024 -1",
                              otherVaccination ? "11 2 01.06.2024 -1" : "11 2 01.06.2024 0"}));
    }

    // A plan for a day still to come opens its execution on today, yet a vaccination is
    // neither recorded as done on a day that has not come nor before its plan's day, by the
    // record editor's rule: each refusal says why, and nothing is stored. On the plan's day
    // the plan is executed.
    void factDateNotAfterTodayNorBeforePlan() {
        kv::messages::ScriptedAnswerer answers;
        const QDate today = QDate::currentDate();
        db().Execute(QStringLiteral("DELETE FROM j_priviv"));
        db().Execute(QStringLiteral("INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) "
                                    "VALUES (1, 10, ?, 0, -1)"),
                     {today.addDays(3)});
        const QString planned = today.addDays(3).toString(QStringLiteral("dd.MM.yyyy"));
        auto w = Open({19, true, true, 10});
        QCOMPARE(w->Cm1[1]->currentText(), planned);
        QCOMPARE(w->DTP1[2]->date(), today);
        w->Cm1[3]->setCurrentIndex(w->Cm1[3]->findText(QStringLiteral("Вакцина А")));
        w->Text1[4]->setText(QStringLiteral("1"));
        w->DTP1[2]->setDate(today.addDays(1));
        w->Ok_Click();
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Значение поля \"Дата факта\" не может быть больше текущей даты."));
        w->DTP1[2]->setDate(today);
        w->Ok_Click();
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Значение поля \"Дата факта\" некорректно: прививка не может "
                                "быть выполнена раньше даты плана (") +
                     planned + QStringLiteral(")."));
        QVERIFY(!w->result());
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where done=-1")), 0);

        db().Execute(QStringLiteral("UPDATE j_priviv SET jpdate1 = ?"), {today});
        auto onTheDay = Open({19, true, true, 10});
        onTheDay->Cm1[3]->setCurrentIndex(onTheDay->Cm1[3]->findText(QStringLiteral("Вакцина А")));
        onTheDay->Text1[4]->setText(QStringLiteral("1"));
        onTheDay->Ok_Click();
        QCOMPARE(onTheDay->result(), int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where done=-1 and jpdate2=jpdate1")),
                 1);
    }

    // A plan made twice plans each child once and says whom it left out; executed, each child
    // has one done row. Cancelling hands nothing back.
    void planTwiceThenExecute() {
        db().Execute(QStringLiteral("DELETE FROM j_priviv"));
        kv::messages::ScriptedAnswerer answers;
        for (int pass = 0; pass < 2; ++pass) {
            auto w = Open({19, false, false, 10});
            w->Option3->setChecked(true);
            w->Cm2[1]->setCurrentIndex(w->Cm2[1]->findText(QStringLiteral("Солнышко")));
            w->DTP1[1]->setDate(QDate(2024, 9, 1));
            w->Ok_Click();
            QCOMPARE(w->result(), int(QDialog::Accepted));
        }
        QCOMPARE(answers.messages().size(), 1);
        const QStringList told = answers.messages().last().text.split(QStringLiteral("\r\n"));
        QCOMPARE(told.value(0),
                 QStringLiteral("Пропущено детей, которым эта прививка уже запланирована: 2."));
        QCOMPARE(told.size(), 4);
        QVERIFY(told[2].startsWith(QStringLiteral("\"Иванов Пётр (")));
        QVERIFY(told[3].startsWith(QStringLiteral("\"Петрова Анна (")));
        QCOMPARE(answers.messages().last().icon, kv::messages::Icon::Information);
        QCOMPARE(Count(QStringLiteral("select * from j_priviv")), 2);

        auto w = Open({19, true, true, 10});
        QCOMPARE(w->Спр->topLevelItemCount(), 2);
        w->Cm1[3]->setCurrentIndex(w->Cm1[3]->findText(QStringLiteral("Вакцина А")));
        w->Text1[4]->setText(QStringLiteral("1"));
        w->Ok_Click();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        for (int child : {1, 2})
            QCOMPARE(
                Count(
                    QStringLiteral("select * from j_priviv where done=-1 and idch=%1").arg(child)),
                1);
        QCOMPARE(Count(QStringLiteral("select * from j_priviv")), 2);

        answers.onDialog([](QDialog& d) {
            static_cast<frmPriv&>(d).Cmd->click();
            return d.result();
        });
        App().CurrentRegisterCode = 20;
        App().GroupEntryFactMode = true;
        QVERIFY(!kv::vaccination::group_entry::ui::OpenGroupEntry());
    }

    // Under a year of life the fact date is the base date: leaving it builds the list again.
    void factDateRebuildsByAge() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        w->Option2->setChecked(true);
        w->Cm2[0]->setCurrentIndex(w->Cm2[0]->findData(1, kItemDataRole));
        QCOMPARE(Names(*w->Спр), QStringList{QStringLiteral("Иванов Пётр")});  // on 01.06.2024
        w->DTP1[2]->setDate(QDate(2024, 6, 20));
        QCOMPARE(w->Спр->topLevelItemCount(), 1);  // not before the field is left
        w->DTP1_LostFocus(2);
        QCOMPARE(w->Спр->topLevelItemCount(), 0);
    }

    // Reaction tests with stock keeping: the vaccine fills the batches, the batch its maker.
    void reactionWithStock() {
        db().Execute(QStringLiteral("UPDATE INF SET VestSkl = -1"));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({20, true, false, 20});
        QCOMPARE(int(w->Fields.size()), 7);
        QCOMPARE(w->Cm1[0]->currentText(), QStringLiteral("Манту"));
        // The one vaccine the test allows is chosen, and its batches are offered.
        QCOMPARE(w->Cm1[2]->count(), 1);
        QCOMPARE(w->Cm1[2]->currentText(), QStringLiteral("Туберкулин"));
        QCOMPARE(w->Cm1[4]->count(), 1);
        QCOMPARE(w->Cm1[4]->currentIndex(), -1);
        w->Cm1[4]->setCurrentIndex(0);
        QCOMPARE(w->Text1[5]->text(), QStringLiteral("Микроген НПО"));
        QCOMPARE(w->Text1[6]->text(), QStringLiteral("31.12.2030"));
        QVERIFY(w->Text1[5]->isReadOnly());
        // Another vaccine choice empties the batch's details.
        w->Cm1[2]->setCurrentIndex(-1);
        w->Cm1[2]->setCurrentIndex(0);
        QCOMPARE(w->Text1[5]->text(), QString());
        // Changing the date moves the working date.
        w->DTP1[1]->setDate(QDate(2024, 3, 1));
        QCOMPARE(App().DocumentDate, QDate(2024, 3, 1));
        // Posted twice for the same day, the second entry records nobody again and says so.
        for (int pass = 0; pass < 2; ++pass) {
            auto e = Open({20, true, false, 20});
            e->DTP1[1]->setDate(QDate(2024, 3, 1));
            e->Cm1[4]->setCurrentIndex(0);
            e->Text1[3]->setText(QStringLiteral("0,1"));
            e->Ok_Click();
            QCOMPARE(e->result(), int(QDialog::Accepted));
        }
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Пропущено детей, у которых такая запись на эту дату уже имеется "
                                "в журнале: 3."));
        QCOMPARE(Count(QStringLiteral("select * from j_priviv_reaction")), 3);
    }

    // A batch is drawn on no earlier than it came into the stock, in the reaction entry and in
    // the plan's execution: a fact date before its delivery takes it off the series list, told to
    // her at once naming the delivery once (its namesake of another delivery shows it), and OK
    // stores nothing of it; the day it came gives her batch back.
    void batchNotDrawnBeforeItCame_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("factField");
        QTest::addColumn<int>("seriesField");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("stored");
        QTest::newRow("reaction") << 20 << 1 << 4 << "j_priviv_reaction"
                                  << "date_pri='2024-06-10' and id_storage=2";
        QTest::newRow("plan executed") << 19 << 2 << 5 << "j_priviv"
                                       << "done=-1 and jpdate2='2024-06-10' and id_storage=2";
    }
    void batchNotDrawnBeforeItCame() {
        QFETCH(int, code);
        QFETCH(int, factField);
        QFETCH(int, seriesField);
        QFETCH(QString, table);
        QFETCH(QString, stored);
        db().Execute(QStringLiteral("UPDATE INF SET VestSkl = -1"));
        db().Execute(
            QStringLiteral("INSERT INTO receipt (id, №docum, rdate, status) VALUES (2, "
                           "'8', '2024-06-10', -1)"));
        for (const char* batch :
             {"INSERT INTO storage (id, IDM, quantity, status, seria, IDZ, id_receipt, "
              "date_realization) VALUES (2, ?, 10, 0, 'П-2', 1, 2, '2030-12-31')",
              "INSERT INTO storage (id, IDM, quantity, status, rddate, seria, IDZ, "
              "date_realization) VALUES (3, ?, 10, -1, '2024-01-01', 'П-2', 1, '2030-12-31')"})
            db().Execute(QString::fromUtf8(batch), {code == 20 ? 102 : 100});
        const QString before = QStringLiteral("select * from ") + table;
        const int rows = Count(before);
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({RegisterCode(code), true, code == 19, code == 20 ? 20 : 10});
        Show(*w);
        // Typed on the Russian layout: its comma is Shift and the key of "/".
        const auto type = [&](QWidget* box, const QString& text) {
            box->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(box->hasFocus());
            kv::test::TypeAsKeyboard(box, text + u'\t', kv::test::KeyboardLayout::Ru);
        };
        if (code == 19) {
            w->Cm1[3]->setCurrentIndex(w->Cm1[3]->findText(QStringLiteral("Вакцина А")));
            type(w->Text1[4], QStringLiteral("1"));
        } else {
            type(w->Text1[3], QStringLiteral("0,1"));
        }
        // The series list holds the batches in stock on the fact date: hers came that day.
        type(w->DTP1[size_t(factField)], QStringLiteral("10.06.2024"));
        QComboBox* series = w->Cm1[size_t(seriesField)];
        series->setCurrentIndex(series->findData(2, kItemDataRole));
        QCOMPARE(series->currentText(),
                 QStringLiteral("П-2 (годен до 31.12.2030, приход №8 от 10.06.2024)"));
        type(w->DTP1[size_t(factField)], QStringLiteral("09.06.2024"));
        QCOMPARE(w->DTP1[size_t(factField)]->date(), QDate(2024, 6, 9));
        QCOMPARE(answers.messages().size(), 1);
        const QString told = answers.messages().last().text;
        QVERIFY2(told.count(QStringLiteral("приход №8 от 10.06.2024")) == 1 &&
                     told.contains(QStringLiteral("Дата факта")),
                 qPrintable(told));
        QCOMPARE(series->currentIndex(), -1);
        QCOMPARE(series->findData(2, kItemDataRole), -1);
        QVERIFY(series->findData(3, kItemDataRole) >= 0);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 2);
        QVERIFY(!w->result());
        QCOMPARE(Count(before), rows);
        QCOMPARE(Count(before + QStringLiteral(" where id_storage=2")), 0);
        type(w->DTP1[size_t(factField)], QStringLiteral("10.06.2024"));
        QCOMPARE(series->currentData(kItemDataRole).toInt(), 2);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 2);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(Count(before + QStringLiteral(" where ") + stored) > 0);
    }

    // The window opens with the focus in its first field, where the entry begins, not in the
    // children list.
    void focusInFirstField() {
        kv::messages::ScriptedAnswerer answers;
        struct Case {
            Opening opening;
            QWidget* (*first)(frmPriv&);
        };
        const Case cases[] = {
            {{19, false, false, 10}, [](frmPriv& w) -> QWidget* { return w.Cm1[0]; }},
            {{49, true, false, 0}, [](frmPriv& w) -> QWidget* { return w.Cm1[0]; }},
            {{52, true, false, 0}, [](frmPriv& w) -> QWidget* { return w.DTP1[0]; }},
        };
        for (const Case& c : cases) {
            auto w = Open(c.opening);
            Show(*w);
            QWidget* first = c.first(*w);
            QVERIFY2(first && (QApplication::focusWidget() == first ||
                               first->isAncestorOf(QApplication::focusWidget())),
                     qPrintable(QString::number(c.opening.code)));
        }
    }

    // Typing letters in the children list jumps to the first child whose name starts with
    // them, not to a group's.
    void childrenListTypeAhead() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({52, true, false, 0});
        Show(*w);
        QTreeWidget& list = *w->Спр;
        list.setFocus();
        list.setCurrentItem(list.topLevelItem(0), 1);
        const auto typeAt = [&](const QString& letters) {
            QTest::qWait(QApplication::keyboardInputInterval() + 50);  // a new search
            for (const QChar c : letters) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(&list, &press);
            }
            return list.currentItem() ? list.currentItem()->text(2) : QString();
        };
        QCOMPARE(typeAt(QStringLiteral("с")), QStringLiteral("Сидоров Олег"));
        QCOMPARE(typeAt(QStringLiteral("Пе")), QStringLiteral("Петрова Анна"));
        QVERIFY(list.currentItem()->isSelected());
    }

    // Selection options rebuild the list; deletion asks and reports in the status bar.
    void childrenListCommands() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({52, true, false, 0});
        QCOMPARE(w->Спр->topLevelItemCount(), 3);
        w->DTP1[0]->setDate(QDate(2024, 6, 15));  // the base date of the years of life
        w->Option2->setChecked(true);
        QCOMPARE(answers.messages().last().text, QStringLiteral("Пожалуйста, выберите возраст!"));
        QCOMPARE(w->Спр->topLevelItemCount(), 0);
        w->Cm2[0]->setCurrentIndex(w->Cm2[0]->findData(4, kItemDataRole));  // born 2020
        QCOMPARE(Names(*w->Спр), QStringList{QStringLiteral("Сидоров Олег")});
        w->Option3->setChecked(true);
        QCOMPARE(answers.messages().last().text, QStringLiteral("Пожалуйста, выберите группу!"));
        w->Cm2[1]->setCurrentIndex(w->Cm2[1]->findText(QStringLiteral("Солнышко")));
        QCOMPARE(w->Спр->topLevelItemCount(), 2);

        // No keeps the rows; Yes deletes the selection and selects the new last row.
        w->Спр->topLevelItem(1)->setSelected(true);
        answers.answer(Answer::No);
        w->DeleteSelectedChildren(*w->Спр);
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Удалить выделенные строки (2)?\r\n\r\n\"Иванов Пётр\"\r\n"
                                "\"Петрова Анна\""));
        QCOMPARE(answers.messages().last().defaultButton, Answer::No);
        QCOMPARE(w->Спр->topLevelItemCount(), 2);
        w->Спр->clearSelection();
        w->Спр->topLevelItem(1)->setSelected(true);
        answers.answer(Answer::Yes);
        w->DeleteSelectedChildren(*w->Спр);
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Удалить выделенную строку?\r\n\r\n\"Петрова Анна\""));
        QCOMPARE(Names(*w->Спр), QStringList{QStringLiteral("Иванов Пётр")});
        QVERIFY(w->Спр->topLevelItem(0)->isSelected());
        QCOMPARE(Count(QStringLiteral("select * from fakt")), 1);

        w->Text1[1]->setText(QStringLiteral("отр."));
        w->Ok_Click();
        QCOMPARE(Count(QStringLiteral("select * from J_DEG where idch=1 and res='отр.'")), 1);
        QCOMPARE(App().SecondRecordId, 1);
    }

    // A year of life reads the birth day: a child born on a day no month has ("2020-02-30", an
    // older file) is of no year, neither listed nor planned by comparing texts, and is named
    // once with the day as stored, beside a child of that year.
    void childBornOnNoDayOfNoYear() {
        db().Execute(QStringLiteral(
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, status, idg) VALUES "
            "(9, 'Яковлев', 'Ян', '2020-02-30', 0, 1)"));
        const QString named = QStringLiteral("Яковлев Ян (дата рождения «2020-02-30»)");
        {
            kv::messages::ScriptedAnswerer answers;
            auto w = Open({52, true, false, 0});
            w->DTP1[0]->setDate(QDate(2024, 6, 15));
            w->Option2->setChecked(true);
            w->Cm2[0]->setCurrentIndex(w->Cm2[0]->findData(4, kItemDataRole));  // born 2020
            QCOMPARE(Names(*w->Спр), QStringList{QStringLiteral("Сидоров Олег")});
            QCOMPARE(answers.messages().last().text,
                     QStringLiteral("Дата рождения не читается, возраст не известен; не "
                                    "включены в список: ") +
                         named +
                         QStringLiteral(". Исправьте дату в справочнике «Дети» или добавьте "
                                        "ребенка в список кнопкой «Новая запись»."));
            const qsizetype told = answers.messages().size();
            w->Cm2[0]->setCurrentIndex(w->Cm2[0]->findData(3, kItemDataRole));
            QCOMPARE(Names(*w->Спр), QStringList{QStringLiteral("Петрова Анна")});
            w->Cm2[0]->setCurrentIndex(w->Cm2[0]->findData(4, kItemDataRole));
            QCOMPARE(answers.messages().size(), told);  // once
            w->Text1[1]->setText(QStringLiteral("отр."));
            w->Ok_Click();
            QCOMPARE(StoredList(db()), QList<int>{3});
            QCOMPARE(Count(QStringLiteral("select * from J_DEG where idch=9")), 0);
        }
        // Plan making selects by the year completed today: a child born on 01.03.2020 is
        // planned, the one of no year is not, and she is told why after OK.
        db().Execute(QStringLiteral("DELETE FROM j_priviv"));
        db().Execute(QStringLiteral("UPDATE child SET date_ofbirth = '2020-03-01' WHERE idch = 3"));
        const QDate today = QDate::currentDate();
        const int years = today.year() - 2020 - (today < QDate(today.year(), 3, 1) ? 1 : 0);
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, false, false, 10});
        w->Option2->setChecked(true);
        w->Cm2[0]->setCurrentIndex(w->Cm2[0]->findData(years, kItemDataRole));
        QVERIFY(w->Cm2[0]->currentIndex() >= 0);
        w->DTP1[1]->setDate(QDate(2024, 9, 1));
        w->Ok_Click();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where idch=3")), 1);
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where idch=9")), 0);
        QVERIFY(!answers.messages().isEmpty());
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Дата рождения не читается, возраст не известен; не выбраны: ") +
                     named + QStringLiteral(". Исправьте дату в справочнике «Дети»."));
    }

    // Namesakes read apart by their birth dates, in the list and in a real delete question;
    // the row removed is that child's, and OK records the other one.
    void namesakesToldApart() {
        for (const char* sql :
             {"INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, status, idg) VALUES "
              "(6, 'Кузнецов', 'Артём', '2024-05-09', 0, 1)",
              "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, status, idg) VALUES "
              "(7, 'Кузнецов', 'Артём', '2023-02-03', 0, 1)"})
            db().Execute(QString::fromUtf8(sql));
        auto w = Open({52, true, false, 0});
        Show(*w);
        const QStringList names = Names(*w->Спр);
        QVERIFY2(names.contains(QStringLiteral("Кузнецов Артём (09.05.2024)")),
                 qPrintable(names.join(u',')));
        QVERIFY(names.contains(QStringLiteral("Кузнецов Артём (03.02.2023)")));
        QVERIFY(names.contains(QStringLiteral("Иванов Пётр")));
        w->Спр->clearSelection();
        w->Спр->topLevelItem(int(names.indexOf(QStringLiteral("Кузнецов Артём (03.02.2023)"))))
            ->setSelected(true);
        {
            kv::test::RealBoxCloser boxes;
            w->DeleteSelectedChildren(*w->Спр);
            QCOMPARE(boxes.texts.size(), 1);
            QVERIFY2(boxes.texts.first().startsWith(QStringLiteral("Удалить выделенную строку?")),
                     qPrintable(boxes.texts.first()));
            QVERIFY(
                boxes.texts.first().contains(QStringLiteral("\"Кузнецов Артём (03.02.2023)\"")));
        }
        // Enter in the real box is its default, No: nothing goes. Yes removes that child.
        QCOMPARE(Count(QStringLiteral("select * from fakt where idch=7")), 1);
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Yes);
        w->DeleteSelectedChildren(*w->Спр);
        QCOMPARE(Count(QStringLiteral("select * from fakt where idch=7")), 0);
        QCOMPARE(Count(QStringLiteral("select * from fakt where idch=6")), 1);
        QVERIFY(Names(*w->Спр).contains(QStringLiteral("Кузнецов Артём")));
        w->Text1[1]->setText(QStringLiteral("отр."));
        w->Ok_Click();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from J_DEG where idch=6")), 1);
        QCOMPARE(Count(QStringLiteral("select * from J_DEG where idch=7")), 0);
    }

    // The entry's date decides whom it is for. Сидоров, now in Берёзка, was moved there from
    // Солнышко on 11.03.2026 with the move dated back; Орлов arrives in Солнышко on 15.03. An
    // entry typed for 05.03.2026 lists Сидоров under Солнышко and not Орлов, and its child
    // dialog offers him there, not in Берёзка.
    void entrysDateDecidesItsChildren() {
        for (const char* sql :
             {"UPDATE child SET date_arrival = '2025-09-01' WHERE idch = 3",
              "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (3, 0, 1, '2025-09-01')",
              "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (3, 1, 2, '2026-03-11')",
              "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, status, idg, date_arrival) "
              "VALUES (8, 'Орлов', 'Иван', '2022-01-01', 0, 1, '2026-03-15')"})
            db().Execute(QString::fromUtf8(sql));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({52, true, false, 0});
        Show(*w);
        w->Option3->setChecked(true);
        w->Cm2[1]->setCurrentIndex(w->Cm2[1]->findText(QStringLiteral("Солнышко")));
        QVERIFY(Names(*w->Спр).contains(QStringLiteral("Орлов Иван")));  // today
        w->DTP1[0]->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w->DTP1[0], QStringLiteral("05032026"));
        QTest::keyClick(w->DTP1[0], Qt::Key_Tab);
        QCOMPARE(w->DTP1[0]->date(), QDate(2026, 3, 5));
        QCOMPARE(Names(*w->Спр),
                 (QStringList{QStringLiteral("Иванов Пётр"), QStringLiteral("Петрова Анна"),
                              QStringLiteral("Сидоров Олег")}));
        QCOMPARE(w->Спр->topLevelItem(2)->text(1), QStringLiteral("Солнышко"));

        // Сидоров taken out, the dialog of 05.03 offers him in Солнышко only.
        w->Спр->clearSelection();
        w->Спр->topLevelItem(2)->setSelected(true);
        answers.answer(Answer::Yes);
        w->DeleteSelectedChildren(*w->Спр);
        const QDate documentDate = App().DocumentDate;
        QMap<QString, QStringList> offered;
        answers.onDialog([&](QDialog& d) {
            auto& editor = dynamic_cast<kv::registers::editor::ui::frmSD1&>(d);
            for (const char* group : {"Солнышко", "Берёзка"}) {
                editor.Cm1[0]->setCurrentIndex(editor.Cm1[0]->findText(QString::fromUtf8(group)));
                for (int i = 0; i < editor.Cm1[1]->count(); ++i)
                    offered[QString::fromUtf8(group)] << editor.Cm1[1]->itemText(i);
            }
            return QDialog::Rejected;
        });
        w->Toolbar1->findChild<QAction*>(QStringLiteral("keyAdd"))->trigger();
        QCOMPARE(offered.value(QStringLiteral("Солнышко")), QStringList{"Сидоров Олег"});
        QCOMPARE(offered.value(QStringLiteral("Берёзка")), QStringList{});
        QCOMPARE(App().DocumentDate, documentDate);
    }

    // On a full disk every write of the entry is told and leaves it as it was: a removal keeps
    // the list's rows, a list that cannot be built is not shown, and OK keeps the window open
    // with nothing recorded. With room again the entry posts what she typed.
    void fullDiskLeavesTheEntryAsItWas() {
        const QString path = App().AppDb->Path();
        App().AppDb.reset();
        kv::test::FullDisk disk;
        App().AppDb = kv::dao::Database::Open(path);
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({52, true, false, 0});
        w->Option3->setChecked(true);
        w->Cm2[1]->setCurrentIndex(w->Cm2[1]->findText(QStringLiteral("Солнышко")));
        const QStringList listed = Names(*w->Спр);
        QCOMPARE(listed.size(), 2);
        w->Text1[1]->setText(QStringLiteral("отр."));
        const qsizetype told = answers.messages().size();
        disk.setFull(true);

        w->Спр->topLevelItem(1)->setSelected(true);
        answers.answer(Answer::Yes);
        w->DeleteSelectedChildren(*w->Спр);
        QVERIFY2(answers.messages().last().text.startsWith(
                     QStringLiteral("Строки не удалены из списка: ")),
                 qPrintable(answers.messages().last().text));
        QCOMPARE(Names(*w->Спр), listed);
        QCOMPARE(Count(QStringLiteral("select * from fakt")), 2);

        w->Ok_Click();
        QVERIFY2(answers.messages().last().text.startsWith(
                     QStringLiteral("Произошла непредвиденная ошибка.")),
                 qPrintable(answers.messages().last().text));
        QVERIFY(w->result() != int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from J_DEG")), 0);

        w->Cm2[1]->setCurrentIndex(w->Cm2[1]->findText(QStringLiteral("Берёзка")));
        QVERIFY2(
            answers.messages().last().text.startsWith(QStringLiteral("Список детей не построен: ")),
            qPrintable(answers.messages().last().text));
        QCOMPARE(w->Спр->topLevelItemCount(), 0);
        QCOMPARE(answers.messages().size(), told + 4);  // the question and three failures

        disk.setFull(false);
        w->Cm2[1]->setCurrentIndex(w->Cm2[1]->findText(QStringLiteral("Солнышко")));
        QCOMPARE(Names(*w->Спр), listed);
        w->Ok_Click();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from J_DEG where res='отр.'")), 2);
        w.reset();
        App().AppDb.reset();
    }

    // The entry's date typed whole after a click right of its text is the date every row is
    // written with, on either layout, and the list is that of the date she typed.
    void dateTypedAfterAClickIsTheRowsDate_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("russian");
        QTest::newRow("us") << "25.11.2026" << false;
        QTest::newRow("ru") << "25ю11ю2026" << true;
        QTest::newRow("digits") << "25112026" << false;
    }
    void dateTypedAfterAClickIsTheRowsDate() {
        QFETCH(QString, typed);
        QFETCH(bool, russian);
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({52, true, false, 0});
        Show(*w);
        w->Option3->setChecked(true);
        w->Cm2[1]->setCurrentIndex(w->Cm2[1]->findText(QStringLiteral("Солнышко")));
        w->DTP1[0]->setDate(QDate(2026, 12, 14));
        QCOMPARE(Names(*w->Спр).size(), 2);
        kv::test::PointAtPart(*w->DTP1[0], 9, false);
        kv::test::TypeAsKeyboard(
            w->DTP1[0], typed + u'\t',
            russian ? kv::test::KeyboardLayout::Ru : kv::test::KeyboardLayout::Us);
        QCOMPARE(w->DTP1[0]->date(), QDate(2026, 11, 25));
        w->Text1[1]->setText(QStringLiteral("отр."));
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from J_DEG")), 2);
        QCOMPARE(Count(QStringLiteral("select * from J_DEG where jdate=#11/25/2026#")), 2);
    }

    // A child added by hand through the record editor joins the list; the register stays.
    void addChildByHand() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({20, true, false, 20});
        w->Option3->setChecked(true);
        w->Cm2[1]->setCurrentIndex(w->Cm2[1]->findText(QStringLiteral("Солнышко")));
        QCOMPARE(w->Спр->topLevelItemCount(), 2);
        QStringList offered;
        answers.onDialog([&](QDialog& d) {
            auto& editor = dynamic_cast<kv::registers::editor::ui::frmSD1&>(d);
            editor.Cm1[0]->setCurrentIndex(editor.Cm1[0]->findText(QStringLiteral("Солнышко")));
            for (int i = 0; i < editor.Cm1[1]->count(); ++i)
                offered << editor.Cm1[1]->itemText(i);
            editor.Cm1[0]->setCurrentIndex(editor.Cm1[0]->findText(QStringLiteral("Берёзка")));
            editor.Cm1[1]->setCurrentIndex(0);
            editor.Ok_Click();
            return QDialog::Accepted;
        });
        QAction* add = w->Toolbar1->findChild<QAction*>(QStringLiteral("keyAdd"));
        QVERIFY(add);
        add->trigger();
        QVERIFY(offered.isEmpty());  // both children of the group are listed already
        QCOMPARE(App().CurrentRegisterCode, RegisterCode(20));
        QCOMPARE(Names(*w->Спр).last(), QStringLiteral("Сидоров Олег"));
        QCOMPARE(Count(QStringLiteral("select * from fakt where idch=3 and gname='Берёзка'")), 1);
        // Choosing a reaction test still lists its own vaccines.
        w->Cm1[0]->setCurrentIndex(-1);
        w->Cm1[0]->setCurrentIndex(0);
        QCOMPARE(w->Cm1[2]->count(), 1);
        QVERIFY(kv::test::LogTexts().contains(QStringLiteral("Кнопка тулбара  (Журнал реакции)")));
    }

    // A child added by hand after «Заболевание» was emptied and given a stray letter, which it
    // refuses, showing its vaccination again: the list shows him with the others, as OK
    // executes it.
    void childAddedOverUnmatchedTyping() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        Show(*w);
        QCOMPARE(Names(*w->Спр).size(), 2);
        QComboBox* disease = w->Cm1[0];
        disease->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(disease->hasFocus());
        kv::test::TypeAsKeyboard(disease, QStringLiteral("К\b\bЪ"), kv::test::KeyboardLayout::Ru);
        QCOMPARE(disease->lineEdit()->text(), QStringLiteral("Корь"));
        answers.onDialog([&](QDialog& d) {
            auto& editor = dynamic_cast<kv::registers::editor::ui::frmSD1&>(d);
            editor.Cm1[0]->setCurrentIndex(editor.Cm1[0]->findText(QStringLiteral("Берёзка")));
            editor.Cm1[1]->setCurrentIndex(0);
            editor.Ok_Click();
            return QDialog::Accepted;
        });
        w->Toolbar1->findChild<QAction*>(QStringLiteral("keyAdd"))->trigger();
        QCOMPARE(disease->currentText(), QStringLiteral("Корь"));
        QCOMPARE(Names(*w->Спр).size(), 3);
        QCOMPARE(Names(*w->Спр).last(), QStringLiteral("Сидоров Олег"));
    }

    // The child-choice dialog is named after the command that opened the entry: executing the
    // vaccination plan, or filling a register (deworming, reactions, sanitation, parasites).
    void childChoiceNamedAfterItsEntry_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("vaccinationFact");
        QTest::addColumn<int>("secondFilter");
        QTest::addColumn<QString>("title");
        QTest::newRow("19 executing the plan") << 19 << true << 10 << "Выполнение плана";
        for (int code : {20, 44, 49, 52})
            QTest::addRow("%d filling the register", code)
                << code << false << (code == 20 ? 20 : 0) << "Заполнение журнала";
    }
    void childChoiceNamedAfterItsEntry() {
        QFETCH(int, code);
        QFETCH(bool, vaccinationFact);
        QFETCH(int, secondFilter);
        QFETCH(QString, title);
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({RegisterCode(code), true, vaccinationFact, secondFilter});
        Show(*w);
        QString shown;
        answers.onDialog([&](QDialog& d) {
            shown = d.windowTitle();
            return QDialog::Rejected;
        });
        QWidget* add = w->Toolbar1->widgetForAction(
            w->Toolbar1->findChild<QAction*>(QStringLiteral("keyAdd")));
        QVERIFY(add);
        // Her hand reaches the button of a window she has seen.
        kv::test::WaitTillKeysTaken();
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {},
                          add->mapTo(w.get(), add->rect().center()));
        QCOMPARE(shown, title);
        QCOMPARE(App().CurrentRegisterCode, RegisterCode(code));
    }

    // Ctrl+Enter stores what OK stores: the field she is in is left first, as a click on OK
    // leaves it. A dose typed with a point is read with a comma; a solution's text that names
    // none gives back the solution held.
    void ctrlEnterStoresWhatOkStores_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");  // on the Russian layout, from Tab
        QTest::newRow("solution, a list") << 1 << "\bъ";
        QTest::newRow("dose, a number") << 2 << "0.5";
    }
    void ctrlEnterStoresWhatOkStores() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QStringList stored[2];
        for (const bool ctrlEnter : {false, true}) {
            kv::test::OpenFreshCopy(env_, kFixture);
            kv::messages::ScriptedAnswerer answers;
            auto w = Open({44, true, false, 0});
            Show(*w);
            w->DTP1[0]->setDate(QDate(2024, 6, 15));
            w->Cm1[1]->setCurrentIndex(w->Cm1[1]->findText(QStringLiteral("Туберкулин")));
            w->Text1[2]->setText(QStringLiteral("1"));
            QWidget* box = w->GetFieldControl(field);
            box->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(box->hasFocus());
            if (auto* list = qobject_cast<QComboBox*>(box)) list->lineEdit()->selectAll();
            if (auto* text = qobject_cast<QLineEdit*>(box)) text->selectAll();
            kv::test::TypeAsKeyboard(box, typed, kv::test::KeyboardLayout::Ru);
            if (ctrlEnter) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
            } else {
                // The press moves the focus; the field's own check runs before the release.
                QTest::mousePress(w->Ok, Qt::LeftButton);
                QCoreApplication::processEvents();
                QTest::mouseRelease(w->Ok, Qt::LeftButton);
            }
            QCOMPARE(w->result(), int(QDialog::Accepted));
            kv::dao::Recordset rs =
                db().OpenRecordset(QStringLiteral("select * from J_SAN order by idch"));
            for (; !rs.Eof(); rs.MoveNext())
                stored[ctrlEnter] << QStringLiteral("%1 %2 %3 %4")
                                         .arg(rs.Value(QStringLiteral("idch")).toString(),
                                              rs.Value(QStringLiteral("jdate")).toString(),
                                              rs.Value(QStringLiteral("idm")).toString(),
                                              rs.Value(QStringLiteral("doza")).toString());
        }
        QVERIFY(!stored[0].isEmpty());
        QVERIFY2(stored[0][0].endsWith(field == 2 ? QStringLiteral(" 102 0.5")
                                                  : QStringLiteral(" 102 1")),
                 qPrintable(stored[0].join(u'|')));
        QCOMPARE(stored[1], stored[0]);
    }

    // The group box and a field list give back the entry they held when she typed past an
    // offer (a letter that starts another entry, then one that starts none, or Backspace and
    // one), and the children list stays hers: that of the held group and vaccination, without
    // the child she took out.
    // The wheel turned both ways and pressed over every box of the entry, none of which she
    // entered, leaves the boxes and the children's list as they were.
    void strayMouseKeepsTheEntry() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        Show(*w);
        w->Cm2[1]->setCurrentIndex(w->Cm2[1]->findText(QStringLiteral("Солнышко")));
        const QStringList listed = Names(*w->Спр);
        QVERIFY(!listed.isEmpty());
        QCOMPARE(kv::test::BoxesTheMouseChanged(*w), QStringList());
        QCOMPARE(Names(*w->Спр), listed);
        QCOMPARE(answers.messages().size(), 0);
    }

    void offerTypedPastKeepsTheEntryAndList_data() {
        QTest::addColumn<int>("field");      // of the entry; -1: the group box
        QTest::addColumn<QString>("typed");  // on the Russian layout; Tab follows
        QTest::addColumn<QString>("offer");  // what the first letter offers
        QTest::newRow("group, letter, stray letter") << -1 << "бъ"
                                                     << "Берёзка";
        QTest::newRow("group, letter, Backspace, stray letter") << -1 << "б\bъ"
                                                                << "Берёзка";
        QTest::newRow("vaccination, letter, stray letter") << 0 << "гъ"
                                                           << "Гепатит В";
        QTest::newRow("vaccination, letter, Backspace, stray letter") << 0 << "г\bъ"
                                                                      << "Гепатит В";
    }
    void offerTypedPastKeepsTheEntryAndList() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, offer);
        for (const char* sql :
             {"INSERT INTO priviv (IDPR, pname, type_priv) VALUES (11, 'Гепатит В', 1)",
              "INSERT INTO med_priv (idpr, idm) VALUES (11, 101)",
              "INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) VALUES "
              "(3, 11, '2024-06-01', 0, -1)"})
            db().Execute(QString::fromUtf8(sql));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        Show(*w);
        w->Option3->setChecked(true);
        w->Cm2[1]->setCurrentIndex(w->Cm2[1]->findText(QStringLiteral("Солнышко")));
        // She takes Петрова out of the list.
        w->Спр->clearSelection();
        w->Спр->topLevelItem(1)->setSelected(true);
        answers.answer(Answer::Yes);
        w->DeleteSelectedChildren(*w->Спр);
        const QStringList listed = Names(*w->Спр);
        QCOMPARE(listed, QStringList{QStringLiteral("Иванов Пётр")});
        const qsizetype told = answers.messages().size();

        QComboBox* box = field < 0 ? w->Cm2[1] : w->Cm1[size_t(field)];
        const QString held = box->currentText();
        QLineEdit* edit = box->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
        QTRY_COMPARE(edit->selectedText(), held);
        kv::test::TypeAsKeyboard(box, typed.left(1), kv::test::KeyboardLayout::Ru);
        QCOMPARE(box->currentText(), offer);
        kv::test::TypeAsKeyboard(box, typed.mid(1) + u'\t', kv::test::KeyboardLayout::Ru);
        QTRY_VERIFY(!box->hasFocus());
        QCOMPARE(box->currentText(), held);
        QCOMPARE(Names(*w->Спр), listed);
        QCOMPARE(Count(QStringLiteral("select * from fakt")), 1);
        QCOMPARE(answers.messages().size(), told);
    }

    // Her edits stay through every rebuild of the list. In Солнышко on 05.03.2026 she takes
    // Петрова out and adds Сидоров of Берёзка; then she retypes the date and confirms, each way
    // she does: the rows written are her list's. Кузнецова, who leaves on 10.03, leaves the list
    // of the 11th with a word naming her.
    void editsKeptThroughRebuilds_data() {
        QTest::addColumn<QString>("confirm");
        QTest::newRow("Ctrl+Enter in the date") << "ctrl+enter";
        QTest::newRow("OK clicked from the date") << "ok";
        QTest::newRow("Tab, then OK") << "tab, ok";
    }
    void editsKeptThroughRebuilds() {
        QFETCH(QString, confirm);
        db().Execute(QStringLiteral(
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, status, idg, date_direction) "
            "VALUES (4, 'Кузнецова', 'Мария', '2021-05-05', -1, 1, '2026-03-10')"));
        kv::messages::ScriptedAnswerer answers;
        std::unique_ptr<frmPriv> w;
        const auto typeDate = [&](const QString& date) {
            w->DTP1[0]->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(w->DTP1[0]->hasFocus());
            kv::test::TypeAsKeyboard(w->DTP1[0], date, kv::test::KeyboardLayout::Ru);
        };
        const auto ok = [&] {
            if (confirm == QLatin1String("ctrl+enter")) {
                QWidget* focused = QApplication::focusWidget();
                QTest::keyPress(focused, Qt::Key_Control);
                QTest::keyClick(focused, Qt::Key_Return, Qt::ControlModifier);
                QTest::keyRelease(focused, Qt::Key_Control, Qt::ControlModifier);
                return;
            }
            if (confirm == QLatin1String("tab, ok"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::mouseClick(w->Ok, Qt::LeftButton);
        };
        // Солнышко of 05.03.2026 without Петрова, with Сидоров of Берёзка.
        const auto hersOf0503 = [&] {
            w = Open({52, true, false, 0});
            Show(*w);
            w->Option3->setChecked(true);
            w->Cm2[1]->setCurrentIndex(w->Cm2[1]->findText(QStringLiteral("Солнышко")));
            typeDate(QStringLiteral("05032026\t"));
            QCOMPARE(Names(*w->Спр),
                     (QStringList{"Иванов Пётр", "Кузнецова Мария", "Петрова Анна"}));
            w->Спр->clearSelection();
            w->Спр->topLevelItem(2)->setSelected(true);
            answers.answer(Answer::Yes);
            w->Toolbar1->findChild<QAction*>(QStringLiteral("keyDel"))->trigger();
            answers.onDialog([&](QDialog& d) {
                auto& editor = dynamic_cast<kv::registers::editor::ui::frmSD1&>(d);
                editor.Cm1[0]->setCurrentIndex(editor.Cm1[0]->findText(QStringLiteral("Берёзка")));
                editor.Cm1[1]->setCurrentIndex(
                    editor.Cm1[1]->findText(QStringLiteral("Сидоров Олег")));
                editor.Ok_Click();
                return QDialog::Accepted;
            });
            w->Toolbar1->findChild<QAction*>(QStringLiteral("keyAdd"))->trigger();
            QCOMPARE(Names(*w->Спр),
                     (QStringList{"Иванов Пётр", "Кузнецова Мария", "Сидоров Олег"}));
            w->Text1[1]->setText(QStringLiteral("отр."));
        };
        const auto written = [&] {
            QStringList rows;
            for (kv::dao::Recordset rs = db().OpenRecordset(
                     QStringLiteral("select idch, jdate, res from J_DEG order by idch"));
                 !rs.Eof(); rs.MoveNext())
                rows << QStringLiteral("%1 %2 %3")
                            .arg(rs.Int(0))
                            .arg(rs.Date(1).toString(Qt::ISODate), rs.Text(2));
            return rows;
        };

        // Another day of her list: the same children, written at once.
        hersOf0503();
        const qsizetype told = answers.messages().size();
        typeDate(QStringLiteral("09032026"));
        ok();
        QVERIFY2(answers.messages().size() == told, qPrintable(answers.messages().last().text));
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(written(),
                 (QStringList{"1 2026-03-09 отр.", "3 2026-03-09 отр.", "4 2026-03-09 отр."}));

        // After she left, Кузнецова leaves the list of the day with a word naming her. She
        // sees the list before anything is written, unless she had left the date before OK.
        db().Execute(QStringLiteral("DELETE FROM J_DEG"));
        hersOf0503();
        const qsizetype before = answers.messages().size();
        typeDate(QStringLiteral("11032026"));
        ok();
        QCOMPARE(answers.messages().size(), before + 1);
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("На 11.03.2026 не числятся в детском саду и убраны из списка: "
                                "Кузнецова Мария."));
        QCOMPARE(Names(*w->Спр), (QStringList{"Иванов Пётр", "Сидоров Олег"}));
        if (confirm != QLatin1String("tab, ok")) {
            QCOMPARE(written(), QStringList{});
            QVERIFY(w->result() != int(QDialog::Accepted));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->Спр));
            ok();
            QCOMPARE(answers.messages().size(), before + 1);
        }
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(written(), (QStringList{"1 2026-03-11 отр.", "3 2026-03-11 отр."}));
    }

    // A child she added by hand, taken off a day's list because he has left by that day, comes
    // back with the day of her list, and she is told so: the word that took him off is no
    // longer true.
    void childOfHersBackOnHerDay() {
        db().Execute(
            QStringLiteral("UPDATE child SET status=-1, date_direction='2026-03-10' WHERE IDCH=3"));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({52, true, false, 0});
        Show(*w);
        w->Option3->setChecked(true);
        w->Cm2[1]->setCurrentIndex(w->Cm2[1]->findText(QStringLiteral("Солнышко")));
        const auto typeDate = [&](const QString& date) {
            QApplication::setActiveWindow(w.get());
            w->DTP1[0]->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(w->DTP1[0]->hasFocus());
            kv::test::TypeAsKeyboard(w->DTP1[0], date + u'\t', kv::test::KeyboardLayout::Ru);
        };
        typeDate(QStringLiteral("05032026"));
        answers.onDialog(ChildChosen(QStringLiteral("Берёзка"), QStringLiteral("Сидоров Олег")));
        ClickTool(*w, "keyAdd");
        const QStringList hers{"Иванов Пётр", "Петрова Анна", "Сидоров Олег"};
        QCOMPARE(Names(*w->Спр), hers);
        const qsizetype before = answers.messages().size();
        typeDate(QStringLiteral("11032026"));
        QCOMPARE(Names(*w->Спр), (QStringList{"Иванов Пётр", "Петрова Анна"}));
        QCOMPARE(answers.messages().size(), before + 1);
        typeDate(QStringLiteral("05032026"));
        QCOMPARE(Names(*w->Спр), hers);
        QCOMPARE(answers.messages().size(), before + 2);
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("В список снова включены дети, которых вы добавили в него "
                                "раньше: Сидоров Олег. Убрать ребенка из списка можно кнопкой "
                                "«Удалить»."));
        typeDate(QStringLiteral("06032026"));
        QCOMPARE(Names(*w->Спр), hers);
        QCOMPARE(answers.messages().size(), before + 2);
    }

    // Executing a plan: the child she took out keeps his open plan row, with no dose or vaccine,
    // after the fact date is retyped and the entry confirmed from it.
    void removedChildKeepsHisPlanOpen() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        Show(*w);
        QCOMPARE(Names(*w->Спр), (QStringList{"Иванов Пётр", "Петрова Анна"}));
        w->Спр->clearSelection();
        w->Спр->topLevelItem(1)->setSelected(true);
        answers.answer(Answer::Yes);
        w->Toolbar1->findChild<QAction*>(QStringLiteral("keyDel"))->trigger();
        w->Cm1[3]->setCurrentIndex(w->Cm1[3]->findText(QStringLiteral("Вакцина А")));
        w->Text1[4]->setText(QStringLiteral("0,5"));
        w->DTP1[2]->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->DTP1[2]->hasFocus());
        kv::test::TypeAsKeyboard(w->DTP1[2], QStringLiteral("03062024"),
                                 kv::test::KeyboardLayout::Us);
        QTest::keyClick(w->DTP1[2], Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QStringList rows;
        for (kv::dao::Recordset rs = db().OpenRecordset(
                 QStringLiteral("select idch, jpdate1, done, jpdate2, idm, p_doza from j_priviv "
                                "where jpdate1=#06/01/2024# order by idch"));
             !rs.Eof(); rs.MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.FieldCount(); ++i)
                cells << (rs.IsNull(i) ? QStringLiteral("Null") : kv::convert::ToText(rs.Value(i)));
            rows << cells.join(u' ');
        }
        QCOMPARE(rows, (QStringList{"1 01.06.2024 -1 03.06.2024 100 0,5",
                                    "2 01.06.2024 0 Null Null Null"}));
    }

    // A child she took out stays out of every list made after, and a list that leaves him out
    // names him wherever the list before it had no room for him: the plan date of another
    // vaccination that holds him after one that does not, a group stepped to and back.
    void removedChildNamedWhereverLeftOut_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("told");
        QTest::newRow("another vaccination, then its plan date")
            << 19
            << "Прививка «Краснуха»: не включены в список дети, которых вы убрали из него "
               "раньше: Иванов Пётр. Вернуть ребенка в список можно кнопкой «Новая запись».";
        QTest::newRow("another group and back")
            << 52
            << "Не включены в список дети, которых вы убрали из него раньше: Иванов Пётр. "
               "Вернуть ребенка в список можно кнопкой «Новая запись».";
    }
    void removedChildNamedWhereverLeftOut() {
        QFETCH(int, code);
        QFETCH(QString, told);
        for (const char* sql :
             {"INSERT INTO priviv (IDPR, pname, type_priv) VALUES (12, 'Краснуха', 1)",
              "INSERT INTO med_priv (idpr, idm) VALUES (12, 101)",
              "INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) VALUES "
              "(3, 12, '2024-05-01', 0, -1)",
              "INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) VALUES "
              "(1, 12, '2024-06-01', 0, -1)",
              "INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) VALUES "
              "(2, 12, '2024-06-01', 0, -1)"})
            db().Execute(QString::fromUtf8(sql));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({RegisterCode(code), true, code == 19, 10});
        Show(*w);
        const auto step = [&](QComboBox* box, Qt::Key key) {
            box->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(box->hasFocus());
            kv::test::KeyToWindow(w->windowHandle(), key);
        };
        if (code == 52) {
            kv::test::ClickOver(w->Option3, QPoint(5, w->Option3->height() / 2));
            step(w->Cm2[1], Qt::Key_Down);
            step(w->Cm2[1], Qt::Key_Down);
            QCOMPARE(w->Cm2[1]->currentText(), QStringLiteral("Солнышко"));
        }
        QCOMPARE(Names(*w->Спр), (QStringList{"Иванов Пётр", "Петрова Анна"}));
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {},
                          w->Спр->viewport()->mapTo(
                              w.get(), w->Спр->visualItemRect(w->Спр->topLevelItem(0)).center()));
        answers.answer(Answer::Yes);
        w->Toolbar1->findChild<QAction*>(QStringLiteral("keyDel"))->trigger();
        QCOMPARE(Names(*w->Спр), QStringList{"Петрова Анна"});
        const qsizetype before = answers.messages().size();
        if (code == 19) {
            // Краснуха's first plan is of another child: the list has no room for him.
            step(w->Cm1[0], Qt::Key_Down);
            QCOMPARE(w->Cm1[0]->currentText(), QStringLiteral("Краснуха"));
            QCOMPARE(w->Cm1[1]->currentText(), QStringLiteral("01.05.2024"));
            QCOMPARE(Names(*w->Спр), QStringList{"Сидоров Олег"});
            QCOMPARE(answers.messages().size(), before);
            step(w->Cm1[1], Qt::Key_Down);
            QCOMPARE(w->Cm1[1]->currentText(), QStringLiteral("01.06.2024"));
        } else {
            step(w->Cm2[1], Qt::Key_Up);
            QCOMPARE(Names(*w->Спр), QStringList{"Сидоров Олег"});
            QCOMPARE(answers.messages().size(), before);
            step(w->Cm2[1], Qt::Key_Down);
        }
        QCOMPARE(Names(*w->Спр), QStringList{"Петрова Анна"});
        QCOMPARE(answers.messages().size(), before + 1);
        QCOMPARE(answers.messages().last().text, told);
    }

    // Another plan lists its own children with no word of those of the plan before, though one
    // of them has left by the new day: he leaves the list with his plan, not with the day.
    void anotherPlanNamesNobody() {
        db().Execute(
            QStringLiteral("UPDATE child SET status=-1, date_direction='2024-06-15' WHERE IDCH=1"));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        QCOMPARE(Names(*w->Спр), (QStringList{"Иванов Пётр", "Петрова Анна"}));
        w->Cm1[1]->setCurrentIndex(w->Cm1[1]->findText(QStringLiteral("01.07.2024")));
        QCOMPARE(w->DTP1[2]->date(), QDate(2024, 7, 1));
        QCOMPARE(Names(*w->Спр), QStringList{"Сидоров Олег"});
        QCOMPARE(answers.messages().size(), 0);
    }

    // A plan row with a medical exemption: the list shows it and leaves the child out, until
    // she includes him by his box, Enter or a double-click on his name; OK posts only whom the
    // list includes. His row changes where it stands, and no row is deleted inside her click or
    // key: a list built again there deleted the row the list was still handling, which the list
    // then read freed (the program ended, now and then).
    void exemptionShownAndLeftOut_data() {
        QTest::addColumn<QString>("include");  // how she includes him; empty: she does not
        QTest::addColumn<bool>("included");
        QTest::newRow("left out") << "" << false;
        QTest::newRow("Enter includes nobody") << "enter" << false;
        QTest::newRow("included by a click on the box") << "click" << true;
        QTest::newRow("included by a double-click on his name") << "double-click" << true;
    }
    void exemptionShownAndLeftOut() {
        QFETCH(QString, include);
        QFETCH(bool, included);
        db().Execute(QStringLiteral("UPDATE j_priviv SET medotv='аллергия до 01.09' WHERE idch=2"));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        Show(*w);
        QCOMPARE(Names(*w->Спр),
                 (QStringList{"Иванов Пётр", "Петрова Анна (медотвод: аллергия до 01.09)"}));
        QTreeWidgetItem* exempt = w->Спр->topLevelItem(1);
        QCOMPARE(exempt->checkState(2), Qt::Unchecked);
        QCOMPARE(Count(QStringLiteral("select * from fakt")), 1);
        // Her act as the platform delivers it, counting the list's rows deleted before it has
        // returned.
        int deletedInside = 0;
        const auto watch = [&](const auto& act) {
            const auto count = [&] { ++deletedInside; };
            QAbstractItemModel* model = w->Спр->model();
            const QMetaObject::Connection connections[] = {
                connect(model, &QAbstractItemModel::modelAboutToBeReset, this, count),
                connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, count)};
            act();
            for (const QMetaObject::Connection& c : connections)
                disconnect(c);
        };
        const QRect cell = w->Спр->visualItemRect(exempt);
        const QPoint box(w->Спр->header()->sectionViewportPosition(2) + 10, cell.center().y());
        const QPoint name(w->Спр->header()->sectionViewportPosition(2) + cell.width() / 2,
                          cell.center().y());
        // Delivered to the window as the platform delivers them, nothing run after them.
        QWindow* window = w->windowHandle();
        static int time = 100000;
        const auto clicks = [&](QPoint p, int times) {
            const QPoint inWindow = w->Спр->viewport()->mapTo(w.get(), p);
            const QPointF global = window->mapToGlobal(inWindow);
            time += QApplication::doubleClickInterval() + 1;
            for (int i = 0; i < times; ++i) {
                qt_handleMouseEvent(window, inWindow, global, Qt::LeftButton, Qt::LeftButton,
                                    QEvent::MouseButtonPress, {}, ++time);
                qt_handleMouseEvent(window, inWindow, global, {}, Qt::LeftButton,
                                    QEvent::MouseButtonRelease, {}, ++time);
            }
        };
        if (include == QLatin1String("enter")) {
            w->Спр->setFocus();
            w->Спр->setCurrentItem(exempt);
            watch([&] {
                qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_Return, {}, u"\r"_s);
                qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_Return, {}, u"\r"_s);
            });
        } else if (include == QLatin1String("click")) {
            watch([&] { clicks(box, 1); });
        } else if (include == QLatin1String("double-click")) {
            watch([&] { clicks(name, 2); });
        }
        QCOMPARE(deletedInside, 0);
        QTRY_COMPARE(Count(QStringLiteral("select * from fakt")), included ? 2 : 1);
        QCOMPARE(w->Спр->topLevelItemCount(), 2);
        QCOMPARE(w->Спр->topLevelItem(1)->checkState(2), included ? Qt::Checked : Qt::Unchecked);
        // She stays on the child she decided on.
        if (included) QCOMPARE(w->Спр->currentItem(), w->Спр->topLevelItem(1));
        w->Cm1[3]->setCurrentIndex(w->Cm1[3]->findText(QStringLiteral("Вакцина Б")));
        w->Text1[4]->setText(QStringLiteral("1"));
        if (included) answers.answer(Answer::Yes);  // asked by name, as she included him
        w->Ok_Click();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where done=-1 and idch=1")), 1);
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where done=-1 and idch=2")),
                 included ? 1 : 0);
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where done=0 and idch=2")),
                 included ? 0 : 1);
    }

    // The exempt block of a long list scrolled to its end, clicked at fixed points of the
    // screen: a tick, a double-click and an untick change the box under the pointer alone, and
    // no row slides (a ticked child moved up slid every exempt row above him one row down, so
    // that her next click ticked the child who slid there), nor after a child is taken out. OK
    // posts whom she ticked, and no one else of the block.
    void exemptBlockHoldsStill() {
        AddLongPlan(db());
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        Show(*w);
        QTreeWidget& list = *w->Спр;
        kv::test::WheelOver(list.viewport(), -40);
        QVERIFY(list.verticalScrollBar()->value() > 0);
        const QStringList shown = ListState(list);
        const int count = list.topLevelItemCount();
        QCOMPARE(count, 33);
        // The boxes of the last six rows, where she sees them, and whose they are.
        std::vector<std::pair<QPoint, int>> boxes;
        for (int r = count - 6; r < count; ++r) {
            const QRect cell = list.visualItemRect(list.topLevelItem(r));
            const QPoint box(list.header()->sectionViewportPosition(2) + 10, cell.center().y());
            QVERIFY(list.viewport()->rect().contains(box));
            boxes.emplace_back(box, ChildAt(list, box));
        }
        for (const auto& [box, child] : boxes)
            QCOMPARE(list.itemAt(box)->checkState(2), Qt::Unchecked);
        // Her acts, each at the box of the k-th exempt row as she saw it first.
        const std::pair<int, bool> acts[] = {
            {0, false},  // ticked
            {1, false},  // ticked
            {2, true},   // a double-click: one change
            {3, false},  // ticked,
            {3, false},  // and unticked again
            {1, false},  // unticked
        };
        for (const auto& [k, twice] : acts) {
            kv::test::ClickOver(list.viewport(), boxes[size_t(k)].first, twice);
            QTest::qWait(20);
            for (const auto& [box, child] : boxes)
                QCOMPARE(ChildAt(list, box), child);
        }
        QStringList expected = shown;
        for (int k : {0, 2})
            expected[count - 6 + k] += u'+';
        QCOMPARE(ListState(list), expected);
        QList<int> posted{1, 2};
        for (int id = 100; id < 125; ++id)
            posted << id;
        posted << boxes[0].second << boxes[2].second;
        std::sort(posted.begin(), posted.end());
        QCOMPARE(StoredList(db()), posted);
        // The child just above the block taken out: the rows below him close up, and the
        // children she ticked stay where she ticked them.
        const int gone = count - 7;
        ClickRow(*w, gone);
        answers.answer(Answer::Yes);
        ClickTool(*w, "keyDel");
        posted.removeOne(expected.takeAt(gone).toInt());
        QCOMPARE(ListState(list), expected);
        QCOMPARE(StoredList(db()), posted);

        w->Cm1[3]->setCurrentIndex(w->Cm1[3]->findText(QStringLiteral("Вакцина А")));
        w->Text1[4]->setText(QStringLiteral("0,5"));
        answers.answer(Answer::Yes);  // the exempt children she ticked, on her word
        w->Ok_Click();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QList<int> done;
        for (kv::dao::Recordset rs = db().OpenRecordset(
                 QStringLiteral("select idch from j_priviv where done=-1 order by idch"));
             !rs.Eof(); rs.MoveNext())
            done << int(rs.Int(0));
        QCOMPARE(done, posted);
    }

    // A name typed in the list finds the child and takes every key, the Space between surname
    // and name too: it ticks no box (it ticked the exempt child just found, whom OK then
    // posted). Every printable key of both layouts and the keypad, typed after a click on a row
    // of the scrolled list, then Space, Delete and Enter change nothing; the row she is on is
    // found and in sight. A Space after a click on a row ticks that row; after her click on a
    // row and the list wheeled up until it is out of sight, Space only brings the row back, as
    // the month grids bring a cell, the columns where she saw them, and her next Space ticks it.
    void searchTakesHerKeys() {
        AddLongPlan(db());
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        Show(*w);
        QTreeWidget& list = *w->Спр;
        // The names' column reaches a little past the list's right edge, as on a small screen.
        list.header()->resizeSection(
            2, list.viewport()->width() - list.header()->sectionViewportPosition(2) + 8);
        QApplication::processEvents();
        QScrollBar& across = *list.horizontalScrollBar();
        QVERIFY(across.maximum() > 0);
        QCOMPARE(across.value(), 0);
        kv::test::WheelOver(list.viewport(), -40);
        const QList<int> stored = StoredList(db());
        const QStringList shown = ListState(list);
        const QRect last = list.visualItemRect(list.topLevelItem(list.topLevelItemCount() - 1));
        const QPoint name(list.header()->sectionViewportPosition(2) + 60, last.center().y());

        // The toolkit brings a clicked cell wholly into view once a double-click can no longer
        // come: the columns she then sees are the ones her keys must leave in place.
        const auto clickSettled = [&](QPoint at) {
            kv::test::ClickOver(list.viewport(), at);
            QTest::qWait(QApplication::doubleClickInterval() + 150);
            return across.value();
        };
        const int seen = clickSettled(name);
        kv::test::TypeAsKeyboard(&list, QStringLiteral("Фролов Марк"),
                                 kv::test::KeyboardLayout::Ru);
        QVERIFY(list.currentItem()->text(2).startsWith(QStringLiteral("Фролов Марк (")));
        QCOMPARE(across.value(), seen);
        QCOMPARE(ListState(list), shown);
        QCOMPARE(StoredList(db()), stored);

        struct Typed {
            QString keys;
            kv::test::KeyboardLayout layout;
        };
        const QString us = kv::test::PrintableKeys(kv::test::KeyboardLayout::Us);
        const QString ru = kv::test::PrintableKeys(kv::test::KeyboardLayout::Ru);
        const QString keypad = QString::fromUtf16(kv::test::kKeypadKeys);
        const auto check = [&](const QString& what) {
            QVERIFY2(ListState(list) == shown, qPrintable(what));
            QVERIFY2(across.value() == seen, qPrintable(what));
            QVERIFY2(StoredList(db()) == stored, qPrintable(what));
        };
        for (const Typed& t :
             {Typed{us, kv::test::KeyboardLayout::Us}, Typed{ru, kv::test::KeyboardLayout::Ru},
              Typed{keypad, kv::test::KeyboardLayout::Us}}) {
            for (const QChar c : t.keys) {
                kv::test::ClickOver(list.viewport(), name);
                if (t.keys == keypad)
                    QTest::sendKeyEvent(QTest::Click, &list, Qt::Key(c.unicode()), QString(c),
                                        Qt::KeypadModifier);
                else
                    kv::test::TypeAsKeyboard(&list, QString(c), t.layout);
                const QString what = QStringLiteral("«%1»").arg(c);
                QTreeWidgetItem* her = list.currentItem();
                QVERIFY2(her, qPrintable(what));
                QVERIFY2(list.viewport()->rect().intersects(list.visualItemRect(her)),
                         qPrintable(what));
                kv::test::TypeAsKeyboard(&list, QStringLiteral(" "), t.layout);
                QTest::keyClick(&list, Qt::Key_Delete);
                check(what + QStringLiteral(", Space, Delete"));
                QCOMPARE(list.currentItem(), her);
                // Enter ends her search and ticks nobody.
                QTest::keyClick(&list, Qt::Key_Return);
                check(what + QStringLiteral(", Enter"));
                QCOMPARE(list.currentItem(), her);
            }
        }

        // Her click on a row, then Space: that row's box.
        kv::test::WheelOver(list.viewport(), -40);
        const QRect marks = list.visualItemRect(list.topLevelItem(list.topLevelItemCount() - 2));
        kv::test::ClickOver(list.viewport(), QPoint(list.header()->sectionViewportPosition(2) + 60,
                                                    marks.center().y()));
        kv::test::TypeAsKeyboard(&list, QStringLiteral(" "));
        QStringList changed = shown;
        changed[list.topLevelItemCount() - 2] += u'+';
        QCOMPARE(ListState(list), changed);

        int row = -1;
        for (int r = 0; r < list.topLevelItemCount() && row < 0; ++r)
            if (list.topLevelItem(r)->text(2).startsWith(QStringLiteral("Фролов Марк ("))) row = r;
        QVERIFY(row >= 0);
        QTreeWidgetItem* his = list.topLevelItem(row);
        clickSettled(NamePoint(list, row));
        QCOMPARE(list.currentItem(), his);
        // She takes the list back to its first column by its bar, his name cut at the edge again.
        across.setValue(0);
        kv::test::WheelOver(list.viewport(), 8);
        QVERIFY(!list.viewport()->rect().intersects(list.visualItemRect(his)));
        kv::test::TypeAsKeyboard(&list, QStringLiteral(" "));
        QVERIFY(list.viewport()->rect().contains(list.visualItemRect(his).center()));
        QCOMPARE(ListState(list), changed);
        QCOMPARE(across.value(), 0);
        kv::test::WaitTillKeysTaken();
        kv::test::TypeAsKeyboard(&list, QStringLiteral(" "));
        changed[row] += u'+';
        QCOMPARE(ListState(list), changed);
        QCOMPARE(across.value(), 0);
    }

    // OK names every exempt child she ticked, with his exemption, before it writes: «Да» posts
    // them with the others; «Нет», Esc and the box's close button write nothing and leave her in
    // the list on him, where she unticks him and OK posts the others without a question.
    void exemptPostedOnHerWordOnly_data() {
        QTest::addColumn<QString>("answer");
        for (const char* answer : {"Да", "Нет", "Esc", "×"})
            QTest::newRow(answer) << QString::fromUtf8(answer);
    }
    void exemptPostedOnHerWordOnly() {
        QFETCH(QString, answer);
        db().Execute(QStringLiteral("UPDATE j_priviv SET medotv='аллергия до 01.09' WHERE idch=2"));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        Show(*w);
        QTreeWidget& list = *w->Спр;
        w->Cm1[3]->setCurrentIndex(w->Cm1[3]->findText(QStringLiteral("Вакцина Б")));
        w->Text1[4]->setText(QStringLiteral("1"));
        kv::test::ClickOver(list.viewport(), NamePoint(list, 1));
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(ListState(list), (QStringList{"1", "2+"}));
        const QStringList before = Register(db());
        const QString question = QStringLiteral(
            "Отмечены дети с медицинским отводом. Записать прививку и им?\r\n\r\n\"Петрова Анна "
            "(медотвод: аллергия до 01.09)\"\r\n\r\n\"Да\" – записать прививку всем отмеченным "
            "детям, \"Нет\" – ничего не записывать и вернуться к списку.");
        const auto clickOk = [&] {
            kv::test::WaitTillKeysTaken();  // the window has been in front a while
            kv::test::ClickOver(w->Ok, w->Ok->rect().center());
        };
        if (answer == u"Да"_s || answer == u"Нет"_s) {
            answers.answer(answer == u"Да"_s ? Answer::Yes : Answer::No);
            clickOk();
            QCOMPARE(answers.messages().last().text, question);
            QCOMPARE(answers.messages().last().defaultButton, Answer::No);
        } else {
            RealBoxClosedBy box(answer == QLatin1String("Esc"));
            clickOk();
            QCOMPARE(box.text, QString(question).replace(QStringLiteral("\r\n"), u"\n"_s));
        }
        const auto done = [&] {
            return Count(QStringLiteral("select * from j_priviv where done=-1 and jpdate2=#") +
                         QStringLiteral("06/01/2024#"));
        };
        if (answer == u"Да"_s) {
            QCOMPARE(w->result(), int(QDialog::Accepted));
            QCOMPARE(done(), 2);
            return;
        }
        // Nothing written; she is on him, in the list.
        QVERIFY(w->isVisible());
        QCOMPARE(Register(db()), before);
        QCOMPARE(w->focusWidget(), &list);
        QCOMPARE(list.currentItem(), list.topLevelItem(1));
        QCOMPARE(list.selectedItems(), QList<QTreeWidgetItem*>{list.topLevelItem(1)});
        QTest::keyClick(&list, Qt::Key_Space);
        const qsizetype asked = answers.messages().size();
        clickOk();
        QCOMPARE(answers.messages().size(), asked);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(done(), 1);
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where done=0 and idch=2")), 1);
    }

    // She ticks an exempt child, then changes «Дата плана» to another day that plans him,
    // exempt there too: his tick stays, and OK names him with his exemption before it writes,
    // whether the day was picked from the list, or typed and OK came at once by Ctrl+Enter or a
    // click. «Да» posts him with the others for the new day; «Нет» writes nothing. A tick the new
    // day cannot keep (a child it does not plan) is named as the list is built.
    void exemptTickKeptForAnotherPlanDate_data() {
        QTest::addColumn<QString>("how");  // "picked", "typed, Ctrl+Enter", "typed, OK"
        QTest::addColumn<bool>("yes");
        QTest::newRow("picked from the list, «Да»") << "picked" << true;
        QTest::newRow("typed, Ctrl+Enter at once, «Нет»") << "typed, Ctrl+Enter" << false;
        QTest::newRow("typed, OK at once, «Да»") << "typed, OK" << true;
    }
    void exemptTickKeptForAnotherPlanDate() {
        QFETCH(QString, how);
        QFETCH(bool, yes);
        db().Execute(QStringLiteral("UPDATE j_priviv SET medotv='аллергия' WHERE idch IN (1, 2)"));
        db().Execute(
            QStringLiteral("INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan, medotv) "
                           "VALUES (2, 10, '2024-07-01', 0, -1, 'аллергия до осени')"));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        Show(*w);
        QTreeWidget& list = *w->Спр;
        QWindow* hand = w->windowHandle();
        w->Cm1[3]->setCurrentIndex(w->Cm1[3]->findText(QStringLiteral("Вакцина Б")));
        w->Text1[4]->setText(QStringLiteral("1"));
        // Both exempt on 01.06: she ticks Петрова Анна, planned on 01.07 too, and where she picks
        // the day, Иванов Пётр, who is not.
        const bool picked = how == u"picked"_s;
        QCOMPARE(ListState(list), (QStringList{"1", "2"}));
        for (int row : {1, 0}) {
            if (row == 0 && !picked) continue;
            kv::test::ClickOver(list.viewport(), NamePoint(list, row));
            kv::test::TypeToWindow(hand, u" "_s);
        }
        QCOMPARE(ListState(list), (QStringList{picked ? "1+" : "1", "2+"}));
        const QStringList before = Register(db());
        QComboBox& plan = *w->Cm1[1];
        if (picked) {
            PickSecondPlanDate(plan);
            if (QTest::currentTestFailed()) return;
        } else {
            TypeFirstOfJuly(plan);
        }
        const QString question = QStringLiteral(
            "Отмечены дети с медицинским отводом. Записать прививку и им?\r\n\r\n\"Петрова Анна "
            "(медотвод: аллергия до осени)\"\r\n\r\n\"Да\" – записать прививку всем отмеченным "
            "детям, \"Нет\" – ничего не записывать и вернуться к списку.");
        const QString notKept = QStringLiteral(
            "Прививка «Корь»: не включены в список дети, которых вы добавили в "
            "список другой прививки или даты плана: Иванов Пётр. Вернуть ребенка "
            "в список можно кнопкой «Новая запись».");
        answers.answer(yes ? Answer::Yes : Answer::No);
        if (picked) {
            // Built for the day picked: his tick is there, the other child's is named.
            QCOMPARE(ListState(list), (QStringList{"3", "2+"}));
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(answers.messages().last().text, notKept);
            kv::test::ClickOver(w->Ok, w->Ok->rect().center());
        } else if (how == u"typed, OK"_s) {
            kv::test::ClickOver(w->Ok, w->Ok->rect().center());
        } else {
            QTest::sendKeyEvent(QTest::Click, hand, Qt::Key_Return, u"\r"_s, Qt::ControlModifier);
        }
        QCOMPARE(plan.currentText(), QStringLiteral("01.07.2024"));
        QCOMPARE(answers.messages().size(), picked ? 2 : 1);
        QCOMPARE(answers.messages().last().text, question);
        if (!yes) {
            QVERIFY(w->isVisible());
            QCOMPARE(Register(db()), before);
            QCOMPARE(ListState(list), (QStringList{"3", "2+"}));
            QCOMPARE(list.currentItem(), list.topLevelItem(1));
            return;
        }
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where done=-1")), 2);
        for (const int child : {2, 3})
            QCOMPARE(Count(QStringLiteral("select * from j_priviv where done=-1 and idch=%1 and "
                                          "jpdate1=#07/01/2024#")
                               .arg(child)),
                     1);
    }

    // She ticks an exempt child on one «Дата плана», then changes to a day on which his row is
    // already done: he is ticked there no more, she is told so by name, and OK posts the day's
    // other children, never a second dose of his; his open row of the first day stays open.
    void exemptTickLeftWhereHisRowIsDone_data() {
        QTest::addColumn<QString>("how");  // "picked", "typed, Ctrl+Enter"
        QTest::newRow("picked from the list") << "picked";
        QTest::newRow("typed, Ctrl+Enter at once") << "typed, Ctrl+Enter";
    }
    void exemptTickLeftWhereHisRowIsDone() {
        QFETCH(QString, how);
        db().Execute(QStringLiteral("UPDATE j_priviv SET medotv='аллергия' WHERE idch=2"));
        db().Execute(QStringLiteral(
            "INSERT INTO j_priviv (idch, idpr, jpdate1, jpdate2, done, isplan, idm, p_doza) "
            "VALUES (2, 10, '2024-07-01', '2024-07-01', -1, -1, 100, 1)"));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        Show(*w);
        QTreeWidget& list = *w->Спр;
        QWindow* hand = w->windowHandle();
        w->Cm1[3]->setCurrentIndex(w->Cm1[3]->findText(QStringLiteral("Вакцина Б")));
        w->Text1[4]->setText(QStringLiteral("1"));
        QCOMPARE(ListState(list), (QStringList{"1", "2"}));
        kv::test::ClickOver(list.viewport(), NamePoint(list, 1));
        kv::test::TypeToWindow(hand, u" "_s);
        QCOMPARE(ListState(list), (QStringList{"1", "2+"}));
        QComboBox& plan = *w->Cm1[1];
        if (how == u"picked"_s) {
            PickSecondPlanDate(plan);
            if (QTest::currentTestFailed()) return;
        } else {
            TypeFirstOfJuly(plan);
            QTest::sendKeyEvent(QTest::Click, hand, Qt::Key_Return, u"\r"_s, Qt::ControlModifier);
        }
        QCOMPARE(plan.currentText(), QStringLiteral("01.07.2024"));
        QCOMPARE(ListState(list), QStringList{"3"});
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Прививка «Корь»: не включены в список дети, которых вы добавили "
                                "в список другой прививки или даты плана: Петрова Анна. Вернуть "
                                "ребенка в список можно кнопкой «Новая запись»."));
        // Told of the list, she presses OK again.
        kv::test::WaitTillKeysTaken();
        if (w->isVisible()) kv::test::ClickOver(w->Ok, w->Ok->rect().center());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(Register(db()), (QStringList{"1|1|01.06.2024||0||", "2|2|01.06.2024||0||",
                                              "3|3|01.07.2024|01.07.2024|-1|101|1",
                                              "4|2|01.07.2024|01.07.2024|-1|100|1"}));
    }

    // Every key and click that may tick, on a child without an exemption and on an exempt one,
    // after a name typed and after each key that moves her row: the row she moved to is the one
    // highlighted, alone, and the key acts on it or on none. Space (with Shift too), a click on
    // the box and a double-click tick an exempt child; a Space typed in a name joins it; Enter,
    // the keypad's Enter and Ctrl+Space tick nobody, nor does Ctrl+Enter (OK, refused here for
    // the vaccine not chosen). One window serves every case, each undone after it.
    void keysActOnTheHighlightedRow() {
        AddLongPlan(db());
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        Show(*w);
        QTreeWidget& list = *w->Спр;
        const QStringList shown = ListState(list);
        const QList<int> stored = StoredList(db());
        // Rows 0 to 26 are children without an exemption, 27 to 32 exempt ones.
        const auto clickRow = [&](int row) {
            list.scrollToItem(list.topLevelItem(row));
            kv::test::ClickOver(list.viewport(), NamePoint(list, row));
        };
        const auto press = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) {
            QTest::keyClick(&list, k, m);
        };
        const auto type = [&](const char* name) {
            kv::test::TypeAsKeyboard(&list, QString::fromUtf8(name), kv::test::KeyboardLayout::Ru);
        };
        const QString befores[] = {u"typed name"_s, u"typed name, Ctrl+↓ twice"_s,
                                   u"Ctrl+↓"_s,     u"Ctrl+↑"_s,
                                   u"PgDn"_s,       u"Home"_s,
                                   u"End"_s};
        const QString keys[] = {u"Space"_s,
                                u"Shift+Space"_s,
                                u"Enter"_s,
                                u"keypad Enter"_s,
                                u"Ctrl+Space"_s,
                                u"Ctrl+Enter"_s,
                                u"click on the box"_s,
                                u"double-click"_s};
        for (const QString& before : befores)
            for (const bool exempt : {false, true}) {
                // Home reaches the first row, End the last: a child without one, an exempt one.
                if ((before == u"Home"_s && exempt) || (before == u"End"_s && !exempt)) continue;
                for (const QString& key : keys) {
                    const QByteArray what =
                        (before + (exempt ? u", exempt, "_s : u", "_s) + key).toUtf8();
                    if (before == u"typed name"_s) {
                        clickRow(0);
                        type(exempt ? "Фролов Мар" : "Фролов Мак");
                    } else if (before == u"typed name, Ctrl+↓ twice"_s) {
                        clickRow(0);
                        type(exempt ? "Фролов Мар" : "Андреев Сын05");
                        press(Qt::Key_Down, Qt::ControlModifier);
                        press(Qt::Key_Down, Qt::ControlModifier);
                    } else if (before == u"Ctrl+↓"_s) {
                        clickRow(exempt ? 27 : 0);
                        press(Qt::Key_Down, Qt::ControlModifier);
                    } else if (before == u"Ctrl+↑"_s) {
                        clickRow(exempt ? 30 : 3);
                        press(Qt::Key_Up, Qt::ControlModifier);
                    } else if (before == u"PgDn"_s) {
                        clickRow(exempt ? 27 : 0);
                        press(Qt::Key_PageDown);
                    } else {
                        clickRow(10);
                        press(before == u"Home"_s ? Qt::Key_Home : Qt::Key_End);
                    }
                    QTreeWidgetItem* her = list.currentItem();
                    QVERIFY2(her, what);
                    const int row = list.indexOfTopLevelItem(her);
                    QVERIFY2((row >= 27) == exempt, what);
                    QVERIFY2(list.selectedItems() == QList<QTreeWidgetItem*>{her}, what);
                    QVERIFY2(list.viewport()->rect().intersects(list.visualItemRect(her)), what);
                    QVERIFY2(ListState(list) == shown, what);

                    const qsizetype told = answers.messages().size();
                    if (key == u"Space"_s)
                        press(Qt::Key_Space);
                    else if (key == u"Shift+Space"_s)
                        press(Qt::Key_Space, Qt::ShiftModifier);
                    else if (key == u"Enter"_s)
                        press(Qt::Key_Return);
                    else if (key == u"keypad Enter"_s)
                        press(Qt::Key_Enter, Qt::KeypadModifier);
                    else if (key == u"Ctrl+Space"_s)
                        press(Qt::Key_Space, Qt::ControlModifier);
                    else if (key == u"Ctrl+Enter"_s)
                        press(Qt::Key_Return, Qt::ControlModifier);
                    else if (key == u"click on the box"_s)
                        kv::test::ClickOver(list.viewport(), BoxPoint(list, row));
                    else
                        kv::test::ClickOver(list.viewport(), NamePoint(list, row), true);

                    const bool joinsName =
                        before == u"typed name"_s && (key == u"Space"_s || key == u"Shift+Space"_s);
                    const bool ticks = exempt && !joinsName &&
                                       (key == u"Space"_s || key == u"Shift+Space"_s ||
                                        key == u"click on the box"_s || key == u"double-click"_s);
                    QStringList expected = shown;
                    if (ticks) expected[row] += u'+';
                    QVERIFY2(ListState(list) == expected, what);
                    QList<int> inList = stored;
                    if (ticks) inList << her->text(3).trimmed().toInt();
                    std::sort(inList.begin(), inList.end());
                    QVERIFY2(StoredList(db()) == inList, what);
                    QVERIFY2(list.currentItem() == her, what);
                    // Ctrl+Space turns her row's selection over, as in any list.
                    QVERIFY2(list.selectedItems() == (key == u"Ctrl+Space"_s
                                                          ? QList<QTreeWidgetItem*>{}
                                                          : QList<QTreeWidgetItem*>{her}),
                             what);
                    // Only Ctrl+Enter says something: OK's refusal, the vaccine not chosen.
                    QVERIFY2(answers.messages().size() == told + (key == u"Ctrl+Enter"_s ? 1 : 0),
                             what);
                    QVERIFY2(w->isVisible(), what);
                    if (ticks) w->IncludeExempt(her, false);
                    QVERIFY2(ListState(list) == shown && StoredList(db()) == stored, what);
                }
            }
    }

    // A name typed, then a click on another row and Space at once: the row clicked is ticked,
    // not the one the name found, nor is the Space taken into the name.
    void clickEndsTheTypedName() {
        AddLongPlan(db());
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        Show(*w);
        QTreeWidget& list = *w->Спр;
        kv::test::WheelOver(list.viewport(), -40);
        kv::test::ClickOver(list.viewport(), NamePoint(list, 29));
        kv::test::TypeAsKeyboard(&list, QStringLiteral("Фролов Марк"),
                                 kv::test::KeyboardLayout::Ru);
        QCOMPARE(list.indexOfTopLevelItem(list.currentItem()), 28);
        const QStringList shown = ListState(list);
        const int interval = QApplication::keyboardInputInterval();
        QApplication::setKeyboardInputInterval(60000);  // her click and Space come at once
        kv::test::ClickOver(list.viewport(), NamePoint(list, 30));
        QTest::keyClick(&list, Qt::Key_Space);
        QApplication::setKeyboardInputInterval(interval);
        QStringList expected = shown;
        expected[30] += u'+';
        QCOMPARE(ListState(list), expected);
        QCOMPARE(list.currentItem(), list.topLevelItem(30));
    }

    // Her Ctrl+click on the highlighted row takes its highlight away and leaves only the focus
    // frame there: Space then ticks nobody, it highlights the row she sees framed; the next
    // Space ticks it.
    void spaceOnAFramedRowHighlightsIt() {
        db().Execute(QStringLiteral("UPDATE j_priviv SET medotv='аллергия' WHERE idch=2"));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        Show(*w);
        QTreeWidget& list = *w->Спр;
        QWindow* hand = w->windowHandle();
        kv::test::ClickOver(list.viewport(), NamePoint(list, 1));
        QCOMPARE(list.selectedItems(), QList<QTreeWidgetItem*>{list.topLevelItem(1)});
        QTest::keyPress(hand, Qt::Key_Control);
        QTest::mouseClick(hand, Qt::LeftButton, Qt::ControlModifier,
                          list.viewport()->mapTo(w.get(), NamePoint(list, 1)),
                          QApplication::doubleClickInterval() + 1);
        QTest::keyRelease(hand, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(list.currentItem(), list.topLevelItem(1));
        QVERIFY(list.selectedItems().isEmpty());
        kv::test::TypeToWindow(hand, u" "_s);
        QCOMPARE(ListState(list), (QStringList{"1", "2"}));
        QCOMPARE(StoredList(db()), QList<int>{1});
        QCOMPARE(list.selectedItems(), QList<QTreeWidgetItem*>{list.topLevelItem(1)});
        kv::test::TypeToWindow(hand, u" "_s);
        QCOMPARE(ListState(list), (QStringList{"1", "2+"}));
        QCOMPARE(StoredList(db()), (QList<int>{1, 2}));
    }

    // A name typed in the list ends as she leaves it (Tab, or a click on another box) and comes
    // back by the keys: Space then ticks the row she is on, never joins the old name.
    void searchEndsWhenSheLeavesTheList_data() {
        QTest::addColumn<bool>("byClick");
        QTest::newRow("Tab away, Shift+Tab back") << false;
        QTest::newRow("a click on the dose, Shift+Tab back") << true;
    }
    void searchEndsWhenSheLeavesTheList() {
        QFETCH(bool, byClick);
        db().Execute(QStringLiteral("UPDATE j_priviv SET medotv='аллергия' WHERE idch=2"));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        Show(*w);
        QTreeWidget& list = *w->Спр;
        QWindow* hand = w->windowHandle();
        kv::test::ClickOver(list.viewport(), NamePoint(list, 0));
        kv::test::TypeToWindow(hand, u"Петрова"_s, kv::test::KeyboardLayout::Ru);
        QCOMPARE(list.currentItem(), list.topLevelItem(1));
        QWidget* away = nullptr;
        if (byClick) {
            kv::test::ClickOver(w->Text1[4], w->Text1[4]->rect().center());
            away = w->Text1[4];
        } else {
            kv::test::TypeToWindow(hand, u"\t"_s);
            away = QApplication::focusWidget();
        }
        QVERIFY(away && away != &list);
        // Back by Shift+Tab from the box before the list in the tab order.
        for (int i = 0; i < 20 && QApplication::focusWidget() != &list; ++i) {
            QTest::keyPress(hand, Qt::Key_Shift);
            kv::test::KeyToWindow(hand, Qt::Key_Backtab, Qt::ShiftModifier);
            QTest::keyRelease(hand, Qt::Key_Shift, Qt::ShiftModifier);
        }
        QCOMPARE(QApplication::focusWidget(), &list);
        QCOMPARE(list.currentItem(), list.topLevelItem(1));
        kv::test::TypeToWindow(hand, u" "_s);
        QCOMPARE(ListState(list), (QStringList{"1", "2+"}));
        QCOMPARE(StoredList(db()), (QList<int>{1, 2}));
    }

    // She types another day done and clicks an exempt child's box in the scrolled list; in
    // between, another window changed the children of the day: a new child, one who left, one
    // moved to another group, all above what she sees. The list made for the new day keeps
    // every child she saw under the point she saw him, her row among them: the click ticks the
    // child she saw there. Where the child she saw has gone, the click ticks nobody.
    void rebuiltListHoldsStillUnderHerPointer_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("underPointer");
        QTest::newRow("a new child")
            << QStringLiteral(
                   "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, status, idg, "
                   "date_arrival) "
                   "VALUES (200, 'Абрамов', 'Ян', '2021-03-01', 0, 1, '2024-06-02');"
                   "INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) "
                   "VALUES (200, 10, '2024-06-01', 0, -1)")
            << false;
        QTest::newRow("a child left")
            << QStringLiteral(
                   "UPDATE child SET status=-1, date_direction='2024-06-02' WHERE idch=105")
            << false;
        QTest::newRow("a child moved") << QStringLiteral(
                                              "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) "
                                              "VALUES (105, 1, 2, '2024-06-02');"
                                              "UPDATE child SET idg=2 WHERE idch=105")
                                       << false;
        QTest::newRow("the child under her pointer left")
            << QStringLiteral(
                   "UPDATE child SET status=-1, date_direction='2024-06-02' WHERE idch=127")
            << true;
    }
    void rebuiltListHoldsStillUnderHerPointer() {
        QFETCH(QString, change);
        QFETCH(bool, underPointer);
        AddLongPlan(db());
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, true, true, 10});
        Show(*w);
        QTreeWidget& list = *w->Спр;
        kv::test::WheelOver(list.viewport(), -40);
        QVERIFY(list.verticalScrollBar()->value() > 0);
        kv::test::ClickOver(list.viewport(), NamePoint(list, 26));
        QTreeWidgetItem* her = list.currentItem();
        QCOMPARE(her->text(3).trimmed(), QStringLiteral("124"));
        const QRect herRect = list.visualItemRect(her);
        // The children she sees, each at the middle of his row.
        std::vector<std::pair<QPoint, int>> seen;
        for (int r = 0; r < list.topLevelItemCount(); ++r) {
            const QPoint at = NamePoint(list, r);
            if (list.viewport()->rect().contains(at)) seen.emplace_back(at, ChildAt(list, at));
        }
        const QPoint pointer = BoxPoint(list, 29);
        QCOMPARE(ChildAt(list, pointer), 127);

        w->DTP1[2]->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w->DTP1[2], QStringLiteral("03062024"));
        for (const QString& sql : change.split(u';'))
            db().Execute(sql);
        kv::test::ClickOver(list.viewport(), pointer);
        QCOMPARE(w->DTP1[2]->date(), QDate(2024, 6, 3));
        QTRY_COMPARE(QApplication::focusWidget(), &list);

        QStringList ticked;
        for (int r = 0; r < list.topLevelItemCount(); ++r)
            if (list.topLevelItem(r)->checkState(2) == Qt::Checked)
                ticked << list.topLevelItem(r)->text(3).trimmed();
        if (underPointer) {
            QCOMPARE(ticked, QStringList());
            QVERIFY(!StoredList(db()).contains(127));
            return;
        }
        QCOMPARE(ticked, QStringList{"127"});
        QVERIFY(StoredList(db()).contains(127));
        for (const auto& [at, child] : seen)
            QCOMPARE(ChildAt(list, at), child);
        // Her row, where she left it.
        const QList<QTreeWidgetItem*> hers =
            list.findItems(QStringLiteral("124"), Qt::MatchExactly, 3);
        QCOMPARE(hers.size(), 1);
        QCOMPARE(list.visualItemRect(hers.first()), herRect);
    }

    // A plan skips the children planned already, and names each with the plan that keeps him
    // out: its date lies outside the period her list shows.
    void skippedChildrenNamedWithTheirPlan() {
        db().Execute(QStringLiteral("UPDATE j_priviv SET jpdate1='2023-11-20' WHERE idch=2"));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({19, false, false, 10});
        w->Option1->setChecked(true);
        w->DTP1[1]->setDate(QDate(2024, 9, 2));
        w->Ok_Click();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        const QStringList lines = answers.messages().last().text.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.value(0),
                 QStringLiteral("Пропущено детей, которым эта прививка уже запланирована: 3."));
        QCOMPARE(lines.size(), 5);
        for (const auto& [child, plan] :
             {std::pair{"Иванов Пётр", "01.06.2024"}, std::pair{"Петрова Анна", "20.11.2023"},
              std::pair{"Сидоров Олег", "01.07.2024"}}) {
            const QString name = QString::fromUtf8(child);
            const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) {
                return l.startsWith(u'"' + name + QStringLiteral(" ("));
            });
            QVERIFY2(line != lines.end(), child);
            QVERIFY2(line->endsWith(QStringLiteral("план ") + QString::fromUtf8(plan) + u'"'),
                     qPrintable(*line));
        }
        QCOMPARE(Count(QStringLiteral("select * from j_priviv")), 3);
    }

    // A day carried out is not planned again, and no execution records a child twice on one
    // day: the plan skips whom it already holds for the day, and says so; an open plan row left
    // from before is executed for nobody vaccinated that day already.
    void dayCarriedOutOnce() {
        db().Execute(QStringLiteral("DELETE FROM j_priviv"));
        kv::messages::ScriptedAnswerer answers;
        const auto plan = [&] {
            auto w = Open({19, false, false, 10});
            w->Option3->setChecked(true);
            w->Cm2[1]->setCurrentIndex(w->Cm2[1]->findText(QStringLiteral("Солнышко")));
            w->DTP1[1]->setDate(QDate(2024, 9, 2));
            w->Ok_Click();
            QCOMPARE(w->result(), int(QDialog::Accepted));
        };
        const auto execute = [&] {
            auto w = Open({19, true, true, 10});
            w->Cm1[3]->setCurrentIndex(w->Cm1[3]->findText(QStringLiteral("Вакцина А")));
            w->Text1[4]->setText(QStringLiteral("1"));
            w->Ok_Click();
            QCOMPARE(w->result(), int(QDialog::Accepted));
        };
        plan();
        execute();
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where done=-1")), 2);
        const qsizetype told = answers.messages().size();
        plan();
        QCOMPARE(answers.messages().mid(told).size(), 1);
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Пропущено детей, которым эта прививка на 02.09.2024 уже "
                                "выполнена: 2."));
        QCOMPARE(Count(QStringLiteral("select * from j_priviv")), 2);

        db().Execute(
            QStringLiteral("INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) "
                           "VALUES (1, 10, '2024-09-02', 0, -1)"));
        execute();
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Пропущено детей, которым эта прививка на 02.09.2024 уже "
                                "выполнена: 1."));
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where done=-1")), 2);
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where done=0 and idch=1")), 1);
    }

    // Enter walks the fields, Ctrl+Enter is OK, a bad dose is refused on leaving (marked, she
    // goes on) and by OK (a message, back in the dose).
    void keyboard() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({44, true, false, 0});
        Show(*w);
        w->DTP1[0]->setFocus();
        QTest::keyClick(w->DTP1[0], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->Cm1[1]);
        w->Text1[2]->setFocus();
        QTest::keyClick(w->Text1[2], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->Ok);
        const int asked = int(answers.messages().size());
        QTest::keyClick(w->Ok, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(int(answers.messages().size()), asked);
        QTest::keyClick(w->Ok, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Необходимо обязательно выбрать строку в списке \"Наименование "
                                "раствора\"."));
        QCOMPARE(QApplication::focusWidget(), w->Cm1[1]);

        w->Text1[2]->setFocus();
        w->Text1[2]->setText(QStringLiteral("abc"));
        w->Cm1[1]->setFocus();
        QTRY_VERIFY(
            w->Text1[2]->toolTip().startsWith(QStringLiteral("Введите целое или дробное число.")));
        QCOMPARE(QApplication::focusWidget(), w->Cm1[1]);
        const qsizetype told = answers.messages().size();
        QTest::keyClick(w->Cm1[1], Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(answers.messages().size(), told + 1);
        QVERIFY(answers.messages().last().text.startsWith(
            QStringLiteral("Введите целое или дробное число.")));
        QCOMPARE(QApplication::focusWidget(), w->Text1[2]);
        QCOMPARE(w->Text1[2]->selectedText(), QStringLiteral("abc"));

        w->Cmd_Click();
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QCOMPARE(Count(QStringLiteral("select * from fakt")), 3);
    }
};

QTEST_MAIN(TestFrmPriv)
#include "test_frm_priv.moc"
