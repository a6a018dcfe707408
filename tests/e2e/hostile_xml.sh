#!/usr/bin/env bash
# XML data files that are not what they should be: cut short, garbage, the
# tinyxml2 samples of tests/fixtures/hostile, the wrong root element,
# missing attributes. The simulator starts, draws and ends on Escape with
# status 0 every time, with one line naming the file and the fault where it
# has one ("-": none today).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.bash"
. "$HERE/hostile.bash"
hostile_setup "$1" "$2"
H=$HERE/../fixtures/hostile

# Not XML, or not all of it.
hostile_case "bus config cut short"   runs '^Buses/CityLiner/config.xml: cannot be read \(XML_ERROR_PARSING_ATTRIBUTE\); the bus is not built' 'truncate_to Buses/CityLiner/config.xml 1500'
hostile_case "scene garbage"          runs '^Maps/E2E/scene.xml: cannot be read \(XML_ERROR_'                   'garbage Maps/E2E/scene.xml'
hostile_case "engine garbage"         runs '^Parts/CityDiesel.xml: cannot be read \(XML_ERROR_PARSING_TEXT\); the engine has no torque curve' 'garbage Parts/CityDiesel.xml'
hostile_case "material file garbage"  runs '^Objects/Crate/crate_mat.xml: cannot be read \(XML_ERROR_PARSING' 'garbage Objects/Crate/crate_mat.xml'
hostile_case "tinyxml2 sample (scene)" runs '^Maps/E2E/scene.xml: (cannot be read|no Scene root element)'         "cp '$H/xml/cve50614.xml' Maps/E2E/scene.xml"
hostile_case "tinyxml2 sample (object)" runs '^Objects/Crate/object.xml: (cannot be read|no Object root element)' "cp '$H/xml/crash-1.xml' Objects/Crate/object.xml"
hostile_case "tinyxml2 sample (game)" runs '^game.xml: (cannot be read|no Game root element)'                           "cp '$H/xml/cve50615.xml' game.xml"

# The wrong root element.
hostile_case "game.xml root"          runs '^game.xml: no Game root element; using the default settings'             'in_data game.xml "<Config><Map name=\"E2E\"/></Config>"'
hostile_case "scene root"             runs '^Maps/E2E/scene.xml: no Scene root element$'                         'in_data Maps/E2E/scene.xml "<Map/>"'
hostile_case "object root"            runs '^Objects/Crate/object.xml: no Object root element$'                  'in_data Objects/Crate/object.xml "<Thing/>"'
hostile_case "profile root"           runs '^RoadProfiles/Street/profile.xml: no Profile root element$'          'in_data RoadProfiles/Street/profile.xml "<Lanes/>"'
hostile_case "bus config root"        runs '^Buses/CityLiner/config.xml: no Object element; the bus has no body' 'sed -i "s/<Object name=\"bus\">/<Bus name=\"bus\">/; s#</Object>#</Bus>#" Buses/CityLiner/config.xml'
hostile_case "engine root"            runs '^Parts/CityDiesel.xml: no Engine root element; the engine has no torque curve' 'in_data Parts/CityDiesel.xml "<Gearbox/>"'
hostile_case "gearbox root"           runs '^Parts/CityAutomatic.xml: no Gearbox root element; the gearbox has no gears' 'in_data Parts/CityAutomatic.xml "<Engine/>"'
hostile_case "material file root"     runs '^Objects/Crate/crate_mat.xml: no Materials root element; default materials used' 'in_data Objects/Crate/crate_mat.xml "<Material name=\"Crate\"/>"'

# Missing attributes.
hostile_case "game.xml without attributes" runs '^game.xml: the Map element names nothing; it is left out'      'in_data game.xml "<Game><Resolution/><Map/><Bus/></Game>"'
hostile_case "scene object without attributes" runs '^the scene: an Object names nothing; it is left out'       'sed -i "s#<Object name=\"Crate\" [^>]*>#<Object />#" Maps/E2E/scene.xml'
hostile_case "road segment without attributes" runs '^Road "Main": segment 0 left out: fewer than 2 points'     'sed -i "s#<Segment [^>]*>#<Segment />#" Maps/E2E/scene.xml'
hostile_case "lanes without attributes" runs -                                                                   'sed -i "s#<Lane [^>]*>#<Lane />#" RoadProfiles/Street/profile.xml'
hostile_case "bus wheel without attributes" runs -                                                              "perl -0pi -e 's#<wheel name=\"wheelFrontLeft\".*?/>#<wheel />#s' Buses/CityLiner/config.xml"

echo "PASS: $CASES cases"
