#pragma once
// The hint over each input field: what it means, its unit and the values it
// may hold, as the control catalogue words them.
class QWidget;

namespace torv::ui {

// Gives every catalogue field under `root` its hint.
void ShowFieldHints(QWidget& root);

}  // namespace torv::ui
