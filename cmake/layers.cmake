# The engine is built in layers, one object library each, so that a layer and
# its tests build without the layers above it. A file belongs to the layer of
# its directory under src/ (subdirectories with it), without exceptions, and
# may include headers of its own layer and of the layers below; the ctest
# entry `layers.check` (cmake/check-layers.cmake) fails on a file that
# reaches up.
#
# Layers, lowest first, and the directories each is built from.
set(SR_LAYERS sr_platform sr_audio sr_foundation sr_leveldata sr_display sr_graphics sr_effects sr_world
  sr_builder sr_flow)
set(SR_LAYER_DIRS_sr_platform platform)
# The sound: below every layer that cues it, above the platform that plays it.
set(SR_LAYER_DIRS_sr_audio audio)
set(SR_LAYER_DIRS_sr_foundation foundation)
# The level tables.
set(SR_LAYER_DIRS_sr_leveldata levels)
# The screen, palette and keyboard; it knows no font: the graphics layer
# hands it the frame rate's text (Screen::setFrameRateText).
set(SR_LAYER_DIRS_sr_display display)
set(SR_LAYER_DIRS_sr_graphics graphics)
set(SR_LAYER_DIRS_sr_effects effects)
set(SR_LAYER_DIRS_sr_world world actors)
# The level builder: makes a level's actors from the level tables.
set(SR_LAYER_DIRS_sr_builder builder)
set(SR_LAYER_DIRS_sr_flow flow)

# The machine's libraries stay in the platform layer: a header whose name
# matches the expression may be included only under the directory after it.
set(SR_SYSTEM_HEADERS
  "^(SDL2/)?SDL[A-Za-z0-9_]*\\.h$ platform/sdl"
  "^(libpng[0-9]*/)?png\\.h$ platform"
  "^ini\\.h$ platform"
  "^enet/[a-z]+\\.h$ platform/net"
  "^emscripten(/[A-Za-z0-9_]+)?\\.h$ platform/web")

# The platform's realisations, each a directory: one includes the shared
# platform code and its own headers, never another's; of the rest of the tree
# only start-up includes a realisation (it chooses which one runs).
set(SR_REALISATIONS platform/headless platform/sdl platform/web)
set(SR_REALISATION_USERS platform/startup.cpp)

# The programs' entry point, built into each program rather than a layer.
set(SR_ENTRY flow/main.cpp)

# sr_layer_of(PATH OUT): the layer of a path relative to src/, empty if none.
function(sr_layer_of path out)
  string(REGEX REPLACE "/.*" "" top "${path}")
  set(${out} "" PARENT_SCOPE)
  foreach(l IN LISTS SR_LAYERS)
    if(NOT top STREQUAL path AND top IN_LIST SR_LAYER_DIRS_${l})
      set(${out} ${l} PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# The check runs this file for the table above and the function alone.
if(CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

file(GLOB_RECURSE sr_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(REMOVE_ITEM sr_sources ${SR_ENTRY})
foreach(f IN LISTS sr_sources)
  sr_layer_of(${f} l)
  if(NOT l)
    message(FATAL_ERROR "src/${f} is in no layer: give its directory one in cmake/layers.cmake")
  endif()
  list(APPEND sr_sources_${l} ${CMAKE_SOURCE_DIR}/src/${f})
endforeach()

# Each layer sees its own headers and those below: one chain, in order.
set(below)
foreach(l IN LISTS SR_LAYERS)
  if(NOT sr_sources_${l})
    set(sr_sources_${l} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${l} OBJECT ${sr_sources_${l}})
  target_include_directories(${l} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(below)
    target_link_libraries(${l} PUBLIC ${below})
  endif()
  set(below ${l})
endforeach()
# The machine's libraries are linked privately: the layers above get the link
# and not the include paths, and of the platform layer only its SDL
# realisation gets SDL's.
set(sr_sdl_sources ${sr_sources_sr_platform})
list(FILTER sr_sdl_sources INCLUDE REGEX "^${CMAKE_SOURCE_DIR}/src/platform/sdl/")
if(sr_sdl_sources)
  set_source_files_properties(${sr_sdl_sources} PROPERTIES
    INCLUDE_DIRECTORIES "$<TARGET_PROPERTY:PkgConfig::SDL2,INTERFACE_INCLUDE_DIRECTORIES>"
    COMPILE_OPTIONS "$<TARGET_PROPERTY:PkgConfig::SDL2,INTERFACE_COMPILE_OPTIONS>")
endif()
# Code for one vector instruction set lives in files named after it, built
# for that set and called only where the processor has it (a run-time check).
# Such a file calls no inline function of a shared header: the linker could
# keep its copy, built for that set, for every caller.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
  set(sr_avx2_sources ${sr_sources})
  list(FILTER sr_avx2_sources INCLUDE REGEX "_avx2\\.cpp$")
  list(TRANSFORM sr_avx2_sources PREPEND ${CMAKE_SOURCE_DIR}/src/)
  set(sr_vbmi_sources ${sr_sources})
  list(FILTER sr_vbmi_sources INCLUDE REGEX "_avx512vbmi\\.cpp$")
  list(TRANSFORM sr_vbmi_sources PREPEND ${CMAKE_SOURCE_DIR}/src/)
  if(sr_avx2_sources)
    set_source_files_properties(${sr_avx2_sources} PROPERTIES COMPILE_OPTIONS "-mavx2")
  endif()
  if(sr_vbmi_sources)
    set_source_files_properties(${sr_vbmi_sources} PROPERTIES COMPILE_OPTIONS "-mavx512f;-mavx512bw;-mavx512vbmi")
  endif()
endif()
target_link_libraries(sr_platform PRIVATE $<LINK_ONLY:PkgConfig::SDL2> PNG::PNG PUBLIC Threads::Threads
  $<LINK_ONLY:PkgConfig::INIH> $<LINK_ONLY:PkgConfig::ENET>)

set(objs)
foreach(l IN LISTS SR_LAYERS)
  list(APPEND objs $<TARGET_OBJECTS:${l}>)
endforeach()
add_library(soulrescue_core STATIC ${objs})
target_include_directories(soulrescue_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(soulrescue_core PRIVATE PkgConfig::SDL2 PNG::PNG PUBLIC Threads::Threads
  $<LINK_ONLY:PkgConfig::INIH> $<LINK_ONLY:PkgConfig::ENET>)

# The game and the tools share one entry point; only FINAL_VERSION differs.
add_executable(soulrescue src/${SR_ENTRY})
target_compile_definitions(soulrescue PRIVATE SR_FINAL_VERSION=1)
target_link_libraries(soulrescue PRIVATE soulrescue_core)
add_executable(soulrescue-tools src/${SR_ENTRY})
target_compile_definitions(soulrescue-tools PRIVATE SR_FINAL_VERSION=0)
target_link_libraries(soulrescue-tools PRIVATE soulrescue_core)
