// Fixture: a program that links Top; system headers are allowed outside the game folders.
#include <unistd.h>

#include "Local.h"
#include "Top/Top.h"
