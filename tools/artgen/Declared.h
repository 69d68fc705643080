// Pictures that the game loads by resource name: each is added to artgen's list and recorded, so
// that artgen also writes the resource declarations of the board and its scene; and the preview
// that shows them together.
#pragma once

#include <functional>
#include <string>

#include "tools/artgen/ArtCommon.h"

namespace vc::art {

// Adds a picture written under `file` (relative to the data folder) and declared as the image
// resource `resource`.
void Declare(std::vector<Picture>& list, const std::string& resource, const std::string& file,
             std::function<Ref<TSurface>()> make);

// The file of declarations, relative to the data folder, and its text: one "resource" element
// per declared picture, in the order they were added.
inline const char* const kDeclarationsFile = "ini/board_images.xml";
std::string Declarations();

// A picture to judge the board's art by: "1".."12" a mock board scene on that location, "board"
// every board picture enlarged, "stage0".."stage5" the twelve locations with their parts up to
// that stage. Anything else is a usage error.
Ref<TSurface> Preview(const std::vector<Picture>& list, const std::string& what);

}  // namespace vc::art
