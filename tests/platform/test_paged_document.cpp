// Documents on pages: rows never split by a page break, the closing lines kept with a table's
// last rows, columns as wide as their widest word (the header's font, then upright headers,
// then the body's font giving way first), borders on every cell, and the syllable breaks of a
// word wider than a whole column.

#include <QFontInfo>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QtTest>
#include <numeric>

#include "page_checks.h"
#include "platform/paged_document.h"

using namespace kv::print;

namespace {

// A table of `rows` body rows under one header row; every fifth row has a note of three lines.
Table Register(int rows, const QStringList& headers = {"№", "Фамилия, имя", "Дата", "Примечание"}) {
    Table t(rows + 1, int(headers.size()));
    t.headerRows = 1;
    for (int c = 0; c < headers.size(); ++c)
        t.rows[0][c] = TableCell{headers[c], Qt::AlignHCenter, true};
    for (int r = 1; r <= rows; ++r) {
        QStringList cells{
            QString::number(r), QStringLiteral("Иванова Мария %1").arg(r),
            QStringLiteral("12.03.2024"),
            r % 5 == 0 ? QStringLiteral("первая строка\nвторая строка\nтретья") : QString()};
        for (int c = 0; c < headers.size(); ++c)
            t.rows[r][c].text = cells.value(c);
    }
    return t;
}

Document With(Table table, QStringList closing = {}) {
    Document d;
    d.title = QStringLiteral("Журнал");
    d.blocks.push_back(Paragraph{QStringLiteral("Журнал"), 12, true, Qt::AlignHCenter});
    d.blocks.push_back(std::move(table));
    for (const QString& line : closing)
        d.blocks.push_back(Paragraph{line, 9, false, Qt::AlignLeft, 14, 0, true});
    return d;
}

// The pages on which each body row of the first table lies.
QMap<int, QList<int>> RowPages(const Layout& l) {
    QMap<int, QList<int>> pages;
    for (const PlacedRow& row : l.rows)
        if (!row.repeatedHeader) pages[row.row] << row.page;
    return pages;
}

}  // namespace

class TestPagedDocument : public QObject {
    Q_OBJECT

  private slots:
    // A document is set in its own typeface whatever the program's interface font (the program
    // sets one of its own, a test process has the system's): the preview, the paper, the PDF
    // and a count of its pages in a test lay out the same lines on the same pages.
    void typefaceIsTheDocuments() {
        const Document d = With(Register(60, {"№", "Фамилия, имя", "Дата", "Примечание"}));
        const QFont interfaceFont = QGuiApplication::font();
        const auto cleanUp = qScopeGuard([&] { QGuiApplication::setFont(interfaceFont); });
        QStringList families;
        QList<int> pages;
        QList<QVector<QPointF>> texts;
        for (const char* family : {"DejaVu Serif", "Liberation Sans", "DejaVu Sans Mono"}) {
            QFont font{QString::fromLatin1(family), 11};
            QGuiApplication::setFont(font);
            const Layout l = LayOut(d, d.pageLayout);
            families << QFontInfo(l.fonts.value(0)).family();
            pages << int(l.pages.size());
            QVector<QPointF> placed;
            for (const PlacedText& t : l.pages.value(0).texts)
                placed << t.baseline;
            texts << placed;
        }
        QCOMPARE(families, QStringList(3, QStringLiteral("Liberation Sans")));
        QCOMPARE(pages, QList<int>(3, pages.value(0)));
        QCOMPARE(texts, QList<QVector<QPointF>>(3, texts.value(0)));
    }

    // Rows of one and of three lines over several pages: each row whole on one page, the header
    // on top of every page, nothing below the page's foot.
    void rowsNeverSplit() {
        const Document d = With(Register(150));
        const Layout l = LayOut(d, d.pageLayout);
        QVERIFY(l.pages.size() >= 3);
        const auto pages = RowPages(l);
        QCOMPARE(pages.size(), 151);
        for (auto it = pages.begin(); it != pages.end(); ++it)
            QVERIFY2(it->size() == 1, qPrintable(QString::number(it.key())));
        for (int p = 0; p < l.pages.size(); ++p) {
            const auto first = std::find_if(l.rows.begin(), l.rows.end(),
                                            [&](const PlacedRow& r) { return r.page == p; });
            QVERIFY(first != l.rows.end());
            QCOMPARE(first->row, 0);
            QCOMPARE(first->repeatedHeader, p > 0);
            for (const PlacedRow& r : l.rows)
                if (r.page == p) QVERIFY(r.rect.bottom() <= l.page.height());
        }
        QCOMPARE(kv::test::PageFaultText(d, 8), QString());
    }

