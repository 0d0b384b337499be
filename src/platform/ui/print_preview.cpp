#include "platform/ui/print_preview.h"

#include <QAction>
#include <QActionGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/busy.h"
#include "platform/dao/database.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/paged_document.h"
#include "platform/settings.h"

namespace kv::print::ui {

namespace {

QString PdfRefusal(const QString& path, const QString& why) {
    return QStringLiteral("Не удалось сохранить файл «%1»: %2").arg(path, why);
}

// The toolkit's print dialog held to the program's rules for the file it prints to: «...» opens
// the program's file dialog, and «Печать» refuses the database in use as that file, before the
// toolkit asks about replacing it and opens it to try it (a descriptor of it closed would drop
// the program's locks on the database). The dialog stays open for another name.
void GuardOutputFile(QPrintDialog& dialog) {
    auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* browse = dialog.findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    if (!file || !browse || !buttons) return;  // the check after the dialog still holds
    QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(browse, &QAbstractButton::clicked, &dialog, [file] {
        const QString chosen = kv::messages::GetOutputFileName(
            QStringLiteral("Печать в файл"), file->text(),
            QStringLiteral("Документ PDF (*.pdf)|*.pdf|Все файлы (*.*)|*.*"));
        if (!chosen.isEmpty()) file->setText(QDir::toNativeSeparators(chosen));
    });
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, file] {
        if (file->isEnabled()) {
            if (const QString refused = kv::dao::WorkingDatabaseRefusal(file->text());
                !refused.isEmpty()) {
                kv::messages::Show(refused, kv::messages::Icon::Exclamation);
                file->setFocus(Qt::OtherFocusReason);
                file->selectAll();
                return;
            }
        }
        // The toolkit's own checks of the file and the printer, then its accept.
        if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields")) dialog.accept();
    });
}

QString OrientationName(QPageLayout::Orientation orientation) {
    return orientation == QPageLayout::Landscape ? QStringLiteral("альбомная")
                                                 : QStringLiteral("книжная");
}

}  // namespace

PrintPreview::PrintPreview(const Document& document, const QPageLayout& layout,
                           const QString& title, QWidget* parent)
    : QDialog(parent), document_(document), printer_(new QPrinter(QPrinter::HighResolution)) {
    setWindowTitle(title);
    printer_->setPageLayout(layout);
    printer_->setDocName(title);

    preview_ = new QPrintPreviewWidget(printer_, this);
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        PaintDocument(document_, *printer, printing_ ? PaintedFor::Paper : PaintedFor::Screen);
    });

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    print_ = bar->addAction(QStringLiteral("Печать..."), this, &PrintPreview::printPages);
    pdf_ = bar->addAction(QStringLiteral("Сохранить в PDF..."), this, &PrintPreview::savePdf);
    bar->addSeparator();
    auto* orientation = new QActionGroup(this);
    portrait_ = bar->addAction(QStringLiteral("Книжная"), this,
                               [this] { setOrientation(QPageLayout::Portrait); });
    landscape_ = bar->addAction(QStringLiteral("Альбомная"), this,
                                [this] { setOrientation(QPageLayout::Landscape); });
    for (QAction* a : {portrait_, landscape_}) {
        a->setCheckable(true);
        orientation->addAction(a);
    }
    (layout.orientation() == QPageLayout::Landscape ? landscape_ : portrait_)->setChecked(true);
    bar->addSeparator();
    bar->addAction(QStringLiteral("Уменьшить"), preview_, [this] { preview_->zoomOut(); });
    bar->addAction(QStringLiteral("Увеличить"), preview_, [this] { preview_->zoomIn(); });
    bar->addAction(QStringLiteral("По ширине"), preview_, &QPrintPreviewWidget::fitToWidth);
    bar->addAction(QStringLiteral("Страница целиком"), preview_, &QPrintPreviewWidget::fitInView);
    bar->addSeparator();
    previous_ = bar->addAction(QStringLiteral("Предыдущая"), this, [this] { turnPage(-1); });
    previous_->setToolTip(QStringLiteral("Предыдущая страница"));
    page_ = new QLabel(bar);
    page_->setContentsMargins(6, 0, 6, 0);
    // Room for the largest number from the start, so that the bar keeps its place.
    page_->setMinimumWidth(
        page_->fontMetrics().horizontalAdvance(QStringLiteral("Страница 999 из 999")) + 12);
    bar->addWidget(page_);
    next_ = bar->addAction(QStringLiteral("Следующая"), this, [this] { turnPage(1); });
    next_->setToolTip(QStringLiteral("Следующая страница"));
    // The page shown changes as the pages scroll by, and their number with the orientation.
    connect(preview_, &QPrintPreviewWidget::previewChanged, this, &PrintPreview::showPage);
    bar->addSeparator();
    bar->addAction(QStringLiteral("Закрыть"), this, &QDialog::reject);

    // Notes of the window's own commands (where a PDF went): the preview covers the main
    // window's status bar.
    status_ = new QStatusBar(this);
    status_->setSizeGripEnabled(false);
    status_->hide();  // until there is something to say

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(bar);
    box->addWidget(preview_);
    box->addWidget(status_);
    // Wide enough for every command of the bar, within the screen's working area less the
    // window frame.
    QSize size(std::max(900, bar->sizeHint().width()), 700);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 40));
    resize(size);
    showPage();
}

