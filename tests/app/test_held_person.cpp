// The person she chooses from a list made for a group or a day stays hers in every window that
// has one: the record editors, the documents window's dispensary record and the group entry's
// child choice. The windows are listed from the screen definitions; each is driven as she
// drives it (her person typed into the name box, the group stepped away and back with the
// arrows, a group name mistyped and mended, another day typed and the record's day again), and
// OK must store her person.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "core/app_state.h"
#include "core/held_person.h"
#include "core/lookup_lists.h"
#include "core/registers.h"
#include "core/ui/lookup_lists.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "registers/editor/editor_field.h"
#include "registers/editor/ui/frm_sd1.h"
#include "stock/document_kinds.h"
#include "stock/ui/frm_pfsch.h"
#include "testsupport.h"
#include "vaccination/card/vaccination_card.h"
#include "vaccination/group_entry/entry_screens.h"
#include "vaccination/group_entry/ui/frm_priv.h"
#include "walk_fixture.h"

using kv::core::App;
using kv::core::EditorField;
using kv::core::FieldKind;
using kv::core::kItemDataRole;
using kv::core::PersonPicker;
using kv::core::RegisterCode;
using kv::registers::editor::ui::FieldControls;
using kv::registers::editor::ui::frmSD1;

namespace {

// Besides the walk's rows: a child in Теремок beside the record's own there, a colleague who
// leaves next month, the referral's day, another examination of the exam's own colleague.
const char* const kMore[] = {
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
    "(50, 'Кузнецов', 'Миша', #01/20/2019#, 2, -1, #01/01/2020#, 0)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (50, 0, 2, #01/01/2020#)",
    "INSERT INTO personal (pname, pdate, status, IDW, pdate2) VALUES ('Яковлева Вера', "
    "#01/10/2020#, -1, 1, date() + 20)",
    "UPDATE J_TUBDISP SET dateRM = date_napr",
    "INSERT INTO personal_med (pmdate, IDP) VALUES (#01/15/2020#, 1)",
};

// The person lists that follow a group's roll, and those that follow a day.
bool FollowsGroup(int kind) {
    return kind == kv::core::list_kind::ChildrenOfGroupAtDate ||
           kind == kv::core::list_kind::ChildrenNotInEntry || kind == 45 || kind == 51;
}
bool FollowsDay(int kind) {
    return kind == 16 || kind == kv::core::list_kind::ChildrenOfGroupAtDate;
}

struct Screen {
    QString name;
    RegisterCode code;
    std::vector<EditorField> fields;
};

// Every screen the windows build from field descriptions: the record editor's in both stock
// variants, the documents window's, the group entries' and the vaccination card's.
std::vector<Screen> EveryScreen() {
    std::vector<Screen> screens;
    for (const RegisterCode code : kv::registers::editor::ScreenCodes())
        for (const bool stock : {false, true})
            screens.push_back({QStringLiteral("editor %1").arg(code), code,
                               kv::registers::editor::ScreenFields(code, stock)});
    for (const kv::stock::DocumentKind& kind : kv::stock::DocumentKinds())
        screens.push_back({QStringLiteral("documents %1").arg(kind.code), kind.code,
                           std::vector<EditorField>(kind.fields.begin(), kind.fields.end())});
    for (RegisterCode code = 0; code < 100; ++code)
        for (const bool fact : {false, true})
            for (const bool stock : {false, true})
                if (auto fields =
                        kv::vaccination::group_entry::DefineEntryFields(code, fact, stock))
                    screens.push_back({QStringLiteral("entry %1").arg(code), code, *fields});
    for (const bool locked : {false, true})
        screens.push_back({QStringLiteral("card"), kv::core::RegVaccinations,
                           kv::vaccination::card::CardFields(locked)});
    return screens;
}

// The field a screen's person list follows: the group list before it, or its first date.
int GroupBefore(const std::vector<EditorField>& fields, int person) {
    for (int i = person - 1; i >= 0; --i)
        if (fields[size_t(i)].kind == FieldKind::List &&
            fields[size_t(i)].listOrLength == kv::core::list_kind::Groups)
            return i;
    return -1;
}
bool HasDate(const std::vector<EditorField>& fields) {
    return std::any_of(fields.begin(), fields.end(),
                       [](const EditorField& f) { return f.kind == FieldKind::Date; });
}

// The key a list box shows chosen; -1 for none.
qint32 Shown(const QComboBox* box) {
    return box && box->currentIndex() >= 0 ? box->currentData(kItemDataRole).toInt() : -1;
}

void Type(QWidget* box, const QString& text) {
    box->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(box->hasFocus());
    kv::test::TypeAsKeyboard(box, text, kv::test::KeyboardLayout::Ru);
}

// Ctrl+A in the box that has the focus, as the keyboard sends it.
void SelectAll() {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyPress(focus, Qt::Key_Control);
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyRelease(focus, Qt::Key_Control, Qt::ControlModifier);
}

// She chooses another person than the one the box shows by typing his name and Tab; then the
// group is stepped away with the arrows, its empty name box looked into, the group stepped back,
// mistyped and mended, and the day is another and the record's own again: the box shows her
// person after each. Her person's key; a negative number says which step lost him.
qint32 ChooseAndLookAround(QDialog& window, FieldControls& c, const PersonPicker& p) {
    QComboBox* persons = c.Cm1[size_t(p.person)];
    if (!persons) return -1;
    const qint32 own = Shown(persons);
    int hers = -1;
    for (int i = persons->count() - 1; i >= 0 && hers < 0; --i)
        if (persons->itemData(i, kItemDataRole).toInt() != own) hers = i;
    if (hers < 0) return -1;
    const qint32 key = persons->itemData(hers, kItemDataRole).toInt();
    const QString name = persons->itemText(hers);
    Type(persons, name.toLower() + u'\t');
    if (Shown(persons) != key) return -1;
    if (QComboBox* group = p.group >= 0 ? c.Cm1[size_t(p.group)] : nullptr) {
        const QString ownGroup = group->currentText();
        const bool last = group->currentIndex() == group->count() - 1;
        group->setFocus(Qt::TabFocusReason);
        kv::test::WaitTillKeysTaken();
        kv::test::KeyToWindow(window.windowHandle(), last ? Qt::Key_Up : Qt::Key_Down);
        if (group->currentText() == ownGroup || persons->currentIndex() >= 0) return -2;
        // She looks into the other group's empty name box and comes back.
        kv::test::ClickOver(persons, QPoint(10, persons->height() / 2));
        kv::test::ClickOver(group, QPoint(10, group->height() / 2));
        if (!group->hasFocus()) return -7;
        kv::test::KeyToWindow(window.windowHandle(), last ? Qt::Key_Down : Qt::Key_Up);
        if (group->currentText() != ownGroup || Shown(persons) != key) return -3;
        // A group name mistyped and mended: the group is chosen again.
        const QString other = group->itemText(last ? 0 : group->count() - 1);
        SelectAll();
        kv::test::TypeAsKeyboard(QApplication::focusWidget(), other.left(2).toLower(),
                                 kv::test::KeyboardLayout::Ru);
        SelectAll();
        kv::test::TypeAsKeyboard(QApplication::focusWidget(), ownGroup.left(3).toLower() + u'\t',
                                 kv::test::KeyboardLayout::Ru);
        if (group->currentText() != ownGroup || Shown(persons) != key) return -4;
    }
    if (p.day >= 0 && c.DT1[size_t(p.day)]) {
        // A day on which she is on no roll or at no work, then the record's day again.
        QDateTimeEdit* day = c.DT1[size_t(p.day)];
        const QString shown = kv::convert::FormatDate(day->date());
        bool away = false;
        for (const QString& other : {QStringLiteral("01.01.2019"),
                                     kv::convert::FormatDate(QDate::currentDate().addMonths(2))}) {
            Type(day, other + u'\t');
            away = away || persons->currentIndex() < 0;
        }
        if (!away) return -5;
        Type(day, shown + u'\t');
        if (Shown(persons) != key) return -6;
    }
    return key;
}

// The first stored record of a register's table: its key; 0 for none.
qint32 FirstRecord(RegisterCode code) {
    const QString table = kv::core::RegisterTables(code);
    const QString key = kv::core::RegisterKeyFields(code);
    return kv::database::LookupValue(
               *App().AppDb,
               QStringLiteral("select min(") + key + QStringLiteral(") as k from ") + table,
               QStringLiteral("k"))
        .toInt();
}

// The person a register's record `id` stores in `column`.
qint32 StoredPerson(RegisterCode code, qint32 id, const QString& column) {
    return kv::database::LookupValue(*App().AppDb,
                                     QStringLiteral("select ") + column + QStringLiteral(" from ") +
                                         kv::core::RegisterTables(code) +
                                         QStringLiteral(" where ") +
                                         kv::core::RegisterKeyFields(code) + QStringLiteral("=?"),
                                     column, {id})
        .toInt();
}

}  // namespace

