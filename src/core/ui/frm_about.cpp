/*
 * Builds the About dialog: a painted program picture, the title, version and description, a
 * disclaimer, and OK and System Info buttons. The constructor creates the widgets, lays them out
 * at a fixed size and wires the buttons, then calls Form_Load to fill the texts. StartSysInfo
 * looks for the first installed system-information program among the candidate names and starts it
 * detached, or shows a message when none can be started.
 */
#include "core/ui/frm_about.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "core/ui/dialogs.h"
#include "platform/messages.h"

namespace kv::core {

QString VersionText(int major, int minor, int revision) {
    return QStringLiteral("Версия %1.%2.%3").arg(major).arg(minor).arg(revision);
}

QPixmap ProgramPicture() {
    // The picture is painted once, on the first call, into a function-local static, and every
    // later call returns that same pixmap.
    static const QPixmap picture = [] {
        // A red cross on a white disc in a blue ring: the medical room's sign.
        QPixmap p(64, 64);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x1f, 0x3f, 0x9f), 4));
        painter.setBrush(Qt::white);
        // The 4-pixel pen is centred on the edge of the 3..61 rectangle, so the ring spans pixels
        // 1..63 and fits inside the 64-pixel image.
        painter.drawEllipse(QRectF(3, 3, 58, 58));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xc0, 0x10, 0x10));
        // Two 12-pixel bars cross at the centre: the vertical one spans x 26..38, centred on 32,
        // and the horizontal one spans the same range in y.
        painter.drawRect(QRectF(26, 13, 12, 38));
        painter.drawRect(QRectF(13, 26, 38, 12));
        return p;
    }();
    return picture;
}

QIcon ProgramIcon() {
    return QIcon(ProgramPicture());
}

QStringList SysInfoCandidates() {
    return {QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"), QStringLiteral("kinfocenter")};
}

// Returns the full path of the first name, in list order, that findExecutable locates; returns an
// empty string when none is found.
QString FindSysInfoProgram(const QStringList& candidates) {
    for (const QString& name : candidates) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty()) return path;
    }
    return QString();
}

frmAbout::frmAbout(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    SetFixedDialogFlags(*this);
    setWindowIcon(ProgramIcon());

    Picture1 = new QLabel(this);
    Picture1->setPixmap(ProgramPicture());
    Picture1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    lblTitle = new QLabel(this);
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    lblTitle->setFont(titleFont);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblVersion = new QLabel(this);
    lblVersion->setAlignment(Qt::AlignCenter);
    lblDescription = new QLabel(this);
    lblDescription->setAlignment(Qt::AlignCenter);
    lblDescription->setWordWrap(true);
    lblDisclaimer = new QLabel(this);
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setText(QStringLiteral(
        "Внимание: программа защищена законом об авторском праве. Незаконное воспроизведение "
        "или распространение программы или любой её части преследуется по закону. Автор и "
        "правообладатель: разработчики программы «Кварион». Вопросы о приобретении и "
        "технической поддержке присылайте командой «Письмо в техническую поддержку»."));
    // The two separator lines are stored at Line1[1] and Line1[2] and are added in that order
    // below the top row.
    for (int i : {1, 2}) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setObjectName(QStringLiteral("Line1_%1").arg(i));
        Line1[i] = line;
    }
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Not auto-default, so OK stays the dialog's default button even while System Info has the
    // focus.
    cmdSysInfo->setAutoDefault(false);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    texts->addWidget(lblDescription);
    auto* top = new QHBoxLayout;
    top->addWidget(Picture1);
    top->addLayout(texts, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblDisclaimer, 1);
    bottom->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Line1[1]);
    layout->addWidget(Line1[2]);
    layout->addLayout(bottom);
    // SetFixedSize fixes the dialog at its layout's size hint so it cannot be resized; the minimum
    // widths below then decide how wide the wrapped texts become.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    lblDescription->setMinimumWidth(360);
    lblDisclaimer->setMinimumWidth(300);

    // Esc closes through reject() as the button does; Enter presses the default button.
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
    Form_Load();
}

// Fills the label texts once the widgets exist; the constructor calls it last.
void frmAbout::Form_Load() {
    lblVersion->setText(VersionText());
    lblTitle->setText(QString::fromUtf8(kProductName));
    lblDescription->setText(QStringLiteral(
        "Программа для автоматизации деятельности медицинского работника в дошкольных "
        "образовательных учреждениях"));
}

void frmAbout::cmdOK_Click() {
    accept();
}

void frmAbout::StartSysInfo() {
    const QString program = FindSysInfoProgram();
    // Arguments as a list and no shell: the path is never parsed as a command line.
    if (program.isEmpty() || !QProcess::startDetached(program, {})) {
        kv::messages::Show(QStringLiteral("System Information Is Unavailable At This Time"));
    }
}

}  // namespace kv::core
