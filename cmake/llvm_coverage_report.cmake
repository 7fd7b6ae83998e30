# Prints the line, region and branch coverage of the game's own code from the
# counts the programs of a clang build with TALLOWMERE_COVERAGE left in
# COUNTS/ (cmake -DPROFDATA=llvm-profdata -DCOV=llvm-cov -DCOUNTS=folder
# -DSOURCES=src -DPROGRAMS="program|..." -P this file).
file(GLOB counts "${COUNTS}/*.profraw")
if(NOT counts)
  message(FATAL_ERROR "No counts in ${COUNTS}: run the tests first")
endif()
execute_process(
  COMMAND "${PROFDATA}" merge -sparse -o "${COUNTS}/all.profdata" ${counts}
  COMMAND_ERROR_IS_FATAL ANY)
set(objects)
string(REPLACE "|" ";" programs "${PROGRAMS}")
foreach(program IN LISTS programs)
  if(objects)
    list(APPEND objects -object)
  endif()
  list(APPEND objects "${program}")
endforeach()
execute_process(
  COMMAND "${COV}" report ${objects} "-instr-profile=${COUNTS}/all.profdata" "${SOURCES}"
  COMMAND_ERROR_IS_FATAL ANY)
