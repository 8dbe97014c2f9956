// The OFX/QFX reader: SGML 1.x (elements left open) and XML 2.x, one
// statement or several (each with its bank account's id).
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "utilities/importer.h"
#include "utilities/importread.h"

namespace utilities {

using namespace importread;

namespace {

using std::string_view;

std::string DecodeEntities(string_view text) {
  static constexpr std::pair<string_view, char> kEntities[] = {{"&lt;", '<'},   {"&gt;", '>'},
                                                               {"&quot;", '"'}, {"&apos;", '\''},
                                                               {"&nbsp;", ' '}, {"&amp;", '&'}};
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [entity, plain] : kEntities) {
        if (text.substr(i).starts_with(entity)) {
          out += plain;
          i += entity.size() - 1;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i];
  }
  return out;
}

// The tags of a transaction the importer reads, in any letter case.
enum OfxTag { kFitId, kCheckNum, kName, kMemo, kDatePosted, kAmount, kOfxTags };
constexpr string_view kOfxTagNames[kOfxTags] = {"FITID", "CHECKNUM", "NAME",
                                                "MEMO",  "DTPOSTED", "TRNAMT"};

// One <STMTTRN> element: where the value of the first of each tag in it
// starts (npos: the tag is not there).
struct OfxTransaction {
  size_t start = 0;  // its "<STMTTRN>"
  std::array<size_t, kOfxTags> values{};
  OfxTransaction() { values.fill(string_view::npos); }
};

constexpr string_view kCdataStart = "<![CDATA[";
constexpr string_view kCdataEnd = "]]>";

// The value of a tag: the text up to the next tag or line end (SGML leaves
// elements open; XML closes them), entities decoded, blanks trimmed; a
// CDATA section is taken as it stands.
std::string OfxValue(string_view text, size_t at) {
  if (at == string_view::npos) return "";
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (text.substr(at).starts_with(kCdataStart)) {
    const size_t start = at + kCdataStart.size();
    const size_t end = text.find(kCdataEnd, start);
    return std::string(
        TrimView(text.substr(start, end == string_view::npos ? string_view::npos : end - start)));
  }
  size_t end = at;
  while (end < text.size() && text[end] != '<' && text[end] != '\r' && text[end] != '\n') ++end;
  const string_view raw = text.substr(at, end - at);
  if (raw.find('&') == string_view::npos) return std::string(TrimView(raw));
  return std::string(TrimView(DecodeEntities(raw)));
}

// The date part of an OFX date-time: its first eight characters, when they
// are digits followed by nothing, more digits, '.' or '[' (the time and
// zone). False for a date in any other form (01/01/2069).
bool OfxDate(const std::string& value, std::string& date) {
  if (value.size() < 8 || !std::all_of(value.begin(), value.begin() + 8, IsDigit)) return false;
  if (value.size() > 8 && !IsDigit(value[8]) && value[8] != '.' && value[8] != '[') return false;
  date = value.substr(0, 8);
  return true;
}

}  // namespace

