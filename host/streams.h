// The standard streams of the tools.
#pragma once

namespace declgen::host {

// Standard input, output and error that are closed at the start are opened on /dev/null, the
// wrong way round (output and error for reading, input for writing): reads and writes of them
// still fail as on a closed descriptor, with EBADF, and no file that the tool opens later can
// take their numbers and receive what is meant for the screen.
void hold_standard_descriptors();

}  // namespace declgen::host
