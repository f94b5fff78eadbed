/*
 * Shows a run's progress in a raised box and turns a click or Escape into a single cancel request;
 * stopping the run is left to whoever receives the signal. The first ShowProgress opens the box,
 * later ones update it, and Finish must follow each run, since it clears the cancelling_ flag that
 * would otherwise block the next Cancel.
 */
#include "ui/run/run_progress_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

#include "ui/named_controls.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

RunProgressPanel::RunProgressPanel(QWidget* parent)
    : QFrame(parent),
      stage_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      cancel_(CommandButton("cmdCancelRun", u"Cancel"_s)) {
  setObjectName(u"fraRunProgress"_s);
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  stage_->setObjectName(u"lblRunStage"_s);
  bar_->setObjectName(u"prgRun"_s);
  // Thousandths of the run, matching the scaling in ShowProgress: 0.25 sets 250.
  bar_->setRange(0, 1000);
  cancel_->setToolTip(u"Stop the run; the results of the previous run stay on show. (Esc)"_s);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(16, 12, 16, 12);
  grid->addWidget(stage_, 0, 0, 1, 2);
  grid->addWidget(bar_, 1, 0);
  grid->addWidget(cancel_, 1, 1);
  grid->setColumnStretch(0, 1);
  setMinimumWidth(380);
  connect(cancel_, &QPushButton::clicked, this, &RunProgressPanel::Cancel);
  // Only while the panel is on show: the shortcut follows its visibility.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &RunProgressPanel::Cancel);
  hide();
}

void RunProgressPanel::ShowProgress(const QString& stage, double fraction, const QRect& area) {
  // Reports may still arrive after Cancel; they move the bar but must not overwrite the cancelling
  // text.
  if (!cancelling_) stage_->setText(stage);
  bar_->setValue(static_cast<int>(fraction * 1000));
  if (isVisible()) return;
  // Sized first, because Recentre works from the current width and height.
  resize(sizeHint().expandedTo(minimumSize()));
  Recentre(area);
  show();
  raise();
}

void RunProgressPanel::Recentre(const QRect& area) { move(area.center() - QPoint(width() / 2, height() / 2)); }

void RunProgressPanel::Finish() {
  hide();
  cancelling_ = false;
  cancel_->setEnabled(true);
  bar_->setValue(0);
}

void RunProgressPanel::Cancel() {
  // Disabling the button does not silence the Escape shortcut, so this keeps a second press from
  // asking again.
  if (cancelling_) return;
  cancelling_ = true;
  cancel_->setEnabled(false);
  stage_->setText(u"Cancelling\u2026"_s);
  Q_EMIT cancelRequested();
}

}  // namespace torv::ui
