# Installing and the Debian package (cpack -G DEB from a Release build folder): the program and
# the command-line program and the simulator in /usr/bin, the program's sound module (Qt
# Multimedia, loaded when a sound is first played) in a folder of its own below /usr/lib, the
# desktop entry, icons, manual pages, copyright and changelog in their usual places. The translations stay inside the program. The package's library
# dependencies are found by dpkg-shlibdeps; the Qt plugins the program loads at run time (SVG
# images) are named here because no linker can see them.

include(GNUInstallDirs)

set(HALVION_PACKAGE_MAINTAINER "Halvion Ip Configurator maintainers <maintainers@halvion.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(HALVION_PACKAGE_NAME halvion-ip-configurator)

install(TARGETS HalvionIpConfigurator halvion-cli halvion-devsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(linux_files ${PROJECT_SOURCE_DIR}/resources/linux)
set(packaging ${CMAKE_BINARY_DIR}/packaging)
install(FILES ${linux_files}/HalvionIpConfigurator.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/images/Configurator64.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps RENAME HalvionIpConfigurator.png)
install(FILES ${PROJECT_SOURCE_DIR}/resources/images/Configurator.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME HalvionIpConfigurator.svg)
install(FILES ${linux_files}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${HALVION_PACKAGE_NAME})

# Compressed as Debian wants them: best compression, no name or time stamp in the gzip header.
configure_file(${linux_files}/changelog.in ${packaging}/sources/changelog @ONLY)
set(compressed)
foreach(source IN ITEMS ${packaging}/sources/changelog ${linux_files}/HalvionIpConfigurator.1
                       ${linux_files}/halvion-cli.1 ${linux_files}/halvion-devsim.1)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${packaging}/${name}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${packaging}/${name}
        COMMAND gzip -9nf ${packaging}/${name}
        DEPENDS ${source}
        VERBATIM)
    list(APPEND compressed ${packaging}/${name}.gz)
endforeach()
add_custom_target(halvion_package_files ALL DEPENDS ${compressed})
install(FILES ${packaging}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${HALVION_PACKAGE_NAME})
install(FILES ${packaging}/HalvionIpConfigurator.1.gz ${packaging}/halvion-cli.1.gz ${packaging}/halvion-devsim.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${HALVION_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR Halvion)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "set-up tool for the IP devices of a voice-evacuation system")
# Debian wants the long description in lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "With Halvion Ip Configurator an installer finds the IP devices of a
public-address and voice-evacuation installation on the local network, edits
their settings and users, checks the configuration and sends it to every
device over an encrypted channel. It also reads configurations back, sets
addresses, updates device software, reboots devices, measures loudspeaker
lines and serves DHCP.
.
The package also holds halvion-cli, which does the same jobs from a shell
for scripts, and halvion-devsim, which simulates devices for trying the
configurator without hardware.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${HALVION_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# The Cyrillic face the commissioning report is printed in (Qt falls back to another without it).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-dejavu-core")
include(CPack)
