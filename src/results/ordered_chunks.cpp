#include "results/ordered_chunks.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "support/thread_start.h"

namespace torv {
namespace {

constexpr int kMaxThreads = 8;
// Buffers per formatting thread: one being filled, one waiting to be taken.
constexpr int kBuffersPerThread = 2;

struct Buffer {
  std::unique_ptr<char[]> Bytes;
  size_t Length = 0;
  bool Ready = false;
};

// The shared state of one job: which chunk is handed out next, how many have
// been taken, and the buffers in between. Chunk c lives in buffer c % size.
class Pipeline {
 public:
  Pipeline(const ChunkJob& job, const FormatChunkFn& format)
      : job_(job), format_(format), buffers_(static_cast<size_t>(job.Threads) * kBuffersPerThread) {
    for (Buffer& b : buffers_) b.Bytes.reset(new char[job.ChunkRoom]);
  }

  // A formatting thread: claims the next chunk once its buffer is free.
  void Format() {
    for (;;) {
      int64_t chunk;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopped_ || next_ >= job_.Chunks || next_ < taken_ + Slots(); });
        if (stopped_ || next_ >= job_.Chunks) return;
        chunk = next_++;
      }
      Buffer& b = BufferOf(chunk);
      const size_t length = static_cast<size_t>(format_(chunk, b.Bytes.get()) - b.Bytes.get());
      {
        std::lock_guard lock(mutex_);
        b.Length = length;
        b.Ready = true;
      }
      changed_.notify_all();
    }
  }

  // Ends the job early: the formatting threads return at their next look.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
  }

  // The calling thread: takes the chunks in order as they become ready.
  bool Take(const TakeChunkFn& take) {
    for (int64_t chunk = 0; chunk < job_.Chunks; ++chunk) {
      Buffer& b = BufferOf(chunk);
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&b] { return b.Ready; });
      }
      const bool ok = take(chunk, std::string_view(b.Bytes.get(), b.Length));
      {
        std::lock_guard lock(mutex_);
        b.Ready = false;
        taken_ = chunk + 1;
        stopped_ = !ok;
      }
      changed_.notify_all();
      if (!ok) return false;
    }
    return true;
  }

 private:
  int64_t Slots() const { return static_cast<int64_t>(buffers_.size()); }
  Buffer& BufferOf(int64_t chunk) { return buffers_[static_cast<size_t>(chunk % Slots())]; }

  const ChunkJob& job_;
  const FormatChunkFn& format_;
  std::vector<Buffer> buffers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int64_t next_ = 0;   // the next chunk to hand out
  int64_t taken_ = 0;  // chunks taken so far
  bool stopped_ = false;
};

// Without a formatting thread: each chunk is formatted and taken in turn on
// the calling thread, giving the same text.
bool FormatAndTakeHere(const ChunkJob& job, const FormatChunkFn& format, const TakeChunkFn& take) {
  const std::unique_ptr<char[]> buffer(new char[job.ChunkRoom]);
  for (int64_t chunk = 0; chunk < job.Chunks; ++chunk) {
    const char* end = format(chunk, buffer.get());
    if (!take(chunk, std::string_view(buffer.get(), static_cast<size_t>(end - buffer.get())))) return false;
  }
  return true;
}

}  // namespace

int DefaultChunkThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int>(cores), 1, kMaxThreads);
}

bool RunOrderedChunks(const ChunkJob& job, const FormatChunkFn& format, const TakeChunkFn& take) {
  if (job.Chunks <= 0) return true;
  ChunkJob bounded = job;
  bounded.Threads = std::clamp(job.Threads, 1, kMaxThreads);
  Pipeline pipeline(bounded, format);
  bool ok = false;
  {
    std::vector<std::jthread> threads;
    try {
      for (int t = 0; t < bounded.Threads; ++t) {
        BeforeThreadStart();
        threads.emplace_back([&pipeline] { pipeline.Format(); });
      }
    } catch (const std::system_error&) {  // the threads that started format the chunks
      if (threads.empty()) return FormatAndTakeHere(job, format, take);
    }
    try {
      ok = pipeline.Take(take);
    } catch (...) {
      pipeline.Stop();
      throw;
    }
  }  // the threads end here: past the last chunk, or told to stop
  return ok;
}

}  // namespace torv
