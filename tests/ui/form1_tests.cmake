# GUI tests of the main window; they need a display (xvfb-run -a ctest).
foreach(name test_form1_layout test_form1_behaviour test_form1_exit)
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE glimbo_startup Qt6::Test)
endforeach()
add_test(NAME ui_form1_layout COMMAND test_form1_layout)
add_test(NAME ui_form1_behaviour COMMAND test_form1_behaviour)
add_test(NAME ui_form1_exit COMMAND test_form1_exit)
