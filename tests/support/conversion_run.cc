#include "conversion_run.h"

#include "convert/driver.h"
#include "in_process.h"
#include "settings/run_state.h"

namespace talvo::testing {

Conversion RunConversion(FakePlatform& fake, const std::vector<std::string>& lines, int version,
                         const std::function<void(ConversionSettings&)>& adjust) {
  StartFresh(fake);
  fake.ClearScreenLog();
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  fake.AddFile(kInputName, file);
  RunState run;
  run.Mode = RunMode::Convert;
  run.InputFileName.Assign(std::string_view(kInputName));
  run.InputHostName.Assign(std::string_view(kInputName));
  run.OutputFileName.Assign(std::string_view(kOutputName));
  run.OutputHostName.Assign(std::string_view(kOutputName));

  Conversion c;
  ConversionSettings& s = c.settings;
  s.Format = version == 1   ? OutputFormat::Wp42
             : version == 2 ? OutputFormat::Wp50
                            : OutputFormat::Page;
  s.TextSpacing[Context::MainText] = 1;
  s.HeadingSpacing = 1;
  s.NumberStyle = 1;
  s.HeadingsIndentedAnswered = s.TextIndentedAnswered = s.TextSpacingAnswered = true;
  s.HeadingSpacingAnswered = s.TitleFirstAnswered = s.UnderlineOnAnswered = true;
  s.UnderlineOffAnswered = s.CenterTitleAnswered = s.ProtectHeadingsAnswered = true;
  s.NumberStyleAnswered = s.FormatAnswered = true;
  if (adjust) adjust(s);

  const int code = RunUntilStop([&]() -> Stop {
    DriverState conversion(s);
    if (Stop stop = BeginConversion(conversion, run)) return stop;
    Stop stop = SettleConversionSettings(s, run);
    if (!stop) stop = ConvertStructuredFile(conversion, s);
    if (stop) {
      // Nothing of the document stays.
      AbandonConversion(conversion);
      return stop;
    }
    EndConversion(conversion, s);
    return Stop::None();
  });
  c.exitCode = code == -1 ? 0 : code;
  if (fake.HasFile(kOutputName)) c.document = fake.FileData(kOutputName);
  c.body = c.document;
  if (version == 2)
    c.body = c.document.size() >= kPrefixBytes ? c.document.substr(kPrefixBytes) : "";
  c.screen = fake.Screen();
  const std::string start = "Beginning to read Structured File\n";
  std::size_t from = c.screen.find(start);
  from = from == std::string::npos ? 0 : from + start.size();
  c.messages = c.screen.substr(from);
  return c;
}

}  // namespace talvo::testing
