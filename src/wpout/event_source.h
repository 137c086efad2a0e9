// The one source of document events: the 5.0 code stream that the
// conversion writes, decoded as it leaves the output buffer and told to a
// listener. It decodes the closed set of codes this program writes, with
// their sizes from wp_codes.h, and gathers the codes in front of a block's
// text into its layout. Memory stays fixed whatever the stream's length.
#pragma once

#include <cstddef>
#include <cstdint>

#include "events/listener.h"
#include "events/outline_numbers.h"
#include "wpout/document_sink.h"
#include "wpout/wp_codes.h"

namespace talvo::wp {

class EventSource final : public DocumentSink {
 public:
  // Starts the document on listener, which must outlive the source.
  explicit EventSource(events::Listener& listener);

  int Take(const unsigned char* bytes, std::size_t count, std::size_t& written) override;
  // Closes what is open and ends the document.
  int Finish() override;

 private:
  // One stream of text: the main text, or the footnote being read.
  struct Flow {
    bool main = true;
    bool open = false;  // its block has been started
    // Tab stops in front of the block's text, and its margins.
    int stops = 0;
    int margin = 0;
    int right = 0;
    int numberStop = -1;  // where the paragraph number stands; -1: none
    int level = 0;
    CountedString<24> number;
    bool centred = false;
    bool afterHyphen = false;
    int spacing = 1;
    bool protect = false;
  };

  std::size_t Steps(const unsigned char* bytes, std::size_t count);
  static std::uint32_t GroupLengthField(const unsigned char* header);
  std::size_t GroupNeed(const unsigned char* header) const;
  void Gathered();
  void Code(const unsigned char* code);
  void Attribute(unsigned char function, unsigned char attribute);
  void Character(unsigned char b);
  // readable: the bytes from utf8's start that may be read, if more.
  void Text(Bytes utf8, std::size_t readable = 0);
  // A run of printable text from p, to a listener that finds its end.
  std::size_t PrintableRun(const unsigned char* p, std::size_t readable);
  void TitleText(Bytes utf8);
  void TitleBlank();
  void SendTitle();
  void OpenBlock();
  void EndBlock();
  void ResetBlock(Flow& f);
  void Tab();
  void Number(unsigned char levelByte);
  void OpenNote(std::uint32_t textBytes);
  void CloseNote();
  void EndOfNoteText();

  events::Listener& listener_;
  const bool readsAhead_;
  const bool printableRuns_;
  Flow mainFlow_;
  Flow noteFlow_;
  Flow* flow_ = &mainFlow_;
  events::OutlineNumbers numbers_;
  bool headingSeen_ = false;
  std::int32_t noteCount_ = 0;
  // The title: the first main block's text, until that block ends.
  CountedString<255> title_;
  bool titleSent_ = false;

  // The code being read: its bytes so far and how many it has in all; the
  // bytes of a long code that are passed over; the open footnote's text
  // bytes still to come, and its end code.
  // The extended character last read of each character number, by its
  // set, in UTF-8 (Size 0: none yet).
  struct KnownCharacter {
    unsigned char Set = 0;
    unsigned char Size = 0;
    unsigned char Utf8[4] = {};
  };
  KnownCharacter known_[256];
  unsigned char code_[Wp50ParagraphNumberTemplate.size()] = {};
  std::size_t codeLength_ = 0;
  std::size_t codeNeeded_ = 0;
  std::uint32_t skip_ = 0;
  bool inNote_ = false;
  std::uint32_t noteLeft_ = 0;
  std::size_t noteEndLeft_ = 0;
};

}  // namespace talvo::wp
