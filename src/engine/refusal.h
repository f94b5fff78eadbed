#pragma once
// Why the engine cannot carry a run on: the field of the ParameterSet to
// change and what is wrong with it. The engine knows no control of the
// window: it names a field by its place in the ParameterSet, and the inputs
// layer turns that into the control, caption and page the user knows.
// Thrown inside the stages, caught once where the run is started.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace torv {

struct ParameterSet;

// A field of the ParameterSet, as its byte offset in the struct.
struct FieldId {
  std::ptrdiff_t Offset = 0;
  bool operator==(const FieldId&) const = default;
};

// The field that `member` is, a member of `params` (&params.NLots,
// &params.LotMassMean[Small]).
FieldId FieldOf(const ParameterSet& params, const void* member);

struct Refusal {
  FieldId Field;        // the field to change
  std::string Message;  // "the time between contamination events rounds to 0 days ..."
  // A second field the message names, by its caption, between Message and
  // MessageEnd: ... raise the mean or "<caption>".
  std::optional<FieldId> Mentioned;
  std::string MessageEnd;
};

class RunRefused : public std::runtime_error {
 public:
  explicit RunRefused(std::vector<Refusal> refusals);
  const std::vector<Refusal>& Refusals() const { return refusals_; }

 private:
  std::vector<Refusal> refusals_;
};

// A bounded draw loop ran out of tries; the caller names the parameter.
class DrawLimitExceeded : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace torv
