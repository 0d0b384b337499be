// The report document: header rows with column groups, numbering, totals, signatures; laid out
// on paper with every word whole; its PDF read back (header repeated and page numbers on every
// page, paper turned); the print preview driven through the modal seam (save as PDF, print).

#include <QAction>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QtTest>

#include "page_checks.h"
#include "platform/messages.h"
#include "platform/paged_document.h"
#include "platform/ui/print_preview.h"
#include "report_support.h"
#include "reports/report.h"
#include "reports/ui/report_preview.h"
#include "testsupport.h"

using kv::reports::Report;

namespace {

// Sample builds four columns under a two-entry group row: an empty caption over the first column,
// then "Осмотр" over the next two, so "Примечание" carries no group. Numbering adds the "№ п/п"
// column that document() expects in front.
Report Sample(int rowCount) {
    Report r;
    r.title = QStringLiteral("Журнал проверки");
    r.institution = QStringLiteral("Детский сад № 7");
    r.lines = {QStringLiteral("за период с 01.05.2024 по 31.05.2024")};
    r.columns = {{QStringLiteral("ФИО"), 4},
                 {QStringLiteral("Дата"), 2, Qt::AlignHCenter},
                 {QStringLiteral("Итог"), 2, Qt::AlignRight},
                 {QStringLiteral("Примечание")}};
    r.groups = {{QString(), 1}, {QStringLiteral("Осмотр"), 2}};
    r.numbered = true;
    for (int i = 1; i <= rowCount; ++i)
        r.rows << QStringList{QStringLiteral("Строка %1").arg(i), QStringLiteral("02.05.2024"),
                              QString::number(i), QString()};
    // The total is the sum 1..rowCount, e.g. 2 rows give 2*3/2 = 3 and 150 rows give 11325. Its
    // three entries start under "ФИО", so document() reads "|Итого||3|" with the numbering and
    // "Примечание" cells left empty.
    r.totals = {QStringLiteral("Итого"), QString(), QString::number(rowCount * (rowCount + 1) / 2)};
    r.notes = {QStringLiteral("Всего записей: %1").arg(rowCount)};
    r.signatures = {{QStringLiteral("Заведующий"), QStringLiteral("Иванова М. П.")}};
    return r;
}

// Counts one page per form feed in the extracted text; pdfRoundTrip checks this against the
// non-empty pieces between the feeds.
int PdfPages(const QString& path) {
    return kv::test::PdfText(path).count(u'\f');
}

// Whether the first page of the PDF is wider than high, as pdfinfo reports its size.
bool PdfLandscape(const QString& path) {
    // pdfinfo is run synchronously and waited on for up to 30 seconds; it prints the size of the
    // first page only.
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"))
            .match(QString::fromUtf8(p.readAllStandardOutput()));
    // If pdfinfo fails or prints no "Page size" line, the match fails and the paper counts as not
    // landscape.
    return m.hasMatch() && m.captured(1).toDouble() > m.captured(2).toDouble();
}

}  // namespace

