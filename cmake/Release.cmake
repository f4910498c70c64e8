# Who makes the program, where it lives and when the version named by
# project(VERSION) was released: the package, the AppStream metadata, the
# changelog and the manual pages all say it from here.
set(GLIMBO_DEVELOPERS "OpenGL Glimbo developers")
set(GLIMBO_MAINTAINER "${GLIMBO_DEVELOPERS} <glimbo@example.org>")
# The AppStream screenshots are the pictures of docs/ under this address, so
# a software centre shows them once docs/ is published there.
set(GLIMBO_HOMEPAGE "https://example.org/glimbo" CACHE STRING "The project's home page")
set(GLIMBO_SCREENSHOTS "${GLIMBO_HOMEPAGE}/screenshots")
set(GLIMBO_APPSTREAM_ID "org.example.glimbo")

# Change together with project(VERSION).
set(GLIMBO_RELEASE_DATE "2026-12-16")
string(SUBSTRING "${GLIMBO_RELEASE_DATE}" 0 4 GLIMBO_COPYRIGHT_YEAR)
# The same date for the changelog and as the time stamp of generated files,
# so that two builds of one version make the same package.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d "${GLIMBO_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE GLIMBO_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND date -u +%s -d "${GLIMBO_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE GLIMBO_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
