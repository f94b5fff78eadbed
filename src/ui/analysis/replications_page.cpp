/*
 * Lays out the page where sets of replications are set up, and turns its boxes into the plan and
 * the way of running that the views ask for. A run first calls Plan, which checks the boxes and
 * reports faults, then Replicate, which fixes the stopping rule for that run and returns the
 * function that does the work. That function leaves its outcome in a record shared with the page,
 * and ShowStopping reads it once the run has ended. The job's started and finished signals lock
 * and free the boxes. The functions at the end put the page among the window's tabs and add the
 * menu that leads to it.
 */
#include "ui/analysis/replications_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "analysis/statistic_table.h"
#include "ui/analysis/calibrate_dialog.h"
#include "ui/analysis/compare_view.h"
#include "ui/analysis/replications_view.h"
#include "ui/analysis/sensitivity_view.h"
#include "ui/pages/controls.h"
#include "ui/run/draws_choice.h"
#include "ui/ui_text.h"
#include "ui/window_geometry.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

// The job is given the page and the status label, so status_ must stay declared before job_ in the
// class.
ReplicationsPage::ReplicationsPage(AnalysisContext context, QWidget* parent)
    : QWidget(parent),
      context_(std::move(context)),
      replications_(new QSpinBox),
      seed_(SeedBox(u"edtReplicationsSeed"_s)),
      draws_(DrawsChoice("cboReplicationsDraws", DrawScheme::Keyed)),
      until_(new QCheckBox(u"&Until the 95% half-width is at most"_s)),
      halfwidth_(new QLineEdit),
      statistic_(new QComboBox),
      maxReplications_(new QSpinBox),
      stopping_(Label(QString(), "lblStoppingRule")),
      status_(Label(QString(), "lblReplicationsStatus")),
      job_(new AnalysisJob(context_.Dialogs, *this, status_)) {
  setObjectName(u"elaReplications"_s);
  replications_->setObjectName(u"spnReplications"_s);
  // Each replication keeps its retail curve for the band (16 kB), so the
  // largest set stays within some 160 MB.
  replications_->setRange(1, 10000);
  replications_->setValue(16);
  replications_->setToolTip(u"R: how many whole runs of the scenario, each with its own seed."_s);
  until_->setObjectName(u"chkUntilHalfwidth"_s);
  until_->setToolTip(
      u"Run R replications, then double R until the 95% half-width (t interval) of the chosen statistic's mean, "
      u"over its defined values, is at most the number given, or R reaches the most allowed. Replication i keeps "
      u"seed base + i, so the set is the one a plain run of that R gives."_s);
  halfwidth_->setObjectName(u"edtUntilHalfwidth"_s);
  halfwidth_->setText(u"0.5"_s);
  halfwidth_->setMaximumWidth(90);
  halfwidth_->setToolTip(u"The 95% half-width to reach: a number above 0, in the statistic's own units."_s);
  statistic_->setObjectName(u"cboUntilStatistic"_s);
  for (const std::string& name : analysis::StatisticNames()) statistic_->addItem(Qs(name));
  // Picks the entry by its text, so the list has to be filled first; a text that is not in the
  // list would leave the choice unchanged.
  statistic_->setCurrentText(u"Log SSR"_s);
  statistic_->setMaxVisibleItems(20);
  statistic_->setToolTip(u"The statistic whose mean the half-width is of."_s);
  maxReplications_->setObjectName(u"spnUntilMaxReplications"_s);
  // The range comes before the value, as a spin box starts with a maximum of 99 and would cut a
  // larger value down to it.
  maxReplications_->setRange(1, 10000);
  maxReplications_->setValue(analysis::kStoppingMaxReplications);
  maxReplications_->setToolTip(u"The most replications the rule runs before it stops unmet."_s);
  stopping_->setWordWrap(true);
  // The setup refers to this page's own context, job and status label, and its two callbacks
  // capture this, so the views rely on the page for as long as they use it. Both views get the
  // same job.
  const ReplicationSetup setup{context_, *job_, *status_, [this] { return Plan(); }, [this] { return Replicate(); }};
  replicationsView_ = new ReplicationsView(setup);
  compareView_ = new CompareView(setup);
  replicationsView_->AddResultTab(compareView_, u"Compare"_s);

  // The controls: R, seed, Run; progress and Cancel; the other analyses.
  auto* controls = new QGridLayout;
  controls->setHorizontalSpacing(8);
  controls->addWidget(Label(u"Replications (R):"_s), 0, 0);
  controls->addWidget(replications_, 0, 1);
  controls->addWidget(Label(u"Base seed:"_s), 0, 2);
  controls->addWidget(seed_, 0, 3);
  controls->addWidget(replicationsView_->RunButton(), 0, 4);
  // The empty column 5 takes the spare width, which keeps Calibrate and Sensitivity at the right.
  controls->setColumnStretch(5, 1);
  QPushButton* calibrate = CommandButton("cmdOpenCalibrate", u"Calibrate…"_s);
  QPushButton* sensitivity = CommandButton("cmdOpenSensitivity", u"Sensitivity…"_s);
  calibrate->setToolTip(u"Fit chosen inputs to the retail targets by the mean log SSR over fixed seeds."_s);
  sensitivity->setToolTip(u"An output at each chosen input's low and high value, as a tornado chart."_s);
  controls->addWidget(calibrate, 0, 6);
  controls->addWidget(sensitivity, 0, 7);
  // Under the seed: the seed replays a replication only with the same draws.
  QLabel* drawsLabel = Label(u"Random numbers:"_s);
  drawsLabel->setBuddy(draws_);
  drawsLabel->setToolTip(draws_->toolTip());
  controls->addWidget(drawsLabel, 1, 2);
  controls->addWidget(draws_, 1, 3, 1, 2, Qt::AlignLeft);
  // The stopping rule, a line of its own: check box, half-width, statistic,
  // the most replications, and how the last run stopped.
  auto* rule = new QHBoxLayout;
  rule->setSpacing(6);
  rule->addWidget(until_);
  rule->addWidget(halfwidth_);
  QLabel* of = Label(u"for"_s);
  of->setBuddy(statistic_);
  rule->addWidget(of);
  rule->addWidget(statistic_);
  QLabel* most = Label(u"R at most:"_s);
  most->setBuddy(maxReplications_);
  rule->addWidget(most);
  rule->addWidget(maxReplications_);
  rule->addWidget(stopping_, 1);
  controls->addLayout(rule, 2, 0, 1, 8);
  controls->addWidget(new JobProgress(*job_, u"Replications"_s), 3, 0, 1, 8);

  // The page scrolls when the window is smaller than its layout.
  auto* page = new QVBoxLayout(ScrollingBody(*this));
  page->setContentsMargins(10, 8, 10, 6);
  page->setSpacing(6);
  page->addLayout(controls);
  page->addWidget(replicationsView_, 1);
  page->addWidget(status_);

  connect(calibrate, &QPushButton::clicked, this, &ReplicationsPage::OpenCalibrate);
  connect(sensitivity, &QPushButton::clicked, this, &ReplicationsPage::OpenSensitivity);
  connect(job_, &AnalysisJob::started, this, [this] { SetBusy(true); });
  connect(job_, &AnalysisJob::finished, this, [this] { SetBusy(false); });
  connect(until_, &QCheckBox::toggled, this, [this] { FollowRuleBox(); });
  // No toggled signal has come yet, so this first call is what disables the rule's fields while
  // the box is unchecked.
  FollowRuleBox();
  // Slots run in the order they were connected, so the stopping line is up to date before the page
  // passes the signal on to its own listeners.
  connect(replicationsView_, &ReplicationsView::replicationsFinished, this, [this] { ShowStopping(); });
  connect(replicationsView_, &ReplicationsView::replicationsFinished, this, &ReplicationsPage::replicationsFinished);
  connect(compareView_, &CompareView::comparisonFinished, this, &ReplicationsPage::comparisonFinished);
}

