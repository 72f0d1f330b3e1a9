// SPDX-License-Identifier: GPL-3.0-or-later
// save: the attachments of articles, and whole files posted in several
// articles, written into a folder.
#include <algorithm>
#include <set>

#include "attachments/ArticleParts.h"
#include "attachments/BinaryJoin.h"
#include "attachments/GroupBinary.h"
#include "attachments/PartName.h"
#include "core/PLException.h"
#include "nntp/Requests.h"
#include "store/GroupIndex.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "tools/parchlet-sync/Commands.h"
#include "tools/parchlet-sync/SyncSession.h"

namespace {

// What the command was asked for, looked up before anything is fetched.
struct Plan {
  std::string server;
  std::vector<std::string> singles;  // articles saved part by part
  // Indexes into allSets, each at most once.
  std::vector<size_t> sets;          // files of several articles, by set
  std::vector<BinarySet> allSets;
  // The parts of a set give their article as an index into this list, so it must keep the order of
  // the records handed to Gather().
  std::vector<std::string> names;  // the group's file names, by record
};

Plan MakePlan(SyncSession& session, const std::string& group, const std::vector<std::string>& files) {
  Plan plan;
  GroupIndex index(alldirs->Index(), alldirs->News(), group);
  index.Update();
  std::vector<ArticleRecord> records = index.Records();
  std::vector<const ArticleRecord*> pointers;
  for (const ArticleRecord& record : records) {
    pointers.push_back(&record);
    plan.names.push_back(record.fileName);
  }
  plan.allSets = group_binary::Gather(pointers);
  std::map<std::string, size_t> setOfFile;
  // Turns the sets around, from set to articles into from file name to set, so that each file
  // asked for is looked up directly.
  for (size_t s = 0; s < plan.allSets.size(); ++s)
    for (const auto& [part, article] : plan.allSets[s].parts) setOfFile[plan.names[article]] = s;
  for (const std::string& file : files) {
    session.Guard([&] {
      // The lookup comes first, so a file for which it throws gets into neither list. All files
      // are of one group, so each assignment names that group's server.
      plan.server = FindArticle(group, file).server;
      auto found = setOfFile.find(file);
      if (found == setOfFile.end())
        plan.singles.push_back(file);
      else if (std::find(plan.sets.begin(), plan.sets.end(), found->second) == plan.sets.end())
        plan.sets.push_back(found->second);
    });
  }
  return plan;
}

// Every body still on the server, over one connection.
void FetchBodies(SyncSession& session, const std::string& group, const Plan& plan) {
  requests::BodiesOfGroup wanted{plan.server, group, {}};
  std::set<std::string> asked;
  auto want = [&](const std::string& file, int32 number) {
    // insert() tells whether the name is new, so an article wanted more than once is requested a
    // single time.
    if (asked.insert(file).second) wanted.articles.push_back({number, file});
  };
  for (const std::string& file : plan.singles) {
    BodyTarget target = FindArticle(group, file);
    // The number is needed only to fetch, so it is read only when no body is stored.
    if (!target.hasBody) want(file, *target.number);
  }
  for (size_t set : plan.sets)
    for (const BodyTarget::Remote& remote : group_binary::PartsOf(plan.allSets[set], plan.names, alldirs->News(), group).remote)
      want(remote.fileName, remote.number);
  // With every body stored already no batch is started, and saving goes on from the store alone.
  if (wanted.articles.empty()) return;
  BatchRunner& batch = session.Batch();
  for (const BMessage& message : requests::Bodies({wanted})) batch.Post(message);
  batch.Finish();
}

// Builds the path for messages only; the files are written through the BDirectory. `folder` must
// not be empty, as back() needs a character; SaveCommand() refuses an empty one. Both "out" and
// "out/" give "out/a.jpg" for "a.jpg".
std::string PathIn(const std::string& folder, const std::string& name) {
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

void SaveParts(SyncSession& session, const std::string& group, const std::string& file, const BDirectory& to,
               const std::string& folder) {
  BDirectory news = alldirs->News();
  BDirectory groupFolder(&news, group.c_str());
  NewsFile article(&groupFolder, file.c_str(), B_READ_ONLY);
  // FetchBodies() does not report which bodies came, so a failed fetch shows up here, for this
  // article.
  if (!article.HasBody()) throw PLError("The body of " + file + " could not be fetched");
  FileSource source(groupFolder.Path() + "/" + file);
  ArticleParts listed = article_parts::List(source);
  if (listed.parts.empty()) throw PLError(file + " holds no attachment");
  for (const ArticlePart& part : listed.parts) {
    saved_file::Result saved = saved_file::Save(to, part.FileName(), saved_file::Existing::kFreeName, [&](BFile& out) {
      FileSink sink(out);
      bool written = article_parts::Write(source, part, sink);
      // A failed write to the disk is reported with its own status; a part that could not be
      // written out for another reason gives plain B_ERROR.
      return sink.Status() != B_OK ? sink.Status() : (written ? B_OK : B_ERROR);
    });
    if (saved.status != B_OK)
      throw PLFileError("Can not save " + PathIn(folder, saved.name) + ": " + std::to_string(saved.status));
    std::string line = PathIn(folder, saved.name);
    // A damaged part is still saved and its path printed, but the run counts as failed.
    if (part.check == ArticlePart::Check::kDamaged) {
      line += " (damaged: " + part.damage + ")";
      session.SetFailed();
    }
    session.Output().Out(line);
  }
}

void SaveSet(SyncSession& session, const std::string& group, const Plan& plan, size_t set, const BDirectory& to,
             const std::string& folder) {
  const BinarySet& binary = plan.allSets[set];
  // Looked up again after the fetch, so that `stored` now holds the parts that FetchBodies() found
  // in `remote` and brought in.
  group_binary::Parts parts = group_binary::PartsOf(binary, plan.names, alldirs->News(), group);
  std::string name = part_name::Clean(binary_join::NameInParts(parts.stored), binary.name);
  JoinedBinary joined = binary_join::Join(binary.Total(), parts.stored, to, name, saved_file::Existing::kFreeName);
  if (!joined.failure.empty()) throw PLError(binary.name + ": " + joined.failure);
  if (joined.saved.status != B_OK)
    throw PLFileError("Can not save " + PathIn(folder, name) + ": " + std::to_string(joined.saved.status));
  std::string line = PathIn(folder, joined.saved.name);
  // Only a check that found damage counts against the file here; any other value of `whole` passes
  // if no part is missing or damaged. A file that is not whole is kept all the same, with the
  // summary beside its path.
  bool whole = joined.missing.empty() && joined.damaged.empty() && joined.whole != JoinedBinary::Whole::kDamaged;
  if (!whole) session.SetFailed();
  session.Output().Out(whole ? line : line + " (" + joined.Summary() + ")");
}

}  // namespace

void SaveCommand(SyncSession& session, const Arguments& arguments) {
  if (arguments.to.empty()) throw UsageError("save needs --to DIR");
  // The folder is opened before the plan and the fetch, so a wrong --to costs no download.
  BDirectory to(arguments.to.c_str());
  if (to.InitCheck() != B_OK) throw PLDirectoryError("Can not open the folder \"" + arguments.to + "\"");
  const std::string& group = arguments.words[0];
  Plan plan = MakePlan(session, group, std::vector<std::string>(arguments.words.begin() + 1, arguments.words.end()));
  if (plan.singles.empty() && plan.sets.empty()) return;
  FetchBodies(session, group, plan);
  // Each save has its own Guard() call, after one fetch for all of them. Single articles come
  // before the joined files, so the output need not follow the order of the command line.
  for (const std::string& file : plan.singles) session.Guard([&] { SaveParts(session, group, file, to, arguments.to); });
  for (size_t set : plan.sets) session.Guard([&] { SaveSet(session, group, plan, set, to, arguments.to); });
}
