#pragma once
// Help, Contents: a short guide inside the program (the inputs, a run, the
// outputs, what the log SSR says); Help, About: version, licence and how to
// cite the program.
#include <QString>

class QDialog;
class QWidget;

namespace torv::ui {

// The guide as rich text, and the About box's text.
QString HelpContentsHtml();
QString AboutText();

// Shows the guide in a window of its own beside the main window, raising the
// one already open rather than opening a second.
QDialog* ShowHelpContents(QWidget& window);

}  // namespace torv::ui
