// Hands the program's arguments and the host platform to the run flow.
#include "platform/host_platform.h"
#include "shell/run_flow.h"

int main(int argc, char** argv) {
  talvo::platform::Install(&talvo::platform::HostPlatform(argc, argv));
  talvo::RunProgram();
}
