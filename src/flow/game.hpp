// One game: the players, the level sequence of the chosen stage, and per
// level the link screen, fade-in, play loop, outcome message and fade-out.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>

#include "actors/key_struct.hpp"
#include "actors/player.hpp"
#include "actors/timer.hpp"
#include "display/palette.hpp"
#include "flow/gamestate.hpp"
#include "foundation/enums.hpp"
#include "foundation/string.hpp"
#include "foundation/tlist.hpp"
#include "levels/levelinfo.hpp"
#include "levels/levelsetupseasy.hpp"
#include "levels/levelsetupshard.hpp"

class Fade;
class Fire;
class Level;
class Sprite;

class Game {
  public:
    static constexpr int maxPlayers_ = 4;  // rows of the per-player tables
    static constexpr int numGamePalettes_ = 5;
    static constexpr int numTertiaryStates_ = 8;
    static constexpr int easyLevels_ = static_cast<int>(std::size(EASY_LEVELS));
    static constexpr int hardLevels_ = static_cast<int>(std::size(HARD_LEVELS));  // the last is the finale
    static int stageLength(Bool easy) { return easy ? easyLevels_ : hardLevels_; }
    static constexpr int finaleIndex_ = 8;         // hard stage
    static constexpr int allAlienIndex_ = 7;       // hard stage: the gate also waits for the aliens
    static constexpr int easyRetryIndex_ = 7;      // retries granted before this easy level
    static constexpr int hardRetryIndex_ = 2;      // and before this hard level
    static constexpr int lastSecondsTicked_ = 10;  // the clock ticks below this many seconds left

    static Sprite* soulBox_;
    static Palette gamePalette_[numGamePalettes_];
    static Palette pausePalette_;

    static const int xScrollMargin_;  // pixels from the screen edge
    static const int yScrollMargin_;
    static const int xScrollSpeed_;  // pixels per frame and player
    static const int yScrollSpeed_;

    // Indexed by number of players - 1.
    static const float xEnergyRatio_[maxPlayers_];  // bar pixels per energy point
    static const int yEnergySize_[maxPlayers_];     // bar height, pixels
    static const int xEnergySpeed_[maxPlayers_];    // energy points per frame

    static const PlayerInfo playerInfo_[maxPlayers_];
    static const KeyStruct currentKeys_[maxPlayers_];

    // Indexed by TertiaryGameState 0..7.
    static const int messageDelay_[numTertiaryStates_];  // frames
    static const String endMessage1_[numTertiaryStates_];
    static const String endMessage2_[numTertiaryStates_];

    static const String completedMessagesEasy_[2];
    static const String completedMessagesHard_[2];
    static const String pausedText_;  // drawn while the game is paused

    // Loads "soulbox", "game1".."game5" and "pause"; may be called again.
    static void loadStatics();
    static void freeStatics();

    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    GameState go(int n);

    void setupPlayers(int n);
    void setupGeneral();
    GameState playGame();
    void endGame();

    GameState fadeInLevel();
    GameState playLevel();
    void messageDelay(GameState s);
    void tickClock(int secondsBefore) const;
    static void cueOutcome(GameState s);
    void fadeOutLevel(GameState s);

    GameState getGameState() const;
    GameState outOfTimeCheckForSurvivors() const;
    Bool isLevelComplete() const;

    // One frame of a level in the order every phase keeps: draw(), the
    // outcome message when one is given, the retrace wait, a palette step
    // while fading, the picture shown, animate().
    void playFrame(const GameState* message, Bool fadeStep);
    void draw();
    void animate();

    void removePlayersNotInGate();
    void pause();
    void completedEasy();
    void completedHard();
    void showCompleted(const String (&messages)[2]);

    // Scrolling, interface and messages.
    void updateScroll();
    void xScroll(int delta);
    void yScroll(int delta);
    void drawInterface();
    void updateInterface();
    void drawMessage(GameState state);

    // The next game (only that one) starts at this level of this stage
    // instead of the first; for practice and tests. levelIndex counts from 0.
    // The stage becomes the title's choice at once, so the title shows what
    // will be played; a player who changes it there plays the chosen stage
    // from its first level.
    void warpTo(Bool easy, int levelIndex);

    // Builds one level of a stage for n players as playGame would, without
    // link screen or fades, so that benchmarks and tools can step frames with
    // draw() and animate(); leaveLevel() ends it and the players.
    void enterLevel(Bool easy, int index, int n);
    void leaveLevel();

    // Observers for tests and tools: called once per simulation step (after
    // the step), once per played level (its outcome, before the level is
    // deleted) and once per link screen (with the texts it will show).
    std::function<void(Game&)> onAnimate;
    std::function<void(Game&, GameState)> onLevelEnd;
    std::function<void(const String& name, const String& text, int retries, Bool showRetries)> onLink;
    // Observer for tools and tests that run the whole program: called at the
    // end of every Game's construction, so they can reach the game and set
    // the observers above.
    static std::function<void(Game&)> onCreate;

    Level* getLevel() const { return level; }
    int getLevelIndex() const { return levelIndex; }
    TList<Player*>& getPlayers() { return players; }
    Timer& getTimer() { return timer; }
    int getRetries() const { return retries; }

  private:
    Bool levelAllAlien() const;
    // The level object of the current levelInfo and its clock.
    void buildLevel(Bool allAlien);
    Bool isFinale() const { return (!easyStage && levelIndex == finaleIndex_) ? TRUE : FALSE; }
    GameState showLink(String* name, String* message, Bool awarded, int retries, Bool showRetries);
    const LevelInfo& stageLevel(int index) const;

    Level* level;
    std::int16_t levelIndex;
    LevelInfo levelInfo;
    TList<Player*> players;
    Timer timer;
    Fade* fader;
    Fire* fire;
    std::int16_t retries;

    // The stage of the running game: START_EASY as it was when it began.
    Bool easyStage;
    Bool warpPending;
    Bool warpEasy;
    std::int16_t warpIndex;
};
