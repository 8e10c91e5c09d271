/*
 * Runs a whole game: it sets up the players, leads them through the levels of the easy or hard
 * stage and decides when a level is won, lost or left. go() builds the players and effects and
 * hands over to playGame(), whose loop shows a link screen, builds a level, fades it in, plays it,
 * fades it out and settles who carries on. These phases share playFrame(), which draws and shows
 * one picture and then advances the world by one step. The outcome travels as a GameState, while
 * players, retries and levelIndex carry over from one level to the next. loadStatics() must run
 * first, because the fades and the pause need its palettes.
 */
#include "flow/game.hpp"

#include "actors/energybar.hpp"
#include "actors/lever.hpp"
#include "actors/soul.hpp"
#include "audio/cues.hpp"
#include "builder/level.hpp"
#include "display/fade.hpp"
#include "display/keycodes.hpp"
#include "display/keyint.hpp"
#include "display/screen.hpp"
#include "effects/fire.hpp"
#include "flow/levellink.hpp"
#include "flow/quit.hpp"
#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "graphics/alphabet.hpp"
#include "graphics/sprite.hpp"
#include "levels/levelsetupseasy.hpp"
#include "levels/levelsetupshard.hpp"
#include "platform/platform.hpp"

// ---- Tuning tables -----------------------------------------------------------

Sprite* Game::soulBox_ = nullptr;
// Indexed by levelInfo.palette; both fades and the return from a pause read it.
Palette Game::gamePalette_[Game::numGamePalettes_];
Palette Game::pausePalette_;

// The camera follows once a player comes closer to its edge than this margin.
const int Game::xScrollMargin_ = 80;  // pixels
const int Game::yScrollMargin_ = 60;  // pixels
const int Game::xScrollSpeed_ = 2;    // pixels per frame
const int Game::yScrollSpeed_ = 2;    // pixels per frame

// By number of players - 1: bar pixels per energy point.
const float Game::xEnergyRatio_[maxPlayers_] = {0.9f, 0.9f, 0.4f, 0.4f};
// By number of players - 1: bar height in pixels.
const int Game::yEnergySize_[maxPlayers_] = {7, 7, 5, 5};
// By number of players - 1: energy points the bar moves per frame.
const int Game::xEnergySpeed_[maxPlayers_] = {2, 2, 1, 1};

// Screen pixels and palette indices, one row per player:
//   energy bar x, y, colour | score x, y | weapon box x, y | message x, y, colour
// Both ships share one weapon box picture, which frames the bar: each bar
// lies 5 rows below its box's top, so the frame fits either bar closely.
const PlayerInfo Game::playerInfo_[maxPlayers_] = {
    {90, 6, 127, 2, -1, 60, 1, 220, 20, 125},
    {90, 187, 159, 2, 182, 60, 182, 220, 170, 157},
    {200, 6, 4, 160, -1, 240, 50, 10, 0, 0},
    {200, 189, 5, 160, 182, 240, 50, 10, 0, 0},
};

// Scan codes, one row per player: up, down, left, right, fire.
const KeyStruct Game::currentKeys_[maxPlayers_] = {
    {72, 80, 75, 77, 29},  // cursor keys, Ctrl
    {33, 46, 44, 45, 57},  // F, C, Z, X, Space
    {38, 51, 49, 50, 39},
    {16, 16, 16, 16, 16},
};

// By TertiaryGameState: frames the outcome message stays before the fade-out.
const int Game::messageDelay_[numTertiaryStates_] = {
    50,   // LEVEL_COMPLETE
    120,  // FAST_TIME
    120,  // OUT_OF_TIME_SURVIVORS
    80,   // OUT_OF_TIME
    100,  // GAME_OVER
    0,    // ESCAPE_PRESSED
    0,    // QUIT_TO_SYSTEM
    80,   // MISSION_FAILED
};
// Indexed by TertiaryGameState, so the order must match messageDelay_ above. The two empty rows
// belong to states with a delay of 0.
const String Game::endMessage1_[numTertiaryStates_] = {
    String("LEVEL COMPLETE"),
    String("FAST TIME"),
    String("OUT OF TIME"),
    String("OUT OF TIME"),
    String("GAME OVER"),
    String(""),
    String(""),
    String("MISSION FAILED"),
};
// A non-empty entry also changes the layout: drawMessage() then places two lines instead of one.
const String Game::endMessage2_[numTertiaryStates_] = {
    String(""),
    String("FULL ENERGY AWARDED"),
    String("YOU ARE LEFT BEHIND"),
    String(""),
    String(""),
    String(""),
    String(""),
    String(""),
};

