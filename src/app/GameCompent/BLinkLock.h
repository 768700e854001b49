#pragma once
// The lamp lock of level 4-1: a wall over the level's screen with three street lamps in
// front of it. Lamp n blinks 4 - n times a cycle; tapping it that many times lights it
// for good, in any order of lamps. With all three lit the wall shakes and sinks out of
// view and the lock removes itself. Ten ticks of its one-second clock without a valid
// tap lose all progress. While it stands it swallows every touch of play that reaches
// it, so the field below receives none.
#include <vector>

#include <engine/base/Types.h>
#include <engine/scene/Layer.h>
#include <engine/scene/Sprite.h>

namespace engine {
struct Touch;
}

class BLinkLock : public engine::Layer {
 public:
  // A street lamp of the lock.
  class Lamp : public engine::Sprite {
   public:
    bool status = false;  // lit for good
    int touNum = 0;       // taps counted
    int maxTouch = 0;     // taps that light it
    int BLinkLockNum = 0; // blinks per cycle
    engine::Seconds time = 0;  // added to 1.5 s to give the pause after the blinks
  };

  static engine::Ptr<BLinkLock> create();

  engine::Ptr<engine::Sprite> bj;
  // The lamps 1 to 3 from left to right (index 0 is lamp 1).
  std::vector<engine::Ptr<Lamp>> spriteList;
  // 1 while the wall stands, 0 from the moment it starts to fall.
  int walldown = 1;
  // Ticks of the clock since the last valid tap.
  int timer = 0;
  // The lamp (1 to 3) on which the current touch began; 0 for none.
  int id = 0;
  // The one-second clock; 0 until the first valid tap, and again once stopped.
  engine::TimerId myupdate = 0;

  // Starts the lamp's endless blink cycle from its beginning.
  void runsprite(Lamp& lamp);
  // Every lamp blinks afresh, unlit, with no taps counted.
  void reset();
  bool or_not_allBright() const;
  // Starts the clock if it never ran, and makes the idle count 0.
  void startBulbSchedule();
  // Judges a touch that has ended.
  void setPlay(const engine::Touch& touch);
  // The shaking fall of the whole lock.
  void wallRockingAndDowning();

  void onExit() override;

 private:
  void init();
  void tick();
};
