// The host's console: an ANSI/VT100 terminal when standard output is one,
// plain bytes on a pipe. It owns the terminal's modes, the break key
// (SIGINT), the stop and continue signals and the terminating ones, which
// give the terminal back; the keys a terminal sends as escape sequences; and
// the console output, held back and written in blocks.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string>

#include "platform/platform.h"

namespace talvo::platform {

class HostTerminal {
 public:
  // Takes the terminal and installs the signal handlers. owner: the platform
  // whose end the break key, the end of console input and a failed console
  // write take. atTermination runs first in the handler of a terminating
  // signal, so it must be safe there.
  HostTerminal(Platform& owner, void (*atTermination)());

  // As Platform's console operations.
  void Write(Bytes text);
  void EndLine();
  void ClearScreen();
  void ClearWindow();
  void SetWindow(int top, int bottom);  // rows only: a scrolling region spans the width
  void LowIntensity();
  void Blink(bool on);
  std::size_t ReadLine(unsigned char* buf, std::size_t cap);
  unsigned char ReadKey();
  bool ReadAnswer(unsigned char& key);
  void ShowStatus(Bytes text);
  // The console writes to the standard error from here on.
  void ToStandardError();

  // Writes out the console output held back. Every read of the console does
  // it first; the platform does it before it turns to a file, pauses or ends.
  void Flush();
  // Acts on a pending break: waiting input goes, "^C", and the program ends
  // with 255.
  void CheckBreak();
  bool BreakPending() const;
  // While the run's work is done (its output in place), a break is not
  // acted on and a console that fails to take a write changes nothing.
  void SetWorkDone(bool done);
  bool IsTerminal() const { return ttyOut_; }
  // The program is ending: a break is no longer acted on, and a console that
  // fails to take a write changes nothing.
  void BeginEnd() { ending_ = true; }
  // Leaves the user's terminal as it was: whole-screen scrolling, plain
  // attributes, the cursor on a fresh line below the window, the saved
  // modes; then every byte is written out.
  void Restore();

 private:
  void TakeConsole(int outFd);
  bool ReadKeyOrEnd(unsigned char& c);
  void ClearStatus();
  void SetTermios(const termios& t);
  std::size_t ReadTypedLine(unsigned char* buf, std::size_t cap);
  [[noreturn]] void EndOfInput();
  void WaitForInput();
  bool ReadByte(unsigned char& c);
  unsigned char ReadEscapeSequence();
  bool ByteWithin(int ms, unsigned char& c);
  void Emit(const unsigned char* data, std::size_t n);
  void EmitText(const char* text, std::size_t n);
  void EmitText(const std::string& s) { EmitText(s.data(), s.size()); }
  void EmitLineEnd();
  std::string RestoreSequence() const;
  void NoteRestoreSequence();
  void Send(const unsigned char* data, std::size_t n);

  Platform& owner_;
  int outFd_ = 1;  // the standard output, or the standard error
  bool statusShown_ = false;
  bool ttyIn_ = false;
  bool ttyOut_ = false;
  int termFd_ = -1;
  bool termiosSaved_ = false;
  termios saved_{};
  termios lineMode_{};
  termios typingMode_{};  // line mode while a line is typed
  termios keyMode_{};
  int screenRows_ = 25;
  int screenColumns_ = 80;
  int winTop_ = 1;
  int winBottom_ = 25;
  bool windowSet_ = false;
  bool styled_ = false;  // the screen cleared or an attribute set
  unsigned char pendingKey_ = 0;
  bool hasPendingKey_ = false;
  bool ending_ = false;
  bool workDone_ = false;
  bool quiet_ = false;  // console write failures ignored
};

}  // namespace talvo::platform
