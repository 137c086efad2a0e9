#include "convert/format_output.h"

#include <array>
#include <memory>

#include "docxout/docx_document.h"
#include "events/listener.h"
#include "htmlout/html_page.h"
#include "mdout/markdown_document.h"
#include "odtout/odt_document.h"
#include "opmlout/opml_document.h"
#include "textout/plain_text.h"
#include "wpout/cp437_characters.h"
#include "wpout/event_source.h"
#include "wpout/sink_thread.h"
#include "xmlout/xml_writer.h"

namespace talvo {

namespace {

// The characters of the bytes 80h to FFh of code page 437, for plain text in
// that code page.
constexpr std::array<char32_t, 128> kCp437Upper = [] {
  std::array<char32_t, 128> upper{};
  for (std::size_t i = 0; i < upper.size(); ++i) upper[i] = wp::kCp437Characters[i].Unicode;
  return upper;
}();

// The listener of each format made from the events; none for WordPerfect.
std::unique_ptr<events::Listener> MakeListener(OutputFormat format, platform::FileHandle out,
                                               const ConversionSettings& s) {
  switch (format) {
    case OutputFormat::Wp42:
    case OutputFormat::Wp50:
      return nullptr;
    case OutputFormat::Page:
      return std::make_unique<html::HtmlPage>(out, s.Language);
    case OutputFormat::Odt:
      return std::make_unique<odt::OdtDocument>(out);
    case OutputFormat::Docx:
      return std::make_unique<docx::DocxDocument>(out);
    case OutputFormat::Opml:
      return std::make_unique<opml::OpmlDocument>(out);
    case OutputFormat::Markdown:
      return std::make_unique<md::MarkdownDocument>(out);
    case OutputFormat::Text:
      return std::make_unique<text::PlainText>(out, s.TextInCp437 ? kCp437Upper.data() : nullptr);
  }
  return nullptr;
}

// The sink that owns a listener and the event source that feeds it.
class ListenerSink final : public DocumentSink {
 public:
  explicit ListenerSink(std::unique_ptr<events::Listener> listener)
      : listener_(std::move(listener)), source_(*listener_) {}
  int Take(const unsigned char* bytes, std::size_t count, std::size_t& written) override {
    return source_.Take(bytes, count, written);
  }
  int Finish() override { return source_.Finish(); }

 private:
  std::unique_ptr<events::Listener> listener_;
  wp::EventSource source_;
};

}  // namespace

bool MadeByListener(OutputFormat format) {
  return format != OutputFormat::Wp42 && format != OutputFormat::Wp50;
}

bool LoadFormatLibrary(OutputFormat format, const char*& library, std::string& reason) {
  switch (format) {
    case OutputFormat::Odt:
    case OutputFormat::Docx:
    case OutputFormat::Opml:
      library = xml::XmlLibraryName();
      return xml::LoadXmlLibrary(reason);
    case OutputFormat::Wp42:
    case OutputFormat::Wp50:
    case OutputFormat::Page:
    case OutputFormat::Markdown:
    case OutputFormat::Text:
      break;
  }
  return true;
}

void StartListenerOutput(Document& doc, const ConversionSettings& s) {
  std::unique_ptr<events::Listener> listener = MakeListener(s.Format, doc.Output, s);
  if (!listener) return;
  // The format is written on a worker beside the conversion; into a file
  // alone, so that a console or a pipe gets its bytes in their order with
  // what the run shows.
  const bool threaded = platform::Get().IsRegularFile(doc.Output);
  doc.RenderThrough(
      std::make_unique<SinkThread>(std::make_unique<ListenerSink>(std::move(listener)), threaded));
}

}  // namespace talvo
