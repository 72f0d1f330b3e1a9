// SPDX-License-Identifier: GPL-3.0-or-later
// One connection to a news server and everything that belongs to it: the
// greeting, TLS, the login, the capability list, compression, sending and
// reading. Every read answers an Outcome with the server's line or the
// reason beside it (ServerLine); a stop the user asked for is one of them. It
// knows nothing of the store: what it needs to know of the server comes
// from a ServerProfile, and progress goes out as status texts.
//
// Between batches a connection may be kept for the next one to the same
// server; taken again, a connection that turns out dead at its first reply
// is replaced by a new one, on which what was sent goes once more, so that
// no caller has to know.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/net/TlsVerdict.h"
#include "kit/net/WakeSignal.h"
#include "nntp/Channel.h"
#include "nntp/OverviewFormat.h"
#include "nntp/ReplyLimits.h"
#include "nntp/ReplyPace.h"
#include "nntp/ReplyReader.h"
#include "nntp/ServerProfile.h"

class BNetEndpoint;

class Session : public Channel {
 public:
  static constexpr uint32 kReceiveChunk = 64 * 1024;

  // Where the connection stands. Only SetLink changes it.
  enum class Link {
    kClosed,  // none
    kOpen,    // in use by a batch
    kKept,    // kept after a batch, unused
    kReused,  // a kept one taken by the next batch, with no reply on it yet
  };

  // What the server of this connection said about overview lines: asked by
  // the first header fetch that needs to know, forgotten with the connection.
  struct OverviewOffer {
    enum class Support { kUnknown, kNone, kOver, kXover };
    Support support = Support::kUnknown;
    // The capability list of the session's start named OVER.
    bool listed = false;
    OverviewFormat format;
  };

  // `stop`, when given, is read before every line that is not inside a
  // block: set, the read answers kStopped and the connection ends. A reply
  // being read is read as far as it has come; the families whose blocks
  // are made of entries (overview lines) look at StopRequested() between
  // them. A wait for more (of any line) that Wake() ends answers kStopped
  // as well, so that a stop never waits for a silent server.
  explicit Session(const std::atomic<bool>* stop = nullptr);
  ~Session() override;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void SetLimits(const ReplyLimits& limits);
  const ReplyLimits& Limits() const { return limits_; }
  void SetStatusReport(std::function<void(const std::string&)> report) { status_ = std::move(report); }

  // A new connection to `server` (any open one is closed first), greeted,
  // secured, logged in where the server wants it, in reader mode and
  // compressed where the server offers it. kOk when it is ready, with
  // `why` holding a notice for the user or "". Otherwise how it failed,
  // with the sentence for the user in `why` ("" when there is nothing to
  // say, as after a stop); the connection may still stand, as after a
  // login the greeting asked for and the server refused. `profile` must
  // outlive the connection.
  Outcome Open(const std::string& server, ServerProfile* profile, std::string* why);

  // The connection itself, for Open and for the tests of the line reader.
  status_t Connect(const char* host, uint16 port);
  // TLS on the connection made by Connect; anything but an accepted
  // verdict leaves it closed. Bytes the server sent ahead of the handshake
  // would pass for protected ones, so they refuse it.
  TlsVerdict StartTls(const std::string& host, const std::string& trustedFingerprint);
  // COMPRESS DEFLATE from the next byte on, after the server's 206.
  status_t StartCompression();
  bool IsCompressing() const;
  bool IsSecure() const;

  // Sends the bytes as they are; with `log` they go to the log as well.
  Outcome Send(const std::string& text, bool log);
  Outcome Send(const std::string& commands) override { return Send(commands, true); }
  // The next line as it came, waiting for all of it for at most the line
  // time. Status lines are logged.
  Outcome ReadLine(ServerLine* reply);
  Outcome ReadStatus(ServerLine* reply) override;
  Outcome ReadBlockLine(ServerLine* reply, ReplyBudget* budget) override;
  // Sends a reader command (ending in CR LF) and reads its status line. A
  // 480 is answered with the stored login and the command goes once more.
  Outcome Command(const std::string& command, ServerLine* reply, bool log = true);
  // GROUP; the group counts as selected once the server took it.
  Outcome Select(const std::string& group, ServerLine* reply);

  bool CanLogIn() override;
  Outcome LogInAsked(ServerLine* reply) override;
  bool StopRequested() const override { return stop_ && *stop_; }
  // From any thread, once the stop flag is set: the wait under way ends,
  // and so does every later one until ClearWake.
  void Wake() { wake_.Signal(); }
  void ClearWake() { wake_.Clear(); }
  void Abandon(Outcome outcome, const std::string& why) override;
  bigtime_t RoundTrip() const override { return roundTrip_; }
  void SetRoundTrip(bigtime_t roundTrip) { roundTrip_ = roundTrip; }
  const std::string& Server() const override { return server_; }

  // Between batches.
  void Keep();
  // A connection kept from the batch before is taken again by a CONNECT
  // to the same server, unless the server has closed it or spoken on it
  // meanwhile. Another server's is ended with QUIT.
  bool TakeKept(const std::string& server);
  // QUIT, without waiting for the answer, and the connection closed.
  void SayGoodbye();
  void Disconnect();
  bool IsOpen() const { return link_ != Link::kClosed; }
  Link CurrentLink() const { return link_; }

