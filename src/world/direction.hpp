#pragma once

// A signed direction along one axis; its value is used as a factor on
// velocities and shot speeds.
enum DirectionPosNeg : short { DIRECTION_NEG = -1, DIRECTION_POS = 1 };

// The way a ship or sprite faces; also the sprite or animation index of
// assets that face both ways (left at 0, right at 1).
enum DirectionLeftRight : short { DIRECTION_LEFT = 0, DIRECTION_RIGHT = 1 };
