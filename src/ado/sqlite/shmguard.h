#pragma once

#include <QString>

namespace ado::shmguard {

/// Guards the shared-memory index ("-shm" file) of a database in WAL mode, which SQLite
/// reads through a shared memory map whatever mmap_size says. When another program
/// truncates that file while this one has it mapped, the next read of a mapped page past
/// the new end would kill the process with SIGBUS. The guard catches exactly that fault:
/// it grows the file back to the mapped size (the pages read as zeros, which SQLite takes
/// for an index to rebuild from the WAL file, as after any crash) and counts a repair; the
/// statement that was reading then fails (see Repairs) instead of the process dying.
///
/// Only faults on the maps of the "-shm" files of databases registered here are handled;
/// every other SIGBUS goes on to the handler that was installed before (by default: the
/// process ends as it would have). The handler is installed once, on the first Guard.
void Guard(const QString& databasePath);

/// How many repairs the guard has made in this process. A statement during which this
/// changed may have read an index in the middle of a repair: its result is not trusted.
unsigned Repairs();

} // namespace ado::shmguard
