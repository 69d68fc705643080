// The shared pieces of artgen's pictures: the palette, a fixed hash for scattered detail, balls,
// webs, bokeh, title text, the chameleon, and animation sheets. Each family of pictures lives in
// a file of its own and adds its pictures to the list through one Add...Pictures function.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineSurface.h"
#include "tools/artgen/ArtDraw.h"

namespace vc::art {

inline const char* const kTitleFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The ball colours of the board, in colour-code order.
inline const RGBA kBallColours[] = {Hex(0xE8413C), Hex(0xF59B23), Hex(0xF7D038), Hex(0x58B947),
                                    Hex(0x3B8FE0), Hex(0x9B5BD6), Hex(0x3CC8C4)};

[[noreturn]] void Fail(const std::string& message);

// A small fixed hash, so patterns look scattered yet never change.
std::uint32_t Hash(std::uint32_t v);
float HashUnit(std::uint32_t v);

// A glossy ball: a soft contact shadow, a body lit from the upper left, a darker rim, light
// bounced in from below and a specular window.
void DrawBall(Canvas& c, float cx, float cy, float r, RGBA base, float opacity = 1.0f);
// The mark a board ball of colour code `look` carries, in a frame where it spans about -1..1;
// negative inside.
float MarkSd(int look, float u, float v);

struct Web {
  float cx, cy;
  float inner, step;  // radius of ring 1 and the distance between rings
  int rings = 6, angles = 8;
  float turn = 0;  // angle of radial line 0, radians
  float Radius(int ring) const { return inner + step * float(ring); }
  float Angle(int line) const { return turn + 2 * kPi * float(line) / float(angles); }
};

// Rings and radial lines, broken by a gap of radius hole (if positive) where they cross.
void DrawWebLines(Canvas& c, const Web& w, RGBA line, float width, float hole, float opacity);
void DrawWebSockets(Canvas& c, const Web& w, float r, RGBA rim, float opacity);
// A colour code for the ball drawn at a hole of a decorative web.
int BallColour(int ring, int line, int salt);
void DrawWebBalls(Canvas& c, const Web& w, float r, int salt, float opacity, float skip);
void DrawBokeh(Canvas& c, int count, Box area, RGBA tint, float maxAlpha, int salt);

// Coverage of a line of text set in a DejaVu face, its left end at x and baseline at y of a
// mask the size of the picture.
Mask TextMask(int w, int h, const std::string& text, int pixelSize, int x, int y);
// The first and one-past-last columns of a mask that hold any ink.
void InkedColumns(const Mask& m, int& left, int& right);
// The game's name lettered as on the splash: a soft shadow, a dark plum outline, a golden face
// lit from above and a thin line of light along the letters' tops; centred on cx.
void DrawTitle(Canvas& c, const std::string& text, int size, float cx, int baseline);

// A friendly chameleon on a branch, facing left. (ox, oy) is its origin, s its scale.
void DrawChameleon(Canvas& c, float ox, float oy, float s);
void DrawBranch(Canvas& c, float x0, float y0, float x1, float y1, float width);

// Frames side by side on one sheet, as the animation widget reads them.
Ref<TSurface> Sheet(int frames, const std::function<Canvas(int)>& draw);

struct Picture {
  const char* file;
  std::function<Ref<TSurface>()> make;
};

// A dialog's panel of w x h: rounded corners, a two-tone green border, a warm inner gradient,
// golden balls in the corners and a drop shadow.
Canvas DialogPanel(int w, int h);

// The pointer's arrow as polygon points (x0, y0, x1, y1, ...), its tip at (ox, oy) and its
// length scale times 20 pixels: the shell's pointer and the how-to-play page's pressed one.
std::vector<float> PointerArrow(float scale, float ox, float oy);

// The families of pictures.
void AddShellPictures(std::vector<Picture>& list);
void AddFormPictures(std::vector<Picture>& list);
void AddBoardPictures(std::vector<Picture>& list);
void AddLocationPictures(std::vector<Picture>& list);
void AddLocationItemPictures(std::vector<Picture>& list);
void AddChameleonPictures(std::vector<Picture>& list);

}  // namespace vc::art
