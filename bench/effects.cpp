// Effects against the libraries that would do the same drawing, and the visualised page against
// one opaque 800x600 copy.
//
// BM_Particles/<n>/<ours|pixman>  a particle system's draw of n particles, each a fill of its own
//                                 colour through an 8x8 disc onto 800x600, against pixman OVER
//                                 of a solid colour through the same a8 mask, one call each
// BM_Rotate/<side>/<ours|pixman>  the rotate widget's bilinear draw of a side x side picture
//                                 turned by 30 degrees about its centre onto 800x600, against
//                                 pixman OVER of the same picture under the same transform with
//                                 its bilinear filter
// BM_TextViz/300                  building a visualised page of 300 letters (letter and fade
//                                 widgets from templates); BM_TextViz/copy is the 800x600 copy
//
// The ratios to report: ours over pixman, and the page over the copy.
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "bench/PixmanTurn.h"
#include "controls/ParticleSystems.h"
#include "controls/RotateWidget.h"
#include "controls/TextVisualization.h"
#include "engine/EngineFonts.h"
#include "tests/support/FakeEngine.h"
#include "tests/support/Registrations.h"
#include "widgets/PaintWidgets.h"
#include "widgets/WidgetWindow.h"

namespace {

using namespace vc;

// Owner of the bench window: it hands widgets the fake engine, whose Resources map holds the font
// that TextViz adds, returns no game and ignores every widget event.
class TBenchScreen : public TAbstractObject,
                     public virtual IWindowOwner,
                     public virtual IEventHandler {
 public:
  IEngine* GetEngine() override { return Engine.get(); }
  IGame* GetGame() override { return nullptr; }
  IEventHandler* GetEventHandler() override { return this; }
  void HandleEvent(IWidget*, int32_t, int32_t) override {}
  Ref<test::TFakeEngine> Engine = Create<test::TFakeEngine>();
};

// One 800x600 window and its owner per benchmark. The first scene made in the process registers
// the widget and control classes; later scenes skip that step.
struct TScene {
  Ref<TBenchScreen> Screen = Create<TBenchScreen>();
  Ref<TWindow> Window = Create<TWindow>();
  TScene() {
    static bool registered = false;
    if (!registered) {
      test::RegisterThroughControls();
      registered = true;
    }
  }
  // Breaks the window's links to its widgets before the members are released.
  ~TScene() { Window->ReleaseLinks(); }
  // Wraps the given widget elements in an 800x600 window at the origin, loads it, then gives it
  // the bench screen as owner.
  void Load(const std::string& widgets) {
    Ref<TXMLStorage> xml = Create<TXMLStorage>();
    xml->LoadFromString("<window left=\"0\" top=\"0\" width=\"800\" height=\"600\"><widgets>" +
                        widgets + "</widgets></window>");
    Window->LoadFromStorage(xml.get());
    Window->SetOwner(Screen.get());
  }
  template <class T>
  Ref<T> Find(const std::string& name) {
    // An empty Ref when no widget has that name or the one found is not a T.
    return Ref<T>(dynamic_cast<T*>(Window->GetWidgets()->FindWidget(Variant(name)).get()));
  }
};

// The opaque destination every draw here writes to: alpha 255 and colours from the coordinates
// wrapped to 8 bits, e.g. pixel (300, 10) is {255, 44, 10, 38}.
Ref<TSurface> Target() {
  Ref<TSurface> s = Create<TSurface>();
  s->SetSize(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      s->SetPixel(x, y, TRGBQuad{255, uint8_t(x), uint8_t(y), uint8_t(x ^ y)});
  return s;
}

// A side x side picture with an alpha channel: a soft disc of changing colours.
Ref<TSurface> Disc(int side) {
  Ref<TSurface> s = Create<TSurface>();
  s->SetUseAlphaChannel(true);
  s->SetSize(side, side);
  // Alpha falls from 255 to 0 across one pixel around radius r. For side 8, r is 3: pixel (3, 3)
  // lies 0.71 from the centre and is opaque, while corner (0, 0) lies 4.95 away and is clear.
  const double r = side / 2.0 - 1;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double d = std::hypot(x + 0.5 - side / 2.0, y + 0.5 - side / 2.0);
      const auto a = uint8_t(std::clamp((r - d + 0.5) * 255.0, 0.0, 255.0));
      s->SetPixel(x, y, TRGBQuad{a, uint8_t(x * 7), uint8_t(y * 5), uint8_t(x + y)});
    }
  return s;
}

// Alpha runs from 128 to 255 by i % 128, and the colour channels wrap modulo 256; e.g. i = 130
// gives A 130 and R 202.
TRGBQuad ParticleColour(int i) {
  return TRGBQuad{uint8_t(128 + i % 128), uint8_t(i * 37), uint8_t(i * 91), uint8_t(i * 13)};
}

// The sprite child is given the 8x8 disc, and each particle is drawn through it in its own colour.
void ParticlesOurs(benchmark::State& state, int n) {
  TScene scene;
  scene.Load(
      "<widget name=\"p\" type=\"stochastic_particle_system\" visible=\"yes\"><widgets>"
      "<widget name=\"sprite\" type=\"surface_widget\" visible=\"yes\"/></widgets></widget>");
  Ref<TStochasticParticleSystem> p = scene.Find<TStochasticParticleSystem>("p");
  p->GetChildren()
      ->FindWidget(Variant("sprite"))
      ->SetProperty("surface", Variant(Ref<IUnknown>(Ref<ISurface>(Disc(8)))));
  for (int i = 0; i < n; ++i) {
    auto particle = std::make_unique<TStochasticParticle>();
    // x stays in 0..791 and y in 0..591, so each 8x8 sprite ends inside the 800x600 target. The
    // products stay within int for the largest n of 2000.
    particle->X = (i * 7919) % 792;
    particle->Y = (i * 104729) % 592;
    particle->Color = ParticleColour(i);
    p->Particles.push_back(std::move(particle));
  }
  Ref<TSurface> target = Target();
  for (auto _ : state) {
    p->Draw(target.get(), 0, 0);
    // Keeps the writes to the target from being optimised away.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Every pixman image and solid fill is made before the timed loop, so the timing covers only the
// composites.
void ParticlesPixman(benchmark::State& state, int n) {
  Ref<TSurface> target = Target();
  Ref<TSurface> disc = Disc(8);
  std::vector<uint8_t> mask(8 * 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) mask[y * 8 + x] = disc->GetPixel(x, y).A;
  // Pixman draws straight into the target's pixels with a stride of 800 * 4 bytes, the layout of
  // an opaque 800x600 surface.
  pixman_image_t* dst = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, 800, 600, reinterpret_cast<uint32_t*>(target->GetScanLine(0)), 800 * 4);
  pixman_image_t* m =
      pixman_image_create_bits(PIXMAN_a8, 8, 8, reinterpret_cast<uint32_t*>(mask.data()), 8);
  std::vector<pixman_image_t*> solids;
  std::vector<std::pair<int, int>> at;
  for (int i = 0; i < n; ++i) {
    const TRGBQuad c = ParticleColour(i);
    // pixman's colours are premultiplied.
    const auto pm = [&](uint8_t v) { return uint16_t(v * c.A / 255 * 257); };
    const pixman_color_t colour{pm(c.R), pm(c.G), pm(c.B), uint16_t(c.A * 257)};
    solids.push_back(pixman_image_create_solid_fill(&colour));
    // The same positions as ParticlesOurs, so both draw the same squares.
    at.emplace_back((i * 7919) % 792, (i * 104729) % 592);
  }
  for (auto _ : state) {
    for (int i = 0; i < n; ++i)
      pixman_image_composite32(PIXMAN_OP_OVER, solids[i], m, dst, 0, 0, 0, 0, at[i].first,
                               at[i].second, 8, 8);
    benchmark::ClobberMemory();
  }
  for (pixman_image_t* s : solids) pixman_image_unref(s);
  pixman_image_unref(m), pixman_image_unref(dst);
  state.SetItemsProcessed(state.iterations() * n);
}

void RotateOurs(benchmark::State& state, int side) {
  TScene scene;
  // The turn's centre is the picture's middle, e.g. "128" for side 256.
  const std::string c = std::to_string(side / 2);
  scene.Load(
      "<widget name=\"r\" type=\"rotate_widget\" visible=\"yes\" smooth=\"yes\" "
      "startangle=\"30\" centerx=\"" +
      c + "\" centery=\"" + c +
      "\"><widgets><widget name=\"picture\" type=\"surface_widget\" visible=\"yes\"/>"
      "</widgets></widget>");
  Ref<TRotateWidget> r = scene.Find<TRotateWidget>("r");
  r->GetChild()->SetProperty("surface", Variant(Ref<IUnknown>(Ref<ISurface>(Disc(side)))));
  Ref<TSurface> target = Target();
  for (auto _ : state) {
    r->Draw(target.get(), 100, 100);
    benchmark::ClobberMemory();
  }
  // Counts each source pixel as one item, as RotatePixman does, so the two rates compare.
  state.SetItemsProcessed(state.iterations() * side * side);
}

// The picture is converted to premultiplied ARGB outside the timed loop. The `source` buffer must
// outlive `src`, which reads it in place; `src` is released before the vector goes.
void RotatePixman(benchmark::State& state, int side) {
  Ref<TSurface> target = Target();
  Ref<TSurface> disc = Disc(side);
  std::vector<uint32_t> source;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      TRGBQuad p = disc->GetPixel(x, y);
      // E.g. R 200 under alpha 128 becomes 100.
      p.R = uint8_t(p.R * p.A / 255), p.G = uint8_t(p.G * p.A / 255),
      p.B = uint8_t(p.B * p.A / 255);
      source.push_back(ARGBFromRGBQuad(p));
    }
  pixman_image_t* dst = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, 800, 600, reinterpret_cast<uint32_t*>(target->GetScanLine(0)), 800 * 4);
  pixman_image_t* src =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, source.data(), side * 4);
  // 30 degrees in radians at scale 1, about the picture's centre, as the rotate widget's
  // startangle and centre attributes give.
  bench::TurnAbout(src, 30 * std::numbers::pi / 180, 1.0, side / 2.0, side / 2.0);
  for (auto _ : state) {
    // Only the side x side square at (100, 100) on the destination is composited.
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 100, 100, side, side);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src), pixman_image_unref(dst);
  state.SetItemsProcessed(state.iterations() * side * side);
}

