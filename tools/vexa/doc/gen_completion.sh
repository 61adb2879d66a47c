#!/bin/sh
# Writes the bash completion of vexa from vexa.bash.in, with the subcommands and each one's
# options as the program's --help texts list them (so the two never drift apart).
#   gen_completion.sh VEXA VEXA.BASH.IN OUT
set -eu
vexa=$1 template=$2 out=$3
options() { "$@" --help | grep -oE '^ +(-[A-Za-z],)?--[a-z-]+' | tr ',' ' ' | tr -s ' \n' '  '; }
subs=$("$vexa" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && NF { print $1 }')
cases=$(
  printf '        "") opts="%s%s" ;;\n' "$(echo $subs) " "$(options "$vexa")"
  for sub in $subs; do
    printf '        %s) opts="%s" ;;\n' "$sub" "$(options "$vexa" "$sub")"
  done
)
{
  sed -n '1,/@OPTIONS@/p' "$template" | sed '$d'
  echo "$cases"
  sed -n '/@OPTIONS@/,$p' "$template" | sed '1d'
} | sed "s/@SUBCOMMANDS@/$(echo $subs | tr ' ' '|')/" > "$out"
