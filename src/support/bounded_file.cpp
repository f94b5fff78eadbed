#include "support/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace torv {
namespace {

// Closes the descriptor on every way out.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

const char* FileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "neither a file nor a folder";
}

}  // namespace

FileBytes ReadBoundedFile(const std::string& path, long long maxBytes, const std::string& what) {
  auto refuse = [&](const std::string& why) {
    return FileBytes{std::nullopt, "Cannot open the " + what + " \"" + path + "\": " + why};
  };
  // Opened without blocking, so a pipe with no writer cannot hang the open;
  // kind and size come from the open file itself, so they cannot change
  // between the look and the read.
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) return refuse(std::string(std::strerror(errno)) + ".");
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return refuse(std::string(std::strerror(errno)) + ".");
  if (!S_ISREG(info.st_mode)) return refuse(std::string("it is ") + FileKind(info.st_mode) + ", not a " + what + ".");
  if (info.st_size > maxBytes)
    return refuse("it holds " + std::to_string(static_cast<long long>(info.st_size)) + " bytes; a " + what +
                  " is at most " + std::to_string(maxBytes) + " bytes.");
  std::string bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {std::nullopt, "Cannot read the " + what + " \"" + path + "\": " + std::strerror(errno) + "."};
    bytes.append(buffer, static_cast<size_t>(n));
    // A file that grows while it is read is held to the same bound.
    if (bytes.size() > static_cast<size_t>(maxBytes))
      return refuse("it grew beyond " + std::to_string(maxBytes) + " bytes while being read.");
  }
  return {std::move(bytes), {}};
}

}  // namespace torv
