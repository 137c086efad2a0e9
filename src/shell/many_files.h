// Many files in one run: the command line's many-file form (the inputs, an
// output folder, the options after it), each input's output name in that
// folder, and the run over them, each file a run of its own (its record,
// its temporary file and rename) with its line in the report.
#pragma once

#include <string>
#include <vector>

#include "settings/run_state.h"
#include "textutil/counted_string.h"

namespace talvo {

// The parameter that is the output folder when the command line has the
// many-file form: the last parameter from the third on that is an existing
// folder or ends in a folder separator (/ or \). 0 for the one-file form.
int OutputFolderParam();

// The inputs that the parameters 2 to folderParam - 1 name: a file as it
// is, a folder as its .PCO files (any case, not hidden) in name order.
// An input folder that cannot be read, or holds no .PCO file, is reported
// (a line) and counted in failed.
std::vector<FileName> GatherInputs(int folderParam, int& failed);
// The output name of input in folder: its last part, its extension (the
// characters after the last dot) replaced by extension (with its dot, as
// the format table spells it), in capitals where the input's extension was
// in capitals and in small letters else; none given: the name as it is
// (run mode 2).
FileName OutputNameIn(Bytes folder, Bytes input, std::string_view extension);

// Runs mode run.Mode on every input into the folder of parameter
// folderParam, with no questions, and ends the program: 0 when every file
// was converted, else the exit code of the first that was not.
[[noreturn]] void RunManyFiles(RunState& run, int folderParam);

}  // namespace talvo
