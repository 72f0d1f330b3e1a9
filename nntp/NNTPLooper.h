// The NNTP engine: a looper thread with one connection to a news server.
// Windows and the application post it batches (CONNECT, the work,
// DISCONNECT); it works through them in order, writes what it receives into
// the store and reports progress and completion to its owner by posting.
// A batch may end by keeping its connection for the next one to the same
// server (a DISCONNECT with requests::kKeepOpen); unused for the idle time,
// it is closed.
#pragma once

#include <atomic>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/messaging/Looper.h"
#include "kit/messaging/Messenger.h"
#include "kit/net/TlsVerdict.h"
#include "nntp/OverviewFormat.h"
#include "nntp/OverviewPipeline.h"
#include "nntp/ReplyLimits.h"
#include "nntp/ReplyReader.h"

class ArticleQueue;
class BDirectory;
class GroupFolder;
class IdleTimer;
class BNetEndpoint;
class HeadPipeline;
class NewsFile;
enum class ServerSecurity;

class NNTPLooper : public BLooper {
 public:
  static constexpr uint32 kReceiveChunk = 64 * 1024;
  static constexpr uint32 kLineBufferSize = 1000;
  // How many HEAD commands wait for their replies at once. 128 hides a
  // 40 ms round trip well enough to fetch 2 000 headers in under a second;
  // the commands in flight are a kilobyte or two, far below what a socket
  // buffers, so the server never stalls on them.
  static constexpr uint32 kDefaultHeadWindow = 128;
  // How many ARTICLE commands of one GET_BODY wait for their replies at
  // once: 200 bodies go out in one write and take one round trip. The
  // commands are sent while no reply is read, so together (at most 67 KB
  // with the longest message-ids) they stay below what the two sockets
  // buffer; the server never has to stop reading them.
  static constexpr uint32 kDefaultBodyWindow = 256;
  // How long a connection kept after a batch waits for the next batch.
  static constexpr bigtime_t kDefaultIdleTime = 60 * 1000 * 1000;
  // Without a window set, it grows with the round trip GROUP took, so that
  // the commands in flight cover it, up to what stays far below a socket
  // buffer (12 bytes a command).
  static constexpr uint32 kMaxHeadWindow = 2048;
  // OVER asks for this many numbers at a time, this many commands in
  // flight: a bounded reply each, and the whole of a large fetch asked for
  // in the first write.
  static constexpr uint32 kOverviewChunk = 2000;
  static constexpr uint32 kOverviewWindow = 32;
  // The first range of a fetch on a short round trip (below kShortTrip):
  // a server that compresses sends a reply once it has it whole, and the
  // rest arrives while the first lines are stored.
  static constexpr uint32 kShortTripFirstChunk = 500;
  static constexpr bigtime_t kShortTrip = 20 * 1000;
  // Threads that store the articles of an overview fetch while it reads on:
  // creating a file and its attributes is the kernel's work (on ext4 most
  // of a fetch's processor time), and the file system does several at
  // once. One a processor, from the fewest to the most.
  static constexpr unsigned kFewestOverviewWriters = 4;
  static constexpr unsigned kMostOverviewWriters = 8;
  static unsigned OverviewWriters();

  NNTPLooper();
  ~NNTPLooper() override;

  // Set once by the creator, before Run(). Reports to an owner that has
  // gone are dropped.
  void SetOwner(const BLooper* owner) { owner_ = BMessenger(owner); }
  // Set before Run(), like the owner; 1 sends one HEAD at a time.
  void SetHeadWindow(uint32 window) {
    headWindow_ = window > 0 ? window : 1;
    headWindowSet_ = true;
  }
  // Set before Run(), like the owner: false fetches headers by HEAD even
  // from a server that offers overview lines.
  void SetUseOverview(bool use) { useOverview_ = use; }
  // Set before Run(), like the owner; tests make them small.
  void SetLimits(const ReplyLimits& limits) { limits_ = limits; }
  // Like the limits; 1 sends one ARTICLE at a time.
  void SetBodyWindow(uint32 window) { bodyWindow_ = window > 0 ? window : 1; }
  // Like the limits: how long a kept connection stays open unused.
  void SetIdleTime(bigtime_t time) { idleTime_ = time; }
  // Like the limits: a first exchange quicker than this counts as a short
  // round trip (kShortTrip by default).
  void SetShortTrip(bigtime_t time) { shortTrip_ = time; }

