// A small VT100 screen for end-to-end tests: feeds on a terminal's raw output
// and keeps what a user would see (cursor moves, clearing, the scrolling
// region, line feeds that scroll inside it). Attributes are not kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvo::e2e {

class VtScreen {
 public:
  explicit VtScreen(int rows = 25, int cols = 80);

  void Feed(std::string_view bytes);
  // Row text, 1-based, without trailing blanks.
  std::string Row(int row) const;
  // All rows, each ended by a newline; for failure messages.
  std::string Dump() const;
  int CursorRow() const { return row_ + 1; }
  int CursorColumn() const { return col_ + 1; }
  int RegionTop() const { return top_ + 1; }
  int RegionBottom() const { return bottom_ + 1; }

 private:
  void Put(char c);
  void LineFeed();
  void Control(char final, const std::vector<int>& params, bool privateMode);
  void ClearCells(int row, int from, int to);

  int rows_;
  int cols_;
  std::vector<std::string> cells_;
  int row_ = 0;
  int col_ = 0;
  bool wrapPending_ = false;
  int top_ = 0;
  int bottom_;
  // Escape-sequence parsing state.
  enum class State { kText, kEscape, kCsi } state_ = State::kText;
  std::string csi_;
};

}  // namespace talvo::e2e
