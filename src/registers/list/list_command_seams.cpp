/*
 * Keeps each command hook in a function-local static, so every call to an accessor returns the
 * same object, created empty on first use; the program assigns through the returned reference and
 * the list window reads the hook through it.
 */
#include "registers/list/list_command_seams.h"

namespace kv::registers {

ListWindow::~ListWindow() = default;

ListCommandSeams& ListCommands() {
    static ListCommandSeams seams;
    return seams;
}

std::function<bool()>& GroupEntrySeam() {
    static std::function<bool()> seam;
    return seam;
}

std::function<void()>& ImportSeam() {
    static std::function<void()> seam;
    return seam;
}

std::function<void(DispensaryPrint, int, std::optional<qint32>, bool)>&
PrintDispensaryRegisterSeam() {
    static std::function<void(DispensaryPrint, int, std::optional<qint32>, bool)> seam;
    return seam;
}

std::function<void(ListWindow&, const QString&)>& PrintMenuFormSeam() {
    static std::function<void(ListWindow&, const QString&)> seam;
    return seam;
}

}  // namespace kv::registers
