// A conversion whose output goes to a full device: the write is refused,
// and the program reports run-time error 101 and ends with it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "run_binary.h"

namespace talvo::e2e {
namespace {

TEST(WriteFailure, FullDeviceIsRunTimeError101) {
  for (const char* version : {"/XR=42", "/XR=50"}) {
    SCOPED_TRACE(version);
    TempDir dir;
    std::string file = ".HEAD 1  Full\r\n";
    for (int i = 0; i < 200; ++i) file += "     A paragraph that goes nowhere at all.\r\n";
    dir.Write("in.pco", file);
    ASSERT_EQ(symlink("/dev/full", dir.At("out.wp").c_str()), 0);
    RunResult run =
        RunTalvo({"1", "in.pco", "out.wp", version, "/XI=N", "/IH=N", "/ST=1"}, dir.path());
    EXPECT_EQ(run.exitCode, 101) << run.output;
    EXPECT_NE(run.output.find("\nUnrecognized error. Aborting.\nError code is 101\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("DONE"), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace talvo::e2e
