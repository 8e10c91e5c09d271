// The vector code's own check, run where the unit tests cannot: in the page.
// Each kernel that has a choice of paths runs on the best path this build and
// machine have and on the plain code, over the same inputs, and the bytes are
// compared.
#pragma once

#include <string>

namespace flow {

// "PATH: fire heat ok, fire draw ok, conversion ok, mixer ok", with
// "differs" in place of "ok" for a kernel whose paths disagree.
std::string vectorCheck();

}  // namespace flow

// The same text, for the page's script (valid until the next call).
extern "C" const char* sr_vector_check();
