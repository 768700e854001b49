#pragma once
// A fixture for the givers of special levels: the game booted as a player boots it, a
// level entered through the loading screen and run until it is in play, and the
// touches, sounds and bag entries the givers' tests read.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine/audio/Audio.h>
#include <engine/scene/Node.h>
#include <engine/scene/Scene.h>

#include "GameData/GameDataTable.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "Layers/BlockBagLayer.h"
#include "support/BootedGame.h"

class GiverLevel : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game.boot()); }

  // Enters the level and runs until the landscape has scrolled it in and started it.
  void enterLevel(int scene, int level) {
    ASSERT_TRUE(game.enterPlay(scene, level));
    ASSERT_TRUE(game.app->runUntil([] { return inPlay(); }, 20));
  }
  static bool inPlay() {
    const auto& master = registry().gameMaster;
    return master && master->gameType == EnumGameRunType::Game_THROUGHBLOCK;
  }

  // The first node of the running scene (in tree order) of class T, or null.
  template <class T> T* find() const {
    for (engine::Node* node : game.app->findAll([](const engine::Node& n) { return dynamic_cast<const T*>(&n); }))
      return static_cast<T*>(node);
    return nullptr;
  }
  static engine::Vec2 centre(const engine::Node& node) {
    const engine::Size s = node.getContentSize();
    return node.convertToWorldSpace({s.width / 2, s.height / 2});
  }
  // A touch that begins and ends at the point, a frame apart.
  void tap(engine::Vec2 at) {
    game.app->touchDown(at);
    game.app->step(1);
    game.app->touchUp(at);
    game.app->step(1);
  }
  void tap(const engine::Node& node) { tap(centre(node)); }

  static size_t played(const std::string& file) {
    return engine::Audio::get().log().count(engine::AudioCall::PlayEffect, file);
  }
  // The bag's entries, oldest first.
  static std::vector<GameDataTable> bag() {
    std::vector<GameDataTable> out;
    const auto& list = registry().blockbaglayer->_BlockData;
    for (int i = list.first(); i <= list.last(); ++i)
      if (list[i]) out.push_back(*list[i]);
    return out;
  }

  BootedGame game;
};
