// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a program and writes its exit code and peak resident size (KiB)
// into a file: `peak_rss RESULT PROGRAM ARGUMENT...`. A program of its own
// because a child's peak counts the pages of whoever forked it, and this
// one forks from a small image.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  pid_t child = fork();
  if (child == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  FILE* result = std::fopen(argv[1], "w");
  if (!result) return 2;
  std::fprintf(result, "%d %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), usage.ru_maxrss);
  std::fclose(result);
  return 0;
}
