#pragma once

// A logout or a shutdown reaches the program as SIGTERM or SIGHUP, Ctrl+C in a terminal as
// SIGINT. Left to their default the program would end at once, in the middle of whatever she was
// typing. Their handler only writes a byte to a pipe (nothing more is safe inside a handler); the
// event loop reads it and hands the request on, where windows may be asked to close.

#include <functional>

namespace kv::ending {

// From now on SIGTERM, SIGHUP and SIGINT call `request` (with the signal's number) from the event
// loop of the main thread instead of ending the program; a signal that the program was started
// with ignored (SIGHUP under nohup) stays ignored. Call after the application object is made; a
// later call only replaces `request`.
void WatchEndSignals(std::function<void(int signal)> request);

}  // namespace kv::ending
