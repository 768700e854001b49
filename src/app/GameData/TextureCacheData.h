#pragma once
// The background pictures of each scene, by folder, that the loading screen and the
// scene change load into the texture cache before the strips of the scene are built.
#include <map>
#include <string>
#include <vector>

// One folder's pictures: prefix -> frame count n (at least 1), standing for the pictures
// "<prefix>_1.png" to "<prefix>_<n>.png".
using TextureCacheGroup = std::map<std::string, int>;

// A scene's list: the groups 1 (sky), 2 (wilderness) and 3 (walking layer). A group may
// be empty; one prefix may stand in two groups, naming pictures of different folders.
using cacheData = std::map<int, TextureCacheGroup>;

extern const cacheData CacheScene_1;
extern const cacheData CacheScene_2;
extern const cacheData CacheScene_3;  // also scene 5's: its pictures lie in scene 3's folders
extern const cacheData CacheScene_4;
extern const cacheData CacheScene_6;
extern const cacheData CacheScene_7;
extern const cacheData CacheScene_500;
extern const cacheData CacheScene_1000;

// The folder of each group, "%d" standing for the scene number:
// "Scene_%d/sky/", "Scene_%d/wilderness/", "Scene_%d/Walkinglayer/".
struct TextureCacheFolders {
  std::vector<std::string> ScenePath;
};
extern const TextureCacheFolders TextureCacheTableCache;

// The list of each scene that has one: 1 to 7, 500 and 1000, scene 5 holding scene 3's.
extern const std::map<int, const cacheData*> SceneTable;

// The list of a scene through SceneTable; nullptr for a scene without one.
const cacheData* returnTextureCacheTable(int scene);

// The scene whose folders hold a scene's pictures: 3 for scene 5, the scene itself
// otherwise.
int getTextureCacheFolderScene(int scene);

// The number of pictures a list stands for: the sum of its frame counts.
int getTextureCachePictureCount(const cacheData& list);
// The same for a scene's list; 0 for a scene without one.
int getTextureCachePictureCount(int scene);

// Every picture path of a scene's list, group 1 first, each prefix's frames from 1 up:
// the group's folder filled with the folder scene, then "<prefix>_<n>.png". Empty for a
// scene without a list.
std::vector<std::string> getTextureCachePaths(int scene);
