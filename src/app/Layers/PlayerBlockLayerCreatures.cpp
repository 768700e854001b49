// The field's part in the sea creatures' acts: the invisible stone cells that give an
// acted creature its new size, and the one-shot frame animations that show its body.
// The animations are plain pictures on the field: nothing waits for them, and they stay
// on their last frame.
#include <cassert>
#include <memory>
#include <string>

#include <engine/base/Log.h>

#include <engine/scene/Sprite.h>

#include "GameBlock/LBlockNode.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameAU.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "Layers/PlayerBlockLayer.h"

namespace {

// Adds a picture that plays pattern(1) .. pattern(frames) once at `delay` per frame and
// then keeps showing the last one. Named after its pattern so that it can be found.
void playCreatureBody(PlayerBlockLayer& field, const char* pattern, int frames, engine::Seconds delay,
                      engine::Vec2 at, bool flipX) {
  auto body = engine::Sprite::create(GameAU::numberedName(pattern, 1));
  body->setName(pattern);
  body->setFlippedX(flipX);
  body->setPosition(at);
  field.addChild(body, LayerZOrderEnum::PlayerBlockZOrder);
  body->runAction(GameAU::GameBlockAnimate(pattern, frames, delay, false, false));
}

engine::Vec2 offsetFrom(int R, int C, float dx, float dy) {
  const engine::Vec2 centre = DirectorUtils::getGameGridPoint(R, C);
  return {centre.x + dx, centre.y + dy};
}

}  // namespace

engine::Ptr<LBlockNode> PlayerBlockLayer::cloneSpecialBlock(int R, int C, const std::string& kind) {
  using namespace BlockMassTypeEnum;
  struct Kind {
    const char* name;
    int mass;
    const char* picture;
    bool hasMaterial;
  };
  static constexpr Kind kinds[] = {
      {"crab", Block_Stone_Mass, "", true},           {"octopus", Block_Stone_Mass, "", true},
      {"echinus", Block_Stone_Mass, "", true},        {"water", Block_Water_Mass, "", false},
      {"none", Block_Common_Mass, "square_none.png", false},
      {"SpecialBlock", Block_Stone_Mass, "square_floor1000.png", true},
  };
  const Kind* found = nullptr;
  for (const Kind& k : kinds)
    if (kind == k.name) found = &k;
  if (!found) {
    engine::Log::warn("cloneSpecialBlock: unknown kind \"" + kind + "\"; nothing is made");
    assert(!"cloneSpecialBlock: unknown kind");
    return nullptr;
  }
  // A record without blocks (a lever placeholder) gives way, as the filler takes the
  // whole cell; a cell holding a block never does.
  if (const RoadGridCell* there = roadCellAt(R, C); there && !there->GridSprite.empty()) {
    engine::Log::warn("cloneSpecialBlock: cell (" + std::to_string(R) + ", " + std::to_string(C) +
                      ") holds a block; nothing is made");
    return nullptr;
  }

  GameDataTable record;
  record.BlockType = BlockTypeEnum::Block_Square;
  record.BlockMassType = found->mass;
  record.blockPicName = found->picture;
  if (found->hasMaterial) record.material = kind;
  if (kind == "crab") record.isCrabLift = true;
  if (kind == "octopus") record.isLeftGetCaught = record.isRightGetCaught = true;
  if (kind == "echinus") record.isEatBlock = true;

  RoadGridCell cell;
  cell.GridType = GridTypeEnum::Full_Lattice;
  cell.BlockType = BlockTypeEnum::Block_Square;
  cell.BlockMassType = found->mass;
  cell.blockPicName = found->picture;
  if (found->hasMaterial) cell.material = kind;
  registry().RoadGridTable[R][C] = std::move(cell);

  engine::Ptr<LBlockNode> filler = DirectorUtils::getGameBlock(record);
  if (!filler) return nullptr;
  filler->rc = {{R, C}};
  filler->setPosition(DirectorUtils::getGameGridPoint(R, C));
  GameMaster* gm = registry().gameMaster.get();
  if (gm && !gm->setTouchEndGridRC(filler)) return nullptr;
  addChild(filler, LayerZOrderEnum::PlayerBlockZOrder);
  registry().RoadBlockTable.pushlast(filler);
  if (gm) gm->setBlockSupportType(filler);
  return filler;
}

ChangeSpriteInfo PlayerBlockLayer::cloneCrabSpecialSprite(int R, int C) {
  playCreatureBody(*this, "pangxie_lift_%d.png", 11, 0.5 / 11, offsetFrom(R, C, 0, HALF_GRIDWIDTH), false);
  return ChangeSpriteInfo{R, C, std::nullopt, std::nullopt};
}

ChangeSpriteInfo PlayerBlockLayer::cloneOctopusSpecialSprite(int R, int C, bool isFilpX) {
  const float side = isFilpX ? -HALF_GRIDWIDTH : HALF_GRIDWIDTH;
  playCreatureBody(*this, "octopus_stretching_%d.png", 23, 0.01, offsetFrom(R, C, side, 0), isFilpX);
  return ChangeSpriteInfo{R, C, isFilpX, std::nullopt};
}

std::optional<ChangeSpriteInfo> PlayerBlockLayer::cloneEchinusSpecialSprite(int R, int C, int eatEndShapeType) {
  using namespace eatEndShapeTypeEnum;
  struct Body {
    const char* pattern;
    int frames;
    float dx, dy;
    bool flipX;
  };
  Body body{};
  switch (eatEndShapeType) {
    case Shape_Right_all: body = {"echinus_all_%d.png", 19, HALF_GRIDWIDTH, HALF_GRIDWIDTH, false}; break;
    case Shape_Left_all: body = {"echinus_all_%d.png", 19, -HALF_GRIDWIDTH, HALF_GRIDWIDTH, false}; break;
    case Shape_Right_three: body = {"echinus_left_%d.png", 15, HALF_GRIDWIDTH, HALF_GRIDWIDTH, true}; break;
    case Shape_Left_three: body = {"echinus_left_%d.png", 15, -HALF_GRIDWIDTH, HALF_GRIDWIDTH, false}; break;
    case Shape_vertical_three: body = {"echinus_vertical_%d.png", 15, 0, GRIDWIDTH, false}; break;
    case Shape_vertical_two: body = {"echinus_vertical_two_%d.png", 12, 0, HALF_GRIDWIDTH, false}; break;
    default: return std::nullopt;
  }
  playCreatureBody(*this, body.pattern, body.frames, 0.04, offsetFrom(R, C, body.dx, body.dy), body.flipX);
  return ChangeSpriteInfo{R, C, std::nullopt, eatEndShapeType};
}
