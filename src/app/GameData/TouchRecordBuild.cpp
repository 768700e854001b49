/*
 * Builds touchable records field by field and files them in a level table, so scene files can
 * write one line per record.
 */
#include "GameData/TouchRecordBuild.h"

namespace TouchBuild {

TouchInfo plain(int scene, int level, int n, int shape, const char* material, int mass, int sameIndex,
                int cluesIndex) {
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

TouchInfo trigger(TouchInfo record, int kind) {
  record.isAction = true;
  record.tigger = kind;
  return record;
}

TouchLevelTable table(std::initializer_list<TouchInfo> records) {
  TouchLevelTable t;
  // The key comes from the record itself: plain(7, 2, 1, ...) is filed under scene 7, level 2,
  // number 1.
  for (const TouchInfo& r : records) t.emplace(touchRecordKey(r.curScene, r.curLevel, r.BlockData), r);
  return t;
}

}  // namespace TouchBuild
