#include "GameCompent/GameMosaic.h"

#include <memory>

#include <engine/scene/Sprite.h>

engine::Ptr<GameMosaic> GameMosaic::create() { return std::make_shared<GameMosaic>(); }

void GameMosaic::initWithLeverTray(int count, const std::string& pic) { initWithPulleyTray(count, pic, pic, pic); }

void GameMosaic::initWithPulleyTray(int count, const std::string& left, const std::string& middle,
                                    const std::string& right) {
  for (int i = 1; i <= count; ++i) {
    const std::string& pic = i == 1 ? left : i == count ? right : middle;
    auto tile = engine::Sprite::create(pic);
    // Each tile hangs from the middle of its right edge: tile i ends at i - count / 2
    // tile widths, so the row spans -count / 2 to +count / 2.
    tile->setAnchorPoint({1.0f, 0.5f});
    tile->setPosition({(float(i) - float(count) / 2) * tile->getContentSize().width, 0});
    addChild(tile);
  }
}
