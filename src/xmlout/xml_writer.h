// XML made by libxml2's text writer and handed to a sink of bytes: the writer
// escapes text and attribute values and keeps the elements balanced. It
// writes fragments, or a whole document after Declaration; what it makes
// reaches the sink in blocks of a few kilobytes, at Flush and at Close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "textutil/counted_string.h"

namespace talvo::xml {

// libxml2 is loaded when the first writer opens, not with the program.
// Loads it now (once: later calls answer at once) and says whether it could
// be; reason then holds the host's words. A writer cannot open without it.
bool LoadXmlLibrary(std::string& reason);
// Its file name, as the host's loader looks for it.
const char* XmlLibraryName();

using SinkFunction = void (*)(void* context, const unsigned char* bytes, std::size_t count);

class XmlWriter {
 public:
  // libxml2 takes text ending in a zero byte: text is handed on in pieces
  // of at most this many bytes.
  static constexpr std::size_t kPieceBytes = 1024;
  // How many bytes of utf8 AttributeText hands libxml2 in its first piece:
  // all of them up to kPieceBytes, else whole characters.
  static std::size_t AttributePiece(Bytes utf8);

  XmlWriter() = default;
  ~XmlWriter();
  XmlWriter(const XmlWriter&) = delete;
  XmlWriter& operator=(const XmlWriter&) = delete;

  // Begins a fragment into sink; false when libxml2 could not start one.
  bool Open(SinkFunction sink, void* context);
  bool IsOpen() const { return writer_ != nullptr; }

  // The XML declaration of a document in UTF-8, before anything else.
  void Declaration();
  // From here on each element stands on a line of its own, indented by two
  // blanks a level.
  void Indent();

  void Start(const char* name);
  void Attribute(const char* name, const char* value);
  void Attribute(const char* name, std::int32_t value);
  void Attribute(const char* name, Bytes value);
  // Text as UTF-8 inside an element (outside any, it is refused and the
  // writer has failed): escaped, never a control character.
  void Text(Bytes utf8);
  void Text(const char* text);
  // Ends the innermost open element: <a/> when it holds nothing.
  void End();
  // Fixed markup that holds no text of the document (whole tags the caller
  // spells out, nothing in them to escape), as it stands: it closes a start
  // tag still open. The caller keeps the elements it opens there balanced.
  void Markup(Bytes fixed);
  // An attribute whose value comes in pieces, each escaped as it comes:
  // however long, it does not gather in memory when flushed now and then.
  void StartAttribute(const char* name);
  void AttributeText(Bytes utf8);
  void EndAttribute();
  // Hands the sink what libxml2 holds.
  void Flush();
  // An element with one attribute and nothing in it.
  void Empty(const char* name, const char* attribute = nullptr, const char* value = nullptr);
  // Open elements.
  int Depth() const { return depth_; }

  // Ends every open element, hands the rest to the sink and lets the
  // writer go.
  void Close();
  // Whether any call of the writer failed (no memory).
  bool Failed() const { return failed_; }

 private:
  void Check(int result) {
    if (result < 0) failed_ = true;
  }

  static int ToSink(void* context, const char* buffer, int length);
  void Settle();

  SinkFunction sink_ = nullptr;
  void* sinkContext_ = nullptr;
  void* writer_ = nullptr;
  void* out_ = nullptr;  // the writer's output buffer
  int depth_ = 0;
  bool tagOpen_ = false;  // the last start tag still waits for its '>'
  bool indented_ = false;
  bool failed_ = false;
};

}  // namespace talvo::xml
