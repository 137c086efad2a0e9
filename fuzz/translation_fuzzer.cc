// Fuzzes the in-line translation: the one-pass form that the program uses
// must give, line after line, exactly the bytes, the console messages and
// the carried state (underline flags, script state) of the sequential form.
// The first three bytes choose the version, the state at the start, the
// code page of the structured file (437, 850 or UTF-8) and the two
// underline characters; then each line is two bytes (its context, its
// length, whether it follows a 4.2 footnote's end) and its characters, at
// most the 256 bytes of a line of the structured file with its end code.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "convert/driver.h"
#include "convert/reader.h"
#include "convert/translation.h"
#include "fake_platform.h"
#include "in_process.h"
#include "settings/conversion_settings.h"
#include "translation_reference.h"
#include "wpout/document_sink.h"
#include "wpout/output_buffer.h"

namespace {

// Takes what the output buffer writes out, for the test to compare.
class Collected final : public talvo::DocumentSink {
 public:
  int Take(const unsigned char* bytes, std::size_t count, std::size_t& written) override {
    text.append(reinterpret_cast<const char*>(bytes), count);
    written = count;
    return 0;
  }
  int Finish() override { return 0; }
  std::string text;
};

#define Check(ok) CheckAt(ok, __LINE__)
void CheckAt(bool ok, int line) {
  if (ok) return;
  std::fprintf(stderr, "check failed at line %d\n", line);
  std::abort();
}

std::string HexOf(const std::string& s) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string h;
  for (unsigned char c : s) {
    h += kDigits[c >> 4];
    h += kDigits[c & 15];
    h += ' ';
  }
  return h;
}

// Underline characters worth trying: the defaults, the usual stand-ins, and
// bytes that the markers or the codes themselves hold.
unsigned char FlagChar(unsigned char b) {
  static const unsigned char kChars[] = {0xF4, 0xF5, '~',  '^',  '_',  '-',  0x01, '@',  ' ',  0x09,
                                         0x00, 0x0D, 0x0A, 0x05, 0x06, 0x0C, 0x0E, 0x14, 0x15, 0x94,
                                         0x95, 0x9C, 0x9D, 0xA0, 0xA9, 0xAC, 0xBE, 0xBF, 0xC0, 0xC1,
                                         0xC3, 0xC4, 0xE1, 0xE3, 0xE8, 0xF6, 0xF7, 0xFA, 0x04, 'a'};
  constexpr std::size_t kCount = sizeof kChars;
  return b < 128 ? kChars[b % kCount] : b;
}

struct Outcome {
  std::string bytes;
  std::string console;
  bool open[2];
  talvo::Script script;
};

// The console's lines, sorted: the one-pass form tells of a missing
// character and of a repeated half-line shift where it meets them, the
// sequential form step by step, so that in 850 and UTF-8 they may tell in
// another order.
std::string Sorted(const std::string& console) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < console.size()) {
    std::size_t end = console.find('\n', from);
    end = end == std::string::npos ? console.size() : end + 1;
    lines.push_back(console.substr(from, end - from));
    from = end;
  }
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const std::string& l : lines) all += l;
  return all;
}

