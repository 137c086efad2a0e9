#include "convert/html_output.h"

#include <memory>

#include "htmlout/html_page.h"

namespace talvo {

namespace {

class PageSink final : public DocumentSink {
 public:
  int Take(const unsigned char* bytes, std::size_t count, std::size_t& written) override {
    written = count;  // the page takes every byte; only its own writes can fail
    return page_.Take(bytes, count);
  }
  int Finish() override { return page_.Finish(); }
  html::HtmlPage& page() { return page_; }

 private:
  html::HtmlPage page_;
};

}  // namespace

void StartHtmlPage(Document& doc) {
  auto sink = std::make_unique<PageSink>();
  sink->page().Start(doc.Output);
  doc.RenderThrough(std::move(sink));
}

}  // namespace talvo
