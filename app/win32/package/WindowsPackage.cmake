# What a Windows user gets: an installer (NSIS) and a portable .zip, both with
# kavrino.exe (the window, when it is part of the build), kavrino-cli.exe, the
# one-file page kavrino.html (identify, own layouts, learn and lists, offline
# in any browser) and a short read-me, all in one folder. `cmake --build --preset windows
# --target package` makes both in build/windows/packages.

# Names and addresses from the product's texts (cmake/KavrinoProduct.cmake),
# so that the installer, the Start menu and the read-me say what the window
# says.
set(KAVRINO_SHORTCUT_NAME "${KAVRINO_SHORT_PRODUCT_NAME}" CACHE INTERNAL "The Start-menu name of the window")
set(KAVRINO_PAGE_SHORTCUT_NAME "${KAVRINO_SHORT_PRODUCT_NAME}网页版" CACHE INTERNAL "The Start-menu name of the page")

# The page is built by the web preset (make web); the packages take its
# one-file form, which opens from disk in the default browser.
set(KAVRINO_ONE_FILE_PAGE "" CACHE FILEPATH "The one-file page kavrino.html the packages hold")
if(NOT KAVRINO_ONE_FILE_PAGE)
    message(FATAL_ERROR "KAVRINO_ONE_FILE_PAGE is not set: the packages hold the one-file page (the windows preset sets it)")
endif()
install(CODE "
    if(NOT EXISTS \"${KAVRINO_ONE_FILE_PAGE}\")
        message(FATAL_ERROR \"The packages hold the one-file page, and ${KAVRINO_ONE_FILE_PAGE} is missing: build it first with make web\")
    endif()")
install(FILES "${KAVRINO_ONE_FILE_PAGE}" DESTINATION . RENAME kavrino.html)

if(TARGET kavrino)
    install(TARGETS kavrino RUNTIME DESTINATION .)
    set(kavrino_main_program kavrino)
else()
    set(kavrino_main_program kavrino-cli)
endif()
# kavrino-cli installs itself (cli/), into CMAKE_INSTALL_BINDIR: "." here.

set(KAVRINO_PACKAGE_TITLE "${KAVRINO_SHORTCUT_NAME} ${PROJECT_VERSION}")
# Notepad before Windows 10 shows LF-only text as one line.
configure_file("${CMAKE_CURRENT_LIST_DIR}/README.txt.in" "${CMAKE_BINARY_DIR}/package-files/README.txt"
    @ONLY NEWLINE_STYLE CRLF)
install(FILES "${CMAKE_BINARY_DIR}/package-files/README.txt" DESTINATION .)

set(CPACK_PACKAGE_NAME Kavrino)
set(CPACK_PACKAGE_VENDOR Kavrino)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${KAVRINO_MAKER_EMAIL}")
set(CPACK_PACKAGE_FILE_NAME "kavrino-${PROJECT_VERSION}-windows-x64")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Kavrino)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Kavrino)
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_STRIP_FILES ON)

# A 64-bit, Unicode installer: NSIS's default 32-bit stub does not run where
# only 64-bit Windows programs do (64-bit wine), and only Unicode NSIS keeps
# the Chinese shortcut name.
set(CPACK_NSIS_DEFINES "Unicode true\nTarget amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "${KAVRINO_PACKAGE_TITLE}")
set(CPACK_NSIS_DISPLAY_NAME "${KAVRINO_PACKAGE_TITLE}")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME "${kavrino_main_program}.exe")
set(CPACK_NSIS_URL_INFO_ABOUT "${KAVRINO_UPDATE_PAGE}")
set(CPACK_NSIS_CONTACT "${KAVRINO_MAKER_EMAIL}")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
if(TARGET kavrino)
    # The Start-menu shortcut opens the window; the command line has none.
    set(CPACK_PACKAGE_EXECUTABLES kavrino "${KAVRINO_SHORTCUT_NAME}")
endif()
# The page's shortcut opens kavrino.html in the default browser, as a
# double-click on it would.
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "CreateShortCut '$SMPROGRAMS\\$STARTMENU_FOLDER\\${KAVRINO_PAGE_SHORTCUT_NAME}.lnk' '$INSTDIR\\kavrino.html'")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete '$SMPROGRAMS\\$MUI_TEMP\\${KAVRINO_PAGE_SHORTCUT_NAME}.lnk'")

set(KAVRINO_INSTALLER "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.exe" CACHE INTERNAL "")
set(KAVRINO_PORTABLE_ZIP "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip" CACHE INTERNAL "")

include(CPack)