Outcome Take(talvo::testing::FakePlatform& fake, const talvo::TranslationState& translation,
             const std::string& bytes) {
  Outcome o{bytes,
            fake.Screen(),
            {translation.UnderlineOpen[talvo::Context::MainText],
             translation.UnderlineOpen[talvo::Context::Footnote]},
            translation.ScriptState};
  fake.ClearScreenLog();
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  talvo::testing::FakePlatform fake;
  talvo::testing::StartFresh(fake);
  talvo::TranslationState translation;
  talvo::ConversionSettings settings;
  talvo::OutputBuffer output;
  Collected collected;
  output.SetTarget(&collected);
  settings.Format = (data[0] & 1) != 0 ? talvo::OutputFormat::Wp50 : talvo::OutputFormat::Wp42;
  const bool wp50 = !talvo::WritesWp42(settings.Format);
  translation.ScriptState = static_cast<talvo::Script>((data[0] >> 1 & 3) % 3);
  translation.UnderlineOpen[talvo::Context::MainText] = data[0] & 8;
  translation.UnderlineOpen[talvo::Context::Footnote] = data[0] & 16;
  const int codePage = data[0] >> 5 & 3;
  settings.CodePage = codePage == 1   ? talvo::kCodePage850
                      : codePage == 2 ? talvo::kCodePageUtf8
                                      : talvo::kCodePage437;
  settings.UnderlineOnChar = FlagChar(data[1]);
  settings.UnderlineOffChar = FlagChar(data[2]);
  // The settings never let the two be equal.
  if (settings.UnderlineOffChar == settings.UnderlineOnChar) settings.UnderlineOffChar ^= 1;
  fake.ClearScreenLog();

  talvo::LineText line;
  std::size_t i = 3;
  while (i + 2 <= size) {
    ++translation.Notices.LineInFile;
    const talvo::Context context =
        (data[i] & 1) != 0 ? talvo::Context::Footnote : talvo::Context::MainText;
    // As the reader sets it: only for 4.2, on the piece behind a footnote.
    const bool startsWithFootnoteEnd =
        !wp50 && context == talvo::Context::MainText && (data[i] & 4);
    std::size_t length = data[i + 1] + (data[i] >> 1 & 1) * 256u;
    i += 2;
    if (length > size - i) length = size - i;
    if (length > 256) length = 256;
    // The piece behind a footnote begins with the footnote's end code, which
    // the reader puts there.
    unsigned char bytes[256];
    std::copy(data + i, data + i + length, bytes);
    if (startsWithFootnoteEnd && length > 0) bytes[0] = talvo::wp::Wp42FootnoteEnd;
    talvo::Bytes text(bytes, length);
    i += length;

    const talvo::TranslationState before = translation;
    line.Assign(text);
    const bool cut = talvo::testing::ReferenceTranslateLine(translation, settings, context, line,
                                                            startsWithFootnoteEnd);
    const Outcome reference = Take(fake, translation, std::string(line.view()));

    translation = before;
    line.Assign(text);
    // As the driver hands it over: leading tabs and the end code may stand
    // apart from the text.
    talvo::LineView view = talvo::LineView::Of(line.bytes(), line.capacity());
    if (data[i - length - 2] & 8) {
      while (view.LeadingTabs < length && text[view.LeadingTabs] == talvo::kTab) ++view.LeadingTabs;
      view.Text = view.Text.subspan(view.LeadingTabs);
      view.Readable -= view.LeadingTabs;
    }
    if ((data[i - length - 2] & 16) && !view.Text.empty() &&
        (view.Text.back() == talvo::wp::HardReturn || view.Text.back() == talvo::wp::SoftReturn)) {
      view.EndCode = view.Text.back();
      view.Text = view.Text.first(view.Text.size() - 1);
    }
    talvo::AppendTranslatedLine(translation, settings, context, output, view,
                                startsWithFootnoteEnd);
    output.FlushAll();
    std::string fast;
    fast.swap(collected.text);
    const Outcome quick = Take(fake, translation, fast);
    Check(fast.size() <= length * translation.Table.MostPerByte);
    // The line is handed to the translation unchanged.
    Check(line.bytes().size() == length && std::equal(text.begin(), text.end(), line.data()));

    if (cut) {
      // The sequential form's storage was full and cut the line (underline
      // characters that the codes hold can make a line grow past it); the
      // one-pass form writes on. Go on from the reference's state.
      translation.UnderlineOpen[talvo::Context::MainText] = reference.open[0];
      translation.UnderlineOpen[talvo::Context::Footnote] = reference.open[1];
      translation.ScriptState = reference.script;
      continue;
    }
    if (quick.bytes != reference.bytes) {
      std::fprintf(
          stderr,
          "version %s, code page %d, on %02X, off %02X, context %d, line:\n%s\nreference:\n%s\n"
          "one pass:\n%s\n",
          wp50 ? "5.0" : "4.2", settings.CodePage, settings.UnderlineOnChar,
          settings.UnderlineOffChar, static_cast<int>(context),
          HexOf(std::string(text.begin(), text.end())).c_str(), HexOf(reference.bytes).c_str(),
          HexOf(quick.bytes).c_str());
    }
    Check(quick.bytes == reference.bytes);
    if (Sorted(quick.console) != Sorted(reference.console)) {
      std::fprintf(stderr, "line:\n%s\nreference told:\n%s\none pass told:\n%s\n",
                   HexOf(std::string(text.begin(), text.end())).c_str(), reference.console.c_str(),
                   quick.console.c_str());
    }
    if (settings.CodePage == talvo::kCodePage437) {
      Check(quick.console == reference.console);
    } else {
      Check(Sorted(quick.console) == Sorted(reference.console));
    }
    Check(quick.open[0] == reference.open[0] && quick.open[1] == reference.open[1]);
    Check(quick.script == reference.script);
  }
  return 0;
}
