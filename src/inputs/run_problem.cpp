/*
 * Builds problems, taking captions and page names from the catalogue, and formats them as text.
 * ValueProblem and NamedProblem first work out a control name and then hand over to FieldProblem.
 * Describe formats single problems and lists alike, with a switch that leaves the control name out
 * for the window.
 */
#include "inputs/run_problem.h"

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
  // The colon needs something before it; a problem with no caption, page or shown control name is
  // just its message.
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
  // An unknown or empty name still gives a problem, without caption or page, so the message is not
  // lost.
  if (!c) return Problem{control, {}, message, {}};
  return Problem{control, c->Caption(), message, std::string(PageName(c->Page))};
}

Problem ValueProblem(const ParameterSet& params, const void* value, const std::string& message) {
  return FieldProblem(NameOf(params, value), message);
}

Problem NamedProblem(const Refusal& refusal) {
  std::string message = refusal.Message;
  // A refusal that mentions a second field comes in two halves: the message, that field's caption,
  // then MessageEnd. Without a mentioned field, MessageEnd is not used.
  if (refusal.Mentioned) {
    const ControlSpec* mentioned = ControlOf(*refusal.Mentioned);
    if (mentioned) message += mentioned->Caption();
    message += refusal.MessageEnd;
  }
  const ControlSpec* c = ControlOf(refusal.Field);
  return FieldProblem(c ? std::string(c->Name) : std::string(), message);
}

std::vector<Problem> NamedProblems(const std::vector<Refusal>& refusals) {
  std::vector<Problem> out;
  out.reserve(refusals.size());
  for (const Refusal& r : refusals) out.push_back(NamedProblem(r));
  return out;
}

std::string ProblemsText(const std::vector<Problem>& problems) { return Lines(problems, true); }
std::string ShownProblemsText(const std::vector<Problem>& problems) { return Lines(problems, false); }

}  // namespace torv
