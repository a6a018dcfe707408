#ifndef LINDORA_GRAPHICS_SHADERTYPE_H
#define LINDORA_GRAPHICS_SHADERTYPE_H

// Selects one of the renderer's shader programs; indexes its shader table.
enum ShaderType
{
    ST_SOLID = 0,
    ST_NO_TEXTURE = 1,
    ST_NORMALMAPPING = 2,
    ST_ALPHA_TEST = 3,
    ST_TRANSPARENCY = 4,
    ST_TREE = 5,
    ST_GUI = 6,
    ST_LABEL = 7,
    ST_SKY = 8,
    // A mirror's glass: its picture as it stands, unlit (the picture was lit
    // when it was drawn). Set by the bus on the glass it makes; no material
    // file names it.
    ST_MIRROR = 9,
    SHADER_TYPES_COUNT = 10
};

#endif
