/*
 * Lists mounted volumes as drive choices and runs the modal "Выбор диска" window that picks one.
 * AvailableDrives takes its list from a replaceable source or from QStorageInfo, with removable
 * mount points first. On opening, the window preselects the drive chosen earlier in the run
 * (SelectedDrive), else the volume of the current folder, else the first entry. OK stores the
 * drive in SelectedDrive and sets App().RefreshAfterSave to -1; Cancel or Esc clears SelectedDrive
 * and sets 0. ChooseDrive reads that flag after the window closes to decide what it returns.
 */
#include "database/ui/frm_drive.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app_state.h"
#include "core/ui/dialogs.h"
#include "platform/messages.h"

namespace kv::database {

namespace {

// Function-local static: one source for the whole program, empty until SetDriveSource fills it;
// while it is empty, the real mounted volumes are used.
std::function<QList<DriveEntry>()>& Source() {
    static std::function<QList<DriveEntry>()> source;
    return source;
}

// Where desktops mount removable media.
bool LooksRemovable(const QString& root) {
    // Judged by the mount path alone: "/media/usb" counts as removable, "/home" does not.
    return root.startsWith(QStringLiteral("/media/")) ||
           root.startsWith(QStringLiteral("/run/media/")) ||
           root.startsWith(QStringLiteral("/mnt/"));
}

// Two lists are kept apart so removable volumes come first, while each group keeps the order
// QStorageInfo gives.
QList<DriveEntry> MountedVolumes() {
    QList<DriveEntry> removable;
    QList<DriveEntry> others;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // A volume that is not valid or not ready is never offered.
        if (!volume.isValid() || !volume.isReady()) continue;
        const QString root = volume.rootPath();
        // System folders mounted apart are no place for a copy.
        if (root.startsWith(QStringLiteral("/proc")) || root.startsWith(QStringLiteral("/sys")) ||
            root.startsWith(QStringLiteral("/dev")) || root.startsWith(QStringLiteral("/boot")) ||
            root.startsWith(QStringLiteral("/snap/")))
            continue;
        QString name = volume.displayName();
        // A volume named "USB" mounted on /media/usb shows as "USB (/media/usb)"; one with no
        // name, or whose name equals its path, shows the path alone.
        DriveEntry entry{root, name.isEmpty() || name == root
                                   ? QDir::toNativeSeparators(root)
                                   : name + QStringLiteral(" (") + QDir::toNativeSeparators(root) +
                                         QStringLiteral(")")};
        (LooksRemovable(root) ? removable : others).push_back(entry);
    }
    return removable + others;
}

}  // namespace

QList<DriveEntry> AvailableDrives() {
    // A set source replaces the system list entirely; its entries are not filtered or reordered.
    return Source() ? Source()() : MountedVolumes();
}

void SetDriveSource(std::function<QList<DriveEntry>()> source) {
    Source() = std::move(source);
}

// Checked again at OK because the list is read only once, when the window opens: a medium removed
// since then fails here. An empty root is refused at once.
bool DriveExists(const QString& root) {
    if (root.isEmpty()) return false;
    const QDir dir(root);
    if (!dir.exists() || !dir.isReadable()) return false;
    const QStorageInfo volume(root);
    return volume.isValid() && volume.isReady();
}

// Lives for the whole run: OK sets it, Cancel clears it, and the next opening of the window
// preselects it.
QString& SelectedDrive() {
    static QString drive;
    return drive;
}

// Form_Load runs after the buttons are connected and before the size is fixed, so the fixed size
// fits the filled list.
frmDrive::frmDrive(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDrive"));
    setWindowTitle(QStringLiteral("Выбор диска"));
    kv::core::SetFixedDialogFlags(*this);
    setModal(true);

    Frame1 = new QGroupBox(QStringLiteral("Выберите диск:"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Drive1 = new QComboBox(Frame1);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setMinimumWidth(260);
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(Drive1);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, &frmDrive::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmDrive::CancelButton_Click);

    Form_Load();
    setFixedSize(sizeHint());
}

void frmDrive::Form_Load() {
    const QList<DriveEntry> drives = AvailableDrives();
    for (const DriveEntry& d : drives)
        Drive1->addItem(d.label, d.root);
    int current = -1;
    const QString& previous = SelectedDrive();
    // A remembered drive that has since gone or become unreadable is not preselected.
    if (!previous.isEmpty() && DriveExists(previous)) current = Drive1->findData(previous);
    if (current < 0) {
        // The volume of the current folder, as the system's current drive.
        const QString here = QStorageInfo(QDir::currentPath()).rootPath();
        current = Drive1->findData(here);
    }
    // An empty list leaves the index at -1, so currentDrive gives "" and OK refuses it.
    if (current < 0 && Drive1->count() > 0) current = 0;
    Drive1->setCurrentIndex(current);
    // Reset on every opening: a close by the title bar calls neither button handler, so this 0 is
    // what ChooseDrive then reads as no choice.
    kv::core::App().RefreshAfterSave = 0;
}

QString frmDrive::currentDrive() const {
    return Drive1->currentIndex() < 0 ? QString() : Drive1->currentData().toString();
}

void frmDrive::OKButton_Click() {
    const QString drive = currentDrive();
    // The window stays open on a missing drive, so the user can pick another one or cancel.
    if (!DriveExists(drive)) {
        kv::messages::Show(QStringLiteral("Выбранный диск не существует, либо не готов носитель. "
                                          "Выберите другой диск или нажмите Отмена."),
                           kv::messages::Icon::Exclamation);
        return;
    }
    SelectedDrive() = drive;
    // -1 is the value ChooseDrive takes as a confirmed choice.
    kv::core::App().RefreshAfterSave = -1;
    accept();
}

void frmDrive::CancelButton_Click() {
    kv::core::App().RefreshAfterSave = 0;
    // Cleared, so the next opening preselects the current folder's volume instead of this one.
    SelectedDrive().clear();
    reject();
}

void frmDrive::keyPressEvent(QKeyEvent* event) {
    // Esc is the cancel button; only the close box leaves the choice as it was.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CancelButton_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Returns SelectedDrive only when OK set the flag. After a close by the title bar, the flag stays
// 0 from Form_Load and "" is returned, even though SelectedDrive keeps its earlier value.
QString ChooseDrive() {
    frmDrive window;
    kv::messages::Exec(window);
    return kv::core::App().RefreshAfterSave == -1 ? SelectedDrive() : QString();
}

}  // namespace kv::database
