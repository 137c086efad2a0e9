#include "wpout/sink_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "bytes_diff.h"
#include "in_process.h"

namespace talvo {
namespace {

using testing::FakePlatform;
using testing::StartFresh;

constexpr std::size_t kBlock = 4096;

// The sink behind: keeps what it is handed, on which thread, and can fail
// from a given Take on.
class Recorder final : public DocumentSink {
 public:
  Recorder(std::string& bytes, std::vector<std::thread::id>& threads, int& finished,
           int failAt = -1)
      : bytes_(bytes), threads_(threads), finished_(finished), failAt_(failAt) {}
  int Take(const unsigned char* bytes, std::size_t count, std::size_t& written) override {
    written = count;
    threads_.push_back(std::this_thread::get_id());
    if (failAt_ >= 0 && static_cast<int>(threads_.size()) > failAt_) return 28;
    bytes_.append(reinterpret_cast<const char*>(bytes), count);
    return 0;
  }
  int Finish() override {
    ++finished_;
    return 0;
  }

 private:
  std::string& bytes_;
  std::vector<std::thread::id>& threads_;
  int& finished_;
  int failAt_;
};

std::string Stream(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

int Feed(SinkThread& sink, const std::string& s, std::size_t piece) {
  int err = 0;
  for (std::size_t at = 0; at < s.size(); at += piece) {
    const std::size_t n = s.size() - at < piece ? s.size() - at : piece;
    std::size_t written = 0;
    const int e = sink.Take(reinterpret_cast<const unsigned char*>(s.data()) + at, n, written);
    EXPECT_EQ(written, n);
    if (err == 0) err = e;
  }
  return err;
}

TEST(SinkThread, HandsOnEveryByteInOrderThreadedOrInPlace) {
  FakePlatform fake;
  StartFresh(fake);
  const std::size_t sizes[] = {0, 1, kBlock - 1, kBlock, kBlock + 1, 10 * kBlock + 7};
  const std::size_t pieces[] = {1, 1000, 3 * kBlock + 5};
  for (bool threaded : {true, false}) {
    for (std::size_t size : sizes) {
      for (std::size_t piece : pieces) {
        if (piece == 1 && size > kBlock + 1) continue;
        SCOPED_TRACE(::testing::Message()
                     << "threaded " << threaded << ", " << size << " bytes in pieces of " << piece);
        std::string got;
        std::vector<std::thread::id> threads;
        int finished = 0;
        const std::string s = Stream(size);
        {
          SinkThread sink(std::make_unique<Recorder>(got, threads, finished), threaded, kBlock);
          EXPECT_EQ(Feed(sink, s, piece), 0);
          EXPECT_EQ(sink.Finish(), 0);
          EXPECT_EQ(finished, 1);
          EXPECT_BYTES(got, s);
        }
        // A stream of less than a block goes on in place, at Finish; so
        // does every block when not threaded. The last block, not full,
        // goes on at Finish too.
        const bool inPlace = !threaded || size < kBlock;
        for (std::size_t i = 0; i < size / kBlock; ++i) {
          EXPECT_EQ(threads[i] == std::this_thread::get_id(), inPlace);
        }
        if (size % kBlock != 0) {
          EXPECT_EQ(threads.back(), std::this_thread::get_id());
        }
      }
    }
  }
}

TEST(SinkThread, AFailureComesBackAndNothingIsHandedOnAfterIt) {
  FakePlatform fake;
  StartFresh(fake);
  for (bool threaded : {true, false}) {
    SCOPED_TRACE(threaded);
    std::string got;
    std::vector<std::thread::id> threads;
    int finished = 0;
    const std::string s = Stream(8 * kBlock);
    SinkThread sink(std::make_unique<Recorder>(got, threads, finished, 2), threaded, kBlock);
    Feed(sink, s, 100);
    EXPECT_EQ(sink.Finish(), 28);
    EXPECT_EQ(threads.size(), 3u);
    EXPECT_BYTES(got, s.substr(0, 2 * kBlock));
    std::size_t written = 0;
    EXPECT_EQ(sink.Take(reinterpret_cast<const unsigned char*>("x"), 1, written), 28);
  }
}

TEST(SinkThread, EndedPartWayItStopsAfterAPrefixOfTheStream) {
  FakePlatform fake;
  StartFresh(fake);
  std::string got;
  std::vector<std::thread::id> threads;
  int finished = 0;
  const std::string s = Stream(20 * kBlock + 3);
  {
    SinkThread sink(std::make_unique<Recorder>(got, threads, finished), true, kBlock);
    Feed(sink, s, 777);
  }
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(got.size() % kBlock, 0u);
  EXPECT_BYTES(got, s.substr(0, got.size()));
}

}  // namespace
}  // namespace talvo
