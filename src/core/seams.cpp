#include "core/seams.h"

namespace kv::core {

MainWindowSeams& MainSeams() {
    static MainWindowSeams seams;
    return seams;
}

}  // namespace kv::core
