# Run by cpack after it made the packages: CPack writes a tarball's files in
# the order the builder's file system lists them, under the builder's own
# user, and the outer archive of a Debian package and the zip with the
# builder's umask. Each is written anew here in name order, owned by root,
# with the modes a package's files should have and the time cpack_date.cmake
# chose, so that the same commit gives the same bytes.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
find_program(TAR_PROGRAM tar REQUIRED)
find_program(GZIP_PROGRAM gzip REQUIRED)

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.tar\\.gz$")
    # GNU tar with the entries CPack wrote, no more, in name order.
    set(unpacked "${package}.unpacked")
    file(REMOVE_RECURSE "${unpacked}")
    file(MAKE_DIRECTORY "${unpacked}")
    execute_process(COMMAND ${TAR_PROGRAM} -xpzf "${package}" -C "${unpacked}"
                    COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${TAR_PROGRAM} -tzf "${package}"
                    OUTPUT_VARIABLE entries OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "\n" ";" entries "${entries}")
    list(SORT entries)
    list(JOIN entries "\n" entries)
    file(WRITE "${unpacked}.list" "${entries}\n")
    execute_process(
      COMMAND ${TAR_PROGRAM} --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner
              --mode=go-w,a+rX --mtime=@${epoch} --directory=${unpacked} --no-recursion
              --verbatim-files-from --files-from=${unpacked}.list
      COMMAND ${GZIP_PROGRAM} -9n
      OUTPUT_FILE "${package}"
      COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${unpacked}" "${unpacked}.list")
  elseif(package MATCHES "\\.(deb|zip)$")
    find_program(PYTHON3_PROGRAM python3 REQUIRED)
    execute_process(
      COMMAND ${PYTHON3_PROGRAM} "${CMAKE_CURRENT_LIST_DIR}/reproducible_archive.py"
              "${package}" "${epoch}"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
