#include "platform/ui/file_dialog.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/messages.h"

namespace kv::messages {

namespace {

// The size and date columns of the dialog's file list; Qt writes them by the machine's locale
// and in binary units ("4.88 KiB", "13 Dec 2026").
class RussianFileColumns : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != 1 && index.column() != 3))
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        if (index.column() == 1) return info.isFile() ? FileSizeText(info.size()) : QString();
        const QDateTime modified = info.lastModified();
        return modified.isValid() ? modified.toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                                  : QString();
    }
};

// Room for the whole name of the longest filter and for every column: Qt's dialog opens at a
// size that cuts both.
void WidenFileDialog(QFileDialog& dialog) {
    int filters = 0;
    if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        types->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        filters = types->sizeHint().width();
    }
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < 4; ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // The filter box stands beside its label and the dialog's buttons.
    dialog.resize(std::max(760, filters + 300), 480);
}

// The save dialog of a file made anew: the name of an existing file is refused as soon as she
// confirms it, and the dialog stays open for another name.
class NewFileDialog : public QFileDialog {
  public:
    NewFileDialog(QWidget* parent, const QString& caption, const QString& directory,
                  std::function<QString(const QString&)> refusal)
        : QFileDialog(parent, caption, directory), refusal_(std::move(refusal)) {}

    void accept() override {
        if (refusal_) {
            const QString chosen = selectedFiles().value(0);
            if (!chosen.isEmpty() && QFileInfo(chosen).isFile()) {
                Show(refusal_(chosen), Icon::Exclamation);
                return;
            }
        }
        QFileDialog::accept();
    }

  private:
    std::function<QString(const QString&)> refusal_;
};

}  // namespace

QString FileSizeText(qint64 bytes) {
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    constexpr double kKilo = 1024;
    if (bytes < kKilo) return QStringLiteral("%1 байт").arg(bytes);
    if (bytes < kKilo * kKilo)
        return QStringLiteral("%1 КБ").arg(qint64(std::ceil(double(bytes) / kKilo)));
    if (bytes < kKilo * kKilo * kKilo)
        return ru.toString(double(bytes) / (kKilo * kKilo), 'f', 1) + QStringLiteral(" МБ");
    return ru.toString(double(bytes) / (kKilo * kKilo * kKilo), 'f', 2) + QStringLiteral(" ГБ");
}

QString RunFileDialog(FileRequest& r, QWidget* parent) {
    NewFileDialog dialog(parent, r.caption, r.directory, r.existingRefusal);
    // Qt's own dialog: a desktop's dialog would speak the desktop's language, not the program's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new RussianFileColumns(&dialog));
    const QStringList filters = r.filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    switch (r.kind) {
        case FileRequest::Directory:
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            break;
        case FileRequest::Open:
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case FileRequest::Save:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            // A name typed without an extension gets the filter's, so that the question before
            // replacing a file is asked about the file really written.
            dialog.setDefaultSuffix(r.defaultSuffix);
            // A file made anew is never offered to replace one: the refusal says so instead.
            if (r.existingRefusal) dialog.setOption(QFileDialog::DontConfirmOverwrite);
            break;
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const QString selected = filters.value(r.filterIndex - 1);
        if (!selected.isEmpty()) dialog.selectNameFilter(selected);
    }
    WidenFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted) return QString();
    const int chosen = int(filters.indexOf(dialog.selectedNameFilter()));
    if (chosen >= 0) r.filterIndex = chosen + 1;
    return dialog.selectedFiles().value(0);
}

}  // namespace kv::messages
