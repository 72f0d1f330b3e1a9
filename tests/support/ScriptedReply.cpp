// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ScriptedReply.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

// Builds replies as values: a list of byte pieces plus the delay, gap, gate and ending that say
// how they are to be played. The factories all start from an empty reply or go through Raw, and
// the chained setters change that object and return it. SplitAt and InPiecesOf only cut the pieces
// anew, so the joined bytes stay the same however often a reply is cut. Nothing is sent here; the
// one live object is the gate, an event descriptor that a playing thread can poll while another
// opens it.
ScriptedReply ScriptedReply::Line(std::string_view line) {
  return Raw(std::string(line) + "\r\n");
}

ScriptedReply ScriptedReply::Text(std::string_view text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR is added only where the LF has none, so "a\r\nb\n" becomes "a\r\nb\r\n" and text that
    // already has CR LF isn't doubled.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
      bytes += '\r';
    bytes += text[i];
  }
  if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0)
    bytes += "\r\n";
  return Raw(std::move(bytes));
}

ScriptedReply ScriptedReply::Raw(std::string bytes) {
  ScriptedReply reply;
  // An empty string gives no piece at all, the same as Silence.
  if (!bytes.empty())
    reply.pieces_.push_back(std::move(bytes));
  return reply;
}

ScriptedReply ScriptedReply::Silence() {
  return ScriptedReply();
}

ScriptedReply ScriptedReply::Close() {
  ScriptedReply reply;
  reply.close_ = true;
  return reply;
}

ScriptedReply& ScriptedReply::SplitAt(std::vector<size_t> offsets, Milliseconds gap) {
  std::string bytes = Bytes();
  std::sort(offsets.begin(), offsets.end());
  pieces_.clear();
  size_t start = 0;
  for (size_t offset : offsets) {
    // Offsets past the end count as the end, and repeated ones add no empty piece. With 10 bytes,
    // {7, 3, 3, 20} gives the pieces 0-3, 3-7 and 7-10, with no rest left for the last step.
    offset = std::min(offset, bytes.size());
    if (offset > start)
      pieces_.push_back(bytes.substr(start, offset - start));
    start = std::max(start, offset);
  }
  if (start < bytes.size())
    pieces_.push_back(bytes.substr(start));
  gap_ = gap;
  return *this;
}

ScriptedReply& ScriptedReply::ThenForever(std::string chunk) {
  forever_ = std::move(chunk);
  return *this;
}

ScriptedReply& ScriptedReply::InPiecesOf(size_t size, Milliseconds gap) {
  std::vector<size_t> offsets;
  size_t total = Bytes().size();
  // A size of 0 counts as 1, otherwise the loop would not advance. 10 bytes in pieces of 4 are cut
  // at 4 and 8, giving 4, 4 and 2 bytes.
  for (size_t offset = std::max<size_t>(size, 1); offset < total; offset += std::max<size_t>(size, 1))
    offsets.push_back(offset);
  return SplitAt(std::move(offsets), gap);
}

ReplyGate::ReplyGate() : event_(eventfd(0, EFD_CLOEXEC)) {
  if (event_ < 0) throw std::runtime_error("scripted reply: no eventfd for a gate");
}

ReplyGate::~ReplyGate() { close(event_); }

void ReplyGate::Open() {
  uint64_t one = 1;
  // The server only polls this counter and doesn't read it, so it stays readable and one Open
  // releases every reply that shares the gate.
  [[maybe_unused]] ssize_t written = write(event_, &one, sizeof one);
}

ScriptedReply& ScriptedReply::HeldBy(std::shared_ptr<ReplyGate> gate, size_t piece) {
  gate_ = std::move(gate);
  gatedPiece_ = piece;
  return *this;
}

ScriptedReply& ScriptedReply::After(Milliseconds delay) {
  delay_ = delay;
  return *this;
}

ScriptedReply& ScriptedReply::ThenClose() {
  close_ = true;
  return *this;
}

ScriptedReply& ScriptedReply::ThenAfterArticle(ScriptedReply reply) {
  // Held by pointer because a class can't contain itself as a value; copies of this reply share
  // it.
  afterArticle_ = std::make_shared<ScriptedReply>(std::move(reply));
  return *this;
}

std::string ScriptedReply::Bytes() const {
  std::string bytes;
  for (const std::string& piece : pieces_)
    bytes += piece;
  return bytes;
}

bool ScriptedReply::AsksForArticle() const {
  // A 340 that closes the connection is followed by no article.
  return !close_ && Bytes().rfind("340", 0) == 0;
}

ScriptedReply ScriptedReply::ArticleReply() const {
  return afterArticle_ ? *afterArticle_ : Line("240 article posted");
}
