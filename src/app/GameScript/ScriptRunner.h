#pragma once
// Plays a script on the headless back end: the game booted as the window boots it, at
// the fixed 1/60 s step and full speed, every command in order, stopping at the first
// that fails. Everything the game writes goes into the save folder: the one given, or a
// fresh temporary one that is removed at the end. Only the files a script names itself
// (dump, screenshot, --dump) are written elsewhere.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ScriptRunOptions {
  std::filesystem::path scriptFile;
  std::optional<std::filesystem::path> saveDir;
  std::optional<uint64_t> seed;
  std::optional<std::filesystem::path> dumpFile;  // the state at the end, whatever the outcome
  std::filesystem::path resourceRoot;
  // --monkey EVENTS: random play from the seed (1 when none is given) instead of a script.
  std::optional<long long> monkeyEvents;
};

// exitCode 0: every expect held; 1: an expect (or a verb, or a settle) failed; 2: the
// script is malformed or cannot be read. The message names the script and line.
struct ScriptOutcome {
  int exitCode = 0;
  std::string message;
};

ScriptOutcome runScriptFile(const ScriptRunOptions& options);
// The same with the script's text given; `name` stands for the file in messages.
ScriptOutcome runScriptText(const std::string& text, const std::string& name, const ScriptRunOptions& options);

// The game booted and played by the monkey for options.monkeyEvents events.
ScriptOutcome runMonkeyOptions(const ScriptRunOptions& options);

// ---- the command line of script mode ----
struct ParsedScriptCommandLine {
  ScriptRunOptions options;
  std::string error;
  bool ok() const { return error.empty(); }
};
// True when the arguments ask for script mode (a --script or --monkey option anywhere).
bool isScriptCommandLine(const std::vector<std::string>& args);
// --script FILE or --monkey EVENTS, [--save-dir DIR] [--seed N] [--dump FILE], "--flag value"
// or "--flag=value".
ParsedScriptCommandLine parseScriptCommandLine(const std::vector<std::string>& args);
std::string scriptUsage(const std::string& program);
