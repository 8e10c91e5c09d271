// Program entry. Until the game loop lands this only says so.
#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::puts("Soul Rescue: the game is not built yet.");
    return 0;
}
