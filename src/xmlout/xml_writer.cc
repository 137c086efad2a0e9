#include "xmlout/xml_writer.h"

#include <libxml/xmlwriter.h>

#include <cstring>

#include "platform/platform.h"
#include "textutil/integer.h"

namespace talvo::xml {

namespace {

// The functions of libxml2 that the writer calls. The program does not link
// libxml2, which brings a chain of libraries whose loading would cost every
// run more than its conversion: it is loaded when the first writer opens,
// and only the XML formats pay for it. Each is named once here, for both
// its member of the table and the name the library is asked for.
#define TALVO_XML_FUNCTIONS(X)    \
  X(xmlOutputBufferCreateIO)      \
  X(xmlOutputBufferClose)         \
  X(xmlOutputBufferWrite)         \
  X(xmlOutputBufferWriteEscape)   \
  X(xmlNewTextWriter)             \
  X(xmlFreeTextWriter)            \
  X(xmlTextWriterStartDocument)   \
  X(xmlTextWriterSetIndent)       \
  X(xmlTextWriterSetIndentString) \
  X(xmlTextWriterStartElement)    \
  X(xmlTextWriterEndElement)      \
  X(xmlTextWriterWriteAttribute)  \
  X(xmlTextWriterStartAttribute)  \
  X(xmlTextWriterEndAttribute)    \
  X(xmlTextWriterWriteString)     \
  X(xmlTextWriterWriteRawLen)     \
  X(xmlTextWriterFlush)

struct Functions {
#define TALVO_XML_MEMBER(name) decltype(&::name) name = nullptr;
  TALVO_XML_FUNCTIONS(TALVO_XML_MEMBER)
#undef TALVO_XML_MEMBER
};

struct Loaded {
  bool ok = false;
  std::string reason;  // why it could not be loaded
  Functions f;
};

template <typename Function>
bool Find(platform::Library library, const char* name, Function& function, std::string& reason) {
  platform::LibraryFunction found = platform::Get().FindFunction(library, name, reason);
  // Back to the function's own type, which libxml2's header gives.
  function = reinterpret_cast<Function>(found);
  return found != nullptr;
}

Loaded Load() {
  Loaded l;
  platform::Library library = platform::Get().OpenLibrary(TALVO_XML_LIBRARY, l.reason);
  if (library == nullptr) return l;
  Functions& f = l.f;
  std::string& r = l.reason;
  l.ok = true;
#define TALVO_XML_FIND(name) l.ok = l.ok && Find(library, #name, f.name, r);
  TALVO_XML_FUNCTIONS(TALVO_XML_FIND)
#undef TALVO_XML_FIND
  return l;
}

// Loaded once for the whole process, as the host's loader would have at
// start; a library that cannot be loaded is not tried again.
const Loaded& Library() {
  static const Loaded loaded = Load();
  return loaded;
}

// The functions; only once the library has loaded.
const Functions& Xml() {
  return Library().f;
}

int CloseSink(void*) {
  return 0;
}

xmlTextWriterPtr W(void* writer) {
  return static_cast<xmlTextWriterPtr>(writer);
}

const xmlChar* X(const char* text) {
  return reinterpret_cast<const xmlChar*>(text);
}

}  // namespace

bool LoadXmlLibrary(std::string& reason) {
  if (!Library().ok) reason = Library().reason;
  return Library().ok;
}

const char* XmlLibraryName() {
  return TALVO_XML_LIBRARY;
}

XmlWriter::~XmlWriter() {
  if (writer_ != nullptr) Xml().xmlFreeTextWriter(W(writer_));
}

bool XmlWriter::Open(SinkFunction sink, void* context) {
  if (writer_ != nullptr) Xml().xmlFreeTextWriter(W(writer_));
  writer_ = nullptr;
  depth_ = 0;
  tagOpen_ = false;
  indented_ = false;
  failed_ = false;
  sink_ = sink;
  sinkContext_ = context;
  if (!Library().ok) {
    failed_ = true;
    return false;
  }
  xmlOutputBufferPtr out = Xml().xmlOutputBufferCreateIO(ToSink, CloseSink, this, nullptr);
  if (out == nullptr) {
    failed_ = true;
    return false;
  }
  out_ = out;
  writer_ = Xml().xmlNewTextWriter(out);
  if (writer_ == nullptr) {
    Xml().xmlOutputBufferClose(out);
    failed_ = true;
    return false;
  }
  return true;
}

void XmlWriter::Declaration() {
  if (writer_ == nullptr) return;
  // The document's encoding also lets attribute values keep their UTF-8.
  Check(Xml().xmlTextWriterStartDocument(W(writer_), nullptr, "UTF-8", nullptr));
}

void XmlWriter::Indent() {
  if (writer_ == nullptr) return;
  Check(Xml().xmlTextWriterSetIndent(W(writer_), 1));
  indented_ = true;
  Check(Xml().xmlTextWriterSetIndentString(W(writer_), X("  ")));
}

void XmlWriter::StartAttribute(const char* name) {
  if (writer_ == nullptr) return;
  Check(Xml().xmlTextWriterStartAttribute(W(writer_), X(name)));
}

std::size_t XmlWriter::AttributePiece(Bytes utf8) {
  std::size_t n = utf8.size();
  if (n > kPieceBytes) {
    // Whole characters: without a declared encoding libxml2 reads them.
    n = kPieceBytes;
    while (n > 1 && (utf8[n] & 0xC0) == 0x80) --n;
  }
  return n;
}

void XmlWriter::AttributeText(Bytes utf8) {
  if (writer_ == nullptr) return;
  char piece[kPieceBytes + 1];
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::size_t n = AttributePiece(utf8.subspan(at));
    std::memcpy(piece, utf8.data() + at, n);
    piece[n] = 0;
    // In an attribute the writer escapes straight into its output buffer.
    Check(Xml().xmlTextWriterWriteString(W(writer_), X(piece)));
    at += n;
  }
}

