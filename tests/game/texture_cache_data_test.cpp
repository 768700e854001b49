// The per-scene background picture lists: pictures per scene and per folder, the shared
// list of scenes 3 and 5 with its folders, the paths the loaders request, and the misses.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameData/TextureCacheData.h"

namespace {

// compare clips the range to the string's length, so a string shorter than the prefix is simply
// unequal and nothing throws.
bool startsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Adds up the frames of one folder's group. A missing key gives 0 just as an empty group does,
// which is why the test also checks that each list has three groups.
int groupCount(const cacheData& list, int key) {
  int n = 0;
  auto group = list.find(key);
  if (group != list.end()) {
    for (const auto& [prefix, frames] : group->second) n += frames;
  }
  return n;
}

TEST(TextureCacheData, PicturesPerSceneAndFolder) {
  struct Row {
    int scene;
    int sky, wilderness, walking, total;
  };
  // The total is the sum of the three folders, for example 5 + 20 + 13 = 38 for scene 1. Scene 5
  // repeats the numbers of scene 3, whose list it shares.
  const Row rows[] = {
      {1, 5, 20, 13, 38},    {2, 6, 33, 19, 58},   {3, 11, 82, 17, 110}, {4, 7, 13, 22, 42},
      {5, 11, 82, 17, 110},  {6, 5, 25, 226, 256}, {7, 4, 126, 0, 130},  {500, 3, 15, 32, 50},
      {1000, 3, 14, 40, 57},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("scene " + std::to_string(row.scene));
    const cacheData* list = returnTextureCacheTable(row.scene);
    // The list is dereferenced from here on, so a missing one must end the test.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 3u);
    EXPECT_EQ(groupCount(*list, 1), row.sky);
    EXPECT_EQ(groupCount(*list, 2), row.wilderness);
    EXPECT_EQ(groupCount(*list, 3), row.walking);
    EXPECT_EQ(getTextureCachePictureCount(*list), row.total);
    EXPECT_EQ(getTextureCachePictureCount(row.scene), row.total);
    for (const auto& [key, group] : *list) {
      for (const auto& [prefix, frames] : group) EXPECT_GE(frames, 1) << prefix;
    }
    // One request per picture, no picture twice, sky first and walking layer last.
    const std::vector<std::string> paths = getTextureCachePaths(row.scene);
    EXPECT_EQ(static_cast<int>(paths.size()), row.total);
    // The set drops repeats, so equal sizes mean that no path occurs twice.
    EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), paths.size());
    int folder = 0;
    for (const std::string& p : paths) {
      // Turns the folder named in the path into its group key, 1 to 3. The key may stay or grow
      // from one path to the next but never fall, which proves the order of the folders.
      const int f = p.find("/sky/") != std::string::npos          ? 1
                    : p.find("/wilderness/") != std::string::npos ? 2
                    : p.find("/Walkinglayer/") != std::string::npos ? 3
                                                                    : 0;
      ASSERT_GE(f, folder) << p;
      folder = f;
    }
  }
}

// A group written as "prefix count, prefix count, ...".
TextureCacheGroup groupOf(const std::string& text) {
  TextureCacheGroup group;
  std::istringstream in(text);
  std::string prefix;
  int frames = 0;
  // Reading the number stops at the comma, which is then skipped so that the next prefix starts
  // clean. An empty text never enters the loop and gives an empty group, as for the walking layer
  // of scene 7.
  while (in >> prefix >> frames) {
    // emplace refuses a key that is already there, so a prefix written twice in a row of the test
    // fails here instead of losing its second count.
    EXPECT_TRUE(group.emplace(prefix, frames).second) << "twice in one group: " << prefix;
    in >> std::ws;
    if (in.peek() == ',') in.get();
  }
  return group;
}

