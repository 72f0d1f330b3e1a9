// SPDX-License-Identifier: GPL-3.0-or-later
// The identities: the default one is the user file as it always was; the
// others are chosen by group pattern; signatures come from a file, the
// text, or ~/.signature; the spelling language from the identity or the
// locale.
#include "store/Identities.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "store/UserFile.h"
#include "tests/prefs/NewsHome.h"

namespace fs = std::filesystem;

namespace {

// Tries the identities functions on settings files made on disk and on Identity values built in
// memory. The loading tests put attributes on a user file and on files in an identities folder,
// then read them back through LoadAll and Load. The tests of patterns, addresses and signatures
// hand their Identity values straight in, so no identity file plays a part there. The spelling
// test works through three environment variables of the process and has to put them back at its
// end.
class IdentitiesTest : public NewsHomeTest {
 protected:
  static Identity Named(const std::string& label, std::vector<std::string> groups) {
    Identity identity{label + " name", "", label + "@example.net"};
    identity.label = label;
    identity.groups = std::move(groups);
    return identity;
  }
  void WriteIdentity(const std::string& folder, const std::string& file, const std::string& name,
                     const std::string& email) {
    // The file stays empty, for the values live in its extended attributes; it has to exist before
    // they can be set.
    disk::Write(folder + "/" + file, "");
    // Adding '\0' to a std::string makes the zero byte part of the stored value, so loading has to
    // drop it again for the name to compare equal.
    disk::SetXattr(folder + "/" + file, "Username", name + '\0');
    disk::SetXattr(folder + "/" + file, "Email", email + '\0');
  }
};

TEST_F(IdentitiesTest, TodaysUserFileIsTheDefaultIdentityUnchanged) {
  // As the preferences window has always left it.
  disk::Write(SettingsPath("user"), "");
  // The explicit length takes in the closing zero byte: "Ann Example" has 11 characters, so 12
  // bytes are stored. Built from the bare literal, the string would end before it.
  disk::SetXattr(SettingsPath("user"), "Username", std::string("Ann Example\0", 12));
  disk::SetXattr(SettingsPath("user"), "Organization", std::string("Example Org\0", 12));
  disk::SetXattr(SettingsPath("user"), "Email", std::string("ann@example.net\0", 16));
  disk::SetXattr(SettingsPath("user"), "Signature", std::string("Ann\0", 4));
  // Taken before the first load, so the comparison after LoadAll shows that reading left each
  // attribute as it was.
  auto before = disk::Xattrs(SettingsPath("user"));
  fs::create_directories(SettingsPath("identities"));
  WriteIdentity(SettingsPath("identities"), "work", "Ann at work", "ann@work.example");
  std::vector<Identity> all = identities::LoadAll();
  ASSERT_EQ(all.size(), 2u);
  // The default identity comes first and has an empty label, though Load finds it under the word
  // "default".
  EXPECT_EQ(all[0].label, "");
  EXPECT_EQ(all[0].name, "Ann Example");
  EXPECT_EQ(all[0].organization, "Example Org");
  EXPECT_EQ(all[0].email, "ann@example.net");
  EXPECT_EQ(all[0].signature, "Ann");
  EXPECT_EQ(all[1].label, "work");
  EXPECT_EQ(all[1].email, "ann@work.example");
  EXPECT_EQ(disk::Xattrs(SettingsPath("user")), before);
  EXPECT_EQ(identities::Load("default")->email, "ann@example.net");
  EXPECT_EQ(identities::Load("work")->name, "Ann at work");
  // Seen from the identities folder, "../user" would lead to the user file, which exists in this
  // test; it must still find nothing, so a label can not climb out of the folder.
  for (const char* label : {"missing", ".hidden", "../user", "a/b"}) EXPECT_FALSE(identities::Load(label)) << label;
}

TEST_F(IdentitiesTest, NoUserFileGivesAnEmptyDefaultAndMakesNone) {
  std::vector<Identity> all = identities::LoadAll();
  // One entry is there even with nothing on disk, so the first element can be read in any case.
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].email, "");
  EXPECT_FALSE(fs::exists(SettingsPath("user")));
}

