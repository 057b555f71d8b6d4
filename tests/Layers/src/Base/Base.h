// Fixture: the lowest library reaches up to the top one.
#pragma once

#include "Top/Top.h"
