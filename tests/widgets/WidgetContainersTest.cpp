/*
 * Tests the containers that hold widgets. These are the keyed collection with its z ordering and
 * case-insensitive unique names; groups that update, hit-test, bound and cache their children; and
 * decorators holding a single child, the replicator drawing it in a grid. Several tests load a
 * window from XML and give it the fixture's screen as owner, so an engine is reachable up the
 * owner chain. They end with ReleaseLinks. Updates and draws by probe widgets are read back as
 * lines from the fixture's log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/EngineGeneralClasses.h"
#include "foundation/XMLStorage.h"
#include "tests/widgets/WidgetFixtures.h"

namespace vc::test {
namespace {

using WidgetContainersTest = WidgetTest;

// Joins names in list order with single spaces; an empty list gives an empty string, as the sort
// test expects.
std::string Names(IWidgetCollection* c) {
  std::string out;
  for (int i = 0; i < c->GetCount(); ++i) out += (i ? " " : "") + c->WidgetAt(i)->GetName();
  return out;
}

// A group that stops the mouse, as controls do.
class TStopGroup : public TVisualGroupWidget {
 public:
  // Overriding only the mouse-stop flag turns on the child hit testing checked in GroupHitTesting.
  bool GetMouseStop() const override { return true; }
};

TEST_F(WidgetContainersTest, InsertionKeepsAscendingZWithEqualZInInsertionOrder) {
  Ref<TWidgetCollection> c = Create<TWidgetCollection>();
  c->AddWidget(Probe("a", 5));
  c->AddWidget(Probe("b", 1));
  c->AddWidget(Probe("c", 5));
  c->AddWidget(Probe("d", 3));
  // With z 5, 1, 5, 3 the list keeps ascending z, and the two widgets of z 5 stay in the order
  // they were added.
  EXPECT_EQ(Names(c.get()), "b d a c");
  EXPECT_FALSE(c->AddWidget(Probe("A", 0)));  // a name present, in another case
  EXPECT_FALSE(c->AddWidget(nullptr));
  EXPECT_EQ(c->GetCount(), 4);
  // Name lookups ignore case, so "C" finds c at index 3.
  EXPECT_EQ(c->IndexOf("C"), 3);
  // Typed and keyed lookups agree, with a key of any integer type.
  IWidgetCollection* list = c.get();
  EXPECT_EQ(list->At(1)->GetName(), "d");
  EXPECT_EQ(list->Find("C")->GetName(), "c");
  EXPECT_FALSE(list->At(4));
  EXPECT_FALSE(list->Find("x"));
  // A long index and an unsigned index both pick the same element as At(1).
  EXPECT_EQ(list->FindWidget(Variant(long(1))), list->At(1));
  EXPECT_EQ(list->FindWidget(Variant(1u)), list->At(1));

  // With sorting off, new widgets are appended, so z -7 lands last.
  c->SetSortByZ(false);
  c->AddWidget(Probe("e", -7));
  EXPECT_EQ(Names(c.get()), "b d a c e");
}

// Short lists compare names in place, long ones keep a key set: both must agree as the list
// grows past the switch, shrinks and is cleared.
TEST_F(WidgetContainersTest, NamesStayUniqueAsTheListGrowsAndShrinks) {
  Ref<TWidgetCollection> c = Create<TWidgetCollection>();
  for (int i = 0; i < 40; ++i) {
    const std::string name = "w" + std::to_string(i);
    // All probes here share one z, so the index equals the insertion order and "W39" is found at
    // 39.
    ASSERT_TRUE(c->AddWidget(Probe(name)));
    // Each round retries the first name and the newest one in another case, testing duplicates at
    // every size the list passes through.
    for (int j : {0, i}) EXPECT_FALSE(c->AddWidget(Probe("W" + std::to_string(j)))) << i;
  }
  EXPECT_EQ(c->IndexOf("W39"), 39);
  EXPECT_EQ(c->IndexOf("w40"), -1);
  c->Delete(Variant("w3"));
  // Removal by name and by index 0 must both free the names w3 and w0.
  c->Delete(Variant(0));
  EXPECT_FALSE(c->Contains("W0"));
  EXPECT_FALSE(c->Contains("w3"));
  EXPECT_TRUE(c->Contains("w39"));
  EXPECT_TRUE(c->AddWidget(Probe("w3")));
  EXPECT_FALSE(c->AddWidget(Probe("w3")));
  Ref<TProbeWidget>(dynamic_cast<TProbeWidget*>(c->FindWidget(Variant("w7")).get()))->SetDead(true);
  c->RemoveDead();
  EXPECT_FALSE(c->Contains("w7"));
  EXPECT_TRUE(c->AddWidget(Probe("w7")));
  // After Clear, names are taken again one by one, so a case variant of w1 is refused once more.
  c->Clear();
  EXPECT_FALSE(c->Contains("w39"));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(c->AddWidget(Probe("w" + std::to_string(i))));
  EXPECT_FALSE(c->AddWidget(Probe("W1")));
}

TEST_F(WidgetContainersTest, SortByZMovesTheLowestToTheEndPassByPass) {
  struct Case {
    std::vector<int> z;
    std::string order;
  };
  // Names are the z values with a letter for position, so ties show which one moved first.
  const Case cases[] = {
      {{3, 1, 2}, "1b 2c 3a"},
      {{5, 5, 1}, "1c 5a 5b"},
      {{2, 1, 1, 2}, "1c 1b 2a 2d"},  // ties: the higher position moves first unless it is 0
      {{}, ""},
  };
  // The result is ascending z, yet unlike insertion it does not keep ties in their first order;
  // the two 1s of the third case come out c before b.
  for (const Case& c : cases) {
    Ref<TWidgetCollection> list = Create<TWidgetCollection>();
    // Sorting is off while filling, so AddWidget keeps the given order and SortByZ alone decides
    // the result.
    list->SetSortByZ(false);
    for (std::size_t i = 0; i < c.z.size(); ++i)
      list->AddWidget(Probe(std::to_string(c.z[i]) + char('a' + i), c.z[i]));
    list->SortByZ();
    EXPECT_EQ(Names(list.get()), c.order);
  }
}

TEST_F(WidgetContainersTest, DeathAndRemovalWithinOneFrame) {
  Ref<TWindow> window = LoadWindow("<window/>");
  Ref<TVisualGroupWidget> group = Create<TVisualGroupWidget>();
  group->SetName("g");
  group->SetVisible(true);
  Ref<TProbeWidget> a = Probe("a", 0), b = Probe("b", 1), c = Probe("c", 2), d = Probe("d", 3);
  for (auto& w : {a, b, c, d}) group->GetChildren()->AddWidget(w);
  window->GetWidgets()->AddWidget(group);
  window->SetOwner(screen_.get());

  // b's clock reaches its 10 in this single update of 10, so it dies during this frame.
  b->SetProperty("timetolive", Variant(10));  // dies in its own update
  a->OnUpdate = [&](TProbeWidget&) {
    // Added during the pass: first updated on the next frame.
    Ref<TProbeWidget> late = Probe("late", 9);
    late->SetParent(group.get());
    group->GetChildren()->AddWidget(late);
    a->OnUpdate = nullptr;
  };
  c->OnUpdate = [&](TProbeWidget&) {
    group->GetChildren()->Delete(Variant("d"));  // removed during the pass: skipped
  };
  // a, b and c are updated. d is skipped because c deleted it first. late, added by a, waits for
  // the next frame. b, being dead, is gone from the children afterwards.
  window->Update(10);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"update a", "update b", "update c"}));
  EXPECT_EQ(Names(group->GetChildren().get()), "a c late");
  EXPECT_EQ(b->GetParent(), nullptr);  // links released before removal
  EXPECT_EQ(b->RefCount(), 1);         // only the test holds it now

  c->OnUpdate = nullptr;
  window->Update(10);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"update a", "update c", "update late"}));

  // Several deaths in one pass, a paused widget skipped, and the whole window's widget gone.
  a->SetProperty("timetolive", Variant(1));
  // a's clock is already 20, past its new life of 1, so the next update ends it. c is removed
  // though paused, because its dead flag is set.
  c->SetPaused(true);
  c->SetDead(true);
  window->Update(5);
  EXPECT_EQ(Names(group->GetChildren().get()), "late");
  group->SetDead(true);
  // The group itself is now dead and is taken out of the window's list like any other widget.
  window->Update(5);
  EXPECT_EQ(window->GetWidgets()->GetCount(), 0);
  EXPECT_EQ(Ref<IWidget>(group)->GetParent(), nullptr);
  Ref<IWidget> late = group->GetChildren()->FindWidget(Variant("late"));
  EXPECT_EQ(late->GetParent(), nullptr);  // the released group released its children
  window->ReleaseLinks();
}

TEST_F(WidgetContainersTest, RemoveDeadReleasesLastToFirstThenRemovesInOnePass) {
  Ref<TWidgetCollection> c = Create<TWidgetCollection>();
  for (const char* name : {"a", "b", "c", "d", "e"}) c->AddWidget(Probe(name));
  std::vector<std::string> released;
  for (const char* name : {"b", "d"}) {
    Ref<TProbeWidget> w(dynamic_cast<TProbeWidget*>(c->FindWidget(Variant(name)).get()));
    w->SetDead(true);
    w->OnRelease = [&](TProbeWidget& self) { released.push_back(self.GetName()); };
  }
  // A release that takes a live sibling out of the list does not confuse the removal.
  Ref<TProbeWidget>(dynamic_cast<TProbeWidget*>(c->FindWidget(Variant("d")).get()))->OnRelease =
      [&](TProbeWidget& self) {
        released.push_back(self.GetName());
        c->Delete(Variant("a"));
      };
  // d is released before b. Although d's release deletes a from the list, both b and d are still
  // removed, leaving c and e.
  c->RemoveDead();
  EXPECT_EQ(released, (std::vector<std::string>{"d", "b"}));
  EXPECT_EQ(Names(c.get()), "c e");
  EXPECT_FALSE(c->Contains("b"));
  EXPECT_TRUE(c->AddWidget(Probe("B")));  // the name is free again
}

TEST_F(WidgetContainersTest, ScreenPointsReachEachLevelInItsOwnCoordinates) {
  Ref<TWindow> window = LoadWindow(
      "<window left='100' top='50'><widgets><widget name='g' type='group_widget'"
      " anchor_left='10' anchor_top='20'><widgets><widget name='d' type='replicator_widget'"
      " anchor_left='7'><widgets><widget name='leaf' type='probe_widget'/></widgets></widget>"
      "</widgets></widget><widget name='top' type='probe_widget'/></widgets></window>");
  Ref<IWidget> group = window->GetWidgets()->FindWidget(Variant("g"));
  group->SetLeft(10.5);  // the child origin rounds to 11
  Ref<IWidget> deco = group->GetChildren()->FindWidget(Variant("d"));
  Ref<IWidget> leaf = dynamic_cast<TDecorateWidget*>(deco.get())->GetChild();
  Ref<IWidget> top = window->GetWidgets()->FindWidget(Variant("top"));
  // ScreenToClient answers in the coordinates the widget is placed in. For top these are the
  // window's: 130 − 100 = 30 and 90 − 50 = 40. For d they are g's: 130 − 100 − 11 = 19 and 90 − 50
  // − 20 = 20, without d's own anchor of 7.
  EXPECT_EQ(top->ScreenToClient(130, 90), (TPoint{30, 40}));
  EXPECT_EQ(deco->ScreenToClient(130, 90), (TPoint{19, 20}));
  EXPECT_EQ(leaf->ScreenToClient(130, 90), (TPoint{19, 20}));  // a decorator shares its origin
  EXPECT_EQ(leaf->GetParent(), dynamic_cast<IWidgetOwner*>(deco.get()));
  auto* owner = dynamic_cast<IWidgetOwner*>(deco.get());
  // The decorator finds the window, the engine and the screen as event handler by going up the
  // owner chain, and finds none after the links are released.
  EXPECT_EQ(owner->GetWindow(), static_cast<IWindow*>(window.get()));
  EXPECT_EQ(owner->GetEngine(), static_cast<IEngine*>(engine_.get()));
  EXPECT_EQ(owner->GetEventHandler(), static_cast<IEventHandler*>(screen_.get()));
  window->ReleaseLinks();
  EXPECT_EQ(leaf->GetParent(), nullptr);
  EXPECT_EQ(owner->GetEngine(), nullptr);
}

TEST_F(WidgetContainersTest, AFailingChildSkipsItsStepOnlyAndIsReportedOnce) {
  Ref<TWindow> window = LoadWindow(
      "<window><widgets><widget name='g' type='group_widget'><widgets>"
      "<widget name='bad' type='probe_widget'/><widget name='good' type='probe_widget'/>"
      "</widgets></widget></widgets></window>");
  Ref<IWidget> group = window->GetWidgets()->FindWidget(Variant("g"));
  ASSERT_TRUE(group);
  auto probe = [&](const char* name) {
    return Ref<TProbeWidget>(
        dynamic_cast<TProbeWidget*>(group->GetChildren()->FindWidget(Variant(name)).get()));
  };
  Ref<TProbeWidget> bad = probe("bad"), good = probe("good");
  ASSERT_TRUE(bad && good);
  std::vector<std::string> trace;
  engine_->Listener = [&](const std::string& line) { trace.push_back(line); };
  // The probe throws on every update. The group update neither throws nor stops, so good is still
  // updated, and the failure is reported once across both calls.
  bad->OnUpdate = [](TProbeWidget&) { throw std::runtime_error("broken"); };
  EXPECT_NO_THROW(group->Update(1));
  EXPECT_NO_THROW(group->Update(1));
  EXPECT_EQ(good->Updates, 2);
  EXPECT_EQ(trace, std::vector<std::string>{"error in update of widget bad: broken"});
  window->ReleaseLinks();
}

TEST_F(WidgetContainersTest, GroupHitTesting) {
  // Plain groups block the mouse; a stopping group answers its topmost child of equal z.
  Ref<TVisualGroupWidget> plain = Create<TVisualGroupWidget>();
  plain->SetVisible(true);
  Ref<TProbeWidget> inside = Probe("inside", 0, 0, 0, 10, 10);
  inside->MouseStop = true;
  plain->GetChildren()->AddWidget(inside);
  EXPECT_FALSE(plain->WidgetAtPoint(5, 5));

  Ref<TStopGroup> stop = Create<TStopGroup>();
  stop->SetVisible(true);
  stop->SetLeft(100.5);  // child origin at 101
  stop->SetTop(50);
  Ref<TProbeWidget> first = Probe("first", 1, 0, 0, 10, 10),
                    second = Probe("second", 1, 5, 0, 10, 10);
  first->MouseStop = second->MouseStop = true;
  stop->GetChildren()->AddWidget(first);
  stop->GetChildren()->AddWidget(second);
  struct Case {
    int x, y;
    const char* hit;
  };
  // first covers x 101..111 and second x 106..116, both y 50..60, edges included. A point in both
  // goes to second, added later at the same z. 117 and 100 fall just outside.
  const Case cases[] = {{101, 50, "first"},
                        {107, 55, "second"},
                        {116, 60, "second"},
                        {117, 60, nullptr},
                        {100, 50, nullptr}};
  for (const Case& c : cases) {
    Ref<IWidget> hit = stop->WidgetAtPoint(c.x, c.y);
    EXPECT_EQ(hit ? hit->GetName() : std::string("-"), c.hit ? c.hit : "-") << c.x << "," << c.y;
  }
  stop->SetVisible(false);
  EXPECT_FALSE(stop->WidgetAtPoint(107, 55));
}

TEST_F(WidgetContainersTest, GroupBoundsCoverVisibleChildrenAndTheOrigin) {
  Ref<TVisualGroupWidget> g = Create<TVisualGroupWidget>();
  g->SetLeft(20);
  g->SetTop(10);
  // With no children, the bounds shrink to the group's own origin, so the width is 0.
  EXPECT_EQ(g->GetBoundsRect(), (TRect{20, 10, 20, 10}));
  EXPECT_EQ(g->GetWidth(), 0);
  g->GetChildren()->AddWidget(Probe("a", 0, 5, 5, 10, 4));
  Ref<TProbeWidget> hidden = Probe("h", 0, -50, -50, 5, 5);
  hidden->SetVisible(false);
  g->GetChildren()->AddWidget(hidden);
  // The visible child at 5,5, sized 10 by 4, spans 25..35 and 15..19. Joined with the origin
  // 20,10, that gives 20..35 by 10..19: width 15 and height 9. The hidden child far to the upper
  // left is left out.
  EXPECT_EQ(g->GetBoundsRect(), (TRect{20, 10, 35, 19}));
  EXPECT_DOUBLE_EQ(g->GetGlobalLeft(), 20);
  EXPECT_EQ(g->GetWidth(), 15);
  EXPECT_EQ(g->GetHeight(), 9);
}

TEST_F(WidgetContainersTest, ReplicatorDrawsColumnByColumn) {
  Ref<TReplicatorWidget> r = Create<TReplicatorWidget>();
  r->LoadFromStorage(Xml("<widget cols='3' rows='2'><widgets>"
                         "<widget name='cell' type='probe_widget' width='10' height='20'"
                         " anchor_left='99'/>"
                         "<widget name='second' type='probe_widget'/></widgets></widget>")
                         .get());
  ASSERT_TRUE(r->GetChild());
  EXPECT_EQ(r->GetChild()->GetName(), "cell");  // only the first element is kept
  // The size is the cell's 10 by 20 times 3 columns and 2 rows.
  EXPECT_EQ(r->GetWidth(), 30);
  EXPECT_EQ(r->GetHeight(), 40);
  Ref<TSurface> s = Create<TSurface>();
  r->Draw(s.get(), 1, 2);
  // Each cell is drawn at the offset plus column × 10 and row × 20, with columns outermost; the
  // cell's own anchor_left of 99 is ignored.
  EXPECT_EQ(TakeLog(),
            (std::vector<std::string>{"draw cell 1,2", "draw cell 1,22", "draw cell 11,2",
                                      "draw cell 11,22", "draw cell 21,2", "draw cell 21,22"}));
  r->SetProperty("cols", Variant(0));
  r->Draw(s.get(), 0, 0);
  EXPECT_TRUE(TakeLog().empty());
  Ref<TReplicatorWidget> bare = Create<TReplicatorWidget>();
  bare->LoadFromStorage(Xml("<widget/>").get());
  // Without attributes the grid has one column, and with no child the size is 0.
  EXPECT_EQ(bare->GetProperty("cols").AsInt(), 1);
  EXPECT_EQ(bare->GetWidth(), 0);
}

TEST_F(WidgetContainersTest, DecoratorSwapsItsChildThroughTheProperty) {
  Ref<TBehaviourWidget> deco = Create<TBehaviourWidget>();
  Ref<TProbeWidget> one = Probe("one", 0, 3, 4), two = Probe("two");
  deco->SetProperty("widget", Variant(Ref<IUnknown>(Ref<IWidget>(one))));
  EXPECT_EQ(one->GetParent(), static_cast<IWidgetOwner*>(deco.get()));
  // The child is drawn at the decorator's offset plus its own position 3,4, hence 13,14.
  deco->Draw(Create<TSurface>().get(), 10, 10);
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"draw one 13,14"});
  // A new widget unlinks the old child before linking itself. A value that is no widget leaves no
  // child and unlinks the last one.
  deco->SetProperty("widget", Variant(Ref<IUnknown>(Ref<IWidget>(two))));
  EXPECT_EQ(one->GetParent(), nullptr);
  EXPECT_EQ(two->GetParent(), static_cast<IWidgetOwner*>(deco.get()));
  deco->SetProperty("widget", Variant("text"));
  EXPECT_FALSE(deco->GetChild());
  EXPECT_EQ(two->GetParent(), nullptr);
}

// The child is the widget whose XML text the attribute "widget" holds (as a template filled with
// a widget's text makes it), else the first widget element only. While the data is checked, an
// attribute that makes no widget is told, naming the decorator and why; an empty one (a template
// handed no widget) and a placeholder left unfilled (told where the template is filled) are not.
TEST_F(WidgetContainersTest, DecoratorTakesItsAttributesWidgetOrOnlyTheFirstWidgetElement) {
  const std::string ab =
      "<widget name='a' type='probe_widget'/><widget name='b' type='probe_widget'/>";
  struct Case {
    std::string widgets;
    const char* attribute;  // the attribute "widget" as written; null: none
    const char* child;      // empty: no child
    const char* why;        // why the attribute makes no widget, as told; null: nothing told
  };
  std::vector<std::string> told;
  SetPropertyWriteReport([&](const std::string& place, const std::string& message) {
    told.push_back(place + ": " + message);
  });
  // Reports are made only while checking is on; it is switched off again after the cases.
  TAttributeReadLog::SetChecking(true);
  const char* kBadType = "&lt;widget name=&quot;x&quot; type=&quot;no_such_type&quot;/&gt;";
  // Elements alone give the first element, never falling back to b, even when a has an unknown or
  // missing type. A well-formed attribute wins over the elements. An empty attribute, an unfilled
  // placeholder and each faulty attribute fall back to the first element.
  for (const Case& c : {
           Case{ab, nullptr, "a", nullptr},
           Case{"<widget name='a' type='no_such_type'/><widget name='b' type='probe_widget'/>",
                nullptr, "", nullptr},
           Case{"<widget name='a'/><widget name='b' type='probe_widget'/>", nullptr, "", nullptr},
           Case{"", nullptr, "", nullptr},
           Case{ab, "&lt;widget name=&quot;x&quot; type=&quot;probe_widget&quot;/&gt;", "x",
                nullptr},
           Case{"", "&lt;widget name=&quot;x&quot; type=&quot;probe_widget&quot;/&gt;", "x",
                nullptr},
           Case{ab, "", "a", nullptr},
           Case{ab, "%widget%", "a", nullptr},
           Case{ab, kBadType, "a", "its type \"no_such_type\" is no widget class"},
           Case{ab, "&lt;widget name=&quot;x", "a", "it does not parse"},
           Case{ab, "probe_widget", "a", "it is no XML element"},
       }) {
    SCOPED_TRACE(c.widgets + " / " + (c.attribute ? c.attribute : "-"));
    const std::string attribute =
        c.attribute ? std::string(" widget=\"") + c.attribute + "\"" : std::string();
    // Emptied before each load, so every case counts only its own reports.
    told.clear();
    Ref<TWindow> window =
        LoadWindow("<window><widgets><widget name='d' type='replicator_widget'" + attribute +
                   "><widgets>" + c.widgets + "</widgets></widget></widgets></window>");
    auto* deco =
        dynamic_cast<TDecorateWidget*>(window->GetWidgets()->FindWidget(Variant("d")).get());
    ASSERT_TRUE(deco);
    EXPECT_EQ(deco->GetChild() ? deco->GetChild()->GetName() : "", c.child);
    ASSERT_EQ(told.size(), c.why ? 1u : 0u) << testing::PrintToString(told);
    if (c.why) {
      // rfind from position 0 returning 0 means the report starts with this text; what follows the
      // reason is not compared.
      EXPECT_EQ(told[0].rfind("attribute \"widget\" of widget \"d\": its text makes no widget (" +
                                  std::string(c.why) + "): ",
                              0),
                0u)
          << told[0];
    }
    window->ReleaseLinks();
  }
  TAttributeReadLog::SetChecking(false);
  told.clear();
  // The same bad type, loaded with checking off, must give no report.
  LoadWindow(std::string("<window><widgets><widget name='d' type='replicator_widget' widget=\"") +
             kBadType + "\"/></widgets></window>")
      ->ReleaseLinks();
  EXPECT_TRUE(told.empty()) << "told only while the data is checked";
  // The hook captures told by reference, so it is removed before told leaves scope.
  SetPropertyWriteReport(nullptr);
}

TEST_F(WidgetContainersTest, CachingBuildsAndDropsTheCacheAtOnce) {
  Ref<TWindow> window = LoadWindow(
      "<window width='50' height='50'><widgets><widget name='g' type='group_widget' "
      "visible='yes' anchor_left='10' anchor_top='10'><widgets><widget name='r' type='rect_widget'"
      " visible='yes' anchor_left='-2' anchor_top='3' width='4' height='4' color='$FF00FF00'/>"
      "<widget name='R' type='rect_widget'/></widgets></widget></widgets></window>");
  Ref<TVisualGroupWidget> g(
      dynamic_cast<TVisualGroupWidget*>(window->GetWidgets()->FindWidget(Variant("g")).get()));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->GetChildren()->GetCount(), 1);  // "R" repeats "r"
  auto cache = [&] {
    return QueryInterface<ISurface>(g->GetProperty("cachesurface").AsInterface());
  };
  window->PrepareWidgets();
  EXPECT_FALSE(cache());
  g->SetProperty("caching", Variant(true));
  // Turning caching on builds the cache at once, with no draw in between.
  Ref<ISurface> built = cache();
  ASSERT_TRUE(built);
  // r at -2,3 with size 4 spans x 8..12 and y 13..17 once the group's 10,10 is added. The bounds
  // also cover the group's origin, so the height starts at 10, and r's top edge falls on row 3 of
  // the cache.
  EXPECT_EQ(built->GetWidth(), 4);  // bounds 8..12 wide, 10..17 high
  EXPECT_EQ(built->GetHeight(), 7);
  EXPECT_EQ(built->GetPixel(0, 3), (TRGBQuad{255, 0, 255, 0}));

  Ref<TSurface> s = Create<TSurface>();
  s->SetSize(50, 50);
  window->Draw(s.get());
  // Drawing puts r's pixels at x 8..11 and y 13..16; x 12 is the exclusive right edge, so its
  // green stays 0.
  EXPECT_EQ(s->GetPixel(8, 13), (TRGBQuad{255, 0, 255, 0}));
  EXPECT_EQ(s->GetPixel(11, 16), (TRGBQuad{255, 0, 255, 0}));
  EXPECT_EQ(s->GetPixel(12, 13).G, 0);

  g->SetProperty("caching", Variant(false));
  EXPECT_FALSE(cache());
  window->ReleaseLinks();
}

}  // namespace
}  // namespace vc::test
