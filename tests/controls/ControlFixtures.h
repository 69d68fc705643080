// Shared pieces of the control tests: the engine stand-in of tests/support, whose sounds and
// opened addresses go to the log; a screen and a game that log events and screen requests; a
// synthetic font and image sheets built in memory.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "controls/ButtonControl.h"
#include "controls/ControlWidget.h"
#include "controls/LabelControls.h"
#include "controls/ResourceWidgets.h"
#include "controls/TextWidget.h"
#include "engine/EngineFonts.h"
#include "engine/HighScores.h"
#include "engine/LevelRecords.h"
#include "engine/UserProfile.h"
#include "foundation/XMLStorage.h"
#include "tests/support/FakeEngine.h"
#include "tests/support/FakeGame.h"
#include "tests/support/Registrations.h"
#include "widgets/WidgetWindow.h"

namespace vc::ctest {

using Lines = std::vector<std::string>;

inline Lines* gLog = nullptr;
inline void Note(const std::string& line) {
  if (gLog) gLog->push_back(line);
}

// Logs the screens asked for; the window's events are logged by the screen.
class TCtlGame : public test::TGameStandIn {
 public:
  bool ShowGameScreen(const std::string& name, IParamCollection* params) override {
    Note("show " + name + (params ? test::ParamText(params) : " nil"));
    return true;
  }
};

class TCtlScreen : public test::TScreenStandIn {
 public:
  TCtlScreen() {
    OnEvent = [](IWidget* sender, int32_t code, int32_t param) {
      Note("event " + sender->GetName() + " " + std::to_string(code) + " " + std::to_string(param));
    };
  }
};

inline Ref<IHierStorage> Xml(const std::string& text) {
  Ref<IHierStorage> storage = LoadStorageFromString(text);
  EXPECT_TRUE(storage) << text;
  return storage;
}

// A picture without an alpha channel whose pixel (x, y) is $FF, x, y, 7: copies show where
// each pixel came from.
inline Ref<TImageResource> SheetImage(int width, int height) {
  Ref<TSurface> surface = Create<TSurface>();
  surface->SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      surface->SetPixel(x, y, TRGBQuad{255, uint8_t(x), uint8_t(y), 7});
  Ref<TImageResource> image = Create<TImageResource>();
  image->Surface = surface;
  image->Width = width;
  image->Height = height;
  return image;
}

// A font whose glyphs sit side by side on one row of an alpha picture; each glyph is given by
// its character, width and height. The picture is opaque where a glyph has pixels.
inline Ref<TFontResource> SyntheticFont(const std::vector<std::tuple<char16_t, int, int>>& glyphs,
                                        uint8_t red = 200) {
  Ref<TFontResource> font = Create<TFontResource>();
  int width = 0, height = 0;
  for (auto& [c, w, h] : glyphs) {
    width += w;
    height = std::max(height, h);
  }
  Ref<TSurface> surface = Create<TSurface>();
  surface->SetUseAlphaChannel(true);
  surface->SetSize(std::max(width, 1), std::max(height, 1));
  int left = 0;
  for (auto& [c, w, h] : glyphs) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) surface->SetPixel(left + x, y, TRGBQuad{255, red, 0, 0});
    Ref<TSymbol> symbol = Create<TSymbol>();
    symbol->SetName(std::to_string(int(c)));
    symbol->ScanCode = c;
    symbol->Rect = TRect{left, 0, left + w, h};
    font->Symbols->AddSymbol(symbol);
    left += w;
  }
  font->Surface = surface;
  font->Width = width;
  font->Height = height;
  return font;
}

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::RegisterThroughControls();
    gLog = &log_;
    engine_ = Create<test::TFakeEngine>();
    engine_->Listener = Note;  // sounds played and addresses opened go to the log
    game_ = Create<TCtlGame>();
    screen_ = Create<TCtlScreen>();
    screen_->Engine = engine_.get();
    screen_->Game = game_.get();
  }
  void TearDown() override {
    if (window_) window_->ReleaseLinks();
    gLog = nullptr;
  }

  // A window at (0, 0) of 400 x 300 holding the widgets of the XML, owned by the fake screen.
  Ref<TWindow> LoadWindow(const std::string& widgets) {
    window_ = Create<TWindow>();
    window_->LoadFromStorage(
        Xml("<window left=\"0\" top=\"0\" width=\"400\" height=\"300\"><widgets>" + widgets +
            "</widgets></window>")
            .get());
    window_->SetOwner(screen_.get());
    return window_;
  }
  template <class T>
  Ref<T> Find(const std::string& name) {
    return Ref<T>(dynamic_cast<T*>(window_->GetWidgets()->FindWidget(Variant(name)).get()));
  }
  Lines TakeLog() { return std::exchange(log_, {}); }

  Lines log_;
  Ref<test::TFakeEngine> engine_;
  Ref<TCtlGame> game_;
  Ref<TCtlScreen> screen_;
  Ref<TWindow> window_;
};

}  // namespace vc::ctest
