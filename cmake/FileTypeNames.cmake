# The types of the files the programs write, in prose, read from their tables
# (export/picture_type.h, app/cli/data_file_type.h) as the programs' help
# takes them, so that the package's description and the AppStream text name
# every type there is:
#   GLIMBO_PICTURE_TYPES_OR   "BMP, PNG, PDF, SVG or EPS"
#   GLIMBO_DATA_TYPES_OR      "CSV or JSON"

# The upper-case names of the endings in the table `array` of `file`.
function(glimbo_file_type_names out file array)
  file(READ ${PROJECT_SOURCE_DIR}/${file} text)
  string(FIND "${text}" "${array}[] = {" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "No ${array}[] = {...} in ${file}")
  endif()
  string(SUBSTRING "${text}" ${start} -1 text)
  string(FIND "${text}" "};" end)
  string(SUBSTRING "${text}" 0 ${end} text)
  string(REGEX MATCHALL "{\"\\.[A-Za-z0-9]+\"" suffixes "${text}")
  set(names)
  foreach(suffix IN LISTS suffixes)
    string(REGEX REPLACE "^{\"\\.([A-Za-z0-9]+)\"$" "\\1" name "${suffix}")
    string(TOUPPER "${name}" name)
    list(APPEND names "${name}")
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "No {\".ending\", ...} row in ${array}[] of ${file}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${file})
  glimbo_join(joined or ${names})
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

glimbo_file_type_names(GLIMBO_PICTURE_TYPES_OR export/picture_type.h kPictureEndings)
glimbo_file_type_names(GLIMBO_DATA_TYPES_OR app/cli/data_file_type.h kDataFileTypes)
