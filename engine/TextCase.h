// Case mapping of 16-bit text for the board and the game screens, and the integer reading of
// stored values the player-data stores share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/NumberText.h"
#include "foundation/Variants.h"

namespace vc {

// One code unit at a time, the result as long as the input: ASCII letters, Latin-1 letters
// (U+00C0-U+00FE; the multiplication and division signs U+00D7 and U+00F7 are no letters and stay)
// and basic Cyrillic (U+0410-U+044F with U+0401/U+0451). Every other unit is unchanged.
std::u16string UpperCaseWide(std::u16string_view text);
std::u16string LowerCaseWide(std::u16string_view text);

// A stored value as an integer: text as a strict decimal (TryParseInt32), integer types when they
// fit 32 bits.
// Empty, null, booleans, floating point and everything else hold no integer.
bool TryVariantToInteger(const Variant& value, int32_t& result);

}  // namespace vc
