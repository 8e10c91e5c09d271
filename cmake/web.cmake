# The browser build (Emscripten): the engine and the game's entry compiled to
# WebAssembly with the browser realisation in place of the window's, and the
# page around it. The data tree is the one the native build made
# (SR_WEB_DATA); it is preloaded into the page's file system.
set(SR_WEB_DATA "${CMAKE_SOURCE_DIR}/build/release/data" CACHE PATH "The built game data to preload")
set(SR_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page is written")
option(SR_WEB_ASYNCIFY "Let the game's loops yield to the browser (off: a measuring build that cannot pace)" ON)

if(NOT EXISTS "${SR_WEB_DATA}/.complete")
  message(FATAL_ERROR "no built game data in ${SR_WEB_DATA}: build the native release first (make build)")
endif()

option(SR_WEB_SIMD "WebAssembly's 128-bit vectors for the pixel loops and the mixer (off: the plain loops)" ON)

add_compile_options(-O2)
if(SR_WEB_SIMD)
  add_compile_options(-msimd128)
endif()
file(GLOB_RECURSE sr_web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
# The window library and libpng are not in the browser: nothing of the
# window's realisation comes along, and PNG output is absent (web/absent.cpp).
list(FILTER sr_web_sources EXCLUDE REGEX "/src/platform/sdl/|/src/platform/output/png\\.cpp$|/src/flow/main\\.cpp$")
# Nor is the network game: a page has no sockets of the kind it needs.
list(FILTER sr_web_sources EXCLUDE REGEX "/src/platform/net/lockstep\\.cpp$")

add_executable(soulrescue ${sr_web_sources} ${CMAKE_SOURCE_DIR}/src/flow/main.cpp)
# The INI library's few calls come from the page's own stand-in.
target_include_directories(soulrescue PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/platform/web/compat)
target_compile_definitions(soulrescue PRIVATE SR_FINAL_VERSION=1)
set(sr_web_link
  -sALLOW_MEMORY_GROWTH=1
  -sINVOKE_RUN=0
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_sr_vector_check']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','FS','allocateUTF8']"
  "--preload-file=${SR_WEB_DATA}@/data"
  "--exclude-file=*.complete")
if(SR_WEB_ASYNCIFY)
  list(APPEND sr_web_link -sASYNCIFY=1 "-sASYNCIFY_IMPORTS=['sr_web_wait_refresh']" -sASYNCIFY_STACK_SIZE=65536)
else()
  target_compile_definitions(soulrescue PRIVATE SR_WEB_NO_ASYNCIFY=1)
endif()
target_link_options(soulrescue PRIVATE ${sr_web_link})
set_target_properties(soulrescue PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SR_WEB_OUT} SUFFIX ".js")
set_property(TARGET soulrescue APPEND PROPERTY LINK_DEPENDS "${SR_WEB_DATA}/.complete")

# The page and its glue, beside the program.
file(GLOB sr_web_page CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/page/*)
foreach(f IN LISTS sr_web_page)
  get_filename_component(n ${f} NAME)
  configure_file(${f} ${SR_WEB_OUT}/${n} COPYONLY)
endforeach()

# Offline play: the service worker keeps these, under a version made of
# their digests, rewritten whenever one of them changes.
set(sr_web_kept index.html page.css page.js settings.js manifest.webmanifest soulrescue.js soulrescue.wasm
  soulrescue.data icons/soulrescue-32.png icons/soulrescue-48.png icons/soulrescue-64.png icons/soulrescue-128.png
  icons/soulrescue-256.png)
string(JOIN "|" sr_web_kept_text ${sr_web_kept})
set(sr_web_offline ${CMAKE_SOURCE_DIR}/src/platform/web/offline)
add_custom_command(OUTPUT ${SR_WEB_OUT}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSR_WEB_OUT=${SR_WEB_OUT} -DSR_WEB_DATA=${SR_WEB_DATA}
    -DSR_WEB_TEMPLATE=${sr_web_offline}/sw.js.in "-DSR_WEB_FILES=${sr_web_kept_text}" -P ${sr_web_offline}/version.cmake
  DEPENDS soulrescue ${sr_web_page} ${sr_web_offline}/sw.js.in ${sr_web_offline}/version.cmake "${SR_WEB_DATA}/.complete"
  VERBATIM)
add_custom_target(sr_web_offline ALL DEPENDS ${SR_WEB_OUT}/sw.js)
