// The title screen: fades in from white, changes the stage, starts one- or
// two-player games or quits.
#pragma once

#include <vector>

#include "display/palette.hpp"
#include "flow/gamestate.hpp"
#include "flow/title_legend.hpp"

class Fade;
class Sprite;
class TextSmall;

class Intro {
  public:
    static Palette introPalette_;
    static Sprite* titleSprite_;
    // The label font the controls' legend is drawn in, over the title picture.
    static TextSmall* labelFont_;

    // Menu texts and their top left positions (screen pixels).
    struct MenuLine {
        const char* text;
        int x;
        int y;
    };
    static const MenuLine play_, multiplayer_, changeStage_, quit_, credit_;
    static const MenuLine stageEasy_, stageHard_;

    // Loads "intro", "title" and "label"; may be called again.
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
    std::vector<TitleLegend::Line> legend;  // with the keys bound when the screen opened
};
