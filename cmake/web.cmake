# The browser build (Emscripten): the libraries come from a prefix that scripts/web fills
# from Debian's source packages (BAIZE_WEB_DEPS), as imported targets with the names the
# native build finds, so the engine links them the same way. No pkg-config, no system
# include folder: the host's headers are for the host.
if(NOT BAIZE_WEB_DEPS OR NOT EXISTS ${BAIZE_WEB_DEPS}/lib/libSDL2.a)
  message(FATAL_ERROR "BAIZE_WEB_DEPS must name the prefix scripts/web builds (lib/libSDL2.a missing)")
endif()

function(baize_web_library name)
  cmake_parse_arguments(L "" "" "LIBS;INCLUDES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${L_LIBS})
    list(APPEND libs ${BAIZE_WEB_DEPS}/lib/${l})
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}"
    INTERFACE_LINK_OPTIONS "${L_OPTIONS}")
endfunction()

baize_web_library(SQLite::SQLite3 LIBS libsqlite3.a INCLUDES ${BAIZE_WEB_DEPS}/include)
baize_web_library(nlohmann_json::nlohmann_json INCLUDES ${BAIZE_WEB_DEPS}/include)
baize_web_library(PkgConfig::BULLET LIBS libbullet.a INCLUDES ${BAIZE_WEB_DEPS}/include/bullet)
baize_web_library(PkgConfig::SDL2 LIBS libSDL2.a INCLUDES ${BAIZE_WEB_DEPS}/include/SDL2)
baize_web_library(PkgConfig::SDL2_MIXER LIBS libSDL2_mixer.a INCLUDES ${BAIZE_WEB_DEPS}/include/SDL2)
# SDL_mixer's browser audio calls two of Emscripten's own JavaScript functions by name. As raw
# linker flags, in single quotes, since a '$' in a target's options comes out escaped twice.
string(APPEND CMAKE_EXE_LINKER_FLAGS " '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall'")
baize_web_library(PkgConfig::EPOXY INCLUDES ${CMAKE_SOURCE_DIR}/web/include OPTIONS "SHELL:-sMAX_WEBGL_VERSION=2;SHELL:-sMIN_WEBGL_VERSION=2")
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Exceptions as WebAssembly's own (the scene and scenario readers throw and catch); the
# libraries above neither throw nor catch.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
