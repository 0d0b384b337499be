#pragma once

// What the day walks add to the program walk's helpers: driving the month grid, typing into the
// record editor by caption, and a register row added, edited and copied. Included by one test
// program at a time.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <array>
#include <functional>
#include <optional>
#include <span>

#include "app/startup.h"
#include "core/app_state.h"
#include "core/ui/date_field.h"
#include "core/ui/dispatcher.h"
#include "core/ui/frm_main.h"
#include "core/ui/frm_splash.h"
#include "database/create.h"
#include "online/online_seams.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/print_preview.h"
#include "program_walk.h"
#include "registers/editor/ui/frm_sd1.h"
#include "registers/grid/ui/frm_hpos.h"
#include "registers/list/ui/frm_sprav.h"
#include "registers/list/ui/list_model.h"
#include "testsupport.h"

namespace {

using namespace kv::test::walk;
using kv::core::App;
using kv::registers::editor::ui::frmSD1;
using kv::registers::grid::ui::frmHPos;

// The month grid on a month of 2024, the year typed as a user types it.
inline void ShowMonth2024(frmHPos* w, int month = 3) {
    for (int i = 0; i < w->Cm1()->count(); ++i)
        if (w->Cm1()->itemData(i).toInt() == month) w->Cm1()->setCurrentIndex(i);
    w->Text1()->selectAll();
    QTest::keyClicks(w->Text1(), QStringLiteral("2024"));
    Settle();
}

// The month grid of `code` opened through the dispatcher on a month of 2024; the fridges' on
// the first room.
inline frmHPos* OpenGrid(kv::core::RegisterCode code, int month) {
    App().CurrentRegisterCode = code;
    kv::core::OpenRegisterWindow();
    Settle();
    QMdiSubWindow* sub = MainWindow()->mdiArea()->activeSubWindow();
    auto* w = sub ? qobject_cast<frmHPos*>(sub->widget()) : nullptr;
    if (!w) return nullptr;
    ShowMonth2024(w, month);
    if (code == 47) w->Cm3()->setCurrentIndex(w->Cm3()->findData(1));
    Settle();
    return w;
}

// The register's list window opened through the dispatcher, as its menu item opens it; the
// window is the active child. nullptr when no list window came up.
inline kv::registers::ui::frmSprav* OpenRegisterList(kv::core::RegisterCode code) {
    App().CurrentRegisterCode = code;
    kv::core::OpenRegisterWindow();
    Settle();
    QMdiSubWindow* sub = MainWindow()->mdiArea()->activeSubWindow();
    return sub ? qobject_cast<kv::registers::ui::frmSprav*>(sub->widget()) : nullptr;
}

inline int RowOf(frmHPos* w, const QString& name) {
    for (int r = 0; r < w->HF1()->rowCount(); ++r)
        if (w->HF1()->item(r, 1) && w->HF1()->item(r, 1)->text() == name) return r;
    return -1;
}

inline QString Cell(frmHPos* w, int row, int column) {
    const QTableWidgetItem* item = w->HF1()->item(row, column);
    return item ? item->text() : QString();
}

inline QMdiSubWindow* SubOf(QWidget* w) {
    return qobject_cast<QMdiSubWindow*>(w->parentWidget());
}

// A point of `widget` in the frame's window, where the platform's click comes in.
inline QPoint InFrame(QWidget* widget, QPoint at) {
    return widget->mapTo(MainWindow(), at);
}

inline QPoint CellPoint(frmHPos* w, int row, int column) {
    QTableWidget* t = w->HF1();
    return InFrame(t->viewport(), t->visualRect(t->model()->index(row, column)).center());
}

// The frame is the active window when she clicks in it, as the desktop makes it; the click
// comes to its window at the point (a point of the frame's window).
inline void ClickAt(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QApplication::setActiveWindow(MainWindow());
    QTest::mouseClick(MainWindow()->windowHandle(), button, {}, at);
    Settle();
}

inline void DoubleClickAt(QPoint at) {
    QApplication::setActiveWindow(MainWindow());
    QTest::mouseDClick(MainWindow()->windowHandle(), Qt::LeftButton, {}, at);
    Settle();
}

inline void Key(Qt::Key key) {
    kv::test::KeyToWindow(MainWindow()->windowHandle(), key);
    Settle();
}

// What a user types into the editor's fields, by caption: a text, a list's key, a date, a time
// or a check box's state.
using Entries = QList<std::pair<QString, QVariant>>;

inline bool Enter(frmSD1& e, const QString& caption, const QVariant& value) {
    const int i = e.FieldIndexByCaption(caption);
    if (i < 0) return false;
    const auto at = std::size_t(i);
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QTime) {
        // Tab into the field and type it as a keyboard sends it: the date on the Russian
        // layout ("04,03,2024", a Shift before each comma), the time "H:mm" (a Shift before ":").
        QDateTimeEdit* box = e.DT1[at];
        QApplication::setActiveWindow(&e);
        e.Ok->setFocus(Qt::TabFocusReason);
        box->setFocus(Qt::TabFocusReason);
        if (value.typeId() == QMetaType::QTime) {
            kv::test::TypeAsKeyboard(box, value.toTime().toString(QStringLiteral("H:mm")));
            return box->time() == value.toTime();
        }
        kv::test::TypeAsKeyboard(box, value.toDate().toString(QStringLiteral("dd,MM,yyyy")),
                                 kv::test::KeyboardLayout::Ru);
        return e.DateValue(i) == value.toDate();
    }
    if (at < e.Ch1.size() && e.Ch1[at]) {
        if (e.Ch1[at]->isChecked() != value.toBool()) e.Ch1[at]->click();
        return true;
    }
    if (at < e.Cm1.size() && e.Cm1[at]) return e.ChooseByKey(i, value.toInt());
    if (at < e.Text2.size() && e.Text2[at]) {
        e.Text2[at]->setPlainText(value.toString());
        return true;
    }
    if (at < e.Text1.size() && e.Text1[at]) {
        e.Text1[at]->setFocus();
        e.Text1[at]->selectAll();
        Type(e.Text1[at], value.toString());
        return e.Text1[at]->text() == value.toString();
    }
    return false;
}

