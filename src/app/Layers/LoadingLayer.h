#pragma once
// The loading screen laid over the running scene on the way into play (it is a layer,
// not a scene): on the first frame after it has joined the running scene it counts and
// requests every picture of the stored scene's background lists from the texture cache
// in the background, advances its bar by one share per completion whatever the result,
// and has the play scene built once the last request has completed. It loads once and
// is never reused.
#include <engine/scene/Layer.h>

namespace engine {
class ProgressBar;
}

class LoadingLayer : public engine::Layer {
 public:
  // Makes a loading screen: its white background with the start of loading arranged
  // (initlayer), then the logo and the bar (initSliderBar).
  static engine::Ptr<LoadingLayer> create();

  // The number of pictures to load (0 until they are counted) and of completions so far.
  int _mainpic = 0;
  int _picnum = 0;
  // The progress bar, from 0 % up to 100 % at the last completion.
  engine::Ptr<engine::ProgressBar> SliderBar;

 protected:
  void initlayer();
  void initSliderBar();
  // Counts the pictures of a scene's lists, then requests them all in this one call.
  // A scene without lists has nothing to wait for: play is entered at once.
  void loadDataFromScene(int scene);

 private:
  void onPictureLoaded();
  bool _requested = false;
};
