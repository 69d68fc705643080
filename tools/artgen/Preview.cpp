// A mock board scene put together from artgen's own pictures, to judge them together: a
// location's background and parts, the web with its sockets, a ring of balls with bonuses, a
// selected hole and the level word.
#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

#include "tools/ToolMain.h"
#include "tools/artgen/Declared.h"
#include "tools/artgen/SceneLayout.h"
#include "tools/artgen/WebGeometry.h"

namespace vc::art {
namespace {

// Source-over of the rectangle (sx, sy, w, h) of a picture at (dx, dy).
void Blit(Canvas& c, ISurface& s, int dx, int dy, int sx = 0, int sy = 0, int w = -1, int h = -1) {
  // A negative width or height stands for the picture's full size, so the default arguments draw
  // the whole picture at (dx, dy).
  if (w < 0) w = s.GetWidth();
  if (h < 0) h = s.GetHeight();
  for (int y = 0; y < h; ++y) {
    const TRGBQuad* row = s.GetScanLine(sy + y);
    for (int x = 0; x < w; ++x) {
      const TRGBQuad& p = row[sx + x];
      // Each source pixel is drawn as an opaque colour with its own alpha as coverage, both scaled
      // from 0..255 to 0..1.
      c.Over(dx + x, dy + y, RGBA{p.R / 255.0f, p.G / 255.0f, p.B / 255.0f, 1}, p.A / 255.0f);
    }
  }
}

// Pictures are drawn in back-to-front order: background, parts 1..5, frog, web links, rims, hub,
// then each hole's socket, ball and overlay, and last the selected hole and the word tiles, so
// each later blit lands on top.
Ref<TSurface> ComposePreview(const std::vector<Picture>& list, int location, const char* word) {
  std::map<std::string, Ref<TSurface>> made;
  auto get = [&](const std::string& file) -> TSurface& {
    // operator[] inserts an empty Ref on first request, so each file is made at most once and
    // later requests reuse it; the loop does not stop at a match, so with duplicate file names the
    // last one wins.
    Ref<TSurface>& s = made[file];
    if (!s)
      for (const Picture& p : list)
        if (file == p.file) s = p.make();
    // Reached when no Picture in the list has this file name.
    if (!s) throw std::runtime_error("no picture " + file);
    return *s;
  };
  namespace w = web;
  Canvas c(w::kScreenWidth, w::kScreenHeight);
  const std::string where = "images/locations/location" + std::to_string(location);
  Blit(c, get(where + "_background.png"), 0, 0);
  for (int part = 1; part <= 5; ++part)
    Blit(c, get(where + "_part" + std::to_string(part) + ".png"), 0, 0);
  Blit(c, get("images/board/frog.png"), kFrogLeft, kFrogTop);

  for (const w::Link& l : w::Links()) {
    const w::Rect r = w::LinkRect(l);
    Blit(c, get("images/board/web/" + l.Name() + ".png"), r.left, r.top);
  }
  for (int s = 0; s < w::kSpokes; ++s) {
    const w::Rect r = w::RimRect(s);
    Blit(c, get("images/board/web/" + w::RimName(s) + ".png"), r.left, r.top);
  }
  const w::Rect hub = w::HoleRect(0, 0, w::kHubSize);
  Blit(c, get("images/board/web_hub.png"), hub.left, hub.top);
  TSurface& items = get("images/board/Items.png");
  for (const w::Hole& h : w::Holes()) {
    // Ring 0 is the hub, already drawn once above.
    if (h.ring == 0) continue;
    const w::Rect sock = w::HoleRect(h.ring, h.spoke, w::kSocketSize);
    Blit(c, get("images/board/web_hole.png"), sock.left, sock.top);
    const w::Rect ball = w::HoleRect(h.ring, h.spoke, w::kBallSize);
    // This one hole is shown empty: it gets the empty-hole picture and skips the ball and any
    // bonus.
    if (h.ring == 3 && h.spoke == 5) {
      Blit(c, get("images/board/empty_hole.png"), ball.left, ball.top);
      continue;
    }
    // look is the row of Items.png to cut (see the blit below); bonus cases may replace it with
    // row 7, 8 or 9.
    int look = BallColour(h.ring, h.spoke, 3) % 5;
    const char* overlay = nullptr;
    // The key packs ring and spoke, so ring 2, spoke 7 gives 27. x2, coins, x3 and letter keep the
    // ball's colour row.
    switch (h.ring * 10 + h.spoke) {
      case 12:
        look = 7, overlay = "bonus_bomb";
        break;
      case 27:
        look = 7, overlay = "bonus_colorbomb4";
        break;
      case 44:
        look = 7, overlay = "bonus_hive";
        break;
      case 51:
        look = 7, overlay = "bonus_repaint1";
        break;
      case 33:
        look = 8, overlay = "bonus_wildcard";
        break;
      case 66:
        look = 9, overlay = "bonus_blackball";
        break;
      case 20:
        overlay = "bonus_x2";
        break;
      case 46:
        overlay = "bonus_coins";
        break;
      case 60:
        overlay = "bonus_x3";
        break;
      case 15:
      case 37:
      case 54:
        overlay = "bonus_letter";
        break;
      default:
        break;
    }
    Blit(c, items, ball.left, ball.top, 0, look * w::kBallSize, w::kBallSize, w::kBallSize);
    if (overlay) Blit(c, get(std::string("images/board/") + overlay + ".png"), ball.left, ball.top);
    if (overlay && std::string(overlay) == "bonus_letter") {
      // The spoke picks a letter of the word, e.g. spoke 7 gives (7 / 2) % 3 = 0, the first
      // letter, and spoke 5 gives 2, the third.
      const char letter[2] = {word[(h.spoke / 2) % 3], 0};
      // This mask is drawn at x 0 only to measure the letter's inked columns.
      Mask m = TextMask(800, 600, letter, 17, 0, 40);
      int left = 0, right = 0;
      InkedColumns(m, left, right);
      // The origin is shifted so the ink's middle sits about 22 px right of the ball's left edge:
      // with left 3 and right 13 the origin is ball.left + 14 and the ink starts at ball.left +
      // 17.
      Mask t =
          TextMask(800, 600, letter, 17, ball.left + 22 - (right - left) / 2 - left, ball.top + 29);
      c.PaintMask(t, Hex(0x4A2A5E));
    }
  }
  // Only the top-left kSelectedSize square of the picture is drawn.
  const w::Rect sel = w::HoleRect(4, 1, w::kSelectedSize);
  Blit(c, get("images/board/selectedhole.png"), sel.left, sel.top, 0, 0, w::kSelectedSize,
       w::kSelectedSize);
  // The word, one tile per letter, the first two uncovered.
  for (int i = 0; word[i]; ++i) {
    const int x = kPhraseLeft + kLetterTileWidth * i, y = 40;
    Blit(c, get(i < 2 ? "images/board/uncover_letter.png" : "images/board/letter.png"), x, y);
    if (i < 2) {
      const char letter[2] = {word[i], 0};
      Mask m = TextMask(800, 600, letter, 18, 0, 40);
      int left = 0, right = 0;
      InkedColumns(m, left, right);
      // Same measuring as the ball letters, centred one pixel left of the tile's middle.
      c.PaintMask(TextMask(800, 600, letter, 18,
                           x + kLetterTileWidth / 2 - 1 - (right - left) / 2 - left, y + 21),
                  Hex(0x4A2A5E));
    }
  }
  return c.ToSurface();
}

// The twelve locations, each finished (background and all five parts), at half size; with
// `stage` 0..5, only the parts up to that stage.
Ref<TSurface> ComposeLocations(const std::vector<Picture>& list, int stage) {
  // Room for a 4 by 3 grid of 400 by 300 halves of the 800 by 600 scenes.
  Canvas c(1600, 900);
  for (int l = 0; l < 12; ++l) {
    Canvas full(800, 600);
    const std::string where = "images/locations/location" + std::to_string(l + 1);
    // Step 0 is the background; a file with no matching Picture is skipped without error.
    for (int part = 0; part <= stage; ++part)
      for (const Picture& p : list)
        if (p.file == where + (part ? "_part" + std::to_string(part) : "_background") + ".png") {
          Ref<TSurface> s = p.make();
          Blit(full, *s, 0, 0);
        }
    Ref<TSurface> s = full.ToSurface();
    // Location l goes to column l % 4, row l / 4, e.g. l = 5 lands at (400, 300).
    const int ox = (l % 4) * 400, oy = (l / 4) * 300;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) {
        float r = 0, g = 0, b = 0;
        // A 2 by 2 box average: four channel values of 0..255 sum to at most 1020, so dividing by
        // 1020 gives 0..1; alpha is ignored and the result drawn opaque.
        for (int k = 0; k < 4; ++k) {
          const TRGBQuad& q = s->GetScanLine(2 * y + k / 2)[2 * x + k % 2];
          r += q.R, g += q.G, b += q.B;
        }
        c.Over(ox + x, oy + y, RGBA{r / 1020, g / 1020, b / 1020, 1}, 1);
      }
  }
  return c.ToSurface();
}

// Every board picture on a calm backdrop, twice its size, to look at them closely.
Ref<TSurface> ComposeSheets(const std::vector<Picture>& list) {
  const int W = 1600, H = 1400;
  Canvas c(W, H);
  c.PaintAll([](float x, float y) { return Mix(Hex(0x6A8A7A), Hex(0xB8C8B0), (x + y) / 2600); });
  int x = 0, y = 0, rowH = 0;
  for (const Picture& p : list) {
    const std::string f = p.file;
    // Only pictures under images/board/, leaving out the web pieces.
    if (f.rfind("images/board/", 0) != 0 || f.find("/web/") != std::string::npos) continue;
    Ref<TSurface> s = p.make();
    // Pictures wider than 200 px stay at their own size, the others are doubled by repeating each
    // pixel (j / k, i / k).
    const int k = s->GetWidth() > 200 ? 1 : 2;
    const int w = s->GetWidth() * k, h = s->GetHeight() * k;
    // Shelf packing: when a picture would pass the right edge it starts a new row below the
    // tallest picture of the current row, with 8 px gaps.
    if (x + w > W) x = 0, y += rowH + 8, rowH = 0;
    // Rows below the sheet's height are cut off.
    for (int j = 0; j < h && y + j < H; ++j)
      for (int i = 0; i < w; ++i) {
        const TRGBQuad& q = s->GetScanLine(j / k)[i / k];
        c.Over(x + i, y + j, RGBA{q.R / 255.0f, q.G / 255.0f, q.B / 255.0f, 1}, q.A / 255.0f);
      }
    x += w + 8;
    rowH = std::max(rowH, h);
  }
  return c.ToSurface();
}

// Every location's items, each frame over the strip of the location's picture it is shown on.
Ref<TSurface> ComposeItems(const std::vector<Picture>& list) {
  // A cell holds all kItemSlots frames side by side with a 6 px margin on each side.
  const int cellW = kItemsWidth * kItemSlots + 12, cellH = kItemsHeight + 12;
  Canvas c(4 * cellW, 3 * cellH);
  c.PaintAll([](float, float) { return Hex(0x2A2A34); });
  for (int l = 0; l < 12; ++l) {
    const std::string where = "images/locations/location" + std::to_string(l + 1);
    Ref<TSurface> background, items;
    for (const Picture& p : list) {
      if (p.file == where + "_background.png") background = p.make();
      if (p.file == where + "_items.png") items = p.make();
    }
    // Both the background and the items strip are needed for each of the twelve locations.
    if (!background || !items) throw std::runtime_error("no items of location " + where);
    const int ox = (l % 4) * cellW + 6, oy = (l / 4) * cellH + 6;
    for (int f = 0; f < kItemSlots; ++f) {
      // Each frame gets the background strip it is shown over, then frame f, cut from x = f *
      // kItemsWidth of the items strip, drawn on top.
      Blit(c, *background, ox + f * kItemsWidth, oy, kItemsLeft, kItemsTop, kItemsWidth,
           kItemsHeight);
      Blit(c, *items, ox + f * kItemsWidth, oy, f * kItemsWidth, 0, kItemsWidth, kItemsHeight);
    }
  }
  return c.ToSurface();
}

}  // namespace

Ref<TSurface> Preview(const std::vector<Picture>& list, const std::string& what) {
  if (what == "board") return ComposeSheets(list);
  if (what == "items") return ComposeItems(list);
  // Exactly "stage" followed by one digit 0..5.
  if (what.size() == 6 && what.rfind("stage", 0) == 0 && what[5] >= '0' && what[5] <= '5')
    return ComposeLocations(list, what[5] - '0');
  static const char* const words[] = {"SUN",   "REED", "PLUM", "FERN",  "PANDA", "MESA",
                                      "CORAL", "CRAB", "LAVA", "FROST", "MIST",  "STAR"};
  // The name must equal the number's plain text, so "7" shows location 7 with the word CORAL,
  // while "07" matches nothing and falls to the usage error.
  for (int l = 1; l <= 12; ++l)
    if (what == std::to_string(l)) return ComposePreview(list, l, words[l - 1]);
  throw tool::EUsageError("nothing to preview called \"" + what + "\"");
}

}  // namespace vc::art
