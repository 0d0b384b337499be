#pragma once

// Work that must not run inside the event that asks for it. A handler of a list's own signal (a
// row's box clicked, a row double-clicked) runs while the toolkit is still handling the event on
// that row: work that rebuilds the list there deletes the row under the toolkit, which then reads
// it freed. Such work is posted here and runs once the event has returned, in the order posted;
// whatever must see its outcome first (OK, a command on the list) runs what is pending at once.

#include <QPointer>
#include <functional>
#include <vector>

class QObject;

namespace kv {

class AfterEvent {
  public:
    // The work runs only while `owner` lives.
    explicit AfterEvent(QObject* owner) : owner_(owner) {}

    void Post(std::function<void()> work);
    // Runs what is pending now, in order; work it posts runs with it.
    void Flush();
    // Forgets what is pending (the window closes).
    void Drop() { pending_.clear(); }
    bool Pending() const { return !pending_.empty(); }

  private:
    QPointer<QObject> owner_;
    std::vector<std::function<void()>> pending_;
    bool scheduled_ = false;
};

}  // namespace kv
