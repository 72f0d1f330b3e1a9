// SPDX-License-Identifier: GPL-3.0-or-later
// The reader killed with SIGKILL at a spread of moments while a compose
// window is typed into: whatever the moment, the drafts folder holds at
// most one draft, whole (what had been typed up to some keystroke, with
// its fields), never older than the last one the typist saw written, and
// the next start offers it and opens it as it was.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "compose/PostWindow.h"
#include "kit/interface/MTextControl.h"
#include "kit/interface/MTextView.h"
#include "prefs/Identities.h"
#include "store/DraftFolder.h"
#include "store/StagedFile.h"
#include "tests/compose/window/DraftTypist.h"
#include "tests/prefs/NewsHome.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

class DraftKillTest : public NewsHomeTest {
 protected:
  // Spelling stays off: underlining the long paste is not what is timed.
  void SetUp() override {
    NewsHomeTest::SetUp();
    prefs::SaveIdentity({"Ann Example", "", "ann@example.net"}, {std::nullopt, std::nullopt, std::nullopt, "none"});
  }
  void TearDown() override {
    TestApplication* app = TestApp();
    while (app->CountWindows() > 0) app->WindowAt(0)->Quit();
    PumpEvents();
    NewsHomeTest::TearDown();
  }

  struct Typist {
    pid_t pid = -1;
    int output = -1;
    std::string seen;
  };

  static Typist Start() {
    int pipe[2];
    EXPECT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    Typist typist;
    typist.pid = fork();
    if (typist.pid == 0) {
      dup2(pipe[1], 1);
      int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 2);
      execl(PARCHLET_DRAFT_TYPIST, PARCHLET_DRAFT_TYPIST, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipe[1]);
    typist.output = pipe[0];
    return typist;
  }

  // Reads what the typist said until `line` came, or for `wait`.
  static bool ReadUntil(Typist* typist, const std::string& line, std::chrono::milliseconds wait) {
    Clock::time_point end = Clock::now() + wait;
    while (typist->seen.find(line + "\n") == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return false;
      pollfd ready{typist->output, POLLIN, 0};
      if (poll(&ready, 1, int(left)) <= 0) return false;
      char buffer[512];
      ssize_t got = read(typist->output, buffer, sizeof buffer);
      if (got <= 0) return false;
      typist->seen.append(buffer, size_t(got));
    }
    return true;
  }

  // Everything it said before it died.
  static void ReadRest(Typist* typist) {
    char buffer[512];
    for (ssize_t got; (got = read(typist->output, buffer, sizeof buffer)) > 0;) typist->seen.append(buffer, size_t(got));
  }

  // The number of pieces of the last "saved N" the typist said; 0 for none.
  static int LastSaved(const std::string& seen) {
    size_t at = seen.rfind("saved ");
    return at == std::string::npos ? 0 : std::atoi(seen.c_str() + at + 6);
  }

  std::string DraftsPath() const { return DataHome() + "/Parchlet/drafts"; }

  void ClearDrafts() const {
    std::error_code ignored;
    fs::remove_all(DraftsPath(), ignored);
  }
};

TEST_F(DraftKillTest, TheNextStartOffersTheLastSavedTextWhole) {
  int killedMidway = 0;
  // The typist takes about 150 ms from "ready" to its last piece.
  for (int moment = 0; moment <= 190; moment += 12) {
    SCOPED_TRACE("killed " + std::to_string(moment) + " ms after the window opened");
    ClearDrafts();
    Typist typist = Start();
    ASSERT_TRUE(ReadUntil(&typist, "ready", 20s)) << typist.seen;
    std::this_thread::sleep_for(std::chrono::milliseconds(moment));
    kill(typist.pid, SIGKILL);
    int status = 0;
    waitpid(typist.pid, &status, 0);
    ReadRest(&typist);
    close(typist.output);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the typist ended on its own: " << typist.seen;
    if (typist.seen.find("done\n") == std::string::npos) ++killedMidway;
    int saved = LastSaved(typist.seen);

    // Every file the kill left is a whole draft, or a staged one that
    // nobody offers.
    std::vector<std::string> drafts = draft_folder::LeftBehind();
    if (fs::is_directory(DraftsPath()))
      for (const auto& entry : fs::directory_iterator(DraftsPath())) {
        std::string name = entry.path().filename();
        EXPECT_TRUE(StagedFile::IsStagedName(name) || draft_folder::Read(name)) << name << " is cut";
      }
    if (saved == 0 && drafts.empty()) continue;
    ASSERT_EQ(drafts.size(), 1u) << typist.seen;
    std::optional<DraftRecord> draft = draft_folder::Read(drafts[0]);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->newsgroups, draft_typist::kGroup);
    EXPECT_EQ(draft->subject, draft_typist::kSubject);
    int pieces = saved;
    while (pieces <= draft_typist::kPieces && draft->body != draft_typist::Typed(pieces)) ++pieces;
    EXPECT_LE(pieces, draft_typist::kPieces) << "the draft holds no text that was typed whole: "
                                             << draft->body.substr(draft->body.size() > 80 ? draft->body.size() - 80 : 0);

    // The next start offers it, and "Open" brings it back as it was.
    alerts_.Clear();
    alerts_.SetAnswer(0);
    PostWindow::OfferLeftDrafts();
    ASSERT_EQ(alerts_.Texts().size(), 1u);
    EXPECT_EQ(alerts_.Texts()[0].rfind(std::string("\"") + draft_typist::kSubject + "\" to " + draft_typist::kGroup, 0),
              0u);
    ASSERT_EQ(TestApp()->CountWindows(), 1);
    auto* window = dynamic_cast<PostWindow*>(TestApp()->WindowAt(0));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->BodyView()->Text(), draft->body);
    EXPECT_EQ(window->SubjectField()->Text(), draft_typist::kSubject);
    window->Quit();
    PumpEvents();
  }
  EXPECT_GT(killedMidway, 3) << "the kills should land while the typist types";
}

}  // namespace
