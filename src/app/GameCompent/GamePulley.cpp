/*
 * Draws a two-wheel pulley and animates its shifts by one row. Creation places gears, chains and
 * trays from the level's record, with each hanging chain pinned at its top so that it lengthens
 * downward. A shift moves the trays in opposite directions by their own actions, while a repeating
 * follow step measures how far each tray has come, fits its chain to that and turns the gears. The
 * tray that finishes first ends the shift and gives the chains their exact final length. The old
 * tray points have to be taken before the trays start, since the lengths are measured from them.
 */
#include "GameCompent/GamePulley.h"

#include <cmath>
#include <memory>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>

#include "GameCompent/GameLronChain.h"
#include "GameCompent/GameMosaic.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/RoadGrid.h"

namespace {

constexpr int kFollowActionTag = 101;
constexpr engine::Seconds kShiftTime = 0.5;
constexpr engine::Seconds kFollowStep = 0.02;
constexpr float kGearDegrees = 2;
constexpr float kGearOffset = 20;

float distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The tray's row: the first platform cell's, or the wheel's when the side has none.
int platformRow(const std::vector<gridInfo>& side, const GridRC& wheel) {
  // Callers add 1 to get the row above the platform. An empty side gives the wheel's row less 1,
  // so their sum is the wheel's own row: a wheel at 9 gives 8 here and 9 there.
  return !side.empty() && side.front().rcTable ? side.front().rcTable->c : wheel.c - 1;
}

}  // namespace

engine::Ptr<GamePulley> GamePulley::create(const roadOtherBlockInfo& record) {
  auto pulley = std::make_shared<GamePulley>();
  pulley->initWithData(record);
  return pulley;
}

void GamePulley::initWithData(const roadOtherBlockInfo& record) {
  const float half = HALF_GRIDWIDTH;
  const GridRC& lw = record.leftPulleyVertex;
  const GridRC& rw = record.rightPulleyVertex;
  const engine::Vec2 A = DirectorUtils::getGameGridPoint(lw.r, lw.c);
  const engine::Vec2 B = DirectorUtils::getGameGridPoint(rw.r, rw.c);
  const engine::Vec2 Ag = A + engine::Vec2{-kGearOffset, kGearOffset};
  const engine::Vec2 Bg = B + engine::Vec2{kGearOffset, kGearOffset};

  leftPulley = engine::Sprite::create("Iron_tooth.png");
  leftPulley->setPosition(Ag);
  addChild(leftPulley, 2);
  rightPulley = engine::Sprite::create("Iron_tooth.png");
  rightPulley->setPosition(Bg);
  addChild(rightPulley, 2);

  const float L = distance(Ag, Bg);
  BarLronChain = GameLronChain::create("Iron_chain_1.png", L, true);
  // With the gears level at x 100 and 500, L is 400 and the chain is placed at x 300, midway
  // between them.
  BarLronChain->setPosition({Ag.x + L / 2, A.y + half});
  addChild(BarLronChain, 1);
  BarLronChain->slide();

  const engine::Vec2 D = DirectorUtils::getGameGridPoint(lw.r, platformRow(record.leftPulley, lw) + 1);
  const float HL = distance(Ag, D) + half;
  leftIronChain = GameLronChain::create("Iron_chain_1.png", HL, false);
  leftIronChain->setAnchorPoint({0.5f, 1.0f});
  leftIronChain->setPosition({A.x - half, Ag.y});
  addChild(leftIronChain, 1);
  leftIronChain->slide();

  const engine::Vec2 D2 = DirectorUtils::getGameGridPoint(rw.r, platformRow(record.rightPulley, rw) + 1);
  const float HR = distance(Bg, D2) + half;
  rightIronChain = GameLronChain::create("Iron_chain_1.png", HR, false);
  rightIronChain->setAnchorPoint({0.5f, 1.0f});
  rightIronChain->setPosition({B.x + half, Bg.y});
  addChild(rightIronChain, 1);
  rightIronChain->slide();

  leftTray = GameMosaic::create();
  leftTray->initWithPulleyTray(int(record.leftPulley.size()), "Iron_block_tray_left.png", "Iron_block_tray.png",
                               "Iron_block_tray_right.png");
  // Half a cell above the chain's lower end: with Ag.y 900, HL 340 and half 40, the chain ends at
  // 560 and the tray is placed at 600.
  leftTray->setPosition({A.x - half, Ag.y - HL + half});
  addChild(leftTray, 1);
  rightTray = GameMosaic::create();
  rightTray->initWithPulleyTray(int(record.rightPulley.size()), "Iron_block_tray_left.png", "Iron_block_tray.png",
                                "Iron_block_tray_right.png");
  rightTray->setPosition({B.x + half, Bg.y - HR + half});
  addChild(rightTray, 1);
}

