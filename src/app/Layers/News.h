#pragma once
// The news banner of the level map: a picture in the bottom-right corner that changes
// every 3 s to the next of its pictures ("news_1.png" to "news_<picnum>.png", then the
// first again), fading out and in over 0.5 s each. It takes no touches.
#include <engine/base/Types.h>
#include <engine/scene/Layer.h>

namespace engine {
class Sprite;
}

class News : public engine::Layer {
 public:
  static engine::Ptr<News> create(int picnum);

  int newsnum = 1;
  // The picture shown, from 1.
  int picId = 1;
  engine::Ptr<engine::Sprite> picture;
  // The global timer that changes the picture; 0 while the banner is off the screen.
  engine::TimerId timerId = 0;

  void onExit() override;

 protected:
  void initLayer(int picnum);
  void nextPicture();
};