class TestReport : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

  private slots:
    // Checks the built document: its table rows flattened with "|", the header spans, and the
    // plain text around the table.
    void document() {
        const auto doc = kv::reports::BuildDocument(Sample(2));
        QCOMPARE(doc->title, QStringLiteral("Журнал проверки"));
        // Two header rows: the group over its two columns, the others merged down.
        QCOMPARE(
            kv::test::TableRows(*doc),
            (QStringList{"№ п/п|ФИО|Осмотр|Примечание", "Дата|Итог", "1|Строка 1|02.05.2024|1|",
                         "2|Строка 2|02.05.2024|2|", "|Итого||3|"}));
        // Block 3 is where the table is expected, after the institution, title and period line
        // that the plain text starts with.
        const auto* table = std::get_if<kv::print::Table>(&doc->blocks[3]);
        QVERIFY(table);
        QCOMPARE(table->headerRows, 2);
        // Cell 2 of the first header row is "Осмотр": cell 0 is the numbering column and cell 1 is
        // "ФИО". Its span of 2 covers "Дата" and "Итог", which is why the second header row holds
        // only those two.
        QCOMPARE(table->rows[0][2].columnSpan, 2);
        const QString text = doc->toPlainText();
        QVERIFY(text.startsWith(QStringLiteral("Детский сад № 7\nЖурнал проверки\nза период")));
        QVERIFY(text.contains(QStringLiteral("Всего записей: 2")));
        // The signature line reads: role, two spaces, a blank of 20 underscores, two spaces, then
        // the name.
        QVERIFY(text.contains(QStringLiteral("Заведующий  ____________________  Иванова М. П.")));
    }

    // GeneralReport numbers the rows itself and picks the paper by column count: two columns stay
    // portrait, eight turn landscape.
    void generalReport() {
        const Report r = kv::reports::GeneralReport(
            QStringLiteral("Справочник Дети"), {"Фамилия", "Имя"},
            {{"Петров", "Иван"}, {"Сидорова", "Анна"}}, {QStringLiteral("Группа: Солнышко")});
        const auto doc = kv::reports::BuildDocument(r);
        QCOMPARE(kv::test::TableRows(*doc),
                 (QStringList{"№ п/п|Фамилия|Имя", "1|Петров|Иван", "2|Сидорова|Анна"}));
        QVERIFY(doc->toPlainText().contains(QStringLiteral("Группа: Солнышко")));
        QCOMPARE(r.orientation, QPageLayout::Portrait);
        const QStringList many(8, QStringLiteral("Колонка"));
        QCOMPARE(kv::reports::GeneralReport("Т", many, {}, {}).orientation, QPageLayout::Landscape);
    }

    // Laid out on the page as printed, no word of a header or a cell breaks, however many
    // columns share the page: portrait paper turns to landscape where it is too narrow, the
    // headers get smaller and are written upwards, and every text stays inside its cell.
    void wordsStandWhole_data() {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("few columns")
            << QStringList{"Фамилия и имя", "Дата прививки", "Завод-изготовитель", "Серия"}
            << QStringList{"Иванов Петр", "12.03.2024", "Микроген", "AB-123"} << false;
        // Thirteen long headers with long cell values cannot share a portrait page, so this row
        // expects landscape.
        const QStringList vaccinations{"Выполнено",
                                       "Фамилия и имя",
                                       "Дата рождения",
                                       "Вакц/ревакц",
                                       "Дата плана",
                                       "Дата факта",
                                       "Доза",
                                       "Вакцина",
                                       "Серия",
                                       "Завод-изготовитель",
                                       "Годен до",
                                       "Реакция на прививку",
                                       "Медицинский отвод"};
        QTest::newRow("vaccination register")
            << vaccinations << QStringList{"Да",         "Константинопольская Александра",
                                           "16.04.2019", "В",
                                           "14.04.2024", "14.04.2024",
                                           "0,5",        "Приорикс",
                                           "AB-123",     "Микроген",
                                           "31.12.2026", "Нормальная",
                                           "Временный"}
            << true;
        QStringList children{"Выпущен",
                             "Фамилия",
                             "Имя",
                             "Отчество",
                             "Дата рождения",
                             "Пол",
                             "Дата зачисления",
                             "Родители",
                             "Свидетельство о рождении",
                             "Медицинский полис",
                             "СНИЛС",
                             "Телефоны",
                             "Адрес",
                             "Обслуживающая поликлиника",
                             "Диагноз1",
                             "Диагноз2",
                             "Диагноз3",
                             "Дата выпуска",
                             "Направлен в:",
                             "Дата выдачи документов на руки",
                             "Примечание",
                             "Номер л/с",
                             "Процент фиксированной стоимости дня"};
        // All 23 cells are empty except the three dates and the sex, so the header words alone
        // must fit across the page.
        QStringList child(children.size(), QString());
        child[4] = child[6] = child[17] = QStringLiteral("16.04.2019");
        child[5] = QStringLiteral("жен");
        QTest::newRow("children register") << children << child << true;
    }
    void wordsStandWhole() {
        QFETCH(QStringList, headers);
        QFETCH(QStringList, row);
        QFETCH(bool, landscape);
        // Two identical rows. The orientation is forced back to portrait so that BuildDocument
        // itself has to turn the paper when the columns need it.
        Report r = kv::reports::GeneralReport("Справочник", headers, {row, row}, {});
        r.orientation = QPageLayout::Portrait;
        const auto doc = kv::reports::BuildDocument(r);
        QCOMPARE(doc->pageLayout.orientation(),
                 landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        // Every case must fit on one page after layout; a broken word would not show in the page
        // count.
        QCOMPARE(kv::print::LayOut(*doc, doc->pageLayout).pages.size(), 1);
        // An empty fault text means the page check found nothing to report for this document.
        QCOMPARE(kv::test::PageFaultText(*doc, 8), QString());
    }

    // Many rows run over several pages: every page repeats the header and is numbered.
    void pdfRoundTrip() {
        // With 150 rows the report must run to at least three pages, even on landscape paper.
        Report r = Sample(150);
        r.orientation = QPageLayout::Landscape;
        const QString path = env_.path(QStringLiteral("long.pdf"));
        QString error;
        QVERIFY2(kv::reports::ExportPdf(r, path, &error), qPrintable(error));
        const QString text = kv::test::PdfText(path);
        const int pages = PdfPages(path);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        // SkipEmptyParts drops the empty piece after the final form feed, so the piece count
        // matches PdfPages.
        const QStringList pageTexts = text.split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pageTexts.size(), pages);
        for (int i = 0; i < pages; ++i) {
            // "Примечание" is a header caption, so finding it on every page shows the header
            // repeated. The footer must also number each page against the total, e.g. "Страница 2
            // из 3".
            QVERIFY2(pageTexts[i].contains(QStringLiteral("Примечание")), qPrintable(pageTexts[i]));
            QVERIFY(
                pageTexts[i].contains(QStringLiteral("Страница %1 из %2").arg(i + 1).arg(pages)));
        }
        QVERIFY(pageTexts.first().contains(QStringLiteral("Журнал проверки")));
        // The page footer is small print, not letters larger than the title's.
        const double footer = kv::test::PdfWordHeight(path, QStringLiteral("Страница"));
        QVERIFY(footer > 0);
        QVERIFY2(footer < kv::test::PdfWordHeight(path, QStringLiteral("Журнал")),
                 qPrintable(QString::number(footer)));
        // The last page must carry the last row and the signatures after it.
        QVERIFY(pageTexts.last().contains(QStringLiteral("Строка 150")));
        QVERIFY(pageTexts.last().contains(QStringLiteral("Иванова М. П.")));
        QVERIFY(PdfLandscape(path));
    }

    void pdfToUnwritablePlace() {
        QString error;
        // The folder does not exist, so the export must fail and fill in the error text.
        QVERIFY(!kv::reports::ExportPdf(Sample(1), env_.path("no/such/folder/x.pdf"), &error));
        QVERIFY(!error.isEmpty());
    }

    // The preview saves through the file seam (adding the suffix) and prints through the print
    // dialog, both answered by the test.
    void preview() {
        // The first handler answers the preview. It reads the page count, then queues the file
        // name before triggering the PDF save, because the save asks for the file during
        // trigger(). It turns the paper and queues the print dialog's answer before triggering
        // print. Returning Rejected closes the preview.
        kv::messages::ScriptedAnswerer answers;
        const QString saved = env_.path(QStringLiteral("saved"));
        const QString printed = env_.path(QStringLiteral("printed.pdf"));
        int pages = 0;
        answers.onDialog([&](QDialog& d) {
            auto& preview = static_cast<kv::print::ui::PrintPreview&>(d);
            pages = preview.pageCount();
            // The name is given without a suffix; the preview adds ".pdf", which the checks below
            // rely on.
            answers.chooseFile(saved);
            preview.pdfAction()->trigger();
            // The paper is turned after the save, so the saved PDF stays portrait and only the
            // printed one is landscape.
            preview.landscapeAction()->trigger();
            answers.onDialog([&](QDialog& print) {
                // Accepting the print dialog with an output file name sends the print to a PDF the
                // test can read back.
                static_cast<QPrintDialog&>(print).printer()->setOutputFileName(printed);
                return int(QDialog::Accepted);
            });
            preview.printAction()->trigger();
            return int(QDialog::Rejected);
        });
        kv::reports::ui::ShowReportPreview(Sample(3));
        // Dialogs are recorded by window title: the preview first, then the print dialog it
        // opened.
        QCOMPARE(answers.dialogs(), (QStringList{"Журнал проверки", "Печать"}));
        // No queued answer is left over, so both handlers and the file choice were consumed.
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(pages, 1);
        QCOMPARE(answers.fileRequests().size(), 1);
        QVERIFY(kv::test::PdfText(saved + ".pdf").contains(QStringLiteral("Строка 3")));
        QVERIFY(!PdfLandscape(saved + ".pdf"));
        // Printed after the paper was turned.
        QVERIFY(kv::test::PdfText(printed).contains(QStringLiteral("Страница 1 из 1")));
        QVERIFY(PdfLandscape(printed));
        // Neither the save nor the print raised a message box.
        QVERIFY(answers.messages().isEmpty());
    }
};

QTEST_MAIN(TestReport)
#include "test_report.moc"
