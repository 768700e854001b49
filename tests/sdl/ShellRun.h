#pragma once
// Runs a shell command line and collects what it prints, for the tests that start the game
// executable. Redirect stderr in the command to catch both streams.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct GameRun {
  int exitCode = -1;
  std::string output;
};

inline GameRun runShell(const std::string& cmd) {
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}
