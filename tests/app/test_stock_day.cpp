// A nurse's stock work through the real windows, checked in the database and the lists: an
// order approved, a receipt of two batches executed, an issue and a write-off drawing on them,
// the remainders in the stock register, the line checks that refuse, the automatic write-off
// of an expired batch, a copy, deletions, a draft back and forth, the printed forms, and a
// dispensary record with its control visits.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "app/startup.h"
#include "core/app_state.h"
#include "core/ui/child_window.h"
#include "core/ui/frm_main.h"
#include "core/ui/frm_splash.h"
#include "database/create.h"
#include "online/online_seams.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/print_preview.h"
#include "program_walk.h"
#include "registers/editor/ui/field_controls.h"
#include "registers/editor/ui/frm_sd1.h"
#include "registers/list/ui/frm_sprav.h"
#include "registers/list/ui/list_model.h"
#include "stock/ui/frm_pfsch.h"
#include "testsupport.h"

using kv::core::App;
using namespace kv::test::walk;
using kv::messages::Answer;
using kv::registers::editor::ui::frmSD1;
using kv::registers::ui::frmSprav;
using kv::stock::ui::frmPFSch;

namespace {

// Stock keeping on. Анальгин keeps 2 years; Бинт demands a series and a maker. One maker, one
// supplier; a child in a group and a diagnosis for the dispensary register.
const char* const kFixture[] = {
    "UPDATE INF SET VestSkl = -1",
    "INSERT INTO meds (IDM, mname, status, time_storage, time_period, seriazav) VALUES (901, "
    "\"Анальгин\", 1, 2, 5, 0)",
    "INSERT INTO meds (IDM, mname, status, time_storage, time_period, seriazav) VALUES (902, "
    "\"Бинт\", 1, 1, 4, -1)",
    "INSERT INTO zavod (IDZ, zname, zshname) VALUES (900, \"Фармстандарт\", \"ФС\")",
    "INSERT INTO supplier (IDS, sname, phone) VALUES (900, \"Аптека № 5\", \"123\")",
    "INSERT INTO type_group (tgname, status, yj) VALUES (\"Младшая\", 0, 3)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)",
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, #01/01/2020#)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
    "(1, \"Иванов\", \"Петя\", #03/15/2021#, 1, -1, #09/01/2023#, 0)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 0, 1, #09/01/2023#)",
    "INSERT INTO ill (IDI, IDTI, iname, siname, status) VALUES (900, 4, \"Тубинфицирование\", "
    "\"Туб\", 0)",
};

// A date typed into a date box after Tab into it, as a keyboard on the Russian layout sends it:
// "10,03,2024", a Shift pressed before each comma.
void TypeDate(QWidget* window, QWidget* before, QDateTimeEdit* box, const QDate& date) {
    QApplication::setActiveWindow(window);
    before->setFocus(Qt::TabFocusReason);
    box->setFocus(Qt::TabFocusReason);
    kv::test::TypeAsKeyboard(box, date.toString(QStringLiteral("dd,MM,yyyy")),
                             kv::test::KeyboardLayout::Ru);
}

void TypeText(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    Type(box, text);
}

// What a user enters in the line editor, by caption: a text, a list's key or a date.
using Entries = QList<std::pair<QString, QVariant>>;

bool Enter(frmSD1& e, const QString& caption, const QVariant& value) {
    const int i = e.FieldIndexByCaption(caption);
    if (i < 0) return false;
    const auto at = std::size_t(i);
    if (value.typeId() == QMetaType::QDate) {
        TypeDate(&e, e.Ok, e.DT1[at], value.toDate());
        return e.DateValue(i) == value.toDate();
    }
    if (at < e.Ch1.size() && e.Ch1[at]) {
        e.Ch1[at]->setChecked(value.toBool());
        return true;
    }
    if (at < e.Cm1.size() && e.Cm1[at]) return e.ChooseByKey(i, value.toInt());
    for (const auto* boxes : {&e.Text1, &e.Text3})
        if (at < boxes->size() && (*boxes)[at]) {
            TypeText((*boxes)[at], value.toString());
            return (*boxes)[at]->text() == value.toString();
        }
    return false;
}

// The line editor's next opening as a user who enters `entries` and presses OK; a refused
// save is given up. The problems land in `problems`.
void QueueLine(kv::messages::ScriptedAnswerer& answers, const Entries& entries,
               QStringList& problems) {
    answers.onDialog([entries, &problems](QDialog& d) {
        auto* e = qobject_cast<frmSD1*>(&d);
        if (!e) {
            problems << QStringLiteral("no line editor");
            return int(QDialog::Rejected);
        }
        for (const auto& [caption, value] : entries)
            if (!Enter(*e, caption, value)) problems << caption;
        LeaveEveryField(*e);
        e->Ok->click();
        if (e->isVisible()) {
            problems << QStringLiteral("refused");
            e->Cancel->click();
        }
        return int(QDialog::Accepted);
    });
}

// The lines list as shown: each line's visible cells joined by "|".
QStringList Lines(frmPFSch& w) {
    QStringList lines;
    for (int r = 0; r < w.Спр->topLevelItemCount(); ++r) {
        QStringList cells;
        for (int c = 1; c < w.Спр->columnCount(); ++c)
            if (!w.Спр->isColumnHidden(c) && w.Спр->columnWidth(c) > 0)
                cells << w.Спр->topLevelItem(r)->text(c).trimmed();
        lines << cells.join(u'|');
    }
    return lines;
}

// The rows of a list window's upper (or lower) list, the given columns joined by "|".
QStringList Listed(kv::registers::ui::ListModel* model, std::initializer_list<int> columns) {
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c : columns)
            cells << model->Text(r, c).trimmed();
        texts << cells.join(u'|');
    }
    return texts;
}

