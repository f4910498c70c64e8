# The window tests share one X server, where windows take the keyboard focus
# from each other: they run one at a time, beside the engine tests.
# Call at the end of a test folder's CMakeLists.txt.
#
# scripts/test.sh runs the window tests on an X server managed by the
# openbox window manager. Two test labels change that:
#   scaled        run once more with QT_SCALE_FACTOR=2 (tests whose pixels
#                 depend on the screen's scale);
#   bare_display  run instead on an X server of their own without a window
#                 manager (tests that need the frame to equal the client
#                 area), e.g.
#                 set_tests_properties(<test> PROPERTIES LABELS bare_display)
function(glimbo_serialize_gui_tests)
  get_property(gui_tests DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY TESTS)
  if(gui_tests)
    set_tests_properties(${gui_tests} PROPERTIES RESOURCE_LOCK x_display)
  endif()
endfunction()
