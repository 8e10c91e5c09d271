// The window's key table.
#pragma once
