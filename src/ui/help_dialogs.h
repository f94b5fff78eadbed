#pragma once
// Help, Contents: a short guide inside the program (the inputs, a run, the
// outputs, what the log SSR says, where files go, and the analyses:
// Replications, Compare, Calibrate, Sensitivity and the stopping rule, in a
// risk assessor's words); Help, About: version, licence and how to
// cite the program.
#include <QString>

class QDialog;
class QWidget;

namespace torv::ui {

// The guide as rich text, and the About box's text.
QString HelpContentsHtml();
// The analyses' part of the guide, under the anchor "analyses".
QString AnalysesHelpHtml();
QString AboutText();

// Shows the guide in a window of its own beside the main window, raising the
// one already open rather than opening a second; at `anchor` ("analyses")
// when one is given, otherwise at the top.
QDialog* ShowHelpContents(QWidget& window, const QString& anchor = {});

}  // namespace torv::ui
