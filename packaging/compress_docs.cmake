# Run by CPack on each package's staged tree before packing: Debian's policy
# wants manual pages and change logs compressed with gzip at its best, with no
# name or time stamp inside, so that the same sources give the same package.
file(GLOB_RECURSE uncompressed
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.6"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/changelog")
foreach(file IN LISTS uncompressed)
  execute_process(COMMAND gzip -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
