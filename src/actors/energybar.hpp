#pragma once

#include <cstdint>

// A player's horizontal energy bar, drawn straight into the back buffer.
// The drawn length follows the energy gradually.
class EnergyBar {
  public:
    EnergyBar(int x, int y, int color);
    EnergyBar(const EnergyBar& other) = default;
    EnergyBar& operator=(const EnergyBar& other) = default;

    void setEnergy(int value) { energy = static_cast<std::int16_t>(value); }
    void update();
    void draw() const;

    int getEnergy() const { return energy; }
    int getShown() const { return shown; }

    // Set by the game from the number of players.
    static float xSizeRatio_;  // pixels of bar per energy point
    static int ySize_;         // bar height, pixels
    static int xSpeed_;        // energy points the bar moves per frame

    std::int16_t x;
    std::int16_t y;
    std::int16_t color;
    std::int16_t energy;
    std::int16_t shown;
};
