# A manual page follows its program's --help: every option the help names is
# in the page. Run as: cmake -DPROGRAM=<program> -DPAGE=<page.1> -P this file
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        ${PROGRAM} --help
                OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help exited ${status}")
endif()
file(READ ${PAGE} page)
# The page writes a hyphen as \- and may set an option in bold (\fB...\fR).
string(REPLACE "\\-" "-" page "${page}")
string(REGEX REPLACE "\\\\f[BIRP]" "" page "${page}")

string(REGEX MATCHALL "--[a-z][a-z-]*" options "${help}")
list(REMOVE_DUPLICATES options)
list(LENGTH options count)
if(count LESS 2)
  message(FATAL_ERROR "${PROGRAM} --help names no options:\n${help}")
endif()
foreach(option IN LISTS options)
  string(FIND "${page}" "${option}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} lacks ${option}, which ${PROGRAM} --help names")
  endif()
endforeach()
message(STATUS "${count} options of the help are in the page")
