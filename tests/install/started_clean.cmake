# expect_started_clean(<what> <rc> <log> <assets>): the installed or unpacked program `what`
# ended well, said it took its assets from the folder `assets` and reached the game scene, and
# complained of nothing on the way.
function(expect_started_clean what rc log assets)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${log}")
  endif()
  file(REAL_PATH "${assets}" real)
  foreach(said "assets from ${real}" "scene scenes/game.json active")
    string(FIND "${log}" "${said}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${what} did not say '${said}':\n${log}")
    endif()
  endforeach()
  string(REGEX MATCH "baize (warning|error): [^\n]*" complaint "${log}")
  if(complaint)
    message(FATAL_ERROR "${what} complained: ${complaint}\n${log}")
  endif()
endfunction()
