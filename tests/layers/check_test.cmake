# cmake -P tests/layers/check_test.cmake: the layer check against small trees
# beside this file, each with the faults it must name (none: it must pass).
cmake_minimum_required(VERSION 3.25)
set(check ${CMAKE_CURRENT_LIST_DIR}/../../cmake/check-layers.cmake)

set(expect_across
  "platform/web/web_realisation.cpp: includes platform/sdl/sdl_keys.hpp, a header of another realisation (platform/sdl/)")
set(expect_shared
  "flow/game.cpp: includes platform/headless/headless.hpp of a realisation (platform/headless/), which only start-up may"
  "platform/picture/display.cpp: includes platform/sdl/sdl_display.hpp of a realisation (platform/sdl/), which only start-up may")
set(expect_down "")
# The screen below the graphics that draw on it, the level builder above the
# actors it makes: each in a layer of its own, with no exception.
set(expect_split "")
set(expect_up
  "actors/player.cpp (sr_world): includes builder/level.hpp (sr_builder)"
  "display/screen.cpp (sr_display): includes graphics/textsmall.hpp (sr_graphics)"
  "foundation/general.cpp (sr_foundation): includes graphics/sprite.hpp (sr_graphics)"
  "foundation/string.cpp (sr_foundation): includes flow/game.hpp (sr_flow)"
  "graphics/screen.cpp: includes <SDL2/SDL.h>, which only platform/sdl/ may"
  "levels/levelsetups.cpp (sr_leveldata): includes actors/alien.hpp (sr_world)"
  "misc/mixer.hpp: in no layer"
  "platform/png.cpp: includes <SDL_scancode.h>, which only platform/sdl/ may")

set(failed 0)
foreach(tree across down shared split up)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_CURRENT_LIST_DIR}/${tree} -P ${check}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCHALL "\n    [^\n]+" named "${err}")
  list(TRANSFORM named STRIP)
  if(expect_${tree})
    set(want_rc 1)
  else()
    set(want_rc 0)
  endif()
  if(NOT rc EQUAL want_rc OR NOT "${named}" STREQUAL "${expect_${tree}}")
    list(JOIN expect_${tree} "\n    " wanted)
    message(SEND_ERROR "${tree}: exit ${rc} (want ${want_rc}); wanted faults:\n    ${wanted}\ngot:\n${out}${err}")
    set(failed 1)
  else()
    list(LENGTH named n)
    message(STATUS "${tree}: exit ${rc}, ${n} faults named as wanted")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "the layer check misjudged a tree")
endif()
