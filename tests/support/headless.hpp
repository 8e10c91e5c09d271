// The headless platform for one scope: started afresh (frame count 0, no
// script, no key handler), shut down at the end.
#pragma once

#include "platform/startup.hpp"

namespace support {

class ScopedHeadless {
  public:
    ScopedHeadless()
    {
        platform::Options o;
        o.backend = platform::Backend::Headless;
        started_ = platform::init(o);
    }
    ~ScopedHeadless() { platform::shutdown(); }
    ScopedHeadless(const ScopedHeadless&) = delete;
    ScopedHeadless& operator=(const ScopedHeadless&) = delete;

    // False when the platform refused to start; platform::lastError() says why.
    bool started() const { return started_; }

  private:
    bool started_ = false;
};

}  // namespace support
