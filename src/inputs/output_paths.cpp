#include "inputs/output_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "inputs/control_catalogue.h"
#include "support/message_text.h"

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

// Why the file cannot be written where the writer puts it (the file a link
// leads to, replaced through a new file beside it); empty when it can.
std::string UnwritableReason(const fs::path& path) {
  std::error_code ec;
  const fs::path target = FollowLinks(fs::absolute(path, ec));
  if (ec) return "its path cannot be resolved (" + ec.message() + ")";
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    // A device or pipe is written in place.
    if (!S_ISREG(st.st_mode))
      return ::access(target.c_str(), W_OK) == 0 ? std::string()
                                                 : std::string("it cannot be written (") + std::strerror(errno) + ")";
  }
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (::stat(folder.c_str(), &st) != 0) {
    if (errno == ENOENT) return "its folder " + Quoted(folder) + " does not exist";
    if (errno == ENOTDIR) return "a part of its folder " + Quoted(folder) + " is not a folder";
    return std::string("its folder ") + Quoted(folder) + " cannot be reached (" + std::strerror(errno) + ")";
  }
  if (!S_ISDIR(st.st_mode)) return Quoted(folder) + " is not a folder";
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return "its folder " + Quoted(folder) + " takes no new file (" + std::strerror(errno) + ")";
  return {};
}

}  // namespace

std::vector<Problem> CheckOutputTargets(const std::vector<OutputFile>& outputs,
                                        const std::vector<fs::path>& scenarios) {
  std::vector<Problem> out;
  for (size_t i = 0; i < outputs.size(); ++i) {
    const OutputFile& o = outputs[i];
    const auto scenario = std::find_if(scenarios.begin(), scenarios.end(),
                                       [&](const fs::path& s) { return !s.empty() && SameFile(o.Path, s); });
    const auto earlier = std::find_if(outputs.begin(), outputs.begin() + static_cast<std::ptrdiff_t>(i),
                                      [&](const OutputFile& k) { return SameFile(o.Path, k.Path); });
    if (scenario != scenarios.end())
      out.push_back(OutputProblem(o, Named(o) + " is the scenario file " + Quoted(*scenario) +
                                         " being run: writing it would replace the scenario. Choose another name."));
    else if (earlier != outputs.begin() + static_cast<std::ptrdiff_t>(i))
      out.push_back(OutputProblem(o, Named(o) + " is the same file as " + Named(*earlier) +
                                         ": one would replace the other. Choose another name."));
    else if (const std::string why = UnwritableReason(o.Path); !why.empty())
      out.push_back(OutputProblem(o, Named(o) + " cannot be written: " + why + "."));
  }
  return out;
}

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
