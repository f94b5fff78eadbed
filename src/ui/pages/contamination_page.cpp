#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/pages/controls.h"
#include "ui/pages/pages.h"
#include "ui/window_geometry.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

ContaminationPage::ContaminationPage(QWidget* parent) : QWidget(parent) {
  setObjectName(u"ela3ContaminationData"_s);
  auto* left = new QVBoxLayout;
  left->addWidget(FieldsFrame("fraCE", u"Contamination Event Timing  (Normal log scale)"_s,
                              {{u"Mean Time btw Contamination Events (log10 d):"_s, "txtCEMean"},
                               {u"Std Dev forTime btw Contamination Events (log10 d):"_s, "txtCEStdDev"}}));
  left->addWidget(FieldsFrame("fraCELevels", u"Contamination Event Levels (Normal log scale)"_s,
                              {{u"Mean  Levels  (log10 cfu/cm^2): "_s, "txtCEAddMean"},
                               {u"Std Dev for Levels (log10 cfu/cm^2):"_s, "txtCEAddStdDev"}}));
  left->addWidget(FieldsFrame("fraDuration", u"Contamination Event Duration (Normal log scale)"_s,
                              {{u"Mean Contamintion Event Duration (log10 d):"_s, "txtDurationMean"},
                               {u"Std Dev Contamination Event Duration (log10 d):"_s, "txtDurationStdDev"}}));
  left->addStretch(1);

  auto* right = new QVBoxLayout;
  right->addWidget(FieldsFrame("fraTC", u"Transfer Coefficients (Normal Log scale)"_s,
                               {{u"Mean Transfer Coef (log10 fraction/lot): "_s, "txtTCMean"},
                                {u"Std Dev Transfer Coef (log10 fraction/lot): "_s, "txtTCStdDev"}}));
  right->addWidget(FieldsFrame("fraFCSSampled", u"FCS Tested Area (Uniform)"_s,
                               {{u"Min FCS swabbed per test (cm^2):"_s, "txtFCSSwabMin"},
                                {u"Max FCS swabbed per test (cm^2):"_s, "txtFCSSwabMax"},
                                {u"Number of Swabs composited per sample:"_s, "txtFCSSwabsNComposited"}}));
  right->addWidget(FieldsFrame(
      "fraRTESampled", u"RTE Sampled Mass (Uniform)"_s,
      {{u"Min RTE Mass Sampled (g)"_s, "txtRTESampledMin"}, {u"Max RTE Mass Sampled (g)"_s, "txtRTESampledMax"}}));
  right->addStretch(1);

  // The page scrolls when the window is smaller than its layout.
  auto* page = new QHBoxLayout(ScrollingBody(*this));
  page->setContentsMargins(8, 6, 8, 6);
  page->setSpacing(8);
  page->addLayout(left, 1);
  page->addLayout(right, 1);
}

}  // namespace torv::ui
