#include "opmlout/rfc822_date.h"

#include <string_view>

namespace talvo::opml {

namespace {

void AppendTwoDigits(CountedString<32>& out, int n) {
  out.Append(static_cast<unsigned char>('0' + n / 10 % 10));
  out.Append(static_cast<unsigned char>('0' + n % 10));
}

}  // namespace

CountedString<32> Rfc822Date(const platform::DateTime& when) {
  static constexpr std::string_view kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  CountedString<32> out;
  out.Append(AsBytes(kDays[static_cast<unsigned>(when.weekday) % 7]));
  out.Append(AsBytes(", "));
  AppendTwoDigits(out, when.day);
  out.Append(' ');
  out.Append(AsBytes(kMonths[static_cast<unsigned>(when.month - 1) % 12]));
  out.Append(' ');
  int year = when.year < 0 ? 0 : when.year;
  AppendTwoDigits(out, year / 100);
  AppendTwoDigits(out, year % 100);
  out.Append(' ');
  AppendTwoDigits(out, when.hour);
  out.Append(':');
  AppendTwoDigits(out, when.minute);
  out.Append(':');
  AppendTwoDigits(out, when.second);
  out.Append(AsBytes(" GMT"));
  return out;
}

}  // namespace talvo::opml
