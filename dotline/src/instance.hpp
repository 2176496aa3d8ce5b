// The one library instance behind the C entry points, bound to the machine of this platform.
#ifndef DOTLINE_INSTANCE_HPP
#define DOTLINE_INSTANCE_HPP

#include "dotline/hardware.hpp"
#include "primitives.hpp"

namespace dotline {

Primitives<EmulatedHardware>& library();

}  // namespace dotline

#endif  // DOTLINE_INSTANCE_HPP
