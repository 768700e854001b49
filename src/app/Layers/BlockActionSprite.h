#pragma once
// The picture of a found block on its way into the bag: it grows, spins and flies into
// the bag button while the view zooms towards the find and a lock on the play scene
// swallows every touch; at its arrival (1.75 s) the lock and the picture go, the bag
// button swallows the block and closes.
#include <string>

#include <engine/scene/Node.h>
#include <engine/scene/Sprite.h>

class BlockActionSprite : public engine::Node {
 public:
  // The flight of picture `pic` from `location` (play-scene coordinates), flipped top to
  // bottom when `isflip` is set. Its lock is on the play scene from this moment.
  static engine::Ptr<BlockActionSprite> create(const std::string& pic, engine::Vec2 location, bool isflip);

  std::string pic;
  std::string _otherpic;  // the outline: the shape word, "_" and "faguang.png"
  engine::Ptr<engine::Sprite> _sprite;
  engine::Ptr<engine::Sprite> _miaobian;
  // The layer that swallows every touch until the arrival.
  engine::WeakPtr<engine::Node> touchLock;

 protected:
  void initWithData(const std::string& picture, engine::Vec2 location, bool isflip);

 private:
  void arrive();
};

// The outline picture of a block picture: its name up to its first "_", then "faguang.png".
std::string getBlockOutlinePicture(const std::string& blockPicName);
