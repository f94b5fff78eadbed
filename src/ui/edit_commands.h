#pragma once
// Cut, Copy and Paste of the Edit menu, acting on the focused control: a text
// box (its selection) or a results grid (its selected range as delimited
// text). Any other control is left alone, and so is the clipboard.
class QWidget;

namespace torv::ui {

enum class FocusKind { TextBox, ResultsGrid, Other };
FocusKind KindOf(const QWidget* focused);

void CopyCommand(QWidget* focused);
void CutCommand(QWidget* focused);
void PasteCommand(QWidget* focused);

}  // namespace torv::ui
