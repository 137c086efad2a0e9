#include "zip_reader.h"

#include <unzip.h>

#include <cstring>

namespace talvo::testing {

namespace {

struct Memory {
  const std::string* bytes;
  std::size_t position = 0;
};

voidpf OpenMemory(voidpf, const void* memory, int) {
  return const_cast<void*>(memory);
}

uLong ReadMemory(voidpf, voidpf stream, void* buf, uLong size) {
  auto* m = static_cast<Memory*>(stream);
  std::size_t left = m->bytes->size() - m->position;
  std::size_t n = size < left ? size : left;
  std::memcpy(buf, m->bytes->data() + m->position, n);
  m->position += n;
  return static_cast<uLong>(n);
}

uLong WriteMemory(voidpf, voidpf, const void*, uLong) {
  return 0;
}

ZPOS64_T TellMemory(voidpf, voidpf stream) {
  return static_cast<Memory*>(stream)->position;
}

long SeekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* m = static_cast<Memory*>(stream);
  std::size_t base = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                     : origin == ZLIB_FILEFUNC_SEEK_CUR ? m->position
                                                        : m->bytes->size();
  if (base + offset > m->bytes->size()) return -1;
  m->position = static_cast<std::size_t>(base + offset);
  return 0;
}

int CloseMemory(voidpf, voidpf) {
  return 0;
}
int ErrorMemory(voidpf, voidpf) {
  return 0;
}

}  // namespace

bool ReadZip(const std::string& bytes, std::vector<ZipEntry>& entries) {
  entries.clear();
  Memory memory{&bytes};
  zlib_filefunc64_def calls = {};
  calls.zopen64_file = OpenMemory;
  calls.zread_file = ReadMemory;
  calls.zwrite_file = WriteMemory;
  calls.ztell64_file = TellMemory;
  calls.zseek64_file = SeekMemory;
  calls.zclose_file = CloseMemory;
  calls.zerror_file = ErrorMemory;
  unzFile zip = unzOpen2_64(&memory, &calls);
  if (zip == nullptr) return false;
  bool ok = true;
  for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
    unz_file_info64 info;
    char name[512];
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
      ok = false;
      break;
    }
    ZipEntry entry;
    entry.name = name;
    entry.method = static_cast<int>(info.compression_method);
    entry.extraBytes = info.size_file_extra;
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
      ok = false;
      break;
    }
    char block[65536];
    int got = 0;
    while ((got = unzReadCurrentFile(zip, block, sizeof block)) > 0) entry.data.append(block, got);
    // Closing checks the data against the entry's CRC.
    if (got < 0 || unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
    entries.push_back(std::move(entry));
    if (!ok) break;
  }
  unzClose(zip);
  return ok;
}

std::string EntryData(const std::vector<ZipEntry>& entries, const std::string& name) {
  for (const ZipEntry& e : entries) {
    if (e.name == name) return e.data;
  }
  return {};
}

}  // namespace talvo::testing
