# Read by cpack before it makes each package: every time inside a package is
# the time of the commit it was built from, so that two builds of one commit
# give the same bytes. SOURCE_DATE_EPOCH in the environment, when set, wins.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  execute_process(
    # A checkout that another user owns is read all the same.
    COMMAND git -c "safe.directory=${CPACK_TALLOWMERE_SOURCE_DIR}" -C "${CPACK_TALLOWMERE_SOURCE_DIR}"
            log -1 --format=%ct
    OUTPUT_VARIABLE commitTime
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET
    RESULT_VARIABLE gitFailed)
  if(gitFailed OR NOT commitTime MATCHES "^[0-9]+$")
    message(WARNING "No commit to take the packages' time from, and SOURCE_DATE_EPOCH is not "
                    "set: the packages carry the time they were made.")
    string(TIMESTAMP commitTime "%s" UTC)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${commitTime}")
endif()
