#include "core/step.h"

#include "platform/messages.h"

namespace kv::core {

void ShowStepFailure() noexcept {
    using kv::messages::Icon;
    try {
        throw;
    } catch (const kv::Error& e) {
        kv::messages::Show(QStringLiteral("Произошла непредвиденная ошибка. ") +
                               QString::number(e.number()) + u' ' + e.description(),
                           Icon::Stop);
    } catch (const std::exception& e) {
        kv::messages::Show(QStringLiteral("Произошла непредвиденная ошибка. 0 ") +
                               QString::fromLocal8Bit(e.what()),
                           Icon::Stop);
    } catch (...) {
        kv::messages::Show(QStringLiteral("Произошла непредвиденная ошибка. 0 "), Icon::Stop);
    }
}

}  // namespace kv::core
