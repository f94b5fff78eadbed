/*
 * Carries out Cut, Copy and Paste on whichever widget is passed in. Each command first sorts the
 * widget into a kind, then works through the text box helpers or the grid's own methods. The casts
 * to a concrete type rely on that sorting, so a new kind of text box needs changes in KindOf and
 * in both helpers.
 */
#include "ui/edit_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "ui/run/result_grid.h"

namespace torv::ui {

namespace {

QString SelectedText(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->selectedText();
  // A multi-line box hands its line breaks back as paragraph separators.
  QString text = static_cast<QPlainTextEdit*>(box)->textCursor().selectedText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text;
}

void ReplaceSelection(QWidget* box, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) {
    // Inserting replaces the selection, so an empty text deletes it, which is how Cut removes what
    // it copied.
    line->insert(text);
    return;
  }
  static_cast<QPlainTextEdit*>(box)->insertPlainText(text);
}

void PutOnClipboard(const QString& text) {
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setText(text);
}

}  // namespace

FocusKind KindOf(const QWidget* focused) {
  // A null pointer fails these casts, so having no focused widget counts as Other.
  if (qobject_cast<const QLineEdit*>(focused) || qobject_cast<const QPlainTextEdit*>(focused))
    return FocusKind::TextBox;
  if (qobject_cast<const ResultGrid*>(focused)) return FocusKind::ResultsGrid;
  return FocusKind::Other;
}

void CopyCommand(QWidget* focused) {
  switch (KindOf(focused)) {
    case FocusKind::TextBox:
      PutOnClipboard(SelectedText(focused));
      break;
    case FocusKind::ResultsGrid:
      PutOnClipboard(static_cast<ResultGrid*>(focused)->SelectedRangeText());
      break;
    case FocusKind::Other:
      break;
  }
}

void CutCommand(QWidget* focused) {
  switch (KindOf(focused)) {
    case FocusKind::TextBox:
      // The copy must come first, since the replacement leaves nothing selected to read.
      PutOnClipboard(SelectedText(focused));
      ReplaceSelection(focused, QString());
      break;
    case FocusKind::ResultsGrid:
      static_cast<ResultGrid*>(focused)->PerformAction(ResultGrid::kCutAction);
      break;
    case FocusKind::Other:
      break;
  }
}

void PasteCommand(QWidget* focused) {
  switch (KindOf(focused)) {
    case FocusKind::TextBox:
      ReplaceSelection(focused, QApplication::clipboard()->text());
      break;
    case FocusKind::ResultsGrid:
      static_cast<ResultGrid*>(focused)->ReplaceSelectedRange(QApplication::clipboard()->text());
      break;
    case FocusKind::Other:
      break;
  }
}

}  // namespace torv::ui
