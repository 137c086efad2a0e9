// Stub: replaced by the real module.
#include "shell/file_setup.h"

namespace talvo {

void ReadCommandLineFiles() {}
void SetUpFiles(bool& ready) { ready = true; }
bool CheckFileName(const FileName&) { return true; }
bool ExpandFileName(FileName&) { return true; }
bool ProbeFile(const FileName&, std::int32_t&) { return false; }
std::int32_t DriveFreeBytes(unsigned char) { return -1; }

}  // namespace talvo
