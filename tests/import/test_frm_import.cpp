// The import window headless: the file dialog and its settings, the list with its headings,
// the check and the import through the buttons, and the load-time refusals.

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "../platform/test_workbook_writer.h"
#include "core/app_state.h"
#include "core/name_reading.h"
#include "core/ui/enter_key.h"
#include "database/create.h"
#include "import/ui/frm_import.h"
#include "import/ui/row_list.h"
#include "platform/convert.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/print_preview.h"
#include "registers/list/list_definition.h"
#include "registers/list/list_query.h"
#include "registers/list/list_rows.h"
#include "testsupport.h"

using namespace kv::import;
using kv::core::App;
namespace msg = kv::messages;

namespace {

QString fixture(const char* name) {
    return QStringLiteral(KV_WORKBOOKS "/") + QLatin1String(name);
}

// A click on the button as the hand gives it: to the window, at the button's place, apart in time
// from the click before.
void clickButton(QPushButton* button) {
    QWidget* top = button->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(top, button->rect().center()),
                      QApplication::doubleClickInterval() + 1);
}

void click(QDialog& d, const char* button) {
    clickButton(d.findChild<QPushButton*>(QString::fromUtf8(button)));
}

namespace xls = kv::test::xls;

// A sheet of children: the captions in row 1, one row per list of cells below ("" leaves a
// cell empty).
QByteArray childrenSheet(const std::vector<QStringList>& rows) {
    const QStringList captions{"Фамилия",         "Имя",    "Дата рождения",
                               "Дата зачисления", "Группа", "СНИЛС"};
    QByteArray sheet;
    for (int c = 0; c < captions.size(); ++c)
        sheet += xls::Label(1, c + 1, captions[c]);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty()) sheet += xls::Label(int(r) + 2, c + 1, rows[r][c]);
    // The last row is used even when it is empty.
    sheet += xls::Blank(int(rows.size()) + 1, 1);
    return sheet;
}

QString writeBook(const QString& path, const xls::Book& book) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write(xls::File(book));
    return path;
}

// What a list of rows showed: its heading and a line per row, then the question under it.
struct Listed {
    QString text;
    QString question;
    int rows = 0;           // in the list itself
    QString defaultButton;  // the button Enter presses
};

// The next list of rows is answered with `answer` (the question's «Да» or «Нет», or OK), and
// what it showed goes to `seen`.
void onRowList(msg::ScriptedAnswerer& answers, QList<Listed>& seen,
               msg::Answer answer = msg::Answer::Ok) {
    answers.onDialog([&seen, answer](QDialog& d) {
        auto* list = qobject_cast<RowList*>(&d);
        if (!list) {
            seen << Listed{QStringLiteral("not a list: ") + d.metaObject()->className(), {}, 0, {}};
            return 0;
        }
        auto* question = d.findChild<QLabel*>(QStringLiteral("Question"));
        QString byDefault;
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->isDefault()) byDefault = b->text();
        seen << Listed{list->Text(), question ? question->text() : QString(),
                       list->Rows()->model()->rowCount(), byDefault};
        clickButton(d.findChild<QPushButton*>(answer == msg::Answer::Yes  ? QStringLiteral("Да")
                                              : answer == msg::Answer::No ? QStringLiteral("Нет")
                                                                          : QStringLiteral("OK")));
        return 0;
    });
}

// The next `times` lists of rows: what each showed goes to `lists` (its text, then its question
// and default button); one without a question is closed by OK, one with it given to `answer`,
// whose value closes it where the answer left it open.
void onRowChoices(msg::ScriptedAnswerer& answers, QStringList& lists, int times,
                  const std::function<int(QDialog&)>& answer) {
    for (int i = 0; i < times; ++i)
        answers.onDialog([&lists, answer](QDialog& d) {
            auto* question = d.findChild<QLabel*>(QStringLiteral("Question"));
            const auto* list = qobject_cast<RowList*>(&d);
            QString byDefault;
            for (QPushButton* b : d.findChildren<QPushButton*>())
                if (b->isDefault()) byDefault = b->text();
            lists << (list ? list->Text() : QStringLiteral("not a list")) +
                         (question ? "\n\n" + question->text() + "\n" + byDefault : QString());
            if (!question) {
                click(d, "OK");
                return 0;
            }
            return answer(d);
        });
}

// Imports the workbook at `path` into register `code` as she does: OK, after «Проверка» when
// `checkFirst`. The question about persons already there is answered `answer`, each list of
// rows shown goes to `lists`; returns the texts of the message boxes.
QStringList importBook(const QString& path, RegisterCode code, QList<Listed>& lists,
                       msg::Answer answer, bool checkFirst = false) {
    msg::ScriptedAnswerer answers;
    answers.chooseFile(path);
    answers.onDialog([&](QDialog& d) {
        if (checkFirst) click(d, "CheckIt");
        click(d, "OKButton");
        return 0;
    });
    onRowList(answers, lists, answer);
    onRowList(answers, lists);
    OpenImportWindow(code);
    QStringList texts;
    for (const auto& m : answers.messages())
        texts << m.text;
    return texts;
}

// The rows the «Дети» list shows for the group, each as she reads its name and birth date.
QStringList childrenListRows(qint32 group) {
    using namespace kv::registers;
    const ListLayout& layout = *ListDefinition(kv::core::RegChildren);
    kv::dao::Recordset rs = OpenListQuery(
        *App().AppDb, PrepareListQuery(*App().AppDb, kv::core::RegChildren, {group, -1, {}, {}}));
    std::vector<int> columns = layout.TitleColumns(ListPart::Upper);
    columns.push_back(layout.BirthDateColumn(ListPart::Upper));
    QStringList rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        std::vector<char16_t> read;
        for (const int c : columns) {
            const QString text = CellText(layout, ListPart::Upper, c, rs, {}).trimmed();
            if (text.isEmpty()) continue;
            if (!read.empty()) read.push_back(u' ');
            // The birth date as it stands: its digits are no letters.
            if (c == columns.back())
                read.insert(read.end(), text.utf16(), text.utf16() + text.size());
            else
                kv::core::AppendNameAsRead(text, read);
        }
        rows << QString::fromUtf16(read.data(), qsizetype(read.size()));
    }
    rows.sort();
    return rows;
}

// How she answers a question: «Да», «Нет», Esc, or the window's ×.
constexpr int kYes = 0, kNo = 1, kEsc = 2, kClose = 3;

qint64 childrenNamed(const QString& surname) {
    return App().AppDb->OpenRecordset("SELECT count(*) FROM child WHERE fam = ?", {surname}).Int(0);
}

}  // namespace

