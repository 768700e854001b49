#include "GameData/TouchRecordBuild.h"

namespace TouchRecords {

TouchInfo plain(int scene, int level, int n, int shape, const char* material, int mass,
                std::optional<int> sameIndex, int cluesIndex) {
  TouchInfo r;
  r.TouchBlockType = shape;
  r.Touchcaizhi = material;
  r.BlockMassType = mass;
  r.BlockData = n;
  r.CluesIndex = cluesIndex;
  r.SameIndex = sameIndex;
  r.curScene = scene;
  r.curLevel = level;
  return r;
}

TouchInfo trigger(TouchInfo record, std::optional<int> kind) {
  record.isAction = true;
  record.tigger = kind;
  return record;
}

TouchLevelTable levelTable(std::initializer_list<TouchInfo> records) {
  TouchLevelTable t;
  for (const TouchInfo& r : records) t.emplace(touchRecordKey(r.curScene, r.curLevel, r.BlockData), r);
  return t;
}

}  // namespace TouchRecords
