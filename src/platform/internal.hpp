// What the files of the platform layer need of each other, and nothing the
// game or the tools call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/keys.hpp"
#include "platform/options.hpp"

namespace platform {

// startup.cpp
const Options& currentOptions();
void setLastError(const std::string& error);

// input.cpp: a key pressed or released, live or scripted: recorded, then
// delivered to the handler.
void deliverKey(KeyCode key, bool down);

// script.cpp: the scripted events due by the given frame, after those in keys.
struct KeyEvent;
void takeScriptEvents(std::uint64_t frame, std::vector<KeyEvent>* keys);

// record.cpp
void recordKey(KeyCode key, bool down);  // at the current frame
void finishRecord();

// inspection.cpp
void takeScreenshots(std::uint64_t frame);
void reportOutputFailure(const std::string& line);
void clearOutputFailure();

// sound.cpp: the sound of the frame being presented.
void produceSound();

// Each concern back to its state before any start-up; shutdown calls them.
void resetDisplay();
void resetInput();
void resetScript();
void resetInspection();
void resetSound();  // completes a capture

}  // namespace platform
