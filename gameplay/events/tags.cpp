// Tags are defined inline in the header; this source keeps the header compiled on its own.
#include "gameplay/events/tags.h"
