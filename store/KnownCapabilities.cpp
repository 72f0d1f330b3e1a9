// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/KnownCapabilities.h"

#include <algorithm>

#include "kit/storage/Entry.h"
#include "store/NewsDirs.h"
#include "store/SafeName.h"
#include "store/StagedFile.h"

namespace {

// A capability list is a few hundred bytes of printable text.
constexpr size_t kMostBytes = 8 * 1024;

// No capability of a server starts so: the lists are kept in capitals.
constexpr char kAsksForLogin[] = "# asks for a login";
constexpr char kFailsOverview[] = "# fails OVER";

bool IsNote(const std::string& line) { return line == kAsksForLogin || line == kFailsOverview; }

// An empty line fails too, since it would not survive as an entry. Bytes above 127 fail whether
// char is signed or not: they are either below ' ' or above '~'.
bool Printable(const std::string& line) {
  return !line.empty() && std::all_of(line.begin(), line.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

// Every line of the file, the note of a login included.
std::vector<std::string> ReadLines(const std::string& server) {
  if (alldirs == nullptr || !IsSafeName(server)) return {};
  BDirectory folder = alldirs->KnownServers();
  if (folder.InitCheck() != B_OK) return {};
  NewsFile file(&folder, server.c_str(), B_READ_ONLY);
  if (file.InitCheck() != B_OK) return {};
  // One byte more than the limit, so that a file too long shows itself by filling it instead of
  // passing as a cut one.
  std::string bytes(kMostBytes + 1, '\0');
  size_t at = 0;
  ssize_t got;
  while (at < bytes.size() && (got = file.Read(bytes.data() + at, bytes.size() - at)) > 0) at += size_t(got);
  // A file without a final newline was cut off and is not used. The newline also ensures that each
  // find below succeeds.
  if (at > kMostBytes || at == 0 || bytes[at - 1] != '\n') return {};
  std::vector<std::string> lines;
  for (size_t start = 0, end; start < at; start = end + 1) {
    end = bytes.find('\n', start);
    lines.push_back(bytes.substr(start, end - start));
    // One bad line discards the whole file, not just that line.
    if (!Printable(lines.back())) return {};
  }
  return lines;
}

bool Notes(const std::vector<std::string>& lines, const char* note) {
  return std::find(lines.begin(), lines.end(), note) != lines.end();
}

// The checks come before the folder is touched, and the lines go to a staged file that takes the
// server's name only at Commit. A return before that leaves the earlier file in place. No lines
// make an empty file, which ReadLines takes as nothing kept.
void WriteLines(const std::string& server, const std::vector<std::string>& lines) {
  if (alldirs == nullptr || !IsSafeName(server)) return;
  std::string bytes;
  for (const std::string& line : lines) {
    if (!Printable(line)) return;
    bytes += line + "\n";
  }
  if (bytes.size() > kMostBytes) return;
  BDirectory folder = alldirs->KnownServers();
  if (folder.InitCheck() != B_OK) return;
  StagedFile::RemoveLeftovers(folder);
  StagedFile staged(folder);
  if (staged.InitCheck() != B_OK) return;
  ssize_t written = staged.File().Write(bytes.data(), bytes.size());
  if (written < 0 || size_t(written) != bytes.size()) return;
  staged.Commit(server, true);
}

// The note beside what is kept, once.
void AddNote(const std::string& server, const char* note) {
  // ReadLines, not Read, so that the capability lines and the other note are written back as well.
  // When the file is unusable, the new note is stored alone.
  std::vector<std::string> lines = ReadLines(server);
  if (Notes(lines, note)) return;
  lines.push_back(note);
  WriteLines(server, lines);
}

}  // namespace

namespace known_capabilities {

// The notes share the file with the list but are no capabilities, so callers get the lines without
// them.
std::vector<std::string> Read(const std::string& server) {
  std::vector<std::string> lines = ReadLines(server);
  lines.erase(std::remove_if(lines.begin(), lines.end(), IsNote), lines.end());
  return lines;
}

void Write(const std::string& server, const std::vector<std::string>& lines) {
  std::vector<std::string> kept = lines;
  // The old file is read before it is replaced, to carry the login note over. The overview note is
  // not carried over, so a new list gives OVER another chance.
  if (Notes(ReadLines(server), kAsksForLogin)) kept.push_back(kAsksForLogin);
  WriteLines(server, kept);
}

bool AsksForLogin(const std::string& server) { return Notes(ReadLines(server), kAsksForLogin); }
void RememberAsksForLogin(const std::string& server) { AddNote(server, kAsksForLogin); }
bool OverviewFails(const std::string& server) { return Notes(ReadLines(server), kFailsOverview); }
void RememberOverviewFails(const std::string& server) { AddNote(server, kFailsOverview); }

// Both notes go with the list, as they are lines of the same file.
void Forget(const std::string& server) {
  if (alldirs == nullptr || !IsSafeName(server)) return;
  BDirectory folder = alldirs->KnownServers();
  if (folder.InitCheck() != B_OK) return;
  BEntry entry(&folder, server.c_str());
  if (entry.Exists()) entry.Remove();
}

}  // namespace known_capabilities
