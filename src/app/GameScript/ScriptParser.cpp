/*
 * Turns the text of a play script into a list of commands, or into one message that names the line
 * at fault. parseScript walks the text line by line: splitLine cuts a line into words, LineParser
 * checks them into a ScriptCommand, and misplacedScriptCommand judges the command's place by
 * whether a `boot` came on an earlier line. The first failure ends the walk, its reason passed up
 * through a `why` string. Values and state paths have their own readers, parseValue and
 * parseScriptPath, which LineParser calls for `store` and `expect`.
 */
#include "GameScript/ScriptParser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

struct Word {
  std::string text;
  // True when the word begins with a double quote; a quote further in, as in ["a"], leaves it
  // false.
  bool quoted = false;
};

// The position of the double quote that closes the text opened at `open`, a quote after
// a backslash being part of the text; npos when the line ends first.
size_t closingQuote(const std::string& line, size_t open) {
  // In `"a\"b"` with open at 0, the backslash at 2 makes the loop skip the quote at 3, and 5 is
  // returned. A backslash at the very end moves i past the line, so the text counts as not closed.
  for (size_t i = open + 1; i < line.size(); ++i) {
    if (line[i] == '\\')
      ++i;
    else if (line[i] == '"')
      return i;
  }
  return std::string::npos;
}

// A '#' ends a word even with no blank before it, so `undo#x` is the word undo and a comment. The
// size test must come first, as it guards line[i]; the cast is needed because isspace is undefined
// for negative char values.
bool endsWord(const std::string& line, size_t i) {
  return i >= line.size() || std::isspace(static_cast<unsigned char>(line[i])) || line[i] == '#';
}

// Splits a line into words; a quoted word keeps its quotes in `text` so that values
// can be read as JSON. Stops at a `#` outside quotes.
bool splitLine(const std::string& line, std::vector<Word>& words, std::string& why) {
  size_t i = 0;
  while (i < line.size()) {
    char ch = line[i];
    if (ch == '#') break;
    if (std::isspace(static_cast<unsigned char>(ch))) {
      ++i;
      continue;
    }
    // Blanks and '#' are handled above, so the loop below takes at least one character and no word
    // is empty: `""` is a word of two quotes. `["a b","c"]` stays one word, while `["a", "b"]`
    // becomes two, which valueFrom joins again.
    Word w;
    w.quoted = ch == '"';
    while (!endsWord(line, i)) {
      // A text in quotes is copied as it is, blanks and '#' too; whatever follows it
      // up to a blank is part of the word (the second text of a JSON list of texts).
      if (line[i] == '"') {
        size_t close = closingQuote(line, i);
        if (close == std::string::npos) {
          why = "a text is not closed by a double quote";
          return false;
        }
        w.text += line.substr(i, close - i + 1);
        i = close + 1;
        continue;
      }
      w.text += line[i++];
    }
    words.push_back(std::move(w));
  }
  return true;
}

bool parseDouble(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // The number must reach the end of the text, so "12x" is refused, and an overflow such as 1e999
  // is caught as infinite. `out` may have been written even when the answer is false.
  if (end != text.c_str() + text.size() || !std::isfinite(out)) return false;
  // strtod reads "inf", "nan" and hexadecimal too; a script number is plain decimal.
  for (char c : text)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'))
      return false;
  return true;
}

