#pragma once
// The picture of the pulley of a level: a gear over each side, a chain across between
// them, and on each side a chain hanging from its gear down to the tray the blocks ride
// on. Drawn where the run-time record says the platforms stand; it shifts one row at a
// time with the pulley rule.
#include <engine/scene/Node.h>
#include <engine/scene/Sprite.h>

struct roadOtherBlockInfo;
class GameLronChain;
class GameMosaic;

class GamePulley : public engine::Node {
 public:
  static engine::Ptr<GamePulley> create(const roadOtherBlockInfo& record);

  // One shift: true sinks the left tray a row and raises the right one, false the
  // reverse, in 0.5 s; the hanging chains follow their trays.
  void pulleyMove(bool isLeftDown);

  engine::Ptr<engine::Sprite> leftPulley;
  engine::Ptr<engine::Sprite> rightPulley;
  engine::Ptr<GameLronChain> BarLronChain;
  engine::Ptr<GameLronChain> leftIronChain;
  engine::Ptr<GameLronChain> rightIronChain;
  engine::Ptr<GameMosaic> leftTray;
  engine::Ptr<GameMosaic> rightTray;
  bool isLeftDown = true;
  engine::Vec2 oldleftTrayPoint;
  engine::Vec2 oldRightTrayPoint;
  bool move = false;

 private:
  void initWithData(const roadOtherBlockInfo& record);
  void follow();
  void followLengths();
  void moveEnd();
};
