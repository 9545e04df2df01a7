// The OpenGL ES 3.0 declarations, for the GL back end's and the SDL platform's sources only.
#pragma once

// Functions are linked straight from libGLESv2, so no loader is needed.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GLES3/gl3.h>
