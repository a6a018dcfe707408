#!/usr/bin/env bash
# Truncated and garbage models, images, fonts and sounds in place of real
# ones, and the samples that crash or hang the libraries behind the loaders
# (tests/fixtures/hostile): each is refused with one line naming the file and
# what is wrong with it, and the simulator starts, draws and ends on Escape
# with status 0 without it.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.bash"
. "$HERE/hostile.bash"
hostile_setup "$1" "$2"
H=$HERE/../fixtures/hostile

# font_table FONT TAG: the offset and length of one table of a font file.
font_table() {
    python3 -c 'import struct, sys
data = open(sys.argv[1], "rb").read()
for i in range(struct.unpack(">H", data[4:6])[0]):
    tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
    if tag == sys.argv[2].encode():
        print(offset, length)' "$@"
}

#            what                    outcome  the line that says so                                                   set-up
hostile_case "3DS cut short"          runs '^3DS model refused: Objects/Crate/crate.3ds at byte 0: the main chunk claims [0-9]+ bytes of a 300-byte file' 'truncate_to Objects/Crate/crate.3ds 300'
hostile_case "3DS garbage (bus body)" runs '^3DS model refused: Buses/CityLiner/body.3ds at byte 0: the file does not start with a 3DS chunk' 'garbage Buses/CityLiner/body.3ds'
hostile_case "3DS lib3ds crash"       runs '^3DS model refused: Objects/Crate/crate.3ds '                        "cp '$H/3ds/crash-4.3ds' Objects/Crate/crate.3ds"
hostile_case "3DS lib3ds hang (wheel)" runs '^3DS model refused: Buses/CityLiner/wheel.3ds '                      "cp '$H/3ds/hang-2.3ds' Buses/CityLiner/wheel.3ds"
hostile_case "BMP cut short (sky)"    runs '^Texture refused: Skybox/ft.bmp is a BMP file shorter than its 64x64 pixels need' 'truncate_to Skybox/ft.bmp 100'
hostile_case "BMP garbage (sky)"      runs '^Cube map face Skybox/lt.bmp cannot be read; a placeholder face stands in' 'garbage Skybox/lt.bmp'
hostile_case "PNG cut short"          runs '^Texture refused: Objects/Crate/crate.png is a PNG file with a chunk running past the end of the file' 'truncate_to Objects/Crate/crate.png 60'
hostile_case "PNG garbage (logo)"     runs '^Texture refused: opengl_logo.png is not a PNG, BMP, JPEG or TGA image'           'garbage opengl_logo.png'
hostile_case "PNG cut short (height map)" runs '^Terrain height map refused: Maps/E2E/heightmap.png is a PNG file cut short' 'truncate_to Maps/E2E/heightmap.png 50'
hostile_case "PNG SOIL abort"         runs '^Texture refused: Objects/Crate/crate.png is a PNG file that has image data that does not inflate' "cp '$H/img/abort-huffman.png' Objects/Crate/crate.png"
hostile_case "TGA SOIL crash"         runs '^Texture refused: Objects/Crate/bad.tga is 65520x65518, more than 8192 texels a side' \
    "cp '$H/img/crash-huge.tga' Objects/Crate/bad.tga; sed -i s/crate.png/bad.tga/ Objects/Crate/crate_mat.xml"
hostile_case "TGA SOIL hang as .png"  runs '^Texture refused: Objects/Crate/crate.png is not a PNG, BMP, JPEG or TGA image'   "cp '$H/img/hang-21-bytes.tga' Objects/Crate/crate.png"
hostile_case "JPEG stb_image overflow" runs '^Texture refused: Objects/Crate/bad.jpg is a JPEG file with a malformed Huffman table' \
    "cp '$H/img/overflow-dht.jpg' Objects/Crate/bad.jpg; sed -i s/crate.png/bad.jpg/ Objects/Crate/crate_mat.xml"
hostile_case "DDS SOIL crash"         runs '^Texture refused: Objects/Crate/bad.dds is a DDS file; DDS images are not accepted' \
    "cp '$H/img/crash-dds.dds' Objects/Crate/bad.dds; sed -i s/crate.png/bad.dds/ Objects/Crate/crate_mat.xml"
hostile_case "TTF cut in half"        runs "^Font refused: fonts/arial.ttf is a font cut short: its '[a-zA-Z/ 2]{4}' table ends at byte" 'truncate_to fonts/arial.ttf 70000'
# The glyph outlines of the shipped font (its 'glyf' table) overwritten: the
# file still opens in FreeType, its glyphs do not.
hostile_case "TTF glyphs garbage"     runs '^Font fonts/arial.ttf: [0-9]+ of 256 glyphs cannot be read from the file; they are drawn blank' \
    'garbage fonts/arial.ttf $(font_table fonts/arial.ttf glyf)'
hostile_case "TTF garbage"            runs '^Font refused: fonts/arial.ttf is not a TrueType or OpenType font'    'garbage fonts/arial.ttf'
hostile_case "WAV cut short (engine)" runs '^Sound refused: Parts/engine_diesel.wav is a WAV file cut short'        'truncate_to Parts/engine_diesel.wav 30'
hostile_case "WAV garbage"            runs '^Sound refused: Objects/Fountain/fountain.wav is not a WAV file'        'garbage Objects/Fountain/fountain.wav'
hostile_case "WAV ALUT huge alloc"    runs '^Sound refused: Buses/CityLiner/door_open.wav is a WAV file cut short' "cp '$H/snd/huge-alloc.wav' Buses/CityLiner/door_open.wav"
hostile_case "AU ALUT overread"       runs '^Sound refused: Objects/Fountain/fountain.au is a Sun .au file; only WAV sounds are accepted' \
    "cp '$H/snd/overread.au' Objects/Fountain/fountain.au; sed -i s/fountain.wav/fountain.au/ Objects/Fountain/object.xml"
echo "PASS: $CASES cases"
