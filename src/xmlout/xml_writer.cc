#include "xmlout/xml_writer.h"

#include <cstring>

namespace talvo::xml {

namespace {

int WriteToSink(void* context, const char* buffer, int length) {
  if (length > 0) {
    static_cast<events::ByteSink*>(context)->Put(
        Bytes(reinterpret_cast<const unsigned char*>(buffer), static_cast<std::size_t>(length)));
  }
  return length;
}

const xmlChar* Name(const char* name) {
  return reinterpret_cast<const xmlChar*>(name);
}

}  // namespace

XmlWriter::XmlWriter(events::ByteSink& sink) {
  xmlOutputBufferPtr out = xmlOutputBufferCreateIO(WriteToSink, nullptr, &sink, nullptr);
  if (out != nullptr) writer_ = xmlNewTextWriter(out);  // owns out from here on
  if (writer_ == nullptr) {
    if (out != nullptr) xmlOutputBufferClose(out);
    ok_ = false;
    return;
  }
  Check(xmlTextWriterSetIndent(writer_, 1));
  Check(xmlTextWriterSetIndentString(writer_, Name("  ")));
}

XmlWriter::~XmlWriter() {
  if (writer_ != nullptr) xmlFreeTextWriter(writer_);
}

void XmlWriter::StartDocument() {
  if (writer_ != nullptr) Check(xmlTextWriterStartDocument(writer_, nullptr, "UTF-8", nullptr));
}

void XmlWriter::StartElement(const char* name) {
  if (writer_ != nullptr) Check(xmlTextWriterStartElement(writer_, Name(name)));
}

void XmlWriter::EndElement() {
  if (writer_ != nullptr) Check(xmlTextWriterEndElement(writer_));
}

void XmlWriter::Element(const char* name, Bytes text) {
  StartElement(name);
  String(text);
  EndElement();
}

void XmlWriter::Attribute(const char* name, Bytes value) {
  StartAttribute(name);
  String(value);
  EndAttribute();
}

void XmlWriter::StartAttribute(const char* name) {
  if (writer_ != nullptr) Check(xmlTextWriterStartAttribute(writer_, Name(name)));
}

void XmlWriter::EndAttribute() {
  if (writer_ != nullptr) Check(xmlTextWriterEndAttribute(writer_));
}

void XmlWriter::String(Bytes text) {
  if (writer_ == nullptr) return;
  // libxml2 takes text ended by a NUL: it is passed on in pieces, each cut
  // where a character begins.
  xmlChar piece[4096];
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t n = text.size() - at;
    if (n > sizeof piece - 1) {
      n = sizeof piece - 1;
      while (n > 1 && (text[at + n] & 0xC0) == 0x80) --n;
    }
    std::memcpy(piece, text.data() + at, n);
    piece[n] = 0;
    Check(xmlTextWriterWriteString(writer_, piece));
    at += n;
  }
}

void XmlWriter::EndDocument() {
  if (writer_ != nullptr) Check(xmlTextWriterEndDocument(writer_));
}

void XmlWriter::Flush() {
  if (writer_ != nullptr) Check(xmlTextWriterFlush(writer_));
}

}  // namespace talvo::xml
