#pragma once
// The loading screen laid over the running scene on the way into play: on the frame
// after it is added, it requests every picture of the stored scene's preload lists from
// the texture cache in the background, advances its bar by one share per completion
// (whatever the result), and enters play once every request has completed.
#include <engine/scene/Layer.h>

namespace engine {
class ProgressBar;
}

class LoadingLayer : public engine::Layer {
 public:
  static engine::Ptr<LoadingLayer> create();

  // The pictures requested, and the completions so far.
  int _allCount = 0;
  int _loadedCount = 0;
  // Set once the loading has begun, so that it begins once.
  bool _isStarted = false;
  engine::Ptr<engine::ProgressBar> _loadingBar;

  void onEnter() override;

 protected:
  void initLayer();
  // Counts and requests the pictures of the stored "curScene" (default 1).
  void startLoading();
  void loadingCallBack();
};
