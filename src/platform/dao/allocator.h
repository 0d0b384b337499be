#pragma once

namespace kv::dao {

// Called once at start, before any recordset is read: lets the C allocator keep up to 64 MB of
// freed memory for reuse instead of handing it back to the system, so opening a recordset right
// after the last one closed writes into pages already mapped rather than faulting in fresh ones.
// A recordset's own blocks still go back to the allocator when no recordset is open.
void TuneAllocator();

}  // namespace kv::dao
