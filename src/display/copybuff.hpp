// The one path by which a picture reaches the display.
#pragma once

// Copies exactly 64000 bytes from source to destination.
void copyBuffer(const unsigned char* source, unsigned char* destination);
