#!/usr/bin/env bash
# Makes the Debian package from a Release build and proves it without installing it:
# Debian's checkers accept it, it holds every file of its layout, and, unpacked into a
# throwaway folder, its programs run: the installed zelmo-search, started through its
# link in usr/bin, finds its language files and shows the package's version.
#
#   package-test.sh BUILD_DIR SOURCE_DIR PROBE_PLUGIN_DIR VERSION APP_ID
#
# Runs inside a network namespace of its own (tools/without-network), so that the
# programs it starts reach no network.
set -euo pipefail

build=$1 source=$2 plugins=$3 version=$4 app_id=$5
work=$(mktemp -d "${ZELMO_TEST_TMP:-${TMPDIR:-/tmp}}/package.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
expect_equal() { # what actual expected
    if [ "$2" != "$3" ]; then
        fail "$1: got '$2', expected '$3'"
    fi
}

echo "== cpack"
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
arch=$(dpkg --print-architecture)
deb="$work/out/zelmo-search_${version}_${arch}.deb"
if [ ! -f "$deb" ]; then
    ls -l "$work/out" >&2
    echo "FAIL: no $deb" >&2
    exit 1
fi

echo "== control fields"
field() { dpkg-deb --field "$deb" "$1"; }
expect_equal Package "$(field Package)" zelmo-search
expect_equal Version "$(field Version)" "$version"
expect_equal Architecture "$(field Architecture)" "$arch"
expect_equal Section "$(field Section)" net
expect_equal Priority "$(field Priority)" optional
for name in Maintainer Homepage Description; do
    [ -n "$(field "$name")" ] || fail "empty control field $name"
done
[ "$(field Description | wc -l)" -gt 1 ] || fail "the description has no long text"
if grep -Eq '&[a-z]+;' <<<"$(field Description)"; then
    fail "the description holds XML entities: $(field Description)"
fi
# dpkg-shlibdeps names the libraries the programs link, with their versions.
depends=$(field Depends)
for library in libc6 libqt6widgets6 libqt6svg6 libssl3 libstdc++6; do
    [[ ", $depends" == *", $library (>= "* ]] ||
        fail "Depends lacks a versioned $library: $depends"
done

echo "== lintian"
# Warnings that stay, each for a reason of this package.
accepted=()
lintian_options=(--fail-on error,warning --display-level ">=warning" --no-tag-display-limit)
if [ "${#accepted[@]}" -gt 0 ]; then
    lintian_options+=(--suppress-tags "$(IFS=,; echo "${accepted[*]}")")
fi
if ! lintian "${lintian_options[@]}" "$deb" >"$work/lintian.log" 2>&1; then
    fail "lintian:"
    cat "$work/lintian.log" >&2
fi

echo "== files"
dpkg-deb --contents "$deb" >"$work/contents"
has() { # path [link target]
    local line
    line=$(awk -v path="./$1" '$6 == path' "$work/contents")
    if [ -z "$line" ]; then
        fail "the package lacks /$1"
    elif [ $# -gt 1 ] && ! grep -q -- " -> $2\$" <<<"$line"; then
        fail "/$1 is not a link to $2: $line"
    fi
}
has usr/lib/zelmo-search/zelmo-search
for language_file in "$source"/Lng/*.lng; do
    has "usr/lib/zelmo-search/Lng/$(basename "$language_file")"
done
has usr/bin/zelmo-search ../lib/zelmo-search/zelmo-search
has usr/bin/zelmo-scan
has usr/bin/zelmo-devsim
has "usr/share/applications/$app_id.desktop"
has "usr/share/metainfo/$app_id.metainfo.xml"
has usr/share/icons/hicolor/scalable/apps/zelmo-search.svg
for program in zelmo-search zelmo-scan zelmo-devsim; do
    has "usr/share/man/man1/$program.1.gz"
done
has usr/share/doc/zelmo-search/copyright
has usr/share/doc/zelmo-search/changelog.gz
if grep -q 'Update\.ini' "$work/contents"; then
    fail "the package ships an Update.ini"
fi

root="$work/root"
dpkg-deb --extract "$deb" "$root"

echo "== desktop entry, AppStream data, icon"
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" ||
    fail "desktop-file-validate"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "the AppStream data has no release $version"
cmp -s "$root/usr/share/icons/hicolor/scalable/apps/zelmo-search.svg" \
    "$source/src/dialogs/pictures/program.svg" ||
    fail "the icon is not the program's picture"

echo "== tools"
for tool in zelmo-scan zelmo-devsim; do
    if ! "$root/usr/bin/$tool" --help >"$work/$tool.help"; then
        fail "$tool --help"
        continue
    fi
    grep -q "^Usage: $tool " "$work/$tool.help" || fail "$tool --help shows no usage"
    # The manual page is made from --help: every option is in it.
    LC_ALL=C MANWIDTH=200 man --local-file "$root/usr/share/man/man1/$tool.1.gz" >"$work/$tool.man" \
        2>/dev/null
    for option in $(grep -Eo -- '--[a-z][a-z-]*' "$work/$tool.help" | sort -u); do
        grep -q -- "$option" "$work/$tool.man" || fail "$tool.1 lacks $option"
    done
done

echo "== zelmo-search"
# Its version note (owner "Zelmo": four 16-bit numbers) survived stripping.
note=$(readelf --notes "$root/usr/lib/zelmo-search/zelmo-search" |
    awk '/^  Zelmo / { found = 1 } found && /description data:/ { print; exit }')
read -r -a bytes <<<"${note#*description data:}"
if [ "${#bytes[@]}" -ne 8 ]; then
    fail "no version note in the program: '$note'"
else
    expect_equal "version note" \
        "$((16#${bytes[1]}${bytes[0]})).$((16#${bytes[3]}${bytes[2]})).$((16#${bytes[5]}${bytes[4]})).$((16#${bytes[7]}${bytes[6]}))" \
        "$version"
fi

# The program, started through its link with German chosen in its settings, shows
# German menus only when it finds Lng/ beside its real place.
data="$work/data"
mkdir -p "$data/Zelmo_Search_Utility"
mkdir -m 0700 "$work/runtime"
printf '[FormVIRoduviMain]\nLng=Deutsch.lng\n' >"$data/Zelmo_Search_Utility/Zelmo_Search_Utility.ini"
if ! env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$data" \
    XDG_RUNTIME_DIR="$work/runtime" \
    QT_PLUGIN_PATH="$plugins" QT_QPA_GENERIC_PLUGINS=zelmoprobe ZELMO_PROBE_OUTPUT="$work/probe" \
    ZELMO_PROBE_ICON="$root/usr/share/icons/hicolor/scalable/apps/zelmo-search.svg" \
    timeout 120 "$root/usr/bin/zelmo-search"; then
    fail "zelmo-search did not end cleanly"
fi
touch "$work/probe"
cat "$work/probe"
german="$source/Lng/Deutsch.lng"
text() { sed -n "s/^$1=//p" "$german" | tr -d '\r'; }
probed() { sed -n "s/^$1=//p" "$work/probe"; }
expect_equal "File menu" "$(probed mFile)" "$(text 2)"
expect_equal "Language menu" "$(probed mLanguage)" "$(text 1)"
expect_equal "Help menu" "$(probed mHelp)" "$(text 51)"
expect_equal "About box's product name" "$(probed LabelProductName)" "$(text 0)"
expect_equal "window icon" "$(probed windowIcon)" "the picture"
# The About box shows the major and minor number of the version.
expect_equal "About box's version" "$(probed LabelVersion)" \
    "$(text 14)  $(cut -d. -f1-2 <<<"$version")"
if grep -q '^error=' "$work/probe"; then
    fail "$(grep '^error=' "$work/probe")"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "package $(basename "$deb") passed"
