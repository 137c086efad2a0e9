#include "underline/underline_changer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bytes_diff.h"
#include "fake_platform.h"
#include "in_process.h"
#include "platform/platform.h"
#include "settings/run_state.h"

namespace talvo {
namespace {

using testing::FakePlatform;
using testing::Hex;
using testing::RunUntilEnd;
using testing::RunUntilStop;
using testing::StartFresh;
namespace dos = platform::dos;

constexpr const char* kIn = "C:\\WORK\\NOTES.PCO";
constexpr const char* kOut = "C:\\WORK\\NOTES.OUT";
constexpr const char* kReading = "Reading input file\n";
constexpr const char* kBells = "\a\a\a\n";

bool gRunTimeError = false;
void RecordEnd(int, bool runTimeError) {
  gRunTimeError = runTimeError;
}

// Runs the changer on names set as file set-up leaves them; the exit code,
// or -1 when it returned. The fake's files must be in place.
int RunChanger(FakePlatform& fake, const std::string& inName = kIn) {
  StartFresh(fake, &RecordEnd);
  gRunTimeError = false;
  RunState run;
  run.Mode = RunMode::ChangeUnderlines;
  run.InputFileName.Assign(inName);
  run.InputHostName.Assign(inName);
  run.OutputFileName.Assign(kOut);
  run.OutputHostName.Assign(kOut);
  // One changer for every run, as a program that ran twice would have.
  static UnderlineChanger changer;
  return RunUntilStop([&] { return changer.Run(run); });
}

// Writes bytes at offset, as far as the file reaches.
void Put(std::string& file, std::size_t offset, const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size() && offset + i < file.size(); ++i) {
    file[offset + i] = bytes[i];
  }
}

std::string Word(unsigned value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// size bytes of text ('x'), with the area's start and end words at 134 and
// 138 as far as the file reaches.
std::string PcoFile(std::size_t size, unsigned start, unsigned end) {
  std::string file(size, 'x');
  Put(file, 134, Word(start));
  Put(file, 138, Word(end));
  return file;
}

std::vector<std::string> NormalFileLog(std::size_t size) {
  return {"open C:\\WORK\\NOTES.PCO",
          "create C:\\WORK\\NOTES.OUT",
          "read " + std::to_string(size),
          "write " + std::to_string(size),
          "close",
          "commit"};
}

void ExpectFatalStop(const FakePlatform& fake, int code, const std::string& message) {
  EXPECT_EQ(code, 3);
  EXPECT_FALSE(gRunTimeError);
  EXPECT_BYTES(fake.Screen(), "\a" + message + "\n" + kBells);
  EXPECT_EQ(fake.PausedMilliseconds(), 5000);
  EXPECT_EQ(fake.PauseCount(), 1);
  EXPECT_EQ(fake.OpenFileCount(), 0);
}

// --- MarkUnderlineCodes on its own.

struct MarkCase {
  const char* what;
  std::string data;
  std::string expected;
  std::size_t start = 0;
  std::size_t count = 0xFFFF;  // cut at the data's end
};

TEST(MarkUnderlineCodes, ConditionsOnTheBytesAfterACode) {
  const std::vector<MarkCase> cases = {
      {"example, text and <", Hex("0F 41 42 10 20 0F 3C 41"), Hex("7E 41 42 5E 20 0F 3C 41")},
      {"example, zeros", Hex("10 00 00 00"), Hex("5E 00 00 00")},
      {"example, tab text", Hex("0F 09 41"), Hex("7E 09 41")},
      {"example, tab tab", Hex("0F 09 09"), Hex("0F 09 09")},
      {"text", Hex("0F 61 10 7A"), Hex("7E 61 5E 7A")},
      {"blank is text", Hex("0F 20 10 20"), Hex("7E 20 5E 20")},
      {"<", Hex("0F 3C 10 3C 41"), Hex("0F 3C 10 3C 41")},
      {"80 and above", Hex("0F 80 10 FF 0F 7F"), Hex("7E 80 5E FF 7E 7F")},
      {"tab then blank", Hex("0F 09 20"), Hex("7E 09 20")},
      {"tab then 1F", Hex("0F 09 1F 41"), Hex("0F 09 1F 41")},
      {"tab then CR", Hex("0F 09 0D 0A"), Hex("0F 09 0D 0A")},
      {"tab before text: pass 1 only", Hex("10 09 41"), Hex("10 09 41")},
      {"other control", Hex("0F 0D 0A 41 10 0A 41"), Hex("0F 0D 0A 41 10 0A 41")},
      {"zeros: pass 2 only", Hex("0F 00 00 00"), Hex("0F 00 00 00")},
      {"two zeros then 01", Hex("10 00 00 01"), Hex("10 00 00 01")},
      {"zero 01 zero", Hex("10 00 01 00"), Hex("10 00 01 00")},
      // Pass 2 sees pass 1's markers; pass 1 never sees pass 2's.
      {"10 before a marked 0F", Hex("10 0F 41"), Hex("5E 7E 41")},
      {"10 before an unmarked 0F", Hex("10 0F 3C"), Hex("10 0F 3C")},
      {"0F before a 10", Hex("0F 10 41"), Hex("0F 5E 41")},
      // Within a pass the bytes looked at are not yet changed.
      {"0F 0F text", Hex("0F 0F 41"), Hex("0F 7E 41")},
      {"10 10 zeros", Hex("10 10 00 00 00"), Hex("10 5E 00 00 00")},
      // Past the data every byte counts as 00.
      {"10 last", Hex("41 10"), Hex("41 5E")},
      {"10 00 last", Hex("10 00"), Hex("5E 00")},
      {"10 01 last", Hex("10 01"), Hex("10 01")},
      {"0F last", Hex("41 0F"), Hex("41 0F")},
      {"0F tab last", Hex("0F 09"), Hex("0F 09")},
      // Only the area is searched; the bytes after a code are read beyond it.
      {"codes outside the area", Hex("0F 41 0F 41 10 41 10 41"), Hex("0F 41 7E 41 5E 41 10 41"), 2,
       4},
      {"area of one byte", Hex("0F 41 10 41"), Hex("7E 41 10 41"), 0, 1},
      {"empty area", Hex("0F 41 10 41"), Hex("0F 41 10 41"), 1, 0},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> data(c.data.begin(), c.data.end());
    MarkUnderlineCodes(data, c.start, c.count);
    EXPECT_BYTES(std::string(data.begin(), data.end()), c.expected);
  }
}

TEST(MarkUnderlineCodes, StaysInsideTheDataWhateverTheArea) {
  struct Bounds {
    std::size_t start;
    std::size_t count;
    const char* expected;
  };
  const std::vector<Bounds> cases = {
      {0, SIZE_MAX, "7E 41 5E"},         // count past the data
      {2, 65536, "0F 41 5E"},            // area reaching past the data
      {3, 1, "0F 41 10"},                // start just past the data
      {SIZE_MAX, SIZE_MAX, "0F 41 10"},  // start + count beyond any size
      {65535, 65536, "0F 41 10"},
  };
  const std::string bytes = Hex("0F 41 10");
  for (const Bounds& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + ", " + std::to_string(c.count));
    // Exactly sized, so that the sanitizer sees a read past the data.
    auto data = std::make_unique<unsigned char[]>(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) data[i] = static_cast<unsigned char>(bytes[i]);
    MarkUnderlineCodes({data.get(), bytes.size()}, c.start, c.count);
    EXPECT_BYTES(std::string(data.get(), data.get() + bytes.size()), Hex(c.expected));
  }
  MarkUnderlineCodes({}, 0, 65536);  // no data at all
}

// --- ChangeUnderlineCodes: the whole run.

TEST(ChangeUnderlineCodes, MarksTheCodesOfTheHeaderAreaAndCopiesTheRest) {
  std::string input = PcoFile(300, 150, 169);
  Put(input, 140, Hex("0F 41 10 41"));  // before the area
  Put(input, 150, Hex("0F 41 42 10 20 0F 3C 41"));
  Put(input, 158, Hex("10 00 00 00"));
  Put(input, 162, Hex("0F 09 41"));
  Put(input, 165, Hex("0F 09 09"));
  Put(input, 169, Hex("0F 41 10 41"));  // the last byte of the area, then after it
  std::string expected = input;
  Put(expected, 150, Hex("7E 41 42 5E 20 0F 3C 41"));
  Put(expected, 158, Hex("5E 00 00 00"));
  Put(expected, 162, Hex("7E 09 41"));
  Put(expected, 169, Hex("7E"));

  FakePlatform fake;
  fake.AddFile(kIn, input);
  EXPECT_EQ(RunChanger(fake), -1);
  EXPECT_BYTES(fake.FileData(kOut), expected);
  EXPECT_BYTES(fake.FileData(kIn), input);
  EXPECT_BYTES(fake.Screen(), kReading);
  EXPECT_EQ(fake.FileLog(), NormalFileLog(300));
  EXPECT_EQ(fake.OpenFileCount(), 0);
  EXPECT_EQ(fake.PauseCount(), 0);
}

TEST(ChangeUnderlineCodes, ReadsInAtMostTwoPiecesAndWritesInOne) {
  struct SizeCase {
    std::size_t size;
    std::vector<std::string> reads;
    const char* at32767;  // the 0F placed there, after the run
  };
  const std::vector<SizeCase> cases = {
      {32768, {"read 32768"}, "0F"},  // the last byte: only 00 follows
      {32769, {"read 32768", "read 1"}, "7E"},
      {65536, {"read 32768", "read 32768"}, "7E"},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.size);
    // The area runs to the end: a code that looks into the second half, and
    // one on the last byte that a full image holds.
    std::string input = PcoFile(c.size, 140, 65535);
    Put(input, 32767, Hex("0F"));
    Put(input, 65535, Hex("10"));
    std::string expected = input;
    Put(expected, 32767, Hex(c.at32767));
    Put(expected, 65535, Hex("5E"));

    FakePlatform fake;
    fake.AddFile(kIn, input);
    EXPECT_EQ(RunChanger(fake), -1);
    EXPECT_BYTES(fake.FileData(kOut), expected);
    EXPECT_BYTES(fake.FileData(kIn), input);
    std::vector<std::string> log = {"open C:\\WORK\\NOTES.PCO", "create C:\\WORK\\NOTES.OUT"};
    log.insert(log.end(), c.reads.begin(), c.reads.end());
    log.insert(log.end(), {"write " + std::to_string(c.size), "close", "commit"});
    EXPECT_EQ(fake.FileLog(), log);
  }
}

