/*
 * Hands out one DatabaseSeams, built on first call and shared by every caller.
 */
#include "database/seams.h"

namespace kv::database {

DatabaseSeams& Seams() {
    static DatabaseSeams seams;
    return seams;
}

}  // namespace kv::database
