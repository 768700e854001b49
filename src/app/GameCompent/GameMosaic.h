#pragma once
// A row of tiles centred on the node's origin: a lever tray or baffle of one picture,
// or a pulley tray with its two end pieces.
#include <string>

#include <engine/scene/Node.h>

class GameMosaic : public engine::Node {
 public:
  static engine::Ptr<GameMosaic> create();
  // `count` tiles of `pic`.
  void initWithLeverTray(int count, const std::string& pic);
  // `count` tiles: the left end, middle pieces, the right end; one tile shows the left end.
  void initWithPulleyTray(int count, const std::string& left, const std::string& middle, const std::string& right);
};
