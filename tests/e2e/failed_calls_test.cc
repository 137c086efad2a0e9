// Each call the program makes to its host fails once, at every call number
// of a small run (each format, and run mode 2), with EIO, ENOSPC, EINTR and
// EACCES, through a preloaded shim (under the sanitizers, at three call
// numbers of each call at most). After each run: the input is as it
// was; either the exit code is 0 and the new output complete, or it is not
// and every file is as it was, the old output with its bytes, time and
// mode; no file is left anywhere, TMPDIR included.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "end_state.h"
#include "run_binary.h"

namespace talvo::e2e {
namespace {

// A heading, text with a footnote (the page keeps its notes apart), a
// second heading.
const std::string kOutline =
    ".HEAD 1  Introduction\r\n"
    "     This is the text.@** A note.\\ More text.\r\n"
    ".HEAD 2  Details\r\n"
    "     The end.\r\n";

struct Scenario {
  const char* name;
  std::vector<std::string> args;
  const char* output;
};

const Scenario kScenarios[] = {
    {"4.2", {"1", "in.pco", "out.wp", "/XR=42", "/XI=N", "/IH=N"}, "out.wp"},
    {"5.0", {"1", "in.pco", "out.wp", "/XR=50", "/XI=N", "/IH=N"}, "out.wp"},
    {"page", {"1", "in.pco", "out.htm", "/XR=HT", "/XI=N", "/IH=N"}, "out.htm"},
    {"ODT", {"1", "in.pco", "out.odt", "/XI=N", "/IH=N"}, "out.odt"},
    {"DOCX", {"1", "in.pco", "out.docx", "/XI=N", "/IH=N"}, "out.docx"},
    {"OPML", {"1", "in.pco", "out.opml", "/XI=N", "/IH=N"}, "out.opml"},
    {"Markdown", {"1", "in.pco", "out.md", "/XI=N", "/IH=N"}, "out.md"},
    {"plain text", {"1", "in.pco", "out.txt", "/XI=N", "/IH=N"}, "out.txt"},
    {"run mode 2", {"2", "in.pco", "out.pco"}, "out.pco"},
};

const struct {
  const char* name;
  int value;
} kErrors[] = {{"EIO", EIO}, {"ENOSPC", ENOSPC}, {"EINTR", EINTR}, {"EACCES", EACCES}};

// The calls the shim counts and fails.
const char* const kCalls[] = {
    "open",     "read",    "write",    "close",   "stat",    "lstat", "fstat",   "lseek",
    "access",   "rename",  "mkostemp", "mkstemp", "unlink",  "fsync", "fchmod",  "fchown",
    "readlink", "statvfs", "getcwd",   "fcntl",   "opendir", "poll",  "pselect", "nanosleep",
};

struct Folder {
  TempDir dir, tmp;
  Snapshot before;
};

void Prepare(Folder& f, const Scenario& s) {
  f.dir.Write("in.pco", kOutline);
  f.dir.Write("talvo.cnf", "ST=1\r\n");
  WriteOldOutput(f.dir, s.output);
  f.before = TakeSnapshot(f.dir);
}

RunOptions Shimmed(const Folder& f) {
  RunOptions o;
  o.env["LD_PRELOAD"] = TALVO_CALL_SHIM;
  o.env["ASAN_OPTIONS"] = "verify_asan_link_order=0";
  o.env["TMPDIR"] = f.tmp.path();
  o.env["SOURCE_DATE_EPOCH"] = "978307200";  // the clock a document shows stands still
  return o;
}

// How many times each call is made in an undisturbed run, and what the
// new output then holds.
std::map<std::string, long> CountCalls(const Scenario& s, std::string& output) {
  Folder f;
  Prepare(f, s);
  RunOptions o = Shimmed(f);
  o.env["TALVO_SHIM_COUNT"] = f.tmp.At("counts");
  RunResult r = RunTalvo(s.args, f.dir.path(), o);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  output = f.dir.Read(s.output);
  std::map<std::string, long> counts;
  std::istringstream in(f.tmp.Read("counts"));
  std::string name;
  long n = 0;
  while (in >> name >> n) counts[name] = n;
  return counts;
}

// Every call number, 1 to count; under the sanitizers the first, the one
// in the middle and the last.
std::vector<long> CallNumbers(long count) {
  std::vector<long> numbers;
  constexpr long kSample = 3;
  if (!UnderSanitizers() || count <= kSample) {
    for (long at = 1; at <= count; ++at) numbers.push_back(at);
    return numbers;
  }
  for (long i = 0; i < kSample; ++i) numbers.push_back(1 + i * (count - 1) / (kSample - 1));
  return numbers;
}

struct Tally {
  int runs = 0, replaced = 0, kept = 0;
};

TEST(FailedCalls, EachCallFailingOnceKeepsTheOldOutputOrEndsWithTheNewOne) {
  std::map<std::string, Tally> byError;
  int calls = 0;
  for (const Scenario& s : kScenarios) {
    SCOPED_TRACE(s.name);
    std::string complete;
    const std::map<std::string, long> counts = CountCalls(s, complete);
    ASSERT_FALSE(complete.empty());
    for (const char* call : kCalls) {
      auto it = counts.find(call);
      if (it == counts.end() || it->second == 0) continue;
      ++calls;
      for (long at : CallNumbers(it->second)) {
        for (const auto& e : kErrors) {
          SCOPED_TRACE(std::string(call) + " #" + std::to_string(at) + " " + e.name);
          Folder f;
          Prepare(f, s);
          RunOptions o = Shimmed(f);
          o.env["TALVO_SHIM_FAIL"] =
              std::string(call) + ":" + std::to_string(at) + ":" + std::to_string(e.value);
          RunResult r = RunTalvo(s.args, f.dir.path(), o);
          Tally& t = byError[e.name];
          ++t.runs;
          Snapshot after = TakeSnapshot(f.dir);
          EXPECT_EQ(f.dir.Read("in.pco"), kOutline);
          if (r.exitCode == 0) {
            ++t.replaced;
            ExpectOnlyOutputChanged(f.before, after, s.output);
            EXPECT_TRUE(f.dir.Read(s.output) == complete) << "the new output is not whole";
            EXPECT_EQ(after[s.output].substr(0, 4), "640 ") << after[s.output];
          } else {
            ++t.kept;
            EXPECT_EQ(after, f.before) << r.output;
          }
          // An interrupted call is taken again: the run goes on as if
          // nothing had happened.
          if (e.value == EINTR) {
            EXPECT_EQ(r.exitCode, 0) << r.output;
          }
          EXPECT_TRUE(f.tmp.List().empty());
          if (HasFailure()) return;
        }
      }
    }
  }
  std::cout << "failed calls: " << calls << " calls of " << std::size(kScenarios)
            << (UnderSanitizers() ? " runs, each at three call numbers at most:"
                                  : " runs, each at every call number:");
  for (const auto& [name, t] : byError) {
    std::cout << " " << name << " " << t.runs << " runs (" << t.replaced << " replaced with 0, "
              << t.kept << " kept with an error);";
  }
  std::cout << "\n";
}

// The console's output is held and written in blocks: a run full of
// warnings makes a handful of writes, not one or two for each warning, and
// shows every line in its order.
TEST(ConsoleOutput, ManyWarningsTakeFewWrites) {
  std::string input = ".HEAD 1  Warnings\r\n";
  std::string console = "Beginning to read Structured File\n";
  for (int i = 0; i < 2000; ++i) {
    input += "@Sx\r\n";
    console += "Error in number after @S.  Ignoring command.\n";
  }
  Folder f;
  f.dir.Write("in.pco", input);
  RunOptions o = Shimmed(f);
  o.env["TALVO_SHIM_COUNT"] = f.tmp.At("counts");
  RunResult r =
      RunTalvo({"1", "in.pco", "out.wp", "/XR=50", "/XI=N", "/IH=N", "/ST=1"}, f.dir.path(), o);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.output.find(console + "DONE\n"), std::string::npos);
  std::istringstream counts(f.tmp.Read("counts"));
  std::string name;
  long n = 0, writes = -1;
  while (counts >> name >> n) {
    if (name == "write") writes = n;
  }
  // 2,000 warnings of 45 bytes, in blocks of 32 KiB, and the document.
  EXPECT_GT(writes, 0);
  EXPECT_LE(writes, 10);
}

}  // namespace
}  // namespace talvo::e2e
