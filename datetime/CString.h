// SPDX-License-Identifier: GPL-3.0-or-later
// A text filled from a pattern in which tokens stand between percent signs,
// such as "%hour24%:%minute%". Literal text is copied and each token goes to
// the virtual AddToken, so subclasses decide what a token prints.
#pragma once

#include <cstddef>
#include <string>

class CString : public std::string {
public:
  CString() = default;
  // A null text gives the empty string.
  CString(const char *text);
  CString(const std::string &text);

  // One number printed by snprintf with `format`, which must take exactly one
  // value of that type ("%d" for a short, "%ld", "%lld", "%f"). Output of
  // 100 characters or more is cut to its first 99.
  CString(short value, const char *format);
  CString(long value, const char *format);
  CString(long long value, const char *format);
  CString(float value, const char *format);

  virtual ~CString() = default;

  // Replaces the text by `pattern` with its tokens expanded; a null pattern
  // is the empty one. An unterminated token at the end is dropped.
  CString &Format(const char *pattern);

  // Appends one token's expansion: "%" for the empty token (from "%%"), a
  // visible complaint for any other.
  virtual void AddToken(const std::string &token);

protected:
  // The two steps of the pattern reader; each returns true at the pattern's end.
  bool CopyUntilToken();
  bool GetToken();

private:
  bool ReadUntilPercent(std::string* out);
  template <typename T> void Print(T value, const char *format);

  size_t pos = 0;
  const char *data = nullptr;  // the pattern, only while Format runs
  std::string token;
};
