// The print preview on the screen: what it shows of a ruled table at every zoom.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

#include "platform/dao/database.h"
#include "platform/messages.h"
#include "platform/paged_document.h"
#include "platform/ui/print_preview.h"
#include "testsupport.h"

using namespace kv::print;

namespace {

// A table of empty cells: down any column of it only its row borders are dark.
Document RuledTable(int rows) {
    Document document;
    Table table(rows, 3);
    table.shares = {1, 1, 1};
    table.headerRows = 0;
    document.blocks.push_back(table);
    return document;
}

// The white page in a picture of the preview.
QRect PageIn(const QImage& image) {
    QRect page;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(255, 255, 255)) page |= QRect(x, y, 1, 1);
    return page;
}

// How many lines darker than `lightest` cross column x between top and bottom.
int LinesAcross(const QImage& image, int x, int top, int bottom, int lightest) {
    int lines = 0;
    bool inLine = false;
    for (int y = top; y <= bottom; ++y) {
        const bool dark = qGray(image.pixel(x, y)) <= lightest;
        if (dark && !inLine) ++lines;
        inLine = dark;
    }
    return lines;
}

}  // namespace

class TestPrintPreview : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;

  private slots:
    // Zoomed out to the whole page, where a border is well under a pixel wide, every row line
    // of the table still shows as a line of at least one dark pixel.
    void everyBorderShowsAtWholePage_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1366x768 screen") << QSize(900, 700);
        QTest::newRow("small window") << QSize(600, 450);
    }
    void everyBorderShowsAtWholePage() {
        QFETCH(QSize, window);
        const int rows = 40;
        const Document document = RuledTable(rows);
        ui::PrintPreview preview(document, document.pageLayout, QStringLiteral("Таблица"));
        preview.resize(window);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        auto* pages = preview.findChild<QPrintPreviewWidget*>();
        QVERIFY(pages);
        QAction* wholePage = nullptr;
        for (QAction* a : preview.findChildren<QAction*>())
            if (a->text() == QStringLiteral("Страница целиком")) wholePage = a;
        QVERIFY(wholePage);
        wholePage->trigger();
        QVERIFY(pages->zoomFactor() < 0.6);
        QTest::qWait(50);
        const QImage image = pages->grab().toImage();
        const QRect page = PageIn(image);
        QVERIFY(page.width() > 100);
        // Down the middle of the first column, the table's rows and its top and bottom edges.
        const int x = page.left() + page.width() / 5;
        QCOMPARE(LinesAcross(image, x, page.top(), page.bottom(), 128), rows + 1);
    }

    // A report of several pages: the window says which page is shown of how many, and turns
    // to the next and the previous one; where a PDF went is said in the window itself, which
    // covers the main window's status bar.
    void pagesAndSavedFile() {
        const Document document = RuledTable(150);
        ui::PrintPreview preview(document, document.pageLayout, QStringLiteral("Таблица"));
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // On a 1366x768 screen every command stands on the bar, none behind its "»".
        QVERIFY(preview.screen()->availableGeometry().contains(preview.frameGeometry()));
        auto* bar = preview.findChild<QToolBar*>();
        QVERIFY(bar);
        for (QAction* a : bar->actions())
            QVERIFY2(a->isSeparator() || bar->widgetForAction(a)->isVisible(),
                     qPrintable(a->text()));
        auto* pages = preview.findChild<QPrintPreviewWidget*>();
        QVERIFY(pages);
        const int count = preview.pageCount();
        QVERIFY(count >= 3);
        QLabel* where = preview.pageLabel();
        QVERIFY(where);
        QCOMPARE(where->text(), QStringLiteral("Страница 1 из %1").arg(count));
        QVERIFY(!preview.previousPageAction()->isEnabled());
        preview.nextPageAction()->trigger();
        QCOMPARE(pages->currentPage(), 2);
        QCOMPARE(where->text(), QStringLiteral("Страница 2 из %1").arg(count));
        QVERIFY(preview.previousPageAction()->isEnabled());
        preview.previousPageAction()->trigger();
        QCOMPARE(pages->currentPage(), 1);
        for (int i = 1; i < count; ++i)
            preview.nextPageAction()->trigger();
        QCOMPARE(where->text(), QStringLiteral("Страница %1 из %1").arg(count));
        QVERIFY(!preview.nextPageAction()->isEnabled());

        kv::messages::ScriptedAnswerer answers;
        const QString path = env_.path(QStringLiteral("таблица.pdf"));
        answers.chooseFile(path);
        preview.pdfAction()->trigger();
        QVERIFY(QFileInfo::exists(path));
        auto* status = preview.findChild<QStatusBar*>();
        QVERIFY(status && status->isVisible());
        QVERIFY2(status->currentMessage().contains(QDir::toNativeSeparators(path)),
                 qPrintable(status->currentMessage()));
        // The database in use is never written over, whatever name she gives.
        {
            const QString database = env_.path(QStringLiteral("zolk.mdb"));
            auto db = kv::dao::Database::Create(database);
            const QByteArray before = kv::test::FileHash(database);
            answers.chooseFile(database);
            preview.pdfAction()->trigger();
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(answers.messages()[0].text,
                     QStringLiteral("Не удалось сохранить файл «") + database +
                         QStringLiteral("»: этот файл - открытая база данных программы. Выберите "
                                        "другое имя файла."));
            QCOMPARE(kv::test::FileHash(database), before);
            // The dialog itself refuses it, before its question about replacing the file.
            const auto& refusal = answers.fileRequests().at(1).targetRefusal;
            QVERIFY(refusal);
            QCOMPARE(refusal(database), answers.messages()[0].text);
            QCOMPARE(refusal(path), QString());
            db->Execute(QStringLiteral("CREATE TABLE t (a INTEGER)"));
        }
        // The next report is proposed in the folder the last one went to, also after a restart.
        ui::PrintPreview again(document, document.pageLayout, QStringLiteral("Другая"));
        again.pdfAction()->trigger();
        QCOMPARE(answers.fileRequests().size(), 3);
        QCOMPARE(QFileInfo(answers.fileRequests()[2].directory).absoluteFilePath(),
                 QFileInfo(env_.path(QStringLiteral("Другая.pdf"))).absoluteFilePath());
    }

    // The preview belongs to the main window, as its boxes and file dialogs do: a file dialog
    // opened from it does not bring the main window up over it.
    void previewStandsOverTheMainWindow() {
        QMainWindow main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const Document document = RuledTable(2);
        kv::messages::ScriptedAnswerer answers;
        QWidget* parent = nullptr;
        answers.onDialog([&](QDialog& d) {
            parent = d.parentWidget();
            return int(QDialog::Rejected);
        });
        ui::ShowPrintPreview(document, document.pageLayout, QStringLiteral("Таблица"));
        QCOMPARE(parent, &main);
    }

    // Saving as PDF proposes the title as the file's name, without what a USB stick's file
    // system refuses.
    void proposedPdfNameKeepsToWhatDisksTake() {
        const Document document = RuledTable(2);
        ui::PrintPreview preview(document, document.pageLayout,
                                 QStringLiteral("Расход: документ № 2 от 10.12.2026"));
        kv::messages::ScriptedAnswerer answers;
        preview.pdfAction()->trigger();  // answered with no file: nothing is saved
        QCOMPARE(answers.fileRequests().size(), 1);
        QCOMPARE(QFileInfo(answers.fileRequests()[0].directory).fileName(),
                 QStringLiteral("Расход документ № 2 от 10.12.2026.pdf"));
    }
};

int main(int argc, char** argv) {
    kv::test::UseScreenSize(1366, 768);
    QApplication app(argc, argv);
    TestPrintPreview test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_print_preview.moc"
