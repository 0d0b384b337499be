/*
 * Logs a failure caught for the continue-on-error rule under the category "kv.continued".
 */
#include "platform/error.h"

#include <QLoggingCategory>

namespace kv {

namespace {
Q_LOGGING_CATEGORY(lcContinued, "kv.continued")
}

void LogContinuedFailure(const char* where) noexcept {
    try {
        // Rethrows the exception being handled, so the catches below can sort it by kind.
        throw;
    } catch (const kv::Error& e) {
        qCWarning(lcContinued, "%s: %ld %s", where, e.number(), qPrintable(e.description()));
    } catch (const std::exception& e) {
        qCWarning(lcContinued, "%s: %s", where, e.what());
    } catch (...) {
        qCWarning(lcContinued, "%s: unknown failure", where);
    }
}

}  // namespace kv
