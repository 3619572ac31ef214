#!/usr/bin/env bash
# Each room of src/ includes only itself and the rooms below it; the windows'
# four rooms count as one. An include that reaches up is a cycle in the making.
src="$1"
order=(windows present skin platform sound texts plans settings base)
rank() {
  case "$1" in app|mainpanel|panels|sessions) echo 0 ;; *)
    for i in "${!order[@]}"; do [ "${order[$i]}" = "$1" ] && { echo "$i"; return; }; done
    echo "unknown" ;; esac
}
bad=0
while IFS= read -r file; do
  room="${file#"$src"/}"; room="${room%%/*}"
  from=$(rank "$room")
  [ "$from" = unknown ] && { echo "$file: a room not in the map: $room"; bad=1; continue; }
  while IFS= read -r inc; do
    to=$(rank "${inc%%/*}")
    [ "$to" = unknown ] && { echo "$file: includes \"$inc\" from no known room"; bad=1; continue; }
    [ "$to" -lt "$from" ] && { echo "$file: $room reaches up to \"$inc\""; bad=1; }
  done < <(sed -n 's/^#include "\([^"]*\/[^"]*\)".*/\1/p' "$file")
done < <(find "$src" -mindepth 2 -name '*.cpp' -o -mindepth 2 -name '*.h')
[ "$bad" = 0 ] && echo "rooms: ok"
exit "$bad"
