# SPDX-License-Identifier: MIT
# Where `cmake --install` puts Vistela, as a desktop program does, and its Debian package
# (`cpack -G DEB` in the build folder).
#
#   bin/Vistela                                  the executable
#   lib/vistela/plugins/libvistela_engine.so     the browser engine's part, loaded at run time
#   share/vistela/                               the configuration window's sample icons
#   share/vistela/site/                          the maker's site, when the build names no server
#   share/applications/example.orvanti.Vistela.desktop
#   share/icons/hicolor/<size>/apps/example.orvanti.Vistela.{png,svg}
#   share/metainfo/example.orvanti.Vistela.metainfo.xml
#   share/man/man1/Vistela.1.gz
#   share/doc/vistela/copyright, changelog.gz (the Debian package's own notes)
include(GNUInstallDirs)

set(VISTELA_APP_ID example.orvanti.Vistela)
set(VISTELA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/vistela)
set(_desktop ${PROJECT_SOURCE_DIR}/app/desktop)

# The configuration window looks for its samples beside the executable, then here: the data
# folder, as a path from the executable's folder, so that the installed tree can move.
if(TARGET vistela_builder_logic)
    file(RELATIVE_PATH _data_from_bin /${CMAKE_INSTALL_BINDIR} /${VISTELA_DATA_DIR})
    target_compile_definitions(vistela_builder_logic PRIVATE
        VISTELA_DATA_FROM_BINARY="${_data_from_bin}")
endif()

# A build of the plain logic alone has no program to install.
if(NOT TARGET Vistela)
    return()
endif()
install(TARGETS Vistela RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VISTELA_SAMPLE_ICONS} DESTINATION ${VISTELA_DATA_DIR})

# Without a maker's server, the maker's site goes with the program as static files, staged in
# the build folder where the built executable finds them too (build/share/vistela/site). The
# server's ".php" pages become ".html": the engine shows a file by its name's type, and nothing
# runs them on disk. The server's index and the demo page (its time of day is written in by
# the site server) stay out.
if(VISTELA_SITE STREQUAL "")
    file(GLOB_RECURSE _site_sources CONFIGURE_DEPENDS
         RELATIVE ${PROJECT_SOURCE_DIR}/site ${PROJECT_SOURCE_DIR}/site/*)
    list(FILTER _site_sources EXCLUDE REGEX "^(index\\.html|demo/.*)$")
    set(_site_staged)
    foreach(_page IN LISTS _site_sources)
        string(REGEX REPLACE "\\.php$" ".html" _staged ${VISTELA_SITE_BUILD_DIR}/${_page})
        add_custom_command(OUTPUT ${_staged}
            COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/site/${_page} ${_staged}
            DEPENDS ${PROJECT_SOURCE_DIR}/site/${_page}
            VERBATIM)
        list(APPEND _site_staged ${_staged})
    endforeach()
    # The payment page once per product and language: the order buttons open these.
    foreach(_variant IN ITEMS 1-fr 1-en 2-fr 2-en)
        string(REPLACE "-" ";" _parts ${_variant})
        list(GET _parts 0 _product)
        list(GET _parts 1 _language)
        set(_staged ${VISTELA_SITE_BUILD_DIR}/page20-${_variant}.html)
        add_custom_command(OUTPUT ${_staged}
            COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/site/page20.php
                    -DOUTPUT=${_staged} -DPRODUCT=${_product} -DLANG=${_language}
                    -P ${PROJECT_SOURCE_DIR}/cmake/SitePageVariant.cmake
            DEPENDS ${PROJECT_SOURCE_DIR}/site/page20.php
                    ${PROJECT_SOURCE_DIR}/cmake/SitePageVariant.cmake
            VERBATIM)
        list(APPEND _site_staged ${_staged})
    endforeach()
    add_custom_target(vistela_site ALL DEPENDS ${_site_staged})
    install(DIRECTORY ${VISTELA_SITE_BUILD_DIR}/ DESTINATION ${VISTELA_SITE_DIR})
endif()

if(NOT UNIX OR APPLE)
    return()
endif()

install(FILES ${_desktop}/${VISTELA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_desktop}/${VISTELA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/app/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Manual page and changelog go compressed, without a name or time stamp in the gzip header, so
# that two builds give the same files.
find_program(GZIP_EXE gzip REQUIRED)
set(_compressed)
foreach(_source IN ITEMS ${_desktop}/Vistela.1 ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
    get_filename_component(_name ${_source} NAME)
    set(_out ${CMAKE_BINARY_DIR}/install/${_name}.gz)
    add_custom_command(OUTPUT ${_out}
        COMMAND ${CMAKE_COMMAND} -E copy ${_source} ${CMAKE_BINARY_DIR}/install/${_name}
        COMMAND ${GZIP_EXE} -9nf ${CMAKE_BINARY_DIR}/install/${_name}
        DEPENDS ${_source}
        VERBATIM)
    list(APPEND _compressed ${_out})
endforeach()
add_custom_target(vistela_install_files ALL DEPENDS ${_compressed})
install(FILES ${CMAKE_BINARY_DIR}/install/Vistela.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright
              ${CMAKE_BINARY_DIR}/install/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vistela)

# The Debian package. Its library dependencies come from dpkg-shlibdeps (the browser engine's
# brings its helper process along); the display plugins that Qt loads at run time are named.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vistela)
set(CPACK_PACKAGE_VENDOR ${VISTELA_ORGANISATION})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VISTELA_ORGANISATION} <${VISTELA_ORDER_MAILBOX}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tray notifier that shows a web page when it changes")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vistela sits in the system tray and downloads one web page at a fixed period.
When the text of the page has changed, a small window comes up near the
bottom-right corner of the screen and shows the page, with an advertising
pane below it.

Its configuration window makes a branded notifier of your own: a name, the
page to watch, the period and an icon. Every text exists in French and
English.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://orvanti.example/vistela")
include(CPack)
