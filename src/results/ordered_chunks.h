#pragma once
// Text made in numbered chunks on several threads and handed on in chunk
// order by the calling thread: the lot file is formatted on every core while
// the chunks already made are being written.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace torv {

// Writes the text of one chunk at `out` (room for ChunkRoom bytes) and returns
// its end. Called on the formatting threads, several chunks at once: it may
// only read shared data.
using FormatChunkFn = std::function<char*(int64_t chunk, char* out)>;
// Takes the text of one chunk, in order 0, 1, 2, ...; false stops the whole
// job (a write failed). Called on the calling thread.
using TakeChunkFn = std::function<bool(int64_t chunk, std::string_view text)>;

struct ChunkJob {
  int64_t Chunks = 0;
  size_t ChunkRoom = 0;  // most bytes one chunk can take
  int Threads = 1;       // formatting threads, at least 1
};

// Formats every chunk and takes them in order. Chunks are formatted at most a
// few buffers ahead of the one being taken, so memory stays bounded whatever
// the number of chunks. False when `take` stopped the job; the formatting
// threads have ended either way.
bool RunOrderedChunks(const ChunkJob& job, const FormatChunkFn& format, const TakeChunkFn& take);

// Formatting threads for a job on this machine: every core, at most 8 (past
// that the disk, not the formatting, sets the pace).
int DefaultChunkThreads();

}  // namespace torv
