#include "support/file_replacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace torv {
namespace {

namespace fs = std::filesystem;

std::string Reason(int error) { return std::generic_category().message(error); }

// A link is followed so that the file it points to is replaced, not the link.
fs::path ResolvedTarget(const fs::path& target) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) return resolved;
  }
  return target;
}

// Hidden, so that file dialogs do not offer a half-written file, and unique
// within the process and against other processes (O_EXCL).
// The temporary files being written, for a signal handler to remove: plain
// character arrays and lock-free flags, all a handler may touch. A slot is
// free (0), being filled or emptied (1), or holds a path (2).
constexpr int kSlots = 64;
struct Slot {
  std::atomic<int> State{0};
  char Path[4096] = {};
};
Slot slots[kSlots];
static_assert(std::atomic<int>::is_always_lock_free);

// Lists a temporary file; -1 when there is no room (the file is still
// removed on every ordinary path, just not on a signal).
int ListTemporary(const fs::path& path) {
  const std::string& text = path.native();
  if (text.size() >= sizeof(Slot::Path)) return -1;
  for (int k = 0; k < kSlots; ++k) {
    int free = 0;
    if (!slots[k].State.compare_exchange_strong(free, 1)) continue;
    text.copy(slots[k].Path, text.size());
    slots[k].Path[text.size()] = '\0';
    slots[k].State = 2;
    return k;
  }
  return -1;
}

void Unlist(int slot) {
  if (slot < 0) return;
  slots[slot].State = 1;
  slots[slot].Path[0] = '\0';
  slots[slot].State = 0;
}

void RemoveAndRaise(int signal) {
  RemoveTemporaryFilesNow();
  // The handler was reset to the default on entry and the signal is not
  // blocked in it, so this ends the program by the signal itself.
  ::raise(signal);
}

fs::path TemporaryName(const fs::path& target, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  std::string name(".");
  name += target.filename().string();
  name +=
      ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" + std::to_string(attempt);
  return target.parent_path() / name;
}

}  // namespace

FileReplacement::FileReplacement(fs::path target, std::string what, FileSync sync)
    : target_(std::move(target)), what_(std::move(what)), sync_(sync) {}

FileReplacement::~FileReplacement() { Abandon(); }

std::string FileReplacement::Failure(const char* doing, int error, std::string_view ending) const {
  return "Cannot " + std::string(doing) + " the " + what_ + " \"" + target_.string() + "\": " + Reason(error) +
         std::string(ending);
}

std::string FileReplacement::Open() {
  Abandon();
  committed_ = false;
  writeError_ = 0;
  const fs::path target = ResolvedTarget(target_);
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return Failure("create", EISDIR);
  if (exists && !S_ISREG(existing.st_mode)) {
    // A device or pipe (/dev/null, /dev/stdout) holds no old contents to
    // keep and cannot be renamed over: it is written directly.
    errno = 0;
    stream_ = std::fopen(target.c_str(), "wb");
    if (!stream_) return Failure("create", errno);
    return {};
  }
  int fd = -1;
  for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary_ = TemporaryName(target, attempt);
    // Listed before it exists, so a signal the moment it is created still
    // finds it; a name that could not be taken is taken off the list again.
    slot_ = ListTemporary(temporary_);
    fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) break;
    const int error = errno;
    Unlist(slot_);
    slot_ = -1;
    if (error != EEXIST) {
      errno = error;
      break;
    }
  }
  if (fd < 0) {
    const int error = errno;
    temporary_.clear();
    return Failure("create", error);
  }
  // The replacement keeps the permissions of the file it replaces.
  if (exists) (void)::fchmod(fd, existing.st_mode & 07777);
  stream_ = ::fdopen(fd, "wb");
  if (!stream_) {
    const int error = errno;
    ::close(fd);
    Abandon();
    return Failure("create", error);
  }
  return {};
}

bool FileReplacement::Write(std::string_view bytes) {
  if (!stream_) return false;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size()) return true;
  NoteWriteFailure(errno ? errno : EIO);
  return false;
}

void FileReplacement::NoteWriteFailure(int error) {
  if (writeError_ == 0) writeError_ = error ? error : EIO;
}

std::string FileReplacement::Commit() {
  if (!stream_) return Failure("write", writeError_ ? writeError_ : EBADF);
  int error = writeError_;
  errno = 0;
  if (error == 0 && std::fflush(stream_) != 0) error = errno ? errno : EIO;
  if (error == 0 && sync_ == FileSync::Sync && !temporary_.empty() && ::fsync(::fileno(stream_)) != 0) error = errno;
  errno = 0;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (error == 0 && !closed) error = errno ? errno : EIO;
  if (error == 0 && !temporary_.empty() && ::rename(temporary_.c_str(), ResolvedTarget(target_).c_str()) != 0)
    error = errno;
  if (error != 0) {
    const bool direct = temporary_.empty();
    Abandon();
    return Failure("write", error, direct ? "; the output is incomplete." : "; any previous file is kept unchanged.");
  }
  Unlist(slot_);
  slot_ = -1;
  temporary_.clear();
  committed_ = true;
  return {};
}

void FileReplacement::Abandon() {
  if (stream_) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  Unlist(slot_);  // after the unlink, so a signal in between still finds the file
  slot_ = -1;
}

std::string ReplaceFileContents(const fs::path& target, std::string_view contents, const std::string& what) {
  FileReplacement file(target, what);
  if (std::string error = file.Open(); !error.empty()) return error;
  file.Write(contents);
  return file.Commit();
}

void RemoveTemporaryFilesNow() {
  for (Slot& slot : slots)
    if (slot.State.load() == 2) ::unlink(slot.Path);
}

void RemoveTemporaryFilesOnSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveAndRaise;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace torv
