// Screen windows through the widget classes and factories: any XML, a screen file or a bare
// window, loads into a window whose widgets update, draw, take input and make widgets from its
// factories without a crash; failures stay inside the frame as the game loop expects.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "foundation/Params.h"
#include "foundation/XMLStorage.h"
#include "fuzz/FuzzKit.h"
#include "tests/support/FakeEngine.h"
#include "tests/support/Registrations.h"
#include "widgets/WidgetFactories.h"
#include "widgets/WidgetWindow.h"

namespace {

using namespace vc;

class TFuzzScreen : public TAbstractObject,
                    public virtual IWindowOwner,
                    public virtual IEventHandler {
 public:
  IEngine* GetEngine() override { return Engine; }
  IGame* GetGame() override { return nullptr; }
  IEventHandler* GetEventHandler() override { return this; }
  void HandleEvent(IWidget*, int32_t, int32_t) override {}
  IEngine* Engine = nullptr;
};

void Exercise(IHierStorage* storage, IEngine* engine, IWindowOwner* owner) {
  const Ref<TWindow> window = Create<TWindow>();
  window->LoadFromStorage(storage);
  window->SetOwner(owner);
  window->PrepareWidgets();
  const Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("text", Variant("a<b"));
  params->SetValue("n", Variant(3));
  const Ref<IWidgetFactoryCollection> factories = window->GetFactories();
  for (int i = 0; factories && i < std::min(factories->GetCount(), 8); ++i) {
    if (const Ref<IWidgetFactory> factory = factories->FindWidgetFactory(Variant(i)))
      window->CreateWidgetFromFactory(factory->GetName(), params.get());
  }
  const Ref<ISurface> surface = engine->CreateSurface();
  surface->SetSize(160, 120);
  for (int frame = 0; frame < 3; ++frame) {
    window->Update(16);
    window->MouseEvent(0, 10 * frame, 10 * frame, 1);
    window->KeyEvent(0, 13, 0);
    window->Draw(surface.get());
  }
  window->ReleaseLinks();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  test::RegisterThroughControls();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Ref<IHierStorage> storage = fuzz::InputAsXml(data, size);
  if (!storage) return 0;
  const Ref<test::TFakeEngine> engine = Create<test::TFakeEngine>();
  const Ref<TFuzzScreen> screen = Create<TFuzzScreen>();
  screen->Engine = engine.get();
  const Ref<IHierStorage> window = storage->GetSection("window", 0);
  try {
    Exercise(window ? window.get() : storage.get(), engine.get(), screen.get());
  } catch (const std::exception&) {
    // A screen whose file cannot be loaded is refused by the caller, as the game does.
  }
  return 0;
}
