#include "engine/refusal.h"

#include "engine/parameter_set.h"

namespace torv {
namespace {

// The messages alone, for what(): the fields are named where the refusal is shown.
std::string Messages(const std::vector<Refusal>& refusals) {
  std::string out;
  for (const Refusal& r : refusals) {
    if (!out.empty()) out += "\n";
    out += r.Message + r.MessageEnd;
  }
  return out;
}

}  // namespace

FieldId FieldOf(const ParameterSet& params, const void* member) {
  return {static_cast<const char*>(member) - reinterpret_cast<const char*>(&params)};
}

RunRefused::RunRefused(std::vector<Refusal> refusals)
    : std::runtime_error(Messages(refusals)), refusals_(std::move(refusals)) {}

}  // namespace torv
