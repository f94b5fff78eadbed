// libFuzzer entry for the parts gather reads: the bytes are parsed as a part
// of a sharded run. A refused part must be told on one short line without
// control characters; an accepted part, written again as a shard writes it,
// must read back and write the same bytes once more, so that what gather
// joins is what the part held. Any crash, sanitizer report or uncaught
// exception is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/shard_part.h"

namespace {

const std::string kFileName = "fuzz.json";
// The file's name, the reason and an excerpt of at most some 200 characters
// of a text the part holds, with room to spare.
constexpr size_t kLongestMessage = 1000;

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "part reader fuzz: %s\n", what.c_str());
  std::abort();
}

void CheckRefusal(const std::string& error) {
  if (error.empty()) Finding("a refused part came without a message");
  if (error.size() > kLongestMessage) Finding("a refusal of " + std::to_string(error.size()) + " characters");
  for (const char c : error)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      Finding("a control character in the refusal: " + error.substr(0, 200));
}

// The part as a shard would write it.
std::string Written(const torv::cli::PartFile& part) {
  if (part.Header.Command == "sensitivity") return torv::cli::SensitivityPart(part.Header, part.Runs);
  if (part.Header.Command == "uncertainty")
    return torv::cli::UncertaintyPart(part.Header, part.Samples, part.Earlier);
  return torv::cli::ReplicationsPart(part.Header, part.Sets);
}

void CheckWrittenAgainReadsBack(const torv::cli::PartFile& part) {
  const std::string once = Written(part);
  const torv::cli::ReadPartResult again = torv::cli::ParsePart(once, kFileName);
  if (!again.Part) Finding("an accepted part, written again, is refused: " + again.Error);
  if (!(again.Part->Header.Scenarios == part.Header.Scenarios) || again.Part->Header.BaseSeed != part.Header.BaseSeed)
    Finding("an accepted part, written again, names other scenarios or another base seed");
  if (Written(*again.Part) != once) Finding("an accepted part does not write the same bytes twice");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const torv::cli::ReadPartResult read = torv::cli::ParsePart(text, kFileName);
  if (!read.Part) {
    CheckRefusal(read.Error);
    return 0;
  }
  CheckWrittenAgainReadsBack(*read.Part);
  return 0;
}
