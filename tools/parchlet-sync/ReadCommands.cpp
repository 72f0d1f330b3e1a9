// SPDX-License-Identifier: GPL-3.0-or-later
// list, mark-read, mark-unread: reading a group from the command line.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "core/PLException.h"
#include "reader/ThreadOrder.h"
#include "store/ArticleRecord.h"
#include "store/GroupFolder.h"
#include "store/GroupIndex.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "store/SafeName.h"
#include "tools/parchlet-sync/Columns.h"
#include "tools/parchlet-sync/Commands.h"
#include "tools/parchlet-sync/SyncSession.h"

namespace {

// One row of "list".
struct Row {
  std::string number;  // "" when the article has none
  // Points at a string constant, from StateWord() or the heading row, so a Row does not own this
  // text.
  const char* state;
  std::string date;
  std::string author;
  std::string subject;
  std::string lines;  // "" while not known
  std::string file;
  // The nesting in the thread: the table shows it as indentation, the TSV form as a plain number.
  uint32 depth;
};

// Through the group's summary index, as the reader reads it.
std::vector<ArticleRecord> ReadRecords(const std::string& group) {
  BDirectory news = alldirs->News();
  GroupIndex index(alldirs->Index(), news, group);
  // Records() is read only after a good Update(), so a folder that can not be read ends in an
  // error and not in an empty list.
  if (index.Update() != B_OK) throw PLDirectoryError("Can not read the folder of " + group);
  return index.Records();
}

// The threads as the reader shows them by default: by their first article.
std::vector<ThreadOrder::Row> Threads(const std::vector<ArticleRecord>& records) {
  // One key for each record, in the same order: ListCommand() uses the `article` of an arranged
  // row as an index into `records`, so skipping a record here would pair rows with the wrong
  // articles.
  std::vector<ThreadOrder::Article> keys;
  keys.reserve(records.size());
  for (const ArticleRecord& record : records)
    keys.push_back({record.messageId, record.references, record.sortTime, record.fileName});
  return ThreadOrder::Arrange(keys);
}

// Local time in a form that sorts, whatever the locale; the header's own
// text when its date can't be read.
std::string DateText(const ArticleRecord& record) {
  if (!record.time) return record.date;
  time_t when = time_t(*record.time);
  tm local{};
  char text[32];
  // strftime() returns 0 when the text does not fit and leaves the buffer unspecified, so the
  // header's text is used then too.
  if (localtime_r(&when, &local) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) == 0)
    return record.date;
  return text;
}

// The number is read from the article file itself, opened anew for each row; a file that can not
// be opened and one without a number both give "".
std::string NumberOf(BDirectory& folder, const std::string& file) {
  NewsFile article(&folder, file.c_str(), B_READ_ONLY);
  std::optional<int32> number = article.InitCheck() == B_OK ? article.MsgNumber() : std::nullopt;
  return number ? std::to_string(*number) : "";
}

std::string TableLine(const Row& row) {
  using columns::Fit;
  // Two spaces a level, up to level 8, so that the indentation takes at most 16 of the 44 columns:
  // depth 3 gives 6 spaces, depth 12 gives 16.
  std::string indent(std::min<uint32>(row.depth, 8) * 2, ' ');
  return Fit(row.number, 7, true) + "  " + Fit(row.state, 6) + "  " + Fit(row.date, 16) + "  " + Fit(row.author, 22) +
         "  " + Fit(indent + row.subject, 44) + "  " + Fit(row.lines, 5, true) + "  " + row.file;
}

// Date, author and subject can hold text from the article's header, so they go through Field().
// The depth is not capped as in the table, and ListCommand() puts no heading line before these
// rows.
std::string TsvLine(const Row& row) {
  using columns::Field;
  return row.number + "\t" + row.state + "\t" + Field(row.date) + "\t" + Field(row.author) + "\t" +
         Field(row.subject) + "\t" + row.lines + "\t" + row.file + "\t" + std::to_string(row.depth);
}

const char* StateWord(ArticleRecord::State state) {
  switch (state) {
    case ArticleRecord::State::kUnread: return NewsFile::kStateUnread;
    case ArticleRecord::State::kRead: return NewsFile::kStateRead;
    default: return "?";
  }
}

// The article files a mark-read or mark-unread names: FILE... or --all.
std::vector<std::string> MarkedFiles(const Arguments& arguments, const char* command) {
  std::vector<std::string> files(arguments.words.begin() + 1, arguments.words.end());
  if (arguments.all && !files.empty()) throw UsageError(std::string(command) + " takes FILE... or --all, not both");
  if (!arguments.all && files.empty()) throw UsageError(std::string(command) + " needs FILE... or --all");
  // The folder is listed after both checks, so --all on a group without articles gives an empty
  // list and no usage error.
  if (arguments.all) files = GroupFolder(alldirs->News(), arguments.words[0]).ArticleNames();
  return files;
}

// Each named article in the state `to`; one that is missing, or in a state
// of the outbox, is told of and the others go on.
void Mark(SyncSession& session, const Arguments& arguments, const char* command, ArticleState to) {
  const std::string& group = SubscribedGroup(arguments.words[0]);
  BDirectory news = alldirs->News();
  BDirectory folder(&news, group.c_str());
  for (const std::string& file : MarkedFiles(arguments, command)) {
    NewsFile article;
    // A name that fails the check is never opened: `article` stays unset, its InitCheck() is not
    // B_OK, and the file is reported below as no article.
    if (IsSafeName(file)) article.SetTo(&folder, file.c_str(), B_READ_WRITE);
    ArticleState state = article.InitCheck() == B_OK ? article.State() : ArticleState::kMissing;
    // Nothing is written for an article already in the wanted state, so a file named twice does no
    // harm.
    if (state == to) continue;
    if (state != ArticleState::kRead && state != ArticleState::kUnread) {
      session.Output().Error(article.InitCheck() == B_OK ? file + " in " + group + " is no article read or unread"
                                                         : "No article " + file + " in " + group);
      session.SetFailed();
    } else if (status_t status = article.SetState(to); status != B_OK) {
      session.Output().Error("Could not mark " + file + ": " + std::strerror(-status));
      session.SetFailed();
    }
  }
}

}  // namespace

void ListCommand(SyncSession& session, const Arguments& arguments) {
  const std::string& group = SubscribedGroup(arguments.words[0]);
  std::vector<ArticleRecord> records = ReadRecords(group);
  BDirectory news = alldirs->News();
  BDirectory folder(&news, group.c_str());
  std::string text;
  if (!arguments.tsv)
    text = TableLine({"NUMBER", "STATE", "DATE", "AUTHOR", "SUBJECT", "LINES", "FILE", 0}) + "\n";
  for (const ThreadOrder::Row& place : Threads(records)) {
    const ArticleRecord& record = records[place.article];
    // The filter comes after the threads are arranged from all records, so an unread reply keeps
    // its depth even when the read article above it is left out.
    if (arguments.unread && record.state != ArticleRecord::State::kUnread) continue;
    Row row{NumberOf(folder, record.fileName), StateWord(record.state), DateText(record), record.author,
            record.subject, record.lines < 0 ? "" : std::to_string(record.lines), record.fileName, place.depth};
    text += (arguments.tsv ? TsvLine(row) : TableLine(row)) + "\n";
  }
  session.Output().OutText(text);
}

void MarkReadCommand(SyncSession& session, const Arguments& arguments) {
  Mark(session, arguments, "mark-read", ArticleState::kRead);
}

void MarkUnreadCommand(SyncSession& session, const Arguments& arguments) {
  Mark(session, arguments, "mark-unread", ArticleState::kUnread);
}
