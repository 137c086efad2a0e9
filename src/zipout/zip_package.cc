#include "zipout/zip_package.h"

#include <zip.h>

#include <cstring>

namespace talvo::zip {

namespace {

// minizip's view of the output: the package itself is the stream.
voidpf OpenHeld(voidpf, const void* package, int) {
  return const_cast<void*>(package);
}

uLong ReadHeld(voidpf, voidpf, void*, uLong) {
  return 0;
}

uLong WriteHeld(voidpf, voidpf stream, const void* bytes, uLong count) {
  return static_cast<ZipPackage*>(stream)->HeldWrite(bytes, count);
}

ZPOS64_T TellHeld(voidpf, voidpf stream) {
  return static_cast<ZipPackage*>(stream)->HeldPosition();
}

long SeekHeld(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* package = static_cast<ZipPackage*>(stream);
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) offset += package->HeldPosition();
  if (origin == ZLIB_FILEFUNC_SEEK_END) return -1;
  return package->HeldSeek(offset);
}

int CloseHeld(voidpf, voidpf) {
  return 0;
}

int ErrorHeld(voidpf, voidpf stream) {
  return static_cast<ZipPackage*>(stream)->HeldFailed();
}

constexpr std::size_t kMemoryBytes = 65536;

// Every entry carries one fixed time, so that a document is the same bytes
// whenever it is made.
zip_fileinfo FileInfo() {
  zip_fileinfo info = {};
  info.tmz_date.tm_year = 1980;
  info.tmz_date.tm_mday = 1;
  return info;
}

}  // namespace

ZipPackage::ZipPackage(bool threaded) : deflater_(threaded) {}

ZipPackage::~ZipPackage() {
  if (zip_ != nullptr) zipClose(static_cast<zipFile>(zip_), nullptr);
}

void ZipPackage::Open(platform::FileHandle out) {
  out_.Open(out);
  base_ = 0;
  position_ = 0;
  memoryUsed_ = 0;
  error_ = 0;
  entryOpen_ = false;
  if (!memory_) memory_ = std::make_unique<unsigned char[]>(kMemoryBytes);
  zlib_filefunc64_def calls = {};
  calls.zopen64_file = OpenHeld;
  calls.zread_file = ReadHeld;
  calls.zwrite_file = WriteHeld;
  calls.ztell64_file = TellHeld;
  calls.zseek64_file = SeekHeld;
  calls.zclose_file = CloseHeld;
  calls.zerror_file = ErrorHeld;
  zip_ = zipOpen2_64(this, APPEND_STATUS_CREATE, nullptr, &calls);
  if (zip_ == nullptr) Fail(platform::dos::kNotEnoughMemory);
}

int ZipPackage::Error() const {
  if (error_ != 0) return error_;
  if (out_.Error() != 0) return out_.Error();
  return spill_.Error();
}

// Only the first failure is kept: what minizip reports after a failed
// write is its consequence.
void ZipPackage::Fail(int err) {
  if (Error() == 0) error_ = err;
}

void ZipPackage::OpenEntry(const char* name, Method method) {
  CloseEntry();
  if (zip_ == nullptr || Error() != 0) return;
  if (method == Method::kDeflated) {
    std::size_t n = std::strlen(name);
    if (n >= sizeof entryName_) {
      Fail(platform::dos::kWriteFault);
      return;
    }
    std::memcpy(entryName_, name, n + 1);
    if (!deflater_.Begin(kDeflateLevel, DeflatedInto, this)) {
      Fail(platform::dos::kNotEnoughMemory);
      return;
    }
    entryOpen_ = true;
    deflating_ = true;
    headerDone_ = false;
    return;
  }
  zip_fileinfo info = FileInfo();
  int err = zipOpenNewFileInZip64(static_cast<zipFile>(zip_), name, &info, nullptr, 0, nullptr, 0,
                                  nullptr, 0, 0, 0);
  if (err != ZIP_OK) {
    Fail(platform::dos::kWriteFault);
    return;
  }
  entryOpen_ = true;
  deflating_ = false;
  headerDone_ = true;
}

void ZipPackage::BeginDeflatedEntry() {
  headerDone_ = true;
  zip_fileinfo info = FileInfo();
  // What minizip sets at the entry's end when deflate took its data for text.
  info.internal_fa = deflater_.IsText() ? Z_TEXT : 0;
  int err = zipOpenNewFileInZip2_64(static_cast<zipFile>(zip_), entryName_, &info, nullptr, 0,
                                    nullptr, 0, nullptr, Z_DEFLATED, kDeflateLevel, 1, 0);
  if (err != ZIP_OK) Fail(platform::dos::kWriteFault);
}

