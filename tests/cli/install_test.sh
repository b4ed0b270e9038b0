#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree, renders every man page
# without a warning, and makes the Debian package and checks its contents and dependencies.
# Needs BUILD_DIR (the build folder, built).
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix="$work/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }

programs=(desert desert-sample-data desert-inspect desert-shapes)
for program in "${programs[@]}"; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
    version=$("$prefix/bin/$program" --version 2>&1)
    [ "$version" = "$program $EXPECTED_VERSION" ] || fail "$program --version says '$version'"
    page="$prefix/share/man/man1/$program.1"
    if [ ! -f "$page" ]; then
        fail "no man page for $program"
        continue
    fi
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man page of $program warns: $warnings"
    rendered=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
    grep -q "^NAME" <<<"$rendered" || fail "man page of $program renders no NAME section"
    grep -q "desert $EXPECTED_VERSION" <<<"$rendered" || fail "man page of $program lacks the version"
done
for doc in README.md LICENSE; do
    [ -s "$prefix/share/doc/desert/$doc" ] || fail "share/doc/desert/$doc is not installed"
done
grep -q "MIT License" "$prefix/share/doc/desert/LICENSE" 2>/dev/null || fail "the licence is not MIT"
# Nothing but the programs, their pages and the documents.
extra=$(cd "$prefix" && find . -type f | grep -v -E '^\./bin/desert(-sample-data|-inspect|-shapes)?$|^\./share/man/man1/desert(-sample-data|-inspect|-shapes)?\.1$|^\./share/doc/desert/(README\.md|LICENSE)$')
[ -z "$extra" ] || fail "unexpected files installed: $extra"

cpack -G DEB -B "$work/package" --config "$BUILD_DIR/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; echo "FAIL: cpack -G DEB"; exit 1; }
deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n1)
if [ -z "$deb" ]; then
    fail "cpack made no .deb"
else
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    for library in 'libsdl2-2\.0' 'libsdl2-image' 'libopenal' 'libgl1' 'libglu1'; do
        grep -q "$library" <<<"$depends" || fail "the package does not depend on $library"
    done
    contents=$(dpkg-deb -c "$deb")
    for path in ./usr/bin/desert ./usr/bin/desert-shapes ./usr/share/man/man1/desert.1 \
        ./usr/share/doc/desert/LICENSE; do
        grep -q " $path\$" <<<"$contents" || fail "the package lacks $path"
    done
fi

[ "$failures" = 0 ] || exit 1
echo "install tree, man pages and package checked"
