#!/usr/bin/env bash
# Builds the real-text corpus of the encoding bench under bench/data/real/
# (git-ignored), from Debian packages and what this machine has installed:
#
#   ja/   Japanese documentation in UTF-8, one file per document: the
#         Japanese man pages (manpages-ja, manpages-ja-dev and those
#         installed) as roff source, and the HTML of debian-reference-ja,
#         developers-reference-ja, maint-guide-ja, debian-faq-ja and
#         aptitude-doc-ja with tags and entities removed. The packages are
#         fetched with apt-get download and unpacked with dpkg-deb -x into
#         bench/data/real/debs, nothing is installed.
#   po/LANG/DOMAIN.po
#         the installed translations of /usr/share/locale/LANG (Japanese
#         and the languages below), read with msgunfmt (gettext, installed
#         when missing).
#   man/LANG/NAME
#         the installed man pages of the languages below, as roff source.
#
# The bench program (encoding_real_bench) cuts and converts these itself.
# Nothing is done when bench/data/real/.complete exists; remove the folder
# to build it again.
#
#   bash bench/make-real-corpus.sh
set -euo pipefail
cd "$(dirname "$0")/.."

DATA=bench/data
REAL=$DATA/real
LANGS="ja es pt pt_BR de fr pl ru el he hi vi ka uk cs tr"
JA_PACKAGES="manpages-ja manpages-ja-dev debian-reference-ja developers-reference-ja maint-guide-ja debian-faq-ja aptitude-doc-ja"
mkdir -p "$DATA"

# Another bench run may build the corpus at the same time.
exec 9>"$DATA/.make-real-corpus.lock"
flock 9
[ -e "$REAL/.complete" ] && exit 0

command -v msgunfmt >/dev/null || bash scripts/install-packages.sh gettext
rm -rf "$REAL"
mkdir -p "$REAL/debs" "$REAL/ja" "$REAL/po" "$REAL/man"

# Valid UTF-8 holding kana (E3 81 xx, E3 82 xx, E3 83 xx).
japanese_utf8() {
  iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1 && LC_ALL=C grep -qa $'\xE3[\x81-\x83]' "$1"
}

# Tags (also those spanning lines) and entities removed, indentation
# trimmed; blank lines kept, runs of them squeezed to one.
strip_html() {
  tr '\n' '\001' | sed -e 's/<[^>]*>//g' | tr '\001' '\n' |
    sed -e 's/&lt;/</g; s/&gt;/>/g; s/&quot;/"/g; s/&nbsp;/ /g; s/&#[0-9]*;//g; s/&amp;/\&/g' \
        -e 's/^[[:space:]]*//; s/[[:space:]]*$//' | cat -s
}

# apt-get download warns when the _apt user cannot write the folder; harmless.
download() {
  # shellcheck disable=SC2086
  (cd "$REAL/debs" && apt-get download -q $JA_PACKAGES) 2>&1 | { grep -v '^W: Download is performed unsandboxed' || true; }
  return "${PIPESTATUS[0]}"
}
if ! download; then
  # No package lists yet.
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -q
  download
fi
for deb in "$REAL"/debs/*.deb; do dpkg-deb -x "$deb" "$REAL/debs/root"; done

n=0
add_ja() {  # FILE NAME: the text of FILE (decompressed, HTML stripped) when Japanese
  local src=$1 name=$2 out tmpf
  n=$((n + 1))
  out=$REAL/ja/$(printf '%04d' "$n")-$name.txt
  tmpf=$REAL/ja/.tmp
  case "$src" in
    *.gz) zcat -- "$src" >"$tmpf" ;;
    *) cat -- "$src" >"$tmpf" ;;
  esac
  case "$name" in
    *.html | *.htm | *.xhtml) strip_html <"$tmpf" >"$tmpf.txt" && mv "$tmpf.txt" "$tmpf" ;;
  esac
  if japanese_utf8 "$tmpf"; then mv "$tmpf" "$out"; else rm -f "$tmpf"; fi
}
root=$REAL/debs/root
while IFS= read -r -d '' f; do
  add_ja "$f" "$(basename "$f")"
done < <(find "$root/usr/share/man/ja" /usr/share/man/ja -type f -print0 2>/dev/null | sort -z)
while IFS= read -r -d '' f; do
  add_ja "$f" "$(basename "$f")"
done < <(find "$root/usr/share" -path "$root/usr/share/man" -prune -o -type f \
           \( -name '*.html' -o -name '*.html.gz' -o -name '*.txt' -o -name '*.txt.gz' \) -print0 | sort -z)

for lang in $LANGS; do
  if [ -d "/usr/share/locale/$lang/LC_MESSAGES" ]; then
    mkdir -p "$REAL/po/$lang"
    for mo in /usr/share/locale/"$lang"/LC_MESSAGES/*.mo; do
      [ -e "$mo" ] || continue
      msgunfmt --no-wrap -o "$REAL/po/$lang/$(basename "$mo" .mo).po" "$mo" 2>/dev/null || true
    done
  fi
  if [ "$lang" != ja ] && [ -d "/usr/share/man/$lang" ]; then
    mkdir -p "$REAL/man/$lang"
    while IFS= read -r -d '' f; do
      name=$(basename "$f" .gz)
      case "$f" in *.gz) zcat -- "$f" ;; *) cat -- "$f" ;; esac >"$REAL/man/$lang/$name" || rm -f "$REAL/man/$lang/$name"
    done < <(find "/usr/share/man/$lang" -type f -print0)
  fi
done

touch "$REAL/.complete"
echo "make-real-corpus: $(find "$REAL/ja" -type f | wc -l) Japanese documents," \
     "$(find "$REAL/po" -name '*.po' | wc -l) catalogues," \
     "$(find "$REAL/man" -type f | wc -l) man pages of other languages in $REAL"
