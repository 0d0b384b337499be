#include "platform/ui/busy_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QWindow>

#include "platform/busy.h"
#include "platform/messages.h"

namespace kv::busy {

namespace {

class WidgetView : public View {
  public:
    void setWaitCursor(bool on) override {
        if (on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    }

    void showProgress(const QString& what, qint64 elapsedMs) override {
        what_ = what;
        // A title bar only: the work cannot be stopped halfway safely, nor its window closed.
        // Before the main window is up (the upgrade of a file at start) it has no owner: it then
        // stays above the program's start-up splash.
        QWidget* owner = kv::messages::DialogParent();
        window_ =
            new QProgressDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                           (owner ? Qt::WindowFlags() : Qt::WindowStaysOnTopHint));
        window_->setObjectName(QStringLiteral("busyProgress"));
        // The bar shows that the work moves on, not how much of it is done.
        auto* bar = new QProgressBar(window_);
        bar->setTextVisible(false);
        window_->setBar(bar);
        window_->setWindowTitle(kv::messages::ApplicationTitle());
        window_->setCancelButton(nullptr);
        window_->setMinimumDuration(0);
        window_->setAutoClose(false);
        window_->setAutoReset(false);
        window_->setRange(0, kSteps);
        window_->setMinimumWidth(360);
        window_->show();
        // A long statement may come next, with no tick to paint it: the window is shown and
        // painted before the work goes on (for a moment at most).
        QElapsedTimer waited;
        waited.start();
        while (window_ && window_->windowHandle() && !window_->windowHandle()->isExposed() &&
               waited.elapsed() < kExposeWaitMs)
            QCoreApplication::processEvents(kPaintOnly, 20);
        keepPainted(elapsedMs);
    }

    void hideProgress() override { delete window_; }

    void keepPainted(qint64 elapsedMs) override {
        if (!window_) return;
        // The bar moves on and the time shown grows: the program has not hung.
        window_->setLabelText(what_ + QStringLiteral("…\nПрошло %1 с").arg(elapsedMs / 1000));
        window_->setValue((window_->value() + 1) % (kSteps + 1));
        QCoreApplication::processEvents(kPaintOnly);
    }

  private:
    // Only what paints the window: no input, and no timer of the program's windows runs in the
    // middle of the work.
    static constexpr QEventLoop::ProcessEventsFlags kPaintOnly{QEventLoop::ExcludeUserInputEvents |
                                                               QEventLoop::ExcludeSocketNotifiers |
                                                               QEventLoop::X11ExcludeTimers};
    static constexpr int kExposeWaitMs = 500;
    static constexpr int kSteps = 20;
    QPointer<QProgressDialog> window_;
    QString what_;
};

}  // namespace

void InstallBusyView() {
    static WidgetView view;
    SetView(&view);
}

}  // namespace kv::busy
