/*
 * Builds the results panel from three grids: the output statistics on top, then two contingency
 * tables, one for simultaneous and one for lagged tests. The grids are created first at their
 * fixed shapes and kept as members, so that they can be filled after a run. Both contingency grids
 * share one shape.
 */
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "results/result_grids.h"
#include "ui/pages/controls.h"
#include "ui/pages/pages.h"
#include "ui/run/result_grid.h"
#include "ui/window_geometry.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

OutputStatsPage::OutputStatsPage(QWidget* parent)
    : QWidget(parent),
      stats_(new ResultGrid("flxOutputStats", kOutputStatsShape.Rows, kOutputStatsShape.Cols)),
      contingency_(new ResultGrid("flxContingency", kContingencyShape.Rows, kContingencyShape.Cols)),
      lagged_(new ResultGrid("flxContingencyLag", kContingencyShape.Rows, kContingencyShape.Cols)) {
  setObjectName(u"elaTab6"_s);
  // The page scrolls when the window is smaller than its layout.
  auto* page = new QGridLayout(ScrollingBody(*this));
  page->setContentsMargins(10, 8, 10, 8);
  page->setHorizontalSpacing(14);
  page->setVerticalSpacing(6);
  // The statistics span the caption and table columns used below, leaving column 2 for the banner.
  page->addWidget(stats_, 0, 0, 1, 2, Qt::AlignLeft);
  page->addWidget(StaleResultsLabel(), 0, 2, Qt::AlignLeft | Qt::AlignTop);

  QLabel* heading = Label(u"Contingency Table"_s, "lblContingency");
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  page->addWidget(heading, 1, 0, 1, 2);

  page->addWidget(WrappingLabel(u"Large Plant Results.  Simulataneous tests."_s, "lblContingencySimultaneous"), 2, 0,
                  Qt::AlignTop);
  page->addWidget(contingency_, 2, 1, Qt::AlignLeft);
  page->addWidget(WrappingLabel(u"Large Plant Results.  Lagged tests."_s, "lblContingencyLagged"), 3, 0, Qt::AlignTop);
  page->addWidget(lagged_, 3, 1, Qt::AlignLeft);
  // Column 2 and the empty row 4 absorb spare room, which keeps the tables packed at the top left.
  page->setColumnStretch(2, 1);
  page->setRowStretch(4, 1);
}

}  // namespace torv::ui
