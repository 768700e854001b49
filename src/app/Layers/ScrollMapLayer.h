#pragma once
// The level map: one large picture the player pans with one finger and zooms out with
// two, a button on it for every ordinary level (open up to the furthest level reached),
// the cemetery's first level (open from 20 spirits) and the Christmas scene's first
// level (always open), a spirit marker over each level whose spirit was taken, the news
// banner and a close button back to the start screen. A press that began on an open
// button and was not cancelled enters that level at its release.
#include <optional>
#include <string>
#include <vector>

#include <engine/input/Touch.h>
#include <engine/scene/Layer.h>

namespace engine {
class Sprite;
}
class News;

// A button's place on the map picture (pixels from its bottom-left corner): its centre
// and the height of its spirit marker's centre (none for the two special buttons).
struct LevelPointInfo {
  float x = 0;
  float y = 0;
  std::optional<float> y1;
};

struct LevelPoint {
  LevelPointInfo point;
  int scene = 0;
  int level = 0;
};

class ScrollMapLayer : public engine::Layer {
 public:
  // The button numbers of the two special levels.
  static constexpr int kCemeteryButton = 30;
  static constexpr int kChristmasButton = 31;
  static constexpr int kButtonCount = 31;
  // Spirits needed to open the cemetery button.
  static constexpr int kCemeterySpirits = 20;
  static constexpr float kMinScale = 0.67f;
  static constexpr float kMaxScale = 1.0f;

  static engine::Ptr<ScrollMapLayer> create();

  // Records 1 to 31 at indices 1 to 31 (index 0 is unused): 1 to 29 the ordinary
  // levels in running order, 30 the cemetery's first level, 31 the Christmas scene's.
  std::vector<LevelPoint> levelpoint;
  // The map picture; its field bgOrigin is the screen point of its bottom-left corner.
  engine::Ptr<engine::Sprite> map;
  engine::Vec2 bgOrigin;
  // The buttons by record number (index 0 unused), children of the map picture.
  std::vector<engine::Ptr<engine::Sprite>> button_list;
  // The spirit markers shown, by record number (null where none is shown).
  std::vector<engine::Ptr<engine::Sprite>> marker_list;
  engine::Ptr<News> news;
  // Ordinary buttons open: 1 to 29.
  int levelnum = 1;
  // The stored "isPassCemetety" and "isPassChirs", read once when the map is built.
  bool tongguan = false;
  bool issucccess = false;
  // The pressed button, and whether its press is still alive.
  std::optional<int> Id;
  bool _TouchSprite = false;

  // The unlock count for the stored furthest level: the levels of the scenes before
  // maxScene (counted as 7 above 7) plus maxLevel, kept within 1 to 29.
  static int unlockCount(int maxScene, int maxLevel);

  // Whether button i takes a press now (the cemetery button reads the spirit count).
  bool isPressable(int i, int spirits) const;
  // The picture button i shows when open (and after a release), and while pressed.
  std::string openPictureOf(int i) const;
  std::string pressedPictureOf(int i) const;

  // Enters a level: the map leaves its scene, the level is stored and flushed, the
  // costume of its scene is loaded and the host's pre-level video starts, whose end
  // leads into play. Nothing once the map is leaving (a level entered or the close
  // button pressed).
  void enterLevel(int scene, int level);

 protected:
  void initLayer();
  void level_scene_data();
  void chooselevel();
  void add_levelbutton();
  void edgebutton();
  void addtouch();

  void touchesBegan(const std::vector<engine::Touch*>& touches);
  void touchesMoved(const std::vector<engine::Touch*>& touches);
  void touchesEnded();
  void pan(const engine::Touch& touch);
  void pinch(const engine::Touch& first, const engine::Touch& second);

 private:
  void addSpiritMarker(int i);
  void placeInitialView();
  bool leaving_ = false;
};
