#pragma once
// The shared fixture of the game tests: the headless engine with the project's resources,
// the game's grid for a 1334 x 750 screen, a fresh registry with a rules object, and a
// running play scene (the registry's gameScene) holding a field layer (the registry's
// playerBlock) to put blocks on.
// Terrains are written in the level catalogue's cell code.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine/base/Types.h>
#include <engine/headless/HeadlessApp.h>

#include "GameData/GameDataTable.h"
#include "GameData/LevelRecord.h"

#ifndef TR_SOURCE_ROOT
#define TR_SOURCE_ROOT "."
#endif

namespace engine {
class Scene;
}
class LBlockNode;
class PlayerBlockLayer;
class GameMaster;
class GameScene;
struct RoadGridCell;

class GameFixture : public ::testing::Test {
 protected:
  explicit GameFixture(std::filesystem::path sourceRoot = TR_SOURCE_ROOT);
  ~GameFixture() override;

  engine::headless::HeadlessApp& app() { return *app_; }
  engine::Scene& scene();
  GameScene& gameScene();
  PlayerBlockLayer& field();
  GameMaster& master();

  // Replaces RoadGridTable by a terrain and builds a new field on it. Rows are given top
  // row first, each the cell codes of columns 1, 2, ... separated by spaces ("." for no
  // cell); missing columns on the right are empty. The bottom row is row 1.
  void setTerrain(const std::vector<std::string>& rowsTopFirst);
  // The same with the terrain of a catalogue level ("3_2"); false (and nothing changed)
  // when the catalogue has no such level.
  bool setLevelTerrain(const std::string& levelKey);

  // A block of the factory from a record of the shape and material (mass given or the
  // stone default), its picture named as a found block's; added to the field, not
  // placed and not registered.
  engine::Ptr<LBlockNode> makeBlock(int blockType, const std::string& material = "stone",
                                    int mass = 6, bool flipped = false);
  // Adds a block to the field at the block z order.
  void addToField(const engine::Ptr<LBlockNode>& block);
  // Snaps a block onto a cell (its anchor cell), publishing the placement test.
  void placeAt(LBlockNode& block, int r, int c);
  // Places the block at a cell, writes it into the grid as a landed block and appends it
  // to RoadBlockTable; true when the grid took it (no fall, no support mark).
  bool landAt(const engine::Ptr<LBlockNode>& block, int r, int c);

  // Checks that the play scene's own bag (z 120) and steering layer (z 500000) are
  // published in the registry as blockbaglayer and gameMMMMTouch.
  void installSteering();
  // Gives the bag a found block of the shape and material (mass given or the stone
  // default; its number blockIndex when given) and takes it into the hand through the
  // bag's take at its picture: the block in hand, or null when the take was refused.
  engine::Ptr<LBlockNode> takeIntoHand(int blockType, const std::string& material = "stone", int mass = 6,
                                       bool flipped = false);
  // A block the test made itself put in hand the way the take leaves it: snapped at the
  // hand spot (screen width / 2 - 160, screen height / 2 + 40), added to the field, the
  // field's touchNode, the bag's entry `entry` recorded in hand, the dimming mask on and
  // the overlay open. The bag holds no entry for it.
  void takeIntoHand(const engine::Ptr<LBlockNode>& block, int entry = 1);
  // The record of a found block as the bag receives it.
  static std::shared_ptr<GameDataTable> foundRecord(int blockType, const std::string& material, int mass = 6,
                                                    bool flipped = false, int blockIndex = 0);

  // The cell record at (r, c), or null.
  const RoadGridCell* cell(int r, int c) const;

 private:
  void buildField(const GridInfoMap& terrain);

  std::unique_ptr<engine::headless::HeadlessApp> app_;
  engine::Ptr<GameScene> scene_;
};