  void MessageReceived(BMessage* message) override;
  void Quit() override;

  // From any thread: the header fetch under way ends after the article it
  // is on, as if the connection had been lost, and the rest of what was
  // asked until now is dropped. What is asked afterwards is done again.
  void RequestStop();
  bool StopRequested() const { return stop_; }

  // The connection and the line reader.
  status_t Connect(const char* host, uint16 port);
  // TLS on the connection made by Connect; anything but an accepted verdict
  // leaves it closed. Bytes the server sent ahead of the handshake would
  // pass for protected ones, so they refuse it.
  TlsVerdict StartTls(const std::string& host, const std::string& trustedFingerprint);
  // COMPRESS DEFLATE from the next byte on, after the server's 206.
  status_t StartCompression();
  int32 Send(const void* data, uint32 size, bool log);
  int32 Send(const std::string& text, bool log) { return Send(text.data(), uint32(text.size()), log); }
  int32 ReceiveData(uint32 maxBytes);
  bool ReadString(char* line, uint32 size);
  void Disconnect();
  bool IsConnected() const { return link_ != Link::kClosed; }
  // The text of an alert for a request that got no reply: empty (no second
  // alert) when the CONNECT of this batch already said why, and with the
  // reason when the engine ended the connection itself.
  std::string NoReplyText(const char* text) const;

  // Sends a reader command and reads its status line, waiting while the
  // connection stands. A server that answers 480 gets the stored login and
  // then the command once more.
  bool SendCommand(const std::string& command, bool log, char* line, uint32 size);

  // Where the connection stands. Only SetLink changes it.
  enum class Link {
    kClosed,  // none
    kOpen,    // in use by a batch
    kKept,    // kept after a batch, unused; closed after the idle time
    kReused,  // a kept one taken by the next batch, with no reply on it yet
  };
  Link CurrentLink() const { return link_; }

 protected:
  // The request handlers; each reads its request through CurrentMessage()
  // and reports its own errors.
  void ConnectTo();
  void GetGrouplist();
  void SelectGroup();
  void GetHeaders();
  void GetBody();
  void GetArticle();
  void SendArticle();
  // DISCONNECT: the end of a batch.
  void EndBatch();

  void PostStatus(const std::string& text);
  void PostToOwner(const BMessage& message);

 private:
  struct Login {
    std::string name;
    std::string password;
  };

  bool ReceiveLine(std::string* text);
  void Fail(const std::string& why, bool overLimit = false);
  // Why the connection ended: a limit it passed, a silence, or it was lost.
  std::string LostReason() const;
  static bigtime_t Now();
  // The connection's state, in one place: every change goes through here.
  void SetLink(Link next);
  void IdleEnded(int32 token);
  // QUIT, without waiting for the answer, and the connection closed.
  void SayGoodbye();
  bool TakeKept(const std::string& server);
  bool KeptIsQuiet();
  // Whether the first reply on a kept connection taken again shows it
  // dead (none came, or the server's goodbye); Reopen puts a new one in
  // its place.
  static bool KeptWasDead(bool replied, const char* line);
  bool Reopen();
  bool StillSelected() const;
  void OpenSession(const std::string& server);
  void OpenConnection(const std::string& server, ServerSecurity security, const std::string& trusted);
  void UpgradeToTls(const std::string& server, const std::string& trusted);
  // A capability list, its lines in capitals; none when the server
  // doesn't know CAPABILITIES or the list was cut.
  using Capabilities = std::optional<std::vector<std::string>>;
  Capabilities ReadCapabilities();
  bool Offers(const char* capability, const char* argument = nullptr);
  void StartCompressedSession(const std::string& server, bool* passwordSent);
  // `readerList`: what the server offers in reader mode, when known.
  void NegotiateCompression(const std::string& server, const Capabilities* readerList, bool* passwordSent);
  void LogInBeforeCompression(bool* passwordSent);
  bool ReadCompressionReply(const std::string& server);
  void CompressAtOnce(const std::string& server, const std::vector<std::string>& known, bool* passwordSent);
  void Remember(const std::string& server, const std::vector<std::string>& known,
                const std::vector<std::string>& fresh);
  void RequireAccepted(const TlsVerdict& verdict, const std::string& server);
  void SwitchToReaderMode();
  bool SwitchToReaderModeAsking(Capabilities* capabilities);
  bool ReadStoredLogin(Login* login, bool required);
  bool LogIn(const Login& login);
  int32 ReadReplyCode(int32 previous, std::string* line = nullptr);
  bool Exchange(const std::string& command, bool log, char* line, uint32 size);

