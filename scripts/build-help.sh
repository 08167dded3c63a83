#!/usr/bin/env bash
# Compiles the help pages in help/ into help/QUORVI.CHM with chmcmd.
# The pages are kept in UTF-8 and compiled in CP932: CHM viewers read a
# Japanese help file (language 0x411) in that code page. Each page declares
# Shift_JIS, and viewers that read that strictly show nothing of a page with a
# character only CP932 has (such as ∑ or ①); ASCII's \ and ~ are ¥ and ‾ in
# Shift_JIS; and Shift_JIS gives a few of CP932's two-byte codes another
# character, so that － ～ ∥ ￠ ￡ ￢ would be shown, and copied, as − 〜 ‖ ¢ £ ¬.
# The pages write such characters as references (&#8721;, &#92;, &#126;,
# &#65293;, &#65374;). The project asks for no binary index, since chmcmd
# would write its keywords without converting them and viewers would show them
# garbled; they read index.hhk instead.
# chmcmd comes with a large package that neither building nor running the
# program needs, so only this script installs it.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v chmcmd >/dev/null 2>&1; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
  fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends fp-utils-3.2.2 ||
    { $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
      $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends fp-utils-3.2.2; }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The project names every file that goes into the help file.
mapfile -t files < <(sed -n '/^\[FILES\]/,/^\[/{/^\[/d;/^[[:space:]]*$/d;p}' help/quorvi.hhp)
for source in quorvi.hhp toc.hhc index.hhk "${files[@]}"; do
  case "$source" in
    *.html | *.hhp | *.hhc | *.hhk | *.css)
      iconv -f UTF-8 -t CP932 "help/$source" > "$work/$source" ;;
    *)
      cp "help/$source" "$work/$source" ;;
  esac
done

(cd "$work" && chmcmd quorvi.hhp >chmcmd.log 2>&1) || { cat "$work/chmcmd.log" >&2; exit 1; }
if grep -qi "error" "$work/chmcmd.log"; then
  cat "$work/chmcmd.log" >&2
  exit 1
fi
cp "$work/QUORVI.CHM" help/QUORVI.CHM
echo "help/QUORVI.CHM rebuilt"
