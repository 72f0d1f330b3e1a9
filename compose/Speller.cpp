// SPDX-License-Identifier: GPL-3.0-or-later
#include "compose/Speller.h"

#include <cctype>
#include <mutex>

#ifdef PARCHLET_HAVE_ENCHANT
#include <enchant.h>

#include "kit/support/Translation.h"
#endif

namespace {

// Wraps an Enchant dictionary for one language and decides which lines of an article are checked
// at all. Open is the way to a Speller; the object then holds its dictionary until the destructor
// hands it back to the broker. All spellers share one broker and one mutex, which every call into
// Enchant holds.
constexpr int kInSignature = 1;

// The Debian package that brings a language's Hunspell dictionary.
std::string DictionaryPackage(const std::string& language) {
  // The language en_US gives hunspell-en-us: lower case, with a hyphen for the underscore.
  std::string package = "hunspell-";
  for (char c : language) package += c == '_' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
  return package;
}

#ifdef PARCHLET_HAVE_ENCHANT
// One broker for the process, made on first use and kept: it loads the
// providers (Hunspell, Aspell) once. Enchant is called one at a time.
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

EnchantBroker* Broker() {
  // A null result is kept too, so a failed start is not tried again in this process.
  static EnchantBroker* broker = enchant_broker_init();
  return broker;
}

EnchantDict* Dictionary(void* dictionary) { return static_cast<EnchantDict*>(dictionary); }
#endif

}  // namespace

std::unique_ptr<Speller> Speller::Open(const std::string& language, std::string* why) {
#ifdef PARCHLET_HAVE_ENCHANT
  // The mutex is not recursive, so Broker and Dictionary rely on their caller to hold it and must
  // not lock it themselves.
  std::lock_guard hold(Lock());
  if (Broker() == nullptr) {
    *why = translation::Said(
        "Compose", PARCH_TRANSLATE_NOOP("Compose", "Spelling is not checked: Enchant found no spell checker"));
    return nullptr;
  }
  EnchantDict* dictionary = enchant_broker_request_dict(Broker(), language.c_str());
  if (dictionary == nullptr) {
    *why = translation::Said(
        "Compose",
        PARCH_TRANSLATE_NOOP("Compose", "Spelling is not checked: there is no dictionary for %1 (install %2)"),
        {language, DictionaryPackage(language)});
    return nullptr;
  }
  return std::unique_ptr<Speller>(new Speller(dictionary, language));
#else
  *why = translation::Said(
      "Compose", PARCH_TRANSLATE_NOOP("Compose", "Spelling is not checked: this Parchlet was built without Enchant"));
  (void)language;
  return nullptr;
#endif
}

Speller::Speller(void* dictionary, std::string language) : dictionary_(dictionary), language_(std::move(language)) {}

Speller::~Speller() {
#ifdef PARCHLET_HAVE_ENCHANT
  std::lock_guard hold(Lock());
  enchant_broker_free_dict(Broker(), Dictionary(dictionary_));
#endif
}

bool Speller::IsCorrect(const std::string& word) const {
#ifdef PARCHLET_HAVE_ENCHANT
  std::lock_guard hold(Lock());
  // Enchant answers 0 for a known word, a positive number for an unknown one and a negative one
  // for an error, so an error also counts as misspelled.
  return enchant_dict_check(Dictionary(dictionary_), word.data(), ssize_t(word.size())) == 0;
#else
  (void)word;
  return true;
#endif
}

std::vector<std::string> Speller::Suggestions(const std::string& word) const {
  std::vector<std::string> suggestions;
#ifdef PARCHLET_HAVE_ENCHANT
  std::lock_guard hold(Lock());
  size_t count = 0;
  char** found = enchant_dict_suggest(Dictionary(dictionary_), word.data(), ssize_t(word.size()), &count);
  // The words are copied because the list belongs to Enchant and is freed on the next line.
  for (size_t i = 0; found && i < count; ++i) suggestions.emplace_back(found[i]);
  if (found) enchant_dict_free_string_list(Dictionary(dictionary_), found);
#else
  (void)word;
#endif
  return suggestions;
}

void Speller::AddToDictionary(const std::string& word) {
#ifdef PARCHLET_HAVE_ENCHANT
  std::lock_guard hold(Lock());
  enchant_dict_add(Dictionary(dictionary_), word.data(), ssize_t(word.size()));
#else
  (void)word;
#endif
}

bool Speller::ChecksLine(const std::string& line, int* state) {
  // Set before the test below, so the "-- " line itself is skipped too. Nothing here sets the
  // state back, so lines must come in order from the top.
  if (line == "-- ") *state = kInSignature;
  if (*state == kInSignature) return false;
  // Only a ">" in the first column marks a quote; an empty line counts as checked.
  return line.empty() || line[0] != '>';
}
