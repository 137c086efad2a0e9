// Why a file could not be opened or made: a line under the message that
// says which, from the DOS error the host gave and what the name leads to,
// and the messages of a stop with that line.
#pragma once

#include "settings/run_state.h"
#include "textutil/counted_string.h"
#include "textutil/stop.h"

namespace talvo {

// The reason line for error on the file dosName (a full DOS name); nothing
// for an error that says no more than the message above it (a full disk, a
// failure of the device).
void ReportFileReason(int error, Bytes dosName);
// The folder part of a full DOS name: all before its last backslash (the
// root keeps its backslash).
Bytes FolderOf(Bytes dosName);
// A stop's message after a bell, as EndOnStop writes it, and the reason of
// its error on the run's input or output.
void WriteStopMessage(const Stop& stop, const RunState& run);

}  // namespace talvo