// A font of the letters a to z, 9 x 14 pixels each.
Ref<TFontResource> Font() {
  Ref<TFontResource> font = Create<TFontResource>();
  Ref<TSurface> surface = Create<TSurface>();
  surface->SetUseAlphaChannel(true);
  surface->SetSize(26 * 9, 14);
  for (int i = 0; i < 26; ++i) {
    for (int y = 2; y < 12; ++y)
      for (int x = 1; x < 8; ++x) surface->SetPixel(i * 9 + x, y, TRGBQuad{255, 30, 30, 30});
    Ref<TSymbol> symbol = Create<TSymbol>();
    // The name is the letter's code in decimal, because 'a' + i is an int: 'a' is named "97".
    symbol->SetName(std::to_string('a' + i));
    symbol->ScanCode = char16_t('a' + i);
    // E.g. the letter c covers {18, 0, 27, 14}.
    symbol->Rect = TRect{i * 9, 0, i * 9 + 9, 14};
    font->Symbols->AddSymbol(symbol);
  }
  font->Surface = surface;
  font->Width = 26 * 9;
  font->Height = 14;
  return font;
}

void TextViz(benchmark::State& state, int letters) {
  TScene scene;
  // Put in place before Load, so that text widgets naming "font" find it.
  scene.Screen->Engine->Resources["font"] = Font();
  std::string text;
  // Each seventh character is a space and the rest run through the alphabet: i = 6 gives ' ' and i
  // = 7 gives 'h'.
  for (int i = 0; i < letters; ++i) text += (i % 7 == 6) ? ' ' : char('a' + i % 26);
  scene.Load(
      "<widget name=\"v\" type=\"control_text_vizualization\" visible=\"yes\" width=\"800\" "
      "height=\"600\" startdelaytime=\"100\" letterdelaytime=\"20\"><widgets>"
      "<widget name=\"txt\" type=\"text_widget\" visible=\"yes\" resourcename=\"font\" "
      "width=\"760\" height=\"560\" multiline=\"yes\" text=\"" +
      text +
      "\"/><widget name=\"letters_group\" type=\"group_widget\"/></widgets><widgetfactories>"
      "<widgetfactory name=\"vizualization_letter\" type=\"WidgetFactory\"><widgetstring>"
      "&lt;widget name='%name%' type='text_widget' visible='yes' resourcename='font' "
      "anchor_left='%anchor_left%' anchor_top='%anchor_top%' width='%width%' "
      "height='%height%' text='%text%'/&gt;</widgetstring></widgetfactory>"
      "<widgetfactory name=\"transparent_widget\" type=\"WidgetFactory\"><widgetstring>"
      "&lt;widget name='%name%' type='transparent_scenario' start_trans_level='0' "
      "end_trans_level='255' timetolive='300'/&gt;</widgetstring></widgetfactory>"
      "</widgetfactories></widget>");
  Ref<TControlTextVizualization> v = scene.Find<TControlTextVizualization>("v");
  // Each iteration rebuilds the whole page from the text.
  for (auto _ : state) v->InitVizualization();
  // Half the letters group's children, since each letter brings a letter widget and a fade widget.
  state.counters["letters"] = double(v->LettersGroup->GetChildren()->GetCount()) / 2;
}

