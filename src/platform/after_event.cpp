#include "platform/after_event.h"

#include <QMetaObject>
#include <QObject>

namespace kv {

void AfterEvent::Post(std::function<void()> work) {
    pending_.push_back(std::move(work));
    if (scheduled_ || !owner_) return;
    scheduled_ = true;
    // Queued: the event that posts it returns to the loop first.
    QMetaObject::invokeMethod(
        owner_.data(),
        [this] {
            scheduled_ = false;
            Flush();
        },
        Qt::QueuedConnection);
}

void AfterEvent::Flush() {
    while (!pending_.empty()) {
        std::vector<std::function<void()>> now;
        now.swap(pending_);
        for (const auto& work : now)
            work();
    }
}

}  // namespace kv