  // The group the server has selected on this connection ("" for none);
  // after the connection is lost, the one to select again on a new one.
  const std::string& SelectedGroup() const { return selected_; }
  void NoteSelected(const std::string& group) { selected_ = group; }
  OverviewOffer& Overview() { return overview_; }
  // The server failed OVER, on this connection or before: headers come by
  // HEAD from it, on this connection and the next ones.
  bool OverviewFails() const { return profile_ && profile_->OverviewFails(); }
  void NoteOverviewFails();
  // The server answered ARTICLE with "unknown" (500, 501): bodies come by
  // HEAD and BODY on this connection.
  bool ArticleUnknown() const { return articleUnknown_; }
  void NoteArticleUnknown() { articleUnknown_ = true; }

  // Statuses are texts for the owner's status line.
  void Status(const std::string& text) const {
    if (status_) status_(text);
  }

 private:
  // A capability list, its lines in capitals; none when the server
  // doesn't know CAPABILITIES or the list was cut.
  using Capabilities = std::optional<std::vector<std::string>>;

  // How the last connection ended; what reads on no connection answer.
  struct Ending {
    Outcome how = Outcome::kClosed;
    std::string why;
  };

  void SetLink(Link next);
  // The connection ends for `how`; `why` is kept for the reads after it.
  Outcome Close(Outcome how, const std::string& why, ServerLine* reply = nullptr);
  Outcome Closed(ServerLine* reply) const;
  Outcome ReceiveData(ServerLine* reply);
  Outcome Received(int32 received, bigtime_t lineWait, bool paced, ServerLine* reply);
  bool Gather(ReplyReader::Result (ReplyReader::*cut)(std::string*), ServerLine* reply, ReplyReader::Result* result);
  Outcome LineTooLong(ServerLine* reply);
  Outcome ReadStatusLine(ServerLine* reply);
  bool KeptIsQuiet();
  Outcome Replace(ServerLine* reply);
  Outcome Reopen(const std::string& group, ServerLine* reply);

  // Opening (SessionOpen.cpp).
  Outcome OpenSteps(const std::string& server, std::string* why);
  Outcome OpenConnection(const ServerProfile::Security& security, std::string* why);
  Outcome RequireAccepted(const TlsVerdict& verdict, std::string* why);
  Outcome UpgradeToTls(const std::string& trusted, std::string* why);
  Capabilities ReadCapabilities();
  bool Offers(const char* capability, const char* argument = nullptr);
  Outcome StartCompressedSession(std::string* why, bool* passwordSent);
  Outcome NegotiateCompression(const Capabilities* readerList, std::string* why, bool* passwordSent);
  Outcome ReadCompressionReply(std::string* why, bool* compressed);
  Outcome CompressAtOnce(const std::vector<std::string>& known, std::string* why, bool* passwordSent);
  void Remember(const std::vector<std::string>& known, const std::vector<std::string>& fresh);
  Outcome StartPlainSession(std::string* why);
  Outcome ReadAhead(ServerLine* reply);
  Outcome SwitchToReaderMode(std::string* why);
  Outcome SwitchToReaderModeAsking(Capabilities* capabilities, bool* holds, std::string* why);

  // Logging in (SessionLogin.cpp).
  Outcome LookUpLogin(bool required, ServerProfile::Login* login, std::string* why);
  Outcome LogIn(const ServerProfile::Login& login, std::string* why, bool* passwordSent);
  Outcome LogInBeforeCompression(std::string* why, bool* passwordSent);
  bool MayLogInBeforeCompression();
  Outcome LogInAgain(ServerLine* reply);
  int32 ReadReplyCode(int32 previous, ServerLine* said);

  const std::atomic<bool>* stop_;
  BWakeSignal wake_;
  std::function<void(const std::string&)> status_;
  ReplyLimits limits_;
  ReplyReader reader_{ReplyLimits().line};
  ReplyPace pace_{ReplyLimits().slowRate, ReplyLimits().slowSpan};
  std::vector<char> receiveBuffer_;
  std::unique_ptr<BNetEndpoint> endpoint_;
  Link link_ = Link::kClosed;
  Ending ending_;
  // When the line being waited for is due (0: no line is waited for).
  bigtime_t lineDue_ = 0;
  std::string server_;
  ServerProfile* profile_ = nullptr;
  std::string selected_;
  // The server of this connection took the login; AUTHINFO is not sent again.
  bool loggedIn_ = false;
  bigtime_t roundTrip_ = 0;
  OverviewOffer overview_;
  bool articleUnknown_ = false;
  // What went out on a kept connection taken again before its first reply:
  // it goes again on the new connection should that one turn out dead.
  std::string sentSinceReuse_;
  // Commands that go out in front of the next write, their replies read
  // before its first (StartPlainSession), and the list they were planned by.
  std::string ahead_;
  bool aheadSent_ = false;
  std::vector<std::string> aheadKnown_;
};