const analysis::ReplicationSet* ReplicationsPage::ShownSet() const { return replicationsView_->ShownSet(); }

const analysis::Comparison* ReplicationsPage::ShownComparison() const { return compareView_->ShownComparison(); }

// None can mean that the box is unchecked or that the number cannot be used; Plan looks at the box
// first to tell the two apart.
std::optional<analysis::StoppingRule> ReplicationsPage::Rule() const {
  if (!until_->isChecked()) return std::nullopt;
  bool ok = false;
  // Read in the C locale, so the decimal sign is a point whatever the user's settings. The text
  // may also parse as inf or nan, which the next test turns away.
  const double target = QLocale::c().toDouble(halfwidth_->text().trimmed(), &ok);
  if (!ok || !std::isfinite(target) || target <= 0) return std::nullopt;
  return analysis::StoppingRule{Std(statistic_->currentText()), target, maxReplications_->value()};
}

// Reads the boxes into a plan. Each return without one follows a message to the user, so a caller
// only has to stop.
std::optional<analysis::ReplicationPlan> ReplicationsPage::Plan() {
  // With the rule, up to its most replications are seeded from the base.
  int seedsUsed = replications_->value();
  if (until_->isChecked()) {
    if (!Rule()) {
      job_->Message(u"The 95% half-width to reach must be a number above 0; it is \"%1\"."_s.arg(halfwidth_->text()));
      return std::nullopt;
    }
    if (replications_->value() > maxReplications_->value()) {
      job_->Message(u"R (%1) is more than the most replications the rule may run (%2)."_s.arg(replications_->value())
                        .arg(maxReplications_->value()));
      return std::nullopt;
    }
    // The seed check has to cover the longest run the rule allows, not just its start: with R = 16
    // and at most 200, the count is 200. The plan itself still carries R = 16, and the limit
    // travels in the rule.
    seedsUsed = maxReplications_->value();
  }
  // Replication i of a set (and of each side of a comparison) takes base + i.
  const std::optional<uint32_t> baseSeed =
      BaseSeedFrom(*seed_, {seedsUsed, u"of the replications"_s}, [this](const QString& text) { job_->Message(text); });
  if (!baseSeed) return std::nullopt;
  analysis::ReplicationPlan plan;
  plan.Replications = replications_->value();
  plan.BaseSeed = *baseSeed;
  plan.Draws = ChosenDraws(*draws_);
  plan.CurvePoints = kBandCurvePoints;
  return plan;
}

