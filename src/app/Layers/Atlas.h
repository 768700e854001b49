#pragma once
// The materials book: a modal page over the play scene that lists, as icons on its left
// page, every block material found so far; tapping an icon makes it wobble and shows the
// material's introduction page on the right. Each opening builds the book afresh from
// the store, which it only reads.
//
// Node names, for whoever drives the book by touch: the book "atlas", its close button
// "atlasClose", the icons "atlasIcon<n>" (n the record number, 1 to 20).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <engine/base/Types.h>
#include <engine/scene/Layer.h>

namespace engine {
class Sprite;
namespace ui {
class Button;
class ImageView;
class ListView;
}  // namespace ui
}  // namespace engine

class Atlas : public engine::Layer {
 public:
  // One record of the book.
  struct material {
    std::string t_o_f;            // the key of the material's found flag
    std::string pnggg;            // the icon
    std::string introducepnggg;   // the introduction page
  };

  // The book, filled from the store and not yet attached.
  static engine::Ptr<Atlas> create();

  // The 20 records, numbered 1 to 20 (index 0 is record 1).
  std::vector<material> Atlas_table;
  engine::Ptr<engine::Sprite> atlas_map;
  engine::Ptr<engine::Layer> layer1;
  engine::Ptr<engine::ui::ListView> listview;
  // Record number -> icon, for the records shown.
  std::map<int, engine::Ptr<engine::ui::Button>> spritetable;
  // The record of the icon the current touch began on; the selected record.
  std::optional<int> Id1;
  std::optional<int> Id2;
  engine::Ptr<engine::ui::ImageView> default_introduce;
  engine::Ptr<engine::ui::ImageView> introduce;
  engine::Ptr<engine::Sprite> arrow1;

  // Whether record n (1 to 20) is shown: its found flag is stored true; record 18, the
  // vine, follows progress instead and shows once "maxScene" is at least 7.
  static bool isUnlocked(int n, const std::string& key);

  // The record numbers shown, in list order.
  std::vector<int> shownRecords() const;
  // The list's rows, each the record numbers of its icons left to right.
  std::vector<std::vector<int>> rows() const;

 protected:
  void data();
  void initLayer();
  void addMaterial();

 private:
  engine::Ptr<engine::ui::ImageView> makePage(const std::string& picture);
  // A touch on icon n: its beginning marks the icon, its end on the same icon selects it.
  void iconTouchBegan(int n);
  void iconTouchEnded(int n);
  void close();
};
