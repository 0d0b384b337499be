#pragma once

// The window side of long work (platform/busy.h): the wait cursor over every window of the
// program, and a small window naming the work once it runs longer than two seconds.

namespace kv::busy {

// Installs the real view; the program calls it once at start.
void InstallBusyView();

}  // namespace kv::busy
