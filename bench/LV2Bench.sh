#!/usr/bin/env bash
# quorvane_lv2_bench: lv2bench (lilv-utils) runs the two Quorvane plug-ins of this tree's LV2
# bundle and the Debian analyzers beside them in one run, and prints each one's time and its
# ratio to the Quorvane plug-in of the same channel count. The peers are Debian's binaries,
# installed for this row only (lsp-plugins-lv2, x42-plugins); a missing one is "skipped".
# Best of BENCH_LV2_RUNS runs (5), blocks of 512 at lv2bench's own rate, 10 s of audio each.
set -uo pipefail
BUNDLES="@QUORVANE_LV2_BUNDLE_FOLDER@"
RUNS=${BENCH_LV2_RUNS:-5}
FRAMES=480000
if ! command -v lv2bench >/dev/null; then
  echo "lv2bench: skipped (lilv-utils is not installed)"
  exit 0
fi
export LV2_PATH="$BUNDLES:/usr/lib/lv2"
best() {
  local uri=$1 best="" t
  for _ in $(seq "$RUNS"); do
    t=$(lv2bench -b 512 -n "$FRAMES" "$uri" 2>/dev/null | awk -v u="$uri" '$2 == u { print $1 }')
    [ -n "$t" ] || return 1
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}
rows=(
  "mono|https://www.velmora-audio.com/plugins/quorvane/mono|Quorvane Mono"
  "mono|http://lsp-plug.in/plugins/lv2/spectrum_analyzer_x1|LSP Spectrum Analyzer x1"
  "mono|http://gareus.org/oss/lv2/meters#spectr30mono|x42 spectr30 mono"
  "stereo|https://www.velmora-audio.com/plugins/quorvane/stereo|Quorvane Stereo"
  "stereo|http://lsp-plug.in/plugins/lv2/spectrum_analyzer_x2|LSP Spectrum Analyzer x2"
  "stereo|http://gareus.org/oss/lv2/meters#spectr30stereo|x42 spectr30 stereo"
)
echo "LV2 analyzers under lv2bench (10 s of audio in blocks of 512, best of $RUNS)"
printf "  %-28s %12s %14s\n" "plug-in" "seconds" "x Quorvane"
declare -A ours
for row in "${rows[@]}"; do
  IFS='|' read -r kind uri name <<<"$row"
  if ! t=$(best "$uri"); then
    printf "  %-28s %12s\n" "$name" "skipped (not installed)"
    continue
  fi
  [ -n "${ours[$kind]:-}" ] || ours[$kind]=$t
  ratio=$(awk -v a="$t" -v b="${ours[$kind]}" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
  printf "  %-28s %12s %14s\n" "$name" "$t" "$ratio"
done
