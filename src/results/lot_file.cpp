#include "results/lot_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>

#include "inputs/control_catalogue.h"
#include "support/file_replacement.h"
#include "support/message_text.h"
#include "results/lot_number_text.h"
#include "results/ordered_chunks.h"

namespace torv {
namespace {

constexpr std::string_view kHeader =
    "\"Plant Size\",\"Lot\",\"Day\",\"Contamintion Day?\",\"LotMass\",\"LotMassSampled\",\"FCSArea\","
    "\"FCSSanitationEffic\",\"CEAdded\",\"FCSLsspAtEndLot\",\"FCSSampled\",\"FCSSwabArea\",\"FCSResult\","
    "\"Sampled by Rule\",\"Sampled by FCS\",\"TC\",\"Ratio\",\"Lspp\",\"LM\",\"LotResult\",\"PPReduct\",\"LM PP\","
    "\"GIPEffic\",\"LMRetail\"\r\n";

// Records per chunk: about 2 MB of text, large enough that a write call is
// cheap next to what it carries, small enough that every core gets a share.
constexpr int64_t kChunkRecords = 8192;
// Far more than one record needs (24 fields of at most 33 characters).
constexpr size_t kRecordRoom = 1024;
// Progress is told every this many lots of a plant size, and at its last lot.
constexpr int64_t kProgressEvery = 1 << 16;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Writes the fields of a record one after the other into a chunk's buffer,
// which has room for every record of the chunk.
class RecordWriter {
 public:
  explicit RecordWriter(char* out) : p_(out) {}
  char* End() const { return p_; }

  void Integer(int32_t v) {
    p_ = std::to_chars(p_, p_ + 16, v).ptr;
    *p_++ = ',';
  }
  void Logical(bool v) {
    const std::string_view s = v ? std::string_view("#TRUE#,") : std::string_view("#FALSE#,");
    std::memcpy(p_, s.data(), s.size());
    p_ += s.size();
  }
  void Number(double v) {
    p_ = AppendGeneral15(p_, v);
    *p_++ = ',';
  }
  // The last field ends the record instead of a comma.
  void EndRecord() {
    p_[-1] = '\r';
    *p_++ = '\n';
  }

