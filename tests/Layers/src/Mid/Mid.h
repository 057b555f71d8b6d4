// Fixture: a public header that includes a private dependency.
#pragma once

#include "Base/Base.h"
#include "Hidden/Hidden.h"
