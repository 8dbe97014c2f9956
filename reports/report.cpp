#include "reports/report.h"

#include <algorithm>

#include "store/entryfiles.h"

namespace reports {
namespace {

constexpr int32_t kBlockRecords = 512;  // records fetched by one read (32 KB)
constexpr int32_t kFirstData = 3;

bool PreparedStep(ReportContext& ctx, ReportProgress& p, Lines& out) {
  if (p.part >= ctx.prepared.size()) return false;
  const Lines& lines = ctx.prepared[p.part].lines;
  if (p.next < 0 || static_cast<size_t>(p.next) >= lines.size()) return false;
  out.push_back(lines[static_cast<size_t>(p.next++)]);
  return static_cast<size_t>(p.next) < lines.size();
}

bool PreparedNextPart(const ReportContext& ctx, ReportProgress& p, ReportBody& body) {
  if (p.part + 1 >= ctx.prepared.size()) return false;
  ++p.part;
  p.next = 0;
  body.title = ctx.prepared[p.part].title;
  body.columns = ctx.prepared[p.part].columns;
  return true;
}

}  // namespace

void UsePreparedParts(const ReportContext& ctx, ReportBody& body) {
  body.start = ReportProgress{};
  body.start.next = 0;
  body.step = PreparedStep;
  body.nextPart = PreparedNextPart;
  if (ctx.prepared.empty()) return;
  body.title = ctx.prepared.front().title;
  body.columns = ctx.prepared.front().columns;
}

const store::EntryRecord* RecordAt(RecordSource& source, int32_t fileRecord) {
  if (source.failed || fileRecord < kFirstData || fileRecord >= source.end) return nullptr;
  auto inBlock = [&] {
    return fileRecord >= source.blockFirst &&
           fileRecord < source.blockFirst + static_cast<int32_t>(source.block.size());
  };
  if (!inBlock()) {
    // Blocks start at fixed places, so that reading back and forth near a
    // block's edge does not read the same records again and again.
    int32_t first = fileRecord - (fileRecord - kFirstData) % kBlockRecords;
    int32_t count = std::min(kBlockRecords, source.end - first);
    if (!store::ReadEntryBlock(first, count, source.block)) {
      source.failed = true;
      source.block.clear();
      return nullptr;
    }
    source.blockFirst = first;
    if (!inBlock()) return nullptr;  // the file is shorter than it was
  }
  return &source.block[static_cast<size_t>(fileRecord - source.blockFirst)];
}

}  // namespace reports
