# Sourced by .ci/run: times each step of a run and, when the run ends (passed
# or failed), prints how long each took, so that the slow ones are seen: the
# time on the clock, and the processor time (user and system) of the programs
# the step ran, which a busy machine stretches far less.
#
#   step "name" command [arguments...]
#
# runs the command as one step (a shell function for a step of several
# commands). A failing step ends the run, as set -e would, and is listed as
# the one that failed.

ci_run_started=${EPOCHREALTIME/./}
ci_step_names=()
ci_step_micros=()
ci_step_cpu_micros=()
ci_step_current=""
ci_step_started=0
ci_step_cpu_started=0
ci_clock_ticks=$(getconf CLK_TCK 2>/dev/null || echo 100)

# The processor time, in microseconds, of this shell and of every program it
# has waited for (Linux's /proc; 0 elsewhere).
ci_cpu_micros() {
  local fields=()
  if [ -r /proc/$$/stat ] && read -r -a fields </proc/$$/stat 2>/dev/null; then
    echo $(((fields[13] + fields[14] + fields[15] + fields[16]) * 1000000 / ci_clock_ticks))
  else
    echo 0
  fi
}

# 12345678 microseconds as "12.3 s", and over a minute as "2 min 05.3 s".
ci_duration() {
  local tenths=$(($1 / 100000))
  local seconds=$((tenths / 10)) tenth=$((tenths % 10))
  if [ "$seconds" -ge 60 ]; then
    printf '%d min %02d.%d s' $((seconds / 60)) $((seconds % 60)) "$tenth"
  else
    printf '%d.%d s' "$seconds" "$tenth"
  fi
}

step() {
  ci_step_current=$1
  shift
  echo "=== $ci_step_current"
  ci_step_started=${EPOCHREALTIME/./}
  ci_step_cpu_started=$(ci_cpu_micros)
  "$@"
  ci_step_names+=("$ci_step_current")
  ci_step_micros+=($((${EPOCHREALTIME/./} - ci_step_started)))
  ci_step_cpu_micros+=($(($(ci_cpu_micros) - ci_step_cpu_started)))
  echo "=== $ci_step_current took $(ci_duration "${ci_step_micros[-1]}")" \
    "(processor $(ci_duration "${ci_step_cpu_micros[-1]}"))"
  ci_step_current=""
}

ci_print_step_times() {
  local status=$? i
  local now=${EPOCHREALTIME/./}
  local cpu_now
  cpu_now=$(ci_cpu_micros)
  echo
  echo "Step times (on the clock, then the processor's):"
  for i in "${!ci_step_names[@]}"; do
    printf '  %-16s %-16s %s\n' "$(ci_duration "${ci_step_micros[$i]}")" \
      "$(ci_duration "${ci_step_cpu_micros[$i]}")" "${ci_step_names[$i]}"
  done
  if [ -n "$ci_step_current" ]; then
    printf '  %-16s %-16s %s (failed)\n' "$(ci_duration $((now - ci_step_started)))" \
      "$(ci_duration $((cpu_now - ci_step_cpu_started)))" "$ci_step_current"
  fi
  printf '  %-16s %-16s %s\n' "$(ci_duration $((now - ci_run_started)))" \
    "$(ci_duration "$cpu_now")" "the whole run"
  return "$status"
}
trap ci_print_step_times EXIT
