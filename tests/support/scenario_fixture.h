/*
 * Builds a filled-in set of fields for tests that need a plausible run, with the number of lots
 * left to the caller. Values go in as text under their control names, just as typed, and InputsOf
 * then turns them into typed inputs through ParseRunInputs. It hands back only the Inputs part of
 * that result, so a test interested in the rest calls ParseRunInputs itself.
 */
#pragma once
// A realistic scenario as the window would hand it to the engine.
#include <string>

#include "inputs/fields.h"
#include "inputs/run_inputs.h"

namespace torv::testing_support {

inline Fields RealisticScenario(int nLots) {
  Fields f;
  // Sets one value for each of three plant sizes by adding the size to the stem: "txtNLot" with 2,
  // 1, 1 fills txtNLotLarge, txtNLotSmall and txtNLotVerySmall.
  auto triple = [&f](const std::string& stem, const char* l, const char* s, const char* vs) {
    f.SetText(stem + "Large", l);
    f.SetText(stem + "Small", s);
    f.SetText(stem + "VerySmall", vs);
  };
  // The three shares add up to 1; keep that when changing one.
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
  // In this and the other Min and Max pairs the lower value comes first; keep Min below Max.
  f.SetText("txtFCSSwabMin", "100");
  f.SetText("txtFCSSwabMax", "500");
  f.SetText("txtFCSSwabsNComposited", "1");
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
  f.SetText("txtLagReportLot", "2");
  f.SetText("txtRatioMean", "0.3");
  f.SetText("txtRatioStdDev", "0.1");
  f.SetText("txtFCSAreaLargeMin", "10000");
  f.SetText("txtFCSAreaLargeMax", "50000");
  f.SetText("txtGrowth", "1.5");
  f.SetText("txtNLots", std::to_string(nLots));
  f.SetText("txtOutputFile", "lots.csv");
  // Only the chosen button of each choice is set; its counterpart, such as optLotSystematic, is
  // not written at all.
  f.SetOption("optLotRandom", true);
  f.SetOption("optFCSRandom", true);
  f.SetOption("optCalibrateDeliMeats", true);
  return f;
}

// The typed inputs the fields give, as a run reads them.
inline RunInputs InputsOf(const Fields& fields) { return ParseRunInputs(fields).Inputs; }

}  // namespace torv::testing_support
