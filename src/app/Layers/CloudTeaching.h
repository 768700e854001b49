#pragma once
// The first-cloud tip: shown once, over the play scene, the first time a cloud block is
// found. A triangle armature plays, then a cloud armature; after that a touch closes it.
#include <engine/anim/Armature.h>
#include <engine/scene/Layer.h>

class CloudTeaching : public engine::Layer {
 public:
  static engine::Ptr<CloudTeaching> create();
  engine::Ptr<engine::Armature> triangle;
  engine::Ptr<engine::Armature> cloud;
  // Both animations have ended: the next touch closes the tip.
  bool canClose = false;

 protected:
  void initTip();
};

// The first cloud found ever: plays "tishi.mp3" whatever the sound switch says, stores
// "isFirstCloud" false (flushed) and lays the tip over the play scene at z 1001; it
// swallows every touch and closes at the first touch after its animations. Nothing on
// every later call, or without a play scene.
void isFirstCloud();
