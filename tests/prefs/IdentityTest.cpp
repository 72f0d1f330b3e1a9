// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/Identity.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/prefs/NewsHome.h"

namespace {

// Checks how the default identity is kept as attributes of the settings file "user", through
// prefs::SavePreferences and prefs::LoadPreferences. Values are compared after a round trip and,
// where the stored form matters, as raw attribute bytes with their closing NUL. The refusal tests
// first save a good identity, so that they can show it is still there after the error.
class IdentityTest : public NewsHomeTest {};

TEST_F(IdentityTest, TheFirstLoadLeavesAnEmptyUserFile) {
  prefs::Identity identity = prefs::LoadPreferences();
  EXPECT_EQ(identity.name, "");
  EXPECT_EQ(identity.organization, "");
  EXPECT_EQ(identity.email, "");
  // file_size throws for a missing file, so this also proves that loading created it.
  EXPECT_EQ(std::filesystem::file_size(SettingsPath("user")), 0u);
  for (const char* attribute : {"Username", "Organization", "Email"})
    EXPECT_FALSE(disk::Xattr(SettingsPath("user"), attribute)) << attribute;
}

TEST_F(IdentityTest, SavedValuesComeBackWhole) {
  // The rows are saved over one another in the same file: the empty name and organization of the
  // second must replace those of the first. The third tries a long name, a letter outside ASCII
  // and a signature of several lines.
  for (const prefs::Identity& identity :
       {prefs::Identity{"Ann Example", "Example Org", "ann@example.net"}, prefs::Identity{"", "", "a@b"},
        prefs::Identity{std::string(199, 'n'), "Zoë", "a/b@example", "Ann\n\n  \"quoted\" line\n"}}) {
    prefs::SavePreferences(identity);
    prefs::Identity loaded = prefs::LoadPreferences();
    EXPECT_EQ(loaded.name, identity.name);
    EXPECT_EQ(loaded.organization, identity.organization);
    EXPECT_EQ(loaded.email, identity.email);
    // Lines of their own are what a signature is made of.
    EXPECT_EQ(loaded.signature, identity.signature);
  }
  // The last row's address is 11 characters, 12 bytes with the NUL. The length is given because a
  // string built from the literal alone would end before the NUL.
  EXPECT_EQ(disk::Xattr(SettingsPath("user"), "Email"), std::string("a/b@example\0", 12));
}

TEST_F(IdentityTest, AnEmptyFieldIsStoredAsItsNulAlone) {
  // An empty value is stored as one byte, which differs from the missing attribute that a first
  // load leaves.
  prefs::SavePreferences({"", "", "a@b"});
  for (const char* attribute : {"Username", "Organization"})
    EXPECT_EQ(disk::Xattr(SettingsPath("user"), attribute), std::string("\0", 1)) << attribute;
}

TEST_F(IdentityTest, AValueWithALineBreakIsRefusedAndNothingChanges) {
  prefs::SavePreferences({"Ann", "Org", "ann@example.net"});
  // The address is a valid one, so the line break is the only cause of the refusal.
  ExpectRaised<PLException>([] { prefs::SavePreferences({"Ann\nX-Evil: yes", "", "a@b"}); },
                            "The user name must be one line");
  EXPECT_EQ(prefs::LoadPreferences().name, "Ann");
}

TEST_F(IdentityTest, AnAddressThatDoesNotLookLikeOneIsRefusedAndNothingChanges) {
  prefs::SavePreferences({"Ann", "Org", "ann@example.net"});
  // The text needs exactly one "@" with something on both sides, no blanks or angle brackets, and
  // no empty part between, before or after the dots of the domain.
  for (const char* email : {"", "ann", "@example.net", "ann@", "ann@@example.net", "a@b@c", "ann example@net",
                            "<ann@example.net>", "ann@example.net.", "ann@.net", "ann@example..net", "ann@ex\tample"}) {
    ExpectRaised<PLException>([&] { prefs::SavePreferences({"Ann", "Org", email}); },
                              std::string("The e-mail address \"") + email +
                                  "\" does not look like an address (name@example.net)");
    EXPECT_EQ(prefs::LoadPreferences().email, "ann@example.net") << email;
  }
  // A domain without a dot is accepted, and so is a "/" before the "@".
  for (const char* email : {"a@b", "ann.example+news@mail.example.net", "a/b@example"})
    EXPECT_NO_THROW(prefs::CheckAddress(email)) << email;
}

TEST_F(IdentityTest, AMissingSettingsFolderIsReported) {
  Block(SettingsPath());
  ExpectRaised<PLDirectoryError>([] { prefs::LoadPreferences(); }, "Settings directory not found");
  ExpectRaised<PLDirectoryError>([] { prefs::SavePreferences({"a", "b", "c@d"}); },
                                 "Settings directory not found");
}

TEST_F(IdentityTest, AUserFileThatCanNotBeOpened) {
  // A folder named "user" can't be opened as a file, while the settings folder itself is fine.
  // Hence PLFileError here and not PLDirectoryError.
  std::filesystem::create_directory(SettingsPath("user"));
  ExpectRaised<PLFileError>([] { prefs::LoadPreferences(); }, "Can not read file for userprefs");
  ExpectRaised<PLFileError>([] { prefs::SavePreferences({"a", "b", "c@d"}); },
                            "Can not create file for userprefs");
}

}  // namespace
