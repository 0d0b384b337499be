// The import window headless: the file dialog and its settings, the list with its headings,
// the check and the import through the buttons, and the load-time refusals.

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "../platform/test_workbook_writer.h"
#include "core/app_state.h"
#include "database/create.h"
#include "import/ui/frm_import.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "testsupport.h"

using namespace kv::import;
using kv::core::App;
namespace msg = kv::messages;

namespace {

QString fixture(const char* name) {
    return QStringLiteral(KV_WORKBOOKS "/") + QLatin1String(name);
}

void click(QDialog& d, const char* button) {
    d.findChild<QPushButton*>(QString::fromUtf8(button))->click();
}

}  // namespace

class TestFrmImport : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

  private slots:
    void initTestCase() {
        QVERIFY(kv::database::CreateDatabaseFile(env_.path("import.mdb"), false));
        App().AppDb->Execute("INSERT INTO groupp (num, gname, IDTG) VALUES (1, 'Ромашка 3', 1)");
    }

    void checkThenImportChildren() {
        msg::ScriptedAnswerer answers;
        answers.chooseFile(fixture("children.xls"), 1);
        QStringList seen;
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
        OpenImportWindow(kv::core::RegChildren);
        QCOMPARE(seen, QStringList({"Импорт данных", "23", "Группа", "Ромашка 3",
                                    "Строк: 3. Требуется проверка качества данных. Нажмите "
                                    "кнопку \"Проверка\".",
                                    "0", "1", "Строк к добавлению: 3"}));
        QCOMPARE(answers.messages().last().text, QStringLiteral("Импортировано строк: 3."));
        QCOMPARE(
            App().AppDb->OpenRecordset("SELECT * FROM child WHERE fam = 'Ёлкин'").RecordCount(), 1);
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
        answers.onDialog([&](QDialog& d) {
            auto* label = d.findChild<QLabel*>(QStringLiteral("Label1"));
            seen << label->text();
            click(d, "CheckIt");
            seen << label->text();
            click(d, "CancelButton");
            return 0;
        });
        OpenImportWindow(kv::core::RegChildren);
        QCOMPARE(seen, QStringList({"Строк: 65536. Требуется проверка качества данных. Нажмите "
                                    "кнопку \"Проверка\".",
                                    "Строк к добавлению: 0"}));
        QCOMPARE(answers.messages().first().text.section(u'\n', 0, 1),
                 QStringLiteral("Исключено строк: 65536.\nСтрока 1: не заполнено поле «Фамилия»."));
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
        answers.onDialog([&](QDialog& d) {
            click(d, "CheckIt");
            seen << d.findChild<QLabel*>(QStringLiteral("Label1"))->text()
                 << QString::number(
                        d.findChild<QTreeWidget*>(QStringLiteral("Спр"))->topLevelItemCount());
            click(d, "CancelButton");
            return 0;
        });
        OpenImportWindow(kv::core::RegChildren);
        QCOMPARE(seen, QStringList({"Строк к добавлению: 0", "0"}));
        QCOMPARE(answers.messages().size(), 1);
        const QStringList lines = answers.messages().first().text.split(u'\n');
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0], QStringLiteral("Исключено строк: 5."));
        QCOMPARE(lines[4], QStringLiteral("Строка 4: в поле «Группа» значение «Солнышко» не "
                                          "найдено в справочнике «Группы»: добавьте его в "
                                          "справочник или исправьте файл."));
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
