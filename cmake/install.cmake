# What `cmake --install` puts in place, and the Debian package `cpack -G DEB` makes of it: the
# viewer and its three tools, a man page for each, the README and the licence.
include(GNUInstallDirs)

install(TARGETS desert desert-sample-data desert-inspect desert-shapes
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The man pages are written by hand; the build fills in the version.
file(GLOB DESERT_MAN_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
foreach(page ${DESERT_MAN_PAGES})
  get_filename_component(name ${page} NAME)
  configure_file(${page} ${PROJECT_BINARY_DIR}/man/${name} @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/man/${name} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/desert)

set(CPACK_PACKAGE_NAME desert)
set(CPACK_PACKAGE_VENDOR "The desert authors")
set(CPACK_PACKAGE_CONTACT "The desert authors <desert@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Real-time 3D viewer of a desert scene, with its data tools")
set(CPACK_PACKAGE_DESCRIPTION
    "An OpenGL viewer that draws an animated character, a first-person arm and a textured terrain "
    "from thirteen data files, with a generator of a sample data set, a data inspector and a "
    "gallery of its procedural shapes.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The package's dependencies are computed from the shared libraries the programs link
# (dpkg-shlibdeps): SDL2, SDL2_image, OpenAL, GL, GLU and the C++ runtime.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
