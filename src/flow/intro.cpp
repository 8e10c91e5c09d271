/*
 * Runs the title screen from opening to fade-out. go() builds the fader and the key legend,
 * doUntilPress() then polls KEYPRESS and calls animate() once per pass, and the state it returns
 * decides which fade follows. The fader exists only while go() runs, and animate() uses it
 * untested, so the fades and animate() must be called from within go(). The picture and fonts are
 * shared statics, and drawing skips those that are null.
 */
#include "flow/intro.hpp"

#include "audio/cues.hpp"
#include "display/fade.hpp"
#include "display/keycodes.hpp"
#include "display/keyint.hpp"
#include "display/screen.hpp"
#include "flow/quit.hpp"
#include "foundation/general.hpp"
#include "graphics/alphabet.hpp"
#include "graphics/sprite.hpp"
#include "graphics/textsmall.hpp"
#include "platform/platform.hpp"

Palette Intro::introPalette_;
Sprite* Intro::titleSprite_ = nullptr;
TextSmall* Intro::labelFont_ = nullptr;

const Intro::MenuLine Intro::play_{"PRESS 1 TO PLAY", 10, 80};
const Intro::MenuLine Intro::multiplayer_{"PRESS 2 FOR MULTIPLAYER GAME", 10, 100};
const Intro::MenuLine Intro::changeStage_{"PRESS S TO CHANGE STAGE", 10, 120};
const Intro::MenuLine Intro::quit_{"PRESS ESCAPE TO QUIT", 10, 140};
const Intro::MenuLine Intro::stageEasy_{"STAGE 1: EASY", 180, 175};
const Intro::MenuLine Intro::stageHard_{"STAGE 2: HARD", 180, 175};
const Intro::MenuLine Intro::credit_{"BY VARNOSKELLIT", 10, 175};

void Intro::loadStatics()
{
    introPalette_ = Palette();
    introPalette_.load(String("intro"));
    // Deleting the old object first keeps a repeated load from leaking it; on the first call the
    // pointer is null and delete does nothing.
    delete titleSprite_;
    titleSprite_ = new Sprite(String("title"));
    delete labelFont_;
    labelFont_ = new TextSmall(String("label"), 8, 6, 128);
}

void Intro::freeStatics()
{
    delete titleSprite_;
    titleSprite_ = nullptr;
    delete labelFont_;
    labelFont_ = nullptr;
}

Intro::Intro() : fader(nullptr) {}

Intro::~Intro()
{
    delete fader;
}

GameState Intro::go(int& players)
{
    // Drops a key left from before, which the first pass of doUntilPress() would otherwise act on.
    KEYPRESS = 0;
    fader = new Fade();
    legend = labelFont_ ? TitleLegend(labelFont_->getGlyphs()).lines(TitleLegend::boundKeys())
                        : std::vector<TitleLegend::Line>();
    SCREEN->reset();
    // Only prepares the fade-in; animate() takes the steps, so the menu already answers keys while
    // it runs.
    fader->setupFade(Palette(RGBColor(63, 63, 63)), introPalette_, 1);
    GameState state = doUntilPress(players);
    if (state.primary() == PLAYING) fadeRed();
    // ESCAPE_PRESSED derives QUIT and then STOPPED, so it fades to black; QUIT_TO_SYSTEM is
    // STOPPED too but leaves without a fade.
    if (state.primary() == STOPPED && state.tertiary() != QUIT_TO_SYSTEM) fadeBlack();
    delete fader;
    fader = nullptr;
    return state;
}

GameState Intro::doUntilPress(int& players)
{
    const platform::SceneScope scene(platform::Scene::Title, 0);
    for (;;) {
        if (KEYPRESS == KEY_1) {
            players = 1;
            audio::cue(audio::Sound::MenuStart);
            return GameState(PLAYING);
        }
        if (KEYPRESS == KEY_2) {
            players = 2;
            audio::cue(audio::Sound::MenuStart);
            return GameState(PLAYING);
        }
        if (KEYPRESS == KEY_S) {
            // Uses up the key, so that one press changes the stage once and not again on the next
            // pass.
            KEYPRESS = 0;
            START_EASY = START_EASY ? FALSE : TRUE;
            audio::cue(audio::Sound::MenuToggle);
        }
        // A closed window (or the frame limit) ends the program as F10 does.
        if (quitAsked()) return GameState(QUIT_TO_SYSTEM);
        if (KEYPRESS == KEY_ESC) {
            audio::cue(audio::Sound::MenuBack);
            return GameState(ESCAPE_PRESSED);
        }
        animate();
    }
}

void Intro::fadeRed()
{
    // The loop also ends on a quit request, so closing the window does not wait for the rest of
    // the fade.
    fader->setupFade(introPalette_, Palette(RGBColor(63, 0, 0)), 1);
    while (!fader->finished() && !platform::quitRequested()) animate();
}

void Intro::fadeBlack()
{
    fader->setupFade(introPalette_, Palette(RGBColor(0, 0, 0)), 3);
    while (!fader->finished() && !platform::quitRequested()) animate();
}

void Intro::animate()
{
    SCREEN->clearBuffer();
    if (titleSprite_) titleSprite_->draw(0, 0, DRAW_ONTO);
    if (labelFont_) TitleLegend(labelFont_->getGlyphs()).draw(legend, SCREEN->getBufferPtr());
    if (ABC) {
        // Chosen anew for each frame, so a change of START_EASY shows in the next picture.
        const MenuLine& stage = START_EASY ? stageEasy_ : stageHard_;
        for (const MenuLine* line : {&play_, &multiplayer_, &quit_, &changeStage_, &stage, &credit_})
            ABC->draw(String(line->text), line->x, line->y, DRAW_ONTO, FALSE);
    }
    SCREEN->waitRetrace(FALSE);
    if (!fader->finished()) fader->fade();
    SCREEN->bufferToVideo();
}
