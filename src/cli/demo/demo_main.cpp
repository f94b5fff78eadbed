// A small demonstration: runs the engine on a built-in scenario with a fixed
// seed and prints a few figures of the run.
#include <cstdio>

#include "model/run_driver.h"

namespace {

// Builds the scenario as named fields, with numbers held as text, check boxes as 1 and options as
// true, which is the form RunSimulation takes.
torv::Fields DemoScenario() {
  torv::Fields f;
  // Sets one field per plant size from a common stem: "txtNFCS" with 4, 2 and 1 sets txtNFCSLarge
  // to 4, txtNFCSSmall to 2 and txtNFCSVerySmall to 1.
  auto triple = [&f](const char* stem, const char* l, const char* s, const char* vs) {
    f.SetText(std::string(stem) + "Large", l);
    f.SetText(std::string(stem) + "Small", s);
    f.SetText(std::string(stem) + "VerySmall", vs);
  };
  triple("txtFraction", "0.6", "0.3", "0.1");
  triple("txtLotMassMean", "20000", "8000", "3000");
  triple("txtLotMassSD", "5000", "2000", "1000");
  f.SetText("txtSSOPEff", "0.9");
  f.SetText("txtWipeEff", "0.5");
  f.SetText("txtEnhanceEff", "0.99");
  f.SetText("txtFCSTrigger", "2");
  triple("txtNFCS", "4", "2", "1");
  triple("txtNLot", "2", "1", "1");
  f.SetCheck("chkFCSPositiveActionTestLot", 1);
  f.SetCheck("chkFCSPositiveActionClean", 1);
  f.SetCheck("chkLotPositiveActionDispose", 1);
  f.SetText("txtCEMean", "1.2");
  f.SetText("txtCEStdDev", "0.3");
  f.SetText("txtDurationMean", "0.3");
  f.SetText("txtDurationStdDev", "0.2");
  f.SetText("txtCEAddMean", "-1");
  f.SetText("txtCEAddStdDev", "1");
  f.SetText("txtTCMean", "-2");
  f.SetText("txtTCStdDev", "0.5");
  f.SetText("txtFCSSwabMin", "100");
  f.SetText("txtFCSSwabMax", "500");
  f.SetText("txtRTESampledMin", "25");
  f.SetText("txtRTESampledMax", "125");
  triple("txtPPFrac", "0.5", "0.3", "0.1");
  triple("txtPPMinReduct", "0.9", "0.9", "0.9");
  triple("txtPPMaxReduct", "0.999", "0.999", "0.999");
  triple("txtGIPFrac", "0.4", "0.2", "0.1");
  f.SetText("txtGIPEfficMin", "0.5");
  f.SetText("txtGIPEfficMax", "0.99");
  f.SetText("txtPDetectOneFCS", "0.5");
  f.SetText("txtPDetectOneLot", "0.9");
  f.SetText("txtLagReportFCS", "2");
  f.SetText("txtRatioMean", "0.3");
  f.SetText("txtRatioStdDev", "0.1");
  f.SetText("txtFCSAreaLargeMin", "10000");
  f.SetText("txtFCSAreaLargeMax", "50000");
  f.SetText("txtGrowth", "1.5");
  // A single field without a plant size suffix, not to be confused with the txtNLot triple above.
  f.SetText("txtNLots", "100000");
  f.SetOption("optLotRandom", true);
  f.SetOption("optFCSRandom", true);
  return f;
}

}  // namespace

int main() {
  // The fixed seed makes a rerun start from the same random state. The heading printed below
  // spells the seed out as literal text, so change the two together.
  torv::RandomSource rng(1u);
  torv::ModelState model;
  const auto problems = torv::RunSimulation(DemoScenario(), rng, model);
  // The model is read only when the problem list is empty; otherwise the reasons go to stderr and
  // stdout stays empty.
  if (!problems.empty()) {
    std::fprintf(stderr, "%s\n", torv::ProblemsText(problems).c_str());
    return 1;
  }
  std::printf("Torv demonstration run: %d lots per plant size, seed 1\n", model.Params.NLots);
  // The loop relies on the plant sizes being consecutive integers from Large to VerySmall, and
  // uses the same value to index Arrays.Lots.
  for (int s = torv::Large; s <= torv::VerySmall; ++s) {
    const auto& L = model.Arrays.Lots[s];
    int contaminated = 0, fcsTests = 0, fcsPositives = 0, lotPositives = 0;
    // Starting from 0 means a plant size with no LM at retail prints 0.
    double maxRetail = 0;
    // Lots are numbered from 1 to NLots inclusive, so element 0 is not read.
    for (int j = 1; j <= model.Params.NLots; ++j) {
      // The comparison adds 1 for a lot with LM above zero, while the next three lines add the
      // stored values themselves.
      contaminated += L.LM[j] > 0;
      fcsTests += L.FCSSampled[j];
      fcsPositives += L.FCSResult[j];
      lotPositives += L.LotResult[j];
      if (L.LMRetail[j] > maxRetail) maxRetail = L.LMRetail[j];
    }
    // The temporary std::string supplies the terminated text that %s needs and lives until the
    // printf call has finished.
    std::printf("%-10s lots with LM: %7d  FCS tests: %6d  FCS positives: %5d  lot positives: %5d  max LM at retail: %.3g cfu/g\n",
                std::string(torv::PlantSizeName(s)).c_str(), contaminated, fcsTests, fcsPositives, lotPositives, maxRetail);
  }
  return 0;
}
