// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/score/ScoreFile.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "core/PLException.h"
#include "kit/storage/Entry.h"
#include "kit/storage/File.h"
#include "kit/support/Clock.h"
#include "store/NewsDirs.h"
#include "store/StagedFile.h"

namespace {

// Reads, caches and extends the score file. Check reads the text and parses it anew when the text
// or the read status differs from the cache entry for that path; the cache is shared by the whole
// process under one mutex. Rules compares the pointer cached before with the one Check returns,
// and alerts when they differ. Add leaves the cache alone: it writes a complete new text through a
// StagedFile, and the next read notices the difference.
constexpr size_t kMostProblemsShown = 10;

// What was last read from each score file: the same text is not parsed
// (nor alerted) again.
struct Known {
  std::string text;
  // Kept beside the text because a failed read and a missing file both leave the text empty; the
  // status tells them apart.
  status_t status = B_OK;
  std::shared_ptr<const ScoreRules> rules;
};

std::mutex& CacheLock() {
  static std::mutex lock;
  return lock;
}

std::map<std::string, Known>& Cache() {
  static std::map<std::string, Known> cache;
  return cache;
}

// Statuses are negative errno values, as with -EFBIG in ReadText, so the sign is turned back for
// strerror.
std::string StatusText(status_t status) { return std::strerror(-status); }

// The last "[...]" line of the text, trimmed; "" when there is none.
std::string LastSection(const std::string& text) {
  std::string last;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t first = line.find_first_not_of(" \t\r");
    size_t stop = line.find_last_not_of(" \t\r");
    // Only the first character that is not blank counts, so a heading without its "]" is taken
    // too, just as ScoreRules begins a section there.
    if (first != std::string::npos && line[first] == '[') last = line.substr(first, stop - first + 1);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return last;
}

}  // namespace

ScoreFile::ScoreFile(const BDirectory& settings) : settings_(settings) {}

ScoreFile ScoreFile::OfSettings() { return ScoreFile(alldirs ? alldirs->Settings() : BDirectory()); }

std::string ScoreFile::Path() const { return settings_.Path() + "/" + kFileName; }

// A missing file is no rules, not a failure.
status_t ScoreFile::ReadText(std::string* text) const {
  text->clear();
  // An unusable settings folder reads as no rules. Add tests the folder itself beforehand, so it
  // does not mistake this for an empty file.
  if (settings_.InitCheck() != B_OK) return B_OK;
  BFile file(&settings_, kFileName, B_READ_ONLY);
  if (file.InitCheck() == B_ENTRY_NOT_FOUND) return B_OK;
  if (file.InitCheck() != B_OK) return file.InitCheck();
  char buffer[65536];
  ssize_t got;
  while ((got = file.Read(buffer, sizeof buffer)) > 0) {
    text->append(buffer, size_t(got));
    // Tested after each chunk, so the text grows at most one buffer past the limit before reading
    // stops.
    if (text->size() > kMaxSize) return status_t(-EFBIG);
  }
  return got < 0 ? status_t(got) : B_OK;
}

std::shared_ptr<const ScoreRules> ScoreFile::Check(std::string* error) const {
  std::string text;
  status_t status = ReadText(&text);
  *error = status == B_OK ? "" : "The score rules in " + Path() + " can't be read (" + StatusText(status) + ")";
  // A read that failed midway may have left some text; dropping it keeps half a file's rules from
  // being applied.
  if (status != B_OK) text.clear();
  std::lock_guard hold(CacheLock());
  Known& known = Cache()[Path()];
  // The null test catches an entry that operator[] has just made: its empty text and B_OK equal
  // those of a missing file, and without the test a null pointer would be returned.
  if (!known.rules || known.text != text || known.status != status) {
    known.rules = std::make_shared<const ScoreRules>(ScoreRules::Parse(text));
    known.text = std::move(text);
    known.status = status;
  }
  return known.rules;
}

