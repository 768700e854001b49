#pragma once
// The play scene's lists that the background strips fill and the level start resets:
// the strips themselves, the marked scenery nodes of the loaded screens, the level's
// clue counters and road-hint points. The play scene holds them; the strips reach them
// through their host.
//
// Scenery entries are shared nodes of a strip's screens. A screen that leaves the strip
// takes its entries out of every list, so no list names a node of a dropped screen;
// readers still skip an entry whose node is no longer running.
#include <vector>

#include <engine/base/Types.h>
#include <engine/scene/Layer.h>

#include "GameUtils/List.h"

class GameBGLayer;

// An entry of the clue list: the number of a touchable of the level not yet found.
struct CluesNumInfo {
  int num = 0;
  bool operator==(const CluesNumInfo& o) const { return num == o.num; }
};

struct GameSceneLists {
  // The background strips, from index 0, in the order of the scene's strip table.
  List<engine::Ptr<GameBGLayer>> bgTabel;

  // Marked scenery nodes, by the user-data text the screen gave them.
  List<engine::Ptr<engine::Node>> TouchSpriteTable;  // "istouch", each carrying its TouchInfo
  List<engine::Ptr<engine::Node>> TouchYaohuang;     // "yao": sways when tapped
  List<engine::Ptr<engine::Node>> CluesTable;        // "isbook", "ismail"
  List<engine::Ptr<engine::Node>> LightControl;      // "Control": lamp switches
  List<engine::Ptr<engine::Node>> TouchLight;        // "TouchLight", each carrying its TouchInfo
  List<engine::Ptr<engine::Node>> MagicTable;        // "MagicStone"
  List<engine::Ptr<engine::Node>> JiguanPicture;     // "isSpecial": cemetery switch pictures
  List<engine::Ptr<engine::Node>> ChirsTable;        // "isChirs", each carrying its TouchInfo
  List<engine::Ptr<engine::Node>> SpecialTishi;      // "isMinMail", "isXueBox"
  List<engine::Ptr<engine::Node>> LiheTable;         // "islihe": gift-box pictures
  // The power-line emitter made on the "isdianxian" node, or nothing.
  engine::Ptr<engine::Node> PowerBall;

  // The layer of the level's givers and puzzles, made anew by each level build.
  engine::Ptr<engine::Layer> SaveSpecialLatey;

  // Takes out of the lamp, switch, magic-stone, gift-box and cemetery-picture lists every
  // entry whose node is gone or has left the play scene; those lists are not emptied when
  // a level ends, so an entry can outlive its screen.
  void pruneGoneScenery() {
    for (List<engine::Ptr<engine::Node>>* list :
         {&LightControl, &TouchLight, &MagicTable, &ChirsTable, &LiheTable, &JiguanPicture}) {
      for (int i = list->last(); i >= list->first(); --i) {
        const engine::Ptr<engine::Node>& node = (*list)[i];
        if (!node || !node->isRunning()) list->remove(i);
      }
    }
  }

  // The level's touchables not yet found, lowest number first.
  List<CluesNumInfo> CluesNumTable;
  // The road hint's points, the top-left corners of its cells, in order.
  std::vector<engine::Vec2> _guideLooperLine;
  // Seconds on the idle-hint clock.
  double FindTime = 0;
};
