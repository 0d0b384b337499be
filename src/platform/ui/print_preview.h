#pragma once

// The print preview of a paged document: the pages as they will be printed, with commands
// to print them, save them as PDF, turn the page and zoom. Its print dialog and file choice go
// through the modal seam, so tests can answer them.

#include <QDialog>
#include <QPageLayout>

#include "platform/paged_document.h"

class QAction;
class QLabel;
class QPrinter;
class QStatusBar;
class QPrintPreviewWidget;

namespace kv::print::ui {

class PrintPreview : public QDialog {
    Q_OBJECT
  public:
    // `document` must outlive the window.
    PrintPreview(const Document& document, const QPageLayout& layout, const QString& title,
                 QWidget* parent = nullptr);
    ~PrintPreview() override;

    const Document& document() const { return document_; }
    QAction* printAction() const { return print_; }
    QAction* pdfAction() const { return pdf_; }
    QAction* portraitAction() const { return portrait_; }
    QAction* landscapeAction() const { return landscape_; }
    QAction* previousPageAction() const { return previous_; }
    QAction* nextPageAction() const { return next_; }
    // "Страница N из M": the page shown and how many the document has.
    QLabel* pageLabel() const { return page_; }
    // The page layout the pages are shown and printed on.
    QPageLayout pageLayout() const;
    int pageCount() const;

  private:
    void printPages();
    void savePdf();
    void setOrientation(QPageLayout::Orientation orientation);
    void turnPage(int by);
    void showPage();

    const Document& document_;
    QPrinter* printer_;
    QPrintPreviewWidget* preview_;
    QAction* print_;
    QAction* pdf_;
    QAction* portrait_;
    QAction* landscape_;
    QAction* previous_;
    QAction* next_;
    QLabel* page_;
    QStatusBar* status_;
    bool printing_ = false;  // the pages go to the printer, not to the screen
};

// Shows the preview as a modal window through the seam; returns its result.
int ShowPrintPreview(const Document& document, const QPageLayout& layout, const QString& title);

}  // namespace kv::print::ui
