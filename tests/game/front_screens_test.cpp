// The start screen and the loading screen, driven through the real boot on the headless
// engine with touches on the buttons: the buttons' stack, the music switch, the start
// with its costume swap and its single hand-over, the loading screen's lists, bar and
// one entry into play, and no input during a screen's transition.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine/anim/ArmatureDataManager.h>
#include <engine/audio/Audio.h>
#include <engine/director/Director.h>
#include <engine/director/Transition.h>
#include <engine/host/HostLog.h>
#include <engine/input/Menu.h>
#include <engine/res/Texture.h>
#include <engine/res/TextureCache.h>
#include <engine/scene/LayerColor.h>
#include <engine/scene/ProgressBar.h>
#include <engine/scene/Scene.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameData/TextureCacheData.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEngineSettings.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/LayerManager.h"
#include "Layers/GameChoose.h"
#include "Layers/LoadingLayer.h"
#include "scenes/GameScene.h"
#include "support/BootedGame.h"

namespace fs = std::filesystem;

namespace {

using Game = BootedGame;

// Gives a test an empty save folder of its own and removes it afterwards. The process id keeps
// test programs running side by side apart, and the counter keeps apart the folders made within
// one process.
class TempDir {
 public:
  TempDir() {
    static int counter = 0;
    path_ = fs::temp_directory_path() / ("tr_front_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // A folder left behind by an earlier process with the same id would bring its save file into a
    // test that counts on an empty store, so it goes first.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // The overload with an error code reports a failure instead of throwing, which matters in a
    // destructor: an exception leaving it would end the whole test program.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The save file as a later run of the game reads it.
std::unique_ptr<engine::KeyValueStore> savedStore(const fs::path& dir) {
  // The store is a second object over the same folder, so it shows what has been flushed to the
  // file and not what the running game holds in memory. The format comes from the game's own
  // settings so that both sides agree on it.
  engine::KeyValueStoreOptions options;
  options.format = gameEngineSettings().saveFormat;
  return engine::KeyValueStore::makeFile(dir, options);
}

// Armature data is registered under its file name, so the costume's cache name needs the
// ".ExportJson" ending before it can be looked up.
bool costumeLoaded(int type) {
  return engine::ArmatureDataManager::get().isLoaded(std::string(DirectorUtils::playerCacheName(type)) + ".ExportJson");
}

// Counts the entries into play: each one makes the registry anew exactly once.
int& registryResets() {
  // The hook is added on the first call only; adding it on each call would count one reset several
  // times. The total runs on through all tests of the process, so a test keeps the value from
  // before its action and compares the difference. The returned reference goes on showing later
  // resets.
  static int resets = 0;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    addGameRegistryResetHook([] { ++resets; });
  }
  return resets;
}

// Gives null for a null scene, for a scene without a child named "start" and for a child of
// another class, so one check against null in the test covers all three.
engine::Ptr<GameChoose> startScreenOf(engine::Scene* scene) {
  return scene ? std::dynamic_pointer_cast<GameChoose>(scene->getChildByName("start")) : nullptr;
}

engine::Ptr<LoadingLayer> loadingScreenOf(engine::Scene* scene) {
  return scene ? std::dynamic_pointer_cast<LoadingLayer>(scene->getChildByName("loading")) : nullptr;
}

// Goes through all direct children instead of asking for one by name, because a look-up by name
// hands back a single node and would hide a second loading screen.
int loadingScreensIn(engine::Scene* scene) {
  int n = 0;
  for (const auto& child : scene->getChildren()) n += child->getName() == "loading";
  return n;
}

// The content size is measured in the node's own space, before its scale. Converting the local
// centre applies the node's scale and the placing of its parents, so the point is right for
// buttons shown at 0.75 as well.
engine::Vec2 centreOf(const engine::Node& node) {
  const engine::Size size = node.getContentSize();
  return node.convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// A tap on the node's centre as a finger makes it: down, a frame, up.
void press(Game& game, const engine::Node& node) {
  // The point is worked out once, before the finger goes down, so the release lands on the same
  // spot even if the frame in between moves or rescales the node.
  const engine::Vec2 at = centreOf(node);
  game.app->touchDown(at);
  game.app->step(1);
  game.app->touchUp(at);
}

// A missing sprite or texture gives an empty name, so the comparison in the test fails with a
// readable message instead of a crash on a null pointer.
std::string pictureOf(const engine::Sprite* sprite) {
  return sprite && sprite->getTexture() ? sprite->getTexture()->name() : "";
}

// Checks the layout by bounding boxes, which include the scale, so the gaps and edges are those
// seen on the screen.
TEST(StartScreen, FourButtonsStackInTheBottomRightCornerOverTheFullWidthBackground) {
  Game game;
  ASSERT_TRUE(game.boot());
  auto start = startScreenOf(game.running());
  ASSERT_NE(start, nullptr);
  const engine::Size screen = engine::Director::get().getVisibleSize();
  // Everything of the screen lives in its content layer.
  ASSERT_EQ(start->getChildren().size(), 1u);
  EXPECT_EQ(start->getChildren().front(), start->layeraaaa);

  auto background = std::dynamic_pointer_cast<engine::Sprite>(start->layeraaaa->getChildren().front());
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(pictureOf(background.get()), "chosebg.jpg");
  // The background is fitted by width alone and keeps its proportions through one scale for both
  // axes. Its height follows from the picture and is not checked.
  EXPECT_NEAR(background->getBoundingBox().size.width, screen.width, 0.01);
  EXPECT_EQ(background->getScaleX(), background->getScaleY());
  EXPECT_EQ(background->getPosition(), engine::Vec2(screen.width / 2, screen.height / 2));

  // Listed from the bottom upwards. The loop depends on this order, since each button is measured
  // against the one before it.
  const std::vector<engine::Ptr<engine::MenuItemImage>> stack = {start->button_tell, start->button_right_2,
                                                                 start->button_right_4, start->button_start};
  const char* pictures[] = {"tellus_normal.png", "closemusic_normal.png", "choose_normal.png", "start_normal.png"};
  for (size_t i = 0; i < stack.size(); ++i) {
    ASSERT_NE(stack[i], nullptr) << i;
    EXPECT_EQ(stack[i]->getParent(), start->menu.get()) << i;
    EXPECT_EQ(stack[i]->getScale(), 0.75f) << i;
    EXPECT_EQ(pictureOf(stack[i]->getNormalImage()), pictures[i]) << i;
    const engine::Rect box = stack[i]->getBoundingBox();
    EXPECT_NEAR(box.getMidX(), stack[0]->getBoundingBox().getMidX(), 0.01) << i;
    // The lowest button sets the corner: flush with the right edge and 20 above the bottom. Each
    // further one starts 10 above the top of its predecessor, so a button that ends at 150 puts
    // the next one's lower edge at 160.
    if (i == 0) {
      EXPECT_NEAR(box.getMaxX(), screen.width, 0.01);
      EXPECT_NEAR(box.getMinY(), 20, 0.01);
    } else {
      EXPECT_NEAR(box.getMinY() - stack[i - 1]->getBoundingBox().getMaxY(), 10, 0.01) << i;
    }
  }
  EXPECT_EQ(engine::Audio::get().currentMusic(), "xisai_sound.mp3");
  EXPECT_TRUE(engine::Audio::get().isMusicPlaying());
  EXPECT_TRUE(engine::Audio::get().log().last(engine::AudioCall::PlayMusic)->loop);
}

// Follows one start from an empty save folder up to the running level: the stored keys, the
// costume, the loading screen's requests, the single entry into play and the scroll before the
// level begins.
TEST(StartScreen, AFreshRunStartsLevelOneOneAfterThirtyEightPictures) {
  TempDir dir;
  Game game(dir.path());
  ASSERT_TRUE(game.boot());
  auto start = startScreenOf(game.running());
  ASSERT_NE(start, nullptr);
  int& resets = registryResets();
  const int resetsBefore = resets;
  press(game, *start->button_start);

  // Read through a second store, these values prove that the press flushed them to the file and
  // did not just set them in memory.
  auto saved = savedStore(dir.path());
  EXPECT_EQ(saved->getInt("curScene"), 1);
  EXPECT_EQ(saved->getInt("curLevel"), 1);
  EXPECT_TRUE(costumeLoaded(1));
  EXPECT_FALSE(costumeLoaded(GamePlayerTypeEnum::Game_Player_Type_Spec));
  // With the menu hidden the buttons take no further touch while the loading screen works.
  EXPECT_FALSE(start->menu->isVisible());
  auto loading = loadingScreenOf(game.running());
  ASSERT_NE(loading, nullptr);
  // The loading screen is the last child, which at equal order is drawn over the start screen it
  // was added after.
  EXPECT_EQ(game.running()->getChildren().back(), loading);

  // Nothing is requested before the screen's first frame.
  EXPECT_EQ(engine::TextureCache::get().pendingCount(), 0u);
  game.app->step(1);
  // The requests go out in the screen's first frame, so all 38 are still pending at its end; a
  // completion takes at least one more frame here.
  EXPECT_EQ(engine::TextureCache::get().pendingCount(), 38u);
  EXPECT_EQ(loading->_mainpic, 38);

  // The play scene appears in the registry only when play is entered, which makes the pointer a
  // usable sign that loading has finished.
  ASSERT_TRUE(game.app->runUntil([] { return registry().gameScene != nullptr; }, 5));
  EXPECT_EQ(resets - resetsBefore, 1);
  EXPECT_EQ(loading->_picnum, 38);
  EXPECT_EQ(loading->SliderBar->getPercentage(), 100);
  for (const std::string& path : getTextureCachePaths(1))
    EXPECT_NE(engine::TextureCache::get().getTextureForKey(path), nullptr) << path;
  GameRegistry& reg = registry();
  EXPECT_EQ(reg.gameMainControlScene, 1);
  EXPECT_EQ(reg.gameMainControlLevel, 1);

  // The play scene built, its landscape scrolls level 1-1 in and starts it 445 frames on.
  ASSERT_TRUE(game.app->runUntil([&] { return registry().gameControllerScheduleID != 0; }, 5));
  int frames = 0;
  // The limit of 1000 frames ends the loop if the level never starts; the exact count below then
  // fails instead of the test hanging.
  while (registry().gameMaster->gameType != EnumGameRunType::Game_THROUGHBLOCK && frames < 1000) {
    game.app->step(1);
    ++frames;
  }
  EXPECT_EQ(frames, 445);
  EXPECT_EQ(game.running(), registry().gameScene.get());
  // Asked again after the scroll, because a late second hand-over would make the registry anew
  // under a level already running.
  EXPECT_EQ(resets - resetsBefore, 1);
}

// The costume depends on the scene entered: scene 500 takes the Christmas costume, the others the
// stored one. Each row names the costume that must be loaded after the press and the one that must
// be gone.
TEST(StartScreen, TheStartButtonLoadsTheCostumeOfTheSceneItEnters) {
  struct Row {
    int maxScene, maxLevel, costume;
    int loaded, unloaded;
  };
  const int christmas = GamePlayerTypeEnum::Game_Player_Type_Spec;
  const Row rows[] = {
      {1, 1, 3, 3, christmas},
      // After the game's end the furthest level is 7-5, and start replays it.
      {7, 5, 4, 4, christmas},
      {500, 2, 3, christmas, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("max " + std::to_string(row.maxScene) + "-" + std::to_string(row.maxLevel));
    Game game;
    auto& store = engine::KeyValueStore::get();
    // With this key set the boot takes the run for a later one and writes no first-run defaults,
    // so the progress stored by the row stays in place.
    store.setBool("isFirstJoin", true);
    store.setInt("maxScene", row.maxScene);
    store.setInt("maxLevel", row.maxLevel);
    store.setInt("gamePlayerType", row.costume);
    ASSERT_TRUE(game.boot());
    // The Christmas costume is loaded by hand so that its removal can be seen. In the first row
    // costume 3 must stay and Christmas must go; in the last row, scene 500, it is the other way
    // round.
    DirectorUtils::addPlayerCache(christmas);
    press(game, *startScreenOf(game.running())->button_start);
    EXPECT_EQ(store.getInt("curScene"), row.maxScene);
    EXPECT_EQ(store.getInt("curLevel"), row.maxLevel);
    EXPECT_TRUE(costumeLoaded(row.loaded));
    EXPECT_FALSE(costumeLoaded(row.unloaded));
  }
}

// Changes the state between two presses in such a way that a second run of the start would leave a
// trace in the store, the costume cache or the scene's children.
TEST(StartScreen, TwoQuickPressesOnStartMakeOneLoadingScreenAndOneSwap) {
  Game game;
  ASSERT_TRUE(game.boot());
  // A latency of 600 frames, ten seconds, keeps the loading screen at work for the whole test, so
  // play cannot begin between the presses.
  engine::TextureCache::get().setAsyncLatencyFrames(10 * 60);
  auto start = startScreenOf(game.running());
  press(game, *start->button_start);
  game.app->step(1);
  ASSERT_EQ(loadingScreensIn(game.running()), 1);
  auto& store = engine::KeyValueStore::get();
  // The first press stored scene 1. Were the start to run again it would store scene 2 now, which
  // the check of "curScene" would show.
  store.setInt("maxScene", 2);
  // The costume swap for an ordinary scene removes the Christmas costume. Loaded here after the
  // first swap, it survives only if no second swap takes place.
  DirectorUtils::addPlayerCache(GamePlayerTypeEnum::Game_Player_Type_Spec);
  engine::Audio::get().log().clear();

  // The hidden menu takes no touch, and a handler run once more does nothing after its
  // click.
  press(game, *start->button_start);
  EXPECT_EQ(engine::Audio::get().log().count(engine::AudioCall::PlayEffect), 0u);
  // Calling the handler directly goes past the hidden menu and tests the handler's own guard. The
  // click sounds before that guard, hence one effect but no second store, swap or screen.
  start->Confirm();
  EXPECT_EQ(engine::Audio::get().log().count(engine::AudioCall::PlayEffect, "button_sound.mp3"), 1u);
  EXPECT_EQ(store.getInt("curScene"), 1);
  EXPECT_TRUE(costumeLoaded(GamePlayerTypeEnum::Game_Player_Type_Spec));
  EXPECT_EQ(loadingScreensIn(game.running()), 1);
}

// Runs from both stored states, so that each direction of the switch is also the first press after
// a boot.
TEST(StartScreen, TheMusicButtonSwitchesAllSoundAndTheStoreWithoutAFlush) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "sound on" : "sound off");
    TempDir dir;
    {
      // The inner block closes this store before the game opens the same folder; the flush has to
      // come first, or the game would boot from an empty file.
      auto store = savedStore(dir.path());
      store->setBool("isFirstJoin", true);
      store->setBool("musicState", on);
      ASSERT_TRUE(store->flush().ok());
    }
    Game game(dir.path());
    ASSERT_TRUE(game.boot());
    auto start = startScreenOf(game.running());
    engine::Audio& audio = engine::Audio::get();
    EXPECT_EQ(audio.currentMusic(), "xisai_sound.mp3");
    EXPECT_EQ(audio.isMusicPaused(), !on);
    // The button shows what its press will do.
    auto shows = [&](bool soundOn) {
      // The picture names the action and not the state: while sound is on the button offers to
      // close it, so it shows "closemusic".
      const char* stem = soundOn ? "closemusic" : "openmusic";
      EXPECT_EQ(pictureOf(start->button_right_2->getNormalImage()), std::string(stem) + "_normal.png");
      EXPECT_EQ(pictureOf(start->button_right_2->getSelectedImage()), std::string(stem) + "_select.png");
      EXPECT_EQ(start->button_right_2->getNormalImage()->getTextureRect().size, engine::Size(375, 177));
    };
    shows(on);

    // Starting with sound on, the two presses lead to off and then on again; starting with sound
    // off, to on and then off. The second press therefore restores the stored state.
    for (bool now : {!on, on}) {
      audio.log().clear();
      press(game, *start->button_right_2);
      // The click comes before the switch: heard only when the press turns sound off.
      EXPECT_EQ(audio.log().count(engine::AudioCall::PlayEffect, "button_sound.mp3"), now ? 0u : 1u);
      EXPECT_EQ(audio.isMusicPaused(), !now);
      // The switch pauses and resumes the same track. A new play call would begin the music from
      // the start, so none may be logged.
      EXPECT_EQ(audio.currentMusic(), "xisai_sound.mp3");
      EXPECT_EQ(audio.log().count(engine::AudioCall::PlayMusic), 0u);
      // The default passed is the opposite of the expected value, so a missing key fails the check
      // instead of slipping through. The next line does the same for the file.
      EXPECT_EQ(engine::KeyValueStore::get().getBool("musicState", !now), now);
      // The file still holds the state from before the boot: the switch changes the store in
      // memory and leaves writing to a later flush.
      EXPECT_EQ(savedStore(dir.path())->getBool("musicState", !on), on);
      shows(now);
    }
    press(game, *start->button_right_2);
    // The start button's flush keeps the switch.
    press(game, *start->button_start);
    // After two presses the state was back at its first value, so the third one turned it over.
    // Finding the opposite in the file shows that the start button's flush wrote the change out.
    EXPECT_EQ(savedStore(dir.path())->getBool("musicState", on), !on);
  }
}

// Two buttons that leave the start screen's flow: one hands over to the host and changes nothing
// on the screen, the other moves to the map without touching the music or the progress.
TEST(StartScreen, TheFaqButtonAsksTheHostSilentlyAndTheMapButtonKeepsTheMusic) {
  Game game;
  ASSERT_TRUE(game.boot());
  auto start = startScreenOf(game.running());
  engine::Audio& audio = engine::Audio::get();
  audio.log().clear();
  press(game, *start->button_tell);
  ASSERT_EQ(engine::host::HostLog::get().count("HostActivity", "callStaticMethod"), 1u);
  // The logged arguments are the method's name and its signature; "()V" is the Java form for no
  // parameters and no result.
  EXPECT_EQ(engine::host::HostLog::get().last("HostActivity", "callStaticMethod")->args,
            (std::vector<std::string>{"OpenFaq", "()V"}));
  EXPECT_EQ(audio.log().count(engine::AudioCall::PlayEffect), 0u);
  EXPECT_TRUE(start->menu->isVisible());
  // Unlike a press on start, the FAQ press leaves this flag down, and the menu can be used for the
  // next press.
  EXPECT_FALSE(start->istouch);

  // The level map replaces the scene at once; the music goes on and no key is stored.
  const size_t storedKeys = engine::KeyValueStore::get().entries().size();
  press(game, *start->button_right_4);
  game.app->step(1);
  EXPECT_EQ(game.running()->getName(), "map");
  EXPECT_FALSE(engine::Director::get().isInTransition());
  EXPECT_EQ(audio.log().count(engine::AudioCall::PlayEffect, "button_sound.mp3"), 1u);
  EXPECT_EQ(audio.log().count(engine::AudioCall::PlayMusic), 0u);
  EXPECT_EQ(audio.currentMusic(), "xisai_sound.mp3");
  EXPECT_TRUE(audio.isMusicPlaying());
  EXPECT_EQ(engine::KeyValueStore::get().entries().size(), storedKeys);
  EXPECT_FALSE(engine::KeyValueStore::get().contains("curScene"));
  EXPECT_FALSE(start->istouch);
}

// The content layer is taken away on a timer of its own, independent of the loading. The test
// makes the loading slower than the timer to see the two apart.
TEST(StartScreen, TheContentGoesTwoSecondsAfterTheStartWhilePlayIsStillLoading) {
  Game game;
  ASSERT_TRUE(game.boot());
  // Pictures take 240 frames, four seconds, so play is not yet entered when the content goes at
  // two seconds.
  engine::TextureCache::get().setAsyncLatencyFrames(4 * 60);
  auto start = startScreenOf(game.running());
  engine::Scene* scene = game.running();
  press(game, *start->button_start);
  // The loop stops just short of two seconds: at 60 frames a second the limit of 1.975 s is passed
  // at frame 119. The content must still be there then and be gone two frames later. The half
  // frame of margin absorbs rounding in the summed time.
  const double pressed = engine::Director::get().time();
  while (engine::Director::get().time() - pressed < 2 - 1.5 / 60) game.app->step(1);
  EXPECT_EQ(start->layeraaaa->getParent(), start.get());
  game.app->step(2);
  EXPECT_EQ(start->layeraaaa->getParent(), nullptr);
  // The emptied start screen stays in the scene under the loading screen.
  EXPECT_EQ(start->getParent(), scene);
  EXPECT_TRUE(start->getChildren().empty());
  EXPECT_EQ(registry().gameScene, nullptr);
  ASSERT_NE(loadingScreenOf(scene), nullptr);
  ASSERT_TRUE(game.app->runUntil([] { return registry().gameScene != nullptr; }, 5));
}

TEST(StartScreen, AStartScreenFadingInPlaysAtFullVolumeAndTakesNoTouchUntilItIsIn) {
  Game game;
  ASSERT_TRUE(game.boot());
  // A way home after the game's end, whose picture faded the music out: a new start
  // screen in a scene of its own, faded in, plays its music at full volume again.
  engine::Audio::get().playMusic("Scene_7.mp3", true);
  // A volume of zero is left behind by the fade-out. The volume belongs to the shared audio object
  // and not to a scene, so the new start screen has to raise it itself.
  engine::Audio::get().setMusicVolume(0);
  auto home = engine::Scene::create();
  auto start = GameChoose::create();
  home->addChild(start);
  EXPECT_EQ(engine::Audio::get().currentMusic(), "xisai_sound.mp3");
  EXPECT_EQ(engine::Audio::get().getMusicVolume(), 1);
  // The music was already checked before this line: creating the screen is enough to start it,
  // without the scene running.
  engine::Director::get().replaceScene(home, engine::Transition::fade(1.5));
  game.app->step(1);
  ASSERT_TRUE(engine::Director::get().isInTransition());
  engine::Audio::get().log().clear();
  // Each press takes one frame, far less than the fade of 1.5 s. The check after the loop confirms
  // that both presses really fell within the transition.
  for (auto button : {start->button_right_2, start->button_start}) press(game, *button);
  ASSERT_TRUE(engine::Director::get().isInTransition());
  EXPECT_FALSE(start->istouch);
  EXPECT_TRUE(start->isMusicOn);
  EXPECT_EQ(engine::Audio::get().log().count(engine::AudioCall::PlayEffect), 0u);
  EXPECT_FALSE(engine::KeyValueStore::get().contains("curScene"));
  EXPECT_EQ(loadingScreenOf(home.get()), nullptr);

  ASSERT_TRUE(game.app->runUntil([] { return !engine::Director::get().isInTransition(); }, 3));
  // The same button on the same screen works once the fade is over, which shows that the earlier
  // presses were refused because of the transition.
  press(game, *start->button_start);
  EXPECT_TRUE(start->istouch);
  EXPECT_NE(loadingScreenOf(home.get()), nullptr);
}

TEST(LoadingScreen, ItCoversTheScreenWithItsBarAndStartsOnItsFirstFrame) {
  Game game;
  ASSERT_TRUE(game.boot());
  // Opens the loading screen directly, without the start button, so only its own structure is
  // under test.
  openTheLogoEndLayer();
  auto loading = loadingScreenOf(game.running());
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->getLocalZOrder(), 0);
  EXPECT_EQ(game.running()->getChildren().back(), loading);
  const engine::Size screen = engine::Director::get().getVisibleSize();

