#!/usr/bin/env bash
# Calls go one way: each subsystem includes only itself and what it may
# call; so do its tests, which link only that. A helper in tests/support
# counts as part of the layer named for it below, the lowest its users test:
# it includes only what that layer may, and a test includes only the helpers
# of the layers it may call. shell/stops.h is the one piece of the shell the
# helpers may use (in_process runs a piece to its stop and ends the program
# as the shell would), and a helper may include the helpers of its layer or
# below.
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

# The layer of each test helper (by name without its extension); a helper
# that includes nothing of src/ is at textutil's level.
declare -A helper=(
  [bytes_diff]=textutil
  [console_texts]=textutil
  [temp_dir]=textutil
  [zip_reader]=textutil
  [package_text]=textutil
  [fake_platform]=platform
  [in_process]=platform
  [event_log]=events
  [event_script]=events
  [event_blocks]=events
  [outliner_texts]=events
  [page_markup]=htmlout
  [pending_output]=wpout
  [document_walk]=wpout
  [wp50_events]=wpout
  [translation_reference]=convert
  [conversion_run]=convert
)

bad=0
# check FILE LAYER: the includes of FILE against what LAYER may call.
check() {
  local f=$1 sub=$2 inc top name
  while read -r inc; do
    top="${inc%%/*}"
    [[ "$inc" == shell/stops.h && "$f" == tests/support/* ]] && continue
    if [[ " ${may[$sub]} " != *" $top "* ]]; then
      echo "$f includes $inc: $sub may not call $top"
      bad=1
    fi
  done < <(sed -n 's/^#include "\([a-z_]*\/[^"]*\)".*/\1/p' "$f")
  while read -r inc; do
    name="${inc%.h}"
    if [[ -z "${helper[$name]+x}" ]]; then
      [[ -e "tests/support/$inc" ]] || continue
      echo "$f includes $inc: the test helper has no layer in scripts/check-layers.sh"
      bad=1
    elif [[ " ${may[$sub]} " != *" ${helper[$name]} "* ]]; then
      echo "$f includes $inc: $sub may not use a helper of ${helper[$name]}"
      bad=1
    fi
  done < <(sed -n 's/^#include "\([a-z_0-9]*\.h\)".*/\1/p' "$f")
}

for sub in "${!may[@]}"; do
  for f in src/"$sub"/*.cc src/"$sub"/*.h; do
    [[ -e "$f" ]] || continue
    check "$f" "$sub"
  done
done
for f in tests/support/*.cc tests/support/*.h; do
  name="$(basename "${f%.*}")"
  if [[ -z "${helper[$name]+x}" ]]; then
    echo "$f: the test helper has no layer in scripts/check-layers.sh"
    bad=1
    continue
  fi
  check "$f" "${helper[$name]}"
done
exit $bad
