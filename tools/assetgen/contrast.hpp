// How well the actors stand out from the flame background, per level
// palette: a printed table, and a verdict for the build's tests.
#pragma once

namespace art {

// The weakest edge contrast that every actor must reach against every
// flame colour (weighted colour distance, 0..63).
constexpr float MIN_EDGE_CONTRAST = 16.0f;

// Reads the game tree below the current directory and prints, for each
// level palette, the actor and flame colour with the weakest contrast.
// Returns false when some actor lacks a dark outline or falls below
// MIN_EDGE_CONTRAST.
bool printContrastReport();

}  // namespace art
