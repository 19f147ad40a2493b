#!/usr/bin/env bash
# The skin script target's undo oracle finds a faulty undo history, and passes the instance's
# own. The target connects its editor to a faulty history when SKIN_SCRIPT_HISTORY_FAULT names
# one (fuzz/EditorFuzzSupport.h): with each fault, each input must trap with the oracle's message.
#   undo-oracle-test.sh <fuzz_skin_script> <its corpus folder>
# The program may be built either way: with the replay driver of the test tree or with the
# fuzzer's own driver (`make fuzz-build`).
set -u
program="$1"
corpus="$2"
typed="$corpus/undo-after-three-typed-values"    # 3, 5, 7 typed into one box, then Undo
backToBack="$corpus/undo-after-typing-back-to-back"
status=0

# fault | input | what the oracle must say
cases=(
  "undo-skips|$typed|\"plugin undo\" moved the undo history from its step 4 to its step 2 of 4"
  "undo-skips|$backToBack|\"plugin undo\" moved the undo history from its step 4 to its step 2 of 4"
  "push-merges|$typed|\"type\" changed what a state holds and the undo history recorded no step"
  "push-merges|$backToBack|\"type\" changed what a state holds and the undo history recorded no step"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r fault input expected <<<"$entry"
  out="$(SKIN_SCRIPT_HISTORY_FAULT="$fault" DISPLAY= "$program" "$input" 2>&1)"; rc=$?
  if [ $rc -eq 0 ] || ! grep -qF "$expected" <<<"$out"; then
    echo "FAIL: with the history fault $fault, $(basename "$input") should trap with"
    echo "  $expected (status $rc):"
    grep "skin script:" <<<"$out" | tail -5
    status=1
  fi
done

# Both inputs ran to their end, and nothing else ran. Both drivers (the fuzzer's own and the
# replay driver of the test tree) write "Executed <input> in <n> ms" as an input returns; only
# the replay driver ends with a total.
out="$(DISPLAY= "$program" "$typed" "$backToBack" 2>&1)"; rc=$?
ran=0
for input in "$typed" "$backToBack"; do
  if grep -qF "Executed $input in " <<<"$out"; then ran=$((ran + 1)); fi
done
if [ $rc -ne 0 ] || [ $ran -ne 2 ] || [ "$(grep -c '^Executed ' <<<"$out")" -ne 2 ]; then
  echo "FAIL: the instance's own history should pass (status $rc):"; echo "$out" | tail -20
  status=1
fi
exit $status
