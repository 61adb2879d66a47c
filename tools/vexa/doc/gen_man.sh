#!/bin/sh
# Writes the manual page vexa.1 from the program's own texts: help2man reads `vexa --help`
# and `vexa --version`; each subcommand's --help follows in a section of its own, and
# vexa.h2m adds what no --help says (files, environment, exit status).
#   gen_man.sh VEXA VEXA.H2M OUT
set -eu
vexa=$1 static=$2 out=$3
include=$out.h2m
{
  cat "$static"
  echo "[COMMANDS]"
  for sub in $("$vexa" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && NF { print $1 }'); do
    echo ".SS \"vexa $sub\""
    echo ".nf"
    # The text as it stands: backslashes escaped, no line read as a request.
    "$vexa" "$sub" --help | sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\&\1/"
    echo ".fi"
  done
} > "$include"
help2man --no-info --no-discard-stderr --section 1 \
  --name "plays, renders and inspects chip-music files" --include "$include" --output "$out" "$vexa"
rm -f "$include"
