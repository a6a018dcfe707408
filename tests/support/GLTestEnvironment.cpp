#include "GLTestEnvironment.h"

#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <link.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "Graphics/OGLDriver.h"
#include "application/HiddenContext.h"

namespace
{
GLFWwindow* testWindow = nullptr;

void printGlfwError(int code, const char* description)
{
    fprintf(stderr, "GLFW error %d: %s\n", code, description);
}

// Mesa unloads its driver when GLFW closes the display at the end, before
// the leak check runs; what the driver keeps until then would be reported
// without a module name, and no suppression could tell it from a leak of
// ours. Pinning the driver keeps its name on those reports, so that
// support/lsan.supp can name it.
void pinGraphicsDriver()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string::npos || name.find("libgallium") != std::string::npos)
                static_cast<std::vector<std::string>*>(found)->push_back(name);
            return 0;
        },
        &drivers);
    // Outside the walk: dlopen must not run while the loader's list is held.
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
}  // namespace

void GLTestEnvironment::SetUp()
{
    glfwSetErrorCallback(printGlfwError);
    // The program's own hidden context, so the tests draw on what the
    // benchmarks and fuzzers draw on.
    testWindow = openHiddenContext(program_invocation_short_name);
    if (testWindow == nullptr)
        std::exit(1);
    pinGraphicsDriver();
}

void GLTestEnvironment::TearDown()
{
    OGLDriver::getInstance()->release();
    closeHiddenContext(testWindow);
    testWindow = nullptr;
}

GLFWwindow* GLTestEnvironment::window()
{
    return testWindow;
}
