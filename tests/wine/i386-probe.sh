#!/bin/sh
# Exits 0 when this kernel runs 32-bit x86 programs, by running one: 96 bytes
# of static i386 ELF, one load segment whose code is
# "mov ebx, 42; mov eax, 1; int 0x80", that is exit(42). Kernels without
# 32-bit support refuse it (ENOEXEC).
set -u
probe=$(mktemp) || exit 2
trap 'rm -f "$probe"' EXIT
# shellcheck disable=SC2059 # the format is the probe's bytes, in octal escapes
printf '\177ELF\1\1\1\0\0\0\0\0\0\0\0\0\2\0\3\0\1\0\0\0\124\200\4\10\64\0\0\0\0\0\0\0'`
      `'\0\0\0\0\64\0\40\0\1\0\0\0\0\0\0\0\1\0\0\0\0\0\0\0\0\200\4\10\0\200\4\10'`
      `'\140\0\0\0\140\0\0\0\5\0\0\0\0\20\0\0\273\52\0\0\0\270\1\0\0\0\315\200' >"$probe"
chmod 700 "$probe"
status=0
"$probe" </dev/null >/dev/null 2>&1 || status=$?
[ "$status" -eq 42 ]