// The copy was begun beside the output: the stop removes it, and the old
// output stays as it was.
TEST(ChangeUnderlineCodes, RefusesAFileOverTheLimitAndLeavesTheOutputAsItWas) {
  const std::string input = PcoFile(65537, 140, 200);
  FakePlatform fake;
  fake.AddFile(kIn, input);
  fake.AddFile(kOut, "old output");
  int code = RunChanger(fake);
  ExpectFatalStop(fake, code, "Sorry. File is bigger than 65536 bytes.");
  EXPECT_BYTES(fake.FileData(kOut), "old output");
  EXPECT_EQ(fake.Files(), (std::vector<std::string>{kOut, kIn}));
  EXPECT_BYTES(fake.FileData(kIn), input);
  const std::vector<std::string> log = {"open C:\\WORK\\NOTES.PCO", "create C:\\WORK\\NOTES.OUT",
                                        "discard", "close"};
  EXPECT_EQ(fake.FileLog(), log);
}

// The input is only read: one on a read-only disk is copied as any other.
TEST(ChangeUnderlineCodes, CopiesAReadOnlyInput) {
  const std::string input = PcoFile(200, 140, 199);
  FakePlatform fake;
  fake.AddFile(kIn, input).readOnly = true;
  EXPECT_EQ(RunChanger(fake), -1);
  EXPECT_BYTES(fake.FileData(kOut), input);
  EXPECT_BYTES(fake.FileData(kIn), input);
}