void XmlWriter::EndAttribute() {
  if (writer_ == nullptr) return;
  Check(Xml().xmlTextWriterEndAttribute(W(writer_)));
}

void XmlWriter::Flush() {
  if (writer_ == nullptr) return;
  Check(Xml().xmlTextWriterFlush(W(writer_)));
}

void XmlWriter::Start(const char* name) {
  if (writer_ == nullptr) return;
  Check(Xml().xmlTextWriterStartElement(W(writer_), X(name)));
  ++depth_;
  tagOpen_ = true;
}

void XmlWriter::Attribute(const char* name, const char* value) {
  if (writer_ == nullptr) return;
  Check(Xml().xmlTextWriterWriteAttribute(W(writer_), X(name), X(value)));
}

int XmlWriter::ToSink(void* context, const char* buffer, int length) {
  auto* self = static_cast<XmlWriter*>(context);
  if (length > 0) {
    self->sink_(self->sinkContext_, reinterpret_cast<const unsigned char*>(buffer),
                static_cast<std::size_t>(length));
  }
  return length;
}

void XmlWriter::Attribute(const char* name, std::int32_t value) {
  Attribute(name, DecimalText(value).bytes());
}

void XmlWriter::Attribute(const char* name, Bytes value) {
  char zeroEnded[kPieceBytes + 1];
  std::size_t n = value.size() < kPieceBytes ? value.size() : kPieceBytes;
  std::memcpy(zeroEnded, value.data(), n);
  zeroEnded[n] = 0;
  Attribute(name, zeroEnded);
}

void XmlWriter::Text(Bytes utf8) {
  if (writer_ == nullptr) return;
  // libxml2 escapes only inside an element.
  if (depth_ == 0) {
    failed_ = true;
    return;
  }
  // Text goes through libxml2's escaping straight into the output buffer,
  // once the writer has closed an open start tag: the writer's own
  // WriteString makes an escaped copy on the heap for every call.
  if (utf8.empty()) return;
  Settle();
  char piece[kPieceBytes + 1];
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::size_t n = utf8.size() - at < kPieceBytes ? utf8.size() - at : kPieceBytes;
    std::memcpy(piece, utf8.data() + at, n);
    piece[n] = 0;
    Check(
        Xml().xmlOutputBufferWriteEscape(static_cast<xmlOutputBufferPtr>(out_), X(piece), nullptr));
    at += n;
  }
}

void XmlWriter::Markup(Bytes fixed) {
  if (writer_ == nullptr || fixed.empty()) return;
  Settle();
  Check(Xml().xmlOutputBufferWrite(static_cast<xmlOutputBufferPtr>(out_),
                                   static_cast<int>(fixed.size()),
                                   reinterpret_cast<const char*>(fixed.data())));
}

// Bytes that go past the writer straight into its buffer need its state
// settled first: a start tag still open closed, and an indenting writer told
// that content came. Between two elements' tags there is nothing to do.
void XmlWriter::Settle() {
  if (!tagOpen_ && !indented_) return;
  Check(Xml().xmlTextWriterWriteRawLen(W(writer_), X(""), 0));
  tagOpen_ = false;
}

void XmlWriter::Text(const char* text) {
  Text(AsBytes(text));
}

void XmlWriter::End() {
  if (writer_ == nullptr || depth_ == 0) return;
  Check(Xml().xmlTextWriterEndElement(W(writer_)));
  --depth_;
  tagOpen_ = false;
}

void XmlWriter::Empty(const char* name, const char* attribute, const char* value) {
  Start(name);
  if (attribute != nullptr) Attribute(attribute, value);
  End();
}

void XmlWriter::Close() {
  if (writer_ == nullptr) return;
  while (depth_ > 0) End();
  Check(Xml().xmlTextWriterFlush(W(writer_)));
  Xml().xmlFreeTextWriter(W(writer_));
  writer_ = nullptr;
  out_ = nullptr;
}

}  // namespace talvo::xml
