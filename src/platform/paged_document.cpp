#include "platform/paged_document.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <memory>

#include "platform/busy.h"

namespace kv::print {

namespace {

// Documents are laid out in units of 1/96 inch whatever the screen, so that a layout measured
// in a test is the one printed; painting scales it to the device.
constexpr int kLayoutDpi = 96;

}  // namespace

QPaintDevice* LayoutDevice() {
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kLayoutDpi / 0.0254);
        i.setDotsPerMeterX(dotsPerMeter);
        i.setDotsPerMeterY(dotsPerMeter);
        return i;
    }();
    return &image;
}

QPageLayout A4Layout(QPageLayout::Orientation orientation) {
    const QMarginsF margins = orientation == QPageLayout::Landscape ? QMarginsF(15, 10, 15, 10)
                                                                    : QMarginsF(15, 15, 15, 15);
    return QPageLayout(QPageSize(QPageSize::A4), orientation, margins, QPageLayout::Millimeter);
}

int PaintDocument(const QTextDocument& document, QPagedPaintDevice& device) {
    std::unique_ptr<QTextDocument> doc(document.clone());
    doc->documentLayout()->setPaintDevice(LayoutDevice());

    const int dpi = device.logicalDpiY();
    const double scale = double(dpi) / kLayoutDpi;
    const QRectF paint = device.pageLayout().paintRectPixels(dpi);
    const QSizeF page(paint.width() / scale, paint.height() / scale);

    // The footer is painted through the painter's scale from layout units, so its size is
    // given in those units: a size in points would be counted at the device's resolution and
    // then scaled once more.
    QFont footerFont = doc->defaultFont();
    const double footerPoints = qMax(6.0, footerFont.pointSizeF() - 1);
    footerFont.setPixelSize(qRound(footerPoints * kLayoutDpi / 72.0));
    const double footerHeight = QFontMetricsF(footerFont, LayoutDevice()).height() * 2;
    const QSizeF body(page.width(), page.height() - footerHeight);
    doc->setPageSize(body);
    const int pages = qMax(1, doc->pageCount());

    QPainter painter(&device);
    if (!painter.isActive()) return 0;
    painter.scale(scale, scale);
    for (int i = 0; i < pages; ++i) {
        kv::busy::Tick();  // a long document is long work
        if (i > 0) device.newPage();
        painter.save();
        painter.translate(0, -i * body.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(QPointF(0, i * body.height()), body);
        painter.setClipRect(context.clip);
        doc->documentLayout()->draw(&painter, context);
        painter.restore();

        painter.setFont(footerFont);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, body.height(), page.width(), footerHeight),
                         Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("Страница %1 из %2").arg(i + 1).arg(pages));
    }
    painter.end();
    return pages;
}

bool ExportPdf(const QTextDocument& document, const QPageLayout& layout, const QString& path,
               QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(layout);
        writer.setResolution(600);
        writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
        writer.setCreator(QCoreApplication::applicationName());
        if (PaintDocument(document, writer) == 0) {
            file.cancelWriting();
            if (error) *error = QStringLiteral("Не удалось подготовить страницы документа.");
            return false;
        }
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace kv::print
