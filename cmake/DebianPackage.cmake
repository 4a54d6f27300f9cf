# The Debian package that scripts/package makes with CPack: exactly what the
# install rules lay out, under /usr, with the copyright and changelog that
# Debian asks of every package, and the dependencies that dpkg-shlibdeps
# finds in what the programs link.

# Installed with every copy: they belong to it wherever it goes.
set(QM_DEBIAN_SOURCE ${PROJECT_SOURCE_DIR}/resources/debian)
set(QM_CHANGELOG ${CMAKE_BINARY_DIR}/share/doc/quillmere/changelog.gz)
add_custom_command(
  OUTPUT ${QM_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/doc/quillmere
  COMMAND gzip -9nc ${QM_DEBIAN_SOURCE}/changelog > ${QM_CHANGELOG}
  DEPENDS ${QM_DEBIAN_SOURCE}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(changelog ALL DEPENDS ${QM_CHANGELOG})
add_dependencies(quillmere changelog)
install(FILES ${QM_DEBIAN_SOURCE}/copyright ${QM_CHANGELOG} DESTINATION share/doc/quillmere)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quillmere developers <developers@quillmere.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop GIS: map viewer and raster calculator")
# CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lumivar, the map viewer, shows compositions of Idrisi raster and vector
layers and MapInfo interchange files, drawn with palettes, symbols,
hatches and translucent fills, with zoom, pan, legends and the value
under the cursor.
.
Rastello, the raster calculator, evaluates expressions over Idrisi
rasters cell by cell and reclassifies rasters by tables of value ranges.")
# The entries name the programs by their installed path: the install must
# see the final prefix (/usr), with the staging folder as DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Run-time needs that no program links, so dpkg-shlibdeps cannot see them:
# Qt loads its platform plugin (the X11 or Wayland connection) when the
# program starts, and point symbols are drawn with the Symbol and Wingdings
# fonts of fonts-wine.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-wine")
include(CPack)