std::shared_ptr<const ScoreRules> ScoreFile::Rules() const {
  std::string error;
  std::shared_ptr<const ScoreRules> before;
  {
    // Held for this lookup only: Check locks the same mutex, which is not recursive, so calling it
    // from inside this block would deadlock.
    std::lock_guard hold(CacheLock());
    auto known = Cache().find(Path());
    if (known != Cache().end()) before = known->second.rules;
  }
  std::shared_ptr<const ScoreRules> rules = Check(&error);
  // Told once for each version read; the rest of the rules apply meanwhile.
  if (rules == before) return rules;
  if (!error.empty()) PLError(error + "; no article is scored until it can").Alert(B_WARNING_ALERT);
  std::string problems = ProblemText(Path(), *rules);
  if (!problems.empty()) PLError(problems).Alert(B_WARNING_ALERT);
  return rules;
}

std::shared_ptr<const GroupScorer> ScoreFile::ScorerFor(const std::string& group) const {
  // The rules pointer lives until the scorer is built, and the scorer copies what it needs, so a
  // later reparse does not disturb it.
  return std::make_shared<const GroupScorer>(*Rules(), group, real_time_clock());
}

// One line of text, as every alert is: each problem a sentence of its own.
std::string ScoreFile::ProblemText(const std::string& path, const ScoreRules& rules) {
  const std::vector<ScoreRules::Problem>& problems = rules.Problems();
  if (problems.empty()) return "";
  std::string text = "The score rules in " + path + " have " +
                     (problems.size() == 1 ? std::string("a line") : std::to_string(problems.size()) + " lines") +
                     " that can't be read (the other rules apply): ";
  for (size_t i = 0; i < problems.size() && i < kMostProblemsShown; ++i)
    text += std::string(i == 0 ? "line " : ". Line ") + std::to_string(problems[i].line) + ": " + problems[i].reason;
  if (problems.size() > kMostProblemsShown)
    text += ". And " + std::to_string(problems.size() - kMostProblemsShown) +
            " more: parchlet-sync score --check lists them";
  return text;
}

// The folder and name to write: a link (a score file kept with the user's
// other settings elsewhere) stays, and its target is replaced.
status_t ScoreFile::Target(BDirectory* folder, std::string* name) const {
  BEntry entry(Path().c_str(), true);
  char leaf[B_FILE_NAME_LENGTH];
  if (entry.InitCheck() != B_OK) return entry.InitCheck();
  if (status_t status = entry.GetParent(folder); status != B_OK) return status;
  if (status_t status = entry.GetName(leaf); status != B_OK) return status;
  *name = leaf;
  return B_OK;
}

status_t ScoreFile::Add(const std::string& patterns, const std::vector<std::string>& lines,
                        const std::string& comment) const {
  if (settings_.InitCheck() != B_OK) return settings_.InitCheck();
  std::string text;
  // Stopping here matters: going on after a failed or oversized read would replace the user's file
  // with only the part that was read.
  if (status_t status = ReadText(&text); status != B_OK) return status;
  // Without this, a last line lacking its newline would run together with the first line added.
  if (!text.empty() && text.back() != '\n') text += '\n';
  std::string section = "[" + patterns + "]";
  // The headings are compared as plain text, so "[a,b]" and "[a, b]" differ and a new section is
  // begun, with a blank line before it unless the file is empty.
  if (LastSection(text) != section) text += (text.empty() ? "" : "\n") + section + "\n";
  if (!comment.empty()) text += "# " + comment + "\n";
  for (const std::string& line : lines) text += line + "\n";
  BDirectory folder;
  std::string name;
  if (status_t status = Target(&folder, &name); status != B_OK) return status;
  StagedFile staged(folder);
  if (staged.InitCheck() != B_OK) return staged.InitCheck();
  ssize_t wrote = staged.File().Write(text.data(), text.size());
  if (wrote < 0) return status_t(wrote);
  // A short write has to return before Commit, or cut-off text would take the place of the whole
  // file.
  if (size_t(wrote) != text.size()) return B_DEVICE_FULL;
  return staged.Commit(name, true);
}