  const auto& children = loading->getChildren();
  // The children come in the order they were added: a holder with the white layer, the two
  // pictures and then the bar. The checks below go by these positions.
  ASSERT_EQ(children.size(), 4u);
  ASSERT_EQ(children[0]->getChildren().size(), 1u);
  auto white = std::dynamic_pointer_cast<engine::LayerColor>(children[0]->getChildren().front());
  ASSERT_NE(white, nullptr);
  const engine::Color4B fill = white->getFillColor();
  // Each channel is at most 255, so the sum of 1020 is reached only if all four are full: opaque
  // white.
  EXPECT_EQ(fill.r + fill.g + fill.b + fill.a, 4 * 255);
  EXPECT_EQ(white->getContentSize(), screen);
  struct Picture {
    const char* name;
    float belowCentre;
    engine::ZOrder z;
  };
  const Picture pictures[] = {{"logo_bg.png", 50, 0}, {"jindutiao_bg.png", 120, 0}};
  for (size_t i = 0; i < 2; ++i) {
    auto sprite = std::dynamic_pointer_cast<engine::Sprite>(children[i + 1]);
    ASSERT_NE(sprite, nullptr) << i;
    EXPECT_EQ(pictureOf(sprite.get()), pictures[i].name);
    EXPECT_EQ(sprite->getPosition(), engine::Vec2(screen.width / 2, screen.height / 2 - pictures[i].belowCentre));
    EXPECT_EQ(sprite->getLocalZOrder(), pictures[i].z);
  }
  EXPECT_EQ(children[3], loading->SliderBar);
  // The bar lies at order 2 and its groove at 0, both 120 below the centre, so the bar is drawn
  // over the groove.
  EXPECT_EQ(loading->SliderBar->getLocalZOrder(), 2);
  EXPECT_EQ(loading->SliderBar->getPosition(), engine::Vec2(screen.width / 2, screen.height / 2 - 120));
  EXPECT_EQ(pictureOf(loading->SliderBar->getSprite().get()), "jindutiao.png");
  EXPECT_EQ(loading->SliderBar->getPercentage(), 0);

