#!/usr/bin/env bash
# The layer check must pass on a clean tree and fail, naming file and line, on each kind of
# planted bad include.
set -u
here="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

make_tree() {
  rm -rf "$work/t"
  mkdir -p "$work/t/scripts" "$work/t/Zephal/Core" "$work/t/Zephal/Audio/Plugin" "$work/t/Platform/System"
  cp "$here/scripts/check-layers" "$here/scripts/layers.txt" "$work/t/scripts/"
  printf '#pragma once\n' > "$work/t/Zephal/Core/Low.h"
  printf '#pragma once\n#include "Zephal/Core/Low.h"\n' > "$work/t/Zephal/Audio/Plugin/High.h"
  printf '#pragma once\n' > "$work/t/Platform/System/Clock.h"
}

expect() { # expect <pass|fail> <what> [pattern]
  local out rc
  out="$(python3 "$work/t/scripts/check-layers" "$work/t" 2>&1)"; rc=$?
  if [ "$1" = pass ] && [ $rc -ne 0 ]; then echo "FAIL: $2 should pass:"; echo "$out"; status=1; fi
  if [ "$1" = fail ] && { [ $rc -eq 0 ] || ! grep -q "$3" <<<"$out"; }; then
    echo "FAIL: $2 should fail with '$3':"; echo "$out"; status=1
  fi
}

make_tree; expect pass "clean tree"
make_tree; printf '#include "Zephal/Audio/Plugin/High.h"\n' >> "$work/t/Zephal/Core/Low.h"
expect fail "lower library includes a higher one" "Zephal/Core/Low.h:2: zephal_core includes"
make_tree; printf '#include "Zephal/Core/Low.h"\n' >> "$work/t/Platform/System/Clock.h"
expect fail "Platform includes Zephal" "Platform/System/Clock.h:2: Platform/ includes"
make_tree; printf '#include <cairo.h>\n' >> "$work/t/Zephal/Audio/Plugin/High.h"
expect fail "header includes cairo" "High.h:3: header includes <cairo.h>"
make_tree; printf '#include <X11/Xlib.h>\n' > "$work/t/Zephal/Core/Low.cpp"
expect pass "a .cpp file may include X11"
make_tree; mkdir -p "$work/t/Nowhere"; printf '\n' > "$work/t/Nowhere/Stray.cpp"
expect fail "file outside every library" "Nowhere/Stray.cpp: belongs to no library"
[ $status -eq 0 ] && echo "check-layers-test: all cases behave"
exit $status
