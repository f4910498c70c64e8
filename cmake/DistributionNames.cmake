# The laws of the axis lists in prose, read from the distribution table
# (stats/distributions/distributions.h and each law's header), so that the
# manual pages, the AppStream text, the package's description and the desktop
# entry name every law there is (the programs' help takes the same lists
# from stats/distributions/law_prose.h):
#   GLIMBO_LAWS_AND          "uniform and Rayleigh"
#   GLIMBO_LAWS_AND_CAPITAL  "Uniform and Rayleigh"
#   GLIMBO_LAWS_OR           "uniform or Rayleigh"
#   GLIMBO_LAWS_RU_AND       "равномерных и релеевских"
#   GLIMBO_LAW_KEYWORDS      "uniform;Rayleigh;"
#   GLIMBO_LAW_KEYWORDS_RU   "Равномерное;Релея;" (the list items)
set(distributions_dir ${PROJECT_SOURCE_DIR}/stats/distributions)
file(READ ${distributions_dir}/distributions.h table)
if(NOT table MATCHES "kDistributions\\[\\] = {([^}]*)}")
  message(FATAL_ERROR "No kDistributions[] = {...} in ${distributions_dir}/distributions.h")
endif()
string(REGEX REPLACE "[ \t\r\n]" "" laws "${CMAKE_MATCH_1}")
string(REPLACE "," ";" laws "${laws}")
file(GLOB law_headers ${distributions_dir}/*.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${law_headers})

# "a", "a and b", "a, b and c".
function(glimbo_join out conjunction)
  list(LENGTH ARGN count)
  math(EXPR last "${count} - 1")
  list(GET ARGN ${last} final)
  list(REMOVE_AT ARGN ${last})
  list(JOIN ARGN ", " head)
  if(head STREQUAL "")
    set(${out} "${final}" PARENT_SCOPE)
  else()
    set(${out} "${head} ${conjunction} ${final}" PARENT_SCOPE)
  endif()
endfunction()

set(prose)
set(prose_ru)
set(GLIMBO_LAW_KEYWORDS)
set(GLIMBO_LAW_KEYWORDS_RU)
foreach(law IN LISTS laws)
  set(found FALSE)
  foreach(header IN LISTS law_headers)
    file(READ ${header} text)
    if(text MATCHES "Distribution ${law} = {.*\\.prose = \"([^\"]*)\",.*\\.proseRu = \"([^\"]*)\"")
      list(APPEND prose "${CMAKE_MATCH_1}")
      list(APPEND prose_ru "${CMAKE_MATCH_2}")
      string(APPEND GLIMBO_LAW_KEYWORDS "${CMAKE_MATCH_1};")
      if(NOT text MATCHES "Distribution ${law} = {.*\\.listItem = \"([^\"]*)\"")
        message(FATAL_ERROR "${header} gives ${law} no .listItem")
      endif()
      string(APPEND GLIMBO_LAW_KEYWORDS_RU "${CMAKE_MATCH_1};")
      set(found TRUE)
      break()
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "No header in ${distributions_dir} gives ${law} its .prose and .proseRu")
  endif()
endforeach()
glimbo_join(GLIMBO_LAWS_AND and ${prose})
glimbo_join(GLIMBO_LAWS_OR or ${prose})
glimbo_join(GLIMBO_LAWS_RU_AND и ${prose_ru})
string(SUBSTRING "${GLIMBO_LAWS_AND}" 0 1 first)
string(SUBSTRING "${GLIMBO_LAWS_AND}" 1 -1 rest)
string(TOUPPER "${first}" first)
set(GLIMBO_LAWS_AND_CAPITAL "${first}${rest}")
