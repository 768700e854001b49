/*
 * Plays a script headless, from a file, from a text or as a monkey run, and reads the command line
 * that asks for it. runScriptFile and runMonkeyOptions both end in runScriptText, which parses the
 * whole text, picks the save folder, starts the app and the game, and hands the commands to their
 * verbs until one fails. The outcome pairs an exit code with a message. The end has a fixed order:
 * the state is dumped and the save flushed while the game lives, then the registry, the app and a
 * temporary folder go.
 */
#include "GameScript/ScriptRunner.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <engine/base/ParseDecimal.h>
#include <engine/headless/HeadlessApp.h>
#include <engine/store/KeyValueStore.h>

#include "GameBoot.h"
#include "GameScript/ScriptParser.h"
#include "GameScript/ScriptVerbs.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameEngineSettings.h"

namespace fs = std::filesystem;

namespace {

// A temporary save folder that is gone when the run ends, however it ends.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "tangram-road-script-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs the string's own buffer. On failure
    // path_ stays empty, which runScriptText tests for.
    if (char* made = ::mkdtemp(pattern.data())) path_ = made;
  }
  ~TemporaryFolder() {
    // The form with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  // A copy would remove the folder while the other object still uses it.
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

ScriptOutcome runScriptFile(const ScriptRunOptions& options) {
  std::string name = options.scriptFile.string();
  std::error_code ec;
  fs::file_status status = fs::status(options.scriptFile, ec);
  // A status that cannot be read counts as not existing, so it ends here too. Links are followed,
  // so a link to a plain file is accepted.
  if (!fs::exists(status)) return {2, name + ": no such script file"};
  if (fs::is_directory(status)) return {2, name + ": is a folder, not a script file"};
  // A device or a pipe could be read forever.
  if (!fs::is_regular_file(status)) return {2, name + ": is not a plain file"};
  // Scripts are a few lines a level; anything this large is some other file, and would
  // only be read into memory to be refused.
  constexpr uintmax_t kMostBytes = 64u << 20;
  // The limit itself, 67108864 bytes, still passes. When the size cannot be read the test is
  // skipped and the read below decides.
  uintmax_t bytes = fs::file_size(options.scriptFile, ec);
  if (!ec && bytes > kMostBytes) return {2, name + ": is larger than 64 MB, no play script"};
  std::ifstream in(options.scriptFile, std::ios::binary);
  std::ostringstream text;
  // A file that did not open leaves `in` failed without end of file, which the next test catches.
  // An empty file marks `text` as failed, not `in`, and gives an empty script.
  text << in.rdbuf();
  if (!in && !in.eof()) return {2, name + ": cannot read the script file"};
  return runScriptText(text.str(), name, options);
}

ScriptOutcome runScriptText(const std::string& text, const std::string& name, const ScriptRunOptions& options) {
  ScriptParseResult script = parseScript(text);
  // The parser's error starts with its line, so the message reads like "a.txt:3: unknown command
  // 'x'".
  if (!script.ok()) return {2, name + ":" + script.error};

  // Declared outside the block that holds the app, so the folder is removed after the app is gone.
  std::optional<TemporaryFolder> temporary;
  fs::path saveDir;
  if (options.saveDir) {
    saveDir = *options.saveDir;
  } else {
    temporary.emplace();
    if (temporary->path().empty()) return {2, name + ": cannot make a temporary save folder"};
    saveDir = temporary->path();
  }

  engine::headless::HeadlessConfig config;
  config.design = {1334, 750};
  config.resourceRoot = options.resourceRoot;
  // The save is opened once, by the window's own start-up below (prepareGameServices),
  // in the save folder of this run; until then the app's store is a memory one.
  config.settings = gameEngineSettings();
  if (options.seed) {
    config.seed = *options.seed;
    // The seed sets the clock as well, so two runs with one seed start at the same time of day.
    config.wallClockSeconds = static_cast<int64_t>(*options.seed);
  }
  ScriptOutcome outcome;
  {
    engine::headless::HeadlessApp app(config);
    GameBootOptions boot;
    boot.saveDir = saveDir;
    boot.seed = options.seed;
    prepareGameServices(options.resourceRoot, boot);

    ScriptSession session(app);
    session.design = config.design;
    for (const ScriptCommand& command : script.commands) {
      // A verb is looked up by the name the parser gave it, such as "bag take", so a command added
      // to the parser needs an entry there too.
      ScriptVerb verb = findScriptVerb(command.verb);
      VerbOutcome done = verb ? verb(session, command) : VerbOutcome::wrong("no such command '" + command.verb + "'");
      if (done.exitCode != 0) {
        outcome = {done.exitCode, name + ":" + std::to_string(command.line) + ": " + done.why};
        // Leaves the loop but not the function: the dump, the flush and the reset below still run,
        // so a dump after a failure shows the state at that point.
        break;
      }
    }
    if (outcome.exitCode == 0)
      outcome.message = name + ": " + std::to_string(script.commands.size()) + " commands, " +
                        std::to_string(session.expectsHeld) + " expects held";
    if (options.dumpFile && !writeScriptState(session.state(), *options.dumpFile)) {
      outcome.message += "\n" + name + ": cannot write the state to '" + options.dumpFile->string() + "'";
      // A failed command keeps its own code; a dump that fails raises 0 to 2.
      if (outcome.exitCode == 0) outcome.exitCode = 2;
    }
    // The clean end of a session, as the window's quit: the save is written once.
    engine::FlushResult flushed = engine::KeyValueStore::get().flush();
    // A failed write to a temporary folder is not reported, as that folder is about to be removed.
    if (!flushed.ok() && options.saveDir) {
      outcome.message += "\n" + name + ": the save file was not written: " + flushed.error;
      if (outcome.exitCode == 0) outcome.exitCode = 2;
    }
    // The registry's objects go before the engine that runs them.
    resetGameRegistry();
  }
  return outcome;
}

ScriptOutcome runMonkeyOptions(const ScriptRunOptions& options) {
  const std::string text = "boot\nmonkey " + std::to_string(options.monkeyEvents.value_or(1)) + " " +
                           std::to_string(options.seed.value_or(1)) + "\n";
  return runScriptText(text, "monkey", options);
}

bool isScriptCommandLine(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--script" || a.rfind("--script=", 0) == 0 || a == "--monkey" || a.rfind("--monkey=", 0) == 0)
      return true;
  return false;
}

// `args` must not hold the program's name, which would be refused as an unknown flag. On an error
// the options may be partly filled, so `error` has to be looked at first.
ParsedScriptCommandLine parseScriptCommandLine(const std::vector<std::string>& args) {
  ParsedScriptCommandLine r;
  ScriptRunOptions& o = r.options;
  bool haveScript = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    std::optional<std::string> inlineValue;
    // Splits at the first '=', so `--dump=a=b` names the file a=b.
    if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
    }
    // Takes the text after '=' or else the next argument, moving i on so that the loop does not
    // read the value as a flag.
    auto value = [&](std::string& out) {
      if (inlineValue) {
        out = *inlineValue;
      } else if (i + 1 < args.size()) {
        out = args[++i];
      } else {
        r.error = flag + " needs a value";
        return false;
      }
      if (out.empty()) {
        r.error = flag + " needs a value";
        return false;
      }
      return true;
    };
    std::string v;
    if (flag == "--script") {
      // --script and --monkey are refused when repeated; for the other flags the last value wins.
      if (haveScript) {
        r.error = "--script is given twice";
        return r;
      }
      if (!value(v)) return r;
      o.scriptFile = v;
      haveScript = true;
    } else if (flag == "--save-dir") {
      if (!value(v)) return r;
      o.saveDir = v;
    } else if (flag == "--dump") {
      if (!value(v)) return r;
      o.dumpFile = v;
    } else if (flag == "--seed") {
      if (!value(v)) return r;
      uint64_t n = 0;
      if (!engine::parseDecimalU64(v, n)) {
        r.error = "--seed needs a non-negative whole number, not '" + v + "'";
        return r;
      }
      o.seed = n;
    } else if (flag == "--monkey") {
      if (o.monkeyEvents) {
        r.error = "--monkey is given twice";
        return r;
      }
      if (!value(v)) return r;
      uint64_t n = 0;
      // The same range as the script's `monkey` command, so the line runMonkeyOptions builds from
      // it passes the parser.
      if (!engine::parseDecimalU64(v, n) || n < 1 || n > 1'000'000'000) {
        r.error = "--monkey needs a number of events from 1 to 1000000000, not '" + v + "'";
        return r;
      }
      o.monkeyEvents = static_cast<long long>(n);
    } else {
      // Shows the argument as typed, since `flag` has lost anything after an '='.
      r.error = "'" + args[i] + "' has no meaning with --script";
      return r;
    }
  }
  // Checked after the loop because the flags may come in any order.
  if (haveScript && o.monkeyEvents) {
    r.error = "--script and --monkey do not go together";
  } else if (o.monkeyEvents) {
    // The monkey's seed travels through a script line, whose numbers stop at 2^53 - 1.
    if (o.seed && *o.seed > 9'007'199'254'740'991ull) r.error = "--seed with --monkey must not exceed 9007199254740991";
  } else if (!haveScript) {
    r.error = "--script needs a file";
  }
  return r;
}

std::string scriptUsage(const std::string& program) {
  return "   or: " + program +
         " --script FILE [--save-dir DIR] [--seed N] [--dump FILE]\n"
         "   or: " + program + " --monkey EVENTS [--seed N] [--save-dir DIR] [--dump FILE]\n"
         "  --script FILE       play FILE headless (no window, no sound) and exit:\n"
         "                      0 every expect held, 1 one failed, 2 the script is wrong\n"
         "  --monkey EVENTS     play EVENTS seeded random touches, drags, pinches, waits and\n"
         "                      player's verbs headless, checking the game after each: exit 0\n"
         "                      when every check held, 1 at the first breach (seed, event, why)\n"
         "  --dump FILE         with --script: write the final state as JSON to FILE\n"
         "  (with --script, --save-dir and --seed as above, the seed 1 when none is given;\n"
         "   without --save-dir the run uses a temporary save folder, removed at the end)\n";
}
