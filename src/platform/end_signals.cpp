/*
 * Turns SIGTERM, SIGHUP and SIGINT into calls on the main thread. The handler writes the signal's
 * number as one byte into a non-blocking pipe. A socket notifier on the pipe's read end wakes the
 * event loop, which drains the pipe and calls the stored request.
 */
#include "platform/end_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace kv::ending {

namespace {

// The pipe from the handler to the event loop: [0] read by the loop, [1] written by the handler.
int g_pipe[2] = {-1, -1};

void OnEndSignal(int signal) {
    // The interrupted code may be reading errno, and write can change it.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a request: this one may go.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

std::function<void(int)>& Request() {
    static std::function<void(int)> request;
    return request;
}

void ReadRequests() {
    unsigned char byte = 0;
    int last = 0;
    // Reads until the empty non-blocking pipe fails the read; signals that piled up give one
    // request, for the last of them.
    while (::read(g_pipe[0], &byte, 1) == 1)
        last = byte;
    if (last != 0 && Request()) Request()(last);
}

}  // namespace

void WatchEndSignals(std::function<void(int signal)> request) {
    Request() = std::move(request);
    if (g_pipe[0] >= 0) return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("No pipe for the end signals: %s", std::strerror(errno));
        return;
    }
    auto* notifier =
        new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { ReadRequests(); });
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = OnEndSignal;
        sigemptyset(&action.sa_mask);
        // With SA_RESTART, system calls the signal interrupts resume instead of failing with
        // EINTR.
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace kv::ending
