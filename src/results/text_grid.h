#pragma once
// A result grid as the window shows it: rows by columns of cell texts. Row 0
// holds the headings, column 0 the labels. The results code writes the texts
// exactly as shown and reads numbers back from them where the model does.
#include <string>
#include <string_view>
#include <vector>

namespace torv {

class TextGrid {
 public:
  TextGrid() = default;
  TextGrid(int rows, int cols) : rows_(rows), cols_(cols), cells_(static_cast<size_t>(rows) * cols) {}

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  const std::string& Text(int row, int col) const { return cells_.at(Index(row, col)); }
  void SetText(int row, int col, std::string text) { cells_.at(Index(row, col)) = std::move(text); }
  // The number the cell's text spells ("7.4E-06" gives 7.4e-6), read leniently;
  // an empty cell gives 0.
  double Value(int row, int col) const;

  bool operator==(const TextGrid&) const = default;

 private:
  size_t Index(int row, int col) const {
    return (row < 0 || col < 0 || row >= rows_ || col >= cols_) ? cells_.size()
                                                                : static_cast<size_t>(row) * cols_ + col;
  }
  int rows_ = 0, cols_ = 0;
  std::vector<std::string> cells_;
};

}  // namespace torv
