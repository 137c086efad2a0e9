// Document events from a short script, for the tests of the listeners. Text
// outside braces is one Text event (UTF-8) for each run; in braces:
//   {P ...} {T ...} {B ...}  a paragraph, title or blank block starts
//   {H<level> <number> ...}   a heading starts (level 0 to 7)
//     after the kind, layout words: f=<first line> t=<text start>
//     l=<left> r=<right> s=<spacing> c (centred) k (kept with the next)
//   {/}                      the block ends
//   {n<ordinal>} ... {/n}     a footnote, its blocks inside
//   {b} {u} {^} {_}           bold, underline, superscript, subscript on;
//   {/b} {/u} {/^} {/_}       and off
//   {tab} {sr} {sr-}          a tab; a soft return for a blank; one after a hyphen
//   {hs} {hh} {sh}            a hard space, hard hyphen, soft hyphen
//   {{                        a '{' in the text
// StartDocument comes first and EndDocument last; DocumentTitle comes as the
// source sends it: when the first main block with text ends, its text with a
// blank for each soft return and tab (empty at the end when none had text).
#pragma once

#include <string>
#include <string_view>

#include "events/listener.h"
#include "fake_platform.h"

namespace talvo::testing {

void PlayEvents(std::string_view script, events::Listener& to);

// What a listener wrote, and its Error() at the end.
struct ListenerOutput {
  std::string document;
  int error = 0;
};

// Installs fake and creates dosName on it.
platform::FileHandle StartListenerFile(FakePlatform& fake, const char* dosName);

// Installs fake, plays the script to a Listener made on the new file
// dosName, and gives what the file holds after the listener is gone.
template <class Listener>
ListenerOutput RunListener(FakePlatform& fake, const char* dosName, std::string_view script) {
  platform::FileHandle out = StartListenerFile(fake, dosName);
  ListenerOutput w;
  {
    Listener listener(out);
    PlayEvents(script, listener);
    w.error = listener.Error();
  }
  fake.Close(out);
  w.document = fake.FileData(dosName);
  return w;
}

}  // namespace talvo::testing
