#pragma once
// The window's inputs as one plain value: the engine never touches a widget.
// The window fills a Fields from its controls before a run or a save and writes
// one back after a load or New; the runner and the tests build one directly.
#include <map>
#include <string>
#include <string_view>

namespace torv {

struct Fields {
  std::map<std::string, std::string, std::less<>> Text;  // text boxes, by control name (txtNLots)
  std::map<std::string, int, std::less<>> Check;         // check boxes: 0 clear, 1 ticked, 2 greyed
  std::map<std::string, bool, std::less<>> Option;       // option buttons: selected or not

  // A control that was never set reads as empty text, a clear box, an unselected option.
  std::string_view TextOf(std::string_view control) const;
  int CheckOf(std::string_view control) const;
  bool OptionOf(std::string_view control) const;

  void SetText(std::string_view control, std::string_view text) { Text[std::string(control)] = std::string(text); }
  void SetCheck(std::string_view control, int state) { Check[std::string(control)] = state; }
  void SetOption(std::string_view control, bool selected) { Option[std::string(control)] = selected; }
};

}  // namespace torv
