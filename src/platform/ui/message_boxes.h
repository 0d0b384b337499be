#pragma once

// The widget side of the message seam (platform/messages.h): real message boxes, file dialogs
// and modal windows.

namespace kv::messages {

// Makes the real boxes and dialogs answer whatever no installed handler answers. The program
// calls it once at start.
void InstallWindowHandler();

}  // namespace kv::messages
