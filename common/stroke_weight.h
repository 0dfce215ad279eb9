// HP's names of the stroke weights of a soft font, one word each, for the names and
// metrics that describe a font by its weight.
#pragma once

namespace common {

// The word for a stroke weight -7 to 7 (values outside are held to that range): UltraThin
// ... SemiLight, Medium for 0, SemiBold ... UltraBlack.
const char* stroke_weight_name(int stroke_weight);

}  // namespace common
