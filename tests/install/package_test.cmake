# The Debian package made from a build (cpack -G DEB with the build's own CPackConfig, the
# program already built, nothing compiled again), read back with dpkg-deb and unpacked into
# a scratch root with dpkg -x (never installed on this machine): its control fields, its
# dependencies as found from the libraries the program links, its files under /usr, the
# program stripped, and the unpacked program started headless on the unpacked assets and
# playing a scenario as the build's program does.
#
#   cmake -DSOURCE_DIR=<source> -DBUILD_DIR=<build> -DSCRATCH=<dir> -DCPACK=<cpack>
#         -DREADELF=<readelf> -DVERSION=<project version> -P package_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/started_clean.cmake)

foreach(var SOURCE_DIR BUILD_DIR SCRATCH CPACK READELF VERSION)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message("package test skipped: dpkg-deb is missing (it comes with dpkg, on Debian and its kin)")
  return()
endif()
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT DPKG_SHLIBDEPS)
  message(FATAL_ERROR "dpkg-shlibdeps is missing: the package's dependencies come from it "
                      "(Debian package dpkg-dev; scripts/setup installs it)")
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed (${rc}):\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

find_program(DPKG dpkg REQUIRED)
run(${DPKG} --print-architecture)
string(STRIP "${out}" arch)

file(REMOVE_RECURSE ${SCRATCH})
run(${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${SCRATCH})
set(deb ${SCRATCH}/baize_${VERSION}-1_${arch}.deb)
if(NOT EXISTS ${deb})
  file(GLOB made ${SCRATCH}/*.deb)
  message(FATAL_ERROR "cpack did not make ${deb}; it made: ${made}")
endif()

# The control fields, each read on its own.
foreach(pair "Package=baize" "Version=${VERSION}-1" "Section=games" "Priority=optional"
             "Architecture=${arch}" "Maintainer=Baize maintainers <.+@.+>")
  string(REGEX REPLACE "=.*" "" field "${pair}")
  string(REGEX REPLACE "^[^=]*=" "" wanted "${pair}")
  run(${DPKG_DEB} --field ${deb} ${field})
  string(STRIP "${out}" value)
  if(NOT value MATCHES "^${wanted}$")
    message(FATAL_ERROR "the package's ${field} is '${value}', not '${wanted}'")
  endif()
endforeach()
# A short description and a long one beneath it.
run(${DPKG_DEB} --field ${deb} Description)
if(NOT out MATCHES "^3D pool and snooker game\n Baize is a 3D pool and snooker game for one or two players\\.")
  message(FATAL_ERROR "the package's description is not the game's:\n${out}")
endif()

# Depends: one name per library the program links, found by dpkg-shlibdeps (each with the
# version it needs at least), and those opened at run time: the interface font and the GL
# libraries SDL loads.
run(${DPKG_DEB} --field ${deb} Depends)
string(STRIP "${out}" depends)
string(REPLACE "," ";" entries "${depends}")
set(names "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "\\(.*\\)" "" entry "${entry}")
  string(STRIP "${entry}" entry)
  list(APPEND names "${entry}")
endforeach()
foreach(wanted "libbullet3\\.[0-9]+" "libsdl2-2\\.0-0" "libsdl2-mixer-2\\.0-0" "libepoxy0" "libsqlite3-0"
               "libstdc\\+\\+6" "libc6" "fonts-dejavu-core" "libegl1" "libgles2" "libgl1")
  set(found "")
  foreach(name IN LISTS names)
    if(name MATCHES "^${wanted}$")
      set(found ${name})
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "the package's Depends names no ${wanted}:\n${depends}")
  endif()
endforeach()
# The libraries' entries carry the versions shlibdeps found, so they were not written by hand.
if(NOT depends MATCHES "libsdl2-2\\.0-0 \\(>= [0-9.]+\\)" OR NOT depends MATCHES "libsqlite3-0 \\(>= [0-9.]+\\)")
  message(FATAL_ERROR "the package's Depends lacks the versions dpkg-shlibdeps gives:\n${depends}")
endif()

# The files: all under /usr, owned by root, in the places the desktop looks.
run(${DPKG_DEB} --contents ${deb})
set(contents "${out}")
foreach(f usr/bin/baize usr/share/baize/scenes/loading.json usr/share/baize/scenes/game.json
          usr/share/baize/Sounds/railHit.wav usr/share/baize/GuiBalls/8.png
          usr/share/applications/baize.desktop usr/share/icons/hicolor/256x256/apps/baize.png
          usr/share/doc/baize/copyright)
  string(REGEX MATCH " \\./${f}\n" line "${contents}")
  if(NOT line)
    message(FATAL_ERROR "not in the package: /${f}\n${contents}")
  endif()
endforeach()
string(REGEX MATCHALL "[^\n]+" lines "${contents}")
foreach(line IN LISTS lines)
  if(NOT line MATCHES " root/root +[0-9]+ [0-9-]+ [0-9:]+ \\./(usr/.*)?$")
    message(FATAL_ERROR "outside /usr or not root's: ${line}")
  endif()
  if(line MATCHES "usr/local/|\\.assetgen\\.stamp|${BUILD_DIR}")
    message(FATAL_ERROR "does not belong in the package: ${line}")
  endif()
endforeach()
string(REGEX MATCH "-rwxr-xr-x root/root[^\n]* \\./usr/bin/baize\n" program "${contents}")
if(NOT program)
  message(FATAL_ERROR "/usr/bin/baize is not an executable 0755 file:\n${contents}")
endif()

# Unpacked, the program is stripped of its symbols and debug information (the build keeps
# them), and it runs from the scratch root on the assets unpacked beside it.
set(root ${SCRATCH}/root)
run(${DPKG} -x ${deb} ${root})
run(${READELF} -S --wide ${root}/usr/bin/baize)
if(out MATCHES "\\.symtab|\\.debug_info")
  message(FATAL_ERROR "/usr/bin/baize in the package is not stripped:\n${out}")
endif()

# 200 frames at 1/60 s: past the two seconds of the loading bar, into the game scene.
execute_process(COMMAND ${root}/usr/bin/baize --headless --frames 200 --verbose --data-dir ${SCRATCH}/data
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect_started_clean("the unpacked baize" "${rc}" "${out}${err}" ${root}/usr/share/baize)

# Stripped, it plays the same game as the build's program, stroke for stroke: its own
# trigonometry, which the physics library's calls reach through the dynamic symbols that
# stripping keeps, included.
set(scenario ${SOURCE_DIR}/tests/scenarios/computer_visit.json)
foreach(program built unpacked)
  if(program STREQUAL built)
    set(exe ${BUILD_DIR}/app/baize)
  else()
    set(exe ${root}/usr/bin/baize)
  endif()
  execute_process(COMMAND ${exe} --headless --scenario ${scenario}
    RESULT_VARIABLE rc OUTPUT_VARIABLE ${program}_strokes ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR ${program}_strokes STREQUAL "")
    message(FATAL_ERROR "the ${program} baize did not play ${scenario} (${rc}):\n${${program}_strokes}${err}")
  endif()
endforeach()
if(NOT built_strokes STREQUAL unpacked_strokes)
  message(FATAL_ERROR "the unpacked baize played ${scenario} differently:\nbuilt:\n${built_strokes}\nunpacked:\n${unpacked_strokes}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
