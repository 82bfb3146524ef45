#!/usr/bin/env bash
# The built-in style sheets are what scripts/artwork/make_themes.sh writes from the template:
# an edit made to a written file alone would be undone by the next run of the script.
set -euo pipefail
root="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
bash "$root/scripts/artwork/make_themes.sh" "$out" > /dev/null
status=0
for theme in light_large.theme dark_large.theme; do
  if ! diff -u "$root/panel/resources/stylesheets/$theme" "$out/$theme"; then
    echo "$theme differs from what panel/resources/artwork/theme.template gives" >&2
    status=1
  fi
done
exit "$status"
