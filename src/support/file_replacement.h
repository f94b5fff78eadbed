#pragma once
// Every file the program writes (scenario, lot file, JSON, CSV) is replaced
// whole or not at all: the new contents go to a temporary file beside the
// target, which is renamed over the target only once every byte is written
// and flushed. A failure part way (a full disk, a write error, a cancelled
// run) removes the temporary file and leaves the old file byte for byte as it
// was.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace torv {

// Whether Commit asks the disk to hold the data before the rename. Small
// files the user keeps (scenarios, tables) are synced; the lot file, which
// can be gigabytes of derived data, is only flushed, so the rename still
// replaces it whole but a power cut right after may leave the old one.
enum class FileSync { Sync, FlushOnly };

class FileReplacement {
 public:
  // `what` names the file in messages: "scenario file", "lot file".
  FileReplacement(std::filesystem::path target, std::string what, FileSync sync = FileSync::Sync);
  ~FileReplacement();  // removes the temporary file unless committed
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Creates the temporary file. Empty on success, otherwise a message naming
  // the target and what failed.
  std::string Open();
  // The temporary file's stream, valid between a successful Open and Commit.
  std::FILE* Stream() const { return stream_; }

  // Writes bytes to the stream; false on failure (errno kept for Commit).
  bool Write(std::string_view bytes);
  // Records a write failure seen by the caller so that Commit reports it.
  void NoteWriteFailure(int error);

  // Flushes, syncs when asked, closes and renames over the target. Empty on
  // success; otherwise the temporary file is removed, the old file is kept,
  // and the message says both.
  std::string Commit();
  // Gives up: the temporary file is removed and the target left as it was.
  void Abandon();

  const std::filesystem::path& Target() const { return target_; }

 private:
  std::string Failure(const char* doing, int error, std::string_view ending = ".") const;

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::string what_;
  FileSync sync_;
  std::FILE* stream_ = nullptr;
  int slot_ = -1;  // where the temporary file is listed for removal on a signal
  int writeError_ = 0;
  bool committed_ = false;
};

// The whole of `contents` into `target` through a FileReplacement. Empty on
// success, otherwise the message.
std::string ReplaceFileContents(const std::filesystem::path& target, std::string_view contents,
                                const std::string& what);

// Makes SIGINT, SIGTERM and SIGHUP remove every temporary file being written
// (a cluster's time limit sends SIGTERM to a run half way through a lot file
// of hundreds of MB) and then end the program by the same signal, so its
// status stays 128 + signal. A signal the program was started ignoring (nohup)
// stays ignored. Call once, early in main.
void RemoveTemporaryFilesOnSignals();

// Removes every temporary file being written now. Async-signal-safe: for a
// handler of one's own.
void RemoveTemporaryFilesNow();

}  // namespace torv
