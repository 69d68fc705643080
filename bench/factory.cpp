// Making widgets from a template: 1,000 balls from one widget factory against pugixml parsing
// the same filled-in text 1,000 times, the least any creation from text has to do.
//
// The ball is a group holding a shadow rectangle, a ball image, a glow animation and a score
// caption, with six parameters filled into attribute values.
//
// The ratio to report is ours over pugixml. BM_FactoryCreate/direct makes the same five widgets
// by constructor and setters, without any text: the least a creation can cost with these classes,
// a floor for the first.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <cstdlib>
#include <new>
#include <string>

#include "controls/ControlsRegistry.h"
#include "controls/ResourceWidgets.h"
#include "controls/TextWidget.h"
#include "engine/EngineRegistry.h"
#include "foundation/Params.h"
#include "widgets/PaintWidgets.h"
#include "widgets/WidgetContainers.h"
#include "widgets/WidgetFactories.h"
#include "widgets/WidgetRegistry.h"

// Heap allocations of this program, counted so that each run reports them per creation: at tens
// of nanoseconds each they are a large part of what a creation costs.
namespace {
thread_local long gAllocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}

namespace {

using namespace vc;

constexpr int kCreations = 1000;

const char* const kBall =
    R"(<widget name="%name%" type="group_widget" visible="yes" z="3" anchor_left="%x%" anchor_top="%y%">
  <widgets>
    <widget name="shadow" type="rect_widget" visible="yes" z="0" width="40" height="8" anchor_top="36" color="$40000000" transparentlevel="%alpha%"/>
    <widget name="ball" type="image_widget" visible="yes" z="1" width="40" height="40" resourcename="balls" resourceleft="%frame%" resourcetop="0"/>
    <widget name="glow" type="animation_widget" visible="yes" z="2" width="40" height="40" resourcename="ball_glow" resourceleft="0" resourcetop="40" framescount="8" resourcewidth="40" resourceheight="40" animationtime="400" loop="yes"/>
    <widget name="score" type="text_widget" visible="yes" z="3" width="40" height="16" anchor_top="12" resourcename="font_small" text="%score%" textalign="center"/>
  </widgets>
</widget>
)";

// Heap allocations per creation since `before`, as the run's "allocs" counter.
void ReportAllocations(benchmark::State& state, long before) {
  state.counters["allocs"] =
      double(gAllocations - before) / (double(state.iterations()) * kCreations);
}

void Register() {
  static bool done = false;
  if (done) return;
  RegisterFoundationClasses();
  RegisterEngineClasses();
  RegisterWidgetClasses();
  RegisterControlClasses();
  done = true;
}

Ref<TParamCollection> BallParams() {
  Ref<TParamCollection> params = Create<TParamCollection>();
  const std::pair<const char*, Variant> values[] = {
      {"name", Variant("ball_17")}, {"x", Variant(212)},     {"y", Variant(148)},
      {"frame", Variant(120)},      {"score", Variant(250)}, {"alpha", Variant(96)}};
  for (const auto& [name, value] : values) {
    Ref<TParam> p = Create<TParam>();
    p->SetName(name);
    p->SetValue(value);
    params->AddParam(p);
  }
  return params;
}

void BM_FactoryCreate_ours(benchmark::State& state) {
  Register();
  Ref<TWidgetFactory> factory = Create<TWidgetFactory>();
  factory->WidgetString = kBall;
  Ref<TParamCollection> params = BallParams();
  if (!factory->CreateWidget(params.get())) {
    state.SkipWithError("the ball template makes no widget");
    return;
  }
  const long before = gAllocations;
  for (auto _ : state) {
    for (int i = 0; i < kCreations; ++i) {
      Ref<IWidget> ball = factory->CreateWidget(params.get());
      benchmark::DoNotOptimize(ball.get());
    }
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_FactoryCreate_ours)->Name("BM_FactoryCreate/ours");

// A widget made as the factory makes one, then given what its element says by its setters.
template <class T>
Ref<T> MakeDirect(const char* name, int32_t z, double left, double top) {
  Ref<T> widget(new T());
  widget->Initialize();
  widget->AfterConstruction();
  widget->SetName(name);
  widget->SetVisible(true);
  widget->SetZ(z);
  widget->SetLeft(left);
  widget->SetTop(top);
  return widget;
}

void BM_FactoryCreate_direct(benchmark::State& state) {
  Register();
  const long before = gAllocations;
  for (auto _ : state) {
    for (int i = 0; i < kCreations; ++i) {
      Ref<TVisualGroupWidget> ball = MakeDirect<TVisualGroupWidget>("ball_17", 3, 212, 148);
      Ref<TRectWidget> shadow = MakeDirect<TRectWidget>("shadow", 0, 0, 36);
      shadow->SetTransparentLevel(96);
      Ref<TImageWidget> image = MakeDirect<TImageWidget>("ball", 1, 0, 0);
      image->SetResourceName("balls");
      Ref<TAnimationWidget> glow = MakeDirect<TAnimationWidget>("glow", 2, 0, 0);
      glow->SetResourceName("ball_glow");
      Ref<TTextWidget> score = MakeDirect<TTextWidget>("score", 3, 0, 12);
      score->SetResourceName("font_small");
      score->SetPropertyValue("text", Variant("250"));
      Ref<IWidgetCollection> children = ball->GetChildren();
      children->AddWidget(shadow);
      children->AddWidget(image);
      children->AddWidget(glow);
      children->AddWidget(score);
      benchmark::DoNotOptimize(ball.get());
    }
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_FactoryCreate_direct)->Name("BM_FactoryCreate/direct");

void* CountedMalloc(std::size_t size) {
  ++gAllocations;
  return std::malloc(size);
}

void BM_FactoryCreate_pugixml(benchmark::State& state) {
  Register();
  // pugixml allocates through malloc unless told otherwise.
  pugi::set_memory_management_functions(CountedMalloc, std::free);
  const std::string text = SubstituteParams(kBall, BallParams().get());
  const long before = gAllocations;
  for (auto _ : state) {
    for (int i = 0; i < kCreations; ++i) {
      pugi::xml_document document;
      pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
      benchmark::DoNotOptimize(result.status);
      benchmark::DoNotOptimize(document.first_child().internal_object());
    }
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_FactoryCreate_pugixml)->Name("BM_FactoryCreate/pugixml");

}  // namespace

BENCHMARK_MAIN();
