// SPDX-License-Identifier: GPL-3.0-or-later
// The score file, "score" in the settings folder: the rules every fetch,
// window and rescoring of this process uses. It is read again whenever it
// changed; the first time a version with lines that can't be read is
// seen, one alert names the file, each such line and why, and the other
// rules apply. The window's commands add rules to it, under a section for
// their group, replacing the file whole or not at all.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/storage/Directory.h"
#include "store/score/GroupScorer.h"
#include "store/score/ScoreRules.h"

class ScoreFile {
 public:
  static constexpr const char* kFileName = "score";
  // More is no rules file any person wrote.
  static constexpr size_t kMaxSize = 4 << 20;

  // `settings` is the settings folder; the object keeps a copy of its own.
  explicit ScoreFile(const BDirectory& settings);

  // The rules as the file holds them now; none when there is no file.
  // Lines that can't be read are alerted once per version of the file.
  std::shared_ptr<const ScoreRules> Rules() const;
  // The same without the alert; *error says why a file that is there
  // could not be read at all ("" otherwise).
  std::shared_ptr<const ScoreRules> Check(std::string* error) const;
  // The rules for `group` as they apply now.
  std::shared_ptr<const GroupScorer> ScorerFor(const std::string& group) const;

  // Adds `lines` (rule lines as ScoreRules reads them) under a section
  // of `patterns`, after a comment line when `comment` is not empty: into
  // the last section when that is the same, else into a new one at the
  // end. The rest of the file stays as it was.
  status_t Add(const std::string& patterns, const std::vector<std::string>& lines,
               const std::string& comment) const;

  std::string Path() const;
  // "The score rules in PATH have lines that can't be read ...": what the
  // alert says; "" when every line was read.
  static std::string ProblemText(const std::string& path, const ScoreRules& rules);

  // The settings folder of the program's NewsDirs (unusable before it is made).
  static ScoreFile OfSettings();

 private:
  status_t ReadText(std::string* text) const;
  status_t Target(BDirectory* folder, std::string* name) const;

  BDirectory settings_;
};
