#pragma once
// The picture of the pulley of a level: a wheel over each side and a platform under
// each side's cells, drawn where the run-time record says they stand now.
#include <engine/scene/Node.h>

struct roadOtherBlockInfo;

class GamePulley : public engine::Node {
 public:
  static engine::Ptr<GamePulley> create(const roadOtherBlockInfo& record);
};
