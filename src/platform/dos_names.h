// The DOS view of the host's files: drive C: is the host's root, its current
// directory is the working directory upper-cased, and a DOS name becomes a
// host path by matching each component against its host directory: as typed
// first, then without regard to ASCII case. Free space is counted the way the system counts it.
#pragma once

#include <cstdint>
#include <string>

#include "textutil/counted_string.h"

namespace talvo::platform {

// The DOS form of an absolute host directory: "C:\" and its components
// upper-cased, joined by backslashes (/home/ann is C:\HOME\ANN, / is C:\).
std::string DosFormOfHostDirectory(const std::string& hostDir);

// The host path that a DOS name denotes. The drive letter and colon are
// dropped (only C: exists); \ and / both separate; a relative name is taken
// from workingDir (absolute); . and .. are followed on the text; a final dot
// with nothing after it is dropped; each component takes the host entry that
// matches it exactly as typed, else (on the working directory's own path) the
// working directory's spelling, so that the upper-cased current directory
// always leads back to it, else the first case variant in byte order, else
// the case typed. Returns 0, or kPathNotFound for another drive, a
// name holding a NUL byte, or a relative name when workingDir is empty.
int HostPathOfDosName(Bytes dosName, const std::string& workingDir, std::string& hostPath);

// Blocks available to the user times the block size, held at the largest
// 64-bit figure where the product would pass it.
std::int64_t FreeBytesOf(std::uint64_t availableBlocks, std::uint64_t blockSize);

}  // namespace talvo::platform
