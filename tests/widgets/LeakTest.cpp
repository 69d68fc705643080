/*
 * Checks that loading, running and tearing down a large window leaves the count of live objects
 * where it was before. A generated XML window of nested groups and rectangles, with a sound and a
 * widget factory, is loaded, walked and prepared. It is then driven for six frames, in which
 * factory-made widgets are added, take mouse capture and focus, and expire. Finally the window is
 * hidden and its links released before every reference leaves scope and the count is compared.
 */
#include <gtest/gtest.h>

#include "tests/widgets/WidgetFixtures.h"
#include "widgets/WidgetFactories.h"

namespace vc::test {
namespace {

using LeakTest = WidgetTest;

// A window of 1,000 widgets: 10 groups of 9 groups of 10 rectangles, with sounds and a factory.
std::string ThousandWidgets() {
  std::string xml =
      "<window width='800' height='600'><sounds><sound name='pop'/></sounds><widgets>";
  // n numbers the rectangles across all groups, so the names r0..r899 stay unique. The 10 × 9 × 10
  // = 900 rectangles plus 10 + 90 groups make the 1,000 widgets counted below.
  int n = 0;
  for (int g = 0; g < 10; ++g) {
    xml += "<widget name='g" + std::to_string(g) + "' type='group_widget' visible='yes'" +
           (g == 3 ? " caching='yes'" : "") + "><widgets>";
    for (int s = 0; s < 9; ++s) {
      xml += "<widget name='s" + std::to_string(s) + "' type='group_widget' visible='yes'" +
             " anchor_left='" + std::to_string(s * 20) + "'><widgets>";
      for (int r = 0; r < 10; ++r, ++n)
        xml += "<widget name='r" + std::to_string(n) +
               "' type='rect_widget' visible='yes' width='8' height='8' anchor_top='" +
               std::to_string(r * 10) + "' color='$FF808080'/>";
      xml += "</widgets></widget>";
    }
    xml += "</widgets></widget>";
  }
  xml +=
      "</widgets><widgetfactories><widgetfactory name='spark' type='WidgetFactory'>"
      "<widgetstring>&lt;widget name='%n%' type='probe_widget' timetolive='20' visible='yes'"
      " mousestop='yes' tabstop='yes'/&gt;</widgetstring></widgetfactory></widgetfactories>"
      "</window>";
  return xml;
}

TEST_F(LeakTest, AThousandWidgetWindowReturnsEveryObject) {
  const std::string xml = ThousandWidgets();
  Xml("<warm-up a='1'/>");  // long-lived tables of the XML library exist from here on
  // Taken only after the warm-up parse, so allocations that outlive every window do not count
  // against this one.
  const long before = LiveObjectCount();
  {
    Ref<TWindow> window = LoadWindow(xml);
    int total = 0;
    // Counts widgets at every depth, groups included, by recursing into any widget that has a
    // child collection.
    std::function<void(IWidgetCollection*)> count = [&](IWidgetCollection* c) {
      for (int i = 0; i < c->GetCount(); ++i) {
        ++total;
        if (Ref<IWidgetCollection> children = c->WidgetAt(i)->GetChildren()) count(children.get());
      }
    };
    count(window->GetWidgets().get());
    EXPECT_EQ(total, 1000);

    window->PrepareWidgets();
    window->FocusFirstTabStop();
    Ref<TSurface> back = Create<TSurface>();
    back->SetSize(800, 600);
    Ref<IWidget> group = window->GetWidgets()->FindWidget(Variant("g5"));
    auto* owner = dynamic_cast<IWidgetOwner*>(group.get());
    // Sparks live 20 and each frame advances 10, so those made in one frame die during the next
    // frame's update. The newest ones still hold capture and focus at teardown.
    for (int frame = 0; frame < 6; ++frame) {
      for (int k = 0; k < 5; ++k) {
        Ref<TParamCollection> params = Create<TParamCollection>();
        params->SetValue("n", Variant("p" + std::to_string(frame) + "_" + std::to_string(k)));
        if (Ref<IWidget> w = owner->CreateWidgetFromFactory("spark", params.get())) {
          w->SetParent(owner);
          group->GetChildren()->AddWidget(w);
          if (k == 0) window->SetMouseCapture(w.get());
          if (k == 1) window->SetFocusedWidget(w.get());
        }
      }
      window->Update(10);
      window->Draw(back.get());
      window->MouseEvent(mkDown, 5, 5, 0);
      window->KeyEvent(kkPressed, 9, 0);
    }
    window->Hide();
    window->ReleaseLinks();
  }
  TakeLog();
  EXPECT_EQ(LiveObjectCount(), before);
}

}  // namespace
}  // namespace vc::test
