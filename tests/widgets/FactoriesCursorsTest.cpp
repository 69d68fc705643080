/*
 * Tests widget factories, which fill the `%name%` placeholders of a text template from a parameter
 * list and parse the result into a widget, and tests the cursor collection. `Params` builds the
 * ordered parameter lists, and `SavedWidgetText` turns a widget into its saved XML. That lets a
 * factory's product be compared with parsing the substituted text directly. The cases cover
 * substitution order, templates that break, reports of unfilled placeholders while data is
 * checked, factory lookup climbing from groups to the window, and cursor names, hot spots and
 * drawing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/EngineGeneralClasses.h"
#include "foundation/XMLStorage.h"
#include "tests/widgets/WidgetFixtures.h"
#include "widgets/GameCursors.h"
#include "widgets/WidgetFactories.h"

namespace vc::test {
namespace {

using FactoriesTest = WidgetTest;
using CursorsTest = WidgetTest;

// Parameters keep the order of `pairs`, and substitution applies them in that order, which the
// chained-placeholder cases below depend on.
Ref<TParamCollection> Params(std::initializer_list<std::pair<const char*, Variant>> pairs) {
  Ref<TParamCollection> params = Create<TParamCollection>();
  for (const auto& [name, value] : pairs) {
    Ref<TParam> p = Create<TParam>();
    p->SetName(name);
    p->SetValue(value);
    params->AddParam(p);  // a name present in another case is refused, as in every list
  }
  return params;
}

// A widget as the text it saves, "-" for none: two widgets alike in every saved value compare
// equal.
std::string SavedWidgetText(const Ref<IWidget>& w) {
  // The widget is saved under a fresh "widget" root, so two widgets give the same string exactly
  // when every saved value matches.
  Ref<IPersistObject> persist = QueryInterface<IPersistObject>(w);
  if (!persist) return "-";
  Ref<IHierStorageRoot> root = CreateStorage("widget");
  root->SaveObject(persist.get());
  return root->SaveToString();
}

TEST_F(FactoriesTest, SubstitutionIsTextualCaseSensitiveAndFillsEveryOccurrence) {
  struct Case {
    const char* text;
    std::initializer_list<std::pair<const char*, Variant>> params;
    const char* expected;
  };
  // Each parameter is applied in turn over the whole current text. Case three: a turns "[%a%]"
  // into "[%b%]", then b gives "[x]". Case four: b gives "[%a%]", then a gives "[x]". Case five:
  // a's own value is inserted once and not searched again, because no later parameter is named a.
  const Case cases[] = {
      {"%Score%/%score%", {{"Score", Variant(150)}, {"score", Variant(7)}}, "150/%score%"},
      {"%a%%b%-%a%%b%", {{"a", Variant("1")}, {"b", Variant("2")}}, "12-12"},
      {"[%a%]", {{"a", Variant("%b%")}, {"b", Variant("x")}}, "[x]"},  // later params fill it
      {"[%b%]", {{"b", Variant("%a%")}, {"a", Variant("x")}}, "[x]"},
      {"[%a%]", {{"a", Variant("%a%%a%")}}, "[%a%%a%]"},  // inserted text is not rescanned
      {"%missing% %a%", {{"a", Variant("")}}, "%missing% "},
      {"%a%", {{"a", Variant(true)}}, "True"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SubstituteParams(c.text, Params(c.params).get()), c.expected) << c.text;
  // With no parameter list the text comes back unchanged.
  EXPECT_EQ(SubstituteParams("%a%", nullptr), "%a%");
  EXPECT_EQ(XmlEscape("a<b & \"c\" 'd'>"), "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;");
}

// The template sits escaped inside `widgetstring`, so after loading, `WidgetString` holds the
// markup itself.
TEST_F(FactoriesTest, CreateWidgetAnswersNilWhenTheTemplateBreaks) {
  Ref<TWidgetFactory> f = Create<TWidgetFactory>();
  f->LoadFromStorage(Xml("<widgetfactory name='caption'><widgetstring>"
                         "&lt;widget name='%name%' type='rect_widget' width='%w%'/&gt;"
                         "</widgetstring></widgetfactory>")
                         .get());
  EXPECT_EQ(f->GetName(), "caption");
  Ref<IWidget> w = f->CreateWidget(Params({{"name", Variant("c1")}, {"w", Variant(12)}}).get());
  ASSERT_TRUE(w);
  EXPECT_EQ(w->GetName(), "c1");
  EXPECT_EQ(w->GetWidth(), 12);
  // A factory's widget is made detached; placing it is the caller's job.
  EXPECT_EQ(w->GetParent(), nullptr);

  // Plain text with markup characters breaks the template unless the caller escapes it.
  EXPECT_FALSE(f->CreateWidget(Params({{"name", Variant("a<b")}}).get()));
  w = f->CreateWidget(Params({{"name", Variant(XmlEscape("a<b"))}}).get());
  ASSERT_TRUE(w);
  EXPECT_EQ(w->GetName(), "a<b");
  // A template may be given XML on purpose.
  Ref<TWidgetFactory> g = Create<TWidgetFactory>();
  // Set directly, the template is not unescaped, and `%extra%` inserts whole attributes.
  g->WidgetString = "<widget name='x' type='%t%' %extra%/>";
  w = g->CreateWidget(
      Params({{"t", Variant("rect_widget")}, {"extra", Variant("width='5' height='6'")}}).get());
  ASSERT_TRUE(w);
  EXPECT_EQ(w->GetHeight(), 6);
  EXPECT_FALSE(g->CreateWidget(Params({{"t", Variant("no_such_type")}}).get()));
  // "Window" is a registered type but not a widget, so creation fails as it does for an unknown
  // type.
  EXPECT_FALSE(g->CreateWidget(Params({{"t", Variant("Window")}}).get()));  // not a widget
  g->WidgetString.clear();
  EXPECT_FALSE(g->CreateWidget(nullptr));
}

// A "%name%" that no parameter fills reaches the widget as its own text: while the data is
// checked it is told, naming template and placeholder, once each; percentages, text that only
// looks like a placeholder and what a value brings along are not.
TEST_F(FactoriesTest, PlaceholdersLeftUnfilledAreToldOnce) {
  std::vector<std::string> told;
  SetPropertyWriteReport([&](const std::string& place, const std::string& message) {
    told.push_back(place + ": " + message);
  });
  Ref<TWidgetFactory> f = Create<TWidgetFactory>();
  f->SetName("flight");
  f->WidgetString =
      "<widget name='%name%: 100% of %what is% %' type='rect_widget' width='%w%' height='%h%' "
      "color='%fill%%tone%'/>";
  const auto make = [&](const Ref<TParamCollection>& params) {
    told.clear();
    EXPECT_TRUE(f->CreateWidget(params.get()));
    return told;
  };
  const auto place = [](const char* name) {
    return "placeholder \"%" + std::string(name) +
           "%\" of template \"flight\": no parameter fills it";
  };
  const auto all = [](const char* value) {
    return Params({{"name", Variant("f")},
                   {"w", Variant(value)},
                   {"h", Variant(2)},
                   {"fill", Variant("$FF")},
                   {"tone", Variant("102030")}});
  };

  // Checking is a global switch and so is the report callback; both are turned off again at the
  // end so later tests are untouched.
  TAttributeReadLog::SetChecking(false);
  EXPECT_EQ(make(Params({{"name", Variant("a")}})), std::vector<std::string>{})
      << "told only while the data is checked";
  TAttributeReadLog::SetChecking(true);
  EXPECT_EQ(make(all("4")), std::vector<std::string>{});
  EXPECT_EQ(make(all("%zz%")), std::vector<std::string>{}) << "a value is data, not template";
  // Trace: h and tone are unfilled and reported for the first time. The next call leaves w, fill,
  // h and tone unfilled but reports only w and fill. The last leaves fill, h and tone, all already
  // reported, so nothing is told: each template and placeholder pair is reported once across
  // calls.
  EXPECT_EQ(make(Params({{"name", Variant("b")}, {"w", Variant(3)}, {"fill", Variant("$FF")}})),
            (std::vector<std::string>{place("h"), place("tone")}));
  EXPECT_EQ(make(Params({{"name", Variant("c")}})),
            (std::vector<std::string>{place("w"), place("fill")}))
      << "h and tone were told already";
  EXPECT_EQ(make(Params({{"name", Variant("d")}, {"w", Variant(3)}})), std::vector<std::string>{});
  TAttributeReadLog::SetChecking(false);
  SetPropertyWriteReport(nullptr);
}

// Every widget a factory makes must be the one its filled-in text describes, however the
// factory gets there.
TEST_F(FactoriesTest, CreationMatchesParsingTheFilledInText) {
  struct Case {
    const char* text;
    std::initializer_list<std::pair<const char*, Variant>> params;
  };
  // The two children share the name "r", and `%x%` feeds both the group's anchor and the second
  // child's anchor.
  const char* const group =
      "<widget name='%name%' type='group_widget' visible='yes' anchor_left='%x%'><widgets>"
      "<widget name='r' type='rect_widget' width='%w%' height='%w%' color='$FF%c%'/>"
      "<widget name='r' type='rect_widget' width='1' anchor_top='%x%'/></widgets></widget>";
  // The case "a'b" breaks the quote on both sides, so both give "-". In the `%[%v%]%` case, v
  // first yields "%[mid]%", which the "[mid]" parameter then turns into "joined". A value "%x%"
  // given before x is filled by x.
  const Case cases[] = {
      {group, {{"name", Variant("b1")}, {"x", Variant(12)}, {"w", 7}, {"c", Variant("102030")}}},
      {group, {{"x", Variant(-3)}, {"name", Variant("b2")}, {"w", Variant("5")}}},  // no c
      {group, {{"name", Variant("a&lt;b")}, {"x", Variant(1)}}},  // escaped by the caller
      {group, {{"name", Variant("a'b")}}},                        // closes the quote: no widget
      {group, {{"name", Variant("%x%")}, {"x", Variant(4)}}},     // filled by the later param
      {group, {{"name", Variant("")}, {"x", Variant(4)}}},
      {"<widget name='x&amp;%n%' type='rect_widget' width='%n%%n%'/>", {{"n", Variant(3)}}},
      {"<widget name='%[%v%]%' type='rect_widget'/>",
       {{"v", Variant("mid")}, {"[mid]", Variant("joined")}}},
      {"<widget name='%a%%b%' type='rect_widget' width='%a%%b%'/>",
       {{"a", Variant("")}, {"b", Variant(9)}}},
      {"<widget name='n%zz%' type='rect_widget' width='%zz%' height='%h%'/>", {{"h", Variant(2)}}},
      {"<widget name='x' type='%t%' %extra%/>",
       {{"t", Variant("rect_widget")}, {"extra", Variant("width='5' height='6'")}}},
      {"<widget name='d' type='rect_widget' width='%w%' width='3'/>", {{"w", Variant(8)}}},
      {"<widget name='%n%' type='rect_widget'><!-- %n% --></widget>", {{"n", Variant("c")}}},
      {"<widget name='%n%' type='rect_widget' width='%n%'/>", {{"n", Variant("\xC3\xA9")}}},
      // Names that differ from ones the widget reads only in an inner letter.
      {"<widget name='%n%' type='rect_widget' transparentXevel='7' anchor_lXft='9' "
       "currenXtime='5' width='%n%'/>",
       {{"n", Variant(4)}}},
      // The first child's factory reads its template's text, so the later widgets and the
      // group's own last read answer from the parsed filled-in text.
      {"<widget name='g' type='group_widget' anchor_left='%x%' caching='yes'><widgets>"
       "<widget name='f' type='group_widget'><widgetfactories><widgetfactory name='i' "
       "type='WidgetFactory'><widgetstring>t</widgetstring></widgetfactory></widgetfactories>"
       "</widget><widget name='r' type='rect_widget' width='%x%' z='%x%' visible='yes' "
       "transparentlevel='%x%'/></widgets></widget>",
       {{"x", Variant(7)}}},
  };
  // One factory is reused with each case's template in turn. Each case is created twice, so a
  // second creation from the same factory must still match the first and the parsed text.
  Ref<TWidgetFactory> factory = Create<TWidgetFactory>();
  for (const Case& c : cases) {
    Ref<TParamCollection> params = Params(c.params);
    factory->WidgetString = c.text;
    const std::string expected = SavedWidgetText(CreateWidgetFromStorage(
        LoadStorageFromString(SubstituteParams(c.text, params.get())).get()));
    for (int round = 0; round < 2; ++round)
      EXPECT_EQ(SavedWidgetText(factory->CreateWidget(params.get())), expected)
          << c.text << " " << round;
  }

  // A template whose group carries its own factories reads the nested template's text.
  factory->WidgetString =
      "<widget name='g' type='group_widget' anchor_left='%x%'><widgetfactories>"
      "<widgetfactory name='inner' type='WidgetFactory'><widgetstring>&lt;widget name='%n%' "
      "type='rect_widget' width='%w%'/&gt;</widgetstring></widgetfactory></widgetfactories>"
      "<widgets><widget name='r' type='rect_widget' width='%x%'/></widgets></widget>";
  // Only `%x%` is filled, so the inner factory keeps its escaped `%n%` and `%w%` for its own later
  // creation.
  Ref<IWidget> made = factory->CreateWidget(Params({{"x", Variant(6)}}).get());
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetLeft(), 6);
  EXPECT_EQ(made->GetChildren()->FindWidget(Variant("r"))->GetWidth(), 6);
  auto* owner = dynamic_cast<IWidgetOwner*>(made.get());
  ASSERT_TRUE(owner);
  // The inner factory now fills its placeholders from its own parameters, giving "deep" with width
  // 2.
  Ref<IWidget> inner =
      owner->CreateWidgetFromFactory("inner", Params({{"n", Variant("deep")}, {"w", 2}}).get());
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->GetName(), "deep");
  EXPECT_EQ(inner->GetWidth(), 2);
}

// A template whose type is a parameter is read by different classes, each asking for other
// names in another order, from one creation to the next.
TEST_F(FactoriesTest, CreationsAsDifferentClassesMatchParsing) {
  Ref<TWidgetFactory> factory = Create<TWidgetFactory>();
  factory->WidgetString =
      "<widget name='w%v%' type='%t%' visible='yes' z='2' width='%v%' height='4' caching='yes' "
      "anchor_left='%v%' color='$FF0000%v%' transparentlevel='9'><widgets>"
      "<widget name='c' type='%t%' width='%v%' anchor_top='%v%'/></widgets></widget>";
  // The classes alternate, so consecutive creations from one factory are read by different
  // classes. v runs from 10 to 18, giving names such as w10 and colours such as $FF000010.
  const char* const types[] = {"rect_widget",    "group_widget", "rect_widget",
                               "surface_widget", "group_widget", "group_widget",
                               "rect_widget",    "rect_widget",  "replicator_widget"};
  int v = 10;
  for (const char* type : types) {
    Ref<TParamCollection> params = Params({{"t", Variant(type)}, {"v", Variant(v++)}});
    const std::string expected = SavedWidgetText(CreateWidgetFromStorage(
        LoadStorageFromString(SubstituteParams(factory->WidgetString, params.get())).get()));
    EXPECT_EQ(SavedWidgetText(factory->CreateWidget(params.get())), expected) << type;
  }
}

TEST_F(FactoriesTest, RequestsClimbFromGroupsToTheWindow) {
  const std::string factory =
      "<widgetfactory name='%s' type='WidgetFactory'><widgetstring>&lt;widget name='%s' "
      "type='rect_widget' width='%w%'/&gt;</widgetstring></widgetfactory>";
  auto make = [&](const std::string& name) {
    std::string text = factory;
    // Every "%s" becomes the name, so each factory's widget is named after its factory and `made`
    // shows which factory answered.
    for (std::size_t at; (at = text.find("%s")) != std::string::npos;) text.replace(at, 2, name);
    return text;
  };
  Ref<TWindow> window = LoadWindow(
      "<window><widgets><widget name='g' type='group_widget'><widgets>"
      "<widget name='inner' type='replicator_widget'><widgets><widget name='leaf'"
      " type='probe_widget'/></widgets></widget></widgets><widgetfactories>" +
      make("local") + make("shared") + "</widgetfactories></widget></widgets><widgetfactories>" +
      make("shared") + make("fromwindow") + make("FromWindow") +
      "<widgetfactory name='odd' type='rect_widget'/></widgetfactories></window>");
  Ref<IWidget> group = window->GetWidgets()->FindWidget(Variant("g"));
  auto* owner = dynamic_cast<IWidgetOwner*>(group.get());
  ASSERT_TRUE(owner);
  Ref<IWidget> inner = group->GetChildren()->FindWidget(Variant("inner"));
  auto* decorator = dynamic_cast<IWidgetOwner*>(inner.get());
  ASSERT_TRUE(decorator);

  Ref<TParamCollection> params = Params({{"w", Variant(3)}});
  struct Case {
    IWidgetOwner* owner;
    const char* factory;
    const char* made;
  };
  // The group finds its own factories and, by climbing, the window's, with names compared without
  // case. The replicator climbs to its group's "local". The window does not see factories declared
  // inside its widgets, and "odd" is no factory at all.
  const Case cases[] = {{owner, "local", "local"},           {owner, "shared", "shared"},
                        {owner, "FROMWINDOW", "fromwindow"}, {owner, "nowhere", nullptr},
                        {decorator, "local", "local"},       {window.get(), "local", nullptr},
                        {window.get(), "odd", nullptr}};
  for (const Case& c : cases) {
    Ref<IWidget> w = c.owner->CreateWidgetFromFactory(c.factory, params.get());
    EXPECT_EQ(w ? w->GetName() : "-", c.made ? c.made : "-") << c.factory;
  }
  Ref<IWidgetFactoryCollection> windowFactories = window->GetFactories();
  // The window keeps "shared" and "fromwindow". "FromWindow" repeats a name when case is ignored,
  // and "odd" is not a factory.
  EXPECT_EQ(windowFactories->GetCount(), 2);  // a repeated name and a non-factory are dropped
  // Without a parent, a group answers only from its own factories.
  window->ReleaseLinks();
  EXPECT_FALSE(owner->CreateWidgetFromFactory("fromwindow", params.get()));
  EXPECT_TRUE(owner->CreateWidgetFromFactory("local", params.get()));
}

TEST_F(CursorsTest, DefaultNameCurrentCursorAndHotSpots) {
  Ref<TCursorCollection> cursors = Create<TCursorCollection>();
  EXPECT_EQ(cursors->GetDefaultCursorName(), "");
  cursors->LoadFromStorage(
      Xml("<cursors default_cursor_name='missing'>"
          "<cursor name='arrow' hotspotx='16' hotspoty='x'><widget name='img' type='rect_widget'"
          " visible='yes' width='32' height='32' color='$FFFFFFFF'/></cursor>"
          "<cursor name='hand' hotspotx='-3' hotspoty='$10'/>"
          "<cursor name='Hand'/></cursors>")
          .get());
  // "Hand" repeats "hand" when case is ignored, so only two cursors load.
  EXPECT_EQ(cursors->GetCount(), 2);
  // When no cursor carries the default name, the default falls back to the first cursor, "arrow".
  EXPECT_EQ(cursors->GetDefaultCursorName(), "arrow");  // no cursor has the default name
  cursors->DefaultCursorName = "hand";
  EXPECT_EQ(cursors->GetDefaultCursorName(), "hand");

  struct Case {
    const char* name;
    TPoint hotSpot;
    bool widget;
  };
  // The hot spots show how coordinates are read: "x" gives 0, "$10" is read as hexadecimal 16 and
  // "-3" stays negative. Only "arrow" declares a widget.
  const Case cases[] = {{"arrow", {16, 0}, true}, {"HAND", {-3, 16}, false}};
  for (const Case& c : cases) {
    Ref<ICursor> cursor = cursors->FindCursor(Variant(c.name));
    ASSERT_TRUE(cursor) << c.name;
    EXPECT_EQ(cursor->GetHotSpot(), c.hotSpot) << c.name;
    EXPECT_EQ(bool(cursor->GetWidget()), c.widget) << c.name;
  }

  EXPECT_FALSE(cursors->GetCurrentCursor());
  // An unknown name is refused, and `current` below shows the earlier "ARROW" setting was kept.
  EXPECT_TRUE(cursors->SetCurrentCursor("ARROW"));  // names compare without case
  EXPECT_FALSE(cursors->SetCurrentCursor("wait"));
  Ref<ICursor> current = cursors->GetCurrentCursor();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->GetName(), "arrow");

  // The widget placed at the mouse less the hot spot puts the hot spot pixel under the mouse.
  current->SetHotSpot(TPoint{16, 16});
  Ref<IWidget> widget = current->GetWidget();
  const TPoint mouse{100, 50};
  // Mouse (100, 50) less hot spot (16, 16) puts the 32-pixel white square at (84, 34), so it
  // covers x 84 to 115 and y 34 to 65.
  widget->SetLeft(mouse.X - current->GetHotSpot().X);
  widget->SetTop(mouse.Y - current->GetHotSpot().Y);
  EXPECT_DOUBLE_EQ(widget->GetLeft(), 84);
  EXPECT_DOUBLE_EQ(widget->GetTop(), 34);
  Ref<TSurface> s = Create<TSurface>();
  s->SetSize(200, 100);
  widget->Draw(s.get(), static_cast<int32_t>(RoundHalfUp(widget->GetLeft())),
               static_cast<int32_t>(RoundHalfUp(widget->GetTop())));
  EXPECT_EQ(s->GetPixel(84, 34).R, 255);
  // The pixel left of the square is still 0 on the fresh surface, while the mouse point (100, 50)
  // falls inside the square.
  EXPECT_EQ(s->GetPixel(83, 34).R, 0);
  EXPECT_EQ(s->GetPixel(100, 50).R, 255);
}

}  // namespace
}  // namespace vc::test
