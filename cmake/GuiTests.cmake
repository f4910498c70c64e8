# The window tests share one X server, where windows take the keyboard focus
# from each other: they run one at a time, beside the engine tests.
# Call at the end of a test folder's CMakeLists.txt.
function(glimbo_serialize_gui_tests)
  get_property(gui_tests DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY TESTS)
  if(gui_tests)
    set_tests_properties(${gui_tests} PROPERTIES RESOURCE_LOCK x_display)
  endif()
endfunction()