TEST_F(IdentitiesTest, PatternsFitWholeGroupNames) {
  // A star takes any run of characters, dots included, so "comp.lang.*" fits
  // comp.lang.c++.moderated; its last dot must still be present, so comp.lang alone does not fit.
  // A question mark takes exactly one character: "de.?.x" fits de.a.x but not de.ab.x.
  const std::tuple<const char*, const char*, bool> rows[] = {
      {"comp.lang.*", "comp.lang.c", true},
      {"comp.lang.*", "comp.lang.c++.moderated", true},
      {"comp.lang.*", "comp.lang", false},
      {"comp.lang.*", "xcomp.lang.c", false},
      {"comp.lang.c", "comp.lang.c", true},
      {"comp.lang.c", "comp.lang.cobol", false},
      {"*.test", "alt.test", true},
      {"*.test", "alt.test.x", false},
      {"de.*.misc", "de.comp.misc", true},
      {"de.?.x", "de.a.x", true},
      {"de.?.x", "de.ab.x", false},
      {"*", "anything", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
  };
  for (const auto& [pattern, group, fits] : rows)
    EXPECT_EQ(identities::MatchesPattern(pattern, group), fits) << pattern << " / " << group;
}

TEST_F(IdentitiesTest, TheClosestPatternOfTheFirstFittingGroupChooses) {
  std::vector<Identity> all = {Named("", {}), Named("comp", {"comp.*"}), Named("lang", {"comp.lang.*"}),
                               Named("c", {"comp.lang.c", "alt.c.*"}), Named("tie", {"comp.lang.*"}),
                               Named("test", {"*.test"})};
  // comp.lang.c fits "comp.*", "comp.lang.*" and its own full name, and the full name wins as the
  // closest. Groups are tried in the order given: in "alt.test,comp.lang.c" the first already fits
  // "*.test", so the exact pattern for the second is not reached. Blanks around a name are
  // ignored, and when no group fits, the default with the empty label is chosen.
  const std::pair<const char*, const char*> rows[] = {
      {"comp.lang.c", "c"},
      {"comp.lang.java", "lang"},  // "tie" has the same pattern, later by label
      {"comp.os.linux", "comp"},
      {"alt.test", "test"},
      {"rec.arts", ""},
      {"", ""},
      {"rec.arts, comp.os.linux", "comp"},  // rec.arts fits nothing: the next group chooses
      {"alt.test,comp.lang.c", "test"},
      {" alt.c.x ,rec.arts", "c"},
  };
  for (const auto& [groups, label] : rows) EXPECT_EQ(identities::Choose(all, groups).label, label) << groups;
}

TEST_F(IdentitiesTest, AnAddressFindsItsIdentityInAnyCase) {
  std::vector<Identity> all = {Named("", {}), Named("work", {})};
  // Replaces the bare @example.net that Named makes from an empty label.
  all[0].email = "ann@example.net";
  // The pointers are compared, not the contents: the result points into the vector that was passed
  // in, so it holds only while that vector lives and keeps its elements in place.
  EXPECT_EQ(identities::WithAddress(all, "Ann@Example.NET"), &all[0]);
  EXPECT_EQ(identities::WithAddress(all, "work@example.net"), &all[1]);
  EXPECT_EQ(identities::WithAddress(all, "bob@example.net"), nullptr);
  EXPECT_EQ(identities::WithAddress(all, ""), nullptr);
}

TEST_F(IdentitiesTest, TheSignatureComesFromTheFileTheTextOrDotSignature) {
  disk::Write(Home() + "/.signature", "Ann from home\n");
  disk::Write(Home() + "/sig-work", "-- \nAnn at work\nExample Ltd\n");
  struct Row {
    const char* what;
    const char* text;
    const char* file;
    const char* signature;
    const char* problem;
  };
  // A named file comes first, then the typed text, then ~/.signature. A named file that can not be
  // read ends the search: the signature is empty and the problem is told, even though "Ann typed"
  // was at hand.
  const Row rows[] = {
      {"neither: ~/.signature", "", "", "Ann from home\n", ""},
      {"text", "Ann typed", "", "Ann typed", ""},
      {"file over text, its -- line dropped", "Ann typed", "~/sig-work", "Ann at work\nExample Ltd\n", ""},
      {"a whole path", "", "HOME/sig-work", "Ann at work\nExample Ltd\n", ""},
      {"a named file that is missing", "Ann typed", "~/gone", "", "The signature file ~/gone can not be read"},
  };
  for (const Row& row : rows) {
    Identity identity{"Ann", "", "ann@example.net", row.text};
    identity.signatureFile = row.file;
    // HOME in a row stands for the test's home folder, whose path is known only at run time.
    // Searching backwards from position 0 matches only at the very start, so "~/sig-work" stays as
    // it is.
    if (identity.signatureFile.rfind("HOME", 0) == 0) identity.signatureFile.replace(0, 4, Home());
    std::string problem;
    EXPECT_EQ(identities::SignatureOf(identity, &problem), row.signature) << row.what;
    EXPECT_EQ(problem, row.problem) << row.what;
  }
  // With the last source gone, the signature is empty; the call also shows that the problem
  // argument may be left out.
  fs::remove(Home() + "/.signature");
  EXPECT_EQ(identities::SignatureOf(Identity{"Ann", "", "a@b"}), "");
}

TEST_F(IdentitiesTest, ASignaturePipeIsNeverRead) {
  // Some keep a program behind ~/.signature; reading it would wait.
  ASSERT_EQ(mkfifo((Home() + "/.signature").c_str(), 0600), 0);
  // A plain open for reading would block until some process opened the pipe for writing, and none
  // does here, so a mistake would show as a test that hangs.
  EXPECT_EQ(identities::SignatureOf(Identity{"Ann", "", "a@b"}), "");
}

TEST_F(IdentitiesTest, TheSpellingLanguageIsTheIdentitysElseTheLocales) {
  struct Row {
    const char* all;
    const char* messages;
    const char* lang;
    const char* own;
    const char* language;
  };
  // The first variable that is set decides, in the order LC_ALL, LC_MESSAGES, LANG, and what
  // follows a dot or an @ is cut: "fr_FR@euro" gives fr_FR. C and POSIX name no language and give
  // en_US, as does no locale at all. The identity's own choice goes before all of these, "none"
  // included.
  const Row rows[] = {
      {nullptr, nullptr, "de_DE.UTF-8", "", "de_DE"},
      {nullptr, "en_GB.UTF-8", "de_DE.UTF-8", "", "en_GB"},
      {"fr_FR@euro", "en_GB.UTF-8", "de_DE.UTF-8", "", "fr_FR"},
      {nullptr, nullptr, "C.UTF-8", "", "en_US"},
      {nullptr, nullptr, "POSIX", "", "en_US"},
      {nullptr, nullptr, nullptr, "", "en_US"},
      {nullptr, nullptr, "de_DE.UTF-8", "en_US", "en_US"},
      {nullptr, nullptr, "de_DE.UTF-8", "none", "none"},
  };
  auto set = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
  // The environment belongs to the whole process, so the old values are kept for the tests that
  // follow. An empty optional records a variable that was not set, which is not the same as one
  // set to nothing.
  std::optional<std::string> kept[3];
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (int i = 0; i < 3; ++i)
    if (const char* value = std::getenv(names[i])) kept[i] = value;
  for (const Row& row : rows) {
    set("LC_ALL", row.all);
    set("LC_MESSAGES", row.messages);
    set("LANG", row.lang);
    Identity identity{"Ann", "", "a@b"};
    identity.spellLanguage = row.own;
    // EXPECT lets the loop go on after a mismatch; an ASSERT would leave the test before the
    // variables are put back.
    EXPECT_EQ(identities::SpellLanguageOf(identity), row.language) << (row.lang ? row.lang : "-") << " " << row.own;
  }
  for (int i = 0; i < 3; ++i) set(names[i], kept[i] ? kept[i]->c_str() : nullptr);
}

}  // namespace
