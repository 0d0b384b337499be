// The children's registers through the real windows, checked in the database afterwards: a row
// of every register that names a child (or a group), opened from its list while no group is
// chosen there, shows its own group and child, takes a change and saves; and a plan executed
// from the vaccination register on another plan date than the earliest, whose fact date follows
// the plan date chosen.

#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "core/ui/dispatcher.h"
#include "stock/ui/frm_pfsch.h"
#include "vaccination/group_entry/ui/frm_priv.h"
#include "walk_support.h"

using kv::messages::Answer;
using kv::registers::ui::frmSprav;
using kv::stock::ui::frmPFSch;
using kv::vaccination::group_entry::ui::frmPriv;

namespace {

// Groups "Солнышко" (1) and "Теремок" (2); Иванов Петя in the first, Сидоров Ваня in the
// second. Stock is not kept. Measles (8, of the new database) with vaccine 901, the reaction
// test 900 with Туберкулин, a solution, a disease and a pathogen. Сидоров has one row in every
// register that names a child, his group one quarantine; Иванов has a measles plan left over
// from February.
const char* const kFixture[] = {
    "UPDATE INF SET VestSkl = 0",
    "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (1, \"Младшая\", 0, 3)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (2, 2, \"Теремок\", 1)",
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, #01/01/2020#)",
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 2, #01/01/2020#)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
    "(1, \"Иванов\", \"Петя\", #03/15/2021#, 1, -1, #09/01/2023#, 0)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
    "(3, \"Сидоров\", \"Ваня\", #01/20/2020#, 2, -1, #09/01/2023#, 0)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 0, 1, #09/01/2023#)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (3, 0, 2, #09/01/2023#)",
    "INSERT INTO priviv (IDPR, pname, type_priv) VALUES (900, \"Проба Манту\", 0)",
    "INSERT INTO meds (IDM, mname, status) VALUES (901, \"Вакцина коревая\", 2)",
    "INSERT INTO meds (IDM, mname, status) VALUES (902, \"Туберкулин\", 2)",
    "INSERT INTO meds (IDM, mname, status) VALUES (903, \"Хлоргексидин\", 0)",
    "INSERT INTO MED_PRIV (idpr, idm) VALUES (8, 901)",
    "INSERT INTO MED_PRIV (idpr, idm) VALUES (900, 902)",
    "INSERT INTO ill (IDI, IDTI, iname, siname, status) VALUES (900, 4, \"Ангина\", \"Анг\", 0)",
    "INSERT INTO infect_agents (IDIAG, name) VALUES (900, \"Острица\")",
    "INSERT INTO j_priviv (IDJPR, IDCH, IDPR, jpdate1, DONE, isPlan) VALUES (900, 1, 8, "
    "#02/10/2024#, 0, -1)",
    "INSERT INTO j_priviv (IDJPR, IDCH, IDPR, jpdate1, DONE, isPlan) VALUES (901, 3, 8, "
    "#03/20/2024#, 0, -1)",
    "INSERT INTO j_priviv_reaction (IDJPRR, IDCH, IDPR, date_pri, doza, IDM, kontrol) VALUES "
    "(901, 3, 900, #03/05/2024#, 0.1, 902, #03/08/2024#)",
    "INSERT INTO J_SAN (IDJSAN, IDCH, jdate, IDM, doza) VALUES (901, 3, #03/05/2024#, 903, 1)",
    "INSERT INTO J_REG_PAR (IDJRPAR, IDCH, jdate1, IDIAG) VALUES (901, 3, #03/05/2024#, 900)",
    "INSERT INTO J_DEG (IDJDEG, IDCH, jdate, res) VALUES (901, 3, #03/05/2024#, \"норма\")",
    "INSERT INTO J_TUBDISP (IDJTD, IDCH, dateRM, IDI1, IDI2) VALUES (901, 3, #03/05/2024#, 900, "
    "900)",
    "INSERT INTO j_anizm (idjanizm, idch, jdate, ves, rost) VALUES (901, 3, #03/05/2024#, 15, 100)",
    "INSERT INTO J_KAR (IDJKAR, IDG, IDI, jdate, date1, date2) VALUES (901, 2, 900, #03/05/2024#, "
    "#03/05/2024#, #03/15/2024#)",
    "INSERT INTO J_DISP (IDJD, IDCH, idi, DateBeg) VALUES (901, 3, 900, #03/01/2024#)",
};

// The register's list window, opened as its menu item opens it, on the year 2024.
frmSprav* OpenList(kv::core::RegisterCode code) {
    frmSprav* list = OpenRegisterList(code);
    if (!list) return nullptr;
    list->FinishFill();
    list->DTPicker2()->setDate(QDate(2024, 1, 1));
    list->DTPicker3()->setDate(QDate(2024, 12, 31));
    list->FinishFill();
    return list;
}

bool ChooseFilter(frmSprav* list, int filter, qint32 data) {
    const int i = list->Cm1(filter)->findData(data);
    if (i < 0) return false;
    list->Cm1(filter)->setCurrentIndex(i);
    list->FinishFill();
    return true;
}

}  // namespace

