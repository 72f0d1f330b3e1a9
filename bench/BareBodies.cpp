// SPDX-License-Identifier: GPL-3.0-or-later
// A bare client on a plain socket, as a whole process: MODE READER, then
// every BODY command of the 200 benchmark articles in one write, and
// each reply read whole. What one connection can give at best. Given a
// count and a group, it sends ARTICLE for the articles of big_group_setup's
// group of bodies instead (<GROUP.N@parchlet.test>, N from 1).
//   build/bench/bare_bodies PORT [COUNT GROUP]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/NntpTestClient.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: bare_bodies PORT [COUNT GROUP]\n");
    return 2;
  }
  const bool whole = argc == 4;
  const int articles = whole ? std::atoi(argv[2]) : 200;
  const int code = whole ? 220 : 222;
  NntpTestClient client;
  if (!client.Connect("127.0.0.1", uint16(std::atoi(argv[1])))) return 1;
  client.Command("MODE READER");
  std::string commands;
  for (int i = 1; i <= articles; ++i)
    commands += whole ? "ARTICLE <" + std::string(argv[3]) + "." + std::to_string(i) + "@parchlet.test>\r\n"
                      : "BODY <body." + std::to_string(i) + "@parchlet.test>\r\n";
  client.Send(commands);
  int bodies = 0;
  for (int i = 1; i <= articles; ++i)
    bodies += NntpTestClient::Code(client.ReadLine().value_or("")) == code && client.ReadBlock() ? 1 : 0;
  client.Send("QUIT\r\n");
  return bodies == articles ? 0 : 1;
}
