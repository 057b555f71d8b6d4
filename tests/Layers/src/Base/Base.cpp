// Fixture: a game folder that includes a system header.
#include "Base/Base.h"

#include <unistd.h>
