#pragma once
// The text of a play script: one command a line, `#` to the end of the line is a
// comment, words separated by blanks, texts in double quotes. Every line is checked
// before anything runs, the order of the commands too, so a malformed script changes
// nothing.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// One step of a state path: a key, a list index, or the cell (col, row) of the grid.
struct ScriptPathStep {
  enum class Kind { Key, Index, Cell };
  Kind kind = Kind::Key;
  std::string key;
  long long index = 0;
  int col = 0;
  int row = 0;
};

struct ScriptPath {
  std::string text;  // as written
  std::vector<ScriptPathStep> steps;
};

struct ScriptCommand {
  int line = 0;
  // The command as the table of commands names it: "tap", "bag take", "expect", ...
  std::string verb;
  std::vector<double> numbers;  // numeric arguments in their order
  std::string text;             // store key, node name, file, shape
  std::string text2;            // material, comparison operator
  nlohmann::json value;         // store value, expected value
  ScriptPath path;              // expect
  bool atName = false;          // tap @NAME
};

struct ScriptParseResult {
  std::vector<ScriptCommand> commands;
  std::string error;  // "LINE: why"; empty when the whole text is well formed
  int errorLine = 0;
  bool ok() const { return error.empty(); }
};

ScriptParseResult parseScript(const std::string& text);

// "blocks[0].cells.count", "grid[13,3].mass": keys joined by dots, [i] and [C,R] after
// a key. nullopt (with why) on a malformed path.
std::optional<ScriptPath> parseScriptPath(const std::string& text, std::string& why);

// Why a command cannot stand where it does, or empty when it can: `store` comes before
// `boot`, `boot` once, and what plays the game (time, touches, the player's verbs,
// screenshots) after it; `expect` and `dump` stand anywhere.
std::string misplacedScriptCommand(const std::string& verb, bool booted);

// A piece of script text as a one-line message shows it: bytes other than printable
// ASCII as \xNN, and a long piece cut short with "...".
std::string shownScriptText(const std::string& text);

// The shapes `give` knows, by their script names.
const std::vector<std::string>& scriptShapeNames();
