// SPDX-License-Identifier: GPL-3.0-or-later
// Sentences in the user's language for code that links no Qt (the engine's
// alerts): the program hands in a way to look a sentence up in the windows'
// catalogue; until then, and in the tests, a sentence stays as written.
#pragma once

#include <string>
#include <vector>

// Marks a sentence for the catalogue; lupdate reads it as QT_TRANSLATE_NOOP.
#define PARCH_TRANSLATE_NOOP(context, text) text

namespace translation {

// Returns the sentence in the user's language, UTF-8; called on any thread.
using Lookup = std::string (*)(const char* context, const char* text);
void SetLookup(Lookup lookup);
std::string Translated(const char* context, const char* text);

// `pattern` with its places %1, %2 ... filled in, whole sentences with
// their places marked, as a translation needs them, instead of fragments
// put together.
std::string Fill(std::string pattern, const std::vector<std::string>& values);
// The sentence looked up, then filled.
std::string Said(const char* context, const char* sentence, const std::vector<std::string>& values = {});

}  // namespace translation
