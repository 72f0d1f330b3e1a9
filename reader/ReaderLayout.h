// SPDX-License-Identifier: GPL-3.0-or-later
// The columns of the main window's two lists and which cell shows what,
// shared by the window, its rows and whoever reads them.
#pragma once

#include <QtGlobal>

#include "kit/interface/CLVColumn.h"
#include "kit/interface/InterfaceDefs.h"

namespace reader_layout {

struct Column {
  const char* label;
  float width;
  float minWidth;
  uint32 flags;
};

// Labels shortened with "..." when narrow; the rows hear of width changes.
inline constexpr uint32 kTextColumn = CLV_HEADER_TRUNCATE | CLV_TELL_ITEMS_WIDTH;

// The groups pane: the disclosure controls, then name and counts.
inline constexpr Column kGroupsExpander{nullptr, 20, 20, CLV_EXPANDER | CLV_LOCK_AT_BEGINNING | CLV_NOT_MOVABLE};
inline constexpr Column kGroupsName{QT_TRANSLATE_NOOP("MainWindow", "Name"), 200, 20, kTextColumn};
inline constexpr Column kGroupsUnread{QT_TRANSLATE_NOOP("MainWindow", "Unread"), 50, 20, kTextColumn};
inline constexpr Column kGroupsMessages{QT_TRANSLATE_NOOP("MainWindow", "Messages"), 50, 20, kTextColumn};
inline constexpr Column kGroupsWatched{QT_TRANSLATE_NOOP("MainWindow", "Watched"), 60, 20, kTextColumn};
inline constexpr int kNameCell = 1;
inline constexpr int kUnreadCell = 2;
inline constexpr int kMessagesCell = 3;
// How many watched articles are unread.
inline constexpr int kWatchedCell = 4;

// The header list: the disclosure controls sit in front of the subject,
// so that a thread's indentation shows there.
inline constexpr Column kHeadersStatus{QT_TRANSLATE_NOOP("MainWindow", "Status"), 100, 20, kTextColumn};
inline constexpr Column kHeadersLines{QT_TRANSLATE_NOOP("MainWindow", "Lines"), 40, 20, kTextColumn};
inline constexpr Column kHeadersExpander{nullptr, 10, 20, CLV_EXPANDER | CLV_LOCK_WITH_RIGHT};
inline constexpr Column kHeadersSubject{QT_TRANSLATE_NOOP("MainWindow", "Subject"), 360, 20, kTextColumn};
inline constexpr Column kHeadersAuthor{QT_TRANSLATE_NOOP("MainWindow", "Author"), 230, 20, kTextColumn};
inline constexpr Column kHeadersDate{QT_TRANSLATE_NOOP("MainWindow", "Date"), 180, 20, kTextColumn};
inline constexpr Column kHeadersScore{QT_TRANSLATE_NOOP("MainWindow", "Score"), 50, 20, kTextColumn};
inline constexpr int kStatusCell = 0;
inline constexpr int kLinesCell = 1;
inline constexpr int kSubjectCell = 3;
inline constexpr int kAuthorCell = 4;
inline constexpr int kDateCell = 5;
inline constexpr int kScoreCell = 6;

// What the controls above the header list send to their window.
inline constexpr uint32 kSortByColumn = FourCC("hsrt");
inline constexpr uint32 kThreadsByOther = FourCC("hthr");
inline constexpr uint32 kFilterChanged = FourCC("hfil");
// Escape in the filter field.
inline constexpr uint32 kLeaveFilter = FourCC("hfes");

// The article's parts and the article itself (MainWindowParts.cpp).
inline constexpr uint32 kOpenPart = FourCC("popn");
inline constexpr uint32 kSavePart = FourCC("psav");
inline constexpr uint32 kSaveAllParts = FourCC("pall");
inline constexpr uint32 kSaveArticle = FourCC("asav");
inline constexpr uint32 kPrintArticle = FourCC("aprn");
inline constexpr uint32 kSaveBinary = FourCC("bsav");
// A binary's join has ended (a worker thread's report).
inline constexpr uint32 kBinarySaved = FourCC("bend");
// The View menu's toggles.
inline constexpr uint32 kViewAllHeaders = FourCC("vhdr");
inline constexpr uint32 kViewRaw = FourCC("vraw");
inline constexpr uint32 kViewRot13 = FourCC("vr13");
inline constexpr uint32 kViewFixedWidth = FourCC("vfix");
inline constexpr uint32 kViewImages = FourCC("vimg");
// The News menu's scoring commands, on the selected article.
inline constexpr uint32 kWatchThread = FourCC("swat");
inline constexpr uint32 kIgnoreThread = FourCC("sign");
inline constexpr uint32 kKillAuthor = FourCC("skil");
inline constexpr uint32 kScoreArticle = FourCC("ssco");
inline constexpr uint32 kShowKilled = FourCC("sshk");
// The score dialog added a rule (field "group": the group it was for);
// a rescoring reports its progress ("done", "total") and its end
// ("group", "status").
inline constexpr uint32 kRulesChanged = FourCC("srch");
inline constexpr uint32 kRescoreProgress = FourCC("srsp");
inline constexpr uint32 kRescoreDone = FourCC("srsd");

// The window's timer: a timed fetch may be due.
inline constexpr uint32 kFetchTick = FourCC("ftck");

}  // namespace reader_layout
