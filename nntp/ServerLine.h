// SPDX-License-Identifier: GPL-3.0-or-later
// What one read of a session ends with, as INN's nntp_read_line answers
// OK, EOF, ERROR, TIMEOUT or LONG: an outcome, and beside it the server's
// line or the reason the connection can't be read any more. Nothing else
// says how a read went.
#pragma once

#include <cstddef>
#include <string>

#include "kit/messaging/SupportDefs.h"

enum class Outcome {
  kOk,         // a line; a status line with a code below 400
  kEnd,        // the "." that ends a multi-line block
  kRefused,    // a status line with a code of 400 or more: the server said no
  kLost,       // the server closed the connection, or a send or receive failed
  kTimedOut,   // no answer, or no complete line, in the time allowed
  kTooLong,    // a line, or a whole reply, passed its limit
  kCorrupt,    // what came can't be read: a compressed stream that is broken
  kStopped,    // the user asked to stop
  kClosed,     // no connection: none was made, or it ended before this read
  kUnopened,   // no connection: opening it failed, and the opener said why
};

// True for the outcomes after which nothing more comes on the connection.
inline bool Gone(Outcome outcome) {
  return outcome != Outcome::kOk && outcome != Outcome::kEnd && outcome != Outcome::kRefused;
}

struct ServerLine {
  Outcome outcome = Outcome::kClosed;
  // The reply code of a status line (its leading number, 0 for none).
  int32 code = 0;
  // The server's line without its CR LF; a block line without its
  // dot-stuffing and with "\n" at its end. After kTooLong, the start of
  // the line that was too long: it may say whose line it was.
  std::string line;
  // Once the connection is gone: why, when the engine knows more than that
  // it was lost ("server news.example did not answer for 10 s"). With
  // kUnopened, the sentence of the open that failed, where this very call
  // tried it; "" where it was said already.
  std::string why;
};

// What one multi-line reply may still bring, and what it is called in an
// alert ("the header of article 7").
struct ReplyBudget {
  size_t left;
  size_t limit;
  std::string what;

  ReplyBudget(size_t bytes, std::string name) : left(bytes), limit(bytes), what(std::move(name)) {}
};

// Codes from here on are refusals or errors.
inline constexpr int32 kFirstErrorCode = 400;
inline constexpr int32 kLoginRequired = 480;

// The leading decimal number of a reply line, as "%ld" reads it; `fallback`
// when the line has none.
int32 ReplyCode(const char* line, int32 fallback);
inline int32 ReplyCode(const std::string& line, int32 fallback) { return ReplyCode(line.c_str(), fallback); }
