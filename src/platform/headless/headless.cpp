/*
 * Supplies a realisation whose mode changes succeed at once and whose picture and event calls do
 * nothing; its one piece of state is the virtual clock each instance owns.
 */
#include "platform/headless/headless.hpp"

namespace platform::headless {
namespace {

class Headless final : public Realisation {
  public:
    Backend backend() const override { return Backend::Headless; }
    bool setVideoMode(int, std::string*) override { return true; }
    void show(const unsigned char*) override {}
    void pump(std::vector<KeyEvent>*, bool*) override {}
    Clock& clock() override { return clock_; }
    void stop() override {}

  private:
    VirtualClock clock_;
};

}  // namespace

std::unique_ptr<Realisation> makeRealisation()
{
    return std::make_unique<Headless>();
}

}  // namespace platform::headless
