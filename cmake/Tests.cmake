# How every test is declared, so that one layer's tests can be chosen:
# a test's name is <layer>.<suite>[.<case>] and it carries its layer as a
# CTest label, e.g.
#   ctest -L stats         the engine's tests
#   ctest -R '^cli\.'      the same by name
# Layers: stats (engine), cli (glimbo-cli), app (the window program's start),
# view, ui, export, package (what the Debian package installs).
#
# A test folder names its layer once, before its tests:
#   glimbo_test_layer(stats)
#   glimbo_test_layer(ui DISPLAY)   its add_test() tests need the X server
# then declares GoogleTest executables with glimbo_gtests(<target>), whose
# cases become <layer>.<Suite>.<Case>, and any other test with
#   add_test(NAME <layer>.<suite> ...)
# At the end of the folder every add_test() test gets the layer's label; a
# name outside the layer, or a test in a folder that named no layer, stops
# the configuration with a message that says so.
#
# DISPLAY: the window tests share one X server, where windows take the
# keyboard focus from each other, so they run one at a time, beside the
# engine tests. scripts/test.sh runs them on an X server managed by the
# openbox window manager, and two more labels change that:
#   scaled        run once more with QT_SCALE_FACTOR=2 (tests whose pixels
#                 depend on the screen's scale);
#   bare_display  run instead on an X server of their own without a window
#                 manager (tests that need the outer size to equal the client
#                 area), e.g.
#                 set_tests_properties(<test> PROPERTIES LABELS bare_display)
#   wayland, wayland_qt_decoration  run instead under a headless Wayland
#                 compositor (tests/ui/CMakeLists.txt says which).
# These are added next to the layer's label, never instead of it.
set(GLIMBO_TEST_LAYERS stats cli app view ui export package)

function(glimbo_test_layer layer)
  cmake_parse_arguments(PARSE_ARGV 1 arg "DISPLAY" "" "")
  if(NOT layer IN_LIST GLIMBO_TEST_LAYERS)
    message(FATAL_ERROR "glimbo_test_layer(${layer}): not one of ${GLIMBO_TEST_LAYERS}")
  endif()
  set(GLIMBO_TEST_LAYER ${layer} PARENT_SCOPE)
  set_property(GLOBAL APPEND PROPERTY GLIMBO_TEST_FOLDERS ${CMAKE_CURRENT_SOURCE_DIR})
  # The folder's add_test() calls come after this one: label them once the
  # folder is read to its end.
  cmake_language(EVAL CODE
    "cmake_language(DEFER CALL _glimbo_label_folder_tests [[${layer}]] [[${arg_DISPLAY}]])")
endfunction()

function(_glimbo_label_folder_tests layer display)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    if(NOT test MATCHES "^${layer}\\.")
      message(FATAL_ERROR "Test \"${test}\" in ${CMAKE_CURRENT_SOURCE_DIR}: "
                          "name it ${layer}.<suite> (see cmake/Tests.cmake)")
    endif()
  endforeach()
  if(tests)
    set_property(TEST ${tests} APPEND PROPERTY LABELS ${layer})
    if(display)
      set_property(TEST ${tests} PROPERTY RESOURCE_LOCK x_display)
    endif()
  endif()
endfunction()

# GoogleTest cases, found when the test runs (so a build does not have to
# start the executable), named and labelled after the folder's layer.
function(glimbo_gtests target)
  if(NOT GLIMBO_TEST_LAYER)
    message(FATAL_ERROR "glimbo_gtests(${target}): call glimbo_test_layer() first")
  endif()
  include(GoogleTest)
  # Under an emulator (qemu for a build for another processor) the tests
  # know it from GLIMBO_EMULATED.
  set(emulated "")
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(emulated ENVIRONMENT GLIMBO_EMULATED=1)
  endif()
  gtest_discover_tests(${target} TEST_PREFIX ${GLIMBO_TEST_LAYER}.
                       PROPERTIES LABELS ${GLIMBO_TEST_LAYER} ${emulated}
                       NO_PRETTY_VALUES NO_PRETTY_TYPES
                       DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# Called once, at the end of the top folder: every folder with tests named
# its layer.
function(glimbo_check_test_folders dir)
  get_property(tests DIRECTORY ${dir} PROPERTY TESTS)
  get_property(named GLOBAL PROPERTY GLIMBO_TEST_FOLDERS)
  if(tests AND NOT dir IN_LIST named)
    message(FATAL_ERROR "Tests ${tests} in ${dir}: the folder names no layer; "
                        "call glimbo_test_layer() before them (see cmake/Tests.cmake)")
  endif()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    glimbo_check_test_folders(${sub})
  endforeach()
endfunction()

# A target of fuzz/ as an ordinary test: its function run once on each input
# of its corpus, fuzz/corpus/<name> (the seeds and every input that once made
# it fail), with this build's compiler and sanitizers. In a folder that named
# its layer:
#   glimbo_fuzz_corpus_test(<name> <libraries>...)   test <layer>.fuzz_corpus.<name>
function(glimbo_fuzz_corpus_test name)
  add_executable(${name}_corpus ${PROJECT_SOURCE_DIR}/fuzz/${name}_fuzzer.cpp
                                ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_include_directories(${name}_corpus PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}_corpus PRIVATE ${ARGN})
  add_test(NAME ${GLIMBO_TEST_LAYER}.fuzz_corpus.${name}
           COMMAND ${name}_corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
endfunction()