void TextVizCopy(benchmark::State& state) {
  Ref<TSurface> source = Target(), target = Target();
  const TRect all{0, 0, 800, 600};
  // An opaque copy at full opacity, the same work as the hint and frame references.
  for (auto _ : state) benchmark::DoNotOptimize(target->Draw(source.get(), all, all, 255));
}

}  // namespace

int main(int argc, char** argv) {
  // Each size gets an "ours" and a "pixman" run side by side, named as the header lists.
  for (int n : {500, 2000}) {
    const std::string name = "BM_Particles/" + std::to_string(n);
    benchmark::RegisterBenchmark((name + "/ours").c_str(), ParticlesOurs, n);
    benchmark::RegisterBenchmark((name + "/pixman").c_str(), ParticlesPixman, n);
  }
  for (int side : {128, 256}) {
    const std::string name = "BM_Rotate/" + std::to_string(side);
    benchmark::RegisterBenchmark((name + "/ours").c_str(), RotateOurs, side);
    benchmark::RegisterBenchmark((name + "/pixman").c_str(), RotatePixman, side);
  }
  benchmark::RegisterBenchmark("BM_TextViz/300", TextViz, 300);
  benchmark::RegisterBenchmark("BM_TextViz/copy", TextVizCopy);
  benchmark::Initialize(&argc, argv);
  // Any argument left unparsed by the library ends the program with status 1 before anything runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
