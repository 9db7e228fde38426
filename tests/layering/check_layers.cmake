# The two layers' rule, checked on the sources: game/ talks to the engine only through
# engine/ headers, so it never includes a backend's header (SDL, GL, GLES, epoxy, Bullet,
# SQLite), and engine/ never includes anything from game/. Linking the backends privately
# already keeps most of those headers out of reach of game/; this check also catches the
# ones that sit in the system's include folder (epoxy, GL, sqlite3).
#
# Inside the engine the order is core, then the services (physics, render, ui, audio, input,
# time), then platform, which owns the world: core includes nothing of the engine but core,
# and a service nothing of platform. Components reach the services they register with through
# core's Services interface, which the world implements, never through the world itself.
#
#   cmake -DSOURCE_DIR=<repository> -P check_layers.cmake
# Fails with one line per offending include: file, line number and the include.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: SOURCE_DIR is not set")
endif()

set(backend_header "(SDL[A-Za-z0-9_]*\\.h|SDL2/|GL/|GLES[0-9]*/|EGL/|KHR/|epoxy/|btBullet|LinearMath/|Bullet[A-Za-z]*/|bullet/|sqlite3)")
set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"]")

# Appends "file:line: text" for every line of the files under `dir` that matches `pattern`.
function(find_includes dir pattern out)
  file(GLOB_RECURSE files LIST_DIRECTORIES false
    "${SOURCE_DIR}/${dir}/*.h" "${SOURCE_DIR}/${dir}/*.hpp" "${SOURCE_DIR}/${dir}/*.cpp" "${SOURCE_DIR}/${dir}/*.cc")
  set(found "")
  foreach(f IN LISTS files)
    file(STRINGS "${f}" lines REGEX "${include_line}")
    if(NOT lines)
      continue()
    endif()
    # file(STRINGS) drops line numbers; read them again with a counter.
    file(STRINGS "${f}" all)
    set(n 0)
    file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
    foreach(line IN LISTS all)
      math(EXPR n "${n} + 1")
      if(line MATCHES "${include_line}${pattern}")
        string(STRIP "${line}" line)
        list(APPEND found "${rel}:${n}: ${line}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

find_includes(game "${backend_header}" game_faults)
find_includes(engine "game/" engine_faults)
find_includes(engine/core "engine/(physics|render|ui|audio|input|time|platform|net)/" core_faults)
set(service_faults "")
foreach(service physics render ui audio input time net)
  find_includes(engine/${service} "engine/platform/" found)
  list(APPEND service_faults ${found})
endforeach()

set(inner_faults ${core_faults} ${service_faults})

set(checked 0)
foreach(dir game engine)
  file(GLOB_RECURSE files LIST_DIRECTORIES false "${SOURCE_DIR}/${dir}/*.h" "${SOURCE_DIR}/${dir}/*.cpp")
  list(LENGTH files count)
  math(EXPR checked "${checked} + ${count}")
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "check_layers: no sources under ${SOURCE_DIR}/game or ${SOURCE_DIR}/engine")
endif()

set(report "")
foreach(fault IN LISTS game_faults)
  string(APPEND report "\n  ${fault}   (game/ includes a backend header)")
endforeach()
foreach(fault IN LISTS engine_faults)
  string(APPEND report "\n  ${fault}   (engine/ includes game/)")
endforeach()
foreach(fault IN LISTS inner_faults)
  string(APPEND report "\n  ${fault}   (inside the engine, a lower layer includes a higher one)")
endforeach()
if(report)
  message(FATAL_ERROR "check_layers: the layers are crossed:${report}")
endif()
message(STATUS "check_layers: ${checked} files in game/ and engine/ keep to their layer")