    // However many rows the table has, the signature lines are never on a page without its
    // last rows: where they do not fit under them, the last rows go over with them.
    void closingLinesKeepWithLastRows() {
        int turned = 0;
        for (int rows = 30; rows <= 60; ++rows) {
            const Document d = With(Register(rows), {QStringLiteral("Всего записей"),
                                                     QStringLiteral("Медицинская сестра ____")});
            const Layout l = LayOut(d, d.pageLayout);
            const QStringList faults = kv::test::PageFaults(d, 8);
            QVERIFY2(faults.isEmpty(), qPrintable(QString::number(rows) + faults.join(u'\n')));
            // The page of the last row holds the one before it too: never a row alone.
            const int last = RowPages(l).value(rows).value(0);
            int onLast = 0;
            for (const PlacedRow& r : l.rows)
                onLast += r.page == last && !r.repeatedHeader && r.row > 0;
            QVERIFY2(onLast >= 2, qPrintable(QString::number(rows)));
            turned += l.pages.size() > 1;
        }
        QVERIFY(turned > 0);  // the range crosses the foot of the first page
    }

    // Parts of a register of some six tenths of a page each, under a title and its lines that
    // leave the first part no room: the first begins under the title and flows on, so the title
    // never stands alone; the others begin a page only after the rows of the part before, where
    // the rest of its page does not hold them; the blank line between parts never stands at the
    // top of a page. Three pages, not a title alone and a page per part.
    void partsBeginUnderTheTitle() {
        int page = 10;
        while (LayOut(With(Register(page + 1)), A4Layout(QPageLayout::Portrait)).pages.size() == 1)
            ++page;
        const int rows = page * 6 / 10;
        auto document = [&](int titleLines, int parts) {
            QStringList lines{QStringLiteral("Журнал учета заболеваемости детей")};
            while (lines.size() < titleLines)
                lines << QStringLiteral("Группа «Солнышко»");
            Document d;
            d.blocks.push_back(Paragraph{lines.join(u'\n'), 12, true, Qt::AlignHCenter});
            for (int part = 0; part < parts; ++part) {
                if (part > 0) d.blocks.push_back(Paragraph{});
                Table t = Register(rows);
                t.wholeOnPage = true;
                d.blocks.push_back(std::move(t));
            }
            return d;
        };
        int titleLines = 1;
        while (LayOut(document(titleLines, 1), A4Layout(QPageLayout::Portrait)).pages.size() == 1)
            ++titleLines;
        const Document d = document(titleLines, 3);
        const Layout l = LayOut(d, d.pageLayout);
        QCOMPARE(l.pages.size(), 3);
        QMap<int, QPair<int, int>> pagesOfPart;
        QMap<int, double> topOfPage;
        for (const PlacedRow& r : l.rows) {
            if (!topOfPage.contains(r.page)) topOfPage[r.page] = r.rect.top();
            if (r.repeatedHeader || r.row == 0) continue;
            if (!pagesOfPart.contains(r.block)) pagesOfPart[r.block] = {r.page, r.page};
            pagesOfPart[r.block].second = r.page;
        }
        QCOMPARE(pagesOfPart.size(), 3);
        QCOMPARE(pagesOfPart[1], qMakePair(0, 1));
        QCOMPARE(pagesOfPart[3], qMakePair(1, 1));
        QCOMPARE(pagesOfPart[5], qMakePair(2, 2));
        for (auto top = std::next(topOfPage.begin()); top != topOfPage.end(); ++top)
            QCOMPARE(top.value(), 0.0);
        QCOMPARE(kv::test::PageFaultText(d, 8), QString());
    }

    // Two parts of a register, the first running past its page by a number of rows that moves
    // through the range, the second longer than a page or half a page long: the second begins
    // under the rows of the first wherever its header and three rows fit there, else at the top
    // of the next page; one that a page holds begins a page of its own only after the first
    // part's rows took half of theirs.
    void partLongerThanAPageBeginsUnderTheRowsBefore() {
        int page = 10;
        while (LayOut(With(Register(page + 1)), A4Layout(QPageLayout::Portrait)).pages.size() == 1)
            ++page;
        QFont footer;
        footer.setPointSizeF(8);
        const double foot = 2 * QFontMetricsF(footer, LayoutDevice()).lineSpacing();
        int under = 0, below = 0;
        for (int first = page; first < 2 * page; first += 2)
            for (const int second : {page + 10, page / 2}) {
                Document d = With(Register(first));
                d.blocks.push_back(Paragraph{});
                Table t = Register(second);
                t.wholeOnPage = true;
                d.blocks.push_back(std::move(t));
                std::get<Table>(d.blocks[1]).wholeOnPage = true;
                const Layout l = LayOut(d, d.pageLayout);
                double end = 0;  // the foot of the first part's last row
                int endPage = 0, startPage = -1, lastPage = 0;
                QList<double> heights;  // the second part's header and first three rows
                for (const PlacedRow& r : l.rows) {
                    if (r.block == 1) end = r.rect.bottom(), endPage = r.page;
                    if (r.block != 3 || r.repeatedHeader) continue;
                    if (startPage < 0) startPage = r.page;
                    lastPage = r.page;
                    if (r.row <= 3) heights << r.rect.height();
                }
                const double body = l.page.height() - foot;
                const double room = body - end;
                const double needed = std::accumulate(heights.begin(), heights.end(), 0.0);
                const QByteArray what =
                    QByteArray::number(first) + ' ' + QByteArray::number(second);
                if (startPage == endPage) {
                    ++under;
                    QVERIFY2(second > page || room >= body / 2 || lastPage == endPage, what);
                } else {
                    ++below;
                    QVERIFY2(startPage == endPage + 1, what);
                    QVERIFY2(room < needed + 20 || (second < page && room < body / 2 + 20), what);
                }
                QVERIFY2(kv::test::PageFaultText(d, 8).isEmpty(), what);
            }
        QVERIFY(under > 0 && below > 0);
    }

