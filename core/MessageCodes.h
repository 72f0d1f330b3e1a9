// SPDX-License-Identifier: GPL-3.0-or-later
// Every message code the program's loopers exchange, in one table.
#pragma once

#include "kit/messaging/SupportDefs.h"

enum : uint32 {
  CONNECT = 1,
  DISCONNECT = 2,
  GET_GROUPLIST = 3,
  GET_HEADERS = 4,
  GET_BODY = 5,
  SELECT_GROUP = 6,
  BODY_RETRIEVED = 7,
  SAVE_PREFERENCES = 8,
  READ_HEADERS = 9,
  SET_STATUS = 10,
  DISPLAY_MESSAGE = 11,
  GET_SELECTED_NEWS = 12,
  POST_NEW_ARTICLE = 13,
  POST_FOLLOWUP = 14,
  POST_ARTICLE = 15,
  SEND_PENDING = 16,
  PREFS_CLOSED = 17,
  NEW_WINDOW = 18,
  READ_SUBSCRIBED = 19,
  MARK_GROUP_READ = 20,
  SAVE_LOGIN = 21,
  OPEN_PREFERENCES = FourCC("pref"),
  REPLY_BY_MAIL = FourCC("rmai"),
  CANCEL_ARTICLE = FourCC("canc"),
  SUPERSEDE_ARTICLE = FourCC("supe"),
  ADD_SERVER = FourCC("adds"),
  REMOVE_SERVER = FourCC("dsrv"),
  GET_LIST = FourCC("getl"),
  LIST_DONE = FourCC("ldon"),
  LIST_FAILED = FourCC("lfai"),
  SERVER_SELECTED = FourCC("srvs"),
  SUBSCRIBE = FourCC("subs"),
  UNSUBSCRIBE = FourCC("usub"),
  PAGE_OR_NEXT_UNREAD = FourCC("page"),
  PAGE_BACK = FourCC("pgbk"),
  NEXT_UNREAD = FourCC("nxun"),
  PREVIOUS_UNREAD = FourCC("pvun"),
  TOGGLE_READ = FourCC("tgrd"),
  MARK_THREAD_READ = FourCC("thrd"),
  OPEN_OUTBOX = FourCC("outb"),
  GET_OLDER_HEADERS = FourCC("gold"),
  FOCUS_FILTER = FourCC("ffil"),
  STOP_FETCHING = FourCC("stpf"),
  // What the reading window does by itself was changed (ReadingSettings):
  // relayed to every window, as READ_SUBSCRIBED is.
  READING_CHANGED = FourCC("rdch"),
  // News links: one to open (from the command line or another start), a
  // group or an article for a main window to show, and an article fetched
  // by its message-id.
  OPEN_LINK = FourCC("link"),
  SHOW_GROUP = FourCC("shgr"),
  SHOW_ARTICLE = FourCC("shar"),
  GET_ARTICLE = FourCC("gart"),
  ARTICLE_RETRIEVED = FourCC("artr"),
  // The compose window: its text changed, its draft is due, the external
  // editor (start, ended), an identity chosen, the Newsgroups typed; and
  // the application's offer of drafts left by an earlier run.
  COMPOSE_CHANGED = FourCC("cchg"),
  KEEP_DRAFT = FourCC("kdrf"),
  EDIT_EXTERNALLY = FourCC("edex"),
  EDITOR_ENDED = FourCC("eded"),
  CHOOSE_IDENTITY = FourCC("cidn"),
  NEWSGROUPS_CHANGED = FourCC("ngch"),
  OFFER_DRAFTS = FourCC("ofdr"),
};

// Field names of those messages.
namespace field {
inline constexpr const char* kServer = "server";
inline constexpr const char* kGroup = "group";
inline constexpr const char* kMsgNumber = "msgnumber";
// GET_HEADERS: this many numbers below the lowest stored, instead of the new ones.
inline constexpr const char* kOlder = "older";
// GET_HEADERS: a number of the asker's, given back in the READ_HEADERS that
// answers it, so that answers of a stopped batch are told from later ones.
inline constexpr const char* kBatch = "batch";
inline constexpr const char* kFilename = "filename";
inline constexpr const char* kMessageId = "messageid";
inline constexpr const char* kStatus = "status";
// SET_STATUS of a header fetch: how many numbers of its group's range are
// dealt with, of how many (with the request's group and batch).
inline constexpr const char* kHeadersDone = "headersdone";
inline constexpr const char* kHeadersToFetch = "headerstofetch";
inline constexpr const char* kLink = "link";
// ARTICLE_RETRIEVED: the whole article, or why the server did not give it.
inline constexpr const char* kArticle = "article";
inline constexpr const char* kWhy = "why";
// SHOW_GROUP: the group was just subscribed; its first headers are fetched.
inline constexpr const char* kFetch = "fetch";
}  // namespace field
