#!/usr/bin/env bash
# Every file that start-up reads, missing in turn from a copy of the data:
# one line names it, and the simulator starts, draws and ends on Escape with
# status 0 on what is left.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.bash"
. "$HERE/hostile.bash"
hostile_setup "$1" "$2"

#            what is missing         outcome  the line that says so                                                          set-up
hostile_case "game.xml"               runs '^game.xml: cannot be read \(XML_ERROR_FILE_NOT_FOUND\); using the default settings' 'rm game.xml'
hostile_case "scene file"             runs '^Maps/E2E/scene.xml: cannot be read \(XML_ERROR_FILE_NOT_FOUND\)$'      'rm Maps/E2E/scene.xml'
hostile_case "object file"            runs '^Objects/Crate/object.xml: cannot be read \(XML_ERROR_FILE_NOT_FOUND\)$' 'rm Objects/Crate/object.xml'
hostile_case "model"                  runs '^3DS model refused: Objects/Crate/crate.3ds cannot open the file'       'rm Objects/Crate/crate.3ds'
hostile_case "texture"                runs '^Texture refused: Objects/Crate/crate.png cannot open the file'         'rm Objects/Crate/crate.png'
hostile_case "terrain material file"  runs '^Maps/E2E/heightmap_mat.xml: cannot be read \(XML_ERROR_FILE_NOT_FOUND\); default materials used' 'rm Maps/E2E/heightmap_mat.xml'
hostile_case "height map"             runs '^Terrain height map refused: Maps/E2E/heightmap.png cannot open the file; no terrain' 'rm Maps/E2E/heightmap.png'
hostile_case "road profile"           runs '^RoadProfiles/Street/profile.xml: cannot be read \(XML_ERROR_FILE_NOT_FOUND\)$' 'rm RoadProfiles/Street/profile.xml'
hostile_case "object sound"           runs '^Sound refused: Objects/Fountain/fountain.wav does not exist or is not a file' 'rm Objects/Fountain/fountain.wav'
hostile_case "door sound"             runs '^Sound refused: Buses/CityLiner/door_open.wav does not exist or is not a file' 'rm Buses/CityLiner/door_open.wav'
hostile_case "bus config"             runs '^Buses/CityLiner/config.xml: cannot be read \(XML_ERROR_FILE_NOT_FOUND\); the bus is not built' 'rm Buses/CityLiner/config.xml'
hostile_case "bus body model"         runs '^3DS model refused: Buses/CityLiner/body.3ds cannot open the file'      'rm Buses/CityLiner/body.3ds'
hostile_case "engine"                 runs '^Parts/CityDiesel.xml: cannot be read \(XML_ERROR_FILE_NOT_FOUND\); the engine has no torque curve' 'rm Parts/CityDiesel.xml'
hostile_case "gearbox"                runs '^Parts/CityAutomatic.xml: cannot be read \(XML_ERROR_FILE_NOT_FOUND\); the gearbox has no gears' 'rm Parts/CityAutomatic.xml'
hostile_case "shader"                 runs '^Can not open FragmentShaderFile: Shaders/shader.frag!'                 'rm Shaders/shader.frag'
hostile_case "shader include"         runs '^Can not open included shader file: Shaders/Lighting.glsl!'             'rm Shaders/Lighting.glsl'
hostile_case "font"                   runs '^Font fonts/arial.ttf could not be read; the display shows no text'     'rm fonts/arial.ttf'
hostile_case "a sky face"             runs '^Texture refused: Skybox/up.bmp cannot open the file'                   'rm Skybox/up.bmp'
hostile_case "logo"                   runs '^Texture refused: opengl_logo.png cannot open the file'                 'rm opengl_logo.png'

# A model's material file is not missing data: the first load writes it
# from the model's own materials, and the model is drawn with them.
hostile_case "model material file"    runs '^Material name: Crate$'                                                 'rm Objects/Crate/crate_mat.xml'
grep -q 'name="Crate"' "$CASE/Objects/Crate/crate_mat.xml" || fail "the crate's material file was not written again"
echo "PASS: $CASES cases"