class TestChildRows : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

  private slots:
    void initTestCase() { QVERIFY(StartProgram(env, QStringLiteral("rows.mdb"), kFixture)); }

    // Every register that names a child or a group: the row is shown with its group and child
    // although the list has no group chosen, and a change to it is saved.
    void openedWithoutGroup_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("second");  // the second filter's choice the list needs; 0 none
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // the changed column of row 901
        const auto row = [](const char* name, int code, int second, const char* caption,
                            const char* typed, const char* stored) {
            QTest::newRow(name) << code << second << QString::fromUtf8(caption)
                                << QString::fromUtf8(typed) << QString::fromUtf8(stored);
        };
        row("vaccination", 19, 8, "Медицинский отвод", "до мая",
            "SELECT MEDOTV FROM j_priviv WHERE IDJPR = 901");
        row("reaction", 20, 900, "Результат", "5 мм",
            "SELECT rezultat FROM j_priviv_reaction WHERE IDJPRR = 901");
        row("oral sanitation", 44, 0, "Примечание", "повторить",
            "SELECT comment FROM J_SAN WHERE IDJSAN = 901");
        row("parasites", 49, 0, "Примечание", "повторить",
            "SELECT comment FROM J_REG_PAR WHERE IDJRPAR = 901");
        row("deworming", 52, 0, "Результат осмотра", "чисто",
            "SELECT res FROM J_DEG WHERE IDJDEG = 901");
        row("tuberculosis referral", 53, 0, "Результат", "отр.",
            "SELECT res FROM J_TUBDISP WHERE IDJTD = 901");
        row("anthropometry", 57, 0, "Оценка физического развития", "норма",
            "SELECT ozenka FROM j_anizm WHERE idjanizm = 901");
        row("quarantine", 50, 0, "По", "16.03.2024",
            "SELECT Format(date2, \"dd.mm.yyyy\") FROM J_KAR WHERE IDJKAR = 901");
        row("dispensary", 61, 2024, "Заключение фтизиатра", "здоров",
            "SELECT NOTE FROM J_DISP WHERE IDJD = 901");
    }
    void openedWithoutGroup() {
        QFETCH(int, code);
        QFETCH(int, second);
        QFETCH(QString, caption);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        kv::messages::ScriptedAnswerer answers;
        frmSprav* list = OpenList(kv::core::RegisterCode(code));
        QVERIFY(list);
        if (second) QVERIFY(ChooseFilter(list, 1, second));
        QVERIFY(ChooseFilter(list, 0, 2));
        QVERIFY(list->SelectRowByKey(kv::registers::ListPart::Upper, 901));
        // The group's choice emptied: the list keeps its rows.
        list->Cm1(0)->setCurrentIndex(-1);
        QVERIFY(list->SelectRowByKey(kv::registers::ListPart::Upper, 901));

        QStringList shown;  // the group and the child the window opened with
        QStringList problems;
        answers.onDialog([&](QDialog& d) {
            if (auto* e = qobject_cast<frmSD1*>(&d)) {
                for (const char* c : {"Группа", "Фамилия и имя"}) {
                    const int i = e->FieldIndexByCaption(QString::fromUtf8(c));
                    if (i >= 0 && e->Fields[size_t(i)].Caption() == QString::fromUtf8(c))
                        shown << e->Cm1[size_t(i)]->currentText();
                }
                if (caption == QStringLiteral("По")) {
                    if (!Enter(*e, caption, QDate::fromString(typed, u"dd.MM.yyyy")))
                        problems << caption;
                } else if (!Enter(*e, caption, typed)) {
                    problems << caption;
                }
                ConfirmOrGiveUp(*e, problems);
                return int(QDialog::Accepted);
            }
            auto* w = qobject_cast<frmPFSch*>(&d);
            if (!w) return int(QDialog::Rejected);
            for (int i : {0, 1})
                shown << w->Cm1[size_t(i)]->currentText();
            const int i = w->FieldIndexByCaption(caption);
            QLineEdit* box = i >= 0 ? w->Text1[size_t(i)] : nullptr;
            if (!box) {
                problems << caption;
            } else {
                box->setFocus();
                box->selectAll();
                Type(box, typed);
            }
            w->OKButton->click();
            if (w->isVisible()) {
                problems << QStringLiteral("refused");
                w->IsModified = false;
                w->CloseWithoutAsking = true;
                w->bCancel->click();
            }
            return int(QDialog::Accepted);
        });
        kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyEdit"))->trigger();
        Settle();
        list->FinishFill();
        for (const auto& m : answers.messages())
            problems << m.text;
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        if (code == 50)
            QCOMPARE(shown, QStringList{QStringLiteral("Теремок")});
        else
            QCOMPARE(shown,
                     (QStringList{QStringLiteral("Теремок"), QStringLiteral("Сидоров Ваня")}));
        QCOMPARE(Value(stored), typed);
        CloseAll();
    }

    // The execution opens on the earliest open plan, a leftover of February; the nurse chooses
    // the plan of 20 March, and the day done follows it. A day done she types stays when she
    // chooses another plan. The child with an exemption on that plan is vaccinated once she
    // includes him.
    void planExecutedOnAnotherPlanDate() {
        kv::messages::ScriptedAnswerer answers;
        frmSprav* list = OpenList(kv::core::RegVaccinationRegister);
        QVERIFY(list);
        QVERIFY(ChooseFilter(list, 1, 8));
        QStringList seen;
        answers.onDialog([&](QDialog& d) {
            auto* e = qobject_cast<frmPriv*>(&d);
            if (!e) return int(QDialog::Rejected);
            seen << e->Cm1[1]->currentText() + u'|' + e->DTP1[2]->date().toString(u"dd.MM.yyyy");
            e->Cm1[1]->setCurrentIndex(e->Cm1[1]->findText(QStringLiteral("20.03.2024")));
            seen << e->Cm1[1]->currentText() + u'|' + e->DTP1[2]->date().toString(u"dd.MM.yyyy");
            e->DTP1[2]->setFocus(Qt::TabFocusReason);
            kv::test::TypeAsKeyboard(e->DTP1[2], QStringLiteral("22.03.2024\t"));
            e->Cm1[1]->setCurrentIndex(e->Cm1[1]->findText(QStringLiteral("10.02.2024")));
            e->Cm1[1]->setCurrentIndex(e->Cm1[1]->findText(QStringLiteral("20.03.2024")));
            seen << e->Cm1[1]->currentText() + u'|' + e->DTP1[2]->date().toString(u"dd.MM.yyyy");
            // Сидоров's plan row holds the exemption typed above: he is vaccinated only once
            // she includes him.
            QTreeWidgetItem* exempt = e->Спр->topLevelItem(0);
            if (!exempt || !exempt->text(2).endsWith(QStringLiteral("(медотвод: до мая)")))
                return int(QDialog::Rejected);
            e->IncludeExempt(exempt, true);
            e->Cm1[3]->setCurrentIndex(e->Cm1[3]->findData(901));
            e->Text1[4]->setText(QStringLiteral("0,5"));
            answers.answer(kv::messages::Answer::Yes);  // OK names him: she says yes
            e->Ok->click();
            return e->result();
        });
        kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyPlan"))->trigger();
        Settle();
        list->FinishFill();
        QCOMPARE(seen, (QStringList{QStringLiteral("10.02.2024|10.02.2024"),
                                    QStringLiteral("20.03.2024|20.03.2024"),
                                    QStringLiteral("20.03.2024|22.03.2024")}));
        QCOMPARE(Rows(QStringLiteral("SELECT IDCH, DONE, jpdate2, IDM FROM j_priviv ORDER BY "
                                     "IDCH")),
                 (QStringList{QStringLiteral("1|0|-|-"), QStringLiteral("3|-1|2024-03-22|901")}));
        CloseAll();
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestChildRows test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_child_rows.moc"
