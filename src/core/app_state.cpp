#include "core/app_state.h"

namespace kv::core {

void AppState::Reset() {
    *this = AppState();
}

AppState& App() {
    static AppState state;
    return state;
}

}  // namespace kv::core
