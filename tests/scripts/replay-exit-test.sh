#!/usr/bin/env bash
# The corpus replay (fuzz/ReplayMain.cpp) fails when the target calls exit() on an input, naming
# it, though the status given is 0: the inputs after it did not run. Inputs that return pass. An
# input past the time limit is named on standard error though the target had pointed its C stream
# stderr elsewhere when it hung.
#   replay-exit-test.sh <a replay program built from ReplayExitTarget.cpp>
set -u
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'fine' > "$work/a"; printf 'exit' > "$work/b"; printf 'fine' > "$work/c"
printf 'hang' > "$work/d"
status=0

out="$("$program" "$work/a" "$work/c" 2>&1)"; rc=$?
if [ $rc -ne 0 ] || ! grep -q "replay: 2 inputs ran" <<<"$out"; then
  echo "FAIL: inputs that return should pass (status $rc):"; echo "$out"; status=1
fi
out="$("$program" "$work/a" "$work/b" "$work/c" 2>&1)"; rc=$?
if [ $rc -eq 0 ] || ! grep -q "called exit() on $work/b; the run fails (1 inputs after it" <<<"$out"; then
  echo "FAIL: an input calling exit(0) should fail the run, naming it (status $rc):"; echo "$out"
  status=1
fi
out="$("$program" -timeout=1 "$work/a" "$work/d" 2>&1)"; rc=$?
if [ $rc -ne 70 ] || ! grep -q "replay: timeout: $work/d ran longer than 1 s" <<<"$out"; then
  echo "FAIL: an input past the time limit should fail the run with status 70, named on"
  echo "standard error though its stderr stream was quieted (status $rc):"; echo "$out"; status=1
fi
exit $status