// The text of the document's printed form, as its print preview holds it.
QString Printed(kv::messages::ScriptedAnswerer& answers, frmPFSch& w) {
    QString printed;
    answers.onDialog([&](QDialog& d) {
        if (auto* p = qobject_cast<kv::print::ui::PrintPreview*>(&d))
            printed = p->document().toPlainText();
        return int(QDialog::Rejected);
    });
    w.bPrint->click();
    return printed;
}

// "Остатки на складе" as the list shows it today: each medicine with its remainder.
QStringList StockRemainders() {
    auto* stock = OpenByMenu<frmSprav>("mnuOstatok");
    if (!stock) return {QStringLiteral("no list")};
    stock->FinishFill();
    const QStringList rows = Listed(stock->UpperModel(), {0, 1});
    CloseAll();
    return rows;
}

void Command(frmSprav* list, const char* key) {
    kv::core::ToolbarButton(list->Toolbar1(), QString::fromLatin1(key))->trigger();
    Settle();
    list->FinishFill();
}

// The texts of the messages shown since `from`.
QStringList Shown(const kv::messages::ScriptedAnswerer& answers, qsizetype from = 0) {
    QStringList texts;
    for (qsizetype i = from; i < answers.messages().size(); ++i)
        texts << answers.messages()[i].text;
    return texts;
}

// A document register's list over a period from 2024 to today, as the nurse sets it.
frmSprav* OpenList(const char* menu) {
    auto* list = OpenByMenu<frmSprav>(menu);
    if (!list) return nullptr;
    list->FinishFill();
    list->DTPicker2()->setDate(QDate(2024, 1, 1));
    list->DTPicker3()->setDate(std::max(QDate(2024, 12, 31), QDate::currentDate()));
    list->FinishFill();
    return list;
}

const QDate kMarch10(2024, 3, 10);
const QDate kMarch15(2024, 3, 15);

}  // namespace