ImportFile ReadOfx(const std::string& input, const ReadSettings& settings) {
  ImportFile file;
  std::string converted;
  string_view text;
  if (!DecodeText(input, settings.encoding, converted, text, file)) return file;

  FoundLines found;
  found.stream = settings.stream;
  // A transaction takes at least three tags (the element, its date and its
  // amount): enough room at once for a file of them, so the lines are not
  // copied as they grow.
  const auto mostLines = static_cast<size_t>(std::count(text.begin(), text.end(), '<')) / 3 + 1;
  if (found.stream == nullptr) {
    found.lines.reserve(mostLines);
    found.texts.reserve(mostLines);
  }
  bool isOfx = false, inAccountFrom = false;
  std::string bankAccount;
  int lineNumber = 1;
  size_t counted = 0;  // lines are counted once, up to the transaction at hand
  std::optional<OfxTransaction> open;
  // The statement's closing balance: where its amount and date start.
  bool inLedger = false;
  size_t ledgerAmount = string_view::npos, ledgerDate = string_view::npos;
  auto finishBalance = [&] {
    if (ledgerAmount == string_view::npos) return;
    StatementBalance balance;
    balance.bankAccount = bankAccount;
    std::string date;
    const std::string amount = OfxValue(text, ledgerAmount), asOf = OfxValue(text, ledgerDate);
    const std::string problem =
        ReadOtherAmount(amount, {}, settings, AmountStyle::Ofx, balance.cents);
    if (!problem.empty() || !OfxDate(asOf, date) || !ParseDate(date, "ymd", balance.date)) {
      const int at =
          1 + static_cast<int>(std::count(
                  text.begin(), text.begin() + static_cast<std::ptrdiff_t>(ledgerAmount), '\n'));
      file.notes.push_back({at, "the closing balance (LEDGERBAL) is not read: " +
                                    (problem.empty() ? "not a date: \"" + asOf + "\"" : problem)});
    } else {
      file.balances.push_back(balance);
    }
    ledgerAmount = ledgerDate = string_view::npos;
  };
  auto finish = [&] {
    if (!open) return;
    const OfxTransaction& t = *open;
    FoundLine f;
    ImportLine& line = f.line;
    lineNumber +=
        static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                    text.begin() + static_cast<std::ptrdiff_t>(t.start), '\n'));
    counted = t.start;
    line.line = lineNumber;
    line.bankAccount = bankAccount;
    line.bankId = OfxValue(text, t.values[kFitId]);
    line.checkNo = CheckNumberOf(OfxValue(text, t.values[kCheckNum]));
    line.payee = OfxValue(text, t.values[kName]);
    line.memo = OfxValue(text, t.values[kMemo]);
    if (line.payee.empty()) line.payee = line.memo;
    const std::string posted = OfxValue(text, t.values[kDatePosted]);
    if (!OfxDate(posted, f.date))
      f.problem = "not a date: \"" + posted + "\" (an OFX date is YYYYMMDD)";
    f.amounts.push_back({OfxValue(text, t.values[kAmount]), 0});
    found.Add(std::move(f));
    open.reset();
  };
  // One pass over the tags: a tag is a '<' and the name up to its '>'; a
  // '<' before the '>' starts another tag instead; a CDATA section is
  // passed over whole.
  for (size_t lt = text.find('<'); lt != string_view::npos; lt = text.find('<', lt + 1)) {
    if (text.substr(lt).starts_with(kCdataStart)) {
      const size_t end = text.find(kCdataEnd, lt);
      if (end == string_view::npos) break;
      lt = end;
      continue;
    }
    size_t gt = lt + 1;
    while (gt < text.size() && text[gt] != '<' && text[gt] != '>') ++gt;
    if (gt == text.size()) break;
    if (text[gt] == '<') continue;
    const string_view name = text.substr(lt + 1, gt - lt - 1);
    if (SameName(name, "STMTTRN")) {
      finish();
      open.emplace();
      open->start = lt;
    } else if (SameName(name, "/STMTTRN")) {
      finish();
    } else if (SameName(name, "STMTRS") || SameName(name, "CCSTMTRS")) {
      finish();
      finishBalance();
      bankAccount.clear();
    } else if (SameName(name, "/STMTRS") || SameName(name, "/CCSTMTRS")) {
      finish();
      finishBalance();
    } else if (SameName(name, "LEDGERBAL") || SameName(name, "/LEDGERBAL")) {
      inLedger = name[0] != '/' && !open;
    } else if (inLedger && SameName(name, "BALAMT")) {
      ledgerAmount = gt + 1;
    } else if (inLedger && SameName(name, "DTASOF")) {
      ledgerDate = gt + 1;
    } else if (SameName(name, "BANKACCTFROM") || SameName(name, "CCACCTFROM")) {
      inAccountFrom = !open;
    } else if (SameName(name, "/BANKACCTFROM") || SameName(name, "/CCACCTFROM")) {
      inAccountFrom = false;
    } else if (inAccountFrom && SameName(name, "ACCTID")) {
      bankAccount = OfxValue(text, gt + 1);
    } else if (open) {
      for (size_t tag = 0; tag < kOfxTags; ++tag)
        if (open->values[tag] == string_view::npos && SameName(name, kOfxTagNames[tag]))
          open->values[tag] = gt + 1;
    }
    isOfx = isOfx || SameName(name, "OFX");
    lt = gt;
  }
  finish();
  finishBalance();
  if (!isOfx) {
    file = ImportFile{};
    file.problems.push_back({1, "not an OFX file (no <OFX> element)"});
    return file;
  }
  FinishLines(file, found, "ymd", settings, AmountStyle::Ofx);
  return file;
}

}  // namespace utilities
