#include "results/output_paths.h"

#include <algorithm>
#include <system_error>

#include "model/control_catalogue.h"
#include "model/message_text.h"

namespace torv {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& path) {
  std::string out(1, '"');
  out.append(Excerpt(path.string(), kPathExcerptLength)).push_back('"');
  return out;
}

// "the lot file "v.dat" (--lot-file)".
std::string Named(const OutputFile& out) {
  std::string text = "the " + out.What + " " + Quoted(out.Path);
  if (!out.Option.empty()) text += " (" + out.Option + ")";
  return text;
}

// Named by its field when a field named it; otherwise the message stands alone
// and opens with a capital.
Problem OutputProblem(const OutputFile& out, std::string message) {
  if (!out.Control.empty()) return FieldProblem(out.Control, message);
  if (!message.empty() && message[0] >= 'a' && message[0] <= 'z')
    message[0] = static_cast<char>(message[0] - 'a' + 'A');
  return Problem{{}, {}, message, {}};
}

// A resolved path with no empty last part ("/opt/torv/" gives "/opt/torv").
fs::path Trimmed(fs::path p) {
  if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
  return p;
}

bool Within(const fs::path& inner, const fs::path& outer) {
  const auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return o == outer.end();
}

// A link to a file not yet written is left as it is by weakly_canonical:
// follow the links of the last part by hand, as far as they go.
fs::path FollowLinks(fs::path path) {
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++hops) {
    const fs::path to = fs::read_symlink(path, ec);
    if (ec) break;
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  return path;
}

}  // namespace

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  // Made absolute first: a relative path none of whose parts exists would
  // otherwise come back relative.
  const fs::path ra = fs::weakly_canonical(fs::absolute(a, ec), ec);
  if (ec) return false;
  const fs::path rb = fs::weakly_canonical(fs::absolute(b, ec), ec);
  if (ec) return false;
  return ra == rb;
}

std::vector<Problem> CheckOutputPaths(const std::vector<OutputFile>& outputs, const fs::path& scenario) {
  std::vector<Problem> out;
  for (size_t i = 0; i < outputs.size(); ++i) {
    const OutputFile& o = outputs[i];
    if (!scenario.empty() && SameFile(o.Path, scenario)) {
      out.push_back(OutputProblem(o, Named(o) + " is the scenario file " + Quoted(scenario) +
                                         " being run: writing it would replace the scenario. Choose another name."));
      continue;
    }
    for (size_t k = 0; k < i; ++k)
      if (SameFile(o.Path, outputs[k].Path)) {
        out.push_back(OutputProblem(o, Named(o) + " is the same file as " + Named(outputs[k]) +
                                           ": one would replace the other. Choose another name."));
        break;
      }
  }
  return out;
}

std::vector<Problem> CheckOutputFileStaysInFolder(std::string_view name, const fs::path& folder) {
  if (name.empty()) return {};
  std::error_code ec;
  const fs::path base = folder.empty() ? fs::current_path(ec) : folder;
  if (ec) return {};
  const fs::path root = Trimmed(fs::weakly_canonical(fs::absolute(base, ec), ec));
  if (ec) return {};  // the folder itself is no name's fault; writing will say what is wrong
  const fs::path target = fs::weakly_canonical(FollowLinks(fs::absolute(base / fs::path(name), ec)), ec);
  if (ec)
    return {FieldProblem(control::kOutputFile, "cannot be followed from the program's folder (" + ec.message() +
                                                   "); it is \"" + Excerpt(name) + "\".")};
  if (Within(target, root)) return {};
  return {FieldProblem(control::kOutputFile, "must name a file within the program's folder " + Quoted(root) +
                                                 ", but a symbolic link on its way leads it to " + Quoted(target) +
                                                 "; it is \"" + Excerpt(name) + "\".")};
}

}  // namespace torv
