// SPDX-License-Identifier: GPL-3.0-or-later
// Articles as real newsreaders and mailers write them: encoded words in Q
// and B in the usual charsets, bodies in quoted-printable, base64 and 8bit,
// a multipart/alternative, obsolete and unreadable dates, broken words. With
// each, what a reader must make of it: the stored subject and name, the
// list's date cell (in UTC, seen at kSeenAt), and the article view's text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/messaging/SupportDefs.h"

namespace mime_articles {

// Monday, 18 December 2023 16:00:00 UTC.
inline constexpr int64 kSeenAt = 1702915200;

struct Article {
  const char* name;
  std::string head;  // header lines, each ending in "\n"; From, Subject and Date come in that order
  std::string body;  // as the server sends it (before dot-stuffing)
  std::string subject;
  std::string from;
  std::optional<int64> time;  // nothing: the Date can not be read
  std::string dateCell;
  std::string dateShown;  // what the view's "Date: " line says
  std::string viewBody;
  bool posts = true;  // false: INN refuses it (raw 8-bit header bytes, an unreadable Date)

  // The message-id without its angle brackets.
  std::string Id() const { return std::string(name) + "@mime.example"; }
  // The view's whole text once the body is in.
  std::string View() const {
    return "From: " + from + "\nSubject: " + subject + "\nDate: " + dateShown + "\n\n" + viewBody;
  }
  int32 BodyLines() const {
    int32 lines = 0;
    for (char c : body) lines += c == '\n';
    return lines;
  }
};

inline const std::string kMime = "MIME-Version: 1.0\n";

inline std::vector<Article> All() {
  return {
      {"quoted",
       "From: =?ISO-8859-1?Q?Fran=E7ois_L=E9ger?= <francois@example.fr>\nSubject: =?UTF-8?Q?Caf=C3=A9_talk?=\n"
       "Date: Mon, 18 Dec 2023 09:05:07 +0100\n" + kMime +
           "Content-Type: text/plain; charset=ISO-8859-1\nContent-Transfer-Encoding: quoted-printable\n",
       "Sch=F6ne Gr=FC=DFe, ein sehr langer Satz, der =\nweitergeht\n", "Café talk",
       "François Léger <francois@example.fr>", 1702886707, "08:05", "Monday, 18 December 2023 08:05:07 +0000",
       "Schöne Grüße, ein sehr langer Satz, der weitergeht\n"},
      {"base64",
       "From: =?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?= <jm@example.de>\n"
       "Subject: =?UTF-8?B?Q2Fmw6k=?= =?UTF-8?B?IHRhbGs=?=\nDate: 18 Dec 23 09:05 EST\n" + kMime +
           "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: base64\n",
       "R3LDvMOfZSBhdXMgS8O2bG4KWndlaXRlIFplaWxlCg==\n", "Café talk", "Jürgen Müller <jm@example.de>",
       1702908300, "14:05", "Monday, 18 December 2023 14:05:00 +0000", "Grüße aus Köln\nZweite Zeile\n"},
      {"latin9",
       "From: Ann <ann@example.net>\nSubject: =?ISO-8859-15?Q?Preis_in_=A4?=\n"
       "Date: Fri, 15 Dec 2023 10:00:00 +0000\n" + kMime +
           "Content-Type: text/plain; charset=ISO-8859-15\nContent-Transfer-Encoding: 8bit\n",
       "Nur 5 \xa4\n", "Preis in €", "Ann <ann@example.net>", 1702634400, "Fri 10:00",
       "Friday, 15 December 2023 10:00:00 +0000", "Nur 5 €\n"},
      {"cp1252",
       "From: =?windows-1252?Q?Zo=EB?= <zoe@example.net>\nSubject: =?windows-1252?Q?=93quoted=94_words?=\n"
       "Date: Thu, 02 Nov 2023 12:00:00 GMT\n" + kMime +
           "Content-Type: text/plain; charset=windows-1252\nContent-Transfer-Encoding: 8bit\n",
       "It\x92s 5 \x80\n", "“quoted” words", "Zoë <zoe@example.net>", 1698926400, "2023-11-02",
       "Thursday, 2 November 2023 12:00:00 +0000", "It’s 5 €\n"},
      {"koi8",
       "From: =?koi8-r?Q?=E9=D7=C1=CE?= <ivan@example.ru>\nSubject: =?KOI8-R?B?8NLJ18XU?=\n"
       "Date: Sun, 17 Dec 2023 23:59:59 +0000\n" + kMime +
           "Content-Type: text/plain; charset=KOI8-R\nContent-Transfer-Encoding: 8bit\n",
       "\xf0\xd2\xc9\xd7\xc5\xd4, \xcd\xc9\xd2\n", "Привет", "Иван <ivan@example.ru>", 1702857599, "Sun 23:59",
       "Sunday, 17 December 2023 23:59:59 +0000", "Привет, мир\n"},
      {"sjis",
       "From: =?Shift_JIS?B?jlKTYw==?= <yamada@example.jp>\nSubject: =?Shift_JIS?B?k/qWe4zq?=\n"
       "Date: Tue, 12 Dec 2023 09:00:00 +0900\n" + kMime +
           "Content-Type: text/plain; charset=Shift_JIS\nContent-Transfer-Encoding: base64\n",
       "grGC8YLJgr+CzYFBkKKKRQo=\n", "日本語", "山田 <yamada@example.jp>", 1702339200, "Tue 00:00",
       "Tuesday, 12 December 2023 00:00:00 +0000", "こんにちは、世界\n"},
      {"broken",
       "From: =?X-UNKNOWN?Q?Caf=E9?= <cafe@example.net>\nSubject: =?UTF-8?Q?broken word and =?UTF-8?Q?ok?=\n"
       "Date: Mon, 18 Dec 2023 12:00:00 +0000\n",
       "Plain text.\n", "=?UTF-8?Q?broken word and ok", "Café <cafe@example.net>", 1702900800, "12:00",
       "Monday, 18 December 2023 12:00:00 +0000", "Plain text.\n"},
      {"undecodable",
       "From: =?UTF-8?Q?Ren=E9?= <rene@example.net>\nSubject: =?UTF-8?B?////?= sent\n"
       "Date: sometime last week\n",
       "Plain text.\n", "ÿÿÿ sent", "René <rene@example.net>", std::nullopt, "sometime last week",
       "sometime last week", "Plain text.\n", false},
      {"alternative",
       "From: Ann <ann@example.net>\nSubject: Both kinds\nDate: Mon, 18 Dec 2023 15:30:00 +0000\n" + kMime +
           "Content-Type: multipart/alternative; boundary=\"b1\"\n",
       "--b1\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: quoted-printable\n\n"
       "Gr=C3=BC=C3=9Fe\n--b1\nContent-Type: text/html; charset=UTF-8\n\n<p>Gr&uuml;&szlig;e</p>\n--b1--\n",
       "Both kinds", "Ann <ann@example.net>", 1702913400, "15:30", "Monday, 18 December 2023 15:30:00 +0000",
       "Grüße\n[unnamed part, text/html, 23 bytes]\n"},
      {"flowed",
       "From: Ann <ann@example.net>\nSubject: Flowing\nDate: Mon, 18 Dec 2023 15:00:00 +0000\n" + kMime +
           "Content-Type: text/plain; charset=UTF-8; format=flowed\nContent-Transfer-Encoding: 8bit\n",
       "> Quoted text that \n> goes on.\nA paragraph that is \nwritten over three \nlines.\n From me\n-- \nAnn\n",
       "Flowing", "Ann <ann@example.net>", 1702911600, "15:00", "Monday, 18 December 2023 15:00:00 +0000",
       "> Quoted text that goes on.\nA paragraph that is written over three lines.\nFrom me\n-- \nAnn\n"},
      {"raw8bit",
       "From: Jos\xe9 <jose@example.es>\nSubject: Caf\xe9\nDate: Mon, 18 Dec 2023 12:00:00 +0000\n", "Ol\xe9\n",
       "Café", "José <jose@example.es>", 1702900800, "12:00", "Monday, 18 December 2023 12:00:00 +0000", "Olé\n",
       false},
  };
}

}  // namespace mime_articles
