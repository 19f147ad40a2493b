#!/usr/bin/env bash
# The round-trip oracles of the reader fuzz targets find a faulty writer. With
# FUZZ_STORED_TEXT_FAULT="FROM|TO" each target reads back every stored text as a writer with that
# fault would have written it (fuzz/FuzzSupport.h): each input must then trap with the oracle's
# message, and pass without the fault.
#   oracle-fault-test.sh <folder of the fuzz_<target> programs> <fuzz/corpus>
# The programs may be built either way: with the replay driver of the test tree or with the
# fuzzer's own driver (`make fuzz-build`).
set -u
programs="$1"
corpus="$2"
status=0

# target | input | fault | what the oracle must say
cases=(
  "xml_data_object|typed-values-every-digit|&gt;|&lt;|loaded from its saved text, it holds other values"
  "xml_data_object|typed-values-every-digit|&#x01;|&#x02;|loaded from its saved text, it holds other values"
  "formula|function-of-fractional-constants|0.75|0.5|the XML copy (layout 2) differs from the original"
  # The function sampled into a lookup table: one sample no probe reaches (sample 1 of 4) changed.
  "formula|function-of-fractional-constants|values=\"HWUgv5OS|values=\"HWUgv5OT|the XML copy (layout 2) differs from the original at its lookup table's sample 1"
  "math_registry|function-of-fractional-constants|0.75|0.5|the XML copy (layout 0) differs from the original"
  "state_chunk|state-with-every-control-moved|<param3>1400|<param3>1300|the restored instance differs from the saved state"
  "factory_presets|bank-of-three-presets|<progName>|<progName>x|a new instance that loaded the saved state saves another"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r target input from to expected <<<"$entry"
  program="$programs/fuzz_$target"
  out="$(FUZZ_STORED_TEXT_FAULT="$from|$to" "$program" "$corpus/$target/$input" 2>&1)"; rc=$?
  if [ $rc -eq 0 ] || ! grep -qF "$expected" <<<"$out"; then
    echo "FAIL: $target with $from written as $to should trap on $input with"
    echo "  $expected (status $rc):"
    grep "oracle" <<<"$out" | tail -3
    status=1
  fi
  out="$("$program" "$corpus/$target/$input" 2>&1)"; rc=$?
  if [ $rc -ne 0 ]; then
    echo "FAIL: $target should pass $input without a fault (status $rc):"; echo "$out" | tail -10
    status=1
  fi
done
exit $status