  EXPECT_EQ(loading->_mainpic, 0);
  EXPECT_EQ(engine::TextureCache::get().pendingCount(), 0u);
  game.app->step(1);
  EXPECT_EQ(loading->_mainpic, 38);
}

TEST(LoadingScreen, TheBarMovesOneShareACompletionAndPlayComesOnceAtTheLast) {
  Game game;
  ASSERT_TRUE(game.boot());
  // With one completion allowed a frame the 38 pictures arrive one after another, and each step of
  // the bar can be looked at.
  engine::TextureCache::get().setAsyncBudget(1);
  int& resets = registryResets();
  const int before = resets;
  openTheLogoEndLayer();
  auto loading = loadingScreenOf(game.running());
  game.app->step(1);
  ASSERT_EQ(loading->_mainpic, 38);
  // 38 pictures need 38 frames at this pace; 60 leaves room and still ends the loop if a
  // completion goes missing.
  for (int frame = 0; frame < 60 && loading->_picnum < 38; ++frame) {
    EXPECT_EQ(resets, before) << "after " << loading->_picnum;
    game.app->step(1);
    // The share is 100 / 38, about 2.63, for each picture: one gives 2.63, nineteen give 50 and
    // all give 100.
    EXPECT_NEAR(loading->SliderBar->getPercentage(), loading->_picnum * 100.0 / 38, 1e-4);
    if (loading->_picnum == 19) {
      EXPECT_NEAR(loading->SliderBar->getPercentage(), 50, 1e-4);
    }
  }
  EXPECT_EQ(loading->_picnum, 38);
  EXPECT_EQ(resets, before + 1);
  ASSERT_TRUE(game.app->runUntil([] { return !engine::Director::get().isInTransition(); }, 3));
  // Half a second more in the play scene would show a second entry that had only been put off.
  game.app->step(30);
  EXPECT_EQ(resets, before + 1);
  EXPECT_EQ(game.running(), registry().gameScene.get());
}

// Here the whole list completes within one frame, the case in which several completions could each
// take themselves for the last.
TEST(LoadingScreen, EachSceneLoadsItsListAndEntersPlayOnceWhenAllCompleteAtOnce) {
  struct Row {
    int scene;
    size_t pictures;
    const char* folder;
    int entered;
  };
  // Each row gives the stored scene, the number of pictures, the folder they come from and the
  // scene entered. Scene 5 borrows scene 3's pictures but is still entered as 5, so the last two
  // columns can differ.
  const Row rows[] = {
      {1, 38, "Scene_1/", 1},       {3, 110, "Scene_3/", 3},         {5, 110, "Scene_3/", 5},
      {4, 42, "Scene_4/", 4},       {7, 130, "Scene_7/", 7},         {1000, 57, "Scene_1000/", 1000},
      {500, 50, "Scene_500/", 500},
      // The progress stored after the game's end enters 7-5, with scene 7's pictures.
      {8, 130, "Scene_7/", 7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("scene " + std::to_string(row.scene));
    Game game;
    engine::KeyValueStore::get().setInt("curScene", row.scene);
    ASSERT_TRUE(game.boot());
    int& resets = registryResets();
    const int before = resets;
    openTheLogoEndLayer();
    auto loading = loadingScreenOf(game.running());
    game.app->step(1);
    EXPECT_EQ(engine::TextureCache::get().pendingCount(), row.pictures);
    EXPECT_EQ(loading->_mainpic, static_cast<int>(row.pictures));
    // Every request completes in the one next frame.
    game.app->step(1);
    EXPECT_EQ(loading->_picnum, loading->_mainpic);
    EXPECT_EQ(resets, before + 1);
    ASSERT_TRUE(game.app->runUntil([] { return !engine::Director::get().isInTransition(); }, 3));
    EXPECT_EQ(resets, before + 1);
    EXPECT_EQ(registry().gameMainControlScene, row.entered);
    // What the cache holds now is what was requested: the list's pictures, each from
    // its own folder.
    size_t walking = 0;
    // Scene 5 has no list of its own here, so scene 3's is asked for. For the stored scene 8 the
    // entered scene is already 7 and leads to the right list.
    for (const std::string& path : getTextureCachePaths(row.entered == 5 ? 3 : row.entered)) {
      // A reverse search limited to position 0 finds the folder only at the very start of the
      // path, so this is a test for a prefix.
      EXPECT_EQ(path.rfind(row.folder, 0), 0u) << path;
      EXPECT_NE(engine::TextureCache::get().getTextureForKey(path), nullptr) << path;
      walking += path.find("/Walkinglayer/") != std::string::npos;
    }
    if (row.entered == 7) {
      EXPECT_EQ(walking, 0u);
    }
  }
}

}  // namespace
