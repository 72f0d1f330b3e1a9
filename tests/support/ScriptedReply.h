// SPDX-License-Identifier: GPL-3.0-or-later
// What the scripted server answers to one command (or sends as greeting):
// bytes, maybe cut into pieces with pauses between them, and what happens
// after them (keep the connection, close it, read an article).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Holds replies back until the test opens it: for a test that acts while
// a reply is on its way, without guessing how long acting takes. Once
// open it stays open.
class ReplyGate {
 public:
  ReplyGate();
  ~ReplyGate();
  ReplyGate(const ReplyGate&) = delete;
  ReplyGate& operator=(const ReplyGate&) = delete;

  void Open();
  // Readable once open: what the server polls on.
  int Descriptor() const { return event_; }

 private:
  int event_;
};

class ScriptedReply {
 public:
  using Milliseconds = std::chrono::milliseconds;

  // One line; "\r\n" is added.
  static ScriptedReply Line(std::string_view line);
  // Lines separated by "\n" (a multi-line reply with its "." line); each
  // line end becomes "\r\n" and the last line gets one if it has none.
  static ScriptedReply Text(std::string_view text);
  // Exactly these bytes: bare LFs, a missing end marker, anything.
  static ScriptedReply Raw(std::string bytes);
  // No answer at all; the connection stays open.
  static ScriptedReply Silence();
  // Closes the connection without a byte.
  static ScriptedReply Close();

  // Cut the bytes before each offset (offsets into the whole reply), or
  // into pieces of `size` bytes; each piece is written on its own, `gap`
  // apart, so that a reader needs several receives.
  ScriptedReply& SplitAt(std::vector<size_t> offsets, Milliseconds gap = kDefaultGap);
  ScriptedReply& InPiecesOf(size_t size, Milliseconds gap = kDefaultGap);
  // Waits before the first byte.
  ScriptedReply& After(Milliseconds delay);
  // Waits until the gate is open before the piece `piece` (0: before the
  // first byte; with SplitAt, 1 holds back everything after the first cut).
  ScriptedReply& HeldBy(std::shared_ptr<ReplyGate> gate, size_t piece = 0);
  // Closes the connection after the last piece (with InPiecesOf/SplitAt
  // and a cut-off Raw text: closing mid-reply).
  ScriptedReply& ThenClose();
  // After the pieces, `chunk` again and again until the client closes the
  // connection or the server stops: a reply that never ends.
  ScriptedReply& ThenForever(std::string chunk);
  // For a "340" reply to POST: the server reads the article up to its end
  // marker and then sends `reply`. Without this a 340 reply is followed by
  // "240 article posted".
  ScriptedReply& ThenAfterArticle(ScriptedReply reply);

  const std::vector<std::string>& Pieces() const { return pieces_; }
  std::string Bytes() const;
  Milliseconds Gap() const { return gap_; }
  Milliseconds Delay() const { return delay_; }
  const std::shared_ptr<ReplyGate>& Gate() const { return gate_; }
  size_t GatedPiece() const { return gatedPiece_; }
  bool ClosesAfter() const { return close_; }
  const std::string& Forever() const { return forever_; }
  // True when the reply starts with the code 340: an article follows.
  bool AsksForArticle() const;
  ScriptedReply ArticleReply() const;

  static constexpr Milliseconds kDefaultGap{50};

 private:
  std::vector<std::string> pieces_;
  Milliseconds gap_{0};
  Milliseconds delay_{0};
  std::shared_ptr<ReplyGate> gate_;
  size_t gatedPiece_ = 0;
  bool close_ = false;
  std::string forever_;
  std::shared_ptr<ScriptedReply> afterArticle_;
};
