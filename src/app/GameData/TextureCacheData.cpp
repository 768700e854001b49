/*
 * Holds constant tables of picture prefixes and frame counts, and turns them into totals and full
 * paths. A scene number goes through SceneTable to a list; getTextureCachePaths then pairs the
 * list's group numbers with the folder patterns and spells out one path per frame. Scene 5 borrows
 * scene 3's list, so its folder number is switched along with it.
 */
#include "GameData/TextureCacheData.h"

#include "GameUtils/GameAU.h"

namespace {

// Frame counts of the numbered prefixes "<stem>1" to "<stem><last>", each with `frames`.
void addNumbered(TextureCacheGroup& group, const std::string& stem, int last, int frames) {
  // emplace leaves a prefix already in the group untouched. With "tree", 5 and 6 this adds "tree1"
  // to "tree5" at 6 frames each, 30 pictures.
  for (int i = 1; i <= last; ++i) group.emplace(stem + std::to_string(i), frames);
}

// A function builds this list because code adds the numbered prefixes to its second group. The
// groups stand for 11, 82 and 17 pictures, 110 in all.
cacheData scene3List() {
  TextureCacheGroup wilderness = {
      {"meadowA", 2},         {"Mushroom", 2},        {"tower", 4},
      {"Treesandgrass2", 6},  {"Treesandgrass3", 6},  {"Faulttree", 2},
  };
  addNumbered(wilderness, "tree", 5, 6);
  addNumbered(wilderness, "Triangletree", 5, 6);
  return {
      {1, {{"caoyuan", 1}, {"cloud", 2}, {"skybg", 1}, {"star", 4}, {"ocean", 1}, {"skybg4", 1},
           {"skybg5", 1}}},
      {2, wilderness},
      {3, {{"Nearthetree1", 1}, {"Nearthetree2", 6}, {"Treeandmushrooms2", 4}, {"Treesandgrass1", 1},
           {"tudi", 4}, {"mow", 1}}},
  };
}

}  // namespace

const cacheData CacheScene_1 = {
    {1, {{"xiugai", 3}, {"xinjia", 1}, {"mingheguodu", 1}}},
    {2, {{"xiugai1", 20}}},
    {3, {{"xiugai", 13}}},
};

const cacheData CacheScene_2 = {
    {1, {{"minghetianjia", 1}, {"mountain", 1}, {"sky3", 1}, {"skybg", 1}, {"xinjia", 1}, {"xiugai", 1}}},
    {2, {{"islet", 4}, {"meadow2", 1}, {"meadowB", 2}, {"mingheguodu", 6}, {"minghetianjia", 13},
         {"newB", 1}, {"palacelantern", 5}, {"smog", 1}}},
    {3, {{"WL", 5}, {"minghetianjia", 10}, {"shuijingkuang", 4}}},
};

const cacheData CacheScene_3 = scene3List();

const cacheData CacheScene_4 = {
    {1, {{"sky", 1}, {"skybg4", 4}, {"skybg5", 1}, {"xinjia", 1}}},
    {2, {{"building", 1}, {"clouds", 1}, {"house2", 3}, {"house3", 3}, {"house4", 1}, {"meadow", 1},
         {"spray", 1}, {"street", 1}, {"jiedaobuque", 1}}},
    {3, {{"artocarpusaltilis", 1}, {"decorate", 6}, {"pipe", 2}, {"streetlight", 3}, {"telegraphpole", 1},
         {"WL", 8}, {"frontlight", 1}}},
};

const cacheData CacheScene_6 = {
    {1, {{"ocean", 4}, {"sky8", 1}}},
    {2, {{"ocean", 3}, {"chenchuan", 1}, {"hetuen", 4}, {"jingyu1", 1}, {"ocean1", 10}, {"octopus", 6}}},
    {3, {{"fengxinzi1", 23}, {"hua2", 23}, {"ocean1", 18}, {"pangxie", 1}, {"xiangrikui1", 23},
         {"xiangrikui2", 23}, {"xiangrikui3", 23}, {"xiangrikui4", 23}, {"xiaocao1", 23},
         {"xiaohua1", 23}, {"xiaohua2", 23}}},
};

const cacheData CacheScene_7 = {
    {1, {{"sky8", 1}, {"xinjia", 3}}},
    {2, {{"halodrymium", 32}, {"skybg9", 3}, {"hua1", 22}, {"tengman1", 23}, {"tengman2", 23},
         {"tengman3", 23}}},
    {3, {}},
};

const cacheData CacheScene_500 = {
    {1, {{"sky", 3}}},
    {2, {{"zhongjing", 15}}},
    {3, {{"hezi", 3}, {"jinjing", 29}}},
};

const cacheData CacheScene_1000 = {
    {1, {{"sky", 3}}},
    {2, {{"huo", 7}, {"zhongjing", 7}}},
    {3, {{"jinjing", 40}}},
};

// The order is tied to the group numbers: index 0 belongs to group 1, so moving an entry would
// send prefixes to the wrong folder.
const TextureCacheFolders TextureCacheTableCache = {
    {"Scene_%d/sky/", "Scene_%d/wilderness/", "Scene_%d/Walkinglayer/"}};

const std::map<int, const cacheData*> SceneTable = {
    {1, &CacheScene_1}, {2, &CacheScene_2}, {3, &CacheScene_3},     {4, &CacheScene_4},
    {5, &CacheScene_3}, {6, &CacheScene_6}, {7, &CacheScene_7},     {500, &CacheScene_500},
    {1000, &CacheScene_1000},
};

const cacheData* returnTextureCacheTable(int scene) {
  auto it = SceneTable.find(scene);
  return it == SceneTable.end() ? nullptr : it->second;
}

// Has to agree with SceneTable: a scene that borrows another's list needs its case here too, or
// its paths would name folders of its own number.
int getTextureCacheFolderScene(int scene) { return scene == 5 ? 3 : scene; }

// For CacheScene_1 the sum is 3 + 1 + 1 + 20 + 13 = 38. Whatever group numbers a list has are
// counted, while getTextureCachePaths visits only those with a folder, so the two agree as long as
// lists keep to groups 1 to 3.
int getTextureCachePictureCount(const cacheData& list) {
  int total = 0;
  for (const auto& [key, group] : list) {
    for (const auto& [prefix, frames] : group) total += frames;
  }
  return total;
}

int getTextureCachePictureCount(int scene) {
  const cacheData* list = returnTextureCacheTable(scene);
  return list ? getTextureCachePictureCount(*list) : 0;
}

std::vector<std::string> getTextureCachePaths(int scene) {
  std::vector<std::string> paths;
  const cacheData* list = returnTextureCacheTable(scene);
  if (!list) return paths;
  const int folderScene = getTextureCacheFolderScene(scene);
  const auto& folders = TextureCacheTableCache.ScenePath;
  for (int key = 1; key <= static_cast<int>(folders.size()); ++key) {
    auto group = list->find(key);
    if (group == list->end()) continue;
    const std::string folder = GameAU::numberedName(folders[key - 1], folderScene);
    // Prefixes come in the map's text order, not as written in the table. Scene 5 thus starts with
    // "Scene_3/sky/caoyuan_1.png".
    for (const auto& [prefix, frames] : group->second) {
      for (int n = 1; n <= frames; ++n) paths.push_back(folder + prefix + "_" + std::to_string(n) + ".png");
    }
  }
  return paths;
}
