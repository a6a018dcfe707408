#ifndef LINDORA_BENCH_HIDDENCONTEXT_H
#define LINDORA_BENCH_HIDDENCONTEXT_H

#include <cstdio>

#include <GL/glew.h>  // before GLFW's gl.h
#include <GLFW/glfw3.h>

#include "Graphics/OGLDriver.h"
#include "QuietOutput.h"
#include "application/GameConfig.h"
// A hidden window's OpenGL 3.3 context for the benchmarks that load models.
#include "application/HiddenContext.h"

// The benchmarks that load the default map run in the data folder: reads its
// game.xml quietly, and says so in one line when there is none naming a map.
inline bool readDataFolderConfig(const char* program, GameConfig& config)
{
    {
        QuietOutput quiet;
        loadGameConfig("game.xml", config);
    }
    if (config.mapName.empty())
    {
        std::fprintf(stderr, "%s runs in the data folder (build/data): game.xml names no map here\n", program);
        return false;
    }
    return true;
}

#endif
