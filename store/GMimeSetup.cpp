// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/GMimeSetup.h"

namespace gmime {

// Hands out one process-wide lock and one set of parser options, each made on first use and kept
// until exit.
std::recursive_mutex& Lock() {
  static std::recursive_mutex lock;
  return lock;
}

GMimeParserOptions* Options() {
  static std::once_flag once;
  static GMimeParserOptions* options = nullptr;
  // GMime must be initialised before its other calls; threads arriving meanwhile wait here.
  std::call_once(once, [] {
    g_mime_init();
    options = g_mime_parser_options_new();
    g_mime_parser_options_set_rfc2047_compliance_mode(options, GMIME_RFC_COMPLIANCE_LOOSE);
    static const char* fallback[] = {"UTF-8", "ISO-8859-1", nullptr};
    g_mime_parser_options_set_fallback_charsets(options, fallback);
  });
  return options;
}

}  // namespace gmime
