#include "convert/format_output.h"

#include <memory>

#include "docxout/docx_document.h"
#include "events/listener.h"
#include "htmlout/html_page.h"
#include "odtout/odt_document.h"
#include "wpout/event_source.h"

namespace talvo {

namespace {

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

void StartListenerOutput(Document& doc, const ConversionSettings& s) {
  std::unique_ptr<events::Listener> listener = MakeListener(s.Format, doc.Output, s);
  if (listener) doc.RenderThrough(std::make_unique<ListenerSink>(std::move(listener)));
}

}  // namespace talvo
