// Window and OpenGL set-up, on GLFW 3.
//
// The framework keeps one window whose OpenGL context is current on the only thread. GLFW 3
// stands in for the older interface the show was designed against: the same requests (size,
// bit counts, full screen or desktop, the title in full screen only) and the same effects
// (presenting a frame processes pending window events once).
#pragma once

#include <cstdint>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

// Initialises GLFW and opens the window with its context current. Failures print
// "Unable to init glfw" or "Unable to create window" and end the process with code 0;
// a size of 0 or below, or a side longer than 16384, counts as a window that cannot be created.
void qrb_window_open(int width, int height, bool fullscreen);

// Closes the window and restores the desktop's display mode (glfwTerminate).
void qrb_window_close();

// The window, for the show's cursor and key-callback calls; null before qrb_window_open.
GLFWwindow* qrb_window_get();

// Sets up the default OpenGL state, GLEW, the capability check and the projection.
// Reads the width and height settings; ends the process with code 0 when GLEW or the shader
// extensions are missing.
void qrb_gl_init();

// Clears colour and depth of the bound framebuffer, then loads the identity modelview.
void qrb_clearScreen();

// Presents the frame and processes pending window events once (where the key callback runs).
// A close request of the window ends the process with code 0, as Escape does.
void qrb_swapBuffers();

// Processes pending window events once without presenting; a close request ends the process
// with code 0.
void qrb_window_pollEvents();

// The aspect value of the default projection: width / height in unsigned integer division,
// truncated (1280x720 gives 1, 2560x1080 gives 2); 0 for a height of 0.
float qrb_gl_projectionAspect(uint32_t width, uint32_t height);
