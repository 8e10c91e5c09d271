// Key bytes.
#pragma once