// Enter on a day cell of a row of the month grid in the given mode.
inline void Mark(frmHPos* w, int row, int day, const char* mode, std::optional<bool> counted = {}) {
    w->Toolbar1_ButtonClick(w->Button(QString::fromLatin1(mode)));
    if (counted) w->Check1()->setChecked(*counted);
    w->HF1()->setCurrentCell(row, w->Grid().DayColumn(day));
    QTest::keyClick(w->HF1(), Qt::Key_Return);
}

// OK in the record editor, every field left first as a user leaves it; a refusal is noted in
// `problems` and the record given up.
inline void ConfirmOrGiveUp(frmSD1& e, QStringList& problems) {
    LeaveEveryField(e);
    e.Ok->click();
    if (e.isVisible()) {
        problems << QStringLiteral("refused");
        e.Cancel->click();
    }
}

// The record editor that `act` opens gets `entries` typed in, then OK; a refusal is given up.
// A stored child given another group is asked from which day: `moveDay` is typed into the
// question, the day proposed is taken without one. Gives the captions that could not be
// entered, "refused" and the texts of the boxes shown.
inline QStringList EditThrough(kv::messages::ScriptedAnswerer& answers, const Entries& entries,
                               const std::function<void()>& act, const QDate& moveDay = {}) {
    QStringList problems;
    const auto asked = answers.messages().size();
    answers.onDialog([&](QDialog& d) {
        auto* e = qobject_cast<frmSD1*>(&d);
        if (!e) return int(QDialog::Rejected);
        for (const auto& [caption, value] : entries)
            if (!Enter(*e, caption, value)) problems << caption;
        LeaveEveryField(*e);
        const int group = e->FieldIndexByCaption(QStringLiteral("Группа"));
        if (e->EditorCode == kv::core::RegChildren && App().CurrentRecordId > 0 &&
            !App().CopyMode && e->LoadedOwnerId != 0 && e->ChosenKey(group) != 0 &&
            e->ChosenKey(group) != e->LoadedOwnerId)
            answers.onDialog([&problems, moveDay](QDialog& move) {
                auto* day = move.findChild<kv::core::DateField*>();
                if (!day) {
                    problems << QStringLiteral("no day asked");
                    return int(QDialog::Rejected);
                }
                QApplication::setActiveWindow(&move);
                day->setFocus(Qt::TabFocusReason);
                if (moveDay.isValid())
                    kv::test::TypeAsKeyboard(day, moveDay.toString(QStringLiteral("dd,MM,yyyy")),
                                             kv::test::KeyboardLayout::Ru);
                QTest::keyClick(day, Qt::Key_Return);
                if (move.isVisible()) problems << QStringLiteral("the day not taken");
                return int(QDialog::Rejected);
            });
        ConfirmOrGiveUp(*e, problems);
        return int(QDialog::Accepted);
    });
    act();
    Settle();
    for (auto i = asked; i < answers.messages().size(); ++i)
        problems << answers.messages()[i].text;
    return problems;
}

