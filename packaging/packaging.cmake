# Installing the game and packing it: the program, its title card, the manual
# page and the notes, its desktop entry, metainfo and icons, then a tarball
# and a Debian package made by CPack.

# The manual page names the version and where an install keeps the card.
configure_file(${CMAKE_CURRENT_LIST_DIR}/tallowmere.6 ${PROJECT_BINARY_DIR}/tallowmere.6 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${PROJECT_BINARY_DIR}/changelog @ONLY)

# What the game is in a line, and the note on the story's content that players
# read before they choose to play: the menu's entry and the metainfo say the
# same (and the package's description below, in lines of its width).
set(TALLOWMERE_SUMMARY "A short, dark text adventure")
set(TALLOWMERE_CONTENT_NOTE
    "Content note: the story tells of a parent's abuse, a gun held to the player's own temple, and a death.")

# On a desktop: an entry in the menu that opens the game in a terminal (by its
# name, which Debian's PATH finds in /usr/games; a menu leaves the entry out
# where the PATH does not), what software centres list (AppStream's metainfo,
# named by the game's id), and the fish as its icon, at the sizes a desktop
# asks for and as the page's SVG.
set(TALLOWMERE_APP_ID invalid.tallowmere.tallowmere)
configure_file(${CMAKE_CURRENT_LIST_DIR}/desktop/tallowmere.desktop.in
               ${PROJECT_BINARY_DIR}/${TALLOWMERE_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/desktop/tallowmere.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${TALLOWMERE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${TALLOWMERE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/${TALLOWMERE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/src/platform/web/page/favicon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME tallowmere.svg)

# The program itself is installed by its front end.
install(FILES ${PROJECT_SOURCE_DIR}/data/title.txt DESTINATION ${TALLOWMERE_INSTALL_DATADIR})
install(FILES ${PROJECT_BINARY_DIR}/tallowmere.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_LIST_DIR}/copyright
              ${PROJECT_BINARY_DIR}/changelog
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME tallowmere)
set(CPACK_PACKAGE_VENDOR "The Tallowmere developers")
set(CPACK_PACKAGE_CONTACT "The Tallowmere developers <developers@tallowmere.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "short, dark text adventure for the terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "A fish swims under the title; then the story is typed out one character at a
time, through a bedroom, a hallway, a speeding car and a lake shore. The
player types short commands, a verb and what it applies to, and solves
small puzzles with the items found. Progress is kept after each
finished stage in savefile.txt in the folder the game runs in.
.
Content note: the story tells of a parent's abuse, a gun held to the
player's own temple, and a death.")
set(CPACK_GENERATOR TGZ DEB)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Debian wants the manual page and the change log compressed in the package;
# the staged tree's modes are the same whatever the builder's umask.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/compress_docs.cmake
                            ${CMAKE_CURRENT_LIST_DIR}/settle_modes.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
