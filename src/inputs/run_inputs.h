#pragma once
// The typed inputs of one run, and the one place where the window's fields
// become them. Everything below this line works on RunInputs: no stage, check
// or result reads a control's text.
#include <string>
#include <vector>

#include "engine/parameter_set.h"
#include "engine/testing_scheme.h"
#include "inputs/fields.h"
#include "inputs/run_problem.h"

namespace torv {

// Which published targets the calibration compares with.
enum class CalibrationProduct { DeliMeats, Frankfurters };

struct RunInputs {
  ParameterSet Params;
  // A pair with neither option selected runs systematic, as the schedules
  // test only for Random.
  TestingScheme FCSScheme = TestingScheme::Systematic;
  TestingScheme LotScheme = TestingScheme::Systematic;
  CalibrationProduct Product = CalibrationProduct::DeliMeats;

  bool operator==(const RunInputs&) const = default;
};

struct ParsedRunInputs {
  RunInputs Inputs;
  // Number fields whose text is empty or not a number, at most one per field
  // in the order of the pages. Such a field stands in the inputs as the
  // lenient reading gives it (0 for most texts), for Save.
  std::vector<Problem> Problems;
  bool Ok() const { return Problems.empty(); }
};

// Reads the fields once, strictly. A field that passes reads exactly as the
// lenient reading gives it.
ParsedRunInputs ParseRunInputs(const Fields& fields);

// What the values mean and what a run needs of them: a share above 1, a
// negative mass, a minimum above its maximum, a lot count outside the
// calendar; one problem per field, in the order of the pages.
std::vector<Problem> CheckRunInputs(const RunInputs& inputs);

// Keeps the first problem of each field and orders them as the fields are on
// the pages, so the first problem is the first field the user meets.
std::vector<Problem> OnePerField(std::vector<Problem> problems);

// Whether a field's text spells a whole number as the lenient reading takes
// it, with nothing left over (blanks aside); empty text does not.
bool IsNumberText(std::string_view text);

}  // namespace torv
