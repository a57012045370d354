#pragma once

namespace ado {

/// Waits until no reader thread of any connection is still winding down a search that was
/// stopped (the engine noticing the interruption): the connections are then their owners'
/// alone again. A dialog that closes while its search reads hands the host its connection
/// back so. Reads still wanted go on.
void WaitForStoppedReads();

} // namespace ado
