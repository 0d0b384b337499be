/*
 * Builds and runs the splash dialog. The constructor lays out a boxed frame: the program picture,
 * the product name drawn in red over a blue copy as its shadow, a description, the version and
 * rights lines, all in a grid held at a fixed size. It fills the texts through Form_Load and
 * starts a single-shot two-second timer whose slot accepts the dialog. keyPressEvent accepts it
 * sooner on Enter, Esc or any key that types text. ShowWithoutWaiting shows a self-deleting splash
 * without blocking, and showEvent centres it on its screen and activates it.
 */
#include "core/ui/frm_splash.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "core/program_info.h"
#include "core/ui/frm_about.h"

namespace kv::core {

namespace {

// A bold label with the product name at three times its inherited point size, in `colour`.
// adjustSize makes its size final, because the caller reads width() and height() at once.
QLabel* BigName(QWidget* parent, const QColor& colour) {
    auto* label = new QLabel(QString::fromUtf8(kProductName), parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 3);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->adjustSize();
    return label;
}

}  // namespace

frmSplash::frmSplash(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSplash"));
    // A splash window: no caption and no taskbar entry. Start-up still shows it modally.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);

    fraMainFrame = new QFrame(this);
    fraMainFrame->setFrameShape(QFrame::Box);
    fraMainFrame->setFrameShadow(QFrame::Raised);
    fraMainFrame->setLineWidth(2);

    Picture1 = new QLabel(fraMainFrame);
    Picture1->setPixmap(
        ProgramPicture().scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The blue name stands a little behind the red one, as its shadow.
    auto* name = new QWidget(fraMainFrame);
    // Both labels sit in `name`, which has no layout, so their move() positions hold. The shadow
    // is placed 3 px right and down. raise() keeps the red name on top, and the holder grows by
    // those 3 px so the shadow is not clipped: a 200x40 label gives a 203x43 holder.
    Label1 = BigName(name, QColor(0x10, 0x20, 0x80));
    lblProductName = BigName(name, QColor(0x8b, 0x00, 0x00));
    Label1->move(3, 3);
    lblProductName->move(0, 0);
    lblProductName->raise();
    name->setFixedSize(lblProductName->width() + 3, lblProductName->height() + 3);

    Line1 = new QFrame(fraMainFrame);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    lblLicenseTo = new QLabel(
        QStringLiteral("Программа для автоматизации деятельности медицинских работников в "
                       "дошкольных учреждениях"),
        fraMainFrame);
    lblLicenseTo->setAlignment(Qt::AlignCenter);
    lblLicenseTo->setWordWrap(true);
    lblLicenseTo->setMinimumWidth(360);
    Label2 = new QLabel(QStringLiteral("СанПиН 2.3/2.4.3590 - 20"), fraMainFrame);
    lblVersion = new QLabel(fraMainFrame);
    lblVersion->setAlignment(Qt::AlignRight);
    lblCopyright << new QLabel(QStringLiteral("Автор и правообладатель:"), fraMainFrame)
                 << new QLabel(QStringLiteral("Все права защищены."), fraMainFrame);
    lblCompany = new QLabel(fraMainFrame);
    lblWarning << new QLabel(QStringLiteral("Программа защищена законом об авторском праве."),
                             fraMainFrame);

    auto* grid = new QGridLayout(fraMainFrame);
    // The picture spans rows 0 to 3 of column 0. The rights row and the warning span both columns
    // below it.
    grid->addWidget(Picture1, 0, 0, 4, 1, Qt::AlignTop);
    grid->addWidget(name, 0, 1, Qt::AlignHCenter);
    grid->addWidget(Line1, 1, 1);
    grid->addWidget(lblLicenseTo, 2, 1);
    grid->addWidget(Label2, 3, 1, Qt::AlignHCenter);
    grid->addWidget(lblVersion, 4, 1);
    auto* rights = new QHBoxLayout;
    rights->addWidget(lblCopyright[0]);
    // Stretch 1 gives the company text all the width left between the two fixed phrases.
    rights->addWidget(lblCompany, 1);
    rights->addWidget(lblCopyright[1]);
    grid->addLayout(rights, 5, 0, 1, 2);
    grid->addWidget(lblWarning[0], 6, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fraMainFrame);
    // The dialog is locked to its layout's size, so its size is final when showEvent centres it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
    Form_Load();
    // Started after Form_Load, so the two seconds run from construction, not from showing.
    Timer1->start();
}

void frmSplash::Form_Load() {
    lblCompany->setText(QStringLiteral("разработчики программы «") +
                        QString::fromUtf8(kProductName) + QStringLiteral("»"));
    lblVersion->setText(VersionText());
}

frmSplash* frmSplash::ShowWithoutWaiting() {
    auto* splash = new frmSplash;
    // done() deletes a dialog with this flag, so the timer or a key frees it.
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    // repaint() paints at once, so the splash shows even while the caller keeps the event loop
    // busy.
    splash->repaint();
    return splash;
}

void frmSplash::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred here, at its final size: the dialog's own placement allows for a title bar that a
    // splash does not have.
    if (!event->spontaneous()) move(screen()->availableGeometry().center() - rect().center());
    // Window managers seldom give a splash window the focus by themselves, and a key is to
    // close it.
    activateWindow();
}

void frmSplash::Timer1_Timer() {
    done(QDialog::Accepted);
}

void frmSplash::keyPressEvent(QKeyEvent* event) {
    // A key that types a character, Enter or Esc closes the splash; Shift alone does not.
    const int key = event->key();
    // Esc is caught before QDialog can reject, so every close reports Accepted. Shift alone has
    // empty text and goes to the base class.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
        !event->text().isEmpty()) {
        event->accept();
        done(QDialog::Accepted);
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace kv::core
