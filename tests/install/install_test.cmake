# cmake --install into a fresh prefix, then the installed program run headless from there:
# the files land in the standard places, the program starts on its installed assets (it
# finds them beside itself, not in the build folder), plays into the game scene quietly, and
# a scene taken out of the installed copy is missed by it.
#
#   cmake -DBUILD_DIR=<build> -DPREFIX=<scratch> -P install_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/started_clean.cmake)

foreach(var BUILD_DIR PREFIX)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}${err}")
endif()

foreach(f bin/baize share/applications/baize.desktop share/icons/hicolor/256x256/apps/baize.png
          share/baize/scenes/loading.json share/baize/scenes/game.json share/baize/UI/icon.png
          share/baize/Sounds/railHit.wav share/baize/GuiBalls/8.png share/doc/baize/copyright)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
if(EXISTS ${PREFIX}/share/baize/.assetgen.stamp)
  message(FATAL_ERROR "the build's stamp file was installed with the assets")
endif()
file(READ ${PREFIX}/share/applications/baize.desktop entry)
foreach(line "Type=Application" "Name=Baize" "Exec=baize" "Icon=baize" "Categories=Game;")
  string(FIND "${entry}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the desktop entry lacks '${line}':\n${entry}")
  endif()
endforeach()

# 200 frames at 1/60 s: past the two seconds of the loading bar, into the game scene.
function(run_installed result_var)
  execute_process(COMMAND ${PREFIX}/bin/baize --headless --frames 200 --verbose --data-dir ${PREFIX}/data
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result_var}_rc ${rc} PARENT_SCOPE)
  set(${result_var}_log "${out}${err}" PARENT_SCOPE)
endfunction()

run_installed(first)
expect_started_clean("the installed baize" "${first_rc}" "${first_log}" ${PREFIX}/share/baize)

# Without its installed game scene the program misses it: it reads the installed copy.
file(REMOVE ${PREFIX}/share/baize/scenes/game.json)
file(MAKE_DIRECTORY ${PREFIX}/share/baize/scenes)
run_installed(second)
string(FIND "${second_log}" "scene scenes/game.json was not loaded" at)
if(at LESS 0)
  message(FATAL_ERROR "the installed baize did not miss its game scene:\n${second_log}")
endif()
file(REMOVE_RECURSE ${PREFIX})