class TestFrmImport : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

  private slots:
    void initTestCase() {
        // As in the program: Enter presses the focused button.
        kv::core::PressFocusedButtonsOnEnter();
        QVERIFY(kv::database::CreateDatabaseFile(env_.path("import.mdb"), false));
        App().AppDb->Execute("INSERT INTO groupp (num, gname, IDTG) VALUES (1, 'Ромашка 3', 1)");
    }

    void checkThenImportChildren() {
        App().AppDb->Execute("INSERT INTO clinic (cname, chname) VALUES ('П', 'Пол-ка №1')");
        App().AppDb->Execute("INSERT INTO ill (IDTI, iname, siname) VALUES (1, 'Грипп', 'ОРВИ')");
        msg::ScriptedAnswerer answers;
        answers.chooseFile(fixture("children.xls"), 1);
        QStringList seen;
        QList<Listed> lists;
        answers.onDialog([&](QDialog& d) {
            auto* list = d.findChild<QTreeWidget*>(QStringLiteral("Спр"));
            auto* label = d.findChild<QLabel*>(QStringLiteral("Label1"));
            seen << d.windowTitle() << QString::number(list->columnCount())
                 << list->headerItem()->text(8) << list->topLevelItem(0)->text(8) << label->text();
            // "Пол" is a sixth of the list's width and centred, the others a quarter.
            seen << QString::number(list->columnWidth(0))
                 << QString::number(list->columnWidth(6) < list->columnWidth(5));
            click(d, "CheckIt");
            seen << label->text();
            click(d, "OKButton");
            return 0;
        });
        onRowList(answers, lists);
        OpenImportWindow(kv::core::RegChildren);
        QCOMPARE(seen, QStringList({"Импорт данных", "23", "Группа", "Ромашка 3",
                                    "Строк: 3. Требуется проверка качества данных. Нажмите "
                                    "кнопку \"Проверка\".",
                                    "0", "1", "Строк к добавлению: 2"}));
        // A clinic the book lacks is named as a group it lacks, not stored as none.
        QCOMPARE(lists.size(), 1);
        QCOMPARE(lists[0].text,
                 QStringLiteral("Исключено строк: 1.\nСтрока 6: в поле «Обслуживающая "
                                "поликлиника» значение «Неизвестная» не найдено в справочнике "
                                "«Обслуживающие поликлиники»: добавьте его в справочник или "
                                "исправьте файл."));
        QCOMPARE(answers.messages().last().text, QStringLiteral("Импортировано строк: 2."));
        QCOMPARE(App()
                     .AppDb->OpenRecordset("SELECT IDC, idi1 FROM child WHERE fam = 'Иванов'")
                     .RecordCount(),
                 1);
        // The policy typed in the sheet as a number is stored with its sixteen digits.
        QCOMPARE(App()
                     .AppDb->OpenRecordset("SELECT police FROM child WHERE fam = 'Иванов'")
                     .Value(0)
                     .toString(),
                 QStringLiteral("7700000000000001"));
        QCOMPARE(answers.fileRequests().first().caption, QStringLiteral("Импорт"));
        QCOMPARE(kv::settings::GetSetting("User", "frmImpFile"), QStringLiteral(KV_WORKBOOKS));
    }

    // A workbook whose one merged area covers the whole sheet, with a long heading and no
    // captions: the window lists its 65,536 empty rows and the check refuses them all, each
    // once, in place of searching the heading's text once per covered cell.
    void areaOverTheWholeSheet() {
        namespace xls = kv::test::xls;
        xls::Book book;
        book.sheets.push_back(
            xls::Label(1, 1,
                       QStringLiteral("Группа: ") + QStringLiteral("Ромашка ").repeated(3749)) +
            xls::MergedCells({{1, 1, 65536, 256}}));
        QFile file(env_.path("covered.xls"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(xls::File(book));
        file.close();
        msg::ScriptedAnswerer answers;
        answers.chooseFile(file.fileName());
        QStringList seen;
        QList<Listed> lists;
        answers.onDialog([&](QDialog& d) {
            auto* label = d.findChild<QLabel*>(QStringLiteral("Label1"));
            seen << label->text();
            click(d, "CheckIt");
            seen << label->text();
            click(d, "CancelButton");
            return 0;
        });
        onRowList(answers, lists);
        OpenImportWindow(kv::core::RegChildren);
        QCOMPARE(seen, QStringList({"Строк: 65536. Требуется проверка качества данных. Нажмите "
                                    "кнопку \"Проверка\".",
                                    "Строк к добавлению: 0"}));
        QCOMPARE(lists.size(), 1);
        QCOMPARE(lists[0].rows, 65536);
        QCOMPARE(lists[0].text.section(u'\n', 0, 1),
                 QStringLiteral("Исключено строк: 65536.\nСтрока 1: не заполнено поле «Фамилия»."));
        QVERIFY(lists[0].text.endsWith(u"\nСтрока 65536: не заполнено поле «Фамилия»."));
    }

    // The rows the check keeps stay in their order, selected as they were.
    void checkKeepsTheRowsLeftSelected() {
        App().AppDb->Execute("INSERT INTO groupp (num, gname, IDTG) VALUES (2, 'Ромашка', 1)");
        msg::ScriptedAnswerer answers;
        answers.chooseFile(fixture("children_merged.xls"));
        QStringList before, after;
        int selected = 0;
        answers.onDialog([&](QDialog& d) {
            auto* list = d.findChild<QTreeWidget*>(QStringLiteral("Спр"));
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                before << list->topLevelItem(i)->text(1);
            list->selectAll();
            click(d, "CheckIt");
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                after << list->topLevelItem(i)->text(1);
                selected += list->topLevelItem(i)->isSelected() ? 1 : 0;
            }
            click(d, "CancelButton");
            return 0;
        });
        OpenImportWindow(kv::core::RegChildren);
        App().AppDb->Execute("DELETE FROM groupp WHERE gname = 'Ромашка'");
        QVERIFY2(!after.isEmpty() && after.size() < before.size(), qPrintable(after.join(u',')));
        QCOMPARE(selected, after.size());
        qsizetype at = 0;  // the rows left, in their order
        for (const QString& name : after)
            QVERIFY((at = before.indexOf(name, at)) >= 0);
    }

    // The check says which rows it removed and why; the list keeps the others.
    void checkTellsRemovedRows() {
        msg::ScriptedAnswerer answers;
        answers.chooseFile(fixture("children_merged.xls"));
        QStringList seen;
        QList<Listed> lists;
        answers.onDialog([&](QDialog& d) {
            click(d, "CheckIt");
            seen << d.findChild<QLabel*>(QStringLiteral("Label1"))->text()
                 << QString::number(
                        d.findChild<QTreeWidget*>(QStringLiteral("Спр"))->topLevelItemCount());
            click(d, "CancelButton");
            return 0;
        });
        onRowList(answers, lists);
        OpenImportWindow(kv::core::RegChildren);
        QCOMPARE(seen, QStringList({"Строк к добавлению: 0", "0"}));
        // The printed list's «№» is no column the import reads: named before anything else.
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY(answers.messages()[0].text.startsWith(
            "Эти столбцы книги импорт не читает: «№» (столбец A). Их данные не будут "
            "импортированы."));
        QCOMPARE(lists.size(), 1);
        const QStringList lines = lists[0].text.split(u'\n');
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0], QStringLiteral("Исключено строк: 5."));
        // The fourth list row is the sheet's row 6, below the two rows of headings.
        QCOMPARE(lines[4], QStringLiteral("Строка 6: в поле «Группа» значение «Солнышко» не "
                                          "найдено в справочнике «Группы»: добавьте его в "
                                          "справочник или исправьте файл."));
    }

    // Every row left out is named by its sheet row with its reason, whether OK follows a check
    // or not: the nine kinds of rows a list refuses.
    void everyRowLeftOutIsNamed_data() {
        QTest::addColumn<bool>("checkFirst");
        QTest::newRow("OK alone") << false;
        QTest::newRow("Проверка, then OK") << true;
    }
    void everyRowLeftOutIsNamed() {
        QFETCH(bool, checkFirst);
        auto& db = *App().AppDb;
        if (db.OpenRecordset("SELECT count(*) FROM groupp WHERE gname = 'Березка'").Int(0) == 0) {
            db.Execute("INSERT INTO groupp (num, gname, IDTG) VALUES (7, 'Березка', 1)");
            db.Execute(
                "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, JTGDATE) SELECT 0, 1, IDG, "
                "#09/01/2025# FROM groupp WHERE gname = 'Березка'");
        }
        const QString mark = checkFirst ? "Ч" : "О";  // surnames of their own per case
        xls::Book book;
        book.sheets.push_back(childrenSheet({
            {mark + "Петров", "Петр", "", "01.10.2025", "Березка", "100" + mark},
            {mark + "Сидоров", "Иван", "", "01.10.2025", ""},
            {mark + "Орлов", "Олег", "", "01.10.2025", "Солнышко"},
            {},
            {mark + "Кузнецов", "Кирилл", "", "01.08.2025", "Березка"},
            {mark + "Зайцев", "Захар", "", "31.02.2026", "Березка"},
            {mark + "Лебедев", "Лев", "", "01.09.2026г.", "Березка"},
            {mark + "Морозов", "Марк", "", "01/09/2026", "Березка"},
            {mark + "Новиков", "Ник", "", "01.10.2025", "Березка", "100" + mark},
            {mark + "Титов", "Тимур", "", "01.10.2025", "\"Березка\""},
            {mark + "Федоров", "Федор", "", "01.10.2025", "Березка"},
        }));
        msg::ScriptedAnswerer answers;
        answers.chooseFile(writeBook(env_.path("refused" + mark + ".xls"), book));
        QList<Listed> lists;
        answers.onDialog([&](QDialog& d) {
            if (checkFirst) click(d, "CheckIt");
            click(d, "OKButton");
            return 0;
        });
        onRowList(answers, lists);
        OpenImportWindow(kv::core::RegChildren);
        const QStringList named{
            "Строка 3: не заполнено поле «Группа».",
            "Строка 4: в поле «Группа» значение «Солнышко» не найдено в справочнике «Группы»: "
            "добавьте его в справочник или исправьте файл.",
            "Строка 5: не заполнено поле «Фамилия».",
            "Строка 6: дата зачисления раньше 01.09.2025 - дня, с которого существует группа "
            "\"Березка\".",
            "Строка 7: в поле «Дата зачисления» не удается прочитать дату «31.02.2026».",
            "Строка 8: в поле «Дата зачисления» не удается прочитать дату «01.09.2026г.».",
            "Строка 9: в поле «Дата зачисления» не удается прочитать дату «01/09/2026».",
            "Строка 10: значение «100" + mark + "» поля «СНИЛС» повторяет строку 2.",
            "Строка 11: в поле «Группа» значение «\"Березка\"» не найдено в справочнике «Группы»: "
            "добавьте его в справочник или исправьте файл."};
        QCOMPARE(lists.size(), 1);
        if (checkFirst) {
            QCOMPARE(lists[0].text, (QStringList{"Исключено строк: 9."} + named).join(u'\n'));
            QCOMPARE(answers.messages().last().text, QStringLiteral("Импортировано строк: 2."));
        } else {
            QVERIFY(answers.messages().isEmpty());
            QCOMPARE(lists[0].text,
                     (QStringList{"Импортировано строк: 2.", "Не импортировано строк: 9."} + named)
                         .join(u'\n'));
        }
        QCOMPARE(childrenNamed(mark + "Петров") + childrenNamed(mark + "Федоров"), 2);
    }

    // A child already in the database, or twice in the workbook, is named before anything is
    // stored; «Нет» (the default) leaves those rows out and names them, «Да» stores them.
    void knownChildrenAreAsked() {
        xls::Book book;
        book.sheets.push_back(childrenSheet({
            {"Белов", "Борис", "01.01.2021", "01.09.2022", "Ромашка 3"},
            {"белов", "Борис", "01.01.2021", "01.10.2022", "Ромашка 3"},
            {"Чернов", "Чеслав", "02.02.2021", "01.09.2022", "Ромашка 3"},
        }));
        const QString path = writeBook(env_.path("twice.xls"), book);
        // The lists shown (the question after its list), then the messages.
        const auto run = [&](msg::Answer answer, bool checkFirst) -> QStringList {
            msg::ScriptedAnswerer answers;
            answers.chooseFile(path);
            QList<Listed> lists;
            answers.onDialog([&](QDialog& d) {
                if (checkFirst) click(d, "CheckIt");
                click(d, "OKButton");
                return 0;
            });
            onRowList(answers, lists, answer);
            onRowList(answers, lists);
            onRowList(answers, lists);
            OpenImportWindow(kv::core::RegChildren);
            QStringList texts;
            for (const Listed& l : lists) {
                texts << l.text + (l.question.isEmpty() ? QString() : "\n\n" + l.question);
                // The question leaves the rows out unless she chooses otherwise.
                if (!l.question.isEmpty() && l.defaultButton != "Нет")
                    texts << QStringLiteral("default: not «Нет»");
            }
            for (const auto& m : answers.messages())
                texts << m.text;
            return texts;
        };
        const QString ask =
            "\n\nИмпортировать их еще раз? «Да» - добавить этих детей повторно, "
            "«Нет» - не импортировать эти строки.";
        QCOMPARE(run(msg::Answer::No, false),
                 QStringList({"Дети, которые уже есть в базе данных или повторяются в книге: "
                              "1.\nСтрока 3: ребенок "
                              "«белов Борис, 01.01.2021» повторяет строку 2." +
                                  ask,
                              "Импортировано строк: 2.\nНе импортировано строк: 1.\nСтрока 3: "
                              "ребенок «белов Борис, 01.01.2021» повторяет строку 2."}));
        QCOMPARE(childrenNamed("Белов") + childrenNamed("Чернов"), 2);
        // The same workbook again, checked first: «Нет» takes the rows out of the list.
        const QStringList checked = run(msg::Answer::No, true);
        QCOMPARE(checked.size(), 3);
        QVERIFY2(checked[0].startsWith(
                     "Дети, которые уже есть в базе данных или повторяются в книге: 3.\nСтрока 2: "
                     "ребенок «Белов Борис, 01.01.2021» уже есть в базе данных."),
                 qPrintable(checked[0]));
        QVERIFY(checked[1].startsWith("Исключено строк: 3.\nСтрока 2: ребенок"));
        QCOMPARE(checked[2], QStringLiteral("Импортировано строк: 0."));
        QCOMPARE(childrenNamed("Белов") + childrenNamed("Чернов"), 2);
        // «Да»: all three rows are stored as read.
        QCOMPARE(run(msg::Answer::Yes, false).last(), QStringLiteral("Импортировано строк: 3."));
        QCOMPARE(childrenNamed("Белов") + childrenNamed("Чернов"), 5);
    }

    // The children she knows are asked about as she reads their names: «е» for «ё», and on the
    // columns the sheet has (this one has no «Отчество»), each named beside the child stored.
    void knownChildrenAsSheReadsThem() {
        auto& db = *App().AppDb;
        db.Execute(
            "INSERT INTO child (fam, name_sh, otch, date_ofbirth, IDG) VALUES ('Кузнецов', "
            "'Артём', 'Петрович', #09/07/2023#, 1), ('Ёлкин', 'Лев', 'Ильич', #01/02/2021#, 1)");
        xls::Book book;
        book.sheets.push_back(childrenSheet({
            {"Кузнецов", "Артем", "07.09.2023", "01.10.2025", "Ромашка 3"},
            {"Елкин", "Лев", "02.01.2021", "01.10.2025", "Ромашка 3"},
            {"Новиков", "Ной", "07.09.2023", "01.10.2025", "Ромашка 3"},
        }));
        QList<Listed> lists;
        importBook(writeBook(env_.path("namesakes.xls"), book), kv::core::RegChildren, lists,
                   msg::Answer::No);
        QCOMPARE(lists.size(), 2);
        QCOMPARE(lists[0].text,
                 QStringLiteral(
                     "Дети, которые уже есть в базе данных или повторяются в книге: 2.\n"
                     "Строка 2: ребенок «Кузнецов Артем, 07.09.2023» уже есть в базе данных: "
                     "«Кузнецов Артём Петрович, 07.09.2023».\n"
                     "Строка 3: ребенок «Елкин Лев, 02.01.2021» уже есть в базе данных: «Ёлкин "
                     "Лев Ильич, 02.01.2021»."));
        QVERIFY(lists[1].text.startsWith("Импортировано строк: 1.\nНе импортировано строк: 2."));
        QCOMPARE(childrenNamed("Кузнецов") + childrenNamed("Ёлкин") + childrenNamed("Елкин") +
                     childrenNamed("Новиков"),
                 3);
    }

    // Children written as lists write them, in a workbook a spreadsheet program wrote (Calc,
    // dates as dates): the heading «ДАТА РОЖДЕНИЯ» in capitals is read, and the column the
    // import does not read is named before anything is stored. Each child she knows is asked
    // about beside the stored one (a Latin letter, a soft hyphen, a trailing dot, an initial, a
    // blank cell, a patronymic the stored child lacks), and a new child written twice is named
    // as a repeat. «Нет» stores the new ones once; the same book again stores nobody; the «Дети»
    // list shows no child twice.
    void childrenAsSheReadsThemFromASpreadsheetProgram() {
        auto& db = *App().AppDb;
        db.Execute(
            "INSERT INTO child (fam, name_sh, otch, date_ofbirth, date_arrival, IDG) VALUES "
            "('Петров', 'Лев', 'Ильич', #02/01/2021#, #09/01/2024#, 1), "
            "('Смирнов', 'Лев', 'Ильич', #03/03/2022#, #09/01/2024#, 1), "
            "('Волкова', 'Ксения', NULL, #04/04/2022#, #09/01/2024#, 1), "
            "('Орлова', 'Яна', NULL, #12/12/2023#, #09/01/2024#, 1), "
            "('Соколов', 'Андрей', 'Петрович', #08/08/2021#, #09/01/2024#, 1)");
        // The question about the column not read is answered as Enter does: «Да», on.
        const auto run = [&](bool checkFirst, QList<Listed>& lists) {
            return importBook(fixture("persons_as_read_children.xls"), kv::core::RegChildren, lists,
                              msg::Answer::No, checkFirst);
        };
        QList<Listed> lists;
        QCOMPARE(run(true, lists),
                 QStringList({"Эти столбцы книги импорт не читает: «Примечание врача» (столбец "
                              "G). Их данные не будут импортированы.\n\nПродолжить? «Да» - "
                              "продолжить без этих столбцов, «Нет» - закрыть окно, ничего не "
                              "импортируя.",
                              "Импортировано строк: 2."}));
        const QStringList known{
            "Строка 2: ребенок «Петрoв Лев Ильич, 01.02.2021» (в книге: латинская буква «o») уже "
            "есть в базе данных: «Петров Лев "
            "Ильич, 01.02.2021».",
            "Строка 3: ребенок «Смирнов Лeв Ильич, 03.03.2022» (в книге: латинская буква «e») уже "
            "есть в базе данных: «Смирнов "
            "Лев Ильич, 03.03.2022».",
            "Строка 4: ребенок «Cмирнов Лев., 03.03.2022» (в книге: латинская буква «C») уже есть "
            "в базе данных: «Смирнов Лев "
            "Ильич, 03.03.2022».",
            "Строка 5: ребенок «Волкова Kсения, 04.04.2022» (в книге: латинская буква «K») уже "
            "есть в базе данных: «Волкова "
            "Ксения, 04.04.2022».",
            QString::fromUtf16(u"Строка 6: ребенок «Ор\u00ADлова Яна, 12.12.2023» (в книге: "
                               u"невидимые знаки) уже есть в "
                               u"базе данных: «Орлова Яна, 12.12.2023»."),
            "Строка 7: ребенок «Орлова Яна Игоревна, 12.12.2023» уже есть в базе данных: «Орлова "
            "Яна, 12.12.2023».",
            "Строка 8: ребенок «Соколов А. Петрович» уже есть в базе данных: «Соколов Андрей "
            "Петрович, 08.08.2021».",
            "Строка 10: ребенок «Hовикова Нина, 05.05.2022» (в книге: латинская буква «H») "
            "повторяет строку 9.",
            "Строка 11: ребенок «Новикова Нина., 05.05.2022» повторяет строку 9."};
        QCOMPARE(lists.size(), 2);
        QCOMPARE(lists[0].text,
                 (QStringList{"Дети, которые уже есть в базе данных или повторяются в книге: 9."} +
                  known)
                     .join(u'\n'));
        QCOMPARE(lists[0].defaultButton, QStringLiteral("Нет"));
        QCOMPARE(lists[1].text, (QStringList{"Исключено строк: 9."} + known).join(u'\n'));
        // The birth date under the heading in capitals is stored.
        QCOMPARE(db.OpenRecordset("SELECT date_ofbirth FROM child WHERE fam = 'Белкин'").Date(0),
                 QDate(2022, 6, 6));
        // The same book again, without a check: every child is known now.
        QList<Listed> again;
        run(false, again);
        QCOMPARE(again.size(), 2);
        QVERIFY(again[1].text.startsWith("Импортировано строк: 0.\nНе импортировано строк: 11."));
        QVERIFY(again[0].text.startsWith(
            "Дети, которые уже есть в базе данных или повторяются в книге: 11."));
        QVERIFY(again[0].text.contains(
            "Строка 9: ребенок «Новикова Нина, 05.05.2022» уже есть в базе данных.\n"));
        // The list of the group shows each of these children once (as read: «ь» is «в», as the
        // Latin «b» and «B» are).
        QStringList shown;
        for (const QString& row : childrenListRows(1))
            if (QRegularExpression("^(петров|смирнов|волкова|орлова|соколов|новикова|белкин) ")
                    .match(row)
                    .hasMatch())
                shown << row;
        QCOMPARE(shown,
                 QStringList({"белкин борис борисович 06.06.2022", "волкова ксения 04.04.2022",
                              "новикова нина 05.05.2022", "орлова яна 12.12.2023",
                              "петров лев илвич 01.02.2021", "смирнов лев илвич 03.03.2022",
                              "соколов андрей петрович 08.08.2021"}));
    }

    // Staff the same, from a workbook a spreadsheet program wrote: a stored member written with
    // a Latin letter, a soft hyphen or a trailing dot is refused, naming him; «Козлов А.» is
    // asked about beside «Козлов Андрей Петрович»; a new member written twice, once with a
    // Latin «H», is stored once, with the birth date under the heading in capitals.
    void staffAsSheReadsThemFromASpreadsheetProgram() {
        auto& db = *App().AppDb;
        db.Execute("INSERT INTO work (wname) VALUES ('Воспитатель')");
        db.Execute(
            "INSERT INTO personal (idw, pname, born) VALUES (1, 'Никитин Тимофей', NULL), (1, "
            "'Лебедев Лев', NULL), (1, 'Козлов Андрей Петрович', #01/02/1980#)");
        QList<Listed> lists;
        // Every column read: no message.
        QCOMPARE(importBook(fixture("persons_as_read_staff.xls"), kv::core::RegStaff, lists,
                            msg::Answer::No),
                 QStringList());
        QCOMPARE(lists.size(), 2);
        const QString kozlov =
            "Строка 5: сотрудник «Козлов А.» уже есть в базе данных: «Козлов Андрей Петрович, "
            "02.01.1980».";
        QCOMPARE(
            lists[0].text,
            "Сотрудники, которые уже есть в базе данных или повторяются в книге: 1.\n" + kozlov);
        QCOMPARE(lists[0].question,
                 QStringLiteral("Импортировать их еще раз? «Да» - добавить этих сотрудников "
                                "повторно, «Нет» - не импортировать эти строки."));
        QCOMPARE(
            lists[1].text,
            QStringList({"Импортировано строк: 1.", "Не импортировано строк: 5.",
                         "Строка 2: значение «Никитин Тимoфей» (в книге: латинская буква «o») поля "
                         "«ФИО» уже есть в базе данных: "
                         "«Никитин Тимофей».",
                         QString::fromUtf16(u"Строка 3: значение «Лебе\u00ADдев Лев» (в книге: "
                                            u"невидимые знаки) поля «ФИО» "
                                            u"уже есть в базе данных: «Лебедев Лев»."),
                         "Строка 4: значение «Лебедев Лев.» поля «ФИО» уже есть в базе данных: "
                         "«Лебедев Лев».",
                         kozlov,
                         "Строка 7: значение «Hовосотрудникова Яна» (в книге: латинская буква «H») "
                         "поля «ФИО» повторяет строку "
                         "6."})
                .join(u'\n'));
        kv::dao::Recordset rs =
            db.OpenRecordset("SELECT pname, born FROM personal ORDER BY IDP DESC");
        QCOMPARE(rs.Text(0), QStringLiteral("Новосотрудникова Яна"));
        QCOMPARE(rs.Date(1), QDate(1990, 7, 7));
        QCOMPARE(db.OpenRecordset("SELECT count(*) FROM personal").Int(0), 4);
    }

    // Children she knows written as she reads them by the library's data: a digit, a Greek
    // letter, every dash and hyphen (blanks around it aside), another apostrophe, a comma after
    // the surname, a name and patronymic in one cell, two names with a blank for the dash,
    // surname and name swapped (born the same day). Each is asked about beside the stored one,
    // with what she cannot see, and a digit read as a letter, a near look-alike, as a stray
    // letter; a new child written with a Latin letter is stored with the Russian one, and the
    // list says so. «Нет» stores nobody twice, with «Проверка» first or not.
    void lookAlikesOfEveryKind_data() {
        QTest::addColumn<bool>("checkFirst");
        QTest::newRow("OK alone") << false;
        QTest::newRow("Проверка, then OK") << true;
    }
    void lookAlikesOfEveryKind() {
        QFETCH(bool, checkFirst);
        auto& db = *App().AppDb;
        const qint64 before = db.OpenRecordset("SELECT max(IDCH) FROM child").Int(0);
        const auto cleanup = qScopeGuard([&] {
            db.Execute("DELETE FROM child WHERE IDCH > ?", {before});
            db.Execute("DELETE FROM j_gchild WHERE IDCH > ?", {before});
        });
        const QList<QStringList> stored{{"Орехов", "Олег", ""},
                                        {"Зотова", "Зоя", ""},
                                        {"Осипова", "Ольга", ""},
                                        {"Олейникова", "Ольга", ""},
                                        {"Петрова-Водкина", "Анна", ""},
                                        {"Римская-Корсакова", "Ия", ""},
                                        {"Мамина-Сибирякова", "Мира", ""},
                                        {"Соколова-Микитова", "Софья", ""},
                                        {"Бонч-Бруевич", "Борис", ""},
                                        {"Д'Анжело", "Дина", ""},
                                        {"Орлова", "Ирина", "Петровна"},
                                        {"Ларина", "Ирина", "Петровна"},
                                        {"Кузьмина", "Анна-Мария", ""},
                                        {"Гришина", "Алла", ""}};
        for (int i = 0; i < stored.size(); ++i)
            db.Execute(
                "INSERT INTO child (fam, name_sh, otch, date_ofbirth, date_arrival, IDG) VALUES "
                "(?, ?, ?, ?, #09/01/2024#, 1)",
                {stored[i][0], stored[i][1], stored[i][2], QDate(2020, 1, i + 1)});
        const QString in = "01.10.2025", group = "Ромашка 3";
        const auto born = [](int day) { return QDate(2020, 1, day).toString("dd.MM.yyyy"); };
        xls::Book book;
        book.sheets.push_back(childrenSheet({
            {"0рехов", "Олег", born(1), in, group},
            {"3отова", "Зоя", born(2), in, group},
            {QString::fromUtf16(u"Осип\u03BFва"), "Ольга", born(3), in, group},
            {QString::fromUtf16(u"\u039Fлейникова"), "Ольга", born(4), in, group},
            {QString::fromUtf16(u"Петрова\u2010Водкина"), "Анна", born(5), in, group},
            {QString::fromUtf16(u"Римская\u2011Корсакова"), "Ия", born(6), in, group},
            {QString::fromUtf16(u"Мамина\u2013Сибирякова"), "Мира", born(7), in, group},
            {QString::fromUtf16(u"Соколова\u2014Микитова"), "Софья", born(8), in, group},
            {"Бонч - Бруевич", "Борис", born(9), in, group},
            {QString::fromUtf16(u"Д\u2019Анжело"), "Дина", born(10), in, group},
            {"Орлова,", "Ирина Петровна", born(11), in, group},
            {"Ларина", "Ирина Петровна", born(12), in, group},
            {"Кузьмина", "Анна Мария", born(13), in, group},
            {"Алла", "Гришина", born(14), in, group},
            {"Зайцев", "Захар", born(15), in, group},
            {"3айцев", "Захар", born(15), in, group},
            {"Бeлоусов", "Борис", born(16), in, group},
        }));
        msg::ScriptedAnswerer answers;
        answers.chooseFile(writeBook(env_.path(checkFirst ? "alike1.xls" : "alike2.xls"), book));
        QList<Listed> lists;
        answers.onDialog([&](QDialog& d) {
            if (checkFirst) click(d, "CheckIt");
            click(d, "OKButton");
            return 0;
        });
        onRowList(answers, lists, msg::Answer::No);
        onRowList(answers, lists, msg::Answer::No);
        onRowList(answers, lists);
        onRowList(answers, lists);
        OpenImportWindow(kv::core::RegChildren);
        // A digit read as a letter is a near look-alike: its rows are asked about as stray
        // letters, first.
        const auto digit = [](int row, const QString& surname, const QString& d) {
            return QStringLiteral("Строка %1: в поле «Фамилия» «%2» есть цифра «%3».")
                .arg(row)
                .arg(surname, d);
        };
        // The row, what she cannot see in it, and the stored child where he is written
        // otherwise.
        const auto known = [](int row, const QString& who, const QString& stored,
                              const QString& hidden = QString()) {
            return QStringLiteral("Строка %1: ребенок «%2»%3 уже есть в базе данных%4.")
                .arg(row)
                .arg(who, hidden.isEmpty() ? QString() : " (в книге: " + hidden + ")",
                     stored.isEmpty() ? QString() : ": «" + stored + "»");
        };
        const QStringList strayNamed{digit(2, "0рехов", "0"), digit(3, "3отова", "3"),
                                     digit(17, "3айцев", "3")};
        const QStringList knownNamed{
            known(4, QString::fromUtf16(u"Осип\u03BFва Ольга, 03.01.2020"),
                  "Осипова Ольга, 03.01.2020", QString::fromUtf16(u"греческая буква «\u03BF»")),
            known(5, QString::fromUtf16(u"\u039Fлейникова Ольга, 04.01.2020"),
                  "Олейникова Ольга, 04.01.2020", QString::fromUtf16(u"греческая буква «\u039F»")),
            known(6, QString::fromUtf16(u"Петрова\u2010Водкина Анна, 05.01.2020"),
                  "Петрова-Водкина Анна, 05.01.2020"),
            known(7, QString::fromUtf16(u"Римская\u2011Корсакова Ия, 06.01.2020"),
                  "Римская-Корсакова Ия, 06.01.2020"),
            known(8, QString::fromUtf16(u"Мамина\u2013Сибирякова Мира, 07.01.2020"),
                  "Мамина-Сибирякова Мира, 07.01.2020"),
            known(9, QString::fromUtf16(u"Соколова\u2014Микитова Софья, 08.01.2020"),
                  "Соколова-Микитова Софья, 08.01.2020"),
            known(10, "Бонч - Бруевич Борис, 09.01.2020", "Бонч-Бруевич Борис, 09.01.2020"),
            known(11, QString::fromUtf16(u"Д\u2019Анжело Дина, 10.01.2020"),
                  "Д'Анжело Дина, 10.01.2020"),
            known(12, "Орлова, Ирина Петровна, 11.01.2020", "Орлова Ирина Петровна, 11.01.2020"),
            known(13, "Ларина Ирина Петровна, 12.01.2020", ""),
            known(14, "Кузьмина Анна Мария, 13.01.2020", "Кузьмина Анна-Мария, 13.01.2020"),
            known(15, "Алла Гришина, 14.01.2020", "Гришина Алла, 14.01.2020")};
        const QStringList named = strayNamed.mid(0, 2) + knownNamed + strayNamed.mid(2);
        const QString changed =
            "Строка 18: импортирована: в поле «Фамилия» «Бeлоусов» записано как «Белоусов» (в "
            "книге: латинская буква «e»).";
        QCOMPARE(lists.size(), checkFirst ? 4 : 3);
        QCOMPARE(
            lists[0].text,
            (QStringList{"Строки, в именах которых есть буквы другого алфавита: 3."} + strayNamed)
                .join(u'\n'));
        QCOMPARE(lists[1].text,
                 (QStringList{"Дети, которые уже есть в базе данных или повторяются в книге: 12."} +
                  knownNamed)
                     .join(u'\n'));
        const QString result =
            "Импортировано строк: 2.\n" +
            QString(checkFirst ? "" : "Не импортировано строк: 15.\n") +
            "Строк, в которых знаки, похожие на русские буквы, записаны русскими буквами: 1.\n" +
            (checkFirst ? QString() : named.join(u'\n') + u'\n') + changed;
        if (checkFirst)
            QCOMPARE(lists[2].text, (QStringList{"Исключено строк: 15."} + named).join(u'\n'));
        QCOMPARE(lists.last().text, result);
        // Nobody twice: the two new children once each, the one with a Latin letter as read.
        QCOMPARE(db.OpenRecordset("SELECT count(*) FROM child WHERE IDCH > ?", {before}).Int(0),
                 stored.size() + 2);
        QCOMPARE(childrenNamed("Зайцев") + childrenNamed("Белоусов"), 2);
        QCOMPARE(childrenNamed("Бeлоусов"), 0);
    }

    // Staff the same: a stored member written with any of those is refused as her full name
    // repeated, naming him; surname and name swapped, born the same day, is asked about.
    void staffLookAlikesOfEveryKind() {
        auto& db = *App().AppDb;
        if (db.OpenRecordset("SELECT count(*) FROM work WHERE wname = 'Няня'").Int(0) == 0)
            db.Execute("INSERT INTO work (wname) VALUES ('Няня')");
        const QStringList stored{"Орехов Олег",
                                 "Зотова Зоя",
                                 "Осипова Ольга",
                                 "Олейникова Ольга",
                                 "Петрова-Водкина Анна",
                                 "Римская-Корсакова Ия",
                                 "Мамина-Сибирякова Мира",
                                 "Соколова-Микитова Софья",
                                 "Бонч-Бруевич Борис",
                                 "Д'Анжело Дина",
                                 "Орлова Ирина Петровна"};
        for (const QString& name : stored)
            db.Execute("INSERT INTO personal (idw, pname) VALUES (1, ?)", {name});
        db.Execute("INSERT INTO personal (idw, pname, born) VALUES (1, 'Гришина Алла', ?)",
                   {QDate(1990, 1, 14)});
        const QStringList written{QString::fromUtf16(u"0рехов Олег"),
                                  "3отова Зоя",
                                  QString::fromUtf16(u"Осип\u03BFва Ольга"),
                                  QString::fromUtf16(u"\u039Fлейникова Ольга"),
                                  QString::fromUtf16(u"Петрова\u2010Водкина Анна"),
                                  QString::fromUtf16(u"Римская\u2011Корсакова Ия"),
                                  QString::fromUtf16(u"Мамина\u2013Сибирякова Мира"),
                                  QString::fromUtf16(u"Соколова\u2014Микитова Софья"),
                                  "Бонч - Бруевич Борис",
                                  QString::fromUtf16(u"Д\u2019Анжело Дина"),
                                  "Орлова, Ирина Петровна",
                                  "Алла Гришина",
                                  "Зайцева Зинаида",
                                  "3айцева Зинаида",
                                  "Бeлова Берта"};
        QByteArray sheet = xls::Label(1, 1, "ФИО") + xls::Label(1, 2, "Должность") +
                           xls::Label(1, 3, "Дата рождения");
        for (int i = 0; i < written.size(); ++i) {
            sheet += xls::Label(i + 2, 1, written[i]) + xls::Label(i + 2, 2, "Няня");
            if (written[i] == "Алла Гришина") sheet += xls::Label(i + 2, 3, "14.01.1990");
        }
        xls::Book book;
        book.sheets.push_back(sheet);
        QList<Listed> lists;
        QCOMPARE(importBook(writeBook(env_.path("staff_alike.xls"), book), kv::core::RegStaff,
                            lists, msg::Answer::No),
                 QStringList());
        const auto repeated = [](int row, const QString& who, const QString& stored) {
            return QStringLiteral(
                       "Строка %1: значение «%2 поля «ФИО» уже есть в базе данных: "
                       "«%3».")
                .arg(row)
                .arg(who, stored);
        };
        const QString swapped =
            "Строка 13: сотрудник «Алла Гришина, 14.01.1990» уже есть в базе данных: «Гришина "
            "Алла, 14.01.1990».";
        QCOMPARE(lists.size(), 2);
        QCOMPARE(
            lists[0].text,
            "Сотрудники, которые уже есть в базе данных или повторяются в книге: 1.\n" + swapped);
        QCOMPARE(
            lists[1].text,
            QStringList(
                {"Импортировано строк: 2.", "Не импортировано строк: 13.",
                 "Строк, в которых знаки, похожие на русские буквы, записаны русскими буквами: 1.",
                 repeated(2, "0рехов Олег» (в книге: цифра «0»)", stored[0]),
                 repeated(3, "3отова Зоя» (в книге: цифра «3»)", stored[1]),
                 repeated(4,
                          written[2] + QString::fromUtf16(u"» (в книге: греческая буква «\u03BF»)"),
                          stored[2]),
                 repeated(5,
                          written[3] + QString::fromUtf16(u"» (в книге: греческая буква «\u039F»)"),
                          stored[3]),
                 repeated(6, written[4] + u'»', stored[4]),
                 repeated(7, written[5] + u'»', stored[5]),
                 repeated(8, written[6] + u'»', stored[6]),
                 repeated(9, written[7] + u'»', stored[7]),
                 repeated(10, written[8] + u'»', stored[8]),
                 repeated(11, written[9] + u'»', stored[9]),
                 repeated(12, written[10] + u'»', stored[10]), swapped,
                 "Строка 15: значение «3айцева Зинаида» (в книге: цифра «3») поля «ФИО» повторяет "
                 "строку 14.",
                 "Строка 16: импортирована: в поле «ФИО» «Бeлова Берта» записано как «Белова "
                 "Берта» (в книге: латинская буква «e»)."})
                .join(u'\n'));
        QCOMPARE(db.OpenRecordset("SELECT count(*) FROM personal WHERE pname IN ('Зайцева "
                                  "Зинаида', 'Белова Берта')")
                     .Int(0),
                 2);
        QCOMPARE(db.OpenRecordset("SELECT count(*) FROM personal WHERE idw = (SELECT IDW FROM "
                                  "work WHERE wname = 'Няня')")
                     .Int(0),
                 2);
    }

    // Names ICU reads as one are one, whatever letters they are of; a name whose word holds
    // letters of another alphabet is stored as written, never rewritten on a guess: those rows
    // are named with the letters before anything is stored (by «Проверка» and by the loading
    // question alike), and she chooses. Children and staff, each question answered every way.
    void strayLettersAndNamesReadAsOne_data() {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<bool>("checkFirst");
        QTest::addColumn<int>("stray");   // how she answers that question: kYes, kNo, kEsc, kClose
        QTest::addColumn<bool>("known");  // «Да» to the children already there
        QTest::newRow("OK: Да, Нет") << false << false << kYes << false;
        QTest::newRow("OK: Нет, Да") << false << false << kNo << true;
        QTest::newRow("OK: Esc, Нет") << false << false << kEsc << false;
        QTest::newRow("OK: ×, Да") << false << false << kClose << true;
        QTest::newRow("Проверка: Да, Да") << false << true << kYes << true;
        QTest::newRow("Проверка: Нет, Нет") << false << true << kNo << false;
        QTest::newRow("Проверка: ×, Нет") << false << true << kClose << false;
        QTest::newRow("staff, OK: Да") << true << false << kYes << false;
        QTest::newRow("staff, OK: Esc") << true << false << kEsc << false;
        QTest::newRow("staff, Проверка: Да") << true << true << kYes << false;
        QTest::newRow("staff, Проверка: Нет") << true << true << kNo << false;
    }
    void strayLettersAndNamesReadAsOne() {
        QFETCH(bool, staff);
        QFETCH(bool, checkFirst);
        QFETCH(int, stray);
        QFETCH(bool, known);
        auto& db = *App().AppDb;
        const QString table = staff ? "personal" : "child", key = staff ? "IDP" : "IDCH";
        const qint64 before = db.OpenRecordset("SELECT max(" + key + ") FROM " + table).Int(0);
        const auto cleanup = qScopeGuard([&] {
            db.Execute("DELETE FROM " + table + " WHERE " + key + " > ?", {before});
            db.Execute("DELETE FROM j_gchild WHERE IDCH > ?", {before});
        });
        const auto u = [](const char16_t* text) { return QString::fromUtf16(text); };
        // Each row: surname, name, the stored person ICU reads as the same ("" for none), what
        // the stray letters question names ("" for nothing).
        struct Case {
            QString surname, name, stored, stray;
        };
        const QList<Case> cases{
            {"Smith", u(u"\u0421ora"), "",
             u(u"в поле «Имя» «\u0421ora» есть кириллическая буква «\u0421»")},
            {"Brown", u(u"\u0422oby"), "",
             u(u"в поле «Имя» «\u0422oby» есть кириллическая буква «\u0422»")},
            {"Хасанова", u(u"Айгүл"), "Хасанова Айгул", ""},
            {"Петренко", u(u"Олексій"), "Петренко Олексiй", ""},
            {"Iваненко", "Iрина", u(u"Іваненко Ірина"),
             "в поле «Фамилия» «Iваненко» есть латинская буква «I»; в поле «Имя» «Iрина» есть "
             "латинская буква «I»"},
            {u(u"Їжакевич"), "Ия", u(u"\u00CFжакевич Ия"), ""},
            {"Крьiлов", "Кирилл", "Крылов Кирилл",
             "в поле «Фамилия» «Крьiлов» есть латинская буква «i»"},
            {u(u"\u0421arry"), u(u"\u0410bby"), "",
             u(u"в поле «Фамилия» «\u0421arry» есть кириллическая буква «\u0421»; в поле «Имя» "
               u"«\u0410bby» есть кириллическая буква «\u0410»")}};
        const auto born = [](int i) { return QDate(2020, 3, i + 1); };
        const auto shownBorn = [&](int i) { return born(i).toString("dd.MM.yyyy"); };
        QByteArray sheet;
        if (staff) sheet = xls::Label(1, 1, "ФИО") + xls::Label(1, 2, "Должность");
        std::vector<QStringList> children;
        for (int i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            if (staff)
                sheet +=
                    xls::Label(i + 2, 1, c.surname + u' ' + c.name) + xls::Label(i + 2, 2, "Няня");
            else
                children.push_back({c.surname, c.name, shownBorn(i), "01.10.2025", "Ромашка 3"});
            if (c.stored.isEmpty()) continue;
            const QStringList words = c.stored.split(u' ');
            if (staff)
                db.Execute("INSERT INTO personal (idw, pname) VALUES (1, ?)", {c.stored});
            else
                db.Execute(
                    "INSERT INTO child (fam, name_sh, date_ofbirth, date_arrival, IDG) VALUES (?, "
                    "?, ?, #09/01/2024#, 1)",
                    {words[0], words[1], born(i)});
        }
        if (staff && db.OpenRecordset("SELECT count(*) FROM work WHERE wname = 'Няня'").Int(0) == 0)
            db.Execute("INSERT INTO work (wname) VALUES ('Няня')");
        const qint64 storedBefore = db.OpenRecordset("SELECT count(*) FROM " + table).Int(0);
        xls::Book book;
        book.sheets.push_back(staff ? sheet : childrenSheet(children));
        msg::ScriptedAnswerer answers;
        answers.chooseFile(writeBook(env_.path("stray.xls"), book));
        answers.onDialog([&](QDialog& d) {
            if (checkFirst) click(d, "CheckIt");
            click(d, "OKButton");
            return 0;
        });
        // Each list: its text and question, and how many persons were stored while it showed.
        QStringList lists;
        QList<qint64> storedWhileShown;
        for (int i = 0; i < 4; ++i)
            answers.onDialog([&](QDialog& d) {
                auto* question = d.findChild<QLabel*>(QStringLiteral("Question"));
                const auto* list = qobject_cast<RowList*>(&d);
                lists << (list ? list->Text() : QStringLiteral("not a list")) +
                             (question ? "\n\n" + question->text() : QString());
                storedWhileShown << db.OpenRecordset("SELECT count(*) FROM " + table).Int(0);
                const bool strayAsked = list && list->Text().startsWith("Строки, в именах");
                const int way = !question ? kYes : strayAsked ? stray : known ? kYes : kNo;
                // Esc and × must close it themselves: left open, it would be taken as «Да».
                if (way == kEsc) {
                    kv::test::KeyToWindow(d.windowHandle(), Qt::Key_Escape);
                    return int(msg::Answer::Yes);
                }
                if (way == kClose) {
                    d.windowHandle()->close();
                    return int(msg::Answer::Yes);
                }
                clickButton(d.findChild<QPushButton*>(!question     ? QStringLiteral("OK")
                                                      : way == kYes ? QStringLiteral("Да")
                                                                    : QStringLiteral("Нет")));
                return 0;
            });
        OpenImportWindow(staff ? kv::core::RegStaff : kv::core::RegChildren);
        // The rows of the question of stray letters, of that of children already there.
        QStringList strayRows, knownRows;
        const bool strayTaken = stray == kYes;
        QStringList expected;  // each person stored, as written
        for (int i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            const QString who = c.surname + u' ' + c.name;
            // A staff member's full name is one field: one ICU reads as one stored is refused
            // as her name repeated before its letters are looked at.
            const QString why =
                !staff ? c.stray
                : c.stray.isEmpty() || !c.stored.isEmpty()
                    ? QString()
                    : "в поле «ФИО» «" + who + "» есть " + kv::core::StrayLetters(who);
            if (!why.isEmpty()) strayRows << QStringLiteral("Строка %1: ").arg(i + 2) + why + u'.';
            if (!c.stray.isEmpty() && !strayTaken) continue;
            if (c.stored.isEmpty()) {
                expected << who;
                continue;
            }
            if (staff) continue;  // a repeat of a staff member's full name is refused
            const QString hidden = kv::core::HiddenInName(who);
            knownRows << QStringLiteral(
                             "Строка %1: ребенок «%2, %3»%4 уже есть в базе данных: "
                             "«%5, %3».")
                             .arg(i + 2)
                             .arg(who, shownBorn(i),
                                  hidden.isEmpty() ? QString() : " (в книге: " + hidden + ")",
                                  c.stored);
            if (known) expected << who;
        }
        QVERIFY2(lists.size() >= 2, qPrintable(lists.join("\n---\n")));
        QCOMPARE(lists[0],
                 QStringLiteral("Строки, в именах которых есть буквы другого алфавита: %1.\n")
                         .arg(strayRows.size()) +
                     strayRows.join(u'\n') +
                     "\n\nИмпортировать эти строки? «Да» - записать имена так, как они написаны "
                     "в книге, «Нет» - не импортировать эти строки.");
        if (!staff)
            QCOMPARE(lists[1],
                     QStringLiteral("Дети, которые уже есть в базе данных или повторяются в "
                                    "книге: %1.\n")
                             .arg(knownRows.size()) +
                         knownRows.join(u'\n') +
                         "\n\nИмпортировать их еще раз? «Да» - добавить этих детей повторно, "
                         "«Нет» - не импортировать эти строки.");
        // Asked before anything was stored.
        QCOMPARE(storedWhileShown[0], storedBefore);
        if (!staff) QCOMPARE(storedWhileShown[1], storedBefore);
        // Each person stored once, as written; a staff member ICU reads as one stored is named as
        // her full name repeated.
        kv::dao::Recordset rs =
            db.OpenRecordset(staff ? "SELECT pname FROM personal WHERE IDP > ?"
                                   : "SELECT fam || ' ' || name_sh FROM child WHERE IDCH > ?",
                             {before});
        QStringList stored;
        for (; !rs.Eof(); rs.MoveNext())
            stored << rs.Text(0);
        QStringList extra;
        for (const Case& c : cases)
            if (!c.stored.isEmpty()) extra << c.stored;
        for (const QString& e : extra)
            stored.removeOne(e);
        stored.sort();
        expected.sort();
        QCOMPARE(stored, expected);
        if (staff)
            QVERIFY2(lists.last().contains("Строка 8: значение «Крьiлов Кирилл» (в книге: "
                                           "латинская буква «i») поля «ФИО» уже есть в базе "
                                           "данных: «Крылов Кирилл»."),
                     qPrintable(lists.last()));
    }

    // A row whose head is off while fields under it are filled (a child not released with
    // «Направлен в:», a staff member not dismissed with «Дата увольнения») is named before
    // anything is stored, by «Проверка» and by OK alike, and she chooses: the row as the book has
    // it, without those values, or not at all (the default, Esc too). Stored rows compared.
    void headOffRowsAreAsked_data() {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<bool>("checkFirst");
        QTest::addColumn<int>("way");  // 0 «Как в книге», 1 «Без этих значений», 2 «Не…», 3 Esc
        for (const bool staff : {false, true})
            for (const bool checkFirst : {false, true})
                for (const int way : {0, 1, 2, 3})
                    QTest::addRow("%s, %s, %d", staff ? "staff" : "children",
                                  checkFirst ? "Проверка" : "OK", way)
                        << staff << checkFirst << way;
    }
    void headOffRowsAreAsked() {
        QFETCH(bool, staff);
        QFETCH(bool, checkFirst);
        QFETCH(int, way);
        auto& db = *App().AppDb;
        const auto cleanup = qScopeGuard([&] {
            db.Execute("DELETE FROM child WHERE fam LIKE 'Голов%'");
            db.Execute("DELETE FROM personal WHERE pname LIKE 'Голов%'");
        });
        if (db.OpenRecordset("SELECT count(*) FROM work WHERE wname = 'Няня'").Int(0) == 0)
            db.Execute("INSERT INTO work (wname) VALUES ('Няня')");
        QByteArray sheet;
        if (staff) {
            const QStringList captions{"ФИО", "Должность", "Уволен", "Дата увольнения"};
            const QList<QStringList> rows{{"Голова Ия", "Няня", "", "20.10.2026"},
                                          {"Голова Ян", "Няня", "да", "20.10.2026"},
                                          {"Голова Ким", "Няня", "нет", ""}};
            for (int c = 0; c < captions.size(); ++c)
                sheet += xls::Label(1, c + 1, captions[c]);
            for (int r = 0; r < rows.size(); ++r)
                for (int c = 0; c < rows[r].size(); ++c)
                    if (!rows[r][c].isEmpty()) sheet += xls::Label(r + 2, c + 1, rows[r][c]);
        } else {
            const QStringList captions{
                "Фамилия", "Имя",          "Дата зачисления", "Группа",
                "Выпущен", "Направлен в:", "Дата выпуска",    "Дата выдачи документов на руки"};
            const QString in = "01.09.2024", group = "Ромашка 3";
            const QList<QStringList> rows{
                {"Голова", "Ия", in, group, "", "СОШ 12", "31.05.2025", ""},
                {"Головин", "Ян", in, group, "да", "СОШ 5", "31.05.2025", ""},
                {"Головач", "Ким", in, group, "нет", "", "", ""}};
            for (int c = 0; c < captions.size(); ++c)
                sheet += xls::Label(1, c + 1, captions[c]);
            for (int r = 0; r < rows.size(); ++r)
                for (int c = 0; c < rows[r].size(); ++c)
                    if (!rows[r][c].isEmpty()) sheet += xls::Label(r + 2, c + 1, rows[r][c]);
        }
        xls::Book book;
        book.sheets.push_back(sheet);
        msg::ScriptedAnswerer answers;
        answers.chooseFile(writeBook(env_.path("head_off.xls"), book));
        answers.onDialog([&](QDialog& d) {
            if (checkFirst) click(d, "CheckIt");
            click(d, "OKButton");
            return 0;
        });
        QStringList lists;
        qint64 storedWhileAsked = -1;
        const QString table = staff ? "personal" : "child";
        onRowChoices(answers, lists, 3, [&](QDialog& d) {
            storedWhileAsked = db.OpenRecordset("SELECT count(*) FROM " + table).Int(0);
            if (way == 3) {
                kv::test::KeyToWindow(d.windowHandle(), Qt::Key_Escape);
                return RowList::kFirstChoice;  // left open, it would be taken as the first
            }
            clickButton(d.findChild<QPushButton*>(
                QStringList{"Как в книге", "Без этих значений", "Не импортировать"}[way]));
            return 0;
        });
        const qint64 before = db.OpenRecordset("SELECT count(*) FROM " + table).Int(0);
        OpenImportWindow(staff ? kv::core::RegStaff : kv::core::RegChildren);
        const QString named =
            staff ? "Строки, в которых поле «Уволен» не отмечено, а поля, которые к нему "
                    "относятся, заполнены: 1.\nСтрока 2: поле «Уволен» не отмечено, а поле «Дата "
                    "увольнения» заполнено: «20.10.2026»."
                  : "Строки, в которых поле «Выпущен» не отмечено, а поля, которые к нему "
                    "относятся, заполнены: 1.\nСтрока 2: поле «Выпущен» не отмечено, а поля «Дата "
                    "выпуска», «Направлен в:» заполнены: «31.05.2025», «СОШ 12».";
        QVERIFY2(!lists.isEmpty(), "nothing asked");
        QCOMPARE(lists[0], named +
                               "\n\nКак импортировать эти строки? «Как в книге» - записать все "
                               "значения так, как они есть в книге; «Без этих значений» - "
                               "записать строки, оставив эти поля пустыми; «Не импортировать» - "
                               "не импортировать эти строки.\nНе импортировать");
        QCOMPARE(storedWhileAsked, before);
        QStringList stored;
        kv::dao::Recordset rs = db.OpenRecordset(
            staff ? "SELECT pname, status, pdate2 FROM personal WHERE pname LIKE 'Голов%' ORDER "
                    "BY pname"
                  : "SELECT fam, status, direction, date_direction FROM child WHERE fam LIKE "
                    "'Голов%' ORDER BY fam");
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList row{rs.Text(0), QString::number(rs.Value(1).toBool())};
            for (int f = 2; f < rs.FieldCount(); ++f)
                row << kv::convert::ToText(rs.Value(f));
            stored << row.join(u'|');
        }
        QStringList expected = staff ? QStringList{"Голова Ким|0|", "Голова Ян|1|20.10.2026"}
                                     : QStringList{"Головач|0||", "Головин|1|СОШ 5|31.05.2025"};
        if (way == 0) expected << (staff ? "Голова Ия|0|20.10.2026" : "Голова|0|СОШ 12|31.05.2025");
        if (way == 1) expected << (staff ? "Голова Ия|0|" : "Голова|0||");
        expected.sort();
        stored.sort();
        QCOMPARE(stored, expected);
    }

    // A text longer than its column holds (a child's «Телефоны» of 282 characters, 255 stored; a
    // staff member's «Телефон» of 104, 100 stored) is named with the end of what is kept and what
    // is lost, by «Проверка» and by OK alike, before anything is stored, and she chooses: «Да»
    // stores it cut and the result names the cut, «Нет» leaves the row out, «Отмена», Esc and ×
    // go back to the list with nothing stored or removed. Stored rows compared.
    void cutTextsAreAsked_data() {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<bool>("checkFirst");
        QTest::addColumn<QString>("hand");
        for (const bool staff : {false, true})
            for (const bool checkFirst : {false, true})
                for (const char* hand : {"Да", "Нет", "Отмена", "Esc", "×"})
                    QTest::addRow("%s, %s, %s", staff ? "staff" : "children",
                                  checkFirst ? "Проверка" : "OK", hand)
                        << staff << checkFirst << QString::fromUtf8(hand);
    }
    void cutTextsAreAsked() {
        QFETCH(bool, staff);
        QFETCH(bool, checkFirst);
        QFETCH(QString, hand);
        auto& db = *App().AppDb;
        const auto cleanup = qScopeGuard([&] {
            db.Execute("DELETE FROM child WHERE fam IN ('Длинов', 'Коротков')");
            db.Execute("DELETE FROM personal WHERE pname LIKE 'Длинова%' OR pname LIKE 'Корот%'");
        });
        if (db.OpenRecordset("SELECT count(*) FROM work WHERE wname = 'Няня'").Int(0) == 0)
            db.Execute("INSERT INTO work (wname) VALUES ('Няня')");
        const QString phone = staff ? QStringLiteral("8-901-111-11-11 мама, ").repeated(3) +
                                          "дом 55-55, сестра Анна 8-902-222-33-44"
                                    : QStringLiteral("мама 8-901-000-00-01, ").repeated(11) +
                                          "и конец: бабушка 8-903-111-22-33, тетя 5";
        QCOMPARE(phone.size(), staff ? 104 : 282);
        QByteArray sheet;
        const QStringList captions =
            staff ? QStringList{"ФИО", "Должность", "Телефон"}
                  : QStringList{"Фамилия", "Имя", "Дата зачисления", "Группа", "Телефоны"};
        const QList<QStringList> rows =
            staff ? QList<QStringList>{{"Длинова Анна", "Няня", phone},
                                       {"Короткова Вера", "Няня", "8-900"}}
                  : QList<QStringList>{{"Длинов", "Дима", "01.09.2024", "Ромашка 3", phone},
                                       {"Коротков", "Кир", "01.09.2024", "Ромашка 3", "8-900"}};
        for (int c = 0; c < captions.size(); ++c)
            sheet += xls::Label(1, c + 1, captions[c]);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                sheet += xls::Label(r + 2, c + 1, rows[r][c]);
        xls::Book book;
        book.sheets.push_back(sheet);
        msg::ScriptedAnswerer answers;
        answers.chooseFile(writeBook(env_.path("long_phone.xls"), book));
        const QString table = staff ? "personal" : "child";
        const auto count = [&] { return db.OpenRecordset("SELECT count(*) FROM " + table).Int(0); };
        const qint64 before = count();
        const bool back = hand != "Да" && hand != "Нет";
        QStringList seen;  // the list's rows and what it showed of the long cell after the answer
        answers.onDialog([&](QDialog& d) {
            auto* list = d.findChild<QTreeWidget*>(QStringLiteral("Спр"));
            int phoneColumn = 0;
            while (phoneColumn < list->columnCount() &&
                   list->headerItem()->text(phoneColumn) != captions.last())
                ++phoneColumn;
            seen << list->topLevelItem(0)->text(phoneColumn);
            click(d, checkFirst ? "CheckIt" : "OKButton");
            if (back) {
                seen << QString::number(d.isVisible()) << QString::number(count() - before)
                     << QString::number(list->topLevelItemCount());
                click(d, "CancelButton");
            } else if (checkFirst) {
                click(d, "OKButton");
            }
            return 0;
        });
        QStringList lists;
        qint64 storedWhileAsked = -1;
        onRowChoices(answers, lists, 2, [&](QDialog& d) {
            storedWhileAsked = count();
            if (hand == "Esc") {
                kv::test::KeyToWindow(d.windowHandle(), Qt::Key_Escape);
                return RowList::kFirstChoice;  // left open, it would be taken as «Да»
            }
            if (hand == "×") {
                kv::test::CloseByItsButton(d);
                return RowList::kFirstChoice;
            }
            click(d, hand.toUtf8().constData());
            return 0;
        });
        OpenImportWindow(staff ? kv::core::RegStaff : kv::core::RegChildren);
        const QString cut =
            staff ? "в поле «Телефон» 104 знака, а поле вмещает 100: текст обрезается после "
                    "«…55-55, сестра Анна 8-902-222-3», не входит «3-44»"
                  : "в поле «Телефоны» 282 знака, а поле вмещает 255: текст обрезается после "
                    "«…8-901-000-00-01, и конец: бабу», не входит «шка 8-903-111-22-33, тетя 5»";
        QVERIFY2(!lists.isEmpty(), "nothing asked");
        QCOMPARE(
            lists[0],
            "Строки, в которых текст длиннее, чем вмещает поле базы данных: 1.\nСтрока 2: " + cut +
                ".\n\nИмпортировать эти строки с обрезанным текстом? «Да» - записать текст, "
                "обрезанный по размеру поля; «Нет» - не импортировать эти строки; «Отмена» "
                "- " +
                (checkFirst ? "прервать проверку, список останется как был."
                            : "вернуться к списку, ничего не импортируя.") +
                "\nОтмена");
        QCOMPARE(storedWhileAsked, before);
        // The list shows the text cut, as it is stored.
        QCOMPARE(seen.value(0), phone.left(staff ? 100 : 255));
        if (back) {
            QCOMPARE(lists.size(), 1);
            QCOMPARE(seen.mid(1), QStringList({"1", "0", "2"}));
            QCOMPARE(count(), before);
            return;
        }
        QStringList stored;
        kv::dao::Recordset rs = db.OpenRecordset(
            staff ? "SELECT pname, pfone FROM personal WHERE pname LIKE 'Длинова%' OR pname LIKE "
                    "'Корот%' ORDER BY pname"
                  : "SELECT fam, pfone FROM child WHERE fam IN ('Длинов', 'Коротков') ORDER BY "
                    "fam");
        for (; !rs.Eof(); rs.MoveNext())
            stored << rs.Text(0) + u'|' + rs.Text(1);
        const QString shortRow = staff ? "Короткова Вера|8-900" : "Коротков|8-900";
        if (hand == "Да") {
            QCOMPARE(stored, QStringList({(staff ? "Длинова Анна|" : "Длинов|") +
                                              phone.left(staff ? 100 : 255),
                                          shortRow}));
            QCOMPARE(lists.size(), 2);
            QCOMPARE(lists[1],
                     "Импортировано строк: 2.\nСтрок, в которых текст обрезан по "
                     "размеру поля: 1.\nСтрока 2: импортирована: " +
                         cut + ".");
        } else {
            QCOMPARE(stored, QStringList({shortRow}));
            QCOMPARE(lists.size(), 2);
            QVERIFY2(lists[1].endsWith("Строка 2: " + cut + "."), qPrintable(lists[1]));
        }
    }

    // The rules of a person's row serve both imports: a staff member dismissed without
    // «Дата увольнения» is refused and named as a child released without «Дата выпуска» is, and a
    // run of blanks inside a name is stored as one blank in both (a name box finds «Петрова А»),
    // as is one odd blank alone (a no-break space, a narrow one).
    void personRulesServeBothImports_data() {
        QTest::addColumn<bool>("staff");
        QTest::newRow("children") << false;
        QTest::newRow("staff") << true;
    }
    void personRulesServeBothImports() {
        QFETCH(bool, staff);
        auto& db = *App().AppDb;
        const auto cleanup = qScopeGuard([&] {
            db.Execute("DELETE FROM child WHERE fam IN ('Двойнова', 'Выпущенов', 'Одинова')");
            db.Execute(
                "DELETE FROM personal WHERE pname LIKE 'Петрова%' OR pname LIKE 'Уволен%' "
                "OR pname LIKE 'Узкова%'");
        });
        if (db.OpenRecordset("SELECT count(*) FROM work WHERE wname = 'Няня'").Int(0) == 0)
            db.Execute("INSERT INTO work (wname) VALUES ('Няня')");
        const QStringList captions =
            staff ? QStringList{"ФИО", "Должность", "Уволен", "Дата увольнения"}
                  : QStringList{"Фамилия", "Имя",     "Дата зачисления",
                                "Группа",  "Выпущен", "Дата выпуска"};
        const QString in = "01.09.2024", group = "Ромашка 3";
        const QList<QStringList> rows =
            staff ? QList<QStringList>{{"Петрова  Анна", "Няня", "", ""},
                                       {"Уволенная Ольга", "Няня", "да", ""},
                                       {"Уволенная  Ира", "Няня", "да", "10.10.2025"},
                                       {"Узкова\u202FВера\u00A0Ивановна", "Няня", "", ""}}
                  : QList<QStringList>{{"Двойнова", "Анна \u00A0Мария", in, group, "", ""},
                                       {"Выпущенов", "Ян", in, group, "да", ""},
                                       {"Выпущенов", "Яков", in, group, "да", "31.05.2025"},
                                       {"Одинова", "Анна\u00A0Мария", in, group, "", ""}};
        QByteArray sheet;
        for (int c = 0; c < captions.size(); ++c)
            sheet += xls::Label(1, c + 1, captions[c]);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].isEmpty()) sheet += xls::Label(r + 2, c + 1, rows[r][c]);
        xls::Book book;
        book.sheets.push_back(sheet);
        QList<Listed> lists;
        importBook(writeBook(env_.path("person_rules.xls"), book),
                   staff ? kv::core::RegStaff : kv::core::RegChildren, lists, msg::Answer::Ok);
        QCOMPARE(lists.size(), 1);
        QCOMPARE(lists[0].text,
                 QStringLiteral("Импортировано строк: 3.\nНе импортировано строк: 1.\nСтрока 3: ") +
                     (staff ? "сотрудник уволен: необходимо обязательно заполнить поле «Дата "
                              "увольнения»."
                            : "ребенок выпущен: необходимо обязательно заполнить поле «Дата "
                              "выпуска»."));
        QStringList stored;
        kv::dao::Recordset rs = db.OpenRecordset(
            staff ? "SELECT pname FROM personal WHERE pname LIKE 'Петрова%' OR pname LIKE "
                    "'Уволен%' OR pname LIKE 'Узкова%' ORDER BY pname"
                  : "SELECT fam & ' ' & name_sh FROM child WHERE fam IN ('Двойнова', "
                    "'Выпущенов', 'Одинова') ORDER BY fam");
        for (; !rs.Eof(); rs.MoveNext())
            stored << rs.Text(0);
        QCOMPARE(
            stored,
            staff ? QStringList({"Петрова Анна", "Уволенная Ира", "Узкова Вера Ивановна"})
                  : QStringList({"Выпущенов Яков", "Двойнова Анна Мария", "Одинова Анна Мария"}));
    }

    // Once she picks rows by hand (a click, Shift+click, Ctrl+click, Shift+↓, Ctrl+A, or ↓ that
    // moves the selection), OK asks before it imports, naming how many: the rows selected, or
    // all where she left none selected or selected them all. «Да» imports what it names, «Нет»
    // goes back to the list with nothing stored. Each as her hand sends it, to the window.
    void handPickIsAsked_data() {
        QTest::addColumn<QString>("acts");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("imported");
        const QString some =
            "Выделено строк: %1 из 10. Импортировать только выделенные строки? "
            "«Да» - импортировать выделенные строки, остальные (%2) не "
            "импортировать; «Нет» - вернуться к списку.";
        QStringList all;
        for (int i = 1; i <= 10; ++i)
            all << QStringLiteral("Рука%1").arg(i, 2, 10, QChar(u'0'));
        QTest::newRow("three by Shift+click, then ↓")
            << "click 2, shift-click 4, down" << some.arg(1).arg(9) << QStringList{all[5]};
        QTest::newRow("click, then Shift+↓")
            << "click 2, shift-down" << some.arg(2).arg(8) << QStringList{all[2], all[3]};
        QTest::newRow("click, Ctrl+click the same row")
            << "click 2, ctrl-click 2"
            << "Ни одна строка не выделена. Импортировать все строки (10)? «Да» - импортировать "
               "все строки; «Нет» - вернуться к списку."
            << all;
        QTest::newRow("Ctrl+A") << "click 2, ctrl-a"
                                << "Выделены все строки: 10. Импортировать их? «Да» - "
                                   "импортировать все строки; «Нет» - вернуться к списку."
                                << all;
    }
    void handPickIsAsked() {
        QFETCH(QString, acts);
        QFETCH(QString, question);
        QFETCH(QStringList, imported);
        auto& db = *App().AppDb;
        const auto cleanup =
            qScopeGuard([&] { db.Execute("DELETE FROM room WHERE rname LIKE 'Рука%'"); });
        QByteArray sheet = xls::Label(1, 1, "Наименование");
        for (int i = 1; i <= 10; ++i)
            sheet += xls::Label(i + 1, 1, QStringLiteral("Рука%1").arg(i, 2, 10, QChar(u'0')));
        xls::Book book;
        book.sheets.push_back(sheet);
        const QString path = writeBook(env_.path("hand_pick.xls"), book);
        const auto stored = [&] {
            QStringList rows;
            kv::dao::Recordset rs =
                db.OpenRecordset("SELECT rname FROM room WHERE rname LIKE 'Рука%' ORDER BY rname");
            for (; !rs.Eof(); rs.MoveNext())
                rows << rs.Text(0);
            return rows;
        };
        for (const msg::Answer answer : {msg::Answer::No, msg::Answer::Yes}) {
            msg::ScriptedAnswerer answers;
            answers.chooseFile(path);
            answers.answer(answer);
            QStringList problems;
            answers.onDialog([&](QDialog& d) {
                auto* list = d.findChild<QTreeWidget*>(QStringLiteral("Спр"));
                const auto clickRow = [&](int row, Qt::KeyboardModifiers keys) {
                    const QRect r = list->visualRect(list->model()->index(row, 1));
                    QTest::mouseClick(d.windowHandle(), Qt::LeftButton, keys,
                                      list->viewport()->mapTo(&d, r.center()),
                                      QApplication::doubleClickInterval() + 1);
                };
                for (const QString& act : acts.split(QStringLiteral(", "))) {
                    const int row = act.section(u' ', 1).toInt();
                    if (act.startsWith("click")) clickRow(row, Qt::NoModifier);
                    if (act.startsWith("shift-click")) clickRow(row, Qt::ShiftModifier);
                    if (act.startsWith("ctrl-click")) clickRow(row, Qt::ControlModifier);
                    if (act == "down") kv::test::KeyToWindow(d.windowHandle(), Qt::Key_Down);
                    if (act == "shift-down")
                        kv::test::KeyToWindow(d.windowHandle(), Qt::Key_Down, Qt::ShiftModifier);
                    if (act == "ctrl-a")
                        kv::test::KeyToWindow(d.windowHandle(), Qt::Key_A, Qt::ControlModifier);
                }
                click(d, "OKButton");
                if (answer == msg::Answer::No) {
                    if (!d.isVisible()) problems << "the list closed";
                    if (!stored().isEmpty()) problems << "stored: " + stored().join(u',');
                    click(d, "CancelButton");
                }
                return 0;
            });
            OpenImportWindow(kv::core::RegRooms);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
            QCOMPARE(answers.messages().value(0).text, question);
            QCOMPARE(stored(), answer == msg::Answer::Yes ? imported : QStringList());
        }
    }

    // A heading written twice is named before anything is stored, with the column that is
    // read, its first; «Да» reads that one: a stored child written in the first «Фамилия» is
    // known, and the first «Дата рождения» stored.
    void headingWrittenTwice() {
        auto& db = *App().AppDb;
        db.Execute(
            "INSERT INTO child (fam, name_sh, date_ofbirth, IDG) VALUES ('Дважды', 'Дина', "
            "#02/02/2021#, 1)");
        const QStringList captions{"Фамилия",         "Имя",    "Фамилия",      "Дата рождения",
                                   "Дата зачисления", "Группа", "ДАТА РОЖДЕНИЯ"};
        const QList<QStringList> rows{
            {"Дважды", "Дина", "Другая", "02.02.2021", "01.10.2025", "Ромашка 3", "03.03.2021"},
            {"Впервые", "Вера", "Иная", "04.04.2021", "01.10.2025", "Ромашка 3", "05.05.2021"}};
        QByteArray sheet;
        for (int c = 0; c < captions.size(); ++c)
            sheet += xls::Label(1, c + 1, captions[c]);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                sheet += xls::Label(r + 2, c + 1, rows[r][c]);
        xls::Book book;
        book.sheets.push_back(sheet);
        QList<Listed> lists;
        const QStringList messages = importBook(writeBook(env_.path("twice_headed.xls"), book),
                                                kv::core::RegChildren, lists, msg::Answer::No);
        QCOMPARE(messages.value(0),
                 QStringLiteral(
                     "Эти столбцы книги импорт не читает: «Фамилия» (столбец C, заголовок "
                     "повторяет столбец A, который импорт читает), «ДАТА РОЖДЕНИЯ» (столбец G, "
                     "заголовок повторяет столбец D, который импорт читает). Их данные не будут "
                     "импортированы.\n\nПродолжить? «Да» - продолжить без этих столбцов, «Нет» - "
                     "закрыть окно, ничего не импортируя."));
        QCOMPARE(lists.size(), 2);
        QVERIFY2(lists[0].text.endsWith("Строка 2: ребенок «Дважды Дина, 02.02.2021» уже есть в "
                                        "базе данных."),
                 qPrintable(lists[0].text));
        QCOMPARE(childrenNamed("Дважды") + childrenNamed("Другая") + childrenNamed("Иная"), 1);
        QCOMPARE(db.OpenRecordset("SELECT date_ofbirth FROM child WHERE fam = 'Впервые'").Date(0),
                 QDate(2021, 4, 4));
    }

    // A database whose table lacks a column the import writes (a file of an older program):
    // the check names each row whose value it cannot store, and OK stores nothing of them and
    // goes on; it ended the program.
    void tableWithoutAColumn() {
        auto& db = *App().AppDb;
        db.ExecNative("ALTER TABLE FRIDGE RENAME COLUMN name TO name_old");
        const auto restore = qScopeGuard(
            [&] { db.ExecNative("ALTER TABLE FRIDGE RENAME COLUMN name_old TO name"); });
        xls::Book book;
        book.sheets.push_back(xls::Label(1, 1, "Наименование") + xls::Label(1, 2, "Примечание") +
                              xls::Label(2, 1, "Холодильник 1") + xls::Label(3, 2, "без имени"));
        QList<Listed> lists;
        const QStringList messages = importBook(writeBook(env_.path("fridges.xls"), book),
                                                kv::core::RegFridges, lists, msg::Answer::Ok, true);
        const QString why =
            "Строка 2: значение «Холодильник 1» поля «Наименование» некуда сохранить: в таблице "
            "«FRIDGE» базы данных нет столбца «name».";
        QCOMPARE(lists.size(), 1);
        QCOMPARE(lists[0].text,
                 "Исключено строк: 2.\n" + why + "\nСтрока 3: не заполнено поле «Наименование».");
        QCOMPARE(messages, QStringList({"Импортировано строк: 0."}));
        QCOMPARE(db.OpenRecordset("SELECT count(*) FROM FRIDGE").Int(0), 0);
    }

    // Every row left out is in one list she scrolls, copies and prints, however many there
    // are: the list holds all 300, «Копировать» takes them all, Ctrl+C the rows she selected,
    // and «Печать» gives pages of all of them.
    void everyRowInAListSheCanCopyAndPrint() {
        std::vector<QStringList> rows;
        for (int i = 0; i < 300; ++i)
            rows.push_back(
                {QStringLiteral("Список%1").arg(i), "Иван", "", "01.10.2025", "Нет такой"});
        xls::Book book;
        book.sheets.push_back(childrenSheet(rows));
        msg::ScriptedAnswerer answers;
        answers.chooseFile(writeBook(env_.path("many.xls"), book));
        answers.onDialog([&](QDialog& d) {
            click(d, "CheckIt");
            click(d, "CancelButton");
            return 0;
        });
        int listed = 0;
        bool closedByEnter = false;
        QStringList copied;
        answers.onDialog([&](QDialog& d) {
            auto* list = qobject_cast<RowList*>(&d);
            if (!list) return 0;
            listed = list->Rows()->model()->rowCount();
            click(d, "Копировать");
            copied << QGuiApplication::clipboard()->text();
            QTreeView* view = list->Rows();
            view->setFocus();
            view->selectionModel()->select(view->model()->index(1, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
            view->selectionModel()->select(view->model()->index(299, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
            QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
            copied << QGuiApplication::clipboard()->text();
            // After the print Enter answers the window, not the print again.
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("Печать")), Qt::LeftButton);
            QTest::keyClick(d.focusWidget(), Qt::Key_Return);
            closedByEnter = !d.isVisible();
            return 0;
        });
        QString printed;
        int pages = 0;
        answers.onDialog([&](QDialog& d) {
            if (auto* preview = qobject_cast<kv::print::ui::PrintPreview*>(&d)) {
                printed = preview->document().toPlainText();
                pages = preview->pageCount();
            }
            return 0;
        });
        OpenImportWindow(kv::core::RegChildren);
        QCOMPARE(listed, 300);
        QVERIFY(closedByEnter);
        QCOMPARE(copied.size(), 2);
        const QString why =
            "в поле «Группа» значение «Нет такой» не найдено в справочнике «Группы»: "
            "добавьте его в справочник или исправьте файл.";
        QStringList all{"Исключено строк: 300."};
        for (int row = 2; row <= 301; ++row)
            all << QStringLiteral("Строка %1: ").arg(row) + why;
        QCOMPARE(copied[0], all.join(u'\n'));
        QCOMPARE(copied[1], QStringList({all[2], all[300]}).join(u'\n'));
        QVERIFY(pages > 1);
        QCOMPARE(printed.count(why.chopped(1)), 300);
        QVERIFY(printed.contains("\n301\n"));
    }

    // OK with some rows selected and not all asks first; «Нет» goes back to the list with
    // nothing stored, «Да» imports the selected rows and says that the others were not.
    void partOfTheRowsSelected() {
        xls::Book book;
        book.sheets.push_back(childrenSheet({
            {"Выбор1", "А", "", "01.10.2025", "Ромашка 3"},
            {"Выбор2", "Б", "", "01.10.2025", "Ромашка 3"},
            {"Выбор3", "В", "", "01.10.2025", "Ромашка 3"},
            {"Выбор4", "Г", "", "01.10.2025", "Ромашка 3"},
            {"Выбор5", "Д", "", "01.10.2025", "Ромашка 3"},
        }));
        msg::ScriptedAnswerer answers;
        answers.chooseFile(writeBook(env_.path("chosen.xls"), book));
        answers.answer(msg::Answer::No);
        answers.answer(msg::Answer::Yes);
        QStringList seen;
        answers.onDialog([&](QDialog& d) {
            auto* list = d.findChild<QTreeWidget*>(QStringLiteral("Спр"));
            list->topLevelItem(1)->setSelected(true);
            list->topLevelItem(3)->setSelected(true);
            click(d, "OKButton");
            seen << QString::number(d.isVisible()) << QString::number(childrenNamed("Выбор2"));
            click(d, "OKButton");
            return 0;
        });
        OpenImportWindow(kv::core::RegChildren);
        QCOMPARE(seen, QStringList({"1", "0"}));
        QCOMPARE(answers.messages().size(), 3);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Выделено строк: 2 из 5. Импортировать только выделенные строки? "
                                "«Да» - импортировать выделенные строки, остальные (3) не "
                                "импортировать; «Нет» - вернуться к списку."));
        QCOMPARE(
            answers.messages()[2].text,
            QStringLiteral("Импортировано строк: 2.\nНе выделены и не импортированы строки: 3."));
        QCOMPARE(childrenNamed("Выбор2") + childrenNamed("Выбор4"), 2);
        QCOMPARE(childrenNamed("Выбор1") + childrenNamed("Выбор3") + childrenNamed("Выбор5"), 0);
    }

    // Her selection decides what OK imports: after three rows picked with a click and a Shift+click
    // on their names, no printable key of either layout, the keypad's included, changes it (a
    // type-ahead would leave one row selected, and one row imports them all).
    void typedKeysKeepHerSelection() {
        const QStringList rooms{"Йод", "Quiet", "Выбор3", "Выбор4", "Выбор5",
                                "Зал", "1-я",   "+2",     "Ёлка",   "Яма"};
        QByteArray sheet = xls::Label(1, 1, "Наименование");
        for (int i = 0; i < rooms.size(); ++i)
            sheet += xls::Label(i + 2, 1, rooms[i]);
        xls::Book book;
        book.sheets.push_back(sheet);
        msg::ScriptedAnswerer answers;
        answers.chooseFile(writeBook(env_.path("rooms_chosen.xls"), book));
        answers.answer(msg::Answer::Yes);
        QStringList changed;
        answers.onDialog([&](QDialog& d) {
            auto* list = d.findChild<QTreeWidget*>(QStringLiteral("Спр"));
            const auto nameOf = [&](int row) {
                return list->visualItemRect(list->topLevelItem(row)).center() +
                       QPoint(list->columnViewportPosition(1) + 10 -
                                  list->visualItemRect(list->topLevelItem(row)).center().x(),
                              0);
            };
            kv::test::ClickOver(list->viewport(), nameOf(2));
            QTest::mouseClick(d.windowHandle(), Qt::LeftButton, Qt::ShiftModifier,
                              list->viewport()->mapTo(&d, nameOf(4)),
                              QApplication::doubleClickInterval() + 1);
            const auto selected = [&] {
                QStringList rows;
                for (QTreeWidgetItem* item : list->selectedItems())
                    rows << item->text(1);
                rows.sort();
                return rows;
            };
            const QStringList chosen{"Выбор3", "Выбор4", "Выбор5"};
            if (selected() != chosen) changed << "clicks: " + selected().join(u',');
            const auto typed = [&](const QString& keys, kv::test::KeyboardLayout layout) {
                // Each layout starts a fresh search, with a key that begins a row.
                QTest::qWait(QApplication::keyboardInputInterval() + 50);
                for (const QChar c : keys) {
                    kv::test::TypeAsKeyboard(list, QString(c), layout);
                    if (selected() != chosen) changed << QString(c) + ": " + selected().join(u',');
                }
            };
            typed(QString::fromUtf16(u"qwertyuiop[]asdfghjkl;'zxcvbnm,./`1234567890-=\\ "
                                     u"QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?~!@#$%^&*()_+|"),
                  kv::test::KeyboardLayout::Us);
            typed(QString::fromUtf16(u"йцукенгшщзхъфывапролджэячсмитьбю.ё1234567890-=\\ "
                                     u"ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ!\"№;%:?*()_+/,"),
                  kv::test::KeyboardLayout::Ru);
            QTest::qWait(QApplication::keyboardInputInterval() + 50);
            for (const Qt::Key key : {Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Asterisk, Qt::Key_Slash,
                                      Qt::Key_2, Qt::Key_Period}) {
                QTest::keyClick(list, key, Qt::KeypadModifier);
                if (selected() != chosen) changed << "keypad: " + selected().join(u',');
            }
            click(d, "OKButton");
            return 0;
        });
        OpenImportWindow(kv::core::RegRooms);
        QCOMPARE(changed, QStringList());
        QCOMPARE(answers.messages().value(0).text,
                 QStringLiteral("Выделено строк: 3 из 10. Импортировать только выделенные строки? "
                                "«Да» - импортировать выделенные строки, остальные (7) не "
                                "импортировать; «Нет» - вернуться к списку."));
        kv::dao::Recordset rs = App().AppDb->OpenRecordset(
            "SELECT rname FROM room WHERE rname IN ('Йод', 'Quiet', 'Выбор3', 'Выбор4', 'Выбор5', "
            "'Зал', '1-я', '+2', 'Ёлка', 'Яма') ORDER BY rname");
        QStringList stored;
        for (; !rs.Eof(); rs.MoveNext())
            stored << rs.Text(0);
        QCOMPARE(stored, QStringList({"Выбор3", "Выбор4", "Выбор5"}));
    }

    // A workbook of several sheets: she is told which sheet is read and that the others are not.
    void otherSheetsAreNamed() {
        xls::Book book;
        book.sheets.push_back(childrenSheet({{"Архивный", "А", "", "01.09.2022", "Ромашка 3"}}));
        book.sheets.push_back(childrenSheet({{"Листов", "Л", "", "01.09.2022", "Ромашка 3"}}));
        book.sheets.push_back(QByteArray());
        book.entryNames = {"Архив", "Дети", "Лист3"};
        book.activeTab = 1;
        msg::ScriptedAnswerer answers;
        answers.chooseFile(writeBook(env_.path("sheets.xls"), book));
        QString firstRow;
        answers.onDialog([&](QDialog& d) {
            firstRow = d.findChild<QTreeWidget*>(QStringLiteral("Спр"))->topLevelItem(0)->text(2);
            click(d, "CancelButton");
            return 0;
        });
        OpenImportWindow(kv::core::RegChildren);
        QCOMPARE(firstRow, QStringLiteral("Листов"));
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages().first().text,
                 QStringLiteral("Прочитан лист «Дети» (активный лист книги). Другие листы не "
                                "прочитаны: «Архив», «Лист3». Чтобы загрузить другой лист, "
                                "сделайте его активным в книге и сохраните ее."));
    }

    void loadEndsWithoutWindow_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");  // "" for none
        QTest::newRow("no column set") << 59 << ""
                                       << "Для этого журнала импорт данных не предусмотрен.";
        QTest::newRow("dialog cancelled") << int(kv::core::RegRooms) << ""
                                          << "";
        QTest::newRow("blank name") << int(kv::core::RegRooms) << " "
                                    << "Не было выбрано имя файла.";
        QTest::newRow("damaged workbook")
            << int(kv::core::RegRooms) << fixture("damaged.xls")
            << "Произошла непредвиденная ошибка: 1004 Файл книги поврежден (ссылка на сектор за "
               "концом файла).";
    }
    void loadEndsWithoutWindow() {
        QFETCH(int, code);
        QFETCH(QString, file);
        QFETCH(QString, message);
        msg::ScriptedAnswerer answers;
        answers.chooseFile(file);
        OpenImportWindow(RegisterCode(code));
        QVERIFY(answers.dialogs().isEmpty());
        QCOMPARE(answers.messages().isEmpty() ? QString() : answers.messages().first().text,
                 message);
    }

    void headerClickSortsAndFlips() {
        msg::ScriptedAnswerer answers;
        answers.chooseFile(fixture("children_merged.xls"));
        QStringList order;
        answers.onDialog([&](QDialog& d) {
            auto* list = d.findChild<QTreeWidget*>(QStringLiteral("Спр"));
            auto first = [&] { return list->topLevelItem(0)->text(2); };
            list->header()->sectionClicked(2);
            order << first();
            list->header()->sectionClicked(2);
            order << first();
            click(d, "CancelButton");
            return 0;
        });
        OpenImportWindow(kv::core::RegChildren);
        QCOMPARE(order, QStringList({"Андреев", "Данилова"}));
    }
};

QTEST_MAIN(TestFrmImport)
#include "test_frm_import.moc"
