# The same commit builds the same program and the same packages, byte for
# byte, in any folder, at any time and as any user, so that anyone can rebuild
# a release and check that it is the one they were given.

# The program keeps no trace of the folders it was built in: file names in
# the debug information (from which the GNU build ID is computed) and in
# __FILE__ are written relative, the sources' as ./ and the build folder's as
# build/. GCC tries the last map first, so the build folder, which often lies
# inside the sources, is named last. Coverage keeps its absolute paths (no
# -fprofile-prefix-map), since gcovr finds the sources by them.
add_compile_options(
  "-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=."
  "-fmacro-prefix-map=${PROJECT_SOURCE_DIR}=."
  "-fdebug-prefix-map=${PROJECT_BINARY_DIR}=build"
  "-fmacro-prefix-map=${PROJECT_BINARY_DIR}=build")

# The packages' times are the commit's, unless SOURCE_DATE_EPOCH says
# otherwise when cpack runs (cpack_date.cmake); their archives are rewritten
# in a fixed order, owner and mode (reproducible_archives.cmake).
set(CPACK_TALLOWMERE_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/packaging/cpack_date.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/reproducible_archives.cmake")
