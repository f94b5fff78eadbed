/*
 * Turns the program's own requests into Qt dialogs, and what the user did into the program's own
 * answers. ShowMessage runs the dialog that MessageDialog builds, a QMessageBox or, for a long
 * text, a ListMessageBox; both give a QMessageBox::StandardButton from exec(), so one switch reads
 * either. ClosedAnswer settles what closing a box without a choice means. The path, printer and
 * size questions block until the user is done and give an empty path, false or no value on Cancel.
 */
#include "ui/user_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

#include "ui/window_geometry.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Exclamation:
      return QMessageBox::Warning;
    case MessageIcon::Critical:
      return QMessageBox::Critical;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton BoxButton(MessageAnswer answer) {
  switch (answer) {
    case MessageAnswer::Yes:
      return QMessageBox::Yes;
    case MessageAnswer::No:
      return QMessageBox::No;
    case MessageAnswer::Save:
      return QMessageBox::Save;
    case MessageAnswer::Discard:
      return QMessageBox::Discard;
    case MessageAnswer::Cancel:
      return QMessageBox::Cancel;
    case MessageAnswer::Ok:
      break;
  }
  return QMessageBox::Ok;
}

QMessageBox::StandardButtons BoxButtons(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::SaveDiscardCancel:
      return QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    case MessageButtons::Ok:
      break;
  }
  return QMessageBox::Ok;
}

// A message with more lines than this is a list (the problems of a run):
// shown whole, it would run off a small screen with its buttons.
constexpr int kLinesInABox = 16;

// The message's first paragraph as a message box shows it, the rest in a
// scrolling text under it, and the buttons always in view. exec() gives the
// QMessageBox::StandardButton pressed, as a message box's does.
class ListMessageBox : public QDialog {
 public:
  ListMessageBox(QWidget* parent, const MessageRequest& request, QMessageBox::StandardButtons buttons,
                 QMessageBox::StandardButton defaultButton)
      : QDialog(parent) {
    setObjectName(u"dlgListMessage"_s);
    setWindowTitle(request.Title);
    // The first blank line is the cut: "Not saved:\n\na\nb" gives the label "Not saved:" and the
    // list "a\nb", with split + 2 stepping over both breaks. Without a blank line the first line
    // is the label and the rest the list.
    const qsizetype split = request.Text.indexOf(u"\n\n"_s);
    auto* text = new QLabel(split < 0 ? request.Text.section(QLatin1Char('\n'), 0, 0) : request.Text.left(split));
    text->setObjectName(u"lblMessageText"_s);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* list =
        new QPlainTextEdit(split < 0 ? request.Text.section(QLatin1Char('\n'), 1) : request.Text.mid(split + 2));
    list->setObjectName(u"txtMessageList"_s);
    list->setReadOnly(true);
    // Both Qt classes give their standard buttons the same values, so the set passes through an
    // int unchanged.
    auto* box = new QDialogButtonBox(QDialogButtonBox::StandardButtons(buttons.toInt()));
    // The button itself becomes the result of exec(). The accepted and rejected signals would not
    // do: they do not tell Yes from Save, and Discard sends neither.
    connect(box, &QDialogButtonBox::clicked, this,
            [this, box](QAbstractButton* button) { done(box->standardButton(button)); });
    // button() gives null for a button the box does not have; then no default is set here.
    if (QPushButton* chosen = box->button(QDialogButtonBox::StandardButton(defaultButton))) chosen->setDefault(true);

    auto* message = new QVBoxLayout;
    message->addWidget(text);
    message->addWidget(list, 1);
    if (!request.Detail.isEmpty()) {
      auto* detail = new QLabel(request.Detail);
      detail->setWordWrap(true);
      message->addWidget(detail);
    }
    auto* top = new QHBoxLayout;
    if (const QMessageBox::Icon icon = BoxIcon(request.Icon); icon != QMessageBox::NoIcon) {
      auto* picture = new QLabel;
      picture->setPixmap(QMessageBox::standardIcon(icon));
      top->addWidget(picture, 0, Qt::AlignTop);
    }
    top->addLayout(message, 1);
    auto* page = new QVBoxLayout(this);
    // Joining the dialog's own layout gives the widgets made above their parent, which deletes
    // them with itself.
    page->addLayout(top, 1);
    page->addWidget(box);
    const QFontMetrics metrics(list->font());
    // One line for each break and four more: 20 breaks ask for 24 lines and 120 pixels. Wrapped
    // lines and the detail text are not counted; the list scrolls where the room is short.
    const int lines = static_cast<int>(request.Text.count(QLatin1Char('\n'))) + 4;
    FitOnScreen(*this, QSize(metrics.averageCharWidth() * 90, metrics.lineSpacing() * lines + 120));
  }

  // Closing the box by its frame or Escape gives the answer that changes nothing.
  void reject() override {
    QDialogButtonBox* box = findChild<QDialogButtonBox*>();
    // The order decides: Save, Discard and Cancel give Cancel, Yes and No give No, and Ok is the
    // answer only where neither of the others is present. This has to agree with ClosedAnswer.
    for (QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok})
      if (box && box->button(QDialogButtonBox::StandardButton(int(answer)))) {
        done(answer);
        return;
      }
    QDialog::reject();
  }
};

}  // namespace

