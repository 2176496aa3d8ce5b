// The one library instance behind the C entry points, bound to the machine of this platform.
#ifndef DOTLINE_INSTANCE_HPP
#define DOTLINE_INSTANCE_HPP

#include "dotline/hardware.hpp"
#include "modes.hpp"
#include "primitives.hpp"

namespace dotline {

Primitives<EmulatedHardware>& library();

// The row of the host's video mode, as the next call will read the mode. (Also what the picture
// of dotline-png is drawn by.)
const Mode& current_mode();

}  // namespace dotline

#endif  // DOTLINE_INSTANCE_HPP
