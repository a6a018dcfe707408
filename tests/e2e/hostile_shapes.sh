#!/usr/bin/env bash
# Numbers in XML data files that are no numbers (abc, nan, inf) or beyond
# any sensible range (1e39, 99999999999), and shapes the builders cannot
# make: a shader include cycle or garbage, height maps of 1x1 and 4096x4096, roads of
# degenerate segments, a bus without a body, without wheels, with a door of
# an unknown type. The simulator starts, draws and ends on Escape with
# status 0 every time, with one line naming the file and the fault where it
# has one ("-": none today).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.bash"
. "$HERE/hostile.bash"
hostile_setup "$1" "$2"
GAME='<Game><Resolution x="640" y="480"/><Map name="E2E"/><Bus model="CityLiner"/></Game>'

# Texts that are not numbers, and numbers beyond range: read as 0 or clamped
# to the float or int range, never NaN or infinity.
hostile_case "game.xml 1e39 and nan"  runs '^game.xml: Resolution 1x0 is not a window size'                      "in_data game.xml '${GAME/x=\"640\" y=\"480\"/x=\"1e39\" y=\"nan\"}'"
hostile_case "game.xml 99999999999"   runs '^game.xml: Resolution 2147483647x480 is not a window size'          "in_data game.xml '${GAME/x=\"640\"/x=\"99999999999\"}'"
hostile_case "scene numbers"          runs -                                                                     'sed -i "s#position=\"0,0.2,0\" rotation=\"0,-90,0\"#position=\"1e39,nan,inf\" rotation=\"99999999999,abc,-inf\"#; s#position=\"-8,0.5,3\"#position=\"-1e39,abc,99999999999\"#" Maps/E2E/scene.xml'
hostile_case "road segment numbers"   runs '^Road "Main": segment 0 left out: more than 100000 points'         'sed -i "s#radius=\"0\" beginPoint=\"10,0.08,0\" endPoint=\"-10,0.08,0\" points=\"2\"#radius=\"nan\" beginPoint=\"1e39,0,0\" endPoint=\"-10,inf,0\" points=\"99999999999\"#" Maps/E2E/scene.xml'
hostile_case "object numbers"         runs '^PhysicalBodyBox: half extents \(0, 0, 0\) are not all positive'    'sed -i "s#halfExtents=\"0.5\" mass=\"20\"#halfExtents=\"abc\" mass=\"1e39\"#" Objects/Crate/object.xml; sed -i "s#playDistance=\"35\" volume=\"2\"#playDistance=\"99999999999\" volume=\"nan\"#" Objects/Fountain/object.xml'
hostile_case "profile numbers"        runs -                                                                     'sed -i "0,/x1=\"-6.25\"/s//x1=\"-1e39\"/; s#y2=\"-0.15\"#y2=\"nan\"#; s#x2=\"3.56\"#x2=\"99999999999\"#" RoadProfiles/Street/profile.xml'
hostile_case "bus numbers"            runs -                                                                     'sed -i "0,/radius=\"0.96\"/s//radius=\"1e39\"/; 0,/mass=\"1.35\"/s//mass=\"nan\"/; s#mass=\"10\"#mass=\"99999999999\"#; s#pivotA=\"-1.30,1.50,5.49\"#pivotA=\"inf,abc,-1e39\"#" Buses/CityLiner/config.xml'
hostile_case "engine numbers"         runs '^Parts/CityDiesel.xml: point at 0 rpm does not rise above 3.40282e\+38 rpm; ignored' \
    'in_data Parts/CityDiesel.xml "<Engine><Description/><Points count=\"99999999999\"><Point rpm=\"1e39\" torque=\"nan\"/><Point rpm=\"inf\" torque=\"99999999999\"/><Point rpm=\"abc\"/></Points></Engine>"'
hostile_case "gearbox numbers"        runs '^Parts/CityAutomatic.xml: count 2147483647 but 4 gears'               'in_data Parts/CityAutomatic.xml "<Gearbox><Description/><Gears count=\"99999999999\"><Gear>1e39</Gear><Gear>nan</Gear><Gear>inf</Gear><Gear>abc</Gear></Gears></Gearbox>"'

# Shapes the builders cannot make.
hostile_case "shader include cycle"   runs '^Shader include cycle: Shaders/Lighting.glsl is already being read; include skipped in Shaders/Lighting.glsl' 'printf "#include \"Lighting.glsl\"\n" >>Shaders/Lighting.glsl'
hostile_case "shader that does not compile" runs '^Shader Shaders/shader.vert does not compile; its program draws nothing$' 'garbage Shaders/shader.vert'
hostile_case "height map 1x1"         runs '^Terrain height map refused: Maps/E2E/heightmap.png is 1x1, smaller than 2x2; no terrain' 'convert -size 1x1 xc:gray PNG8:Maps/E2E/heightmap.png'
hostile_case "height map 4096x4096"   runs '^Terrain height map refused: Maps/E2E/heightmap.png is 4096x4096, larger than 2048x2048; no terrain' 'convert -size 4096x4096 xc:gray -depth 8 PNG8:Maps/E2E/heightmap.png'
hostile_case "road line of no length" runs '^Road "Main": segment 0 left out: begin and end at the same place in the ground plane' 'sed -i "s#beginPoint=\"10,0.08,0\" endPoint=\"-10,0.08,0\"#beginPoint=\"5,0.08,0\" endPoint=\"5,3,0\"#" Maps/E2E/scene.xml'
hostile_case "road arc too tight"     runs '^Road "Main": segment 0 left out: an arc radius shorter than half the distance between its ends' 'sed -i "s#type=\"line\" radius=\"0\"#type=\"arc\" radius=\"1\"#" Maps/E2E/scene.xml'
hostile_case "bus without a body"     runs '^Buses/CityLiner/config.xml: no body element; the bus has no body and cannot drive' 'sed -i "/<body /d" Buses/CityLiner/config.xml'
hostile_case "bus without wheels"     runs '^Buses/CityLiner/config.xml: no wheels were built; the bus cannot drive' "perl -0pi -e 's#<wheel .*?/>##sg' Buses/CityLiner/config.xml"
hostile_case "bus door of unknown type" runs '^Buses/CityLiner/config.xml: door doorFront has unknown type "sliding" \(not "s" or "se"\); skipped' 'sed -i "s#type=\"s\"#type=\"sliding\"#" Buses/CityLiner/config.xml'
echo "PASS: $CASES cases"
