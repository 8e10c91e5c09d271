// Which realisation runs: the kind every layer may ask about without
// including start-up.
#pragma once

namespace platform {

// Window: the desktop's window, or the page's canvas in the WebAssembly
// build (whose realisation reports Web).
enum class Backend { Window, Headless, Web };

}  // namespace platform