const String Game::completedMessagesEasy_[2] = {String("WELL DONE"), String("NOW TRY THE HARD STAGE")};
const String Game::completedMessagesHard_[2] = {String("I HOPE YOU ENJOYED THIS GAME"),
                                                String("                           :VARNOSKELLIT")};
const String Game::pausedText_("PAUSED");

std::function<void(Game&)> Game::onCreate;

// May be called again: the old sprite is deleted first and each palette is reset before it loads.
void Game::loadStatics()
{
    delete soulBox_;
    soulBox_ = new Sprite(String("soulbox"));
    static const char* const names[numGamePalettes_] = {"game1", "game2", "game3", "game4", "game5"};
    for (int i = 0; i < numGamePalettes_; ++i) {
        gamePalette_[i] = Palette();
        gamePalette_[i].load(String(names[i]));
    }
    pausePalette_ = Palette();
    pausePalette_.load(String("pause"));
}

void Game::freeStatics()
{
    delete soulBox_;
    soulBox_ = nullptr;
}

// ---- Life cycle ----------------------------------------------------------------

Game::Game()
    : level(nullptr),
      levelIndex(0),
      levelInfo{},
      fader(nullptr),
      fire(nullptr),
      retries(0),
      easyStage(TRUE),
      warpPending(FALSE),
      warpEasy(TRUE),
      warpIndex(0)
{
    EFFECTS_.on();
    SWIRL_BUFFER = new unsigned char[SWIRL_BUFFER_BYTES]();
    SWIRL_LUT = new unsigned char[SWIRL_LUT_BYTES];
    buildSwirlLut(SWIRL_LUT);
    // The hook comes last, so it finds the swirl buffers ready, but level, fire and fader are
    // still null.
    if (onCreate) onCreate(*this);
}

Game::~Game()
{
    // The level was built on the player list, so it goes before endGame() deletes the players;
    // leaveLevel() keeps the same order.
    delete level;
    endGame();
    delete fire;
    delete fader;
    delete[] SWIRL_BUFFER;
    delete[] SWIRL_LUT;
    SWIRL_BUFFER = nullptr;
    SWIRL_LUT = nullptr;
}

// Only records the wish; the next playGame() picks it up. START_EASY is set as well because
// playGame() takes its stage from there and drops a warp meant for the other stage.
void Game::warpTo(Bool easy, int index)
{
    warpPending = TRUE;
    warpEasy = easy;
    warpIndex = static_cast<std::int16_t>(index);
    START_EASY = easy;
}

// Plays one full game with n players and returns its last state. Fire and fader live only for this
// call and are nulled afterwards, so the destructor can delete them again without harm.
GameState Game::go(int n)
{
    const platform::SceneScope scene(platform::Scene::Other, n);
    fire = new Fire();
    fader = new Fade();
    setupPlayers(n);
    setupGeneral();
    GameState state = playGame();
    endGame();
    delete fire;
    fire = nullptr;
    delete fader;
    fader = nullptr;
    return state;
}

void Game::setupPlayers(int n)
{
    players.reset();
    // The per-count tables have rows for 1..4 players only.
    if (n > maxPlayers_) n = maxPlayers_;
    // With both limits applied n - 1 is a valid row in the tables: 0 players become 1, and 6
    // become 4.
    if (n < 1) n = 1;
    for (int i = 0; i < n; ++i) players.add(new Player(i, playerInfo_[i], currentKeys_[i]));
    // The bar measures are shared by all bars, hence set once per game. Three players use row 2,
    // where 50 energy points give a bar of 50 x 0.4 = 20 pixels; with two players the same energy
    // gives 45.
    EnergyBar::xSizeRatio_ = xEnergyRatio_[n - 1];
    EnergyBar::ySize_ = yEnergySize_[n - 1];
    EnergyBar::xSpeed_ = xEnergySpeed_[n - 1];
}

