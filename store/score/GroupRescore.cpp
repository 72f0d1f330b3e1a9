// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/score/GroupRescore.h"

#include <cstdio>

#include "kit/storage/Node.h"
#include "kit/support/Clock.h"
#include "kit/support/Translation.h"
#include "store/GroupFolder.h"
#include "store/MimeText.h"
#include "store/NewsFile.h"
#include "store/score/ScoredHeader.h"

namespace {
// Progress more often than this is only cost.
constexpr bigtime_t kProgressEvery = 100 * 1000;

// A missing header stays nullopt rather than "", so the caller picks the fallback.
std::optional<std::string> Decoded(const ArticleHeader& header, std::string_view name) {
  std::optional<std::string> value = header.Value(name);
  if (value) value = mime_text::Header(*value);
  return value;
}

// As the fetch had it: the Date's time when it could be read; a file of
// an earlier version, with no times at all, has its date read now.
std::optional<int64> DateOf(const NewsFile& file, const ArticleHeader& header) {
  NewsFile::Times times = file.ReadTimes();
  // A fetch time without a date means the fetch could not read the date: nullopt is returned then,
  // and the header is not tried again.
  if (times.date || times.fetched) return times.date;
  std::optional<std::string> date = header.Value("Date");
  return date ? mime_text::Date(*date) : std::nullopt;
}

}  // namespace

// `scorer` must not be null; it is used unchecked for the fingerprint and for each score.
GroupRescore::GroupRescore(const BDirectory& news, const std::string& group, std::shared_ptr<const GroupScorer> scorer)
    : news_(news), group_(group), scorer_(std::move(scorer)) {}

// False when the name is no group or its folder does not open. IsCurrent takes that as nothing to
// do, while MarkCurrent and Run answer B_BAD_VALUE.
bool GroupRescore::OpenFolder(BDirectory* folder) const {
  if (!GroupFolder(news_, group_).IsGroup()) return false;
  return folder->SetTo(&news_, group_.c_str()) == B_OK;
}

std::string GroupRescore::Fingerprint() const {
  // 16 hex digits and the NUL. Zeros pad a small value, so 0x2a becomes 000000000000002a.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(scorer_->Fingerprint()));
  return text;
}

bool GroupRescore::IsCurrent() const {
  BDirectory folder;
  if (!OpenFolder(&folder)) return true;
  BNode node(&news_, group_.c_str());
  char stored[32];
  ssize_t got = node.ReadAttr(kAttrScoredWith, B_STRING_TYPE, 0, stored, sizeof stored - 1);
  // Without the attribute no scoring was ever noted, so the group counts as out of date.
  if (got <= 0) return false;
  stored[got] = '\0';
  return Fingerprint() == stored;
}

status_t GroupRescore::MarkCurrent() const {
  BDirectory folder;
  if (!OpenFolder(&folder)) return B_BAD_VALUE;
  BNode node(&news_, group_.c_str());
  std::string fingerprint = Fingerprint();
  // The NUL is stored too, 17 bytes in all, which fits the 32-byte buffer of IsCurrent.
  ssize_t wrote = node.WriteAttr(kAttrScoredWith, B_STRING_TYPE, 0, fingerprint.c_str(), fingerprint.size() + 1);
  return wrote < 0 ? status_t(wrote) : B_OK;
}

GroupRescore::Result GroupRescore::Run(const Progress& progress, const std::atomic<bool>* stop) const {
  Result result;
  BDirectory folder;
  if (!OpenFolder(&folder)) {
    result.status = B_BAD_VALUE;
    return result;
  }
  // Listed once, so the total given to `progress` stays fixed; an article removed during the run
  // still counts as done there, but not in `result.articles`.
  std::vector<std::string> names = GroupFolder(news_, group_).ArticleNames();
  bigtime_t shown = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    // Returns before MarkCurrent: the articles done so far keep their new scores, but the group
    // keeps its old fingerprint.
    if (stop && *stop) {
      result.stopped = true;
      return result;
    }
    if (progress && (i == 0 || system_time() - shown >= kProgressEvery)) {
      progress(i, names.size());
      shown = system_time();
    }
    ScoreOne(folder, names[i], &result);
  }
  // The time limit may have swallowed the latest steps, so the end is always reported; an empty
  // group gets its only call here, with 0 of 0.
  if (progress) progress(names.size(), names.size());
  // One article that failed is enough to leave the old fingerprint in place, so the group is not
  // taken as scored with these rules.
  if (result.status == B_OK) result.status = MarkCurrent();
  return result;
}

// Scored from what a fetch scores: the header block as the file holds it
// (the full header once the body came), and the numbers stored with it.
void GroupRescore::ScoreOne(BDirectory& folder, const std::string& name, Result* result) const {
  // Read-only is enough, since the score is an attribute and the content is not written. A
  // symbolic link in the folder is not followed.
  NewsFile file(&folder, name.c_str(), B_READ_ONLY | B_NO_FOLLOW);
  if (file.InitCheck() != B_OK) {
    // Gone meanwhile is no failure.
    if (file.InitCheck() != B_ENTRY_NOT_FOUND && result->status == B_OK) result->status = file.InitCheck();
    return;
  }
  ArticleHeader header = file.ReadHeaderBlock();
  // `scored` is handed the address of this vector, so it has to live until Score returns.
  std::vector<ArticleHeader::Field> fields = header.Fields();
  std::string subject = Decoded(header, "Subject").value_or(""), from = Decoded(header, "From").value_or("");
  std::string id = file.MsgID();
  ScoredHeader scored{&fields, subject, from, id, file.Lines(), file.Bytes(), DateOf(file, header)};
  int32 score = scorer_->Score(scored, real_time_clock());
  ++result->articles;
  status_t status = B_OK;
  // An unchanged score costs no write. `changed` is counted before the write, so it includes an
  // article whose write then fails.
  if (score != file.Score()) {
    ++result->changed;
    // A score of 0 is kept as no attribute at all.
    status = score == 0 ? file.RemoveAttr(NewsFile::kAttrScore) : file.SetScore(score);
  }
  // What is killed is read, however it was before.
  if (scorer_->IsKilled(score)) {
    ++result->killed;
    // Not tried once writing the score has failed, so that first error is the one kept; the
    // article counts as killed all the same.
    if (status == B_OK) status = file.MarkRead();
  }
  if (scorer_->IsWatched(score)) ++result->watched;
  // Only the first failure of the run is kept, and Run goes on to the next article.
  if (status != B_OK && result->status == B_OK) result->status = status;
}

std::string GroupRescore::Summary(const std::string& group, const Result& result) {
  // Only exactly 1 takes the singular; 0 uses the plural. Both sentences need the same five
  // placeholders, as they share one list of values.
  const char* sentence = result.articles == 1 ? PARCH_TRANSLATE_NOOP("Store", "Scored %1 article of %2: %3 changed, %4 killed, %5 watched")
                                               : PARCH_TRANSLATE_NOOP("Store", "Scored %1 articles of %2: %3 changed, %4 killed, %5 watched");
  // The values fill %1 to %5 in this order, so the group comes second, after the article count.
  return translation::Said("Store", sentence,
                           {std::to_string(result.articles), group, std::to_string(result.changed),
                            std::to_string(result.killed), std::to_string(result.watched)});
}
