/*
 * Builds the project page: title, example-data button and run information on the left, the
 * introductory picture on the right. The button is the one control kept in a member; it is created
 * before the constructor body runs and gets its parent when the layout takes it in.
 */
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/pages/controls.h"
#include "ui/pages/pages.h"
#include "ui/window_geometry.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

QLabel* TitleLabel() {
  QLabel* title = Label(u"Torv"_s, "lblTitle");
  QFont font = title->font();
  font.setPixelSize(30);
  font.setBold(true);
  title->setFont(font);
  return title;
}

QGroupBox* RunInformationFrame() {
  QGroupBox* frame = Frame("frmRunInfo", u"Model Run Information"_s);
  QGridLayout* grid = FrameGrid(frame);
  const struct {
    const char* Caption;
    const char* Control;
  } lines[] = {{"Run Name:", "txtRunName"}, {"Authors:", "txtAuthors"}, {"Date:", "txtDate"}};
  int row = 0;
  for (const auto& line : lines) {
    grid->addWidget(Label(QString::fromUtf8(line.Caption)), row, 0);
    grid->addWidget(TextBox(line.Control, 230), row, 1);
    // The counter ends at 3 after the three single-line fields, which is the row the description
    // uses below. A field added to the array moves the description down by itself.
    ++row;
  }
  // The description box is tall, so its label is aligned with the top edge instead of the middle.
  grid->addWidget(Label(u"Description:"_s), row, 0, Qt::AlignTop);
  auto* description = new QPlainTextEdit;
  description->setObjectName(u"txtDescription"_s);
  description->setFixedWidth(230);
  // Tab moves on to the next control, as it does from the single-line boxes, instead of putting a
  // tab character into the text.
  description->setTabChangesFocus(true);
  grid->addWidget(description, row, 1);
  grid->setRowStretch(row, 1);
  return frame;
}

QLabel* IntroPicture() {
  QLabel* picture = Label(QString(), "imgIntroPic");
  picture->setPixmap(QPixmap(u":/torv/intro_picture.png"_s));
  // The label has the pixel size at which the picture is drawn, 388 by 416, so the image is
  // neither cropped nor surrounded by a margin.
  picture->setFixedSize(388, 416);
  return picture;
}

}  // namespace

ProjectPage::ProjectPage(QWidget* parent)
    : QWidget(parent), exampleData_(CommandButton("cmdExampleData", u"&Example Data"_s)) {
  setObjectName(u"ela1ProjInfo"_s);
  auto* left = new QVBoxLayout;
  left->addWidget(TitleLabel());
  left->addSpacing(6);
  left->addWidget(exampleData_, 0, Qt::AlignLeft);
  left->addSpacing(6);
  // The stretch factor gives the spare height to this frame, and inside it the description row
  // takes it up.
  left->addWidget(RunInformationFrame(), 1);

  // The page scrolls when the window is smaller than its layout.
  auto* page = new QHBoxLayout(ScrollingBody(*this));
  page->setContentsMargins(10, 8, 10, 8);
  page->setSpacing(12);
  page->addLayout(left, 1);
  page->addWidget(IntroPicture(), 0, Qt::AlignTop);
}

}  // namespace torv::ui
