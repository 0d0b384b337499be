/*
 * Drives the vaccination card window FrmSprav2 through its widgets, keys, menus and toolbar,
 * against a database created in initTestCase. Open writes the App() fields the window reads when
 * it loads, then loads and shows it. The line editor for the allowed vaccines is replaced through
 * FrmSprav2::VariantEditor by a recorder that logs each opening into calls_ and then runs
 * editorAction_. ScriptedAnswerer supplies the answers to message boxes and records their texts
 * for the checks. init restores vaccination 2's three vaccines before every test, and tests that
 * add priviv rows delete those above 2 when they end.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>
#include <memory>

#include "core/app_state.h"
#include "core/ui/frm_main.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "platform/messages.h"
#include "registers/commands/command_types.h"
#include "registers/editor/ui/frm_sd1.h"
#include "testsupport.h"
#include "vaccination/card/ui/frm_sprav2.h"

using namespace kv::vaccination::card;
using namespace kv::vaccination::card::ui;
using kv::core::App;
using kv::messages::Answer;
using namespace Qt::StringLiterals;

namespace {

// Only priviv rows 1 and 2 remain, with row 2 carrying the note "две дозы". Meds 10 to 12 are the
// ones kLines then links to row 2.
const char* const kFixture[] = {
    "DELETE FROM priviv WHERE IDPR <> 1",
    "DELETE FROM meds",
    "INSERT INTO priviv (IDPR, pname, type_priv, comment) VALUES (2, 'Корь', 2, 'две дозы')",
    "INSERT INTO meds (IDM, mname, status) VALUES (10, 'Вакцина А', 2)",
    "INSERT INTO meds (IDM, mname, status) VALUES (11, 'Вакцина Б', 2)",
    "INSERT INTO meds (IDM, mname, status) VALUES (12, 'Вакцина В', 2)",
};
// The vaccines of "Корь", set up anew for every test.
const char* const kLines[] = {
    "DELETE FROM med_priv",
    "INSERT INTO med_priv (idpr, idm) VALUES (2, 10)",
    "INSERT INTO med_priv (idpr, idm) VALUES (2, 11)",
    "INSERT INTO med_priv (idpr, idm) VALUES (2, 12)",
};

std::unique_ptr<FrmSprav2> Open(qint32 id, bool copy = false, qint32 second = 0,
                                bool* loaded = nullptr) {
    // Register code 18, the record, the copy flag and the second record are written to App()
    // before the window is built, and Form_Load then reads them. A card that fails to load is not
    // shown, and loaded, when given, reports that result.
    App().CurrentRegisterCode = 18;
    App().CurrentRecordId = id;
    App().CopyMode = copy;
    App().SecondRecordId = second;
    auto w = std::make_unique<FrmSprav2>();
    const bool ok = w->Form_Load();
    if (loaded) *loaded = ok;
    if (ok) w->show();
    return w;
}

int Count(const QString& sql) {
    return kv::database::CountRows(*App().AppDb, sql);
}

// The stored card's row, column by column.
QVariantList CardRow(qint32 id) {
    // Collects every column of the matching row, or returns an empty list when no row matches.
    // Tests compare this before and after an action to show that nothing was written.
    const kv::dao::Recordset rs =
        App().AppDb->OpenRecordset(QStringLiteral("select * from priviv where IDPR=?"), {id});
    QVariantList row;
    for (int i = 0; !rs.Eof() && i < rs.FieldCount(); ++i)
        row << rs.Value(i);
    return row;
}

QStringList Names(const FrmSprav2& w) {
    QStringList names;
    // Column 1 of each top-level line holds the vaccine's name.
    for (int r = 0; r < w.Спр2->topLevelItemCount(); ++r)
        names << w.Спр2->topLevelItem(r)->text(1);
    return names;
}
QList<int> SelectedRows(const FrmSprav2& w) {
    QList<int> rows;
    for (int r = 0; r < w.Спр2->topLevelItemCount(); ++r)
        if (w.Спр2->topLevelItem(r)->isSelected()) rows << r;
    return rows;
}
void Select(FrmSprav2& w, std::initializer_list<int> rows) {
    // setCurrentItem with NoUpdate moves the current line without touching the selection. The rows
    // are then selected one by one, so the last one listed ends as current.
    w.Спр2->clearSelection();
    for (int r : rows) {
        w.Спр2->setCurrentItem(w.Спр2->topLevelItem(r), 0, QItemSelectionModel::NoUpdate);
        w.Спр2->topLevelItem(r)->setSelected(true);
    }
}

// Types `text` as the keyboard would, Cyrillic letters too.
void Type(QWidget* widget, const QString& text) {
    // Each character goes out as Key_unknown carrying the character as its text. Widgets then see
    // typed text even for Cyrillic letters that have no Qt key code.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// What the line editor was opened with.
struct EditorCall {
    // The App() fields the card set before calling the editor: the line's record, the card as
    // parent, the copy source and the second record.
    qint32 recordId, parentId, copySource, second;
    bool copy;
    int code;
};

}  // namespace

class TestFrmSprav2 : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;
    // One entry per call of the line editor, cleared by init, so a test sees only its own calls.
    QList<EditorCall> calls_;
    // What the line editor does when opened: nothing (closed without a save) unless set.
    std::function<void()> editorAction_;

  private slots:
    void initTestCase() {
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("card.mdb")), false));
        kv::test::ExecuteAll(*App().AppDb, kFixture);
        // The recorder logs the App() fields, then writes RefreshAfterSave 0 and CancelledFlag -1
        // as the editor's loading does. Tests can then see which of these the card overwrites
        // afterwards. editorAction_ acts out whatever the editor does next.
        FrmSprav2::VariantEditor() = [this] {
            const auto& a = App();
            calls_ << EditorCall{a.CurrentRecordId, a.ParentRecordId, a.CopySourceId,
                                 a.SecondRecordId,  a.CopyMode,       a.CurrentRegisterCode};
            App().RefreshAfterSave = 0;  // as the editor's loading does
            App().CancelledFlag = -1;
            if (editorAction_) editorAction_();
        };
    }
    void init() {
        // Resets vaccination 2's lines, the call log, the editor's action and SavedTypeKey, the
        // type a new card proposes. This keeps every test independent of the ones before it.
        kv::test::ExecuteAll(*App().AppDb, kLines);
        calls_.clear();
        editorAction_ = nullptr;
        FrmSprav2::SavedTypeKey = 0;
    }
    void cleanupTestCase() { App().Reset(); }

    // second is the list filter the card was opened from. Filter 1 gives a new card the type
    // "Профилактическая прививка"; 7 names no type, so "Реакция" shows. A copy opens as a new
    // card, marked and modified, but holds its source's fields and vaccines. Row 1's name is
    // read-only only when row 1 itself is edited.
    void opening_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("nameReadOnly");
        QTest::addColumn<int>("vaccines");
        QTest::newRow("new, type from the filter")
            << 0 << false << 1 << "Прививки: Новая прививка *"
            << ""
            << "Профилактическая прививка" << false << 0;
        QTest::newRow("new, filter not a type") << 0 << false << 7 << "Прививки: Новая прививка *"
                                                << ""
                                                << "Реакция" << false << 0;
        QTest::newRow("existing") << 2 << false << 0 << "Прививки: Корь"
                                  << "Корь"
                                  << "Прививка" << false << 3;
        QTest::newRow("copy") << 2 << true << 0 << "Прививки: Новая прививка *"
                              << "Корь"
                              << "Прививка" << false << 3;
        QTest::newRow("the first row") << 1 << false << 0 << "Прививки: Манту"
                                       << "Манту"
                                       << "Реакция" << true << 0;
        QTest::newRow("a copy of the first row") << 1 << true << 0 << "Прививки: Новая прививка *"
                                                 << "Манту"
                                                 << "Реакция" << false << 0;
    }
    void opening() {
        QFETCH(int, id);
        QFETCH(bool, copy);
        QFETCH(int, second);
        QFETCH(QString, caption);
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(bool, nameReadOnly);
        QFETCH(int, vaccines);
        kv::messages::ScriptedAnswerer answers;
        // Set to -1 so that the check after opening shows the load writing it back to 0.
        App().RefreshAfterSave = -1;
        auto w = Open(id, copy, second);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->IsModified, id == 0 || copy);
        QCOMPARE(App().RefreshAfterSave, 0);
        QCOMPARE(w->Text1[0]->text(), name);
        QCOMPARE(w->Text1[0]->isReadOnly(), nameReadOnly);
        QCOMPARE(w->Cm1[1]->currentText(), type);
        QCOMPARE(w->Спр2->topLevelItemCount(), vaccines);
        if (id == 2) QCOMPARE(w->Text2[2]->toPlainText(), QStringLiteral("две дозы"));
        QVERIFY(answers.messages().isEmpty());
        // IsModified is cleared so Unload closes without asking whether to save.
        w->IsModified = false;
        w->Unload();
    }

    void missingRow_data() {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("word");
        QTest::newRow("edit") << false << "редактируемая";
        QTest::newRow("copy") << true << "копируемая";
    }
    // Row 99 does not exist, so Form_Load returns false after exactly one message. Its wording
    // depends on whether the card was opening to edit or to copy.
    void missingRow() {
        QFETCH(bool, copy);
        QFETCH(QString, word);
        kv::messages::ScriptedAnswerer answers;
        bool loaded = true;
        auto w = Open(99, copy, 0, &loaded);
        QVERIFY(!loaded);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 "Не найдена " + word + " запись. Обновите окно (F5), выделите другую строку.");
    }

    // The vaccines list that cannot be read is told, naming the card and why, once while the
    // card is open: activated again it reads the list again without a word, and shows it once
    // it can be read.
    void unreadVaccinesTold() {
        const auto rename = [](const char* from, const char* to) {
            App().AppDb->Execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                                     .arg(QLatin1String(from), QLatin1String(to)));
        };
        // Renaming med_priv makes the card's list query fail. The scope guard renames it back if a
        // check fails before the end.
        rename("med_priv", "med_priv_old");
        auto back = qScopeGuard([&] { rename("med_priv_old", "med_priv"); });
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(2);
        const auto activate = [](QWidget* window) {
            window->activateWindow();
            return QTest::qWaitForWindowActive(window);
        };
        // Activation reads the list. The first failure is told once, naming the window by caption
        // and mentioning the table, and the list stays empty.
        QVERIFY(activate(w.get()));
        QCOMPARE(answers.messages().size(), 1);
        const QString text = answers.messages()[0].text;
        QVERIFY2(text.startsWith(
                     QStringLiteral("Окно «Прививки: Корь»: действие не выполнено.\r\n\r\n")) &&
                     text.contains(QStringLiteral("med_priv")),
                 qPrintable(text));
        QCOMPARE(w->Спр2->topLevelItemCount(), 0);
        // Activating another window and then the card again reads the list anew, but does not tell
        // the same failure a second time.
        QWidget other;
        other.show();
        QVERIFY(activate(&other));
        QVERIFY(activate(w.get()));
        QCOMPARE(answers.messages().size(), 1);
        // The guard is dismissed because the rename is undone by hand. The next activation then
        // shows all three lines with no new message.
        back.dismiss();
        rename("med_priv_old", "med_priv");
        QVERIFY(activate(&other));
        QVERIFY(activate(w.get()));
        QCOMPARE(Names(*w).size(), 3);
        QCOMPARE(answers.messages().size(), 1);
    }

    void changesMarkTheCaptionOnce() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(2);
        // Choosing index 2, the type the card loaded with, is no change. Any other type adds the
        // mark, and further edits keep a single mark.
        w->Cm1[1]->setCurrentIndex(2);  // the type it was loaded with
        QCOMPARE(w->windowTitle(), QStringLiteral("Прививки: Корь"));
        QVERIFY(!w->IsModified);
        w->Cm1[1]->setCurrentIndex(0);
        QCOMPARE(w->windowTitle(), QStringLiteral("Прививки: Корь *"));
        w->Text1[0]->setText(QStringLiteral("Кор"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Прививки: Корь *"));
        QVERIFY(w->IsModified);
        w->IsModified = false;
        w->Unload();
    }

    void keyboardAndTyping() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(0);
        QApplication::setActiveWindow(w.get());
        w->Text1[0]->setFocus();
        // Leaving the name keeps its full stops, which only a decimal check would turn into
        // commas.
        Type(w->Text1[0], QStringLiteral("Гепатит В. детск."));
        QTest::keyClick(w->Text1[0], Qt::Key_Return);
        // Leaving the name kept it as typed, full stops and all; Enter moved on to the type.
        QCOMPARE(w->Text1[0]->text(), QStringLiteral("Гепатит В. детск."));
        QCOMPARE(QApplication::focusWidget(), w->Cm1[1]);
        // Typing in the type box completes to a type that starts with the text. "При" matches only
        // "Прививка", while "Пр" matches two types and completes to "Профилактическая прививка".
        w->Cm1[1]->lineEdit()->clear();
        Type(w->Cm1[1], QStringLiteral("При"));
        QCOMPARE(w->Cm1[1]->currentText(), QStringLiteral("Прививка"));
        w->Cm1[1]->lineEdit()->clear();
        Type(w->Cm1[1], QStringLiteral("Пр"));
        QCOMPARE(w->Cm1[1]->currentText(), QStringLiteral("Профилактическая прививка"));
        QTest::keyClick(w->Cm1[1], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->Text2[2]);
        // Return in the note box keeps focus there instead of moving on.
        QTest::keyClick(w->Text2[2], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->Text2[2]);
        // Ctrl+Enter changes nothing.
        QTest::keyClick(w->Text2[2], Qt::Key_Return, Qt::ControlModifier);
        // Ctrl+Enter neither closes nor saves the card: priviv still holds its two rows and no
        // message came.
        QVERIFY(w->isVisible());
        QCOMPARE(Count(QStringLiteral("select * from priviv")), 2);
        QVERIFY(answers.messages().isEmpty());
        w->IsModified = false;
        w->Unload();
    }

    // Esc closes the card as its close command does, from every box and from the vaccines'
    // list, a new card as a stored one: a changed card asks first, and «Отмена» keeps it open,
    // «Нет» closes it storing nothing. In the type's list showing an offer, Esc first drops the
    // offer.
    void escClosesTheCard_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("where");  // "name", "type", "notes", "vaccines"
        QTest::addColumn<QString>("typed");  // into that box first, on the Russian layout
        QTest::addColumn<int>("answer");     // to the question, where one comes
        QTest::addColumn<bool>("closes");
        QTest::newRow("new, the name") << 0 << "name"
                                       << "" << -1 << true;
        QTest::newRow("new, the vaccines") << 0 << "vaccines"
                                           << "" << -1 << true;
        QTest::newRow("stored, the notes") << 2 << "notes"
                                           << "" << -1 << true;
        QTest::newRow("stored, the vaccines") << 2 << "vaccines"
                                              << "" << -1 << true;
        QTest::newRow("stored, the type") << 2 << "type"
                                          << "" << -1 << true;
        QTest::newRow("changed, «Отмена»") << 2 << "name"
                                           << "ь" << int(Answer::Cancel) << false;
        QTest::newRow("changed, «Нет»") << 2 << "notes"
                                        << " и" << int(Answer::No) << true;
    }
    void escClosesTheCard() {
        QFETCH(int, id);
        QFETCH(QString, where);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(id);
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Each case puts focus in one box as Tab would, and waits until the box has it.
        QWidget* box = where == u"name"_s    ? static_cast<QWidget*>(w->Text1[0])
                       : where == u"type"_s  ? w->Cm1[1]
                       : where == u"notes"_s ? static_cast<QWidget*>(w->Text2[2])
                                             : w->Спр2;
        box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(box->hasFocus());
        const QVariantList before = CardRow(2);
        QWindow* window = w->windowHandle();
        // Keys go to the native window handle rather than to a widget, so they reach whichever box
        // holds focus. End first moves the caret after the existing text.
        kv::test::WaitTillKeysTaken();
        if (!typed.isEmpty()) {
            kv::test::KeyToWindow(window, Qt::Key_End);
            kv::test::TypeToWindow(window, typed, kv::test::KeyboardLayout::Ru);
        }
        // An answer is queued only in the changed cases, where the save question comes.
        if (answer >= 0) answers.answer(Answer(answer));
        kv::test::KeyToWindow(window, Qt::Key_Escape);
        QTRY_COMPARE(w->isVisible(), !closes);
        QCOMPARE(answers.messages().size(), answer >= 0 ? 1 : 0);
        if (answer >= 0)
            QVERIFY(answers.messages()[0].text.startsWith(u"Были внесены изменения."_s));
        // Whatever the outcome, row 2 and the row count are unchanged. «Нет» closes without
        // storing and «Отмена» stores nothing either.
        QCOMPARE(CardRow(2), before);
        QCOMPARE(Count(u"select * from priviv"_s), 2);
        if (!closes) {
            w->IsModified = false;
            w->Unload();
        }
    }

    // In the type's list, Esc over an offer drops the offer and leaves the card open.
    void escDropsTheTypesOffer() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(2);
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->Cm1[1]->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->Cm1[1]->hasFocus());
        QWindow* window = w->windowHandle();
        kv::test::WaitTillKeysTaken();
        // "Про" offers "Профилактическая прививка" in the type box. Esc then restores the held
        // "Прививка", keeps the card open and asks nothing.
        kv::test::TypeToWindow(window, u"Про"_s, kv::test::KeyboardLayout::Ru);
        QCOMPARE(w->Cm1[1]->currentText(), QStringLiteral("Профилактическая прививка"));
        kv::test::KeyToWindow(window, Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QCOMPARE(w->Cm1[1]->currentText(), QStringLiteral("Прививка"));
        QVERIFY(answers.messages().isEmpty());
        w->IsModified = false;
        w->Unload();
    }

    void saveKeepsTheCardOpen() {
        kv::messages::ScriptedAnswerer answers;
        // A new card opened from filter 2 is saved with OK. The name is stored trimmed, the card
        // stays open under the unmarked new-card caption, RefreshAfterSave becomes -1 and
        // SecondRecordId stays 2.
        auto w = Open(0, false, 2);
        w->Text1[0]->setText(QStringLiteral("  Оспа "));
        w->Ok->click();
        QVERIFY(answers.messages().isEmpty());
        QVERIFY(w->isVisible());
        QVERIFY(w->CardRecordId > 2);
        QCOMPARE(w->windowTitle(), QStringLiteral("Прививки: Новая прививка"));
        QVERIFY(!w->IsModified);
        QCOMPARE(App().RefreshAfterSave, -1);
        QCOMPARE(App().SecondRecordId, 2);
        QCOMPARE(kv::database::LookupValue(*App().AppDb,
                                           QStringLiteral("select * from priviv where idpr=?"),
                                           QStringLiteral("pname"), {w->CardRecordId})
                     .toString(),
                 QStringLiteral("Оспа"));
        // A change back to what was loaded still counts after the save.
        w->Text1[0]->setText(QString());
        QVERIFY(w->IsModified);
        w->Text1[0]->setText(QStringLiteral("Оспа"));
        w->Ok->click();
        w->Unload();
        QCOMPARE(App().CurrentRecordId, w->CardRecordId);
        // The next new card proposes the type saved last.
        auto next = Open(0, false, 7);
        QCOMPARE(next->Cm1[1]->currentText(), QStringLiteral("Прививка"));
        next->IsModified = false;
        next->Unload();
        App().AppDb->Execute(QStringLiteral("DELETE FROM priviv WHERE IDPR > 2"));
    }

    // Each row types "Оспа" and then sets the name to the given text. The queued answer decides
    // the outcome. «Отмена» keeps the card open. «Нет» closes it without storing. «Да» tries to
    // store an empty name, which is refused with a second message, so the card stays open. A null
    // name skips typing, leaving an untouched card.
    void closing_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("messages");
        QTest::newRow("Отмена") << int(Answer::Cancel) << "Оспа" << false << 1;
        QTest::newRow("Нет") << int(Answer::No) << "Оспа" << true << 1;
        QTest::newRow("Да, name typed and erased") << int(Answer::Yes) << "" << false << 2;
        // A new card she has not touched holds nothing to lose: it closes without a question.
        QTest::newRow("untouched") << int(Answer::Cancel) << QString() << true << 0;
    }
    void closing() {
        QFETCH(int, answer);
        QFETCH(QString, name);
        QFETCH(bool, closes);
        QFETCH(int, messages);
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(0);
        if (!name.isNull()) {
            Type(w->Text1[0], QStringLiteral("Оспа"));
            w->Text1[0]->setText(name);
        }
        // Set to -5 to show that a close writes 0 while a card that stays open leaves it alone.
        App().CurrentRecordId = -5;
        answers.answer(Answer(answer));
        w->Unload();
        QCOMPARE(w->isVisible(), !closes);
        QCOMPARE(answers.messages().size(), messages);
        if (messages > 0)
            QVERIFY(
                answers.messages()[0].text.startsWith(QStringLiteral("Были внесены изменения.")));
        QCOMPARE(App().CurrentRecordId, closes ? 0 : -5);
        QCOMPARE(Count(QStringLiteral("select * from priviv")), 2);
        // Clearing IsModified and calling Unload again closes the cards that stayed open.
        w->IsModified = false;
        w->Unload();
    }

    void newLineStoresTheCardFirst() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(0);
        // An empty name: the required message, no editor.
        answers.answer(Answer::Yes);
        w->mnuDSS1->trigger();
        QCOMPARE(answers.messages().size(), 2);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Необходимо сохранить прививку. Продолжить?"));
        QCOMPARE(answers.messages()[1].text,
                 QStringLiteral("Необходимо обязательно заполнить поле \"Наименование "
                                "заболевания\"."));
        QVERIFY(calls_.isEmpty());

        w->Text1[0]->setText(QStringLiteral("Оспа"));
        answers.answer(Answer::Yes);
        // The editor's action adds a med_priv line for the card it got as parent, then reports a
        // save through CurrentRecordId 11, RefreshAfterSave -1 and CancelledFlag 0.
        editorAction_ = [] {
            App().AppDb->Execute(QStringLiteral("INSERT INTO med_priv (idpr, idm) VALUES (?, 11)"),
                                 {App().ParentRecordId});
            App().CurrentRecordId = 11;
            App().RefreshAfterSave = -1;
            App().CancelledFlag = 0;
        };
        w->Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
        // The card was stored before the editor opened. The editor therefore gets the new key as
        // parent and record 0 for a new line. The card then lists and selects the added vaccine,
        // and the toolbar press is logged with the caption.
        QCOMPARE(calls_.size(), 1);
        QVERIFY(w->CardRecordId > 2);
        QCOMPARE(calls_[0].parentId, w->CardRecordId);
        QCOMPARE(calls_[0].recordId, 0);
        QVERIFY(!calls_[0].copy);
        QCOMPARE(calls_[0].code, 18);
        QCOMPARE(Names(*w), QStringList{QStringLiteral("Вакцина Б")});
        QCOMPARE(SelectedRows(*w), QList<int>{0});
        // The card's own hand-back: a save ran; it never writes the cancel flag.
        QCOMPARE(App().RefreshAfterSave, -1);
        QVERIFY(!App().CopyMode);
        QVERIFY(kv::test::LogTexts().contains(
            QStringLiteral("Кнопка тулбара Новая запись (Прививки: Новая прививка *)")));
        // A stored card opens the editor at once; a line editor closed without a save leaves
        // the card's own hand-back as it was.
        editorAction_ = nullptr;
        App().CancelledFlag = 7;
        const int asked = int(answers.messages().size());
        w->Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
        QCOMPARE(calls_.size(), 2);
        QCOMPARE(int(answers.messages().size()), asked);
        QCOMPARE(App().RefreshAfterSave, -1);
        QCOMPARE(App().CancelledFlag, 7);
        w->Unload();
        App().AppDb->Execute(QStringLiteral("DELETE FROM priviv WHERE IDPR > 2"));
    }

    void editAndCopyALine() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(2);
        // Editing row 1 passes its med key 11 and parent 2 to the editor, and the selection stays
        // on row 1 after a close without saving.
        Select(*w, {1});
        w->mnuDSS2->trigger();  // the editor is closed without a save
        QCOMPARE(calls_.size(), 1);
        QCOMPARE(calls_[0].recordId, 11);
        QCOMPARE(calls_[0].parentId, 2);
        QVERIFY(!calls_[0].copy);
        QCOMPARE(SelectedRows(*w), QList<int>{1});

        // SecondRecordId 5 shows that a copy hands the editor 0 as second. The copy source and the
        // record are both the selected med 12, and CopyMode is set only for the call.
        App().SecondRecordId = 5;
        Select(*w, {2});
        w->mnuDSS3->trigger();
        QCOMPARE(calls_.size(), 2);
        QCOMPARE(calls_[1].recordId, 12);
        QCOMPARE(calls_[1].copySource, 12);
        QCOMPARE(calls_[1].second, 0);
        QVERIFY(calls_[1].copy);
        QVERIFY(!App().CopyMode);
        QVERIFY(answers.messages().isEmpty());
        // Saving an unchanged card stores nothing but still has the opener reload.
        App().RefreshAfterSave = 0;
        w->Ok->click();
        QVERIFY(!w->osbn);
        QCOMPARE(App().RefreshAfterSave, -1);
        w->Unload();
    }

    void emptyList() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(1);
        // Row 1 has no vaccines. Copy reports that there is nothing to copy and does not call the
        // editor, while a double click on the empty list calls it for a new line.
        w->Toolbar1_ButtonClick(QStringLiteral("keyCopy"));
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text, QStringLiteral("Нет строк для копирования!"));
        QVERIFY(calls_.isEmpty());
        // A double click on the empty list adds a line; the status stays unwritten.
        QTest::mouseDClick(w->Спр2->viewport(), Qt::LeftButton);
        QCOMPARE(calls_.size(), 1);
        QCOMPARE(calls_[0].recordId, 0);
        w->ShowListStatus();
        QCOMPARE(w->StatusText(), QString());
        w->Unload();
    }

    // After a delete, the selection moves to the line now at the first deleted place, or to the
    // new last line, and to none when the list empties. The status counts the deleted lines and
    // stays empty after «Нет».
    void deletion_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QList<int>>("selectedAfter");
        QTest::addColumn<QString>("status");
        const QString a = QStringLiteral("Вакцина А"), b = QStringLiteral("Вакцина Б"),
                      c = QStringLiteral("Вакцина В");
        // The question names each vaccine that goes.
        const QString one = QStringLiteral("Удалить выделенную строку?");
        // Builds the expected question: the head, a blank line, then each name in quotes and
        // guillemets on its own line.
        const auto named = [](const QString& head, const QStringList& names) {
            return head + QStringLiteral("\r\n\r\n\"«") + names.join(QStringLiteral("»\"\r\n\"«")) +
                   QStringLiteral("»\"");
        };
        QTest::newRow("one") << QList<int>{1} << int(Answer::Yes) << named(one, {b})
                             << QStringList{a, c} << QList<int>{1} << "Удалено строк: 1";
        QTest::newRow("the last ones")
            << QList<int>{1, 2} << int(Answer::Yes)
            << named(QStringLiteral("Удалить выделенные строки (2)?"), {b, c}) << QStringList{a}
            << QList<int>{0} << "Удалено строк: 2";
        QTest::newRow("all") << QList<int>{0, 1, 2} << int(Answer::Yes)
                             << named(QStringLiteral("Удалить выделенные строки (3)?"), {a, b, c})
                             << QStringList{} << QList<int>{} << "Удалено строк: 3";
        QTest::newRow("Нет") << QList<int>{0} << int(Answer::No) << named(one, {a})
                             << QStringList{a, b, c} << QList<int>{0} << "";
    }
    void deletion() {
        QFETCH(QList<int>, selected);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(QStringList, left);
        QFETCH(QList<int>, selectedAfter);
        QFETCH(QString, status);
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(2);
        w->Спр2->clearSelection();
        for (int r : selected)
            w->Спр2->topLevelItem(r)->setSelected(true);
        answers.answer(Answer(answer));
        // Delete on the list asks once, with «Нет» as the default button. The list and med_priv
        // shrink together.
        QTest::keyClick(w->Спр2, Qt::Key_Delete);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text, question);
        QCOMPARE(answers.messages()[0].defaultButton, Answer::No);
        QCOMPARE(Names(*w), left);
        QCOMPARE(SelectedRows(*w), selectedAfter);
        QCOMPARE(w->StatusText(), status);
        QCOMPARE(Count(QStringLiteral("select * from med_priv where idpr=2")), int(left.size()));
        w->Unload();
    }

    // Her selected line Ctrl+clicked off leaves none selected: every delete of the lower list
    // asks nothing, not even to save a changed card first, and deletes nothing.
    void deleteWithNothingSelected_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("changed");
        QTest::newRow("Delete") << "Delete" << false;
        QTest::newRow("toolbar") << "toolbar" << false;
        QTest::newRow("menu") << "menu" << false;
        QTest::newRow("changed card, menu") << "menu" << true;
    }
    void deleteWithNothingSelected() {
        QFETCH(QString, path);
        QFETCH(bool, changed);
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Yes);
        auto w = Open(2);
        QVERIFY(kv::test::ShowActive(*w, false));
        w->IsModified = changed;
        QTreeWidgetItem* line = w->Спр2->topLevelItem(1);
        // A click selects row 1 and a Ctrl+click on the same point deselects it, leaving no line
        // selected.
        const QPoint at = w->Спр2->visualItemRect(line).center();
        kv::test::ClickOver(w->Спр2->viewport(), at);
        QCOMPARE(SelectedRows(*w), QList<int>{1});
        QTest::mouseClick(w->Спр2->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        QCOMPARE(SelectedRows(*w), QList<int>{});
        if (path == u"Delete") {
            QTest::keyClick(w->Спр2, Qt::Key_Delete);
        } else if (path == u"toolbar") {
            for (QAction* a : w->Toolbar1->actions())
                if (a->objectName() == QLatin1String("keyDel"))
                    kv::test::ClickOver(w->Toolbar1->widgetForAction(a),
                                        w->Toolbar1->widgetForAction(a)->rect().center());
        } else {
            // Right-clicked below the lines, where no line is selected by the click.
            const QPoint below(4, w->Спр2->viewport()->height() - 4);
            // The point sits inside the viewport below the last line, and itemAt confirms it is
            // empty. The context menu's delete item is then triggered directly and the menu
            // hidden.
            QVERIFY(!w->Спр2->itemAt(below));
            QTest::mouseClick(w->Спр2->viewport(), Qt::RightButton, {}, below);
            w->mnuDSS4->trigger();
            w->mnuDSS->hide();
        }
        // Any message at all fails the test and shows its text.
        for (const auto& m : answers.messages())
            QVERIFY2(false, qPrintable(m.text));
        QCOMPARE(Names(*w).size(), 3);
        QCOMPARE(Count(QStringLiteral("select * from med_priv where idpr=2")), 3);
        // A card set as changed stays changed: the delete neither stored it nor cleared the flag.
        QCOMPARE(w->IsModified, changed);
        w->IsModified = false;
        w->Unload();
    }

    // The allowed vaccines of a long card, scrolled to their end: a name typed there finds the
    // line and takes every key, the Space between its words too, and Delete and Enter then act
    // on the line found, in sight, alone. Every printable key of both layouts and the keypad,
    // typed after a click on a line, then Space: Delete names the line she is on and no other,
    // Enter opens it.
    void searchTakesHerKeys() {
        // Thirty more vaccines, keys 101 to 130 with two-digit names, make the list taller than
        // its view, so reaching the end needs a scroll.
        for (int i = 1; i <= 30; ++i) {
            App().AppDb->Execute(
                QStringLiteral("INSERT INTO meds (IDM, mname, status) VALUES "
                               "(?, ?, 2)"),
                {100 + i, QStringLiteral("Анатоксин %1").arg(i, 2, 10, QLatin1Char('0'))});
            App().AppDb->Execute(QStringLiteral("INSERT INTO med_priv (idpr, idm) VALUES (2, ?)"),
                                 {100 + i});
        }
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(2);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTreeWidget& list = *w->Спр2;
        // Turns the wheel toward the end and returns a point in the name column on the last line.
        const auto end = [&] {
            kv::test::WheelOver(list.viewport(), -40);
            const QRect last = list.visualItemRect(list.topLevelItem(list.topLevelItemCount() - 1));
            return QPoint(list.header()->sectionViewportPosition(1) + 20, last.center().y());
        };
        const QPoint name = end();
        QVERIFY(list.verticalScrollBar()->value() > 0);
        const QStringList lines = Names(*w);
        // Delete answered «Нет», then Enter: the line each names.
        const auto actedOn = [&] {
            const qsizetype asked = answers.messages().size();
            answers.answer(Answer::No);
            QTest::keyClick(&list, Qt::Key_Delete);
            const int calls = int(calls_.size());
            QTest::keyClick(&list, Qt::Key_Return);
            const QString question = answers.messages().size() == asked + 1
                                         ? answers.messages().last().text
                                         : QStringLiteral("no question");
            const QString opened =
                calls_.size() == calls + 1 ? QString::number(calls_.last().recordId) : u"-"_s;
            return question + u" | "_s + opened;
        };
        // The report actedOn should give for the current line: its delete question and its key
        // from column 2. If there is no current line, or it is out of view, it gives a marker.
        const auto herLine = [&] {
            const QTreeWidgetItem* her = list.currentItem();
            if (!her || !list.viewport()->rect().intersects(list.visualItemRect(her)))
                return QStringLiteral("no line in sight");
            return QStringLiteral("Удалить выделенную строку?\r\n\r\n\"«") + her->text(1) +
                   QStringLiteral("»\"") + u" | "_s + her->text(2).trimmed();
        };

        // Typing the full name after a click on a line finds "Вакцина Б", key 11, and both
        // commands act on that line alone.
        kv::test::ClickOver(list.viewport(), name);
        kv::test::TypeAsKeyboard(&list, QStringLiteral("Вакцина Б"), kv::test::KeyboardLayout::Ru);
        QCOMPARE(list.currentItem()->text(1), QStringLiteral("Вакцина Б"));
        QCOMPARE(actedOn(),
                 QStringLiteral("Удалить выделенную строку?\r\n\r\n\"«Вакцина Б»\" | 11"));

        const QString us = kv::test::PrintableKeys(kv::test::KeyboardLayout::Us);
        const QString ru = kv::test::PrintableKeys(kv::test::KeyboardLayout::Ru);
        const QString keypad = QString::fromUtf16(kv::test::kKeypadKeys);
        // For every printable key of both layouts and of the keypad, the test clicks a line at the
        // end, types the key and a space, then runs the commands. They must act on whatever line
        // is then current and in sight, whether or not the text matched a name.
        for (const QString& keys : {us, ru, keypad})
            for (const QChar c : keys) {
                kv::test::ClickOver(list.viewport(), end());
                if (keys == keypad)
                    QTest::sendKeyEvent(QTest::Click, &list, Qt::Key(c.unicode()), QString(c),
                                        Qt::KeypadModifier);
                else
                    kv::test::TypeAsKeyboard(
                        &list, QString(c),
                        keys == ru ? kv::test::KeyboardLayout::Ru : kv::test::KeyboardLayout::Us);
                kv::test::TypeAsKeyboard(&list, QStringLiteral(" "));
                const QString expected = herLine();
                QCOMPARE(actedOn(), expected);
            }
        // Every Delete was answered «Нет», so all 3 plus 30 lines remain.
        QCOMPARE(Names(*w), lines);
        QCOMPARE(Count(QStringLiteral("select * from med_priv where idpr=2")), 33);
        App().AppDb->Execute(QStringLiteral("DELETE FROM meds WHERE IDM > 100"));
        w->Unload();
    }

    // On a full disk the card's writes are told and leave it as it was: a removal keeps its
    // lines, OK and «Да» on closing keep the card open with her change, nothing stored. With
    // room again OK stores it.
    void fullDiskLeavesTheCardAsItWas() {
        const QString path = App().AppDb->Path();
        {
            // The database is reopened inside the FullDisk scope and closed again before the scope
            // ends, so its writes go through the disk this object can fill.
            App().AppDb.reset();
            kv::test::FullDisk disk;
            App().AppDb = kv::dao::Database::Open(path);
            kv::messages::ScriptedAnswerer answers;
            auto w = Open(2);
            const QStringList lines = Names(*w);
            // With the disk full, a confirmed delete is reported as failed, and the lines stay in
            // both the list and the table.
            disk.setFull(true);
            Select(*w, {1});
            answers.answer(Answer::Yes);
            QTest::keyClick(w->Спр2, Qt::Key_Delete);
            QVERIFY2(
                answers.messages().last().text.startsWith(QStringLiteral("Строки не удалены: ")),
                qPrintable(answers.messages().last().text));
            QCOMPARE(Names(*w), lines);
            QCOMPARE(Count(QStringLiteral("select * from med_priv where idpr=2")), 3);

            w->Text1[0]->setText(QStringLiteral("Корь и краснуха"));
            const qsizetype told = answers.messages().size();
            // OK reports one failure and keeps the card open and changed. Closing with «Да» adds
            // the question and a second failure and still keeps the card, with row 2's stored name
            // unchanged.
            w->Ok->click();
            QCOMPARE(answers.messages().size(), told + 1);
            QVERIFY(w->isVisible());
            QVERIFY(w->IsModified);
            answers.answer(Answer::Yes);
            w->Unload();
            QCOMPARE(answers.messages().size(), told + 3);  // the question and the failure
            QVERIFY(w->isVisible());
            QCOMPARE(w->Text1[0]->text(), QStringLiteral("Корь и краснуха"));
            QCOMPARE(Count(QStringLiteral("select * from priviv where IDPR=2 and pname='Корь'")),
                     1);

            // With room again, OK stores without a message and clears the changed flag.
            disk.setFull(false);
            w->Ok->click();
            QCOMPARE(answers.messages().size(), told + 3);
            QVERIFY(!w->IsModified);
            w->Unload();
            App().AppDb.reset();
        }
        // Reopened after the scope, the file holds the new name, which is then set back to "Корь".
        App().AppDb = kv::dao::Database::Open(path);
        QCOMPARE(Count(QStringLiteral("select * from priviv where IDPR=2 and pname='Корь и "
                                      "краснуха'")),
                 1);
        App().AppDb->Execute(QStringLiteral("UPDATE priviv SET pname='Корь' WHERE IDPR=2"));
    }

    // Every way of saving the card stores what OK stores: "Тип прививки" left with a text
    // that names no type (Backspace, a stray letter) gives back the type it held, whether she
    // presses OK, closes the card and answers "Да", or closes the main window over it and
    // answers "Да".
    void everyWayStoresWhatOkStores() {
        const QString stored = QStringLiteral("select * from priviv where IDPR=2 and type_priv=2");
        QCOMPARE(Count(stored), 1);
        // The three ways run in turn against row 2, which holds type 2. For the main-window way, a
        // main window is shown first, and closing it closes the card over it.
        for (const char* way : {"ok", "close box", "main window"}) {
            const QString how = QString::fromLatin1(way);
            kv::messages::ScriptedAnswerer answers;
            std::unique_ptr<kv::core::frmMain> main;
            if (how == QStringLiteral("main window")) {
                main = std::make_unique<kv::core::frmMain>();
                main->show();
            }
            auto w = Open(2);
            QVERIFY(kv::test::ShowActive(*w, main != nullptr));
            QComboBox* type = w->Cm1[1];
            QVERIFY(type && type->currentIndex() >= 0);
            type->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(type->hasFocus());
            // Backspace over the whole text and then "ъ" leave a text that names no type. Every
            // way must still store type 2.
            type->lineEdit()->selectAll();
            kv::test::TypeAsKeyboard(type, QStringLiteral("\bъ"), kv::test::KeyboardLayout::Ru);
            QVERIFY(type->hasFocus());
            if (how == QStringLiteral("ok")) {
                QTest::mouseClick(w->Ok, Qt::LeftButton);
                QCOMPARE(answers.messages().size(), 0);
                w->Unload();
            } else {
                // The two close ways ask one question, answered «Да».
                answers.answer(Answer::Yes);
                if (main)
                    main->close();
                else
                    w->close();
                QCOMPARE(answers.messages().size(), 1);
                QVERIFY(answers.messages()[0].text.startsWith(
                    QStringLiteral("Были внесены изменения. Сохранить и закрыть?")));
            }
            QVERIFY(!w->isVisible());
            QCOMPARE(Count(stored), 1);
        }
    }

    // A stored card: "Тип прививки" clicked, a letter that offers another type, then a letter
    // that starts none, or Backspace and one, Tab and OK store the card as it was.
    void typeKeptOverAnOffer_data() {
        QTest::addColumn<QString>("typed");  // on the Russian layout, after the first letter
        QTest::newRow("letter, stray letter") << "ъ";
        QTest::newRow("letter, Backspace, stray letter") << "\bъ";
    }
    void typeKeptOverAnOffer() {
        QFETCH(QString, typed);
        const QVariantList stored = CardRow(2);
        QVERIFY(!stored.isEmpty());
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(2);
        QVERIFY(kv::test::ShowActive(*w, false));
        QComboBox* type = w->Cm1[1];
        const QString held = type->currentText();
        QCOMPARE(held, QStringLiteral("Прививка"));
        QLineEdit* edit = type->lineEdit();
        // A click at the right end selects the whole held text, which the QTRY waits for. "р" then
        // offers "Реакция", the stray letter ends the offer, and Tab brings back the held type.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
        QTRY_COMPARE(edit->selectedText(), held);
        // «п» would offer the held «Прививка» itself: «р» begins another type.
        kv::test::TypeAsKeyboard(type, QStringLiteral("р"), kv::test::KeyboardLayout::Ru);
        QCOMPARE(type->currentText(), QStringLiteral("Реакция"));
        kv::test::TypeAsKeyboard(type, typed + u'\t', kv::test::KeyboardLayout::Ru);
        QTRY_VERIFY(!type->hasFocus());
        QCOMPARE(type->currentText(), held);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 0);
        // OK on the card stores row 2 exactly as it was, with no message.
        QCOMPARE(CardRow(2), stored);
        w->Unload();
    }

    // A stored card: the wheel turned both ways and pressed over every box, none of which she
    // entered ("Тип прививки" among them), changes nothing on screen, and OK stores the card as
    // it was.
    void strayMouseKeepsTheCard() {
        const QVariantList stored = CardRow(2);
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(2);
        QVERIFY(kv::test::ShowActive(*w, false));
        // The helper's list of boxes whose shown value changed under the wheel and clicks must be
        // empty.
        QCOMPARE(kv::test::BoxesTheMouseChanged(*w), QStringList());
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 0);
        QCOMPARE(CardRow(2), stored);
        w->Unload();
    }

    void deleteOnAChangedCard() {
        kv::messages::ScriptedAnswerer answers;
        // A new card without lines has nothing to delete: it is neither asked about nor stored.
        auto w = Open(0);
        // Delete on the empty list of a new, changed card asks nothing and does not store the
        // card, so CardRecordId stays 0.
        w->Text1[0]->setText(QStringLiteral("Оспа"));
        answers.answer(Answer::Yes);
        QTest::keyClick(w->Спр2, Qt::Key_Delete);
        QCOMPARE(answers.messages().size(), 0);
        QCOMPARE(w->CardRecordId, 0);
        QCOMPARE(Count(QStringLiteral("select * from priviv where IDPR > 2")), 0);
        w->IsModified = false;
        w->Unload();
        App().AppDb->Execute(QStringLiteral("DELETE FROM priviv WHERE IDPR > 2"));
    }

    void statusAndDeleteAll() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(2);
        Select(*w, {1});
        w->ShowListStatus();
        // The status gives the current line one-based, the total and the selected count.
        QCOMPARE(w->StatusText(), QStringLiteral("Строка: 2. Всего строк: 3. Выделено строк: 1."));
        // keyDelAll asks nothing and deletes nothing here, but its press is logged with the
        // caption.
        w->Toolbar1_ButtonClick(QStringLiteral("keyDelAll"));
        QCOMPARE(Count(QStringLiteral("select * from med_priv where idpr=2")), 3);
        QVERIFY(answers.messages().isEmpty());
        QVERIFY(kv::test::LogTexts().contains(
            QStringLiteral("Кнопка тулбара Удалить все (Прививки: Корь)")));
        w->Unload();
    }

    void throughTheListWindowsHandOver() {
        // The list window's new-row command with the real line editor: the card is stored
        // first, a vaccine is chosen in the editor and the card closes with its key.
        const auto previous = FrmSprav2::VariantEditor();
        // The real record editor replaces the recorder for this test only, and the previous one is
        // restored after the hand-over.
        FrmSprav2::VariantEditor() = kv::registers::editor::ui::OpenRecordEditor;
        kv::messages::ScriptedAnswerer answers;
        qint32 stored = 0;
        // The first dialog is the card. The handler fills the name and type index 2 and answers
        // «Да» to the save question. The nested handler then picks "Вакцина В" in the line editor
        // and presses OK, before the card is closed.
        answers.onDialog([&](QDialog& d) {
            auto& card = static_cast<FrmSprav2&>(d);
            card.Text1[0]->setText(QStringLiteral("Оспа"));
            card.Cm1[1]->setCurrentIndex(2);
            answers.answer(Answer::Yes);
            answers.onDialog([](QDialog& editor) {
                auto& e = static_cast<kv::registers::editor::ui::frmSD1&>(editor);
                e.Cm1[0]->setCurrentIndex(e.Cm1[0]->findText(QStringLiteral("Вакцина В")));
                e.Ok->click();
                return int(QDialog::Accepted);
            });
            card.AddVariant();
            stored = card.CardRecordId;
            // QCOMPARE returns from the function it sits in, so it is wrapped in a lambda to keep
            // the handler's int result.
            [&] { QCOMPARE(Names(card), QStringList{QStringLiteral("Вакцина В")}); }();
            card.Unload();
            return int(QDialog::Rejected);
        });
        kv::registers::commands::EditorRequest request;
        request.window = kv::registers::commands::EntryWindow::VaccinationCard;
        request.registerCode = 18;
        request.secondRecordId = 1;
        // RunThroughHandOver opens the card for register 18 with second record 1. The result
        // reports a save, the card's key, and a second record of 2.
        const auto result =
            kv::registers::commands::RunThroughHandOver(App(), request, OpenVaccinationCard);
        FrmSprav2::VariantEditor() = previous;
        QVERIFY(stored > 2);
        QVERIFY(result.saved);
        QCOMPARE(result.recordId, stored);
        QCOMPARE(result.secondRecordId, 2);
        // Med 12, "Вакцина В", is now linked to the stored card.
        QCOMPARE(
            Count(QStringLiteral("select * from med_priv where idpr=%1 and idm=12").arg(stored)),
            1);
        App().AppDb->Execute(QStringLiteral("DELETE FROM priviv WHERE IDPR > 2"));
    }
};

// A full application is created because these tests show and activate windows.
QTEST_MAIN(TestFrmSprav2)
#include "test_frm_sprav2.moc"
