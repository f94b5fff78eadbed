/*
 * Turns problems into text, one per line, in the form "Caption" (control): message; an empty
 * caption or control drops out together with its quotes or brackets.
 */
#include "model/run_problem.h"

#include "model/parameter_set.h"

namespace torv {

std::string Problem::Text() const {
  std::string out;
  if (!Caption.empty()) out.append("\"").append(Caption).append("\"");
  if (!Control.empty()) {
    if (!out.empty()) out.append(" ");
    out.append("(").append(Control).append(")");
  }
  if (!out.empty()) out.append(": ");
  return out.append(Message);
}

Problem FieldProblem(const std::string& control, const std::string& message) {
  return Problem{control, CaptionOf(control), message};
}

std::string ProblemsText(const std::vector<Problem>& problems) {
  std::string out;
  for (const Problem& p : problems) {
    if (!out.empty()) out += "\n";
    out += p.Text();
  }
  return out;
}

// The base class is built first, so the text is made while `problems` still has its entries; only
// then are they moved.
RunRefused::RunRefused(std::vector<Problem> problems)
    : std::runtime_error(ProblemsText(problems)), problems_(std::move(problems)) {}

}  // namespace torv
