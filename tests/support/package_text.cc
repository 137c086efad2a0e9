#include "package_text.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>

#include "zip_reader.h"

namespace talvo::testing {

namespace {

bool Named(const xmlNode* n, const char* prefix, const char* name) {
  return n->type == XML_ELEMENT_NODE && n->ns != nullptr && n->ns->prefix != nullptr &&
         std::strcmp(reinterpret_cast<const char*>(n->ns->prefix), prefix) == 0 &&
         std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0;
}

void AddText(std::string& out, const xmlChar* content) {
  for (const char* c = reinterpret_cast<const char*>(content); *c != 0; ++c) {
    if (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r') continue;
    out += *c;
  }
}

// Every part well-formed, each parsed document handed to use.
template <typename Use>
bool EachPart(const std::string& package, Use use) {
  std::vector<ZipEntry> entries;
  if (!ReadZip(package, entries)) return false;
  for (const ZipEntry& e : entries) {
    if (e.name == "mimetype") continue;
    xmlDocPtr doc =
        xmlReadMemory(e.data.data(), static_cast<int>(e.data.size()), e.name.c_str(), nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) return false;
    use(e.name, xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
  }
  return true;
}

void WalkOdt(const xmlNode* n, PackageText& t, bool inNote) {
  for (; n != nullptr; n = n->next) {
    if (n->type == XML_TEXT_NODE) {
      AddText(inNote ? t.notes.back() : t.main, n->content);
      continue;
    }
    if (Named(n, "text", "note-citation")) continue;
    if (Named(n, "text", "note-body")) {
      t.notes.emplace_back();
      WalkOdt(n->children, t, true);
      continue;
    }
    WalkOdt(n->children, t, inNote);
  }
}

void WalkDocx(const xmlNode* n, std::string& out) {
  for (; n != nullptr; n = n->next) {
    if (n->type == XML_TEXT_NODE) {
      if (n->parent != nullptr && Named(n->parent, "w", "t")) AddText(out, n->content);
      continue;
    }
    if (Named(n, "w", "noBreakHyphen")) out += "\u2011";
    if (Named(n, "w", "softHyphen")) out += "\xC2\xAD";
    WalkDocx(n->children, out);
  }
}

}  // namespace

bool OdtText(const std::string& package, PackageText& text) {
  text = PackageText{};
  return EachPart(package, [&](const std::string& name, const xmlNode* root) {
    if (name == "content.xml") WalkOdt(root, text, false);
  });
}

bool DocxText(const std::string& package, PackageText& text) {
  text = PackageText{};
  return EachPart(package, [&](const std::string& name, const xmlNode* root) {
    if (name == "word/document.xml") WalkDocx(root, text.main);
    if (name != "word/footnotes.xml") return;
    for (const xmlNode* n = root->children; n != nullptr; n = n->next) {
      if (!Named(n, "w", "footnote") || xmlHasProp(n, BAD_CAST "type") != nullptr) continue;
      text.notes.emplace_back();
      WalkDocx(n->children, text.notes.back());
    }
  });
}

}  // namespace talvo::testing
