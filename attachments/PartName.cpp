// SPDX-License-Identifier: GPL-3.0-or-later
#include "attachments/PartName.h"

#include <gio/gio.h>

#include "store/MimeText.h"
#include "store/SafeName.h"

namespace {

// Characters of a UTF-8 text start at bytes that are no continuation.
size_t CharacterStart(const std::string& text, size_t at) {
  while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

// The extension is kept if it has at most 16 bytes with its dot and the dot is not the first
// character. A 300-byte name ending in ".jpg" keeps up to 251 bytes of its stem, fewer if the cut
// would split a character.
std::string CutToLength(const std::string& name) {
  if (name.size() <= part_name::kMaxBytes) return name;
  size_t dot = name.rfind('.');
  std::string extension = dot != std::string::npos && dot > 0 && name.size() - dot <= 16 ? name.substr(dot) : "";
  std::string stem = name.substr(0, name.size() - extension.size());
  stem.resize(CharacterStart(stem, part_name::kMaxBytes - extension.size()));
  return stem + extension;
}

// Bytes from 0x80 up pass, since UTF-8 builds its longer characters from them.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// "" when nothing usable is left.
std::string Cleaned(std::string_view given) {
  // "../../x/a.txt" becomes "a.txt", while a name ending in a slash leaves nothing and so falls to
  // the fallback.
  size_t slash = given.find_last_of("/\\");
  if (slash != std::string_view::npos) given.remove_prefix(slash + 1);
  std::string name = mime_text::IsUtf8(given) ? std::string(given) : mime_text::FromLatin1(given);
  for (char& c : name)
    if (IsControl(static_cast<unsigned char>(c))) c = '_';
  // Dots and blanks go together, in any mix: ".. .profile" becomes "profile".
  size_t start = name.find_first_not_of(". ");
  name = start == std::string::npos ? "" : name.substr(start);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // The cut follows the conversion to UTF-8, which can make a Latin-1 name longer.
  name = CutToLength(name);
  return IsSafeName(name) ? name : "";
}

}  // namespace

namespace part_name {

std::string Clean(std::string_view given, std::string_view fallback) {
  std::string name = Cleaned(given);
  // The fallback passes through the same cleaning, and only when it too leaves nothing does
  // kUnnamed step in.
  if (name.empty()) name = Cleaned(fallback);
  return name.empty() ? std::string(kUnnamed) : name;
}

std::string Free(const BDirectory& folder, const std::string& name) {
  if (!folder.Contains(name.c_str())) return name;
  size_t dot = name.rfind('.');
  // With no dot, or only a leading one, the number goes at the end. Otherwise it goes before the
  // last dot: "a.tar.gz" becomes "a.tar (2).gz".
  if (dot == 0 || dot == std::string::npos) dot = name.size();
  for (int n = 2; n < 10000; ++n) {
    std::string other = CutToLength(name.substr(0, dot) + " (" + std::to_string(n) + ")" + name.substr(dot));
    if (!folder.Contains(other.c_str())) return other;
  }
  // With every number up to 9999 taken the name comes back as it was, and a free name may be taken
  // right after the look, so the caller must still expect a collision.
  return name;
}

std::string TypeOf(const std::string& name, std::string_view firstBytes) {
  gboolean uncertain = FALSE;
  gchar* type = g_content_type_guess(name.c_str(), reinterpret_cast<const guchar*>(firstBytes.data()),
                                     firstBytes.size(), &uncertain);
  // GLib hands over both strings, hence the two g_free calls, which accept null.
  gchar* mime = type ? g_content_type_get_mime_type(type) : nullptr;
  std::string found = mime ? mime : "application/octet-stream";
  g_free(mime);
  g_free(type);
  return found;
}

}  // namespace part_name
