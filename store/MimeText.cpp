/*
 * Turns header values and article bodies into readable text through a table of calls that GMime()
 * loads from a module on first use and then shares. Without the module the program ends. The ASCII
 * check, the Latin-1 conversion and the layout of Body::Shown need no module.
 */
#include "store/MimeText.h"

#include <cstdio>
#include <cstdlib>

#include "kit/modules/Module.h"
#include "store/GMimeCalls.h"
#include "store/Latin1.h"

const GMimeCalls& GMime() {
  // The initializer of a local static runs once, even when several threads arrive together; the
  // others wait for it.
  static const GMimeCalls* calls = [] {
    std::string error;
    const GMimeCalls* loaded = module::Calls<GMimeCalls>(kGMimeModule, kGMimeEntry, kGMimeCallsVersion, &error);
    if (loaded == nullptr) {
      std::fprintf(stderr, "Parchlet can not read articles without %s: %s\n", kGMimeModule, error.c_str());
      std::abort();
    }
    return loaded;
  }();
  return *calls;
}

namespace mime_text {

void Init() { GMime(); }

bool IsUtf8(std::string_view text) {
  // Plain ASCII, most of what arrives, needs no module.
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') return GMime().isUtf8(text);
  return true;
}

std::string FromLatin1(std::string_view bytes) { return Latin1ToUtf8(bytes); }

std::string Header(std::string_view value) { return GMime().header(value); }

std::string AuthorName(std::string_view from) {
  auto [name, address] = GMime().firstAddress(from);
  return name.empty() ? address : name;
}

std::string Address(std::string_view field) { return GMime().firstAddress(field).second; }

std::optional<int64_t> Date(std::string_view value) { return GMime().date(value); }

namespace {
std::string SizeText(size_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  // Rounds to the nearest KiB: 1535 bytes give 1 KiB, 1536 give 2.
  return std::to_string((bytes + 512) / 1024) + " KiB";
}
}  // namespace

std::string Body::Shown() const {
  std::string shown = text;
  for (const Part& part : others) {
    // Only text without a final newline needs this, as each part's line ends with its own; empty
    // text gets no blank line.
    if (!shown.empty() && shown.back() != '\n') shown += "\n";
    shown += "[" + (part.name.empty() ? std::string("unnamed part") : part.name) + ", " + part.type + ", " +
             SizeText(part.size) + "]\n";
  }
  return shown;
}

Body BodyOf(std::string_view article) { return GMime().bodyOf(article); }

}  // namespace mime_text
