// The database the program holds open is never written over, renamed or deleted from a dialog:
// no save dialog, the print dialog's file («Вывод в файл» and its «...») included, takes it by
// any of its names, each refusing it with a word that names it and leaving its bytes as they
// were; the file dialogs rename and delete nothing. The paper changed in the print dialog is
// shown before anything is printed on it.

#include <unistd.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>

#include "platform/dao/database.h"
#include "platform/messages.h"
#include "platform/paged_document.h"
#include "platform/ui/message_boxes.h"
#include "platform/ui/print_preview.h"
#include "testsupport.h"

using namespace kv::messages;
using kv::test::FileState;
using kv::test::StateOf;

namespace {

const QString kPdfFilter = QStringLiteral("Документ PDF (*.pdf)|*.pdf|Все файлы (*.*)|*.*");

// A table of empty cells of `rows` rows: several pages on A4 from about 50 on.
kv::print::Document RuledTable(int rows) {
    kv::print::Document document;
    kv::print::Table table(rows, 3);
    table.shares = {1, 1, 1};
    table.headerRows = 0;
    document.blocks.push_back(table);
    return document;
}

// The pages of a PDF file the program wrote.
int PdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(file.readAll()).count(page));
}

// A click of her hand on a button of the dialog `d` that has `text` (without its "&").
bool Press(QWidget& d, const QString& text) {
    for (QAbstractButton* button : d.findChildren<QAbstractButton*>()) {
        if (button->text().remove(u'&') != text || !button->isVisible()) continue;
        kv::test::ClickOver(button, button->rect().center());
        return true;
    }
    return false;
}

// The print dialog set to print into a file: the entry «Печать в файл (PDF)», the last of its
// printers, chosen, and `path` typed into «Вывод в файл».
QLineEdit* PrintIntoFile(QDialog& d, const QString& path) {
    auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
    auto* file = d.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!printers || !file) return nullptr;
    printers->setCurrentIndex(printers->count() - 1);
    kv::test::TypeOver(file, path);
    return file;
}

// The row of the file or folder `name` in the folder a file list shows.
QModelIndex RowOf(const QTreeView& files, const QString& name) {
    for (int r = 0; r < files.model()->rowCount(files.rootIndex()); ++r) {
        const QModelIndex i = files.model()->index(r, 0, files.rootIndex());
        if (i.data().toString() == name) return i;
    }
    return {};
}

}  // namespace