    // A row taller than a whole page is the one row that is split, in pieces that each fit.
    void rowTallerThanPage() {
        Table t = Register(3);
        QStringList lines;
        for (int i = 0; i < 150; ++i)
            lines << QStringLiteral("строка %1").arg(i);
        t.rows[2][3].text = lines.join(u'\n');
        const Document d = With(std::move(t));
        const Layout l = LayOut(d, d.pageLayout);
        QVERIFY(l.pages.size() >= 3);
        int parts = 0;
        for (const PlacedRow& r : l.rows) {
            parts += r.row == 2 && !r.repeatedHeader;
            if (r.row != 2) QCOMPARE(r.part, 0);
            QVERIFY(r.rect.bottom() <= l.page.height() + 0.01);
        }
        QVERIFY(parts >= 3);
    }

    // The more columns, the more gives way, in order: the header's font, the headers written
    // upwards (at the largest header font they fit with), the body's font down to its floor; no
    // word ever breaks inside, no text sticks out of its cell and every cell has its four borders.
    void columnsHoldTheirWords_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("headerSmaller");
        QTest::addColumn<bool>("upright");
        QTest::addColumn<bool>("bodySmaller");
        QTest::newRow("room enough") << 4 << false << false << false;
        QTest::newRow("header smaller") << 10 << true << false << false;
        QTest::newRow("headers upright") << 11 << false << true << false;
        QTest::newRow("body at its floor") << 18 << true << true << true;
    }
    void columnsHoldTheirWords() {
        QFETCH(int, columns);
        QFETCH(bool, headerSmaller);
        QFETCH(bool, upright);
        QFETCH(bool, bodySmaller);
        Table t(3, columns);
        t.headerRows = 1;
        t.points = 10;
        t.minPoints = 8;
        for (int c = 0; c < columns; ++c) {
            t.rows[0][c] =
                TableCell{QStringLiteral("Пропущено по болезни"), Qt::AlignHCenter, true};
            t.rows[1][c].text = QStringLiteral("Ивано");
            t.rows[2][c].text = QStringLiteral("1,5");
        }
        Document d = With(std::move(t));
        const Layout l = LayOut(d, d.pageLayout);
        QCOMPARE(l.tableFonts.size(), 1);
        const auto [header, body] = l.tableFonts.first();
        QCOMPARE(header < 10, headerSmaller);
        QCOMPARE(body < 10, bodySmaller);
        QVERIFY(body >= 8);
        bool anyUpright = false;
        for (const PlacedText& text : l.pages.first().texts)
            anyUpright = anyUpright || text.upright;
        QCOMPARE(anyUpright, upright);
        QCOMPARE(kv::test::PageFaultText(d, 8), QString());
    }

    // A short mark (a disease's short name) is never written upwards: beside upright day
    // numbers it would read as another kind of entry, and its row would be as tall as its
    // letters. Where the page holds it across, it stands whole; where not even the floor's font
    // makes room, it breaks at its syllables, across, as any word does (a register prints its
    // month in parts before that). A long word wider than the page allows breaks at its
    // syllables with a hyphen.
    void marksAcrossLongWordsAtSyllables() {
        for (const auto orientation : {QPageLayout::Landscape, QPageLayout::Portrait}) {
            Table t(2, 31);
            t.headerRows = 1;
            t.points = t.minPoints = 7.5;
            t.sameWidth.fill(1, 31);
            for (int c = 0; c < 31; ++c) {
                t.rows[0][c] = TableCell{QString::number(c + 1), Qt::AlignHCenter, true};
                t.rows[1][c].text = QStringLiteral("ОРВИ");
            }
            Document marks = With(std::move(t));
            marks.pageLayout = A4Layout(orientation);
            const Layout l = LayOut(marks, marks.pageLayout);
            int whole = 0;
            for (const PlacedText& text : l.pages.first().texts) {
                QVERIFY2(!text.upright, qPrintable(text.text));
                whole += text.text == QStringLiteral("ОРВИ");
            }
            QCOMPARE(whole, orientation == QPageLayout::Landscape ? 31 : 0);
            QCOMPARE(l.brokenWords.isEmpty(), orientation == QPageLayout::Landscape);
        }

        Table words(1, 12);
        words.points = words.minPoints = 8;
        for (int c = 0; c < 12; ++c)
            words.rows[0][c].text = QStringLiteral("Константинопольская");
        const Document wide = With(std::move(words));
        const Layout w = LayOut(wide, wide.pageLayout);
        QVERIFY(!w.brokenWords.isEmpty());
        // Read cell by cell, each break falls where the word has a syllable break.
        const QString word = QStringLiteral("Константинопольская");
        QSet<qsizetype> syllables;
        qsizetype at = 0;
        for (QChar c : Hyphenated(word)) {
            if (c == QChar(0x00AD))
                syllables.insert(at);
            else
                ++at;
        }
        qsizetype pos = 0;
        int whole = 0;
        for (const PlacedText& text : w.pages.first().texts) {
            if (text.block != 1) continue;
            const bool broken = text.text.endsWith(u'-');
            const QString letters = broken ? text.text.chopped(1) : text.text;
            QCOMPARE(word.mid(pos, letters.size()), letters);
            pos += letters.size();
            if (broken) QVERIFY2(syllables.contains(pos), qPrintable(text.text));
            if (pos == word.size()) {
                pos = 0;
                ++whole;
            }
        }
        QCOMPARE(whole, 12);
    }

    // A header over two columns has no border through its middle; the columns under it do.
    void spannedHeader() {
        Table t(3, 3);
        t.headerRows = 2;
        t.merge(0, 0, 2, 1);
        t.merge(0, 1, 1, 2);
        t.rows[0][0].text = QStringLiteral("Ребенок");
        t.rows[0][1].text = QStringLiteral("Осмотр");
        t.rows[1][1].text = QStringLiteral("Дата");
        t.rows[1][2].text = QStringLiteral("Итог");
        t.rows[2][0].text = QStringLiteral("Иванов");
        const Document d = With(std::move(t));
        const Layout l = LayOut(d, d.pageLayout);
        QCOMPARE(kv::test::PageFaultText(d, 8), QString());
        const Page& page = l.pages.first();
        QCOMPARE(page.cells.size(), 2 + 2 + 3);  // the covered cells are not drawn
        const QRectF span = page.cells[1];
        const QRectF under = page.cells[2];  // "Дата"
        QCOMPARE(span.width(), under.width() + page.cells[3].width());
        QVERIFY(!kv::test::detail::Drawn(page.lines, QPointF(under.right(), span.top()),
                                         QPointF(under.right(), span.bottom())));
        QVERIFY(kv::test::detail::Drawn(page.lines, under.topRight(), under.bottomRight()));
    }

    // Header words too wide for their column break at syllables, with two letters at least on
    // each side and ь, ъ, й kept with the letter before them.
    void hyphenation_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("breaks");  // "|" for each soft hyphen
        QTest::newRow("vowel-consonant-vowel") << "Пропусков"
                                               << "Про|пус|ков";
        QTest::newRow("two consonants") << "болезни"
                                        << "бо|лез|ни";
        QTest::newRow("soft sign stays") << "Свидетельство"
                                         << "Сви|де|тель|с|т|во";
        QTest::newRow("й stays") << "Майка"
                                 << "Май|ка";
        QTest::newRow("ъ stays") << "подъезд"
                                 << "подъезд";
        QTest::newRow("short") << "СНИЛС"
                               << "СНИЛС";
        QTest::newRow("digits and signs") << "л/с"
                                          << "л/с";
        QTest::newRow("words apart") << "Дни месяца"
                                     << "Дни ме|ся|ца";
    }
    void hyphenation() {
        QFETCH(QString, word);
        QFETCH(QString, breaks);
        QCOMPARE(Hyphenated(word).replace(QChar(0x00AD), u'|'), breaks);
    }

    // What a document says, for a reader of its text: paragraphs and cells one to a line, a
    // merged cell once, soft hyphens left out.
    void plainText() {
        Table t(2, 2);
        t.merge(0, 0, 1, 2);
        t.rows[0][0].text = QStringLiteral("Шапка");
        t.rows[1][0].text = QStringLiteral("Про\u00ADпуск");
        t.rows[1][1].text = QStringLiteral("1");
        const Document d = With(std::move(t), {QStringLiteral("Подпись")});
        QCOMPARE(d.toPlainText(), QStringLiteral("Журнал\nШапка\nПропуск\n1\nПодпись"));
    }
};

QTEST_MAIN(TestPagedDocument)
#include "test_paged_document.moc"
