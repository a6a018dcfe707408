#include "Graphics/Screenshot.h"

#include <vector>

#include <GL/glew.h>

// The writer's functions stay local to this file: tools and tests that link
// the core compile their own.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

bool saveScreenshot(int width, int height, const std::string& path, std::string& reason)
{
    if (width < 1 || height < 1)
    {
        reason = "the window has no pixels";
        return false;
    }
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 3);
    // Rows of any width, packed: the default alignment of 4 would pad odd
    // widths.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (glGetError() != GL_NO_ERROR)
    {
        reason = "the window's pixels cannot be read";
        return false;
    }
    // OpenGL's rows run bottom-up; a PNG's top-down.
    stbi_flip_vertically_on_write(1);
    if (stbi_write_png(path.c_str(), width, height, 3, pixels.data(), width * 3) == 0)
    {
        reason = "cannot be written";
        return false;
    }
    return true;
}
