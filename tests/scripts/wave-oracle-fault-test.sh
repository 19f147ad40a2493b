#!/usr/bin/env bash
# wave_input's oracle finds a reader that gets frames wrong: with a library preloaded that changes
# every frame the sound-file library decodes for plughost's input (CorruptingReader.cpp), each
# input traps with the oracle's message, a CAF whose data chunk runs past the file's end (which
# plughost may refuse, and reads and says cut) as a whole one; without it each passes.
#   wave-oracle-fault-test.sh <fuzz_wave_input> <the preloaded library> <fuzz/corpus/wave_input>
set -u
program="$1"
preload="$2"
corpus="$3"
status=0
expected="plughost does not read what the library reads"
# The preloaded library comes before the sanitizer's runtime in the list of libraries.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
for input in caf-stereo-whole caf-data-chunk-past-the-end-cut-in-a-frame; do
  out="$(LD_PRELOAD="$preload" "$program" "$corpus/$input" 2>&1)"; rc=$?
  if [ $rc -eq 0 ] || ! grep -qF "$expected" <<<"$out"; then
    echo "FAIL: with every frame of plughost's reader changed, $input should trap with"
    echo "  $expected (status $rc):"
    grep "wave_input" <<<"$out" | tail -3
    status=1
  fi
  out="$("$program" "$corpus/$input" 2>&1)"; rc=$?
  if [ $rc -ne 0 ]; then
    echo "FAIL: $input should pass without a fault (status $rc):"; echo "$out" | tail -10
    status=1
  fi
done
exit $status
