#pragma once
// The play scene: one per entry into play, carrying every level and scene change until
// the player leaves play. It builds the play layers and the game-wide objects in a fixed
// order and publishes them in the registry, holds the level's lists that the strips, the
// field, the bag, the walker, the HUD and the rules read and fill, runs the background
// scroll between levels, owns the bag button (the undo button from scene 1000 on), keeps
// the clue counters of the level in play, and clears a level's play data before the next
// level is built.
#include <map>
#include <vector>

#include <engine/base/Types.h>
#include <engine/scene/Scene.h>

#include "GameData/LevelRecord.h"
#include "GameUtils/List.h"

namespace engine {
class Layer;
class Sprite;
class ParticleSystem;
}  // namespace engine

class GameBGLayer;

// An entry of the clue list: the number of a touchable of the level not yet found.
struct CluesNumInfo {
  int num = 0;
  bool operator==(const CluesNumInfo& o) const { return num == o.num; }
};

class GameScene : public engine::Scene {
 public:
  // The play scene of the registry's current scene, published as the registry's
  // gameScene before anything is built on it; leaving it stops the rules tick and the
  // scroll and empties the texture cache.
  static engine::Ptr<GameScene> create();
  GameScene();

  // ---- fields set when the scene is made ----
  // The background strips, in the order of the scene's strip table.
  List<engine::Ptr<GameBGLayer>> bgTabel;
  // The sound switch ("musicState", default on).
  bool musicState = true;
  // The next level lies in a new scene and the music must cross-fade.
  bool _isChageMusc = false;
  // Touchable scenery nodes of the loaded screens, each carrying its TouchInfo.
  List<engine::Ptr<engine::Node>> TouchSpriteTable;
  List<engine::Ptr<engine::Node>> ChirsTable;  // gift boxes of scene 500
  bool isPerFectJudge = false;                 // the perfect-pass judgement is done
  List<engine::Ptr<engine::Node>> specialShengZhangTable;  // sprites grown by reactions
  List<engine::Ptr<engine::Node>> TouchYaohuang;           // scenery that wobbles
  List<engine::Ptr<engine::Node>> CluesTable;              // bookshelves and mailboxes
  // Seconds on the idle-hint clock.
  double FindTime = 0;
  List<engine::Ptr<engine::Node>> LightControl;  // lamp switches
  List<engine::Ptr<engine::Node>> TouchLight;    // lamps carrying touchable records
  List<engine::Ptr<engine::Node>> MagicTable;    // magic stones
  engine::Ptr<engine::Node> PowerBall;           // the level's electric emitter
  List<engine::Ptr<engine::Node>> JiguanPicture;  // pictures of the cemetery switches
  List<GridInfoMap> SpecialBeControl;             // effect cells of the cemetery switches
  List<JiguanInfo> SpecialControl;                // cemetery switch records
  List<ChirsJiguanInfo> ChirsControl;             // Christmas gift-switch records
  List<engine::Ptr<engine::Node>> SpecialTishi;   // special clue objects
  List<engine::Ptr<engine::Node>> LiheTable;      // gift-box pictures
  // Pixel points of the road hint of levels 1-2 and 1-3.
  std::vector<engine::Vec2> _guideLooperLine;

  // ---- fields set by the build ----
  // The landscape container: the strips, the walker and the wind, scaled by the zoom.
  engine::Ptr<engine::Layer> AllLayerControl;
  engine::Ptr<engine::Layer> bagButtonLayer;
  engine::Ptr<engine::Sprite> buttonbag;
  engine::Ptr<engine::Layer> weatherLayer;
  engine::Ptr<engine::ParticleSystem> _emitter;  // rain
  engine::Ptr<engine::ParticleSystem> snow;
  // The idle-hint marker on its own layer, and whether it is marking a touchable now.
  engine::Ptr<engine::Node> FindLayer;
  engine::Ptr<engine::Node> _FindSprite;
  bool _FindSpriteVisible = false;
  engine::Ptr<engine::ParticleSystem> xishou;  // the absorb particle of a found block
  engine::Ptr<engine::Sprite> _fengsprite;     // the wind of scene 1

  // ---- fields of the level in play ----
  // Clue index (from 1) -> blocks of that clue found since the clue last completed.
  std::map<int, int> _CluesIndexTable;
  // The clue indexes completed in this level, in the order completed.
  List<int> curCluesSpriteTableIndex;
  // The level's touchables not yet found, lowest number first.
  List<CluesNumInfo> CluesNumTable;
  // The walker waits while this is set (the walker and the pass effect write it).
  bool GuangqiuAction = false;

  // ---- operations ----
  // Arranges the first start 0.05 s after the scene begins to run.
  void firstStartLayer();
  // Starts the walker's running animation.
  void startGame();
  // Starts the per-frame background scroll unless it runs.
  void openAllSchedule();
  // Stops the background scroll when it runs.
  void pauseAll();
  // Starts the rules tick unless it runs.
  void StopAndStartGame();
  // Rewinds the walker to its start, then clears the level's play data.
  void resetGamePlayerData();
  // Clears the level's play data: the blocks list, the grid, the undo stacks, the device
  // records and the rules' crush list.
  void clearGameData();
  // Renews the clue counters for the level now starting (the stored "curScene" and
  // "curLevel"): one counter at 0 per clue of an ordinary level, none in scenes 500
  // and 1000; the list of completed clues starts empty in every scene.
  void refreshTheCluesTableNumIndex();
  // Counts a found block (its touchable key "Touch%d_%d_%d") towards its clue.
  void JudgeTheClues(const std::string& TouchName);

  // The bag button's press and release at a point of the scene (its listener's work).
  bool bagButtonBegan(engine::Vec2 at);
  void bagButtonMoved(engine::Vec2 at);
  void bagButtonEnded(engine::Vec2 at);

  void onExit() override;

 private:
  void initGameScene();
  void initWithLayer();
  void createBagButton();
  void createWeather();
  void createFindLayer();
  void createWind();
  // The current level's field, built through PlayerBlockLayer from the level record's
  // terrain and laid on the landscape container; the walking strip's level build takes
  // its place.
  void buildCurrentLevelField();
  // One frame of the background scroll: every strip steps once.
  void scrollStrips(double dt);
  bool bagButtonHit(engine::Vec2 at) const;
  void setBagButtonSelected(bool selected);
};

// The number of clues of a running level number (1 to 29), 0 outside.
int getLevelCluesCount(int levelnum);
