#pragma once
// The level tables of the touchable catalogue, one function per scene, each in a file of
// its own (TouchCatalogueScene<N>.cpp). The catalogue takes them in at its first lookup.
#include <string>
#include <utility>
#include <vector>

#include "GameData/TouchCatalogue.h"

// The tables of one scene, each under its level key "<scene>_<level>".
using TouchSceneTables = std::vector<std::pair<std::string, TouchLevelTable>>;

TouchSceneTables touchTablesScene1();
TouchSceneTables touchTablesScene2();
TouchSceneTables touchTablesScene3();
TouchSceneTables touchTablesScene4();
TouchSceneTables touchTablesScene5();
TouchSceneTables touchTablesScene6();
TouchSceneTables touchTablesScene7();
TouchSceneTables touchTablesScene500();
