#include "vt_screen.h"

#include <algorithm>

namespace talvo::e2e {

VtScreen::VtScreen(int rows, int cols)
    : rows_(rows),
      cols_(cols),
      cells_(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(cols), ' ')),
      bottom_(rows - 1) {}

void VtScreen::Feed(std::string_view bytes) {
  for (char c : bytes) {
    switch (state_) {
      case State::kText:
        if (c == '\x1b') {
          state_ = State::kEscape;
        } else {
          Put(c);
        }
        break;
      case State::kEscape:
        if (c == '[') {
          state_ = State::kCsi;
          csi_.clear();
        } else {
          state_ = State::kText;  // ESC 7, ESC 8 and the like: not kept
        }
        break;
      case State::kCsi:
        if (c >= 0x40 && c <= 0x7E) {
          bool privateMode = !csi_.empty() && csi_[0] == '?';
          std::vector<int> params;
          int value = -1;
          for (char p : csi_) {
            if (p >= '0' && p <= '9') {
              value = (value < 0 ? 0 : value * 10) + (p - '0');
            } else if (p == ';') {
              params.push_back(value);
              value = -1;
            }
          }
          params.push_back(value);
          Control(c, params, privateMode);
          state_ = State::kText;
        } else {
          csi_ += c;
        }
        break;
    }
  }
}

void VtScreen::Put(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  switch (c) {
    case '\r':
      col_ = 0;
      wrapPending_ = false;
      return;
    case '\n':
      LineFeed();
      return;
    case '\b':
      if (col_ > 0) --col_;
      wrapPending_ = false;
      return;
    case '\t':
      col_ = std::min(cols_ - 1, (col_ / 8 + 1) * 8);
      return;
    default:
      break;
  }
  if (u < 0x20 || u == 0x7F) return;  // bell and other controls show nothing
  if (wrapPending_) {
    col_ = 0;
    LineFeed();
    wrapPending_ = false;
  }
  cells_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(col_)] = c;
  if (col_ == cols_ - 1) {
    wrapPending_ = true;
  } else {
    ++col_;
  }
}

void VtScreen::LineFeed() {
  wrapPending_ = false;
  if (row_ == bottom_) {
    for (int r = top_; r < bottom_; ++r) {
      cells_[static_cast<std::size_t>(r)] = cells_[static_cast<std::size_t>(r + 1)];
    }
    ClearCells(bottom_, 0, cols_ - 1);
  } else if (row_ < rows_ - 1) {
    ++row_;
  }
}

void VtScreen::ClearCells(int row, int from, int to) {
  for (int c = from; c <= to; ++c) {
    cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)] = ' ';
  }
}

void VtScreen::Control(char final, const std::vector<int>& params, bool privateMode) {
  if (privateMode) return;
  auto param = [&](std::size_t i, int fallback) {
    return i < params.size() && params[i] > 0 ? params[i] : fallback;
  };
  auto mode = [&]() { return params.empty() || params[0] < 0 ? 0 : params[0]; };
  wrapPending_ = false;
  switch (final) {
    case 'H':
    case 'f':
      row_ = std::clamp(param(0, 1) - 1, 0, rows_ - 1);
      col_ = std::clamp(param(1, 1) - 1, 0, cols_ - 1);
      break;
    case 'A':
      row_ = std::max(0, row_ - param(0, 1));
      break;
    case 'B':
      row_ = std::min(rows_ - 1, row_ + param(0, 1));
      break;
    case 'C':
      col_ = std::min(cols_ - 1, col_ + param(0, 1));
      break;
    case 'D':
      col_ = std::max(0, col_ - param(0, 1));
      break;
    case 'J':
      if (mode() == 2) {
        for (int r = 0; r < rows_; ++r) ClearCells(r, 0, cols_ - 1);
      } else if (mode() == 0) {
        ClearCells(row_, col_, cols_ - 1);
        for (int r = row_ + 1; r < rows_; ++r) ClearCells(r, 0, cols_ - 1);
      } else {
        for (int r = 0; r < row_; ++r) ClearCells(r, 0, cols_ - 1);
        ClearCells(row_, 0, col_);
      }
      break;
    case 'K':
      if (mode() == 2) {
        ClearCells(row_, 0, cols_ - 1);
      } else if (mode() == 0) {
        ClearCells(row_, col_, cols_ - 1);
      } else {
        ClearCells(row_, 0, col_);
      }
      break;
    case 'r': {
      int top = param(0, 1) - 1;
      int bottom = param(1, rows_) - 1;
      if (top < bottom && bottom < rows_) {
        top_ = top;
        bottom_ = bottom;
      }
      row_ = 0;
      col_ = 0;
      break;
    }
    default:
      break;  // attributes and modes are not kept
  }
}

std::string VtScreen::Row(int row) const {
  if (row < 1 || row > rows_) return {};
  std::string text = cells_[static_cast<std::size_t>(row - 1)];
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string VtScreen::Dump() const {
  std::string all;
  for (int r = 1; r <= rows_; ++r) all += std::to_string(r) + "|" + Row(r) + "\n";
  return all;
}

}  // namespace talvo::e2e