MessageAnswer SystemDialogs::ShowMessage(QWidget* parent, const MessageRequest& request) {
  // The dialog is a temporary of this condition, so it is destroyed before any case runs.
  switch (MessageDialog(parent, request)->exec()) {
    case QMessageBox::Yes:
      return MessageAnswer::Yes;
    case QMessageBox::No:
      return MessageAnswer::No;
    case QMessageBox::Save:
      return MessageAnswer::Save;
    case QMessageBox::Discard:
      return MessageAnswer::Discard;
    case QMessageBox::Cancel:
      return MessageAnswer::Cancel;
    default:
      break;
  }
  // An Ok box also ends here, since Ok has no case above, and ClosedAnswer gives Ok for it.
  return ClosedAnswer(request.Buttons);
}

std::unique_ptr<QDialog> MessageDialog(QWidget* parent, const MessageRequest& request) {
  const QMessageBox::StandardButtons buttons = BoxButtons(request.Buttons);
  // Breaks are counted, not lines: 16 lines have 15 breaks and still make a plain box, 17 lines
  // have 16 and make the list.
  if (request.Text.count(QLatin1Char('\n')) >= kLinesInABox)
    return std::make_unique<ListMessageBox>(parent, request, buttons, BoxButton(request.Default));
  auto box = std::make_unique<QMessageBox>(BoxIcon(request.Icon), request.Title, request.Text, buttons, parent);
  box->setInformativeText(request.Detail);
  // A lone Ok is the escape button by Qt's own rule. For the other sets it is named, so that
  // Escape answers as it does in ListMessageBox.
  if (request.Buttons != MessageButtons::Ok) box->setEscapeButton(BoxButton(ClosedAnswer(request.Buttons)));
  box->setDefaultButton(BoxButton(request.Default));
  return box;
}

QString SystemDialogs::AskPath(QWidget* parent, const FileRequest& request) {
  // A folder needs neither filter nor suffix, so it leaves before the file dialog is set up.
  if (request.Kind == FileDialogKind::Folder)
    return QFileDialog::getExistingDirectory(parent, request.Title, request.StartIn);
  QFileDialog dialog(parent, request.Title, request.StartIn, NameFilterFromPairs(request.Filter));
  if (request.Kind == FileDialogKind::Save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The suffix is added before the dialog checks for an existing file, so
    // the overwrite question names the file that will really be replaced.
    dialog.setDefaultSuffix(request.DefaultSuffix);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  // value(0) gives an empty string rather than failing if the list is empty.
  return dialog.selectedFiles().value(0);
}

bool SystemDialogs::AskPrinter(QWidget* parent, QPrinter& printer) {
  // The dialog works on the caller's printer, so the user's choices are already in it when this
  // gives true.
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

void SystemDialogs::Beep() { QApplication::beep(); }

std::optional<QSize> SystemDialogs::AskPictureSize(QWidget* parent, QSize offered) {
  QDialog dialog(parent);
  dialog.setObjectName(u"dlgPictureSize"_s);
  dialog.setWindowTitle(u"Picture Size"_s);
  auto spin = [](const char* name, int value) {
    auto* box = new QSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    // The range comes before the value because a spin box clamps to the range it has at that
    // moment. Its initial range ends at 99, so an offered 640 would be cut to 99; set in this
    // order it stays 640, while an offered 150 becomes 200.
    box->setRange(200, 10000);
    box->setSingleStep(100);
    box->setValue(value);
    box->setSuffix(u" px"_s);
    return box;
  };
  QSpinBox* width = spin("spnPictureWidth", offered.width());
  QSpinBox* height = spin("spnPictureHeight", offered.height());
  auto* line = new QHBoxLayout;
  auto* widthLabel = new QLabel(u"&Width:"_s);
  // The buddy is the field that gets the focus when the label's underlined letter is pressed with
  // Alt.
  widthLabel->setBuddy(width);
  auto* heightLabel = new QLabel(u"&Height:"_s);
  heightLabel->setBuddy(height);
  line->addWidget(widthLabel);
  line->addWidget(width);
  line->addWidget(heightLabel);
  line->addWidget(height);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(u"The picture's size in pixels (its caption line included):"_s));
  layout->addLayout(line);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The spin boxes belong to `dialog`, which lives until this function returns, so they can still
  // be read after it has closed.
  return QSize(width->value(), height->value());
}

// Gives the answer of each set that starts nothing and discards nothing. MessageDialog uses it for
// the escape button and ShowMessage for a result that names no button it knows.
MessageAnswer ClosedAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::YesNo:
      return MessageAnswer::No;
    case MessageButtons::SaveDiscardCancel:
      return MessageAnswer::Cancel;
    case MessageButtons::Ok:
      break;
  }
  return MessageAnswer::Ok;
}

// Takes descriptions and patterns in turn, separated by bars: "Scenario (*.dat)|*.dat|All
// files|*.*" becomes "Scenario (*.dat);;All files (*)", the form QFileDialog reads.
QString NameFilterFromPairs(const QString& pairs) {
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList filters;
  // Goes by pairs, and i + 1 must exist: a last description without patterns is dropped, and an
  // empty text, which splits into one empty part, gives an empty filter.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    // The description usually repeats its patterns in brackets; Qt reads the
    // patterns from there, so put the real ones in their place.
    description.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)\\s*$")));
    // Semicolons separate the patterns here, spaces in Qt: "*.dat; *.txt" ends as "*.dat *.txt",
    // once each piece is trimmed.
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) {
      p = p.trimmed();
      // Taken as a plain wildcard, "*.*" wants a dot in the name; "*" also shows files without an
      // extension.
      if (p == QStringLiteral("*.*")) p = QStringLiteral("*");
    }
    filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters.join(QStringLiteral(";;"));
}

}  // namespace torv::ui
