// An XML document written with libxml2's xmlTextWriter, which escapes every
// text and attribute value, into a byte sink: the writer's bytes leave
// libxml2 whenever its buffer fills or Flush is called, so that a long
// attribute value does not gather in memory.
#pragma once

#include <libxml/xmlwriter.h>

#include <string_view>

#include "events/output_stream.h"
#include "textutil/counted_string.h"

namespace talvo::xml {

class XmlWriter {
 public:
  // A document in UTF-8, its elements indented by two blanks a level.
  explicit XmlWriter(events::ByteSink& sink);
  XmlWriter(const XmlWriter&) = delete;
  XmlWriter& operator=(const XmlWriter&) = delete;
  ~XmlWriter();

  void StartDocument();
  void StartElement(const char* name);
  void EndElement();
  void Element(const char* name, Bytes text);
  void Attribute(const char* name, Bytes value);
  // An attribute whose value comes in pieces, each escaped as it comes.
  void StartAttribute(const char* name);
  void EndAttribute();
  // Text of an element or attribute (UTF-8, no NUL), escaped.
  void String(Bytes text);
  void String(std::string_view text) { String(AsBytes(text)); }
  // Closes every open element.
  void EndDocument();
  // Hands the sink what libxml2 holds.
  void Flush();
  // False once a call of libxml2 failed (it runs out of memory, say).
  bool Ok() const { return ok_; }

 private:
  void Check(int result) {
    if (result < 0) ok_ = false;
  }

  xmlTextWriterPtr writer_ = nullptr;
  bool ok_ = true;
};

}  // namespace talvo::xml
