#pragma once
// Scene-editor layouts: node trees with an optional timeline, read from
// "<name>.layout.json" found through the search folders:
//
//   {"size": [1334, 750],
//    "nodes": [{"name": "Touch1_1_1", "tag": 0, "type": "sprite", "picture": "a.png",
//               "x": 420, "y": 300, "z": 0, "anchor": [0.5, 0.5], "size": [80, 80],
//               "scaleX": 1, "scaleY": 1, "rotation": 0, "visible": true,
//               "opacity": 255, "flipX": false, "flipY": false, "userData": "istouch",
//               "children": []}],
//    "timeline": {"duration": 630,
//                 "tracks": [{"node": "Touch1_1_1", "property": "position",
//                             "keys": [{"frame": 0, "value": [420, 300]},
//                                      {"frame": 60, "value": [430, 300]}]}]}}
//
// Node types are "node", "sprite" and "layer". A layout not found as a file is asked
// of the providers in the order they were added; failing those, it is an empty root
// of the visible size named after the layout (logged once per name).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Types.h"

namespace engine {

class Node;
class Timeline;

struct LayoutNodeDesc {
  std::string name;
  int tag = kNoTag;
  std::string type = "node";  // node, sprite, layer
  std::string picture;        // sprites
  Vec2 position;
  ZOrder z = 0;
  std::optional<Vec2> anchor;  // absent: the node type's own default
  std::optional<Size> size;    // absent: the type's default (a sprite: its picture)
  float scaleX = 1, scaleY = 1;
  float rotation = 0;
  bool visible = true;
  uint8_t opacity = 255;
  bool flipX = false, flipY = false;
  std::optional<std::string> userData;
  std::vector<LayoutNodeDesc> children;
};

enum class TimelineProperty { Position, Scale, Rotation, Opacity, Visible, Picture };

struct TimelineKey {
  int frame = 0;
  float x = 0, y = 0;  // position; scale x/y; rotation and opacity use x
  bool flag = true;    // visible
  std::string text;    // picture
};

struct TimelineTrack {
  std::string node;
  TimelineProperty property = TimelineProperty::Position;
  std::vector<TimelineKey> keys;  // ascending frames
};

struct TimelineDesc {
  int duration = 0;  // frames
  std::vector<TimelineTrack> tracks;
};

struct LayoutDocument {
  std::string name;
  Size size;
  std::vector<LayoutNodeDesc> nodes;
  TimelineDesc timeline;
  bool placeholder = false;  // not found anywhere: the empty one-screen layout
};

class LayoutLoader {
 public:
  using Provider = std::function<std::optional<nlohmann::json>(std::string_view name)>;

  // A fresh node tree of the layout; never null. The root is named after the layout,
  // has the layout's size, and holds the nodes in document order.
  static Ptr<Node> load(std::string_view layoutName);
  // The layout's timeline, to run on the root load() gave; never null (a layout
  // without one gives a timeline without tracks).
  static Ptr<Timeline> loadTimeline(std::string_view layoutName);
  static void addProvider(Provider provider);

  // The parsed document (cached by name); never null.
  static std::shared_ptr<const LayoutDocument> document(std::string_view layoutName);
  // Reads a document; nothing when it is not a layout document.
  static std::optional<LayoutDocument> parse(const nlohmann::json& doc, std::string_view name);
  // Builds a node tree from a document.
  static Ptr<Node> build(const LayoutDocument& doc);
};

}  // namespace engine
