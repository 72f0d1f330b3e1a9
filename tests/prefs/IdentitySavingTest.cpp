// SPDX-License-Identifier: GPL-3.0-or-later
// Adding, changing and removing identities, and the groups they are for.
#include "prefs/Identities.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/prefs/NewsHome.h"

namespace fs = std::filesystem;

namespace {

// Saves, changes and removes identities in a temporary home and reads them back with
// prefs::LoadIdentity. An identity's label chooses which one is written, and without a label it is
// the default one. Reply-to, signature file and spelling language travel in a second argument,
// whose unset parts leave the stored values alone. Group patterns are added one at a time, and the
// identity must have been saved before its first pattern.
class IdentitySavingTest : public NewsHomeTest {
 protected:
  static prefs::Identity Work() {
    prefs::Identity identity{"Ann at work", "Example Ltd", "ann@work.example"};
    identity.label = "work";
    return identity;
  }
};

TEST_F(IdentitySavingTest, AnotherIdentityLeavesTheDefaultAsItWas) {
  prefs::SavePreferences({"Ann Example", "", "ann@example.net", "Ann"});
  // A snapshot of the default identity's attributes, compared below to prove that saving "work"
  // wrote none of them.
  auto before = disk::Xattrs(SettingsPath("user"));
  prefs::SaveIdentity(Work(), {"ann@replies.example", "~/.sig-work", std::nullopt, "de_DE"});
  prefs::AddGroupPattern("work", "comp.lang.*");
  prefs::AddGroupPattern("work", "de.comp.*");
  // The same pattern a second time adds nothing: the list below holds two patterns, in the order
  // they were first given.
  prefs::AddGroupPattern("work", "comp.lang.*");
  EXPECT_EQ(disk::Xattrs(SettingsPath("user")), before);
  prefs::Identity work = prefs::LoadIdentity("work");
  EXPECT_EQ(work.name, "Ann at work");
  EXPECT_EQ(work.organization, "Example Ltd");
  EXPECT_EQ(work.email, "ann@work.example");
  EXPECT_EQ(work.replyTo, "ann@replies.example");
  EXPECT_EQ(work.signatureFile, "~/.sig-work");
  EXPECT_EQ(work.spellLanguage, "de_DE");
  EXPECT_EQ(work.groups, (std::vector<std::string>{"comp.lang.*", "de.comp.*"}));
  EXPECT_TRUE(fs::exists(SettingsPath("identities/work")));
  EXPECT_EQ(prefs::LoadIdentity("default").email, "ann@example.net");
}

TEST_F(IdentitySavingTest, ChangingAnIdentityKeepsWhatIsNotGivenAndClearsWhatIsEmpty) {
  prefs::SaveIdentity(Work(), {"ann@replies.example", std::nullopt, std::nullopt, "de_DE"});
  prefs::AddGroupPattern("work", "comp.lang.*");
  // The copy keeps the label "work", so the save changes that identity and makes no new one.
  prefs::Identity renamed = Work();
  renamed.name = "Ann E. at work";
  // An empty string clears the reply-to address, while std::nullopt keeps what is stored, here
  // "de_DE". The group patterns have no place in this call and must survive it.
  prefs::SaveIdentity(renamed, {std::string(), std::nullopt, std::nullopt, std::nullopt});
  prefs::Identity work = prefs::LoadIdentity("work");
  EXPECT_EQ(work.name, "Ann E. at work");
  EXPECT_EQ(work.replyTo, "");
  EXPECT_EQ(work.spellLanguage, "de_DE");
  EXPECT_EQ(work.groups, std::vector<std::string>{"comp.lang.*"});
}

TEST_F(IdentitySavingTest, TheDefaultIdentityTakesSettingsTooAndKeepsItsSignature) {
  prefs::SavePreferences({"Ann Example", "", "ann@example.net", "Ann"});
  // No label, so this goes to the default identity. It carries no signature text either, and the
  // stored "Ann" must not be wiped by that.
  prefs::SaveIdentity({"Ann E.", "Org", "ann@example.net"}, {std::nullopt, std::nullopt, std::nullopt, "none"});
  prefs::Identity identity = prefs::LoadIdentity("");
  EXPECT_EQ(identity.name, "Ann E.");
  EXPECT_EQ(identity.signature, "Ann");
  EXPECT_EQ(identity.spellLanguage, "none");
  prefs::AddGroupPattern("default", "alt.*");
  EXPECT_EQ(prefs::LoadIdentity("default").groups, std::vector<std::string>{"alt.*"});
}

TEST_F(IdentitySavingTest, WhatCanNotBeSavedIsRefusedAndNothingChanges) {
  // Saves "work" but no default identity, which the row "pattern before any default" depends on.
  prefs::SaveIdentity(Work());
  struct Row {
    const char* what;
    // std::function gives lambdas with and without captures one type, so that they fit in one
    // table.
    std::function<void()> work;
    std::string text;
  };
  // Takes the valid identity and changes its label alone, so that nothing but the label can be the
  // reason for a refusal.
  auto labelled = [](const char* label) {
    prefs::Identity identity = Work();
    identity.label = label;
    return identity;
  };
  const Row rows[] = {
      {"label with a slash", [&] { prefs::SaveIdentity(labelled("a/b")); },
       "The label \"a/b\" can not name an identity: use letters, digits, \".\", \"-\" and \"_\""},
      {"hidden label", [&] { prefs::SaveIdentity(labelled(".work")); },
       "The label \".work\" can not name an identity: use letters, digits, \".\", \"-\" and \"_\""},
      {"label with a blank", [&] { prefs::SaveIdentity(labelled("my work")); },
       "The label \"my work\" can not name an identity: use letters, digits, \".\", \"-\" and \"_\""},
      {"bad address",
       [&] {
         prefs::Identity identity = Work();
         identity.email = "ann";
         prefs::SaveIdentity(identity);
       },
       "The e-mail address \"ann\" does not look like an address (name@example.net)"},
      {"bad reply-to", [&] { prefs::SaveIdentity(Work(), {"not an address", {}, {}, {}}); },
       "The e-mail address \"not an address\" does not look like an address (name@example.net)"},
      {"bad language", [&] { prefs::SaveIdentity(Work(), {{}, {}, {}, "de DE;rm"}); },
       "The spelling language \"de DE;rm\" is no language name (en_US, de_DE, none)"},
      {"pattern of two words", [] { prefs::AddGroupPattern("work", "comp.* alt.*"); },
       "The group pattern \"comp.* alt.*\" must be one word, such as comp.lang.*"},
      {"pattern for no identity", [] { prefs::AddGroupPattern("home", "alt.*"); },
       "There is no identity \"home\""},
      {"pattern before any default", [] { prefs::AddGroupPattern("default", "alt.*"); },
       "Set your name and e-mail address first (the default identity)"},
      {"loading none", [] { prefs::LoadIdentity("home"); }, "There is no identity \"home\""},
      {"removing the default", [] { prefs::RemoveIdentity("default"); },
       "The default identity stays; change it with a name and an address"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ExpectRaised<PLException>(row.work, row.text);
    // Checked after each row, so a refusal that had already written something is reported under
    // the row that caused it. The rows share one home and rely on this state too.
    EXPECT_EQ(prefs::LoadIdentity("work").email, "ann@work.example");
    EXPECT_TRUE(prefs::LoadIdentity("work").groups.empty());
  }
  // Refusing a pattern for an unknown identity must not leave a file behind for it.
  EXPECT_FALSE(fs::exists(SettingsPath("identities/home")));
}

TEST_F(IdentitySavingTest, ARemovedIdentityIsGone) {
  prefs::SaveIdentity(Work());
  EXPECT_TRUE(prefs::RemoveIdentity("work"));
  // Removing what is already gone answers false and raises nothing.
  EXPECT_FALSE(prefs::RemoveIdentity("work"));
  // One entry is left although "work" was the only identity saved here.
  EXPECT_EQ(identities::LoadAll().size(), 1u);
}

}  // namespace