void Game::setupGeneral()
{
    fire->setup();
    X_LEVEL_ORIGIN = 0;
    Y_LEVEL_ORIGIN = 0;
}

void Game::endGame()
{
    // A fresh iterator is made each round because remove() changes the list. The list ends up
    // empty, so a second call, as from the destructor after go(), does nothing.
    while (!players.isEmpty()) {
        TIterator<Player*> it(players);
        Player* p = it.next();
        players.remove(p);
        delete p;
    }
}

// ---- The level sequence ----------------------------------------------------------

const LevelInfo& Game::stageLevel(int index) const
{
    return easyStage ? *EASY_LEVELS[index] : *HARD_LEVELS[index];
}

// The hook gets the finished text before the screen opens; the call then returns the state in
// which the link screen ended.
GameState Game::showLink(String* name, String* message, Bool awarded, int count, Bool showRetries)
{
    if (onLink) onLink(*name, LevelLink::linkText(*message, awarded, count), count, showRetries);
    return LevelLink().go(name, message, awarded, count, showRetries);
}

GameState Game::playGame()
{
    easyStage = START_EASY;
    retries = 0;
    Bool awarded = FALSE;
    Bool showRetries = FALSE;
    levelIndex = 0;
    // A warp counts once: the request is cleared even if its stage or index does not fit, and the
    // game then starts at level 0.
    if (warpPending) {
        warpPending = FALSE;
        if (easyStage == warpEasy && warpIndex >= 0 && warpIndex < stageLength(easyStage)) levelIndex = warpIndex;
    }
    GameState state(PLAYING);
    // Only LEVEL_WON moves levelIndex on. After any other outcome that does not end the loop, the
    // same level is built anew for the players who are left.
    do {
        levelInfo = stageLevel(levelIndex);
        const Bool allAlien = levelAllAlien();
        if (isFinale()) showRetries = FALSE;
        state = showLink(levelInfo.name, levelInfo.message, awarded, retries, showRetries);
        // Cleared right after use, so the award text appears on one link screen only, while
        // showRetries stays set until the finale.
        awarded = FALSE;
        // If the link screen ends in another state, no level is built and no player is removed;
        // the checks below work on that state directly.
        if (state.primary() == PLAYING) {
            buildLevel(allAlien);
            SCREEN->reset();
            state = fadeInLevel();
            if (state.primary() == PLAYING) state = playLevel();
            // Energy is refilled before the message phase, whose frames still update the
            // interface.
            if (state.tertiary() == FAST_TIME) {
                for (TIterator<Player*> it(players); it.more();) it.next()->fullEnergy();
            }
            // Quitting skips message and fade. Escape has a message delay of 0 but still fades
            // out.
            if (state.tertiary() != QUIT_TO_SYSTEM) {
                if (!isFinale()) messageDelay(state);
                fadeOutLevel(state);
            }
            // The hook runs while the level still exists and before players are removed.
            if (onLevelEnd) onLevelEnd(*this, state);
            // The level must be gone before the next call deletes players it was built with.
            delete level;
            level = nullptr;
            removePlayersNotInGate();
        }
        // A closed window ends the game wherever it happened, as F10 does.
        if (platform::quitRequested()) state = GameState(QUIT_TO_SYSTEM);
        if (state.secondary() == LEVEL_WON) {
            ++levelIndex;
            // The index has just passed the last level, so the state has to become GAME_COMPLETED
            // here; another round would read beyond the stage's table.
            if (levelIndex == easyLevels_ && easyStage) {
                completedEasy();
                state = GameState(GAME_COMPLETED);
            }
            if (levelIndex == hardLevels_ && !easyStage) {
                completedHard();
                state = GameState(GAME_COMPLETED);
            }
            // Counts the players left after the removal above and replaces any old retries: three
            // players get 3 here, while the hard stage gives two each, so 6.
            if (levelIndex == easyRetryIndex_ && easyStage) {
                retries = static_cast<std::int16_t>(players.size());
                awarded = showRetries = TRUE;
            }
            if (levelIndex == hardRetryIndex_ && !easyStage) {
                retries = static_cast<std::int16_t>(2 * players.size());
                awarded = showRetries = TRUE;
            }
            // Asked again because the window may have been closed during the completion screen;
            // quitting then replaces GAME_COMPLETED.
            if (platform::quitRequested()) state = GameState(QUIT_TO_SYSTEM);
        }
    } while (state.secondary() != GAME_COMPLETED && state.secondary() != QUIT && !players.isEmpty());
    return state;
}

