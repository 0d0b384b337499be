// The import window headless: the file dialog and its settings, the list with its headings,
// the check and the import through the buttons, and the load-time refusals.

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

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
