#pragma once

namespace ado {

/// Waits until no reader thread of any connection is still winding down a search that was
/// stopped (the engine noticing the interruption): the connections are then their owners'
/// alone again. A dialog that closes while its search reads hands the host its connection
/// back so. Reads still wanted go on.
void WaitForStoppedReads();

/// Waits until every result dropped so far has been freed and, when the frees added up to a
/// few megabytes, the allocator has given the free memory back to the system (which it does
/// once the process has been quiet for a quarter of a second).
void WaitUntilMemoryGivenBack();

} // namespace ado