 private:
  char* p_;
};

bool ContaminatedOn(const std::vector<Flag>& calendar, int32_t day) {
  return day >= 0 && static_cast<size_t>(day) < calendar.size() && calendar[day];
}

void WriteRecord(RecordWriter& w, int size, int32_t j, const PlantLots& L, const std::vector<Flag>& calendar) {
  w.Integer(size);
  w.Integer(j);
  w.Integer(L.Day[j]);
  w.Logical(ContaminatedOn(calendar, L.Day[j]));
  w.Number(L.LotMass[j]);
  w.Number(L.LotMassSampled[j]);
  w.Number(L.FCSArea[j]);
  w.Number(L.FCSSanitationEffic[j]);
  w.Number(L.CEAdded[j]);
  w.Number(L.FCSLsspAtEndLot[j]);
  w.Logical(L.FCSSampled[j]);
  w.Number(L.FCSSwabArea[j]);
  w.Logical(L.FCSResult[j]);
  w.Logical(L.SampledByRule[j]);
  w.Logical(L.SampledByFCS[j]);
  w.Number(L.TC[j]);
  w.Number(L.Ratio[j]);
  w.Number(L.Lspp[j]);
  w.Number(L.LM[j]);
  w.Logical(L.LotResult[j]);
  w.Number(L.PPReduct[j]);
  w.Number(L.LMPP[j]);
  w.Number(L.GIPEffic[j]);
  w.Number(L.LMRetail[j]);
  w.EndRecord();
}

// Records are numbered 0 .. 3 x NLots - 1: all Large lots, then Small, then
// Very Small.
char* FormatChunk(const RunArrays& a, int64_t chunk, char* out) {
  const int64_t nLots = a.NLots;
  const int64_t first = chunk * kChunkRecords;
  const int64_t last = std::min(first + kChunkRecords, 3 * nLots);
  RecordWriter w(out);
  for (int64_t r = first; r < last; ++r) {
    const int s = static_cast<int>(r / nLots) + Large;
    const auto j = static_cast<int32_t>(r % nLots + 1);
    WriteRecord(w, s, j, a.Lots[s], a.ContaminationDay[s]);
  }
  return w.End();
}

// The share of the records done to tell once records [0, last) are written,
// or nothing when no report point lies in [first, last).
std::optional<double> ReportedShare(int64_t nLots, int64_t first, int64_t last) {
  const int64_t r = last - 1;                   // the last record written
  const int64_t sizeStart = r / nLots * nLots;  // lot 1 of its plant size
  const int64_t j = r - sizeStart + 1;          // its lot number
  // The last report point at or before r: r itself when it ends its plant
  // size, else the last multiple of kProgressEvery, else the end of the size
  // before.
  const int64_t point = j == nLots ? r : sizeStart + j / kProgressEvery * kProgressEvery - 1;
  if (point < first) return std::nullopt;
  return static_cast<double>(point + 1) / static_cast<double>(3 * nLots);
}

// Every record, formatted in chunks on `threads` threads and written in order;
// false as soon as the file refuses a chunk.
bool WriteRecords(FileReplacement& file, const RunArrays& a, int threads,
                  const std::function<void(double)>& recordsDone) {
  const int64_t records = 3 * static_cast<int64_t>(std::max<int32_t>(a.NLots, 0));
  ChunkJob job;
  job.Chunks = (records + kChunkRecords - 1) / kChunkRecords;
  job.ChunkRoom = kChunkRecords * kRecordRoom;
  job.Threads = threads > 0 ? threads : DefaultChunkThreads();
  return RunOrderedChunks(
      job, [&a](int64_t chunk, char* out) { return FormatChunk(a, chunk, out); },
      [&](int64_t chunk, std::string_view text) {
        if (!file.Write(text)) return false;
        const int64_t first = chunk * kChunkRecords;
        if (!recordsDone) return true;
        if (const auto share = ReportedShare(a.NLots, first, std::min(first + kChunkRecords, records)))
          recordsDone(*share);
        return true;
      });
}

}  // namespace

std::optional<std::filesystem::path> LotFilePath(std::string_view fileName, const LotFilePlacement& placement) {
  if (placement.Override) return *placement.Override;
  if (fileName.empty()) return std::nullopt;
  return placement.Folder / std::filesystem::path(fileName);
}

std::vector<Problem> CheckOutputFileName(std::string_view name) {
  std::vector<Problem> out;
  const bool drive = name.size() >= 2 && name[1] == ':';
  if ((!name.empty() && IsSeparator(name[0])) || drive) {
    out.push_back(FieldProblem(control::kOutputFile,
                               "must be a file name within the program's folder, not a full path; "
                               "it is \"" +
                                   Excerpt(name) + "\"."));
    return out;
  }
  // Walk the parts: "." stays, ".." goes up one; below the folder is out.
  int depth = 0;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") --depth;
    else if (!part.empty() && part != ".") ++depth;
    if (depth < 0) {
      out.push_back(
          FieldProblem(control::kOutputFile,
                       "must not climb out of the program's folder with \"..\"; it is \"" + Excerpt(name) + "\"."));
      break;
    }
    start = end + 1;
  }
  return out;
}

std::string WriteLotOutputFile(const RunArrays& a, const std::filesystem::path& path,
                               const std::function<void(double)>& recordsDone, int threads) {
  FileReplacement file(path, "lot file", FileSync::FlushOnly);
  if (std::string error = file.Open(); !error.empty()) return error;
  // The chunks are large already; a stream buffer would only copy them.
  std::setvbuf(file.Stream(), nullptr, _IONBF, 0);
  if (file.Write(kHeader)) WriteRecords(file, a, threads, recordsDone);
  return file.Commit();
}

}  // namespace torv
