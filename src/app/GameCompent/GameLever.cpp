/*
 * Builds the lever from its level entry and plays its tilts. leverMove shifts the cell lists at
 * once, then starts the trays, chains and gears; the trays' closing callbacks reach moveEnd, which
 * halts chains and gears. The move flag spans that time and lets only the first callback do the
 * work. The frame parts may be absent, while the trays are made for each lever.
 */
#include "GameCompent/GameLever.h"

#include <cmath>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>

#include "GameCompent/GameLronChain.h"
#include "GameCompent/GameMosaic.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/RoadGrid.h"

namespace {

constexpr int kGearActionTag = 101;
constexpr engine::Seconds kTiltTime = 0.5;
constexpr engine::Seconds kGearStep = 0.02;
// Two degrees per 0.02 s step is about 100 degrees a second, so a half-second tilt turns a gear by
// roughly 50 degrees.
constexpr float kGearDegrees = 2;
constexpr float kGearInset = 20;
constexpr float kBaffleInset = 16;

float distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// In these cells r counts across and c counts upwards, as the tray code below shows: r changes
// along a tray, c when it rises or sinks.
engine::Vec2 centre(const GridRC& rc) { return DirectorUtils::getGameGridPoint(rc.r, rc.c); }

}  // namespace

engine::Ptr<GameLever> GameLever::create(const otherBlockInfo& data) {
  auto lever = std::make_shared<GameLever>();
  lever->initWithData(data);
  return lever;
}

void GameLever::initWithData(const otherBlockInfo& data) {
  const float half = HALF_GRIDWIDTH;
  const float cellWidth = GRIDWIDTH;
  // With fewer than four corners there are no gears, baffles or chains. The chain pointers then
  // stay null, which is why leverMove and moveEnd test them.
  if (data.VertexTable.size() >= 4) {
    engine::Vec2 P[4], Q[4];
    for (int k = 0; k < 4; ++k) P[k] = centre(data.VertexTable[k]);
    // The gears stand 20 pixels outwards from each corner cell's centre.
    Q[0] = P[0] + engine::Vec2{-kGearInset, kGearInset};
    Q[1] = P[1] + engine::Vec2{kGearInset, kGearInset};
    Q[2] = P[2] + engine::Vec2{kGearInset, -kGearInset};
    Q[3] = P[3] + engine::Vec2{-kGearInset, -kGearInset};
    for (const engine::Vec2& q : Q) {
      auto gear = engine::Sprite::create("Iron_tooth.png");
      gear->setPosition(q);
      addChild(gear, 2);
      PulleyTable.push_back(gear);
    }
    const float W = distance(Q[0], Q[1]);
    auto upper = GameMosaic::create();
    // Both end cells count: corners at r 3 and r 7 make a baffle of 5 tiles.
    upper->initWithLeverTray(data.VertexTable[1].r - data.VertexTable[0].r + 1, "Iron_baffle.png");
    // The row of tiles is centred on its node, so it goes midway between the upper gears, 16
    // pixels below the top edge of the corner cell.
    upper->setPosition({Q[0].x + W / 2, P[0].y + half - kBaffleInset});
    addChild(upper, -1);
    auto lower = GameMosaic::create();
    lower->initWithLeverTray(data.VertexTable[2].r - data.VertexTable[3].r + 1, "Iron_baffle.png");
    lower->setPosition({Q[3].x + W / 2, P[3].y - half + kBaffleInset});
    addChild(lower, -1);

    leftIronChain = GameLronChain::create("Iron_chain_1.png", distance(Q[0], Q[3]) + half, false);
    // Anchored at its top, the chain hangs from gear height and any change of length shows at the
    // lower end.
    leftIronChain->setAnchorPoint({0.5f, 1.0f});
    leftIronChain->setPosition({P[0].x - half, Q[0].y});
    addChild(leftIronChain, 1);
    // Only cuts the frames. Without this call resumeSlide would return without doing anything.
    leftIronChain->slide();
    rightIronChain = GameLronChain::create("Iron_chain_1.png", distance(Q[1], Q[2]) + half, false);
    rightIronChain->setAnchorPoint({0.5f, 1.0f});
    rightIronChain->setPosition({P[1].x + half, Q[1].y});
    addChild(rightIronChain, 1);
    rightIronChain->slide();
  }

  const LeverTrayInfo& left = data.leftLeverInfo;
  // A point cell at r 5 with length 3 lists r 5, 4 and 3, all with the same c.
  for (int i = 1; i <= left.length; ++i) leftLeverRCTable.push_back({left.pointRC.r - (i - 1), left.pointRC.c});
  leftTray = GameMosaic::create();
  leftTray->initWithLeverTray(left.length, "Iron_plate.png");
  const engine::Vec2 leftAnchor = centre(left.pointRC);
  // Moves the centre so that the tray ends at the right edge of its point cell. With cells and
  // tiles 100 wide, an anchor at 500 and length 3, the centre is 500 - 150 + 50 = 400 and the tray
  // spans 250 to 550.
  leftTray->setPosition({leftAnchor.x - float(left.length) / 2 * cellWidth + half, leftAnchor.y});
  addChild(leftTray, -1);

  const LeverTrayInfo& right = data.rightLeverInfo;
  for (int i = 1; i <= right.length; ++i) rightLeverRCTable.push_back({right.pointRC.r + (i - 1), right.pointRC.c});
  rightTray = GameMosaic::create();
  rightTray->initWithLeverTray(right.length, "Iron_plate.png");
  const engine::Vec2 rightAnchor = centre(right.pointRC);
  // The mirror case: the same numbers put the centre at 600, spanning 450 to 750 from the point
  // cell's left edge.
  rightTray->setPosition({rightAnchor.x + float(right.length) / 2 * cellWidth - half, rightAnchor.y});
  addChild(rightTray, -1);
}

