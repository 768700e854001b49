#include "GameData/SceneLevelData.h"

#include "GameUtils/GameEnum.h"

namespace {

using namespace LayerZOrderEnum;

// The five strips always come in this order; the per-scene tables give their screen
// counts and timeline lengths. Strips of equal speed must have equal counts within a
// scene, because a strip passing into the next scene takes its count from the first
// strip of equal speed there.
SceneLevelInfo wildernessA(int count, std::optional<int> frame = std::nullopt) {
  return {"wildernessA", count, true, BGLayerZOrder, 2, frame};
}
SceneLevelInfo skyA(int count, std::optional<int> frame = std::nullopt) {
  return {"skyA", count, false, ProspectLayerZOrder, 1, frame};
}
SceneLevelInfo WalkinglayerA(int count, std::optional<int> frame = std::nullopt) {
  return {"WalkinglayerA", count, true, BGLayerZOrder + 10, 3, frame};
}
SceneLevelInfo WalkinglayerB(int count, std::optional<int> frame = std::nullopt) {
  return {"WalkinglayerB", count, true, OutsideLayerZOrder, 3, frame};
}
SceneLevelInfo wildernessc(int count, std::optional<int> frame = std::nullopt) {
  return {"wildernessc", count, true, ProspectLayerZOrder, 2, frame};
}

}  // namespace

const std::vector<SceneLevelInfo> SceneLevel_1 = {
    wildernessA(8, 55), skyA(4), WalkinglayerA(12, 95), WalkinglayerB(12, 30), wildernessc(8)};
const std::vector<SceneLevelInfo> SceneLevel_2 = {
    wildernessA(8, 630), skyA(4, 20), WalkinglayerA(12, 30), WalkinglayerB(12, 30), wildernessc(8)};
const std::vector<SceneLevelInfo> SceneLevel_3 = {
    wildernessA(4), skyA(2), WalkinglayerA(6), WalkinglayerB(6), wildernessc(4)};
const std::vector<SceneLevelInfo> SceneLevel_4 = {
    wildernessA(8, 630), skyA(4), WalkinglayerA(12, 95), WalkinglayerB(12), wildernessc(8)};
const std::vector<SceneLevelInfo> SceneLevel_5 = {
    wildernessA(4), skyA(2), WalkinglayerA(6, 115), WalkinglayerB(6, 115), wildernessc(4)};
const std::vector<SceneLevelInfo> SceneLevel_6 = {
    wildernessA(8, 35), skyA(4), WalkinglayerA(12, 110), WalkinglayerB(12, 110), wildernessc(8)};
const std::vector<SceneLevelInfo> SceneLevel_7 = {
    wildernessA(8, 630), skyA(4), WalkinglayerA(12, 630), WalkinglayerB(12, 60), wildernessc(8)};
// The special scenes have no far strip in front of the sky.
const std::vector<SceneLevelInfo> SceneLevel_500 = {
    wildernessA(6), skyA(4), WalkinglayerA(8), WalkinglayerB(8)};
const std::vector<SceneLevelInfo> SceneLevel_1000 = {
    wildernessA(6), skyA(4), WalkinglayerA(8), WalkinglayerB(8)};

const std::vector<SceneLevelInfo>* returnSceneLevel(int scene) {
  switch (scene) {
    case 1: return &SceneLevel_1;
    case 2: return &SceneLevel_2;
    case 3: return &SceneLevel_3;
    case 4: return &SceneLevel_4;
    case 5: return &SceneLevel_5;
    case 6: return &SceneLevel_6;
    case 7: return &SceneLevel_7;
    case 500: return &SceneLevel_500;
    case 1000: return &SceneLevel_1000;
    default: return nullptr;
  }
}

const WaterInfo Water2_1 = {6, 11, 6, 3.2f};
const WaterInfo Water2_2 = {7, 9, 3, 1.2f};
const WaterInfo Water2_3 = {5, 12, 8, 5.2f};
const WaterInfo Water2_4 = {6, 12, 7, 1.2f};
const WaterInfo Water2_5 = {4, 13, 10, 1.2f};

const WaterInfo* returnWaterData(int level) {
  switch (level) {
    case 1: return &Water2_1;
    case 2: return &Water2_2;
    case 3: return &Water2_3;
    case 4: return &Water2_4;
    case 5: return &Water2_5;
    default: return nullptr;
  }
}
