/*
 * Builds the panel of contamination inputs: event timing, levels and duration on the left,
 * transfer and sampling on the right. Captions and control names are first set out as tables, one
 * per frame, then turned into two columns of frames, and those columns are finally placed side by
 * side in the scrolling page.
 */
#include <QVBoxLayout>

#include "ui/pages/controls.h"
#include "ui/pages/pages.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

ContaminationPage::ContaminationPage(QWidget* parent) : QWidget(parent) {
  setObjectName(u"ela3ContaminationData"_s);
  // These tables are named locals because a frame's spec holds only a span over its lines, not a
  // copy. They must stay alive until FieldsColumn has built the boxes; after that the constructor
  // may let them go.
  const FieldLine timing[] = {{u"Mean Time btw Contamination Events (log10 d):"_s, "txtCEMean"},
                              {u"Std Dev forTime btw Contamination Events (log10 d):"_s, "txtCEStdDev"}};
  const FieldLine levels[] = {{u"Mean  Levels  (log10 cfu/cm^2): "_s, "txtCEAddMean"},
                              {u"Std Dev for Levels (log10 cfu/cm^2):"_s, "txtCEAddStdDev"}};
  const FieldLine duration[] = {{u"Mean Contamintion Event Duration (log10 d):"_s, "txtDurationMean"},
                                {u"Std Dev Contamination Event Duration (log10 d):"_s, "txtDurationStdDev"}};
  const FieldLine transfer[] = {{u"Mean Transfer Coef (log10 fraction/lot): "_s, "txtTCMean"},
                                {u"Std Dev Transfer Coef (log10 fraction/lot): "_s, "txtTCStdDev"}};
  const FieldLine swabs[] = {{u"Min FCS swabbed per test (cm^2):"_s, "txtFCSSwabMin"},
                             {u"Max FCS swabbed per test (cm^2):"_s, "txtFCSSwabMax"},
                             {u"Number of Swabs composited per sample:"_s, "txtFCSSwabsNComposited"}};
  const FieldLine sample[] = {{u"Min RTE Mass Sampled (g)"_s, "txtRTESampledMin"},
                              {u"Max RTE Mass Sampled (g)"_s, "txtRTESampledMax"}};
  QVBoxLayout* left = FieldsColumn({{"fraCE", u"Contamination Event Timing  (Normal log scale)"_s, timing},
                                    {"fraCELevels", u"Contamination Event Levels (Normal log scale)"_s, levels},
                                    {"fraDuration", u"Contamination Event Duration (Normal log scale)"_s, duration}});
  QVBoxLayout* right = FieldsColumn({{"fraTC", u"Transfer Coefficients (Normal Log scale)"_s, transfer},
                                     {"fraFCSSampled", u"FCS Tested Area (Uniform)"_s, swabs},
                                     {"fraRTESampled", u"RTE Sampled Mass (Uniform)"_s, sample}});
  // Neither column has a parent until this call, which hands both to the page's layout.
  TwoColumnPage(*this, left, right);
}

}  // namespace torv::ui
