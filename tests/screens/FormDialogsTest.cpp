// The player and options dialogs on the shipped data, headless, driven by mouse and keys as a
// player would: new players, the chooser and its deletions, the options and what they store.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Platform.h"
#include "engine/UserProfile.h"
#include "tests/screens/DataSetFixture.h"
#include "widgets/DialogScreens.h"
#include "widgets/WidgetClasses.h"

namespace vc::datatest {
namespace {

using Names = std::vector<std::string>;

// Adds key, typing, list box, profile and option helpers to the data-set fixture. `held_` carries
// the mouse buttons held down into each `Push`, so a drag can be built one event at a time.
class FormDialogsTest : public DataSetFixture {
 public:
  // Started on the packed resources, past the splash, on the main menu, the intro switched off.
  // The menu asks for a player when there is none: `player` answers it, an empty one leaves
  // the question open.
  void Open(const std::string& player = "") {
    // Written before `Start`, so the value is already in the options file when the engine starts
    // on it.
    SetGlobalOption("show_intro", "no");
    ASSERT_NO_FATAL_FAILURE(Start(PackedResources()));
    Tick();
    // Twenty-one ticks of 100 ms give 2.1 s of game time after the first 10 ms tick, before the
    // splash's continue button is clicked.
    for (int t = 0; t < 2100; t += 100) Tick(100);  // the doors open
    Click(Centre("GS_Splash", "button_continue"));
    // The name is typed only when the new-user dialog sits straight on the main menu. After a
    // restart with a known player the stack is just `GS_MainMenu`, so nothing is typed.
    if (Stack() == Names{"GS_MainMenu", "GS_NewUser"} && !player.empty()) {
      Type(player);
      Key(kcReturn);
    }
    // An empty `player` skips the check, since the stack may then still hold `GS_NewUser`.
    if (!player.empty()) {
      ASSERT_EQ(Stack(), Names{"GS_MainMenu"});
    }
  }
  // Sends one event with a frame after it, unlike `Click`. Moves carry `held_` as their held
  // buttons, and `clicks` is 2 for the second press of a double click.
  void Push(TInputKind kind, TPoint at, int clicks = 1) {
    video_.Push(MouseEvent(kind, at, clicks, held_));
    Tick();
  }
  // Each key is a down and then an up, with a 10 ms frame after each, so one key costs two ticks.
  void Key(uint8_t key, uint32_t modifiers = 0) {
    for (TInputKind kind : {TInputKind::KeyDown, TInputKind::KeyUp}) {
      TInputEvent e;
      e.Kind = kind;
      e.Key = key;
      e.Modifiers = modifiers;
      video_.Push(e);
      Tick();
    }
  }
  // Latin-1 text, one key per byte, as the platform delivers typed text.
  void Type(const std::string& latin1) {
    // Walking the string as `unsigned char` keeps bytes above 127 as key codes 128 to 255 rather
    // than negative values. For example, byte 0xEB becomes key 235.
    for (unsigned char c : latin1) Key(c);
  }
  // The list box row of an item, in window pixels.
  TPoint Row(int index) {
    auto* list =
        dynamic_cast<IListBoxControl*>(Widget("GS_UserProfiles", "listbox_profiles").get());
    EXPECT_TRUE(list);
    const TPoint top = Centre("GS_UserProfiles", "listbox_profiles");
    Ref<IWidget> l = Widget("GS_UserProfiles", "listbox_profiles");
    // The row's centre is 40 px left of the list's middle. Its y is the list's top, plus a 15 px
    // margin, plus 30 px per row, plus 15 px to the row's middle. Row 1 is therefore at top + 15 +
    // 30 + 15 = top + 60.
    return {top.X - 40, top.Y - l->GetHeight() / 2 + 15 + 30 * index + 15};
  }
  Names Items() {
    auto* list =
        dynamic_cast<IListBoxControl*>(Widget("GS_UserProfiles", "listbox_profiles").get());
    Names out;
    // The `list &&` in the loop condition gives an empty result when the list box is missing.
    for (int i = 0; list && i < list->GetItemCount(); ++i) out.push_back(list->GetItem(Variant(i)));
    return out;
  }
  int Selected() {
    auto* list =
        dynamic_cast<IListBoxControl*>(Widget("GS_UserProfiles", "listbox_profiles").get());
    // -2 stands for a missing list box and matches no row index.
    return list ? list->GetSelectedIndex() : -2;
  }
  std::string Current() {
    Ref<IUserProfile> p = game_->GetUserProfiles()->GetCurrentProfile();
    // "(none)" when no profile is current, which is what the deletion test expects once every
    // player is gone.
    return p ? p->GetName() : "(none)";
  }
  // The profiles as users.dat holds them now, current one marked with "*".
  Names Saved() {
    // A separate collection loaded from the engine's user data folder. The check therefore sees
    // what reached disk, not the game's own objects in memory.
    Ref<TUserProfileCollection> stored = Create<TUserProfileCollection>();
    stored->LoadFromFolder(engine_->GetUserDataDir());
    Names out;
    for (int i = 0; i < stored->GetCount(); ++i) {
      Ref<IUserProfile> p = stored->FindProfile(Variant(i));
      // The "*" prefix marks whichever stored profile the loaded collection reports as current.
      out.push_back((stored->GetCurrentProfile() == p ? "*" : "") + p->GetName());
    }
    return out;
  }
  // Adds players straight to the game's collection, without the dialogs. An `ASSERT` failing here
  // returns only from this helper, not from the test.
  void AddPlayers(const Names& names, const std::string& current) {
    Ref<IUserProfileCollection> profiles = game_->GetUserProfiles();
    for (const std::string& n : names) ASSERT_TRUE(profiles->AddProfile(n));
    profiles->SelectProfile(current);
  }
  std::string Option(const std::string& name) {
    std::string value;
    SetGlobalOptionsFile(user_ + "/options");  // read the file afresh
    // Gives "(none)" when the file has no such option.
    return GetGlobalOption(name, value) ? value : "(none)";
  }

