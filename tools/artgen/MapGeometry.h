// The level map's geometry, shared by its pictures and its control's XML: three rows of four
// locations, walked as a serpent (left to right, back, and again), each location's five stones
// under its medallion.
#pragma once

#include <cmath>
#include <string>
#include <vector>

namespace vc::art {

struct Picture;

namespace mapgeo {

constexpr int kMapLevels = 60, kMapLocations = 12;
constexpr int kMapW = 520, kMapH = 430;
constexpr int kCellW = 130, kCellH = 143;
constexpr int kMedalW = 96, kMedalH = 64;
constexpr int kStone = 20;
constexpr int kFlagW = 24, kFlagH = 32;

struct Point {
  float x, y;
};

// Column and row of location 1..12 along the serpent.
inline int Column(int location) {
  const int i = location - 1, row = i / 4;
  return row % 2 == 0 ? i % 4 : 3 - i % 4;
}
inline int Row(int location) {
  return (location - 1) / 4;
}

inline Point MedalTopLeft(int location) {
  return {float(Column(location) * kCellW + (kCellW - kMedalW) / 2),
          float(Row(location) * kCellH + 10)};
}

// Top-left of level 1..60's stone.
inline Point StoneTopLeft(int level) {
  const int location = (level - 1) / 5 + 1, k = (level - 1) % 5;
  const bool forward = Row(location) % 2 == 0;
  const int slot = forward ? k : 4 - k;
  return {float(Column(location) * kCellW + 3 + slot * 26),
          float(Row(location) * kCellH + 92 + (slot % 2 ? 10 : 0))};
}
inline Point StoneCentre(int level) {
  const Point p = StoneTopLeft(level);
  return {p.x + kStone / 2.0f, p.y + kStone / 2.0f};
}

}  // namespace mapgeo

void AddMapPictures(std::vector<Picture>& list);
// The splash's opening doors and fountain, declared in the splash's own resource file.
void AddSplashPictures(std::vector<Picture>& list);
// The map control's inside (its widgets, sounds and templates), included by the screens that
// show a map; relative to the data folder.
inline const char* const kMapControlFile = "screens/map_control.xml";
std::string MapControl();

}  // namespace vc::art