TEST(ChangeUnderlineCodes, TakesTheExtensionOfTheLastComponentInAnyCase) {
  struct NameCase {
    const char* name;
    bool accepted;
  };
  const std::vector<NameCase> cases = {
      {"C:\\WORK\\NOTES.PCO", true},
      {"C:\\WORK\\notes.pco", true},
      {"C:\\WORK\\NOTES.PcO", true},
      {"C:\\MY.DIR\\NOTES.PCO", true},  // dots in folder names play no part
      {"C:\\TMP\\TMP.X1\\A.B\\notes.v2.pco", true},
      {"C:\\WORK\\.PCO", true},
      {"D:NOTES.PCO", true},  // a drive at its root keeps no backslash
      {"C:\\WORK\\NOTES.PCO.BAK", false},
      {"C:\\WORK\\NOTES.TXT", false},
      {"C:\\WORK\\NOTES.PC", false},
      {"C:\\WORK\\NOTES.PCOX", false},
      {"C:\\WORK\\PCO", false},
      {"C:\\WORK\\NOTES.", false},
      {"C:\\A.PCO\\NOTES", false},
      {"C:\\A.PCO\\NOTES.", false},
      {"D:X.PCO.", false},
  };
  const std::string input = PcoFile(200, 140, 199);
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fake;
    fake.AddDrive('D', "D:\\");
    fake.AddFile(c.name, input);
    int code = RunChanger(fake, c.name);
    EXPECT_BYTES(fake.FileData(c.name), input);
    if (c.accepted) {
      EXPECT_EQ(code, -1);
      EXPECT_BYTES(fake.FileData(kOut), input);
    } else {
      ExpectFatalStop(fake, code, "Input must be a .PCO file. Aborting.");
      EXPECT_TRUE(fake.FileLog().empty());
      EXPECT_FALSE(fake.HasFile(kOut));
    }
  }
}

