// The desktop libraries SDL loads (the session bus, input methods, GL
// drivers, sound servers it opens and closes again) keep small caches for
// the life of the process. Under the leak checker those would fail every
// windowed run, so what SDL allocates while it starts, opens the window or
// the audio device and shuts down is not counted; the game's own
// allocations still are.
#pragma once

extern "C" {
void __lsan_disable() __attribute__((weak));
void __lsan_enable() __attribute__((weak));
}

namespace platform::sdl {

class LeakChecksOffForSdl {
  public:
    LeakChecksOffForSdl()
    {
        if (__lsan_disable) __lsan_disable();
    }
    ~LeakChecksOffForSdl()
    {
        if (__lsan_enable) __lsan_enable();
    }
    LeakChecksOffForSdl(const LeakChecksOffForSdl&) = delete;
    LeakChecksOffForSdl& operator=(const LeakChecksOffForSdl&) = delete;
};

}  // namespace platform::sdl
