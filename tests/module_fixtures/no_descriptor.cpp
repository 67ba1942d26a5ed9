// A shared library that is no module of ours: it publishes no descriptor.

#include "zdk/module.h"

ZDK_EXPORT int NoDescriptorHere() { return 1; }
