// The outline as a web page: the listener of the document events that makes
// one HTML5 file in UTF-8 with a small stylesheet, no script and no outside
// resource. Headings are h1 to h6 by outline level, each headed by its
// paragraph number; body paragraphs keep their spacing and indentation;
// footnotes become numbered links to a list of notes at the end, which wait
// in a scratch file. The head goes out once the title, the first block's
// text, is known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "events/listener.h"
#include "htmlout/html_stream.h"
#include "platform/platform.h"
#include "textutil/counted_string.h"

namespace talvo::html {

class HtmlPage final : public events::Listener {
 public:
  // language: the tag of the text's language, or empty.
  HtmlPage(platform::FileHandle out, Bytes language);

  void StartDocument() override {}
  // The page makes its title from its own escaped text.
  void DocumentTitle(Bytes) override {}
  void StartBlock(const events::Block& block) override;
  void EndBlock() override;
  void Text(Bytes utf8) override { TextIn(utf8, 0); }
  // Text whose bytes are read sixteen at a time when readable allows.
  void TextIn(Bytes utf8, std::size_t readable) override;
  bool ReadsAhead() const override { return true; }
  // A run of printable text, its end found in the sixteen bytes that are
  // copied and looked at for what must be escaped.
  std::size_t PrintableRun(const unsigned char* p, std::size_t readable) override;
  bool TakesPrintableRuns() const override { return true; }
  void Tab() override;
  void SoftReturn(bool blank) override;
  void HardSpace() override;
  void HardHyphen() override;
  void SoftHyphen() override;
  void AttributeOn(events::Attribute a) override;
  void AttributeOff(events::Attribute a) override;
  void StartNote(std::int32_t ordinal) override;
  void EndNote() override;
  void EndDocument() override;
  int Error() const override;

 private:
  // The head goes out in front of the page text once this much of it waits
  // (or the first block has ended): a first block longer than that is
  // titled by what it held then.
  static constexpr std::size_t kHeadWindow = 32768;
  static_assert(kHeadWindow <= HtmlStream::kBufferBytes);

  // One stream of text: the main text, or the note being read.
  struct Flow {
    HtmlStream* out = nullptr;
    bool main = true;
    char tag[3] = {'p', 0, 0};
    bool blank = false;  // the block is an empty line, written whole
    // Attributes on (bits), and those whose elements are open now.
    unsigned active = 0;
    unsigned openInline = 0;
  };

  void PutText(const unsigned char* bytes, std::size_t n) {
    // The head goes out ahead of everything the main stream holds.
    if (!headWritten_ && flow_->out == &main_ && kHeadWindow - main_.HeldSize() < n) WriteHead();
    flow_->out->Put(bytes, n);
  }
  // At most most bytes (64 or fewer) that write puts at the pointer it is
  // given, returning where they end: in place in the buffer once the head is
  // out, else gathered and put as one text.
  template <class Write>
  void PutSmall(std::size_t most, Write write) {
    if (!headWritten_ && flow_->out == &main_) [[unlikely]] {
      PutGathered(write);
      return;
    }
    flow_->out->Commit(write(flow_->out->Reserve(most)));
  }
  template <class Write>
  [[gnu::noinline]] void PutGathered(Write write) {
    unsigned char gathered[64];
    PutText(gathered, static_cast<std::size_t>(write(gathered) - gathered));
  }
  void Put(std::string_view text) {
    PutText(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  }
  void PutCharacter(const unsigned char* bytes, std::size_t n);
  void TextWithCare(Bytes utf8);
  [[gnu::noinline]] std::size_t PrintableRunWithCare(const unsigned char* p, std::size_t readable);
  [[gnu::noinline]] std::size_t PrintableRunAt(const unsigned char* p, std::size_t readable,
                                               unsigned char* to, std::size_t k,
                                               std::uint32_t before);
  void PutEscaped(const unsigned char* p, std::size_t n);
  void PutEscapedFrom(const unsigned char* p, std::size_t n, std::size_t i, unsigned char* out);
  void PutSign(std::string_view utf8);
  void TitleBlank();
  void SyncInline() {
    if (flow_->active != flow_->openInline) SyncInlineChanged();
  }
  void SyncInlineChanged();
  void CloseInline(unsigned from) {
    if ((flow_->openInline >> from) != 0) CloseInlineFrom(from);
  }
  void CloseInlineFrom(unsigned from);
  void CloseNoteBlock();
  void WriteHead();
  void CopyNotes();

  HtmlStream main_;
  HtmlStream notes_;
  platform::FileHandle out_ = platform::kNoFile;
  Flow mainFlow_;
  Flow noteFlow_;
  Flow* flow_ = &mainFlow_;
  bool headWritten_ = false;
  bool titleDone_ = false;
  CountedString<256> title_;
  std::int32_t note_ = 0;  // the ordinal of the last note
  // A note's block is closed when the next begins or the note ends, which
  // puts its back link inside the last one.
  bool noteBlockToClose_ = false;
  int scratchError_ = 0;
  CountedString<35> language_;
  // The text written last ends in a blank that the browser folds.
  bool lastBlank_ = false;
};

}  // namespace talvo::html
