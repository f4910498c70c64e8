# GoogleTest for a build for another processor, compiled with the build's
# own compiler and flags from the sources of Debian's googletest package
# (/usr/src/googletest). It gives the targets GTest::gtest and
# GTest::gtest_main that find_package(GTest) gives on this machine.
set(GLIMBO_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's googletest package)")
if(NOT EXISTS ${GLIMBO_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${GLIMBO_GTEST_SOURCE}: apt-get install googletest "
                      "(scripts/install-cross-deps.sh)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GLIMBO_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
