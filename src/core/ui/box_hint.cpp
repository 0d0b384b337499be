#include "core/ui/box_hint.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QToolTip>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace kv::core {

namespace {

const char* const kHintName = "kvBoxHint";
// A marked box's own colours and tip, kept while the mark stands.
const char* const kOwnPalette = "kvUnmarkedPalette";
const char* const kOwnTip = "kvUnmarkedTip";

QLabel* HintOf(const QWidget& box) {
    return box.findChild<QLabel*>(QLatin1String(kHintName), Qt::FindDirectChildrenOnly);
}

}  // namespace

void ShowBoxHint(QWidget& box, const QString& text, int msec, const QWidget* keepClear) {
    QLabel* hint = HintOf(box);
    if (!hint) {
        // A window of its own, which goes with the box.
        hint = new QLabel(&box, Qt::ToolTip | Qt::FramelessWindowHint);
        hint->setObjectName(QLatin1String(kHintName));
        hint->setAttribute(Qt::WA_ShowWithoutActivating);
        hint->setForegroundRole(QPalette::ToolTipText);
        hint->setBackgroundRole(QPalette::ToolTipBase);
        hint->setPalette(QToolTip::palette());
        hint->setFont(QToolTip::font());
        hint->setMargin(4);
        hint->setFrameStyle(QFrame::Box | QFrame::Plain);
        hint->setWordWrap(true);
        auto* timer = new QTimer(hint);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, hint, &QWidget::hide);
    }
    hint->setText(text);
    hint->setFixedWidth(std::max(box.width(), 320));
    hint->adjustSize();
    QPoint at = box.mapToGlobal(QPoint(0, box.height()));
    if (keepClear) {
        const QRect clear(keepClear->mapToGlobal(QPoint(0, 0)), keepClear->size());
        if (QRect(at, hint->size()).intersects(clear))
            at = box.mapToGlobal(QPoint(0, -hint->height()));
    }
    hint->move(at);
    hint->show();
    hint->findChild<QTimer*>()->start(msec);
}

void HideBoxHint(QWidget& box) {
    if (QLabel* hint = HintOf(box)) hint->hide();
}

QString BoxHintShown(const QWidget& box) {
    const QLabel* hint = HintOf(box);
    return hint && hint->isVisible() ? hint->text() : QString();
}

QPalette RefusedPalette(QPalette own) {
    own.setColor(QPalette::Base, QColor(255, 196, 196));
    return own;
}

void MarkRefused(QWidget& box, const QString& why, bool leaving) {
    if (!IsMarkedRefused(box)) {
        box.setProperty(kOwnPalette, QVariant::fromValue(box.palette()));
        box.setProperty(kOwnTip, box.toolTip());
        box.setPalette(RefusedPalette(box.palette()));
    }
    box.setToolTip(why);
    if (!leaving) {
        HideBoxHint(box);
        return;
    }
    QWidget* went = QApplication::focusWidget();
    ShowBoxHint(box, why, 8000, went && went != &box && !box.isAncestorOf(went) ? went : nullptr);
}

void UnmarkRefused(QWidget& box) {
    if (!IsMarkedRefused(box)) return;
    box.setPalette(box.property(kOwnPalette).value<QPalette>());
    box.setToolTip(box.property(kOwnTip).toString());
    box.setProperty(kOwnPalette, QVariant());
    box.setProperty(kOwnTip, QVariant());
    HideBoxHint(box);
}

bool IsMarkedRefused(const QWidget& box) {
    return box.property(kOwnPalette).isValid();
}

}  // namespace kv::core