  // Reply lines (ReplyLines.cpp).
  enum class BlockLine { kData, kEnd, kLost };
  // What one multi-line reply may still bring, and what it is called in an
  // alert ("the header of article 7").
  struct BlockBudget {
    size_t left;
    size_t limit;
    std::string what;
  };
  BlockBudget HeadBudget(int32 number) const;
  BlockBudget BodyBudget(int32 number) const;
  BlockBudget ListBudget() const;
  bool NextLine(char* line, uint32 size);
  BlockLine NextBlockLine(std::string* line, BlockBudget* budget);
  std::string RequiredGroup(const char* missingText) const;
  BDirectory OpenGroupFolder(const BDirectory& news, const std::string& group) const;
  // With `early`, the first overview range goes out with GROUP (see
  // EarlyOverview).
  int32 SelectOnServer(const std::string& group, bool askOverview = false,
                       const std::optional<OverviewPipeline::Range>& early = std::nullopt);

  // The group list (GroupList.cpp).
  std::vector<std::string> ReceiveGrouplist();
  void AddGroupName(const std::string& line, std::vector<std::string>* names);
  void WriteGrouplist(const BDirectory& servers, const std::string& server,
                      const std::vector<std::string>& names);

  // Headers (Headers.cpp).
  enum class HeadReply { kDealtWith, kNeedsLogin, kLost, kRefused, kNotStored, kTooLarge, kStopped };
  void ShowFetched();
  [[noreturn]] void StopFetch(const std::string& group, int64 doneThrough);
  static std::string StopText(const std::string& group, int64 first, int64 last, int64 done,
                              const std::string& reason);
  // "Receiving header N of group G", at most ten times a second.
  void PostProgress(int64 number, const std::string& group);
  uint32 HeadWindow() const;
  static void OlderRange(const GroupFolder& folder, int64 count, int64* first, int64* last);
  void FetchHeaders(const std::string& group, BDirectory* folder, HeadPipeline* pipeline);
  void SendHeads(const std::vector<int32>& numbers);
  bool MayRetryAfterLogin(const HeadPipeline& pipeline, int32 number, Login* login, int* known);
  HeadReply ReadHeadReply(int32 number, const std::string& group, BDirectory* folder, bool mayRetry,
                          std::string* why);
  void DropReplies(size_t count, size_t perReply);

  // Overview lines (Overview.cpp).
  enum class OverviewSupport { kUnknown, kNone, kOver, kXover };
  bool OffersOverview();
  bool AskAboutOverview();
  std::optional<OverviewPipeline::Range> EarlyOverview(int32 stored, int32 backlog) const;
  void ReadEarlyOverviewStatus(bool groupSelected);
  void SettleEarlyOverview(bool used, OverviewPipeline* pipeline, const OverviewPipeline::Range& early);
  void ReadOverviewAnswers();
  void FetchOverview(const std::string& group, const BDirectory& folder, OverviewPipeline* pipeline);
  void ReadOverviews(const std::string& group, const BDirectory& folder, OverviewPipeline* pipeline);
  void SettleWrites(OverviewPipeline* pipeline);
  [[noreturn]] void StopOverviews(const std::string& group, HeadReply result, const std::string& why,
                                  OverviewPipeline* pipeline);
  void DropRestOfReply(size_t budgetBytes);
  void SendOverviews(const std::vector<OverviewPipeline::Range>& ranges);
  std::string OverviewCommand(const OverviewPipeline::Range& range) const;
  // What one overview reply may bring at most.
  size_t OverviewReplyBudget() const { return size_t(kOverviewChunk) * limits_.head; }
  HeadReply ReadOverviewReply(const std::string& group, const BDirectory& folder, bool mayRetry,
                              OverviewPipeline* pipeline, std::string* why);
  HeadReply ReadOverviewLines(const std::string& group, const BDirectory& folder, OverviewPipeline* pipeline,
                              std::string* why);
  bool StoreOverviewLine(const std::string& line, const std::string& group, const BDirectory& folder,
                         OverviewPipeline* pipeline, std::string* why);
  std::optional<std::string> ArticleFileName(const std::string& text, std::string* id);
  status_t StoreArticle(const BDirectory& folder, int32 number, const std::string& group,
                        const std::string& messageId, std::string content, std::string* name);

