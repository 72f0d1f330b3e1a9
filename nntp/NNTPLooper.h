// SPDX-License-Identifier: GPL-3.0-or-later
// The NNTP engine: a looper thread with one session to a news server.
// Windows and the application post it batches (CONNECT, the work,
// DISCONNECT); it works through them in order and reports progress and
// completion to its owner by posting. Each request only connects the
// session, the pipeline driver where commands are pipelined, and the sink
// that is the store's side of the work (store/*Sink). A batch may end by
// keeping its connection for the next one to the same server (a
// DISCONNECT with requests::kKeepOpen); unused for the idle time, it is
// closed.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "kit/messaging/Looper.h"
#include "kit/messaging/Messenger.h"
#include "nntp/GroupFetch.h"
#include "nntp/ReplyLimits.h"
#include "nntp/Session.h"

class BDirectory;
class IdleTimer;
struct BodyRequest;

class NNTPLooper : public BLooper {
 public:
  static constexpr uint32 kLineBufferSize = 1000;
  // How many HEAD commands wait for their replies at once. 128 hides a
  // 40 ms round trip well enough to fetch 2 000 headers in under a second;
  // the commands in flight are a kilobyte or two, far below what a socket
  // buffers, so the server never stalls on them.
  static constexpr uint32 kDefaultHeadWindow = 128;
  // Without a window set, it grows with the round trip GROUP took, so that
  // the commands in flight cover it, up to what stays far below a socket
  // buffer (12 bytes a command).
  static constexpr uint32 kMaxHeadWindow = 2048;
  // What one HEAD reply takes to be read and stored on a fast link.
  static constexpr bigtime_t kPerHeadReply = 100;
  // How many ARTICLE commands of one GET_BODY wait for their replies at
  // once, without a window set: at least this many, and as the head
  // window, more as the round trip grows, so that a far server streams
  // bodies as fast as the link brings them.
  static constexpr uint32 kDefaultBodyWindow = 256;
  static constexpr uint32 kMaxBodyWindow = 4096;
  // What one body reply takes to be read and stored on a fast link.
  static constexpr bigtime_t kPerBodyReply = 100;
  // The commands of a window that grew, at most (the old fixed window's
  // with the longest message-ids).
  static constexpr size_t kMostBodyCommandBytes = 64 * 1024;
  // How long a connection kept after a batch waits for the next batch.
  static constexpr bigtime_t kDefaultIdleTime = 60 * 1000 * 1000;
  static constexpr uint32 kOverviewChunk = GroupFetch::kOverviewChunk;
  static constexpr uint32 kShortTripFirstChunk = GroupFetch::kShortTripFirstChunk;
  static constexpr bigtime_t kShortTrip = GroupFetch::kShortTrip;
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
  void SetHeadWindow(uint32 window) { headWindow_ = window > 0 ? window : 1; }
  // Set before Run(), like the owner: false fetches headers by HEAD even
  // from a server that offers overview lines.
  void SetUseOverview(bool use) { useOverview_ = use; }
  // Set before Run(), like the owner; tests make them small.
  void SetLimits(const ReplyLimits& limits) { session_.SetLimits(limits); }
  // Like the limits: a fixed window; 1 sends one ARTICLE at a time.
  void SetBodyWindow(uint32 window) { bodyWindow_ = window > 0 ? window : 1; }
  // Like the limits: how long a kept connection stays open unused.
  void SetIdleTime(bigtime_t time) { idleTime_ = time; }
  // Like the limits: a first exchange quicker than this counts as a short
  // round trip (kShortTrip by default).
  void SetShortTrip(bigtime_t time) { shortTrip_ = time; }

  void MessageReceived(BMessage* message) override;
  void Quit() override;

  // From any thread: the work under way ends where it is, as if the
  // connection had been lost, and the rest of what was asked until now is
  // dropped. What is asked afterwards is done again.
  void RequestStop();
  bool StopRequested() const { return stop_; }

  // The session, for tests that speak on it while the thread is stopped.
  Session& CurrentSession() { return session_; }
  bool IsConnected() const { return session_.IsOpen(); }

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
  void IdleEnded(int32 token);
  // The disk took no more: what was asked until now and not begun is
  // dropped, as after a stop, so that it is not tried and said again.
  void DropTheRest();
  bool StillSelected() const;
  std::string RequiredGroup(const char* missingText) const;
  BDirectory OpenGroupFolder(const BDirectory& news, const std::string& group) const;
  // Bodies (Body.cpp).
  std::vector<BodyRequest> ReadBodyRequests(const class BodySink& sink);
  // The group list (GroupList.cpp).
  Outcome ReceiveGrouplist(class GroupListSink* sink, std::string* why);
  void AddGroupName(const std::string& line, class GroupListSink* sink);
  // An article by its message-id (ArticleById.cpp).
  bool ReceiveArticle(const std::string& id, std::string* article, std::string* why);

  BMessenger owner_;
  std::atomic<bool> stop_{false};
  Session session_{&stop_};
  // What the session knows of its server from the store.
  std::unique_ptr<ServerProfile> profile_;
  std::atomic<bigtime_t> idleTime_{kDefaultIdleTime};
  std::unique_ptr<IdleTimer> idleTimer_;
  // Tells the timer's report for the current idle time from older ones.
  int32 idleToken_ = 0;
  // 0: grown with the round trip.
  uint32 headWindow_ = 0;
  uint32 bodyWindow_ = 0;
  bool useOverview_ = true;
  bigtime_t shortTrip_ = kShortTrip;
};

// The sort order of the stored group list: the bytes of the names compared
// as unsigned characters. `a` and `b` point to entries that each point to a
// std::string (null counts as empty). Returns -1, 0 or 1.
int CompareGrouplistByAlpha(const void* a, const void* b);
