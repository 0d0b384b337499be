/*
 * Keeps one shared set of settable main-window functions, and shows the notice for a command whose
 * work is not available.
 */
#include "core/seams.h"

#include "platform/messages.h"

namespace kv::core {

MainWindowSeams& MainSeams() {
    // Created on the first call; every later call returns this same object, so functions wired at
    // start are the ones the rest of the program reaches.
    static MainWindowSeams seams;
    return seams;
}

void ShowNotAvailable() {
    kv::messages::Show(QStringLiteral("Эта функция в данной версии программы недоступна."),
                       kv::messages::Icon::Information, kv::messages::Buttons::Ok);
}

}  // namespace kv::core
