// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/score/RegexPattern.h"

// Wraps PCRE2 so that a pattern is compiled once and then matched from several threads. Compile
// puts the code, the match context with its limits and the JIT outcome into one Code, which the
// RegexPattern owns and frees; after that nothing in it changes. What a match writes goes into
// match data kept per thread. The width has to be defined before pcre2.h is included, since it
// selects the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {
// Far more than any header needs, and little enough that a pattern that
// backtracks without end gives up at once.
constexpr uint32_t kMatchLimit = 100000;
// Bounds the interpreter only: JIT code takes no notice of a depth limit and is held by the match
// limit.
constexpr uint32_t kDepthLimit = 1000;

struct MatchData {
  // One pair of offsets is enough, since just the fact of a match is wanted; a result of 0, more
  // groups than fit, still counts as one in Matches.
  pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
  ~MatchData() { pcre2_match_data_free(data); }
};

// One per thread: a match writes into it.
pcre2_match_data* ThreadMatchData() {
  thread_local MatchData data;
  return data.data;
}

std::string ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  int length = pcre2_get_error_message(code, buffer, sizeof buffer);
  return length < 0 ? "error " + std::to_string(code) : std::string(reinterpret_cast<const char*>(buffer), size_t(length));
}
}  // namespace

struct RegexPattern::Code {
  pcre2_code* code = nullptr;
  pcre2_match_context* context = nullptr;
  bool jit = false;
  ~Code() {
    pcre2_match_context_free(context);
    pcre2_code_free(code);
  }
};

std::shared_ptr<const RegexPattern> RegexPattern::Compile(std::string_view pattern, std::string* error) {
  int code = 0;
  PCRE2_SIZE offset = 0;
  const uint32_t options = PCRE2_CASELESS | PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
  pcre2_code* compiled =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &code, &offset, nullptr);
  if (!compiled) {
    *error = ErrorText(code) + " at character " + std::to_string(offset + 1);
    return nullptr;
  }
  auto* holder = new Code;
  holder->code = compiled;
  // A failure here is not an error: the flag stays false and Matches falls back to the
  // interpreter.
  holder->jit = pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE) == 0;
  holder->context = pcre2_match_context_create(nullptr);
  pcre2_set_match_limit(holder->context, kMatchLimit);
  pcre2_set_depth_limit(holder->context, kDepthLimit);
  return std::shared_ptr<const RegexPattern>(new RegexPattern(holder));
}

RegexPattern::RegexPattern(Code* code) : code_(code) {}

RegexPattern::~RegexPattern() { delete code_; }

// A limit reached, like any error, is no match.
bool RegexPattern::Matches(std::string_view text) const {
  // The data pointer of an empty view may be null, so empty text is matched through a real empty
  // string.
  static const char kEmpty[] = "";
  auto subject = reinterpret_cast<PCRE2_SPTR>(text.empty() ? kEmpty : text.data());
  int result = code_->jit ? pcre2_jit_match(code_->code, subject, text.size(), 0, 0, ThreadMatchData(), code_->context)
                          : pcre2_match(code_->code, subject, text.size(), 0, 0, ThreadMatchData(), code_->context);
  return result >= 0;
}
