#!/bin/sh
# The sprite scene of bench_sprites (1,000 and 10,000 sprites of 32 x 32 pixels, one
# texture, an 800 x 600 window, clear and swap every frame) drawn by LÖVE 11.4 and by this
# engine under the same Xvfb, Mesa's software renderer for both. Prints wall time and
# main-thread CPU time per frame of each, and the engine's figure over LÖVE's.
#
# Usage: bench/peers/love_sprites.sh [build directory with bench/bench_sprites]
# (default build-rel, an optimised build). LÖVE is a comparison peer only: this script
# installs the Debian package `love` when it is missing and nothing else uses it.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-rel}
bench=$build/bench/bench_sprites
if [ ! -x "$bench" ]; then
    echo "no $bench: build the target bench_sprites in an optimised build first" >&2
    exit 1
fi

if ! command -v love >/dev/null 2>&1; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends love
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/conf.lua" <<'LUA'
function love.conf(t)
    t.window.width = 800
    t.window.height = 600
    t.window.vsync = 0
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
end
LUA

# The same picture as the engine's: an opaque body with a colour ramp, a darker border
# and a transparent corner; sprites at whole-pixel positions wholly inside the window.
# Main-thread CPU comes from the kernel's per-thread schedule statistics (nanoseconds).
cat > "$work/main.lua" <<'LUA'
local count = tonumber(os.getenv("SPRITES"))
local warmUp = 30
local frames = tonumber(os.getenv("FRAMES"))
local image, xs, ys
local frame, wallStart, cpuStart = 0, 0, 0

local function threadCpuSeconds()
    local file = io.open("/proc/thread-self/schedstat", "r")
    local nanoseconds = file:read("*n")
    file:close()
    return nanoseconds * 1e-9
end

function love.load()
    local data = love.image.newImageData(32, 32)
    data:mapPixel(function(x, y)
        local border = x == 0 or y == 0 or x == 31 or y == 31
        local r = border and 60 or 8 * x
        local g = border and 60 or 8 * y
        local a = (x < 6 and y < 6) and 0 or 255
        return r / 255, g / 255, 200 / 255, a / 255
    end)
    image = love.graphics.newImage(data)
    love.math.setRandomSeed(2024)
    xs, ys = {}, {}
    for i = 1, count do
        xs[i] = love.math.random(0, 800 - 32)
        ys[i] = love.math.random(0, 600 - 32)
    end
    love.graphics.setBackgroundColor(0.1, 0.1, 0.1, 1)
end

function love.update(dt)
    frame = frame + 1
    if frame == warmUp + 1 then
        wallStart, cpuStart = love.timer.getTime(), threadCpuSeconds()
    elseif frame == warmUp + frames + 1 then
        local wall = love.timer.getTime() - wallStart
        local cpu = threadCpuSeconds() - cpuStart
        io.write(string.format("%.3f %.3f\n", 1e3 * wall / frames, 1e3 * cpu / frames))
        io.flush()
        love.event.quit()
    end
end

function love.draw()
    for i = 1, count do
        love.graphics.draw(image, xs[i], ys[i])
    end
end
LUA

screen="-screen 0 1024x768x24"
export SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null

printf '%-8s %-8s %12s %12s %12s %12s %8s %8s\n' sprites "" "engine ms" "engine CPU" "LOVE ms" "LOVE CPU" "ms x" "CPU x"
for sprites in 1000 10000; do
    if [ "$sprites" -eq 1000 ]; then frames=300; else frames=60; fi
    engine=$(xvfb-run -a -s "$screen" "$bench" --benchmark_filter="BM_SpriteSceneFrame/$sprites\$" \
        --benchmark_min_time=3 --benchmark_format=json 2>/dev/null |
        python3 -c 'import json, sys
b = json.load(sys.stdin)["benchmarks"][0]
print("%.3f %.3f %g %g" % (b["ms_per_frame"], b["cpu_ms_per_frame"], b["draws_per_frame"], b.get("allocs_per_frame", -1)))')
    peer=$(SPRITES=$sprites FRAMES=$frames xvfb-run -a -s "$screen" love "$work" 2>/dev/null | tail -n 1)
    set -- $engine $peer
    python3 -c 'import sys
n, ems, ecpu, draws, allocs, lms, lcpu = sys.argv[1:]
print("%-8s %-8s %12.2f %12.2f %12.2f %12.2f %8.2f %8.2f   (engine: %s draws, %s allocations per frame)" % (
    n, "", float(ems), float(ecpu), float(lms), float(lcpu), float(ems) / float(lms), float(ecpu) / float(lcpu), draws, allocs))' \
        "$sprites" "$@"
done
