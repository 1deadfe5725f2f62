// The images and the regions of the four converged generations.
#pragma once

#include "flash/multiboot/engine.h"

namespace kavu {

extern const Generation kGlennorGeneration;
extern const Generation kR7NGeneration;
extern const Generation kKesraGeneration;
extern const Generation kPavonGeneration;

}  // namespace kavu