PrintPreview::~PrintPreview() {
    // The preview widget paints through the printer until it goes.
    delete preview_;
    delete printer_;
}

QPageLayout PrintPreview::pageLayout() const {
    return printer_->pageLayout();
}

int PrintPreview::pageCount() const {
    preview_->updatePreview();
    return preview_->pageCount();
}

void PrintPreview::setOrientation(QPageLayout::Orientation orientation) {
    QPageLayout layout = A4Layout(orientation);
    layout.setPageSize(printer_->pageLayout().pageSize());
    printer_->setPageLayout(layout);
    preview_->updatePreview();
}

void PrintPreview::turnPage(int by) {
    preview_->setCurrentPage(preview_->currentPage() + by);
    showPage();
}

void PrintPreview::showPage() {
    const int count = preview_->pageCount();
    const int current = count > 0 ? preview_->currentPage() : 0;
    page_->setText(count > 0 ? QStringLiteral("Страница %1 из %2").arg(current).arg(count)
                             : QString());
    previous_->setEnabled(current > 1);
    next_->setEnabled(current < count);
}

void PrintPreview::printPages() {
    const QPageLayout shown = printer_->pageLayout();
    QPrintDialog dialog(printer_, this);
    dialog.setWindowTitle(QStringLiteral("Печать"));
    GuardOutputFile(dialog);
    if (kv::messages::Exec(dialog) != QDialog::Accepted) return;
    if (printer_->outputFormat() == QPrinter::PdfFormat) {
        if (const QString refused = kv::dao::WorkingDatabaseRefusal(printer_->outputFileName());
            !refused.isEmpty()) {
            printer_->setOutputFileName(QString());
            kv::messages::Show(refused, kv::messages::Icon::Exclamation);
            return;
        }
    }
    // Paper changed in the dialog («Свойства»): the pages she saw are not those that would
    // print. They are shown anew, and she prints once she has seen them.
    if (const QPageLayout chosen = printer_->pageLayout(); !chosen.isEquivalentTo(shown)) {
        (chosen.orientation() == QPageLayout::Landscape ? landscape_ : portrait_)->setChecked(true);
        preview_->updatePreview();
        showPage();
        kv::messages::Show(
            QStringLiteral("В окне печати изменены параметры страницы (%1, %2). "
                           "Документ заново разбит на страницы для этой бумаги: "
                           "проверьте его и нажмите «Печать» еще раз.")
                .arg(chosen.pageSize().name(), OrientationName(chosen.orientation())),
            kv::messages::Icon::Information);
        return;
    }
    {
        const kv::busy::Work work(QStringLiteral("Печать"));
        printing_ = true;
        preview_->print();
        printing_ = false;
    }
    accept();
}

void PrintPreview::savePdf() {
    // Proposed in the folder the last PDF went to, where the nurse keeps her reports.
    QString folder = kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("PdfFolder"));
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    // The open database is refused by the dialog, before it asks about replacing the file.
    const auto refusal = [](const QString& file) {
        return kv::dao::Database::IsOpenHere(file)
                   ? PdfRefusal(file, kv::dao::OpenDatabaseTargetReason())
                   : QString();
    };
    QString path = kv::messages::GetSaveFileName(
        QStringLiteral("Сохранить в PDF"),
        QDir(folder).filePath(kv::files::FileNameFromTitle(windowTitle()) + QStringLiteral(".pdf")),
        QStringLiteral("Документ PDF (*.pdf)"), nullptr, refusal);
    if (path.isEmpty()) return;
    if (const QString refused = refusal(path); !refused.isEmpty()) {
        kv::messages::Show(refused, kv::messages::Icon::Exclamation);
        return;
    }
    path = kv::messages::WithSuffix(path, QStringLiteral("pdf"));
    QString error;
    bool saved = false;
    {
        const kv::busy::Work work(QStringLiteral("Сохранение в PDF"));
        saved = ExportPdf(document_, printer_->pageLayout(), path, &error);
    }
    if (!saved) {
        kv::messages::Show(PdfRefusal(path, error), kv::messages::Icon::Exclamation);
        return;
    }
    kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("PdfFolder"),
                              QFileInfo(path).absolutePath());
    // Where it went, without a box to close.
    const QString note = QStringLiteral("Сохранено в файл: ") + QDir::toNativeSeparators(path);
    status_->show();
    status_->showMessage(note);
    kv::messages::ShowStatusNote(note);
}

int ShowPrintPreview(const Document& document, const QPageLayout& layout, const QString& title) {
    // Over the main window, as every box and file dialog is: one opened from the preview then
    // leaves the preview above the main window.
    PrintPreview window(document, layout, title, kv::messages::DialogParent());
    return kv::messages::Exec(window);
}

}  // namespace kv::print::ui
