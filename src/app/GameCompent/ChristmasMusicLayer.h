#pragma once
// The bell melody of level 500-2: seven bells along a garland, each ringing its own note.
// The eleven-note tune played without a wrong bell, without a pause of five timer ticks
// and within fifteen ticks of its first note gives seven gift blocks, one flying from each
// bell into the bag; the tune is won once. The bells answer only while the level is in
// play, so nothing flies towards a HUD counter that the level start has not built yet.
//
// Node names, for whoever drives the bells by touch: "bell1" to "bell7".
#include <array>
#include <map>

#include <engine/base/Types.h>
#include <engine/scene/Layer.h>

namespace engine {
class Menu;
class MenuItemImage;
}  // namespace engine

class ChristmasMusicLayer : public engine::Layer {
 public:
  static constexpr int i_bellnum = 7;
  // The tune, as bell numbers.
  static constexpr std::array<int, 11> i_christmaseffect = {3, 3, 3, 3, 3, 3, 3, 5, 1, 2, 3};
  // How far each bell (1 to 7) hangs below the garland's line.
  static constexpr std::array<float, i_bellnum> bells_X_position = {0, 19, 30, 33, 30, 19, 5};
  // The shape of the gift each bell gives.
  static const std::array<int, i_bellnum> kGiftShapes;
  // A bell's item carries this plus its number as its tag.
  static constexpr int kBellTagBase = 200;

  // The layer with its seven bells.
  static engine::Ptr<ChristmasMusicLayer> create();

  engine::Ptr<engine::Menu> menu_all;
  // The bell items by number 1 to 7.
  std::map<int, engine::Ptr<engine::MenuItemImage>> bellns_table;
  // Notes counted in the current attempt (0 after a failure).
  int bell_touchnum = 0;
  // The tune has been played through; it stays so for the layer's life.
  bool bell_playertouch = false;
  // The tune is complete (the attempt's total-time check stops).
  bool issucccess = false;
  // Ticks since the last tap, and since the attempt's timer started.
  int time1 = 0;
  int time2 = 0;

  // Whether the attempt's 1-s timer runs.
  bool isTimerRunning() const;

  // A tap on bell n: its note, the shake, and the tune's verdict.
  void setMusic_effect(int n);

 protected:
  void initLayer();

 private:
  void is_ChristmasMusic_rhythm_isright(int n);
  // One tick of the attempt's timer.
  void myupdate();
  void startTimer();
  void stopTimer();
  // The attempt fails: "fail.mp3", the counts back to 0, the timer stopped.
  void reset();
  void a_menuSprite_roation(engine::Node& bell);
  // The seven gifts, one from each bell, all flying at once.
  void createTheBlock();
};
