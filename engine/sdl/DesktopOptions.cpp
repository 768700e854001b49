/*
 * Turns the command line into desktop options, picks the folder a run saves into, and derives the
 * design height from an aspect. Parsing goes left to right and stops at the first error, which is
 * returned as text beside whatever options were already set. The save folder object then reads
 * those options, and it must outlive all use of a temporary folder, because its destructor deletes
 * that folder.
 */
#include "engine/sdl/DesktopOptions.h"

#include "engine/base/ParseDecimal.h"

#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <system_error>

namespace engine::sdl {
namespace {

// Writes w and h only on success, so a refused text leaves the caller's values as they were.
// "16:9" gives 16 and 9, "4:1" is just accepted, and "5:1" is refused because 5 > 4 * 1.
bool parseAspect(const std::string& text, int& w, int& h) {
  auto colon = text.find(':');
  if (colon == std::string::npos) return false;
  uint64_t a = 0, b = 0;
  if (!parseDecimalU64(text.substr(0, colon), a) || !parseDecimalU64(text.substr(colon + 1), b))
    return false;
  // The cap of 10000 keeps the products below from overflowing and lets both numbers fit an int.
  if (a == 0 || b == 0 || a > 10000 || b > 10000) return false;
  // A design height must stay usable: refuse aspects flatter than 4:1 or taller than 1:4.
  if (a > 4 * b || b > 4 * a) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

// A repeated flag overwrites the earlier value. Callers have to look at the error first, since the
// options may be only partly filled in.
ParsedOptions parseDesktopOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  DesktopOptions& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    std::optional<std::string> inlineValue;
    // Only the first '=' splits, so "--save-dir=a=b" yields the value "a=b". Arguments without a
    // leading "--" stay whole.
    if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
    }
    auto isSwitch = [&](const char* name) { return flag == name; };
    // Fetches the value of a flag that takes one; sets the error when there is none.
    auto value = [&](std::string& out) {
      if (inlineValue) {
        out = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) {
        r.error = flag + " needs a value";
        return false;
      }
      // Advances the outer loop's index, so the value is not parsed again as a flag. The next
      // argument is taken even when it begins with "--".
      out = args[++i];
      return true;
    };
    auto noValue = [&]() {
      if (inlineValue) r.error = flag + " takes no value";
      return !inlineValue;
    };

    std::string v;
    if (isSwitch("--help") || isSwitch("-h")) {
      if (!noValue()) return r;
      o.help = true;
    } else if (isSwitch("--version")) {
      if (!noValue()) return r;
      o.version = true;
    } else if (isSwitch("--offscreen")) {
      if (!noValue()) return r;
      o.offscreen = true;
    } else if (isSwitch("--mute")) {
      if (!noValue()) return r;
      o.mute = true;
    } else if (isSwitch("--frames")) {
      if (!value(v)) return r;
      uint64_t n = 0;
      // The upper bound keeps the cast to int64_t below from turning a huge count negative.
      if (!parseDecimalU64(v, n) || n == 0 ||
          n > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        r.error = "--frames needs a positive whole number, not '" + v + "'";
        return r;
      }
      o.frames = static_cast<int64_t>(n);
    } else if (isSwitch("--screenshot")) {
      if (!value(v)) return r;
      if (v.empty()) {
        r.error = "--screenshot needs a file name";
        return r;
      }
      o.screenshot = v;
    } else if (isSwitch("--save-dir")) {
      if (!value(v)) return r;
      if (v.empty()) {
        r.error = "--save-dir needs a folder";
        return r;
      }
      o.saveDir = v;
    } else if (isSwitch("--aspect")) {
      if (!value(v)) return r;
      if (!parseAspect(v, o.aspectW, o.aspectH)) {
        r.error = "--aspect needs W:H (for example 16:9 or 4:3), not '" + v + "'";
        return r;
      }
    } else if (isSwitch("--seed")) {
      if (!value(v)) return r;
      uint64_t n = 0;
      if (!parseDecimalU64(v, n)) {
        r.error = "--seed needs a non-negative whole number, not '" + v + "'";
        return r;
      }
      o.seed = n;
    } else {
      // Quotes the argument as typed, with any "=value" that was cut from flag.
      r.error = "unknown option '" + args[i] + "'";
      return r;
    }
  }
  return r;
}

std::string desktopUsage(const std::string& program) {
  return "usage: " + program +
         " [options]\n"
         "  --help              show this text and exit\n"
         "  --version           print the version and exit\n"
         "  --offscreen         render without a display (for scripts and CI)\n"
         "  --frames N          run N frames, then exit\n"
         "  --screenshot FILE   write a PNG of the last frame to FILE\n"
         "  --save-dir DIR      keep the save file in DIR (an offscreen run without it\n"
         "                      saves into a temporary folder, never the player's save)\n"
         "  --aspect W:H        window aspect (design height = 1334 * H / W), e.g. 4:3\n"
         "  --mute              play no sound\n"
         "  --seed N            fix the platform's random seed\n"
         "mouse: the left button touches, the wheel pinches\n"
         "keys: F11 fullscreen and back, F12 screenshot into the save folder\n";
}

// A folder given by the user wins and is never marked temporary. Without one, an offscreen run
// gets a temporary folder, while a windowed run leaves path_ as it was initialised.
RunSaveFolder::RunSaveFolder(const DesktopOptions& options, std::string_view applicationName) {
  if (options.saveDir) {
    path_ = *options.saveDir;
    return;
  }
  if (!options.offscreen) return;
  std::error_code ec;
  std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  const std::string stem = (applicationName.empty() ? std::string("save") : std::string(applicationName)) + "-";
  // mkdtemp replaces the six X in place with a unique suffix, hence a writable string rather than
  // a path.
  std::string name = (tmp / (stem + "XXXXXX")).string();
  if (::mkdtemp(name.data())) {
    path_ = name;
  } else {
    // Still never the player's folder: a named one the store makes on its first flush.
    path_ = tmp / (stem + std::to_string(::getpid()));
  }
  temporary_ = true;
}

RunSaveFolder::~RunSaveFolder() {
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  if (temporary_) std::filesystem::remove_all(path_, ec);
}

int designHeightFor(int width, int aspectW, int aspectH) {
  if (aspectW <= 0 || aspectH <= 0) return width * 9 / 16;
  // Widened to 64 bits so the product cannot overflow, then rounded down: 1334 wide at 16:9 gives
  // 750, at 4:3 gives 1000.
  return static_cast<int>(static_cast<int64_t>(width) * aspectH / aspectW);
}

}  // namespace engine::sdl
