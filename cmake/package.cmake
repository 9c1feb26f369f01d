# `cpack -G DEB` in the build directory makes dvipeek_<version>_<arch>.deb of what
# `cmake --install` installs, under /usr; dpkg-shlibdeps (dpkg-dev) finds the libraries
# the programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dvipeek)
set(CPACK_PACKAGE_CONTACT "dvipeek maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TeX DVI previewer on an emulated Hercules graphics card")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "dvipeek shows the pages of a DVI file in three bands on an emulated 720x348\n"
    "monochrome graphics card, in a desktop window, in the terminal or as image files,\n"
    "with the fonts of the TeX installation (made by mktexpk on first use).\n"
    "dvipeek-fonts lists the PK fonts a DVI file needs and makes the missing ones into\n"
    "a font directory of one's own. The bundled example is in\n"
    "/usr/share/doc/dvipeek/examples.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The directories CPack makes itself (usr/, usr/lib/ ...) as the install's own.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION tex)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# TeX makes the documents and, through the TeX drive and dvipeek-fonts, their fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "texlive-binaries, texlive-base")
include(CPack)
