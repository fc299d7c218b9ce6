// Compiles the header on its own: it includes everything it needs.
#include "ofx_gpu_render.h"
