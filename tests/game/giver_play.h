#pragma once
// The game booted as a player boots it and a special level entered through the loading
// screen, for the tests of the levels' givers and puzzles: taps on their nodes, and the
// sounds and bag entries they leave.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine/audio/Audio.h>
#include <engine/scene/Node.h>

#include "GameData/GameDataTable.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "Layers/BlockBagLayer.h"
#include "support/BootedGame.h"

class GiverPlay : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game.boot()); }

  // Enters the level; with `untilStart` runs on until the landscape has scrolled it in
  // and started it.
  void enterLevel(int scene, int level, bool untilStart = true) {
    ASSERT_TRUE(game.enterPlay(scene, level));
    if (untilStart) {
      ASSERT_TRUE(game.app->runUntil([] { return inPlay(); }, 20));
    }
  }
  static bool inPlay() {
    const auto& master = registry().gameMaster;
    return master && master->gameType == EnumGameRunType::Game_THROUGHBLOCK;
  }

  // The first node of the running scene, in tree order, of class T; null without one.
  template <class T>
  T* find() const {
    for (engine::Node* node : game.app->findAll([](const engine::Node& n) { return dynamic_cast<const T*>(&n); }))
      return static_cast<T*>(node);
    return nullptr;
  }

  // A touch that begins at `from` and ends at `to` a frame later.
  void touch(engine::Vec2 from, engine::Vec2 to) {
    game.app->touchDown(from);
    game.app->step(1);
    game.app->touchUp(to);
    game.app->step(1);
  }
  void tap(engine::Vec2 at) { touch(at, at); }
  // A tap at the node's place as its parent sees it: the givers compare touches with
  // their own boxes unconverted, their screen standing at the origin in play.
  void tap(const engine::Node& node) { tap(node.getPosition()); }

  void advance(engine::Seconds s) { game.app->advance(s); }

  static size_t played(const std::string& file) {
    return engine::Audio::get().log().count(engine::AudioCall::PlayEffect, file);
  }
  // The bag's entries, oldest first.
  static std::vector<GameDataTable> bag() {
    std::vector<GameDataTable> out;
    const auto& bagLayer = registry().blockbaglayer;
    if (!bagLayer) return out;
    const auto& list = bagLayer->_BlockData;
    for (int i = list.first(); i <= list.last(); ++i)
      if (list[i]) out.push_back(*list[i]);
    return out;
  }

  BootedGame game;
};
