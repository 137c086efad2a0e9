#!/usr/bin/env bash
# Calls go one way: each subsystem includes only itself and what it may
# call. Its tests may include more (they run it as the program would).
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A may=(
  [textutil]="textutil"
  [platform]="platform textutil"
  [settings]="settings platform textutil"
  [events]="events platform textutil"
  [mdout]="mdout events platform textutil"
  [opmlout]="opmlout mdout xmlout events platform textutil"
  [textout]="textout events platform textutil"
  [wpout]="wpout events settings platform textutil"
  [htmlout]="htmlout events platform textutil"
  [xmlout]="xmlout platform textutil"
  [zipout]="zipout platform textutil"
  [odtout]="odtout events xmlout zipout platform textutil"
  [docxout]="docxout events xmlout zipout platform textutil"
  [convert]="convert htmlout odtout docxout opmlout mdout textout xmlout events wpout settings platform textutil"
  [underline]="underline settings platform textutil"
  [shell]="shell settings convert underline htmlout events wpout platform textutil"
)

bad=0
for sub in "${!may[@]}"; do
  for f in src/"$sub"/*.cc src/"$sub"/*.h; do
    [[ -e "$f" ]] || continue
    case "$f" in *_test.cc | *_test_util.h) continue ;; esac
    while read -r inc; do
      top="${inc%%/*}"
      if [[ " ${may[$sub]} " != *" $top "* ]]; then
        echo "$f includes $inc: $sub may not call $top"
        bad=1
      fi
    done < <(sed -n 's/^#include "\([a-z_]*\/[^"]*\)".*/\1/p' "$f")
  done
done
exit $bad
