/*
 * Exercises what every widget shares: lifetime by time to live, restart, named properties, loading
 * from and saving to XML storage, the attribute readers used while loading, hit testing, bounds
 * rounding, sounds through the parent chain, and drawing by the rectangle and surface widgets.
 * Each test builds its widgets from the fixture's helpers. Where an engine is needed, the widget
 * is placed in a window owned by the fixture's screen, whose links are released at the end.
 */
#include <gtest/gtest.h>

#include "tests/widgets/WidgetFixtures.h"

namespace vc::test {
namespace {

using WidgetBaseTest = WidgetTest;

TEST_F(WidgetBaseTest, LifetimeEndsByTimeOnlyWhenPositive) {
  struct Case {
    int ttl, dt, updates;
    bool dead;
    int time;
  };
  // A positive life ends once the accumulated time reaches it: 40 + 40 = 80 lives, a third update
  // reaching 120 dies, and 100 reaching exactly 100 dies. Zero and negative lives never end. The
  // last case shows the time stopping at INT32_MAX rather than overflowing when INT32_MAX is added
  // twice.
  const Case cases[] = {{0, 1000, 5, false, 5000}, {-5, 10, 3, false, 30},
                        {100, 40, 2, false, 80},   {100, 40, 3, true, 120},
                        {100, 100, 1, true, 100},  {INT32_MAX, INT32_MAX, 2, true, INT32_MAX}};
  for (const Case& c : cases) {
    Ref<TProbeWidget> w = Probe("w");
    w->SetProperty("timetolive", Variant(c.ttl));
    for (int i = 0; i < c.updates; ++i) w->Update(c.dt);
    EXPECT_EQ(w->IsDead(), c.dead) << c.ttl << " " << c.dt;
    EXPECT_EQ(w->GetProperty("currenttime").AsInt(), c.time) << c.ttl << " " << c.dt;
  }
}

TEST_F(WidgetBaseTest, RestartUnpausesAndRewindsButKeepsDeath) {
  Ref<TProbeWidget> w = Probe("w");
  w->SetProperty("currenttime", Variant(500));
  w->Pause();
  w->SetDead(true);
  w->Restart();
  EXPECT_FALSE(w->IsPaused());
  EXPECT_EQ(w->GetProperty("currenttime").AsInt(), 0);
  EXPECT_TRUE(w->IsDead());
}

TEST_F(WidgetBaseTest, NamedProperties) {
  Ref<TProbeWidget> w = Probe("w", 2, 7.5, 3);
  IWidget* iw = w.get();
  struct Case {
    const char* name;
    Variant set;
    Variant expected;  // read back after the set
  };
  // Text is converted to the property's type ("true" to a boolean, "9" and "800" to integers). An
  // integer set on a position reads back as a double. 300 stored in a byte-wide level wraps to 300
  // − 256 = 44. A value that does not convert leaves the earlier 9 in place.
  const Case cases[] = {
      {"dead", Variant(true), Variant(true)},
      {"paused", Variant("true"), Variant(true)},
      {"visible", Variant(false), Variant(false)},
      {"z", Variant("9"), Variant(9)},
      {"anchor_left", Variant(12.25), Variant(12.25)},
      {"anchor_top", Variant(-4), Variant(-4.0)},
      {"currenttime", Variant(250), Variant(250)},
      {"timetolive", Variant("800"), Variant(800)},
      {"transparentlevel", Variant(300), Variant(44)},  // the low byte
      {"width", Variant(99), Variant(10)},              // read-only
      {"height", Variant(99), Variant(10)},
      {"z", Variant("not a number"), Variant(9)},  // unchanged
  };
  for (const Case& c : cases) {
    iw->SetProperty(c.name, c.set);
    EXPECT_TRUE(iw->GetProperty(c.name) == c.expected) << c.name;
  }
  // "left" follows the position but cannot move it; "anchor_left" does.
  EXPECT_DOUBLE_EQ(iw->GetProperty("left").AsDouble(), 12.25);
  // Writing "left" is accepted without effect; the position stays at the anchor set above.
  iw->SetProperty("left", Variant(1.0));
  EXPECT_DOUBLE_EQ(w->GetLeft(), 12.25);
  // Names compare exactly: another case is no property of the widget.
  EXPECT_TRUE(iw->GetProperty("Dead").IsNull());
  EXPECT_TRUE(iw->GetProperty("owner").AsInterface() == nullptr);
}

TEST_F(WidgetBaseTest, XmlDefaultsAndRoundTrip) {
  Ref<TRectWidget> w = Create<TRectWidget>();
  // Each attribute hits a fallback: "x" is no number, so the time stays 0. "Yes" is not the exact
  // word. Visibility is absent. anchor_top's "7.5" fails the integer read and leaves 0.
  w->LoadFromStorage(Xml("<widget name='r' type='rect_widget' currenttime='x' timetolive='40'"
                         " anchor_left='7' anchor_top='7.5' paused='Yes' width='5'/>")
                         .get());
  EXPECT_EQ(w->GetTransparentLevel(), 255);
  EXPECT_EQ(w->GetProperty("currenttime").AsInt(), 0);
  EXPECT_EQ(w->GetProperty("timetolive").AsInt(), 40);
  EXPECT_FALSE(w->IsPaused());    // only "yes"
  EXPECT_FALSE(w->GetVisible());  // hidden unless the XML says "yes"
  EXPECT_DOUBLE_EQ(w->GetLeft(), 7.0);
  EXPECT_DOUBLE_EQ(w->GetTop(), 0.0);  // read as an integer
  EXPECT_EQ(w->GetWidth(), 5);

  w->SetTransparentLevel(128);
  w->SetLeft(7.5);
  w->SetPaused(true);
  // Saving writes the current state, so the left of 7.5 is written as a decimal, though loading
  // reads only integers.
  Ref<IHierStorageRoot> root = CreateStorage("widget");
  ASSERT_TRUE(root->SaveObject(w.get()));
  const std::string text = root->SaveToString();
  EXPECT_NE(text.find("anchor_left=\"7.5\""), std::string::npos) << text;
  EXPECT_NE(text.find("type=\"rect_widget\""), std::string::npos) << text;

  Ref<TRectWidget> back = Create<TRectWidget>();
  back->LoadFromStorage(Xml(text).get());
  EXPECT_EQ(back->GetTransparentLevel(), 128);
  EXPECT_TRUE(back->IsPaused());
  EXPECT_EQ(back->GetName(), "");          // the name is the creator's to set
  EXPECT_DOUBLE_EQ(back->GetLeft(), 0.0);  // 7.5 does not read back as an integer
}

TEST_F(WidgetBaseTest, AttributeReadsOfTextNumbersAndYes) {
  // Each attribute tests one rule of the integer reader. Leading zeros and surrounding spaces are
  // accepted, a $ prefix reads hexadecimal ($1F gives 31), and a minus sign is kept. 2147483647
  // fits, but 2147483648 overflows to the default. Trailing letters or an empty value also give
  // the default.
  Ref<IHierStorage> s = LoadStorageFromString(
      "<w a='12' b='0012' c='$1F' d=' 7 ' e='-3' f='999999999' g='2147483647' h='2147483648'"
      " i='12a' j='' k='1234567890' y='yes' n='Yes'/>");
  ASSERT_TRUE(s);
  // A value set as a number is kept typed and read as its text.
  s->GetNode()->SetVarAttr("t", Variant(41));
  const std::pair<const char*, int32_t> ints[] = {
      {"a", 12},         {"b", 12},        {"c", 31}, {"d", 7},  {"e", -3},
      {"f", 999999999},  {"g", INT32_MAX}, {"h", -1}, {"i", -1}, {"j", -1},
      {"k", 1234567890}, {"absent", -1},   {"t", 41}, {"", -1}};
  for (const auto& [name, value] : ints) EXPECT_EQ(ReadInt(s.get(), name, -1), value) << name;
  EXPECT_TRUE(ReadYes(s.get(), "y"));
  EXPECT_FALSE(ReadYes(s.get(), "n"));
  EXPECT_FALSE(ReadYes(s.get(), "absent"));
  EXPECT_EQ(ReadText(s.get(), "t", "x"), "41");
  EXPECT_EQ(ReadText(s.get(), "j", "x"), "");  // present and empty is not absent
  EXPECT_EQ(ReadText(s.get(), "absent", "x"), "x");
  EXPECT_EQ(ReadText(s.get(), "", "x"), "x");
}

TEST_F(WidgetBaseTest, ContainsPointIncludesBothEdges) {
  Ref<TProbeWidget> w = Probe("w", 0, 0, 0, 10, 10);
  struct Case {
    int x, y;
    bool inside;
  };
  // A 10 by 10 widget at the origin contains 0..10 inclusive on each axis, 11 points per axis; 11
  // and -1 fall outside.
  const Case cases[] = {{0, 0, true},   {10, 10, true}, {10, 0, true},  {11, 5, false},
                        {-1, 5, false}, {5, 11, false}, {5, -1, false}, {5, 5, true}};
  for (const Case& c : cases) EXPECT_EQ(w->ContainsPoint(c.x, c.y), c.inside) << c.x << "," << c.y;
  // Only a mouse stop is hit.
  EXPECT_FALSE(w->WidgetAtPoint(5, 5));
  w->MouseStop = true;
  EXPECT_TRUE(w->WidgetAtPoint(5, 5).get() == static_cast<IWidget*>(w.get()));
  w->SetVisible(false);
  EXPECT_FALSE(w->ContainsPoint(5, 5));
  EXPECT_FALSE(w->WidgetAtPoint(5, 5));
}

TEST_F(WidgetBaseTest, BoundsRoundHalfTowardPositiveInfinity) {
  struct Case {
    double left, top;
    int width;
    TRect expected;
  };
  // Left and top round half up, and right and bottom add the width and the height of 10. So 2.5
  // gives 3, -2.5 gives -2, -0.5 and 0.49 give 0, and a width of 0 leaves right equal to left.
  const Case cases[] = {{2.5, -2.5, 10, {3, -2, 13, 8}},
                        {-0.5, 0.49, 1, {0, 0, 1, 10}},
                        {1.5, 1.5, 0, {2, 2, 2, 12}}};
  for (const Case& c : cases) {
    Ref<TProbeWidget> w = Probe("w", 0, c.left, c.top, c.width, 10);
    EXPECT_EQ(w->GetBoundsRect(), c.expected) << c.left << "," << c.top;
  }
}

TEST_F(WidgetBaseTest, SoundsPlayThroughTheParentsEngineOnly) {
  const std::string xml =
      "<widget name='w' type='probe_widget'><sounds><sound name='click' resourcename='c'/>"
      "<sound name='Click'/><sound name='boom'/></sounds></widget>";
  Ref<TProbeWidget> w = Create<TProbeWidget>();
  w->LoadFromStorage(Xml(xml).get());
  ASSERT_TRUE(w->GetSounds());
  EXPECT_EQ(w->GetSounds()->GetCount(), 2);  // names compare without case

  w->PlaySound("click");  // no parent: nothing, and no crash
  EXPECT_TRUE(engine_->Played.empty());

  Ref<TWindow> window = LoadWindow("<window/>");
  window->GetWidgets()->AddWidget(w);
  window->SetOwner(screen_.get());
  // Only one of "click" and "Click" is kept, and the engine records it as "click" whatever case is
  // asked for.
  w->PlaySound("CLICK");
  w->PlaySound("missing");
  w->StopSound("boom");
  EXPECT_EQ(engine_->Played, std::vector<std::string>{"click"});
  EXPECT_EQ(engine_->Stopped, std::vector<std::string>{"boom"});
  window->ReleaseLinks();
  EXPECT_EQ(w->GetParent(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Paint widgets

Ref<TSurface> Canvas(int w, int h, TRGBQuad fill = {255, 0, 0, 0}) {
  // The default fill is opaque black, in the alpha, red, green, blue field order the drawing tests
  // read.
  Ref<TSurface> s = Create<TSurface>();
  s->SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s->SetPixel(x, y, fill);
  return s;
}

TEST_F(WidgetBaseTest, RectFillsExactlyItsSizeWithItsColourAndLevel) {
  Ref<TRectWidget> r = Create<TRectWidget>();
  // The colour's first byte is its alpha, so $80 over black gives red near 128. Drawn at 1,1, the
  // rectangle covers x 1..3 and y 1..2.
  r->LoadFromStorage(Xml("<widget color='$80FF0000' width='3' height='2'/>").get());
  Ref<TSurface> s = Canvas(8, 8);
  r->Draw(s.get(), 1, 1);
  const TRGBQuad inside = s->GetPixel(1, 1);
  EXPECT_NEAR(inside.R, 128, 2);  // half-transparent red over black
  EXPECT_EQ(inside.G, 0);
  EXPECT_EQ(s->GetPixel(3, 2), inside);
  EXPECT_EQ(s->GetPixel(4, 1), (TRGBQuad{255, 0, 0, 0}));  // width 3 covers x 1..3
  EXPECT_EQ(s->GetPixel(1, 3), (TRGBQuad{255, 0, 0, 0}));

  r->SetTransparentLevel(128);  // scales the colour's own alpha
  Ref<TSurface> t = Canvas(8, 8);
  r->Draw(t.get(), 0, 0);
  // Level 128 applied to alpha 128 leaves about a quarter of full red, hence near 64.
  EXPECT_NEAR(t->GetPixel(0, 0).R, 64, 3);

  r->SetWidth(0);  // an empty rectangle draws nothing
  Ref<TSurface> u = Canvas(8, 8);
  r->Draw(u.get(), 0, 0);
  EXPECT_EQ(u->GetPixel(0, 0), (TRGBQuad{255, 0, 0, 0}));
}

TEST_F(WidgetBaseTest, SurfaceWidgetCopiesOrFillsThroughItsAlpha) {
  Ref<TSurface> picture = Canvas(2, 2, TRGBQuad{255, 0, 200, 0});
  Ref<TSurfaceWidget> w = Create<TSurfaceWidget>();
  w->SetTransparentLevel(255);
  IWidget* iw = w.get();
  // Setting a surface sizes the widget to it, so the 2 by 2 picture drawn at 1,1 covers 1..2 and
  // leaves 3,3 untouched.
  iw->SetProperty("surface", Variant(Ref<IUnknown>(picture)));
  EXPECT_EQ(iw->GetWidth(), 2);
  Ref<TSurface> s = Canvas(4, 4);
  w->Draw(s.get(), 1, 1);
  EXPECT_EQ(s->GetPixel(2, 2).G, 200);
  EXPECT_EQ(s->GetPixel(3, 3).G, 0);

  // A mask whose alpha is 0 everywhere fills nothing.
  Ref<TSurface> clear = Canvas(2, 2, TRGBQuad{0, 9, 9, 9});
  clear->SetUseAlphaChannel(true);
  iw->SetProperty("surface", Variant(Ref<IUnknown>(clear)));
  // Draw mode 1 paints the fill colour where the surface's alpha allows, instead of copying the
  // surface's pixels.
  iw->SetProperty("drawmode", Variant(1));
  iw->SetProperty("fillcolor", Variant("$FF0000FF"));
  EXPECT_EQ(iw->GetProperty("fillcolor").AsInt64(), 0xFF0000FFLL);
  Ref<TSurface> t = Canvas(4, 4);
  w->Draw(t.get(), 0, 0);
  EXPECT_EQ(t->GetPixel(0, 0), (TRGBQuad{255, 0, 0, 0}));

  iw->SetProperty("surface", Variant("not a surface"));
  EXPECT_EQ(iw->GetWidth(), 0);
  EXPECT_TRUE(iw->GetProperty("surface").AsInterface() == nullptr);
}

TEST_F(WidgetBaseTest, RenderToSurfaceNeedsAnEngineAndPlacesTheBoundsAtTheOrigin) {
  Ref<TRectWidget> r = Create<TRectWidget>();
  r->SetWidth(30);
  r->SetHeight(20);
  r->SetLeft(12);
  r->SetTop(4);
  r->SetTransparentLevel(255);
  r->SetColor(TRGBQuad{255, 10, 20, 30});
  r->SetVisible(true);
  EXPECT_FALSE(r->RenderToSurface());  // no parent chain to an engine

  Ref<TWindow> window = LoadWindow("<window/>");
  window->GetWidgets()->AddWidget(r);
  window->SetOwner(screen_.get());
  // Once the window has the screen as owner, an engine is reachable. The result has exactly the
  // bounds' size and an alpha channel. It puts the rectangle's left 12 and top 4 at pixel 0,0, so
  // both corners carry the colour.
  Ref<ISurface> s = r->RenderToSurface();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetWidth(), 30);
  EXPECT_EQ(s->GetHeight(), 20);
  EXPECT_TRUE(s->GetUseAlphaChannel());
  EXPECT_EQ(s->GetPixel(0, 0), (TRGBQuad{255, 10, 20, 30}));
  EXPECT_EQ(s->GetPixel(29, 19), (TRGBQuad{255, 10, 20, 30}));
  window->ReleaseLinks();
}

}  // namespace
}  // namespace vc::test
