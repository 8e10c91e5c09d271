// What the game is showing, told to the platform for what it does around the
// game: the window hides the pointer during a level, a pad's Start pauses a
// level and starts a game on the title screen, losing the focus pauses a
// level. The game's rules never depend on it, and headless runs ignore it.
#pragma once

namespace platform {

enum class Scene { Other, Title, Level, Paused };

Scene currentScene();
// Players of the game being played; 0 outside a game.
int scenePlayers();

// Sets the scene (and, unless KEEP, the players) for its lifetime, then puts
// back what was there before.
class SceneScope {
  public:
    static constexpr int KEEP = -1;
    explicit SceneScope(Scene scene, int players = KEEP);
    ~SceneScope();
    SceneScope(const SceneScope&) = delete;
    SceneScope& operator=(const SceneScope&) = delete;

  private:
    Scene scene_;
    int players_;
};

}  // namespace platform
