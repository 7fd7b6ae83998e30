# The Windows programs of a cross build run their tests and figures under
# Wine, in a Wine prefix of their own inside the build folder.
find_program(WINE_PROGRAM wine REQUIRED)

set(WINE_ENVIRONMENT
  WINEPREFIX=${PROJECT_BINARY_DIR}/wine-prefix
  WINEDEBUG=-all
  # No menu entries or file associations on this machine for the test programs.
  WINEDLLOVERRIDES=winemenubuilder.exe=d)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${WINE_ENVIRONMENT} ${WINE_PROGRAM})
endif()

# Every test that runs a Windows program requires the fixture "wine".
if(BUILD_TESTING)
  add_test(NAME wine_start COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine_session.sh start)
  add_test(NAME wine_stop COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine_session.sh stop)
  set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine
                       ENVIRONMENT "${WINE_ENVIRONMENT}" TIMEOUT 300)
  set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine
                       ENVIRONMENT "${WINE_ENVIRONMENT}")
endif()
