// The documents window headless: opening each kind, the modified mark, the save-first rule with
// the line editor, OK with approval, deleting lines, the automatic write-off and the copy on
// opening, the dispensary record's dependent fields, and closing with the save question.

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "core/app_state.h"
#include "core/registers.h"
#include "core/ui/frm_main.h"
#include "core/ui/lookup_lists.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "platform/messages.h"
#include "platform/ui/question_keys.h"
#include "registers/editor/ui/field_controls.h"
#include "registers/editor/ui/frm_sd1.h"
#include "stock/document_kinds.h"
#include "stock/ui/frm_pfsch.h"
#include "stock_fixture.h"
#include "testsupport.h"

using kv::core::App;
using kv::messages::Answer;
using kv::stock::ui::frmPFSch;

namespace {

int Count(const QString& sql) {
    return kv::database::CountRows(*App().AppDb, sql);
}

QVariant Value(const QString& sql, const QString& field) {
    return kv::database::LookupValue(*App().AppDb, sql, field);
}

// Whether the question in front takes her answer: she has paused, and its buttons came alive.
bool TakesAnswers(const QMessageBox& box) {
    if (kv::keys::QuietForMs() > 0) return false;
    const QList<QAbstractButton*> buttons = box.buttons();
    return std::all_of(buttons.cbegin(), buttons.cend(),
                       [](const QAbstractButton* b) { return b->isEnabled(); });
}

// The line editor as a user who adds an order line of 1 Анальгин at 2 and saves it.
void AddOrderLine() {
    auto& app = App();
    app.AppDb->Execute(QStringLiteral("INSERT INTO order_point (IDM, id_orders, quantity, cost) "
                                      "VALUES (1, ?, 1, 2)"),
                       {app.ParentRecordId});
    app.CurrentRecordId = Value("select max(id) as m from order_point", "m").toInt();
    app.RefreshAfterSave = -1;
}

// Answers as scripted and, when asked to, fills the disk while she reads the approval question.
class FillingDisk : public kv::messages::ScriptedAnswerer {
  public:
    explicit FillingDisk(kv::test::FullDisk& disk) : disk_(disk) {}
    bool fillOnQuestion = false;
    Answer message(const kv::messages::Message& m) override {
        if (fillOnQuestion && m.text.startsWith(QStringLiteral("Выполнить"))) disk_.setFull(true);
        return ScriptedAnswerer::message(m);
    }

  private:
    kv::test::FullDisk& disk_;
};

}  // namespace