  static std::string FileText(const std::string& path) {
    // Binary mode, so the text compares byte for byte, line endings included.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The buttons mask that `Push` puts on moves. It is `mbPrimary` for the length of a drag and 0
  // otherwise.
  uint32_t held_ = 0;
};

// With no name given, `Open` leaves the new-user dialog up. The dialog must refuse to be cancelled
// and must refuse an empty or blank name.
TEST_F(FormDialogsTest, NewPlayerWhoMustBeMade) {
  // Without a player the main menu asks for one at once.
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_EQ(Stack(), (Names{"GS_MainMenu", "GS_NewUser"}));
  EXPECT_FALSE(Widget("GS_NewUser", "button_cancel")->GetEnabled());
  Key(kcEscape);
  EXPECT_EQ(Stack(), (Names{"GS_MainMenu", "GS_NewUser"})) << "Escape cannot leave";
  // An empty name field is refused through the same query screen as a name already taken.
  Key(kcReturn);
  EXPECT_EQ(Stack(), (Names{"GS_MainMenu", "GS_NewUser", "GS_QueryNotUniqueName"}));
  Click(Centre("GS_QueryNotUniqueName", "button_ok"));
  // Three spaces.
  Type("   ");
  Key(kcReturn);
  EXPECT_EQ(Stack().back(), "GS_QueryNotUniqueName") << "blanks name nobody";
  Click(Centre("GS_QueryNotUniqueName", "button_ok"));
  EXPECT_EQ(Stack().back(), "GS_NewUser");
}

// With "Bo" already made, the dialog is opened over the main menu by hand, so here it may be
// cancelled.
TEST_F(FormDialogsTest, NewPlayerTabsBetweenNameAndButtons) {
  ASSERT_NO_FATAL_FAILURE(Open("Bo"));
  ASSERT_TRUE(game_->ShowGameScreen("GS_NewUser", nullptr));
  Tick();
  IWindow* window =
      dynamic_cast<TGameScreen*>(game_->GameScreens->FindGameScreen(Variant("GS_NewUser")).get())
          ->GetWindow()
          .get();
  EXPECT_EQ(window->GetFocusedWidget()->GetName(), "edit_name");
  Key(kcTab);
  EXPECT_EQ(window->GetFocusedWidget()->GetName(), "button_ok");
  Key(kcTab);
  // Two more tabs return to the name field, so the tab cycle has three stops.
  Key(kcTab);
  EXPECT_EQ(window->GetFocusedWidget()->GetName(), "edit_name");
  Type("Ann");
  EXPECT_EQ(Widget("GS_NewUser", "edit_name")->GetProperty("text_utf8").AsString(), "Ann");
  // Escape closes the dialog here, unlike in the first test, because a player exists.
  Key(kcEscape);
  EXPECT_EQ(Stack(), Names{"GS_MainMenu"}) << "cancelled";
}

TEST_F(FormDialogsTest, ChooserMakesAPlayerWhoStaysAfterARestart) {
  ASSERT_NO_FATAL_FAILURE(Open("Ann"));
  Click(Centre("GS_MainMenu", "button_player"));
  ASSERT_EQ(Stack(), (Names{"GS_MainMenu", "GS_UserProfiles"}));
  // Row 0 is the new-player entry, so players start at index 1 and the current player "Ann" is row
  // 1.
  EXPECT_EQ(Items(), (Names{"+ New player", "Ann"}));
  EXPECT_EQ(Selected(), 1);

  // Clicking row 0 opens the new-user dialog, this time with cancel enabled.
  Click(Row(0));
  ASSERT_EQ(Stack(), (Names{"GS_MainMenu", "GS_UserProfiles", "GS_NewUser"}));
  EXPECT_TRUE(Widget("GS_NewUser", "button_cancel")->GetEnabled());
  Type("ann");
  Key(kcReturn);
  EXPECT_EQ(Stack().back(), "GS_QueryNotUniqueName") << "names ignore letter case";
  Click(Centre("GS_QueryNotUniqueName", "button_ok"));
  // Three backspaces clear "ann", which is still in the field after the query.
  for (int i = 0; i < 3; ++i) Key(kcBackspace);
  // Markup and letters beyond ASCII are data: they come back from users.dat unchanged.
  const std::string name = "Zo\xc3\xab <&\"'>";
  Type("Zo\xeb <&\"'>");
  Key(kcReturn);
  EXPECT_EQ(Stack(), Names{"GS_MainMenu"}) << "the new player closes the chooser too";
  EXPECT_EQ(Current(), name);
  // Stored in the order the players were added, with the newest one current.
  EXPECT_EQ(Saved(), (Names{"Ann", "*" + name}));

  // Drops the engine as a restart would. `SetUp` does not run again, so the same user folder and
  // `users.dat` are read by the next `Open`.
  engine_->Finalize();
  engine_ = nullptr;
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_EQ(Stack(), Names{"GS_MainMenu"}) << "a known player is not asked for";
  EXPECT_EQ(Current(), name);
  Click(Centre("GS_MainMenu", "button_player"));
  EXPECT_EQ(Items(), (Names{"+ New player", "Ann", name}));
  // The restored current player is the third row: the new-player entry, "Ann", then the new name.
  EXPECT_EQ(Selected(), 2);
  // A double click on a row chooses that player.
  Push(TInputKind::MouseMove, Row(1));
  Push(TInputKind::MouseDown, Row(1));
  Push(TInputKind::MouseUp, Row(1));
  Push(TInputKind::MouseDown, Row(1), 2);
  Push(TInputKind::MouseUp, Row(1));
  EXPECT_EQ(Stack(), Names{"GS_MainMenu"});
  EXPECT_EQ(Current(), "Ann");
}

TEST_F(FormDialogsTest, DeletingPlayersDownToNone) {
  ASSERT_NO_FATAL_FAILURE(Open("A"));
  AddPlayers({"B"}, "B");
  Click(Centre("GS_MainMenu", "button_player"));
  EXPECT_EQ(Items(), (Names{"+ New player", "A", "B"}));
  // "B" is current, so its row, 2, is selected when the chooser opens.
  EXPECT_EQ(Selected(), 2);

  Click(Centre("GS_UserProfiles", "button_delete"));
  ASSERT_EQ(Stack().back(), "GS_QueryDeleteProfile");
  // The question names the selected player.
  EXPECT_EQ(Widget("GS_QueryDeleteProfile", "label_user_profile_name")
                ->GetProperty("text_utf8")
                .AsString(),
            "B");
  Click(Centre("GS_QueryDeleteProfile", "button_no"));
  EXPECT_EQ(Items(), (Names{"+ New player", "A", "B"})) << "kept";

  Click(Centre("GS_UserProfiles", "button_delete"));
  Click(Centre("GS_QueryDeleteProfile", "button_yes"));
  EXPECT_EQ(Items(), (Names{"+ New player", "A"}));
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(Current(), "A") << "the current player was deleted: the one left takes over";
  EXPECT_EQ(Saved(), Names{"*A"});

  // Deleting the last player leaves no one, and the new-user dialog opens on its own.
  Click(Centre("GS_UserProfiles", "button_delete"));
  Click(Centre("GS_QueryDeleteProfile", "button_yes"));
  EXPECT_EQ(Current(), "(none)");
  EXPECT_EQ(Saved(), Names{});
  ASSERT_EQ(Stack().back(), "GS_NewUser");
  EXPECT_FALSE(Widget("GS_NewUser", "button_cancel")->GetEnabled()) << "someone must play";
  Type("C");
  Key(kcReturn);
  EXPECT_EQ(Stack(), Names{"GS_MainMenu"});
  EXPECT_EQ(Saved(), Names{"*C"});
}

TEST_F(FormDialogsTest, OptionsShowAndStoreEachValue) {
  ASSERT_NO_FATAL_FAILURE(Open("Ann"));
  // Calls recorded before this point are dropped, so only the sounds of the options click are
  // counted.
  audio_.Calls.clear();
  // Kept to show that merely opening the dialog leaves the options file as it was.
  const std::string before = FileText(user_ + "/options");
  Click(Centre("GS_MainMenu", "button_options"));
  ASSERT_EQ(Stack(), (Names{"GS_MainMenu", "GS_Options"}));
  EXPECT_EQ(FileText(user_ + "/options"), before) << "opening writes nothing";
  EXPECT_EQ(std::count_if(audio_.Calls.begin(), audio_.Calls.end(),
                          [](const std::string& c) { return c.rfind("PlaySample", 0) == 0; }),
            2)
      << "only the menu button's own clicks";
  // The values the fresh options file starts with: hints on, windowed mode, sound 70, music 30.
  EXPECT_TRUE(Widget("GS_Options", "checkbox_showhints")->GetProperty("CheckBoxState").AsBool());
  EXPECT_FALSE(Widget("GS_Options", "checkbox_screenmode")->GetProperty("CheckBoxState").AsBool());
  EXPECT_EQ(Widget("GS_Options", "trackbar_soundvolume")->GetProperty("position").AsInt(), 70);
  EXPECT_EQ(Widget("GS_Options", "trackbar_musicvolume")->GetProperty("position").AsInt(), 30);

  // One click stores "no" both in the options file and in the game's parameter.
  Click(Centre("GS_Options", "checkbox_showhints"));
  EXPECT_EQ(Option("ShowHints"), "no");
  EXPECT_EQ(game_->GetParamValue("ShowHints").AsString(), "no");

  // Drag the sound volume's thumb to the start of its groove.
  Ref<IWidget> bar = Widget("GS_Options", "trackbar_soundvolume");
  const TPoint middle = Centre("GS_Options", "trackbar_soundvolume");
  // The bar's left edge (middle minus half its width), plus the slider image's rounded left, plus
  // 12 px into the thumb. For example, width 200 at middle 400 with the slider at 140 gives 300 +
  // 140 + 12 = 452.
  const TPoint thumb{
      middle.X - bar->GetWidth() / 2 +
          int(RoundHalfUp(bar->GetChildren()->FindWidget(Variant("image_slider"))->GetLeft())) + 12,
      middle.Y};
  audio_.Calls.clear();
  // With the primary button held, the move between press and release is a drag.
  held_ = mbPrimary;
  Push(TInputKind::MouseMove, thumb);
  Push(TInputKind::MouseDown, thumb);
  // 300 px to the left of the thumb, beyond the start of the groove, where the test expects
  // position 0.
  Push(TInputKind::MouseMove, {thumb.X - 300, thumb.Y});
  Push(TInputKind::MouseUp, {thumb.X - 300, thumb.Y});
  held_ = 0;
  EXPECT_EQ(bar->GetProperty("position").AsInt(), 0);
  EXPECT_EQ(Option("SoundVolume"), "0");
  EXPECT_EQ(engine_->GetSetting("SoundVolume").AsString(), "0");
  EXPECT_TRUE(std::any_of(audio_.Calls.begin(), audio_.Calls.end(), [](const std::string& c) {
    return c.rfind("PlaySample", 0) == 0;
  })) << "the volume is heard";

  Click(Centre("GS_Options", "checkbox_screenmode"));
  EXPECT_EQ(Option("FullScreenMode"), "yes");
  EXPECT_TRUE(video_.FullScreen) << "switched while the dialog is open";
  Click(Centre("GS_Options", "checkbox_screenmode"));
  EXPECT_EQ(Option("FullScreenMode"), "no");
  // Ctrl+M behind the dialog's back: the box follows, and its next click switches back.
  Ref<IWidget> screenMode = Widget("GS_Options", "checkbox_screenmode");
  for (bool full : {true, false, true}) {
    // Three Ctrl+M presses from windowed mode go full, windowed, full, and the box is expected to
    // match after each.
    Key('m', kmCommand);
    EXPECT_EQ(video_.FullScreen, full);
    EXPECT_EQ(screenMode->GetProperty("CheckBoxState").AsBool(), full) << "after Ctrl+M";
  }
  // The box shows full screen after the last Ctrl+M, so this click goes back to windowed mode.
  Click(Centre("GS_Options", "checkbox_screenmode"));
  EXPECT_FALSE(video_.FullScreen) << "the click after Ctrl+M switches";
  EXPECT_EQ(Option("FullScreenMode"), "no");
  EXPECT_FALSE(screenMode->GetProperty("CheckBoxState").AsBool());

  Click(Centre("GS_Options", "button_highscores"));
  EXPECT_EQ(Stack(), (Names{"GS_MainMenu", "GS_Options", "GS_HighScores"}));
  Click(Centre("GS_HighScores", "button_close"));
  // The high-score screen is closed by its button; Escape then closes the options dialog.
  Key(kcEscape);
  EXPECT_EQ(Stack(), Names{"GS_MainMenu"});

  // Shown again, the dialog reads the stored values back; a setting the engine lacks hides
  // its control.
  engine_->SetSetting("MusicVolume", Variant::Null());
  Click(Centre("GS_MainMenu", "button_options"));
  EXPECT_FALSE(Widget("GS_Options", "checkbox_showhints")->GetProperty("CheckBoxState").AsBool());
  EXPECT_EQ(Widget("GS_Options", "trackbar_soundvolume")->GetProperty("position").AsInt(), 0);
  EXPECT_FALSE(Widget("GS_Options", "trackbar_musicvolume")->GetVisible());
  EXPECT_TRUE(Widget("GS_Options", "trackbar_soundvolume")->GetVisible());
}

// A screen-mode box whose state cannot be read.
class TUnreadableBox : public TSingleWidget {
 public:
  static const TPropertyTable& ClassProperties() {
    // A function-local static table, built once, that extends the base widget's table with a
    // `CheckBoxState` getter that always throws.
    static const TPropertyTable table(
        TSingleWidget::ClassProperties(),
        {TProperty<TUnreadableBox>{"CheckBoxState", [](TUnreadableBox&) -> Variant {
                                     throw std::runtime_error("unreadable");
                                   }}});
    return table;
  }
  // Lookups by property name go through this override, so they find the throwing getter.
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
};

// The options dialog keeps following the screen mode each frame; a box it cannot read is
// reported once, and the dialog goes on.
TEST_F(FormDialogsTest, AnUnreadableScreenModeBoxIsReportedOnce) {
  ASSERT_NO_FATAL_FAILURE(Open("Ann"));
  Click(Centre("GS_MainMenu", "button_options"));
  // `ScreenMode` is a public field of the options screen, so the test can swap the box the dialog
  // reads.
  auto* options = dynamic_cast<TGameScreenOptions*>(Screen("GS_Options"));
  ASSERT_TRUE(options && options->ScreenMode);
  Ref<IWidget> box = options->ScreenMode;
  // The replacement is made visible, as the dialog's own box is.
  options->ScreenMode = Create<TUnreadableBox>();
  options->ScreenMode->SetVisible(true);
  // Three frames, each of which may read the box; the count below expects a single report.
  for (int i = 0; i < 3; ++i) Tick();
  // The real box is put back before the count, so later frames and `TearDown` read a working box.
  options->ScreenMode = box;
  EXPECT_EQ(std::count_if(errors_.begin(), errors_.end(),
                          [](const std::string& line) {
                            return line.find("screen mode box of screen GS_Options") !=
                                       std::string::npos &&
                                   line.find("unreadable") != std::string::npos;
                          }),
            1);
  Key(kcEscape);
  EXPECT_EQ(Stack(), Names{"GS_MainMenu"});
}

}  // namespace
}  // namespace vc::datatest
