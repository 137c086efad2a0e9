#include "events/event_recorder.h"

#include <gtest/gtest.h>

#include <string>

#include "event_script.h"

namespace talvo::events {
namespace {

// Writes what it hears as a line of text each.
class Transcript final : public Listener {
 public:
  void StartDocument() override { log += "start\n"; }
  void DocumentTitle(Bytes t) override { log += "title " + S(t) + "\n"; }
  void StartBlock(const Block& b) override {
    log += "block " + std::to_string(static_cast<int>(b.Kind)) + " " + std::to_string(b.Level) +
           " " + std::string(b.Number.view()) + " " + std::to_string(b.FirstLine) +
           std::to_string(b.TextStart) + std::to_string(b.Left) + std::to_string(b.Right) +
           std::to_string(b.Spacing) + (b.Centred ? "c" : "") + (b.Protected ? "k" : "") +
           (b.InNote ? "n" : "") + "\n";
  }
  void EndBlock() override { log += "end\n"; }
  void Text(Bytes t) override { log += "text " + S(t) + "\n"; }
  void Tab() override { log += "tab\n"; }
  void SoftReturn(bool blank) override { log += blank ? "sr\n" : "sr-\n"; }
  void HardSpace() override { log += "hs\n"; }
  void HardHyphen() override { log += "hh\n"; }
  void SoftHyphen() override { log += "sh\n"; }
  void AttributeOn(Attribute a) override {
    log += "on " + std::to_string(static_cast<int>(a)) + "\n";
  }
  void AttributeOff(Attribute a) override {
    log += "off " + std::to_string(static_cast<int>(a)) + "\n";
  }
  void StartNote(std::int32_t n) override { log += "note " + std::to_string(n) + "\n"; }
  void EndNote() override { log += "endnote\n"; }
  void EndDocument() override { log += "done\n"; }
  int Error() const override { return 0; }

  std::string log;

 private:
  static std::string S(Bytes b) {
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
  }
};

// Every kind of event, played back as it came.
TEST(EventRecorder, PlaysBackWhatItHeard) {
  const char* script =
      "{T c}Title{/}{H2 1. f=1 t=2 l=3 r=1 s=2 k}Head{tab}ing{sr}x{sr-}y{/}"
      "{P}{b}a{/b}{u}{^}{_}b{/_}{/^}{/u}{hs}{hh}{sh}{n7}{P}note{/}{/n}{/}";
  Transcript direct;
  testing::PlayEvents(script, direct);
  EventRecorder recorder;
  testing::PlayEvents(script, recorder);
  EXPECT_FALSE(recorder.Overflowed());
  Transcript played;
  recorder.PlayTo(played);
  EXPECT_EQ(played.log, direct.log);
  // Played out, it holds nothing more.
  Transcript again;
  recorder.PlayTo(again);
  EXPECT_EQ(again.log, "");
}

// An event that does not fit is not kept; what came before it is.
TEST(EventRecorder, AnEventThatDoesNotFitIsNotKept) {
  EventRecorder recorder;
  recorder.StartDocument();
  std::string text(EventRecorder::kBufferBytes, 'a');
  recorder.Text(AsBytes(text));
  EXPECT_TRUE(recorder.Overflowed());
  recorder.EndDocument();  // not kept either: the owner takes it
  Transcript played;
  recorder.PlayTo(played);
  EXPECT_EQ(played.log, "start\n");
  EXPECT_FALSE(recorder.Overflowed());
}

}  // namespace
}  // namespace talvo::events
