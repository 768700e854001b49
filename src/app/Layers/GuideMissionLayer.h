#pragma once
// The tutorial of levels 1-1 and 1-2: a half-dark veil over the whole play scene with a
// see-through hole over the one thing to touch next, a pointer on the hole and, in level
// 1-1, short tip pictures. A touch inside the hole does, on the player's behalf, what
// the control under it does (open the clue pop-up, collect a block, open the bag, take,
// drag, move, turn or drop the block) and moves on along the level's step list; every
// other touch is swallowed. It ends, removing itself, when the list runs out.
//
// Node names, for whoever drives the tutorial by touch: the pointer "guideTishi" (on
// the play scene, centred on the hole but while a drag step slides it).
#include <optional>

#include <engine/base/Types.h>
#include <engine/scene/Layer.h>
#include <engine/scene/RenderTexture.h>
#include <engine/scene/Sprite.h>

#include "GameData/GuideData.h"
#include "GameUtils/List.h"

class GuideMissionLayer : public engine::Layer {
 public:
  // The tutorial of the stored level with its first step chosen, not yet added to a
  // parent.
  static engine::Ptr<GuideMissionLayer> create();
  ~GuideMissionLayer() override;

  // Makes step `index` of the level's list the current step and prepares it; ends the
  // tutorial when the list has no such step.
  void ChooseTypeToMission(int index);
  // Draws the veil with the hole at _missionPoint, renews the step's clue picture and
  // sets the pointer.
  void refreshTheGuide();
  // Draws the veil with the hole at _blockmovepoint and puts the pointer there.
  void movefresh();
  // Sets the tip picture to "GuideTishi<stored scene>_<index>.png".
  void refreshTishiLayer(int index);
  // Collects the touchable under the point into the bag, as a tap on the field does.
  void BlockTouchFromCLick(engine::Vec2 location);
  // Moves the block in hand one cell toward the point.
  void BlockMove(engine::Vec2 location);

  int _idx = 1;
  const GuideMission* _curMission = nullptr;
  engine::Vec2 _missionPoint;
  engine::Vec2 _blockmovepoint;
  List<engine::Ptr<engine::Node>> _mubiaoBlockTable;
  engine::Ptr<engine::RenderTexture> veil;  // tag 10001
  engine::Ptr<engine::Sprite> _mubiaoMask;  // drawn only into the veil
  engine::Ptr<engine::Sprite> _leftmask;    // drawn only into the veil
  engine::Ptr<engine::Sprite> _wenziMask;
  engine::Ptr<engine::Sprite> _TishiSprite;
  engine::Ptr<engine::Layer> _tishilayer;
  engine::Ptr<engine::Sprite> _tishiBg;
  engine::Ptr<engine::Sprite> _tishilabel;
  engine::Ptr<engine::Sprite> _TishiSprite1;
  engine::Ptr<engine::Layer> _tujianlayer;
  bool _choosetype = false;
  engine::Vec2 _beginPoint;
  engine::TimerId missionScheduleID = 0;  // 0 while no check is pending

  // True when a point lies in the hole (the hole picture's box at its place and scale).
  bool inHole(engine::Vec2 location) const;

 protected:
  void initData();
  void initLayer();
  void addtouchListener();

 private:
  bool onTouchBegan(engine::Vec2 location);
  void onTouchEnded(engine::Vec2 location);
  void advance();
  void drawVeil(engine::Vec2 holeCentre);
  void startBlockMoveCheck();
  void cancelBlockMoveCheck();
  void runBlockMoveCheck();
  void endTutorial();
  // Runs `then` after `seconds` on an empty node of `holder`.
  void later(engine::Node& holder, engine::Seconds seconds, std::function<void(GuideMissionLayer&)> then);
  bool stepIs(const char* kind) const;
  engine::Ptr<engine::Node> mubiaoNode(const std::string& name) const;
};

// Makes the tutorial of the level now starting (1-1 or 1-2) on the play scene at z
// 999998 and names it in guidelayer, ending a tutorial that still runs.
void startGuideMission();
