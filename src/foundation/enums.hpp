#pragma once

// The game's one-byte truth value, stored as one byte in every record.
enum Bool : unsigned char { FALSE = 0, TRUE = 1 };
