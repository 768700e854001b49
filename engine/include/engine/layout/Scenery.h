#pragma once
// Scenery lists: a compact, hand-written source of one-screen layouts. A scenery file
// holds any number of screens, one picture per line; a layout provider turns a screen
// into the layout document the loader builds (see LayoutLoader.h).
//
//   # comment (also after an item)
//   size 1334 750                    screens that follow have this size
//   screen Meadow-{1..4}             lines below go into Meadow-1 .. Meadow-4
//     sky.png        0 0  anchor=0,0 z=-5
//   screen Meadow-2                  a screen named again gets more lines
//     Box_1: crate.png  300 215  user=found  scale=1.2
//
// An item is "[name:] picture x y [key=value ...]" with x and y in screen pixels (y up);
// the keys are z, scale, sx, sy, rot, anchor=ax,ay, alpha (0..255), flip, flipy, tag,
// user (the editor user-data text), hidden, and repeat=n,dx[,dy] (n copies, each dx, dy
// further on). Items become sprites, direct children of the screen, in file order; a
// sprite's anchor is its centre unless anchor= says otherwise.
//
// An index file names the scenery files, one per line (paths through the search
// folders; '#' starts a comment).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Types.h"
#include "engine/layout/LayoutLoader.h"

namespace engine {

struct SceneryItem {
  std::string file;
  int line = 0;
  LayoutNodeDesc node;  // always a sprite
};

struct SceneryScreen {
  std::string name;
  std::string file;  // where the screen was first named
  int line = 0;
  Size size;
  std::vector<SceneryItem> items;
};

struct SceneryProblem {
  std::string file;
  int line = 0;
  std::string message;
  std::string text() const;  // "file:line: message"
};

class SceneryLibrary {
 public:
  // Reads one file's text into the library; a bad line is reported and skipped, the
  // rest of the file still counts.
  void addText(std::string_view text, std::string_view fileName);
  // Reads the index and every file it names through the search folders; a missing
  // index or file is reported.
  void addIndex(std::string_view indexFile);

  const SceneryScreen* find(std::string_view screenName) const;
  const std::map<std::string, SceneryScreen, std::less<>>& screens() const { return screens_; }
  const std::vector<SceneryProblem>& problems() const { return problems_; }

  // The layout document of a screen.
  static nlohmann::json toLayout(const SceneryScreen& screen);

  // A provider for LayoutLoader::addProvider that reads the index on its first call and
  // then answers every screen it holds (nothing for other names). Problems are logged
  // once each.
  static LayoutLoader::Provider provider(std::string indexFile);

 private:
  std::map<std::string, SceneryScreen, std::less<>> screens_;
  std::vector<SceneryProblem> problems_;
};

}  // namespace engine
