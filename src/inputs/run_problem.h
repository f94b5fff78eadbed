#pragma once
// Why a run cannot be carried out: a list of problems, each naming the field
// (caption and control name) and the limit, shown by the window or printed by
// the runner. The engine's refusals get their names here.
#include <string>
#include <vector>

#include "engine/refusal.h"

namespace torv {

struct ParameterSet;

struct Problem {
  std::string Control;  // txtNLots; empty when no single field is at fault
  std::string Caption;  // "No. Lots to Simulate:"
  std::string Message;  // "must be from 100 to 2000000 lots; it is 50."
  std::string Page;     // "Simulation": the input page that holds the field; empty when none

  // For the runner, with the control name:
  // "No. Lots to Simulate:" (txtNLots) on the Simulation page: must be from 100 to 2000000 lots; it is 50.
  std::string Text() const;
  // For the window, as the user knows the field:
  // "No. Lots to Simulate:" on the Simulation page: must be from 100 to 2000000 lots; it is 50.
  std::string ShownText() const;
};

// Builds a problem for a ParameterSet control, its caption taken from the catalogue.
Problem FieldProblem(const std::string& control, const std::string& message);
// The same for the control that holds `value`, a member of `params`.
Problem ValueProblem(const ParameterSet& params, const void* value, const std::string& message);

// The problem of an engine refusal, its field (and a field its message
// mentions) named from the catalogue.
Problem NamedProblem(const Refusal& refusal);
std::vector<Problem> NamedProblems(const std::vector<Refusal>& refusals);

// Every problem on its own line, for stderr (Text) or a message box (ShownText).
std::string ProblemsText(const std::vector<Problem>& problems);
std::string ShownProblemsText(const std::vector<Problem>& problems);

}  // namespace torv