// Every prefix with its frame count, folder by folder: a misspelt prefix or two counts
// traded within a folder keep the totals but name pictures that are not there.
TEST(TextureCacheData, PrefixesAndFrameCountsOfEveryList) {
  struct Row {
    int scene;
    const char* sky;
    const char* wilderness;
    const char* walking;
  };
  // Scene 5 has no row, since it uses the very list of scene 3.
  const Row rows[] = {
      {1, "xiugai 3, xinjia 1, mingheguodu 1", "xiugai1 20", "xiugai 13"},
      {2, "minghetianjia 1, mountain 1, sky3 1, skybg 1, xinjia 1, xiugai 1",
       "islet 4, meadow2 1, meadowB 2, mingheguodu 6, minghetianjia 13, newB 1, palacelantern 5, "
       "smog 1",
       "WL 5, minghetianjia 10, shuijingkuang 4"},
      {3, "caoyuan 1, cloud 2, skybg 1, star 4, ocean 1, skybg4 1, skybg5 1",
       "meadowA 2, Mushroom 2, tower 4, tree1 6, tree2 6, tree3 6, tree4 6, tree5 6, "
       "Triangletree1 6, Triangletree2 6, Triangletree3 6, Triangletree4 6, Triangletree5 6, "
       "Treesandgrass2 6, Treesandgrass3 6, Faulttree 2",
       "Nearthetree1 1, Nearthetree2 6, Treeandmushrooms2 4, Treesandgrass1 1, tudi 4, mow 1"},
      {4, "sky 1, skybg4 4, skybg5 1, xinjia 1",
       "building 1, clouds 1, house2 3, house3 3, house4 1, meadow 1, spray 1, street 1, "
       "jiedaobuque 1",
       "artocarpusaltilis 1, decorate 6, pipe 2, streetlight 3, telegraphpole 1, WL 8, "
       "frontlight 1"},
      {6, "ocean 4, sky8 1", "ocean 3, chenchuan 1, hetuen 4, jingyu1 1, ocean1 10, octopus 6",
       "fengxinzi1 23, hua2 23, ocean1 18, pangxie 1, xiangrikui1 23, xiangrikui2 23, "
       "xiangrikui3 23, xiangrikui4 23, xiaocao1 23, xiaohua1 23, xiaohua2 23"},
      {7, "sky8 1, xinjia 3",
       "halodrymium 32, skybg9 3, hua1 22, tengman1 23, tengman2 23, tengman3 23", ""},
      {500, "sky 3", "zhongjing 15", "hezi 3, jinjing 29"},
      {1000, "sky 3", "huo 7, zhongjing 7", "jinjing 40"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("scene " + std::to_string(row.scene));
    const cacheData* list = returnTextureCacheTable(row.scene);
    ASSERT_NE(list, nullptr);
    // All three keys are always present: a folder without pictures is an empty group, and a list
    // lacking the key would not compare equal.
    const cacheData expected = {{1, groupOf(row.sky)}, {2, groupOf(row.wilderness)},
                                {3, groupOf(row.walking)}};
    EXPECT_EQ(*list, expected);
  }
}

TEST(TextureCacheData, ScenesThreeAndFiveShareScene3sFolders) {
  // Addresses are compared, so both scenes must return the one shared object and not two equal
  // lists.
  EXPECT_EQ(returnTextureCacheTable(5), &CacheScene_3);
  EXPECT_EQ(returnTextureCacheTable(3), &CacheScene_3);
  // Scene 5 has its folder number replaced by 3, while another scene such as 6 keeps its own. The
  // paths of scene 5 therefore all begin with Scene_3/.
  EXPECT_EQ(getTextureCacheFolderScene(5), 3);
  EXPECT_EQ(getTextureCacheFolderScene(6), 6);
  const std::vector<std::string> five = getTextureCachePaths(5);
  ASSERT_EQ(five.size(), 110u);
  for (const std::string& p : five) EXPECT_TRUE(startsWith(p, "Scene_3/")) << p;
  EXPECT_EQ(five, getTextureCachePaths(3));
}

TEST(TextureCacheData, PathsNameEachFoldersPictures) {
  // The %d takes the folder's scene number, and a picture adds its prefix, an underscore, the
  // frame number and .png, as in Scene_6/sky/ocean_4.png.
  EXPECT_EQ(TextureCacheTableCache.ScenePath,
            (std::vector<std::string>{"Scene_%d/sky/", "Scene_%d/wilderness/", "Scene_%d/Walkinglayer/"}));
  const std::vector<std::string> six = getTextureCachePaths(6);
  const std::set<std::string> all(six.begin(), six.end());
  // "ocean" and "ocean1" stand in two folders each; every one is requested from its own.
  for (const char* p : {"Scene_6/Walkinglayer/xiangrikui1_23.png", "Scene_6/sky/ocean_4.png",
                        "Scene_6/wilderness/ocean_3.png", "Scene_6/wilderness/ocean1_10.png",
                        "Scene_6/Walkinglayer/ocean1_18.png", "Scene_6/sky/sky8_1.png"}) {
    EXPECT_EQ(all.count(p), 1u) << p;
  }
  // The prefix ocean has four frames in the sky folder but three in wilderness, so a fourth one
  // here would mean that the counts of the two folders were mixed.
  EXPECT_EQ(all.count("Scene_6/wilderness/ocean_4.png"), 0u);
  // Frames count from 1 up to and including the stored number: 23 frames run from _1 to _23, with
  // neither _0 nor _24.
  EXPECT_EQ(all.count("Scene_6/Walkinglayer/xiangrikui1_0.png"), 0u);
  EXPECT_EQ(all.count("Scene_6/Walkinglayer/xiangrikui1_24.png"), 0u);

  const std::vector<std::string> seven = getTextureCachePaths(7);
  EXPECT_EQ(seven.size(), 130u);
  // The empty walking group of scene 7 requests nothing, so its 130 paths all come from the other
  // two folders.
  for (const std::string& p : seven) EXPECT_EQ(p.find("Walkinglayer"), std::string::npos) << p;

  const std::vector<std::string> three = getTextureCachePaths(3);
  const std::set<std::string> scene3(three.begin(), three.end());
  for (const char* p : {"Scene_3/wilderness/tree1_6.png", "Scene_3/wilderness/tree5_1.png",
                        "Scene_3/wilderness/Triangletree5_6.png", "Scene_3/Walkinglayer/mow_1.png"}) {
    EXPECT_EQ(scene3.count(p), 1u) << p;
  }
  // The digit in tree1 to tree5 belongs to the prefix and the frame follows the underscore, so
  // there are six frames of five trees and no sixth tree.
  EXPECT_EQ(scene3.count("Scene_3/wilderness/tree6_1.png"), 0u);
  // The last path is the last frame of the walking layer, here 40 of jinjing.
  EXPECT_EQ(getTextureCachePaths(1000).back(), "Scene_1000/Walkinglayer/jinjing_40.png");
}

TEST(TextureCacheData, ScenesWithoutAList) {
  std::set<int> scenes;
  for (const auto& [scene, list] : SceneTable) {
    scenes.insert(scene);
    // Walks the table itself, so the lookup must return the stored pointer for each scene listed
    // there.
    EXPECT_EQ(returnTextureCacheTable(scene), list) << scene;
  }
  EXPECT_EQ(scenes, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 500, 1000}));
  // Mostly the direct neighbours of listed scenes: the lookup takes exact numbers only and does
  // not fall back to a near one. Without a list the count is 0 and the paths are empty.
  for (int scene : {0, 8, -1, 499, 501, 999, 1001}) {
    EXPECT_EQ(returnTextureCacheTable(scene), nullptr) << scene;
    EXPECT_EQ(getTextureCachePictureCount(scene), 0) << scene;
    EXPECT_TRUE(getTextureCachePaths(scene).empty()) << scene;
  }
}

}  // namespace
