// SPDX-License-Identifier: GPL-3.0-or-later
// The writer's own editor: which command edits the body, and what comes
// back when it ends.
#include "compose/ExternalEditor.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/PLException.h"
#include "kit/messaging/WatchedProgram.h"
#include "kit/storage/PrivateFolder.h"
#include "tests/prefs/NewsHome.h"
#include "tests/support/MessageInbox.h"

namespace fs = std::filesystem;

namespace {

// Runs small shell scripts as the writer's editor and checks the path a body takes through it.
// CommandFor picks the command, Start hands the body over in a private file and runs that command,
// the end arrives as a message in a MessageInbox, and Result turns that message into the new text
// or a reason. The tests steer the choice through environment variables, which the fixture clears
// first and puts back afterwards. Nearly all of them finish by counting the copies left in the
// private folder, since none may stay behind.
constexpr uint32 kEnded = FourCC("endd");

// The one message the editor's end sends, once it came.
std::optional<BMessage> WaitForEnd(MessageInbox& inbox) {
  // An empty result becomes nullopt, so a test can stop with ASSERT_TRUE before it reads a message
  // that never came.
  std::vector<BMessage> got = inbox.Wait(1);
  if (got.empty()) return std::nullopt;
  return got.front();
}

// Sets variables for one test and puts them back after it.
class Environment {
 public:
  void Set(const char* name, const std::optional<std::string>& value) {
    // Only the first Set of a name keeps the old value. The tests set VISUAL several times, and
    // keeping it again would save a test's own value as the original.
    if (!kept_.count(name)) kept_[name] = Get(name);
    // No value removes the variable, which is not the same as setting it to an empty string.
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }
  ~Environment() {
    // The environment belongs to the whole process, so later tests would see what is left here. A
    // variable that was unset before is removed again.
    for (auto& [name, value] : kept_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }

 private:
  static std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  std::map<std::string, std::optional<std::string>> kept_;
};

class ExternalEditorTest : public NewsHomeTest {
 protected:
  void SetUp() override {
    NewsHomeTest::SetUp();
    environment_.Set("VISUAL", std::nullopt);
    environment_.Set("EDITOR", std::nullopt);
    // The XDG standard falls back to system folders when these are unset, so they name folders
    // that the tests leave uncreated. Otherwise the desktop files of the machine could decide the
    // result.
    environment_.Set("XDG_CONFIG_DIRS", Home() + "/no-config");
    environment_.Set("XDG_DATA_DIRS", Home() + "/no-data");
    environment_.Set("XDG_CURRENT_DESKTOP", std::nullopt);
  }
  // An executable script in the home folder.
  std::string Script(const std::string& name, const std::string& body) {
    std::string path = Home() + "/" + name;
    disk::Write(path, "#!/bin/sh\n" + body);
    // The script is started by its path, which needs the execute bit.
    chmod(path.c_str(), 0700);
    return path;
  }
  // The copies left in the program's private folder for the editor.
  static size_t TemporaryFiles() {
    // With an error code the iterator of a missing folder equals the end iterator, so a folder not
    // made yet counts as 0 files instead of throwing.
    std::error_code ignored;
    return size_t(std::distance(fs::directory_iterator(private_folder::Path("editor"), ignored), fs::directory_iterator()));
  }
  // Googletest makes a new fixture object for each test, so the variables are put back when that
  // test's object goes.
  Environment environment_;
};

TEST_F(ExternalEditorTest, VisualComesBeforeEditorAndTheShellGetsWhatNeedsIt) {
  struct Row {
    std::optional<std::string> visual;
    std::optional<std::string> editor;
    std::vector<std::string> argv;
  };
  // Plain words are split at blanks, and a VISUAL of blanks alone counts as unset. A quote or a $
  // sends the command to /bin/sh -c with "$1" added; of the two words after the command text, "sh"
  // becomes $0 and the file $1.
  const Row rows[] = {
      {"gvim -f", "nano", {"gvim", "-f", "/t/a.txt"}},
      {std::nullopt, "nano", {"nano", "/t/a.txt"}},
      {"  ", "emacsclient  -c", {"emacsclient", "-c", "/t/a.txt"}},
      // The file stays an argument of its own: nothing in it reaches the
      // command's text.
      {"code --wait 'my dir'", std::nullopt, {"/bin/sh", "-c", "code --wait 'my dir' \"$1\"", "sh", "/t/a.txt"}},
      {"vim +$LINE", std::nullopt, {"/bin/sh", "-c", "vim +$LINE \"$1\"", "sh", "/t/a.txt"}},
  };
  for (const Row& row : rows) {
    environment_.Set("VISUAL", row.visual);
    environment_.Set("EDITOR", row.editor);
    std::optional<external_editor::Command> command = external_editor::CommandFor("/t/a.txt");
    ASSERT_TRUE(command) << row.visual.value_or("-");
    EXPECT_EQ(command->argv, row.argv) << row.visual.value_or("-");
  }
}

// Without either, the desktop's text editor: the default application of
// text/plain, its Exec line with the file for its field code.
TEST_F(ExternalEditorTest, WithoutVisualOrEditorTheDesktopsTextEditorEdits) {
  // With no desktop files there is no command at all, so the answers below can only come from the
  // files written next.
  EXPECT_FALSE(external_editor::CommandFor("/t/a.txt"));
  fs::create_directories(DataHome() + "/applications");
  // The quoted %U becomes the file, %i adds no argument as the entry has no icon, and the Exec of
  // the action group is not taken.
  disk::Write(DataHome() + "/applications/writer.desktop",
              "[Desktop Entry]\nName=Writer\nExec=writer --new-window \"%U\" %i\n[Desktop Action x]\nExec=other\n");
  // This Exec has no field code for a file, so the file is added at the end; %% stands for one
  // percent sign.
  disk::Write(DataHome() + "/applications/plain.desktop", "[Desktop Entry]\nName=Plain\nExec=plain 100%%\n");
  // The default list wins over the added association. Its first entry, gone.desktop, does not
  // exist, so the next one, writer.desktop, is used.
  disk::Write(ConfigHome() + "/mimeapps.list",
              "[Added Associations]\ntext/plain=plain.desktop\n[Default Applications]\n"
              "text/html=plain.desktop\ntext/plain=gone.desktop;writer.desktop;\n");
  std::optional<external_editor::Command> command = external_editor::CommandFor("/t/a.txt");
  ASSERT_TRUE(command);
  EXPECT_EQ(command->argv, (std::vector<std::string>{"writer", "--new-window", "/t/a.txt"}));
  EXPECT_EQ(command->shown, "Writer");

  // The variable is a list of desktops. Nothing exists for ubuntu, and GNOME in lower case finds
  // gnome-mimeapps.list, which goes before the mimeapps.list still in place.
  environment_.Set("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
  disk::Write(ConfigHome() + "/gnome-mimeapps.list", "[Default Applications]\ntext/plain=plain.desktop\n");
  command = external_editor::CommandFor("/t/a.txt");
  ASSERT_TRUE(command);
  EXPECT_EQ(command->argv, (std::vector<std::string>{"plain", "100%", "/t/a.txt"}));
}

TEST_F(ExternalEditorTest, TheEditorsTextComesBackFromAPrivateFileThatThenGoes) {
  // The script notes the modes and the text it was given before it overwrites the file, so what
  // Start wrote and what Result reads can be checked apart.
  environment_.Set("VISUAL", Script("rewrite", "stat -c %a \"$1\" \"$(dirname \"$1\")\" > \"$HOME/mode\"\n"
                                               "cat \"$1\" > \"$HOME/seen\"\nprintf 'Edited.\\n' > \"$1\"\n"));
  MessageInbox inbox;
  std::string shown = external_editor::Start("The body.\n", inbox.Messenger(), BMessage(kEnded));
  EXPECT_EQ(shown, Home() + "/rewrite");
  std::optional<BMessage> ended = WaitForEnd(inbox);
  ASSERT_TRUE(ended);
  // The default of -1 makes a message without a status fail here instead of passing for success.
  EXPECT_EQ(ended->GetInt32(kProgramStatus, -1), 0);
  EXPECT_EQ(disk::Read(Home() + "/seen"), "The body.\n");
  EXPECT_EQ(disk::Read(Home() + "/mode"), "600\n700\n") << "the file and its folder are the user's alone";
  std::string why;
  EXPECT_EQ(external_editor::Result(*ended, &why), std::optional<std::string>("Edited.\n"));
  EXPECT_EQ(why, "");
  EXPECT_EQ(TemporaryFiles(), 0u);
}

TEST_F(ExternalEditorTest, AWindowClosedMeanwhileLeavesNoCopyBehind) {
  // The script waits for the file "go", so the editor is sure to be still running when the inbox
  // is destroyed.
  environment_.Set("VISUAL", Script("wait-and-end", "while [ ! -e \"$HOME/go\" ]; do sleep 0.01; done\n"
                                                   "touch \"$HOME/ran\"\n"));
  {
    MessageInbox gone;
    external_editor::Start("The body.\n", gone.Messenger(), BMessage(kEnded));
  }
  // The copy has to outlive the window, because the editor is still working on it.
  EXPECT_EQ(TemporaryFiles(), 1u);
  disk::Write(Home() + "/go", "");
  // Nobody is left to get the end message, so the test polls, for 200 times 10 ms or about 2
  // seconds. It waits for both signs, as the script writes "ran" before it ends.
  for (int i = 0; i < 200 && (TemporaryFiles() > 0 || !fs::exists(Home() + "/ran")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fs::exists(Home() + "/ran"));
  EXPECT_EQ(TemporaryFiles(), 0u);
}

TEST_F(ExternalEditorTest, AnEditorThatFailsSaysWhy) {
  struct Row {
    std::string visual;
    std::string startError;  // raised by Start
    std::string endError;    // given by Result
  };
  // A plain path that does not exist fails in Start itself. The command with quotes starts a shell
  // successfully, so the missing program shows only when that shell ends.
  const Row rows[] = {
      {Home() + "/no-such-editor", "The editor " + Home() + "/no-such-editor could not be started: No such file or directory",
       ""},
      {"no-such-editor-anywhere --wait \"$x\"", "",
       "The editor no-such-editor-anywhere --wait \"$x\" could not be started: there is no such command"},
      {Script("refuse", "exit 3\n"), "", "The editor " + Home() + "/refuse ended with status 3; the body stays as it was"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.visual);
    environment_.Set("VISUAL", row.visual);
    MessageInbox inbox;
    // Each row fills just one of the two errors, and that decides whether Start must raise or
    // Result must explain.
    if (!row.startError.empty()) {
      ExpectRaised<PLException>([&] { external_editor::Start("x\n", inbox.Messenger(), BMessage(kEnded)); },
                                row.startError);
    } else {
      external_editor::Start("x\n", inbox.Messenger(), BMessage(kEnded));
      std::optional<BMessage> ended = WaitForEnd(inbox);
      ASSERT_TRUE(ended);
      std::string why;
      EXPECT_FALSE(external_editor::Result(*ended, &why));
      EXPECT_EQ(why, row.endError);
    }
    EXPECT_EQ(TemporaryFiles(), 0u);
  }
  environment_.Set("VISUAL", std::nullopt);
  // SetUp already cleared EDITOR and the loop changed only VISUAL, so no source of a command is
  // left and Start raises before any message is due.
  ExpectRaised<PLException>(
      [] { external_editor::Start("x\n", BMessenger(), BMessage(kEnded)); },
      "No editor is set: set VISUAL or EDITOR to the editor you want (such as \"gedit --wait\"), or choose the "
      "desktop's text editor");
  EXPECT_EQ(TemporaryFiles(), 0u);
}

}  // namespace
