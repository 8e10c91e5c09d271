# The engine is built in layers, one object library per subsystem, so that a
# layer and its tests build without the layers above it.
function(sr_layer name)
  cmake_parse_arguments(L "" "" "GLOBS;EXCLUDE;DEPS" ${ARGN})
  set(srcs)
  foreach(g IN LISTS L_GLOBS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${g})
    list(APPEND srcs ${found})
  endforeach()
  foreach(x IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/${x})
  endforeach()
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} OBJECT ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  foreach(d IN LISTS L_DEPS)
    target_link_libraries(${name} PUBLIC ${d})
  endforeach()
endfunction()

sr_layer(sr_platform GLOBS src/platform/*.cpp src/platform/sdl/*.cpp src/platform/headless/*.cpp
         DEPS PkgConfig::SDL2 PNG::PNG Threads::Threads)
sr_layer(sr_foundation GLOBS src/foundation/*.cpp src/flow/gamestate.cpp DEPS sr_platform)
# Display and graphics are one layer: the screen draws its frame rate in the small font.
sr_layer(sr_graphics GLOBS src/display/*.cpp src/graphics/*.cpp EXCLUDE src/graphics/makespri.cpp
         DEPS sr_foundation)
sr_layer(sr_effects GLOBS src/effects/*.cpp DEPS sr_graphics)
sr_layer(sr_leveldata GLOBS src/levels/levelsetups*.cpp DEPS sr_foundation)
sr_layer(sr_world GLOBS src/world/*.cpp src/actors/*.cpp src/levels/level.cpp DEPS sr_graphics sr_leveldata)
sr_layer(sr_flow GLOBS src/flow/*.cpp src/graphics/makespri.cpp
         EXCLUDE src/flow/main.cpp src/flow/gamestate.cpp DEPS sr_world sr_effects)

add_library(soulrescue_core STATIC
  $<TARGET_OBJECTS:sr_foundation> $<TARGET_OBJECTS:sr_platform> $<TARGET_OBJECTS:sr_graphics> $<TARGET_OBJECTS:sr_effects> $<TARGET_OBJECTS:sr_leveldata>
  $<TARGET_OBJECTS:sr_world> $<TARGET_OBJECTS:sr_flow>)
target_include_directories(soulrescue_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(soulrescue_core PUBLIC PkgConfig::SDL2 PNG::PNG Threads::Threads)

# The game and the tools share one entry point; only FINAL_VERSION differs.
add_executable(soulrescue src/flow/main.cpp)
target_compile_definitions(soulrescue PRIVATE SR_FINAL_VERSION=1)
target_link_libraries(soulrescue PRIVATE soulrescue_core)
add_executable(soulrescue-tools src/flow/main.cpp)
target_compile_definitions(soulrescue-tools PRIVATE SR_FINAL_VERSION=0)
target_link_libraries(soulrescue-tools PRIVATE soulrescue_core)

# Layers in link order; a test directory links its own layer and all below it.
set(SR_LAYERS sr_platform sr_foundation sr_leveldata sr_graphics sr_effects sr_world sr_flow)
