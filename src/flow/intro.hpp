// The title screen: fades in from white, changes the stage, starts one- or
// two-player games or quits.
#pragma once

#include "display/palette.hpp"
#include "flow/gamestate.hpp"

class Fade;
class Sprite;

class Intro {
  public:
    static Palette introPalette_;
    static Sprite* titleSprite_;

    // Menu texts and their top left positions (screen pixels).
    struct MenuLine {
        const char* text;
        int x;
        int y;
    };
    static const MenuLine play_, multiplayer_, changeStage_, quit_, credit_;
    static const MenuLine stageEasy_, stageHard_;

    // Loads "intro" and "title"; may be called again.
    static void loadStatics();
    static void freeStatics();

    Intro();
    ~Intro();
    Intro(const Intro&) = delete;
    Intro& operator=(const Intro&) = delete;

    GameState go(int& players);
    GameState doUntilPress(int& players);
    void fadeRed();
    void fadeBlack();
    void animate();

  private:
    Fade* fader;
};