// A row of the list's register added, edited and copied through its toolbar, each in the record
// editor with what a user types; `stored` holds the row's `columns` of `table` after each step.
// `id` and `copy` get the keys of the added row and of its copy. Fails the test on a refusal, a
// box, a wrong value or a list not showing the row.
inline void AddEditCopy(kv::registers::ui::frmSprav* list, kv::messages::ScriptedAnswerer& answers,
                        const QString& table, const QString& key, const QString& columns,
                        const std::array<Entries, 3>& entries, const QStringList& stored,
                        qint32& id, qint32& copy) {
    using kv::registers::ListPart;
    const QString last = QStringLiteral("SELECT max(%1) FROM %2").arg(key, table);
    const QString row = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(columns, table, key);
    const auto run = [&](const char* command, const Entries& typed) {
        return EditThrough(answers, typed, [&] {
            kv::core::ToolbarButton(list->Toolbar1(), QString::fromLatin1(command))->trigger();
            Settle();
            list->FinishFill();
        });
    };
    QStringList problems = run("keyAdd", entries[0]);
    id = Value(last).toInt();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
    QCOMPARE(Rows(row, {id}), QStringList{stored[0]});
    QVERIFY(list->SelectRowByKey(ListPart::Upper, id));

    problems = run("keyEdit", entries[1]);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
    QCOMPARE(Value(last).toInt(), id);
    QCOMPARE(Rows(row, {id}), QStringList{stored[1]});

    QVERIFY(list->SelectRowByKey(ListPart::Upper, id));
    problems = run("keyCopy", entries[2]);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
    copy = Value(last).toInt();
    QVERIFY(copy > id);
    QCOMPARE(Rows(row, {copy}), QStringList{stored[2]});
    QCOMPARE(Rows(row, {id}), QStringList{stored[1]});
    QVERIFY(list->SelectRowByKey(ListPart::Upper, copy));
}

// Runs `act` and gives the plain text of every print preview it shows.
inline QStringList PrintedTexts(kv::messages::ScriptedAnswerer& answers,
                                const std::function<void()>& act) {
    QStringList texts;
    answers.onDialog([&](QDialog& d) {
        if (auto* preview = qobject_cast<kv::print::ui::PrintPreview*>(&d))
            texts << preview->document().toPlainText();
        return int(QDialog::Rejected);
    });
    act();
    Settle();
    return texts;
}

// A new database file `name` in `env` with `fixture` run in it, and the program started on it.
inline bool StartProgram(kv::test::TestEnvironment& env, const QString& name,
                         std::span<const char* const> fixture) {
    return kv::test::walk::StartProgram(env.path(name), fixture);
}

}  // namespace