class TestFrmPFSch : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    int file_ = 0;
    int editorRuns_ = 0;

    QString FilePath() const { return env_.path(QStringLiteral("w%1.mdb").arg(file_)); }

    // Order 1 with forty lines besides its first two, in a window low enough to scroll them.
    std::unique_ptr<frmPFSch> OpenLongOrder() {
        auto& db = *App().AppDb;
        db.Execute(QStringLiteral("DELETE FROM order_point WHERE id_orders=1 AND quantity>2"));
        for (int i = 3; i <= 42; ++i)
            db.Execute(QStringLiteral("INSERT INTO order_point (IDM, id_orders, quantity, cost) "
                                      "VALUES (2, 1, ?, 1)"),
                       {i});
        auto w = Open(23, 1);
        w->resize(800, 400);
        QApplication::processEvents();
        return w;
    }

    std::unique_ptr<frmPFSch> Open(int code, qint32 id = 0, bool copy = false) {
        auto& app = App();
        app.CurrentRegisterCode = kv::core::RegisterCode(code);
        app.CurrentRecordId = id;
        app.ParentRecordId = id;
        app.CopyMode = copy;
        app.CopySourceId = copy ? id : 0;
        auto w = std::make_unique<frmPFSch>();
        if (!w->Form_Load()) return nullptr;
        w->show();
        return w;
    }

  private slots:
    void init() {
        App().Reset();
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("w%1.mdb").arg(++file_)),
                                                 false));
        kv::test::CreateDocumentsFixture(*App().AppDb);
        editorRuns_ = 0;
        kv::stock::ui::SetLineEditorOpener([this] {
            ++editorRuns_;
            AddOrderLine();
        });
    }

    void newOrder() {
        auto w = Open(23);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Заказы: Новое"));
        QCOMPARE(w->Text1[0]->text(), QStringLiteral("16"));
        QCOMPARE(w->DT1[1]->date(), QDate::currentDate());
        QCOMPARE(w->Cm1[2]->currentIndex(), -1);
        QCOMPARE(w->Cm1[2]->count(), 2);
        QVERIFY(!w->Ch1[3]->isChecked());
        QCOMPARE(w->Summa->text(), QStringLiteral("Итого: 0 руб. 00 коп."));
        QVERIFY(w->IsModified);
        QCOMPARE(App().ParentRecordId, 0);
        // The first command asks to save; the save is refused without a supplier.
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Ok);
        w->Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
        QCOMPARE(answers.messages().size(), 2);
        QCOMPARE(answers.messages()[1].text,
                 QStringLiteral("Необходимо обязательно выбрать строку в списке \"Поставщик\"."));
        QCOMPARE(editorRuns_, 0);
        // With a supplier the save goes through once, the line is added and selected.
        w->Cm1[2]->setCurrentIndex(1);
        answers.answer(Answer::Ok);
        w->Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
        QCOMPARE(editorRuns_, 1);
        QCOMPARE(App().ParentRecordId, 2);
        // Saved, the order is no longer a new one: its title names it.
        QCOMPARE(w->windowTitle(), QStringLiteral("Заказы: 16"));
        QCOMPARE(Value("select * from orders where id=2", "IDS").toInt(), 2);
        QCOMPARE(w->Спр->topLevelItemCount(), 1);
        QVERIFY(w->Спр->topLevelItem(0)->isSelected());
        QCOMPARE(w->Summa->text(), QStringLiteral("Итого: 2 руб."));
        w->Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
        QCOMPARE(editorRuns_, 2);
        QCOMPARE(answers.messages().size(), 3);
        // OK approves: the order closes with its key handed back.
        answers.answer(Answer::Yes);
        QVERIFY(w->OKButton_Click());
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Утвердить заказы? \"Да\" - утвердить, \"Нет\" - сохранить как "
                                "черновик."));
        QCOMPARE(Value("select * from orders where id=2", "status").toInt(), -1);
        QCOMPARE(App().CurrentRecordId, 2);
        QCOMPARE(App().RefreshAfterSave, -1);
        QVERIFY(!w->isVisible());
    }

    // Every way of saving a document stores what OK stores: the field she is in is left first,
    // as a click on OK leaves it. A supplier's text that names no supplier gives back the one
    // held; a date typed with a one-digit year is the whole date. By OK, Esc and "Да", the
    // close box and "Да", and the main window closed over the document and "Да".
    void everyWayStoresWhatOkStores_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");  // on the Russian layout, from Tab
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("supplier, a list") << 2 << "\bъ"
                                          << "IDS" << QVariant(1);
        QTest::newRow("date") << 1 << "1ю12ю7"
                              << "odate" << QVariant(QDate(2007, 12, 1));
    }
    void everyWayStoresWhatOkStores() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        for (const char* way : {"ok", "esc", "close box", "main window"}) {
            const QString how = QString::fromLatin1(way);
            App().AppDb->Execute(QStringLiteral(
                "UPDATE orders SET odate = #03/01/2024#, IDS = 1, status = 0 WHERE id = 1"));
            kv::messages::ScriptedAnswerer answers;
            std::unique_ptr<kv::core::frmMain> main;
            if (how == QStringLiteral("main window")) {
                main = std::make_unique<kv::core::frmMain>();
                main->show();
            }
            auto w = Open(23, 1);
            QVERIFY(w);
            QVERIFY(kv::test::ShowActive(*w, main != nullptr));
            QWidget* box = field == 2 ? static_cast<QWidget*>(w->Cm1[2]) : w->DT1[1];
            box->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(box->hasFocus());
            if (field == 2) w->Cm1[2]->lineEdit()->selectAll();
            kv::test::TypeAsKeyboard(box, typed, kv::test::KeyboardLayout::Ru);
            QVERIFY(box->hasFocus());
            if (how != QStringLiteral("ok")) answers.answer(Answer::Yes);
            answers.answer(Answer::No);  // a draft, not approved
            if (how == QStringLiteral("ok"))
                QTest::mouseClick(w->OKButton, Qt::LeftButton);
            else if (how == QStringLiteral("esc"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else if (how == QStringLiteral("close box"))
                w->close();
            else
                main->close();
            QCOMPARE(answers.pending(), 0);
            QVERIFY(!w->isVisible());
            const QVariant got = Value("select * from orders where id=1", column);
            if (stored.typeId() == QMetaType::QDate)
                QCOMPARE(got.toDate(), stored.toDate());
            else
                QCOMPARE(got.toInt(), stored.toInt());
        }
    }

    // An issue line reopened: a click into "Средство", a letter that offers another batch and
    // then one that starts none, or that letter taken back and a stray letter, then Tab and
    // OK keep the line's own batch: an offer she did not take is not her choice.
    void issueLineKeepsItsBatchOverAnOffer_data() {
        QTest::addColumn<QString>("typed");  // on the Russian layout
        QTest::newRow("letter, stray letter") << "бъ";
        QTest::newRow("letter, Backspace, stray letter") << "б\bъ";
    }
    void issueLineKeepsItsBatchOverAnOffer() {
        QFETCH(QString, typed);
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO storage (IDM, quantity, cost, id_receipt, status, rddate, "
            "date_realization) VALUES (2, 5, 1, 0, -1, #02/02/2024#, #01/01/2030#)"));
        kv::stock::ui::SetLineEditorOpener(nullptr);
        const QString line = QStringLiteral(
            "select * from expense where id_expence_docum=2 and id_storage=1 and quantity=5");
        QCOMPARE(Count(line), 1);
        auto w = Open(25, 2);
        QVERIFY(w);
        kv::messages::ScriptedAnswerer answers;
        QString held, offered, kept;
        answers.onDialog([&](QDialog& d) {
            auto* editor = qobject_cast<kv::registers::editor::ui::frmSD1*>(&d);
            if (!editor) return int(QDialog::Rejected);
            QApplication::setActiveWindow(editor);
            if (!QTest::qWaitForWindowActive(editor)) return int(QDialog::Rejected);
            QComboBox* batch = editor->Cm1[0];
            held = batch->currentText();
            QLineEdit* edit = batch->lineEdit();
            QTest::mouseClick(edit, Qt::LeftButton, {},
                              QPoint(edit->width() - 4, edit->height() / 2));
            QCoreApplication::processEvents();  // the click selects the whole text
            kv::test::TypeAsKeyboard(batch, typed.left(1), kv::test::KeyboardLayout::Ru);
            offered = batch->currentText();
            kv::test::TypeAsKeyboard(batch, typed.mid(1) + u'\t', kv::test::KeyboardLayout::Ru);
            kept = batch->currentText();
            QTest::mouseClick(editor->Ok, Qt::LeftButton);
            return d.result();
        });
        w->Спр->setCurrentItem(w->Спр->topLevelItem(0));
        w->Toolbar1_ButtonClick(QStringLiteral("keyEdit"));
        QCOMPARE(answers.dialogs().size(), 1);
        QVERIFY2(held.startsWith(QStringLiteral("Анальгин")), qPrintable(held));
        QVERIFY2(offered.startsWith(QStringLiteral("Бинт")), qPrintable(offered));
        QCOMPARE(kept, held);
        QCOMPARE(Count(line), 1);
    }

    // An issue and its line: the wheel turned both ways and pressed over every box of the
    // document and of the line's editor, none of which she entered, changes nothing on screen,
    // and OK stores the line and the document as they were, column by column.
    void strayMouseKeepsTheIssue() {
        kv::stock::ui::SetLineEditorOpener(nullptr);
        const auto row = [](const char* sql) {
            const kv::dao::Recordset rs = App().AppDb->OpenRecordset(QString::fromUtf8(sql));
            QStringList values;
            for (int i = 0; !rs.Eof() && i < rs.FieldCount(); ++i)
                values << rs.Value(i).toString();
            return values;
        };
        const char* const line = "select * from expense where id_expence_docum=2 order by id";
        const char* const document = "select * from expence_docum where id=2";
        const QStringList lineBefore = row(line);
        QVERIFY(!lineBefore.isEmpty());
        auto w = Open(25, 2);
        QVERIFY(w);
        // As the opening left it: it stores a total the fixture lacks.
        const QStringList documentBefore = row(document);
        QVERIFY(kv::test::ShowActive(*w, false));
        QCOMPARE(kv::test::BoxesTheMouseChanged(*w), QStringList());
        kv::messages::ScriptedAnswerer answers;
        QStringList changedInLine;
        answers.onDialog([&](QDialog& d) {
            auto* editor = qobject_cast<kv::registers::editor::ui::frmSD1*>(&d);
            if (!editor || !kv::test::ShowActive(*editor, true)) return int(QDialog::Rejected);
            changedInLine = kv::test::BoxesTheMouseChanged(*editor);
            QTest::mouseClick(editor->Ok, Qt::LeftButton);
            return d.result();
        });
        w->Спр->setCurrentItem(w->Спр->topLevelItem(0));
        w->Toolbar1_ButtonClick(QStringLiteral("keyEdit"));
        QCOMPARE(answers.dialogs().size(), 1);
        QCOMPARE(changedInLine, QStringList());
        QCOMPARE(row(line), lineBefore);
        // A draft stays a draft.
        answers.answer(Answer::No);
        QTest::mouseClick(w->OKButton, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY(answers.messages()[0].text.startsWith(QStringLiteral("Выполнить расход?")));
        QCOMPARE(row(document), documentBefore);
    }

    void closingNewOrder() {
        auto w = Open(23);
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Cancel);
        w->close();
        QVERIFY(w->isVisible());
        // Yes runs OK; its refused save keeps the window and the entries.
        answers.answer(Answer::Yes);
        answers.answer(Answer::Ok);
        w->close();
        QVERIFY(w->isVisible());
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Необходимо обязательно выбрать строку в списке \"Поставщик\"."));
        answers.answer(Answer::No);
        w->close();
        QVERIFY(!w->isVisible());
        QCOMPARE(Count("select * from orders"), 1);
        QCOMPARE(App().CurrentRecordId, 0);
    }

    void existingReceipt() {
        auto w = Open(24, 1);
        QCOMPARE(w->windowTitle(), QStringLiteral("Приход: 12"));
        QCOMPARE(w->Cm1[2]->currentText(), QStringLiteral("Аптека"));
        QCOMPARE(w->Tag[2], QStringLiteral("0"));
        QCOMPARE(w->Спр->topLevelItemCount(), 2);
        QCOMPARE(w->Summa->text(), QStringLiteral("Итого: 131 руб."));
        QVERIFY(!w->IsModified);
        {
            kv::messages::ScriptedAnswerer preview;
            w->bPrint_Click();
            QCOMPARE(preview.dialogs().size(), 1);
        }
        QTest::keyClicks(w->Text1[0], QStringLiteral("3"));
        QTest::keyClicks(w->Text1[0], QStringLiteral("4"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Приход: 12 *"));
        // A window made very small keeps what it can of its layout.
        w->resize(20, 20);
        QVERIFY(w->Спр->width() > 0);
        // An issue draws on its batch: OK with No cannot make it a draft, and nothing changes.
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::No);
        QVERIFY(!w->OKButton_Click());
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Приход нельзя сохранить как черновик: партия \"Анальгин\" "
                                "(серия \"A1\", реализовать до 01.06.2024) из него уже "
                                "использована (документ расхода № 1 от 02.04.2024)."));
        QVERIFY(w->isVisible());
        QVERIFY(w->IsModified);
        QCOMPARE(Value("select * from receipt where id=1", "№docum").toString(), "12");
        QCOMPARE(Value("select * from receipt where id=1", "status").toInt(), -1);
        // Executed again, it keeps the change.
        answers.answer(Answer::Yes);
        QVERIFY(w->OKButton_Click());
        QCOMPARE(Value("select * from receipt where id=1", "№docum").toString(), "1234");
        QCOMPARE(Value("select * from receipt where id=1", "status").toInt(), -1);
        QCOMPARE(App().CurrentRecordId, 1);
    }

    // Of two drafts that each fit the batch, the second cannot be executed: the window stays
    // open with what was typed, the document a draft; saved as a draft it closes.
    void executingBeyondStock() {
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO expence_docum (№docum, ddate, status) VALUES (\"3\", #04/03/2024#, 0)"));
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO expense (id_storage, id_expence_docum, quantity) VALUES (1, 3, 5)"));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(25, 2);
        answers.answer(Answer::Yes);
        QVERIFY(w->OKButton_Click());
        QCOMPARE(Value("select * from expence_docum where id=2", "status").toInt(), -1);
        w = Open(25, 3);
        QTest::keyClicks(w->Text1[0], QStringLiteral("b"));
        answers.answer(Answer::Yes);
        QVERIFY(!w->OKButton_Click());
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Документ нельзя выполнить. На складе не хватает средства "
                                "\"Анальгин\" (серия \"A1\", реализовать до 01.06.2024): остаток "
                                "2, требуется 5. Уменьшите количество в строке или сохраните "
                                "документ как черновик (кнопка OK, ответ «Нет»)."));
        QVERIFY(w->isVisible());
        QCOMPARE(Value("select * from expence_docum where id=3", "status").toInt(), 0);
        QCOMPARE(Value("select * from expence_docum where id=3", "№docum").toString(), "3");
        answers.answer(Answer::No);
        QVERIFY(w->OKButton_Click());
        QCOMPARE(Value("select * from expence_docum where id=3", "status").toInt(), 0);
        QCOMPARE(Value("select * from expence_docum where id=3", "№docum").toString(), "3b");
    }

    // A ten-thousandth beyond the batch's 7 is beyond it: executing it would leave -0,0004.
    void executingATenThousandthBeyondStock() {
        App().AppDb->Execute(QStringLiteral("UPDATE expense SET quantity=7.0004 WHERE id=2"));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(25, 2);
        answers.answer(Answer::Yes);
        QVERIFY(!w->OKButton_Click());
        QVERIFY2(answers.messages().last().text.contains(
                     QStringLiteral(": остаток 7, требуется 7,0004. ")),
                 qPrintable(answers.messages().last().text));
        QCOMPARE(Value("select * from expence_docum where id=2", "status").toInt(), 0);
    }

    void issueCheckedAgainstShownDate() {
        auto w = Open(25, 1);
        kv::messages::ScriptedAnswerer answers;
        w->DT1[1]->setDate(QDate(2024, 3, 4));
        QVERIFY(!w->OKButton_Click());
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Дата документа расхода меньше, чем дата прихода средства "
                                "\"Анальгин\"!"));
        QVERIFY(w->isVisible());
        QCOMPARE(Value("select * from expence_docum where id=1", "ddate").toDate(),
                 QDate(2024, 4, 2));
        // The message is about the date: the focus waits in it.
        QCOMPARE(w->focusWidget(), w->DT1[1]);
        // A receipt moved past the issue that draws on its batch: the same.
        auto r = Open(24, 1);
        r->DT1[1]->setDate(QDate(2024, 4, 3));
        QVERIFY(!r->OKButton_Click());
        QVERIFY(answers.messages().last().text.startsWith(QStringLiteral("Партия \"Анальгин\"")));
        QVERIFY(r->isVisible());
        QCOMPARE(r->focusWidget(), r->DT1[1]);
        QCOMPARE(Value("select * from receipt where id=1", "rdate").toDate(), QDate(2024, 3, 5));
    }

    // One date rule on every path that stores a document: OK, «Да» to the closing question, the
    // save before a new line, the approval of a date stored wrong before, and a copy. Issue 1 and
    // write-off 1 draw on batch 1 of receipt 1 (05.03.2024), which issue 1 (02.04.2024) uses
    // first. Refused, the window stays open with what she typed, and nothing is stored.
    void dateCheckedOnEveryPath_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("refusal");  // how the message begins
        const struct {
            int code;
            const char* name;
            const char* refusal;
        } kinds[] = {
            {25, "issue", "Дата документа расхода меньше, чем дата прихода средства \"Анальгин\"!"},
            {26, "write-off",
             "Дата документа списания меньше, чем дата прихода средства \"Анальгин\"!"},
            {24, "receipt",
             "Партия \"Анальгин\" (серия \"A1\", реализовать до 01.06.2024) этого "
             "прихода"},
        };
        for (const auto& kind : kinds)
            for (const char* path : {"OK", "close, Да", "new line", "new line after a save",
                                     "line edited after a save", "approval", "copy"}) {
                // A copied receipt brings batches of its own, which nothing uses yet.
                if (kind.code == 24 && QByteArray(path) == "copy") continue;
                QTest::addRow("%s, %s", kind.name, path)
                    << kind.code << QString::fromLatin1(path) << QString::fromUtf8(kind.refusal);
            }
    }
    void dateCheckedOnEveryPath() {
        QFETCH(int, code);
        QFETCH(QString, path);
        QFETCH(QString, refusal);
        auto& db = *App().AppDb;
        const kv::stock::DocumentKind& kind = *kv::stock::FindDocumentKind(code);
        const QString row =
            QStringLiteral("select * from ") + kind.HeaderTable() + QStringLiteral(" where id=1");
        const QString dateColumn = QString::fromUtf8(kind.dateColumn);
        // Before the batch came; for the receipt, after the issue that uses it.
        const QDate wrong = code == 24 ? QDate(2024, 4, 3) : QDate(2024, 3, 4);
        const bool storedWrong = path == QLatin1String("approval") || path == QLatin1String("copy");
        if (storedWrong) {
            // As a path that once skipped the rule left it: the issue dated before its receipt.
            if (code == 24)
                db.Execute(
                    QStringLiteral("UPDATE expence_docum SET ddate=#03/01/2024# WHERE id=1"));
            else
                db.Execute(QStringLiteral("UPDATE ") + kind.HeaderTable() +
                               QStringLiteral(" SET ") + dateColumn +
                               QStringLiteral("=? WHERE id=1"),
                           {wrong});
        }
        const QDate stored = Value(row, dateColumn).toDate();
        const int documents = Count(QStringLiteral("select * from ") + kind.HeaderTable());
        const int lines = Count(QStringLiteral("select * from ") + kind.LineTable());
        kv::messages::ScriptedAnswerer answers;
        std::unique_ptr<frmPFSch> w;
        if (path == QLatin1String("copy")) {
            answers.answer(Answer::Yes);  // with its lines
            w = Open(code, 1, true);
            QVERIFY(w);
        } else {
            w = Open(code, 1);
            QVERIFY(w);
            // A first line command saves the header as it is; the date is changed after it.
            const bool afterSave = path.endsWith(QLatin1String("after a save"));
            if (afterSave) {
                answers.answer(Answer::Ok);
                w->Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
                QCOMPARE(editorRuns_, 1);
            }
            if (!storedWrong) w->DT1[1]->setDate(wrong);
            if (afterSave) {
                // The line editor offers and stores lines by the date shown: the changed
                // header is saved first, and refused.
                answers.answer(Answer::Ok);
                const bool edit = path.startsWith(QLatin1String("line edited"));
                if (edit) w->Спр->setCurrentItem(w->Спр->topLevelItem(0));
                w->Toolbar1_ButtonClick(edit ? QStringLiteral("keyEdit")
                                             : QStringLiteral("keyAdd"));
                QCOMPARE(answers.messages().value(1).text,
                         QStringLiteral("Для продолжения необходимо сохранить документ. "
                                        "Сохранить?"));
                QCOMPARE(editorRuns_, 1);
            } else if (path == QLatin1String("close, Да")) {
                answers.answer(Answer::Yes);
                w->close();
                QCOMPARE(answers.messages().value(0).text, QStringLiteral("Сохранить изменения?"));
            } else if (path == QLatin1String("new line")) {
                answers.answer(Answer::Ok);
                w->Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
                QCOMPARE(answers.messages().value(0).text,
                         QStringLiteral("Для продолжения необходимо сохранить документ. "
                                        "Сохранить?"));
                QCOMPARE(editorRuns_, 0);
            } else {
                QVERIFY(!w->OKButton_Click());
            }
        }
        QVERIFY(w->isVisible());
        QVERIFY2(answers.messages().last().text.startsWith(refusal),
                 qPrintable(answers.messages().last().text));
        QCOMPARE(Value(row, dateColumn).toDate(), stored);
        QCOMPARE(Value(row, QStringLiteral("status")).toInt(), -1);
        QCOMPARE(Count(QStringLiteral("select * from ") + kind.HeaderTable()), documents);
        QCOMPARE(Count(QStringLiteral("select * from ") + kind.LineTable()), lines);
        if (!storedWrong) {
            QCOMPARE(w->DT1[1]->date(), wrong);
            QVERIFY(w->IsModified);
        }
        w->IsModified = false;
    }

    // A copy refused at its opening keeps its source's lines for the save that stores it.
    void copyRefusedAtOpeningKeepsItsLines() {
        App().AppDb->Execute(QStringLiteral("UPDATE spisanie SET wdate=#03/01/2024# WHERE id=1"));
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Yes);
        auto w = Open(26, 1, true);
        QVERIFY(w);
        QCOMPARE(App().ParentRecordId, 0);
        w->DT1[1]->setDate(QDate(2024, 3, 5));
        answers.answer(Answer::Ok);  // saved before the approval
        answers.answer(Answer::No);  // a draft
        QVERIFY(w->OKButton_Click());
        const qint32 copy = App().CurrentRecordId;
        QVERIFY(copy > 1);
        QCOMPARE(Count("select * from spisanie_point where id_storage=1 and quantity=1 and "
                       "why=\"Бой\" and id_spisanie=" +
                       QString::number(copy)),
                 1);
        QCOMPARE(
            Value("select * from spisanie where id=" + QString::number(copy), "wdate").toDate(),
            QDate(2024, 3, 5));
    }

    // Отмена on a copy stored as the window opened asks, as on a new document: «Нет» takes the
    // copy back with its lines, Отмена stays, «Да» keeps it as OK does. The first box is a real
    // one, closed as Enter closes it.
    void cancelledCopy() {
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Yes);  // with its lines
        auto w = Open(25, 1, true);
        const qint32 copy = App().ParentRecordId;
        QVERIFY(copy > 2);
        QCOMPARE(Count("select * from expense where id_expence_docum=" + QString::number(copy)), 1);
        answers.answer(Answer::Cancel);
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QCOMPARE(answers.messages().last().text, QStringLiteral("Сохранить изменения?"));
        answers.answer(Answer::No);
        w->bCancel->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(Count("select * from expence_docum"), 2);
        QCOMPARE(Count("select * from expense"), 2);
        QCOMPARE(App().RefreshAfterSave, 0);

        answers.answer(Answer::Yes);
        w = Open(25, 1, true);
        {
            // «Да», the default, saves; the approval question then takes Да as well, and the
            // copy is executed: batch 1 has 7 left, the copy takes 2. Real boxes, each closed by
            // Enter.
            QStringList shown;
            QTimer enter;
            QObject::connect(&enter, &QTimer::timeout, [&shown] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                // Her hand answers once she has read it.
                if (!box || !box->isVisible() || !TakesAnswers(*box)) return;
                shown << box->text();
                QTest::keyClick(box, Qt::Key_Return);
            });
            enter.start(10);
            kv::messages::Handler* scripted = kv::messages::SetHandler(nullptr);
            w->bCancel->click();
            kv::messages::SetHandler(scripted);
            QCOMPARE(shown.value(0), QStringLiteral("Сохранить изменения?"));
            QCOMPARE(shown.size(), 2);
        }
        QVERIFY(!w->isVisible());
        const qint32 kept = App().CurrentRecordId;
        QVERIFY(kept > copy);
        QCOMPARE(Value("select * from expence_docum where id=" + QString::number(kept), "status")
                     .toInt(),
                 -1);
        QCOMPARE(Count("select * from expense where id_expence_docum=" + QString::number(kept)), 1);
    }

    // A new document stored only so that a line could be added, the line editor then given up
    // by Esc: the window ended by Esc, its close box or «Отмена» asks «Сохранить изменения?»
    // as for a new document. «Нет» takes the empty document back, «Отмена» keeps the window
    // and the document, «Да» keeps it as OK does (a draft). (Esc and the close box of the
    // question are its «Отмена».)
    void draftStoredForALineGivenUp_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("table");
        QTest::newRow("order") << 23 << "orders";
        QTest::newRow("receipt") << 24 << "receipt";
        QTest::newRow("issue") << 25 << "expence_docum";
        QTest::newRow("write-off") << 26 << "spisanie";
    }
    void draftStoredForALineGivenUp() {
        QFETCH(int, code);
        QFETCH(QString, table);
        kv::stock::ui::SetLineEditorOpener(nullptr);
        const QString all = QStringLiteral("select * from ") + table;
        const int stored = Count(all);
        const char* const ways[] = {"esc", "close box", "Отмена"};
        const Answer answers_[] = {Answer::Yes, Answer::No, Answer::Cancel};
        for (int wayAt = 0; wayAt < 3; ++wayAt) {
            for (int answerAt = 0; answerAt < 3; ++answerAt) {
                // Every way with every answer for «Расход»; each way and each answer once for
                // the others.
                if (code != 25 && wayAt != answerAt) continue;
                const char* way = ways[wayAt];
                const Answer answer = answers_[answerAt];
                const QString how = QString::fromLatin1(way) + u' ' + QString::number(int(answer));
                kv::messages::ScriptedAnswerer answers;
                if (code == 26) answers.answer(Answer::No);  // no automatic write-off
                auto w = Open(code);
                QVERIFY(w);
                QVERIFY(kv::test::ShowActive(*w, false));
                if (code == 23 || code == 24) w->Cm1[2]->setCurrentIndex(1);  // a supplier
                answers.answer(Answer::Ok);
                answers.onDialog([](QDialog& d) {
                    QApplication::setActiveWindow(&d);
                    QTest::keyClick(&d, Qt::Key_Escape);
                    return d.result();
                });
                QTest::mouseClick(w->Toolbar1->widgetForAction(w->Button(QStringLiteral("keyAdd"))),
                                  Qt::LeftButton);
                QCOMPARE(answers.dialogs().size(), 1);
                QCOMPARE(
                    answers.messages().last().text,
                    QStringLiteral("Для продолжения необходимо сохранить документ. Сохранить?"));
                const qint32 key = App().ParentRecordId;
                QVERIFY2(key > 0, qPrintable(how));
                QCOMPARE(Count(all), stored + 1);
                const qsizetype asked = answers.messages().size();
                const auto end = [&] {
                    QApplication::setActiveWindow(w.get());
                    if (QByteArray(way) == "esc")
                        kv::test::KeyToWindow(w->windowHandle(), Qt::Key_Escape);
                    else if (QByteArray(way) == "close box")
                        w->close();
                    else
                        QTest::mouseClick(w->bCancel, Qt::LeftButton);
                };
                answers.answer(answer);
                // «Да» saves as OK does; she keeps it a draft (an order without lines is one
                // without the question).
                if (answer == Answer::Yes && code != 23) answers.answer(Answer::No);
                end();
                QCOMPARE(answers.messages().value(asked).text,
                         QStringLiteral("Сохранить изменения?"));
                if (answer == Answer::Cancel) {
                    QVERIFY2(w->isVisible(), qPrintable(how));
                    QCOMPARE(Count(all), stored + 1);
                    answers.answer(Answer::No);
                    end();
                }
                QCOMPARE(answers.pending(), 0);
                QVERIFY2(!w->isVisible(), qPrintable(how));
                const QString own = all + QStringLiteral(" where id=") + QString::number(key);
                if (answer == Answer::Yes) {
                    QCOMPARE(Count(own), 1);
                    QCOMPARE(Value(own, QStringLiteral("status")).toInt(), 0);
                    QCOMPARE(App().CurrentRecordId, key);
                    App().AppDb->Execute(
                        QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE id=?"),
                        {key});
                } else {
                    QVERIFY2(Count(own) == 0, qPrintable(how));
                    QCOMPARE(App().RefreshAfterSave, 0);
                }
                QCOMPARE(Count(all), stored);
            }
        }
    }

    // Approval on a full disk: the disk's message, the window open with the number she retyped
    // in it and the file as it was; with room again, the same OK stores it. The disk fills before
    // OK (the header save fails), or while she reads the approval question (the header is saved
    // in the transaction, and its end fails).
    void approvalOnFullDisk_data() {
        QTest::addColumn<bool>("duringQuestion");
        QTest::addRow("full before OK") << false;
        QTest::addRow("full during the question") << true;
    }
    void approvalOnFullDisk() {
        QFETCH(bool, duringQuestion);
        const QString path = FilePath();
        // Its total is right: opening it writes nothing.
        App().AppDb->Execute(QStringLiteral("UPDATE expence_docum SET sum=62.5 WHERE id=2"));
        App().AppDb.reset();
        const kv::test::FileState before = kv::test::StateOf(path);
        kv::test::FullDisk disk;
        App().AppDb = kv::dao::Database::Open(path);
        const auto closeFirst = qScopeGuard([] { App().AppDb.reset(); });
        auto w = Open(25, 2);
        w->Text1[0]->setFocus();
        w->Text1[0]->selectAll();
        kv::test::TypeAsKeyboard(w->Text1[0], QStringLiteral("27"));
        FillingDisk answers(disk);
        answers.fillOnQuestion = duringQuestion;
        if (duringQuestion)
            answers.answer(Answer::Yes);
        else
            disk.setFull(true);
        QVERIFY(!w->OKButton_Click());
        QCOMPARE(answers.messages().size(), duringQuestion ? 2 : 1);
        QVERIFY2(answers.messages().last().text.contains(QStringLiteral("На диске недостаточно "
                                                                        "места")),
                 qPrintable(answers.messages().last().text));
        QVERIFY(w->isVisible());
        QCOMPARE(w->Text1[0]->text(), QStringLiteral("27"));
        QVERIFY(w->IsModified);
        QVERIFY(w->windowTitle().endsWith(u'*'));
        App().AppDb.reset();
        QVERIFY(kv::test::StateOf(path) == before);
        disk.setFull(false);
        App().AppDb = kv::dao::Database::Open(path);
        answers.fillOnQuestion = false;
        answers.answer(Answer::Yes);
        QVERIFY(w->OKButton_Click());
        QCOMPARE(Value("select * from expence_docum where id=2", "№docum").toString(), "27");
        QCOMPARE(Value("select * from expence_docum where id=2", "status").toInt(), -1);
    }

    // The total recomputed as a document opens: a total already right writes nothing, so the
    // document opens on a full disk without a word; a total that must be stored and cannot be is
    // said, the label shows the stored one and the file stays as it was.
    void totalOnFullDisk() {
        App().AppDb->Execute(QStringLiteral("UPDATE receipt SET sum=100 WHERE id=1"));
        App().AppDb->Execute(QStringLiteral("UPDATE expence_docum SET sum=25 WHERE id=1"));
        const QString path = FilePath();
        App().AppDb.reset();
        const kv::test::FileState before = kv::test::StateOf(path);
        kv::test::FullDisk disk;
        App().AppDb = kv::dao::Database::Open(path);
        const auto closeFirst = qScopeGuard([] { App().AppDb.reset(); });
        disk.setFull(true);
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(25, 1);
        QVERIFY(w);
        QCOMPARE(answers.messages().size(), 0);
        QCOMPARE(w->Summa->text(), QStringLiteral("Итого: 25 руб."));
        w = Open(24, 1);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY2(
            answers.messages()[0].text.startsWith(
                QStringLiteral("Не удалось сохранить сумму документа. Ошибка: ")) &&
                answers.messages()[0].text.contains(QStringLiteral("На диске недостаточно места")),
            qPrintable(answers.messages()[0].text));
        QCOMPARE(w->Summa->text(), QStringLiteral("Итого: 100 руб."));
        QCOMPARE(w->Спр->topLevelItemCount(), 2);
        w.reset();
        App().AppDb.reset();
        QVERIFY(kv::test::StateOf(path) == before);
    }

    // Lines that cannot be read are told, naming the window and why, once while the window is
    // open: not again as it shows, nor as it comes back from the line editor. The document is
    // not printed without them, and she is told so each time she asks.
    void unreadLinesTold() {
        App().AppDb->Execute(QStringLiteral("ALTER TABLE order_point RENAME TO order_point_old"));
        kv::stock::ui::SetLineEditorOpener([this] { ++editorRuns_; });
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(23, 1);
        QVERIFY(w);
        const QString told = QStringLiteral("Окно «") + w->windowTitle() +
                             QStringLiteral("»: действие не выполнено.\r\n\r\n");
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY2(answers.messages()[0].text.startsWith(told) &&
                     answers.messages()[0].text.contains(QStringLiteral("order_point")),
                 qPrintable(answers.messages()[0].text));
        QCOMPARE(w->Спр->topLevelItemCount(), 0);
        answers.answer(Answer::Ok);  // the header saved first
        w->Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
        QCOMPARE(editorRuns_, 1);
        QCOMPARE(answers.messages().size(), 2);
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(w->bPrint, Qt::LeftButton);
        QCOMPARE(answers.dialogs().size(), 0);
        QCOMPARE(answers.messages().size(), 4);
        QCOMPARE(answers.messages()[3].text, answers.messages()[0].text);
    }

    // Lines deleted on a full disk, one by one or all at once: the disk's message, the lines and
    // the total as they were, in the list and in the file.
    void deletingLinesOnFullDisk() {
        const QString path = FilePath();
        App().AppDb->Execute(QStringLiteral("UPDATE orders SET sum=40 WHERE id=1"));
        App().AppDb.reset();
        const kv::test::FileState before = kv::test::StateOf(path);
        kv::test::FullDisk disk;
        App().AppDb = kv::dao::Database::Open(path);
        const auto closeFirst = qScopeGuard([] { App().AppDb.reset(); });
        auto w = Open(23, 1);
        disk.setFull(true);
        kv::messages::ScriptedAnswerer answers;
        w->Спр->topLevelItem(0)->setSelected(true);
        answers.answer(Answer::Yes);
        QTest::keyClick(w->Спр, Qt::Key_Delete);
        answers.answer(Answer::Yes);
        w->Toolbar1_ButtonClick(QStringLiteral("keyAllDay"));
        QCOMPARE(answers.messages().size(), 4);
        for (int i : {1, 3})
            QVERIFY2(answers.messages()[i].text.startsWith(
                         QStringLiteral("Произошла непредвиденная ошибка: ")) &&
                         answers.messages()[i].text.endsWith(QStringLiteral(" Строка не удалена.")),
                     qPrintable(answers.messages()[i].text));
        QCOMPARE(w->Спр->topLevelItemCount(), 2);
        QCOMPARE(w->Summa->text(), QStringLiteral("Итого: 40 руб."));
        w.reset();
        App().AppDb.reset();
        QVERIFY(kv::test::StateOf(path) == before);
    }

    // A copy that cannot be taken back on a full disk is said, and the window stays with it;
    // with room again «Нет» takes it back.
    void copyTakenBackOnFullDisk() {
        const QString path = FilePath();
        App().AppDb.reset();
        kv::test::FullDisk disk;
        App().AppDb = kv::dao::Database::Open(path);
        const auto closeFirst = qScopeGuard([] { App().AppDb.reset(); });
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Yes);
        auto w = Open(24, 1, true);
        const qint32 copy = App().ParentRecordId;
        QCOMPARE(Count("select * from storage where id_receipt=" + QString::number(copy)), 2);
        disk.setFull(true);
        answers.answer(Answer::No);
        w->close();
        QVERIFY(w->isVisible());
        QVERIFY2(answers.messages().last().text.startsWith(
                     QStringLiteral("Не удалось удалить копию документа. Ошибка: ")),
                 qPrintable(answers.messages().last().text));
        QCOMPARE(Count("select * from storage where id_receipt=" + QString::number(copy)), 2);
        disk.setFull(false);
        answers.answer(Answer::No);
        w->close();
        QVERIFY(!w->isVisible());
        QCOMPARE(Count("select * from receipt where id=" + QString::number(copy)), 0);
        QCOMPARE(Count("select * from storage where id_receipt=" + QString::number(copy)), 0);
    }

    void deletingLines() {
        for (int i = 0; i < 3; ++i)
            App().AppDb->Execute(
                QStringLiteral("INSERT INTO order_point (IDM, id_orders, "
                               "quantity, cost) VALUES (2, 1, 1, 1)"));
        auto w = Open(23, 1);
        QTreeWidget* list = w->Спр;
        QCOMPARE(list->topLevelItemCount(), 5);
        list->topLevelItem(3)->setSelected(true);
        list->topLevelItem(4)->setSelected(true);
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Yes);
        QTest::keyClick(list, Qt::Key_Delete);
        // The question names each line that goes.
        const QString line = QStringLiteral("\"«Бинт»: количество 1, цена 1\"");
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Удалить выделенные строки (2)?\r\n\r\n") + line +
                     QStringLiteral("\r\n") + line +
                     QStringLiteral("\r\n\r\nСтроки удаляются сразу: «Отмена» в этом окне их "
                                    "не вернет."));
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->selectedItems().size(), 1);
        QCOMPARE(list->selectedItems()[0], list->topLevelItem(2));
        QCOMPARE(Count("select * from order_point where id_orders=1"), 3);
        // Keys held with Ctrl do nothing; a refused question deletes nothing.
        QTest::keyClick(list, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(answers.messages().size(), 1);
        answers.answer(Answer::No);
        w->Toolbar1_ButtonClick(QStringLiteral("keyAllDay"));
        QVERIFY2(answers.messages().last().text.startsWith(
                     QStringLiteral("Удалить все строки (3)?\r\n\r\n\"«")),
                 qPrintable(answers.messages().last().text));
        QCOMPARE(Count("select * from order_point where id_orders=1"), 3);
        answers.answer(Answer::Yes);
        w->Toolbar1_ButtonClick(QStringLiteral("keyAllDay"));
        QCOMPARE(list->topLevelItemCount(), 0);
        QCOMPARE(Count("select * from order_point where id_orders=1"), 0);
        QCOMPARE(w->Summa->text(), QStringLiteral("Итого: 0 руб. 00 коп."));
        // A double click in the empty list adds a line.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(editorRuns_, 1);
        QCOMPARE(list->topLevelItemCount(), 1);
    }

    // A document of 40 lines scrolled down: a line deleted by the key, and the lines read again
    // after a line's card (F5 here), leave the lines above it where she saw them; the line below
    // comes up into hers.
    void linesStayOnTheirLines() {
        for (int i = 3; i <= 42; ++i)
            App().AppDb->Execute(QStringLiteral("INSERT INTO order_point (IDM, id_orders, "
                                                "quantity, cost) VALUES (2, 1, ?, 1)"),
                                 {i});
        auto w = Open(23, 1);
        QTreeWidget* list = w->Спр;
        QCOMPARE(list->topLevelItemCount(), 42);
        w->resize(800, 500);
        QApplication::processEvents();
        list->verticalScrollBar()->setValue(20);
        QApplication::processEvents();
        const auto under = [&](QPoint at) {
            const QTreeWidgetItem* item = list->itemAt(at);
            return item ? item->text(2) + u'|' + item->text(3) : QString();
        };
        const QPoint top(20, 3);
        const QPoint at(20, list->viewport()->height() / 2);
        const QString above = under(top);
        QVERIFY(!above.isEmpty());
        const int row = list->indexOfTopLevelItem(list->itemAt(at));
        const QString next = under(at + QPoint(0, list->visualItemRect(list->itemAt(at)).height()));
        kv::test::ClickOver(list->viewport(), at);
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Yes);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(list->topLevelItemCount(), 41);
        QCOMPARE(under(top), above);
        QCOMPARE(under(at), next);
        QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), row);
        w->ref();
        QApplication::processEvents();
        QCOMPARE(under(top), above);
        QCOMPARE(under(at), next);

        // At the very end (a line further down: two clicks at one point would open its card).
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QApplication::processEvents();
        const int height = list->visualItemRect(list->itemAt(at)).height();
        const QPoint end = at + QPoint(0, height);
        const QString endAbove = under(top);
        const QString endNext = under(end + QPoint(0, height));
        kv::test::ClickOver(list->viewport(), end);
        answers.answer(Answer::Yes);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(answers.messages().size(), 2);
        QCOMPARE(list->topLevelItemCount(), 40);
        QCOMPARE(under(top), endAbove);
        QCOMPARE(under(end), endNext);
    }

    // Two lines deleted one after the other at the end, her pointer resting on the lines: once
    // she scrolls away and back, the lines end at the view's bottom as they did before the
    // deletes, and a line she clicks stays under her pointer, also once the toolkit brings it
    // into view.
    void endClosesAfterDeletesOneByOne() {
        auto w = OpenLongOrder();
        QTreeWidget* list = w->Спр;
        QScrollBar* bar = list->verticalScrollBar();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        const int end = bar->maximum();
        const int lines = list->topLevelItemCount();
        QVERIFY(end > 10);
        const QPoint at(20, list->viewport()->height() / 2);
        QCursor::setPos(list->viewport()->mapToGlobal(at));
        QTest::mouseMove(list->viewport(), at);
        kv::messages::ScriptedAnswerer answers;
        for (int deleted = 1; deleted <= 2; ++deleted) {
            list->setCurrentItem(list->topLevelItem(list->topLevelItemCount() - 1));
            answers.answer(Answer::Yes);
            QTest::keyClick(list, Qt::Key_Delete);
            QApplication::processEvents();
            QCOMPARE(list->topLevelItemCount(), lines - deleted);
            QCOMPARE(bar->value(), end);
        }
        kv::test::WheelOver(list->viewport(), 3, at);
        kv::test::WheelOver(list->viewport(), -10, at);
        QApplication::processEvents();
        QCOMPARE(bar->value(), end - 2);
        QCOMPARE(bar->maximum(), end - 2);
        const QTreeWidgetItem* clicked = list->itemAt(at);
        QVERIFY(clicked);
        kv::test::ClickOver(list->viewport(), at);
        QTest::qWait(QApplication::doubleClickInterval() + 300);
        QCOMPARE(list->itemAt(at), clicked);
        QCOMPARE(list->currentItem(), clicked);
    }

    // After a delete, the keys move from the line the delete left current, and the line they
    // reach is the one highlighted and the one the next delete names.
    void keysAfterADeleteMoveFromHerLine_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("step");  // rows from the line left current; 99: the last line
        QTest::newRow("↓") << int(Qt::Key_Down) << 1;
        QTest::newRow("↑") << int(Qt::Key_Up) << -1;
        QTest::newRow("End") << int(Qt::Key_End) << 99;
        QTest::newRow("Home") << int(Qt::Key_Home) << -5;
        QTest::newRow("PgDn") << int(Qt::Key_PageDown) << 0;
        QTest::newRow("PgUp") << int(Qt::Key_PageUp) << 0;
        QTest::newRow("Shift+↓") << (Qt::Key_Down | Qt::SHIFT).toCombined() << 1;
        QTest::newRow("Shift+↑") << (Qt::Key_Up | Qt::SHIFT).toCombined() << -1;
    }
    void keysAfterADeleteMoveFromHerLine() {
        QFETCH(int, key);
        QFETCH(int, step);
        auto w = OpenLongOrder();
        QTreeWidget* list = w->Спр;
        list->setFocus();
        kv::test::ClickOver(list->viewport(), list->visualItemRect(list->topLevelItem(5)).center());
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Yes);
        QTest::keyClick(list, Qt::Key_Delete);
        QApplication::processEvents();
        QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), 5);
        const bool shift = key & Qt::SHIFT;
        if (shift) {
            // Shift pressed as a key of its own, then the arrow with it held.
            QTest::keyPress(list, Qt::Key_Shift);
            QTest::keyClick(list, Qt::Key(key & ~Qt::SHIFT), Qt::ShiftModifier);
            QTest::keyRelease(list, Qt::Key_Shift, Qt::ShiftModifier);
        } else {
            QTest::keyClick(list, Qt::Key(key));
        }
        const int row = list->indexOfTopLevelItem(list->currentItem());
        if (step == 99)
            QCOMPARE(row, list->topLevelItemCount() - 1);
        else if (step != 0)
            QCOMPARE(row, 5 + step);
        else
            QVERIFY(row != 5);
        if (shift) {
            // The range runs from the line the delete left current to the one she reached.
            QList<int> picked;
            for (QTreeWidgetItem* item : list->selectedItems())
                picked << list->indexOfTopLevelItem(item);
            std::sort(picked.begin(), picked.end());
            QCOMPARE(picked, (QList<int>{std::min(5, row), std::max(5, row)}));
            return;
        }
        QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{list->currentItem()});
        const QString line = list->currentItem()->text(2) + u'|' + list->currentItem()->text(3);
        answers.answer(Answer::No);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(answers.messages().size(), 2);
        QCOMPARE(list->currentItem()->text(2) + u'|' + list->currentItem()->text(3), line);
        QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{list->currentItem()});
    }

    // A receipt whose batch an issue draws on keeps its lines, deleted all at once or not.
    void receiptLinesInUseStay() {
        auto w = Open(24, 1);
        const int lines = w->Спр->topLevelItemCount();
        QVERIFY(lines > 0);
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Yes);
        w->Toolbar1_ButtonClick(QStringLiteral("keyAllDay"));
        QCOMPARE(answers.messages().value(1).text,
                 QStringLiteral("Невозможно удалить строку, так как ее партия используется в "
                                "документах расхода."));
        QCOMPARE(w->Спр->topLevelItemCount(), lines);
        QCOMPARE(Count("select * from storage where id_receipt=1"), lines);
    }

    // A staff vaccination given and an oral sanitation draw on batch 2 of receipt 2 as an issue
    // does: the receipt stays executed and the batch's line stays, one use after the other.
    void staffVaccinationAndSanitationKeepTheBatch() {
        auto& db = *App().AppDb;
        db.Execute(QStringLiteral("UPDATE receipt SET status=-1 WHERE id=2"));
        db.Execute(QStringLiteral("INSERT INTO personal (pname, status) VALUES (\"Лебедева\", 0)"));
        db.Execute(QStringLiteral(
            "INSERT INTO J_PRIVIV_PERS (jpdate1, jpdate2, IDPR, IDP, id_storage, DONE) VALUES "
            "(#04/02/2024#, #04/02/2024#, 1, 1, 2, -1)"));
        const QString batch =
            QStringLiteral("партия \"Бинт\" (серия \"B1\", реализовать до 01.05.2024)");
        const struct {
            const char* record;
            const char* place;
        } uses[] = {
            {"прививки сотрудников, Лебедева, 02.04.2024", "журнале \"Прививки сотрудников\""},
            {"журнал санации полости рта, Иванов Петя, 03.04.2024",
             "журнале \"Журнал санации полости рта\""},
        };
        for (const auto& use : uses) {
            auto w = Open(24, 2);
            kv::messages::ScriptedAnswerer answers;
            answers.answer(Answer::No);
            QVERIFY(!w->OKButton_Click());
            QCOMPARE(answers.messages().last().text,
                     QStringLiteral("Приход нельзя сохранить как черновик: ") + batch +
                         QStringLiteral(" из него уже использована (") +
                         QString::fromUtf8(use.record) + QStringLiteral(")."));
            QCOMPARE(Value("select * from receipt where id=2", "status").toInt(), -1);
            w->Спр->topLevelItem(0)->setSelected(true);
            answers.answer(Answer::Yes);
            QTest::keyClick(w->Спр, Qt::Key_Delete);
            QCOMPARE(
                answers.messages().last().text,
                QStringLiteral("Невозможно удалить строку, так как ее партия используется в ") +
                    QString::fromUtf8(use.place) + u'.');
            QCOMPARE(Count("select * from storage where id=2"), 1);
            db.Execute(QStringLiteral("DELETE * FROM J_PRIVIV_PERS"));
            db.Execute(QStringLiteral(
                "INSERT INTO J_SAN (doza, IDCH, IDM, jdate, id_storage) VALUES (1, 1, 2, "
                "#04/03/2024#, 2)"));
        }
    }

    // What the line editor is handed: the line, the document, the copy flag and the batch.
    void lineEditorHandOver() {
        struct Seen {
            qint32 record, second, parent, line;
            bool copy;
        };
        QList<Seen> seen;
        kv::stock::ui::SetLineEditorOpener([&seen] {
            auto& a = App();
            seen << Seen{a.CurrentRecordId, a.SecondRecordId, a.ParentRecordId, a.CurrentLineId,
                         a.CopyMode};
        });
        auto w = Open(25, 1);
        w->Спр->setCurrentItem(w->Спр->topLevelItem(0));
        kv::messages::ScriptedAnswerer answers;
        QTest::keyClick(w->Спр, Qt::Key_Return);
        QTest::keyClick(w->Спр, Qt::Key_F9);
        QTest::keyClick(w->Спр, Qt::Key_F9, Qt::AltModifier);
        QTest::keyClick(w->Спр, Qt::Key_Insert);
        QCOMPARE(seen.size(), 3);
        QCOMPARE(answers.messages().size(), 1);  // the new line saves the document first
        const qint32 expected[3][5] = {{1, 1, 1, 1, 0}, {1, 1, 1, 1, 1}, {0, 0, 1, 1, 0}};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(seen[i].record, expected[i][0]);
            QCOMPARE(seen[i].second, expected[i][1]);
            QCOMPARE(seen[i].parent, expected[i][2]);
            QCOMPARE(seen[i].line, expected[i][3]);
            QCOMPARE(int(seen[i].copy), expected[i][4]);
        }
        QVERIFY(!App().CopyMode);
    }

    // With the program's record editor: a new order line is stored under the order and selected.
    void realLineEditor() {
        kv::stock::ui::SetLineEditorOpener(nullptr);
        auto w = Open(23, 1);
        kv::messages::ScriptedAnswerer answers;
        answers.onDialog([](QDialog& d) {
            auto* editor = qobject_cast<kv::registers::editor::ui::frmSD1*>(&d);
            if (!editor) return int(QDialog::Rejected);
            editor->Cm1[0]->setCurrentIndex(editor->Cm1[0]->findText(QStringLiteral("Вакцина")));
            QTest::keyClicks(editor->Text1[1], QStringLiteral("4"));
            kv::test::TypeAsKeyboard(editor->Text1[2], QStringLiteral("2,5"),
                                     kv::test::KeyboardLayout::Ru);
            editor->Ok_Click();
            return d.result();
        });
        w->Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
        QCOMPARE(answers.dialogs().size(), 1);
        QCOMPARE(Count("select * from order_point where id_orders=1 and IDM=3 and quantity=4"), 1);
        QCOMPARE(w->Спр->topLevelItemCount(), 3);
        QCOMPARE(w->Спр->selectedItems().size(), 1);
        QCOMPARE(w->Спр->selectedItems()[0]->text(2), QStringLiteral("4"));
        QCOMPARE(w->Summa->text(), QStringLiteral("Итого: 50 руб."));
        QCOMPARE(App().CurrentRegisterCode, 23);

        // A receipt's line is a new batch of the receipt.
        w = Open(24, 2);
        answers.onDialog([](QDialog& d) {
            auto* editor = qobject_cast<kv::registers::editor::ui::frmSD1*>(&d);
            if (!editor) return int(QDialog::Rejected);
            editor->Cm1[0]->setCurrentIndex(editor->Cm1[0]->findText(QStringLiteral("Анальгин")));
            QTest::keyClicks(editor->Text1[1], QStringLiteral("3"));
            kv::test::TypeAsKeyboard(editor->Text1[2], QStringLiteral("12,5"),
                                     kv::test::KeyboardLayout::Ru);
            editor->SetDateValue(4, QDate(2027, 1, 1));
            editor->Ok_Click();
            return d.result();
        });
        answers.answer(Answer::Ok);
        w->Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
        QCOMPARE(Count("select * from storage where id_receipt=2 and IDM=1 and quantity=3"), 1);
        QCOMPARE(w->Summa->text(), QStringLiteral("Итого: 52,5 руб."));

        // An issue's line draws on a batch chosen in the editor.
        w = Open(25, 2);
        answers.onDialog([](QDialog& d) {
            auto* editor = qobject_cast<kv::registers::editor::ui::frmSD1*>(&d);
            if (!editor) return int(QDialog::Rejected);
            editor->ChooseByKey(0, 4);
            QTest::keyClicks(editor->Text1[2], QStringLiteral("2"));
            editor->Ok_Click();
            return d.result();
        });
        answers.answer(Answer::Ok);
        w->Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
        QCOMPARE(Count("select * from expense where id_expence_docum=2 and id_storage=4 and "
                       "quantity=2"),
                 1);
    }

    // Issue 1, executed, used the opening batch 3 up with a line of 4. That line opens with its
    // batch and a remainder of 0, and saves with a change without a question: the 4 are its own.
    // Its copy opens the same and is refused for want of stock, the question naming 0.
    void lineOfAUsedUpBatch() {
        using kv::registers::editor::ui::frmSD1;
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO expense (id_storage, id_expence_docum, quantity) VALUES (3, 1, 4)"));
        kv::stock::ui::SetLineEditorOpener(nullptr);
        auto w = Open(25, 1);
        QTreeWidget* list = w->Спр;
        const auto selectBatch3 = [list] {
            list->setCurrentItem(nullptr);
            for (int r = 0; r < list->topLevelItemCount(); ++r)
                if (list->topLevelItem(r)->text(list->columnCount() - 3) == QStringLiteral("3"))
                    list->setCurrentItem(list->topLevelItem(r));
            return list->currentItem() != nullptr;
        };
        QVERIFY(selectBatch3());
        kv::messages::ScriptedAnswerer answers;
        QStringList shown;
        const auto editLine = [&shown](QDialog& d) {
            auto* editor = qobject_cast<frmSD1*>(&d);
            if (!editor) return int(QDialog::Rejected);
            shown << QString::number(editor->ChosenKey(0)) + u'|' + editor->Text1[1]->text();
            kv::test::TypeAsKeyboard(editor->Text1[3], QStringLiteral("Kab"));
            editor->Ok_Click();
            return d.result();
        };
        answers.onDialog(editLine);
        const QString question = QStringLiteral(
            "На складе не хватает средства, либо вы неправильно заполнили поле \"Количество\"! "
            "Остаток на складе: 0 единиц. Продолжить?");
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(shown, QStringList{QStringLiteral("3|0")});
        QCOMPARE(answers.messages().size(), 0);
        QCOMPARE(Count("select * from expense where id_storage=3 and quantity=4 and "
                       "whom=\"Kab\""),
                 1);
        QVERIFY(selectBatch3());
        answers.onDialog(editLine);
        answers.answer(Answer::Yes);
        QTest::keyClick(list, Qt::Key_F9);
        QCOMPARE(shown.value(1), QStringLiteral("3|0"));
        QCOMPARE(answers.messages().value(0).text, question);
        QCOMPARE(answers.messages().value(1).text,
                 QStringLiteral("Документ выполнен, строку нельзя сохранить. На складе не хватает "
                                "средства \"Анальгин\" (реализовать до 01.05.2024): остаток 0, "
                                "требуется 4."));
        QCOMPARE(Count("select * from expense where id_storage=3"), 1);
    }

    // A new line of an issue dated today: of the batches in stock the opening batch 3 and batch 1
    // are past their use-by dates, so batch 4 is chosen, though 3 has the least left and 1 is the
    // line selected. The list tells the batches apart by series and use-by date.
    void newIssueLineSkipsExpiredBatches() {
        using kv::registers::editor::ui::frmSD1;
        kv::stock::ui::SetLineEditorOpener(nullptr);
        auto w = Open(25, 2);
        w->DT1[1]->setDate(QDate::currentDate());
        w->Спр->setCurrentItem(w->Спр->topLevelItem(0));
        kv::messages::ScriptedAnswerer answers;
        QStringList items;
        qint32 chosen = -1;
        answers.onDialog([&](QDialog& d) {
            auto* editor = qobject_cast<frmSD1*>(&d);
            if (!editor) return int(QDialog::Rejected);
            for (int i = 0; i < editor->Cm1[0]->count(); ++i)
                items << editor->Cm1[0]->itemText(i);
            chosen = editor->ChosenKey(0);
            return int(QDialog::Rejected);
        });
        answers.answer(Answer::Ok);
        QTest::keyClick(w->Спр, Qt::Key_Insert);
        QCOMPARE(chosen, 4);
        QCOMPARE(items, QStringList({QStringLiteral("Анальгин, годен до 01.05.2024"),
                                     QStringLiteral("Анальгин, серия A4, годен до 01.01.2030, "
                                                    "приход №12 от 05.03.2024"),
                                     QStringLiteral("Анальгин, серия A1, годен до 01.06.2024, "
                                                    "приход №12 от 05.03.2024")}));
    }

    // A receipt's new line may not repeat a batch of the same medicine, maker and series received
    // that day; another series is another batch.
    void receiptLineRepeatingABatch() {
        using kv::registers::editor::ui::frmSD1;
        kv::stock::ui::SetLineEditorOpener(nullptr);
        auto w = Open(24, 1);
        kv::messages::ScriptedAnswerer answers;
        const auto line = [&answers](const char* series) {
            answers.onDialog([series](QDialog& d) {
                auto* editor = qobject_cast<frmSD1*>(&d);
                if (!editor) return int(QDialog::Rejected);
                editor->Cm1[0]->setCurrentIndex(
                    editor->Cm1[0]->findText(QStringLiteral("Анальгин")));
                QTest::keyClicks(editor->Text1[1], QStringLiteral("1"));
                QTest::keyClicks(editor->Text1[2], QStringLiteral("1"));
                editor->SetDateValue(4, QDate(2027, 1, 1));
                kv::test::TypeAsKeyboard(editor->Text1[5], QString::fromLatin1(series));
                editor->ChooseByKey(6, 1);
                editor->Ok_Click();
                return d.result();
            });
        };
        answers.answer(Answer::Ok);
        line("A1");
        w->Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
        // Another use-by date makes it no other batch: the message names the rule.
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Средство \"Анальгин\" серии \"A1\" завода \"ФС\" уже добавлено в "
                                "приход № 12 от 05.03.2024: партия средства одной серии и одного "
                                "завода вносится в приходы одной даты один раз, с одним сроком "
                                "реализации. Измените введенное значение."));
        QCOMPARE(Count("select * from storage where id_receipt=1"), 2);
        line("A9");
        w->Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
        QCOMPARE(Count("select * from storage where id_receipt=1 and seria=\"A9\""), 1);
    }

    void automaticWriteOff() {
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Yes);
        auto w = Open(26);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Списание: Новое"));
        // Batch 1 (7 left) and the opening batch 3 (4 left) have expired; batch 4 has not.
        QCOMPARE(w->Спр->topLevelItemCount(), 2);
        QCOMPARE(w->Text1[0]->text(), QStringLiteral("2"));
        const qint32 key = App().ParentRecordId;
        QCOMPARE(key, 2);
        QCOMPARE(Value("select * from spisanie where id=2", "sum").toDouble(), 7 * 12.5 + 4 * 2);
        w->close();
        QVERIFY(!w->isVisible());
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(App().CurrentRecordId, 2);

        // Nothing left to write off: No closes at once, without the save question.
        App().AppDb->Execute(QStringLiteral("UPDATE spisanie SET status=-1 WHERE id=2"));
        answers.answer(Answer::Yes);
        answers.answer(Answer::Ok);
        answers.answer(Answer::No);
        QVERIFY(!Open(26));
        QCOMPARE(answers.messages().size(), 4);
        QCOMPARE(answers.messages()[2].text,
                 QStringLiteral("Не найдены медикаменты/дезинфицирующие средства на списание."));
        QCOMPARE(Count("select * from spisanie"), 2);
    }

    // The reason of a written-off batch stands in the last column; with room beside it the
    // column shows the whole text instead of cutting it, and the list needs no side scrolling.
    void lastColumnShowsItsText() {
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Yes);
        auto w = Open(26);
        QVERIFY(w);
        w->resize(700, 500);
        QCoreApplication::processEvents();
        QTreeWidget& list = *w->Спр;
        QCOMPARE(list.topLevelItemCount(), 2);
        int last = -1;
        int total = 0;
        for (int c = 0; c < list.columnCount(); ++c) {
            if (list.isColumnHidden(c)) continue;
            total += list.columnWidth(c);
            last = c;
        }
        QCOMPARE(list.headerItem()->text(last), QStringLiteral("Причина"));
        const QString why = list.topLevelItem(0)->text(last);
        QCOMPARE(why, QStringLiteral("Истек срок реализации"));
        QVERIFY2(list.columnWidth(last) > list.fontMetrics().horizontalAdvance(why) + 8,
                 qPrintable(QString::number(list.columnWidth(last))));
        QVERIFY(total <= list.viewport()->width());
        // A narrow window keeps the layout's widths and scrolls sideways instead.
        const int wide = list.columnWidth(last);
        w->resize(300, 500);
        QCoreApplication::processEvents();
        QVERIFY(list.columnWidth(last) < wide);
        QVERIFY(list.columnWidth(last) > 0);
    }

    void copyOfOrder() {
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Yes);
        auto w = Open(23, 1, true);
        QCOMPARE(w->windowTitle(), QStringLiteral("Заказы: Новое"));
        QCOMPARE(App().ParentRecordId, 2);
        QCOMPARE(w->Text1[0]->text(), QStringLiteral("16"));
        QCOMPARE(w->Спр->topLevelItemCount(), 2);
        QCOMPARE(Count("select * from order_point where id_orders=1"), 2);
        // A later change saves the same copy.
        QTest::keyClicks(w->Text1[0], QStringLiteral("b"));
        answers.answer(Answer::No);
        QVERIFY(w->OKButton_Click());
        QCOMPARE(Count("select * from orders"), 2);
        QCOMPARE(Value("select * from orders where id=2", "№docum").toString(), "16b");

        // Without its lines the copy is saved at once, empty.
        answers.answer(Answer::No);
        w = Open(23, 1, true);
        QCOMPARE(App().ParentRecordId, 3);
        QCOMPARE(w->Спр->topLevelItemCount(), 0);
        QCOMPARE(w->Summa->text(), QStringLiteral("Итого: 0 руб. 00 коп."));
        QVERIFY(Value("select sum from orders where id=3", "sum").isNull());

        // A copy of a document without lines stays unsaved: it shows none of the source's lines,
        // and a line is added only after the copy has been saved as a document of its own.
        App().AppDb->Execute(QStringLiteral("DELETE * FROM order_point WHERE id_orders=1"));
        const int asked = answers.messages().size();
        w = Open(23, 1, true);
        QCOMPARE(answers.messages().size(), asked);
        QCOMPARE(App().ParentRecordId, 0);
        answers.answer(Answer::Cancel);
        w->Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Для продолжения необходимо сохранить документ. Сохранить?"));
        QCOMPARE(editorRuns_, 0);
        QCOMPARE(Count("select * from order_point where id_orders=1"), 0);
    }

    // A copy of a write-off is a copy: the copy question, the source's lines, no automatic
    // write-off (whose batches have expired by now).
    void copyOfWriteOff() {
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Yes);
        auto w = Open(26, 1, true);
        QVERIFY(w);
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY(answers.messages()[0].text.startsWith(
            QStringLiteral("У копируемого документа уже был заполнен список")));
        QCOMPARE(App().ParentRecordId, 2);
        QCOMPARE(w->Спр->topLevelItemCount(), 1);
        QCOMPARE(Count("select * from spisanie_point where id_spisanie=2 and id_storage=1 and "
                       "quantity=1 and why=\"Бой\""),
                 1);
    }

    // A header list she must fill that is empty offers its reference book whichever way she
    // reaches for it: by its arrow, or by OK when the save finds it empty; the answer "No"
    // leaves her in that list, the window open.
    void emptyRequiredHeaderListOffersItsBook_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("emptied");  // SQL
        QTest::addColumn<int>("book");
        QTest::addColumn<bool>("arrow");  // the arrow clicked; else OK
        for (bool arrow : {true, false}) {
            const char* how = arrow ? "arrow" : "OK";
            QTest::addRow("order supplier, %s", how)
                << 23 << 2 << "DELETE FROM supplier" << int(kv::core::RegSuppliers) << arrow;
            QTest::addRow("receipt supplier, %s", how)
                << 24 << 2 << "DELETE FROM supplier" << int(kv::core::RegSuppliers) << arrow;
            QTest::addRow("dispensary diagnosis, %s", how)
                << 61 << 2 << "DELETE FROM ill" << int(kv::core::RegDiseases) << arrow;
        }
    }
    void emptyRequiredHeaderListOffersItsBook() {
        QFETCH(int, code);
        QFETCH(int, field);
        QFETCH(QString, emptied);
        QFETCH(int, book);
        QFETCH(bool, arrow);
        App().AppDb->Execute(emptied);
        auto w = Open(code);
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The dispensary record's diagnosis comes after its group and child.
        if (code == 61) {
            w->Cm1[0]->setCurrentIndex(0);
            w->Cm1[1]->setCurrentIndex(0);
        }
        QComboBox* list = w->Cm1[size_t(field)];
        QCOMPARE(list->count(), 0);
        kv::messages::ScriptedAnswerer answers;
        if (arrow) {
            answers.answer(Answer::No);
            kv::test::ClickListArrow(*list);
        } else {
            answers.answer(Answer::Ok);  // the document is saved first
            answers.answer(Answer::No);
            w->OKButton->click();
        }
        QStringList texts;
        for (const auto& m : answers.messages())
            texts << m.text;
        const QString offer = QStringLiteral("Список \"") + w->Label1[size_t(field)]->text() +
                              QStringLiteral("\" пуст: ");
        QVERIFY2(!texts.isEmpty() && texts.last().startsWith(offer) &&
                     texts.last().contains(QStringLiteral("Открыть справочник \"") +
                                           kv::core::RegisterTitles(kv::core::RegisterCode(book)) +
                                           u'"'),
                 qPrintable(texts.join(u'|')));
        QCOMPARE(texts.size(), arrow ? 1 : 2);  // offered in place of the refusal
        QCOMPARE(answers.messages().last().icon, kv::messages::Icon::Question);
        QVERIFY(w->isVisible());
        QCOMPARE(App().ParentRecordId, 0);
        if (!arrow) QCOMPARE(QApplication::focusWidget(), list);
        w->IsModified = false;
    }

    void dispensaryRecord() {
        App().SecondRecordId = 1;  // the list's group: Солнышко
        auto w = Open(61);
        QCOMPARE(w->windowTitle(), QStringLiteral("Диспансерный журнал: Новое"));
        QCOMPARE(w->Cm1[1]->count(), 2);
        QCOMPARE(w->Cm1[1]->itemText(1), QStringLiteral("Петрова Оля Ивановна"));
        QVERIFY(!w->DT1[5]->isEnabled());
        QVERIFY(!w->bPrint->isVisible());
        QVERIFY(!w->Summa->isVisible());
        w->Ch1[4]->setChecked(true);
        QVERIFY(w->DT1[5]->isEnabled());
        w->Ch1[4]->setChecked(false);
        QVERIFY(!w->DT1[5]->isEnabled());
        // Another group empties the child field and lists that group's children.
        w->Cm1[1]->setCurrentIndex(0);
        w->Cm1[0]->setCurrentIndex(w->Cm1[0]->findText(QStringLiteral("Звездочка")));
        QCOMPARE(w->Cm1[1]->currentIndex(), -1);
        QCOMPARE(w->Cm1[1]->count(), 1);
        w->Cm1[1]->setCurrentIndex(0);
        w->Cm1[2]->setCurrentIndex(0);
        w->DT1[3]->setDate(QDate(2022, 9, 1));
        kv::messages::ScriptedAnswerer answers;
        QVERIFY(w->OKButton_Click());
        QCOMPARE(answers.messages().size(), 1);  // the save-first question
        QCOMPARE(Value("select * from J_DISP where IDJD=1", "idch").toInt(), 3);
        QVERIFY(Value("select * from J_DISP where IDJD=1", "DateEnd").isNull());
        QCOMPARE(App().SecondRecordId, 2);
        QCOMPARE(App().SecondFilterId, 2022);

        // A copy shows the source's fields and is added as a new record, without its visits.
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO J_DISP_WAS (IDJD, Years) VALUES (1, "
                           "#01/01/2023#)"));
        App().AppDb->Execute(QStringLiteral("UPDATE J_DISP SET DateEnd=#05/01/2023# WHERE IDJD=1"));
        App().SecondRecordId = 2;
        w = Open(61, 1, true);
        QCOMPARE(w->windowTitle(), QStringLiteral("Диспансерный журнал: Новое"));
        QCOMPARE(App().ParentRecordId, 0);
        QCOMPARE(w->Cm1[0]->currentText(), QStringLiteral("Звездочка"));
        QCOMPARE(w->Cm1[1]->currentText(), QStringLiteral("Сидоров"));
        QVERIFY(w->Ch1[4]->isChecked());
        QVERIFY(w->DT1[5]->isEnabled());
        QCOMPARE(w->Спр->topLevelItemCount(), 0);
        w->Cm1[2]->setCurrentIndex(1);
        QVERIFY(w->OKButton_Click());
        QCOMPARE(Count("select * from J_DISP"), 2);
        QCOMPARE(Count("select * from J_DISP_WAS where IDJD=2"), 0);
    }

    // A new record: the child she types stays hers through another group looked into with the
    // arrows, and OK stores him.
    void newRecordKeepsHerChild() {
        App().SecondRecordId = 1;  // the list's group: Солнышко
        auto w = Open(61);
        QVERIFY(w);
        QVERIFY(kv::test::ShowActive(*w, false));
        const auto type = [&](QWidget* box, const QString& text) {
            box->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(box->hasFocus());
            kv::test::TypeAsKeyboard(box, text, kv::test::KeyboardLayout::Ru);
        };
        QComboBox* group = w->Cm1[0];
        QComboBox* child = w->Cm1[1];
        type(group, QStringLiteral("солнышко\t"));
        QCOMPARE(group->currentText(), QStringLiteral("Солнышко"));
        type(child, QStringLiteral("петрова\t"));
        QCOMPARE(child->currentText(), QStringLiteral("Петрова Оля Ивановна"));
        group->setFocus(Qt::TabFocusReason);
        kv::test::KeyToWindow(w->windowHandle(), Qt::Key_Up);
        QCOMPARE(group->currentText(), QStringLiteral("Звездочка"));
        QCOMPARE(child->currentIndex(), -1);
        kv::test::KeyToWindow(w->windowHandle(), Qt::Key_Down);
        QCOMPARE(child->currentText(), QStringLiteral("Петрова Оля Ивановна"));
        type(w->Cm1[2], QStringLiteral("вираж\t"));
        type(w->DT1[3], QStringLiteral("01.09.2022\t"));
        kv::messages::ScriptedAnswerer answers;
        kv::test::ClickOver(w->OKButton, w->OKButton->rect().center());
        QCOMPARE(answers.messages().size(), 1);  // the save-first question
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count("select * from J_DISP where idch=2 and DateBeg=#09/01/2022#"), 1);
    }

    // A stored record whose child has left the list's group since (moved to another) opens
    // with that child in his present group, the child list that group's, and OK stores the row
    // as it was.
    void storedChildBackInHisRecord() {
        for (const char* sql :
             {"UPDATE child SET date_ofbirth = #03/15/2020#, IDG = 2 WHERE IDCH = 1",
              "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG) VALUES (9, \"Иванов\", "
              "\"Петя\", #06/01/2021#, 1)",
              "INSERT INTO J_DISP (IDJD, IDCH, IDI, DateBeg, NOTE) VALUES (5, 1, 2, #09/01/2022#, "
              "\"наблюдать\")"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        const auto row = [] {
            const kv::dao::Recordset rs =
                App().AppDb->OpenRecordset(QStringLiteral("select * from J_DISP where IDJD=5"));
            QVariantList values;
            for (int i = 0; !rs.Eof() && i < rs.FieldCount(); ++i)
                values << rs.Value(i);
            return values;
        };
        const QVariantList stored = row();
        QVERIFY(!stored.isEmpty());
        App().SecondRecordId = 1;  // the list's group: Солнышко
        auto w = Open(61, 5);
        QVERIFY(w);
        QComboBox* child = w->Cm1[1];
        QCOMPARE(child->currentData(kv::core::kItemDataRole).toInt(), 1);
        // The list holds the children of the group shown, his own, not of the list's group with
        // his namesake.
        QCOMPARE(child->currentText(), QStringLiteral("Иванов Петя"));
        QCOMPARE(w->Cm1[0]->currentData(kv::core::kItemDataRole).toInt(), 2);
        QCOMPARE(child->findText(QStringLiteral("Иванов Петя (01.06.2021)")), -1);
        // "Группа" stepped to another group and back: her own child again.
        QComboBox* group = w->Cm1[0];
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        group->setFocus();
        const bool last = group->currentIndex() == group->count() - 1;
        QTest::keyClick(group->lineEdit(), last ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(child->currentIndex(), -1);
        QTest::keyClick(group->lineEdit(), last ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(child->currentData(kv::core::kItemDataRole).toInt(), 1);
        kv::messages::ScriptedAnswerer answers;
        QVERIFY(w->OKButton_Click());
        QCOMPARE(answers.messages().size(), 0);
        QCOMPARE(row(), stored);
    }

    // «Снять с учета» shows what OK stores: unticked, the removal day is empty (OK stores none);
    // ticked again before OK, the day she had is back; a record not removed shows no day until
    // she ticks it, then today.
    void removalDayFollowsItsTick_data() {
        QTest::addColumn<int>("clicks");   // negative: on a record not removed
        QTest::addColumn<QDate>("shown");  // and stored; null: empty, unticked
        const QDate day(2023, 5, 10);
        QTest::newRow("unticked") << 1 << QDate();
        QTest::newRow("unticked and ticked") << 2 << day;
        QTest::newRow("three clicks") << 3 << QDate();
        QTest::newRow("not removed, ticked") << -1 << QDate::currentDate();
        QTest::newRow("not removed, ticked twice") << -2 << QDate();
    }

    void removalDayFollowsItsTick() {
        QFETCH(int, clicks);
        QFETCH(QDate, shown);
        const bool removed = clicks > 0;
        App().AppDb->Execute(QStringLiteral("INSERT INTO J_DISP (IDJD, IDCH, IDI, DateBeg, "
                                            "DateEnd) VALUES (5, 2, 2, #09/01/2022#, %1)")
                                 .arg(removed ? "#05/10/2023#" : "Null"));
        App().SecondRecordId = 1;
        auto w = Open(61, 5);
        QVERIFY(w);
        QVERIFY(kv::test::ShowActive(*w, false));
        auto* end = w->DateAt(5);
        QCOMPARE(w->Ch1[4]->isChecked(), removed);
        QCOMPARE(end->isEmpty(), !removed);
        for (int k = 0; k < std::abs(clicks); ++k)
            kv::test::ClickOver(w->Ch1[4], QPoint(8, w->Ch1[4]->height() / 2));
        QCOMPARE(w->Ch1[4]->isChecked(), shown.isValid());
        QCOMPARE(end->isEnabled(), shown.isValid());
        QCOMPARE(end->value(), shown);
        kv::messages::ScriptedAnswerer answers;
        kv::test::ClickOver(w->OKButton, w->OKButton->rect().center());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        const kv::dao::Recordset rs = App().AppDb->OpenRecordset(
            QStringLiteral("select DateBeg, DateEnd from J_DISP where IDJD=5"));
        QCOMPARE(rs.Value(0).toDate(), QDate(2022, 9, 1));
        QCOMPARE(rs.Value(1).toDate(), shown);
        QCOMPARE(rs.Value(1).isNull(), !shown.isValid());
    }

    // «Снять с учета» ticked on a record registered before today proposes today, which OK
    // stores; on one registered today it proposes no day OK would refuse: the box waits empty,
    // and OK asks for the day, storing nothing.
    void removalDayProposedOnlyWhereTaken_data() {
        QTest::addColumn<int>("registered");  // days after today
        QTest::newRow("registered yesterday") << -1;
        QTest::newRow("registered today") << 0;
    }
    void removalDayProposedOnlyWhereTaken() {
        QFETCH(int, registered);
        const QDate today = QDate::currentDate(), begin = today.addDays(registered);
        App().AppDb->Execute(QStringLiteral("INSERT INTO J_DISP (IDJD, IDCH, IDI, DateBeg) "
                                            "VALUES (5, 2, 2, ?)"),
                             {begin});
        App().SecondRecordId = 1;
        auto w = Open(61, 5);
        QVERIFY(w);
        QVERIFY(kv::test::ShowActive(*w, false));
        QCheckBox* tick = w->Ch1[4];
        tick->setFocus(Qt::TabFocusReason);
        kv::test::KeyToWindow(w->windowHandle(), Qt::Key_Space);
        QVERIFY(tick->isChecked());
        QVERIFY(w->DT1[5]->isEnabled());
        const bool proposed = begin < today;
        QCOMPARE(w->DateAt(5)->value(), proposed ? today : QDate());
        kv::messages::ScriptedAnswerer answers;
        kv::test::ClickOver(w->OKButton, w->OKButton->rect().center());
        const auto ended = [](const QDate& day) {
            return Count(QStringLiteral("select * from J_DISP where IDJD=5 and DateEnd=#") +
                         day.toString(QStringLiteral("MM/dd/yyyy")) + u'#');
        };
        if (proposed) {
            QCOMPARE(answers.messages().size(), 0);
            QCOMPARE(w->result(), int(QDialog::Accepted));
            QCOMPARE(ended(today), 1);
            return;
        }
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Необходимо обязательно заполнить поле \"Дата снятия с учета\"."));
        QVERIFY(w->isVisible());
        QCOMPARE(Count(QStringLiteral("select * from J_DISP where IDJD=5 and DateEnd is null")), 1);
        w->IsModified = false;
        w->close();
    }

    // «Снять с учета» ticked by Space or a click, then Tab: the focus is in the removal day it
    // has just enabled, and the day she types on is stored.
    void tabReachesTheRemovalDay_data() {
        QTest::addColumn<bool>("bySpace");
        QTest::newRow("Space") << true;
        QTest::newRow("click") << false;
    }
    void tabReachesTheRemovalDay() {
        QFETCH(bool, bySpace);
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO J_DISP (IDJD, IDCH, IDI, DateBeg) "
                           "VALUES (5, 2, 2, #09/01/2022#)"));
        App().SecondRecordId = 1;
        auto w = Open(61, 5);
        QVERIFY(w);
        QVERIFY(kv::test::ShowActive(*w, false));
        QWindow* hand = w->windowHandle();
        QCheckBox* tick = w->Ch1[4];
        QVERIFY(!w->DT1[5]->isEnabled());
        if (bySpace) {
            tick->setFocus(Qt::TabFocusReason);
            kv::test::KeyToWindow(hand, Qt::Key_Space);
        } else {
            kv::test::ClickOver(tick, QPoint(8, tick->height() / 2));
        }
        QVERIFY(tick->hasFocus());
        kv::test::KeyToWindow(hand, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->DT1[5]);
        kv::test::TypeToWindow(hand, QStringLiteral("15.03.2024"));
        kv::messages::ScriptedAnswerer answers;
        kv::test::ClickOver(w->OKButton, w->OKButton->rect().center());
        QCOMPARE(answers.messages().size(), 0);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(
            Count(QStringLiteral("select * from J_DISP where IDJD=5 and DateEnd=#03/15/2024#")), 1);
    }

    // A stored day that names no day (an older file) opens empty, not as today: OK asks for the
    // day and stores nothing; the day she types is stored. The end of a removed record so stored
    // keeps the record removed.
    void dispensaryDayThatDoesNotReadOpensEmpty_data() {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("field");
        QTest::newRow("registered") << "'2026-02-30'"
                                    << "Null" << 3;
        QTest::newRow("removed") << "#09/01/2022#"
                                 << "'31.11.2026'" << 5;
    }

    void dispensaryDayThatDoesNotReadOpensEmpty() {
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(int, field);
        App().AppDb->Execute(QStringLiteral("INSERT INTO J_DISP (IDJD, IDCH, IDI, DateBeg, "
                                            "DateEnd) VALUES (5, 2, 2, %1, %2)")
                                 .arg(begin, end));
        const auto row = [] {
            const kv::dao::Recordset rs = App().AppDb->OpenRecordset(
                QStringLiteral("select DateBeg, DateEnd from J_DISP where IDJD=5"));
            return kv::convert::ToText(rs.Value(0)) + u'|' + kv::convert::ToText(rs.Value(1));
        };
        const QString stored = row();
        App().SecondRecordId = 1;
        auto w = Open(61, 5);
        QVERIFY(w);
        QVERIFY(kv::test::ShowActive(*w, false));
        QVERIFY(w->DT1[size_t(field)]->isEnabled());
        QVERIFY(!w->DateAt(field)->value().isValid());
        QCOMPARE(w->Ch1[4]->isChecked(), field == 5);
        QVERIFY(!w->windowTitle().contains(u'*'));
        // She writes the conclusion alone.
        const auto type = [&](QWidget* box, const QString& text) {
            box->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(box->hasFocus());
            kv::test::TypeAsKeyboard(box, text, kv::test::KeyboardLayout::Ru);
        };
        type(w->Text1[6], QStringLiteral("наблюдать"));
        {
            kv::messages::ScriptedAnswerer answers;
            kv::test::ClickOver(w->OKButton, w->OKButton->rect().center());
            QCOMPARE(answers.messages().size(), 1);
            QVERIFY2(answers.messages()[0].text.startsWith(
                         QStringLiteral("Необходимо обязательно заполнить поле")),
                     qPrintable(answers.messages()[0].text));
            QVERIFY(w->isVisible());
        }
        QCOMPARE(row(), stored);
        type(w->DT1[size_t(field)], QStringLiteral("01.03.2023\t"));
        kv::messages::ScriptedAnswerer answers;
        kv::test::ClickOver(w->OKButton, w->OKButton->rect().center());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from J_DISP where IDJD=5 and %1=#03/01/2023# and "
                                      "NOTE=\"наблюдать\"")
                           .arg(field == 3 ? "DateBeg" : "DateEnd")),
                 1);
    }

    // A control visit whose year names no day is listed with the others, its year empty, for
    // her to mend: the record opens.
    void dispensaryVisitOfAnUnreadYearListed() {
        for (const char* sql : {"INSERT INTO J_DISP (IDJD, IDCH, IDI, DateBeg) VALUES (5, 2, 2, "
                                "#09/01/2022#)",
                                "INSERT INTO J_DISP_WAS (IDJD, Years, WasS) VALUES (5, "
                                "'2026-02-30', -1)",
                                "INSERT INTO J_DISP_WAS (IDJD, Years, WasS) VALUES (5, "
                                "#01/01/2023#, -1)"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        App().SecondRecordId = 1;
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(61, 5);
        QVERIFY(w);
        QCOMPARE(answers.messages().size(), 0);
        QStringList years;
        for (int i = 0; i < w->Спр->topLevelItemCount(); ++i)
            years << w->Спр->topLevelItem(i)->text(1).trimmed();  // after the row number
        QCOMPARE(years, (QStringList{QString(), QStringLiteral("2023")}));
    }
};

QTEST_MAIN(TestFrmPFSch)
#include "test_frm_pfsch.moc"
