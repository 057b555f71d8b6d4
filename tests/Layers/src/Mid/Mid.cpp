// Fixture: sources may include the private dependency, and their own headers by name.
#include "Hidden/Hidden.h"
#include "Mid.h"
