// Where the road tests click: loads a resources folder as the program does, without a display,
// with the options a first start has and one player, shows each screen named and prints where
// its widgets are drawn in the 800x600 picture.
//   vellichord_places RESOURCES SCREEN/WIDGET[.CHILD...][#ROW]...
// prints one line for each place asked, in the order asked:
//   SCREEN/WIDGET... X Y LEFT TOP RIGHT BOTTOM
// X Y the middle of the drawn rectangle, RIGHT and BOTTOM just past it. The first name is found
// anywhere in the screen's widget tree (the top level first), each dotted one among the children
// of the one before. "#ROW" asks for a row of a list box: its content box's width by the band of
// points a click selects that row at. Fails with a message naming every place not found.
#include <cstdint>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/ListControls.h"
#include "engine/Engine.h"
#include "engine/GlobalOptions.h"
#include "engine/MultiLanguages.h"
#include "engine/ProductConstants.h"
#include "engine/UserProfile.h"
#include "foundation/NumberText.h"
#include "platform/headless/HeadlessPlatform.h"
#include "screens/ScreenRegistry.h"
#include "tests/support/ScreenPlace.h"
#include "tests/support/TempFolder.h"
#include "widgets/Game.h"
#include "widgets/GameScreen.h"
#include "widgets/WidgetWindow.h"

