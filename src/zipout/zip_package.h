// A zip package written in one pass through the platform: entries one after
// another, each stored or deflated, then the central directory. minizip makes
// the archive. It goes back to fill in an entry's header once the entry's
// data is written, so each entry is held until it ends, its first 64 KiB in
// memory and the rest in a scratch file, and then goes out in large blocks:
// the output is never sought and may be a pipe. Memory stays fixed. Deflate
// runs on a second thread (zipout/deflate_thread.h) while the caller makes
// the entry's next bytes; minizip writes what it hands back as the entry's
// data, with the crc and the size it counted, and the package is the bytes
// minizip would have made deflating each entry itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/platform.h"
#include "zipout/block_file.h"
#include "zipout/deflate_thread.h"

namespace talvo::zip {

// The deflate level of every compressed entry: zlib's fastest. Deflate is
// the largest share of what writing a package costs; on a 52 MB outline the
// default level (6) took twice as long for an ODT 30 % smaller.
inline constexpr int kDeflateLevel = 1;

enum class Method { kStored, kDeflated };

class ZipPackage {
 public:
  // threaded false deflates on the caller's thread: the same bytes.
  explicit ZipPackage(bool threaded = true);
  ~ZipPackage();
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;

  // Begins a package on an open file, which stays the caller's.
  void Open(platform::FileHandle out);
  // Ends the entry before, if one is open, and begins the next.
  void OpenEntry(const char* name, Method method);
  void Write(const unsigned char* bytes, std::size_t count);
  void Write(const char* text);
  void CloseEntry();
  // A deflated entry begun ahead of its turn, which the caller may still
  // drop and begin again: its compressed bytes wait in a scratch file, and
  // minizip sees the entry only at CloseEntry. Nothing else is written
  // while it is open.
  void OpenEntryAhead(const char* name);
  // Drops the entry opened ahead, all of it.
  void DropEntry();
  // Writes the central directory and everything still held.
  void Close();

  // 0, or the DOS error number of the first failure.
  int Error() const;

  // A SinkFunction that writes into the open entry of the package at context.
  static void WriteInto(void* context, const unsigned char* bytes, std::size_t count) {
    static_cast<ZipPackage*>(context)->Write(bytes, count);
  }

  // What minizip sees of the output; public for its callbacks only.
  unsigned long HeldWrite(const void* bytes, unsigned long count);
  std::uint64_t HeldPosition() const { return position_; }
  long HeldSeek(std::uint64_t position);
  bool HeldFailed() const { return Error() != 0; }

 private:
  static void DeflatedInto(void* context, const unsigned char* bytes, std::size_t count) {
    static_cast<ZipPackage*>(context)->WriteDeflated(bytes, count);
  }
  // The deflated entry's header goes out with its first data, when deflate
  // has told whether the data is text (a field of the central directory).
  void BeginDeflatedEntry();
  void WriteDeflated(const unsigned char* bytes, std::size_t count);
  void WriteToEntry(const unsigned char* bytes, std::size_t count);
  static void EntryInto(void* context, const unsigned char* bytes, std::size_t count) {
    static_cast<ZipPackage*>(context)->WriteToEntry(bytes, count);
  }
  std::uint64_t HeldEnd() const { return base_ + memoryUsed_ + spill_.Size(); }
  // Sends what is held to the output.
  void Release();
  void Fail(int err);

  void* zip_ = nullptr;
  bool entryOpen_ = false;
  bool deflating_ = false;   // the open entry goes through deflater_
  bool headerDone_ = false;  // minizip has the open entry
  bool ahead_ = false;       // the open entry was begun ahead
  bool dropping_ = false;
  BlockFile aheadFile_;
  char entryName_[256] = {};
  DeflateThread deflater_;
  BlockFile out_;
  // The held bytes start at base_: the first ones in memory, the rest in spill_.
  std::uint64_t base_ = 0;
  std::uint64_t position_ = 0;
  std::unique_ptr<unsigned char[]> memory_;
  std::size_t memoryUsed_ = 0;
  BlockFile spill_;
  int error_ = 0;
};

}  // namespace talvo::zip
