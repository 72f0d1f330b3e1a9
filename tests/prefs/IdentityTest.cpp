#include "prefs/Identity.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/prefs/NewsHome.h"

namespace {

class IdentityTest : public NewsHomeTest {};

TEST_F(IdentityTest, TheFirstLoadLeavesAnEmptyUserFile) {
  prefs::Identity identity = prefs::LoadPreferences();
  EXPECT_EQ(identity.name, "");
  EXPECT_EQ(identity.organization, "");
  EXPECT_EQ(identity.email, "");
  EXPECT_EQ(std::filesystem::file_size(SettingsPath("user")), 0u);
  for (const char* attribute : {"Username", "Organization", "Email"})
    EXPECT_FALSE(disk::Xattr(SettingsPath("user"), attribute)) << attribute;
}

TEST_F(IdentityTest, SavedValuesComeBackWhole) {
  for (const prefs::Identity& identity :
       {prefs::Identity{"Ann Example", "Example Org", "ann@example.net"}, prefs::Identity{"", "", ""},
        prefs::Identity{std::string(199, 'n'), "Zoë", "a/b@example", "Ann\n\n  \"quoted\" line\n"}}) {
    prefs::SavePreferences(identity);
    prefs::Identity loaded = prefs::LoadPreferences();
    EXPECT_EQ(loaded.name, identity.name);
    EXPECT_EQ(loaded.organization, identity.organization);
    EXPECT_EQ(loaded.email, identity.email);
    // Lines of their own are what a signature is made of.
    EXPECT_EQ(loaded.signature, identity.signature);
  }
  EXPECT_EQ(disk::Xattr(SettingsPath("user"), "Email"), std::string("a/b@example\0", 12));
}

TEST_F(IdentityTest, AnEmptyFieldIsStoredAsItsNulAlone) {
  prefs::SavePreferences({"", "", ""});
  for (const char* attribute : {"Username", "Organization", "Email"})
    EXPECT_EQ(disk::Xattr(SettingsPath("user"), attribute), std::string("\0", 1)) << attribute;
}

TEST_F(IdentityTest, AValueWithALineBreakIsRefusedAndNothingChanges) {
  prefs::SavePreferences({"Ann", "Org", "ann@example.net"});
  ExpectRaised<PLException>([] { prefs::SavePreferences({"Ann\nX-Evil: yes", "", "a@b"}); },
                            "The user name must be one line");
  EXPECT_EQ(prefs::LoadPreferences().name, "Ann");
}

TEST_F(IdentityTest, AMissingSettingsFolderIsReported) {
  Block(SettingsPath());
  ExpectRaised<PLDirectoryError>([] { prefs::LoadPreferences(); }, "Settings directory not found");
  ExpectRaised<PLDirectoryError>([] { prefs::SavePreferences({"a", "b", "c"}); },
                                 "Settings directory not found");
}

TEST_F(IdentityTest, AUserFileThatCanNotBeOpened) {
  std::filesystem::create_directory(SettingsPath("user"));
  ExpectRaised<PLFileError>([] { prefs::LoadPreferences(); }, "Can not read file for userprefs");
  ExpectRaised<PLFileError>([] { prefs::SavePreferences({"a", "b", "c"}); },
                            "Can not create file for userprefs");
}

}  // namespace
