#pragma once
// The steering of the block in hand: a drag near the block moves it cell by cell after
// the finger, a tap elsewhere moves it one cell towards the tap, a tap on its centre
// turns it. An overlay around the block shows four arrows, the rotate sign, a confirm
// button whose picture tells whether the block may be dropped where it stands, and a
// close button that gives the block back to the bag. The play scene adds the layer
// above everything else; while a block is in hand it takes every touch.
//
// Node names, for whoever drives the overlay by touch: the overlay layer "tishiLayer",
// the buttons "confirmButton" and "closeButton", the rotate sign "rotateSign".
#include <engine/scene/Layer.h>
#include <engine/scene/Sprite.h>

#include "GameUtils/GameEnum.h"

class LBlockNode;

class GameMainTouch : public engine::Layer {
 public:
  // The layer with its steering listener and its overlay, hidden.
  static engine::Ptr<GameMainTouch> create();

  // The kind of the current touch (TouchMoveType); 0 until the first touch.
  int _touchType = 0;
  // The block's position when the drag began or made its last step.
  engine::Vec2 _moveBeginPoint;
  // The current touch has made a drag step.
  bool _isMove = false;
  // Confirming is allowed: the block in hand may be dropped where it stands.
  bool _isTouchConfirm = false;

  engine::Ptr<engine::Layer> _tishiLayer;
  engine::Ptr<engine::Sprite> tishispriteleft;
  engine::Ptr<engine::Sprite> tishispriteright;
  engine::Ptr<engine::Sprite> tishispritetop;
  engine::Ptr<engine::Sprite> tishispritedown;
  engine::Ptr<engine::Sprite> confirmButton;
  engine::Ptr<engine::Sprite> closeButton;
  engine::Ptr<engine::Sprite> xuanzhuansprite;

  // Places the overlay around the block in hand and shows it.
  void openTheTishi();
  // Places the arrows, buttons and rotate sign around the block in hand and sets the
  // confirm state and picture from the last placement test. Nothing without a block in
  // hand.
  void refreshTheLayer();
  // Hides the overlay and drops the block in hand where it stands, once its snap there
  // passes the placement test again: it falls, leaves the hand, and the rules tick is
  // told to resolve the drop. When the test fails, or a cell under it has been taken,
  // the block stays in hand with the overlay shown, and the answer is false.
  bool closeTheTishi();

  // The confirm button: when the block in hand may be dropped where it stands, the undo
  // snapshot is taken, the block joins RoadBlockTable and is dropped, the mask goes, the
  // bag records the entry used and (outside scene 1000) opens again. When it may not,
  // nothing changes and the block stays in hand.
  void confirm();
  // The close button: the block in hand leaves the field and goes back to the bag.
  void cancel();

  // One step of the block in hand towards a point, within the bounds of its columns.
  void stepTowards(engine::Vec2 point);
  // Turns the block in hand (and its mirror twin).
  void turnBlock();

 protected:
  void addTouch();
  void initLayer();

 private:
  // The block in hand, or nothing.
  static engine::Ptr<LBlockNode> blockInHand();
};
