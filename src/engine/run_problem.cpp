/*
 * Turns problems into text and looks up the caption and page of the field at fault in the control
 * catalogue. Both text forms share the same two helpers and differ only in whether the control
 * name is shown.
 */
#include "engine/run_problem.h"

#include "inputs/control_catalogue.h"

namespace torv {

namespace {

std::string Describe(const Problem& p, bool withControl) {
  std::string out;
  if (!p.Caption.empty()) out.append("\"").append(p.Caption).append("\"");
  if (withControl && !p.Control.empty()) {
    if (!out.empty()) out.append(" ");
    out.append("(").append(p.Control).append(")");
  }
  if (!p.Page.empty()) out.append(" on the ").append(p.Page).append(" page");
  // The colon needs something before it, so a problem tied to no field reads as its bare message.
  if (!out.empty()) out.append(": ");
  return out.append(p.Message);
}

std::string Lines(const std::vector<Problem>& problems, bool withControl) {
  std::string out;
  for (const Problem& p : problems) {
    if (!out.empty()) out += "\n";
    out += Describe(p, withControl);
  }
  return out;
}

}  // namespace

std::string Problem::Text() const { return Describe(*this, true); }
std::string Problem::ShownText() const { return Describe(*this, false); }

Problem FieldProblem(const std::string& control, const std::string& message) {
  const ControlSpec* c = FindControl(control);
  // A name the catalogue lacks, the empty one included, is kept without caption or page.
  if (!c) return Problem{control, {}, message, {}};
  return Problem{control, c->Caption(), message, std::string(PageName(c->Page))};
}

Problem ValueProblem(const ParameterSet& params, const void* value, const std::string& message) {
  return FieldProblem(NameOf(params, value), message);
}

std::string ProblemsText(const std::vector<Problem>& problems) { return Lines(problems, true); }
std::string ShownProblemsText(const std::vector<Problem>& problems) { return Lines(problems, false); }

// The base class is initialised first, so the text is composed before the list is moved into
// problems_.
RunRefused::RunRefused(std::vector<Problem> problems)
    : std::runtime_error(ProblemsText(problems)), problems_(std::move(problems)) {}

}  // namespace torv
