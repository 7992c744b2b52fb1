# `cpack --config build/CPackConfig.cmake` makes a .deb of what
# `cmake --install` lays out. Its Depends come from the shared libraries the
# program links (dpkg-shlibdeps), so they follow the Qt it was built against.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarvelon)
set(CPACK_PACKAGE_VENDOR "Зарвелон developers")
set(CPACK_PACKAGE_CONTACT "Зарвелон developers <maintainers@users.noreply.c-seed-b213e827.example>"
    CACHE STRING "Maintainer field of the .deb")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator and plotter for the motion of a thrown body")
set(CPACK_PACKAGE_DESCRIPTION "\
For a body thrown under gravity and one constant extra force, finds any one\n\
of launch speed, launch angle, height, distance, time, force, its direction,\n\
mass and the launch angle from position from the others, and draws the path\n\
on a chart. The interface is in Russian.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The icon is SVG: Qt draws it through the SVG icon engine, a plugin that
# dpkg-shlibdeps cannot see. Added to what it finds.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# Russian captions on Qt's standard buttons, and faces with Cyrillic.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-liberation2 | fonts-dejavu-core")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)