// Call this after Plan has accepted the boxes: an unusable half-width makes Rule return none,
// which here would mean a plain run. The rule is copied into the record now, so later changes to
// the boxes do not reach a run under way.
ReplicateRun ReplicationsPage::Replicate() {
  auto end = std::make_shared<RunEnd>();
  end->Rule = Rule();
  // The page and the returned function share the record, so it lives as long as either needs it,
  // even if a later run puts a new one in lastRun_.
  lastRun_ = end;
  // Filled in on the job's thread; read on this one once the job finished.
  return [end](const RunInputs& inputs, const analysis::ReplicationPlan& plan, const analysis::JobControl& control) {
    // A plain run fills in only Finished; the other fields keep their defaults, and ShowStopping
    // does not read them without a rule.
    if (!end->Rule) {
      analysis::ReplicationSet set = analysis::RunReplications(inputs, plan, control);
      end->Finished = set.Complete();
      return set;
    }
    analysis::StoppingOutcome outcome = analysis::RunUntilHalfwidth(inputs, plan, *end->Rule, control);
    end->Finished = outcome.Set.Complete();
    // Counted from the seeds, since the rule decides how many replications the set ends with. This
    // must come before the set is moved out below.
    end->Replications = static_cast<int>(outcome.Set.Seeds.size());
    end->Halfwidth = outcome.Halfwidth;
    end->Met = outcome.Met;
    // A member of a local object is copied by a plain return, so the move spares a copy of the
    // whole set.
    return std::move(outcome.Set);
  };
}

void ReplicationsPage::ShowStopping() {
  // A run that was cancelled or refused leaves the results, and this line,
  // as they were.
  if (!lastRun_ || !lastRun_->Finished) return;
  const RunEnd& end = *lastRun_;
  // A finished plain run has no rule to report on, so the line of an earlier run with one is
  // removed.
  if (!end.Rule) {
    stopping_->clear();
    return;
  }
  const QString halfwidth = end.Halfwidth ? ShortNumber(*end.Halfwidth) : u"not defined"_s;
  // The last three texts are filled in by one arg call, so a percent sign within one of them is
  // not taken for a place to put the next.
  QString text = u"R = %1: the 95% half-width of the mean of %2 is %3 (target %4): "_s.arg(end.Replications)
                     .arg(Qs(end.Rule->Statistic), halfwidth, ShortNumber(end.Rule->TargetHalfwidth));
  text += end.Met ? u"met."_s : u"not met within %1 replications."_s.arg(end.Rule->MaxReplications);
  stopping_->setText(text);
}

