#pragma once
// Why a run cannot be carried out: a list of problems, each naming the field
// (caption and control name) and the limit. Thrown inside the engine, caught
// once at the run's boundary, shown by the window or printed by the runner.
#include <stdexcept>
#include <string>
#include <vector>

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

// Every problem on its own line, for stderr (Text) or a message box (ShownText).
std::string ProblemsText(const std::vector<Problem>& problems);
std::string ShownProblemsText(const std::vector<Problem>& problems);

class RunRefused : public std::runtime_error {
 public:
  explicit RunRefused(std::vector<Problem> problems);
  const std::vector<Problem>& Problems() const { return problems_; }

 private:
  std::vector<Problem> problems_;
};

// A bounded draw loop ran out of tries; the caller names the parameter.
class DrawLimitExceeded : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace torv
