// The page's key codes.
#pragma once
