#!/usr/bin/env bash
# Refuses an #include that goes against the layering in docs/architecture.md ("Allowed includes"): each
# folder below names the folders its sources may include (its own always). A folder's rule is that of the
# longest folder named here that holds it. Prints every wrong include as "file:line: includes X (F may
# include: ...)" and exits 1 when there is one. Run by CTest (LayerCheck); a whole-tree pass takes well
# under a second.
set -euo pipefail
cd "$(dirname "$0")/.."

# The engine's modules, which gameplay, extras and the game may use; the device back ends are not among them.
engine_modules="engine/core engine/geometry engine/draw engine/input engine/audio engine/physics engine/ui \
engine/render engine/ads engine/flight"

rules=$(cat <<EOF
engine/core:
engine/geometry: engine/core
engine/draw: engine/core engine/geometry
engine/input: engine/core
engine/audio: engine/core
engine/physics: engine/core engine/geometry
engine/ui: engine/core engine/geometry engine/draw
engine/render: engine/core engine/geometry
engine/ads: engine/core engine/geometry engine/draw
engine/flight: engine/core engine/geometry engine/input engine/physics
engine/runtime: $engine_modules
engine/render/gl: engine/core engine/geometry engine/draw engine/render
engine/audio/openal: engine/core engine/audio
engine/platform/sdl: engine/core engine/geometry engine/input engine/audio engine/render engine/render/gl
gameplay: $engine_modules
extras: $engine_modules
game: engine gameplay extras
EOF
)

# Single files allowed past their folder's rule, each until the change named beside it lands (none today).
exceptions=$(cat <<EOF
EOF
)

if ! find engine gameplay extras game -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
  xargs -0 awk -v rules="$rules" -v exceptions="$exceptions" '
    function load(text, into,   lines, n, i, parts) {
      n = split(text, lines, "\n")
      for (i = 1; i <= n; ++i) {
        if (lines[i] == "") continue
        split(lines[i], parts, ":")
        into[parts[1]] = parts[2] " "
      }
    }
    # The longest folder with a rule that holds `path`.
    function layer(path,   best, dir) {
      best = ""
      for (dir in allowed)
        if (index(path, dir "/") == 1 && length(dir) > length(best)) best = dir
      return best
    }
    BEGIN { load(rules, allowed); load(exceptions, extra); bad = 0 }
    FNR == 1 { from = layer(FILENAME) }
    /^[ \t]*#[ \t]*include[ \t]*"/ {
      target = $0
      sub(/^[^"]*"/, "", target)
      sub(/".*$/, "", target)
      if (target !~ /\//) next  # a file of its own folder, named without one
      to = layer(target)
      if (to == "" && target ~ /^(engine|gameplay|extras|game|tests|bench|fuzz)\//) to = target
      if (to == "" || to == from) next
      if (index(from "/", to "/") == 1) next  # a folder above its own: engine/render/gl may include engine/render
      ok = 0
      n = split(allowed[from] extra[FILENAME], names, " ")
      for (i = 1; i <= n; ++i)
        if (names[i] != "" && (to == names[i] || index(to, names[i] "/") == 1)) ok = 1
      if (!ok) {
        list = allowed[from]
        gsub(/^ +| +$/, "", list)
        printf "%s:%d: includes %s (%s may include: %s)\n", FILENAME, FNR, target, from, list == "" ? "only itself" : list
        bad = 1
      }
    }
    END { exit bad }
  '; then
  echo "check_layers: includes against the layering (docs/architecture.md, \"Allowed includes\")" >&2
  exit 1
fi
