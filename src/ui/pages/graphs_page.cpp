/*
 * Builds the graph panel: a narrow column with the two graph options and the stale-results banner,
 * beside the chart. The chart and options are kept as members so that the window can reach them
 * directly; drawing and switching graphs are not done here.
 */
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/pages/controls.h"
#include "ui/pages/pages.h"
#include "ui/run/graph_chart.h"
#include "ui/window_geometry.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

GraphsPage::GraphsPage(QWidget* parent)
    : QWidget(parent),
      chart_(new GraphChart),
      retail_(OptionButton("optGraphLMRetail", u"LM concentration in RTE product."_s)),
      surface_(OptionButton("optGraphLsppFCS", u"Lspp concentration on FCS (large)"_s)) {
  setObjectName(u"ela5Graphs"_s);
  QGroupBox* select = Frame("fraGraphSelect", u"Graph Selection"_s);
  auto* options = new QVBoxLayout(select);
  options->setContentsMargins(8, 4, 8, 6);
  options->addWidget(surface_);
  options->addWidget(retail_);

  auto* left = new QVBoxLayout;
  left->addWidget(select);
  left->addWidget(StaleResultsLabel(), 0, Qt::AlignLeft);
  left->addStretch(1);
  // The page scrolls when the window is smaller than its layout.
  auto* page = new QHBoxLayout(ScrollingBody(*this));
  page->setContentsMargins(8, 6, 8, 6);
  page->addLayout(left);
  // Only the chart has a stretch factor, so extra width goes to it.
  page->addWidget(chart_, 1);
}

}  // namespace torv::ui