TEST(ChangeUnderlineCodes, StopsWithTheMessageOfEachFailure) {
  const std::string input = PcoFile(200, 140, 199);
  const std::string kOpen = "open C:\\WORK\\NOTES.PCO";
  const std::string kCreate = "create C:\\WORK\\NOTES.OUT";
  using File = FakePlatform::File;
  struct FailureCase {
    const char* what;
    void (*setUp)(FakePlatform&, const std::string& input);
    std::string message;
    std::vector<std::string> log;
    const char* inName = kIn;
  };
  const std::vector<FailureCase> cases = {
      // Memory is tested before the name, which would fail as well.
      {"no memory",
       [](FakePlatform& f, const std::string& in) {
         f.SetMemoryAvailable(false);
         f.AddFile("C:\\WORK\\NOTES.TXT", in);
       },
       "Not enough memory for this option. Aborting.",
       {},
       "C:\\WORK\\NOTES.TXT"},
      {"no input",
       [](FakePlatform&, const std::string&) {},
       "Cannot find or read input file.",
       {kOpen}},
      {"output is a directory",
       [](FakePlatform& f, const std::string& in) {
         f.AddFile(kIn, in);
         f.AddDirectory(kOut);
       },
       "Cannot create output file.",
       {kOpen, kCreate, "close"}},
      {"read-only output",
       [](FakePlatform& f, const std::string& in) {
         f.AddFile(kIn, in);
         File& out = f.AddFile(kOut, "kept");
         out.readOnly = true;
       },
       "Cannot create output file.",
       {kOpen, kCreate, "close"}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform fake;
    c.setUp(fake, input);
    int code = RunChanger(fake, c.inName);
    ExpectFatalStop(fake, code, c.message);
    EXPECT_EQ(fake.FileLog(), c.log);
    if (fake.HasFile(c.inName)) {
      EXPECT_BYTES(fake.FileData(c.inName), input);
    }
    // No output is made, and an existing one is left as it was.
    if (fake.HasFile(kOut)) {
      EXPECT_BYTES(fake.FileData(kOut), "kept");
    }
  }
}

// A failure before the copy is committed leaves the old output as it was;
// the temporary copy is removed at the end.
TEST(ChangeUnderlineCodes, FailedTransfersAndClosesAreRunTimeErrors) {
  const std::string input = PcoFile(300, 140, 299);
  using File = FakePlatform::File;
  struct ErrorCase {
    const char* what;
    void (*setUp)(File& in, File& out);
    int code;
    bool replaced;  // the output holds the copy
    int stillOpen;
    std::string screen = kReading;
  };
  const std::vector<ErrorCase> cases = {
      {"size fails", [](File& in, File&) { in.sizeError = dos::kAccessDenied; }, dos::kAccessDenied,
       false, 1, ""},
      {"read fails", [](File& in, File&) { in.readError = dos::kReadFault; }, dos::kReadFault,
       false, 1},
      {"write fails", [](File&, File& out) { out.writeError = dos::kWriteFault; }, dos::kWriteFault,
       false, 1},
      {"disk full", [](File&, File& out) { out.limit = 100; }, dos::kShortWrite, false, 1},
      // The input is closed by then.
      {"output close fails", [](File&, File& out) { out.closeError = dos::kGeneralFailure; },
       dos::kGeneralFailure, false, 0},
      // The input is closed before the copy takes the output's place: when
      // its close fails, the old output stays.
      {"input close fails", [](File& in, File&) { in.closeError = dos::kGeneralFailure; },
       dos::kGeneralFailure, false, 1},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform fake;
    File& in = fake.AddFile(kIn, input);
    c.setUp(in, fake.AddFile(kOut, "old"));
    EXPECT_EQ(RunChanger(fake), c.code);
    EXPECT_TRUE(gRunTimeError);
    EXPECT_BYTES(fake.Screen(), c.screen);
    EXPECT_EQ(fake.PauseCount(), 0);
    EXPECT_BYTES(fake.FileData(kOut), c.replaced ? input : "old");
    EXPECT_EQ(fake.Files(), (std::vector<std::string>{kOut, kIn}));
    EXPECT_EQ(fake.OpenFileCount(), c.stillOpen);
    EXPECT_BYTES(fake.FileData(kIn), input);
  }
}

// Headers that do not fit the file: the file is still copied whole, and no
// byte outside it is read or written.
TEST(ChangeUnderlineCodes, HeadersThatLie) {
  struct LieCase {
    const char* what;
    std::string input;
    std::string expected;
  };
  std::vector<LieCase> cases;
  auto add = [&cases](const char* what, std::string input, std::string expected) {
    cases.push_back({what, std::move(input), std::move(expected)});
  };
  add("empty file", "", "");
  // Header bytes past the data read as 00: start 0, end 0.
  add("one byte", Hex("10"), Hex("5E"));
  {
    std::string in(10, 'x');
    Put(in, 0, Hex("10 41 0F 41"));
    std::string out = in;
    Put(out, 0, Hex("5E"));
    add("ten bytes: the area is offset 0", in, out);
  }
  {
    // The end word's high byte lies past the data: end 5.
    std::string in(139, 'x');
    Put(in, 134, Word(2));
    Put(in, 138, Hex("05"));
    Put(in, 1, Hex("0F 41 0F 41 10 41 10 41"));
    std::string out = in;
    Put(out, 1, Hex("0F 41 7E 41 5E 41 10 41"));
    add("end word cut off", in, out);
  }
  {
    std::string in = PcoFile(300, 200, 150);
    Put(in, 140, Hex("0F 41"));
    Put(in, 160, Hex("0F 41"));
    Put(in, 210, Hex("0F 41"));
    add("start past end", in, in);
  }
  {
    std::string in = PcoFile(300, 161, 160);
    Put(in, 160, Hex("0F 41 10 41"));
    add("start just past end", in, in);
  }
  {
    std::string in = PcoFile(300, 1000, 2000);
    Put(in, 299, Hex("10"));
    add("start past the data", in, in);
  }
  {
    std::string in = PcoFile(300, 140, 5000);
    Put(in, 290, Hex("0F 41"));
    Put(in, 299, Hex("10"));
    std::string out = in;
    Put(out, 290, Hex("7E"));
    Put(out, 299, Hex("5E"));
    add("end past the data", in, out);
  }
  {
    std::string in = PcoFile(300, 0, 0);
    Put(in, 0, Hex("0F 41 10 41"));
    std::string out = in;
    Put(out, 0, Hex("7E"));
    add("start and end 0", in, out);
  }
  {
    std::string in = PcoFile(300, 0, 65535);
    Put(in, 0, Hex("0F 41"));
    Put(in, 200, Hex("10 3C"));
    Put(in, 299, Hex("10"));
    std::string out = in;
    Put(out, 0, Hex("7E"));
    Put(out, 299, Hex("5E"));
    add("start 0, end 65535", in, out);
  }
  {
    std::string in = PcoFile(65536, 65535, 65535);
    Put(in, 65534, Hex("0F 10"));
    std::string out = in;
    Put(out, 65535, Hex("5E"));
    add("start and end 65535, full file", in, out);
  }
  {
    std::string in = PcoFile(300, 65535, 65535);
    Put(in, 299, Hex("10"));
    add("start and end 65535, short file", in, in);
  }
  for (const LieCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform fake;
    fake.AddFile(kIn, c.input);
    EXPECT_EQ(RunChanger(fake), -1);
    EXPECT_BYTES(fake.FileData(kOut), c.expected);
    EXPECT_BYTES(fake.FileData(kIn), c.input);
    EXPECT_BYTES(fake.Screen(), kReading);
    ASSERT_GE(fake.FileLog().size(), 3u);
    EXPECT_EQ(fake.FileLog()[fake.FileLog().size() - 3], "write " + std::to_string(c.input.size()));
  }
}

// A run after a larger one starts from a clean image: no byte of the earlier
// file shows through as the header of a short one.
TEST(ChangeUnderlineCodes, ImageIsClearedForEachRun) {
  FakePlatform first;
  std::string big = PcoFile(1000, 5, 5);
  first.AddFile(kIn, big);
  ASSERT_EQ(RunChanger(first), -1);

  FakePlatform second;
  std::string small(10, 'x');
  Put(small, 5, Hex("0F 41"));
  second.AddFile(kIn, small);
  ASSERT_EQ(RunChanger(second), -1);
  EXPECT_BYTES(second.FileData(kOut), small);
}

}  // namespace
}  // namespace talvo
