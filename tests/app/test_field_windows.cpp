// The everyday rules of the windows that build their fields from field descriptions (the record
// editor, the documents window, the vaccination card, the group entry), through their real
// controls: a date is what she typed, and the focus is where the work is.

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <span>

#include "core/app_state.h"
#include "core/setting_keys.h"
#include "core/ui/box_hint.h"
#include "core/ui/child_window.h"
#include "core/ui/date_field.h"
#include "core/ui/dispatcher.h"
#include "core/ui/enter_key.h"
#include "core/ui/lookup_lists.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "field_window.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/question_keys.h"
#include "program_walk.h"
#include "registers/editor/editor_field.h"
#include "registers/editor/ui/frm_sd1.h"
#include "registers/editor/ui/move_date_dialog.h"
#include "registers/list/ui/frm_sprav.h"
#include "reports/ui/report_commands.h"
#include "stock/document_kinds.h"
#include "stock/ui/frm_pfsch.h"
#include "testsupport.h"
#include "vaccination/card/ui/frm_sprav2.h"
#include "vaccination/group_entry/entry_screens.h"
#include "vaccination/group_entry/ui/frm_priv.h"

using kv::core::App;
using kv::core::DateField;
using kv::core::RegisterCode;
using kv::registers::editor::ui::FieldControls;
using kv::test::KeyboardLayout;
using kv::test::TypeAsKeyboard;
using kv::test::walk::Type;
using namespace Qt::StringLiterals;

namespace {

const char* const kFixture[] = {
    "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (1, 'Младшая', -1, 3)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, 'Солнышко', 1)",
    "INSERT INTO supplier (sname) VALUES ('Аптека № 5')",
    "INSERT INTO J_DISP (IDJD, IDCH, DateBeg) VALUES (1, 1, '2005-03-01')",
};

using Window = kv::test::FieldWindow;
using kv::test::Discard;

Window Open(const QString& which) {
    return kv::test::OpenFieldWindow(which);
}

// The box reached as a user reaches it: "tab"; "click N" or "double-click N" on its part N (day,
// month, year; hours, minutes), "click before" left of its text, "click right" right of it;
// anything else for the whole text selected. The clicks come as the platform sends them.
void Reach(QDateTimeEdit* box, const QString& start) {
    const QString where = start.section(u' ', 1);
    const int part = where == u"before"_s ? -1 : where == u"right"_s ? 9 : where.toInt();
    if (start == QStringLiteral("tab")) {
        box->setFocus(Qt::TabFocusReason);
    } else if (start.startsWith(QStringLiteral("click"))) {
        kv::test::PointAtPart(*box, part, false);
    } else if (start.startsWith(QStringLiteral("double-click"))) {
        kv::test::PointAtPart(*box, part, true);
    } else {
        box->setFocus();
        box->selectAll();
    }
}

// A bare date box and time box in a window of their own, with a text to leave them for.
struct Boxes {
    QWidget window;
    QLineEdit* other = new QLineEdit(&window);
    DateField* date = new DateField(&window);
    kv::core::TimeField* time = new kv::core::TimeField(&window);
    bool active = false;
    Boxes() {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{other, date, time})
            layout->addWidget(w);
        window.show();
        QApplication::setActiveWindow(&window);
        active = QTest::qWaitForWindowActive(&window);
    }
    // The date box holding 11.04.2023, its calendar opened by her key; null where none opened.
    QCalendarWidget* openCalendar() {
        date->setDate({2023, 4, 11});
        date->setFocus(Qt::TabFocusReason);
        kv::test::PressOpenKey(*date, true);
        return kv::test::OpenCalendar();
    }
};

// What differs from a box she left holding `text`, which it refused: her text stays, marked, its
// tip and its hint naming it, no message came and her keys went where she went. Empty when none.
QString LeftRefused(const QDateTimeEdit& box, const QString& text,
                    const kv::messages::ScriptedAnswerer& answers) {
    QStringList wrong;
    if (!answers.messages().isEmpty()) wrong << u"a message: "_s + answers.messages()[0].text;
    if (QApplication::focusWidget() == &box) wrong << u"the box keeps the focus"_s;
    if (box.text().trimmed() != text) wrong << u"the box shows «%1»"_s.arg(box.text());
    const auto* typing = dynamic_cast<const kv::core::BoxTyping*>(&box);
    if (!typing || !typing->isRefused()) wrong << u"the box is not marked"_s;
    if (!box.toolTip().contains(u'«' + text + u'»'))
        wrong << u"its tip says «%1»"_s.arg(box.toolTip());
    if (kv::core::BoxHintShown(box) != box.toolTip())
        wrong << u"its hint says «%1»"_s.arg(kv::core::BoxHintShown(box));
    return wrong.join(u"; "_s);
}

// Where she clicks before typing a whole value: left of the text, in each part, right of it.
QStringList ClicksBeforeAWholeValue(int parts) {
    QStringList clicks{u"click before"_s, u"click right"_s};
    for (int k = 0; k < parts; ++k)
        clicks << u"click %1"_s.arg(k) << u"double-click %1"_s.arg(k);
    return clicks;
}

// The text a box shows for keys typed into it: digits, and its own separator for each key of
// one; a refused key (";" with Shift on the Russian layout too) goes in nowhere.
QString ShownFor(const QString& keys, QChar separator, bool russian) {
    QString shown;
    for (const QChar c : keys) {
        if (c.isDigit())
            shown += c;
        else if (QStringView(u".,/-\\ :;юбжЮБЖ").contains(c) && !(russian && c == u';'))
            shown += separator;
    }
    return shown;
}

// The calendar's month menu opened by her click on the month, and `month` picked in it by the
// arrows and Enter, as her keys pick it. False when no menu opened.
bool PickMonthFromMenu(QCalendarWidget& calendar, int month) {
    QWidget* button = calendar.findChild<QToolButton*>(u"qt_calendar_monthbutton"_s);
    if (!button) return false;
    bool picked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible() || picked) return;
        picked = true;
        for (int k = 0; k < month; ++k)
            kv::test::KeyToWindow(menu->windowHandle(), Qt::Key_Down);
        kv::test::KeyToWindow(menu->windowHandle(), Qt::Key_Return);
    });
    poll.start(10);
    kv::test::ClickOver(button, button->rect().center());
    return QTest::qWaitFor([&] { return picked; });
}

// The calendar's year box opened by her click on the year; false when none opened.
QWidget* OpenYearBox(QCalendarWidget& calendar) {
    QWidget* year = calendar.findChild<QWidget*>(u"qt_calendar_yearbutton"_s);
    if (!year) return nullptr;
    kv::test::ClickOver(year, year->rect().center());
    QWidget* edit = calendar.findChild<QWidget*>(u"qt_calendar_yearedit"_s);
    return edit && edit->isVisible() ? edit : nullptr;
}

// A window with a date or time box, as a refused text of it is left and saved: the box, the
// widget she goes to next, her save, and what the save stored of her record, "" for nothing.
// `close` gives the window up.
struct SavingWindow {
    QWidget* window = nullptr;
    QDateTimeEdit* box = nullptr;
    QWidget* next = nullptr;
    std::function<void()> save;
    std::function<QString()> stored;
    std::function<void()> close;
};

// What a query finds first: a date in the ISO form, a time as the box shows it; "" for nothing.
QString StoredValue(const QString& sql, const QString& words) {
    kv::dao::Recordset rs = App().AppDb->OpenRecordset(sql, {words});
    if (rs.Eof() || rs.Value(0).isNull()) return {};
    const QVariant v = rs.Value(0);
    if (v.typeId() == QMetaType::QTime) return v.toTime().toString(u"H:mm"_s);
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

// Ctrl+Enter, Ctrl pressed first as a hand presses it.
void CtrlEnter(QWidget& window) {
    kv::test::TypeToWindow(window.windowHandle(), u"⌃"_s);
    QTest::sendKeyEvent(QTest::Click, window.windowHandle(), Qt::Key_Return, u"\r"_s,
                        Qt::ControlModifier);
}

// The windows of SavingWindow: "editor 6" (a member of staff, her birth date, the telephone
// holding her words), "editor 13" (a room's cleaning, its time, the note), "documents 23" (an
// order, its date, the number), "entry 52" (deworming by group, the date, the result), "list 52"
// (the deworming list's period «с», «по»; a command saves, the period kept in the settings),
// "report" (a period report's «Начало», «Конец»; OK), "move" (a child's move to another group).
SavingWindow OpenSavingWindow(const QString& which, std::unique_ptr<QWidget>& owner, Window& fields,
                              kv::messages::ScriptedAnswerer& answers) {
    SavingWindow s;
    const auto line = [](QWidget* w) { return qobject_cast<QLineEdit*>(w); };
    if (which.startsWith(u"editor"_s) || which.startsWith(u"documents"_s) ||
        which.startsWith(u"entry"_s)) {
        fields = Open(which);
        if (!fields.dialog) return s;
        s.window = fields.dialog.get();
        s.close = [&fields] { Discard(fields); };
        if (which == u"editor 6"_s) {
            line(fields.Control(0))->setText(u"Сотрудникова Анна"_s);
            s.box = fields.fields->DT1[4];
            s.next = fields.Control(5);
            s.save = [w = s.window] { CtrlEnter(*w); };
            s.stored = [phone = line(s.next)] {
                return StoredValue(u"SELECT born FROM personal WHERE pfone = ?"_s, phone->text());
            };
        } else if (which == u"editor 13"_s) {
            for (int i : {1, 2})
                fields.fields->Cm1[size_t(i)]->setCurrentIndex(0);
            s.box = fields.fields->DT1[3];
            s.next = fields.Control(4);
            // Esc, and «Да» to keep what she entered.
            s.save = [w = s.window, &answers] {
                answers.answer(kv::messages::Answer::Yes);
                QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
            };
            s.stored = [note = qobject_cast<QPlainTextEdit*>(s.next)] {
                return StoredValue(u"SELECT time1 FROM j_room_work WHERE comment = ?"_s,
                                   note->toPlainText());
            };
        } else if (which == u"documents 23"_s) {
            fields.fields->Cm1[2]->setCurrentIndex(0);
            s.box = fields.fields->DT1[1];
            // The number proposed gives way to hers.
            s.next = fields.Control(0);
            line(s.next)->clear();
            auto* documents = qobject_cast<kv::stock::ui::frmPFSch*>(fields.dialog.get());
            s.save = [documents] {
                kv::test::ClickOver(documents->OKButton, documents->OKButton->rect().center());
            };
            s.stored = [number = line(s.next)] {
                return StoredValue(u"SELECT odate FROM orders WHERE [№docum] = ?"_s,
                                   number->text());
            };
        } else {
            s.box = fields.fields->DT1[0];
            s.next = fields.Control(1);
            auto* entry = qobject_cast<kv::vaccination::group_entry::ui::frmPriv*>(s.window);
            s.save = [entry] { kv::test::ClickOver(entry->Ok, entry->Ok->rect().center()); };
            s.stored = [result = line(s.next)] {
                return StoredValue(u"SELECT jdate FROM J_DEG WHERE res = ?"_s, result->text());
            };
        }
        return s;
    }
    if (which == u"list 52"_s) {
        App().CurrentRegisterCode = kv::core::RegDeworming;
        auto* list = new kv::registers::ui::frmSprav;
        owner.reset(list);
        list->resize(900, 500);
        if (!kv::test::ShowActive(*list, false)) return s;
        list->FinishFill();
        list->SetPeriod(QDate(2026, 11, 1), QDate(2026, 11, 30), true, true);
        s.window = list;
        s.box = list->DTPicker2();
        s.next = list->DTPicker3();
        // «Новая запись»: a command acts on the period she typed.
        QAction* add = kv::core::ToolbarButton(list->Toolbar1(), u"keyAdd"_s);
        s.save = [list, add] {
            QWidget* button = list->Toolbar1()->widgetForAction(add);
            kv::test::ClickOver(button, button->rect().center());
        };
        s.stored = [] { return kv::settings::GetSetting(kv::core::kUserSection, u"DTP52_1"_s); };
        s.close = [] {};
        return s;
    }
    if (which == u"report"_s) {
        using kv::core::FieldKind;
        const kv::core::EditorField period[] = {
            {201, kv::core::StockVariant::AnyStock, 0, "Начало", FieldKind::Date, "", 0, 2, 0,
             kv::core::CheckKind::NoCheck, kv::core::Requirement::Required},
            {201, kv::core::StockVariant::AnyStock, 1, "Конец", FieldKind::Date, "", 0, 2, 0,
             kv::core::CheckKind::NoCheck, kv::core::Requirement::Required},
        };
        kv::settings::SaveSetting(kv::core::kUserSection, u"DTI1_201"_s, u"2026-11-01"_s);
        auto* input =
            new kv::reports::ui::frmInput(201, u"Отчет"_s, {std::begin(period), std::end(period)});
        owner.reset(input);
        if (!kv::test::ShowActive(*input, false)) return s;
        s.window = input;
        s.box = input->DT1[0];
        s.next = input->DT1[1];
        s.save = [input] { kv::test::ClickOver(input->bPrint, input->bPrint->rect().center()); };
        s.stored = [input] {
            return input->result() == QDialog::Accepted
                       ? kv::settings::GetSetting(kv::core::kUserSection, u"DTI1_201"_s)
                       : QString();
        };
        s.close = [] {};
        return s;
    }
    kv::registers::editor::MoveQuestion question;
    question.child = u"Иванов Петя"_s;
    question.fromGroup = u"Солнышко"_s;
    question.toGroup = u"Теремок"_s;
    question.proposed = QDate(2026, 11, 2);
    auto* move = new kv::registers::editor::ui::MoveDateDialog(question);
    owner.reset(move);
    if (!kv::test::ShowActive(*move, false)) return s;
    s.window = move;
    s.box = move->Date;
    s.next = move->Ok;
    s.save = [move] { kv::test::ClickOver(move->Ok, move->Ok->rect().center()); };
    s.stored = [move] {
        return move->result() == QDialog::Accepted ? move->Chosen().toString(Qt::ISODate)
                                                   : QString();
    };
    s.close = [] {};
    return s;
}

}  // namespace

