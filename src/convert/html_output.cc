#include "convert/html_output.h"

#include "htmlout/html_page.h"
#include "wpout/document.h"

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

PageSink gPageSink;

}  // namespace

void StartHtmlPage() {
  gPageSink.page().Start(gDocument.Output);
  gDocument.Sink = &gPageSink;
}

}  // namespace talvo
