#include "results/lot_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "model/file_replacement.h"
#include "model/message_text.h"
#include "results/lot_number_text.h"

namespace torv {
namespace {

constexpr std::string_view kHeader =
    "\"Plant Size\",\"Lot\",\"Day\",\"Contamintion Day?\",\"LotMass\",\"LotMassSampled\",\"FCSArea\","
    "\"FCSSanitationEffic\",\"CEAdded\",\"FCSLsspAtEndLot\",\"FCSSampled\",\"FCSSwabArea\",\"FCSResult\","
    "\"Sampled by Rule\",\"Sampled by FCS\",\"TC\",\"Ratio\",\"Lspp\",\"LM\",\"LotResult\",\"PPReduct\",\"LM PP\","
    "\"GIPEffic\",\"LMRetail\"\r\n";

constexpr size_t kBufferSize = size_t{4} << 20;
// Far more than one record needs (24 fields of at most 33 characters).
constexpr size_t kRecordRoom = 1024;
constexpr int32_t kProgressEvery = 1 << 16;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Fills a large buffer record by record and hands it to the file whole.
class RecordWriter {
 public:
  RecordWriter(std::FILE* file, char* buffer) : file_(file), buffer_(buffer), p_(buffer) {}

  bool Room() {
    if (static_cast<size_t>(end() - p_) >= kRecordRoom) return true;
    return Flush();
  }
  bool Flush() {
    const size_t n = static_cast<size_t>(p_ - buffer_);
    p_ = buffer_;
    if (n == 0) return true;
    return std::fwrite(buffer_, 1, n, file_) == n;
  }

  void Text(std::string_view s) {
    std::memcpy(p_, s.data(), s.size());
    p_ += s.size();
  }
  void Integer(int32_t v) {
    p_ = std::to_chars(p_, end(), v).ptr;
    *p_++ = ',';
  }
  void Logical(bool v) { Text(v ? std::string_view("#TRUE#,") : std::string_view("#FALSE#,")); }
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
  char* end() const { return buffer_ + kBufferSize; }
  std::FILE* file_;
  char* buffer_;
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

// Every record; false as soon as the file refuses a block.
bool WriteRecords(RecordWriter& w, const RunArrays& a, const std::function<void(double)>& recordsDone) {
  const double total = 3.0 * (a.NLots > 0 ? a.NLots : 1);
  for (int s = Large; s <= VerySmall; ++s) {
    const PlantLots& lots = a.Lots[s];
    for (int32_t j = 1; j <= a.NLots; ++j) {
      if (!w.Room()) return false;
      WriteRecord(w, s, j, lots, a.ContaminationDay[s]);
      if (recordsDone && (j % kProgressEvery == 0 || j == a.NLots)) recordsDone(((s - 1) * double(a.NLots) + j) / total);
    }
  }
  return w.Flush();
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
    out.push_back(FieldProblem("txtOutputFile", "must be a file name within the program's folder, not a full path; "
                                                "it is \"" + Excerpt(name) + "\"."));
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
      out.push_back(FieldProblem("txtOutputFile", "must not climb out of the program's folder with \"..\"; it is \"" +
                                                      Excerpt(name) + "\"."));
      break;
    }
    start = end + 1;
  }
  return out;
}

std::string WriteLotOutputFile(const RunArrays& a, const std::filesystem::path& path,
                               const std::function<void(double)>& recordsDone) {
  const std::unique_ptr<char[]> buffer(new char[kBufferSize]);
  FileReplacement file(path, "lot file", FileSync::FlushOnly);
  if (std::string error = file.Open(); !error.empty()) return error;
  // Our own large buffer does the buffering; a second one would only copy.
  std::setvbuf(file.Stream(), nullptr, _IONBF, 0);
  RecordWriter w(file.Stream(), buffer.get());
  w.Text(kHeader);
  errno = 0;
  if (!WriteRecords(w, a, recordsDone)) file.NoteWriteFailure(errno);
  return file.Commit();
}

}  // namespace torv
