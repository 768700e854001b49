#pragma once
// The road grids that the level build makes of levels 4-5 and 5-1: the terrain with the
// lever tray cells (1nL) and the spring cells (1-P) written in; the start blocks of 5-1
// on row 3 of columns 11 to 13 are not shown. Fixtures for the level build's tests.

inline constexpr const char* kRoadGridAfterBuild4_5 = R"(
| 4 | . | . | . | . | . | . | . | . | 1nL | 1n | 1n | . | . | . | . | . |
| 3 | . | . | . | . | . | . | . | . | . | 1n | 1n | . | . | . | . | . |
| 2 | 1n | 1n | . | 1nL | 1n | 1n | . | . | . | 1n | 1n | . | . | . | 1n | 1n |
| 1 | 1n | 1n | . | . | 1n | 1n | 1nL | . | . | 1n | 1n | 1nL | . | . | 1n | 1n |
)";

inline constexpr const char* kRoadGridAfterBuild5_1 = R"(
| 3 | . | . | 4b | 1b | . | . | 1n | 1n | . | . | . | . | . | . | . | . |
| 2 | 1n | 1n | 1n | 1n | 1nL | 1nL | 1n | 1n | 1nL | 1nL | 1-P | 1-P | 1-P | 1n | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | . | . | 1n | 1n | . | . | 1-P | 1-P | 1-P | 1n | 1n | 1n |
)";