// Sets the rule's fields from the box's state. Testing isEnabled as well lets SetBusy lock them
// all by disabling the box alone, with its check mark kept for afterwards.
void ReplicationsPage::FollowRuleBox() {
  const bool on = until_->isChecked() && until_->isEnabled();
  halfwidth_->setEnabled(on);
  statistic_->setEnabled(on);
  maxReplications_->setEnabled(on);
  replications_->setToolTip(on ? u"R: the replications of the first batch; the rule then doubles R until it is met."_s
                               : u"R: how many whole runs of the scenario, each with its own seed."_s);
}

void ReplicationsPage::SetBusy(bool busy) {
  replications_->setEnabled(!busy);
  seed_->setEnabled(!busy);
  draws_->setEnabled(!busy);
  until_->setEnabled(!busy);
  // Enabling or disabling the box sends no toggled signal, so the rule's fields have to be brought
  // into line here.
  FollowRuleBox();
}

// ---- The other analyses ------------------------------------------------------------

void ReplicationsPage::OpenCalibrate() {
  // Made at the first opening, when the page already sits in its window and window() gives the
  // dialog the right parent. Later calls reuse it and bring it to the front.
  if (!calibrate_) calibrate_ = new CalibrateDialog(context_, window());
  calibrate_->show();
  calibrate_->raise();
  calibrate_->activateWindow();
}

void ReplicationsPage::OpenSensitivity() {
  // Made on first use and then kept, in the same way as the Calibrate dialog.
  if (!sensitivity_) sensitivity_ = new SensitivityView(context_, window());
  sensitivity_->show();
  sensitivity_->raise();
  sensitivity_->activateWindow();
}

namespace {

// The tabs with a little less space either side of their captions, so that
// nine captions fit the width eight filled; the captions keep their font.
class NarrowTabs : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    // The product is taken before the division, since 2 / 3 alone is 0 in whole numbers: a space
    // of 20 becomes 40 / 3 = 13.
    return metric == PM_TabBarTabHSpace ? value * 2 / 3 : value;
  }
};

}  // namespace

ReplicationsPage* AddReplicationsPage(QTabWidget& pages, AnalysisContext context) {
  auto* page = new ReplicationsPage(std::move(context));
  pages.addTab(page, u"Replica&tions"_s);
  QTabBar* bar = pages.tabBar();
  // Passing the style's name makes a new base style for the proxy. Passing the style object itself
  // would hand the proxy ownership of a style that other widgets use.
  auto* narrow = new NarrowTabs(bar->style()->name());
  // setStyle does not take ownership, so the bar is made the parent and deletes the style with
  // itself.
  narrow->setParent(bar);
  bar->setStyle(narrow);
  return page;
}

void AddAnalysisMenu(QMenuBar& bar, ReplicationsPage& page) {
  auto* menu = new QMenu(u"A&nalysis"_s, &bar);
  menu->setObjectName(u"mnuAnalysis"_s);
  QAction* help = nullptr;
  for (QAction* action : bar.actions())
    if (action->menu() && action->menu()->objectName() == u"mnuHelp"_s) help = action;
  // Without a Help menu, help is still null and the new menu goes to the end of the bar.
  bar.insertMenu(help, menu);
  // Handlers are tied to the menu's lifetime, not the page's, and those below hold the page by
  // reference, so the page must live as long as the menu can be used.
  auto item = [menu](const char* name, const QString& caption, const QString& hint, auto handler) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setStatusTip(hint);
    QObject::connect(action, &QAction::triggered, menu, handler);
  };
  item("mnuReplications", u"&Replications"_s, u"Show the Replications page."_s, [&page] {
    // A tab widget keeps its pages in an inner stacked widget, so the tab widget is the page's
    // grandparent. If the page stands elsewhere, the cast gives null and the command does nothing.
    if (auto* pages = qobject_cast<QTabWidget*>(page.parentWidget() ? page.parentWidget()->parentWidget() : nullptr))
      pages->setCurrentWidget(&page);
  });
  item("mnuCalibrate", u"&Calibrate\u2026"_s, u"Fit chosen inputs to the retail targets."_s,
       [&page] { page.OpenCalibrate(); });
  item("mnuSensitivity", u"&Sensitivity\u2026"_s, u"An output at each chosen input's low and high value."_s,
       [&page] { page.OpenSensitivity(); });
}

}  // namespace torv::ui