class TestFileTargets : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    QString folder_;  // the database's folder
    QString main_;    // the database in use
    std::unique_ptr<kv::dao::Database> db_;

  private slots:
    void initTestCase() {
        SetApplicationTitle(QStringLiteral("Кварион"));
        InstallWindowHandler();
        folder_ = env_.path(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(folder_ + QStringLiteral("/inner")));
        main_ = folder_ + QStringLiteral("/zolk.mdb");
        db_ = kv::dao::Database::Create(main_);
        kv::dao::SetWorkingDatabase([this] { return main_; });
        db_->Execute(QStringLiteral("CREATE TABLE child (fam VARCHAR(40))"));
        db_->Execute(QStringLiteral("INSERT INTO child (fam) VALUES (\"Иванов\")"));
        // Her database under other names: a link to it, a second name of the same file.
        QCOMPARE(::symlink(QFile::encodeName(main_), QFile::encodeName(folder_ + "/link.mdb")), 0);
        QCOMPARE(::link(QFile::encodeName(main_), QFile::encodeName(folder_ + "/second.mdb")), 0);
        // Its folder under another name, and a link to its log that does not stand yet.
        QCOMPARE(::symlink(QFile::encodeName(folder_),
                           QFile::encodeName(env_.path(QStringLiteral("work-link")))),
                 0);
        QCOMPARE(
            ::symlink(QFile::encodeName(main_ + "-wal"), QFile::encodeName(folder_ + "/log-link")),
            0);
        QFile other(folder_ + QStringLiteral("/report.pdf"));
        QVERIFY(other.open(QIODevice::WriteOnly));
    }

    // The refusal names the file as she named it, and the database by its own path where that
    // differs; any other file is let be.
    void openDatabaseRefusedByEveryName_data() {
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("otherName");
        QTest::newRow("itself") << "zolk.mdb" << false;
        QTest::newRow("through ..") << "inner/../zolk.mdb" << false;
        QTest::newRow("a link") << "link.mdb" << true;
        QTest::newRow("a second name") << "second.mdb" << true;
        QTest::newRow("another file") << "report.pdf" << false;
        QTest::newRow("no file yet") << "new.pdf" << false;
        // The engine's files beside it, which are the database while it is open.
        QTest::newRow("its journal") << "zolk.mdb-journal" << false;
        QTest::newRow("its log, through ..") << "inner/../zolk.mdb-wal" << false;
        QTest::newRow("its log's index") << "zolk.mdb-shm" << false;
        // Not there yet, reached through a link to its folder, or by a link of its own.
        QTest::newRow("its log, through a folder link") << "../work-link/zolk.mdb-wal" << false;
        QTest::newRow("its journal, through a folder link")
            << "../work-link/zolk.mdb-journal" << false;
        QTest::newRow("a link to its log") << "log-link" << true;
        QTest::newRow("another file through a folder link") << "../work-link/new.pdf" << false;
    }
    void openDatabaseRefusedByEveryName() {
        QFETCH(QString, named);
        QFETCH(bool, otherName);
        const QString path = folder_ + u'/' + named;
        const QString refusal = kv::dao::WorkingDatabaseRefusal(path);
        if (!named.contains(QStringLiteral("zolk")) && !otherName) {
            QCOMPARE(refusal, QString());
            return;
        }
        const QString why =
            named.contains(u'-')
                ? QStringLiteral("это служебный файл открытой базы данных программы (") + main_ +
                      u')'
                : QStringLiteral("этот файл - открытая база данных программы") +
                      (otherName ? QStringLiteral(" (") + main_ + u')' : QString());
        QCOMPARE(refusal, QStringLiteral("Файл ") + QDir::cleanPath(path) +
                              QStringLiteral(" нельзя записать: ") + why +
                              QStringLiteral(". Выберите другое имя файла."));
        // Named from the folder it is in, by a name without a folder.
        const QString current = QDir::currentPath();
        QDir::setCurrent(folder_);
        const QString relative = kv::dao::WorkingDatabaseRefusal(named);
        QDir::setCurrent(current);
        QCOMPARE(relative, refusal);
    }

    // Every kind of the program's save dialog refuses her database as soon as she names it,
    // before any question about replacing it, and stays open for another name.
    void realSaveDialogsRefuseTheOpenDatabase_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::newRow("save, itself") << "save"
                                      << "zolk.mdb";
        QTest::newRow("save, the PDF filter leads to it") << "save pdf"
                                                          << "zolk.mdb";
        QTest::newRow("new file, a link") << "new"
                                          << "link.mdb";
        QTest::newRow("print to file, through ..") << "output"
                                                   << "inner/../zolk.mdb";
        QTest::newRow("print to file, a second name") << "output"
                                                      << "second.mdb";
    }
    void realSaveDialogsRefuseTheOpenDatabase() {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        const FileState before = StateOf(main_);
        kv::test::RealBoxCloser boxes;
        bool named = false, stayed = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            if (named) {
                poll.stop();
                stayed = dialog->isVisible();
                dialog->reject();
                return;
            }
            if (!kv::test::TypeFileName(*dialog, typed)) return;
            named = true;
            // Enter in the name box, as she confirms it; the box it opens is answered by Enter.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        poll.start(10);
        const QString filter = QStringLiteral("База данных (*.mdb)|*.mdb|Все файлы (*.*)|*.*");
        QString path;
        if (kind == u"save")
            path = GetSaveFileName("Сохранить", folder_, filter);
        else if (kind == u"save pdf")  // "zolk.mdb" as it stands, before ".pdf" is added
            path = GetSaveFileName("Сохранить в PDF", folder_, kPdfFilter);
        else if (kind == u"new")
            path = GetNewFileName("Создать базу данных", folder_, filter,
                                  [](const QString& p) { return QStringLiteral("Занят: ") + p; });
        else
            path = GetOutputFileName("Печать в файл", folder_, kPdfFilter);
        poll.stop();
        QVERIFY(stayed);
        QCOMPARE(path, QString());
        QCOMPARE(boxes.texts, QStringList{kv::dao::WorkingDatabaseRefusal(folder_ + u'/' + typed)});
        QCOMPARE(StateOf(main_), before);
    }

    // Whatever answers a save dialog, her database is not given out: the refusal is shown and
    // nothing returned. Another file is given as chosen.
    void noAnswerGivesTheOpenDatabase() {
        const QString database = QStringLiteral("База данных (*.mdb)|*.mdb|");
        struct Case {
            QString chosen;
            std::function<QString()> ask;
            QString refused;  // the file refused, "" for none
        };
        const QList<Case> cases = {
            {folder_ + "/link.mdb", [&] { return GetSaveFileName("PDF", folder_, kPdfFilter); },
             folder_ + "/link.mdb"},
            {folder_ + "/zolk", [&] { return GetSaveFileName("Копия", folder_, database); }, main_},
            {folder_ + "/zolk.mdb",
             [&] {
                 return GetNewFileName("Новая", folder_, database,
                                       [](const QString&) { return QString(); });
             },
             main_},
            {folder_ + "/second.mdb",
             [&] { return GetOutputFileName("Печать в файл", folder_, kPdfFilter); },
             folder_ + "/second.mdb"},
            {folder_ + "/report.pdf",
             [&] { return GetOutputFileName("Печать в файл", folder_, kPdfFilter); }, QString()},
        };
        for (const Case& c : cases) {
            ScriptedAnswerer answers;
            answers.chooseFile(c.chosen);
            const QString path = c.ask();
            QCOMPARE(path, c.refused.isEmpty() ? c.chosen : QString());
            QCOMPARE(answers.messages().size(), c.refused.isEmpty() ? 0 : 1);
            if (!c.refused.isEmpty())
                QCOMPARE(answers.messages()[0].text, kv::dao::WorkingDatabaseRefusal(c.refused));
        }
    }

    // In the print dialog she prints into a file: her database typed into «Вывод в файл» is
    // refused by «Печать» before the toolkit asks about replacing it, and the dialog stays; «...»
    // is the program's own file dialog, which refuses it too. A dialog that let it through all
    // the same prints nothing into it.
    void printDialogRefusesTheOpenDatabase() {
        const kv::print::Document document = RuledTable(3);
        kv::print::ui::PrintPreview preview(document, document.pageLayout, QStringLiteral("Дети"));
        const FileState before = StateOf(main_);
        kv::test::RealBoxCloser qtBoxes;  // a question of the toolkit's own, not of the seam
        ScriptedAnswerer answers;
        bool stayed = false;
        QString afterBrowse;
        answers.onDialog([&](QDialog& d) {
            if (!QTest::qWaitForWindowExposed(&d)) return int(QDialog::Rejected);
            QLineEdit* file = PrintIntoFile(d, main_);
            kv::test::WaitTillKeysTaken();  // she reads the dialog before she presses in it
            if (!file || !Press(d, QStringLiteral("Печать"))) return int(QDialog::Rejected);
            stayed = d.isVisible();
            answers.chooseFile(folder_ + QStringLiteral("/link.mdb"));
            kv::test::ClickOver(d.findChild<QToolButton*>(QStringLiteral("fileBrowser")), {5, 5});
            afterBrowse = file->text();
            return int(QDialog::Rejected);
        });
        preview.printAction()->trigger();
        QVERIFY(stayed);
        QCOMPARE(afterBrowse, main_);
        QCOMPARE(answers.fileRequests().size(), 1);
        QCOMPARE(answers.fileRequests()[0].caption, QStringLiteral("Печать в файл"));
        QCOMPARE(answers.messages().size(), 2);
        QCOMPARE(answers.messages()[0].text, kv::dao::WorkingDatabaseRefusal(main_));
        QCOMPARE(answers.messages()[1].text,
                 kv::dao::WorkingDatabaseRefusal(folder_ + QStringLiteral("/link.mdb")));
        QCOMPARE(qtBoxes.texts, QStringList());

        // A file chosen by «...» goes into «Вывод в файл».
        answers.onDialog([&](QDialog& d) {
            if (!QTest::qWaitForWindowExposed(&d)) return int(QDialog::Rejected);
            PrintIntoFile(d, folder_);
            answers.chooseFile(folder_ + QStringLiteral("/Дети.pdf"));
            kv::test::WaitTillKeysTaken();
            kv::test::ClickOver(d.findChild<QToolButton*>(QStringLiteral("fileBrowser")), {5, 5});
            afterBrowse = d.findChild<QLineEdit*>(QStringLiteral("filename"))->text();
            return int(QDialog::Rejected);
        });
        preview.printAction()->trigger();
        QCOMPARE(afterBrowse, folder_ + QStringLiteral("/Дети.pdf"));

        // The dialog's own check passed by (accepted from inside): printed nowhere, said why.
        answers.onDialog([&](QDialog& d) {
            if (!QTest::qWaitForWindowExposed(&d)) return int(QDialog::Rejected);
            PrintIntoFile(d, folder_ + QStringLiteral("/second.mdb"));
            static_cast<QPrintDialog&>(d).accept();
            return d.result();
        });
        preview.printAction()->trigger();
        QCOMPARE(answers.messages().size(), 3);
        QCOMPARE(answers.messages()[2].text,
                 kv::dao::WorkingDatabaseRefusal(folder_ + QStringLiteral("/second.mdb")));
        QVERIFY(preview.isVisible() || preview.result() != QDialog::Accepted);
        QCOMPARE(qtBoxes.texts, QStringList());
        QCOMPARE(StateOf(main_), before);
        QCOMPARE(db_->OpenRecordset(QStringLiteral("child")).RecordCount(), 1);
    }

    // The paper changed in the print dialog («Свойства») prints nothing at once: the preview
    // shows the pages on the new paper and says so; her next «Печать» prints just those pages.
    void changedPaperIsShownBeforePrinting() {
        const kv::print::Document document = RuledTable(60);
        kv::print::ui::PrintPreview preview(document, document.pageLayout, QStringLiteral("Дети"));
        const int onA4 = preview.pageCount();
        const QString out = folder_ + QStringLiteral("/Дети на A6.pdf");
        kv::test::RealBoxCloser qtBoxes;
        ScriptedAnswerer answers;
        answers.onDialog([&](QDialog& d) {
            if (!QTest::qWaitForWindowExposed(&d) || !PrintIntoFile(d, out))
                return int(QDialog::Rejected);
            // «Свойства»: the paper A6 chosen and confirmed, as her hand does in its window.
            QTimer::singleShot(0, &d, [] {
                QWidget* properties = QApplication::activeModalWidget();
                auto* sizes =
                    properties ? properties->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))
                               : nullptr;
                if (!sizes) return;
                sizes->setCurrentIndex(sizes->findText(QStringLiteral("A6")));
                auto* buttons = properties->findChild<QDialogButtonBox*>();
                QAbstractButton* ok = buttons->button(QDialogButtonBox::Ok);
                kv::test::WaitTillKeysTaken();  // she reads each window before she presses in it
                kv::test::ClickOver(ok, ok->rect().center());
            });
            kv::test::WaitTillKeysTaken();
            Press(d, QStringLiteral("Свойства"));
            kv::test::WaitTillKeysTaken();
            Press(d, QStringLiteral("Печать"));
            return d.result();
        });
        preview.printAction()->trigger();
        QVERIFY(!QFileInfo::exists(out));
        QCOMPARE(preview.pageLayout().pageSize().id(), QPageSize::A6);
        const int onA6 = preview.pageCount();
        QVERIFY2(onA6 > onA4, qPrintable(QStringLiteral("%1 > %2").arg(onA6).arg(onA4)));
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("В окне печати изменены параметры страницы (A6, книжная). "
                                "Документ заново разбит на страницы для этой бумаги: проверьте "
                                "его и нажмите «Печать» еще раз."));
        QCOMPARE(preview.pageLabel()->text(), QStringLiteral("Страница 1 из %1").arg(onA6));

        answers.onDialog([&](QDialog& d) {
            if (!QTest::qWaitForWindowExposed(&d) || !PrintIntoFile(d, out))
                return int(QDialog::Rejected);
            kv::test::WaitTillKeysTaken();
            Press(d, QStringLiteral("Печать"));
            return d.result();
        });
        preview.printAction()->trigger();
        QCOMPARE(PdfPages(out), onA6);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(qtBoxes.texts, QStringList());
    }

    // The file dialogs rename and delete nothing: the menu of a file offers neither, nor do
    // Delete and F2 act, while a new folder is still made and named.
    void fileDialogsRenameAndDeleteNothing() {
        const FileState before = StateOf(main_);
        kv::test::RealBoxCloser boxes;
        std::optional<QStringList> menu;
        bool edited = false, renamedFull = true, done = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* files =
                dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
            if (!files || !files->isVisible() || !dialog->isActiveWindow()) return;
            const QModelIndex row = RowOf(*files, QStringLiteral("zolk.mdb"));
            if (!row.isValid()) return;
            poll.stop();
            const QPoint at = files->visualRect(row).center();
            menu = kv::test::MenuOfRightClick(files->viewport(), at);
            kv::test::ClickOver(files->viewport(), at);
            QTest::keyClick(files, Qt::Key_Delete);
            QTest::keyClick(files, Qt::Key_F2);
            const auto* editor = files->viewport()->findChild<QLineEdit*>();
            edited = editor && editor->isVisible();
            // A folder that holds files is not renamed by the list either.
            renamedFull = files->model()->setData(RowOf(*files, QStringLiteral("inner")), "moved");
            // «Новая папка»: made, and named as she types.
            auto* newFolder = dialog->findChild<QToolButton*>(QStringLiteral("newFolderButton"));
            kv::test::WaitTillKeysTaken();  // the dialog has been in front a while
            kv::test::ClickOver(newFolder, newFolder->rect().center());
            kv::test::TypeAsKeyboard(QApplication::focusWidget(), QStringLiteral("reports\n"));
            done = true;
            dialog->reject();
        });
        QFile inside(folder_ + QStringLiteral("/inner/list.txt"));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.close();
        poll.start(10);
        GetOpenFileName("Открыть базу данных", folder_,
                        QStringLiteral("База данных (*.mdb)|*.mdb|Все файлы (*.*)|*.*"));
        poll.stop();
        QVERIFY(done);
        QVERIFY(menu);
        QVERIFY2(!menu->contains(QStringLiteral("Переименовать")), qPrintable(menu->join(u'|')));
        QVERIFY2(!menu->contains(QStringLiteral("Удалить")), qPrintable(menu->join(u'|')));
        QVERIFY2(menu->contains(QStringLiteral("Новая папка")), qPrintable(menu->join(u'|')));
        QVERIFY(!edited);
        QVERIFY(!renamedFull);
        QCOMPARE(boxes.texts, QStringList());
        QCOMPARE(StateOf(main_), before);
        QVERIFY(QFileInfo(folder_ + QStringLiteral("/reports")).isDir());
        QVERIFY(QFileInfo::exists(folder_ + QStringLiteral("/inner/list.txt")));
        QVERIFY(QDir(folder_).rmdir(QStringLiteral("reports")));
    }
};

int main(int argc, char** argv) {
    kv::test::UseScreenSize(1366, 768);
    QApplication app(argc, argv);
    // Qt's own texts in Russian, as the program shows them.
    QTranslator qt;
    if (qt.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt);
    TestFileTargets test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_file_targets.moc"