void Game::buildLevel(Bool allAlien)
{
    level = new Level(levelInfo, players, X_LEVEL_ORIGIN, Y_LEVEL_ORIGIN, allAlien);
    // The clock sits at the top right: x = 278, y = -1.
    timer.setup(SCREEN->xGetSize() - 42, -1, levelInfo.time);
}

Bool Game::levelAllAlien() const
{
    // One level of the hard stage forces the flag; elsewhere the global setting decides.
    return (!easyStage && levelIndex == allAlienIndex_) ? TRUE : ALL_ALIEN;
}

// Enters a level directly, without link screen or fade, so it has to set the palette itself. Pair
// it with leaveLevel(), since buildLevel() overwrites the level pointer without deleting the old
// level.
void Game::enterLevel(Bool easy, int index, int n)
{
    if (!fire) fire = new Fire();
    if (!fader) fader = new Fade();
    setupPlayers(n);
    setupGeneral();
    easyStage = easy;
    const int last = stageLength(easy);
    // Limits the index to the stage: with 12 levels, -3 becomes 0 and 40 becomes 11.
    levelIndex = static_cast<std::int16_t>(index < 0 ? 0 : (index >= last ? last - 1 : index));
    levelInfo = stageLevel(levelIndex);
    buildLevel(levelAllAlien());
    gamePalette_[levelInfo.palette].makeScreenPalette();
}

void Game::leaveLevel()
{
    // Fire and fader stay for the next enterLevel(), which creates them only when they are null.
    delete level;
    level = nullptr;
    endGame();
}

// ---- One level ---------------------------------------------------------------------

GameState Game::fadeInLevel()
{
    // Fades from plain red to the level's palette. The world and the clock already run meanwhile,
    // but the outcome is not tested until playLevel().
    fader->setupFade(Palette(RGBColor(63, 0, 0)), gamePalette_[levelInfo.palette], 1);
    for (;;) {
        playFrame(nullptr, TRUE);
        if (KEYPRESS == KEY_ESC) return GameState(ESCAPE_PRESSED);
        if (quitAsked()) return GameState(QUIT_TO_SYSTEM);
        if (fader->finished()) return GameState(PLAYING);
    }
}

GameState Game::playLevel()
{
    const platform::SceneScope scene(platform::Scene::Level);
    GameState state;
    do {
        // Read before the frame, because playFrame() advances the clock and tickClock() compares
        // both values.
        const int secondsBefore = timer.getTimeLeft();
        playFrame(nullptr, FALSE);
        tickClock(secondsBefore);
        state = getGameState();
        // The keys come after the outcome, so Escape wins over a level completed in the same
        // frame. The toggles clear KEYPRESS, otherwise one press would switch again on the next
        // frame.
        switch (KEYPRESS) {
            case KEY_ESC:
                return GameState(ESCAPE_PRESSED);
            case KEY_P:
                pause();
                break;
            case KEY_F6:
                KEYPRESS = 0;
                SHOW_FPS = SHOW_FPS ? FALSE : TRUE;
                break;
            case KEY_F7:
                KEYPRESS = 0;
                EFFECTS_.change();
                break;
            case KEY_F8:
                KEYPRESS = 0;
                WAIT_RETRACES = WAIT_RETRACES ? FALSE : TRUE;
                break;
            default:
                break;
        }
        if (quitAsked()) return GameState(QUIT_TO_SYSTEM);
    } while (state.primary() == PLAYING);
    return state;
}

