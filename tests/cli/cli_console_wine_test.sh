#!/usr/bin/env bash
# The Windows console program under wine: on a terminal (wine's console) the lines arrive as characters, through
# WriteConsoleW, and Ctrl+C stops a run; redirected, standard output is UTF-8 with LF line ends.
# Usage: cli_console_wine_test.sh KORVALINDE-CLI.EXE
set -euo pipefail
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# What a terminal was sent, without the console's cursor controls and carriage returns. The progress line and
# its erasure come through as cursor moves, so a line may follow what the progress line left.
plain() { sed -E $'s/\x1b\\[[0-9;?]*[A-Za-z]//g; s/\r//g'; }
# Runs the program with wine's console on a terminal of its own; answers the program's status. The shell that
# script starts ($SHELL, else sh) gives its place to wine: a shell left waiting would take Ctrl+C itself.
on_terminal() { script -qefc "exec wine $(printf '%q ' "$@")" /dev/null; }

mkdir -p "$work/src/sub" "$work/dst"
printf 'new' >"$work/src/中文.txt"
printf 'a' >"$work/src/sub/a.txt"
src=$(winepath -w "$work/src")
dst=$(winepath -w "$work/dst")

# A check on the console: the Chinese name and text as characters.
status=0
on_terminal "$cli" check "$work/src" "$work/dst" >"$work/terminal" || status=$?
((status == 1)) || fail "check on the console: status $status"
plain <"$work/terminal" >"$work/shown"
grep -qF "$src\\中文.txt 无对应文件" "$work/shown" || fail "check on the console: $(cat "$work/shown")"
grep -qF "$src\\sub\\a.txt 无对应文件" "$work/shown" || fail "check on the console: $(cat "$work/shown")"

# Redirected: the exact bytes, UTF-8 and LF.
status=0
wine "$cli" check "$work/src" "$work/dst" >"$work/out" 2>"$work/err" || status=$?
((status == 1)) || fail "redirected check: status $status"
printf '%s\\中文.txt 无对应文件 \n%s\\sub\\a.txt 无对应文件 \n' "$src" "$src" >"$work/expected"
cmp -s "$work/out" "$work/expected" || fail "redirected check: $(od -c "$work/out" | head)"
[[ ! -s $work/err ]] || fail "redirected check wrote to standard error: $(cat "$work/err")"

# A refused root: its message on the console, status 66.
status=0
on_terminal "$cli" check "$work/src" "$work/src" >"$work/terminal" || status=$?
((status == 66)) || fail "refused root: status $status"
plain <"$work/terminal" | grep -qF "源路径与目标路径相同,请换路径" || fail "refused root: $(plain <"$work/terminal")"

# Ctrl+C in the middle of an update: a.txt is copied, then the run waits to retry the folder "sub", blocked by a
# file, and the key stops it there. Folder "zz" comes after and stays untouched.
rm -rf "$work/dst" && mkdir -p "$work/dst" "$work/src/zz"
printf 'blocks' >"$work/dst/sub"
printf 'z' >"$work/src/zz/z.txt"
coproc terminal { on_terminal "$cli" update --on-error=retry:60 "$work/src" "$work/dst"; }
pid=$terminal_PID
shown=
while IFS= read -r -t 60 line <&"${terminal[0]}"; do
  line=$(plain <<<"$line")
  shown+="$line"$'\n'
  [[ $line == *"√更新正确 $src\\中文.txt" ]] && break
done
printf '\003' >&"${terminal[1]}"
while IFS= read -r -t 60 line <&"${terminal[0]}"; do
  shown+="$(plain <<<"$line")"$'\n'
done
status=0
wait "$pid" || status=$?
((status == 3)) || fail "Ctrl+C: status $status"
last=$(grep -v '^ *$' <<<"$shown" | tail -n 1)
[[ $last == *"!!用户中断!!" ]] || fail "Ctrl+C: the last line is not the stop line: $shown"
[[ $(cat "$work/dst/中文.txt") == new ]] || fail "Ctrl+C: the file before the stop was not copied"
[[ ! -e $work/dst/zz ]] || fail "Ctrl+C: the run went on past the stop"

# A project file in code page 936, as the window program writes one for Chinese folder names: the command line
# reads it in the system's code page, although its manifest makes UTF-8 its own.
mkdir -p "$work/源" "$work/目标"
printf 'x' >"$work/源/x.txt"
here=$(winepath -w "$work")
printf 'Korvalinde.KVL\r\n%s\\源\\\r\n%s\\目标\\\r\n' "$here" "$here" | iconv -f UTF-8 -t CP936 >"$work/中文.KVL"
status=0
LC_ALL=$KVL_WINE_LOCALE wine "$cli" check --project "$work/中文.KVL" >"$work/out" 2>"$work/err" || status=$?
((status == 1)) || fail "project in code page 936: status $status: $(cat "$work/err")"
grep -qF "$here\源\x.txt 无对应文件" "$work/out" || fail "project in code page 936: $(cat "$work/out")"

((failures == 0)) && echo "the console program's basics under wine: passed"
exit $((failures != 0))
