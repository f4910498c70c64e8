# What scripts/with-openbox.sh, with-sway.sh and with-weston.sh share: a
# desktop server started in the background, waited for, and stopped with
# its scratch folder when the script exits; then the command, whose exit
# code is the script's. Sourced, not run.

desktop_pid=""
desktop_folder=""
stop_desktop() {
  if [ -n "$desktop_pid" ]; then
    kill "$desktop_pid" 2>/dev/null || true
    wait "$desktop_pid" 2>/dev/null || true
  fi
  if [ -n "$desktop_folder" ]; then rm -rf "$desktop_folder"; fi
}
trap stop_desktop EXIT

# wait_for_desktop NAME LOG CHECK...: runs CHECK every 0.1 s until it
# succeeds, at most 10 s; when the server ($desktop_pid) ends first or the
# time runs out, says so with the server's LOG and exits 1.
wait_for_desktop() {
  local name="$1" log="$2"
  shift 2
  for _ in $(seq 100); do
    if "$@"; then return 0; fi
    if ! kill -0 "$desktop_pid" 2>/dev/null; then
      echo "$name did not start:" >&2
      cat "$log" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "$name did not come up within 10 s" >&2
  cat "$log" >&2
  exit 1
}

# run_on_desktop COMMAND...: runs the command and exits with its code.
run_on_desktop() {
  local status=0
  "$@" || status=$?
  exit "$status"
}