// The order matters: the message goes on top of the finished picture, the palette step follows the
// retrace wait, and the world moves only after the picture is shown. A null message draws none.
void Game::playFrame(const GameState* message, Bool fadeStep)
{
    draw();
    if (message) drawMessage(*message);
    SCREEN->waitRetrace(FALSE);
    if (fadeStep) fader->fade();
    SCREEN->bufferToVideo();
    animate();
}

void Game::draw()
{
    // The fire covers the whole screen buffer, so it must come first; the interface comes last to
    // stay on top of the level.
    fire->draw();
    level->draw(X_GAME_ORIGIN, Y_GAME_ORIGIN);
    drawInterface();
}

void Game::animate()
{
    // The camera moves first, so the range set below already fits its new position.
    updateScroll();
    // With effects off the fire is still drawn but stands still.
    if (EFFECTS_.isOn()) fire->animate(FLAME_GAME);
    // Extends the range 64 pixels beyond the camera on each side, hence the 128 added to width and
    // height.
    Object::setRange(X_CAMERA_POS - 64, Y_CAMERA_POS - 64, X_CAMERA_SIZE + 128, upTo64(Y_CAMERA_SIZE + 128));
    level->update(X_GAME_ORIGIN, Y_GAME_ORIGIN);
    if (isFinale()) level->fireworks();
    level->move(X_GAME_ORIGIN, Y_GAME_ORIGIN);
    level->checkFire(players);
    level->a_testAllDescendantsUsingSectors();
    level->startRetrieveNewObjects();
    level->removeRedundantAttached();
    level->checkIfOpenGateTime();
    updateInterface();
    if (onAnimate) onAnimate(*this);
}

// ---- The rules that end a level -------------------------------------------------------

GameState Game::getGameState() const
{
    // The order of the tests is the rule: first everybody dead, then the clock, then completion.
    // If the last player gets through the gate in the frame in which time runs out, the level
    // still counts as out of time.
    int dead = 0;
    Bool anyAlive = FALSE;
    for (TIterator<Player*> it(players); it.more();) {
        if (it.next()->isEnd())
            ++dead;
        else
            anyAlive = TRUE;
    }
    // With two dead players, 1 retry means GAME_OVER and 2 mean MISSION_FAILED.
    // removePlayersNotInGate() compares in the same way, so retries must cover everyone or nobody
    // returns.
    if (!anyAlive) return retries < dead ? GameState(GAME_OVER) : GameState(MISSION_FAILED);
    if (timer.isEnd() && !isFinale()) return outOfTimeCheckForSurvivors();
    if (isLevelComplete())
        return timer.getTimeLeft() >= levelInfo.fastTime ? GameState(FAST_TIME) : GameState(LEVEL_COMPLETE);
    return GameState(PLAYING);
}

GameState Game::outOfTimeCheckForSurvivors() const
{
    // One living player through the gate is enough for the survivors' message.
    for (TIterator<Player*> it(players); it.more();) {
        const Player* p = it.next();
        if (p->isThroughGate() && !p->isEnd()) return GameState(OUT_OF_TIME_SURVIVORS);
    }
    return GameState(OUT_OF_TIME);
}

Bool Game::isLevelComplete() const
{
    // Dead players do not hold up the level. With everybody dead this would give TRUE, which is
    // why getGameState() rules that case out first.
    for (TIterator<Player*> it(players); it.more();) {
        const Player* p = it.next();
        if (!p->isEnd() && !p->isThroughGate()) return FALSE;
    }
    return TRUE;
}

// The clock ticks through its last ten seconds; the finale has no clock.
void Game::tickClock(int secondsBefore) const
{
    const int left = timer.getTimeLeft();
    // The comparison gives one tick per second, not per frame: the frame in which 6 turns to 5
    // ticks, and those that stay at 5 are silent.
    if (left < secondsBefore && left < lastSecondsTicked_ && !isFinale()) audio::cue(audio::Sound::ClockTick);
}