class TestFieldWindows : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

  private slots:
    void initTestCase() {
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("fields.mdb")), false));
        kv::test::ExecuteAll(*App().AppDb, kFixture);
        // Enter on a focused button and the reference books as the program has them.
        kv::core::PressFocusedButtonsOnEnter();
        kv::core::SetRegisterWindowFactory(kv::core::WindowKind::List, [](RegisterCode) {
            return new kv::registers::ui::frmSprav;
        });
    }
    void cleanupTestCase() { App().Reset(); }

    // A whole date typed over the whole value replaces it: entered by Tab, or with all its text
    // selected. Digits fill day, month and year in turn; a date that does not exist is refused
    // as she leaves the box: the box keeps its date and her text, marked, and she goes on.
    void dateIsWhatSheTyped_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");  // null: refused
        QTest::addColumn<QDate>("before");    // the date shown when she starts typing
        QTest::addColumn<bool>("russian");    // typed on the Russian layout
        const QDate jan20(2027, 1, 20);
        const QDate jan13(2026, 1, 13);
        const QDate dec15(2026, 12, 15);
        const QDate dec1(2026, 12, 1);
        const QDate may1(2026, 5, 1);
        struct Text {
            const char16_t* typed;
            QDate expected;
            QDate before;
            bool russian = false;
        };
        const Text texts[] = {
            {u"20.01.2027", jan20, jan13},
            {u"20012027", jan20, jan13},
            {u"20.1.27", jan20, jan13},
            {u"5.7.26", {2026, 7, 5}, jan13},
            // A date needs its day, month and year: none is taken from the date shown.
            {u"3", {}, jan13},
            {u"3.12", {}, jan13},
            {u"31.02.2027", {}, jan13},
            {u"30.2", {}, jan13},
            // The day typed first is not cut to the shown month's length.
            {u"31122099", {2099, 12, 31}, {2026, 11, 13}},
            {u"31.12.2099", {2099, 12, 31}, {2026, 2, 13}},
            // The Russian layout's comma and slash come with Shift: neither ends the typing.
            {u"15,12,2026", dec15, jan13, true},
            {u"15/12/2026", dec15, jan13, true},
            {u"15.12.2026", dec15, jan13, true},
            // A modifier pressed alone changes nothing.
            {u"15.1⇪2.2026", dec15, jan13},
            // A refused key: the digits on its two sides run on.
            {u"15.1q2.2026", dec15, jan13},
            {u"1⌃5.12⌥.20⇧26◆", dec15, jan13},
            // Backspace erases as in any text, also after the year typed out.
            {u"15.12.2028\b7", {2027, 12, 15}, jan13},
            {u"15.12.2028\b\b\b\b\b\b\b01.2027", {2027, 1, 15}, jan13},
        };
        // What ends a part, typed from Tab: how the typing began does not touch it.
        const Text separated[] = {
            // One-digit days and months end at the separator, on either layout: the keys of "."
            // and "," on the Latin layout are «ю» and «б» on the Russian one.
            {u"1.12.2026", dec1, jan13},
            {u"1ю12ю2026", dec1, jan13, true},
            {u"1б12б2026", dec1, jan13, true},
            {u"1,5,26", may1, jan13},
            {u"1ю5ю26", may1, jan13, true},
            {u"1Б5Б26", may1, jan13, true},
            {u"15ю12ю2026", dec15, jan13, true},
            {u"1ж5ж26", may1, jan13, true},
            {u"1/5/26", may1, jan13},
            // The hyphen, the backslash and a space end a part as well, on either layout.
            {u"1-12-2026", dec1, jan13},
            {u"1-12-2026", dec1, jan13, true},
            {u"2 12 2026", {2026, 12, 2}, jan13},
            {u"2 12 2026", {2026, 12, 2}, jan13, true},
            {u"1\\12\\27", {2027, 12, 1}, jan13},
            {u"1\\12\\27", {2027, 12, 1}, jan13, true},
            {u"1:12:2026", dec1, jan13, true},
            // A letter or another sign is refused: it ends no part, and the digits on its two
            // sides run on.
            {u"4ю5ю20ъ26", {2026, 5, 4}, jan13, true},
            {u"5.5.20q27", {2027, 5, 5}, jan13},
            {u"1ъ5ю12ю2026", dec15, jan13, true},
            {u"1.5.26й", may1, jan13, true},
            {u"1.5.202q", {}, jan13},
        };
        const auto add = [](const char* window, int field, const char* start, const Text& t) {
            const QString typed = QString::fromUtf16(t.typed);
            QTest::addRow("%s, %s, %s%s from %s", window, start,
                          qPrintable(QString(typed).replace(u'\b', u'⌫')), t.russian ? " (ru)" : "",
                          qPrintable(t.before.toString(Qt::ISODate)))
                << QString::fromLatin1(window) << field << QString::fromLatin1(start) << typed
                << t.expected << t.before << t.russian;
        };
        const std::pair<const char*, int> windows[] = {{"editor 6", 3},
                                                       {"documents 23", 1},
                                                       {"documents 24", 1},
                                                       {"entry 52", 0},
                                                       {"editor 70", 2}};
        for (const auto& [window, field] : windows) {
            for (const char* start : {"tab", "all selected"})
                for (const Text& t : texts)
                    add(window, field, start, t);
            for (const Text& t : separated)
                add(window, field, "tab", t);
        }
        // A child's "Дата рождения".
        for (const Text& t : separated)
            add("editor 4", 4, "tab", t);
    }
    void dateIsWhatSheTyped() {
        QFETCH(QString, window);
        QFETCH(int, field);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        QFETCH(QDate, before);
        QFETCH(bool, russian);
        kv::messages::ScriptedAnswerer answers;
        Window w = Open(window);
        QVERIFY(w.dialog);
        DateField* box = w.fields->DateAt(field);
        QVERIFY(box);
        box->setDate(before);
        QWidget* elsewhere = w.Control(field + 1);
        QVERIFY(elsewhere);
        elsewhere->setFocus();
        Reach(box, start);
        QCOMPARE(QApplication::focusWidget(), box);
        TypeAsKeyboard(box, typed, russian ? KeyboardLayout::Ru : KeyboardLayout::Us);
        TypeAsKeyboard(box, QStringLiteral("\t"));
        QTest::qWait(10);
        if (expected.isValid()) {
            QCOMPARE(box->value(), expected);
            QVERIFY(answers.messages().isEmpty());
            QVERIFY(QApplication::focusWidget() != box);
        } else {
            QCOMPARE(box->value(), before);
            // The refusal names the text she sees.
            const QString wrong = LeftRefused(*box, ShownFor(typed, u'.', russian), answers);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
        Discard(w);
    }

    // A whole time typed over the whole value replaces it; the hours take two digits or end at a
    // separator, the minutes two more. The Shift a keyboard sends before ":" or a Caps Lock
    // pressed alone changes nothing; Backspace erases as in any text. The separators end the
    // hours on either layout (":", ";", "ж", "ю", "б", ".", ",", "/", "-", "\\", a space); a
    // letter or another sign is refused, so that the digits on its two sides run on. A time that
    // does not exist is refused as she leaves the box, marked naming it, the box keeping its
    // time and her text.
    void timeIsWhatSheTyped_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("expected");  // null: refused
        QTest::addColumn<bool>("russian");    // typed on the Russian layout
        const struct {
            const char16_t* typed;
            QTime expected;
            bool russian = false;
        } texts[] = {
            {u"23:59", {23, 59}},
            {u"23:59", {23, 59}, true},
            {u"8:30", {8, 30}},
            {u"8:30", {8, 30}, true},
            {u"0:05", {0, 5}},
            {u"2359", {23, 59}},
            {u"0005", {0, 5}},
            {u"930", {9, 30}},
            {u"8", {8, 0}},
            {u"7:5", {7, 5}},
            {u"23:58\b9", {23, 59}},
            {u"8:30\b\b45", {8, 45}},
            {u"2⇪3:59", {23, 59}},
            {u"8⇧:3⌃0", {8, 30}},
            {u"24:00", {}},
            {u"9:75", {}},
            {u"23;59", {23, 59}},
            {u"23ж59", {23, 59}, true},
            {u"8;30", {8, 30}},
            {u"8ж30", {8, 30}, true},
            {u"1.30", {1, 30}},
            {u"1ю30", {1, 30}, true},
            {u"1,05", {1, 5}},
            {u"1б05", {1, 5}, true},
            {u"1ж5", {1, 5}, true},
            {u"1Ю5", {1, 5}, true},
            {u"0/5", {0, 5}},
            {u"1 30", {1, 30}},
            {u"1 30", {1, 30}, true},
            {u"1-30", {1, 30}},
            {u"1\\30", {1, 30}, true},
            // A Shift slipped onto a digit's key is refused, as a letter is: it ends no part, and
            // "130" is no time.
            {u"1$30", {}},
            {u"1@30", {}},
            {u"1;30", {}, true},
            {u"1?30", {}, true},
            {u"1$305", {13, 5}},
            // A stray key is refused: the digits on its two sides run on.
            {u"2q3:59", {23, 59}},
            {u"8:3й0", {8, 30}, true},
            {u"8ж3й0", {8, 30}, true},
            {u"1й5ж30", {15, 30}, true},
            {u"8й30", {8, 30}, true},
            {u"8:3й", {8, 3}, true},
            {u"10:", {}},
        };
        const std::pair<const char*, int> windows[] = {
            {"editor 71", 2}, {"editor 13", 3}, {"editor 101", 2}};
        for (const auto& [window, field] : windows)
            for (const char* start : {"tab", "all selected"})
                for (const auto& t : texts) {
                    const QString typed = QString::fromUtf16(t.typed);
                    QTest::addRow("%s, %s, %s%s", window, start,
                                  qPrintable(QString(typed).replace(u'\b', u'⌫')),
                                  t.russian ? " (ru)" : "")
                        << QString::fromLatin1(window) << field << QString::fromLatin1(start)
                        << typed << t.expected << t.russian;
                }
    }
    void timeIsWhatSheTyped() {
        QFETCH(QString, window);
        QFETCH(int, field);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QTime, expected);
        QFETCH(bool, russian);
        const QTime before(9, 30);
        kv::messages::ScriptedAnswerer answers;
        Window w = Open(window);
        QVERIFY(w.dialog);
        QDateTimeEdit* box = w.fields->DT1[size_t(field)];
        QVERIFY(box);
        QCOMPARE(box->displayFormat(), QStringLiteral("H:mm"));
        box->setTime(before);
        w.Control(field - 1)->setFocus();
        Reach(box, start);
        QCOMPARE(QApplication::focusWidget(), box);
        TypeAsKeyboard(box, typed, russian ? KeyboardLayout::Ru : KeyboardLayout::Us);
        TypeAsKeyboard(box, QStringLiteral("\t"));
        QTest::qWait(10);
        if (expected.isValid()) {
            QCOMPARE(box->time(), expected);
            QVERIFY(answers.messages().isEmpty());
            QVERIFY(QApplication::focusWidget() != box);
        } else {
            QCOMPARE(box->time(), before);
            const QString wrong = LeftRefused(*box, ShownFor(typed, u':', russian), answers);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
        Discard(w);
    }

    // A stored value mended as any text is mended: a click places the cursor, a double-click
    // selects a part, Shift with an arrow one digit, Backspace, Delete, their word forms and
    // Ctrl+X erase, and what she types goes in at the cursor. Left, the box holds what its text
    // says; a text that is no value is refused, the box marked naming it, her text and the value
    // staying.
    // The steps: "click N", "double-click N", "click right", as Reach takes them; the keys
    // ⌫ ⌦ ← → ⇧← ⇧→ ^⌫ ^X; anything else typed on the Russian layout.
    void mendedAsText_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("steps");  // separated by "|"
        // "": refused, the value as it was; "!" and a value: refused, the value that one.
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("signs");  // keys refused with the box's sign
        const struct {
            const char* before;
            const char16_t* steps;
            const char* expected;
            int signs = 0;
        } dates[] =
            {
                // A digit erased at the end, or the year, and typed again.
                {"10.12.2022", u"click right|⌫|1", "10.12.2021"},
                {"10.12.2022", u"click right|⌫|⌫|⌫|⌫|2021", "10.12.2021"},
                {"01.09.2019", u"click right|⌫|5", "01.09.2015"},
                {"01.01.2020", u"click right|⌫|⌫|⌫|⌫|2019", "01.01.2019"},
                {"10.12.2022", u"double-click 2|⌦|2021", "10.12.2021"},
                {"10.12.2022", u"double-click 2|2021", "10.12.2021"},
                {"10.12.2022", u"click right|^⌫|2021", "10.12.2021"},
                {"10.12.2022", u"click right|←|⌫|1", "10.12.2012"},
                {"10.12.2022", u"click right|⌫|⌫|⌫|⌫|⌫|ю2021", "10.12.2021"},
                // The month erased and typed again.
                {"10.12.2022", u"double-click 1|⌫|03", "10.03.2022"},
                {"10.12.2022", u"double-click 1|^X|03", "10.03.2022"},
                {"15.12.2026", u"click 1|→|⌫|⌫|11", "15.11.2026"},
                {"29.11.2026", u"double-click 1|05", "29.05.2026"},
                {"10.12.2022", u"double-click 1|1ъ1", "10.11.2022", 1},
                // One digit selected and typed over.
                {"10.12.2022", u"click right|⇧←|3", "10.12.2023"},
                {"10.12.2022", u"click 0|⇧→|5", "15.12.2022"},
                {"10.12.2022", u"click 1|⇧→|1", "10.11.2022"},
                // A digit typed into a part without erasing: no date she sees, refused.
                {"29.11.2026", u"click 1|5", ""},
                {"10.12.2022", u"click right|1", ""},
                {"10.02.2026", u"double-click 0|31", ""},
                {"10.12.2022", u"double-click 2|202", ""},
                // The year typed out is taken as its last digit goes in: a digit after it makes
                // no date, and the date typed out stays.
                {"10.12.2022", u"double-click 2|20217", "!10.12.2021"},
                {"10.12.2022", u"double-click 1|⌫", ""},
                // A whole date typed into the text.
                {"10.12.2022", u"click 0|5ю3ю2024", "05.03.2024"},
                {"10.12.2022", u"click right|01ю03ю2029|⌫|1", "01.03.2021"},
            },
          times[] = {
              {"9:15", u"click right|⌫|5", "9:15"},
              {"9:15", u"click right|⌫|⌫|15", "9:15"},
              {"10:30", u"click 1|⇧→|5", "10:35"},
              {"10:30", u"double-click 1|^X|15", "10:15"},
              {"10:30", u"click right|^⌫|15", "10:15"},
              {"10:30", u"click right|⌫|⌫|⌫|15", "10:15"},
              {"10:30", u"click right|⌫|⌫|⌫|ж15", "10:15"},
              {"10:30", u"click right|←|⌫|4", "10:40"},
              {"10:30", u"click 1|←|⌦|4", "10:40"},
              {"10:30", u"double-click 1|45", "10:45"},
              {"10:30", u"double-click 0|23", "23:30"},
              {"10:30", u"double-click 1|⌫", ""},
              {"10:30", u"double-click 1|75", ""},
              {"10:30", u"click 1|5", ""},
              {"10:30", u"click right|123", ""},
              // A whole time typed into the text.
              {"10:30", u"double-click 1|459", "4:59"},
              {"10:30", u"click right|9ж15|⌫|6", "9:16"},
          };
        const std::pair<const char*, int> dateWindows[] = {
            {"editor 4", 4}, {"editor 6", 3}, {"documents 23", 1}, {"entry 52", 0}};
        const std::pair<const char*, int> timeWindows[] = {{"editor 13", 3}, {"editor 71", 2}};
        const auto add = [](const char* window, int field, const auto& t) {
            QTest::addRow("%s, %s: %s", window, t.before, qPrintable(QString::fromUtf16(t.steps)))
                << QString::fromLatin1(window) << field << QString::fromLatin1(t.before)
                << QString::fromUtf16(t.steps) << QString::fromLatin1(t.expected) << t.signs;
        };
        for (const auto& [window, field] : dateWindows)
            for (const auto& t : dates)
                add(window, field, t);
        for (const auto& [window, field] : timeWindows)
            for (const auto& t : times)
                add(window, field, t);
    }
    void mendedAsText() {
        QFETCH(QString, window);
        QFETCH(int, field);
        QFETCH(QString, before);
        QFETCH(QString, steps);
        QFETCH(QString, expected);
        QFETCH(int, signs);
        kv::messages::ScriptedAnswerer answers;
        Window w = Open(window);
        QVERIFY(w.dialog);
        QDateTimeEdit* box = w.fields->DT1[size_t(field)];
        QVERIFY(box);
        const bool time = box->displayFormat() == QStringLiteral("H:mm");
        const auto shown = [&] {
            return time ? box->time().toString(QStringLiteral("H:mm"))
                        : box->date().toString(QStringLiteral("dd.MM.yyyy"));
        };
        if (time)
            box->setTime(QTime::fromString(before, QStringLiteral("H:mm")));
        else
            box->setDate(QDate::fromString(before, QStringLiteral("dd.MM.yyyy")));
        QWidget* elsewhere = w.Control(field == 0 ? 1 : field - 1);
        QVERIFY(elsewhere);
        elsewhere->setFocus();
        auto* typing = dynamic_cast<kv::core::BoxTyping*>(box);
        QVERIFY(typing);
        const int signsBefore = typing->refusalsShown();
        const struct {
            const char16_t* name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } keys[] = {
            {u"⌫", Qt::Key_Backspace, Qt::NoModifier},
            {u"⌦", Qt::Key_Delete, Qt::NoModifier},
            {u"←", Qt::Key_Left, Qt::NoModifier},
            {u"→", Qt::Key_Right, Qt::NoModifier},
            {u"⇧←", Qt::Key_Left, Qt::ShiftModifier},
            {u"⇧→", Qt::Key_Right, Qt::ShiftModifier},
            {u"^⌫", Qt::Key_Backspace, Qt::ControlModifier},
            {u"^X", Qt::Key_X, Qt::ControlModifier},
        };
        for (const QString& step : steps.split(u'|')) {
            if (step.startsWith(u"click"_s) || step.startsWith(u"double-click"_s)) {
                Reach(box, step);
                QCOMPARE(QApplication::focusWidget(), box);
                continue;
            }
            const auto key = std::find_if(std::begin(keys), std::end(keys),
                                          [&](const auto& k) { return step == k.name; });
            if (key != std::end(keys))
                // The modifiers as keys of their own, to the window, as the keyboard sends them.
                kv::test::KeyToWindow(box->window()->windowHandle(), key->key, key->modifiers);
            else
                TypeAsKeyboard(box, step, KeyboardLayout::Ru);
        }
        const QString made = box->text().trimmed();
        TypeAsKeyboard(box, QStringLiteral("\t"));
        QTest::qWait(10);
        QCOMPARE(typing->refusalsShown() - signsBefore, signs);
        if (!expected.isEmpty() && !expected.startsWith(u'!')) {
            QCOMPARE(shown(), expected);
            QVERIFY(answers.messages().isEmpty());
        } else {
            QCOMPARE(shown(), expected.isEmpty() ? before : expected.mid(1));
            const QString wrong = LeftRefused(*box, made, answers);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
        Discard(w);
    }

    // A paste goes into the text as typing does, at the cursor or over the selection, its
    // separators the box's own and blanks around it left out: left, the box holds what its text
    // says, or a whole value pasted into it. A paste with anything but digits, separators and
    // blanks is refused whole with a message, the text as it was, and so is one of three parts
    // whose year is written with neither two digits nor four. Ctrl+V, Shift+Insert and the
    // text's menu paste alike.
    void pasteGoesIntoTheText_data() {
        QTest::addColumn<bool>("time");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");     // the text after the paste
        QTest::addColumn<QString>("expected");  // "": refused
        QTest::addColumn<QString>("message");   // begins the refusal
        const struct {
            bool time;
            const char* start;
            const char* how;
            const char16_t* pasted;
            const char16_t* shown;
            const char* expected;
            const char16_t* message = u"";
        } rows[] = {
            // Her text goes in as she wrote it, separators and all, and a refusal names it.
            {false, "tab", "ctrl+v", u"1/12/26", u"1/12/26", "01.12.2026"},
            {false, "tab", "shift+insert", u" 07.12.2026 ", u"07.12.2026", "07.12.2026"},
            {false, "click 1", "menu", u"1-12-2026", u"10.11-12-20262.2022", "01.12.2026"},
            {false, "click right", "ctrl+v", u"7 12 2026", u"10.12.20227 12 2026", "07.12.2026"},
            {false, "tab", "ctrl+v", u"1\\12\\27", u"1\\12\\27", "01.12.2027"},
            {false, "tab", "ctrl+v", u"1ю12ю2026", u"1ю12ю2026", "01.12.2026"},
            {false, "tab", "ctrl+v", u"\t20012027\n", u"20012027", "20.01.2027"},
            {false, "double-click 2", "ctrl+v", u"2021", u"10.12.2021", "10.12.2021"},
            {false, "click 1", "ctrl+v", u"07.12.2026 г.", u"10.12.2022", "",
             u"Текст «07.12.2026 г.» не вставлен"},
            {false, "tab", "menu", u"12.2026", u"12.2026", "", u"Даты «12.2026» нет"},
            // Three parts with a year of one or three digits are no date written anywhere.
            {false, "tab", "ctrl+v", u"1.2.3", u"10.12.2022", "", u"Текст «1.2.3» не вставлен"},
            {false, "click 1", "menu", u"01.02.345", u"10.12.2022", "",
             u"Текст «01.02.345» не вставлен"},
            {false, "tab", "ctrl+v", u"1.2.03", u"1.2.03", "01.02.2003"},
            // A date from its year, as copied from elsewhere.
            {false, "tab", "ctrl+v", u"2026-12-07", u"2026-12-07", "07.12.2026"},
            {false, "tab", "menu", u" 2026/1/7 ", u"2026/1/7", "07.01.2026"},
            {false, "tab", "ctrl+v", u"2026-13-07", u"2026-13-07", "", u"Даты «2026-13-07» нет"},
            {false, "tab", "ctrl+v", u"31/02/2026", u"31/02/2026", "", u"Даты «31/02/2026» нет"},
            {true, "tab", "ctrl+v", u"8:30", u"8:30", "8:30"},
            {true, "tab", "shift+insert", u" 8.30 ", u"8.30", "8:30"},
            {true, "tab", "menu", u"830", u"830", "8:30"},
            {true, "tab", "ctrl+v", u"23 59", u"23 59", "23:59"},
            {true, "tab", "ctrl+v", u"8", u"8", "8:00"},
            {true, "click 1", "ctrl+v", u"8", u"10:380", "", u"Времени «10:380» нет"},
            {true, "tab", "ctrl+v", u"8:30:00", u"8:30:00", "", u"Времени «8:30:00» нет"},
            {true, "tab", "menu", u"полдень", u"10:30", "", u"Текст «полдень» не вставлен"},
            {true, "tab", "ctrl+v", u"25:00", u"25:00", "", u"Времени «25:00» нет"},
        };
        for (const auto& r : rows)
            QTest::addRow("%s, %s, %s, %s", r.time ? "time" : "date", r.start, r.how,
                          qPrintable(QString::fromUtf16(r.pasted)))
                << r.time << QString::fromLatin1(r.start) << QString::fromLatin1(r.how)
                << QString::fromUtf16(r.pasted) << QString::fromUtf16(r.shown)
                << QString::fromLatin1(r.expected) << QString::fromUtf16(r.message);
    }
    void pasteGoesIntoTheText() {
        QFETCH(bool, time);
        QFETCH(QString, start);
        QFETCH(QString, how);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        QFETCH(QString, message);
        Boxes boxes;
        QVERIFY(boxes.active);
        QDateTimeEdit* box = time ? static_cast<QDateTimeEdit*>(boxes.time) : boxes.date;
        boxes.date->setDate({2022, 12, 10});
        boxes.time->setTime({10, 30});
        const QString before = box->text();
        QGuiApplication::clipboard()->setText(pasted);
        kv::messages::ScriptedAnswerer answers;
        boxes.other->setFocus();
        Reach(box, start);
        if (how == u"ctrl+v"_s) {
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else if (how == u"shift+insert"_s) {
            QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        } else {
            QLineEdit* edit = box->findChild<QLineEdit*>();
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, edit->rect().center(),
                                        edit->mapToGlobal(edit->rect().center()));
            QApplication::sendEvent(box, &menuEvent);
            QMenu* menu = nullptr;
            for (QMenu* m : edit->findChildren<QMenu*>())
                if (m->isVisible()) menu = m;
            QVERIFY(menu);
            QAction* paste = nullptr;
            for (QAction* action : menu->actions())
                if (action->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste")))
                    paste = action;
            QVERIFY(paste);
            QVERIFY(paste->isEnabled());
            paste->trigger();
            menu->close();
        }
        QCOMPARE(box->text(), shown);
        const bool refusedWhole = message.startsWith(u"Текст"_s);
        QCOMPARE(answers.messages().size(), refusedWhole ? 1 : 0);
        TypeAsKeyboard(box, u"\t"_s);
        QTest::qWait(10);
        if (refusedWhole) {
            QCOMPARE(box->text(), before);
            QCOMPARE(answers.messages().size(), 1);
            QVERIFY2(answers.messages()[0].text.startsWith(message),
                     qPrintable(answers.messages()[0].text));
            return;
        }
        if (expected.isEmpty()) {
            // Left, a text that is no value is refused by the box's mark.
            QVERIFY2(box->toolTip().startsWith(message), qPrintable(box->toolTip()));
            const QString wrong = LeftRefused(*box, shown, answers);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            return;
        }
        QCOMPARE(box->text(), expected);
        QVERIFY(answers.messages().isEmpty());
    }

    // PageUp and PageDown do nothing in a date or a time box: no step of ten days or hours.
    // The arrows still step the part the cursor is in, the day after Tab.
    void pageKeysDoNothing() {
        Boxes boxes;
        QVERIFY(boxes.active);
        boxes.date->setDate({1999, 10, 1});
        boxes.time->setTime({10, 30});
        for (QDateTimeEdit* box :
             {static_cast<QDateTimeEdit*>(boxes.date), static_cast<QDateTimeEdit*>(boxes.time)}) {
            const QString shown = box->text();
            box->setFocus(Qt::TabFocusReason);
            for (const Qt::Key key : {Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageDown})
                QTest::keyClick(box, key);
            QCOMPARE(box->text(), shown);
            QCOMPARE(box->findChild<QLineEdit*>()->selectedText(), shown);
        }
        QTest::keyClick(boxes.date, Qt::Key_Up);
        QCOMPARE(boxes.date->date(), QDate(1999, 10, 1).addDays(1));
    }

    // F4 and Alt+↓ open the calendar on the date she typed, as the box's button does, and never
    // step it: Esc closes the calendar with the date as it was. In a time box they change
    // nothing.
    void openKeysOpenTheCalendar_data() {
        QTest::addColumn<bool>("f4");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        for (const bool f4 : {true, false}) {
            const char* key = f4 ? "F4" : "Alt+Down";
            QTest::addRow("%s", key) << f4 << QString() << QDate(2022, 12, 15);
            QTest::addRow("%s after typing", key) << f4 << u"1.3.2021"_s << QDate(2021, 3, 1);
        }
    }
    void openKeysOpenTheCalendar() {
        QFETCH(bool, f4);
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        Boxes boxes;
        QVERIFY(boxes.active);
        boxes.date->setDate({2022, 12, 15});
        boxes.time->setTime({10, 30});
        kv::messages::ScriptedAnswerer answers;
        boxes.date->setFocus(Qt::TabFocusReason);
        if (!typed.isEmpty()) TypeAsKeyboard(boxes.date, typed);
        kv::test::PressOpenKey(*boxes.date, f4);
        QCalendarWidget* calendar = kv::test::OpenCalendar();
        QVERIFY(calendar);
        QCOMPARE(calendar->selectedDate(), expected);
        QCOMPARE(boxes.date->date(), expected);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!kv::test::OpenCalendar());
        TypeAsKeyboard(boxes.date, u"\t"_s);
        QCOMPARE(boxes.date->date(), expected);
        boxes.time->setFocus(Qt::TabFocusReason);
        kv::test::PressOpenKey(*boxes.time, f4);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(boxes.time->time(), QTime(10, 30));
        QVERIFY(answers.messages().isEmpty());
    }

    // The calendar's arrows browse: the box keeps its date, and says nothing of a new one, until
    // she picks a day (Enter, a click on it); Esc or a click outside close it with the date as
    // it was.
    void calendarBrowsedKeepsTheDate_data() {
        QTest::addColumn<QString>("close");
        QTest::addColumn<QDate>("expected");
        for (const char* close : {"Esc", "outside"})
            QTest::addRow("%s", close) << QString::fromLatin1(close) << QDate(2022, 12, 15);
        QTest::newRow("Enter") << u"Enter"_s << QDate(2022, 12, 24);
        QTest::newRow("click on a day") << u"click"_s << QDate(2022, 12, 24);
    }
    void calendarBrowsedKeepsTheDate() {
        QFETCH(QString, close);
        QFETCH(QDate, expected);
        Boxes boxes;
        QVERIFY(boxes.active);
        boxes.date->setDate({2022, 12, 15});
        QList<QDate> entered;
        connect(boxes.date, &DateField::dateEntered, this, [&](QDate d) { entered << d; });
        boxes.date->setFocus(Qt::TabFocusReason);
        kv::test::PressOpenKey(*boxes.date, true);
        QCalendarWidget* calendar = kv::test::OpenCalendar();
        QVERIFY(calendar);
        QWidget* popup = QApplication::activePopupWidget();
        // Three days on and a week down, as her arrows go: 15.12 → 18.12 → 25.12 → 24.12.
        for (const Qt::Key key :
             {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left})
            kv::test::KeyToWindow(popup->windowHandle(), key);
        QCOMPARE(calendar->selectedDate(), QDate(2022, 12, 24));
        QCOMPARE(boxes.date->date(), QDate(2022, 12, 15));
        QCOMPARE(entered, QList<QDate>());
        if (close == u"Esc") {
            kv::test::KeyToWindow(popup->windowHandle(), Qt::Key_Escape);
        } else if (close == u"Enter") {
            kv::test::KeyToWindow(popup->windowHandle(), Qt::Key_Return);
        } else if (close == u"outside") {
            const QPoint away = popup->mapFromGlobal(boxes.other->mapToGlobal(QPoint(4, 4)));
            QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, away);
        } else {
            auto* view = calendar->findChild<QAbstractItemView*>();
            QVERIFY(view);
            const QModelIndex day = view->currentIndex();
            QVERIFY(day.isValid());
            const QPoint at = view->viewport()->mapTo(popup, view->visualRect(day).center());
            QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, at);
        }
        QTRY_VERIFY(!kv::test::OpenCalendar());
        QCOMPARE(boxes.date->date(), expected);
        QCOMPARE(entered,
                 expected == QDate(2022, 12, 15) ? QList<QDate>() : QList<QDate>{expected});
        QCOMPARE(boxes.date->enteredByHand(), expected != QDate(2022, 12, 15));
    }

    // Digits typed over the calendar's days, then Enter, pick that day of the month the
    // calendar shows: opened afresh it shows the box's month, whatever she browsed and dropped
    // before; browsed by PgUp, ↑ or its month menu, the month she browsed to.
    void calendarTypedDayIsOfTheMonthShown_data() {
        QTest::addColumn<QString>("before");  // browsed in an opening dropped by Esc
        QTest::addColumn<QString>("browse");  // browsed in the opening she types in
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("fresh") << QString() << QString() << u"5"_s << QDate(2023, 4, 5);
        QTest::newRow("fresh, its own day")
            << QString() << QString() << u"11"_s << QDate(2023, 4, 11);
        QTest::newRow("up six times dropped")
            << u"up"_s << QString() << u"25"_s << QDate(2023, 4, 25);
        QTest::newRow("PgUp dropped") << u"pgup"_s << QString() << u"25"_s << QDate(2023, 4, 25);
        QTest::newRow("month menu dropped")
            << u"menu"_s << QString() << u"25"_s << QDate(2023, 4, 25);
        QTest::newRow("up six times") << QString() << u"up"_s << u"25"_s << QDate(2023, 2, 25);
        QTest::newRow("PgUp") << QString() << u"pgup"_s << u"07"_s << QDate(2023, 3, 7);
        QTest::newRow("month menu") << QString() << u"menu"_s << u"25"_s << QDate(2023, 7, 25);
        QTest::newRow("month menu, day 31")
            << QString() << u"menu"_s << u"31"_s << QDate(2023, 7, 31);
    }
    void calendarTypedDayIsOfTheMonthShown() {
        QFETCH(QString, before);
        QFETCH(QString, browse);
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        Boxes boxes;
        QVERIFY(boxes.active);
        boxes.date->setDate({2023, 4, 11});
        kv::messages::ScriptedAnswerer answers;
        boxes.date->setFocus(Qt::TabFocusReason);
        const auto browseBy = [](const QString& how) {
            QCalendarWidget* calendar = kv::test::OpenCalendar();
            QWidget* popup = QApplication::activePopupWidget();
            if (how == u"up"_s) {
                for (int k = 0; k < 6; ++k)
                    kv::test::KeyToWindow(popup->windowHandle(), Qt::Key_Up);
            } else if (how == u"pgup"_s) {
                kv::test::KeyToWindow(popup->windowHandle(), Qt::Key_PageUp);
            } else if (how == u"menu"_s) {
                // July picked from the menu of the month's button.
                auto* month = calendar->findChild<QToolButton*>(u"qt_calendar_monthbutton"_s);
                QVERIFY(month && month->menu());
                month->menu()->actions().at(6)->trigger();
            }
        };
        if (!before.isEmpty()) {
            kv::test::PressOpenKey(*boxes.date, true);
            QVERIFY(kv::test::OpenCalendar());
            browseBy(before);
            kv::test::KeyToWindow(QApplication::activePopupWidget()->windowHandle(),
                                  Qt::Key_Escape);
            QTRY_VERIFY(!kv::test::OpenCalendar());
            QCOMPARE(boxes.date->date(), QDate(2023, 4, 11));
        }
        kv::test::PressOpenKey(*boxes.date, before.isEmpty());
        QCalendarWidget* calendar = kv::test::OpenCalendar();
        QVERIFY(calendar);
        QCOMPARE(calendar->selectedDate(), QDate(2023, 4, 11));
        browseBy(browse);
        QCOMPARE(calendar->monthShown(), expected.month());
        QWindow* popup = QApplication::activePopupWidget()->windowHandle();
        for (const QChar c : typed)
            QTest::keyClick(popup, c.toLatin1());
        QTest::keyClick(popup, Qt::Key_Return);
        QTRY_VERIFY(!kv::test::OpenCalendar());
        QCOMPARE(boxes.date->date(), expected);
        TypeAsKeyboard(boxes.date, u"\t"_s);
        QCOMPARE(boxes.date->date(), expected);
        QVERIFY(answers.messages().isEmpty());
    }

    // Her text over the days goes when she shows another month, by the mouse or the keys, on
    // either layout, and the day marked goes with the page: Enter picks that day of the month she
    // sees, and the box holds it.
    void calendarTextGoesWithItsMonth_data() {
        QTest::addColumn<QString>("browse");
        QTest::addColumn<bool>("ru");
        QTest::addColumn<QDate>("expected");
        const struct {
            const char* browse;
            QDate expected;
        } rows[] = {
            {"next month's arrow", {2018, 8, 5}},
            {"previous month's arrow", {2018, 6, 5}},
            {"wheel", {2018, 8, 5}},
            {"month menu", {2018, 9, 5}},
            {"year box", {2019, 7, 5}},
            {"PgDn", {2018, 8, 5}},
            {"arrow twice to the 31st", {2018, 9, 30}},
        };
        for (const bool ru : {false, true})
            for (const auto& r : rows)
                QTest::addRow("%s%s", r.browse, ru ? ", ru" : "")
                    << QString::fromLatin1(r.browse) << ru << r.expected;
    }
    void calendarTextGoesWithItsMonth() {
        QFETCH(QString, browse);
        QFETCH(bool, ru);
        QFETCH(QDate, expected);
        const KeyboardLayout layout = ru ? KeyboardLayout::Ru : KeyboardLayout::Us;
        Boxes boxes;
        QVERIFY(boxes.active);
        boxes.date->setDate({2018, 7, 6});
        kv::messages::ScriptedAnswerer answers;
        boxes.date->setFocus(Qt::TabFocusReason);
        kv::test::PressOpenKey(*boxes.date, true);
        QCalendarWidget* calendar = kv::test::OpenCalendar();
        QVERIFY(calendar);
        QWindow* popup = QApplication::activePopupWidget()->windowHandle();
        // A day closed by a separator: on ru the comma is Shift and the «.» key.
        const bool last = browse.startsWith(u"arrow twice"_s);
        const QString day = last ? u"31"_s : u"5"_s;
        kv::test::TypeToWindow(popup, day + (ru ? u',' : u'.'), layout);
        const auto textShown = [&] {
            for (const QLabel* label : calendar->findChildren<QLabel*>())
                if (label->isVisible() && label->text() == day + u'.') return true;
            return false;
        };
        QVERIFY(textShown());
        QCOMPARE(calendar->selectedDate(), QDate(2018, 7, day.toInt()));
        auto* view = calendar->findChild<QAbstractItemView*>();
        const auto click = [calendar](const char* name) {
            auto* button = calendar->findChild<QToolButton*>(QString::fromLatin1(name));
            QVERIFY(button);
            kv::test::ClickOver(button, button->rect().center());
        };
        if (browse == u"next month's arrow"_s) {
            click("qt_calendar_nextmonth");
        } else if (browse == u"previous month's arrow"_s) {
            click("qt_calendar_prevmonth");
        } else if (last) {
            click("qt_calendar_nextmonth");
            click("qt_calendar_nextmonth");
        } else if (browse == u"wheel"_s) {
            kv::test::WheelOver(view, -1);
        } else if (browse == u"month menu"_s) {
            QVERIFY(PickMonthFromMenu(*calendar, 9));
        } else if (browse == u"year box"_s) {
            QVERIFY(OpenYearBox(*calendar));
            kv::test::TypeToWindow(popup, u"2019\n"_s, layout);
        } else {
            QTest::keyClick(popup, Qt::Key_PageDown);
        }
        QCOMPARE(calendar->yearShown(), expected.year());
        QCOMPARE(calendar->monthShown(), expected.month());
        QVERIFY(!textShown());
        QCOMPARE(calendar->selectedDate(), expected);
        QCOMPARE(QApplication::focusWidget(), view);
        kv::test::TypeToWindow(popup, u"\n"_s, layout);
        QTRY_VERIFY(!kv::test::OpenCalendar());
        QCOMPARE(boxes.date->date(), expected);
        TypeAsKeyboard(boxes.date, u"\t"_s, layout);
        QCOMPARE(boxes.date->date(), expected);
        QVERIFY(answers.messages().isEmpty());
    }

    // What she types over the calendar's days is read as the box reads its own text, however
    // slowly she types: a day of the month shown, a day and a month of its year, a whole date in
    // any form the box reads; Enter puts exactly that date into the box. A text that is no date
    // is refused with a word, the calendar closes and the box keeps its date. An empty box's
    // calendar opens on today, and a day typed there is of today's month.
    void calendarTypingReadsAsTheBox_data() {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("ru");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");  // null: refused
        const QDate today = QDate::currentDate();
        const QDate none;
        const struct {
            bool empty;
            bool ru;
            const char16_t* typed;
            QDate expected;
        } rows[] = {
            {false, false, u"5", {2023, 4, 5}},
            {false, false, u"25", {2023, 4, 25}},
            {false, false, u"03.07", {2023, 7, 3}},
            {false, false, u"03.07.2019", {2019, 7, 3}},
            {false, false, u"3/7/2019", {2019, 7, 3}},
            {false, true, u"3ю7ю2019", {2019, 7, 3}},
            {false, false, u"3-7-19", {kv::convert::FullYear(19), 7, 3}},
            {false, false, u"03072019", {2019, 7, 3}},
            {false, false, u"2019-07-03", {2019, 7, 3}},
            {false, false, u"03.07.2019\b\b\b\b2020", {2020, 7, 3}},
            {false, false, u"31", none},
            {false, false, u"45.13", none},
            {false, false, u"3.7.201", none},
            {false, false, u"abc", none},
            // On ru «б» is the key of the comma: the refusal names her letters as she typed them.
            {false, true, u"абв", none},
            {true, false, u"", today},
            {true, false, u"5", {today.year(), today.month(), 5}},
            {true, false, u"03.07.2019", {2019, 7, 3}},
            {true, false, u"99", none},
        };
        for (const bool slowly : {false, true})
            for (const auto& r : rows)
                QTest::addRow("%s«%s»%s", r.empty ? "empty box, " : "",
                              qPrintable(QString::fromUtf16(r.typed).replace(u'\b', u'⌫')),
                              slowly ? " slowly" : "")
                    << r.empty << r.ru << QString::fromUtf16(r.typed) << r.expected;
    }
    void calendarTypingReadsAsTheBox() {
        QFETCH(bool, empty);
        QFETCH(bool, ru);
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        const bool slowly = QString::fromLatin1(QTest::currentDataTag()).endsWith(u" slowly"_s);
        Boxes boxes;
        QVERIFY(boxes.active);
        boxes.date->setAllowEmpty(empty);
        boxes.date->setValue(empty ? QDate() : QDate(2023, 4, 11));
        const QDate before = boxes.date->value();
        kv::messages::ScriptedAnswerer answers;
        boxes.date->setFocus(Qt::TabFocusReason);
        kv::test::PressOpenKey(*boxes.date, true);
        QCalendarWidget* calendar = kv::test::OpenCalendar();
        QVERIFY(calendar);
        const QDate opened = empty ? QDate::currentDate() : before;
        QCOMPARE(calendar->selectedDate(), opened);
        QCOMPARE(calendar->yearShown(), opened.year());
        QCOMPARE(calendar->monthShown(), opened.month());
        // Slowly: a key after the toolkit's own wait, its timer cut short.
        if (slowly) calendar->setDateEditAcceptDelay(1);
        const auto wait = [slowly] {
            if (slowly) QTest::qWait(20);
        };
        QWindow* popup = QApplication::activePopupWidget()->windowHandle();
        kv::test::TypeToWindow(popup, typed + u'\n', ru ? KeyboardLayout::Ru : KeyboardLayout::Us,
                               wait);
        QTRY_VERIFY(!kv::test::OpenCalendar());
        QCOMPARE(boxes.date->value(), expected.isValid() ? expected : before);
        if (expected.isValid()) {
            QCOMPARE(answers.messages().size(), 0);
        } else {
            QCOMPARE(answers.messages().size(), 1);
            QVERIFY2(answers.messages()[0].text.startsWith(u"Даты «%1» нет."_s.arg(typed)),
                     qPrintable(answers.messages()[0].text));
            QCOMPARE(QApplication::focusWidget(), boxes.date);
        }
        TypeAsKeyboard(boxes.date, u"\t"_s);
        QCOMPARE(boxes.date->value(), expected.isValid() ? expected : before);
        QCOMPARE(answers.messages().size(), expected.isValid() ? 0 : 1);
    }

    // After the calendar's year box or its month menu her keys reach the days again: a day typed
    // and Enter pick that day of the month she chose, in that opening and in the next one.
    void keysReachTheCalendarAfterItsYearAndMonth_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("reopened");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("year box, Enter") << u"year enter"_s << false << QDate(2020, 4, 5);
        QTest::newRow("year box, a click on the days")
            << u"year click"_s << false << QDate(2020, 4, 5);
        QTest::newRow("month menu") << u"month"_s << false << QDate(2023, 7, 5);
        QTest::newRow("year box, Esc, opened again")
            << u"year enter"_s << true << QDate(2023, 4, 5);
        QTest::newRow("month menu, Esc, opened again") << u"month"_s << true << QDate(2023, 4, 5);
    }
    void keysReachTheCalendarAfterItsYearAndMonth() {
        QFETCH(QString, how);
        QFETCH(bool, reopened);
        QFETCH(QDate, expected);
        Boxes boxes;
        QVERIFY(boxes.active);
        kv::messages::ScriptedAnswerer answers;
        QCalendarWidget* calendar = boxes.openCalendar();
        QVERIFY(calendar);
        QWindow* popup = QApplication::activePopupWidget()->windowHandle();
        if (how.startsWith(u"year"_s)) {
            QWidget* edit = OpenYearBox(*calendar);
            QVERIFY(edit);
            kv::test::TypeToWindow(popup, how == u"year enter"_s ? u"2020\n"_s : u"2020"_s);
            if (how == u"year click"_s) {
                auto* view = calendar->findChild<QAbstractItemView*>();
                kv::test::ClickOver(view, view->rect().center());
            }
            QTRY_VERIFY(!edit->isVisible());
            QCOMPARE(calendar->yearShown(), 2020);
        } else {
            QVERIFY(PickMonthFromMenu(*calendar, 7));
            QCOMPARE(calendar->monthShown(), 7);
        }
        QVERIFY(kv::test::OpenCalendar());
        if (reopened) {
            QTest::keyClick(popup, Qt::Key_Escape);
            QTRY_VERIFY(!kv::test::OpenCalendar());
            QCOMPARE(boxes.date->date(), QDate(2023, 4, 11));
            kv::test::PressOpenKey(*boxes.date, true);
            QVERIFY(kv::test::OpenCalendar());
            popup = QApplication::activePopupWidget()->windowHandle();
        }
        kv::test::TypeToWindow(popup, u"5\n"_s);
        QTRY_VERIFY(!kv::test::OpenCalendar());
        QCOMPARE(boxes.date->date(), expected);
        QVERIFY(answers.messages().isEmpty());
    }

    // The calendar's year box, on either layout: a year of four digits or two ("19" is 2019, as a
    // date box reads it) is the year shown, whether Enter, Tab or a click on the days ends it, and
    // the days then have her keys; erased, it keeps its year; a text that is no year is refused
    // naming it, the calendar closing on the box's date. A whole date typed into it is the date
    // she meant, her Backspace in it counted: the year box gives its year back and Enter picks her
    // date.
    void yearBoxTyping_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("afterClick");  // typed after a click on the days; none: no click
        QTest::addColumn<bool>("ru");
        QTest::addColumn<QDate>("expected");  // null: refused
        QTest::addColumn<QString>("refused");
        const struct {
            const char* tag;
            const char16_t* typed;
            const char16_t* afterClick;
            QDate expected;
            const char16_t* refused = u"";
        } rows[] = {
            {"03.07.2019", u"03.07.2019\n", nullptr, {2019, 7, 3}},
            {"3/7/2019", u"3/7/2019\n", nullptr, {2019, 7, 3}},
            {"5.6, the year shown", u"5.6\n", nullptr, {2023, 6, 5}},
            {"04, Backspace, 3.07.2019", u"04\b3.07.2019\n", nullptr, {2019, 7, 3}},
            {"2, two Backspaces, 03/07/2019", u"2\b\b03/07/2019\n", nullptr, {2019, 7, 3}},
            {"2020, then 5", u"2020\n5\n", nullptr, {2020, 4, 5}},
            {"19, then 5", u"19\n5\n", nullptr, {2019, 4, 5}},
            {"5, then 5", u"5\n5\n", nullptr, {kv::convert::FullYear(5), 4, 5}},
            {"2020, Tab, then 5", u"2020\t5\n", nullptr, {2020, 4, 5}},
            {"19, Tab, then 5", u"19\t5\n", nullptr, {2019, 4, 5}},
            {"19, a click on the days, then 5", u"19", u"5\n", {2019, 4, 5}},
            {"erased, then 5", u"\b\n5\n", nullptr, {2023, 4, 5}},
            {"201", u"201\n", nullptr, {}, u"201"},
            {"201, Tab", u"201\t", nullptr, {}, u"201"},
            {"201, a click on the days", u"201", u"", {}, u"201"},
        };
        for (const bool ru : {false, true})
            for (const auto& r : rows)
                QTest::addRow("%s%s", r.tag, ru ? ", ru" : "")
                    << QString::fromUtf16(r.typed)
                    << (r.afterClick ? QString::fromUtf16(r.afterClick) : QString()) << ru
                    << r.expected << QString::fromUtf16(r.refused);
        // On ru the comma is Shift and the «.» key: Shift goes to the year box as a key of its own.
        QTest::newRow("03,07,2019, ru")
            << u"03,07,2019\n"_s << QString() << true << QDate(2019, 7, 3) << QString();
        QTest::newRow("04, Backspace, 3,07,2019, ru")
            << u"04\b3,07,2019\n"_s << QString() << true << QDate(2019, 7, 3) << QString();
    }
    void yearBoxTyping() {
        QFETCH(QString, typed);
        QFETCH(QString, afterClick);
        QFETCH(bool, ru);
        QFETCH(QDate, expected);
        QFETCH(QString, refused);
        const KeyboardLayout layout = ru ? KeyboardLayout::Ru : KeyboardLayout::Us;
        Boxes boxes;
        QVERIFY(boxes.active);
        kv::messages::ScriptedAnswerer answers;
        QCalendarWidget* calendar = boxes.openCalendar();
        QVERIFY(calendar);
        QWindow* popup = QApplication::activePopupWidget()->windowHandle();
        QVERIFY(OpenYearBox(*calendar));
        kv::test::TypeToWindow(popup, typed, layout);
        if (!afterClick.isNull()) {
            auto* view = calendar->findChild<QAbstractItemView*>();
            kv::test::ClickOver(view, view->rect().center());
            kv::test::TypeToWindow(popup, afterClick, layout);
        }
        QTRY_VERIFY(!kv::test::OpenCalendar());
        QCOMPARE(boxes.date->date(), expected.isValid() ? expected : QDate(2023, 4, 11));
        if (refused.isEmpty()) {
            QVERIFY(answers.messages().isEmpty());
            return;
        }
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY2(answers.messages()[0].text.startsWith(u"Год «%1» не прочитан"_s.arg(refused)),
                 qPrintable(answers.messages()[0].text));
        QCOMPARE(QApplication::focusWidget(), boxes.date);
        // Opened again, the calendar has its days and her keys, the year box closed.
        kv::test::PressOpenKey(*boxes.date, true);
        QVERIFY(kv::test::OpenCalendar());
        QVERIFY(!calendar->findChild<QWidget*>(u"qt_calendar_yearedit"_s)->isVisible());
        kv::test::TypeToWindow(QApplication::activePopupWidget()->windowHandle(), u"5\n"_s, layout);
        QTRY_VERIFY(!kv::test::OpenCalendar());
        QCOMPARE(boxes.date->date(), QDate(2023, 4, 5));
    }

    // Every text box the windows build from their field descriptions keeps what she had: a
    // one-line box takes a cell copied from a spreadsheet as one line where it fits whole, and
    // refuses it where it does not; a multi-line box with a length refuses a long paste at its
    // start, her text kept whole.
    void everyTextBoxKeepsItsText() {
        QStringList windows{u"card"_s};
        for (const RegisterCode code : kv::registers::editor::ScreenCodes())
            windows << u"editor %1"_s.arg(code);
        for (const auto& kind : kv::stock::DocumentKinds())
            windows << u"documents %1"_s.arg(kind.code);
        for (RegisterCode code = 0; code < kv::core::RegisterTableSize; ++code)
            if (kv::vaccination::group_entry::FindEntryRegister(code))
                windows << u"entry %1"_s.arg(code);
        const QString had = u"мама 111, бабушка 222"_s;
        const QString phones = u"8-900-000-00-00 папа, "_s.repeated(20);
        int lines = 0, memos = 0, cut = 0, refused = 0;
        QStringList wrong;
        for (const QString& which : windows) {
            kv::messages::ScriptedAnswerer quiet;
            Window w = Open(which);
            if (!w.dialog || !w.fields) continue;
            const auto open = [](QWidget* box) {
                return box && box->isVisible() && box->isEnabled();
            };
            for (QLineEdit* line : w.fields->Text1) {
                if (!open(line) || line->isReadOnly() || line->validator() ||
                    !line->inputMask().isEmpty())
                    continue;
                ++lines;
                kv::test::ClickOver(line, QPoint(4, line->height() / 2));
                QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
                const QString before = line->text();
                QGuiApplication::clipboard()->setText(u"II-АБ\n123456\n"_s);
                QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
                const QString one = u"II-АБ 123456"_s;
                const QString expected = one.size() <= line->maxLength() ? one : before;
                if (one.size() > line->maxLength()) ++refused;
                if (line->text() != expected)
                    wrong << u"%1 «%2»: «%3»"_s.arg(which, line->objectName(), line->text());
            }
            for (QPlainTextEdit* memo : w.fields->Text2) {
                if (!open(memo) || memo->isReadOnly()) continue;
                ++memos;
                memo->setPlainText(had);
                kv::test::ClickOver(memo->viewport(), QPoint(2, 2));
                QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
                QGuiApplication::clipboard()->setText(phones);
                QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
                const QString shown = memo->toPlainText();
                if (shown.size() < phones.size() + had.size()) ++cut;
                if (!shown.endsWith(had))
                    wrong << u"%1 «%2»: …«%3»"_s.arg(which, memo->objectName(), shown.right(30));
            }
            Discard(w);
        }
        qInfo("%lld windows, %d one-line boxes, %d multi-line boxes, %d of them with a length",
              qsizetype(windows.size()), lines, memos, cut);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"\n"_s)));
        QVERIFY(lines > 10);
        QVERIFY(refused > 0);
        QVERIFY(cut > 0);
    }

    // Ctrl+Z gives back the value she found in the box, selected, however her typing or paste
    // began and whether or not it made a whole value; her next digit then replaces it. Out of the
    // box and back, what she typed stays.
    void undoTakesBackTheTyping_data() {
        QTest::addColumn<bool>("time");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys");  // "paste:" and the text: a paste by Ctrl+V
        QTest::addColumn<int>("undoKey");
        const int z = Qt::Key_Z, ya = 0x042F;  // «Я»: Ctrl+Z on a keyboard with no Latin layout
        QTest::newRow("year clicked, one digit") << false << u"click 2"_s << u"3"_s << z;
        QTest::newRow("month double-clicked, whole")
            << false << u"double-click 1"_s << u"05"_s << z;
        QTest::newRow("whole date after Tab") << false << u"tab"_s << u"1.12.2027"_s << z;
        QTest::newRow("day after Tab, ru keyboard") << false << u"tab"_s << u"7"_s << ya;
        QTest::newRow("pasted") << false << u"click 0"_s << u"paste:1/12/26"_s << z;
        QTest::newRow("minutes double-clicked") << true << u"double-click 1"_s << u"45"_s << z;
        QTest::newRow("time typed whole") << true << u"tab"_s << u"8:15"_s << z;
        QTest::newRow("whole date after a click right of the text")
            << false << u"click 9"_s << u"1.12.2027"_s << z;
        QTest::newRow("whole time after a click on the minutes")
            << true << u"click 1"_s << u"915"_s << z;
    }
    void undoTakesBackTheTyping() {
        QFETCH(bool, time);
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(int, undoKey);
        Boxes boxes;
        QVERIFY(boxes.active);
        QDateTimeEdit* box = time ? static_cast<QDateTimeEdit*>(boxes.time) : boxes.date;
        boxes.date->setDate({2022, 12, 10});
        boxes.time->setTime({10, 30});
        const QString before = box->text();
        const auto undo = [&] {
            QTest::sendKeyEvent(QTest::Press, box, Qt::Key_Control, QString(), Qt::ControlModifier);
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key(undoKey), QString(),
                                Qt::ControlModifier);
            QTest::sendKeyEvent(QTest::Release, box, Qt::Key_Control, QString(), Qt::NoModifier);
        };
        Reach(box, start);
        if (keys.startsWith(u"paste:"_s)) {
            QGuiApplication::clipboard()->setText(keys.mid(6));
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else {
            TypeAsKeyboard(box, keys);
        }
        QVERIFY(box->text() != before);
        undo();
        QCOMPARE(box->text(), before);
        QCOMPARE(box->findChild<QLineEdit*>()->selectedText(), before);
        // A second Ctrl+Z has nothing more to take back.
        undo();
        QCOMPARE(box->text(), before);
        // Typed again and left: out of the box, Ctrl+Z back in it takes nothing back.
        TypeAsKeyboard(box, time ? u"9:05"_s : u"3.4.2021"_s);
        const QDateTime typed = box->dateTime();
        QVERIFY(box->text() != before);
        boxes.other->setFocus(Qt::TabFocusReason);
        box->setFocus(Qt::TabFocusReason);
        undo();
        QCOMPARE(box->dateTime(), typed);
    }

    // A whole date or time typed is that value wherever she clicked before typing it: left of
    // the text, in any part, right of it, or with a part double-clicked; in every form she uses,
    // on both layouts. Nothing of what she typed is dropped and no message comes.
    void wholeValueWhereverSheClicked_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("field");
        QTest::newRow("child's birth date") << "editor 4" << 4;
        QTest::newRow("staff hire date") << "editor 6" << 3;
        QTest::newRow("reaction date") << "editor 20" << 3;
        QTest::newRow("vaccination fact date") << "editor 19" << 6;
        QTest::newRow("deworming entry date") << "entry 52" << 0;
        QTest::newRow("order date") << "documents 23" << 1;
        QTest::newRow("sanitation time") << "editor 13" << 3;
        QTest::newRow("storeroom time") << "editor 71" << 2;
    }
    void wholeValueWhereverSheClicked() {
        QFETCH(QString, window);
        QFETCH(int, field);
        struct Typed {
            const char16_t* keys;
            KeyboardLayout layout;
            const char* meant;
        };
        const Typed dates[] = {
            {u"01.03.2021", KeyboardLayout::Us, "01.03.2021"},
            {u"01ю03ю2021", KeyboardLayout::Ru, "01.03.2021"},
            {u"15.01.2020", KeyboardLayout::Ru, "15.01.2020"},
            {u"1-12-2021", KeyboardLayout::Us, "01.12.2021"},
            {u"2 11 2020", KeyboardLayout::Ru, "02.11.2020"},
            {u"3\\10\\19", KeyboardLayout::Us, "03.10.2019"},
            {u"7ю8ю2019", KeyboardLayout::Ru, "07.08.2019"},
            {u"25122025", KeyboardLayout::Us, "25.12.2025"},
            {u"071126", KeyboardLayout::Ru, "07.11.2026"},
            {u"5.3.21", KeyboardLayout::Us, "05.03.2021"},
        };
        const Typed times[] = {
            {u"9:15", KeyboardLayout::Us, "9:15"}, {u"9ж15", KeyboardLayout::Ru, "9:15"},
            {u"1 30", KeyboardLayout::Us, "1:30"}, {u"915", KeyboardLayout::Us, "9:15"},
            {u"0005", KeyboardLayout::Ru, "0:05"}, {u"23:59", KeyboardLayout::Ru, "23:59"},
        };
        kv::messages::ScriptedAnswerer answers;
        Window w = Open(window);
        QVERIFY(w.dialog);
        auto* box = qobject_cast<QDateTimeEdit*>(w.Control(field));
        QVERIFY(box);
        // A fact date opens to typing once the vaccination is marked done.
        if (!box->isEnabled())
            if (auto* done = qobject_cast<QCheckBox*>(w.Control(field - 1))) done->click();
        QVERIFY(box->isEnabled());
        const bool time = box->displayFormat() == u"H:mm"_s;
        const QString before = time ? u"10:30"_s : u"10.12.2022"_s;
        const int parts = time ? 2 : 3;
        QWidget* elsewhere = w.Control(field == 0 ? 1 : field - 1);
        QVERIFY(elsewhere);
        QStringList failures;
        for (const QString& click : ClicksBeforeAWholeValue(parts)) {
            for (const Typed& t : time ? std::span<const Typed>(times) : std::span(dates)) {
                if (time)
                    box->setTime(QTime::fromString(before, u"H:mm"_s));
                else
                    box->setDate(QDate::fromString(before, u"dd.MM.yyyy"_s));
                elsewhere->setFocus();
                Reach(box, click);
                const qsizetype messages = answers.messages().size();
                TypeAsKeyboard(box, QString::fromUtf16(t.keys) + u'\t', t.layout);
                const QString shown =
                    time ? box->time().toString(u"H:mm"_s) : box->date().toString(u"dd.MM.yyyy"_s);
                if (shown != QString::fromLatin1(t.meant) || answers.messages().size() != messages)
                    failures << u"%1, «%2»: %3%4"_s.arg(
                        click, QString::fromUtf16(t.keys), shown,
                        answers.messages().size() != messages
                            ? u", "_s + answers.messages().last().text
                            : QString());
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        Discard(w);
    }

    // Ctrl with the wheel over a date or time box she is in steps it as the wheel alone does:
    // one step a notch, not ten.
    void ctrlWheelStepsOnce() {
        Boxes boxes;
        QVERIFY(boxes.active);
        boxes.date->setDate({2026, 12, 14});
        boxes.time->setTime({10, 30});
        kv::test::PointAtPart(*boxes.date, 0, false);
        kv::test::WheelOver(boxes.date, 1, {}, Qt::ControlModifier);
        QCOMPARE(boxes.date->date(), QDate(2026, 12, 15));
        kv::test::WheelOver(boxes.date, -2, {}, Qt::ControlModifier);
        QCOMPARE(boxes.date->date(), QDate(2026, 12, 13));
        kv::test::WheelOver(boxes.date, 1);
        QCOMPARE(boxes.date->date(), QDate(2026, 12, 14));
        kv::test::PointAtPart(*boxes.time, 0, false);
        kv::test::WheelOver(boxes.time, 1, {}, Qt::ControlModifier);
        QCOMPARE(boxes.time->time(), QTime(11, 30));
    }

    // A step after typed digits steps the value she sees, and leaving the box keeps it: the
    // typing is taken first, not laid again over the step. So by the wheel, with Ctrl, and by
    // the arrow key, in a date and a time box.
    void stepAfterTypingIsKept_data() {
        QTest::addColumn<bool>("date");
        QTest::addColumn<QString>("step");
        for (const bool date : {true, false})
            for (const char* step : {"wheel", "ctrl wheel", "up"})
                QTest::newRow(qPrintable(QString::fromLatin1(date ? "date, " : "time, ") +
                                         QString::fromLatin1(step)))
                    << date << QString::fromLatin1(step);
    }
    void stepAfterTypingIsKept() {
        QFETCH(bool, date);
        QFETCH(QString, step);
        Boxes boxes;
        QVERIFY(boxes.active);
        boxes.date->setDate({2026, 12, 14});
        boxes.time->setTime({9, 45});
        QAbstractSpinBox* box = date ? static_cast<QAbstractSpinBox*>(boxes.date)
                                     : static_cast<QAbstractSpinBox*>(boxes.time);
        // The day, or the minutes.
        kv::test::PointAtPart(*box, date ? 0 : 1, true);
        kv::test::TypeAsKeyboard(box, QStringLiteral("20"));
        if (step == u"up")
            kv::test::KeyToWindow(box->window()->windowHandle(), Qt::Key_Up);
        else
            kv::test::WheelOver(box, 1, {},
                                step == u"ctrl wheel" ? Qt::ControlModifier : Qt::NoModifier);
        const QString shown = box->text();
        kv::test::KeyToWindow(box->window()->windowHandle(), Qt::Key_Tab);
        QCOMPARE(box->text(), shown);
        if (date)
            QCOMPARE(boxes.date->date(), QDate(2026, 12, 21));
        else
            QCOMPARE(boxes.time->time(), QTime(9, 21));
    }

    // A click into a text box puts the cursor where she clicked, so that her next letter goes
    // there and replaces nothing; Tab into it selects the whole text. So in a date box: a click
    // puts the cursor in a part, Tab selects the whole date.
    void clickPutsTheCursorWhereSheClicked_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("line");  // a text of one line, by its name
        QTest::addColumn<QString>("memo");  // a text of several lines; "": none
        QTest::addColumn<int>("date");      // a date field; -1: none
        QTest::newRow("child card") << "editor 4"
                                    << "Text1_2"
                                    << "Text2_5" << 4;
        QTest::newRow("staff card") << "editor 6"
                                    << "Text1_0"
                                    << "Text2_6" << 3;
        QTest::newRow("vaccination card") << "card"
                                          << "Text1_0"
                                          << "Text2_2" << -1;
        QTest::newRow("receipt's comment") << "documents 24"
                                           << "Text4"
                                           << "" << 1;
    }
    void clickPutsTheCursorWhereSheClicked() {
        QFETCH(QString, window);
        QFETCH(QString, line);
        QFETCH(QString, memo);
        QFETCH(int, date);
        kv::messages::ScriptedAnswerer answers;
        Window w = Open(window);
        QVERIFY(w.dialog);
        auto* text = w.dialog->findChild<QLineEdit*>(line);
        auto* lines = memo.isEmpty() ? nullptr : w.dialog->findChild<QPlainTextEdit*>(memo);
        QVERIFY(text && text->isVisible());
        QVERIFY(memo.isEmpty() || lines);
        QWidget* elsewhere = lines ? static_cast<QWidget*>(lines) : w.Control(0);
        QVERIFY(elsewhere && elsewhere != text);
        text->setText(u"Мария"_s);
        // Into the line right of its text, then between "Ма" and "рия".
        elsewhere->setFocus(Qt::TabFocusReason);
        kv::test::ClickOver(text, {text->width() - 4, text->height() / 2});
        QCOMPARE(QApplication::focusWidget(), text);
        QVERIFY(!text->hasSelectedText());
        TypeAsKeyboard(text, u"ч"_s, KeyboardLayout::Ru);
        QCOMPARE(text->text(), u"Марияч"_s);
        const QPoint between = [&] {
            const int y = text->height() / 2;
            for (int x = 0; x < text->width(); ++x)
                if (text->cursorPositionAt({x, y}) == 2) return QPoint(x + 1, y);
            return QPoint();
        }();
        elsewhere->setFocus(Qt::TabFocusReason);
        kv::test::ClickOver(text, between);
        QCOMPARE(text->cursorPosition(), 2);
        TypeAsKeyboard(text, u"ш"_s, KeyboardLayout::Ru);
        QCOMPARE(text->text(), u"Машрияч"_s);
        // Tab selects.
        elsewhere->setFocus(Qt::TabFocusReason);
        text->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(text->selectedText(), u"Машрияч"_s);
        if (lines) {
            // Into the lines after "ул.".
            lines->setPlainText(u"ул. Мира"_s);
            QTextCursor after(lines->document());
            after.setPosition(3);
            kv::test::ClickOver(lines->viewport(), lines->cursorRect(after).center());
            QCOMPARE(QApplication::focusWidget(), lines);
            QVERIFY(!lines->textCursor().hasSelection());
            TypeAsKeyboard(lines, u"!"_s, KeyboardLayout::Ru);
            QCOMPARE(lines->toPlainText(), u"ул.! Мира"_s);
            text->setFocus(Qt::TabFocusReason);
            lines->setFocus(Qt::TabFocusReason);
            QCOMPARE(lines->textCursor().selectedText(), u"ул.! Мира"_s);
        }
        if (date >= 0) {
            DateField* box = w.fields->DateAt(date);
            QVERIFY(box);
            box->setDate({2022, 12, 10});
            kv::test::PointAtPart(*box, 1, false);
            QLineEdit* edit = box->findChild<QLineEdit*>();
            QVERIFY(!edit->hasSelectedText());
            QCOMPARE(edit->cursorPosition(), 4);
            text->setFocus(Qt::TabFocusReason);
            box->setFocus(Qt::TabFocusReason);
            QCOMPARE(edit->selectedText(), u"10.12.2022"_s);
        }
        Discard(w);
    }

    // How the focus comes decides where typing starts: a window opening on the box, or Tab,
    // selects the whole value; a click points at a part; back in the window after another,
    // her cursor is where she left it.
    void focusSelectsAsItCame() {
        Boxes boxes;
        QVERIFY(boxes.active);
        boxes.window.hide();
        boxes.date->setDate({2026, 11, 29});
        boxes.date->setFocus();
        QVERIFY(kv::test::ShowActive(boxes.window, false));
        QLineEdit* edit = boxes.date->findChild<QLineEdit*>();
        QCOMPARE(edit->selectedText(), u"29.11.2026"_s);
        kv::test::PointAtPart(*boxes.date, 1, false);
        QVERIFY(!edit->hasSelectedText());
        const int cursor = edit->cursorPosition();
        QWidget other;
        QVERIFY(kv::test::ShowActive(other, false));
        QVERIFY(kv::test::ShowActive(boxes.window, false));
        QCOMPARE(QApplication::focusWidget(), boxes.date);
        QVERIFY(!edit->hasSelectedText());
        QCOMPARE(edit->cursorPosition(), cursor);
        TypeAsKeyboard(boxes.date, u"\b0"_s);
        QCOMPARE(boxes.date->text(), u"29.01.2026"_s);
        TypeAsKeyboard(boxes.date, u"\t"_s);
        boxes.date->setFocus(Qt::BacktabFocusReason);
        QCOMPARE(edit->selectedText(), u"29.01.2026"_s);
    }

    // What an input method gives goes in as its keys would: digits and separators as typed,
    // the box's own separator for each, a letter refused with the box's sign.
    void inputMethodTypesAsKeys() {
        Boxes boxes;
        QVERIFY(boxes.active);
        boxes.date->setDate({2022, 12, 10});
        boxes.date->setFocus(Qt::TabFocusReason);
        QInputMethodEvent given(QString(), {});
        given.setCommitString(u"1ю12я/2026"_s);
        QApplication::sendEvent(boxes.date, &given);
        QCOMPARE(boxes.date->text(), u"1.12.2026"_s);
        QCOMPARE(boxes.date->refusalsShown(), 1);
        TypeAsKeyboard(boxes.date, u"\t"_s);
        QCOMPARE(boxes.date->date(), QDate(2026, 12, 1));
    }

    // A letter, or a sign a slipped Shift gives, is refused and the box shows it: its
    // background flashes and a hint under it names the key, until she leaves the box.
    void refusedKeyIsShown_data() {
        QTest::addColumn<bool>("time");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("refused");
        QTest::newRow("date, ru «ъ»") << false << u"4ю5ю20ъ26"_s << true << u"4.5.2026"_s << u"ъ"_s;
        QTest::newRow("date, us «$»")
            << false << u"1.12.20$26"_s << false << u"1.12.2026"_s << u"$"_s;
        QTest::newRow("date, us «@»")
            << false << u"1.1@2.2026"_s << false << u"1.12.2026"_s << u"@"_s;
        QTest::newRow("date, ru «?»")
            << false << u"1.12?.2026"_s << true << u"1.12.2026"_s << u"?"_s;
        QTest::newRow("time, ru «й»") << true << u"8ж3й0"_s << true << u"8:30"_s << u"й"_s;
        QTest::newRow("time, ru «;»") << true << u"8ж3;0"_s << true << u"8:30"_s << u";"_s;
    }
    void refusedKeyIsShown() {
        QFETCH(bool, time);
        QFETCH(QString, typed);
        QFETCH(bool, russian);
        QFETCH(QString, expected);
        QFETCH(QString, refused);
        Boxes boxes;
        QVERIFY(boxes.active);
        QDateTimeEdit* box = time ? static_cast<QDateTimeEdit*>(boxes.time) : boxes.date;
        auto* typing = dynamic_cast<kv::core::BoxTyping*>(box);
        box->setFocus(Qt::TabFocusReason);
        const QColor base = box->palette().color(QPalette::Base);
        TypeAsKeyboard(box, typed, russian ? KeyboardLayout::Ru : KeyboardLayout::Us);
        QCOMPARE(box->text(), expected);
        QCOMPARE(typing->refusalsShown(), 1);
        QVERIFY2(typing->lastRefusalShown().contains(u'«' + refused + u'»'),
                 qPrintable(typing->lastRefusalShown()));
        QVERIFY(box->palette().color(QPalette::Base) != base);
        const auto hint = [&]() -> QLabel* {
            for (QLabel* label : box->findChildren<QLabel*>())
                if (label->isVisible() && label->text() == typing->lastRefusalShown()) return label;
            return nullptr;
        };
        QVERIFY(hint());
        QTRY_COMPARE(box->palette().color(QPalette::Base), base);
        boxes.other->setFocus();
        QVERIFY(!hint());
    }

    // A number box that refuses what she typed, left by a click for the next box as she goes on
    // typing, takes none of her words and shows no message there: every word lands in the box
    // she clicked, and the refused box is marked, its hint and tip saying why. Ctrl+Enter then
    // refuses with the message, the refused box has the focus back with her text selected, and
    // nothing is written; a number typed over it takes the mark away. The record editor and the
    // group entry alike.
    void refusedNumberTakesNoneOfHerWords_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("refused");  // typed in the number box
        QTest::addColumn<int>("next");
        QTest::addColumn<QString>("words");  // typed in the next box
        QTest::addColumn<QString>("table");
        QTest::newRow("oral sanitation, «Доза» then «Примечание»")
            << "editor 44" << 4 << "по 1 таб" << 5 << "повторить через 2 недели"
            << "J_SAN";
        QTest::newRow("plan execution without stock, «Доза» then «Серия»")
            << "entry 19 fact" << 4 << "1 таб" << 5 << "К-7 вскрыта 1 июня"
            << "j_priviv";
    }
    void refusedNumberTakesNoneOfHerWords() {
        QFETCH(QString, window);
        QFETCH(int, number);
        QFETCH(QString, refused);
        QFETCH(int, next);
        QFETCH(QString, words);
        QFETCH(QString, table);
        const QString refusal = QStringLiteral(
            "Введите целое или дробное число. Здесь можно вводить только цифры, а целая часть от "
            "дробной отделяется запятой!");
        kv::messages::ScriptedAnswerer answers;
        // Without the stock the series is typed.
        App().AppDb->Execute(u"UPDATE INF SET VestSkl = 0"_s);
        const auto stock =
            qScopeGuard([] { App().AppDb->Execute(u"UPDATE INF SET VestSkl = -1"_s); });
        Window w = Open(window);
        QVERIFY(w.dialog);
        QWindow* hand = w.dialog->windowHandle();
        auto* dose = qobject_cast<QLineEdit*>(w.Control(number));
        QVERIFY(dose);
        QWidget* target = w.Control(next);
        const auto shown = [&] {
            if (auto* memo = qobject_cast<QPlainTextEdit*>(target)) return memo->toPlainText();
            return qobject_cast<QLineEdit*>(target)->text();
        };
        const int stored = kv::database::CountRows(*App().AppDb, u"select * from "_s + table);
        kv::test::ClickOver(dose, dose->rect().center());
        kv::test::TypeToWindow(hand, refused, KeyboardLayout::Ru);
        kv::test::ClickOver(target, QPoint(10, target->height() / 2));
        kv::test::TypeToWindow(hand, words, KeyboardLayout::Ru);
        QTest::qWait(50);
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.messages().value(0).text));
        QCOMPARE(QApplication::focusWidget(), target);
        QCOMPARE(shown(), words);
        QCOMPARE(dose->text(), refused);
        QCOMPARE(dose->toolTip(), refusal);
        QCOMPARE(kv::core::BoxHintShown(*dose), refusal);
        QVERIFY(dose->palette().color(QPalette::Base) != target->palette().color(QPalette::Base));

        kv::test::TypeToWindow(hand, u"⌃"_s);  // Ctrl alone first, as a hand presses it
        QTest::sendKeyEvent(QTest::Click, hand, Qt::Key_Return, u"\r"_s, Qt::ControlModifier);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text, refusal);
        QVERIFY(w.dialog->isVisible());
        QCOMPARE(QApplication::focusWidget(), dose);
        QCOMPARE(dose->selectedText(), refused);
        QCOMPARE(shown(), words);
        QCOMPARE(kv::database::CountRows(*App().AppDb, u"select * from "_s + table), stored);

        kv::test::TypeToWindow(hand, u"1\t"_s);
        QCOMPARE(dose->text(), u"1"_s);
        QVERIFY(dose->toolTip().isEmpty());
        QVERIFY(kv::core::BoxHintShown(*dose).isEmpty());
        QCOMPARE(answers.messages().size(), 1);
        Discard(w);
    }

    // A date or time box that refuses what she typed, left for the next box as she goes on
    // typing, takes none of her words and shows no message: her words land in the box she went
    // to, and the refused box keeps her text and its value from before, marked, its hint and
    // tip saying why. Her save then refuses with that message, the box has the focus back with
    // her text selected, and nothing is stored; a value typed over it is stored by the same
    // save. Every kind of window with such a box: a record editor (Ctrl+Enter; Esc and «Да»), a
    // document and a group entry (OK), a list's period (a command), a report's parameters and a
    // child's move (OK). She goes on by a click, or by Tab where the next box is a date's.
    void refusedDateTakesNoneOfHerWords_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<bool>("byTab");
        QTest::addColumn<QString>("words");   // typed in the next box
        QTest::addColumn<QString>("mended");  // typed over her text
        QTest::addColumn<QString>("stored");  // what the save stores then
        const struct {
            const char* name;
            const char* window;
            const char16_t* refused;
            bool byTab;
            const char16_t* words;
            const char16_t* mended;
            const char* stored;
        } rows[] = {
            {"staff member's «Дата рождения», then «Телефоны»", "editor 6", u"31.02", false,
             u"звонить после 18 30", u"15.03.1990", "1990-03-15"},
            {"room cleaning's «Время», then «Примечание», Esc and «Да»", "editor 13", u"24:00",
             false, u"пол и окна 2 раза", u"9:30", "9:30"},
            {"order's «Дата», then «Номер»", "documents 23", u"30.2", false, u"З 17 на май",
             u"05.05.2026", "2026-05-05"},
            {"deworming by group, «Дата», then «Результат»", "entry 52", u"31.13.2026", false,
             u"яйца глист не найдены 2", u"12.05.2026", "2026-05-12"},
            {"list's period «с», then «по»", "list 52", u"31.02", true, u"15 12 2026",
             u"01.12.2026", "2026-12-01"},
            {"report's «Начало», then «Конец»", "report", u"3.12", true, u"31 12 2026",
             u"01.12.2026", "2026-12-01"},
            {"move to another group, Tab to «ОК»", "move", u"45.11.2026", true, u"", u"03.11.2026",
             "2026-11-03"},
        };
        for (const auto& r : rows)
            QTest::newRow(r.name) << QString::fromLatin1(r.window) << QString::fromUtf16(r.refused)
                                  << r.byTab << QString::fromUtf16(r.words)
                                  << QString::fromUtf16(r.mended) << QString::fromLatin1(r.stored);
    }
    void refusedDateTakesNoneOfHerWords() {
        QFETCH(QString, window);
        QFETCH(QString, refused);
        QFETCH(bool, byTab);
        QFETCH(QString, words);
        QFETCH(QString, mended);
        QFETCH(QString, stored);
        kv::messages::ScriptedAnswerer answers;
        const char* const rows[] = {
            "INSERT INTO room (IDR, rname) VALUES (900, 'Кухня')",
            "INSERT INTO room_work (IDRW, rwname) VALUES (900, 'Влажная уборка')",
            ("INSERT INTO child (IDCH, fam, name_sh, IDG, date_ofbirth, date_arrival, status) "
             "VALUES (900, 'Иванов', 'Петя', 1, '2021-03-01', '2023-09-01', 0)"),
        };
        kv::test::ExecuteAll(*App().AppDb, rows);
        // The rows, and what the save stored by her words, go afterwards.
        const auto drop = qScopeGuard([&words] {
            const char* const gone[] = {"DELETE FROM room WHERE IDR = 900",
                                        "DELETE FROM room_work WHERE IDRW = 900",
                                        "DELETE FROM child WHERE IDCH = 900"};
            kv::test::ExecuteAll(*App().AppDb, gone);
            for (const QString& sql : {u"DELETE FROM personal WHERE pfone = ?"_s,
                                       u"DELETE FROM orders WHERE [№docum] = ?"_s,
                                       u"DELETE FROM j_room_work WHERE comment = ?"_s,
                                       u"DELETE FROM J_DEG WHERE res = ?"_s})
                App().AppDb->Execute(sql, {words});
        });
        std::unique_ptr<QWidget> owner;
        Window fields;
        SavingWindow w = OpenSavingWindow(window, owner, fields, answers);
        QVERIFY(w.box && w.next);
        const auto close = qScopeGuard([&] { w.close(); });
        QWindow* hand = w.window->windowHandle();
        auto* typing = dynamic_cast<kv::core::BoxTyping*>(w.box);
        QVERIFY(typing);
        const QString ownTip = w.box->toolTip();
        const QColor ownBase = w.box->palette().color(QPalette::Base);
        const QString storedBefore = w.stored();
        const auto nextShows = [&] {
            if (auto* memo = qobject_cast<QPlainTextEdit*>(w.next)) return memo->toPlainText();
            if (auto* box = qobject_cast<QDateTimeEdit*>(w.next)) return box->text();
            if (auto* line = qobject_cast<QLineEdit*>(w.next)) return line->text();
            return QString();
        };
        const QString wordsShown =
            qobject_cast<QDateTimeEdit*>(w.next) ? ShownFor(words, u'.', false) : words;

        kv::test::ClickOver(w.box, QPoint(w.box->width() / 2, w.box->height() / 2));
        QCOMPARE(QApplication::focusWidget(), w.box);
        kv::test::TypeToWindow(hand, u"⌃"_s);
        QTest::keyClick(hand, Qt::Key_A, Qt::ControlModifier);
        kv::test::TypeToWindow(hand, refused, KeyboardLayout::Ru);
        if (byTab)
            kv::test::TypeToWindow(hand, u"\t"_s);
        else
            kv::test::ClickOver(w.next, QPoint(6, w.next->height() / 2));
        kv::test::TypeToWindow(hand, words, KeyboardLayout::Ru);
        QTest::qWait(50);
        QCOMPARE(QApplication::focusWidget(), w.next);
        QCOMPARE(nextShows(), wordsShown);
        const QString wrong = LeftRefused(*w.box, refused, answers);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(w.stored(), storedBefore);

        w.save();
        QTest::qWait(10);
        // The refusal, after the question of Esc where she closed the window.
        QVERIFY(!answers.messages().isEmpty());
        const QString refusal = answers.messages().last().text;
        QCOMPARE(refusal, w.box->toolTip());
        QVERIFY2(refusal.contains(u'«' + refused + u'»'), qPrintable(refusal));
        const auto told = answers.messages().size();
        QVERIFY(w.window->isVisible());
        QCOMPARE(QApplication::focusWidget(), w.box);
        QCOMPARE(w.box->findChild<QLineEdit*>()->selectedText(), refused);
        QCOMPARE(nextShows(), wordsShown);
        QCOMPARE(w.stored(), storedBefore);

        // Her date typed over hers, and the same save.
        kv::test::WaitTillKeysTaken();
        kv::test::TypeToWindow(hand, mended, KeyboardLayout::Ru);
        QCOMPARE(w.box->text(), mended);
        w.save();
        QTest::qWait(10);
        for (const auto& m : answers.messages().mid(told))
            QVERIFY2(!m.text.startsWith(u"Дат"_s) && !m.text.startsWith(u"Врем"_s),
                     qPrintable(m.text));
        QCOMPARE(w.stored(), stored);
        QVERIFY(!typing->isRefused());
        QCOMPARE(w.box->toolTip(), ownTip);
        QCOMPARE(w.box->palette().color(QPalette::Base), ownBase);
    }

    // Her refused text stays hers until she or the program gives the box a value: back in the
    // box by Shift+Tab her whole text is selected, Enter refuses it with the message and leaves it
    // selected, Ctrl+Z after a key gives back the value and takes the mark away, and so does a
    // value the program shows; back by a click, a value typed over it takes the mark away. A
    // refused key's flash just before she left does not take the mark with it.
    void refusedTextStaysHers_data() {
        QTest::addColumn<bool>("time");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("mended");
        QTest::newRow("date") << false << u"31.02"_s << u"01.03.2026"_s;
        QTest::newRow("time") << true << u"24:00"_s << u"8:30"_s;
    }
    void refusedTextStaysHers() {
        QFETCH(bool, time);
        QFETCH(QString, refused);
        QFETCH(QString, mended);
        Boxes boxes;
        QVERIFY(boxes.active);
        kv::messages::ScriptedAnswerer answers;
        QDateTimeEdit* box = time ? static_cast<QDateTimeEdit*>(boxes.time) : boxes.date;
        auto* typing = dynamic_cast<kv::core::BoxTyping*>(box);
        QLineEdit* edit = box->findChild<QLineEdit*>();
        QWindow* hand = boxes.window.windowHandle();
        boxes.date->setDate({2022, 12, 10});
        boxes.time->setTime({10, 30});
        const QString own = box->text();
        const QColor base = box->palette().color(QPalette::Base);
        const auto leaveRefused = [&] {
            box->setFocus(Qt::TabFocusReason);
            kv::test::TypeToWindow(hand, refused + u"й\t"_s, KeyboardLayout::Ru);
            return box->text() == refused && typing->isRefused() &&
                   QApplication::focusWidget() != box;
        };
        QVERIFY(leaveRefused());
        QTest::qWait(500);
        QVERIFY(box->palette().color(QPalette::Base) != base);

        kv::test::TypeToWindow(hand, u"⇧"_s);
        QTest::sendKeyEvent(QTest::Click, hand, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(edit->selectedText(), refused);
        kv::test::TypeToWindow(hand, u"\n"_s);
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY(answers.messages()[0].text.contains(u'«' + refused + u'»'));
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(edit->selectedText(), refused);
        QCOMPARE(box->text(), refused);
        kv::test::WaitTillKeysTaken();
        kv::test::TypeToWindow(hand, u"3⌃"_s);
        QTest::keyClick(hand, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->text(), own);
        QVERIFY(!typing->isRefused());
        QCOMPARE(box->palette().color(QPalette::Base), base);

        QVERIFY(leaveRefused());
        if (time)
            boxes.time->setTime({11, 45});
        else
            boxes.date->setDate({2023, 1, 5});
        QVERIFY(!typing->isRefused());
        QVERIFY(box->toolTip().isEmpty());

        QVERIFY(leaveRefused());
        kv::test::ClickOver(edit, QPoint(edit->width() - 3, edit->height() / 2));
        QCOMPARE(box->text(), refused);
        QCOMPARE(edit->cursorPosition(), int(refused.size()));
        kv::test::TypeToWindow(hand, u"⌃"_s);
        QTest::keyClick(hand, Qt::Key_A, Qt::ControlModifier);
        kv::test::TypeToWindow(hand, mended + u"\t"_s);
        QCOMPARE(box->text(), mended);
        QVERIFY(!typing->isRefused());
        QVERIFY(box->toolTip().isEmpty());
        QCOMPARE(box->palette().color(QPalette::Base), base);
        QCOMPARE(answers.messages().size(), 1);
    }

    // The illness record's «Заболевание» finds a disease by its short name typed there, as she
    // knows it («ОРВИ»), and holds that disease; the box shows its name.
    void diseaseFoundByItsShortName() {
        App().AppDb->Execute(
            u"INSERT INTO ill (IDI, iname, siname) VALUES (950, 'Острая респираторная вирусная "
            u"инфекция', 'ОРВИ')"_s);
        App().AppDb->Execute(u"INSERT INTO ill (IDI, iname, siname) VALUES (951, 'Отит', 'От')"_s);
        const auto drop =
            qScopeGuard([] { App().AppDb->Execute(u"DELETE FROM ill WHERE IDI IN (950, 951)"_s); });
        Window w = Open(u"editor 9"_s);
        QVERIFY(w.dialog);
        QComboBox* disease = w.fields->Cm1[1];
        QVERIFY(disease);
        kv::test::ClickOver(disease, QPoint(10, disease->height() / 2));
        kv::test::TypeToWindow(w.dialog->windowHandle(), u"ОРВИ\t"_s, KeyboardLayout::Ru);
        QCOMPARE(disease->currentData(kv::core::kItemDataRole).toInt(), 950);
        QCOMPARE(disease->currentText(), u"Острая респираторная вирусная инфекция"_s);
        Discard(w);
    }

    // A control visit's year is saved as typed, a short year read as the date boxes read it and
    // shown in full once she leaves the box; a year that is none is refused, naming the field.
    void visitYearAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored");  // null: refused
        const int now = QDate::currentDate().year();
        QTest::newRow("four digits") << "2019" << QDate(2019, 1, 1);
        QTest::newRow("two digits") << "20" << QDate(2020, 1, 1);
        QTest::newRow("one digit") << "7" << QDate(2007, 1, 1);
        QTest::newRow("this year short") << QString::number(now % 100) << QDate(now, 1, 1);
        QTest::newRow("three digits") << "201" << QDate();
    }
    void visitYearAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QDate, stored);
        App().AppDb->Execute(QStringLiteral("DELETE FROM J_DISP_WAS"));
        kv::messages::ScriptedAnswerer answers;
        Window w = Open(QStringLiteral("editor 61"));
        QVERIFY(w.dialog);
        QLineEdit* year = w.fields->Text3[1];
        QVERIFY(year);
        year->setFocus(Qt::TabFocusReason);
        year->clear();
        TypeAsKeyboard(year, typed + u'\t');
        // Left, the year shows as it is read: "20" is 2020.
        QVERIFY(!year->hasFocus());
        QCOMPARE(year->text(), stored.isValid() ? QString::number(stored.year()) : typed);
        answers.answer(kv::messages::Answer::Ok);
        w.dialog->findChild<QPushButton*>(QStringLiteral("Ok"))->click();
        QTest::qWait(10);
        const QVariant saved = kv::database::LookupValue(
            *App().AppDb, QStringLiteral("select Years from J_DISP_WAS"), QStringLiteral("Years"));
        if (stored.isValid()) {
            QVERIFY(answers.messages().isEmpty());
            QCOMPARE(saved.toDate(), stored);
            QVERIFY(!w.dialog->isVisible());
            return;
        }
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text, QStringLiteral("Некорректно заполнено поле \"Год\"."));
        QCOMPARE(QApplication::focusWidget(), year);
        QVERIFY(!saved.isValid() || saved.toString().isEmpty());
        Discard(w);
    }

    // A new record opens in its first field that takes typing, never on a button: what she
    // types lands there, and a space saves nothing.
    void newRecordStartsInItsFirstField_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("field");
        QTest::newRow("age group") << "editor 2" << 0;
        QTest::newRow("organisation") << "editor 0" << 1;
        QTest::newRow("new order") << "documents 23" << 0;
        QTest::newRow("vaccination card") << "card" << 0;
        QTest::newRow("group deworming") << "entry 52" << 0;
    }
    void newRecordStartsInItsFirstField() {
        QFETCH(QString, window);
        QFETCH(int, field);
        kv::messages::ScriptedAnswerer answers;
        Window w = Open(window);
        QVERIFY(w.dialog);
        QWidget* first = w.Control(field);
        QCOMPARE(QApplication::focusWidget(), first);
        QTest::keyClicks(first, QStringLiteral(" 5"));
        QVERIFY(w.dialog->isVisible());
        QVERIFY(answers.messages().isEmpty());
        if (auto* line = qobject_cast<QLineEdit*>(first)) QVERIFY(line->text().endsWith(u'5'));
        if (auto* memo = qobject_cast<QPlainTextEdit*>(first))
            QCOMPARE(memo->toPlainText(), QStringLiteral(" 5"));
        Discard(w);
    }

    // Ctrl+Enter in an open drop-down list picks the entry it points at and closes the list,
    // as Enter does there; the window saves nothing and stays open with her choice shown, in
    // every window. The next Ctrl+Enter, the list closed, is the window's own.
    void ctrlEnterInAnOpenListPicksOnly_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("record editor") << "editor 6";
        QTest::newRow("documents") << "documents 23";
        QTest::newRow("vaccination card") << "card";
        QTest::newRow("group entry") << "entry 52";
    }
    void ctrlEnterInAnOpenListPicksOnly() {
        QFETCH(QString, window);
        static const char* const lists[] = {
            "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (2, 2, 'Радуга', 1)",
            "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, '2020-01-01')",
            "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 2, '2020-01-01')",
            "INSERT INTO supplier (sname) VALUES ('Аптека № 6')",
            "INSERT INTO work (IDW, wname) VALUES (1, 'Воспитатель')",
            "INSERT INTO work (IDW, wname) VALUES (2, 'Медсестра')",
        };
        kv::test::ExecuteAll(*App().AppDb, lists);
        const auto cleanup = qScopeGuard([] {
            for (const char* sql :
                 {"DELETE FROM groupp WHERE IDG = 2", "DELETE FROM J_TGROUP",
                  "DELETE FROM supplier WHERE sname = 'Аптека № 6'", "DELETE FROM work"})
                App().AppDb->Execute(QString::fromUtf8(sql));
        });
        kv::messages::ScriptedAnswerer answers;
        Window w = Open(window);
        QVERIFY(w.dialog);
        // The entry's group list, "По группе" chosen.
        if (auto* entry = qobject_cast<kv::vaccination::group_entry::ui::frmPriv*>(w.dialog.get()))
            entry->Option3->click();
        QComboBox* list = nullptr;
        for (QComboBox* box : w.dialog->findChildren<QComboBox*>())
            if (box && box->isVisible() && box->isEnabled() && box->count() >= 2) {
                list = box;
                break;
            }
        QVERIFY(list);
        kv::test::ClickListArrow(*list);
        QTRY_VERIFY(list->view()->isVisible());
        const int shown = list->currentIndex();
        QTest::keyClick(list->view(), shown == 0 ? Qt::Key_Down : Qt::Key_Up);
        const int pointed = list->view()->currentIndex().row();
        QVERIFY(pointed != shown);
        // Ctrl is a key of its own.
        QTest::keyPress(list->view(), Qt::Key_Control, Qt::ControlModifier);
        QTest::keyClick(list->view(), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control);
        QTRY_VERIFY(!list->view()->isVisible());
        QCOMPARE(list->currentIndex(), pointed);
        QVERIFY(w.dialog->isVisible());
        QCOMPARE(w.dialog->result(), 0);
        for (const auto& m : answers.messages())
            QVERIFY2(false, qPrintable(m.text));
        Discard(w);
    }

    // Enter on a focused button presses it.
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::newRow("editor's cancel") << "editor 5"
                                         << "Cancel";
        QTest::newRow("editor's help") << "editor 5"
                                       << "Комманда2";
        QTest::newRow("documents' cancel") << "documents 23"
                                           << "bCancel";
        QTest::newRow("card's save") << "card"
                                     << "Ok";
        QTest::newRow("entry's cancel") << "entry 52"
                                        << "Cmd";
    }
    void enterPressesTheFocusedButton() {
        QFETCH(QString, window);
        QFETCH(QString, button);
        kv::messages::ScriptedAnswerer answers;
        answers.answer(kv::messages::Answer::No);
        Window w = Open(window);
        QVERIFY(w.dialog);
        auto* pushed = w.dialog->findChild<QPushButton*>(button);
        QVERIFY(pushed);
        int clicks = 0;
        QObject::connect(pushed, &QPushButton::clicked, w.dialog.get(), [&] { ++clicks; });
        pushed->setFocus();
        QTest::keyClick(pushed, Qt::Key_Return);
        QCOMPARE(clicks, 1);
        if (w.dialog->isVisible()) Discard(w);
    }

    // After a message about a field (a real box, closed as Enter closes it) the focus is in
    // that field and its text is as it was: the next key adds to it and replaces nothing.
    void messageLeadsToItsField_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("typed");  // field:text, ';'-separated, before OK
        QTest::addColumn<int>("named");      // the field the message names
        QTest::newRow("child without a first name") << "editor 4"
                                                    << "1:Иванов;4:01022021" << 2;
        QTest::newRow("order without a supplier") << "documents 23"
                                                  << "" << 2;
        QTest::newRow("card without a name") << "card"
                                             << "" << 0;
        QTest::newRow("deworming without a result") << "entry 52"
                                                    << "" << 1;
    }
    void messageLeadsToItsField() {
        QFETCH(QString, window);
        QFETCH(QString, typed);
        QFETCH(int, named);
        Window w = Open(window);
        QVERIFY(w.dialog);
        for (const QString& entry : typed.split(u';', Qt::SkipEmptyParts)) {
            const int i = entry.section(u':', 0, 0).toInt();
            QWidget* control = w.Control(i);
            control->setFocus(Qt::TabFocusReason);
            Type(control, entry.section(u':', 1));
        }
        QWidget* surname = w.Control(1);
        const QString surnameText = qobject_cast<QLineEdit*>(surname)
                                        ? qobject_cast<QLineEdit*>(surname)->text()
                                        : QString();
        auto* ok = w.dialog->findChild<QPushButton*>(QStringLiteral("Ok"));
        if (!ok) ok = w.dialog->findChild<QPushButton*>(QStringLiteral("OKButton"));
        QVERIFY(ok);
        QStringList texts;
        if (window.startsWith(QStringLiteral("documents"))) {
            // Its question whether to save first takes OK, which a real box closed by Enter
            // gives no answer of.
            kv::messages::ScriptedAnswerer answers;
            answers.answer(kv::messages::Answer::Ok);
            ok->click();
            for (const auto& m : answers.messages())
                texts << m.text;
        } else {
            kv::test::RealBoxCloser boxes;
            ok->click();
            QTest::qWait(100);
            texts = boxes.texts;
        }
        // She goes away from the window and comes back.
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(w.dialog.get());
        QVERIFY(QTest::qWaitForWindowActive(w.dialog.get()));
        QVERIFY(!texts.isEmpty());
        QVERIFY2(texts.last().contains(w.fields->Label1[size_t(named)]->text()),
                 qPrintable(texts.join(u'|')));
        QWidget* field = w.Control(named);
        QCOMPARE(QApplication::focusWidget(), field);
        if (auto* line = qobject_cast<QLineEdit*>(field)) {
            QVERIFY(line->selectedText().isEmpty());
            const QString had = line->text();
            Type(line, QStringLiteral("Я"));
            QCOMPARE(line->text(), had + QStringLiteral("Я"));
        }
        if (auto* line = qobject_cast<QLineEdit*>(surname); line && named != 1)
            QCOMPARE(line->text(), surnameText);
        Discard(w);
    }

    // A required list that is empty because its reference book is empty says which book to fill
    // and offers to open it; the book filled, the list shows its rows. One whose emptiness is
    // the stock's says so. A vaccine list empty because no vaccine is given for the chosen
    // vaccination (or reaction) names it and leads to the vaccinations' book. Each is said once
    // while she stays in the field.
    void emptyListLeadsToItsBook_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("emptied");  // SQL
        QTest::addColumn<QString>("book");     // the book's title; "" for the stock
        QTest::addColumn<QString>("filled");   // SQL run in the book
        QTest::addColumn<QString>("chosen");   // chosen first in field 0 and named; "" none
        const QString allow = QStringLiteral(
            "INSERT INTO med_priv (idpr, idm) SELECT p.IDPR, m.IDM FROM priviv AS p, meds AS m "
            "WHERE p.pname = '%1' AND m.mname = 'БЦЖ'");
        for (const char* window : {"entry 19 fact", "editor 19"})
            QTest::addRow("%s: vaccines of a vaccination", window)
                << window << (QByteArray(window) == "editor 19" ? 8 : 3) << "DELETE FROM med_priv"
                << "Прививки" << allow.arg(QStringLiteral("Ветряная оспа")) << "Ветряная оспа";
        for (const char* window : {"entry 20", "editor 20"})
            QTest::addRow("%s: vaccines of a reaction", window)
                << window << (QByteArray(window) == "editor 20" ? 4 : 2) << "DELETE FROM med_priv"
                << "Прививки" << allow.arg(QStringLiteral("Манту")) << "Манту";
        QTest::newRow("illness: diseases") << "editor 9" << 1 << "DELETE FROM ill"
                                           << "Заболевания"
                                           << "INSERT INTO ill (iname) VALUES ('Ветряная оспа')"
                                           << "";
        QTest::newRow("order: suppliers") << "documents 23" << 2 << "DELETE FROM supplier"
                                          << "Поставщики"
                                          << "INSERT INTO supplier (sname) VALUES ('Аптека № 7')"
                                          << "";
        QTest::newRow("oral sanitation: medicines")
            << "entry 44" << 1 << "DELETE FROM meds"
            << "Медикаменты/Дезинфицирующие средства"
            << "INSERT INTO meds (mname, status) VALUES ('Хлоргексидин', 0)"
            << "";
        QTest::newRow("issue line: nothing in stock") << "editor 25" << 0 << "DELETE FROM storage"
                                                      << ""
                                                      << ""
                                                      << "";
    }
    void emptyListLeadsToItsBook() {
        QFETCH(QString, window);
        QFETCH(int, field);
        QFETCH(QString, emptied);
        QFETCH(QString, book);
        QFETCH(QString, filled);
        QFETCH(QString, chosen);
        App().AppDb->Execute(emptied);
        kv::messages::ScriptedAnswerer answers;
        answers.answer(kv::messages::Answer::Yes);
        QString opened;
        RegisterCode during = -1;
        answers.onDialog([&](QDialog& d) {
            opened = d.windowTitle();
            during = App().CurrentRegisterCode;
            App().AppDb->Execute(filled);
            return int(QDialog::Rejected);
        });
        Window w = Open(window);
        QVERIFY(w.dialog);
        const RegisterCode code = App().CurrentRegisterCode;
        if (!chosen.isEmpty()) {
            QComboBox* first = w.fields->Cm1[0];
            const int item = first->findText(chosen);
            QVERIFY(item >= 0);
            first->setCurrentIndex(item);
            // The record editor offers the vaccine once the vaccination is marked done.
            for (size_t i = 0; i < w.fields->Ch1.size(); ++i)
                if (w.fields->Ch1[i] && w.fields->Label1[i]->text() == QStringLiteral("Выполнено"))
                    w.fields->Ch1[i]->setChecked(true);
        }
        QComboBox* list = w.fields->Cm1[size_t(field)];
        QCOMPARE(list->count(), 0);
        list->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(list, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 1);
        const QString text = answers.messages()[0].text;
        QVERIFY2(
            text.startsWith(QStringLiteral("Список \"") + w.fields->Label1[size_t(field)]->text()),
            qPrintable(text));
        if (book.isEmpty()) {
            QVERIFY2(text.contains(QStringLiteral("на складе нет остатков на ") +
                                   kv::convert::FormatDate(App().DocumentDate.isValid()
                                                               ? App().DocumentDate
                                                               : QDate::currentDate())),
                     qPrintable(text));
            QVERIFY(opened.isEmpty());
        } else {
            QVERIFY2(text.contains(u'"' + book + u'"'), qPrintable(text));
            if (!chosen.isEmpty())
                QVERIFY2(text.contains(u'"' + chosen + QStringLiteral("\" не указано")),
                         qPrintable(text));
            QCOMPARE(opened, book);
            QVERIFY(during != code);
            QCOMPARE(App().CurrentRegisterCode, code);
            QCOMPARE(list->count(), 1);
            QCOMPARE(QApplication::focusWidget(), list);
        }
        Type(list, QStringLiteral("а"));
        QCOMPARE(answers.messages().size(), 1);
        Discard(w);
    }

    // An empty list she must fill offers its book the same whichever way she reaches for it:
    // by its arrow, or by OK when the save finds it empty. A receipt line's manufacturer is
    // required for a medicine kept by series only, and is offered so for such a medicine.
    void emptyRequiredListOnArrowAndAtOk_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("emptied");  // SQL
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("medicine");  // chosen first in field 0; "" none
        QTest::addColumn<bool>("arrow");        // the arrow clicked; else OK
        const QString meds = QStringLiteral("Медикаменты/Дезинфицирующие средства");
        QTest::newRow("oral sanitation, arrow")
            << "editor 44" << 3 << "DELETE FROM meds WHERE status = 0" << meds << "" << true;
        QTest::newRow("oral sanitation entry, OK")
            << "entry 44" << 1 << "DELETE FROM meds WHERE status = 0" << meds << "" << false;
        for (bool arrow : {true, false})
            QTest::addRow("receipt line, %s", arrow ? "arrow" : "OK")
                << "editor 24" << 6 << "DELETE FROM zavod"
                << "Заводы-изготовители"
                << "Вакцина БЦЖ" << arrow;
    }
    void emptyRequiredListOnArrowAndAtOk() {
        QFETCH(QString, window);
        QFETCH(int, field);
        QFETCH(QString, emptied);
        QFETCH(QString, book);
        QFETCH(QString, medicine);
        QFETCH(bool, arrow);
        App().AppDb->Execute(emptied);
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO meds (mname, status, seriazav) VALUES ('Вакцина БЦЖ', 2, -1)"));
        kv::messages::ScriptedAnswerer answers;
        answers.answer(kv::messages::Answer::No);
        Window w = Open(window);
        QVERIFY(w.dialog);
        if (!medicine.isEmpty()) {
            QComboBox* first = w.fields->Cm1[0];
            QVERIFY(first->findText(medicine) >= 0);
            first->setCurrentIndex(first->findText(medicine));
        }
        QComboBox* list = w.fields->Cm1[size_t(field)];
        QCOMPARE(list->count(), 0);
        if (arrow) {
            kv::test::ClickListArrow(*list);
        } else {
            if (auto* e = qobject_cast<kv::registers::editor::ui::frmSD1*>(w.dialog.get()))
                for (const auto& [i, text] :
                     {std::pair{1, "2"}, std::pair{2, "3"}, std::pair{5, "S-1"}})
                    if (i < int(e->Text1.size()) && e->Text1[size_t(i)] && i != field)
                        e->Text1[size_t(i)]->setText(QString::fromUtf8(text));
            w.dialog->findChild<QPushButton*>(QStringLiteral("Ok"))->click();
        }
        QStringList texts;
        for (const auto& m : answers.messages())
            texts << m.text;
        QVERIFY2(!texts.isEmpty() &&
                     texts.last().startsWith(QStringLiteral("Список \"") +
                                             w.fields->Label1[size_t(field)]->text()) &&
                     texts.last().contains(u'"' + book + u'"'),
                 qPrintable(texts.join(u'|')));
        QCOMPARE(texts.size(), 1);  // offered in place of the refusal
        QCOMPARE(answers.messages().last().icon, kv::messages::Icon::Question);
        QVERIFY(w.dialog->isVisible());
        if (!arrow) QCOMPARE(QApplication::focusWidget(), w.Control(field));
        Discard(w);
        App().AppDb->Execute(QStringLiteral("DELETE FROM meds WHERE mname = 'Вакцина БЦЖ'"));
    }

    // An empty vaccine list offers "Прививки" in a real box whose default is "Да": Enter takes
    // it, and the book opens on the kind of the vaccination or reaction in hand with its row
    // selected and the focus in the list, ready for its vaccines to be given (Enter opens its
    // card), whatever kind the book was left on.
    void emptyVaccineListOpensItsVaccination_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("choice");  // the key chosen in field 0
        QTest::addColumn<int>("kind");    // its kind in the book's first filter
        QTest::addColumn<int>("done");  // the check box "Выполнено" ticked first; -1 none
        QTest::newRow("a child's vaccination") << "editor 19" << 8 << 5 << 1 << 5;
        QTest::newRow("Манту, reaction register") << "editor 20" << 4 << 1 << 0 << -1;
        QTest::newRow("plan execution") << "entry 19 fact" << 3 << 5 << 1 << -1;
        QTest::newRow("group reaction entry") << "entry 20" << 2 << 1 << 0 << -1;
        QTest::newRow("another vaccination") << "editor 19" << 8 << 12 << 2 << 5;
    }
    void emptyVaccineListOpensItsVaccination() {
        QFETCH(QString, window);
        QFETCH(int, field);
        QFETCH(int, choice);
        QFETCH(int, kind);
        QFETCH(int, done);
        App().AppDb->Execute(QStringLiteral("DELETE FROM med_priv"));
        // The book left on another kind, as she left it.
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DG18"),
                                  QString::number(kind == 0 ? 2 : 0));
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DGK18_0"),
                                  QString::number(kind == 0 ? 2 : 0));
        App().SecondFilterId = choice;
        Window w = Open(window);
        QVERIFY(w.dialog);
        const auto discard = qScopeGuard([&] { Discard(w); });
        QComboBox* first = w.fields->Cm1[0];
        first->setCurrentIndex(first->findData(choice));
        QCOMPARE(first->currentData().toInt(), choice);
        if (done >= 0) w.fields->Ch1[size_t(done)]->setChecked(true);
        QComboBox* list = w.fields->Cm1[size_t(field)];
        QCOMPARE(list->count(), 0);
        QVERIFY(list->isEnabled());

        // Real boxes: the question closed by Enter; the book looked at, then closed.
        kv::messages::Handler* previous = kv::messages::SetHandler(nullptr);
        const auto scripted = qScopeGuard([&] { kv::messages::SetHandler(previous); });
        QStringList asked;
        std::optional<qint32> bookKind, bookRow;
        bool listHasFocus = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
                // She reads it before her Enter: it takes no answer before she has paused.
                if (kv::keys::QuietForMs() > 0) return;
                asked << box->text();
                kv::test::KeyToWindow(box->windowHandle(), Qt::Key_Return);
                if (box->isVisible()) box->done(0);  // never leave a box waiting
                return;
            }
            if (!modal || modal->objectName() != QStringLiteral("RegisterWindowModal")) return;
            if (auto* book = modal->findChild<kv::registers::ui::frmSprav*>()) {
                bookKind = book->Cm1(0)->currentData().toInt();
                bookRow = book->CurrentRowKey(kv::registers::ListPart::Upper);
                listHasFocus = book->ListIsActive(kv::registers::ListPart::Upper);
                // She closes the book from its filter: the box goes with it, unread.
                book->Cm1(0)->setFocus(Qt::TabFocusReason);
            }
            static_cast<QDialog*>(modal)->reject();
        });
        poll.start(20);
        kv::test::ClickListArrow(*list);
        poll.stop();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].contains(QStringLiteral("Открыть справочник \"Прививки\"")),
                 qPrintable(asked[0]));
        QCOMPARE(bookKind, std::optional<qint32>(kind));
        QCOMPARE(bookRow, std::optional<qint32>(choice));
        QVERIFY(listHasFocus);
    }

    // A vaccine list reached before its reaction is chosen asks for that choice first and
    // takes her there.
    void dependentListAsksForItsChoiceFirst() {
        App().AppDb->Execute(QStringLiteral("DELETE FROM med_priv"));
        kv::messages::ScriptedAnswerer answers;
        Window w = Open(QStringLiteral("editor 20"));
        QVERIFY(w.dialog);
        w.fields->Cm1[0]->setCurrentIndex(-1);
        QComboBox* list = w.fields->Cm1[4];
        QCOMPARE(list->count(), 0);
        list->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(list, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Список \"Вакцина\" пуст: сначала выберите \"Реакция\"."));
        QCOMPARE(QApplication::focusWidget(), w.Control(0));
        Discard(w);
    }
};

QTEST_MAIN(TestFieldWindows)
#include "test_field_windows.moc"