class TestHeldPerson : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;
    int file_ = 0;

  private slots:
    void init() {
        App().Reset();
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("h%1.mdb").arg(++file_)),
                                                 false));
        kv::test::CreateWalkFixture(*App().AppDb);
        kv::test::ExecuteAll(*App().AppDb, kMore);
    }
    void cleanupTestCase() { App().Reset(); }

    // Every screen with a person list made for a group or a day has its picker, naming the
    // fields its list follows; none is listed that the screens do not have.
    void everyPersonListIsListed() {
        QSet<RegisterCode> needed;
        for (const Screen& s : EveryScreen())
            for (int i = 0; i < int(s.fields.size()); ++i) {
                const EditorField& f = s.fields[size_t(i)];
                if (f.kind != FieldKind::List || f.locked) continue;
                const bool group = FollowsGroup(f.listOrLength) && GroupBefore(s.fields, i) >= 0;
                const bool day = FollowsDay(f.listOrLength) && HasDate(s.fields);
                if (!group && !day) continue;
                needed.insert(s.code);
                const PersonPicker* p = kv::core::PersonPickerOf(s.code);
                QVERIFY2(p, qPrintable(s.name + QStringLiteral(": no picker")));
                QCOMPARE(p->person, i);
                QCOMPARE(p->group, group ? GroupBefore(s.fields, i) : -1);
                if (FollowsDay(f.listOrLength))
                    QVERIFY2(p->day >= 0 && s.fields[size_t(p->day)].kind == FieldKind::Date,
                             qPrintable(s.name));
            }
        QSet<RegisterCode> listed;
        for (const PersonPicker& p : kv::core::PersonPickers())
            listed.insert(p.code);
        QCOMPARE(listed, needed);
    }

    // Each window with a picker: a stored record, her person chosen and held through the groups
    // and days she looks at, stored by OK.
    void herPersonStored_data() {
        QTest::addColumn<int>("code");
        for (const PersonPicker& p : kv::core::PersonPickers())
            QTest::newRow(p.code == kv::core::RegChildrenAge
                              ? "the group entry's child choice"
                              : qPrintable(kv::core::RegisterItemNames(p.code)))
                << int(p.code);
    }
    void herPersonStored() {
        QFETCH(int, code);
        const PersonPicker& p = *kv::core::PersonPickerOf(RegisterCode(code));
        auto& app = App();
        kv::messages::ScriptedAnswerer answers;
        qint32 hers = -1;
        if (code == kv::core::RegChildrenAge) {
            // The group entry's child choice, from the plan's execution by group: it opens on
            // the entry's group, and OK puts her child in the entry's list.
            app.CurrentRegisterCode = kv::core::RegVaccinationRegister;
            app.GroupEntryFromRegister = true;
            app.GroupEntryFactMode = true;
            app.VaccinationFactMode = true;
            app.SecondFilterId = 2;
            kv::vaccination::group_entry::ui::frmPriv entry;
            entry.Form_Load();
            QVERIFY(kv::test::ShowActive(entry, false));
            kv::test::ClickOver(entry.Option3, QPoint(5, entry.Option3->height() / 2));
            Type(entry.Cm2[1], QStringLiteral("солнышко\t"));
            QCOMPARE(entry.Спр->topLevelItemCount(), 1);
            answers.onDialog([&](QDialog& d) {
                auto& dialog = dynamic_cast<frmSD1&>(d);
                if (!kv::test::ShowActive(dialog, true)) return int(QDialog::Rejected);
                if (dialog.Cm1[size_t(p.group)]->currentText() != QStringLiteral("Солнышко"))
                    return int(QDialog::Rejected);
                hers = ChooseAndLookAround(dialog, dialog, p);
                kv::test::ClickOver(dialog.Ok, dialog.Ok->rect().center());
                return dialog.result();
            });
            QAction* add = entry.Toolbar1->findChild<QAction*>(QStringLiteral("keyAdd"));
            QWidget* button = entry.Toolbar1->widgetForAction(add);
            kv::test::ClickOver(button, button->rect().center());
            QVERIFY2(hers >= 0, qPrintable(QString::number(hers)));
            QCOMPARE(kv::database::CountRows(
                         *app.AppDb, QStringLiteral("select * from fakt where idch=?"), {hers}),
                     1);
            QCOMPARE(entry.Спр->topLevelItemCount(), 2);
            entry.reject();
            return;
        }
        if (code == kv::core::RegDispensaryRegister) {
            app.CurrentRegisterCode = RegisterCode(code);
            app.CurrentRecordId = 1;
            app.ParentRecordId = 1;
            kv::stock::ui::frmPFSch w;
            QVERIFY(w.Form_Load());
            QVERIFY(kv::test::ShowActive(w, false));
            hers = ChooseAndLookAround(w, w, p);
            QVERIFY2(hers >= 0, qPrintable(QString::number(hers)));
            kv::test::ClickOver(w.OKButton, w.OKButton->rect().center());
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QCOMPARE(kv::database::LookupValue(*app.AppDb,
                                               QStringLiteral("select idch from J_DISP where "
                                                              "IDJD=1"),
                                               QStringLiteral("idch"))
                         .toInt(),
                     hers);
            return;
        }
        const qint32 id = FirstRecord(RegisterCode(code));
        app.CurrentRegisterCode = RegisterCode(code);
        app.CurrentRecordId = id;
        app.CopyMode = false;
        app.SecondRecordId = 0;
        app.SecondFilterId = 0;
        frmSD1 w;
        QVERIFY(w.Form_Load());
        QVERIFY(kv::test::ShowActive(w, false));
        hers = ChooseAndLookAround(w, w, p);
        QVERIFY2(hers >= 0, qPrintable(QString::number(hers)));
        kv::test::ClickOver(w.Ok, w.Ok->rect().center());
        QStringList said;
        for (const auto& m : answers.messages())
            said << m.text;
        QVERIFY2(w.result() == QDialog::Accepted, qPrintable(said.join(u'\n')));
        QCOMPARE(StoredPerson(RegisterCode(code), id, w.Fields[size_t(p.person)].Column()), hers);
    }

    // Esc in the group box while it shows an offer drops the offer: the window stays, the group
    // and her person are the record's own again. Esc once more closes the window and asks; «Да»
    // stores the record's own person.
    void escDropsTheGroupOffer_data() {
        QTest::addColumn<int>("code");
        for (const PersonPicker& p : kv::core::PersonPickers())
            if (p.group >= 0 && p.code != kv::core::RegChildrenAge)
                QTest::newRow(qPrintable(kv::core::RegisterItemNames(p.code))) << int(p.code);
    }
    void escDropsTheGroupOffer() {
        QFETCH(int, code);
        const PersonPicker& p = *kv::core::PersonPickerOf(RegisterCode(code));
        auto& app = App();
        const bool dispensary = code == kv::core::RegDispensaryRegister;
        const qint32 id = FirstRecord(RegisterCode(code));
        app.CurrentRegisterCode = RegisterCode(code);
        app.CurrentRecordId = id;
        app.ParentRecordId = id;
        app.CopyMode = false;
        app.SecondRecordId = 0;
        app.SecondFilterId = 0;
        std::unique_ptr<QDialog> window;
        FieldControls* c = nullptr;
        if (dispensary) {
            auto* w = new kv::stock::ui::frmPFSch;
            window.reset(w);
            c = w;
            QVERIFY(w->Form_Load());
        } else {
            auto* w = new frmSD1;
            window.reset(w);
            c = w;
            QVERIFY(w->Form_Load());
        }
        QVERIFY(kv::test::ShowActive(*window, false));
        QComboBox* group = c->Cm1[size_t(p.group)];
        QComboBox* persons = c->Cm1[size_t(p.person)];
        const QString ownGroup = group->currentText();
        const qint32 own = Shown(persons);
        QVERIFY(own > 0);
        // The first letter of the other group: an offer, her person gone with her group.
        const QString other = group->itemText(ownGroup == group->itemText(0) ? 1 : 0);
        Type(group, other.left(1).toLower());
        QCOMPARE(group->currentText(), other);
        kv::messages::ScriptedAnswerer answers;
        kv::test::KeyToWindow(window->windowHandle(), Qt::Key_Escape);
        QVERIFY(window->isVisible());
        QVERIFY(answers.messages().isEmpty());
        QCOMPARE(group->currentText(), ownGroup);
        QCOMPARE(Shown(persons), own);
        answers.answer(kv::messages::Answer::Yes);
        kv::test::KeyToWindow(window->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!window->isVisible());
        const QString column =
            dispensary ? QStringLiteral("idch")
                       : static_cast<frmSD1*>(window.get())->Fields[size_t(p.person)].Column();
        QCOMPARE(StoredPerson(RegisterCode(code), id, column), own);
    }

    // The dispensary's new record opens on the group of its list window, whose children the
    // name list offers; opened from a list of every group, on none. OK stores the child chosen.
    void newDispensaryRecordOnTheListGroup_data() {
        QTest::addColumn<int>("listGroup");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Теремок") << 2 << "Теремок";
        QTest::newRow("every group") << 0 << "";
    }
    void newDispensaryRecordOnTheListGroup() {
        QFETCH(int, listGroup);
        QFETCH(QString, shown);
        auto& app = App();
        app.CurrentRegisterCode = kv::core::RegDispensaryRegister;
        app.CurrentRecordId = 0;
        app.ParentRecordId = 0;
        app.CopyMode = false;
        app.SecondRecordId = listGroup;
        const PersonPicker& p = *kv::core::PersonPickerOf(kv::core::RegDispensaryRegister);
        kv::messages::ScriptedAnswerer answers;
        kv::stock::ui::frmPFSch w;
        QVERIFY(w.Form_Load());
        QVERIFY(kv::test::ShowActive(w, false));
        QComboBox* group = w.Cm1[size_t(p.group)];
        QComboBox* persons = w.Cm1[size_t(p.person)];
        QCOMPARE(group->currentText(), shown);
        if (listGroup == 0) return;
        QCOMPARE(Shown(group), listGroup);
        QCOMPARE(Shown(persons), -1);
        Type(persons, QStringLiteral("кузн\t"));
        QCOMPARE(Shown(persons), 50);
        QComboBox* diagnosis = w.Cm1[size_t(w.FieldIndexByCaption(QStringLiteral("Диагноз")))];
        QVERIFY(diagnosis && diagnosis->count() > 0);
        Type(diagnosis, diagnosis->itemText(0).left(3) + u'\t');
        kv::test::ClickOver(w.OKButton, w.OKButton->rect().center());
        QStringList said;
        for (const auto& m : answers.messages())
            said << m.text;
        QVERIFY2(w.result() == QDialog::Accepted, qPrintable(said.join(u'\n')));
        QCOMPARE(kv::database::CountRows(*app.AppDb,
                                         QStringLiteral("select * from J_DISP where idch=50")),
                 1);
    }
};

QTEST_MAIN(TestHeldPerson)
#include "test_held_person.moc"
