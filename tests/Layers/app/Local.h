// Fixture: a program's local header is checked as part of the program.
#pragma once

#include "Hidden/Hidden.h"
