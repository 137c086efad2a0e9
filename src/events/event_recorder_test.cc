#include "events/event_recorder.h"

#include <gtest/gtest.h>

#include <string>

#include "event_log.h"
#include "event_script.h"

namespace talvo::events {
namespace {

// Every kind of event, played back as it came.
TEST(EventRecorder, PlaysBackWhatItHeard) {
  const char* script =
      "{T c}Title{/}{H2 1. f=1 t=2 l=3 r=1 s=2 k}Head{tab}ing{sr}x{sr-}y{/}"
      "{P}{b}a{/b}{u}{^}{_}b{/_}{/^}{/u}{hs}{hh}{sh}{n7}{P}note{/}{/n}{/}";
  testing::EventLog direct;
  testing::PlayEvents(script, direct);
  EventRecorder recorder;
  testing::PlayEvents(script, recorder);
  EXPECT_FALSE(recorder.Overflowed());
  testing::EventLog played;
  recorder.PlayTo(played);
  EXPECT_EQ(played.lines, direct.lines);
  // Played out, it holds nothing more.
  testing::EventLog again;
  recorder.PlayTo(again);
  EXPECT_EQ(again.lines, "");
}

// An event that does not fit is not kept; what came before it is.
TEST(EventRecorder, AnEventThatDoesNotFitIsNotKept) {
  EventRecorder recorder;
  recorder.StartDocument();
  std::string text(EventRecorder::kBufferBytes, 'a');
  recorder.Text(AsBytes(text));
  EXPECT_TRUE(recorder.Overflowed());
  recorder.EndDocument();  // not kept either: the owner takes it
  testing::EventLog played;
  recorder.PlayTo(played);
  EXPECT_EQ(played.lines, "start\n");
  EXPECT_FALSE(recorder.Overflowed());
}

}  // namespace
}  // namespace talvo::events
