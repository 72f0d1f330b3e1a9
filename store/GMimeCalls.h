// The calls of the GMime module (parchlet-gmime.so): everything that reads
// or writes articles through GMime and GLib. mime_text and mime_encoding
// load it on their first call that needs it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "store/MimeText.h"

struct GMimeCalls {
  unsigned version;
  std::string (*header)(std::string_view value);
  // The decoded name and the address of a field's first address.
  std::pair<std::string, std::string> (*firstAddress)(std::string_view field);
  std::optional<int64_t> (*date)(std::string_view value);
  mime_text::Body (*bodyOf)(std::string_view article);
  bool (*isUtf8)(std::string_view text);
  // Encoded words for an address's display name, and for a header text.
  std::string (*encodedPhrase)(const std::string& name);
  std::string (*encodedText)(const std::string& text);
  std::string (*quotedPrintable)(std::string_view body);
};

inline constexpr unsigned kGMimeCallsVersion = 1;
inline constexpr const char* kGMimeModule = "parchlet-gmime.so";
inline constexpr const char* kGMimeEntry = "parchlet_gmime_calls";

// Loads the module on the first call; a program without it can not read
// articles, so a missing module ends the program with the reason.
const GMimeCalls& GMime();
