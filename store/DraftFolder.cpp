// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/DraftFolder.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "kit/messaging/Team.h"
#include "kit/storage/Entry.h"
#include "kit/storage/File.h"
#include "kit/support/Clock.h"
#include "store/NewsDirs.h"
#include "store/SafeName.h"
#include "store/StagedFile.h"

namespace draft_folder {
namespace {

// OwnerOf reads the team id right behind this prefix, so it and NewName must change together.
constexpr const char* kPrefix = "draft-";
constexpr uint32 kOwnerOnly = 0600;
constexpr size_t kReadBlock = 64 * 1024;

// A value on one line: backslashes and line ends are written as escapes.
std::string Escaped(const std::string& value) {
  // The backslash must be escaped too: "C:\new" is written "C:\\new". Left single, its "\n" would
  // come back as a line end.
  std::string out;
  for (char c : value) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// Undoes Escaped. A backslash before any other character gives that character, and one at the very
// end is kept as it is.
std::string Unescaped(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    char next = value[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

void Field(std::string* text, const char* name, const std::string& value) {
  // An empty value is not written, so after Parse the field has whatever a fresh DraftRecord
  // holds.
  if (!value.empty()) *text += std::string(name) + ": " + Escaped(value) + "\n";
}

void Take(DraftRecord* record, const std::string& name, const std::string& value) {
  // "Header" may come many times and keeps its order; of the other fields a repeated one
  // overwrites the earlier.
  if (name == "Newsgroups") record->newsgroups = value;
  else if (name == "Subject") record->subject = value;
  else if (name == "Identity") record->identity = value;
  else if (name == "References") record->references = value;
  else if (name == "Answered") record->answeredId = value;
  else if (name == "From-Group") record->fromGroup = value;
  else if (name == "Header") record->extraHeaders.push_back(value);
  else if (name == "Replaces") record->replaces = value;
  else if (name == "Title") record->title = value;
  else if (name == "Signature") record->withSignature = value != "no";
  else if (name == "Saved") record->saved = time_t(std::strtoll(value.c_str(), nullptr, 10));
  // Fields of a later version are left alone.
}

// The number stops at the next "-": "draft-412-1700000000-3" belongs to team 412. A name without
// the prefix, or with no number behind it, gives 0.
team_id OwnerOf(const std::string& name) {
  if (name.compare(0, std::string(kPrefix).size(), kPrefix) != 0) return 0;
  return team_id(std::strtol(name.c_str() + std::string(kPrefix).size(), nullptr, 10));
}

// Reads block by block until a read returns 0. An error gives nothing rather than the part read so
// far, which could pass for a shorter draft.
std::optional<std::string> WholeFile(BFile* file) {
  std::string text;
  std::string block(kReadBlock, '\0');
  for (;;) {
    ssize_t got = file->Read(block.data(), block.size());
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    text.append(block.data(), size_t(got));
  }
}

status_t WriteAll(BFile& file, const std::string& text) {
  ssize_t wrote = file.Write(text.data(), text.size());
  if (wrote < 0) return status_t(wrote);
  // A write that stops short without an error is taken as a full disk, so that a cut draft is
  // never committed.
  return size_t(wrote) == text.size() ? B_OK : B_DEVICE_FULL;
}

}  // namespace

std::string NewName() {
  // Team and time alone would repeat for two drafts begun in the same second; the counter parts
  // them, and being atomic it does so across threads too.
  static std::atomic<uint64> counter{0};
  return kPrefix + std::to_string(current_team()) + "-" + std::to_string(real_time_clock()) + "-" +
         std::to_string(++counter);
}

// Writes the magic line, one field to a line, an empty line and then the body as it is. Escaped
// values hold no line end, so the first empty line is surely the end of the fields. A new field
// needs its name here and in Take.
std::string Format(const DraftRecord& record) {
  std::string text = std::string(kMagic) + "\n";
  Field(&text, "Newsgroups", record.newsgroups);
  Field(&text, "Subject", record.subject);
  Field(&text, "Identity", record.identity);
  Field(&text, "Title", record.title);
  Field(&text, "References", record.references);
  Field(&text, "Answered", record.answeredId);
  Field(&text, "From-Group", record.fromGroup);
  for (const std::string& line : record.extraHeaders) Field(&text, "Header", line);
  Field(&text, "Replaces", record.replaces);
  // Only "no" is written; otherwise the field is absent and reading leaves the default of
  // withSignature.
  if (!record.withSignature) Field(&text, "Signature", "no");
  Field(&text, "Saved", std::to_string(record.saved));
  return text + "\n" + record.body;
}

std::optional<DraftRecord> Parse(const std::string& text) {
  std::string magic = std::string(kMagic) + "\n";
  // The line end is part of the comparison, so a longer first line that merely begins with the
  // magic is refused.
  if (text.compare(0, magic.size(), magic) != 0) return std::nullopt;
  DraftRecord record;
  size_t at = magic.size();
  for (;;) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) return std::nullopt;  // cut before the body
    if (end == at) break;
    std::string line = text.substr(at, end - at);
    size_t colon = line.find(": ");
    // Split at the first ": ", so a value may hold more of them: "Subject: Re: x" gives "Re: x". A
    // line without one is skipped.
    if (colon != std::string::npos) Take(&record, line.substr(0, colon), Unescaped(line.substr(colon + 2)));
    at = end + 1;
  }
  // Skips the empty line's own line end. With an empty body this is just the end of the text,
  // which substr allows.
  record.body = text.substr(at + 1);
  return record;
}

// Writes a staged file beside the draft and commits it under the name only when complete. Each
// failure before the commit returns early, with the draft stored earlier not yet touched.
status_t Write(const std::string& name, const DraftRecord& record) {
  if (!IsSafeName(name)) return B_BAD_VALUE;
  BDirectory folder = alldirs->Drafts();
  if (folder.InitCheck() != B_OK) return folder.InitCheck();
  StagedFile::RemoveLeftovers(folder);
  StagedFile staged(folder);
  if (staged.InitCheck() != B_OK) return staged.InitCheck();
  // Set while the file is still empty, so that the text is never in it under wider permissions.
  if (status_t status = staged.File().SetPermissions(kOwnerOnly); status != B_OK) return status;
  if (status_t status = WriteAll(staged.File(), Format(record)); status != B_OK) return status;
  // On the disk before it takes the old one's place: a machine that
  // stops keeps one of the two whole.
  if (status_t status = staged.File().Sync(); status != B_OK) return status;
  if (status_t status = staged.Commit(name, true); status != B_OK) return status;
  // Comes after the commit, so that the folder's changed entry is sent to the disk as well.
  folder.Sync();
  return B_OK;
}

// Gives nothing alike for an unsafe name, a file that can not be opened or read, and a text Parse
// refuses; callers can not tell these apart.
std::optional<DraftRecord> Read(const std::string& name) {
  if (!IsSafeName(name)) return std::nullopt;
  BDirectory folder = alldirs->Drafts();
  BFile file(&folder, name.c_str(), B_READ_ONLY);
  if (file.InitCheck() != B_OK) return std::nullopt;
  std::optional<std::string> text = WholeFile(&file);
  return text ? Parse(*text) : std::nullopt;
}

status_t Remove(const std::string& name) {
  if (!IsSafeName(name)) return B_BAD_VALUE;
  BDirectory folder = alldirs->Drafts();
  if (folder.InitCheck() != B_OK) return folder.InitCheck();
  BEntry entry(&folder, name.c_str());
  // A draft that is not there counts as removed, so this may be called for one never saved.
  if (!entry.Exists()) return B_OK;
  return entry.Remove();
}

// Lists the drafts whose team no longer runs, oldest save first; those saved in the same second go
// by name.
std::vector<std::string> LeftBehind() {
  std::vector<std::pair<time_t, std::string>> found;
  BDirectory folder = alldirs->Drafts();
  if (folder.InitCheck() != B_OK) return {};
  BEntry entry;
  char name[B_FILE_NAME_LENGTH];
  folder.Rewind();
  while (folder.GetNextEntry(&entry, false) == B_OK) {
    // Half-written staged files are no drafts yet and are passed over, as are folders.
    if (entry.GetName(name) != B_OK || !entry.IsFile() || StagedFile::IsStagedName(name)) continue;
    team_id owner = OwnerOf(name);
    // Drafts of this team or another running one are still in use and must not be offered. A team
    // id given out again after a restart hides an old draft for as long as that team runs.
    if (owner == current_team() || is_team_running(owner)) continue;
    // Read in full for its save time, which also leaves out files that do not parse as drafts.
    if (std::optional<DraftRecord> record = Read(name)) found.emplace_back(record->saved, name);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& [saved, name] : found) names.push_back(name);
  return names;
}

}  // namespace draft_folder
