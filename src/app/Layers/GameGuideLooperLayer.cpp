#include "Layers/GameGuideLooperLayer.h"

#include <cmath>
#include <memory>

#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"

namespace {
constexpr float kSpeed = 800;
constexpr float kStartLeftOfScreen = 100;
}  // namespace

engine::Ptr<GameGuideLooperLayer> GameGuideLooperLayer::create(const std::vector<engine::Vec2>& pointList,
                                                               engine::Vec2 startPoint) {
  auto layer = std::make_shared<GameGuideLooperLayer>();
  layer->initHint(pointList, startPoint);
  return layer;
}

void GameGuideLooperLayer::initHint(const std::vector<engine::Vec2>& pointList, engine::Vec2 startPoint) {
  path_.push_back({-kStartLeftOfScreen, startPoint.y});
  path_.insert(path_.end(), pointList.begin(), pointList.end());
  for (size_t i = 1; i < path_.size(); ++i)
    length_ += std::hypot(path_[i].x - path_[i - 1].x, path_[i].y - path_[i - 1].y);
  _particle = engine::ParticleSystem::create("guideLooper.plist");
  _particle->setPosition(path_.front());
  addChild(_particle);
  engine::WeakPtr<GameGuideLooperLayer> weak = std::static_pointer_cast<GameGuideLooperLayer>(shared_from_this());
  scheduleUpdate([weak](engine::Seconds dt) {
    auto self = weak.lock();
    if (!self) return;
    const auto& gm = registry().gameMaster;
    if (gm && gm->AllGameRoadPass) {
      self->unscheduleUpdate();
      self->removeFromParent();
      return;
    }
    if (self->length_ < 1) return;
    // Whole laps add nothing to where the glow ends up.
    float travel = std::fmod(kSpeed * static_cast<float>(dt), self->length_);
    engine::Vec2 at = self->_particle->getPosition();
    while (travel > 0) {
      if (self->next_ >= self->path_.size()) {
        self->next_ = 1;
        at = self->path_.front();
      }
      const engine::Vec2 to = self->path_[self->next_];
      const float dx = to.x - at.x, dy = to.y - at.y;
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d <= travel) {
        at = to;
        travel -= d;
        ++self->next_;
      } else {
        at = {at.x + dx / d * travel, at.y + dy / d * travel};
        travel = 0;
      }
    }
    self->_particle->setPosition(at);
  });
}
