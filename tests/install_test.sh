#!/usr/bin/env bash
# Installs the build folder $1 into a temporary prefix and checks what landed
# there: the program runs from the prefix (its sample-site server found in
# libexec/), the binaries are stripped, the man page renders, the bash
# completion completes.
set -euo pipefail
build=$1
prefix=$(mktemp -d /tmp/lottery-install.XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

[[ -x $prefix/bin/lottery ]] || fail "no bin/lottery"
[[ -x $prefix/libexec/lottery/lottery-sample-site ]] || fail "no libexec/lottery/lottery-sample-site"
[[ -x $prefix/libexec/lottery/lottery-web ]] || fail "no libexec/lottery/lottery-web"
[[ ! -e $prefix/bin/lottery-sample-site ]] || fail "the sample-site server is on PATH"
for b in "$prefix/bin/lottery" "$prefix/libexec/lottery/lottery-sample-site"; do
  if readelf -S "$b" | grep -q '\.symtab'; then fail "$b is not stripped"; fi
done

# The installed program, run from elsewhere, on its installed sample site.
out=$(cd / && "$prefix/bin/lottery" --sample --screen Lotto --json)
grep -q '"GameJackpotObj": "\$2 Million"' <<<"$out" || fail "installed program: $out"
"$prefix/bin/lottery" --version | grep -q '^lottery ' || fail "--version"

page=$prefix/share/man/man1/lottery.1
[[ -f $page ]] || fail "no man page"
text=$(MANWIDTH=80 man -l "$page" 2>&1)
grep -Eq 'lottery +- +draw +results' <<<"$text" || fail "man -l: $text"
grep -q 'EXIT STATUS' <<<"$text" || fail "man page without its exit statuses"
grep -q 'lottery-web' <<<"$text" || fail "man page FILES without lottery-web"
grep -Eq 'Pick2, +Pick3, +Pick4, +Pick5' <<<"$text" || fail "man page SCREENS without the games table's screens"
if grep -q '@[A-Z_]*@' <<<"$text"; then fail "man page with a template mark: $text"; fi
if grep -q 'warning' <<<"$text"; then fail "man -l warns: $text"; fi

completion=$prefix/share/bash-completion/completions/lottery
[[ -f $completion ]] || fail "no bash completion"
words=$(bash -c 'source "$1"; COMP_WORDS=(lottery --sam); COMP_CWORD=1; _lottery; echo "${COMPREPLY[*]}"' _ "$completion")
[[ $words == --sample ]] || fail "completion of --sam: $words"
words=$(bash -c 'source "$1"; COMP_WORDS=(lottery --screen Pick); COMP_CWORD=2; _lottery; echo "${COMPREPLY[*]}"' _ "$completion")
[[ $words == "Pick2 Pick3 Pick4 Pick5 Pick10" ]] || fail "completion of --screen Pick: $words"
# Screen names and --source values in any case, as the program takes them.
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=(lottery "$@"); COMP_CWORD=$#; _lottery; echo "${COMPREPLY[*]}"' _ "$completion" "$@"
}
while IFS='|' read -r typed expected; do
  read -ra typed_words <<<"$typed"
  words=$(complete_words "${typed_words[@]}")
  [[ $words == "$expected" ]] || fail "completion of '$typed': '$words', not '$expected'"
done <<'EOF_CASES'
pi|Pick2 Pick3 Pick4 Pick5 Pick10
--check MEGA|MegaMillionsResults
--screen powerb|PowerBall
--source LI|live
--check lotto pick3 cash|Cash4Life
EOF_CASES
echo "install test: ok ($prefix)"
