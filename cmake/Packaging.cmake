# The Debian package glimbo_<version>_<arch>.deb, made by CPack from the same
# install rules as `cmake --install` (scripts/package.sh builds it), and the
# files a Debian or freedesktop system expects beside the programs: the
# AppStream metadata, the copyright file and the changelog.

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(generated_dir ${PROJECT_BINARY_DIR}/packaging)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/glimbo)

configure_file(${packaging_dir}/copyright.in ${generated_dir}/copyright @ONLY)
install(FILES ${generated_dir}/copyright DESTINATION ${doc_dir})

# Debian wants the changelog compressed without a name or time stamp; the
# package is made by the project itself (native), so it is changelog.gz.
configure_file(${packaging_dir}/changelog.in ${generated_dir}/changelog @ONLY)
execute_process(COMMAND gzip -9 -n -k -f ${generated_dir}/changelog COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${generated_dir}/changelog.gz DESTINATION ${doc_dir})

if(TARGET glimbo)
  set(metainfo ${generated_dir}/${GLIMBO_APPSTREAM_ID}.metainfo.xml)
  configure_file(${packaging_dir}/${GLIMBO_APPSTREAM_ID}.metainfo.xml.in ${metainfo} @ONLY)
  install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glimbo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${GLIMBO_DEVELOPERS}")
set(CPACK_PACKAGE_CONTACT "${GLIMBO_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${GLIMBO_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "modelling of ${GLIMBO_LAWS_AND} random quantities in 3D")
set(CPACK_PACKAGE_DESCRIPTION "\
OpenGL Glimbo is a small tool for a laboratory exercise in modelling random
quantities. A multiplicative fractional-part generator in 80-bit arithmetic
gives ${GLIMBO_LAWS_OR} samples on three axes, shown in an OpenGL window as
a point cloud with the mean and the variance of each axis, or as a 3D bar
chart of two histograms with the theoretical one over it and a goodness value
for each axis. The window speaks Russian, as the exercise does.

The window saves its view as a ${GLIMBO_PICTURE_TYPES_OR} picture. The
command glimbo-cli runs the same computations without a window, prints the
result fields, writes the samples and histograms as ${GLIMBO_DATA_TYPES_OR}
files, and draws the picture the window shows as a ${GLIMBO_PICTURE_TYPES_OR}
file without a display.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The package installs into /usr whatever prefix the build was configured with.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GLIMBO_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/StripNotes.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GLIMBO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: the libraries the two programs link, as dpkg-shlibdeps finds them,
# and what the window loads by name, which no library scan finds; on a
# minimal system installed without Recommends each of these is missing:
# - qt6-qpa-plugins: Qt's X11 platform plug-in, without which the window
#   does not open (Qt only recommends it);
# - Liberation 2, metric-compatible with the Arial and Times New Roman the
#   window is laid out in (DejaVu alone is wider and clips the captions);
#   the same version everywhere so that every install draws the same
#   glyphs: fonts-liberation2 in Debian 12, fonts-liberation from 13 on;
# - qt6-translations-l10n: Qt's own texts (the save dialog, the buttons of
#   the message boxes) in Russian like the rest of the window.
# Mesa's EGL and software renderer, which glimbo-cli's pictures load by name,
# come with libegl1 and libglx0 themselves (libegl-mesa0, libgl1-mesa-dri).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-liberation (>= 1:2) | fonts-liberation2, qt6-translations-l10n")
# glimbo-cli sweep --slurm submits its parts with Slurm's sbatch and follows
# them with scontrol; a cluster's login node has them, a desktop needs none.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "slurm-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
