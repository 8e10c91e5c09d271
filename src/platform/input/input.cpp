// Input: the key handler the game installs, the events pumped from the
// realisation and the scripts, and the requests to quit.
#include <vector>

#include "platform/input/keys.hpp"
#include "platform/input/taps.hpp"
#include "platform/internal.hpp"
#include "platform/net/net.hpp"
#include "platform/picture/scene.hpp"
#include "platform/realisation.hpp"
#include "platform/replay/inspection.hpp"
#include "platform/startup.hpp"

namespace platform {
namespace {

struct Input {
    KeyByteHandler handler = nullptr;
    bool quit = false;
    TapKeeper taps;
    Scene scene = Scene::Other;
    int players = 0;
};

Input& input()
{
    static Input i;
    return i;
}

}  // namespace

void resetInput()
{
    input() = Input();
}

void deliverKey(KeyCode key, bool down)
{
    // Recorded with the scripted keys, so the recording replays the whole game.
    recordKey(key, down);
    unsigned char bytes[6];
    int n = keyBytes(key, down, bytes);
    KeyByteHandler h = input().handler;
    if (!h) return;
    for (int i = 0; i < n; ++i) h(bytes[i]);
}

void installKeyHandler(KeyByteHandler handler)
{
    input().handler = handler;
}

void removeKeyHandler()
{
    input().handler = nullptr;
}

KeyByteHandler keyHandler()
{
    return input().handler;
}

void pumpEvents()
{
    std::vector<KeyEvent> live, keys;
    bool quit = false;
    realisation().pump(&live, &quit);
    if (quit) input().quit = true;
    input().taps.take(live, framesPresented(), &keys);
    takeScriptEvents(framesPresented(), &keys);
    // In a network game, both players' keys of this frame instead.
    net::exchange(framesPresented(), &keys);
    for (const KeyEvent& k : keys) deliverKey(k.key, k.down);
}

bool quitRequested()
{
    return input().quit || quitSignal() != 0;
}

void requestQuit()
{
    input().quit = true;
}

Scene currentScene()
{
    return input().scene;
}

int scenePlayers()
{
    return input().players;
}

SceneScope::SceneScope(Scene scene, int players) : scene_(input().scene), players_(input().players)
{
    input().scene = scene;
    if (players != KEEP) input().players = players;
}

SceneScope::~SceneScope()
{
    input().scene = scene_;
    input().players = players_;
}

}  // namespace platform
