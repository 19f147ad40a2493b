#!/bin/bash
# No program, plug-in module or shared library of a build tree may need libGL: OpenGL calls go
# to Mesa's off-screen renderer (libOSMesa). With libGL (or the GL dispatch libraries behind it)
# among the needed libraries, GL calls would reach a dispatch table without context.
# And loading a plug-in module or starting plughost loads no GL library at all: the renderer
# (libOSMesa, which brings LLVM and some twenty more) is opened when the first OpenGL context is
# made, never linked. That is read from everything the loader would load for them (ldd), not only
# the names they carry, and the Kit they share is held to it too.
# Nor may plughost or a shared object of the tree (the modules, the Kit) have a GL name (gl*,
# glu*) among its dynamic symbols: a host that links libGL, or loaded it first, would bind an
# undefined one to libGL's dispatch, which has no context there (the view stays black), and an
# exported one would be taken in its place too (a call from the library to its own forwarder
# included). The tree's GL calls go to forwarders of names of their own (Platform/GL/GLFunctions.h).
# The check reads the NEEDED entries of every ELF executable and shared object of the tree and
# makes sure it saw plughost and both modules, so a tree it cannot read does not pass.
#
# Usage: no-libgl-test.sh <build folder>
set -u
build="${1:?usage: no-libgl-test.sh <build folder>}"
checked=0
loaders=0
failed=0
while IFS= read -r -d '' file; do
    header=$(readelf -h "$file" 2>/dev/null) || continue
    echo "$header" | grep -Eq 'Type:[[:space:]]+(EXEC|DYN)' || continue
    needed=$(readelf -d "$file" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\].*/\1/p')
    checked=$((checked + 1))
    bad=$(echo "$needed" | grep -E '^lib(GL|OpenGL|GLX|GLdispatch)\.so' || true)
    if [ -n "$bad" ]; then
        echo "FAIL: $file needs $(echo $bad)"
        failed=1
    fi
    case "$(basename "$file")" in
        plughost | *.so | *.so.*)
            names=$(nm -D "$file" 2>/dev/null | awk '{ print $NF }' | sed 's/@.*//' |
                grep -E '^glu?[A-Z]' | sort -u || true)
            if [ -n "$names" ]; then
                echo "FAIL: $file has GL names in its dynamic symbols: $(echo $names)"
                failed=1
            fi
            ;;
    esac
    case "$(basename "$file")" in
        plughost | QuorvaneMono.so | QuorvaneStereo.so | libplatform_kit.so) ;;
        *) continue ;;
    esac
    [ "$(basename "$file")" = libplatform_kit.so ] || loaders=$((loaders + 1))
    # Every library the loader would bring in, found or not.
    loaded=$(ldd "$file" 2>/dev/null | sed -n 's/^[[:space:]]*\([^[:space:]]*\.so[^[:space:]]*\).*/\1/p')
    gl=$(echo "$loaded" | grep -E '^lib(OSMesa|GLU|GL|OpenGL|GLX|GLdispatch|glapi|LLVM)[-.]' || true)
    if [ -n "$gl" ]; then
        echo "FAIL: $file loads $(echo $gl)"
        failed=1
    fi
done < <(find "$build" -path "$build/CMakeFiles" -prune -o -type f \
            \( -name '*.so' -o -name '*.so.*' -o -perm -u+x \) -print0)

if [ "$loaders" -lt 3 ]; then
    echo "FAIL: $build lacks plughost or a plug-in module (found $loaders of 3; checked $checked)"
    exit 1
fi
if [ "$failed" -ne 0 ]; then
    echo "checked $checked binaries"
    exit 1
fi
echo "checked $checked binaries; plughost and the modules load no GL library and bind no GL name"
