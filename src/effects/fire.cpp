#include "effects/fire.hpp"

#include <cstring>

#include "display/screen.hpp"
#include "foundation/general.hpp"

void Fire::setup()
{
    std::memset(currentBuffer, cold_, sizeof currentBuffer);
    std::memset(workingBuffer, cold_, sizeof workingBuffer);
}

void Fire::animate(FlameType type)
{
    setCurrentBottom(type);
    calculateWorking();
    copyWorkingToCurrent();
}

void Fire::setCurrentBottom(FlameType type)
{
    for (int j = 0; j < xCells_; ++j) {
        const unsigned char v = random(type) != 0 ? hot_ : cold_;
        currentBuffer[yCells_ - 1][j] = v;
        currentBuffer[yCells_ - 2][j] = v;
    }
}

// Each cell becomes the average of itself, its neighbours beside (wrapping
// across the width) and below, one row up, cooled by one step.
void Fire::calculateWorking()
{
    for (int i = 1; i <= yCells_ - 2; ++i) {
        const unsigned char* row = currentBuffer[i];
        const unsigned char* below = currentBuffer[i + 1];
        unsigned char* target = workingBuffer[i - 1];
        for (int j = 0; j < xCells_; ++j) {
            const int left = row[j == 0 ? xCells_ - 1 : j - 1];
            const int right = row[j == xCells_ - 1 ? 0 : j + 1];
            unsigned char v = static_cast<unsigned char>((left + right + below[j] + row[j]) >> 2);
            if (v > cold_) --v;
            target[j] = v;
        }
    }
}

// Row 57 keeps its embers; the working grid never writes rows 56 and 57.
void Fire::copyWorkingToCurrent()
{
    std::memcpy(currentBuffer, workingBuffer, sizeof(currentBuffer[0]) * (yCells_ - 1));
}

void Fire::draw() const
{
    drawInto(SCREEN->getBufferPtr());
}

void Fire::drawInto(unsigned char* buffer) const
{
    unsigned char* out = buffer;
    for (int r = 0; r < visibleRows_; ++r) {
        unsigned char* first = out;
        for (int j = 0; j < xCells_; ++j) {
            std::memset(out, currentBuffer[r][j], blockSize_);
            out += blockSize_;
        }
        const int width = xCells_ * blockSize_;
        for (int copy = 1; copy < blockSize_; ++copy) {
            std::memcpy(out, first, width);
            out += width;
        }
    }
}
