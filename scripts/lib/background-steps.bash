# The long steps of a script (installs, configures, builds, test runs), sourced by the scripts that
# run them. Each step runs in the background and the script waits for it: bash runs a trap only
# once the command in front of it has ended, while a `wait` returns as soon as a trapped signal
# comes, so that a signal sent to the script alone is acted on at once.
#
# A step that starts compilers, tests or servers runs in a process group of its own, so that it is
# ended as a whole; one that may ask for a password (sudo, in scripts/setup) stays in the script's
# group, which keeps the terminal. A process group, not a session: the scheduler gives each
# session as much of the processor as all the others together, so that a step in a session of its
# own would take half of it from the steps beside it.
#
# end_script_on_signals makes INT, TERM and HUP end the script with 128 + the signal's number, and
# every exit of the script end the steps that still run: each is sent SIGTERM (a shell's
# background command ignores SIGINT), given a few seconds, then killed. The script's own last
# words (`on_exit <status>`, where the script defines it) follow; a script ended by a signal then
# ends by that signal itself, so that what started it sees it. A step is signalled only while its
# process runs: once it has ended, its number may be another's.

# Each step that may still run: its pid, and what a signal to it is sent to ("-<pid>", its group,
# or "<pid>", the step alone).
declare -A step_targets=()

# A shell's background command ignores SIGINT and SIGQUIT; a step gets back the script's own, their
# defaults unless the script was started ignoring them, which `trap -` keeps: tests that signal
# the programs they start run as they would in front.

# start_in_own_group <command...>: starts a step in a group of its own; its pid is in $step_pid.
start_in_own_group() {
  (
    trap - INT QUIT
    exec perl -e 'setpgrp(0, 0); exec { $ARGV[0] } @ARGV or die "$ARGV[0]: $!\n"' "$@"
  ) &
  step_pid=$!
  step_targets[$step_pid]=-$step_pid
}

# start_in_script_group <command...>: starts a step in the script's group, with the script's input;
# its pid is in $step_pid.
start_in_script_group() {
  (
    trap - INT QUIT
    exec "$@"
  ) <&0 &
  step_pid=$!
  step_targets[$step_pid]=$step_pid
}

# wait_for_step <pid>: waits for a step started above and returns its status.
wait_for_step() {
  local pid=$1 status=0
  wait "$pid" || status=$?
  unset "step_targets[$pid]"
  return "$status"
}

step_in_own_group() {
  start_in_own_group "$@"
  wait_for_step "$step_pid"
}

step_in_script_group() {
  start_in_script_group "$@"
  wait_for_step "$step_pid"
}

# Whether step <pid> is still this script's: a child not yet waited for (bash waits for its
# children as they end). Once waited for, its number may be another's, whose parent is not this
# script.
step_is_ours() {
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  # The fields after the program's name, which may hold spaces: the state, then the parent's pid.
  read -r _ stat _ <<<"${stat##*) }"
  [ "$stat" = "$$" ]
}

# The targets of the steps that are still this script's, in $running_targets.
find_running_steps() {
  local pid
  running_targets=()
  for pid in "${!step_targets[@]}"; do
    ! step_is_ours "$pid" || running_targets+=("${step_targets[$pid]}")
  done
}

# Ends the steps that run: SIGTERM, up to 5 s for them to end, then SIGKILL.
end_running_steps() {
  local target waited
  find_running_steps
  for target in "${running_targets[@]}"; do kill -TERM -- "$target" 2>/dev/null || true; done
  for ((waited = 0; waited < 50 && ${#running_targets[@]}; waited++)); do
    sleep 0.1
    find_running_steps
  done
  for target in "${running_targets[@]}"; do kill -KILL -- "$target" 2>/dev/null || true; done
}

ended_by=
end_script_on_signals() {
  local signal
  for signal in INT TERM HUP; do
    trap "ended_by=$signal; exit $((128 + $(kill -l $signal)))" "$signal"
  done
  trap 'end_script "$?"' EXIT
}

end_script() {
  local status=$1
  # A second signal does not cut the ending short.
  trap '' INT TERM HUP
  end_running_steps
  if declare -F on_exit >/dev/null; then on_exit "$status"; fi
  if [ -n "$ended_by" ]; then
    trap - "$ended_by" EXIT
    kill -s "$ended_by" $$
  fi
}
