#include "platform/ui/file_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QShortcut>
#include <QTreeView>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/files.h"
#include "platform/messages.h"

namespace kv::messages {

namespace {

// The dialog's file list over Qt's. Its size and date columns in Russian forms: Qt writes them
// by the machine's locale and in binary units ("4.88 KiB", "13 Dec 2026"). No file or folder of
// it is dragged, dropped or renamed: a file moved or renamed from a dialog may be the database
// the program works in. Only a folder with nothing in it takes a name: the one «Новая папка»
// has just made.
class DialogFileList : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return QIdentityProxyModel::flags(index) & ~(Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || !files->isDir(mapToSource(index)) ||
            !QDir(files->filePath(mapToSource(index)))
                 .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            return false;
        return QIdentityProxyModel::setData(index, value, role);
    }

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

// No file is renamed, deleted or moved from a file dialog: Qt's own dialog renames and deletes
// from its list's menu, deletes on the Delete key, renames on F2 and moves what is dragged onto
// a folder, with no word that the file may be the database in use. A new folder is still made
// and named: that writes over nothing.
void KeepFilesInPlace(QFileDialog& dialog) {
    for (const char* name : {"qt_rename_action", "qt_delete_action"}) {
        if (auto* action = dialog.findChild<QAction*>(QString::fromLatin1(name))) {
            action->setVisible(false);  // the list's menu shows only the actions that are
            action->disconnect();
        }
    }
    const QList<QKeySequence> deleteKeys = QKeySequence::keyBindings(QKeySequence::Delete);
    for (QShortcut* shortcut : dialog.findChildren<QShortcut*>())
        if (deleteKeys.contains(shortcut->key())) delete shortcut;
    for (const char* name : {"listView", "treeView"}) {
        if (auto* view = dialog.findChild<QAbstractItemView*>(QString::fromLatin1(name))) {
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            view->setDragDropMode(QAbstractItemView::NoDragDrop);
        }
    }
    // The places' menu offers only «Удалить», which takes a place off the list: read on a
    // folder's name, it says the folder goes.
    if (auto* places = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar")))
        places->setContextMenuPolicy(Qt::NoContextMenu);
}

// The type and icon of a file by its name alone. Qt's own read the first bytes of a file whose
// extension they do not know ("zolk 14.12.2026"), and the close of that read drops every lock
// the program holds on the file: the engine's lock on the open database among them.
class TypeByName : public QFileIconProvider {
  public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override {
        if (!info.isFile()) return QFileIconProvider::icon(info);
        const QMimeType type = byName(info);
        return QIcon::fromTheme(
            type.iconName(),
            QIcon::fromTheme(type.genericIconName(), QFileIconProvider::icon(IconType::File)));
    }
    QString type(const QFileInfo& info) const override {
        if (!info.isFile()) return QFileIconProvider::type(info);
        return byName(info).comment();
    }

  private:
    static QMimeType byName(const QFileInfo& info) {
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }
};

// The program's file dialog. A save gives the name the extension of the filter chosen and asks
// the caller's refusal of the file before Qt asks about replacing it; a file made anew refuses
// the name of an existing file as soon as she confirms it; the dialog stays open for another
// name after a refusal.
class FileDialog : public QFileDialog {
  public:
    FileDialog(QWidget* parent, const FileRequest& request)
        : QFileDialog(parent, request.caption, request.directory), request_(request) {}

    void accept() override {
        QString chosen = selectedFiles().value(0);
        const QFileInfo info(chosen);
        if (chosen.isEmpty() || info.isDir()) return QFileDialog::accept();
        const QString suffix = FilterSuffix(selectedNameFilter());
        if (request_.kind == FileRequest::Open) {
            const QString withSuffix = WithSuffix(chosen, suffix);
            if (!info.exists() && QFileInfo(withSuffix).isFile()) selectName(withSuffix);
            // Qt would call a file behind a folder she may not open missing.
            if (const QString closed = kv::files::ClosedFolderReason(chosen);
                !info.exists() && !closed.isEmpty()) {
                Show(QStringLiteral("Файл ") + QDir::toNativeSeparators(chosen) +
                         QStringLiteral(" недоступен: ") + closed + u'.',
                     Icon::Exclamation);
                return;
            }
            return QFileDialog::accept();
        }
        if (request_.kind != FileRequest::Save) return QFileDialog::accept();
        const QString named = WithSuffix(chosen, suffix);
        // A folder she may not open takes no file: said here, the dialog stays for another.
        if (const QString closed = kv::files::ClosedFolderReason(named); !closed.isEmpty()) {
            Show(QStringLiteral("Файл ") + QDir::toNativeSeparators(named) +
                     QStringLiteral(" нельзя записать: ") + closed + u'.',
                 Icon::Exclamation);
            return;
        }
        // The file she named is refused as it stands too ("zolk.mdb" for a PDF).
        QString refusal = TargetRefusal(request_, chosen);
        if (refusal.isEmpty() && named != chosen) refusal = TargetRefusal(request_, named);
        if (refusal.isEmpty() && request_.existingRefusal && QFileInfo(named).isFile())
            refusal = request_.existingRefusal(named);
        if (!refusal.isEmpty()) {
            Show(refusal, Icon::Exclamation);
            return;
        }
        if (named != chosen) selectName(named);
        QFileDialog::accept();
    }

  private:
    // Qt's selectFile leaves the name box as it is while the box has the focus, as it has when
    // she typed the name there: the box gives the focus up for it and takes it back.
    void selectName(const QString& path) {
        auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!box || !box->hasFocus()) return selectFile(path);
        box->clearFocus();
        selectFile(path);
        box->setFocus(Qt::OtherFocusReason);
    }

    const FileRequest& request_;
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
    TypeByName types;  // outlives the dialog, whose file list asks it from a thread
    FileDialog dialog(parent, r);
    // Qt's own dialog: a desktop's dialog would speak the desktop's language, not the program's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&types);
    dialog.setProxyModel(new DialogFileList(&dialog));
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
            // Qt's own addition of the extension to a name without a dot; the dialog's accept
            // adds it to a name with one too.
            dialog.setDefaultSuffix(r.defaultSuffix);
            // A file made anew is never offered to replace one: the refusal says so instead.
            if (r.existingRefusal || !r.askReplace)
                dialog.setOption(QFileDialog::DontConfirmOverwrite);
            break;
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const QString selected = filters.value(r.filterIndex - 1);
        if (!selected.isEmpty()) dialog.selectNameFilter(selected);
    }
    WidenFileDialog(dialog);
    KeepFilesInPlace(dialog);
    if (dialog.exec() != QDialog::Accepted) return QString();
    const int chosen = int(filters.indexOf(dialog.selectedNameFilter()));
    if (chosen >= 0) r.filterIndex = chosen + 1;
    return dialog.selectedFiles().value(0);
}

}  // namespace kv::messages
