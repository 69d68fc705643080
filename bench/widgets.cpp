// One frame of the widget tree (update and render) against one opaque 800x600 surface copy,
// the cheapest full-screen thing a frame does anyway.
//
// copy      the reference: an opaque 800x600 copy onto the back buffer
// nested    1,000 widgets in nested groups (10 groups of 9 groups of 10 small rectangles)
// churn     one group of 2,000 children of which 200 die each frame and 200 new ones arrive
//
// The ratio to report is a frame's time over the copy's.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/EngineRegistry.h"
#include "engine/EngineSurface.h"
#include "foundation/XMLStorage.h"
#include "widgets/PaintWidgets.h"
#include "widgets/WidgetContainers.h"
#include "widgets/WidgetRegistry.h"
#include "widgets/WidgetWindow.h"

namespace {

using namespace vc;

void Register() {
  static bool done = false;
  if (done) return;
  RegisterFoundationClasses();
  RegisterEngineClasses();
  RegisterWidgetClasses();
  done = true;
}

Ref<TSurface> Opaque(int w, int h) {
  Ref<TSurface> s = Create<TSurface>();
  s->SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      s->SetPixel(x, y, TRGBQuad{255, uint8_t(x), uint8_t(y), uint8_t(x ^ y)});
  return s;
}

void BM_Copy800x600(benchmark::State& state) {
  Ref<TSurface> source = Opaque(800, 600);
  Ref<TSurface> back = Opaque(800, 600);
  const TRect r{0, 0, 800, 600};
  for (auto _ : state) {
    back->Draw(source.get(), r, r, 255);
    benchmark::DoNotOptimize(back->GetScanLine(0));
  }
}
BENCHMARK(BM_Copy800x600);

void BM_FrameNested1000(benchmark::State& state) {
  Register();
  std::string xml = "<window width='800' height='600'><widgets>";
  int n = 0;
  for (int g = 0; g < 10; ++g) {
    xml += "<widget name='g" + std::to_string(g) + "' type='group_widget' visible='yes'" +
           " anchor_top='" + std::to_string(g * 55) + "'><widgets>";
    for (int s = 0; s < 9; ++s) {
      xml += "<widget name='s" + std::to_string(s) + "' type='group_widget' visible='yes'" +
             " anchor_left='" + std::to_string(s * 85) + "'><widgets>";
      for (int r = 0; r < 10; ++r, ++n)
        xml += "<widget name='r" + std::to_string(n) +
               "' type='rect_widget' visible='yes' width='8' height='8' anchor_left='" +
               std::to_string(r * 8) + "' color='$FF808080'/>";
      xml += "</widgets></widget>";
    }
    xml += "</widgets></widget>";
  }
  xml += "</widgets></window>";
  Ref<TWindow> window = Create<TWindow>();
  window->LoadFromStorage(LoadStorageFromString(xml).get());
  Ref<TSurface> back = Opaque(800, 600);
  for (auto _ : state) {
    window->Update(10);
    window->Draw(back.get());
    benchmark::DoNotOptimize(back->GetScanLine(0));
  }
  window->ReleaseLinks();
}
BENCHMARK(BM_FrameNested1000);

void BM_FrameChurn2000(benchmark::State& state) {
  Register();
  Ref<TWindow> window = Create<TWindow>();
  Ref<TVisualGroupWidget> group = Create<TVisualGroupWidget>();
  group->SetName("g");
  group->Visible = true;
  window->GetWidgets()->AddWidget(group);
  int serial = 0;
  auto add = [&] {
    Ref<TRectWidget> r = Create<TRectWidget>();
    r->SetName("w" + std::to_string(serial));
    r->Left = (serial * 13) % 790;
    r->Top = (serial * 7) % 590;
    r->Width = r->Height = 8;
    r->Visible = true;
    r->SetTransparentLevel(255);
    r->Color = TRGBQuad{255, 200, 100, 50};
    ++serial;
    r->SetParent(group.get());
    group->Children->AddWidget(r);
  };
  for (int i = 0; i < 2000; ++i) add();
  Ref<TSurface> back = Opaque(800, 600);
  for (auto _ : state) {
    IWidgetCollection* children = group->Children.get();
    for (int i = 0; i < 200; ++i) children->WidgetAt(i * 10)->SetDead(true);
    window->Update(10);
    for (int i = 0; i < 200; ++i) add();
    window->Draw(back.get());
    benchmark::DoNotOptimize(back->GetScanLine(0));
  }
  window->ReleaseLinks();
}
BENCHMARK(BM_FrameChurn2000);

}  // namespace

BENCHMARK_MAIN();
