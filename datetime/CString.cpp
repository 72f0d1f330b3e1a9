// SPDX-License-Identifier: GPL-3.0-or-later
#include "datetime/CString.h"

#include <cstdio>

CString::CString(const char *text) : std::string(text ? text : "") {}

CString::CString(const std::string &text) : std::string(text) {}

CString::CString(short value, const char *format) { Print(int(value), format); }
CString::CString(long value, const char *format) { Print(value, format); }
CString::CString(long long value, const char *format) { Print(value, format); }
CString::CString(float value, const char *format) { Print(double(value), format); }

template <typename T> void CString::Print(T value, const char *format) {
  // A fixed buffer, as everywhere numbers are printed here; snprintf cuts
  // anything longer instead of writing past it.
  char buffer[100];
  if (format == nullptr)
    return;
  if (snprintf(buffer, sizeof buffer, format, value) < 0)
    return;
  assign(buffer);
}

CString &CString::Format(const char *pattern) {
  clear();
  token.clear();
  pos = 0;
  data = pattern ? pattern : "";
  while (!CopyUntilToken() && !GetToken())
    AddToken(token);
  data = nullptr;
  return *this;
}

bool CString::CopyUntilToken() { return ReadUntilPercent(this); }

bool CString::GetToken() {
  token.clear();
  return ReadUntilPercent(&token);
}

// Appends the pattern's characters up to the next "%" (which is passed but
// not appended); true when the pattern ended first.
bool CString::ReadUntilPercent(std::string* out) {
  if (data == nullptr)
    return true;
  for (;;) {
    char c = data[pos];
    if (c == '\0')
      return true;
    ++pos;
    if (c == '%')
      return false;
    out->push_back(c);
  }
}

void CString::AddToken(const std::string &name) {
  if (name.empty()) {
    push_back('%');
    return;
  }
  append("Unknown Token: \"");
  append(name);
  push_back('"');
}
