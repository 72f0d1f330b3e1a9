// SPDX-License-Identifier: GPL-3.0-or-later
// The outgoing article writer: turns what a compose window holds into an
// article file in the outbox, state "pending", with the header block the
// server will receive and the server to post it to.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "kit/messaging/Message.h"
#include "kit/storage/Directory.h"
#include "kit/support/Clock.h"

// What the compose window holds when the user sends or saves.
struct ArticleDraft {
  std::string newsgroups;  // groups separated by commas; the first subscribed one says the server
  std::string subject;
  std::string body;        // written byte for byte
  int32 bodyLines = 0;     // as the body's view counts them
  // For a follow-up: the answered article's whole "References: " line with
  // its line end (or ""), and its stored message-id. Empty id: a new article.
  std::string references;
  std::string answeredId;
  // The group folder an answer was written from: when no group of
  // `newsgroups` is subscribed (a Followup-To elsewhere), its server
  // takes the article.
  std::string fromGroup{};
  // Whole header lines the article carries besides ("Control: ...",
  // "Supersedes: ...").
  std::vector<std::string> extraHeaders{};
  // A control message goes without the user's signature. A body that has
  // a "-- " line has its signature already and gets none.
  bool withSignature = true;
  // The groups are checked against the stored group lists before it is
  // saved (PostingPlan); without, it only needs a server to take it.
  bool checkGroups = true;
  // The label of the identity it goes out under ("" the default one);
  // without one, the identity whose group pattern fits the groups.
  std::optional<std::string> identity{};

  bool IsFollowup() const { return !answeredId.empty(); }
};

class OutgoingArticle {
 public:
  // "Parchlet VERSION (Linux)", the X-Newsreader line's value.
  static std::string Newsreader();
  // Names stay below NAME_MAX with room for a "-NNNN" suffix.
  static constexpr size_t kMaxNameLength = 255;
  // The right part of a Message-ID when the address has no usable domain.
  static constexpr const char* kFallbackDomain = "parchlet.invalid";
  // Longer domains would take a Message-ID past 250 bytes.
  static constexpr size_t kMaxIdDomain = 180;

  enum SaveRefusal { kNoSettingsFile = 1, kNoAddress, kNoName, kGroupsNotOneLine, kSubjectNotOneLine };

  explicit OutgoingArticle(const ArticleDraft& draft);

  // Writes the file and returns its name, which is also its stored message-id
  // and the "messageid" of the POST_ARTICLE that sends it. Every check runs
  // before the file is made; a failure raises the PLException family and
  // leaves no file behind. The refusals the user mends in the compose
  // window carry a SaveRefusal as their Code().
  std::string Save(time_t now) const;
  std::string Save() const { return Save(real_time_clock()); }

  // "YYYYMMDD.hhmmss.address" in local time; a "/" in the address becomes
  // "_" and a long address is cut so that the name fits the file system.
  static std::string FileName(time_t now, const std::string& email);
  // A new "<unique@domain>" for an article saved at `now` by `email`.
  static std::string MessageId(time_t now, const std::string& email);
  // The References header of a follow-up, with its line end: the
  // answered article's field (its lines as they are) and a continuation
  // line with the answered id, or "References: <id>" when it has none.
  static std::string ReferencesText(const std::string& references, const std::string& answeredId);
  // The body holds a signature already: a line that is "-- " alone.
  static bool HasSignature(const std::string& body);
  // Lines of a text as a reader counts them: a last line without a line
  // end counts, an empty text has none.
  static int32 CountLines(const std::string& text);
  // The names of a Newsgroups text, blanks around them dropped.
  static std::vector<std::string> GroupNames(const std::string& newsgroups);

 private:
  struct Sender {
    std::string name;
    std::string email;
    std::string organization;
    std::string signature;
    std::string replyTo;
  };

  void CheckDraft() const;
  Sender ReadSender() const;
  std::string ReadPostServer() const;
  static std::string HeaderBlock(const ArticleDraft& draft, const Sender& sender, const std::string& date,
                                 const std::string& messageId);
  static std::string IdDomain(const std::string& email);
  static std::string Joined(const std::vector<std::string>& names);
  // Nothing but ASCII in the subject, the name and the body.
  static bool IsPlainAscii(const ArticleDraft& draft, const Sender& sender);
  // The body as typed, with the signature below its "-- " line.
  static std::string Signed(const std::string& body, const std::string& signature);
  static Sender DefaultSender(const BDirectory& settings);

  ArticleDraft draft_;
};

// SaveArticleToOut for a compose window: saves, adds "messageid" to the
// triggering message and returns true; on failure shows the alert and
// returns false.
bool SaveArticleToOut(const ArticleDraft& draft, BMessage* message);
