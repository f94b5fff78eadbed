#pragma once
// Helpers shared by the scenario tests: scenarios whose
// every value differs from its neighbours, so a value written or read into the
// wrong place shows.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "inputs/fields.h"
#include "support/number_text.h"
#include "engine/parameter_set.h"

namespace torv::scenario_test {

// Every ParameterSet field gets its own value: reals i + 0.25 (negative for
// odd i), counts 3 + i, action check boxes cycling through 0, 1, 2 and hold
// boxes alternating ticked and clear; the output name holds a comma.
inline Fields DistinctScenarioFields() {
  Fields f;
  ParameterSet scratch;
  int i = 0;
  for (const FieldBinding& b : BindFields(scratch)) {
    ++i;
    switch (b.Kind) {
      case FieldKind::Real:
        f.SetText(b.Control, FormatGeneral15((i % 2 ? -1 : 1) * (i + 0.25)));
        break;
      case FieldKind::Count:
        f.SetText(b.Control, std::to_string(3 + i));
        break;
      case FieldKind::Check:
        f.SetCheck(b.Control, i % 3);
        break;
      case FieldKind::HoldFlag:
        f.SetCheck(b.Control, i % 2);
        break;
      case FieldKind::Text:
        f.SetText(b.Control, "run, one.csv");
        break;
    }
  }
  f.SetText("txtRunName", "Distinct values");
  f.SetText("txtAuthors", "Q. Tester");
  f.SetText("txtDate", "3 March");
  f.SetText("txtDescription", "Every field differs");
  f.SetOption("optFCSRandom", false);
  f.SetOption("optFCSSystematic", true);
  f.SetOption("optLotRandom", true);
  f.SetOption("optLotSystematic", false);
  f.SetOption("optCalibrateDeliMeats", false);
  f.SetOption("optCalibrateFrankfurters", true);
  return f;
}

inline void ExpectSameFields(const Fields& actual, const Fields& expected) {
  EXPECT_EQ(actual.Text, expected.Text);
  EXPECT_EQ(actual.Check, expected.Check);
  EXPECT_EQ(actual.Option, expected.Option);
}

}  // namespace torv::scenario_test