void Game::cueOutcome(GameState s)
{
    // Escape and quitting fall to the default and make no sound.
    switch (s.tertiary()) {
        case LEVEL_COMPLETE:
            audio::cue(audio::Sound::LevelComplete);
            break;
        case FAST_TIME:
            audio::cue(audio::Sound::FastTime);
            break;
        case OUT_OF_TIME:
        case OUT_OF_TIME_SURVIVORS:
        case MISSION_FAILED:
            audio::cue(audio::Sound::OutOfTime);
            break;
        case GAME_OVER:
            audio::cue(audio::Sound::GameOver);
            break;
        default:
            break;
    }
}

void Game::messageDelay(GameState s)
{
    // Played once, ahead of the frames, so it also sounds if the window closes during the message.
    cueOutcome(s);
    const int t = s.tertiary();
    // The range test protects the table from a state outside it, which then gets no delay.
    const int frames = (t >= 0 && t < numTertiaryStates_) ? messageDelay_[t] : 0;
    // F10 does not cut the message short; only a closed window does.
    for (int i = 0; i < frames && !platform::quitRequested(); ++i) playFrame(&s, FALSE);
}

void Game::fadeOutLevel(GameState s)
{
    fader->setupFade(gamePalette_[levelInfo.palette], Palette(RGBColor(0, 0, 0)), 1);
    // The finale fades out without a message.
    const GameState* message = isFinale() ? nullptr : &s;
    // At least one frame is shown, even if quitting has already been asked for.
    do {
        playFrame(message, TRUE);
    } while (!fader->finished() && !platform::quitRequested());
}

void Game::removePlayersNotInGate()
{
    // The missing players are collected in a list of their own, so that players is not changed
    // while it is being walked.
    TList<Player*> left;
    for (TIterator<Player*> it(players); it.more();) {
        Player* p = it.next();
        if (!p->isThroughGate()) left.add(p);
    }
    const int count = left.size();
    // All or nothing: with two missing and 1 retry both are deleted and the retry remains; with 3
    // retries both are reset and 1 is left. Players through the gate are not touched here.
    if (retries < count) {
        for (TIterator<Player*> it(left); it.more();) {
            Player* p = it.next();
            players.remove(p);
            delete p;
        }
    } else {
        for (TIterator<Player*> it(left); it.more();) it.next()->resetPlayer();
        retries = static_cast<std::int16_t>(retries - count);
    }
}

void Game::pause()
{
    const platform::SceneScope scene(platform::Scene::Paused);
    pausePalette_.makeScreenPalette();
    // Clears the P that opened the pause, which would otherwise end it at once.
    KEYPRESS = 0;
    // A closed window ends the pause too; the level loop then quits.
    while (KEYPRESS != KEY_P && KEYPRESS != KEY_ESC && !quitAsked()) {
        // Draws without animate(), so the world and the clock stand still; the interface is left
        // out.
        fire->draw();
        level->draw(X_GAME_ORIGIN, Y_GAME_ORIGIN);
        if (ABC) ABC->draw(pausedText_, 2, 0, DRAW_ONTO, FALSE);
        SCREEN->waitRetrace(FALSE);
        SCREEN->bufferToVideo();
    }
    gamePalette_[levelInfo.palette].makeScreenPalette();
    // Without this, an Escape that ends the pause would also leave the level on the next frame.
    KEYPRESS = 0;
}

void Game::completedEasy()
{
    showCompleted(completedMessagesEasy_);
}

void Game::completedHard()
{
    showCompleted(completedMessagesHard_);
}

// Works on copies because showLink() takes pointers to non-const strings. The result can be
// dropped, as playGame() asks about a closed window afterwards.
void Game::showCompleted(const String (&messages)[2])
{
    String a = messages[0];
    String b = messages[1];
    showLink(&a, &b, FALSE, 0, FALSE);
}

// ---- Scrolling, interface and messages -------------------------------------------------