void ZipPackage::WriteDeflated(const unsigned char* bytes, std::size_t count) {
  if (Error() != 0 || dropping_) return;
  if (ahead_) {
    if (!aheadFile_.IsOpen() && aheadFile_.OpenScratch() != 0) {
      Fail(aheadFile_.Error());
      return;
    }
    aheadFile_.Put(bytes, count);
    if (aheadFile_.Error() != 0) Fail(aheadFile_.Error());
    return;
  }
  if (!headerDone_) BeginDeflatedEntry();
  WriteToEntry(bytes, count);
}

void ZipPackage::OpenEntryAhead(const char* name) {
  OpenEntry(name, Method::kDeflated);
  ahead_ = entryOpen_;
}

void ZipPackage::DropEntry() {
  if (!entryOpen_ || !ahead_) return;
  dropping_ = true;
  deflater_.Finish();
  dropping_ = false;
  entryOpen_ = false;
  deflating_ = false;
  ahead_ = false;
  aheadFile_.Close();
}

void ZipPackage::Write(const unsigned char* bytes, std::size_t count) {
  if (!entryOpen_ || Error() != 0) return;
  if (deflating_) {
    deflater_.Put(bytes, count);
    return;
  }
  WriteToEntry(bytes, count);
}

void ZipPackage::WriteToEntry(const unsigned char* bytes, std::size_t count) {
  if (Error() != 0) return;
  while (count > 0) {
    // minizip counts in unsigned int.
    unsigned n = count < (1u << 30) ? static_cast<unsigned>(count) : 1u << 30;
    if (zipWriteInFileInZip(static_cast<zipFile>(zip_), bytes, n) != ZIP_OK) {
      Fail(platform::dos::kWriteFault);
      return;
    }
    bytes += n;
    count -= n;
  }
}

void ZipPackage::Write(const char* text) {
  Write(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

void ZipPackage::CloseEntry() {
  if (!entryOpen_) return;
  entryOpen_ = false;
  if (deflating_) {
    deflating_ = false;
    // Waits for the worker: every block put has been deflated and written.
    if (!deflater_.Finish()) Fail(platform::dos::kWriteFault);
    if (Error() == 0 && !headerDone_) BeginDeflatedEntry();
    if (ahead_) {
      ahead_ = false;
      if (Error() == 0) aheadFile_.CopyTo(EntryInto, this);
      if (aheadFile_.Error() != 0) Fail(aheadFile_.Error());
      aheadFile_.Close();
    }
    if (headerDone_ && zipCloseFileInZipRaw64(static_cast<zipFile>(zip_), deflater_.Size(),
                                              deflater_.Crc()) != ZIP_OK) {
      Fail(platform::dos::kWriteFault);
    }
  } else if (zipCloseFileInZip(static_cast<zipFile>(zip_)) != ZIP_OK) {
    Fail(platform::dos::kWriteFault);
  }
  // The entry's header is final now.
  Release();
}

void ZipPackage::Close() {
  if (zip_ == nullptr) return;
  CloseEntry();
  int err = zipClose(static_cast<zipFile>(zip_), nullptr);
  zip_ = nullptr;
  if (err != ZIP_OK) Fail(platform::dos::kWriteFault);
  Release();
  out_.Flush();
  spill_.Close();
}

unsigned long ZipPackage::HeldWrite(const void* data, unsigned long count) {
  if (Error() != 0) return 0;
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (position_ != HeldEnd()) {
    // Back into the held entry's header, which is in memory.
    if (position_ < base_ || position_ - base_ + count > memoryUsed_) {
      Fail(platform::dos::kWriteFault);
      return 0;
    }
    std::memcpy(memory_.get() + (position_ - base_), bytes, count);
    position_ += count;
    return count;
  }
  std::size_t rest = count;
  if (spill_.Size() == 0 && memoryUsed_ < kMemoryBytes) {
    std::size_t n = rest < kMemoryBytes - memoryUsed_ ? rest : kMemoryBytes - memoryUsed_;
    std::memcpy(memory_.get() + memoryUsed_, bytes, n);
    memoryUsed_ += n;
    bytes += n;
    rest -= n;
  }
  if (rest > 0) {
    if (!spill_.IsOpen() && spill_.OpenScratch() != 0) return 0;
    spill_.Put(bytes, rest);
  }
  position_ += count;
  return Error() == 0 ? count : 0;
}

long ZipPackage::HeldSeek(std::uint64_t position) {
  if (position < base_ || position > HeldEnd()) {
    Fail(platform::dos::kWriteFault);
    return -1;
  }
  position_ = position;
  return 0;
}

void ZipPackage::Release() {
  const std::uint64_t end = HeldEnd();
  out_.Put(memory_.get(), memoryUsed_);
  if (spill_.IsOpen()) {
    spill_.CopyTo(BlockFile::PutInto, &out_);
    if (spill_.Error() != 0) Fail(spill_.Error());
    spill_.Close();
  }
  base_ = end;
  position_ = end;
  memoryUsed_ = 0;
}

}  // namespace talvo::zip
