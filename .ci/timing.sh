# Sourced by .ci/run: times each step of a run and, when the run ends (passed
# or failed), prints how long each took, so that the slow ones are seen.
#
#   step "name" command [arguments...]
#
# runs the command as one step (a shell function for a step of several
# commands). A failing step ends the run, as set -e would, and is listed as
# the one that failed.

ci_run_started=${EPOCHREALTIME/./}
ci_step_names=()
ci_step_micros=()
ci_step_current=""
ci_step_started=0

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
  "$@"
  ci_step_names+=("$ci_step_current")
  ci_step_micros+=($((${EPOCHREALTIME/./} - ci_step_started)))
  echo "=== $ci_step_current took $(ci_duration "${ci_step_micros[-1]}")"
  ci_step_current=""
}

ci_print_step_times() {
  local status=$? i
  local now=${EPOCHREALTIME/./}
  echo
  echo "Step times:"
  for i in "${!ci_step_names[@]}"; do
    printf '  %-16s %s\n' "$(ci_duration "${ci_step_micros[$i]}")" "${ci_step_names[$i]}"
  done
  if [ -n "$ci_step_current" ]; then
    printf '  %-16s %s (failed)\n' "$(ci_duration $((now - ci_step_started)))" "$ci_step_current"
  fi
  printf '  %-16s %s\n' "$(ci_duration $((now - ci_run_started)))" "the whole run"
  return "$status"
}
trap ci_print_step_times EXIT
