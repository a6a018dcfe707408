#ifndef LINDORA_APPLICATION_HIDDENCONTEXT_H
#define LINDORA_APPLICATION_HIDDENCONTEXT_H

struct GLFWwindow;

// For the programs that load or draw without showing a window (benchmarks,
// fuzzers, the model gallery): a hidden 64x64 window whose OpenGL 3.3 core
// context is made current and the OpenGL driver initialised on it. Null,
// with one line on standard error naming the program, when there is no
// display or no such context; the caller then stops. closeHiddenContext
// undoes it (the driver is released by the caller first).
GLFWwindow* openHiddenContext(const char* program);
void closeHiddenContext(GLFWwindow* window);

#endif