void GameLever::leverMove(bool leftDown) {
  isLeftDown = leftDown;
  move = true;
  const float rowHeight = GRIDWIDTH;
  auto trayMove = [this](const engine::Ptr<GameMosaic>& tray, float dy) {
    if (!tray) return;
    // Held weakly so that a tray's action cannot keep the lever alive.
    engine::WeakPtr<GameLever> self = std::static_pointer_cast<GameLever>(shared_from_this());
    tray->runAction(engine::Sequence::create({engine::MoveBy::create(kTiltTime, {0, dy}),
                                              engine::CallFunc::create([self] {
                                                if (auto lever = self.lock()) lever->moveEnd();
                                              })}));
  };
  auto sink = [](std::vector<GridRC>& cells) {
    // The front cell speaks for the whole tray, since its cells share one c. At c 1 the list stays
    // as it is, so no cell goes below the first row.
    if (cells.empty() || cells.front().c <= 1) return;
    for (GridRC& cell : cells) --cell.c;
  };
  auto rise = [](std::vector<GridRC>& cells) {
    for (GridRC& cell : cells) ++cell.c;
  };
  auto& sinking = leftDown ? leftTray : rightTray;
  auto& rising = leftDown ? rightTray : leftTray;
  auto& sinkingChain = leftDown ? leftIronChain : rightIronChain;
  auto& risingChain = leftDown ? rightIronChain : leftIronChain;
  trayMove(sinking, -rowHeight);
  // The two chains slide in opposite directions, backwards on the sinking side and forwards on the
  // rising one.
  if (sinkingChain) sinkingChain->resumeSlide(false);
  sink(leftDown ? leftLeverRCTable : rightLeverRCTable);
  trayMove(rising, rowHeight);
  if (risingChain) risingChain->resumeSlide(true);
  rise(leftDown ? rightLeverRCTable : leftLeverRCTable);

  // A gear action left from an earlier tilt must go first, or both would turn the gears at once.
  stopActionByTag(kGearActionTag);
  const float turn = leftDown ? -kGearDegrees : kGearDegrees;
  auto gears = engine::RepeatForever::create(engine::Sequence::create(
      {engine::DelayTime::create(kGearStep), engine::CallFunc::create([this, turn] {
         for (const auto& gear : PulleyTable) gear->setRotation(gear->getRotation() + turn);
       })}));
  // The action repeats without end, so moveEnd needs this tag to find and stop it.
  gears->setTag(kGearActionTag);
  runAction(gears);
}

void GameLever::moveEnd() {
  // Both trays finish after the same 0.5 s and each calls here; the second call finds move false
  // and leaves.
  if (!move) return;
  stopActionByTag(kGearActionTag);
  move = false;
  if (leftIronChain) leftIronChain->pauseSlide();
  if (rightIronChain) rightIronChain->pauseSlide();
}