  // Bodies (Body.cpp).
  struct BodyRequest;
  enum class BodyReply { kDealtWith, kNeedsLogin, kDead };
  std::vector<BodyRequest> ReadBodyRequests(BDirectory* folder);
  void FetchBodies(const std::string& group, BDirectory* folder, std::vector<BodyRequest>* requests);
  void SelectIfNeeded(const std::string& group, std::vector<BodyRequest>* requests);
  void SendArticleCommands(const std::vector<size_t>& indexes, const std::vector<BodyRequest>& requests);
  BodyReply ReadArticleReply(BDirectory* folder, const BodyRequest& request, bool mayRetry,
                             const std::string& progress);
  void StoreWholeArticle(BDirectory* folder, const BodyRequest& request, const std::string& progress);
  BlockLine DropBlock(int32 number);

  // An article by its message-id (ArticleById.cpp).
  bool ReceiveArticle(const std::string& id, std::string* article, std::string* why);

  // Posting (Post.cpp).
  std::string ArticleOnTheWire(NewsFile* file);
  int32 PostReplyCode(const std::string& command, int32 previous, char* line, uint32 size);

  BMessenger owner_;
  ReplyReader reader_{ReplyLimits().line};
  std::vector<char> receiveBuffer_;
  ReplyLimits limits_;
  // When the line being waited for is due (0: no line is waited for).
  bigtime_t lineDue_ = 0;
  // Why the connection was ended by the engine; "" when it was not.
  std::string failure_;
  // The last reply ended the connection for passing a limit.
  bool overLimit_ = false;
  // The posting flags of the group list being received, for the groups
  // not plainly open for posting.
  std::vector<std::pair<std::string, std::string>> listFlags_;
  std::unique_ptr<BNetEndpoint> endpoint_;
  Link link_ = Link::kClosed;
  // The group the server has selected on this connection ("" for none);
  // after the connection is lost, the one to select again on a new one.
  std::string selectedGroup_;
  std::atomic<bigtime_t> idleTime_{kDefaultIdleTime};
  std::unique_ptr<IdleTimer> idleTimer_;
  // Tells the timer's report for the current idle time from older ones.
  int32 idleToken_ = 0;
  std::atomic<bool> stop_{false};
  // The last CONNECT failed and was alerted; DISCONNECT or CONNECT clear it.
  bool connectFailed_ = false;
  // The server of this connection took the login; AUTHINFO is not sent again.
  bool loggedIn_ = false;
  // The server of the current connection, for a login the server asks for later.
  std::string server_;
  uint32 headWindow_ = kDefaultHeadWindow;
  uint32 bodyWindow_ = kDefaultBodyWindow;
  // The window was set by the creator and does not grow.
  bool headWindowSet_ = false;
  // How long the last GROUP took to be answered: the round trip.
  bigtime_t roundTrip_ = 0;
  bigtime_t shortTrip_ = kShortTrip;
  bigtime_t lastProgress_ = 0;
  // The range of the header fetch under way, for its progress reports.
  int64 fetchFirst_ = 0;
  int64 fetchLast_ = -1;
  // What this connection's server said about overview lines.
  OverviewSupport overview_ = OverviewSupport::kUnknown;
  // What the OVER sent with GROUP answered, when its range counts: lines
  // (they come next, the status read) or none in the range.
  enum class EarlyReply { kNone, kLines, kEmpty };
  EarlyReply early_ = EarlyReply::kNone;
  // The capability list of the session's start named OVER.
  bool overOffered_ = false;
  OverviewFormat overviewFormat_;
  bool useOverview_ = true;
  // Where the overview fetch under way stores its articles.
  ArticleQueue* writing_ = nullptr;
};

// The leading decimal number of a reply line, as "%ld" reads it; `fallback`
// when the line has none.
int32 ReplyCode(const char* line, int32 fallback);

// The sort order of the stored group list: the bytes of the names compared
// as unsigned characters. `a` and `b` point to entries that each point to a
// std::string (null counts as empty). Returns -1, 0 or 1.
int CompareGrouplistByAlpha(const void* a, const void* b);