namespace {

using namespace vc;

struct Asked {
  std::string Text, Screen, Path;
  int Row = -1;
};

std::optional<Asked> Parse(const std::string& text) {
  Asked a{text, "", "", -1};
  const size_t slash = text.find('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == text.size()) return std::nullopt;
  a.Screen = text.substr(0, slash);
  a.Path = text.substr(slash + 1);
  if (const size_t hash = a.Path.find('#'); hash != std::string::npos) {
    int32_t row = 0;
    if (!TryParseInt32(std::string_view(a.Path).substr(hash + 1), row) || row < 0)
      return std::nullopt;
    a.Row = row;
    a.Path.resize(hash);
  }
  return a;
}

Ref<IWidget> FindPath(TGameScreen& screen, const std::string& path) {
  std::vector<std::string> names;
  for (size_t from = 0;;) {
    const size_t dot = path.find('.', from);
    names.push_back(path.substr(from, dot - from));
    if (dot == std::string::npos) break;
    from = dot + 1;
  }
  Ref<IWidget> w = screen.FindWidget(names[0]);
  auto* window = dynamic_cast<TWindow*>(screen.GetWindow().get());
  if (!w && window) w = test::FindInTree(window->GetWidgets().get(), names[0]);
  for (size_t i = 1; w && i < names.size(); ++i) {
    Ref<IWidgetCollection> children = w->GetChildren();
    w = children ? children->FindWidget(Variant(names[i])) : nullptr;
  }
  return w;
}

// The rectangle of a list box's row: the points of its content box a click selects it at.
std::optional<TRect> RowRect(IWidget& widget, int row) {
  auto* list = dynamic_cast<TListBoxControl*>(&widget);
  if (!list) return std::nullopt;
  Ref<IWidgetCollection> children = list->GetChildren();
  Ref<IWidget> content = children ? children->FindWidget(Variant("image_contentbox")) : nullptr;
  const TRect box = content ? test::ScreenRect(*content) : test::ScreenRect(widget);
  // RowAtPoint takes the list's parent's coordinates: the list's own bounds are in them.
  const TRect own = test::ScreenRect(widget), bounds = widget.GetBoundsRect();
  const int dx = bounds.Left - own.Left, dy = bounds.Top - own.Top;
  const int x = (box.Left + box.Right) / 2;
  int top = -1, bottom = -1;
  for (int y = box.Top; y < box.Bottom; ++y)
    if (list->RowAtPoint(x + dx, y + dy) == list->GetTopRow() + row) {
      if (top < 0) top = y;
      bottom = y + 1;
    }
  if (top < 0) return std::nullopt;
  return TRect{box.Left, top, box.Right, bottom};
}

int Fail(const std::string& message) {
  std::cerr << "vellichord_places: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Fail("usage: vellichord_places RESOURCES SCREEN/WIDGET[.CHILD...][#ROW]...");
  std::vector<Asked> asked;
  for (int i = 2; i < argc; ++i) {
    std::optional<Asked> a = Parse(argv[i]);
    if (!a) return Fail("not a place: " + std::string(argv[i]));
    asked.push_back(*a);
  }

  RegisterAllClasses();
  test::TempFolder user("vc-places");
  THeadlessHost host;
  THeadlessVideo video(host);
  TRecordingAudio audio;
  host.DataHome = user.String();
  host.ResourcesDir = std::string(argv[1]) + "/";
  // The options a first start has; nothing is written where the player's own are kept.
  SetGlobalOptionsFile(user.String() + "/options");
  SetDefaultLanguageFileName(DefaultLanguageFile);
  std::vector<std::string> errors;
  std::map<std::string, std::vector<const Asked*>> byScreen;
  std::map<const Asked*, TRect> found;
  {
    Ref<TEngine> engine = CreateEngine(host, video, audio);
    engine->Errors().Sink = [&](const std::string& line) { errors.push_back(line); };
    auto* game = engine->Initialize(GameDescriptionFile) && engine->ApplySettings()
                     ? dynamic_cast<TGame*>(engine->Game().get())
                     : nullptr;
    if (!game) {
      const std::string why = engine->StartError();
      engine->Finalize();
      return Fail("the resources in " + std::string(argv[1]) + " do not start: " + why);
    }
    auto tick = [&] {
      host.Advance(10);
      engine->ProcessFrame();
    };
    tick();
    // A player, as the screens past the first start have one.
    if (Ref<IUserProfileCollection> profiles = game->GetUserProfiles();
        profiles && profiles->AddProfile("Road"))
      profiles->SelectProfile("Road");

    for (const Asked& a : asked) byScreen[a.Screen].push_back(&a);
    for (const auto& [name, places] : byScreen) {
      auto* screen =
          dynamic_cast<TGameScreen*>(game->GameScreens->FindGameScreen(Variant(name)).get());
      if (!screen) continue;
      // Shown, so that what the screen sets up as it shows (a slider's thumb at the stored
      // volume, a page's buttons) stands where a player sees it; then closed with whatever it
      // showed over itself.
      const int below = game->ShownScreens->GetCount();
      game->ShowGameScreen(name, nullptr);
      tick();
      for (const Asked* a : places) {
        Ref<IWidget> w = FindPath(*screen, a->Path);
        if (!w) continue;
        if (a->Row < 0) {
          found[a] = test::ScreenRect(*w);
        } else if (std::optional<TRect> r = RowRect(*w, a->Row)) {
          found[a] = *r;
        }
      }
      while (game->ShownScreens->GetCount() > below) {
        const int top = game->ShownScreens->GetCount() - 1;
        Ref<IGameScreenSlave> shown = game->ShownScreens->At(top);
        if (!game->CloseGameScreen(shown.get(), nullptr)) break;
        tick();
      }
    }
    engine->Finalize();
  }
  SetGlobalOptionsFile(DefaultOptionsFilePath());

  std::string missing;
  for (const Asked& a : asked) {
    auto it = found.find(&a);
    if (it == found.end() || it->second.Right <= it->second.Left ||
        it->second.Bottom <= it->second.Top) {
      missing += " " + a.Text;
      continue;
    }
    const TRect r = it->second;
    std::cout << a.Text << " " << (r.Left + r.Right) / 2 << " " << (r.Top + r.Bottom) / 2 << " "
              << r.Left << " " << r.Top << " " << r.Right << " " << r.Bottom << "\n";
  }
  if (!missing.empty()) {
    for (const std::string& line : errors) std::cerr << line << "\n";
    return Fail("no such place drawn:" + missing);
  }
  return 0;
}
