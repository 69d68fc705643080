// Small writers of the in-game window's XML, shared by the window and its templates.
#pragma once

#include <string>

#include "foundation/SimpleXML.h"
#include "tools/artgen/WebGeometry.h"

namespace vc::art::gamewin {

namespace w = web;

inline std::string Num(int v) {
  return std::to_string(v);
}

// A template's widget string is text inside the factory element.
inline std::string Factory(const std::string& name, const std::string& widget) {
  return "<widgetfactory name=\"" + name + "\" type=\"WidgetFactory\"><widgetstring>" +
         XmlEscape(widget) + "</widgetstring></widgetfactory>\n";
}

inline std::string Image(const std::string& name, const std::string& resource, const w::Rect& r,
                         const std::string& extra = "visible=\"yes\"") {
  return "<widget name=\"" + name + "\" type=\"image_widget\" resourcename=\"" + resource +
         "\" anchor_left=\"" + Num(r.left) + "\" anchor_top=\"" + Num(r.top) + "\" width=\"" +
         Num(r.width) + "\" height=\"" + Num(r.height) + "\" " + extra + "/>\n";
}

inline std::string Text(const std::string& name, const std::string& font, int left, int top,
                        int width, int height, const std::string& text,
                        const std::string& extra = "") {
  return "<widget name=\"" + name + "\" type=\"text_widget\" resourcename=\"" + font +
         "\" anchor_left=\"" + Num(left) + "\" anchor_top=\"" + Num(top) + "\" width=\"" +
         Num(width) + "\" height=\"" + Num(height) + "\" text=\"" + text + "\" " + extra + "/>\n";
}

inline std::string Button(const std::string& name, int left, int top, const std::string& caption,
                          bool visible) {
  const std::string size = "width=\"220\" height=\"56\"";
  return "<widget name=\"" + name + "\" type=\"ButtonControl\" anchor_left=\"" + Num(left) +
         "\" anchor_top=\"" + Num(top) + "\" " + size + " z=\"20\" visible=\"" +
         (visible ? "yes" : "no") +
         "\" enabled=\"yes\" mousestop=\"yes\">\n"
         "<sounds><sound name=\"sound_buttonclick\" resourcename=\"snd_click\"/></sounds>\n"
         "<widgets>\n" +
         "<widget name=\"image_normal\" type=\"image_widget\" resourcename=\"img_button_normal\" " +
         size + " visible=\"yes\"/>\n" +
         "<widget name=\"image_selected\" type=\"image_widget\" "
         "resourcename=\"img_button_selected\" " +
         size + "/>\n" +
         "<widget name=\"image_disabled\" type=\"image_widget\" "
         "resourcename=\"img_button_disabled\" " +
         size + "/>\n" +
         Text("text", "font_button", 0, 0, 220, 54, caption,
              "z=\"1\" visible=\"yes\" textalign=\"center\" textvertalign=\"middle\"") +
         "</widgets></widget>\n";
}

// The row of a ball look on the ball sheets.
// The scenario templates of the board's turn and of a level's start and end, and the widgets
// those scenarios look up: on the board, in the window, and in the location's background
// (GameTemplates.cpp).
std::string ScenarioTemplates();
std::string ScenarioBoardWidgets();
std::string ScenarioSceneWidgets();
std::string LevelPartsEmitter();
// The template of a ball's picture by colour code, and the sparks circling a selected hole
// (GameWindow.cpp).
std::string BallLook(int code);
std::string SelectedHoleSparks();
// The word's letters: the hidden letter under its name, and over it the cover that a found
// letter takes away (GameWindow.cpp).
std::string LetterTemplates();

}  // namespace vc::art::gamewin