bool parseWhole(const std::string& text, long long& out) {
  // At most 18 characters, a minus sign included, keep the value within 999999999999999999, so
  // strtoll below cannot overflow. A lone '-' and a leading '+' are refused, and `out` is left
  // alone on failure.
  if (text.empty() || text.size() > 18) return false;
  size_t start = text[0] == '-' ? 1 : 0;
  if (start == text.size()) return false;
  for (size_t i = start; i < text.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  out = std::strtoll(text.c_str(), nullptr, 10);
  return true;
}

// How deep lists and objects nest in a JSON text, texts in quotes skipped.
int nestingOf(const std::string& text) {
  // For `[[1],{"a":[2]}]` the depth runs 1, 2, 1, 2, 3 and back to 0, so the answer is 3. Brackets
  // are not matched by kind; the JSON parser refuses wrong pairs later.
  int depth = 0, most = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      // i lands on the closing quote and the loop steps past it, so brackets inside a text do not
      // count. With no closing quote the count stops, and the parser reports the bad text.
      i = closingQuote(text, i);
      if (i == std::string::npos) break;
    } else if (c == '[' || c == '{') {
      most = std::max(most, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return most;
}

// A value as JSON: true, false, null, a number, a quoted text, a list or an object.
bool parseValue(const std::string& text, nlohmann::json& out, std::string& why) {
  // No state nests half as deep; comparing and printing a value recurse into it, so a
  // deeper one would only wear out the stack.
  constexpr int kMostNesting = 16;
  // The depth is counted on the raw text, before any value is built from it: 16 levels pass, 17
  // are refused.
  if (nestingOf(text) > kMostNesting) {
    why = "bad value '" + shownScriptText(text) + "': lists and objects nest deeper than " +
          std::to_string(kMostNesting);
    return false;
  }
  // The last argument turns exceptions off, so bad JSON comes back as a discarded value, tested
  // next.
  out = nlohmann::json::parse(text, nullptr, false);
  if (out.is_discarded()) {
    why = "bad value '" + shownScriptText(text) + "' (texts are written in double quotes)";
    return false;
  }
  if (out.is_number_float() && !std::isfinite(out.get<double>())) {
    why = "bad value '" + shownScriptText(text) + "'";
    return false;
  }
  return true;
}

// Checks the words of one line and fills one command. There must be at least one word, the
// command's name, since words_[0] is read unchecked; parseScript skips empty lines for that
// reason. The checks append to cmd_.numbers as they pass, so the order of the calls is the order
// of the numbers. parse moves the command out, so an object serves for one call.
class LineParser {
 public:
  LineParser(int line, std::vector<Word> words) : words_(std::move(words)) { cmd_.line = line; }

  // `out` is written on success and `why` on failure, so a half-filled command does not leave the
  // object.
  bool parse(ScriptCommand& out, std::string& why) {
    const std::string& head = words_[0].text;
    bool ok = parseCommand(head);
    if (!ok) {
      why = why_;
      return false;
    }
    out = std::move(cmd_);
    return true;
  }

 private:
  // Returns false so that a check can end with `return fail(...)`; the && chains then stop at the
  // first failure and why_ keeps its reason.
  bool fail(std::string why) {
    why_ = std::move(why);
    return false;
  }
  size_t argc() const { return words_.size() - 1; }
  const std::string& arg(size_t i) const { return words_[i + 1].text; }
  // Must pass before arg(i) is read, as arg does not check its index. The message uses cmd_.verb,
  // which parseCommand sets before any check.
  bool count(size_t lo, size_t hi, const char* usage) {
    if (argc() < lo || argc() > hi) return fail(std::string(cmd_.verb) + " takes " + usage);
    return true;
  }
  // A number argument with its range; what names the argument in the message.
  bool number(size_t i, const char* what, double lo, double hi) {
    // Both bounds are allowed values. parseDouble has refused NaN, which would slip through the
    // range test.
    double v = 0;
    if (!parseDouble(arg(i), v)) return fail("bad number '" + shownScriptText(arg(i)) + "' for " + what);
    if (v < lo || v > hi) {
      std::ostringstream s;
      s << what << " must lie between " << lo << " and " << hi << ", not " << shownScriptText(arg(i));
      return fail(s.str());
    }
    cmd_.numbers.push_back(v);
    return true;
  }
  bool whole(size_t i, const char* what, long long lo, long long hi) {
    long long v = 0;
    if (!parseWhole(arg(i), v))
      return fail("bad number '" + shownScriptText(arg(i)) + "' for " + what + " (a whole number)");
    if (v < lo || v > hi)
      return fail(std::string(what) + " must lie between " + std::to_string(lo) + " and " + std::to_string(hi) +
                  ", not " + shownScriptText(arg(i)));
    // Kept as a double, which is exact for whole numbers up to 2^53. The widest range asked for,
    // the monkey's seed, ends at 2^53 - 1 = 9007199254740991, so no digit is lost.
    cmd_.numbers.push_back(static_cast<double>(v));
    return true;
  }
  // The rest of the line from word i, rejoined, read as one value.
  bool valueFrom(size_t i) {
    // Words are joined by one blank, so `[1,   2]` is read as `[1, 2]`. Blanks inside quotes are
    // unchanged, because splitLine keeps a quoted text in one word.
    std::string text;
    for (size_t k = i; k < argc(); ++k) text += (k > i ? " " : "") + arg(k);
    std::string why;
    if (!parseValue(text, cmd_.value, why)) return fail(why);
    return true;
  }

  // Tries the command names in turn. A name in quotes still has them in `head`, so `"boot"` ends
  // as an unknown command.
  bool parseCommand(const std::string& head) {
    static constexpr double kCoord = 1e6;
    cmd_.verb = head;
    if (head == "store") {
      // There is no upper limit on the words, since valueFrom takes the rest of the line as one
      // value.
      if (argc() < 2) return fail("store takes KEY VALUE");
      if (words_[1].quoted) return fail("store: the key is a plain word");
      for (unsigned char ch : arg(0))
        if (ch < 0x20 || ch >= 0x7f)
          return fail("store: the key '" + shownScriptText(arg(0)) + "' is not plain text");
      cmd_.text = arg(0);
      if (!valueFrom(1)) return false;
      // Null, lists and objects are good JSON and pass parseValue, so they have to be refused
      // here.
      if (!(cmd_.value.is_boolean() || cmd_.value.is_number() || cmd_.value.is_string()))
        return fail("store: the value is true, false, a number or a quoted text");
      return true;
    }
    if (head == "boot" || head == "turn" || head == "confirm" || head == "cancel" || head == "undo" ||
        head == "reset" || head == "map")
      return count(0, 0, "no arguments");
    if (head == "level")
      return count(2, 2, "SCENE LEVEL") && whole(0, "the scene", 1, 1000) && whole(1, "the level", 1, 99);
    // A day of play at most, in seconds or in frames of 1/60 s alike: a slip of the
    // finger should not keep a test run busy for hours.
    if (head == "wait") return count(1, 1, "SECONDS") && number(0, "the seconds", 0, 86400);
    if (head == "frames") return count(1, 1, "a frame count") && whole(0, "the frame count", 0, 86400 * 60);
    // Without an argument `numbers` stays empty; no default limit is filled in.
    if (head == "settle")
      return count(0, 1, "at most one limit in seconds") && (argc() == 0 || number(0, "the limit", 0, 86400));
    if (head == "tap") {
      // A lone '@' or a second word falls through to the X Y form and gets that form's message.
      // The name is kept without its '@'.
      if (argc() == 1 && arg(0).size() > 1 && arg(0)[0] == '@') {
        cmd_.atName = true;
        cmd_.text = arg(0).substr(1);
        return true;
      }
      return count(2, 2, "X Y or @NAME") && number(0, "x", -kCoord, kCoord) && number(1, "y", -kCoord, kCoord);
    }
    if (head == "drag") {
      if (!count(4, 5, "X1 Y1 X2 Y2 [STEPS]")) return false;
      for (size_t i = 0; i < 4; ++i)
        if (!number(i, i % 2 ? "y" : "x", -kCoord, kCoord)) return false;
      if (argc() == 5) return whole(4, "the steps", 1, 100'000);
      // The default of 10 steps fills the fifth place, so a parsed drag has five numbers whether
      // or not STEPS was written. The pinch below keeps the same rule.
      cmd_.numbers.push_back(10);
      return true;
    }
    if (head == "pinch") {
      if (!count(4, 5, "X Y FROM TO [STEPS]")) return false;
      if (!number(0, "x", -kCoord, kCoord) || !number(1, "y", -kCoord, kCoord) ||
          !number(2, "the starting distance", 0, kCoord) || !number(3, "the final distance", 0, kCoord))
        return false;
      if (argc() == 5) return whole(4, "the steps", 1, 100'000);
      cmd_.numbers.push_back(10);
      return true;
    }
    if (head == "monkey")
      return count(2, 2, "EVENTS SEED") && whole(0, "the events", 1, 1'000'000'000) &&
             whole(1, "the seed", 0, 9'007'199'254'740'991);
    if (head == "bag") {
      // The count is tested before arg(0) is read. The two words become one verb: `bag take 3`
      // gives the verb "bag take" and the numbers {3}.
      if (argc() != 2 || arg(0) != "take") return fail("bag takes 'take N'");
      cmd_.verb = "bag take";
      return whole(1, "the bag entry", 0, 1000);
    }
    if (head == "steer")
      return count(2, 2, "COL ROW") && whole(0, "the column", -100, 100) && whole(1, "the row", -100, 100);
    if (head == "buy") {
      if (!count(1, 1, "SHAPE")) return false;
      cmd_.text = arg(0);
      bool known = false;
      for (const std::string& s : scriptShapeNames()) known = known || s == cmd_.text;
      if (!known)
        return fail("buy: unknown shape '" + shownScriptText(cmd_.text) +
                    "' (square, smallTriangle, bigTriangle or parallelogram)");
      return true;
    }
    if (head == "give") {
      if (!count(2, 3, "SHAPE MATERIAL [MASS]")) return false;
      cmd_.text = arg(0);
      bool known = false;
      for (const std::string& s : scriptShapeNames()) known = known || s == cmd_.text;
      if (!known)
        return fail("give: unknown shape '" + shownScriptText(cmd_.text) +
                    "' (square, smallTriangle, bigTriangle or parallelogram)");
      cmd_.text2 = arg(1);
      if (words_[2].quoted || cmd_.text2.empty()) return fail("give: the material is a plain word");
      // The mass is optional: `numbers` holds it when it was written and is empty otherwise.
      return argc() == 2 || whole(2, "the mass", 0, 1000);
    }
    if (head == "expect") {
      if (argc() < 3) return fail("expect takes PATH OP VALUE");
      std::string why;
      // The path is a single word, so it can hold no blank: `grid[13, 3]` is split after the
      // comma, and the path `grid[13,` fails with its bracket not closed.
      auto path = parseScriptPath(arg(0), why);
      if (!path) return fail(why);
      cmd_.path = *path;
      cmd_.text2 = arg(1);
      static const char* ops[] = {"==", "!=", "<", "<=", ">", ">=", "has"};
      bool known = false;
      for (const char* op : ops) known = known || cmd_.text2 == op;
      if (!known) return fail("unknown comparison '" + shownScriptText(cmd_.text2) + "' (==, !=, <, <=, >, >= or has)");
      if (!valueFrom(2)) return false;
      // The ordering operators need a number on the right; ==, != and `has` take any value that
      // parseValue accepts.
      bool ordered = cmd_.text2 != "==" && cmd_.text2 != "!=" && cmd_.text2 != "has";
      if (ordered && !cmd_.value.is_number()) return fail("expect: " + cmd_.text2 + " compares numbers");
      return true;
    }
    if (head == "dump" || head == "screenshot") {
      if (!count(1, 1, "a file name")) return false;
      if (words_[1].quoted) {
        // A quoted name is decoded as JSON, so its escapes are resolved and it may hold blanks. A
        // word that goes on after the closing quote, such as `"a"b`, is not JSON and is refused.
        nlohmann::json name = nlohmann::json::parse(arg(0), nullptr, false);
        if (!name.is_string()) return fail(head + ": bad file name " + shownScriptText(arg(0)));
        cmd_.text = name.get<std::string>();
      } else {
        cmd_.text = arg(0);
      }
      // Catches the name `""`, which decodes to an empty string.
      if (cmd_.text.empty()) return fail(head + " takes a file name");
      // A file name ends at its first NUL for the system: "a\u0000b" would write "a".
      for (unsigned char ch : cmd_.text)
        if (ch < 0x20 || ch == 0x7f)
          return fail(head + ": the file name " + shownScriptText(cmd_.text) + " holds a control character");
      return true;
    }
    return fail("unknown command '" + shownScriptText(head) + "'");
  }

  std::vector<Word> words_;
  ScriptCommand cmd_;
  std::string why_;
};

}  // namespace

std::string misplacedScriptCommand(const std::string& verb, bool booted) {
  // The game reads its store while it starts; a value set later would not be what a
  // player's save holds at start-up.
  if (verb == "store") return booted ? "store: keys are set before 'boot'" : "";
  if (verb == "boot") return booted ? "boot: the game has already started" : "";
  // The verb is not checked for being known: before the boot an unknown one gets the "not started"
  // message too. parseScript asks after LineParser has accepted the verb.
  if (verb == "expect" || verb == "dump" || booted) return "";
  return verb + ": the game has not started (a 'boot' line comes first)";
}

std::string shownScriptText(const std::string& text) {
  constexpr size_t kMost = 80;
  std::string out;
  for (unsigned char c : text) {
    // The length is tested before a byte is added, so an escape is never cut in half. 80 printable
    // bytes come back whole and 81 give 80 and the dots; an escape added at length 79 makes 83, so
    // the longest answer is 86.
    if (out.size() >= kMost) return out + "...";
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      // A backslash, an x, two digits and the closing NUL.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

const std::vector<std::string>& scriptShapeNames() {
  // Built on the first call and kept to the end of the program, so the reference stays valid. The
  // messages of `buy` and `give` spell these names out and must change with the list.
  static const std::vector<std::string> names{"square", "smallTriangle", "bigTriangle", "parallelogram"};
  return names;
}

// Alternates between wanting a key and wanting what may follow one. "grid[13,3].mass" gives the
// key grid, the cell 13,3 and the key mass; "a[0][1]" is allowed, while "a[0]b" fails at the b.
std::optional<ScriptPath> parseScriptPath(const std::string& text, std::string& why) {
  ScriptPath path;
  path.text = text;
  const std::string shown = shownScriptText(text);
  size_t i = 0;
  auto isKeyChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  bool expectKey = true;
  while (i < text.size()) {
    if (expectKey) {
      size_t start = i;
      while (i < text.size() && isKeyChar(text[i])) ++i;
      if (i == start) {
        // Positions count from 1: in "a..b" the key is missing at position 3.
        why = "bad path '" + shown + "': a key is missing at position " + std::to_string(start + 1);
        return std::nullopt;
      }
      ScriptPathStep step;
      step.key = text.substr(start, i - start);
      path.steps.push_back(step);
      expectKey = false;
      continue;
    }
    if (text[i] == '.') {
      ++i;
      expectKey = true;
      continue;
    }
    if (text[i] == '[') {
      size_t close = text.find(']', i);
      if (close == std::string::npos) {
        why = "bad path '" + shown + "': '[' is not closed";
        return std::nullopt;
      }
      std::string inside = text.substr(i + 1, close - i - 1);
      ScriptPathStep step;
      size_t comma = inside.find(',');
      long long a = 0, b = 0;
      if (comma == std::string::npos) {
        // No sign but a minus is read, and a negative index is refused; cells below may be
        // negative.
        if (!parseWhole(inside, a) || a < 0) {
          why = "bad path '" + shown + "': [" + inside + "] is not a list index";
          return std::nullopt;
        }
        step.kind = ScriptPathStep::Kind::Index;
        step.index = a;
      } else {
        // The split is at the first comma, so a second one stays in the row's part and parseWhole
        // refuses it, as it does a blank. The limit of 1000 either way also makes the casts to int
        // exact.
        if (!parseWhole(inside.substr(0, comma), a) || !parseWhole(inside.substr(comma + 1), b) ||
            std::llabs(a) > 1000 || std::llabs(b) > 1000) {
          why = "bad path '" + shown + "': [" + inside + "] is not a cell COL,ROW";
          return std::nullopt;
        }
        step.kind = ScriptPathStep::Kind::Cell;
        step.col = static_cast<int>(a);
        step.row = static_cast<int>(b);
      }
      path.steps.push_back(step);
      i = close + 1;
      continue;
    }
    why = "bad path '" + shown + "': unexpected '" + shownScriptText(std::string(1, text[i])) + "'";
    return std::nullopt;
  }
  // Reached with the flag set by an empty path and by one that ends in a dot.
  if (expectKey) {
    why = "bad path '" + shown + "': it ends without a key";
    return std::nullopt;
  }
  return path;
}

ScriptParseResult parseScript(const std::string& text) {
  ScriptParseResult result;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool booted = false;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number matches what an editor shows.
    ++number;
    // getline removes the '\n' alone, so a file with CRLF line ends would leave a '\r' on each
    // line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Some editors open a UTF-8 file with a byte order mark; it is no part of the text.
    if (number == 1 && line.rfind("\xef\xbb\xbf", 0) == 0) line.erase(0, 3);
    std::vector<Word> words;
    std::string why;
    if (!splitLine(line, words, why)) {
      // Commands from earlier lines stay in the result, so a caller must ask ok() before using
      // them.
      result.error = std::to_string(number) + ": " + why;
      result.errorLine = number;
      return result;
    }
    if (words.empty()) continue;
    ScriptCommand cmd;
    LineParser parser(number, std::move(words));
    // The order matters: cmd.verb is filled once parse succeeds, and when it fails the || stops
    // before `why` is overwritten.
    if (!parser.parse(cmd, why) || !(why = misplacedScriptCommand(cmd.verb, booted)).empty()) {
      result.error = std::to_string(number) + ": " + why;
      result.errorLine = number;
      return result;
    }
    // Updated after the check, so the first `boot` is judged as not yet booted and a second one is
    // refused.
    booted = booted || cmd.verb == "boot";
    result.commands.push_back(std::move(cmd));
  }
  return result;
}
