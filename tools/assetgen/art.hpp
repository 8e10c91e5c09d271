// Every picture of the game, drawn in code.
#pragma once

#include <string>
#include <vector>

#include "canvas.hpp"

namespace art {

enum class Tree { Pool, Game };

struct Picture {
    std::string name;
    Canvas image;
    Tree tree;
};

// All single images: the pool sources of every compiled set and the
// pictures the game loads directly.
std::vector<Picture> buildPictures();

// Parts, one per kind of picture.
void addShips(std::vector<Picture>& out);
void addShots(std::vector<Picture>& out);
void addEffects(std::vector<Picture>& out);
void addBonuses(std::vector<Picture>& out);
void addAliens(std::vector<Picture>& out);
void addSouls(std::vector<Picture>& out);
void addBuildings(std::vector<Picture>& out);
void addInterface(std::vector<Picture>& out);
void addWalls(std::vector<Picture>& out);
void addFontLetters(std::vector<Picture>& out);
void addTitle(std::vector<Picture>& out);

// A player's ship facing right (scale 1) or left (-1).
Canvas shipPicture(int player, float scale);

// Widths of the building pictures, indexed by building type.
int buildingWidth(int type);

}  // namespace art
