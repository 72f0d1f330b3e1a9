// A bare client on a plain socket, as a whole process: MODE READER, then
// every BODY command of the 200 benchmark articles in one write, and
// each reply read whole. What one connection can give at best.
//   build/bench/bare_bodies PORT
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/NntpTestClient.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_bodies PORT\n");
    return 2;
  }
  constexpr int kArticles = 200;
  NntpTestClient client;
  if (!client.Connect("127.0.0.1", uint16(std::atoi(argv[1])))) return 1;
  client.Command("MODE READER");
  std::string commands;
  for (int i = 1; i <= kArticles; ++i) commands += "BODY <body." + std::to_string(i) + "@parchlet.test>\r\n";
  client.Send(commands);
  int bodies = 0;
  for (int i = 1; i <= kArticles; ++i)
    bodies += NntpTestClient::Code(client.ReadLine().value_or("")) == 222 && client.ReadBlock() ? 1 : 0;
  client.Send("QUIT\r\n");
  return bodies == kArticles ? 0 : 1;
}
