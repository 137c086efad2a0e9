// The outline as a web page, rendered from the 5.0 code stream that the
// conversion writes: one HTML5 file in UTF-8 with a small stylesheet, no
// script and no outside resource. Headings are h1 to h6 by outline level,
// each headed by its paragraph number; body paragraphs keep their spacing
// and indentation; footnotes become numbered links to a list of notes at
// the end. The stream is taken a block at a time as the output buffer lets
// it out, and memory stays fixed: the notes wait in a scratch file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "events/outline_numbers.h"
#include "htmlout/html_stream.h"
#include "platform/platform.h"
#include "textutil/counted_string.h"

namespace talvo::html {

class HtmlPage {
 public:
  // Begins a page on the output document; resets everything.
  void Start(platform::FileHandle out);
  // Takes the next bytes of the code stream; 0 or the DOS error number of
  // the first write that failed.
  int Take(const unsigned char* bytes, std::size_t count);
  // Closes what is open, appends the notes and ends the page.
  int Finish();

 private:
  // One stream of text: the main text, or the footnote being read.
  struct Flow {
    HtmlStream* out = nullptr;
    bool main = true;
    // The block being gathered: tab stops of the first line and of the
    // left and right margins, from the codes in front of its text.
    bool open = false;
    int stops = 0;
    int margin = 0;
    int right = 0;
    int numberStop = -1;  // where the paragraph number stands; -1: none
    int level = 0;
    CountedString<24> number;
    bool centred = false;
    bool afterHyphen = false;
    char tag[3] = {'p', 0, 0};
    // Attributes on (bits), and those whose elements are open now.
    unsigned active = 0;
    unsigned openInline = 0;
    int spacing = 1;
    bool protect = false;
  };

  void Byte(unsigned char b);
  void CountNoteByte();
  void Code();
  void Character(unsigned char b);
  void Text(char32_t c);
  void PutText(const unsigned char* utf8, std::size_t n);
  void Put(std::string_view text) {
    PutText(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  }
  void PutMain(std::string_view text);
  void OpenBlock();
  void EndBlock();
  void ResetBlock(Flow& f);
  void SyncInline();
  void CloseInline(unsigned keep);
  void Tab();
  void Number(unsigned char levelByte);
  void Attribute(unsigned char attribute, bool on);
  void OpenNote(std::uint32_t textBytes);
  void CloseNote();
  void WriteHead();
  void CopyNotes();
  int Error() const;

  HtmlStream main_;
  HtmlStream notes_;
  platform::FileHandle out_ = platform::kNoFile;
  Flow mainFlow_;
  Flow noteFlow_;
  Flow* flow_ = &mainFlow_;
  events::OutlineNumbers numbers_;
  bool headWritten_ = false;
  bool titleDone_ = false;
  bool headingSeen_ = false;
  CountedString<256> title_;
  std::int32_t noteCount_ = 0;
  int scratchError_ = 0;

  // The code being read: its bytes so far and how many it has in all; the
  // bytes of a long code that are passed over; the open footnote's text
  // bytes still to come, and its end code.
  unsigned char code_[32] = {};
  std::size_t codeLength_ = 0;
  std::size_t codeNeeded_ = 0;
  std::uint32_t skip_ = 0;
  bool inNote_ = false;
  std::uint32_t noteLeft_ = 0;
  std::size_t noteEndLeft_ = 0;
};

}  // namespace talvo::html