void GamePulley::pulleyMove(bool leftDown) {
  isLeftDown = leftDown;
  move = true;
  const float rowHeight = GRIDWIDTH;
  engine::WeakPtr<GamePulley> self = std::static_pointer_cast<GamePulley>(shared_from_this());
  auto trayMove = [self](const engine::Ptr<GameMosaic>& tray, float dy) {
    tray->runAction(engine::Sequence::create({engine::MoveBy::create(kShiftTime, {0, dy}),
                                              engine::CallFunc::create([self] {
                                                if (auto pulley = self.lock()) pulley->moveEnd();
                                              })}));
  };
  oldleftTrayPoint = leftTray->getPosition();
  oldRightTrayPoint = rightTray->getPosition();
  trayMove(leftTray, leftDown ? -rowHeight : rowHeight);
  trayMove(rightTray, leftDown ? rowHeight : -rowHeight);
  // The bar chain runs with the left side.
  BarLronChain->resumeSlide(!leftDown);
  leftIronChain->resumeSlide(!leftDown);
  rightIronChain->resumeSlide(leftDown);

  stopActionByTag(kFollowActionTag);
  auto followAction = engine::RepeatForever::create(engine::Sequence::create(
      {engine::DelayTime::create(kFollowStep), engine::CallFunc::create([this] { follow(); })}));
  followAction->setTag(kFollowActionTag);
  runAction(followAction);
}

void GamePulley::follow() {
  followLengths();
  // Both gears turn the same way, as one chain runs across them. A shift of 0.5 s in steps of 0.02
  // s makes about 25 turns of 2 degrees, some 50 degrees in all.
  const float turn = isLeftDown ? -kGearDegrees : kGearDegrees;
  leftPulley->setRotation(leftPulley->getRotation() + turn);
  rightPulley->setRotation(rightPulley->getRotation() + turn);
}

void GamePulley::followLengths() {
  // A chain grows as its tray sinks below where it stood and shrinks as it rises.
  auto change = [](engine::Vec2 old, engine::Vec2 now) {
    // The distance has no sign, so the heights supply it: from y 600 to 570 gives 30, from 600 to
    // 630 gives -30. It is the whole change since the shift began, not since the last step.
    const float d = distance(old, now);
    return now.y > old.y ? -d : d;
  };
  leftIronChain->setLengthWithRun(change(oldleftTrayPoint, leftTray->getPosition()));
  rightIronChain->setLengthWithRun(change(oldRightTrayPoint, rightTray->getPosition()));
}

void GamePulley::moveEnd() {
  // Both trays call this when their move ends; the first call clears move and the second returns
  // here.
  if (!move) return;
  // Stopped before the final lengths are set, since another follow would measure the same row from
  // the old tray points again.
  stopActionByTag(kFollowActionTag);
  move = false;
  // Each chain takes its tray's whole row as its new base (the other tray may end its
  // move later in the same frame), so the chains do not drift by a follow step a shift.
  const float row = GRIDWIDTH;
  leftIronChain->setLengthWithRun(isLeftDown ? row : -row);
  rightIronChain->setLengthWithRun(isLeftDown ? -row : row);
  BarLronChain->pauseSlide();
  leftIronChain->pauseSlide();
  rightIronChain->pauseSlide();
}