void Game::updateScroll()
{
    // Each active player pulls the camera in turn, against the position the previous one left. Two
    // players at opposite edges cancel out, -2 and then +2, unless the camera is held at the
    // level's border.
    for (TIterator<Player*> it(players); it.more();) {
        const Player* p = it.next();
        if (p->isThroughGate() || p->isEnd()) continue;
        if (p->xGetPos() < X_CAMERA_POS + xScrollMargin_) xScroll(-xScrollSpeed_);
        if (p->xGetPos() > X_CAMERA_POS + X_CAMERA_SIZE - xScrollMargin_) xScroll(xScrollSpeed_);
        if (p->yGetPos() < Y_CAMERA_POS + yScrollMargin_) yScroll(-yScrollSpeed_);
        if (p->yGetPos() > Y_CAMERA_POS + Y_CAMERA_SIZE - yScrollMargin_) yScroll(yScrollSpeed_);
        // Set after each player's pull, so the boundary ends up matching the final camera. If
        // every player is dead or through the gate, camera and boundary stay as they are.
        Player::setBoundary(X_CAMERA_POS, X_CAMERA_POS + X_CAMERA_SIZE, Y_CAMERA_POS, Y_CAMERA_POS + Y_CAMERA_SIZE);
    }
}

void Game::xScroll(int delta)
{
    // Moves, then holds the camera inside the level. With a level 640 wide and a camera of 320,
    // 319 + 2 gives 321; the right edge 641 passes 640, so the position becomes 320.
    X_CAMERA_POS = static_cast<std::int16_t>(X_CAMERA_POS + delta);
    if (X_CAMERA_POS < 0) X_CAMERA_POS = 0;
    const auto size = static_cast<std::uint16_t>(level->xGetSize());
    if (size <= static_cast<std::uint16_t>(X_CAMERA_POS + X_CAMERA_SIZE))
        X_CAMERA_POS = static_cast<std::int16_t>(size - X_CAMERA_SIZE);
}

void Game::yScroll(int delta)
{
    // The same limits as in xScroll(), applied to the level's height.
    Y_CAMERA_POS = static_cast<std::int16_t>(Y_CAMERA_POS + delta);
    if (Y_CAMERA_POS < 0) Y_CAMERA_POS = 0;
    const auto size = static_cast<std::uint16_t>(level->yGetSize());
    if (size <= static_cast<std::uint16_t>(Y_CAMERA_POS + Y_CAMERA_SIZE))
        Y_CAMERA_POS = static_cast<std::int16_t>(size - Y_CAMERA_SIZE);
}

void Game::drawInterface()
{
    timer.draw();
    for (TIterator<Player*> it(players); it.more();) {
        const Player* p = it.next();
        // Dead players lose their panel; those through the gate keep it.
        if (!p->isEnd()) p->drawPlayerInfo();
    }
    if (soulBox_) soulBox_->draw(SCREEN->xGetSize() - 30, SCREEN->yGetSize() - 23, DRAW_ONTO);
    if (ABC)
        ABC->draw(String(static_cast<float>(Soul::numberOfSouls())), SCREEN->xGetSize() - 17, SCREEN->yGetSize() - 22,
                  DRAW_ONTO, TRUE);
}

void Game::updateInterface()
{
    timer.update();
    for (TIterator<Player*> it(players); it.more();) {
        Player* p = it.next();
        if (!p->isEnd()) p->updatePlayerInfo();
    }
}

void Game::drawMessage(GameState state)
{
    const int t = state.tertiary();
    if (!ABC || t < 0 || t >= numTertiaryStates_) return;
    const int x = X_CAMERA_SIZE / 2;
    // Two lines stand 20 rows apart, a single one midway between them: for a camera 200 high, at
    // 80 and 100, or at 90 alone.
    if (endMessage2_[t].size() != 0) {
        ABC->draw(endMessage1_[t], x, Y_CAMERA_SIZE / 2 - 20, DRAW_ONTO, TRUE);
        ABC->draw(endMessage2_[t], x, Y_CAMERA_SIZE / 2, DRAW_ONTO, TRUE);
    } else {
        ABC->draw(endMessage1_[t], x, Y_CAMERA_SIZE / 2 - 10, DRAW_ONTO, TRUE);
    }
}