class TestStockDay : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;
    qint32 analgin_ = 0;  // the batches of the receipt
    qint32 bandage_ = 0;

    // A document opened from its register's list by a command; `script` drives the window.
    void Document(const char* menu, const char* command, qint32 select,
                  kv::messages::ScriptedAnswerer& answers,
                  const std::function<void(frmPFSch&)>& script) {
        frmSprav* list = OpenList(menu);
        QVERIFY(list);
        if (select) QVERIFY(list->SelectRowByKey(kv::registers::ListPart::Upper, select));
        bool shown = false;
        answers.onDialog([&](QDialog& d) {
            auto* w = qobject_cast<frmPFSch*>(&d);
            if (!w) return int(QDialog::Rejected);
            shown = true;
            script(*w);
            if (w->isVisible()) {
                w->IsModified = false;
                w->CloseWithoutAsking = true;
                w->bCancel->click();
            }
            return int(QDialog::Rejected);
        });
        Command(list, command);
        if (qEnvironmentVariableIsSet("KV_VERBOSE"))
            for (const auto& m : answers.messages())
                qInfo("message: %s", qPrintable(m.text));
        QVERIFY(shown);
    }

  private slots:
    void initTestCase() { QVERIFY(StartProgram(env.path(QStringLiteral("stock.mdb")), kFixture)); }

    // An order of two lines typed with a decimal comma, approved; its list row.
    void orderApproved() {
        kv::messages::ScriptedAnswerer answers;
        QStringList problems;
        Document("mnuOrder", "keyAdd", 0, answers, [&](frmPFSch& w) {
            TypeDate(&w, w.OKButton, w.DT1[1], kMarch10);
            w.Cm1[2]->setCurrentIndex(w.Cm1[2]->findText(QStringLiteral("Аптека № 5")));
            answers.answer(Answer::Ok);  // save first
            QueueLine(answers, {{"Средство", 901}, {"Количество", "10"}, {"Цена", "12,5"}},
                      problems);
            w.Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
            QueueLine(answers, {{"Средство", 902}, {"Количество", "2,5"}, {"Цена", "4"}}, problems);
            w.Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
            QCOMPARE(Lines(w), (QStringList{"Анальгин|10|12,5|125", "Бинт|2,5|4|10"}));
            QCOMPARE(w.Summa->text(), QStringLiteral("Итого: 135 руб."));
            answers.answer(Answer::Yes);
            QVERIFY(w.OKButton_Click());
        });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        const QString order = Value(QStringLiteral("SELECT max(id) FROM orders"));
        QCOMPARE(
            Rows(QStringLiteral("SELECT odate, IDS, status, sum FROM orders WHERE id=?"), {order}),
            QStringList{QStringLiteral("2024-03-10|900|-1|135")});
        QCOMPARE(Rows(QStringLiteral("SELECT IDM, quantity, cost FROM order_point WHERE "
                                     "id_orders=? ORDER BY IDM"),
                      {order}),
                 (QStringList{"901|10|12.5", "902|2.5|4"}));
        CloseAll();
    }

    // A receipt of two batches with series, maker, use-by date, quantity and a price with a
    // decimal comma, executed; its total; the stock register's remainders.
    void receiptExecuted() {
        kv::messages::ScriptedAnswerer answers;
        QStringList problems;
        answers.answer(Answer::No);  // not from an order: typed by hand
        Document("mnuReceip", "keyAdd", 0, answers, [&](frmPFSch& w) {
            TypeDate(&w, w.OKButton, w.DT1[1], kMarch10);
            w.Cm1[2]->setCurrentIndex(w.Cm1[2]->findText(QStringLiteral("Аптека № 5")));
            answers.answer(Answer::Ok);
            QueueLine(answers,
                      {{"Средство", 901},
                       {"Количество", "20"},
                       {"Цена", "12,50"},
                       {"Реализовать до", QDate(2099, 12, 31)},
                       {"Серия", "А-1"},
                       {"Завод-изготовитель", 900}},
                      problems);
            w.Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
            QueueLine(answers,
                      {{"Средство", 902},
                       {"Количество", "5"},
                       {"Цена", "3,2"},
                       {"Реализовать до", QDate(2024, 6, 1)},
                       {"Серия", "Б-2"},
                       {"Завод-изготовитель", 900}},
                      problems);
            w.Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
            QCOMPARE(w.Спр->topLevelItemCount(), 2);
            QCOMPARE(w.Summa->text(), QStringLiteral("Итого: 266 руб."));
            answers.answer(Answer::Yes);
            QVERIFY(w.OKButton_Click());
        });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        const QString receipt = Value(QStringLiteral("SELECT max(id) FROM receipt"));
        analgin_ = Value(QStringLiteral("SELECT id FROM storage WHERE IDM=901")).toInt();
        bandage_ = Value(QStringLiteral("SELECT id FROM storage WHERE IDM=902")).toInt();
        QCOMPARE(Rows(QStringLiteral("SELECT rdate, IDS, status, sum FROM receipt WHERE id=?"),
                      {receipt}),
                 QStringList{QStringLiteral("2024-03-10|900|-1|266")});
        QCOMPARE(Rows(QStringLiteral("SELECT IDM, quantity, cost, date_realization, "
                                     "seria, IDZ FROM storage WHERE id_receipt=? ORDER BY IDM"),
                      {receipt}),
                 (QStringList{"901|20|12.5|2099-12-31|А-1|900", "902|5|3.2|2024-06-01|Б-2|900"}));
        CloseAll();

        QCOMPARE(StockRemainders(), (QStringList{"Анальгин|20", "Бинт|5"}));
        frmSprav* list = OpenList("mnuReceip");
        QVERIFY(list);
        QCOMPARE(Listed(list->UpperModel(), {0, 1, 2, 3, 4}),
                 QStringList{QStringLiteral("Выполнен|10.03.2024|1|266|Аптека № 5")});
        CloseAll();
        // The order is approved and not yet delivered.
        list = OpenList("mnuOrder");
        QVERIFY(list);
        QCOMPARE(Listed(list->UpperModel(), {0, 1, 2, 3, 4, 5}),
                 QStringList{QStringLiteral("Нет|Утвержден|10.03.2024|1|135|Аптека № 5")});
        CloseAll();
    }

    // A second receipt of the same batch (medicine, series, maker), moved onto the date of the
    // first, is refused with the first one's number; on 3 October, whose day and month are the
    // other way round, it passes and is kept a draft, which adds nothing to the stock.
    void repeatedBatchRefused() {
        kv::messages::ScriptedAnswerer answers;
        QStringList problems;
        const QString first = Value(QStringLiteral("SELECT max(id) FROM receipt"));
        answers.answer(Answer::No);
        Document("mnuReceip", "keyAdd", 0, answers, [&](frmPFSch& w) {
            TypeDate(&w, w.OKButton, w.DT1[1], QDate(2024, 10, 3));
            w.Cm1[2]->setCurrentIndex(w.Cm1[2]->findText(QStringLiteral("Аптека № 5")));
            answers.answer(Answer::Ok);
            QueueLine(answers,
                      {{"Средство", 901},
                       {"Количество", "1"},
                       {"Цена", "12,5"},
                       {"Реализовать до", QDate(2099, 12, 31)},
                       {"Серия", "А-1"},
                       {"Завод-изготовитель", 900}},
                      problems);
            w.Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
            // Moved onto the first receipt's date after the line was added.
            TypeDate(&w, w.OKButton, w.DT1[1], kMarch10);
            const auto before = answers.messages().size();
            QVERIFY(!w.OKButton_Click());
            QCOMPARE(Shown(answers, before),
                     QStringList{QStringLiteral("Запись о медикаменте/дезинфицирующем средстве "
                                                "\"Анальгин\" серии \"А-1\" завода "
                                                "\"Фармстандарт\" на дату 10.03.2024 уже "
                                                "имеется в документе прихода  №") +
                                 first + u'.'});
            TypeDate(&w, w.OKButton, w.DT1[1], QDate(2024, 10, 3));
            answers.answer(Answer::No);
            QVERIFY(w.OKButton_Click());
        });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        QCOMPARE(Rows(QStringLiteral("SELECT rdate, status FROM receipt WHERE id>?"), {first}),
                 QStringList{QStringLiteral("2024-10-03|0")});
        QCOMPARE(StockRemainders(), (QStringList{"Анальгин|20", "Бинт|5"}));
    }

    // More than the remainder is questioned; an issue moved before its batch's receipt is
    // refused with the medicine's name; dated after it, executed: the remainder goes down.
    void issueExecuted() {
        kv::messages::ScriptedAnswerer answers;
        QStringList problems;
        Document("mnuExpense", "keyAdd", 0, answers, [&](frmPFSch& w) {
            TypeDate(&w, w.OKButton, w.DT1[1], kMarch15);
            answers.answer(Answer::Ok);
            // 30 is more than the 20 in stock: the nurse answers No and gives the line up.
            answers.answer(Answer::No);
            QStringList refused;
            QueueLine(answers, {{"Средство", analgin_}, {"Количество", "30"}}, refused);
            w.Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
            QCOMPARE(refused, QStringList{QStringLiteral("refused")});
            QVERIFY(Shown(answers).join(u'\n').contains(
                QStringLiteral("На складе не хватает средства, либо вы неправильно заполнили поле "
                               "\"Количество\"! Остаток на складе: 20 единиц. Продолжить?")));
            QueueLine(answers, {{"Средство", analgin_}, {"Количество", "4,5"}, {"Кому", "1 гр."}},
                      problems);
            w.Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
            QCOMPARE(w.Спр->topLevelItemCount(), 1);
            // The date moved before the batch's receipt after the line was added: refused.
            TypeDate(&w, w.OKButton, w.DT1[1], QDate(2024, 3, 5));
            const auto before = answers.messages().size();
            QVERIFY(!w.OKButton_Click());
            QCOMPARE(Shown(answers, before),
                     QStringList{QStringLiteral("Дата документа расхода меньше, чем дата "
                                                "прихода средства \"Анальгин\"!")});
            TypeDate(&w, w.OKButton, w.DT1[1], kMarch15);
            const QString printed = Printed(answers, w);
            for (const char* text : {"Расход: документ № 1 от 15.03.2024", "Анальгин", "56,25",
                                     "1 гр.", "Итого\n\n\n\n\n56,25\n"})
                QVERIFY2(printed.contains(QString::fromUtf8(text)), text);
            answers.answer(Answer::Yes);
            QVERIFY(w.OKButton_Click());
        });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        const QString issue = Value(QStringLiteral("SELECT max(id) FROM expence_docum"));
        QCOMPARE(
            Rows(QStringLiteral("SELECT ddate, status FROM expence_docum WHERE id=?"), {issue}),
            QStringList{QStringLiteral("2024-03-15|-1")});
        QCOMPARE(Rows(QStringLiteral("SELECT id_storage, quantity, whom FROM expense WHERE "
                                     "id_expence_docum=?"),
                      {issue}),
                 QStringList{QStringLiteral("%1|4.5|1 гр.").arg(analgin_)});
        CloseAll();
        QCOMPARE(StockRemainders(), (QStringList{"Анальгин|15,5", "Бинт|5"}));
        // Анальгин's batch in the lower list: received, left, price, use-by date, delivery,
        // series and maker.
        auto* stock = OpenByMenu<frmSprav>("mnuOstatok");
        QVERIFY(stock);
        stock->FinishFill();
        QCOMPARE(Listed(stock->LowerModel(), {1, 2, 3, 4, 5, 7, 8}),
                 QStringList{QStringLiteral("20|15,5|12,5|31.12.2099|10.03.2024|А-1|ФС")});
        CloseAll();
    }

    // A new write-off offers the expired Бинт at once; Yes writes its whole remainder with
    // the reason, executed; Бинт stays listed with nothing left.
    void expiredWrittenOff() {
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Yes);  // the automatic write-off
        Document("mnuSpisanie", "keyAdd", 0, answers, [&](frmPFSch& w) {
            QCOMPARE(Lines(w).size(), 1);
            QVERIFY(Lines(w)[0].startsWith(QStringLiteral("Бинт|5")));
            QVERIFY(Lines(w)[0].endsWith(QStringLiteral("Истек срок реализации")));
            answers.answer(Answer::Yes);
            QVERIFY(w.OKButton_Click());
        });
        QCOMPARE(Shown(answers).first(), QStringLiteral("Выполнить автоматическое списание?"));
        QCOMPARE(Rows(QStringLiteral("SELECT sp.status, p.id_storage, p.quantity, p.why FROM "
                                     "spisanie sp, spisanie_point p WHERE p.id_spisanie=sp.id")),
                 QStringList{QStringLiteral("-1|%1|5|Истек срок реализации").arg(bandage_)});
        CloseAll();
        QCOMPARE(StockRemainders(), (QStringList{"Анальгин|15,5", "Бинт|0"}));
    }

    // A write-off typed by hand of part of Анальгин; the remainder goes down again; the
    // second new write-off finds nothing expired and opens empty on Yes.
    void writeOffByHand() {
        kv::messages::ScriptedAnswerer answers;
        QStringList problems;
        answers.answer(Answer::Yes);  // the automatic write-off: nothing found
        answers.answer(Answer::Ok);
        answers.answer(Answer::Yes);  // open an empty write-off
        Document("mnuSpisanie", "keyAdd", 0, answers, [&](frmPFSch& w) {
            TypeDate(&w, w.OKButton, w.DT1[1], kMarch15);
            answers.answer(Answer::Ok);
            QueueLine(answers,
                      {{"Средство", analgin_}, {"Количество", "0,5"}, {"Причина", "разбито"}},
                      problems);
            w.Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
            const QString printed = Printed(answers, w);
            for (const char* text : {"Анальгин", "разбито", "Итого\n\n\n\n\n6,25\n"})
                QVERIFY2(printed.contains(QString::fromUtf8(text)), qPrintable(printed));
            answers.answer(Answer::Yes);
            QVERIFY(w.OKButton_Click());
        });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        QVERIFY(Shown(answers).contains(
            QStringLiteral("Не найдены медикаменты/дезинфицирующие средства на списание.")));
        CloseAll();
        QCOMPARE(StockRemainders(), (QStringList{"Анальгин|15", "Бинт|0"}));
    }

    // The order back to a draft and approved again; its printed form; a copy with its lines
    // whose one line and then the copy itself are deleted.
    void draftCopyPrintDelete() {
        kv::messages::ScriptedAnswerer answers;
        const QString order = Value(QStringLiteral("SELECT max(id) FROM orders"));
        const QString status = QStringLiteral("SELECT status FROM orders WHERE id=?");
        Document("mnuOrder", "keyEdit", order.toInt(), answers, [&](frmPFSch& w) {
            answers.answer(Answer::No);
            QVERIFY(w.OKButton_Click());
        });
        QCOMPARE(Value(status, {order}), QStringLiteral("0"));
        QString printed;
        Document("mnuOrder", "keyEdit", order.toInt(), answers, [&](frmPFSch& w) {
            printed = Printed(answers, w);
            answers.answer(Answer::Yes);
            QVERIFY(w.OKButton_Click());
        });
        QCOMPARE(Value(status, {order}), QStringLiteral("-1"));
        for (const char* text : {"Аптека № 5", "Анальгин", "Бинт", "10.03.2024", "135"})
            QVERIFY2(printed.contains(QString::fromUtf8(text)), text);

        // The copy: a new draft number, the lines with it.
        answers.answer(Answer::Yes);  // copy the lines too
        Document("mnuOrder", "keyCopy", order.toInt(), answers, [&](frmPFSch& w) {
            QCOMPARE(w.Спр->topLevelItemCount(), 2);
            w.Спр->clearSelection();
            w.Спр->topLevelItem(1)->setSelected(true);
            answers.answer(Answer::Yes);  // delete the line
            w.Toolbar1_ButtonClick(QStringLiteral("keyDel"));
            QCOMPARE(Lines(w), QStringList{QStringLiteral("Анальгин|10|12,5|125")});
            answers.answer(Answer::No);
            QVERIFY(w.OKButton_Click());
        });
        const QString copy = Value(QStringLiteral("SELECT max(id) FROM orders"));
        QVERIFY(copy.toInt() > order.toInt());
        QCOMPARE(Rows(QStringLiteral("SELECT status, sum FROM orders WHERE id=?"), {copy}),
                 QStringList{QStringLiteral("0|125")});
        QCOMPARE(Rows(QStringLiteral("SELECT IDM FROM order_point WHERE id_orders=?"), {copy}),
                 QStringList{QStringLiteral("901")});
        QCOMPARE(
            Rows(QStringLiteral("SELECT count(*) FROM order_point WHERE id_orders=?"), {order}),
            QStringList{QStringLiteral("2")});
        CloseAll();

        frmSprav* list = OpenList("mnuOrder");
        QVERIFY(list);
        QVERIFY(list->SelectRowByKey(kv::registers::ListPart::Upper, copy.toInt()));
        answers.answer(Answer::Yes);
        Command(list, "keyDel");
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM orders WHERE id=?"), {copy}),
                 QStringLiteral("0"));
        QCOMPARE(
            Value(QStringLiteral("SELECT count(*) FROM order_point WHERE id_orders=?"), {copy}),
            QStringLiteral("0"));
        CloseAll();
    }

    // A dispensary record with a control visit: a removal on the registration day and one
    // before the visit's year are refused; a later one closes the record; a second record
    // overlapping it is refused.
    void dispensaryRecord() {
        kv::messages::ScriptedAnswerer answers;
        QStringList problems;
        const auto header = [](frmPFSch& w, const QDate& registered) {
            auto* group = w.Cm1[0];
            for (int i = 0; i < group->count(); ++i)
                if (group->itemText(i).contains(QStringLiteral("Солнышко")))
                    group->setCurrentIndex(i);
            w.Cm1[1]->setCurrentIndex(w.Cm1[1]->findData(1));
            w.Cm1[2]->setCurrentIndex(w.Cm1[2]->findData(900));
            TypeDate(&w, w.OKButton, w.DT1[3], registered);
        };
        Document("mnuJdisp", "keyAdd", 0, answers, [&](frmPFSch& w) {
            header(w, QDate(2023, 9, 10));
            QCOMPARE(w.Cm1[1]->currentIndex() >= 0 && w.Cm1[2]->currentIndex() >= 0, true);
            const auto refusal = [&](const QDate& removed) {
                TypeDate(&w, w.OKButton, w.DT1[5], removed);
                const auto before = answers.messages().size();
                const bool closed = w.OKButton_Click();
                return closed ? QStringLiteral("closed") : Shown(answers, before).join(u'\n');
            };
            // Removed on the day of registration: refused before the first save.
            w.Ch1[4]->click();
            answers.answer(Answer::Ok);
            QCOMPARE(refusal(QDate(2023, 9, 10)),
                     QStringLiteral("Для продолжения необходимо сохранить документ. Сохранить?\n"
                                    "Некорректно заполнено поле \"Дата снятия с учета\". \"Дата "
                                    "снятия с учета\" должна быть больше \"Дата постановки на "
                                    "учет\"."));
            w.Ch1[4]->click();
            answers.answer(Answer::Ok);
            QueueLine(answers, {{"Год", "2024"}, {"Весна", true}}, problems);
            w.Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
            QCOMPARE(Lines(w), QStringList{QStringLiteral("2024|Да|Нет")});
            // Removed in a year before the control visit: refused.
            w.Ch1[4]->click();
            QCOMPARE(refusal(QDate(2023, 12, 1)),
                     QStringLiteral("В диспансерном журнале есть записи о контрольных явках. "
                                    "Измените \"Дата снятия с учета\" или удалите данные "
                                    "контрольных явок за года большие \"Дата снятия с учета\"."));
            QCOMPARE(refusal(QDate(2024, 5, 31)), QStringLiteral("closed"));
        });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        QCOMPARE(Rows(QStringLiteral("SELECT idch, idi, DateBeg, DateEnd FROM J_DISP")),
                 QStringList{QStringLiteral("1|900|2023-09-10|2024-05-31")});
        QCOMPARE(Rows(QStringLiteral("SELECT Year(Years), WasS, WasA FROM J_DISP_WAS")),
                 QStringList{QStringLiteral("2024|-1|0")});
        QCOMPARE(App().SecondFilterId, 2024);

        Document("mnuJdisp", "keyAdd", 0, answers, [&](frmPFSch& w) {
            header(w, QDate(2024, 3, 1));
            const auto before = answers.messages().size();
            answers.answer(Answer::Ok);  // save first
            QVERIFY(!w.OKButton_Click());
            QCOMPARE(Shown(answers, before).size(), 2);
            QVERIFY(Shown(answers, before)[1].startsWith(
                QStringLiteral("В диспансерном журнале уже есть запись о \"Иванов")));
        });
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM J_DISP")), QStringLiteral("1"));
        CloseAll();
    }

    // A receipt from the approved order: chosen in its list, made executed at once with the
    // order's lines as batches; Бинт's batch needs its series and maker before OK; the order
    // is marked delivered; the stock grows; the printed receipt carries the batches.
    void receiptFromOrder() {
        kv::messages::ScriptedAnswerer answers;
        QStringList problems;
        const QString order = Value(QStringLiteral("SELECT max(id) FROM orders"));
        QStringList offered;
        answers.answer(Answer::Yes);  // from an order
        answers.onDialog([&](QDialog& d) {
            auto* list = d.findChild<QComboBox*>(QStringLiteral("Cm1"));
            if (!list) return int(QDialog::Rejected);
            for (int i = 0; i < list->count(); ++i)
                offered << list->itemData(i).toString();
            list->setCurrentIndex(0);
            d.findChild<QPushButton*>(QStringLiteral("bPrint"))->click();
            return int(QDialog::Accepted);
        });
        QString printed;
        Document("mnuReceip", "keyAdd", 0, answers, [&](frmPFSch& w) {
            QCOMPARE(w.Спр->topLevelItemCount(), 2);
            const auto before = answers.messages().size();
            QVERIFY(!w.OKButton_Click());
            QCOMPARE(Shown(answers, before),
                     QStringList{QStringLiteral("Необходимо обязательно указать \"Серию\" и "
                                                "\"Завод-изготовитель\" у средства Бинт.")});
            QCOMPARE(w.Спр->selectedItems().size(), 1);
            QCOMPARE(w.Спр->selectedItems()[0]->text(1).trimmed(), QStringLiteral("Бинт"));
            QueueLine(answers, {{"Серия", "Б-3"}, {"Завод-изготовитель", 900}}, problems);
            w.Toolbar1_ButtonClick(QStringLiteral("keyEdit"));
            printed = Printed(answers, w);
            answers.answer(Answer::Yes);
            QVERIFY(w.OKButton_Click());
        });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        QCOMPARE(offered, QStringList{order});
        const QDate today = QDate::currentDate();
        const QString receipt = Value(QStringLiteral("SELECT max(id) FROM receipt"));
        QCOMPARE(Rows(QStringLiteral("SELECT rdate, IDS, status, sum FROM receipt WHERE id=?"),
                      {receipt}),
                 QStringList{today.toString(Qt::ISODate) + QStringLiteral("|900|-1|135")});
        QCOMPARE(Rows(QStringLiteral("SELECT IDM, quantity, quantity1, cost, date_realization, "
                                     "seria, IDZ FROM storage WHERE id_receipt=? ORDER BY IDM"),
                      {receipt}),
                 (QStringList{QStringLiteral("901|10|10|12.5|%1|-|-")
                                  .arg(today.addYears(2).toString(Qt::ISODate)),
                              QStringLiteral("902|2.5|2.5|4|%1|Б-3|900")
                                  .arg(today.addMonths(1).toString(Qt::ISODate))}));
        QCOMPARE(Value(QStringLiteral("SELECT status1 FROM orders WHERE id=?"), {order}),
                 QStringLiteral("-1"));
        QCOMPARE(StockRemainders(), (QStringList{"Анальгин|25", "Бинт|2,5"}));
        for (const char* text : {"Анальгин", "Бинт", "Б-3", "135"})
            QVERIFY2(printed.contains(QString::fromUtf8(text)), text);
    }

    // The executed issue's line deleted in its window and the hand-made write-off deleted from
    // its list with its line: Анальгин's remainder comes back.
    void deletions() {
        kv::messages::ScriptedAnswerer answers;
        const QString issue = Value(QStringLiteral("SELECT max(id) FROM expence_docum"));
        Document("mnuExpense", "keyEdit", issue.toInt(), answers, [&](frmPFSch& w) {
            QCOMPARE(w.Спр->topLevelItemCount(), 1);
            w.Спр->topLevelItem(0)->setSelected(true);
            answers.answer(Answer::Yes);
            w.Toolbar1_ButtonClick(QStringLiteral("keyDel"));
            QCOMPARE(w.Спр->topLevelItemCount(), 0);
            QCOMPARE(w.Summa->text(), QStringLiteral("Итого: 0 руб. 00 коп."));
            answers.answer(Answer::Yes);
            QVERIFY(w.OKButton_Click());
        });
        QCOMPARE(
            Rows(QStringLiteral("SELECT count(*) FROM expense WHERE id_expence_docum=?"), {issue}),
            QStringList{QStringLiteral("0")});
        QCOMPARE(StockRemainders(), (QStringList{"Анальгин|29,5", "Бинт|2,5"}));

        const QString writeOff = Value(QStringLiteral("SELECT max(id) FROM spisanie"));
        frmSprav* list = OpenList("mnuSpisanie");
        QVERIFY(list);
        QVERIFY(list->SelectRowByKey(kv::registers::ListPart::Upper, writeOff.toInt()));
        answers.answer(Answer::Yes);
        Command(list, "keyDel");
        QCOMPARE(Rows(QStringLiteral("SELECT count(*) FROM spisanie_point WHERE id_spisanie=?"),
                      {writeOff}),
                 QStringList{QStringLiteral("0")});
        CloseAll();
        QCOMPARE(StockRemainders(), (QStringList{"Анальгин|30", "Бинт|2,5"}));
    }

    // A write-off of more than the batch received by the order holds is questioned; No gives
    // the line up.
    void writeOffBeyondRemainder() {
        kv::messages::ScriptedAnswerer answers;
        const qint32 batch =
            Value(QStringLiteral("SELECT id FROM storage WHERE seria = ?"), {QStringLiteral("Б-3")})
                .toInt();
        answers.answer(Answer::Yes);  // the automatic write-off: nothing found
        answers.answer(Answer::Ok);
        answers.answer(Answer::Yes);  // open an empty write-off
        Document("mnuSpisanie", "keyAdd", 0, answers, [&](frmPFSch& w) {
            answers.answer(Answer::Ok);  // save first
            answers.answer(Answer::No);  // not enough
            answers.answer(Answer::No);  // the change given up
            QStringList refused;
            QueueLine(answers, {{"Средство", batch}, {"Количество", "3"}}, refused);
            w.Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
            QCOMPARE(refused, QStringList{QStringLiteral("refused")});
            QCOMPARE(w.Спр->topLevelItemCount(), 0);
        });
        QVERIFY(Shown(answers).contains(
            QStringLiteral("На складе не хватает средства либо вы неправильно заполнили поле "
                           "\"Количество\"! Остаток: 2,5 единиц. Продолжить?")));
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM spisanie_point WHERE id_storage=?"),
                       {batch}),
                 QStringLiteral("0"));
    }

    // An opening batch entered in the stock register itself: stored as one, counted from its
    // own delivery date; an issue dated before that date is refused.
    void openingBatch() {
        kv::messages::ScriptedAnswerer answers;
        QStringList problems;
        auto* stock = OpenByMenu<frmSprav>("mnuOstatok");
        QVERIFY(stock);
        stock->FinishFill();
        QueueLine(answers,
                  {{"Средство", 901},
                   {"Количество", "7"},
                   {"Цена", "10,5"},
                   {"Реализовать до", QDate(2099, 1, 31)},
                   {"Серия", "О-1"},
                   {"Завод-изготовитель", 900}},
                  problems);
        Command(stock, "keyAdd");
        const QString batch = Value(QStringLiteral("SELECT max(id) FROM storage"));
        // A new batch takes today as its delivery; opened again, its date can be changed.
        QCOMPARE(Value(QStringLiteral("SELECT rddate FROM storage WHERE id=?"), {batch}),
                 QDate::currentDate().toString(Qt::ISODate));
        QVERIFY(stock->SelectRowByKey(kv::registers::ListPart::Lower, batch.toInt()));
        QueueLine(answers, {{"Дата поставки", QDate(2024, 2, 1)}}, problems);
        Command(stock, "keyEdit");
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        CloseAll();
        QCOMPARE(Rows(QStringLiteral("SELECT IDM, quantity, cost, status, rddate, seria, "
                                     "id_receipt FROM storage WHERE id=?"),
                      {batch}),
                 QStringList{QStringLiteral("901|7|10.5|-1|2024-02-01|О-1|-")});
        QCOMPARE(StockRemainders(), (QStringList{"Анальгин|37", "Бинт|2,5"}));

        Document("mnuExpense", "keyAdd", 0, answers, [&](frmPFSch& w) {
            TypeDate(&w, w.OKButton, w.DT1[1], QDate(2024, 2, 5));
            answers.answer(Answer::Ok);
            // The line opens with the one batch in stock chosen and its remainder shown.
            QString shown;
            answers.onDialog([&](QDialog& d) {
                auto* e = qobject_cast<frmSD1*>(&d);
                if (e && e->Cm1[0]->currentIndex() >= 0)
                    shown = e->Cm1[0]->currentData().toString() + u'|' + e->Text1[1]->text();
                return int(QDialog::Rejected);
            });
            w.Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
            QCOMPARE(shown, batch + QStringLiteral("|7"));
            QueueLine(answers, {{"Средство", batch.toInt()}, {"Количество", "1"}}, problems);
            w.Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
            TypeDate(&w, w.OKButton, w.DT1[1], QDate(2024, 1, 31));
            const auto before = answers.messages().size();
            QVERIFY(!w.OKButton_Click());
            QCOMPARE(Shown(answers, before),
                     QStringList{QStringLiteral("Дата документа расхода меньше, чем дата "
                                                "прихода средства \"Анальгин\"!")});
        });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
    }

    // A write-off moved before its batch came is refused on OK, as an issue is; a copy of it
    // closed with «Нет» leaves nothing behind, in the file or in the list.
    void writeOffBeforeItsBatch() {
        kv::messages::ScriptedAnswerer answers;
        QStringList problems;
        const QString refusal = QStringLiteral(
            "Дата документа списания меньше, чем дата прихода средства \"Анальгин\"!");
        answers.answer(Answer::No);  // no automatic write-off
        Document("mnuSpisanie", "keyAdd", 0, answers, [&](frmPFSch& w) {
            TypeDate(&w, w.OKButton, w.DT1[1], kMarch15);
            answers.answer(Answer::Ok);
            QueueLine(answers, {{"Средство", analgin_}, {"Количество", "1"}, {"Причина", "бой"}},
                      problems);
            w.Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
            QCOMPARE(w.Спр->topLevelItemCount(), 1);
            TypeDate(&w, w.OKButton, w.DT1[1], QDate(2024, 3, 1));
            const auto from = answers.messages().size();
            QVERIFY(!w.OKButton_Click());
            QCOMPARE(Shown(answers, from), QStringList{refusal});
            QCOMPARE(w.focusWidget(), w.DT1[1]);
            TypeDate(&w, w.OKButton, w.DT1[1], kMarch10);
            answers.answer(Answer::No);  // a draft
            QVERIFY(w.OKButton_Click());
        });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        const QString writeOff = Value(QStringLiteral("SELECT max(id) FROM spisanie"));
        QCOMPARE(Rows(QStringLiteral("SELECT wdate, status FROM spisanie WHERE id=?"), {writeOff}),
                 QStringList{QStringLiteral("2024-03-10|0")});
        const QString documents = Value(QStringLiteral("SELECT count(*) FROM spisanie"));
        const QString lines = Value(QStringLiteral("SELECT count(*) FROM spisanie_point"));
        frmSprav* list = OpenList("mnuSpisanie");
        QVERIFY(list);
        const QStringList listed = Listed(list->UpperModel(), {0, 1, 2, 3});
        CloseAll();
        answers.answer(Answer::Yes);  // with its lines
        Document("mnuSpisanie", "keyCopy", writeOff.toInt(), answers, [&](frmPFSch& w) {
            QCOMPARE(w.Спр->topLevelItemCount(), 1);
            answers.answer(Answer::No);
            w.bCancel->click();
            QVERIFY(!w.isVisible());
            QCOMPARE(answers.messages().last().text, QStringLiteral("Сохранить изменения?"));
        });
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM spisanie")), documents);
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM spisanie_point")), lines);
        list = OpenList("mnuSpisanie");
        QVERIFY(list);
        QCOMPARE(Listed(list->UpperModel(), {0, 1, 2, 3}), listed);
        CloseAll();
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestStockDay test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_stock_day.moc"
